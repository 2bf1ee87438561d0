// Applying a text style to a canvas: the colours for each draw state and colour mode, and
// the font, spacing and direction on a real memory bitmap.
#include <gtest/gtest.h>

#include <algorithm>

#include "StyleTestHelpers.h"
#include "WinCanvasFixture.h"
#include "styles/LMStyle.h"

namespace lectara {
namespace {

// All rows share one sheet and one style and differ in draw state, printing, colour mode and
// disabled colour, so each row shows which of the competing colours wins.
TEST(TextStyleColors, EachDrawStateAndColourModeChoosesItsColours) {
  TLMStyle sheet(nullptr);
  sheet.SetSelTextColor(clWhite);
  sheet.SetSelColor(clNavy);
  // clNone stands for no colour of its own here, which is why the unfocused selection row expects
  // the style's yellow on the sheet's silver.
  sheet.SetInactiveSelTextColor(clNone);
  sheet.SetInactiveSelColor(clSilver);
  sheet.SetHoverColor(clMaroon);
  TFontInfo& style = *sheet.GetTextStyles().Items(0);
  style.SetColor(clYellow);
  style.SetBackColor(clNavy);
  style.SetHoverBackColor(clAqua);
  // Differs from every colour set on the sheet and style, so a font or brush that was not touched
  // can be told apart.
  constexpr TColor kPrevious = 0x123456;
  struct Row {
    const char* name;
    TLMTextDrawStates state;
    bool printing;
    TLMColorMode mode;
    TColor disabledColor;
    TColor text;
    TColor back;  // clNone: a clear brush
  };
  // Text and background are chosen separately: a disabled control replaces the hover text colour
  // with grey but keeps the hover background. In black and white, yellow on navy counts as light
  // on dark and prints white on black.
  const Row rows[] = {
      {"focused selection",
       {lmtsSelected, lmtsControlFocused},
       false,
       lmcmColor,
       clNone,
       clWhite,
       clNavy},
      {"unfocused selection keeps the style colour",
       {lmtsSelected},
       false,
       lmcmColor,
       clNone,
       clYellow,
       clSilver},
      {"hover uses the sheet's hover colour",
       {lmtsHover},
       false,
       lmcmColor,
       clNone,
       clMaroon,
       clAqua},
      {"disabled hover",
       {lmtsHover, lmtstControlDisabled},
       false,
       lmcmColor,
       clGray,
       clGray,
       clAqua},
      {"disabled", {lmtstControlDisabled}, false, lmcmColor, clGray, clGray, clNavy},
      {"disabled without a colour",
       {lmtstControlDisabled},
       false,
       lmcmColor,
       clNone,
       clYellow,
       clNavy},
      {"printed in colour", {}, true, lmcmColor, clNone, clYellow, clNavy},
      {"printed grey", {}, true, lmcmGrayScale, clNone, ColorToGray(clYellow), ColorToGray(clNavy)},
      {"light on dark in black and white", {}, true, lmcmBlackAndWhite, clNone, clWhite, clBlack},
      {"black on white", {}, true, lmcmBlackOnWhite, clNone, clBlack, clNone},
      {"unknown mode keeps what was there",
       {},
       true,
       static_cast<TLMColorMode>(9),
       clNone,
       kPrevious,
       kPrevious},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new canvas for each row, seeded with kPrevious, keeps one row's result from passing as the
    // next one's.
    TCanvas canvas;
    canvas.GetFont().SetColor(kPrevious);
    canvas.GetBrush().SetColor(kPrevious);
    // The sheet outlives the row, so the disabled colour is set every time, also back to clNone.
    sheet.SetDisabledFontColor(row.disabledColor);
    sheet.ApplyStyleColor(canvas, 0, row.state, row.printing, row.mode);
    EXPECT_EQ(canvas.GetFont().GetColor(), row.text);
    EXPECT_EQ(canvas.GetBrush().GetColor(), row.back);
    // Black on white expects a clear brush, not a white fill, while the unknown mode expects the
    // seeded brush to remain solid.
    EXPECT_EQ(canvas.GetBrush().GetStyle(),
              row.back == clNone ? TBrushStyle::bsClear : TBrushStyle::bsSolid);
  }
}

TEST(TextStyleColors, BlackAndWhitePrintingFollowsTheGreyLevels) {
  TLMStyle sheet(nullptr);
  TFontInfo& style = *sheet.GetTextStyles().Items(0);
  TCanvas canvas;
  style.SetColor(clNavy);
  style.SetBackColor(clNone);  // no background: only white text stays white
  sheet.ApplyStyleColor(canvas, 0, {}, true, lmcmBlackAndWhite);
  EXPECT_EQ(canvas.GetFont().GetColor(), clBlack);
  EXPECT_EQ(canvas.GetBrush().GetStyle(), TBrushStyle::bsClear);
  // The same navy text now has a light background, the reverse of the light-on-dark row above:
  // black text on a solid white brush, replacing the clear brush left by the first call.
  style.SetBackColor(clYellow);  // dark on light
  sheet.ApplyStyleColor(canvas, 0, {}, true, lmcmBlackAndWhite);
  EXPECT_EQ(canvas.GetFont().GetColor(), clBlack);
  EXPECT_EQ(canvas.GetBrush().GetColor(), clWhite);
}

TEST(TextStyleColors, HoverUnderlineEffectUnderlinesTheCanvasFont) {
  TLMStyle sheet(nullptr);
  TFontInfo& style = *sheet.GetTextStyles().Items(0);
  style.SetHoverEffects({lmheUnderline});
  TCanvas canvas;
  // The call without hover has to come first: the canvas is shared, and an underline set by the
  // hover call could still be there.
  sheet.ApplyStyleTextColor(canvas, 0, {}, false, lmcmColor);
  EXPECT_FALSE(canvas.GetFont().GetStyle().Contains(TFontStyle::fsUnderline));
  sheet.ApplyStyleTextColor(canvas, 0, {lmtsHover}, false, lmcmColor);
  EXPECT_TRUE(canvas.GetFont().GetStyle().Contains(TFontStyle::fsUnderline));
}

class TextStyleApply : public test::WinCanvasTest {
 protected:
  TLMStyle FSheet{nullptr};
  // Refers into FSheet, so it must stay declared after it: members are initialised in the order of
  // declaration. A new sheet already has the text style 0 used here.
  TFontInfo& FStyle = *FSheet.GetTextStyles().Items(0);
  TLMGraphicInterface& GI() { return FSheet.GetGraphicInterface(); }
  // Applies style 0 with no paragraph direction, so the reading order comes from the style alone.
  // A test that needs a paragraph direction calls ApplyStyle itself.
  void Apply(bool toFormatCanvas = false, PLMExtraFontInfo extra = nullptr,
             bool canUseCustomPPI = false) {
    FSheet.ApplyStyle(FCanvas, 0, lmbdUnspecified, canUseCustomPPI, false, extra, false,
                      toFormatCanvas);
  }
  // Measures the font the canvas holds at that moment, so the result belongs to the last Apply.
  TEXTMETRICW Metrics() {
    TEXTMETRICW tm{};
    GI().GetTextMetrics(FCanvas, tm);
    return tm;
  }
};

TEST_F(TextStyleApply, FontNameStyleAndHeightForEachResolution) {
  FStyle.SetFontName(L"Times New Roman");
  FStyle.SetStyle({TFontStyle::fsBold, TFontStyle::fsItalic});
  // Sizes are in half points, and an inch has 144 of them: 24 is 12 points, which at 96 pixels per
  // inch gives 24 * 96 / 144 = 16. The negative height asks for character height rather than cell
  // height.
  FStyle.SetSizeDouble(24);
  Apply();
  TFont& font = FCanvas.GetFont();
  const int ppi = font.GetPixelsPerInch();
  EXPECT_EQ(font.GetName(), L"Times New Roman");
  EXPECT_EQ(font.GetStyle(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}));
  EXPECT_EQ(font.GetHeight(), -::MulDiv(24, ppi, 144));
  // The weight comes from the device's metrics, so it shows that the bold font was really selected
  // and not just requested.
  EXPECT_TRUE(Metrics().tmWeight >= FW_BOLD);

