// Counters of the C++ heap in the benchmark program: the benchmark replaces the global
// allocation functions, so every container and object of the engine is counted.
#pragma once

#include <cstdint>

namespace lectara::bench {

struct HeapCounters {
  int64_t Live = 0;         // bytes held now
  int64_t Peak = 0;         // most bytes held since the last ResetHeapPeak
  int64_t Allocations = 0;  // allocations made since the program started
};

HeapCounters ReadHeapCounters();
// The peak starts again from the bytes held now.
void ResetHeapPeak();

// While on, each allocation's call stack (up to AllocationFrames return addresses, innermost
// first) is kept, the first AllocationStackLimit of them; turning it on forgets earlier ones.
constexpr int AllocationFrames = 12;
constexpr int AllocationStackLimit = 200'000;
void RecordAllocationStacks(bool On);
// The stacks kept: Count of them, each AllocationFrames entries (0 past its end).
const uintptr_t* RecordedAllocationStacks(int& Count);

}  // namespace lectara::bench
