// Resolution scaling, unit conversions and the size of sub- and superscript text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/LMFuncs.Units.h"
#include "platform/Forms.h"

namespace lectara {
namespace {

// Keeps the override as the test found it.
class OverrideScope {
 public:
  // The old value is saved in the initializer, before the body overwrites it; the destructor puts
  // it back even when a test returns early.
  explicit OverrideScope(int32_t value) : FSaved(PixelsPerInchOverride) {
    PixelsPerInchOverride = value;
  }
  ~OverrideScope() { PixelsPerInchOverride = FSaved; }
  // A copy would restore the saved value a second time, possibly over a newer override, so copying
  // is ruled out.
  OverrideScope(const OverrideScope&) = delete;
  OverrideScope& operator=(const OverrideScope&) = delete;

 private:
  int32_t FSaved;
};

// Rounding gives what the runtime's nearbyint gives, clamped: the halves and their neighbours,
// both signs, the edges of exact doubles and of int32_t, and a sweep over sixteenths.
TEST(LMFuncsUnits, RoundToInt32IsNearbyintClamped) {
  const auto expected = [](double v) {
    if (std::isnan(v)) return 0;
    const double r = std::nearbyint(v);
    // Clamping has to come before the cast, because converting a double outside the int32_t range
    // is undefined. 2147483647.5 rounds to 2147483648 and is caught here, while 2147483646.5
    // rounds to the even 2147483646 and reaches the cast.
    if (r >= 2147483647.0) return INT32_MAX;
    if (r <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(r);
  };
  // 0.49999999999999994 is the largest double below one half; adding 0.5 and cutting off the
  // fraction would wrongly give 1. Near 4503599627370496, or 2^52, doubles stop having fractions,
  // which defeats similar shortcuts.
  const double cases[] = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994,
                          -0.49999999999999994, 0.5000000000000001, 2.4999999999999996,
                          4503599627370495.5, -4503599627370495.5, 4503599627370496.0,
                          9007199254740993.0, 2147483646.5, 2147483647.5, -2147483647.5,
                          -2147483648.5, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), std::nan(""), 1e-300};
  for (const double v : cases) EXPECT_EQ(RoundToInt32(v), expected(v)) << v;
  // 7919 is odd, so the products run through every remainder of 16 and thus every sixteenth, exact
  // halves included. The values reach about 49.5 million either way, far from the clamped ends,
  // and division by 16 is exact in a double.
  for (int64_t k = -100000; k <= 100000; ++k) {
    const double v = static_cast<double>(k * 7919) / 16.0;
    ASSERT_EQ(RoundToInt32(v), expected(v)) << v;
  }
}

TEST(LMFuncsUnits, ScreenAndDeviceScaling) {
  // The four resolutions all differ, so a mix-up of axes or of screen and device changes a result.
  // Horizontally 96 screen pixels make 600 device pixels; vertically 120 make 300.
  const TLMScreenAndDevice sd{96, 120, 600, 300, 0, 0};
  EXPECT_EQ(ScreenToDeviceX(96, sd), 600);
  EXPECT_EQ(ScreenToDeviceY(120, sd), 300);
  EXPECT_EQ(ScreenToDeviceX(1, sd), 6);  // 6.25 rounds to nearest
  EXPECT_EQ(DeviceToScreenX(600, sd), 96);
  EXPECT_EQ(DeviceToScreenY(300, sd), 120);
  EXPECT_EQ(DeviceToScreenX(-600, sd), -96);

  // An unnamed local type is enough here: the rectangle function works on whatever has these four
  // fields and changes them in place. Right becomes 1200 * 96 / 600 = 192.
  struct {
    int32_t Left, Top, Right, Bottom;
  } rect{600, 300, 1200, 600};
  DeviceToScreenRect(rect, sd);
  EXPECT_EQ(rect.Left, 96);
  EXPECT_EQ(rect.Top, 120);
  EXPECT_EQ(rect.Right, 192);
  EXPECT_EQ(rect.Bottom, 240);
}

TEST(LMFuncsUnits, ZeroResolutionLeavesValuesUnscaled) {
  // One unusable resolution, zero or negative, on either side is enough to return the value as it
  // came, which also avoids a division by zero.
  static const TLMScreenAndDevice kUnknown[] = {
      {0, 0, 600, 600, 0, 0}, {96, 96, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {-1, -1, 600, 600, 0, 0}};
  for (const auto& sd : kUnknown) {
    EXPECT_EQ(ScreenToDeviceX(50, sd), 50);
    EXPECT_EQ(ScreenToDeviceY(50, sd), 50);
    EXPECT_EQ(DeviceToScreenX(50, sd), 50);
    EXPECT_EQ(DeviceToScreenY(50, sd), 50);
  }
}

TEST(LMFuncsUnits, ScreenPixelsPerInch) {
  {
    OverrideScope scope(0);
    EXPECT_EQ(GetScreenPixelsPerInch(), Screen.GetPixelsPerInch());
    EXPECT_EQ(UnitsPerInch(TLMUnits::lmuPixels), GetScreenPixelsPerInch());
  }
  {
    OverrideScope scope(-5);  // not positive: the screen's own resolution
    EXPECT_GT(GetScreenPixelsPerInch(), 0);
  }
  OverrideScope scope(150);
  EXPECT_EQ(GetScreenPixelsPerInch(), 150);
  EXPECT_EQ(UnitsPerInch(TLMUnits::lmuPixels), 150.0);
}

TEST(LMFuncsUnits, LengthConversions) {
  // Pixel lengths depend on the screen's resolution, so it is pinned to 96: one pixel is then 1440
  // / 96 = 15 twips on every machine.
  OverrideScope scope(96);
  struct Case {
    double Length;
    TLMUnits Units;
    int32_t Twips;
  };
  // An inch is 1440 twips, so a centimetre is 1440 / 2.54 = 566.9, rounded to 567. A result too
  // large for int32_t is clamped, as the last row shows.
  static const Case kToTwips[] = {
      {1, TLMUnits::lmuCentimeters, 567},
      {1, TLMUnits::lmuInches, 1440},
      {10, TLMUnits::lmuMillimeters, 567},
      {1, TLMUnits::lmuPicas, 240},
      {72, TLMUnits::lmuPoints, 1440},
      {96, TLMUnits::lmuPixels, 1440},
      {1, TLMUnits::lmuPixels, 15},
      {-1, TLMUnits::lmuCentimeters, -567},
      // Halves go to the even neighbour: 0.5 and 2.5 twips of a point (1/40 point = 0.5 twip).
      {0.025, TLMUnits::lmuPoints, 0},
      {0.125, TLMUnits::lmuPoints, 2},
      {1e12, TLMUnits::lmuInches, INT32_MAX},
  };
  for (const auto& c : kToTwips)
    EXPECT_EQ(LengthToTwips(c.Length, c.Units), c.Twips) << c.Length << " unit " << int(c.Units);

  // This direction returns a double and does not round, so the comparison allows for tiny
  // floating-point differences.
  EXPECT_DOUBLE_EQ(TwipsToLength(1440, TLMUnits::lmuPoints), 72.0);
  EXPECT_DOUBLE_EQ(TwipsToLength(1440, TLMUnits::lmuCentimeters), 2.54);
  EXPECT_DOUBLE_EQ(TwipsToLength(720, TLMUnits::lmuPixels), 48.0);
  EXPECT_DOUBLE_EQ(ConvertLength(1, TLMUnits::lmuInches, TLMUnits::lmuMillimeters), 25.4);
  EXPECT_DOUBLE_EQ(ConvertLength(12, TLMUnits::lmuPoints, TLMUnits::lmuPicas), 1.0);
  EXPECT_DOUBLE_EQ(ConvertLength(48, TLMUnits::lmuPixels, TLMUnits::lmuInches), 0.5);
  EXPECT_EQ(LengthToPixels(1, TLMUnits::lmuInches, 600), 600);
  EXPECT_EQ(LengthToPixels(2.54, TLMUnits::lmuCentimeters, 300), 300);
  EXPECT_EQ(LengthToPixels(1, TLMUnits::lmuPoints, 36), 0);  // 0.5 to even
  EXPECT_EQ(LengthToPixels(3, TLMUnits::lmuPoints, 36), 2);  // 1.5 to even
  // A zero resolution gives no pixels here, whereas the screen and device scaling keeps the value.
  EXPECT_EQ(LengthToPixels(1, TLMUnits::lmuInches, 0), 0);
}

TEST(LMFuncsUnits, SubSuperScriptSize) {
  struct Case {
    int32_t Size, Expected;
  };
  // The result is two thirds of the size, rounded to nearest: 11 gives 7.33 and so 7, 10 gives
  // 6.67 and also 7. Size 1 stays 1 instead of vanishing. Doubling INT32_MAX does not fit 32 bits,
  // so the last rows fail if the product is formed in int32_t.
  static const Case kCases[] = {{12, 8},
                                {11, 7},
                                {10, 7},
                                {9, 6},
                                {8, 5},
                                {7, 5},
                                {3, 2},
                                {1, 1},
                                {0, 0},
                                // the ends of the range (half a size in half points and more)
                                {1073741823, 715827882},
                                {INT32_MAX, 1431655765},
                                {INT32_MIN, -1431655765}};
  for (const auto& c : kCases) EXPECT_EQ(GetSubSuperScriptSize(c.Size), c.Expected) << c.Size;
}

}  // namespace
}  // namespace lectara
