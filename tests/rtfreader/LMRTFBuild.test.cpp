// RTF read into a viewer's document: text, styles by mode, pictures, fields, links,
// bookmarks, page breaks, notes, style templates, the viewer's format sniffing, and damaged
// input through the whole builder.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "common/HostileInput.h"
#include "document/LMFieldItems.h"
#include "document/LMGrHandler.h"
#include "document/LMItem.Picture.h"
#include "document/LMItem.Tab.h"
#include "document/LMSavingData.h"
#include "document/LMSeqItem.h"
#include "foundation/LMStr.h"
#include "platform/Classes.h"
#include "platform/StrUtils.h"
#include "printing/LMNote.h"
#include "rtfreader/LMRTFProps.h"
#include "styles/LMStyle.Templates.h"
#include "tests/rtfreader/WholePath.h"
#include "viewer/ViewerTestHelpers.h"

namespace lectara::test {
namespace {

// A 2 x 2 PNG.
const char* const kPng2x2 =
    "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a730000001049444154789c63f8cfc0"
    "00440c100a001fee03fd8b5f14d40000000049454e44ae426082";

// Each byte comes from two digits, so "89" gives the byte 0x89. The loop looks at hex[i] before
// hex[i + 1] and stops at the terminator, so an odd last digit is dropped and an empty string
// gives no bytes. std::stoi throws on a pair that does not start with a hex digit, so this suits
// well-formed constants and not the damaged inputs further down.
std::string HexToBytes(const char* hex) {
  std::string bytes;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) bytes += static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16));
  return bytes;
}

// GoogleTest builds a new object of this class for each TEST_F, so styles, templates and handlers
// set on F in one test do not reach the next. Within one test they stay until the test changes
// them.
class RTFBuildTest : public ::testing::Test {
 protected:
  // The cast is unchecked. It holds because the viewer creates a TLMRTFBuilder for its read
  // properties, which the first test below proves with a dynamic_cast.
  TLMRTFBuilder& Props() { return static_cast<TLMRTFBuilder&>(F.V().GetRTFReadProperties()); }
  // Reads into the document as it stands: items already there stay in front, as the test that adds
  // "first" and then loads twice shows. Tests that want only the new text call F.V().Clear()
  // first. The stream reads straight from the memory of rtf, which the caller's string keeps alive
  // for the whole call. The answer is a code, which tests compare with rtf_ec_OK or the error they
  // expect.
  TLMRTFErrorCode Load(const std::string& rtf) {
    TPointerStream s(rtf.data(), static_cast<int64_t>(rtf.size()));
    return F.Data().LoadRTFFromStream(s);
  }
  int Count() { return F.Data().GetItemCount(); }
  TCustomLMItemInfo* Item(int i) { return F.Data().GetItem(i); }
  std::wstring Text(int i) { return F.Data().GetItemTextW(i); }
  // Only for text items. Their StyleNo is an index into the sheet's text styles, while other items
  // carry a negative number (-3 for a picture, -12 for a tab) that is no index.
  const TFontInfo& TextStyle(int i) { return *F.Style->GetTextStyles().Items(Item(i)->StyleNo); }
  // Gives the document in the short form the tests compare: "|" before an item that does not
  // continue the previous one's line, and "<n>" for an item that is not text. Neighbouring text
  // items on one line run together, so "def" and a bold " ghi" read as "def ghi". The border
  // between them, or an empty item, shows only through Count() and Text().
  std::wstring AllText() {
    std::wstring all;
    for (int i = 0; i < Count(); ++i) {
      if (i > 0 && !Item(i)->GetSameAsPrev()) all += L"|";
      all += Item(i)->StyleNo >= 0 ? Text(i) : L"<" + std::to_wstring(Item(i)->StyleNo) + L">";
    }
    return all;
  }
  // Formats, paints and saves as LMF and reads that back: what a read built must survive it.
  void CheckUsable() {
    F.V().Format();
    F.V().Repaint();
    TMemoryStream lmf;
    // In a void helper an ASSERT returns from the helper alone, so after a failure here the
    // calling test still runs its remaining lines.
    ASSERT_TRUE(F.V().SaveLMFToStream(lmf, false));
    // Saving leaves the position at the end of the stream, and the load would find nothing to read
    // there.
    lmf.SetPosition(0);
    // Taken before the load, which replaces the items. For the same reason pointers got from
    // Item() earlier must not be used after CheckUsable; a test that goes on with an item fetches
    // it again.
    const int count = Count();
    ASSERT_TRUE(F.V().LoadLMFFromStream(lmf));
    EXPECT_EQ(Count(), count);
  }
  TViewerFixture F;
};

TEST_F(RTFBuildTest, TheViewerCreatesTheBuilderAndLoadsParagraphs) {
  ASSERT_NE(dynamic_cast<TLMRTFBuilder*>(&F.V().GetRTFReadProperties()), nullptr);
  EXPECT_EQ(Load("{\\rtf1 abc\\par def{\\b  ghi}\\line jkl}"), rtf_ec_OK);
  EXPECT_EQ(AllText(), L"abc|def ghi|jkl");
  // The items are 0 "abc", 1 "def", 2 " ghi" in bold and 3 "jkl". AllText shows \par and \line
  // alike as "|", so the break that \line makes is checked on the item itself.
  EXPECT_TRUE(Item(3)->GetBR());
  EXPECT_TRUE(TextStyle(2).GetStyle().Contains(TFontStyle::fsBold));
  CheckUsable();
}

TEST_F(RTFBuildTest, LoadFromStreamGivesTheDocumentNotItsMarkup) {
  // The second text leaves both of its groups open. Sniffing must still take it for RTF, and the
  // answer must be true with the text read so far, although the RTF loader answers
  // rtf_ec_UnmatchedBrace for input that ends this way.
  for (const char* rtf : {"{\\rtf1 Hello\\par world}", "{\\rtf1 Hello\\par {\\b world"}) {
    const std::string s = rtf;
    TPointerStream stream(s.data(), static_cast<int64_t>(s.size()));
    ASSERT_TRUE(F.V().LoadFromStream(stream, lmynaAuto));
    EXPECT_EQ(AllText(), L"Hello|world") << rtf;
  }
}

TEST_F(RTFBuildTest, LoadRTFSetsAndClearsTheBasePath) {
  const std::wstring file = L"Z:\\tmp\\lectara-rtf-base.rtf";
  {
    // The inner block closes the file before LoadRTF opens it by name.
    TFileStream out(file, fmCreate);
    const std::string rtf = "{\\rtf1 x}";
    out.WriteBuffer(rtf.data(), static_cast<int32_t>(rtf.size()));
  }
  std::wstring seen;
  // The base path is set only while the file is being read, so it has to be observed from inside
  // the read. This handler is called when a style is chosen and serves as the probe; once LoadRTF
  // has returned, the path is empty again.
  Props().OnAllowUseStyle = [&](int32_t, bool, bool&) { seen = Props().GetBasePath(); };
  EXPECT_TRUE(F.V().LoadRTF(file));
  EXPECT_EQ(seen, L"Z:\\tmp\\");
  EXPECT_TRUE(Props().GetBasePath().empty());
  ::DeleteFileW(file.c_str());
}

TEST_F(RTFBuildTest, SettingsDefaultsAssignAndNegativeStyleNumbers) {
  TLMRTFBuilder a, b;
  EXPECT_EQ(a.UnicodeMode, lmruOnlyUnicode);
  EXPECT_EQ(a.TextStyleMode, lmrsUseClosest);
  EXPECT_TRUE(a.SkipHiddenText);
  EXPECT_TRUE(a.BasePathLinks);
  EXPECT_EQ(a.ConvertHighlight, rtfhlColorTable);
  b.SetTextStyleNo(3);
  b.IgnoreNotes = true;
  b.StoreImagesFileNames = true;
  a.Assign(&b);
  EXPECT_EQ(a.GetTextStyleNo(), 3);
  EXPECT_TRUE(a.IgnoreNotes);
  EXPECT_FALSE(a.StoreImagesFileNames);  // not among the copied settings
  // The refused value must leave the setting as it was, hence the check for 0 on the next line.
  EXPECT_THROW(a.SetParaStyleNo(-1), Exception);
  EXPECT_EQ(a.GetParaStyleNo(), 0);
  // Both setters refuse with the plain exception, not the engine's own class.
  for (const auto set :
       {&TLMRTFReaderProperties::SetTextStyleNo, &TLMRTFReaderProperties::SetParaStyleNo}) {
    try {
      (a.*set)(-5);
      ADD_FAILURE() << "a negative style number was taken";
    } catch (const Exception& e) {
      // Catching by the base class would also take a derived exception. The exact message and the
      // failed cast to ELumetraError together show that the plain class was thrown.
      EXPECT_EQ(e.Message(), L"Value must not be negative");
      EXPECT_EQ(dynamic_cast<const ELumetraError*>(&e), nullptr);
    }
  }
  // Still the 3 copied by Assign: the refused -5 did not overwrite it.
  EXPECT_EQ(a.GetTextStyleNo(), 3);
}

