// Screen and output-device resolutions, conversions between measuring units, and the size of
// sub- and superscript text.
#pragma once

#include <cstdint>

#include "platform/TypInfo.h"

namespace lectara {

// Logical pixels per inch of the screen and of the output device along X and Y, and two
// margins (device pixels) that layout carries with them. A zero or negative resolution means
// "unknown": conversions through it leave the value unscaled instead of dividing by it.
struct TLMScreenAndDevice {
  int32_t ppixScreen = 0;
  int32_t ppiyScreen = 0;
  int32_t ppixDevice = 0;
  int32_t ppiyDevice = 0;
  int32_t LeftMargin = 0;
  int32_t RightMargin = 0;
  friend bool operator==(const TLMScreenAndDevice&, const TLMScreenAndDevice&) = default;
};

// 0 by default; when positive it replaces the screen's pixels per inch in every conversion.
extern int32_t PixelsPerInchOverride;

// Twips are 1/1440 inch.
enum class TLMUnits : uint8_t {
  lmuInches = 0,
  lmuCentimeters = 1,
  lmuMillimeters = 2,
  lmuPicas = 3,
  lmuPixels = 4,
  lmuPoints = 5,
};
LECTARA_ENUM_NAMES(TLMUnits, "lmuInches", "lmuCentimeters", "lmuMillimeters", "lmuPicas",
                   "lmuPixels", "lmuPoints")

// Screen pixels to device pixels and back, rounded to the nearest integer.
int32_t ScreenToDeviceX(int32_t x, const TLMScreenAndDevice& sd);
int32_t ScreenToDeviceY(int32_t y, const TLMScreenAndDevice& sd);
int32_t DeviceToScreenX(int32_t x, const TLMScreenAndDevice& sd);
int32_t DeviceToScreenY(int32_t y, const TLMScreenAndDevice& sd);
// Device pixels to screen pixels of a rectangle: Left and Right along X, Top and Bottom along
// Y. Any rectangle type with those four int32_t fields (the platform's TRect).
template <class TRectType>
void DeviceToScreenRect(TRectType& rect, const TLMScreenAndDevice& sd) {
  rect.Left = DeviceToScreenX(rect.Left, sd);
  rect.Right = DeviceToScreenX(rect.Right, sd);
  rect.Top = DeviceToScreenY(rect.Top, sd);
  rect.Bottom = DeviceToScreenY(rect.Bottom, sd);
}

// The nearest integer, halves to the even neighbour; saturates at the int32_t range (NaN: 0).
int32_t RoundToInt32(double value);

// PixelsPerInchOverride when positive, else the vertical pixels per inch of the screen
// (96 when the display answers none).
int32_t GetScreenPixelsPerInch();

// How many of the unit make an inch; pixels follow GetScreenPixelsPerInch.
double UnitsPerInch(TLMUnits units);
// Rounded to the nearest twip, halves to even; saturates at the int32_t range.
int32_t LengthToTwips(double length, TLMUnits units);
double TwipsToLength(int32_t twips, TLMUnits units);
double ConvertLength(double length, TLMUnits fromUnits, TLMUnits toUnits);
// Pixels at the given resolution, rounded to the nearest, halves to even.
int32_t LengthToPixels(double length, TLMUnits units, int32_t pixelsPerInch);

// Font size of sub- and superscript text for a normal font size (same unit, integral).
int32_t GetSubSuperScriptSize(int32_t size);

}  // namespace lectara
