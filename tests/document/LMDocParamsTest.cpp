// Document parameters: defaults and stored rules, units, LMF lines, RTF words and DocX fragments.
#include <gtest/gtest.h>

#include <string>

#include "document/LMDocParams.h"
#include "foundation/LMClasses.h"
#include "platform/Filer.h"
#include "platform/SysUtils.h"

using namespace lectara;

namespace {

// Sets values on TLMDocParameters and compares the exact text or bytes its savers produce for LMF,
// RTF, DocX and property streams. Written gives a saver an empty memory stream and returns the
// result as a string; LMF wraps it for SaveToLMF, and ReadLMF feeds such text back line by line.
// Round trips are therefore mostly compared as LMF text instead of field by field. Defaults leave
// no line in that text, so an input line that was ignored shows up as an empty string. The decimal
// separator is global state, so changes to it go through a scope object.
template <class F>
std::string Written(const F& write) {
  // The string is built from pointer and size, so zero bytes survive; the property stream of a
  // fresh object is a single zero byte.
  TLMMemoryStream m;
  write(m);
  return std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.GetSize()));
}

std::string LMF(const TLMDocParameters& p) {
  return Written([&](TStream& s) { p.SaveToLMF(s); });
}

// Reads the lines of an LMF parameters section into P.
void ReadLMF(TLMDocParameters& p, const std::string& lines) {
  // Each line, the last one included, must end in CR LF, as SaveToLMF writes them.
  size_t start = 0;
  while (start < lines.size()) {
    const size_t end = lines.find("\r\n", start);
    // The true marks string values as UTF-8, the form SaveToLMF writes them in.
    p.ReadProperyFromString(std::string_view(lines).substr(start, end - start), true);
    // Steps over CR and LF: after "Units=1" end is 7 and the next line starts at 9.
    start = end + 2;
  }
}

// Changes the global separator for one block; the destructor restores it even when an exception
// leaves the block, so later tests don't inherit it.
class TDecimalSeparatorScope {
 public:
  explicit TDecimalSeparatorScope(wchar_t sep) : FOld(FormatSettings.DecimalSeparator) {
    FormatSettings.DecimalSeparator = sep;
  }
  ~TDecimalSeparatorScope() { FormatSettings.DecimalSeparator = FOld; }

 private:
  wchar_t FOld;
};

}  // namespace

TEST(LMDocParams, FreshParametersAreDefaultAndWriteNothing) {
  TLMDocParameters p;
  EXPECT_TRUE(p.AreAllValuesDefault());
  EXPECT_EQ(p.GetLMFLineCount(), 0);
  EXPECT_EQ(LMF(p), "");
  // 210 mm in inches, 210 / 25.4.
  EXPECT_DOUBLE_EQ(p.GetPageWidth(), 8.2677165354);
  EXPECT_EQ(p.GetZoomMode(), lmzmCustom);
  // The published properties follow the same rules: a fresh object streams no property.
  EXPECT_EQ(Written([&](TStream& s) { WritePersistentToStream(s, p); }), std::string(1, '\0'));
}

TEST(LMDocParams, WritesStoredValuesInOrderAndReadsThemBack) {
  TLMDocParameters p;
  // SetUnits leaves the numbers alone: the margins keep their default values, so no margin line
  // appears in the text below.
  p.SetUnits(TLMUnits::lmuCentimeters);
  p.SetOrientation(poLandscape);
  p.SetPageWidth(21);
  // Needs nine decimals, so a writer that rounds lengths to fewer digits would fail here.
  p.SetHeaderY(0.5 + 1e-9);
  p.SetZoomMode(lmzmPageWidth);
  p.SetZoomPercent(150);
  p.SetMirrorMargins(true);
  p.SetTitlePage(true);
  p.SetAuthor(L"Ann \x00E9");
  // A raw line break would end the value's line, so CR and LF are written as bytes 1 and 2 and
  // turned back on reading.
  p.SetComments(L"a\r\nb");
  const std::string lmf = LMF(p);
  // The literal is split before the b because a hex escape takes all hex digits that follow: \x02b
  // would be one character.
  EXPECT_EQ(lmf,
            "Units=1\r\nOrientation=1\r\nPageWidth=21\r\nHeaderY=0.500000001\r\n"
            "ZoomMode=1\r\nMirrorMargins=1\r\nTitlePage=1\r\n"
            "Author=Ann \xC3\xA9\r\nComments=a\x01\x02"
            "b\r\n");
  // The count agrees with the lines written, so the percent of 150, held back by the zoom mode,
  // isn't counted.
  EXPECT_EQ(p.GetLMFLineCount(), 9);
  EXPECT_FALSE(p.AreAllValuesDefault());

  TLMDocParameters back;
  ReadLMF(back, lmf);
  EXPECT_EQ(LMF(back), lmf);
  // Beside a zoom mode other than custom the percent is not written: it reads back as 100.
  EXPECT_EQ(back.GetZoomPercent(), 100);
  EXPECT_EQ(back.GetZoomMode(), lmzmPageWidth);
  EXPECT_EQ(back.GetComments(), L"a\r\nb");

  TLMDocParameters copy;
  copy.Assign(&p);
  EXPECT_EQ(LMF(copy), lmf);
  EXPECT_THROW(copy.Assign(nullptr), EConvertError);

  // The published properties stream the same values.
  TLMDocParameters streamed;
  const std::string bytes = Written([&](TStream& s) { WritePersistentToStream(s, p); });
  TLMMemoryStream m;
  m.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position at the end; reading has to start from 0.
  m.SetPosition(0);
  ReadPersistentFromStream(m, streamed);
  EXPECT_EQ(LMF(streamed), lmf);
}

