// The platform's pseudo-random generator: one linear congruential sequence for the
// whole program (GUI thread only).
#pragma once

#include <cstdint>

namespace lectara {

// The generator's state; a given seed always yields the same sequence.
extern uint32_t RandSeed;
// Seeds the generator from the clock.
void Randomize();
// A number from 0 to Range - 1 (0 when Range is 0 or less).
int32_t Random(int32_t range);

}  // namespace lectara
