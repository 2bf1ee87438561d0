// The child run's memory sampling and the line it hands to the parent.
#include "bench/open/BenchMemory.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "bench/open/BenchChild.h"
#include "bench/open/BenchHeap.h"
#include "platform/Win32.h"
// After the platform header, which brings in the types it uses.
#include <psapi.h>

namespace lectara::bench {
namespace {

// The structure is zeroed first, so a query that fills nothing in reads as zeros; Finish takes a
// peak of 0 as not reported.
PROCESS_MEMORY_COUNTERS Counters() {
  PROCESS_MEMORY_COUNTERS c{};
  c.cb = sizeof(c);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &c, sizeof(c));
  return c;
}

constexpr const char* LineTag = "memory ";

}  // namespace

TMemoryProbe::TMemoryProbe(TProbeSampling Sampling) {
  const PROCESS_MEMORY_COUNTERS c = Counters();
  FBaseWorkingSet = static_cast<int64_t>(c.WorkingSetSize);
  FBasePeak = static_cast<int64_t>(c.PeakWorkingSetSize);
  // Must come before the counters are read, so that the heap peak in Finish counts from this base
  // and not from earlier work.
  ResetHeapPeak();
  const HeapCounters heap = ReadHeapCounters();
  FBaseHeap = heap.Live;
  FBaseAllocations = heap.Allocations;
  FSampled = FBaseWorkingSet;
  if (Sampling == TProbeSampling::EveryMillisecond) {
    // Set before the thread starts, since its loop would otherwise see false and end at once.
    FSampling = true;
    FSampler = std::thread([this] {
      while (FSampling) {
        FSampled = std::max<int64_t>(FSampled, static_cast<int64_t>(Counters().WorkingSetSize));
        ::Sleep(1);
      }
    });
  }
}

TMemoryProbe::~TMemoryProbe() { StopSampling(); }

void TMemoryProbe::StopSampling() {
  // Makes a second call harmless: Finish stops the thread and the destructor calls this again.
  // Without sampling there is no thread to join.
  if (!FSampler.joinable()) return;
  FSampled = std::max<int64_t>(FSampled, static_cast<int64_t>(Counters().WorkingSetSize));
  FSampling = false;
  // The thread uses this object's members, so it has to end before they are destroyed.
  FSampler.join();
}

void TMemoryProbe::After(OpenPhase phase) {
  const auto i = static_cast<int>(phase);
  FFigures.WorkingSet[i] = static_cast<int64_t>(Counters().WorkingSetSize) - FBaseWorkingSet;
  FFigures.Heap[i] = ReadHeapCounters().Live - FBaseHeap;
}

MemoryFigures TMemoryProbe::Finish() {
  StopSampling();
  MemoryFigures f = FFigures;
  const PROCESS_MEMORY_COUNTERS c = Counters();
  const HeapCounters heap = ReadHeapCounters();
  f.HeapPeak = heap.Peak - FBaseHeap;
  f.Allocations = heap.Allocations - FBaseAllocations;
  const auto peak = static_cast<int64_t>(c.PeakWorkingSetSize);
  // The largest growth seen at a phase's end or by the sampler, never below 0. It is a lower
  // bound, as growth between samples goes unseen.
  const int64_t phases = std::max(
      {int64_t{0}, f.WorkingSet[0], f.WorkingSet[1], f.WorkingSet[2], FSampled - FBaseWorkingSet});
  // With a base of 40 MB and an earlier peak of 60 MB, a reported 75 MB gives 35 MB, or more if a
  // phase showed more. A reported 60 MB is still the old peak, so the phases' figure is used and
  // flagged.
  if (peak == 0) {
    f.Peak = -1;
  } else if (peak > FBasePeak) {
    // A system may record the peak lazily, below a working set seen at a phase's end.
    f.Peak = std::max(peak - FBaseWorkingSet, phases);
  } else {
    // The peak is still one from before the open: it says nothing about the open.
    f.PeakFromPhases = true;
    f.Peak = phases;
  }
  return f;
}

std::string MemoryFiguresToLine(const MemoryFigures& f) {
  char line[400];
  // The order of these 12 values must match the sscanf in MemoryFiguresFromText. At their longest
  // they take 240 characters with tag and newline, well within the buffer.
  std::snprintf(line, sizeof(line),
                "%s%" PRId64 " %d %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64
                " %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64 "\n",
                LineTag, f.Peak, f.PeakFromPhases ? 1 : 0, f.WorkingSet[0], f.WorkingSet[1],
                f.WorkingSet[2], f.Heap[0], f.Heap[1], f.Heap[2], f.HeapPeak, f.Allocations,
                f.Items, f.DrawItems);
  return line;
}

bool MemoryFiguresFromText(const std::string& text, MemoryFigures& f) {
  // Searching for the tag lets other output stand before the figures.
  const size_t at = text.find(LineTag);
  if (at == std::string::npos) return false;
  int fromPhases = 0;
  const int read =
      std::sscanf(text.c_str() + at + std::char_traits<char>::length(LineTag),
                  "%" SCNd64 " %d %" SCNd64 " %" SCNd64 " %" SCNd64 " %" SCNd64 " %" SCNd64
                  " %" SCNd64 " %" SCNd64 " %" SCNd64 " %" SCNd64 " %" SCNd64,
                  &f.Peak, &fromPhases, &f.WorkingSet[0], &f.WorkingSet[1], &f.WorkingSet[2],
                  &f.Heap[0], &f.Heap[1], &f.Heap[2], &f.HeapPeak, &f.Allocations, &f.Items,
                  &f.DrawItems);
  f.PeakFromPhases = fromPhases != 0;
  // A line cut short gives false, though the figures read up to that point have already been
  // overwritten.
  return read == 12;
}

bool MemoryOfChild(const std::wstring& Arguments, MemoryFigures& figures) {
  return MemoryFiguresFromText(RunSelfAsChild(Arguments), figures);
}

}  // namespace lectara::bench
