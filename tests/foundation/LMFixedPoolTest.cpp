// The pool of fixed-size blocks that items and draw items come from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <set>
#include <thread>
#include <vector>

#include "common/HostileInput.h"
#include "foundation/LMFixedPool.h"

namespace lectara {
namespace {

// Fills each block with its own byte pattern, so that two blocks overlapping would show.
void Stamp(void* Block, size_t Size, uint8_t Mark) { std::memset(Block, Mark, Size); }
bool HasStamp(const void* Block, size_t Size, uint8_t Mark) {
  const auto* p = static_cast<const uint8_t*>(Block);
  return std::all_of(p, p + Size, [&](uint8_t b) { return b == Mark; });
}

TEST(LMFixedPoolTest, BlocksAreDistinctAlignedAndSpanSlabs) {
  TLMFixedPool pool(44);
  ASSERT_EQ(pool.BlockSize(), 48u) << "rounded up to 8";
  const int n = static_cast<int>(pool.BlocksPerSlab()) * 2 + 3;
  std::vector<void*> blocks;
  for (int i = 0; i < n; ++i) {
    blocks.push_back(pool.Allocate());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks.back()) % 8, 0u);
    Stamp(blocks.back(), pool.BlockSize(), static_cast<uint8_t>(i));
  }
  EXPECT_EQ(pool.SlabCount(), 3);
  EXPECT_EQ(pool.LiveBlocks(), n);
  for (int i = 0; i < n; ++i)
    EXPECT_TRUE(HasStamp(blocks[i], pool.BlockSize(), static_cast<uint8_t>(i))) << i;
  EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
  for (void* b : blocks) pool.Release(b);
  EXPECT_EQ(pool.LiveBlocks(), 0);
  pool.ReleaseSpareSlab();
}

TEST(LMFixedPoolTest, GivenBackBlocksAreReusedBeforeNewOnes) {
  TLMFixedPool pool(24);
  void* a = pool.Allocate();
  void* b = pool.Allocate();
  pool.Release(a);
  EXPECT_EQ(pool.Allocate(), a);
  pool.Release(b);
  pool.Release(a);
  pool.Release(nullptr);
  EXPECT_EQ(pool.LiveBlocks(), 0);
  pool.ReleaseSpareSlab();
}

// Emptied slabs go back to the system, but one is kept, so that a block made and freed over
// and over at a slab's end does not take and give back a slab each time.
TEST(LMFixedPoolTest, EmptySlabsGoBackButOne) {
  TLMFixedPool pool(64);
  const int perSlab = static_cast<int>(pool.BlocksPerSlab());
  std::vector<void*> blocks;
  for (int i = 0; i < perSlab * 3; ++i) blocks.push_back(pool.Allocate());
  ASSERT_EQ(pool.SlabCount(), 3);
  EXPECT_FALSE(pool.HasSpareSlab());
  // Empties the first slab, then the second: the first is kept, the second given back.
  for (int i = 0; i < perSlab * 2; ++i) pool.Release(blocks[i]);
  EXPECT_EQ(pool.SlabCount(), 1);
  EXPECT_TRUE(pool.HasSpareSlab());
  // The third slab is full: the next block takes the spare one.
  void* more = pool.Allocate();
  EXPECT_EQ(pool.SlabCount(), 2);
  EXPECT_FALSE(pool.HasSpareSlab());
  pool.Release(more);
  for (int i = perSlab * 2; i < perSlab * 3; ++i) pool.Release(blocks[i]);
  EXPECT_EQ(pool.SlabCount(), 0);
  EXPECT_TRUE(pool.HasSpareSlab());
  pool.ReleaseSpareSlab();
  EXPECT_FALSE(pool.HasSpareSlab());
}

// Every block counts as a live allocation for the test executables' leak checks, whatever
// slab it lies in; the slabs themselves do not.
TEST(LMFixedPoolTest, EachBlockCountsAsALiveAllocation) {
  TLMFixedPool pool(40);
  const int64_t live = test::LiveAllocations;
  void* first = pool.Allocate();
  void* second = pool.Allocate();
  EXPECT_EQ(test::LiveAllocations - live, 2);
  pool.Release(first);
  EXPECT_EQ(test::LiveAllocations - live, 1);
  pool.Release(second);
  EXPECT_EQ(test::LiveAllocations, live);
  pool.ReleaseSpareSlab();
}

// A class's operators hand the pool only objects of the size it was made for (a derived class
// with fields of its own goes to the heap), and each back where it came from.
TEST(LMFixedPoolTest, ObjectsOfOtherSizesGoToTheHeap) {
  TLMFixedPool pool(36);
  const int64_t live = test::LiveAllocations;
  void* own = pool.AllocateObject(36);
  void* larger = pool.AllocateObject(48);
  void* smaller = pool.AllocateObject(40);  // the pool's rounded block size, not its objects'
  EXPECT_EQ(pool.LiveBlocks(), 1);
  EXPECT_EQ(test::LiveAllocations - live, 3);
  pool.ReleaseObject(larger, 48);
  pool.ReleaseObject(own, 36);
  pool.ReleaseObject(smaller, 40);
  EXPECT_EQ(pool.LiveBlocks(), 0);
  EXPECT_EQ(test::LiveAllocations, live);
  pool.ReleaseSpareSlab();
}

TEST(LMFixedPoolTest, ABlockLargerThanASlabIsRefused) {
  TLMFixedPool pool(TLMFixedPool::SlabBytes);
  EXPECT_THROW(pool.Allocate(), std::bad_alloc);
}

// Threads making and freeing blocks at once never get the same block.
TEST(LMFixedPoolTest, ThreadsNeverShareABlock) {
  TLMFixedPool pool(32);
  constexpr int rounds = 20000;
  bool clean[2] = {true, true};
  auto work = [&](int t) {
    std::deque<void*> mine;
    for (int i = 0; i < rounds; ++i) {
      void* b = pool.Allocate();
      Stamp(b, pool.BlockSize(), static_cast<uint8_t>(t + 1));
      mine.push_back(b);
      if (i % 3 == 2) {
        clean[t] =
            clean[t] && HasStamp(mine.front(), pool.BlockSize(), static_cast<uint8_t>(t + 1));
        pool.Release(mine.front());
        mine.pop_front();
      }
    }
    for (void* b : mine) {
      clean[t] = clean[t] && HasStamp(b, pool.BlockSize(), static_cast<uint8_t>(t + 1));
      pool.Release(b);
    }
  };
  std::thread other(work, 1);
  work(0);
  other.join();
  EXPECT_TRUE(clean[0]);
  EXPECT_TRUE(clean[1]);
  EXPECT_EQ(pool.LiveBlocks(), 0);
  EXPECT_EQ(pool.SlabCount(), 0);
  pool.ReleaseSpareSlab();
}

}  // namespace
}  // namespace lectara
