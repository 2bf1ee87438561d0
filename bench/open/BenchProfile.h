// The benchmark's profile of one open: the engine's call counters and phase timers (in a
// profiling build) and a sampling profiler of the opening thread.
#pragma once

#include <functional>
#include <string>

namespace lectara::bench {

// Runs Open once on this thread while a sampler thread records its call stacks every
// millisecond, then prints the engine's counters and phase times (when the build keeps them)
// and the functions that took the most samples, by themselves and with their callees.
// SymbolsPath: the output of `nm -C` for this program (functions of other modules are named
// by their module); empty for none.
void ProfileOpen(const std::function<void()>& Open, const std::wstring& SymbolsPath);

// Off, the sampler takes no samples until it is on again: the run's parts that are not to be
// profiled (preparing each timed step) stay out of the profile.
void SetProfileSampling(bool On);

}  // namespace lectara::bench
