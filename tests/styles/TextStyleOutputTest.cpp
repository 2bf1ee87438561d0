// Text styles as CSS declarations, RTF control words and WordprocessingML run properties.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "StyleTestHelpers.h"
#include "common/FakeRTFTables.h"
#include "platform/Win32.h"
#include "styles/LMStyle.Output.h"

using namespace lectara;

namespace {

// The length is passed explicitly, so a zero byte in the output would not cut the string short.
std::string Bytes(TMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

// Each test gets its own sheet, and the styles it adds stay in that sheet's collection. The
// helpers write one style into a new stream and return the raw text, so two calls in one test
// never append to each other's output.
class TextStyleOutput : public ::testing::Test {
 protected:
  // With a null base every declaration is written out. With a base, only what differs from it
  // appears. The fixed false is the UTF-8 switch, which matters only for text outside ASCII.
  std::string CSS(const TFontInfo& style, const TFontInfo* base, bool multiline = false,
                  bool jump = false) {
    TMemoryStream s;
    style.SaveCSSToStream(s, base, multiline, false, jump);
    return Bytes(s);
  }
  std::string RTF(const TFontInfo& style, bool inherited) {
    TMemoryStream s;
    // Font and colour tables are made anew for each call, so index numbers in one result do not
    // depend on earlier calls.
    test::FakeRTFTables tables;
    style.SaveRTFToStream(s, tables, FSheet, inherited);
    return Bytes(s);
  }
  // The collection keeps the item; callers hold a reference and go on using it after further
  // styles are added to the same sheet.
  TFontInfo& NewStyle() { return *FSheet.GetTextStyles().Add(); }

  // Pixel results in these tests rest on 96 pixels per inch: 13 points become 13 * 96 / 72 =
  // 17.33, written as 17px, and one pixel equals 1440 / 96 = 15 twips.
  test::TScreenPpiScope FPpi{96};
  TLMStyle FSheet{nullptr};
};

TEST_F(TextStyleOutput, FullCSSOfInitialStyle) {
  const TFontInfo& style = NewStyle();
  EXPECT_EQ(CSS(style, nullptr),
            " font-size: 10pt; font-family: 'Arial', 'Helvetica', sans-serif; font-style: normal;"
            " font-weight: normal; color: #000000; background-color: transparent;"
            " text-decoration: none;");
  // The multiline form ends each declaration with CR LF and leaves out the transparent background
  // that the single-line form states.
  EXPECT_EQ(CSS(style, nullptr, true),
            " font-size: 10pt;\r\n font-family: 'Arial', 'Helvetica', sans-serif;\r\n"
            " font-style: normal;\r\n font-weight: normal;\r\n color: #000000;\r\n"
            " text-decoration: none;\r\n");
}

// Each row changes a style, its base or both, and expects only the declarations for the
// difference. A side left as created is a 10 point Arial style. SizeDouble counts half points, so
// 21 gives 10.5pt; a negative value has the same magnitude but is written in pixels, so -26 means
// 13 points and gives 17px. A subscript takes two thirds of the size: 10 points give 6.67, written
// as 7pt.
TEST_F(TextStyleOutput, DifferencesFromBase) {
  struct Case {
    const char* What;
    std::function<void(TFontInfo&)> Style, Base;
    const char* Expected;
  };
  auto none = [](TFontInfo&) {};
  const Case cases[] = {
      {"name only", [](TFontInfo& s) { s.SetStyleName(L"Other"); }, none, ""},
      {"half points", [](TFontInfo& s) { s.SetSizeDouble(21); }, none, " font-size: 10.5pt;"},
      {"pixel height", [](TFontInfo& s) { s.SetSizeDouble(-26); }, none, " font-size: 17px;"},
      {"subscript", [](TFontInfo& s) { s.SetSubSuperScriptType(lmsssSubscript); }, none,
       " font-size: 7pt; vertical-align: sub;"},
      // A pixel size of a script style is that of the smaller script size (8 points here).
      {"subscript pixel height",
       [](TFontInfo& s) {
         // 24 half points are 12 points, the script size is 8, and 8 * 96 / 72 = 10.67 is written
         // as 11px.
         s.SetSizeDouble(-24);
         s.SetSubSuperScriptType(lmsssSubscript);
       },
       none, " font-size: 11px; vertical-align: sub;"},
      {"superscript size 0",
       [](TFontInfo& s) {
         s.SetSizeDouble(0);
         s.SetSubSuperScriptType(lmsssSuperScript);
       },
       none, " font-size: 0px; vertical-align: super;"},
      // Only the script kind differs: the size keys agree, so no font-size.
      {"sub to super", [](TFontInfo& s) { s.SetSubSuperScriptType(lmsssSuperScript); },
       [](TFontInfo& b) { b.SetSubSuperScriptType(lmsssSubscript); }, " vertical-align: super;"},
      {"script size key equal to the base's size",
       [](TFontInfo& s) { s.SetSubSuperScriptType(lmsssSuperScript); },
       [](TFontInfo& b) { b.SetSizeDouble(7); }, " vertical-align: super;"},
      {"raised", [](TFontInfo& s) { s.SetVShift(30); }, none, " vertical-align: super;"},
      {"hidden", [](TFontInfo& s) { s.SetOptions({lmteoHidden}); }, none, " display: none;"},
      {"right to left", [](TFontInfo& s) { s.SetBiDiMode(lmbdRightToLeft); }, none,
       " direction: rtl;"},
      {"font in table", [](TFontInfo& s) { s.SetFontName(L"courier new"); }, none,
       " font-family: 'Courier New', 'Courier', monospace;"},
      {"font name case", [](TFontInfo& s) { s.SetFontName(L"ARIAL"); }, none, ""},
      {"font not in table", [](TFontInfo& s) { s.SetFontName(L"My Font"); }, none,
       " font-family: 'My Font';"},
      {"symbol font", [](TFontInfo& s) { s.SetFontName(L"Wingdings"); }, none,
       " font-family: 'Arial Unicode MS', 'Lucida Sans Unicode', 'Arial', 'Helvetica',"
       " sans-serif;"},
      {"char spacing", [](TFontInfo& s) { s.SetCharSpacing(2); }, none, " letter-spacing: 2px;"},
      {"all caps", [](TFontInfo& s) { s.SetStyleEx({lmfsAllCaps}); }, none,
       " text-transform: uppercase;"},
      {"caps taken away", none, [](TFontInfo& b) { b.SetStyleEx({lmfsAllCaps}); },
       " text-transform: none;"},
      {"back colour", [](TFontInfo& s) { s.SetBackColor(clYellow); }, none,
       " background-color: #ffff00;"},
      {"decorations",
       [](TFontInfo& s) {
         s.SetStyle({TFontStyle::fsUnderline, TFontStyle::fsStrikeOut});
         s.SetStyleEx({lmfsOverline});
       },
       none, " text-decoration: underline line-through overline;"},
      {"dotted underline",
       [](TFontInfo& s) {
         // A dotted line is drawn as a bottom border instead of a text decoration. No
         // text-decoration appears here because the base has none either.
         s.SetStyle({TFontStyle::fsUnderline});
         s.SetUnderlineType(lmutDotted);
       },
       none, " border-bottom: dotted 1px;"},
      {"underline colour",
       [](TFontInfo& s) {
         // A colour of its own also moves the underline to the border, even though the line type
         // is still the normal one.
         s.SetStyle({TFontStyle::fsUnderline});
         s.SetUnderlineColor(clRed);
       },
       none, " border-bottom: solid 1px #ff0000;"},
      {"bold and italic",
       [](TFontInfo& s) {
         s.SetStyle({TFontStyle::fsBold, TFontStyle::fsItalic});
       },
       none, " font-style: italic; font-weight: bold;"},
  };
  // Every row gets a new pair of styles, so settings from one row cannot reach the next.
  for (const Case& c : cases) {
    TFontInfo& style = NewStyle();
    TFontInfo& base = NewStyle();
    c.Style(style);
    c.Base(base);
    EXPECT_EQ(CSS(style, &base), c.Expected) << c.What;
  }
}

TEST_F(TextStyleOutput, FontNamesOutsideTheTableInUTF8OrTheSystemCodePage) {
  // The second row depends on the machine's ANSI code page. Under 1252 the accented letter is the
  // single byte E9 and the Cyrillic one has no code, so it turns into a question mark.
  if (::GetACP() != 1252) GTEST_SKIP() << "the rows expect the Western code page";
  const struct {
    bool UTF8;
    const char* Expected;
  } cases[] = {
      {true, " font-family: 'Caf\xC3\xA9 \xD0\x96';"},
      // The code page has é but no Cyrillic letter.
      {false, " font-family: 'Caf\xE9 ?';"},
  };
  TFontInfo& base = NewStyle();
  TFontInfo& style = NewStyle();
  style.SetFontName(L"Caf\u00E9 \u0416");
  for (const auto& c : cases) {
    TMemoryStream s;
    style.SaveCSSToStream(s, &base, false, c.UTF8, false);
    EXPECT_EQ(Bytes(s), c.Expected) << c.UTF8;
  }
}

// The jump flag makes the decoration appear even when style and base agree on it. Two plain styles
// still give an empty string, since a decoration of none is not forced out.
TEST_F(TextStyleOutput, JumpWritesDecorationUnlessNone) {
  TFontInfo& style = NewStyle();
  TFontInfo& base = NewStyle();
  EXPECT_EQ(CSS(style, &base, false, true), "");
  style.SetStyle({TFontStyle::fsUnderline});
  base.SetStyle({TFontStyle::fsUnderline});
  EXPECT_EQ(CSS(style, &base, false, true), " text-decoration: underline;");
}

TEST_F(TextStyleOutput, DottedUnderlineInFull) {
  TFontInfo& style = NewStyle();
  style.SetStyle({TFontStyle::fsUnderline});
  style.SetUnderlineType(lmutDotted);
  // The border width follows the size in points: 22 still gives 1px, whereas the 44 half points
  // would lie beyond the 38 that gives 3px in the UnderlineBorderWords rows.
  style.SetSize(22);
  const std::string css = CSS(style, nullptr);
  // In full output the decoration is stated as none, because the border stands in for the
  // underline.
  EXPECT_NE(css.find(" text-decoration: none;"), std::string::npos) << css;
  // 27 is the length of the expected text, so this checks that the border is the very last
  // declaration.
  EXPECT_EQ(css.substr(css.size() - 27), " border-bottom: dotted 1px;");
}

// The widths fit one pixel per 15 units of size, rounded: 10 gives 1, 23 gives 2 and 38 gives 3.
// Thick types double that, so 38 gives 6px. The double line carries no width, and a value outside
// the enumeration falls back to a solid line.
TEST_F(TextStyleOutput, UnderlineBorderWords) {
  const struct {
    TLMUnderlineType Type;
    int32_t Size;
    const char* Expected;
  } cases[] = {
      {lmutNormal, 10, "solid 1px"},
      {lmutThick, 10, "solid 2px"},
      {lmutDouble, 40, "double"},
      {lmutDotted, 23, "dotted 2px"},
      {lmutThickDotted, 10, "dotted 2px"},
      {lmutLongDashed, 10, "dashed 1px"},
      {lmutDashDotDotted, 38, "dashed 3px"},
      {lmutThickDashDotDotted, 38, "dashed 6px"},
      {static_cast<TLMUnderlineType>(99), 10, "solid 1px"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UnderlineTypeToCSSBorder(c.Type, c.Size), c.Expected) << int(c.Type);
}

// The hover underline shows only when the hover state is asked for. Once it has a colour of its
// own it leaves text-decoration and becomes a border, so the two functions must be read together:
// one says none while the other gives the line.
TEST_F(TextStyleOutput, HoverUnderline) {
  TFontInfo& style = NewStyle();
  style.SetHoverEffects({lmheUnderline});
  EXPECT_EQ(GetTextDecorationCSS(style, false), "none");
  EXPECT_EQ(GetTextDecorationCSS(style, true), "underline");
  EXPECT_EQ(GetUnderlineBorderCSS(style, false), "");
  style.SetHoverUnderlineColor(clBlue);
  EXPECT_EQ(GetTextDecorationCSS(style, true), "none");
  EXPECT_EQ(GetUnderlineBorderCSS(style, true), "border-bottom: solid 1px #0000ff");
  EXPECT_EQ(BiDiModeToCSS(lmbdUnspecified), "inherit");
  EXPECT_EQ(BiDiModeToCSS(lmbdLeftToRight), "ltr");
}

TEST_F(TextStyleOutput, RTF) {
  TFontInfo& style = NewStyle();
  // RTF sizes are in half points, so 10 points are written as 20. With inherited set, a style
  // still at its initial values writes nothing.
  EXPECT_EQ(RTF(style, false), "\\fs20");
  EXPECT_EQ(RTF(style, true), "");
  style.SetStyle(
      {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut});
  style.SetUnderlineType(lmutThickDashDotDotted);
  style.SetUnderlineColor(clRed);
  style.SetSubSuperScriptType(lmsssSuperScript);
  // The shift is a percentage applied when the text is written, which is why the size may be set
  // after it.
  style.SetVShift(-25);  // of 22 half points: 5.5 goes to the even 6
  style.SetSizeDouble(22);
  style.SetCharScale(80);
  // Two pixels at 15 twips each give \expndtw30.
  style.SetCharSpacing(2);
  style.SetStyleEx({lmfsAllCaps});
  style.SetBiDiMode(lmbdRightToLeft);
  style.SetCharset(204);
  style.SetOptions({lmteoHidden});
  // Colours come out as table indexes and not as values: red is 1, yellow 2 and blue 3. The
  // control words follow the writer's own order, not that of the setter calls, as \fs22 near the
  // end shows.
  style.SetBackColor(clYellow);
  style.SetColor(clBlue);
  EXPECT_EQ(RTF(style, true),
            "\\b\\i\\ulthdashdd\\ulc1\\strike\\super\\dn6\\charscalex80\\expndtw30\\caps\\rtlch"
            "\\lang1049\\v\\fs22\\chcbpat2\\cf3");
}

TEST_F(TextStyleOutput, OOXML) {
  TFontInfo& style = NewStyle();
  // The style has an underline colour but no underline. Asking for the colour alone gives an
  // element without a type, and asking for the underline alone gives none without the colour; with
  // both requested below, they share one element.
  style.SetUnderlineColor(clRed);
  EXPECT_EQ(style.GetOOXMLStr(FSheet, {lmfiUnderlineColor}), "<w:u w:color=\"FF0000\"/>");
  EXPECT_EQ(style.GetOOXMLStr(FSheet, {lmfiUnderline}), "<w:u w:val=\"none\"/>");
  style.SetFontName(L"A&B");
  style.SetStyle({TFontStyle::fsBold, TFontStyle::fsUnderline});
  style.SetUnderlineType(lmutDotted);
  // The sign is dropped here: w:sz takes half points, so -24 is written as 24. The 50 percent
  // shift is taken from the same number and gives a position of 12.
  style.SetSizeDouble(-24);
  style.SetVShift(50);
  style.SetCharSpacing(1);
  style.SetBackColor(clNone);
  // When all properties are requested, switched-off ones are written with the value 0 instead of
  // being left out.
  EXPECT_EQ(style.GetOOXMLStr(FSheet, AllTextStyleProperties),
            "<w:rFonts w:ascii=\"A&amp;B\" w:hAnsi=\"A&amp;B\"/><w:b/><w:i w:val=\"0\"/>"
            "<w:strike w:val=\"0\"/><w:u w:val=\"dotted\" w:color=\"FF0000\"/>"
            "<w:caps w:val=\"0\"/><w:vertAlign w:val=\"baseline\"/><w:sz w:val=\"24\"/>"
            "<w:w w:val=\"100\"/><w:spacing w:val=\"15\"/><w:position w:val=\"12\"/>"
            "<w:color w:val=\"auto\"/><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"auto\"/>"
            "<w:rtl w:val=\"0\"/>");
  // The name sits in attribute values: a quote in it is escaped.
  style.SetFontName(L"Q\"F");
  EXPECT_EQ(style.GetOOXMLStr(FSheet, {lmfiFontName}),
            "<w:rFonts w:ascii=\"Q&quot;F\" w:hAnsi=\"Q&quot;F\"/>");
}

}  // namespace
