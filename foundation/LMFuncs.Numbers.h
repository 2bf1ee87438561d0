// Roman numerals and letter numbering of list markers and fields, and small integer helpers.
#pragma once

#include <cstdint>

#include "foundation/LMTypes.h"

namespace lectara {

// Upper-case Roman numeral, greedy from the largest value (4000 is "MMMM"); "?" for n <= 0.
TLMUnicodeString IntToRoman(int32_t n);
// Bijective base 26 with A..Z: 1 "A", 26 "Z", 27 "AA", 703 "AAA"; empty for n <= 0.
TLMUnicodeString IntToLetters(int32_t n);

constexpr int32_t SignOf(int32_t n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); }
constexpr int32_t ZeroIfNegative(int32_t n) { return n < 0 ? 0 : n; }

}  // namespace lectara