TEST(LMDocParams, NumbersUseAPointUnderAnyDecimalSeparator) {
  TLMDocParameters p;
  p.SetPageWidth(8.5);
  std::string lmf;
  {
    TDecimalSeparatorScope comma(L',');
    lmf = LMF(p);
    EXPECT_EQ(lmf, "PageWidth=8.5\r\n");
    TLMDocParameters back;
    ReadLMF(back, lmf);
    EXPECT_DOUBLE_EQ(back.GetPageWidth(), 8.5);
  }
  // Text written under a comma must also read the same once the old separator is back.
  TLMDocParameters back;
  ReadLMF(back, lmf);
  EXPECT_DOUBLE_EQ(back.GetPageWidth(), 8.5);
}

TEST(LMDocParams, ReadingSingleLines) {
  struct Row {
    const char* Line;
    std::string Expected;  // the LMF of the parameters after reading the line into fresh ones
  };
  // A flag given as 2 is stored as on and written as 1. ZoomMode=0 is written because the default
  // mode is custom, which has another number. Only the first equals sign splits a line, so the
  // title a=b stays whole.
  const Row rows[] = {
      {"Title=", ""},  // an empty title
      {"Nothing=1", ""},
      {"PageWidth", ""},
      {"MirrorMargins=2", "MirrorMargins=1\r\n"},
      {"MirrorMargins=0", ""},
      {"Units=6", ""},  // outside the enumeration: ignored
      {"Units=-1", ""},
      {"Orientation=2", ""},
      {"ZoomMode=3", ""},
      {"ZoomMode=0", "ZoomMode=0\r\n"},
      {"Units=5", "Units=5\r\n"},
      {"Title=a=b", "Title=a=b\r\n"},
      {"pagewidth=3", ""},  // keys are case-sensitive
  };
  for (const Row& r : rows) {
    TLMDocParameters p;
    p.ReadProperyFromString(r.Line, true);
    EXPECT_EQ(LMF(p), r.Expected) << r.Line;
  }
  // The table starts from fresh objects, where an empty title changes nothing; here it must clear
  // one already set.
  TLMDocParameters p;
  p.SetTitle(L"x");
  p.ReadProperyFromString("Title=", true);
  EXPECT_EQ(p.GetTitle(), L"");
  // Text that isn't a number raises an error, unlike a number outside an enumeration, which is
  // ignored. The comma in 1,5 is no decimal separator here.
  for (const char* bad : {"PageWidth=abc", "ZoomPercent=12x", "Units=", "TopMargin=1,5"})
    EXPECT_THROW(p.ReadProperyFromString(bad, true), EConvertError) << bad;
  // Only the length is checked, since the character this byte becomes depends on the code page.
  p.ReadProperyFromString("Author=\xE9", false);  // the system code page
  EXPECT_EQ(p.GetAuthor().size(), 1u);
}

TEST(LMDocParams, UnitsResetAndTwips) {
  TLMDocParameters p;
  p.SetLeftMargin(2);
  // Unlike SetUnits, this converts the lengths: 2 inches become 2 * 25.4 = 50.8 mm.
  p.ConvertToUnits(TLMUnits::lmuMillimeters);
  EXPECT_EQ(p.GetUnits(), TLMUnits::lmuMillimeters);
  EXPECT_NEAR(p.GetLeftMargin(), 50.8, 1e-9);
  EXPECT_NEAR(p.GetPageWidth(), 210, 1e-6);
  // 25.4 mm is one inch, which is 1440 twips.
  EXPECT_EQ(p.ToTwips(25.4), 1440);
  EXPECT_DOUBLE_EQ(p.FromTwips(1440), 25.4);
  // Defaults compare as numbers: millimetre lengths are stored.
  EXPECT_FALSE(p.AreAllValuesDefault());

  p.SetOrientation(poLandscape);
  p.SetFacingPages(true);
  p.SetZoomPercent(50);
  p.SetTitle(L"t");
  // Lengths return to their defaults in the current unit, so the left margin is 1.25 inches as
  // 31.75 mm, while zoom and title stay.
  p.ResetLayout();
  EXPECT_EQ(p.GetOrientation(), poPortrait);
  EXPECT_FALSE(p.GetFacingPages());
  EXPECT_NEAR(p.GetLeftMargin(), 31.75, 1e-9);
  EXPECT_NEAR(p.GetPageHeight(), 297, 1e-6);
  EXPECT_EQ(p.GetZoomPercent(), 50);
  EXPECT_EQ(p.GetTitle(), L"t");

  p.Reset();
  EXPECT_TRUE(p.AreAllValuesDefault());
}