TEST_F(RTFBuildTest, AddIfNeededSharesEqualStylesAndFindsEachSizeAgain) {
  // In this mode a run whose format has no equal in the sheet adds a style, and a run with an
  // equal one must reuse it. The style counts below depend on that reuse.
  Props().TextStyleMode = Props().ParaStyleMode = lmrsAddIfNeeded;
  // Three rounds over the sizes 10 to 59 give 150 runs but only 50 different sizes. \fs counts
  // half-points, so they go from 5 to 29.5 points. Rounds two and three must find the styles added
  // by round one; without sharing there would be 150.
  std::string rtf = "{\\rtf1 ";
  for (int i = 0; i < 3; ++i)
    for (int n = 10; n < 60; ++n) rtf += "{\\fs" + std::to_string(n) + " x}";
  rtf += "{\\caps a}{\\caps b}{\\fs0\\up6 z}{\\fs-20 y}{\\fs2147483647 w}\\par\\sl-600\\slmult0 p\\par q}";
  // Counted before the read, so that the styles the sheet starts with do not enter the limit.
  const int before = F.Style->GetTextStyles().Count();
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  // 50 sizes, one all-caps style, the three hostile sizes at most three more.
  EXPECT_LE(F.Style->GetTextStyles().Count() - before, 50 + 1 + 3 + 1);
  // This covers \fs0, \fs-20 and \fs2147483647 as well: whatever a file asks for, the size that
  // reaches the sheet is at least 1.
  for (int i = 0; i < F.Style->GetTextStyles().Count(); ++i)
    EXPECT_GE(F.Style->GetTextStyles().Items(i)->GetSizeDouble(), 1);
  // The two paragraphs of exact spacing share one style.
  EXPECT_EQ(Item(Count() - 1)->ParaNo, Item(Count() - 2)->ParaNo);
  CheckUsable();
}

// A hairline border is a single line of width 1 in the style sheet's units; a single line of
// width 0 stays width 0.
TEST_F(RTFBuildTest, AHairlineBorderIsASingleLineOfWidthOne) {
  Props().ParaStyleMode = lmrsAddIfNeeded;
  // Three paragraphs, with \pard between them so that no border carries over to the next. The
  // first has a hairline with no width given, the second a hairline box with \brdrw1, the third a
  // plain single line with \brdrw0. Only the third may end with width 0.
  ASSERT_EQ(Load("{\\rtf1 \\brdrt\\brdrhair a\\par\\pard\\box\\brdrhair\\brdrw1\\brsp20 b\\par"
                 "\\pard\\brdrt\\brdrs\\brdrw0 c\\par}"),
            rtf_ec_OK);
  ASSERT_EQ(Count(), 3);
  const struct {
    int Item;
    TLMStyleLength Width;
  } rows[] = {{0, 1}, {1, 1}, {2, 0}};
  for (const auto& r : rows) {
    const TLMBorder& border = F.Style->GetParaStyles().Items(Item(r.Item)->ParaNo)->GetBorder();
    EXPECT_EQ(border.GetStyle(), lmbSingle) << r.Item;
    EXPECT_EQ(border.GetWidth(), r.Width) << r.Item;
  }
}

TEST_F(RTFBuildTest, ManyDistinctSizesAreFoundByIndex) {
  Props().TextStyleMode = lmrsAddIfNeeded;
  // The environment variable raises the count from 5000 to 100000 for long runs. Each run of text
  // brings a size not seen before, so a search that walked through all styles so far would already
  // make about 12.5 million comparisons at 5000 (5000 * 4999 / 2).
  const int n = std::getenv("LECTARA_LONG_SWEEPS") ? 100000 : 5000;
  std::string rtf = "{\\rtf1 ";
  // The first size, 2 half-points, is 1 point, the smallest size the sheet takes. The sizes go up
  // from there, so none is raised to that limit and becomes equal to another.
  for (int i = 0; i < n; ++i) rtf += "{\\fs" + std::to_string(2 + i) + " x}";
  rtf += "}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  EXPECT_GE(F.Style->GetTextStyles().Count(), n);
}

TEST_F(RTFBuildTest, ClosestPicksThePlainWinnerAndRefusalGivesZero) {
  TFontInfos& styles = F.Style->GetTextStyles();
  // A copy of style 0 that differs in the bold flag alone, so bold is what decides between the two
  // when the closest style is searched for. Add appends, which makes its number Count() - 1.
  TFontInfo* bold = styles.Add();
  bold->Assign(styles.Items(0));
  bold->SetStyle(TFontStyles{TFontStyle::fsBold});
  const int boldNo = styles.Count() - 1;
  Props().TextStyleMode = lmrsUseClosest;
  ASSERT_EQ(Load("{\\rtf1 {\\b a}b}"), rtf_ec_OK);
  EXPECT_EQ(Item(0)->StyleNo, boldNo);
  EXPECT_NE(Item(1)->StyleNo, boldNo);
  F.V().Clear();
  // Both kinds of style are refused here, text and paragraph. The text asks for bold and for
  // centring, so without the refusal there would be a reason to look beyond style 0 for either.
  Props().OnAllowUseStyle = [](int32_t, bool, bool& Allow) { Allow = false; };
  ASSERT_EQ(Load("{\\rtf1 {\\b a}\\qc b}"), rtf_ec_OK);
  for (int i = 0; i < Count(); ++i) {
    EXPECT_EQ(Item(i)->StyleNo, 0);
    EXPECT_EQ(Item(i)->ParaNo, 0);
  }
}

