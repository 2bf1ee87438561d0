// The memory figure of one open, measured in the child run: the working set and the engine's
// heap above what the process held just before loading, after each phase, and the peak.
#pragma once

#include <cstdint>
#include <string>

namespace lectara::bench {

enum class OpenPhase { Loaded = 0, Formatted = 1, Painted = 2 };
inline constexpr int OpenPhaseCount = 3;

struct MemoryFigures {
  // Peak working set above the base; -1 when the system reports no peak.
  int64_t Peak = -1;
  // The open never passed the peak the process had reached before it, so the reported peak
  // is the largest working set seen at the end of a phase (a lower bound).
  bool PeakFromPhases = false;
  int64_t WorkingSet[OpenPhaseCount] = {0, 0, 0};  // above the base, at the end of each phase
  int64_t Heap[OpenPhaseCount] = {0, 0, 0};        // C++ heap bytes above the base
  int64_t HeapPeak = 0;                            // C++ heap peak above the base
  int64_t Allocations = 0;                         // C++ allocations during the open
  int64_t Items = 0, DrawItems = 0;                // of the opened document
};

// Takes the base when made and a sample at the end of each phase.
class TMemoryProbe {
 public:
  TMemoryProbe();
  void After(OpenPhase phase);
  MemoryFigures Finish() const;

 private:
  int64_t FBaseWorkingSet = 0, FBasePeak = 0, FBaseHeap = 0, FBaseAllocations = 0;
  MemoryFigures FFigures;
};

// The child's answer on its standard output, and its reading by the parent (False when the
// text holds none).
std::string MemoryFiguresToLine(const MemoryFigures& figures);
bool MemoryFiguresFromText(const std::string& text, MemoryFigures& figures);

}  // namespace lectara::bench
