// Similarity terms of numeric and colour properties.
#include <gtest/gtest.h>

#include "foundation/LMMapWht.h"

namespace lectara {
namespace {

TEST(IntegerSimilarityWeight, Table) {
  struct Row {
    int32_t a, b, weight, expected;
  };
  static const Row rows[] = {
      {10, 10, 5000, 5000}, {10, 15, 5000, 2500}, {10, 30, 5000, -5000},
      {-10, -10, 100, 100}, {0, 0, 300, 300},     {0, 3, 300, -600},
      {0, 1, 300, 0},       {0, -2, 300, -300},   {4, 5, 2, 2},  // 1.5 rounds to even 2
      {4, 3, 10, 8},        {8, 9, 4, 4},                        // 3.5 rounds to 4
      {8, 7, 20, 18},       {-8, -9, 20, 18},                    // 17.5 rounds to even 18
  };
  for (const Row& r : rows)
    EXPECT_EQ(GetIntegerSimilarityWeight(r.a, r.b, r.weight), r.expected)
        << r.a << " " << r.b << " " << r.weight;
}

TEST(ColorSimilarityWeight, Table) {
  struct Row {
    TColor c1, c2;
    int32_t weight, bonus, expected;
  };
  static const Row rows[] = {
      {clNone, clNone, 10000, 50000, 80000},
      {clNone, 0x000000, 10000, 50000, 0},
      {0xFFFFFF, clNone, 10000, 50000, 0},
      {0x000000, 0xFFFFFF, 3333, 3000, -9999},                // one bright, one dark: no bonus
      {0x123456, 0x123456, 3333, 3000, 3000},                 // identical: bonus only
      {0x000040, 0x000000, 1000, 7, -(64 * 1000 / 255) + 7},  // red 64 is not bright
      {0x000041, 0x000000, 1000, 7, -(65 * 1000 / 255)},      // red 65 is
      {0x0000FF, 0xFF0000, 255, 1, -255 * 2 + 1},             // both bright in some channel
      {0x000000, 0x000001, -255, 0, 1},  // negative weight truncates toward zero
  };
  for (const Row& r : rows)
    EXPECT_EQ(GetColorSimilarityWeight(r.c1, r.c2, r.weight, r.bonus), r.expected)
        << std::hex << r.c1 << " " << r.c2;
}

TEST(ColorSimilarityWeight, SystemColoursAreResolved) {
  // The window-text colour scores like its current RGB value.
  const TColor rgb = ColorToRGB(clWindowText);
  EXPECT_EQ(GetColorSimilarityWeight(clWindowText, rgb, 1000, 5), 5);
}

}  // namespace
}  // namespace lectara
