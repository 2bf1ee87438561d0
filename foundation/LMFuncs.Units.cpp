// Screen and output-device resolutions, conversions between measuring units, and the size of
// sub- and superscript text.
#include "foundation/LMFuncs.Units.h"

#include <cmath>
#include <limits>

#include "platform/Forms.h"
#include "platform/Win32.h"

namespace lectara {

int32_t PixelsPerInchOverride = 0;

namespace {

constexpr double kTwipsPerInch = 1440.0;

// MulDiv that leaves the value unscaled when a resolution is unknown (zero or negative):
// a printer driver or display that reports none must not make every length -1 or 0.
int32_t Rescale(int32_t value, int32_t to, int32_t from) {
  if (to <= 0 || from <= 0) return value;
  return ::MulDiv(value, to, from);
}

// The nearest integer, halves to the even neighbour: std::nearbyint in the default rounding
// mode, which the engine never changes, without the runtime's nearbyint saving and restoring
// the floating-point environment (about eight times the time under MinGW).
double NearestHalfEven(double value) {
  // From 2^52 on every double is an integer; NaN and infinities come back as they are.
  if (!(std::fabs(value) < 4503599627370496.0)) return value;
  const auto whole = static_cast<int64_t>(value);  // toward zero
  // Exact: the fractional part of a double is itself a double.
  const double fraction = value - static_cast<double>(whole);
  int64_t r = whole;
  if (fraction > 0.5 || (fraction == 0.5 && (whole & 1) != 0))
    ++r;
  else if (fraction < -0.5 || (fraction == -0.5 && (whole & 1) != 0))
    --r;
  return static_cast<double>(r);
}

}  // namespace

// Nearest integer, halves to even (the default floating-point rounding mode), clamped.
int32_t RoundToInt32(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = NearestHalfEven(value);
  if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

int32_t ScreenToDeviceX(int32_t x, const TLMScreenAndDevice& sd) {
  return Rescale(x, sd.ppixDevice, sd.ppixScreen);
}
int32_t ScreenToDeviceY(int32_t y, const TLMScreenAndDevice& sd) {
  return Rescale(y, sd.ppiyDevice, sd.ppiyScreen);
}
int32_t DeviceToScreenX(int32_t x, const TLMScreenAndDevice& sd) {
  return Rescale(x, sd.ppixScreen, sd.ppixDevice);
}
int32_t DeviceToScreenY(int32_t y, const TLMScreenAndDevice& sd) {
  return Rescale(y, sd.ppiyScreen, sd.ppiyDevice);
}

int32_t GetScreenPixelsPerInch() {
  if (PixelsPerInchOverride > 0) return PixelsPerInchOverride;
  return Screen.GetPixelsPerInch();
}

double UnitsPerInch(TLMUnits units) {
  switch (units) {
    case TLMUnits::lmuInches:
      return 1.0;
    case TLMUnits::lmuCentimeters:
      return 2.54;
    case TLMUnits::lmuMillimeters:
      return 25.4;
    case TLMUnits::lmuPicas:
      return 6.0;
    case TLMUnits::lmuPixels:
      return GetScreenPixelsPerInch();
    case TLMUnits::lmuPoints:
      return 72.0;
  }
  return 1.0;
}

int32_t LengthToTwips(double length, TLMUnits units) {
  return RoundToInt32(length * kTwipsPerInch / UnitsPerInch(units));
}

double TwipsToLength(int32_t twips, TLMUnits units) {
  return twips * UnitsPerInch(units) / kTwipsPerInch;
}

double ConvertLength(double length, TLMUnits fromUnits, TLMUnits toUnits) {
  return length * UnitsPerInch(toUnits) / UnitsPerInch(fromUnits);
}

int32_t LengthToPixels(double length, TLMUnits units, int32_t pixelsPerInch) {
  return RoundToInt32(length * pixelsPerInch / UnitsPerInch(units));
}

int32_t GetSubSuperScriptSize(int32_t size) {
  const int64_t s = size;  // 2 (size + 2) leaves the 32-bit range near its ends
  if (s % 3 == 0) return static_cast<int32_t>(2 * s / 3);
  if ((s + 1) % 3 == 0) return static_cast<int32_t>(2 * (s + 1) / 3 - 1);
  return static_cast<int32_t>(2 * (s + 2) / 3 - 1);
}

}  // namespace lectara
