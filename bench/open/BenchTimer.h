// A high-resolution stopwatch over the performance counter.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Win32.h"

namespace lectara::bench {

class TBenchTimer {
 public:
  TBenchTimer() { ::QueryPerformanceCounter(&FStart); }
  double Seconds() const {
    LARGE_INTEGER now, freq;
    ::QueryPerformanceCounter(&now);
    ::QueryPerformanceFrequency(&freq);
    return static_cast<double>(now.QuadPart - FStart.QuadPart) / static_cast<double>(freq.QuadPart);
  }

 private:
  LARGE_INTEGER FStart;
};

// Processor time of the calling thread, seconds: on a shared machine it varies far less with
// the load than the time that passes.
inline double ThreadSeconds() {
  FILETIME created, exited, kernel, user;
  if (!::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
  const auto ticks = [](const FILETIME& t) {
    return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  return (ticks(kernel) + ticks(user)) / 1e7;
}

// The median of samples in seconds, in milliseconds; 0 for none.
inline double MedianMilliseconds(std::vector<double> Seconds) {
  if (Seconds.empty()) return 0;
  std::nth_element(Seconds.begin(), Seconds.begin() + Seconds.size() / 2, Seconds.end());
  return Seconds[Seconds.size() / 2] * 1000.0;
}

}  // namespace lectara::bench
