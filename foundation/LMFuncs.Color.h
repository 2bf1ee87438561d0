// Colour values as the engine stores them, and their resolution to plain RGB.
#pragma once

#include <cstdint>

namespace lectara {

// A Windows colour value: 0x00BBGGRR for an RGB colour; negative values name system colours
// (0xFF0000nn: system colour index nn).
using TColor = int32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;  // no colour: passes every colour transform unchanged
inline constexpr TColor clScrollBar = static_cast<TColor>(0xFF000000);
inline constexpr TColor clWindow = static_cast<TColor>(0xFF000005);
inline constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);
inline constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
inline constexpr TColor clBtnShadow = static_cast<TColor>(0xFF000010);
inline constexpr TColor clBtnHighlight = static_cast<TColor>(0xFF000014);

// System colours become their current RGB value (0x00BBGGRR); every other value is unchanged.
TColor ColorToRGB(TColor Color);

// Channel n (0 red, 1 green, 2 blue) of an RGB value.
inline constexpr int RGBChannel(TColor rgb, int n) {
  return static_cast<int>((static_cast<uint32_t>(rgb) >> (8 * n)) & 0xFF);
}

}  // namespace lectara
