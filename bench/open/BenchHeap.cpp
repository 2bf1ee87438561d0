// The benchmark's global allocation functions: malloc and free with byte counters, so that
// the memory figure can be split into the engine's heap and the rest (bitmaps, fonts, code).
#include "bench/open/BenchHeap.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "foundation/LMFixedPool.h"
#include "platform/Win32.h"

namespace lectara::bench {
namespace {

std::atomic<int64_t> Live{0};
std::atomic<int64_t> Peak{0};
std::atomic<int64_t> Count{0};

// Static, so that recording allocates nothing itself; its pages are touched only when used.
uintptr_t Stacks[AllocationStackLimit][AllocationFrames];
std::atomic<int> StackCount{0};
std::atomic<bool> Recording{false};

void RecordStack() {
  const int at = StackCount.fetch_add(1, std::memory_order_relaxed);
  if (at >= AllocationStackLimit) return;
  void* frames[AllocationFrames] = {};
  // Skips this function and Note (a pooled block's stack starts in the pool).
  ::RtlCaptureStackBackTrace(2, AllocationFrames, frames, nullptr);
  for (int i = 0; i < AllocationFrames; ++i) Stacks[at][i] = reinterpret_cast<uintptr_t>(frames[i]);
}

[[gnu::noinline]] void Note(int64_t bytes) {
  const int64_t now = Live.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  Count.fetch_add(1, std::memory_order_relaxed);
  if (Recording.load(std::memory_order_relaxed)) RecordStack();
  int64_t peak = Peak.load(std::memory_order_relaxed);
  while (now > peak && !Peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

void* Allocate(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  Note(static_cast<int64_t>(_msize(p)));
  return p;
}

// The engine's pooled blocks (items, draw items) count as the allocations they stand for.
[[maybe_unused]] const bool PoolBlocksCounted = [] {
  SetPoolBlockHook([](std::ptrdiff_t bytes) {
    if (bytes > 0)
      Note(bytes);
    else
      Live.fetch_add(bytes, std::memory_order_relaxed);
  });
  return true;
}();

void Release(void* p) {
  if (!p) return;
  Live.fetch_sub(static_cast<int64_t>(_msize(p)), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

HeapCounters ReadHeapCounters() {
  return {Live.load(std::memory_order_relaxed), Peak.load(std::memory_order_relaxed),
          Count.load(std::memory_order_relaxed)};
}

void ResetHeapPeak() {
  Peak.store(Live.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void RecordAllocationStacks(bool On) {
  if (On) StackCount.store(0, std::memory_order_relaxed);
  Recording.store(On, std::memory_order_relaxed);
}

const uintptr_t* RecordedAllocationStacks(int& Count) {
  Count = std::min(StackCount.load(std::memory_order_relaxed), AllocationStackLimit);
  return &Stacks[0][0];
}

}  // namespace lectara::bench

void* operator new(size_t size) { return lectara::bench::Allocate(size); }
void* operator new[](size_t size) { return lectara::bench::Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return lectara::bench::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return lectara::bench::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { lectara::bench::Release(p); }
void operator delete[](void* p) noexcept { lectara::bench::Release(p); }
void operator delete(void* p, size_t) noexcept { lectara::bench::Release(p); }
void operator delete[](void* p, size_t) noexcept { lectara::bench::Release(p); }
