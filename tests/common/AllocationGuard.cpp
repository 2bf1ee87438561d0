// The test executables' global operator new: counts live allocations and refuses, while a
// hostile-input test has set a cap, any single allocation above it.
#include <cstdlib>
#include <new>

#include "common/HostileInput.h"

namespace lectara::test {

std::atomic<size_t> AllocationCap{0};
std::atomic<size_t> LargestRefusedAllocation{0};
std::atomic<int64_t> LiveAllocations{0};

}  // namespace lectara::test

using lectara::test::AllocationCap;
using lectara::test::LargestRefusedAllocation;
using lectara::test::LiveAllocations;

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
  return p;
}

void operator delete(void* p) noexcept {
  if (!p) return;
  LiveAllocations.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}

void operator delete(void* p, size_t) noexcept { operator delete(p); }
