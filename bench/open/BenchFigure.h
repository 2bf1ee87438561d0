// One figure of a benchmark against its target, marked met or not, in the benchmarks' common
// layout.
#pragma once

#include <cstdio>

namespace lectara::bench {

inline void PrintFigure(const char* Name, double Value, bool AtMost, double Goal) {
  const bool met = AtMost ? Value <= Goal : Value >= Goal;
  std::printf("  %-56s %8.3f  %s %-5g %s\n", Name, Value, AtMost ? "at most " : "at least", Goal,
              met ? "met" : "NOT MET");
}

}  // namespace lectara::bench
