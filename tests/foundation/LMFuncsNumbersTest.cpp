// Roman numerals, letter numbering and the small integer helpers.
#include <gtest/gtest.h>

#include "foundation/LMFuncs.Numbers.h"
#include "foundation/LMFuncs.Tags.h"
#include "platform/SysUtils.h"

namespace lectara {
namespace {

// Checks number-to-text conversion and small helpers against fixed expected values. The two
// converters run over tables of cases, and a failure prints the number that caused it. The sign
// and clamp helpers are checked at compile time, so a wrong answer there stops the build. The last
// test compares tags and counts destructor calls to follow an object through its release.
struct TNumberCase {
  int32_t N;
  const wchar_t* Expected;
};

TEST(LMFuncsNumbers, IntToRoman) {
  static const TNumberCase kCases[] = {
      {1, L"I"},        {3, L"III"},    {4, L"IV"},       {9, L"IX"},   {14, L"XIV"},
      {40, L"XL"},      {90, L"XC"},    {400, L"CD"},     {944, L"CMXLIV"},
      {1994, L"MCMXCIV"}, {3999, L"MMMCMXCIX"}, {4000, L"MMMM"}, {0, L"?"}, {-7, L"?"},
      {100000, L"100000"}, {INT32_MAX, L"2147483647"},
  };
  for (const auto& c : kCases) EXPECT_EQ(IntToRoman(c.N), c.Expected) << c.N;
}

// Counters come from files: the numeral stays bounded however large the counter.
TEST(LMFuncsNumbers, IntToRomanKeepsNumeralsUpTo99999) {
  const TLMUnicodeString largest = IntToRoman(99999);
  EXPECT_EQ(largest, TLMUnicodeString(99, L'M') + L"CMXCIX");
  // Longest numeral in the range: 99 letters M for the thousands plus the 12 letters of
  // DCCCLXXXVIII for 888 make 111.
  EXPECT_EQ(IntToRoman(99888).size(), 111u);
  EXPECT_EQ(IntToRoman(99998), TLMUnicodeString(99, L'M') + L"CMXCVIII");
}

TEST(LMFuncsNumbers, IntToLetters) {
  // The letters form a base 26 without a zero digit: 52 is 1*26 + 26, hence AZ, and 703 is 1*676 +
  // 1*26 + 1, hence AAA.
  static const TNumberCase kCases[] = {
      {1, L"A"},   {26, L"Z"},   {27, L"AA"},  {28, L"AB"}, {52, L"AZ"},
      {53, L"BA"}, {702, L"ZZ"}, {703, L"AAA"}, {0, L""},   {-1, L""},
  };
  for (const auto& c : kCases) EXPECT_EQ(IntToLetters(c.N), c.Expected) << c.N;
}

TEST(LMFuncsNumbers, IntegerHelpers) {
  static_assert(SignOf(-42) == -1 && SignOf(0) == 0 && SignOf(7) == 1);
  static_assert(SignOf(INT32_MIN) == -1 && ZeroIfNegative(INT32_MIN) == 0);
  static_assert(ZeroIfNegative(-1) == 0 && ZeroIfNegative(0) == 0 && ZeroIfNegative(5) == 5);
}

TEST(LMFuncsNumbers, TagsAndRelease) {
  EXPECT_TRUE(AreTagsEqual(L"tag", CopyTag(L"tag")));
  EXPECT_FALSE(AreTagsEqual(L"Tag", L"tag"));
  EXPECT_TRUE(AreTagsEqual(L"", L""));

  static int destroyed = 0;
  struct Probe {
    ~Probe() { ++destroyed; }
  };
  Probe* probe = new Probe;
  FreeAndNilObject(probe);
  EXPECT_EQ(probe, nullptr);
  EXPECT_EQ(destroyed, 1);
  // The pointer is already null here, so the second release must leave the count at 1.
  FreeAndNilObject(probe);
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace lectara
