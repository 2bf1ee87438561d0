// The pseudo-random generator: range and repeatability.
#include <gtest/gtest.h>

#include <vector>

#include "platform/SysUtils.Random.h"

using namespace lectara;

TEST(Random, StaysInRangeAndRepeatsFromASeed) {
  RandSeed = 12345;
  std::vector<int32_t> first;
  for (int i = 0; i < 200; ++i) {
    const int32_t v = Random(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    first.push_back(v);
  }
  // The same seed must give the same values in the same order.
  RandSeed = 12345;
  for (int32_t v : first) EXPECT_EQ(Random(7), v);
  // An empty or negative range answers 0.
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  // The largest range must still exclude its upper bound.
  for (int i = 0; i < 1000; ++i) ASSERT_LT(Random(2147483647), 2147483647);
}
