// The platform's pseudo-random generator.
#include "platform/SysUtils.Random.h"

#include "platform/Win32.h"

namespace lectara {

uint32_t RandSeed = 0;

void Randomize() {
  LARGE_INTEGER counter{};
  ::QueryPerformanceCounter(&counter);
  RandSeed = static_cast<uint32_t>(counter.QuadPart);
}

int32_t Random(int32_t range) {
  RandSeed = RandSeed * 134775813u + 1u;
  if (range <= 0) return 0;
  // The high 32 bits of seed × range: uniform over 0..range-1.
  return static_cast<int32_t>((uint64_t(RandSeed) * uint64_t(range)) >> 32);
}

}  // namespace lectara
