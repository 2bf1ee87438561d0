// Roman numerals and letter numbering of list markers and fields, and small integer helpers.
#include "foundation/LMFuncs.Numbers.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace lectara {

namespace {

struct TRomanDigit {
  int32_t Value;
  std::wstring_view Letters;
};

// Ascending, as the numerals are built from the largest value down.
constexpr std::array<TRomanDigit, 13> kRomanDigits = {{{1, L"I"},
                                                      {4, L"IV"},
                                                      {5, L"V"},
                                                      {9, L"IX"},
                                                      {10, L"X"},
                                                      {40, L"XL"},
                                                      {50, L"L"},
                                                      {90, L"XC"},
                                                      {100, L"C"},
                                                      {400, L"CD"},
                                                      {500, L"D"},
                                                      {900, L"CM"},
                                                      {1000, L"M"}}};

}  // namespace

// Numerals go on writing one "M" per thousand (4000 is MMMM); past this a counter read from a
// file would build megabyte strings, so larger counters are written in decimal digits.
constexpr int32_t kLargestRomanNumeral = 99999;

TLMUnicodeString IntToRoman(int32_t n) {
  if (n <= 0) return L"?";
  if (n > kLargestRomanNumeral) return std::to_wstring(n);
  TLMUnicodeString result;
  for (auto digit = kRomanDigits.rbegin(); digit != kRomanDigits.rend(); ++digit) {
    while (n >= digit->Value) {
      result += digit->Letters;
      n -= digit->Value;
    }
  }
  return result;
}

TLMUnicodeString IntToLetters(int32_t n) {
  TLMUnicodeString result;
  while (n > 0) {
    --n;
    result += static_cast<wchar_t>(L'A' + n % 26);
    n /= 26;
  }
  std::reverse(result.begin(), result.end());
  return result;
}

}  // namespace lectara
