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

}  // namespace lectara::bench
