// Measuring units of lengths and the conversions between them.
#pragma once

#include <cstdint>

namespace lectara {

enum class TLMUnits : uint8_t { lmuInches, lmuCentimeters, lmuMillimeters, lmuPicas, lmuPixels, lmuPoints };

// A length in some TLMUnits.
using TLMLength = double;

// Inches 1, centimetres 2.54, millimetres 25.4, picas 6, points 72, pixels the screen's
// pixels per inch (or the override).
double UnitsPerInch(TLMUnits units);
// Round(Length * 1440 / UnitsPerInch), halves to even.
int32_t LengthToTwips(TLMLength length, TLMUnits units);
TLMLength TwipsToLength(int32_t twips, TLMUnits units);
TLMLength ConvertLength(TLMLength length, TLMUnits fromUnits, TLMUnits toUnits);

}  // namespace lectara