// The text style a run gets: jump styles inside links, scores that never win, and the font and
// charset of the run. Each row reads into a viewer of its own.
TEST(RTFBuildStyles, TextStyleOfARun) {
  // One row of the table. Setup changes the style sheet and the builder before the read, Rtf is
  // read, and Check gets the sheet together with the style number of the last item. A row
  // therefore has to place the run it is about at the end of its text.
  struct TCase {
    const char* Name;
    std::function<void(TLMStyle&, TLMRTFBuilder&)> Setup;
    const char* Rtf;
    // Checks the style of the last item read.
    std::function<void(const TLMStyle&, int32_t StyleNo)> Check;
  };
  // A bold style added after the sheet's own, which are made plain: the run "{\b a}" wins it
  // when it may.
  static const auto addBold = [](TLMStyle& st, bool jump) {
    // The sheet's own styles may include jump styles. Clearing the flag on all of them leaves the
    // added style as the only possible jump style, so a row can tell exactly which style a link
    // may take.
    for (int i = 0; i < st.GetTextStyles().Count(); ++i) st.GetTextStyles().Items(i)->SetJump(false);
    TFontInfo* bold = st.GetTextStyles().Add();
    bold->Assign(st.GetTextStyles().Items(0));
    bold->SetStyle(TFontStyles{TFontStyle::fsBold});
    bold->SetJump(jump);
    return st.GetTextStyles().Count() - 1;
  };
  // Static, like addBold, so that the lambdas in the table can use it without a capture. The Setup
  // of a row sets it and the Check of the same row compares with it; a row that compares with it
  // has to set it, or it would see the number left by an earlier row.
  static int32_t added = -1;
  const char* const link = "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x.htm\"}{\\fldrslt{\\b a}}}}";
  const auto charset = [](int expected) {
    // The expected value is captured by copy, because the inner lambda outlives the call that made
    // it.
    return [expected](const TLMStyle& st, int32_t no) {
      EXPECT_EQ(st.GetTextStyles().Items(no)->GetCharset(), expected);
    };
  };
  const auto addIfNeeded = [](TLMStyle&, TLMRTFBuilder& b) { b.TextStyleMode = lmrsAddIfNeeded; };
  // Unicode styles take charset 186 where the rules let them.
  const auto unicode186 = [](TLMStyle&, TLMRTFBuilder& b) {
    b.TextStyleMode = lmrsAddIfNeeded;
    b.UseCharsetForUnicode = true;
    b.CharsetForUnicode = 186;
  };
  const TCase cases[] = {
      {"a link among plain styles takes style 0",
       [](TLMStyle& st, TLMRTFBuilder& b) { added = addBold(st, false); b.TextStyleMode = lmrsUseClosest; }, link,
       [](const TLMStyle&, int32_t no) { EXPECT_EQ(no, 0); }},
      // UseHypertextStyles lets plain text take jump styles, not links plain ones.
      {"a link takes no plain style with UseHypertextStyles either",
       [](TLMStyle& st, TLMRTFBuilder& b) {
         added = addBold(st, false);
         b.TextStyleMode = lmrsUseClosest;
         b.UseHypertextStyles = true;
       },
       link, [](const TLMStyle&, int32_t no) { EXPECT_EQ(no, 0); }},
      {"plain text takes a jump style with UseHypertextStyles",
       [](TLMStyle& st, TLMRTFBuilder& b) {
         added = addBold(st, true);
         b.TextStyleMode = lmrsUseClosest;
         b.UseHypertextStyles = true;
       },
       "{\\rtf1{\\b a}}", [](const TLMStyle&, int32_t no) { EXPECT_EQ(no, added); }},
      {"plain text takes no jump style without it",
       [](TLMStyle& st, TLMRTFBuilder& b) { added = addBold(st, true); b.TextStyleMode = lmrsUseClosest; },
       "{\\rtf1{\\b a}}", [](const TLMStyle&, int32_t no) { EXPECT_NE(no, added); }},
      {"a link takes a jump style",
       [](TLMStyle& st, TLMRTFBuilder& b) { added = addBold(st, true); b.TextStyleMode = lmrsUseClosest; }, link,
       [](const TLMStyle&, int32_t no) { EXPECT_EQ(no, added); }},
      {"no score above 0 gives style 0",
       [](TLMStyle& st, TLMRTFBuilder& b) {
         // Character spacing far from the run's (none) makes every score negative; the bold
         // style's the least so.
         added = addBold(st, false);
         // The bold style is the nearest, 200 twips against 2000 for the others, so a search that
         // only compared the scores with one another would return it. The expected 0 shows that a
         // winner must also score above 0.
         for (int i = 0; i < st.GetTextStyles().Count(); ++i)
           st.GetTextStyles().Items(i)->SetCharSpacing(st.TwipsToUnits(i == added ? 200 : 2000));
         b.TextStyleMode = lmrsUseClosest;
       },
       "{\\rtf1{\\b a}}", [](const TLMStyle&, int32_t no) { EXPECT_EQ(no, 0); }},
      {"Symbol named by a field is the symbol charset", addIfNeeded,
       "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 a{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\"}{\\fldrslt}}}",
       charset(2)},
      {"Wingdings named by a field keeps the symbol charset for Unicode styles",
       unicode186,
       "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 a{\\field{\\*\\fldinst SYMBOL 74 \\\\f \"Wingdings\" \\\\u}{\\fldrslt}}}",
       charset(2)},
      {"the OEM charset becomes ANSI", addIfNeeded, "{\\rtf1{\\fonttbl{\\f0\\fcharset254 Terminal;}}\\f0 a}", charset(0)},
      {"the Mac charset becomes ANSI", addIfNeeded, "{\\rtf1{\\fonttbl{\\f0\\fcharset77 Geneva;}}\\f0 a}", charset(0)},
      {"without a font table the font is style 0's",
       [](TLMStyle& st, TLMRTFBuilder& b) {
         b.TextStyleMode = lmrsAddIfNeeded;
         // Set before the read: with no font table in the text, the only place from which the run
         // can get charset 204 and its font name is style 0.
         st.GetTextStyles().Items(0)->SetCharset(204);
       },
       "{\\rtf1\\b a}",
       [](const TLMStyle& st, int32_t no) {
         EXPECT_EQ(st.GetTextStyles().Items(no)->GetCharset(), 204);
         EXPECT_TRUE(SameText(st.GetTextStyles().Items(no)->GetFontName(), st.GetTextStyles().Items(0)->GetFontName()));
       }},
      {"a Unicode style takes CharsetForUnicode",
       unicode186,
       "{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 a}", charset(186)},
      {"so does one in a symbol font of the font table",
       unicode186,
       "{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset2 Wingdings;}}\\f0 J}", charset(186)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A viewer for each row, since Setup changes flags, spacing and charsets in the sheet that
    // would otherwise decide the next row's result.
    TViewerFixture F;
    auto& props = static_cast<TLMRTFBuilder&>(F.V().GetRTFReadProperties());
    c.Setup(*F.Style, props);
    // A named copy, because the stream points into its memory and is read two lines further down.
    const std::string rtf = c.Rtf;
    TPointerStream s(rtf.data(), static_cast<int64_t>(rtf.size()));
    ASSERT_EQ(F.Data().LoadRTFFromStream(s), rtf_ec_OK);
    ASSERT_GT(F.Data().GetItemCount(), 0);
    const int32_t no = F.Data().GetItem(F.Data().GetItemCount() - 1)->StyleNo;
    // The number is used as an index in Check, so an item that is not text has to stop the row
    // here.
    ASSERT_GE(no, 0);
    c.Check(*F.Style, no);
  }
}

TEST_F(RTFBuildTest, SpecifiedStylesAndTabsAsItems) {
  Props().TextStyleMode = Props().ParaStyleMode = lmrsUseSpecified;
  Props().SetTextStyleNo(1);
  // With 0 spaces in a tab the tab becomes an item of its own, number -12, between "a" and "b".
  // With 4, further down, it turns into spaces inside the text, and the whole line is one item.
  F.Style->SetSpacesInTab(0);
  ASSERT_EQ(Load("{\\rtf1 a\\tab b}"), rtf_ec_OK);
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(Item(1)->StyleNo, -12);
  EXPECT_EQ(Item(0)->StyleNo, 1);
  F.V().Clear();
  F.Style->SetSpacesInTab(4);
  ASSERT_EQ(Load("{\\rtf1 a\\tab b}"), rtf_ec_OK);
  EXPECT_EQ(Count(), 1);
}

TEST_F(RTFBuildTest, ATabIsKeptForEverySheetTabSetting) {
  struct Case {
    int32_t SpacesInTab;
    TLMReaderUnicode Unicode;
    const wchar_t* Text;
  };
  // Zero and any of the negative settings here give a tab item, in each Unicode mode they are
  // paired with. A positive setting is a plain count and no column grid: with 3, the one letter
  // "a" is followed by three spaces, not by two that would fill up to column 3.
  const Case cases[] = {
      {0, lmruOnlyAnsi, L"a<-12>b"},      {0, lmruMixed, L"a<-12>b"},
      {0, lmruOnlyUnicode, L"a<-12>b"},   {-1, lmruOnlyAnsi, L"a<-12>b"},
      {-1, lmruMixed, L"a<-12>b"},        {-8, lmruOnlyUnicode, L"a<-12>b"},
      {3, lmruOnlyAnsi, L"a   b"},        {3, lmruOnlyUnicode, L"a   b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.SpacesInTab << " " << int(c.Unicode));
    F.V().Clear();
    F.Style->SetSpacesInTab(c.SpacesInTab);
    Props().UnicodeMode = c.Unicode;
    ASSERT_EQ(Load("{\\rtf1 a\\tab b}"), rtf_ec_OK);
    EXPECT_EQ(AllText(), c.Text);
  }
}

struct TUnicodeRow {
  const char* Rtf;
  const wchar_t* Text;
};

TEST_F(RTFBuildTest, UnicodeSkipCounts) {
  const std::string letters(300, 'b');
  const TUnicodeRow rows[] = {
      {"{\\rtf1 x\\u8364?y}", L"x\u20ACy"},
      {"{\\rtf1 \\uc0\\u8364 y}", L"\u20ACy"},
      {"{\\rtf1 \\uc2\\u8364 ab c}", L"\u20AC c"},
      {"{\\rtf1 \\uc-5\\u65 abc}", L"Aabc"},
      {"{\\rtf1 \\u8226\\bullet x}", L"\u2022x"},
  };
  for (const TUnicodeRow& row : rows) {
    F.V().Clear();
    ASSERT_EQ(Load(row.Rtf), rtf_ec_OK) << row.Rtf;
    // Joined without regard to items, so that a change of style between characters cannot affect
    // the comparison.
    std::wstring all;
    for (int i = 0; i < Count(); ++i) all += Text(i);
    EXPECT_EQ(all, row.Text) << row.Rtf;
  }
  F.V().Clear();
  ASSERT_EQ(Load("{\\rtf1 \\uc2147483647\\u65 " + letters + "}"), rtf_ec_OK);
  std::wstring all;
  for (int i = 0; i < Count(); ++i) all += Text(i);
  EXPECT_EQ(all, L"A" + std::wstring(45, L'b'));
}

TEST_F(RTFBuildTest, HiddenTextIsSkippedOrKept) {
  ASSERT_EQ(Load("{\\rtf1 a{\\v hidden}b}"), rtf_ec_OK);
  EXPECT_EQ(AllText(), L"ab");
  F.V().Clear();
  Props().SkipHiddenText = false;
  // The hidden option is part of a text style. Adding styles when needed lets the middle run keep
  // it, and makes that run item 1, between "a" and "b".
  Props().TextStyleMode = lmrsAddIfNeeded;
  ASSERT_EQ(Load("{\\rtf1 a{\\v hidden}b}"), rtf_ec_OK);
  EXPECT_EQ(AllText(), L"ahiddenb");
  EXPECT_TRUE(TextStyle(1).GetOptions().Contains(lmteoHidden));
}

TEST_F(RTFBuildTest, FieldsBecomeItems) {
  const char* rtf =
      "{\\rtf1 a{\\field{\\*\\fldinst PAGE \\\\* ArabicDash}{\\fldrslt 9}}"
      "b{\\field{\\*\\fldinst PAGEREF x}{\\fldrslt 3}}"
      "c{\\field{\\*\\fldinst DOCPROPERTY Pages}{\\fldrslt 7}}"
      "d{\\field{\\*\\fldinst SEQ @footnote@ \\\\* roman \\\\r 5}{\\fldrslt v}}"
      "e{\\field{\\*\\fldinst SYMBOL x}{\\fldrslt R}}"
      "f{\\field{\\*\\fldinst SYMBOL 65 \\\\s 1e300}{\\fldrslt}}}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  // PAGE, DOCPROPERTY Pages and SEQ become items and their written results are dropped. PAGEREF
  // keeps its result "3" as text, and so does SYMBOL with "x" in place of a number, which leaves
  // "R". SYMBOL 65 becomes the letter "A".
  EXPECT_EQ(AllText(), L"a<-208>b3c<-209>d<-202>eRfA");
  // Item 5, because the kept result of PAGEREF joins the text around it: "a", the page item,
  // "b3c", the page count item, "d", and then this one.
  auto* seq = dynamic_cast<TLMSeqItemInfo*>(Item(5));
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(seq->SeqName, L"_@footnote@");
  EXPECT_TRUE(seq->Reset);
  // The switch \r 5 gives both values: Reset tells that numbering starts anew, StartFrom where it
  // does.
  EXPECT_EQ(seq->StartFrom, 5);
  const TFontInfo& symbol = TextStyle(Count() - 1);
  // The field asks for size 1e300. The size is limited before it reaches the style, and
  // CheckUsable below then formats and saves with it.
  EXPECT_LE(symbol.GetSizeDouble(), 3276);
  CheckUsable();
}

TEST_F(RTFBuildTest, HyperlinksGiveTargetsAndHints) {
  // The target reaches an item only through this handler, which stores it as the tag; the checks
  // below read it back from there.
  F.V().OnReadHyperlink = [](TObject*, const std::wstring& Target, const std::wstring&, TLMLoadFormat,
                             int32_t&, TLMTag& Tag, TLMRawByteString&) { Tag = Target; };
  Props().SetBasePath(L"C:\\docs\\");
  // Backslashes are halved three times: by the C++ literal, by RTF and by the field instruction.
  // Sixteen before "srv" therefore end as the two of a network name, and eight before "a.htm" as
  // one.
  ASSERT_EQ(Load("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"page.htm\" \\\\l \"top\" \\\\o \"tip\"}"
                 "{\\fldrslt link}} {\\field{\\*\\fldinst HYPERLINK \"\\\\\\\\\\\\\\\\srv\\\\\\\\a.htm\"}{\\fldrslt unc}}}"),
            rtf_ec_OK);
  ASSERT_GE(Count(), 3);
  // The base path goes in front of the relative name, and the \l part follows after "#". The
  // network name checked below is already complete and gets no base path.
  EXPECT_EQ(Item(0)->GetTag(), L"C:\\docs\\page.htm#top");
  EXPECT_EQ(Item(0)->GetHint(), L"tip");
  EXPECT_EQ(Item(Count() - 1)->GetTag(), L"\\\\srv\\a.htm");
  Props().SetBasePath(L"");
}

TEST_F(RTFBuildTest, BookmarksAndPageBreaks) {
  ASSERT_EQ(Load("{\\rtf1 a{\\*\\bkmkstart here}{\\*\\bkmkend here}b\\page c\\par d}"), rtf_ec_OK);
  ASSERT_EQ(AllText(), L"ab|c|d");
  // A checkpoint belongs to an item, so the bookmark splits "ab" in two although both halves look
  // the same: "a" is item 0 and "b", which carries the name, item 1. That makes "c" item 2 and "d"
  // item 3.
  ASSERT_NE(Item(1)->GetCheckpoint(), nullptr);
  EXPECT_EQ(Item(1)->GetCheckpoint()->Name, L"here");
  // \page starts a new line by itself, without a \par, and marks only the item that follows it.
  EXPECT_TRUE(Item(2)->GetPageBreakBefore());
  EXPECT_FALSE(Item(3)->GetPageBreakBefore());
  CheckUsable();
}

TEST_F(RTFBuildTest, NotesFromReferenceMarksAndFromText) {
  // Three ways to a note: a \chftn mark before the group; no mark, so that the last character
  // before the group, "X", is taken for it; and \ftnalt, which makes an endnote. The footnote
  // inside the second note is skipped.
  ASSERT_EQ(Load("{\\rtf1 a{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} note one}"
                 " bX{\\footnote inner{\\footnote skipped}}"
                 " c{\\super\\chftn}{\\footnote\\ftnalt end}}"),
            rtf_ec_OK);
  std::vector<TCustomLMNoteItemInfo*> notes;
  for (int i = 0; i < Count(); ++i)
    if (auto* n = dynamic_cast<TCustomLMNoteItemInfo*>(Item(i))) notes.push_back(n);
  // Exactly three: the nested footnote makes no note of its own, and its text must not show up in
  // the document of the note around it either.
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_NE(dynamic_cast<TLMFootnoteItemInfo*>(notes[0]), nullptr);
  EXPECT_EQ(notes[1]->FormatString, L"X");
  EXPECT_NE(dynamic_cast<TLMEndnoteItemInfo*>(notes[2]), nullptr);
  std::wstring inner;
  for (int i = 0; i < notes[1]->GetDocument()->GetItemCount(); ++i) inner += notes[1]->GetDocument()->GetItemTextW(i);
  EXPECT_EQ(inner, L"inner");
  // The "X" moved into the note as its format string, so it must be gone from the text.
  EXPECT_EQ(AllText().find(L"X"), std::wstring::npos);
  CheckUsable();
}

// A metafile's picture always gets both sizes, its own when the file gives no goal; a PNG with
// neither goal nor scale keeps its own size unset.
TEST_F(RTFBuildTest, AMetafileAlwaysGetsBothSizes) {
  // A null name makes a metafile in memory, so no file has to be cleaned up.
  HDC dc = ::CreateMetaFileW(nullptr);
  ::Rectangle(dc, 0, 0, 100, 50);
  HMETAFILE mf = ::CloseMetaFile(dc);
  // Called without a buffer, the function answers the number of bytes needed; the second call then
  // fills a string of that size.
  std::string bytes(::GetMetaFileBitsEx(mf, 0, nullptr), '\0');
  ::GetMetaFileBitsEx(mf, static_cast<UINT>(bytes.size()), bytes.data());
  ::DeleteMetaFile(mf);
  std::string hex;
  // The unsigned type matters: a plain char may be negative from 0x80 on, and b >> 4 would then
  // index in front of the digits. The high half comes first, so 0x9A gives "9a".
  for (unsigned char b : bytes) {
    hex += "0123456789abcdef"[b >> 4];
    hex += "0123456789abcdef"[b & 15];
  }
  ASSERT_EQ(Load("{\\rtf1 {\\pict\\wmetafile8\\picw2540\\pich1270 " + hex + "}{\\pict\\pngblip " + kPng2x2 + "}}"),
            rtf_ec_OK);
  ASSERT_EQ(Count(), 2);
  auto* metafile = dynamic_cast<TLMGraphicItemInfo*>(Item(0));
  auto* png = dynamic_cast<TLMGraphicItemInfo*>(Item(1));
  ASSERT_NE(metafile, nullptr);
  ASSERT_NE(png, nullptr);
  // \picw and \pich of a metafile are in hundredths of a millimetre. 2540 of them are one inch, or
  // 1440 twips, and 1270 are half an inch, or 720 twips.
  EXPECT_EQ(metafile->ImageWidth, F.Style->TwipsToUnits(1440));
  EXPECT_EQ(metafile->ImageHeight, F.Style->TwipsToUnits(720));
  EXPECT_EQ(png->ImageWidth, 0);
  EXPECT_EQ(png->ImageHeight, 0);
}

// A note's mark taken from the text before it leaves that text's item in place, empty when the
// mark was all it held (the load's joining of items removes it afterwards).
TEST_F(RTFBuildTest, AMarkTakenFromTextLeavesItsItem) {
  Props().TextStyleMode = lmrsAddIfNeeded;
  const std::string rtf = "{\\rtf1 a{\\b X}{\\footnote n}}";
  TPointerStream s(rtf.data(), static_cast<int64_t>(rtf.size()));
  // Called on the builder itself and not through Load, because the joining of items that would
  // remove the empty one belongs to the document's load.
  ASSERT_EQ(Props().ReadFromStream(s, &F.Data(), false), rtf_ec_OK);
  EXPECT_EQ(AllText(), L"a<-203>");
  // AllText shows nothing for an empty item, so the count is what proves that it is still there.
  ASSERT_EQ(Count(), 3);
  EXPECT_GE(Item(1)->StyleNo, 0);
  EXPECT_EQ(Text(1), L"");
  EXPECT_EQ(dynamic_cast<TLMFootnoteItemInfo*>(Item(2))->FormatString, L"X");
}

TEST_F(RTFBuildTest, PicturesScaledInvalidAndDamaged) {
  // A 1 x 1 24-bit DIB.
  const std::string dib =
      "28000000010000000100000001001800000000000400000000000000000000000000000000000000"
      "0000ff00";
  // One sound picture and three damaged ones. The second claims 30000 x 30000 pixels of 24 bits,
  // which is 2.7 billion bytes and more than a signed 32-bit size can hold, with a single byte of
  // data. The third has letters that are no hex digits, the fourth a picture group inside a
  // picture group.
  ASSERT_EQ(Load("{\\rtf1 {\\pict\\dibitmap0\\picwgoal1440\\pichgoal720\\picscalex50 " + dib +
                 "}{\\pict\\wbitmap0\\picw30000\\pich30000\\wbmbitspixel24 00}"
                 "{\\pict\\pngblip 89zz50}{\\pict{\\pict 00}\\pngblip 00} after}"),
            rtf_ec_OK);
  ASSERT_GE(Count(), 4);
  auto* first = dynamic_cast<TLMGraphicItemInfo*>(Item(0));
  ASSERT_NE(first, nullptr);
  // The goal width 1440 at 50 percent gives 720. The height has no scale and stays at its goal of
  // 720, so the two must come out equal.
  EXPECT_EQ(first->ImageWidth, F.Style->TwipsToUnits(720));
  EXPECT_EQ(first->ImageHeight, F.Style->TwipsToUnits(720));
  // Damaged data still gives a picture item each time, so the place of the picture in the text is
  // kept.
  for (int i = 1; i < 4; ++i) EXPECT_NE(dynamic_cast<TLMGraphicItemInfo*>(Item(i)), nullptr) << i;
  // The text behind the pictures arrives whole, which shows that the reader left each damaged
  // group at its proper closing brace.
  EXPECT_EQ(Text(Count() - 1), L" after");
  CheckUsable();
}

// A Windows metafile of no size (a 1 x 1 window, nothing drawn), as LibreOffice writes a
// picture it could not keep.
const char kLostPicture[] =
    "010009000003160000000000050000000000050000000b0200000000050000000c0201000100030000000000";

TEST_F(RTFBuildTest, ALostPictureDrawsNothingAndOnlyItsGoalSizeStaysAsSpace) {
  const std::string head = "{\\pict\\wmetafile8\\picw0\\pich0";
  // The space ends the last control word. Without it the leading digits of the data would be read
  // as part of that word's number, as in \pich0 followed by 0100.
  const std::string data = std::string(" ") + kLostPicture + "}";
  // The first picture comes twice, in \shppict and as its \nonshppict alternative, and has no size
  // but a scale. The second has a goal size of 1440 x 720 twips and is the only one with space to
  // keep.
  ASSERT_EQ(Load("{\\rtf1 A{\\*\\shppict" + head + "\\picscalex1164\\picscaley1164" + data +
                 "}{\\nonshppict" + head + data + "}B\\par C" + head +
                 "\\picwgoal1440\\pichgoal720" + data + "D}"),
            rtf_ec_OK);
  // Nothing for the first (neither it nor its alternative); empty space for the second.
  ASSERT_EQ(AllText(), L"AB|C<-3>D");
  int space = -1;
  for (int i = 0; i < Count(); ++i)
    if (Item(i)->StyleNo == -3) space = i;
  auto* pic = dynamic_cast<TLMGraphicItemInfo*>(Item(space));
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->ImageWidth, F.Style->TwipsToUnits(1440));
  EXPECT_EQ(pic->ImageHeight, F.Style->TwipsToUnits(720));
  // The draw items read below exist only after formatting.
  F.V().Format();
  // The layout, one draw item a line of the dump: item, left, top, width, height. Draw items
  // of a line follow each other without gaps; the picture takes its goal size.
  std::ostringstream dump;
  const TLMDrawLines& lines = *F.Data().DrawItems;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    const TLMDrawLineInfo* d = lines.Get(i);
    dump << d->ItemNo << " " << d->Left << " " << d->Top << " " << d->Width << " " << d->Height
         << "\n";
  }
  const TLMDrawLineInfo* shown = nullptr;
  // Starts at 1 so that each draw item has a neighbour to compare with. The picture cannot be
  // missed that way, since the text "A" comes before it.
  for (int32_t i = 1; i < lines.Count(); ++i) {
    const TLMDrawLineInfo* a = lines.Get(i - 1);
    const TLMDrawLineInfo* b = lines.Get(i);
    if (b->ItemNo == space) shown = b;
    if (!b->FromNewLine) {
      EXPECT_EQ(b->Left, a->Left + a->Width) << dump.str();
    }
  }
  ASSERT_NE(shown, nullptr) << dump.str();
  // The goal size and the picture item's spacing around it.
  EXPECT_EQ(shown->Width, pic->GetWidth(F.Style)) << dump.str();
  EXPECT_EQ(shown->Height, pic->GetHeight(F.Style)) << dump.str();
  EXPECT_GE(shown->Width, F.Style->GetAsPixels(pic->ImageWidth)) << dump.str();
  EXPECT_GT(shown->Width, 0);
  // It draws nothing: its space keeps the background's colour.
  TBitmap shot;
  // The bitmap has to reach beyond the picture's rectangle. For a point outside it GetPixel
  // answers CLR_INVALID, which the mask in the loop below turns into 0xFFFFFF, so such a point
  // would pass for white.
  shot.SetSize(shown->Left + shown->Width + 10, shown->Top + shown->Height + 10);
  shot.GetCanvas().GetBrush().SetColor(clWhite);
  shot.GetCanvas().FillRect(Rect(0, 0, shot.GetWidth(), shot.GetHeight()));
  pic->Paint(shown->Left, shown->Top, &shot.GetCanvas(), {}, const_cast<TLMDrawLineInfo*>(shown),
             &F.Data(), false);
  int marked = 0;
  for (int y = shown->Top; y < shown->Top + shown->Height; ++y)
    for (int x = shown->Left; x < shown->Left + shown->Width; ++x)
      marked += (::GetPixel(shot.GetCanvas().GetHandle(), x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_EQ(marked, 0);
  CheckUsable();
  // CheckUsable has loaded the document anew, so pic no longer points to an item of it. The number
  // in space still holds, as the item count is the same.
  auto* back = dynamic_cast<TLMGraphicItemInfo*>(Item(space));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->Image, nullptr);
  EXPECT_EQ(GlobalGraphicHandler->GetGraphicType(*back->Image), lmgtMetafile)
      << "an empty picture after LMF, not the invalid one";
  EXPECT_EQ(back->ImageWidth, F.Style->TwipsToUnits(1440));
}

TEST_F(RTFBuildTest, IncludedPicturesOpenNoNetworkOrDeviceNames) {
  std::vector<std::wstring> asked;
  // The handler notes the location and leaves the picture empty, so whether anything gets opened
  // is up to the reader.
  F.V().OnImportPicture = [&](TObject*, const std::wstring& Location, int32_t, int32_t,
                               std::unique_ptr<TGraphic>&) { asked.push_back(Location); };
  // After the literal, RTF and the field instruction have each halved the backslashes, these are a
  // network path, a device name and a file URL with a host in it.
  for (const char* name : {"\\\\\\\\\\\\\\\\srv\\\\\\\\s\\\\\\\\a.png", "\\\\\\\\\\\\\\\\.\\\\\\\\COM1",
                           "file://srv/a.png"}) {
    F.V().Clear();
    const std::string rtf = std::string("{\\rtf1 {\\field{\\*\\fldinst INCLUDEPICTURE \"") + name +
                            "\"}{\\fldrslt r}}}";
    EXPECT_EQ(Load(rtf), rtf_ec_OK);
    // The field falls back to its written result, and no picture item stands beside it.
    EXPECT_EQ(AllText(), L"r");
  }
  // The application still sees every location and decides.
  EXPECT_EQ(asked.size(), 3u);
  // A relative name under the base path is opened.
  const std::string png = HexToBytes(kPng2x2);
  {
    TFileStream out(L"Z:\\tmp\\lectara-include.png", fmCreate);
    out.WriteBuffer(png.data(), static_cast<int32_t>(png.size()));
  }
  F.V().Clear();
  // The field holds a bare file name, which leads to the file written above only with this base
  // path.
  Props().SetBasePath(L"Z:\\tmp\\");
  EXPECT_EQ(Load("{\\rtf1 {\\field{\\*\\fldinst INCLUDEPICTURE \"lectara-include.png\"}{\\fldrslt r}}}"), rtf_ec_OK);
  Props().SetBasePath(L"");
  // The picture, then the field's result, which the picture does not replace.
  ASSERT_EQ(Count(), 2);
  EXPECT_NE(dynamic_cast<TLMGraphicItemInfo*>(Item(0)), nullptr);
  ::DeleteFileW(L"Z:\\tmp\\lectara-include.png");
}

// A picture the application gives for a location it calls invalid: shown in place of a field
// whose result holds no picture. Each is freed once, by whoever ends up owning it.
struct TCountedBitmap : TBitmap {
  // Counts the bitmaps that exist at the moment. Back at 0 after a row means that each one made
  // was also destroyed; a picture that nobody frees would leave it above 0.
  static inline int Alive = 0;
  TCountedBitmap() {
    ++Alive;
    SetSize(1, 1);
  }
  ~TCountedBitmap() override { --Alive; }
};

TEST_F(RTFBuildTest, APlaceholderForAnInvalidIncludedPictureIsFreedOnce) {
  // Who ends up with the placeholder: None sets no handler and leaves it to the reader, Frees
  // returns it with FreeGraphic set, and Keeps takes it over.
  enum TCustom { None, Frees, Keeps };
  struct TCase {
    const char* Name;
    const char* Rtf;
    TCustom Custom;
    int Pictures;
  };
  // The number at the end is the count of picture items expected. The hidden row makes none, yet
  // the placeholder was already created by then and still has to be freed.
  const TCase cases[] = {
      {"shown", "{\\rtf1 a{\\field{\\*\\fldinst INCLUDEPICTURE \"x.png\"}{\\fldrslt }}b}", None, 1},
      {"in hidden text, which is skipped", "{\\rtf1 a{\\v{\\field{\\*\\fldinst INCLUDEPICTURE \"x.png\"}{\\fldrslt }}}b}",
       None, 0},
      {"the application makes no item and frees it",
       "{\\rtf1 a{\\field{\\*\\fldinst INCLUDEPICTURE \"x.png\"}{\\fldrslt }}b}", Frees, 0},
      {"the application makes no item and keeps it",
       "{\\rtf1 a{\\field{\\*\\fldinst INCLUDEPICTURE \"x.png\"}{\\fldrslt }}b}", Keeps, 0},
  };
  F.V().OnImportPicture = [&](TObject*, const std::wstring&, int32_t, int32_t, std::unique_ptr<TGraphic>& Graphic) {
    Graphic = std::make_unique<TCountedBitmap>();
    // Tells the viewer that the graphic stands for an invalid picture. The graphic itself passes
    // to the reader through the unique_ptr.
    F.V().CurPictureInvalid = true;
  };
  std::vector<std::unique_ptr<TGraphic>> kept;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Removes the handler of the row before, which would otherwise also run for a row with None.
    Props().OnCustomImageItem = nullptr;
    if (c.Custom != None)
      Props().OnCustomImageItem = [&](TCustomLMData*, TGraphic* Graphic, bool, TCustomLMItemInfo*&, bool& FreeGraphic,
                                      TLMRTFPicture*, const std::wstring&, TLMRawByteString&) {
        // Exactly one side may free the graphic. When the handler puts the raw pointer into kept,
        // FreeGraphic has to be false, or it would be destroyed twice.
        FreeGraphic = c.Custom == Frees;
        if (c.Custom == Keeps) kept.emplace_back(Graphic);
      };
    F.V().Clear();
    ASSERT_EQ(Load(c.Rtf), rtf_ec_OK);
    int pictures = 0;
    for (int i = 0; i < Count(); ++i) pictures += dynamic_cast<TLMGraphicItemInfo*>(Item(i)) != nullptr;
    EXPECT_EQ(pictures, c.Pictures);
    // Both possible owners let go before the count is checked: the document with its items here,
    // and the handler's list on the next line.
    F.V().Clear();
    kept.clear();
    EXPECT_EQ(TCountedBitmap::Alive, 0);
  }
  // The handler refers to variables of the loop that have ended by now, so it must not stay set.
  Props().OnCustomImageItem = nullptr;
}

