// Page fields: their texts on screen, for sizing and per printed page (through the printing
// hook), number types and their switches, PAGE and DOCPROPERTY fields in RTF and DocX, the
// print-field list, and the "pagenumbertype" line read back or rejected.
#include <gtest/gtest.h>

#include <string>

#include "CLMDataTestHelpers.h"
#include "common/StreamBytes.h"
#include "document/LMFReadSupport.h"
#include "document/LMFieldItems.h"
#include "document/LMSavingData.h"
#include "platform/Graphics.h"
#include "styles/LMGrIn.h"

namespace lectara {
namespace {

using test::TStyledRoot;
using testing_bytes::Written;

// The same field objects pass through every step, so the order matters: the checks that printing
// leaves the placeholder alone must come before AlwaysUseText is set, because from then on
// printing overwrites the stored text.
TEST(FieldItems, ScreenSizingAndPrintedTexts) {
  TStyledRoot root;
  TLMPageNumberItemInfo dash(&root.Data, lmpntDecimalDash, 0);
  TLMPageNumberItemInfo roman(&root.Data, lmpntUpperRoman, 0);
  TLMPageCountItemInfo count(&root.Data, 0);
  // On screen: the placeholders, whatever page.
  EXPECT_EQ(dash.GetText(), L"{p}");
  EXPECT_EQ(count.GetText(), L"{P}");
  EXPECT_EQ(TLMPageNumberItemInfo(&root.Data).GetText(), L"{p}");
  EXPECT_EQ(TLMPageCountItemInfo(&root.Data).StyleNo, -209);
  // Page 3 of 12.
  EXPECT_EQ(dash.GetTextForPrinting(&root.Data, nullptr, 3, 12), L"- 3 -");
  EXPECT_EQ(roman.GetTextForPrinting(&root.Data, nullptr, 3, 12), L"III");
  EXPECT_EQ(count.GetTextForPrinting(&root.Data, nullptr, 3, 12), L"12");
  // Printing page 3 only returned its text. The placeholder has to survive, since one field is
  // asked for many pages and must not keep the number of the last one.
  EXPECT_EQ(dash.GetText(), L"{p}");
  // Sizing takes a two-digit sample.
  EXPECT_EQ(dash.GetTextForSizing(), L"- 14 -");
  // The sample is fixed, so the size of the field on screen does not depend on how many pages the
  // document has.
  EXPECT_EQ(count.GetTextForSizing(), L"00");
  // AlwaysUseText: sizing uses Text, and printing stores what it made.
  count.AlwaysUseText = true;
  EXPECT_EQ(count.GetTextForPrinting(&root.Data, nullptr, 1, 7), L"7");
  EXPECT_EQ(count.GetText(), L"7");
  EXPECT_EQ(count.GetTextForSizing(), L"7");

  // The printed width is that of the page's text.
  TBitmap bmp(10, 10, TPixelFormat::pf24bit);
  TCanvas& canvas = bmp.GetCanvas();
  // The style goes onto the canvas before measuring, because a text width depends on the font
  // selected there. The expected value is then measured directly for "III", which is page 3 in
  // upper Roman, and not for the "{p}" that GetText returns.
  root.Style->ApplyStyle(canvas, 0, lmbdUnspecified, false, false, nullptr, false, false);
  const int32_t expected = root.Style->GetGraphicInterface().TextWidth(canvas, L"III");
  EXPECT_EQ(roman.GetFinalPrintingWidth(&canvas, nullptr, &root.Data, 3, 12), expected);
}

// Page 28 lies just past the alphabet, so it exercises the two-letter case: 28 = 26 + 2 gives
// "ab". The default type prints like decimal but writes no switch, and numbers outside the known
// types (7 and -1) give an empty text and an empty switch instead of an error.
TEST(FieldItems, NumberTypesAndSwitches) {
  TStyledRoot root;
  TLMPageNumberItemInfo field(&root.Data);
  const struct {
    int32_t type;
    const wchar_t* text;
    const char* docxSwitch;
  } rows[] = {{lmpntDefault, L"28", ""},
              {lmpntDecimal, L"28", " \\* Arabic"},
              {lmpntDecimalDash, L"- 28 -", " \\* ArabicDash"},
              {lmpntLowerAlpha, L"ab", " \\* alphabetic"},
              {lmpntUpperAlpha, L"AB", " \\* ALPHABETIC"},
              {lmpntLowerRoman, L"xxviii", " \\* roman"},
              {lmpntUpperRoman, L"XXVIII", " \\* ROMAN"},
              {7, L"", ""},
              {-1, L"", ""}};
  for (const auto& r : rows) {
    // The type is a plain integer assigned without a check, so formatting and switch lookup both
    // have to cope with any value it holds.
    field.NumberType = r.type;
    EXPECT_EQ(field.GetPageNumberText(28), r.text) << r.type;
    EXPECT_EQ(PageNumberTypeSwitch(r.type, false), r.docxSwitch) << r.type;
  }
  // With true the backslash is doubled for RTF, where a single one would start a control word. The
  // rows above use the single form that DocX takes.
  EXPECT_EQ(PageNumberTypeSwitch(lmpntLowerAlpha, true), " \\\\* alphabetic");
  // Number 600 is the type; changing it reformats normally.
  EXPECT_TRUE(field.SetExtraIntPropertyEx(600, lmpntLowerRoman));
  int32_t v = 0;
  EXPECT_TRUE(field.GetExtraIntPropertyEx(600, v));
  EXPECT_EQ(v, lmpntLowerRoman);
  // A new type can change the length of the text, for example "28" to "xxviii", so the lines have
  // to be laid out again.
  EXPECT_EQ(field.GetExtraIntPropertyReformat(600), lmrfNormal);
  TLMPageNumberItemInfo copy(&root.Data);
  copy.Assign(&field);
  // The copy was built with the default type, so lower Roman can only have come from Assign.
  EXPECT_EQ(copy.NumberType, lmpntLowerRoman);
}

TEST(FieldItems, RtfAndDocxFields) {
  TStyledRoot root;
  TLMPageNumberItemInfo page(&root.Data);
  TLMPageCountItemInfo count(&root.Data);
  TLMRTFSavingData rtf;
  // Neither format knows the real page at saving time, so the field result is written as for page
  // 1: "1" here, and "a" once the type is lower alphabetic.
  EXPECT_EQ(Written([&](TStream& s) { page.SaveRTF(s, &root.Data, 0, 0, rtf, {}, false); }),
            "{\\field\\fldedit{\\*\\fldinst {PAGE  \\\\* MERGEFORMAT }}{\\fldrslt {1}}}");
  // The instruction keeps its place for the number-type switch: with none, two spaces.
  EXPECT_EQ(Written([&](TStream& s) { page.SaveOOXMLBeforeRun(s, &root.Data, 0, nullptr, false); }),
            "<w:fldSimple w:instr=\" PAGE  \\* MERGEFORMAT \">");
  page.NumberType = lmpntLowerAlpha;
  // Passing true as the last argument wraps the whole field in a \v group, which is hidden text in
  // RTF; the field inside keeps its form.
  EXPECT_EQ(Written([&](TStream& s) { page.SaveRTF(s, &root.Data, 0, 0, rtf, {}, true); }),
            "{\\v{\\field\\fldedit{\\*\\fldinst {PAGE  \\\\* alphabetic \\\\* MERGEFORMAT }}"
            "{\\fldrslt {a}}}}");
  // The three calls form one element and must run in this order: the first opens fldSimple, the
  // second writes the result text, the third closes the element. Leaving one out would give
  // unbalanced XML.
  EXPECT_EQ(Written([&](TStream& s) {
              page.SaveOOXMLBeforeRun(s, &root.Data, 0, nullptr, false);
              page.SaveOOXML(s, &root.Data, 0, nullptr, false);
              page.SaveOOXMLAfterRun(s, &root.Data, 0, nullptr, false);
            }),
            "<w:fldSimple w:instr=\" PAGE  \\* alphabetic \\* MERGEFORMAT \"><w:t>a</w:t>"
            "</w:fldSimple>");
  // The total is not known at saving time, so "?" stands as the result, unlike the page field with
  // its sample number.
  EXPECT_EQ(Written([&](TStream& s) { count.SaveRTF(s, &root.Data, 0, 0, rtf, {}, false); }),
            "{\\field\\flddirty{\\*\\fldinst {DOCPROPERTY Pages \\\\* MERGEFORMAT }}"
            "{\\fldrslt {?}}}");
  EXPECT_EQ(Written([&](TStream& s) {
              count.SaveOOXMLBeforeRun(s, &root.Data, 0, nullptr, false);
              count.SaveOOXML(s, &root.Data, 0, nullptr, false);
              count.SaveOOXMLAfterRun(s, &root.Data, 0, nullptr, false);
            }),
            "<w:fldSimple w:instr=\" DOCPROPERTY Pages \\* MERGEFORMAT \"><w:t>?</w:t>"
            "</w:fldSimple>");
  // HTML and text are the label's: the stored text.
  EXPECT_EQ(count.AsText(0, &root.Data, {}, {}, false, false, 1252), "{P}");
}

TEST(FieldItems, RecordsReadBackAndBadTypesFailTheRead) {
  TLMStyle sheet(nullptr);
  lmftest::TTestLMFRoot source(&sheet);
  TLMPageNumberItemInfo plain(&source);
  TLMPageNumberItemInfo roman(&source, lmpntLowerRoman, 0);
  TLMPageCountItemInfo count(&source);
  const auto save = [&](TCustomLMItemInfo& item) {
    return Written(
        [&](TStream& s) { item.SaveLMF(s, &source, 0, 0, "", nullptr, false, nullptr); });
  };
  const std::string plainRecord = save(plain);
  const std::string romanRecord = save(roman);
  // The default type writes no line of its own, so a reader must take a missing line as the
  // default; the check of a->NumberType below covers that half.
  EXPECT_EQ(plainRecord.find("pagenumbertype"), std::string::npos);
  EXPECT_NE(romanRecord.find("\r\npagenumbertype=5\r\n"), std::string::npos) << romanRecord;
  // A find at position 0 that returns 0 means "starts with". The second header number is 7 here
  // and 6 for the plain record, one more for the extra pagenumbertype line.
  EXPECT_EQ(romanRecord.rfind("-208 7 ", 0), 0u) << romanRecord;
  EXPECT_EQ(plainRecord.rfind("-208 6 ", 0), 0u) << plainRecord;

  // A field read from a file shows the text its record stores.
  std::string storedRecord = plainRecord;
  // The seven characters replaced are the three of "{p}" and a line break on each side, so only a
  // whole line matches and the number of lines in the record stays the same.
  storedRecord.replace(storedRecord.find("\r\n{p}\r\n"), 7, "\r\nseven\r\n");
  lmftest::TTestLMFRoot doc(&sheet);
  ASSERT_TRUE(lmftest::ReadInto(
      doc, lmftest::Bytes("-8 1 3 1\r\n" + storedRecord + romanRecord + save(count))));
  ASSERT_EQ(doc.GetItemCount(), 3);
  // The casts show that the reader chose the class from the number in each record, and the
  // assertions below stop the test before a null pointer is used.
  auto* a = dynamic_cast<TLMPageNumberItemInfo*>(doc.GetItem(0));
  auto* b = dynamic_cast<TLMPageNumberItemInfo*>(doc.GetItem(1));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(dynamic_cast<TLMPageCountItemInfo*>(doc.GetItem(2)), nullptr);
  EXPECT_EQ(a->NumberType, lmpntDefault);
  EXPECT_EQ(a->GetText(), L"seven");
  EXPECT_EQ(b->NumberType, lmpntLowerRoman);
  EXPECT_EQ(b->GetText(), L"{p}");
  // The fields are print fields of the root.
  TList* fields = doc.GetPrintFieldList(false);
  ASSERT_NE(fields, nullptr);
  EXPECT_EQ(fields->Count(), 3);

  // A type that is not decimal fails the read.
  std::string bad = romanRecord;
  // The pattern is 16 characters long and only its last one changes. "V" is five in Roman
  // numerals, but the value is read as a decimal number, so it is refused.
  bad.replace(bad.find("pagenumbertype=5"), 16, "pagenumbertype=V");
  lmftest::TTestLMFRoot damaged(&sheet);
  EXPECT_FALSE(lmftest::ReadInto(damaged, lmftest::Bytes("-8 1 3 1\r\n" + bad)));
}

// A page field that keeps the text it was asked to draw.
class TRecordingPageField : public TLMPageNumberItemInfo {
 public:
  using TLMPageNumberItemInfo::TLMPageNumberItemInfo;
  // Nothing is painted: the override only keeps the text that Print decided on, so the test needs
  // no pixels to see it.
  void DrawLabelText(const TRect&, TCanvas&, TLMItemDrawStates, TLMDrawLineInfo*, TLMColorMode,
                     const TLMUnicodeString& Text, TPersistent*, bool) override {
    Drawn = Text;
  }
  TLMUnicodeString Drawn;
};

TEST(FieldItems, PrintingAsksTheHookForTheShownPage) {
  TStyledRoot root;
  TRecordingPageField field(&root.Data, lmpntDecimalDash, 0);
  TBitmap bmp(50, 20, TPixelFormat::pf24bit);
  TLMDrawLineInfo dli;
  // The hook is global, so the old one is kept and put back right after printing, before the
  // checks, to leave other tests unaffected.
  const TLMPrintPageInfoHook saved = LMPrintPageInfoHook;
  LMPrintPageInfoHook = [](TPersistent*, int32_t PageNo, bool Count) {
    return Count ? 12 : PageNo + 2;
  };
  field.Print(&bmp.GetCanvas(), 0, 0, 0, false, false, nullptr, nullptr, &dli, 0, lmcmColor,
              &root.Data, 1, false);
  LMPrintPageInfoHook = saved;
  // For page 1 the hook answers 1 + 2 = 3, so "- 1 -" here would mean that the field printed its
  // page without asking the hook.
  EXPECT_EQ(field.Drawn, L"- 3 -");
  EXPECT_TRUE(field.GetBoolValue(lmbpIsPrintField));
  EXPECT_TRUE(field.GetBoolValueEx(lmbpHasPrintingWidth, root.Style.get()));
}

}  // namespace
}  // namespace lectara