  FStyle.SetSizeDouble(21);  // half points: no whole point size
  Apply();
  EXPECT_EQ(font.GetHeight(), -::MulDiv(21, ppi, 144));
  Apply(true);
  EXPECT_EQ(font.GetHeight(), -::MulDiv(21, FormatCanvasPixelsPerInch, 144));
  // With canUseCustomPPI set, the collection's own resolution replaces the font's: 21 * 200 / 144
  // = 29.17, which MulDiv rounds to 29.
  FSheet.GetTextStyles().PixelsPerInch = 200;
  Apply(false, nullptr, true);
  EXPECT_EQ(font.GetHeight(), -::MulDiv(21, 200, 144));
}

TEST_F(TextStyleApply, LogFontFaceNamesAreCutTo31CharactersAndTerminated) {
  // lfFaceName holds 32 characters including the terminator, so 31 is the longest name kept whole
  // and 32 the first one cut.
  const struct { size_t Length, Kept; } cases[] = {{31, 31}, {32, 31}, {40, 31}, {0, 0}};
  for (const auto& c : cases) {
    std::wstring name;
    // Neighbouring letters differ, so a name cut or shifted by one character does not compare
    // equal.
    for (size_t i = 0; i < c.Length; ++i) name += static_cast<wchar_t>(L'a' + i % 26);
    FStyle.SetFontName(name);
    LOGFONTW lf;
    std::fill_n(reinterpret_cast<char*>(&lf), sizeof lf, '\x55');  // no zero by chance
    FStyle.AssignToLogFont(lf, FCanvas, false, false, false, false, nullptr);
    EXPECT_EQ(std::wstring(lf.lfFaceName), name.substr(0, c.Kept)) << c.Length;
    // The last element must be zero for short names as well: for the empty name, a terminator in
    // the first place alone would fail this check.
    EXPECT_EQ(lf.lfFaceName[std::size(lf.lfFaceName) - 1], L'\0') << c.Length;
  }
}

TEST_F(TextStyleApply, SubAndSuperscriptAreSmallerUnlessTheCallerKnowsTheHeight) {
  FStyle.SetSizeDouble(40);
  Apply();
  // Taken before the script type is set, as the measure for both kinds below.
  const int normal = Metrics().tmHeight;
  for (const auto type : {lmsssSubscript, lmsssSuperScript}) {
    FStyle.SetSubSuperScriptType(type);
    Apply();
    const int small = -FCanvas.GetFont().GetHeight();
    EXPECT_LT(small, normal);
    EXPECT_GE(small, normal / 3);
  }
  // The style is still superscript from the last pass of the loop, yet the height handed in is
  // used as it is: 7 gives a font height of -7.
  const TLMExtraFontInfo extra{7};
  Apply(false, &extra);
  EXPECT_EQ(FCanvas.GetFont().GetHeight(), -7);
}

TEST_F(TextStyleApply, ScaledCharactersNarrowTheTextAndANormalStyleWidensItAgain) {
  const std::wstring text = L"scaled characters";
  FStyle.SetSizeDouble(40);
  FStyle.SetStyle({TFontStyle::fsUnderline});
  Apply();
  const int normal = DeviceWidth(text);
  FStyle.SetCharScale(50);
  Apply();
  const int half = DeviceWidth(text);
  // Glyph widths are rounded to whole pixels, so half the scale is accepted anywhere between 40
  // and 60 percent of the normal width.
  EXPECT_GT(half, normal * 4 / 10);
  EXPECT_LT(half, normal * 6 / 10);
  EXPECT_EQ(FCanvas.GetFont().GetLogFont().lfUnderline, 0);  // drawn by the style instead
  FStyle.SetCharScale(100);
  Apply();
  // The canvas still carries the narrowed font, so the exact match proves that a scale of 100
  // removes the narrowing completely.
  EXPECT_EQ(DeviceWidth(text), normal);
}

TEST_F(TextStyleApply, CharacterSpacingAndReadingDirection) {
  // The spacing is a style length and converts with the screen resolution; fixing it at 96 keeps 3
  // as 3 pixels.
  test::TScreenPpiScope ppi(96);
  FStyle.SetCharSpacing(3);
  FStyle.SetBiDiMode(lmbdRightToLeft);
  Apply();
  EXPECT_EQ(GI().GetTextCharacterExtra(FCanvas), 3);
  EXPECT_NE(GI().GetTextAlign(FCanvas) & TA_RTLREADING, 0u);
  Apply(true);
  EXPECT_EQ(GI().GetTextCharacterExtra(FCanvas), 3 * FormatCanvasScale);
  FStyle.SetBiDiMode(lmbdUnspecified);
  FStyle.SetCharSpacing(0);
  // The canvas still has the widened spacing and right-to-left order from the calls above, so a
  // spacing of 0 and the paragraph's direction must actively reset both.
  FSheet.ApplyStyle(FCanvas, 0, lmbdLeftToRight, false, false, nullptr, false, false);
  EXPECT_EQ(GI().GetTextCharacterExtra(FCanvas), 0);
  EXPECT_EQ(GI().GetTextAlign(FCanvas) & TA_RTLREADING, 0u);
}

// A canvas is drawn on paragraph after paragraph: one with no reading order of its own (neither
// its style nor its paragraph's given) reads left to right whatever was applied before it, and
// the rest of the alignment stays as it was.
TEST_F(TextStyleApply, AnUnspecifiedReadingOrderIsLeftToRight) {
  // A direction given by the style beats the paragraph's, as in the row with a left-to-right style
  // in a right-to-left paragraph; the paragraph's counts when the style has none.
  const struct {
    uint32_t Before;
    TLMBiDiMode Style, Paragraph;
    uint32_t After;
  } cases[] = {
      {TA_RTLREADING, lmbdUnspecified, lmbdUnspecified, 0},
      {TA_RTLREADING | TA_BASELINE, lmbdUnspecified, lmbdUnspecified, TA_BASELINE},
      {TA_BASELINE, lmbdUnspecified, lmbdUnspecified, TA_BASELINE},
      {0, lmbdUnspecified, lmbdRightToLeft, TA_RTLREADING},
      {TA_RTLREADING, lmbdUnspecified, lmbdLeftToRight, 0},
      {TA_RTLREADING, lmbdLeftToRight, lmbdRightToLeft, 0},
      {0, lmbdRightToLeft, lmbdUnspecified, TA_RTLREADING},
  };
  for (const auto& c : cases) {
    // Every case sets its own starting alignment, because ApplyStyle changes the canvas that the
    // next case uses.
    GI().SetTextAlign(FCanvas, c.Before);
    FStyle.SetBiDiMode(c.Style);
    FSheet.ApplyStyle(FCanvas, 0, c.Paragraph, false, false, nullptr, false, false);
    // Compares the whole alignment value, not just the reading bit, so a lost TA_BASELINE is
    // noticed.
    EXPECT_EQ(GI().GetTextAlign(FCanvas), c.After)
        << c.Before << " style " << static_cast<int>(c.Style) << " paragraph "
        << static_cast<int>(c.Paragraph);
  }
}

}  // namespace
}  // namespace lectara
