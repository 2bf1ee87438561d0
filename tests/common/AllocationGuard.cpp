// The test executables' global operator new: counts live allocations, refuses, while a
// hostile-input test has set a cap, any single allocation above it, and finds writes to freed
// blocks (and, on request, every read or write past a block or after its free).
#include <malloc.h>

#include <cstdio>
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

namespace {

// The blocks freed while PoisonFreedBlocks is set, poisoned and kept from the heap.
struct THeldBlock {
  uint8_t* Block;
  size_t Size;
};
constexpr size_t HeldCapacity = size_t{1} << 18;
THeldBlock Held[HeldCapacity];
size_t HeldCount = 0;
SRWLOCK HeldLock = SRWLOCK_INIT;
// The first write found in a held block, kept until the scope's end reports it.
char FirstWrite[160] = {};

void FreeHeldLocked() {
  for (size_t i = 0; i < HeldCount; ++i) {
    const THeldBlock& h = Held[i];
    for (size_t at = 0; at < h.Size && !FirstWrite[0]; ++at)
      if (h.Block[at] != 0xDD)
        std::snprintf(FirstWrite, sizeof FirstWrite,
                      "a block of %llu bytes was written at offset %llu after it was freed",
                      static_cast<unsigned long long>(h.Size), static_cast<unsigned long long>(at));
    std::free(h.Block);
  }
  HeldCount = 0;
}

}  // namespace

void HoldFreedBlock(void* p, size_t size) {
  std::memset(p, 0xDD, size);
  ::AcquireSRWLockExclusive(&HeldLock);
  if (HeldCount == HeldCapacity) FreeHeldLocked();
  Held[HeldCount++] = {static_cast<uint8_t*>(p), size};
  ::ReleaseSRWLockExclusive(&HeldLock);
}

bool ReleaseHeldBlocks(std::string& Found) {
  ::AcquireSRWLockExclusive(&HeldLock);
  FreeHeldLocked();
  Found = FirstWrite;
  FirstWrite[0] = 0;
  ::ReleaseSRWLockExclusive(&HeldLock);
  return Found.empty();
}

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

namespace {

// LECTARA_PAGE_HEAP=1: every block gets pages of its own, ending at the block's end, and a freed
// block's pages are decommitted, never reused: a write after free, or past the end, faults at the
// instruction that makes it instead of corrupting the heap for a later allocation to find.
bool PageHeap() {
  static const int on = [] {
    char value[8] = {};
    return ::GetEnvironmentVariableA("LECTARA_PAGE_HEAP", value, sizeof value) > 0 &&
           value[0] == '1';
  }();
  return on;
}
constexpr size_t PageSize = 4096;
// The freed blocks whose pages are kept from reuse, with who freed them.
struct TFreedPages {
  static constexpr int Depth = 8;
  uint8_t* Base;
  uint8_t* End;
  void* Frames[Depth];
  DWORD Thread;
};
constexpr size_t FreedCapacity = size_t{1} << 16;
TFreedPages Freed[FreedCapacity];
size_t FreedNext = 0;
SRWLOCK FreedLock = SRWLOCK_INIT;
void* PageHeapNew(size_t size) {
  const size_t body = (size + 15) & ~size_t{15};
  const size_t pages = (body + 16 + PageSize - 1) / PageSize;
  auto* base = static_cast<uint8_t*>(
      ::VirtualAlloc(nullptr, (pages + 1) * PageSize, MEM_RESERVE, PAGE_NOACCESS));
  if (!base || !::VirtualAlloc(base, pages * PageSize, MEM_COMMIT, PAGE_READWRITE)) {
    // Each block is two mappings: the system's limit on them (vm.max_map_count) must be
    // raised for a whole test program.
    std::fprintf(stderr, "Page heap: %llu bytes refused (system error %lu)\n",
                 static_cast<unsigned long long>(size), ::GetLastError());
    return nullptr;
  }
  uint8_t* p = base + pages * PageSize - body;
  reinterpret_cast<size_t*>(p - 16)[0] = size;
  reinterpret_cast<uint8_t**>(p - 16)[1] = base;
  return p;
}
void PageHeapDelete(void* p) {
  auto* block = static_cast<uint8_t*>(p);
  const size_t size = reinterpret_cast<size_t*>(block - 16)[0];
  uint8_t* base = reinterpret_cast<uint8_t**>(block - 16)[1];
  if (PoisonFreedBlocks.load(std::memory_order_relaxed)) std::memset(p, 0xDD, size);
  const size_t end = static_cast<size_t>(block + ((size + 15) & ~size_t{15}) - base);
  ::VirtualFree(base, end, MEM_DECOMMIT);
  // The address space of the oldest freed blocks is given back: a late write to one of those
  // goes unseen, but the freed blocks of a run would otherwise exhaust it.
  TFreedPages freed{base, base + end, {}, ::GetCurrentThreadId()};
  ::RtlCaptureStackBackTrace(1, TFreedPages::Depth, freed.Frames, nullptr);
  ::AcquireSRWLockExclusive(&FreedLock);
  if (uint8_t* oldest = Freed[FreedNext].Base) ::VirtualFree(oldest, 0, MEM_RELEASE);
  Freed[FreedNext] = freed;
  FreedNext = (FreedNext + 1) % FreedCapacity;
  ::ReleaseSRWLockExclusive(&FreedLock);
}

}  // namespace

namespace lectara::test {

bool DescribeFreedBlock(const void* Address, std::string& Description) {
  if (!PageHeap()) return false;
  const auto* at = static_cast<const uint8_t*>(Address);
  ::AcquireSRWLockShared(&FreedLock);
  const TFreedPages* found = nullptr;
  for (const TFreedPages& f : Freed)
    if (f.Base && at >= f.Base && at < f.End + PageSize) found = &f;
  TFreedPages copy{};
  if (found) copy = *found;
  ::ReleaseSRWLockShared(&FreedLock);
  if (!found) return false;
  char line[64];
  std::snprintf(line, sizeof line, "freed on thread %lu by:", copy.Thread);
  Description = line;
  for (void* frame : copy.Frames) {
    if (!frame) break;
    std::snprintf(line, sizeof line, " %p", frame);
    Description += line;
  }
  return true;
}

}  // namespace lectara::test

void* operator new(size_t size) {
  const size_t cap = AllocationCap.load(std::memory_order_relaxed);
  if (cap != 0 && size > cap) {
    size_t largest = LargestRefusedAllocation.load();
    while (size > largest && !LargestRefusedAllocation.compare_exchange_weak(largest, size)) {
    }
    throw std::bad_alloc();
  }
  void* p = PageHeap() ? PageHeapNew(size) : std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  LiveAllocations.fetch_add(1, std::memory_order_relaxed);
  AllocationsMade.fetch_add(1, std::memory_order_relaxed);
  return p;
}

void operator delete(void* p) noexcept {
  if (!p) return;
  LiveAllocations.fetch_sub(1, std::memory_order_relaxed);
  if (PageHeap()) return PageHeapDelete(p);
  if (PoisonFreedBlocks.load(std::memory_order_relaxed))
    return lectara::test::HoldFreedBlock(p, _msize(p));
  std::free(p);
}

void operator delete(void* p, size_t) noexcept { operator delete(p); }