TEST_F(RTFBuildTest, StyleTemplatesFirstSheetAndNoCycles) {
  F.V().SetUseStyleTemplates(true);
  Props().TextStyleMode = Props().ParaStyleMode = lmrsAddIfNeeded;
  // Style 1 is based on itself, and 2 and 3 on each other. The second sheet repeats number 0 under
  // another name, and must not add "Other" or rename the first.
  const char* rtf =
      "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon1 Self;}{\\s2\\sbasedon3 A;}{\\s3\\sbasedon2 B;}"
      "{\\*\\cs10 Default Paragraph Font;}}{\\stylesheet{\\s0 Other;}}\\pard\\s2 text\\par}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  const TLMStyleTemplateCollection& t = F.Style->GetStyleTemplates();
  EXPECT_GE(t.FindByName(L"A"), 0);
  EXPECT_LT(t.FindByName(L"Other"), 0);
  EXPECT_LT(t.FindByName(L"Default Paragraph Font"), 0);
  for (int i = 0; i < t.Count(); ++i) {
    int steps = 0;
    // Without a cycle the walk ends at a template with no parent. The limit of 10 steps turns a
    // cycle into a failed check instead of an endless loop.
    for (const TLMStyleTemplate* a = t.Items(i); a && steps < 10; a = a->GetParent()) ++steps;
    EXPECT_LT(steps, 10) << "cycle at " << i;
  }
  EXPECT_EQ(AllText(), L"text");
  CheckUsable();
}

