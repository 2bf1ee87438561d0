// The flat map from 32-bit keys that the measuring caches keep their facts in.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "common/HostileInput.h"
#include "foundation/LMFlatMap.h"

namespace lectara {
namespace {

// Keys of every shape the caches use: characters, pairs of characters (one in each half, so
// the low half alone repeats), and the key that marks a free slot.
TEST(LMFlatMapTest, AnswersLikeAnOrderedMapThroughGrowth) {
  TLMFlatMap32<int32_t> map;
  std::map<uint32_t, int32_t> expected;
  auto add = [&](uint32_t key, int32_t value) {
    map.Add(key, value);
    expected.emplace(key, value);  // an existing key keeps its value in both
  };
  for (uint32_t c = 0; c < 3000; ++c) add(c, static_cast<int32_t>(c) - 1);
  for (uint32_t a = 0; a < 200; ++a) add((a << 16) | 0x41, static_cast<int32_t>(a));
  add(0xFFFFFFFFu, 7);
  add(0xFFFFFFFFu, 8);
  add(5, 99);
  ASSERT_EQ(map.Size(), expected.size());
  for (const auto& [key, value] : expected) {
    const int32_t* found = map.Find(key);
    ASSERT_NE(found, nullptr) << key;
    EXPECT_EQ(*found, value) << key;
  }
  const uint32_t probes[] = {3000, 0x10041, 200u << 16 | 0x41, 0xFFFFFFFEu, 0x41};
  for (uint32_t key : probes) EXPECT_EQ(map.Find(key) != nullptr, expected.count(key) != 0) << key;
}

TEST(LMFlatMapTest, ClearForgetsEverythingAndGivesTheArrayBack) {
  const int64_t live = test::LiveAllocations;
  TLMFlatMap32<bool> map;
  EXPECT_FALSE(map.Contains(1));
  for (uint32_t k = 0; k < 100; ++k) map.Add(k * 65537u, true);
  map.Add(0xFFFFFFFFu, false);
  EXPECT_EQ(map.Size(), 101u);
  EXPECT_GT(test::LiveAllocations, live);
  map.Clear();
  EXPECT_EQ(map.Size(), 0u);
  EXPECT_FALSE(map.Contains(0));
  EXPECT_FALSE(map.Contains(0xFFFFFFFFu));
  EXPECT_EQ(test::LiveAllocations, live);
  map.Add(3, true);
  EXPECT_TRUE(map.Contains(3));
}

}  // namespace
}  // namespace lectara
