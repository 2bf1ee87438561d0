// Channels of the engine's 32-bit colour values.
#pragma once

#include <cstdint>

#include "platform/Graphics.h"

namespace lectara {

// Channel n (0 red, 1 green, 2 blue) of a resolved RGB colour (ColorToRGB).
inline constexpr int RGBChannel(TColor rgb, int n) {
  return static_cast<int>((static_cast<uint32_t>(rgb) >> (8 * n)) & 0xFF);
}

}  // namespace lectara
