// Paragraph styles as CSS declarations (in full and as differences from a base style), RTF
// control words and WordprocessingML paragraph properties.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "StyleTestHelpers.h"
#include "common/FakeRTFTables.h"
#include "styles/LMStyle.Output.h"

using namespace lectara;

namespace {

// Fixture that turns one paragraph style into text for exact comparison. A test takes a style from
// NewStyle, edits it and passes it to CSS or RTF, or calls GetOOXMLStr on it directly. FSheet owns
// the styles and its Units decide how their lengths convert, so a test working in twips sets Units
// before any output. GoogleTest builds a new fixture for each test, so neither styles nor units
// carry over from one test to the next.
class ParaStyleOutput : public ::testing::Test {
 protected:
  // A null base asks for the style in full, while a base style leaves only the declarations in
  // which the two differ. Both ignore flags default to off, so a test names them only when it
  // checks what they drop.
  std::string CSS(const TParaInfo& style, const TParaInfo* base, bool ignoreLeftAlignment = false,
                  bool ignoreLeftIndents = false) {
    TMemoryStream s;
    style.SaveCSSToStream(s, base, false, ignoreLeftAlignment, ignoreLeftIndents);
    return Bytes(s);
  }
  // The defaults stand for a paragraph outside a list: tabs at or before position 0 are dropped,
  // and an empty fiLiText lets the style write its own first and left indents.
  std::string RTF(const TParaInfo& style, TLMStyleLength minAllowedTabPos = 0,
                  const TLMAnsiString& fiLiText = {}) {
    TMemoryStream s;
    // New tables for each call make colour numbering start again, so the first colour a style uses
    // is number 1 whatever earlier rows wrote. Sharing the tables would make expected strings
    // depend on row order.
    test::FakeRTFTables tables;
    style.SaveRTFToStream(s, tables, minAllowedTabPos, fiLiText, FSheet);
    return Bytes(s);
  }
  static std::string Bytes(TMemoryStream& s) {
    // The length comes from the stream, so the result does not depend on a terminating zero after
    // the written bytes.
    return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
  }
  // The sheet's collection keeps the style; callers hold only a reference. Tests take a second
  // style while still using the first, so references must survive a later Add.
  TParaInfo& NewStyle() { return *FSheet.GetParaStyles().Add(); }

