// Lengths of the style sheet: conversions between its units, device pixels, points, EMU and
// TLMUnits; the unit switch of a whole sheet; CSS sizes; the byte-string stream writers.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "StyleTestHelpers.h"
#include "styles/LMStyle.h"

using namespace lectara;

namespace {

// Conversions read the screen resolution at every call; the override pins it.
class StyleSheetUnits : public ::testing::Test {
 protected:
  // Declared before the sheet, so the override is in place while the sheet is built and is still
  // there when the sheet is destroyed.
  test::TScreenPpiScope FPpi{96};
  TLMStyle FSheet{nullptr};
};

// Convert receives the fixture's sheet with the row's units already set. Rows for class functions
// ignore that argument. Expected is 64 bits wide, so EMU results and pixel counts share one
// column.
struct IntCase {
  const char* What;
  // Screen pixels per inch for this row. 144 is there to produce exact halves: 25 twips are 25 *
  // 144 / 1440 = 2.5 pixels.
  int32_t PPI;
  TLMStyleUnits Units;
  std::function<int64_t(const TLMStyle&)> Convert;
  int64_t Expected;
};

// The device resolution differs by axis, 600 across and 300 down, so the factors are 6.25 for X
// and 3.125 for Y. A conversion that used the wrong axis would be off by two: 20 pixels are 125
// across but 62 down.
constexpr TLMScreenAndDevice kPrinter{96, 96, 600, 300, 0, 0};
// Without a screen resolution there is no ratio to scale by, so the length comes back as it went
// in.
constexpr TLMScreenAndDevice kNoScreen{0, 0, 600, 600, 0, 0};
// Without a device resolution pixels stay unscaled, while twips still have to become pixels and
// use the screen's 96 per inch instead.
constexpr TLMScreenAndDevice kNoDevice{96, 96, 0, 0, 0, 0};

// Two rounding rules run through these rows. Exact halves go to the even neighbour: 2.5 gives 2
// and 3.5 gives 4, 62.5 gives 62 and 187.5 gives 188. A length other than zero never vanishes: 1
// twip is 1/15 pixel and still gives 1, -1 twip gives -1, and only 0 gives 0. With a nil sheet
// there are no units to read, so the value is taken to be in the unit opposite to the one asked
// for: 1 is a twip when pixels are wanted, and a pixel, hence 15, when twips are.
const IntCase IntCases[] = {
    {"1440 twips are 96 pixels", 96, lmstuTwips, [](auto& s) { return s.GetAsPixels(1440); }, 96},
    {"1 twip stays 1 pixel", 96, lmstuTwips, [](auto& s) { return s.GetAsPixels(1); }, 1},
    {"-1 twip stays -1 pixel", 96, lmstuTwips, [](auto& s) { return s.GetAsPixels(-1); }, -1},
    {"0 twips are 0 pixels", 96, lmstuTwips, [](auto& s) { return s.GetAsPixels(0); }, 0},
    {"twips to pixels: 2.5 goes down", 144, lmstuTwips, [](auto& s) { return s.GetAsPixels(25); },
     2},
    {"twips to pixels: 3.5 goes up", 144, lmstuTwips, [](auto& s) { return s.GetAsPixels(35); }, 4},
    {"twips stay twips", 96, lmstuTwips, [](auto& s) { return s.GetAsTwips(1); }, 1},
    {"1 pixel is 15 twips", 96, lmstuPixels, [](auto& s) { return s.GetAsTwips(1); }, 15},
    {"1 pixel is 9525 EMU", 96, lmstuPixels, [](auto& s) { return s.GetAsEMU(1); }, 9525},
    {"device: 20 px at 600 dpi", 96, lmstuPixels,
     [](auto& s) { return s.GetAsDevicePixelsX(20, &kPrinter); }, 125},
    {"device: 62.5 goes to 62", 96, lmstuPixels,
     [](auto& s) { return s.GetAsDevicePixelsX(10, &kPrinter); }, 62},
    {"device: 187.5 goes to 188", 96, lmstuPixels,
     [](auto& s) { return s.GetAsDevicePixelsX(30, &kPrinter); }, 188},
    {"device Y: 62.5 goes to 62", 96, lmstuPixels,
     [](auto& s) { return s.GetAsDevicePixelsY(20, &kPrinter); }, 62},
    {"device: negative, -18.75", 96, lmstuPixels,
     [](auto& s) { return s.GetAsDevicePixelsX(-3, &kPrinter); }, -19},
    {"device Y: negative, -9.375", 96, lmstuPixels,
     [](auto& s) { return s.GetAsDevicePixelsY(-3, &kPrinter); }, -9},
    {"device: -1 twip stays -1 pixel", 96, lmstuTwips,
     [](auto& s) { return s.GetAsDevicePixelsY(-1, &kPrinter); }, -1},
    {"device: 1 twip stays 1 pixel", 96, lmstuTwips,
     [](auto& s) { return s.GetAsDevicePixelsX(1, &kPrinter); }, 1},
    {"device: 1440 twips at 300 dpi", 96, lmstuTwips,
     [](auto& s) { return s.GetAsDevicePixelsY(1440, &kPrinter); }, 300},
    {"device nil: screen pixels", 96, lmstuTwips,
     [](auto& s) { return s.GetAsDevicePixelsX(1440, nullptr); }, 96},
    {"zero screen resolution: unscaled", 96, lmstuPixels,
     [](auto& s) { return s.GetAsDevicePixelsX(20, &kNoScreen); }, 20},
    {"zero device resolution: unscaled", 96, lmstuPixels,
     [](auto& s) { return s.GetAsDevicePixelsY(20, &kNoDevice); }, 20},
    {"zero device resolution, twips: screen", 96, lmstuTwips,
     [](auto& s) { return s.GetAsDevicePixelsX(1440, &kNoDevice); }, 96},
    {"twips into pixel units", 96, lmstuPixels, [](auto& s) { return s.TwipsToUnits(1); }, 1},
    {"pixels into twip units", 96, lmstuTwips, [](auto& s) { return s.PixelsToUnits(2); }, 30},
    {"different units: given in twips", 96, lmstuPixels,
     [](auto& s) { return s.DifferentUnitsToUnits(1440, lmstuTwips); }, 96},
    {"different units: given in pixels", 96, lmstuPixels,
     [](auto& s) { return s.DifferentUnitsToUnits(7, lmstuPixels); }, 7},
    {"to different units: twips", 96, lmstuPixels,
     [](auto& s) { return s.GetAsDifferentUnits(3, lmstuTwips); }, 45},
    {"to different units: same", 96, lmstuTwips,
     [](auto& s) { return s.GetAsDifferentUnits(3, lmstuTwips); }, 3},
    {"nil sheet: V taken as twips", 96, lmstuPixels,
     [](auto&) { return TLMStyle::GetAsDifferentUnits(nullptr, 1, lmstuPixels); }, 1},
    {"nil sheet: V taken as pixels", 96, lmstuPixels,
     [](auto&) { return TLMStyle::GetAsDifferentUnits(nullptr, 1, lmstuTwips); }, 15},
    {"centimetres into pixel units", 96, lmstuPixels,
     [](auto& s) { return s.LMUnitsToUnits(2.54, TLMUnits::lmuCentimeters); }, 96},
    {"pixels into pixel units: rounded", 96, lmstuPixels,
     [](auto& s) { return s.LMUnitsToUnits(2.5, TLMUnits::lmuPixels); }, 2},
    {"points into twip units", 96, lmstuTwips,
     [](auto& s) { return s.LMUnitsToUnits(10.5, TLMUnits::lmuPoints); }, 210},
    {"class: an inch is 96 pixels", 96, lmstuPixels,
     [](auto&) { return TLMStyle::LMUnitsToPixels(1, TLMUnits::lmuInches); }, 96},
    {"class: a tiny length stays a pixel", 96, lmstuPixels,
     [](auto&) { return TLMStyle::LMUnitsToPixels(0.001, TLMUnits::lmuInches); }, 1},
    {"class: twips to pixels", 96, lmstuPixels, [](auto&) { return TLMStyle::TwipsToPixels(-7); },
     -1},
    {"class: pixels to twips", 96, lmstuPixels, [](auto&) { return TLMStyle::PixelsToTwips(-2); },
     -30},
    {"class: GetAsPixelsEx", 96, lmstuPixels,
     [](auto&) { return TLMStyle::GetAsPixelsEx(2880, lmstuTwips); }, 192},
    {"class: GetAsTwipsEx", 96, lmstuPixels,
     [](auto&) { return TLMStyle::GetAsTwipsEx(2880, lmstuTwips); }, 2880},
};

TEST_F(StyleSheetUnits, IntegerConversions) {
  for (const IntCase& c : IntCases) {
    // Each row sets both the resolution and the units before converting, because the conversions
    // read them at the time of the call. No row therefore depends on the one before it.
    PixelsPerInchOverride = c.PPI;
    FSheet.Units = c.Units;
    EXPECT_EQ(c.Convert(FSheet), c.Expected) << c.What;
  }
}

// There is no resolution column: these rows count on the 96 pixels per inch that the fixture sets.
struct FloatCase {
  const char* What;
  TLMStyleUnits Units;
  std::function<double(const TLMStyle&)> Convert;
  double Expected;
};

const FloatCase FloatCases[] = {
    {"96 pixels are 72 points", lmstuPixels, [](auto& s) { return s.GetAsPoints(96); }, 72},
    {"210 twips are 10.5 points", lmstuTwips, [](auto& s) { return s.GetAsPoints(210); }, 10.5},
    {"pixels in pixels", lmstuPixels,
     [](auto& s) { return s.GetAsLMUnits(7, TLMUnits::lmuPixels); }, 7},
    {"twips in inches", lmstuTwips,
     [](auto& s) { return s.GetAsLMUnits(720, TLMUnits::lmuInches); }, 0.5},
    {"pixels in points", lmstuPixels,
     [](auto& s) { return s.GetAsLMUnits(96, TLMUnits::lmuPoints); }, 72},
    {"twips in pixels", lmstuTwips,
     [](auto& s) { return s.GetAsLMUnits(1440, TLMUnits::lmuPixels); }, 96},
    {"class: pixels to millimetres", lmstuPixels,
     [](auto&) { return TLMStyle::PixelsToLMUnits(96, TLMUnits::lmuMillimeters); }, 25.4},
};

TEST_F(StyleSheetUnits, FractionalConversions) {
  for (const FloatCase& c : FloatCases) {
    FSheet.Units = c.Units;
    // The results are floating point, and a value such as 25.4 has no exact binary form, so the
    // comparison allows a tiny difference.
    EXPECT_NEAR(c.Convert(FSheet), c.Expected, 1e-9) << c.What;
  }
}

TEST_F(StyleSheetUnits, CSSSizes) {
  // In a twip sheet GetCSSSize writes points, 15 / 20 = 0.75.
  FSheet.Units = lmstuTwips;
  EXPECT_EQ(FSheet.GetCSSSize(15), "0.75pt");
  EXPECT_EQ(FSheet.GetCSSSizeInPoints(210), "10.5pt");
  // In a pixel sheet GetCSSSize writes the number with px, while GetCSSSizeInPoints still
  // converts: 96 * 72 / 96 = 72.
  FSheet.Units = lmstuPixels;
  EXPECT_EQ(FSheet.GetCSSSize(15), "15px");
  EXPECT_EQ(FSheet.GetCSSSizeInPoints(96), "72pt");
}

// The values are spread over text styles, paragraph styles, tabs, list levels and the invalid
// items, so a conversion that skips one of these collections fails here. At 96 pixels per inch the
// factor is 15 in both directions.
TEST_F(StyleSheetUnits, WholeSheetToTwipsAndBack) {
  // No units are set first: a new sheet counts in pixels, which is why this 1 reads 15 after the
  // conversion.
  FSheet.GetTextStyles().Items(1)->SetCharSpacing(1);
  FSheet.GetTextStyles().Items(2)->SetCharSpacing(-3);
  // The invalid item is reached through its own getter, not by index, so a conversion that only
  // walks the indexed items would miss it.
  FSheet.GetTextStyles().GetInvalidItem()->SetCharSpacing(2);
  // This reference, like the one to the list level, is read again after each conversion. The
  // conversion therefore has to change the styles in place and not replace them.
  TParaInfo& para = *FSheet.GetParaStyles().Items(1);
  para.SetLeftIndent(10);
  para.SetSpaceAfter(1);
  para.GetTabs().Add()->SetPosition(96);
  FSheet.GetParaStyles().GetInvalidItem()->SetFirstIndent(-4);
  TLMListLevel& level = *FSheet.GetListStyles().Add()->GetLevels().Add();
  level.SetLeftIndent(24);

  FSheet.ConvertToTwips();
  EXPECT_EQ(FSheet.Units, lmstuTwips);
  EXPECT_EQ(FSheet.GetDefTabWidth(), 720);
  EXPECT_EQ(FSheet.GetTextStyles().Items(1)->GetCharSpacing(), 15);
  EXPECT_EQ(FSheet.GetTextStyles().Items(2)->GetCharSpacing(), -45);
  EXPECT_EQ(FSheet.GetTextStyles().GetInvalidItem()->GetCharSpacing(), 30);
  EXPECT_EQ(para.GetLeftIndent(), 150);
  EXPECT_EQ(para.GetSpaceAfter(), 15);
  EXPECT_EQ(para.GetTabs().Items(0)->GetPosition(), 1440);
  EXPECT_EQ(FSheet.GetParaStyles().GetInvalidItem()->GetFirstIndent(), -60);
  EXPECT_EQ(level.GetLeftIndent(), 360);

  // Converting to the current unit changes nothing.
  FSheet.ConvertToDifferentUnits(lmstuTwips);
  EXPECT_EQ(FSheet.GetDefTabWidth(), 720);

  // Every twip value is now a multiple of 15, so the way back is exact and each number returns to
  // what was set.
  FSheet.ConvertToPixels();
  EXPECT_EQ(FSheet.Units, lmstuPixels);
  EXPECT_EQ(FSheet.GetDefTabWidth(), 48);
  EXPECT_EQ(FSheet.GetTextStyles().Items(1)->GetCharSpacing(), 1);
  EXPECT_EQ(FSheet.GetTextStyles().Items(2)->GetCharSpacing(), -3);
  EXPECT_EQ(FSheet.GetTextStyles().GetInvalidItem()->GetCharSpacing(), 2);
  EXPECT_EQ(para.GetLeftIndent(), 10);
  EXPECT_EQ(para.GetSpaceAfter(), 1);
  EXPECT_EQ(para.GetTabs().Items(0)->GetPosition(), 96);
  EXPECT_EQ(FSheet.GetParaStyles().GetInvalidItem()->GetFirstIndent(), -4);
  EXPECT_EQ(level.GetLeftIndent(), 24);
}

// The opposite of the round trip above: a twip length that is no multiple of 15 has no exact pixel
// value, so 7 returns as 15. Anything that switches units back and forth has to accept this loss.
TEST_F(StyleSheetUnits, ValuesThatDoNotSurviveRoundingComeBackRounded) {
  // The unit comes first, so that the 7 is stored as twips.
  FSheet.Units = lmstuTwips;
  FSheet.SetDefTabWidth(7);  // 0.47 pixel: kept at 1, then 15 twips
  FSheet.ConvertToPixels();
  EXPECT_EQ(FSheet.GetDefTabWidth(), 1);
  FSheet.ConvertToTwips();
  EXPECT_EQ(FSheet.GetDefTabWidth(), 15);
}

// The calls add "ab", then "c" with a line end, then "d" without one, then a line end alone, then
// nothing. Empty text is thus valid, and with the flag set it still ends the line.
TEST(StyleStreamWriters, WriteBytesAndLineEnds) {
  TMemoryStream stream;
  WriteStrToStream(stream, "ab");
  WriteLineToStream(stream, "c");
  WriteStrToStreamEx(stream, "d", false);
  WriteStrToStreamEx(stream, "", true);
  WriteStrToStream(stream, "");
  // The stream holds bare bytes with no terminator, so the string is built from the pointer and
  // the size, 8 bytes here.
  const std::string bytes(static_cast<const char*>(stream.Memory()),
                          static_cast<size_t>(stream.GetSize()));
  EXPECT_EQ(bytes, "abc\r\nd\r\n");
}

}  // namespace