// A character style linked to a paragraph style shares its template; a character style based
// on that one becomes a paragraph-and-text template under it; a text template of its own
// without parent does not count Times New Roman or 12 points as its own.
TEST_F(RTFBuildTest, TemplatesOfLinkedAndBasedOnCharacterStyles) {
  F.V().SetUseStyleTemplates(true);
  Props().TextStyleMode = Props().ParaStyleMode = lmrsAddIfNeeded;
  const char* rtf =
      "{\\rtf1{\\fonttbl{\\f0 Times New Roman;}{\\f1 Courier New;}}{\\stylesheet{\\s0 Normal;}"
      "{\\s1\\sbasedon0\\slink10\\b Heading;}{\\*\\cs10\\slink1\\b Heading Char;}"
      "{\\*\\cs11\\sbasedon10\\i Emph;}{\\*\\cs12\\f0\\fs24 Plain;}{\\*\\cs13\\f1\\fs30 Code;}}"
      "\\pard\\s1 text\\par}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  const TLMStyleTemplateCollection& t = F.Style->GetStyleTemplates();
  EXPECT_LT(t.FindByName(L"Heading Char"), 0);
  struct Row {
    const wchar_t* Name;
    TLMStyleTemplateKind Kind;
    const wchar_t* Parent;  // nullptr: none
    bool OwnSize, OwnFont;
  };
  // "Emph" is based on character style 10, which shares the template of "Heading", so "Heading" is
  // its parent. "Plain" has \fs24, which is 12 points, and Times New Roman, so neither counts as
  // its own. "Code" has \fs30, or 15 points, and Courier New, so both do.
  const Row rows[] = {
      {L"Heading", lmstkParaText, L"Normal", false, false},
      {L"Emph", lmstkParaText, L"Heading", false, false},
      {L"Plain", lmstkText, nullptr, false, false},
      {L"Code", lmstkText, nullptr, true, true},
  };
  for (const Row& row : rows) {
    const int i = t.FindByName(row.Name);
    ASSERT_GE(i, 0) << WideToUtf8(row.Name);
    const TLMStyleTemplate* a = t.Items(i);
    EXPECT_EQ(a->GetKind(), row.Kind) << WideToUtf8(row.Name);
    // A missing parent is compared as an empty name on both sides, so the row also fails if a
    // parent appears where none is expected.
    EXPECT_EQ(a->GetParent() ? a->GetParent()->GetName() : L"", row.Parent ? row.Parent : L"")
        << WideToUtf8(row.Name);
    EXPECT_EQ(a->ValidTextProperties.Contains(lmfiSize), row.OwnSize) << WideToUtf8(row.Name);
    EXPECT_EQ(a->ValidTextProperties.Contains(lmfiFontName), row.OwnFont) << WideToUtf8(row.Name);
  }
  EXPECT_EQ(AllText(), L"text");
  CheckUsable();
}