  // Declared before FSheet, so the 96 ppi setting is in force before the sheet is built and until
  // after it is destroyed. The expected strings rest on it: at 96 ppi one pixel is 1440 / 96 = 15
  // twips.
  test::TScreenPpiScope FPpi{96};
  TLMStyle FSheet{nullptr};
};

// Sets the same offset on four sides and leaves width and side visibility at their defaults, which
// the expected strings show as 1 pixel and four visible sides. The colour matters: a border whose
// colour is clNone is not written to CSS or RTF, as the rows that reset it check.
void SetBorder(TParaInfo& s, TLMBorderStyle style, TLMStyleLength offset) {
  s.GetBorder().SetStyle(style);
  s.GetBorder().SetColor(clRed);
  s.GetBorder().GetBorderOffsets().SetAll(offset);
}

// Tabs may be added in any position order; RTFOrderAndArguments adds them backwards and still
// expects them written ascending.
void AddTab(TLMTabInfos& tabs, TLMStyleLength position, TLMTabAlign align = lmtaLeft,
            const std::wstring& leader = {}) {
  TLMTabInfo& tab = *tabs.Add();
  tab.SetPosition(position);
  tab.SetAlign(align);
  tab.SetLeader(leader);
}

using StyleChange = std::function<void(TParaInfo&)>;
// Leaves the style as created, for rows whose expected text is the output of default values.
const StyleChange kDefault = [](TParaInfo&) {};
// Returns a change to be applied later, so type and value are captured by copy; a capture by
// reference would dangle once this function returns. The meaning of value follows the type: a
// percentage for lmlsPercent, a length for the line height types.
StyleChange Spacing(TLMLineSpacingType type, TLMLineSpacingValue value) {
  return [=](TParaInfo& s) {
    s.SetLineSpacingType(type);
    s.SetLineSpacing(value);
  };
}
StyleChange Align(TLMAlignment a) {
  return [=](TParaInfo& s) { s.SetAlignment(a); };
}
// Passes the complete option set, so a row lists every option it wants switched on.
StyleChange Options(TLMParaOptions o) {
  return [=](TParaInfo& s) { s.SetOptions(o); };
}
// Levels 1 to 9 are headings and are written one lower, as 0 to 8. The tables also try 0 and 10,
// which write no level.
StyleChange Outline(int32_t level) {
  return [=](TParaInfo& s) { s.SetOutlineLevel(level); };
}
// Copying applies to leader as well: capturing a reference parameter by copy copies the string
// itself, so the temporary made from a literal in a table row may die before the change runs.
StyleChange Tab(TLMStyleLength position, TLMTabAlign align, const std::wstring& leader) {
  return [=](TParaInfo& s) { AddTab(s.GetTabs(), position, align, leader); };
}

TEST_F(ParaStyleOutput, FullCSS) {
  TParaInfo& style = NewStyle();
  // Even in full output some defaults are left out: the untouched line spacing and text direction
  // add no declaration here.
  EXPECT_EQ(CSS(style, nullptr),
            " text-align: left; text-indent: 0px; padding: 0px 0px 0px 0px;"
            " margin: 0px 0px 0px 0px;");
  // Without the left indent the margin shorthand cannot be used, because it would set the left
  // side too, so the other three sides are written one by one. The first-line indent goes along
  // with the left one.
  EXPECT_EQ(CSS(style, nullptr, true, true),
            " padding: 0px 0px 0px 0px; margin-top: 0px; margin-right: 0px; margin-bottom: 0px;");
  style.SetLineSpacing(150);
  style.SetAlignment(lmaDistribute);
  style.SetBiDiMode(lmbdLeftToRight);
  // Only a left alignment is suppressed by ignoreLeftAlignment; a distributed one is still
  // written, with its helper declarations. Percent spacing becomes a factor with two decimals, 150
  // giving 1.50.
  EXPECT_EQ(CSS(style, nullptr, true, true),
            " text-align: justify; text-justify: distribute; text-align-last: auto;"
            " direction: ltr; line-height: 1.50; padding: 0px 0px 0px 0px; margin-top: 0px;"
            " margin-right: 0px; margin-bottom: 0px;");
}

TEST_F(ParaStyleOutput, DifferencesFromBase) {
  // Style and Base each edit their own new style, and Expected is the complete difference text,
  // including the space in front of each declaration.
  struct Case {
    const char* What;
    std::function<void(TParaInfo&)> Style, Base;
    const char* Expected;
  };
  auto none = [](TParaInfo&) {};
  // Several properties appear in both directions. A value only the base has must be written as an
  // explicit reset, such as white-space: normal, since omitting it would let the base value show
  // through.
  const Case cases[] = {
      {"nothing", none, none, ""},
      {"justify", [](TParaInfo& s) { s.SetAlignment(lmaJustify); }, none,
       " text-align: justify; text-justify: inter-word; text-align-last: auto;"},
      {"last line", [](TParaInfo& s) { s.SetLastLineAlignment(lmllaCenter); },
       [](TParaInfo& b) { b.SetAlignment(lmaJustify); }, " text-align: left;"},
      {"percent spacing", [](TParaInfo& s) { s.SetLineSpacing(105); }, none, " line-height: 1.05;"},
      {"exact spacing",
       [](TParaInfo& s) {
         // An exact height is written as a length with its unit, not as the factor used for
         // percent spacing.
         s.SetLineSpacingType(lmlsLineHeightExact);
         s.SetLineSpacing(20);
       },
       none, " line-height: 20px;"},
      {"space between", [](TParaInfo& s) { s.SetLineSpacingType(lmlsSpaceBetween); }, none, ""},
      {"options on",
       [](TParaInfo& s) {
         s.SetOptions({lmpaoNoWrap, lmpaoKeepLinesTogether, lmpaoKeepWithNext});
       },
       none, " white-space: nowrap; page-break-inside: avoid; page-break-after: avoid;"},
      {"options off", none,
       [](TParaInfo& b) {
         // The options are set on the base only, so the style has to undo each of the three.
         b.SetOptions({lmpaoNoWrap, lmpaoKeepLinesTogether, lmpaoKeepWithNext});
       },
       " white-space: normal; page-break-inside: auto; page-break-after: auto;"},
      {"indents and spacing",
       [](TParaInfo& s) {
         // Four different values show that the sides are not mixed up: the shorthand runs top,
         // right, bottom, left, so before 5, right 3, after 7 and left 20 give 5px 3px 7px 20px.
         // The negative first indent stays separate in text-indent.
         s.SetFirstIndent(-10);
         s.SetLeftIndent(20);
         s.SetRightIndent(3);
         s.SetSpaceBefore(5);
         s.SetSpaceAfter(7);
       },
       none, " text-indent: -10px; margin: 5px 3px 7px 20px;"},
      {"single border on two sides",
       [](TParaInfo& s) {
         SetBorder(s, lmbSingle, 2);
         // The arguments run left, top, right, bottom, so this hides left and right, which are
         // then switched off after the shared border declarations.
         s.GetBorder().GetVisibleBorders().SetValues(false, true, false, true);
         // Offset and border width are taken out of the spacing on a visible side: 10 - 2 - 1
         // leaves a top margin of 7px. The bottom has no spacing to give and stays at 0 instead of
         // going to -3.
         s.SetSpaceBefore(10);
       },
       none,
       " border-color: #ff0000; border-style: solid; border-width: 1px; border-right: none;"
       " border-left: none; padding: 2px 2px 2px 2px; margin: 7px 0px 0px 0px;"},
      {"triple border width", [](TParaInfo& s) { SetBorder(s, lmbTriple, 0); }, none,
       " border-color: #ff0000; border-style: double; border-width: 5px;"},
      {"border taken away", none, [](TParaInfo& b) { SetBorder(b, lmbDouble, 2); },
       " border: none; padding: 0px 0px 0px 0px;"},
      {"border without colour",
       [](TParaInfo& s) {
         SetBorder(s, lmbSingle, 2);
         // Without a colour the border counts as absent, so its offsets of 2 must not appear as
         // padding either.
         s.GetBorder().SetColor(clNone);
       },
       none, ""},
      {"background",
       [](TParaInfo& s) {
         s.GetBackground().SetColor(clYellow);
         // Background offsets produce padding without any border being set.
         s.GetBackground().GetBorderOffsets().SetAll(3);
       },
       none, " background: #ffff00; padding: 3px 3px 3px 3px;"},
      {"background taken away", none, [](TParaInfo& b) { b.GetBackground().SetColor(clYellow); },
       " background: transparent;"},
  };
  // Both styles start from the same defaults, so anything in the output comes from the row's own
  // two edits. The row's text names it when it fails.
  for (const Case& c : cases) {
    TParaInfo& style = NewStyle();
    TParaInfo& base = NewStyle();
    c.Style(style);
    c.Base(base);
    EXPECT_EQ(CSS(style, &base), c.Expected) << c.What;
  }
}

TEST_F(ParaStyleOutput, TwipsAsPoints) {
  FSheet.Units = lmstuTwips;
  TParaInfo& style = NewStyle();
  TParaInfo& base = NewStyle();
  style.SetFirstIndent(210);
  style.SetLeftIndent(15);
  // A point is 20 twips, so 210 gives 10.5pt and 15 gives 0.75pt; fractions are kept. One
  // differing side is enough to write the whole margin shorthand.
  EXPECT_EQ(CSS(style, &base), " text-indent: 10.5pt; margin: 0pt 0pt 0pt 0.75pt;");
  // Margins are compared on all four sides even when the left one is not written.
  EXPECT_EQ(CSS(style, &base, false, true),
            " margin-top: 0pt; margin-right: 0pt; margin-bottom: 0pt;");
}

// Lengths are pixels at 96 per inch: 1 pixel is 15 twips.
TEST_F(ParaStyleOutput, RTFOfOneProperty) {
  struct Case {
    const char* What;
    StyleChange Style;
    const char* Expected;
  };
  // Each string is the full output, so a row also checks that its change leaves the other control
  // words alone. Percent spacing counts 240 as a single line: 150 gives 360, and 2000000000 gives
  // 4800000000, which no longer fits 32 bits. An exact height is written negative and a minimum
  // height positive, which is how RTF tells them apart. A tab at 0 vanishes because it is not
  // beyond the minimum position of 0.
  const Case cases[] = {
      {"default", kDefault, "\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
      {"first indent", [](TParaInfo& s) { s.SetFirstIndent(-20); },
       "\\fi-300\\li0\\ql\\ri0\\sb0\\sa0"},
      {"left indent", [](TParaInfo& s) { s.SetLeftIndent(10); }, "\\fi0\\li150\\ql\\ri0\\sb0\\sa0"},
      {"right indent", [](TParaInfo& s) { s.SetRightIndent(4); }, "\\fi0\\li0\\ql\\ri60\\sb0\\sa0"},
      {"space before", [](TParaInfo& s) { s.SetSpaceBefore(2); }, "\\fi0\\li0\\ql\\ri0\\sb30\\sa0"},
      {"space after", [](TParaInfo& s) { s.SetSpaceAfter(3); }, "\\fi0\\li0\\ql\\ri0\\sb0\\sa45"},
      {"right", Align(lmaRight), "\\fi0\\li0\\qr\\ri0\\sb0\\sa0"},
      {"center", Align(lmaCenter), "\\fi0\\li0\\qc\\ri0\\sb0\\sa0"},
      {"justify", Align(lmaJustify), "\\fi0\\li0\\qj\\ri0\\sb0\\sa0"},
      {"distribute", Align(lmaDistribute), "\\fi0\\li0\\qd\\ri0\\sb0\\sa0"},
      {"150 percent", Spacing(lmlsPercent, 150), "\\sl360\\slmult1\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
      {"huge percent", Spacing(lmlsPercent, 2000000000),
       "\\sl4800000000\\slmult1\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
      {"at least", Spacing(lmlsLineHeightAtLeast, 20),
       "\\sl300\\slmult0\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
      {"exact", Spacing(lmlsLineHeightExact, 20), "\\sl-300\\slmult0\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
      {"space between", Spacing(lmlsSpaceBetween, 5), "\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
      {"keep lines", Options({lmpaoKeepLinesTogether}), "\\keep\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
      {"keep with next", Options({lmpaoKeepWithNext}), "\\keepn\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
      {"widow control and no wrap", Options({lmpaoWidowOrphanControl, lmpaoNoWrap}),
       "\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
      {"outline level 1", Outline(1), "\\fi0\\li0\\ql\\ri0\\outlinelevel0\\sb0\\sa0"},
      {"outline level 9", Outline(9), "\\fi0\\li0\\ql\\ri0\\outlinelevel8\\sb0\\sa0"},
      {"outline level 10", Outline(10), "\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
      {"left to right", [](TParaInfo& s) { s.SetBiDiMode(lmbdLeftToRight); },
       "\\ltrpar\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
      {"right to left", [](TParaInfo& s) { s.SetBiDiMode(lmbdRightToLeft); },
       "\\rtlpar\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
      {"background", [](TParaInfo& s) { s.GetBackground().SetColor(clYellow); },
       "\\fi0\\li0\\ql\\ri0\\cbpat1\\sb0\\sa0"},
      {"left tab", Tab(10, lmtaLeft, L""), "\\fi0\\li0\\tx150\\ql\\ri0\\sb0\\sa0"},
      {"right tab, hyphens", Tab(10, lmtaRight, L"-"),
       "\\fi0\\li0\\tqr\\tlhyph\\tx150\\ql\\ri0\\sb0\\sa0"},
      {"center tab, equals", Tab(10, lmtaCenter, L"=*"),
       "\\fi0\\li0\\tqc\\tleq\\tx150\\ql\\ri0\\sb0\\sa0"},
      {"underscores", Tab(10, lmtaLeft, L"_"), "\\fi0\\li0\\tlul\\tx150\\ql\\ri0\\sb0\\sa0"},
      {"middle dots", Tab(10, lmtaLeft, L"\u00B7"), "\\fi0\\li0\\tlmdot\\tx150\\ql\\ri0\\sb0\\sa0"},
      {"other leader", Tab(10, lmtaLeft, L"x"), "\\fi0\\li0\\tldot\\tx150\\ql\\ri0\\sb0\\sa0"},
      {"tab at 0", Tab(0, lmtaRight, L"-"), "\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
      {"border without colour",
       [](TParaInfo& s) {
         SetBorder(s, lmbSingle, 2);
         // With no colour there is no border, so its offset must not reduce the spacing: 4 pixels
         // stay 60 twips.
         s.GetBorder().SetColor(clNone);
         s.SetSpaceBefore(4);
       },
       "\\fi0\\li0\\ql\\ri0\\sb60\\sa0"},
      {"border colour without style",
       [](TParaInfo& s) {
         // The counterpart of the row above: a colour and offsets without a border style also
         // write nothing and leave the spacing whole.
         SetBorder(s, lmbNone, 2);
         s.SetSpaceBefore(4);
       },
       "\\fi0\\li0\\ql\\ri0\\sb60\\sa0"},
      {"double border, top and bottom",
       [](TParaInfo& s) {
         SetBorder(s, lmbDouble, 2);
         s.GetBorder().GetVisibleBorders().SetValues(false, true, false, true);
         // Spacing shrinks by the border offset only, not by the width as in CSS: 150 - 30 gives
         // 120. Below the paragraph 15 - 30 would be negative and is written as 0.
         s.SetSpaceBefore(10);
         s.SetSpaceAfter(1);
       },
       "\\fi0\\li0\\ql\\ri0\\brdrbtw\\brdrt\\brsp30\\brdrdb\\brdrcf1\\brdrw15"
       "\\brdrb\\brsp30\\brdrdb\\brdrcf1\\brdrw15\\sb120\\sa0"},
      {"single border, left and right keep the spacing",
       [](TParaInfo& s) {
         SetBorder(s, lmbSingle, 2);
         // Top and bottom are hidden here, so the offset of 2 is not subtracted and the space
         // before stays 10 * 15 = 150.
         s.GetBorder().GetVisibleBorders().SetValues(true, false, true, false);
         s.SetSpaceBefore(10);
         s.GetBorder().SetWidth(2);
       },
       "\\fi0\\li0\\ql\\ri0\\brdrbtw\\brdrl\\brsp30\\brdrs\\brdrcf1\\brdrw30"
       "\\brdrr\\brsp30\\brdrs\\brdrcf1\\brdrw30\\sb150\\sa0"},
      {"thick inside",
       [](TParaInfo& s) {
         // Thick styles are written at double width, so the default 15 twips become 30. The
         // control word depends on the side: left and top share one, right takes the mirrored one.
         SetBorder(s, lmbThickInside, 0);
         s.GetBorder().GetVisibleBorders().SetValues(true, true, true, false);
       },
       "\\fi0\\li0\\ql\\ri0\\brdrbtw\\brdrl\\brsp0\\brdrthtnmg\\brdrcf1\\brdrw30"
       "\\brdrt\\brsp0\\brdrthtnmg\\brdrcf1\\brdrw30\\brdrr\\brsp0\\brdrtnthmg\\brdrcf1\\brdrw30"
       "\\sb0\\sa0"},
      {"thick outside, triple",
       [](TParaInfo& s) {
         // The mirror image of the previous row: right and bottom now get the word that left and
         // top had for lmbThickInside.
         SetBorder(s, lmbThickOutside, 1);
         s.GetBorder().GetVisibleBorders().SetValues(false, false, true, true);
       },
       "\\fi0\\li0\\ql\\ri0\\brdrbtw\\brdrr\\brsp15\\brdrthtnmg\\brdrcf1\\brdrw30"
       "\\brdrb\\brsp15\\brdrthtnmg\\brdrcf1\\brdrw30\\sb0\\sa0"},
      {"triple",
       [](TParaInfo& s) {
         // Unlike the thick styles, a triple border keeps its single width of 15 twips in RTF,
         // although CSS widens it to 5px.
         SetBorder(s, lmbTriple, 0);
         s.GetBorder().GetVisibleBorders().SetValues(false, true, false, false);
       },
       "\\fi0\\li0\\ql\\ri0\\brdrbtw\\brdrt\\brsp0\\brdrtriple\\brdrcf1\\brdrw15\\sb0\\sa0"},
  };
  for (const Case& c : cases) {
    TParaInfo& style = NewStyle();
    c.Style(style);
    EXPECT_EQ(RTF(style), c.Expected) << c.What;
  }
}

// Sets many properties at once to fix the order of the control words, which the one-property table
// cannot show.
TEST_F(ParaStyleOutput, RTFOrderAndArguments) {
  TParaInfo& style = NewStyle();
  style.SetBiDiMode(lmbdRightToLeft);
  Spacing(lmlsLineHeightExact, 1)(style);
  style.SetOptions({lmpaoKeepLinesTogether, lmpaoKeepWithNext});
  // Added from right to left on purpose: the output must list 300 before 450, and the tab at 10
  // falls to the minimum position passed below.
  AddTab(style.GetTabs(), 30, lmtaCenter);
  AddTab(style.GetTabs(), 20, lmtaRight);
  AddTab(style.GetTabs(), 10);
  style.SetAlignment(lmaCenter);
  style.SetOutlineLevel(2);
  // The background is written before the border, so yellow becomes colour 1 and the red border
  // colour 2.
  style.GetBackground().SetColor(clYellow);
  SetBorder(style, lmbSingle, 1);
  style.GetBorder().GetVisibleBorders().SetValues(false, false, false, true);
  // With only the bottom side visible, 45 twips of spacing less an offset of 15 leave the expected
  // \sa30.
  style.SetSpaceAfter(3);
  // Tabs at or before MinAllowedTabPos go; list indents replace the style's own.
  EXPECT_EQ(RTF(style, 10, "\\fi-360\\li720"),
            "\\rtlpar\\sl-15\\slmult0\\keep\\keepn\\fi-360\\li720\\tqr\\tx300\\tqc\\tx450\\qc\\ri0"
            "\\outlinelevel1\\cbpat1\\brdrbtw\\brdrb\\brsp15\\brdrs\\brdrcf2\\brdrw15\\sb0\\sa30");
  // The bottom offset takes the spacing after down to 0, not below.
  style.GetBorder().GetBorderOffsets().SetAll(5);
  // A minimum of 30 removes the last tab too, as the limit itself is excluded. The bottom offset
  // is now 75 twips against 45 of spacing.
  const std::string rtf = RTF(style, 30);
  // The text ends with the two spacing words of four characters each, so the last eight characters
  // hold exactly those.
  EXPECT_EQ(rtf.substr(rtf.size() - 8), "\\sb0\\sa0") << rtf;
  EXPECT_EQ(rtf.find("\\tx"), std::string::npos) << rtf;
}

// In a twips sheet the numbers go out unconverted. Values such as -7 and 301 are not multiples of
// 15, so a stray pixel conversion or rounding would show.
TEST_F(ParaStyleOutput, RTFInTwips) {
  FSheet.Units = lmstuTwips;
  TParaInfo& style = NewStyle();
  style.SetFirstIndent(-7);
  style.SetRightIndent(301);
  Spacing(lmlsLineHeightAtLeast, 250)(style);
  EXPECT_EQ(RTF(style), "\\sl250\\slmult0\\fi-7\\li0\\ql\\ri301\\sb0\\sa0");
}

// Stored lengths may be any 32-bit number: negating, doubling and offsetting them must not
// overflow.
TEST_F(ParaStyleOutput, RTFExtremeLengths) {
  // Twips keep the extreme values free of unit conversion, leaving only the writer's own
  // arithmetic to test.
  FSheet.Units = lmstuTwips;
  TParaInfo& style = NewStyle();
  // Exact heights are negated on output, and the negative of INT32_MIN, 2147483648, does not fit
  // 32 bits.
  Spacing(lmlsLineHeightExact, INT32_MIN)(style);
  SetBorder(style, lmbThickOutside, 0);
  // Doubled for the thick style this becomes 4294967294, again beyond 32 bits.
  style.GetBorder().SetWidth(INT32_MAX);
  style.GetBorder().GetVisibleBorders().SetValues(false, true, false, false);
  // Subtracting this offset from a spacing of 5 gives 2147483653, which is capped at 2147483647
  // for \sb, while the offset itself is written unchanged.
  style.GetBorder().GetBorderOffsets().SetTop(INT32_MIN);
  style.SetSpaceBefore(5);
  EXPECT_EQ(RTF(style),
            "\\sl2147483648\\slmult0\\fi0\\li0\\ql\\ri0\\brdrbtw\\brdrt\\brsp-2147483648"
            "\\brdrtnthmg\\brdrcf1\\brdrw4294967294\\sb2147483647\\sa0");
}

TEST_F(ParaStyleOutput, OOXMLOfOneProperty) {
  // Properties selects what is written, so a row can set a value without asking for it, or ask for
  // a default. For on/off properties a default that is asked for is written as an explicit off
  // value.
  struct Case {
    const char* What;
    StyleChange Style;
    TLMParaInfoProperties Properties;
    const char* Expected;
  };
  // Only top and bottom are visible. The rows using it show that a hidden side is still written
  // when asked for, with the value none.
  const StyleChange doubleBorder = [](TParaInfo& s) {
    SetBorder(s, lmbDouble, 2);
    s.GetBorder().GetVisibleBorders().SetValues(false, true, false, true);
  };
  // Attributes of one element are gathered into a single tag, as with the indents and the spacing.
  // Border sizes are eighths of a point: 1 pixel is 0.75 points, so 6. Border distances are whole
  // points with the fraction dropped: 2 pixels are 1.5 points, written 1. Exact line heights are
  // positive here, because lineRule carries the distinction that RTF makes with the sign.
  const Case cases[] = {
      {"nothing asked", Align(lmaCenter), {}, ""},
      {"left", kDefault, {lmpiAlignment}, "<w:jc w:val=\"left\"/>"},
      {"right", Align(lmaRight), {lmpiAlignment}, "<w:jc w:val=\"right\"/>"},
      {"center", Align(lmaCenter), {lmpiAlignment}, "<w:jc w:val=\"center\"/>"},
      {"justify", Align(lmaJustify), {lmpiAlignment}, "<w:jc w:val=\"both\"/>"},
      {"distribute", Align(lmaDistribute), {lmpiAlignment}, "<w:jc w:val=\"distribute\"/>"},
      {"outline level", Outline(3), {lmpiOutlineLevel}, "<w:outlineLvl w:val=\"2\"/>"},
      {"no heading", Outline(0), {lmpiOutlineLevel}, ""},
      {"keep lines", Options({lmpaoKeepLinesTogether}), {lmpiKeepLinesTogether}, "<w:keepLines/>"},
      {"no keep lines", kDefault, {lmpiKeepLinesTogether}, "<w:keepLines w:val=\"0\"/>"},
      {"keep with next", Options({lmpaoKeepWithNext}), {lmpiKeepWithNext}, "<w:keepNext/>"},
      {"no wrap", Options({lmpaoNoWrap}), {lmpiNoWrap}, "<w:wordWrap w:val=\"0\"/>"},
      {"wrap", kDefault, {lmpiNoWrap}, "<w:wordWrap/>"},
      {"hanging",
       [](TParaInfo& s) { s.SetFirstIndent(-20); },
       {lmpiFirstIndent},
       "<w:ind w:hanging=\"300\"/>"},
      {"indents",
       [](TParaInfo& s) {
         // A positive first indent is written as firstLine; a negative one goes to hanging with
         // its sign removed, as the row for -20 shows.
         s.SetFirstIndent(20);
         s.SetLeftIndent(10);
         s.SetRightIndent(4);
       },
       {lmpiFirstIndent, lmpiLeftIndent, lmpiRightIndent},
       "<w:ind w:left=\"150\" w:right=\"60\" w:firstLine=\"300\"/>"},
      {"right indent only",
       [](TParaInfo& s) { s.SetLeftIndent(10); },
       {lmpiRightIndent},
       "<w:ind w:right=\"0\"/>"},
      {"right to left",
       [](TParaInfo& s) { s.SetBiDiMode(lmbdRightToLeft); },
       {lmpiBiDiMode},
       "<w:bidi/>"},
      {"left to right",
       [](TParaInfo& s) { s.SetBiDiMode(lmbdLeftToRight); },
       {lmpiBiDiMode},
       "<w:bidi w:val=\"0\"/>"},
      {"space before and after",
       [](TParaInfo& s) {
         s.SetSpaceBefore(2);
         s.SetSpaceAfter(3);
       },
       {lmpiSpaceBefore, lmpiSpaceAfter},
       "<w:spacing w:before=\"30\" w:after=\"45\"/>"},
      {"150 percent",
       Spacing(lmlsPercent, 150),
       {lmpiLineSpacing},
       "<w:spacing w:lineRule=\"auto\" w:line=\"360\"/>"},
      {"at least",
       Spacing(lmlsLineHeightAtLeast, 20),
       {lmpiLineSpacingType},
       "<w:spacing w:lineRule=\"atLeast\" w:line=\"300\"/>"},
      {"exact",
       Spacing(lmlsLineHeightExact, 20),
       {lmpiLineSpacing, lmpiSpaceAfter},
       "<w:spacing w:after=\"0\" w:lineRule=\"exact\" w:line=\"300\"/>"},
      {"space between", Spacing(lmlsSpaceBetween, 20), {lmpiLineSpacing}, "<w:spacing/>"},
      {"background",
       [](TParaInfo& s) { s.GetBackground().SetColor(clYellow); },
       {lmpiBackground_Color},
       "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FFFF00\"/>"},
      {"no background",
       kDefault,
       {lmpiBackground_Color},
       "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"auto\"/>"},
      {"border style",
       doubleBorder,
       {lmpiBorder_Style},
       "<w:pBdr><w:top w:val=\"double\"/><w:left w:val=\"none\"/>"
       "<w:bottom w:val=\"double\"/><w:right w:val=\"none\"/></w:pBdr>"},
      {"border width and colour",
       doubleBorder,
       {lmpiBorder_Width, lmpiBorder_Color},
       "<w:pBdr><w:top w:val=\"double\" w:sz=\"6\" w:color=\"FF0000\"/>"
       "<w:left w:val=\"none\" w:sz=\"6\" w:color=\"FF0000\"/>"
       "<w:bottom w:val=\"double\" w:sz=\"6\" w:color=\"FF0000\"/>"
       "<w:right w:val=\"none\" w:sz=\"6\" w:color=\"FF0000\"/></w:pBdr>"},
      {"one offset",
       doubleBorder,
       {lmpiBorder_BO_Bottom},
       "<w:pBdr><w:bottom w:val=\"double\" w:space=\"1\"/></w:pBdr>"},
      {"offsets without a border style",
       [](TParaInfo& s) { s.GetBorder().GetBorderOffsets().SetAll(4); },
       {lmpiBorder_BO_Top, lmpiBorder_BO_Right},
       "<w:pBdr><w:top w:val=\"none\" w:space=\"3\"/><w:right w:val=\"none\" w:space=\"3\"/>"
       "</w:pBdr>"},
      {"hidden side",
       doubleBorder,
       {lmpiBorder_Vis_Left},
       "<w:pBdr><w:left w:val=\"none\"/></w:pBdr>"},
      {"thick inside",
       [](TParaInfo& s) {
         SetBorder(s, lmbThickInside, 0);
         // 3 pixels are 45 twips, doubled to 90 for the thick style; that is 4.5 points, or 36
         // eighths.
         s.GetBorder().SetWidth(3);
       },
       {lmpiBorder_Style, lmpiBorder_Width},
       "<w:pBdr><w:top w:val=\"thickThinSmallGap\" w:sz=\"36\"/>"
       "<w:left w:val=\"thickThinSmallGap\" w:sz=\"36\"/>"
       "<w:bottom w:val=\"thinThickSmallGap\" w:sz=\"36\"/>"
       "<w:right w:val=\"thinThickSmallGap\" w:sz=\"36\"/></w:pBdr>"},
      {"thick outside",
       [](TParaInfo& s) { SetBorder(s, lmbThickOutside, 0); },
       {lmpiBorder_Style},
       "<w:pBdr><w:top w:val=\"thinThickSmallGap\"/><w:left w:val=\"thinThickSmallGap\"/>"
       "<w:bottom w:val=\"thickThinSmallGap\"/><w:right w:val=\"thickThinSmallGap\"/>"
       "</w:pBdr>"},
      {"single and triple",
       [](TParaInfo& s) {
         SetBorder(s, lmbTriple, 0);
         // Asking for the visibility of one side writes that side alone, together with its line
         // style.
         s.GetBorder().GetVisibleBorders().SetValues(false, true, false, false);
       },
       {lmpiBorder_Vis_Top},
       "<w:pBdr><w:top w:val=\"triple\"/></w:pBdr>"},
      {"no tabs", kDefault, {lmpiTabs}, ""},
      {"tabs",
       [](TParaInfo& s) {
         // One tab for each kind of leader, at distinct positions, so that a wrong pairing of
         // position, alignment and leader is visible.
         AddTab(s.GetTabs(), 10, lmtaRight, L"-");
         AddTab(s.GetTabs(), 20, lmtaCenter, L"=");
         AddTab(s.GetTabs(), 30, lmtaLeft, L"_");
         AddTab(s.GetTabs(), 40, lmtaLeft, L"\u00B7");
         AddTab(s.GetTabs(), 50, lmtaLeft, L"x");
         AddTab(s.GetTabs(), 60, lmtaLeft, L"");
       },
       {lmpiTabs},
       "<w:tabs><w:tab w:val=\"right\" w:pos=\"150\" w:leader=\"hyphen\"/>"
       "<w:tab w:val=\"center\" w:pos=\"300\" w:leader=\"heavy\"/>"
       "<w:tab w:val=\"left\" w:pos=\"450\" w:leader=\"underscore\"/>"
       "<w:tab w:val=\"left\" w:pos=\"600\" w:leader=\"middleDot\"/>"
       "<w:tab w:val=\"left\" w:pos=\"750\" w:leader=\"dot\"/>"
       "<w:tab w:val=\"left\" w:pos=\"900\"/></w:tabs>"},
      {"tab at 0 clears",
       Tab(0, lmtaRight, L"-"),
       {lmpiTabs},
       "<w:tabs><w:tab w:val=\"clear\" w:pos=\"0\"/></w:tabs>"},
  };
  for (const Case& c : cases) {
    TParaInfo& style = NewStyle();
    SetBorder(style, lmbNone, 0);  // red, so that colour rows show it
    // Runs after the red default border, so a row that calls SetBorder or changes the offsets has
    // the last word.
    c.Style(style);
    // The arguments after the sheet are a minimum tab position of 0 and no inherited tabs;
    // OOXMLTabsAgainstParent covers other values.
    EXPECT_EQ(style.GetOOXMLStr(FSheet, 0, nullptr, c.Properties), c.Expected) << c.What;
  }
}

TEST_F(ParaStyleOutput, OOXMLOrder) {
  TParaInfo& style = NewStyle();
  style.SetAlignment(lmaRight);
  style.SetOutlineLevel(1);
  style.SetOptions({lmpaoKeepLinesTogether, lmpaoKeepWithNext, lmpaoNoWrap});
  style.SetBiDiMode(lmbdRightToLeft);
  SetBorder(style, lmbSingle, 0);
  style.GetBackground().SetColor(clBlue);
  AddTab(style.GetTabs(), 10);
  TLMParaInfoProperties all;
  // Walks the enumeration by number, so it relies on the properties lying without gaps between
  // these two. A property added outside that range would not be asked for here.
  for (int p = lmpiFirstIndent; p <= lmpiCustom5; ++p)
    all.Include(static_cast<TLMParaInfoProperty>(p));
  // Each element must appear once, in this order, with its attributes merged. The untouched line
  // spacing of 100 percent is written as 240 because it was asked for.
  EXPECT_EQ(style.GetOOXMLStr(FSheet, 0, nullptr, all),
            "<w:jc w:val=\"right\"/><w:outlineLvl w:val=\"0\"/><w:keepLines/><w:keepNext/>"
            "<w:wordWrap w:val=\"0\"/><w:ind w:left=\"0\" w:right=\"0\" w:firstLine=\"0\"/>"
            "<w:bidi/><w:spacing w:before=\"0\" w:after=\"0\" w:lineRule=\"auto\" w:line=\"240\"/>"
            "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"0000FF\"/>"
            "<w:pBdr><w:top w:val=\"single\" w:sz=\"6\" w:space=\"0\" w:color=\"FF0000\"/>"
            "<w:left w:val=\"single\" w:sz=\"6\" w:space=\"0\" w:color=\"FF0000\"/>"
            "<w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"0\" w:color=\"FF0000\"/>"
            "<w:right w:val=\"single\" w:sz=\"6\" w:space=\"0\" w:color=\"FF0000\"/></w:pBdr>"
            "<w:tabs><w:tab w:val=\"left\" w:pos=\"150\"/></w:tabs>");
}

// Border sizes are eighths of a point from twips: 13 twips give 5.2, written 5.
TEST_F(ParaStyleOutput, OOXMLBorderSizeRounds) {
  FSheet.Units = lmstuTwips;
  TParaInfo& style = NewStyle();
  // The offset of 39 twips is 1.95 points and is expected as 1, so distances are cut off, not
  // rounded to 2.
  SetBorder(style, lmbSingle, 39);
  style.GetBorder().SetWidth(13);
  // The width concerns all four sides, while the offset was asked for on the left only, so just
  // that element carries a space attribute.
  EXPECT_EQ(style.GetOOXMLStr(FSheet, 0, nullptr, {lmpiBorder_Width, lmpiBorder_BO_Left}),
            "<w:pBdr><w:top w:val=\"single\" w:sz=\"5\"/>"
            "<w:left w:val=\"single\" w:sz=\"5\" w:space=\"1\"/>"
            "<w:bottom w:val=\"single\" w:sz=\"5\"/><w:right w:val=\"single\" w:sz=\"5\"/>"
            "</w:pBdr>");
  style.GetBorder().SetWidth(14);              // 5.6
  // The doubling comes before the rounding: 11.2 becomes 11, whereas doubling an already rounded
  // size would give an even number.
  style.GetBorder().SetStyle(lmbThickInside);  // 28 twips: 11.2
  EXPECT_EQ(style.GetOOXMLStr(FSheet, 0, nullptr, {lmpiBorder_Width, lmpiBorder_Vis_Top}),
            "<w:pBdr><w:top w:val=\"thickThinSmallGap\" w:sz=\"11\"/>"
            "<w:left w:val=\"thickThinSmallGap\" w:sz=\"11\"/>"
            "<w:bottom w:val=\"thinThickSmallGap\" w:sz=\"11\"/>"
            "<w:right w:val=\"thinThickSmallGap\" w:sz=\"11\"/></w:pBdr>");
}

// With the inherited tabs, the written list is the merged one; inherited stops the style
// dropped are cleared, and so is every stop at or before MinAllowedTabPos.
TEST_F(ParaStyleOutput, OOXMLTabsAgainstParent) {
  // The lists are chosen to cover each outcome at once: 5 is the style's own but not beyond the
  // minimum, 10 and 30 are inherited only, 20 is in both with different settings, and 40 is the
  // style's own.
  TParaInfo& style = NewStyle();
  AddTab(style.GetTabs(), 5, lmtaRight);
  AddTab(style.GetTabs(), 20, lmtaCenter, L".");
  AddTab(style.GetTabs(), 40);
  TLMTabInfos parent(nullptr);
  AddTab(parent, 10);
  // Same position as one of the style's tabs but aligned left; the style's centred tab with its
  // leader must win at 300 twips.
  AddTab(parent, 20, lmtaLeft);
  AddTab(parent, 30, lmtaRight);
  EXPECT_EQ(style.GetOOXMLStr(FSheet, 5, &parent, {lmpiTabs}),
            "<w:tabs><w:tab w:val=\"clear\" w:pos=\"75\"/><w:tab w:val=\"clear\" w:pos=\"150\"/>"
            "<w:tab w:val=\"center\" w:pos=\"300\" w:leader=\"dot\"/>"
            "<w:tab w:val=\"clear\" w:pos=\"450\"/><w:tab w:val=\"left\" w:pos=\"600\"/>"
            "</w:tabs>");
  // The merge must work on its own list: both inputs still hold three tabs afterwards, with no
  // inherited or cleared stops added to them.
  EXPECT_EQ(style.GetTabs().Count(), 3);
  EXPECT_EQ(parent.Count(), 3);
  // Without the parent only the own stops, the early one cleared.
  EXPECT_EQ(style.GetOOXMLStr(FSheet, 5, nullptr, {lmpiTabs}),
            "<w:tabs><w:tab w:val=\"clear\" w:pos=\"75\"/>"
            "<w:tab w:val=\"center\" w:pos=\"300\" w:leader=\"dot\"/>"
            "<w:tab w:val=\"left\" w:pos=\"600\"/></w:tabs>");
  // Nothing own and nothing inherited writes nothing.
  TParaInfo& plain = NewStyle();
  // An empty parent list is a different input from a null one; with no tabs on either side not
  // even an empty w:tabs element may appear.
  TLMTabInfos empty(nullptr);
  EXPECT_EQ(plain.GetOOXMLStr(FSheet, 0, &empty, {lmpiTabs}), "");
}

}  // namespace
