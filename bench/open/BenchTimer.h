// A high-resolution stopwatch over the performance counter.
#pragma once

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

}  // namespace lectara::bench
