// The test executables' global operator new: counts live allocations and refuses, while a
// hostile-input test has set a cap, any single allocation above it.
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "common/HostileInput.h"
#include "foundation/LMFixedPool.h"

namespace lectara::test {

std::atomic<size_t> AllocationCap{0};
std::atomic<size_t> LargestRefusedAllocation{0};
std::atomic<int64_t> LiveAllocations{0};
std::atomic<int64_t> AllocationsMade{0};
std::atomic<bool> PoisonFreedBlocks{false};

}  // namespace lectara::test

using lectara::test::AllocationCap;
using lectara::test::AllocationsMade;
using lectara::test::LargestRefusedAllocation;
using lectara::test::LiveAllocations;
using lectara::test::PoisonFreedBlocks;

namespace {

// A block of the engine's pools (items, draw items) counts as the allocation it stands for, so
// that a leaked item shows whether or not its slab holds other live items.
[[maybe_unused]] const bool PoolBlocksCounted = [] {
  lectara::SetPoolBlockHook([](std::ptrdiff_t bytes) {
    LiveAllocations.fetch_add(bytes > 0 ? 1 : -1, std::memory_order_relaxed);
  });
  return true;
}();

}  // namespace

void* operator new(size_t size) {
  const size_t cap = AllocationCap.load(std::memory_order_relaxed);
  if (cap != 0 && size > cap) {
    size_t largest = LargestRefusedAllocation.load();
    while (size > largest && !LargestRefusedAllocation.compare_exchange_weak(largest, size)) {
    }
    throw std::bad_alloc();
  }
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  LiveAllocations.fetch_add(1, std::memory_order_relaxed);
  AllocationsMade.fetch_add(1, std::memory_order_relaxed);
  return p;
}

void operator delete(void* p) noexcept {
  if (!p) return;
  LiveAllocations.fetch_sub(1, std::memory_order_relaxed);
  if (PoisonFreedBlocks.load(std::memory_order_relaxed)) std::memset(p, 0xDD, _msize(p));
  std::free(p);
}

void operator delete(void* p, size_t) noexcept { operator delete(p); }