TEST(LMDocParams, RTFWords) {
  TLMDocParameters p;
  // Paper and margins are written even at their defaults; 8.2677165354 * 1440 is about 11905.5 and
  // rounds to 11906.
  EXPECT_EQ(Written([&](TStream& s) { p.SaveToRTF(s, true); }),
            "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440"
            "\\viewscale100\\viewzk0\r\n");
  p.SetOrientation(poLandscape);
  p.SetHeaderY(1);
  p.SetZoomMode(lmzmFullPage);
  p.SetFacingPages(true);
  p.SetTitlePage(true);
  p.SetMirrorMargins(true);
  p.SetAuthor(L"Ren\x00E9");
  p.SetComments(L"plain");
  // Landscape adds a word but doesn't swap width and height. The author has a character beyond
  // ASCII, so it is written twice, in code page form and as Unicode with 233 for E9; the plain
  // comment needs one form.
  EXPECT_EQ(Written([&](TStream& s) { p.SaveToRTF(s, true); }),
            "\\landscape\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440"
            "\\headery1440\\viewzk1\\facingp\\titlepg\\margmirror"
            "{\\info{\\author {\\upr{Ren\\'e9}{\\*\\ud Ren\\u233 \\'e9}}}{\\doccomm plain}}\r\n");
}

TEST(LMDocParams, DocXFragments) {
  TLMDocParameters p;
  // The header and footer distances are written here even when unset, as half an inch or 720
  // twips, whereas RTF leaves the header out.
  EXPECT_EQ(Written([&](TStream& s) { p.SaveOOXMLSectionProperties(s); }),
            "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" "
            "w:bottom=\"1440\" w:left=\"1800\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>");
  EXPECT_EQ(Written([&](TStream& s) { p.SaveOOXMLDocumentSettings(s); }),
            "<w:zoom w:percent=\"100\"/>");
  EXPECT_FALSE(p.HasOOXMLCoreProperties());

  p.SetOrientation(poLandscape);
  p.SetTitlePage(true);
  p.SetZoomMode(lmzmPageWidth);
  p.SetMirrorMargins(true);
  p.SetFacingPages(true);
  EXPECT_EQ(Written([&](TStream& s) { p.SaveOOXMLSectionProperties(s); }),
            "<w:pgSz w:w=\"11906\" w:h=\"16838\" w:orient=\"landscape\"/><w:pgMar w:top=\"1440\" "
            "w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"720\" "
            "w:footer=\"720\" w:gutter=\"0\"/><w:titlePg/>");
  EXPECT_EQ(
      Written([&](TStream& s) { p.SaveOOXMLDocumentSettings(s); }),
      "<w:zoom w:val=\"bestFit\" w:percent=\"100\"/><w:mirrorMargins/><w:evenAndOddHeaders/>");

  struct Row {
    const wchar_t* Comments;
    const char* Description;
  };
  // An underscore before x is escaped so that the text can't be taken for an escape itself. CR LF,
  // LF and CR each become one _x000d_, and an underscore just before a break stays as it is.
  const Row rows[] = {
      {L"a_xb", "a_x005f_xb"},
      {L"one\r\ntwo", "one_x000d_two"},
      {L"one\ntwo\rthree", "one_x000d_two_x000d_three"},
      {L"_x000d_ & <", "_x005f_x000d_ &amp; &lt;"},
      {L"a_\r\nx", "a__x000d_x"},
  };
  for (const Row& r : rows) {
    TLMDocParameters c;
    c.SetComments(r.Comments);
    EXPECT_TRUE(c.HasOOXMLCoreProperties());
    EXPECT_EQ(Written([&](TStream& s) { c.SaveOOXMLCoreProperties(s); }),
              std::string("<dc:description>") + r.Description + "</dc:description>");
  }
  TLMDocParameters a;
  a.SetAuthor(L"A");
  a.SetTitle(L"T\x00E9");
  // Text beyond ASCII is written as UTF-8, and the unset comments give no description element.
  EXPECT_EQ(Written([&](TStream& s) { a.SaveOOXMLCoreProperties(s); }),
            "<dc:creator>A</dc:creator><dc:title>T\xC3\xA9</dc:title>");
}
