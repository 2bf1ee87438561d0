// The memory figure of one open, measured in the child run: the working set and the engine's
// heap above what the process held just before loading, after each phase, and the peak.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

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

enum class TProbeSampling { Phases, EveryMillisecond };

// Takes the base when made and a sample at the end of each phase; with EveryMillisecond, a
// thread also samples the working set until Finish, for a system that may still report a peak
// from before the base.
class TMemoryProbe {
 public:
  explicit TMemoryProbe(TProbeSampling Sampling = TProbeSampling::Phases);
  ~TMemoryProbe();
  TMemoryProbe(const TMemoryProbe&) = delete;
  TMemoryProbe& operator=(const TMemoryProbe&) = delete;
  void After(OpenPhase phase);
  MemoryFigures Finish();

 private:
  void StopSampling();
  int64_t FBaseWorkingSet = 0, FBasePeak = 0, FBaseHeap = 0, FBaseAllocations = 0;
  MemoryFigures FFigures;
  std::atomic<bool> FSampling{false};
  std::atomic<int64_t> FSampled{0};  // the largest working set the thread saw
  std::thread FSampler;
};

// The child's answer on its standard output, and its reading by the parent (False when the
// text holds none).
std::string MemoryFiguresToLine(const MemoryFigures& figures);
bool MemoryFiguresFromText(const std::string& text, MemoryFigures& figures);

// Runs this program as a child with Arguments and reads the figures it prints with
// MemoryFiguresToLine; False when it gives none.
bool MemoryOfChild(const std::wstring& Arguments, MemoryFigures& figures);

}  // namespace lectara::bench
