// Similarity terms for numeric and colour style properties.
#include "foundation/LMMapWht.h"

#include <cmath>
#include <cstdlib>

namespace lectara {

int32_t GetIntegerSimilarityWeight(int32_t A, int32_t B, int32_t Weight) {
  if (A == 0) {
    // An integer product: no rounding. Done in 64 bits so a large |B| cannot overflow.
    const int64_t product =
        (1 - std::llabs(static_cast<int64_t>(B))) * static_cast<int64_t>(Weight);
    return static_cast<int32_t>(product);
  }
  const double distance = std::fabs(static_cast<double>(A) - static_cast<double>(B));
  // nearbyint rounds halves to even under the default rounding mode.
  return static_cast<int32_t>(
      std::nearbyint((1.0 - distance / std::fabs(static_cast<double>(A))) * Weight));
}

int32_t GetColorSimilarityWeight(TColor Color1, TColor Color2, int32_t Weight, int32_t Bonus) {
  const bool none1 = Color1 == clNone;
  const bool none2 = Color2 == clNone;
  if (none1 && none2) return 3 * Weight + Bonus;
  if (none1 || none2) return 0;
  const TColor rgb1 = ColorToRGB(Color1);
  const TColor rgb2 = ColorToRGB(Color2);
  int32_t score = 0;
  bool bright1 = false;
  bool bright2 = false;
  for (int channel = 0; channel < 3; ++channel) {
    const int c1 = RGBChannel(rgb1, channel);
    const int c2 = RGBChannel(rgb2, channel);
    bright1 = bright1 || c1 > 64;
    bright2 = bright2 || c2 > 64;
    score -= static_cast<int32_t>(std::abs(c1 - c2) * static_cast<int64_t>(Weight) / 255);
  }
  if (bright1 == bright2) score += Bonus;
  return score;
}

}  // namespace lectara