TEST_F(RTFBuildTest, RoundTripThroughOurWriter) {
  // Set in both viewers before reading, as the text contains letters outside ASCII.
  F.Style->GetTextStyles().Items(0)->SetUnicode(true);
  ASSERT_EQ(Load("{\\rtf1 Plain {\\b bold} {\\i\\fs30 big} \\u1055\\u1088\\u1080\\par\\qc centered\\par "
                 "a{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}}"),
            rtf_ec_OK);
  TMemoryStream rtf;
  TLMRTFSavingData saving{};
  ASSERT_TRUE(F.Data().SaveRTFToStream(rtf, false, 0, clNone, nullptr, saving, lmrtfdtMain, true, false,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  rtf.SetPosition(0);
  TViewerFixture back;
  back.Style->GetTextStyles().Items(0)->SetUnicode(true);
  // The second viewer has to add styles, because picking the closest ones from its own sheet could
  // change a size or alignment that was written correctly.
  static_cast<TLMRTFBuilder&>(back.V().GetRTFReadProperties()).TextStyleMode = lmrsAddIfNeeded;
  static_cast<TLMRTFBuilder&>(back.V().GetRTFReadProperties()).ParaStyleMode = lmrsAddIfNeeded;
  ASSERT_EQ(back.Data().LoadRTFFromStream(rtf), rtf_ec_OK);
  ASSERT_EQ(back.Data().GetItemCount(), Count());
  for (int i = 0; i < Count(); ++i) {
    TCustomLMItemInfo* a = Item(i);
    TCustomLMItemInfo* b = back.Data().GetItem(i);
    // The same style may have different numbers in the two sheets, so all text items count as 0
    // here and are compared by their properties below. A negative number tells the kind of item
    // and has to be equal.
    EXPECT_EQ(a->StyleNo < 0 ? a->StyleNo : 0, b->StyleNo < 0 ? b->StyleNo : 0) << i;
    EXPECT_EQ(Text(i), back.Data().GetItemTextW(i)) << i;
    EXPECT_EQ(a->GetSameAsPrev(), b->GetSameAsPrev()) << i;
    if (a->StyleNo >= 0) {
      const TFontInfo& x = TextStyle(i);
      const TFontInfo& y = *back.Style->GetTextStyles().Items(b->StyleNo);
      EXPECT_EQ(x.GetStyle(), y.GetStyle()) << i;
      EXPECT_EQ(x.GetSizeDouble(), y.GetSizeDouble()) << i;
    }
    EXPECT_EQ(F.Style->GetParaStyles().Items(a->ParaNo)->GetAlignment(),
              back.Style->GetParaStyles().Items(b->ParaNo)->GetAlignment())
        << i;
  }
}

// ---- Insertion, errors, real producers ----

// A document that refuses the first item of an insertion, as a protected editor does.
class TRefusingData : public TLMRootLMData {
 public:
  // The answer false stands for a refusal; the builder must then stop without placing anything.
  bool InsertFirstLMFItem(int32_t&, TLMRawByteString&, TCustomLMItemInfo*&, bool, bool&, int32_t&) override {
    return false;
  }
};

TEST(RTFBuildInsert, ARefusedFirstItemEndsTheInsertionThroughAnException) {
  TLMStyle style(nullptr);
  // A bare document with no viewer around it, so the style sheet and the reader have to be put
  // into its settings by hand before anything is read.
  TRefusingData data;
  data.Settings().Style = &style;
  TLMRTFBuilder builder;
  data.Settings().RTFReadProperties = &builder;
  const std::string rtf = "{\\rtf1 abc}";
  TPointerStream s(rtf.data(), static_cast<int64_t>(rtf.size()));
  int32_t index = 0;
  // This entry point lets the exception out. The flag tells the caller that the refusal was the
  // cause, and index goes from 0 to -1 to show that there is no inserted item to point to.
  EXPECT_THROW(builder.InsertFromStreamEd(s, &data, index), EAbort);
  EXPECT_TRUE(builder.FailedBecauseOfProtect);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(data.GetItemCount(), 0);
  // The stream entry points answer a code instead.
  s.SetPosition(0);
  // The same refusal through ReadFromStream ends as an answer code. The stream was rewound first,
  // since the attempt above had already read from it.
  EXPECT_EQ(builder.ReadFromStream(s, &data, false), rtf_ec_Exception);
}

TEST_F(RTFBuildTest, AnErrorKeepsTheItemsBuiltSoFar) {
  // Both the bold group and the outer one are open when the text ends. Even "c", the last text
  // before the end, is kept.
  EXPECT_EQ(Load("{\\rtf1 a\\par b{\\b c"), rtf_ec_UnmatchedBrace);
  EXPECT_EQ(AllText(), L"a|bc");
}

TEST_F(RTFBuildTest, InsertingTheSameStyleSheetTwiceMergesItsTemplatesOnce) {
  F.V().SetUseStyleTemplates(true);
  Props().TextStyleMode = Props().ParaStyleMode = lmrsAddIfNeeded;
  // An item already in the document turns the following loads into insertions, which merge their
  // templates into the sheet.
  F.Data().AddNL(L"first", 0, 0);
  const char* rtf = "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0 Quote;}{\\*\\cs2 Code;}}\\pard\\s1 q\\par}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  const int templates = F.Style->GetStyleTemplates().Count();
  EXPECT_GE(F.Style->GetStyleTemplates().FindByName(L"Quote"), 0);
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  // The second insertion finds each template already there, so the count taken after the first
  // must not grow.
  EXPECT_EQ(F.Style->GetStyleTemplates().Count(), templates);
  EXPECT_EQ(Text(0), L"first");
}

// A second style sheet: a load keeps the first and reads on; an insertion, whose templates were
// merged from the first, stops with the error answer and keeps what it placed before.
TEST_F(RTFBuildTest, ASecondStyleSheetEndsAnInsertionButNotALoad) {
  const char* rtf =
      "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0 Quote;}}\\pard\\s1 q\\par"
      "{\\stylesheet{\\s0 Normal;}{\\s1 Other;}}\\pard after\\par}";
  struct {
    bool Inserting;
    TLMRTFErrorCode Answer;
    std::wstring Text;
  } const cases[] = {{false, rtf_ec_OK, L"q|after"}, {true, rtf_ec_Exception, L"first|q"}};
  for (const auto& c : cases) {
    TViewerFixture f;
    f.V().SetUseStyleTemplates(true);
    auto& props = static_cast<TLMRTFBuilder&>(f.V().GetRTFReadProperties());
    props.TextStyleMode = props.ParaStyleMode = lmrsAddIfNeeded;
    // A document that is not empty is what makes the same call an insertion.
    if (c.Inserting) f.Data().AddNL(L"first", 0, 0);
    TPointerStream s(rtf, static_cast<int64_t>(std::strlen(rtf)));
    EXPECT_EQ(f.Data().LoadRTFFromStream(s), c.Answer) << c.Inserting;
    // Unlike AllText, this puts "|" between text items and passes over empty ones and those that
    // are not text, so an empty paragraph left at the point where reading stopped does not show.
    std::wstring text;
    for (int i = 0; i < f.Data().GetItemCount(); ++i)
      if (f.Data().GetItem(i)->StyleNo >= 0 && !f.Data().GetItemTextW(i).empty())
        text += (text.empty() ? L"" : L"|") + f.Data().GetItemTextW(i);
    EXPECT_EQ(text, c.Text) << c.Inserting;
    const TLMStyleTemplateCollection& t = f.Style->GetStyleTemplates();
    EXPECT_GE(t.FindByName(L"Quote"), 0) << c.Inserting;
    EXPECT_LT(t.FindByName(L"Other"), 0) << c.Inserting;
  }
}

std::string RealFixture(const char* name) {
  // Binary mode keeps the bytes as they are in the file. A file that cannot be opened gives an
  // empty string and no error here, so the failure shows up in the checks of the test that asked
  // for it.
  std::ifstream f(std::string(LECTARA_TEST_DATA) + "/real/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

struct TRealMode {
  TLMReaderStyleMode Mode;
  bool Templates;
};

class RTFBuildReal : public RTFBuildTest, public ::testing::WithParamInterface<TRealMode> {
 protected:
  // Runs before the body of each test below, so the mode, the use of templates and the link
  // handler are in place before the first Load.
  void SetUp() override {
    F.V().SetUseStyleTemplates(GetParam().Templates);
    Props().TextStyleMode = Props().ParaStyleMode = GetParam().Mode;
    F.V().OnReadHyperlink = [](TObject*, const std::wstring& Target, const std::wstring&, TLMLoadFormat,
                               int32_t&, TLMTag& Tag, TLMRawByteString&) { Tag = Target; };
  }
  // Searches item by item and gives the first match or -1. Text that is split between two items is
  // not found, so callers look for words that lie within one format.
  int Find(const std::wstring& text) {
    for (int i = 0; i < Count(); ++i)
      if (Item(i)->StyleNo >= 0 && Text(i).find(text) != std::wstring::npos) return i;
    return -1;
  }
};

TEST_P(RTFBuildReal, LibreOfficePlainText) {
  ASSERT_EQ(Load(RealFixture("plain.rtf")), rtf_ec_OK);
  std::vector<std::wstring> paragraphs;
  for (int i = 0; i < Count(); ++i) {
    // The test for the first item makes sure there is a paragraph to append to. A paragraph may
    // consist of several items, for example where the style changes between scripts.
    if (i == 0 || !Item(i)->GetSameAsPrev()) paragraphs.emplace_back();
    paragraphs.back() += Text(i);
  }
  ASSERT_GE(paragraphs.size(), 2u);
  EXPECT_EQ(paragraphs[0], L"Plain text: first line.");
  EXPECT_EQ(paragraphs[1], L"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC, \u0420\u0443\u0441\u0441\u043A\u0438\u0439, \u4E2D\u6587.");
}

TEST_P(RTFBuildReal, LibreOfficeFormattingLinksAndPictures) {
  ASSERT_EQ(Load(RealFixture("lists-table.rtf")), rtf_ec_OK);
  const int bold = Find(L"bold");
  ASSERT_GE(bold, 0);
  // Only this mode promises the file's exact formats. The closest style in the sheet may be
  // neither bold, centred nor indented, so there the text, links and pictures alone are checked.
  if (GetParam().Mode == lmrsAddIfNeeded) {
    EXPECT_TRUE(TextStyle(bold).GetStyle().Contains(TFontStyle::fsBold));
    EXPECT_EQ(F.Style->GetParaStyles().Items(Item(bold)->ParaNo)->GetAlignment(), lmaCenter);
    const int indented = Find(L"Indented");
    ASSERT_GE(indented, 0);
    const TParaInfo& p = *F.Style->GetParaStyles().Items(Item(indented)->ParaNo);
    // An indent of 1440 twips is one inch. The margin of 20 allows for rounding in the conversion
    // to the sheet's units and back.
    EXPECT_NEAR(F.Style->GetAsTwips(p.GetLeftIndent()), 1440, 20);
    EXPECT_EQ(p.GetAlignment(), lmaRight);
  }
  const int link = Find(L"hyperlink");
  ASSERT_GE(link, 0);
  EXPECT_EQ(Item(link)->GetTag(), L"https://www.example.com/");
  int pictures = 0;
  for (int i = 0; i < Count(); ++i)
    if (auto* pic = dynamic_cast<TLMGraphicItemInfo*>(Item(i))) {
      ++pictures;
      // A picture without a set width shows at its own size in pixels, and at 96 pixels per inch a
      // pixel is 1440 / 96 = 15 twips. The expected 240 may be off by 30, which is two pixels.
      const int w = pic->ImageWidth > 0 ? F.Style->GetAsTwips(pic->ImageWidth) : pic->Image->GetWidth() * 15;
      EXPECT_NEAR(w, 16 * 15, 30);  // 16 pixels at 96 per inch
    }
  EXPECT_EQ(pictures, 1);  // the \shppict picture, not its \nonshppict twin
  CheckUsable();
}

TEST_P(RTFBuildReal, LibreOfficeStylesAndNotes) {
  ASSERT_EQ(Load(RealFixture("styles.rtf")), rtf_ec_OK);
  if (GetParam().Templates) {
    EXPECT_GE(F.Style->GetStyleTemplates().FindByName(L"Lectara Quote"), 0);
    EXPECT_GE(F.Style->GetStyleTemplates().FindByName(L"Lectara Code"), 0);
  }
  std::wstring noteText;
  // A note's text lives in a document of its own and not among the items Find looks through, so it
  // is gathered from there.
  for (int i = 0; i < Count(); ++i)
    if (auto* n = dynamic_cast<TCustomLMNoteItemInfo*>(Item(i)))
      for (int k = 0; k < n->GetDocument()->GetItemCount(); ++k) noteText += n->GetDocument()->GetItemTextW(k);
  EXPECT_NE(noteText.find(L"The footnote."), std::wstring::npos);
  EXPECT_GE(Find(L"A quote with"), 0);
  CheckUsable();
}

// Each TEST_P above runs once for each of these three pairs. Templates are combined only with the
// mode that adds styles.
INSTANTIATE_TEST_SUITE_P(Modes, RTFBuildReal,
                         ::testing::Values(TRealMode{lmrsAddIfNeeded, false}, TRealMode{lmrsAddIfNeeded, true},
                                           TRealMode{lmrsUseClosest, false}));

// ---- Damaged input ----

const char* const kHostileFixtures[] = {
    "{\\rtf1 \\fs0\\up6 x\\fs-20 y\\fs2147483647 z}",
    "{\\rtf1 {\\pict\\wbitmap0\\picw30000\\pich30000\\wbmbitspixel24 00}}",
    "{\\rtf1 {\\pict\\wmetafile8\\picw100\\pich100 010009000003ffffff7f0000ffff0000ffffffff0500}}",
    "{\\rtf1 {\\pict\\emfblip 0100000064000000ffffffffffffff7f}}",
    "{\\rtf1 {\\pict\\pngblip 89zz}{\\pict{\\pict}}x}",
    "{\\rtf1 {\\field{\\*\\fldinst SYMBOL 65 \\\\s 1e300}{\\fldrslt}}{\\field{\\*\\fldinst SYMBOL x}}}",
    "{\\rtf1 {\\stylesheet{\\s1\\sbasedon1 a;}}{\\stylesheet{\\s1 b;}}x}",
    "{\\rtf1 a{\\footnote b{\\footnote c}}\\chftn{\\footnote\\ftnalt\\ftnalt d}}",
    "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"a\\\\\\\\\\\" \\\\l \\\\o}{\\fldrslt x}}}",
    "{\\rtf1 \\intbl a\\cell b\\cell\\row c\\page\\sect d\\brdrb\\brdrthtnsg\\brdrw30 e\\tx100\\tqdec f}",
    // Tables: merged cells, a nested table, a line break opening a cell and after the table.
    "{\\rtf1 \\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\pard\\intbl\\line a\\cell\\cell b\\cell\\row"
    "\\trowd\\cellx3000\\pard\\intbl\\itap1 o\\par\\pard\\intbl\\itap2 i\\nestcell{\\*\\nesttableprops\\trowd\\cellx900\\nestrow}"
    "{\\nonesttables\\par}\\pard\\intbl\\itap1\\line n\\cell\\trowd\\cellx3000\\row\\pard\\line after\\par}",
    // Notes and a text box.
    "{\\rtf1 a{\\footnote\\pard\\plain b\\par c}d{\\footnote\\ftnalt e}{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}"
    "{\\shptxt\\pard box\\par}}{\\shprslt}}f\\par}",
    // Pictures of every format, one scaled far beyond any page, and empty ones.
    "{\\rtf1 {\\pict\\pngblip\\picscalex2147483647\\picscaley300 89504e470d0a1a0a0000000d49484452000000010000000108020000"
    "00907753de0000000c49444154789c63f8cfc0000003010100c9fe92ef0000000049454e44ae426082}"
    "{\\pict\\jpegblip ffd8ffd9}{\\pict\\emfblip\\picw100\\pich100}{\\pict\\wmetafile8\\picw100\\pich100}"
    "{\\pict\\dibitmap0 2800000001000000010000000100180000000000040000000000000000000000000000000000000000ff0000}"
    "{\\pict\\wbitmap0\\picw1\\pich1\\wbmbitspixel24\\wbmplanes1\\wbmwidthbytes4 00ff0000}x}",
};

TEST(RTFBuildHostile, FixturesAndMutantsTakeTheWholePathInEveryMode) {
  // Reading answers codes: no exception may leave it, nor any step of the path after it.
  struct TNothing : std::exception {};
  THostileReads<TNothing> reads("RTF through the whole path");
  TForeignWindow host;
  TStandInPrinter printer;
  std::string deep = "{\\rtf1 ";
  // Each round opens two groups, the field and its result, and puts the next field inside that
  // result. 300 rounds nest 600 groups, which the 300 pairs of braces below close again.
  for (int i = 0; i < 300; ++i) deep += "{\\field{\\*\\fldinst PAGE}{\\fldrslt ";
  for (int i = 0; i < 300; ++i) deep += "}}";
  deep += "}";
  std::vector<std::string> inputs(std::begin(kHostileFixtures), std::end(kHostileFixtures));
  // The deep text goes behind the 13 fixtures, so a report about "fixture 13" means this one.
  inputs.push_back(deep);
  const int mutants = std::getenv("LECTARA_LONG_SWEEPS") ? 3000 : 40;
  // Every fixture in every mode; random mutants of all fixtures at once in the mode that
  // builds the most (styles added, templates in use).
  std::string all = "{\\rtf1 ";
  // Takes the body out of each fixture to join them all in one document. Skipping 6 characters
  // drops "{\rtf1", and the length less 7 also drops the closing brace: "{\rtf1 x}" has 9
  // characters and gives " x". A new fixture therefore has to begin and end in the same way.
  for (const char* f : kHostileFixtures) all += std::string(f).substr(6, std::strlen(f) - 7) + "\\par ";
  all += "}";
  for (TLMReaderStyleMode mode : {lmrsUseSpecified, lmrsUseClosest, lmrsAddIfNeeded}) {
    for (bool templates : {false, true}) {
      // A fresh viewer for each read: what one read adds to its style sheet goes with it,
      // so that anything left behind is lost memory.
      // The whole path a viewer and a printer take, then the LMF round trip: the save of what
      // was read must read back and save the same bytes.
      auto read = [&](const TBytes& bytes) {
        TPathBytes first, second;
        {
          TPathViewer v(host.Handle(), TReadSettings{});
          v.V().SetUseStyleTemplates(templates);
          TLMRTFReaderProperties& props = v.V().GetRTFReadProperties();
          props.TextStyleMode = props.ParaStyleMode = mode;
          TPointerStream s(bytes.data(), static_cast<int64_t>(bytes.size()));
          // The answer is ignored on purpose: damaged input may give an error code. What counts is
          // that the items built up to then can be shown, printed and saved.
          v.Data().LoadRTFFromStream(s);
          v.RunWholePath(TPathSteps{});
          if (!v.Save(first)) ADD_FAILURE() << "what was read did not save";
        }
        TPathViewer v(host.Handle(), TReadSettings{});
        v.V().SetUseStyleTemplates(templates);
        if (!v.Load(first)) ADD_FAILURE() << "the save did not read back:\n" << ShownBytes(first, 0);
        v.Show(600);
        v.Save(second);
        // The text is empty when the two saves agree, and otherwise describes the difference,
        // which then becomes the failure message.
        const std::string differ = SavesDiffer(first, second);
        if (!differ.empty()) ADD_FAILURE() << differ;
      };
      auto readOne = [&](const std::string& how, const TBytes& bytes) {
        RunWithoutLeaks(reads, how, 64u << 20, [&] { read(bytes); });
      };
      // Formatting fills lasting caches (fonts, metrics) over its first passes.
      for (int warm = 0; warm < 2; ++warm) read(TBytes(all.begin(), all.end()));
      for (size_t k = 0; k < inputs.size(); ++k)
        readOne("fixture " + std::to_string(k), TBytes(inputs[k].begin(), inputs[k].end()));
      // Placed after the fixtures, so all six combinations of mode and templates read those, and
      // only the last one goes on to the mutants.
      if (mode != lmrsAddIfNeeded || !templates) continue;
      const TBytes valid(all.begin(), all.end());
      // The fixed seed gives the same row of mutants in every run, so the number in a failure
      // report leads to the same input again.
      TMutator mutator(20261212);
      std::string how;
      for (int i = 0; i < mutants; ++i) {
        // Each mutant starts from the valid text and not from the mutant before it, so damage does
        // not pile up and how describes all of it.
        const TBytes b = mutator.Mutate(valid, how);
        readOne("mutant " + std::to_string(i) + ": " + how, b);
      }
    }
  }
  EXPECT_EQ(reads.Failures(), 0);
}

}  // namespace
}  // namespace lectara::test
