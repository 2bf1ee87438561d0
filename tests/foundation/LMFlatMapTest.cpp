// The flat map from 32-bit keys that the measuring caches keep their facts in, and from
// addresses that the HTML writer's walk keeps the documents it has seen in.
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

// 64-bit keys (addresses): blocks 16 bytes apart, ones that differ only in the high half, and the key that
// marks a free slot; Add answers whether the key was new.
TEST(LMFlatMapTest, AddressKeysAreTheirWholeValue) {
  TLMFlatMap<uint64_t, int32_t> map;
  std::map<uint64_t, int32_t> expected;
  const auto add = [&](uint64_t key, int32_t value) {
    EXPECT_EQ(map.Add(key, value), expected.emplace(key, value).second) << key;
  };
  for (uint64_t k = 0; k < 5000; ++k) add(0x10000 + 16 * k, static_cast<int32_t>(k));
  for (uint64_t h = 1; h < 300; ++h) add((h << 32) | 0x10000, -static_cast<int32_t>(h));
  add(UINT64_MAX, 7);
  add(UINT64_MAX, 8);
  add(0x10000 + 16 * 7, 99);
  ASSERT_EQ(map.Size(), expected.size());
  for (const auto& [key, value] : expected) {
    const int32_t* found = map.Find(key);
    ASSERT_NE(found, nullptr) << key;
    EXPECT_EQ(*found, value) << key;
  }
  const uint64_t probes[] = {0x10000 + 16 * 5000, 0x10008, uint64_t{300} << 32 | 0x10000,
                             UINT64_MAX - 1, uint64_t{1} << 32};
  for (uint64_t key : probes)
    EXPECT_EQ(map.Find(key) != nullptr, expected.count(key) != 0) << key;
}

}  // namespace
}  // namespace lectara
