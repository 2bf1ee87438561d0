// Number conversions and the zero-terminated search on the engine's 8-bit text.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "foundation/LMTypes.h"
#include "platform/SysUtils.h"

using namespace lectara;

using namespace std::string_literals;

TEST(LMTypes, IntegerText) {
  EXPECT_EQ(IntToStrA(0), "0");
  EXPECT_EQ(IntToStrA(-42), "-42");
  EXPECT_EQ(IntToStrA(std::numeric_limits<int32_t>::min()), "-2147483648");

  EXPECT_EQ(IntToHexA(255, 4), "00FF");
  EXPECT_EQ(IntToHexA(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHexA(0xABC, 0), "ABC");

  EXPECT_EQ(StrToIntA("-17"), -17);
  EXPECT_EQ(StrToIntA("$1F"), 31);
  EXPECT_EQ(StrToIntDefA("12x", 7), 7);
  EXPECT_EQ(StrToIntDefA("12", 7), 12);
  EXPECT_EQ(StrToIntDefA("", 7), 7);
  try {
    StrToIntA("12x");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), L"'12x' is not a valid integer value");
  }
  EXPECT_THROW(StrToIntA("1\0"s), EConvertError) << "an embedded zero byte is no digit";
}

TEST(LMTypes, FloatText) {
  EXPECT_EQ(FloatToStrA(0.1), "0.1");
  EXPECT_EQ(FloatToStrA(1e20), "1E20");
  EXPECT_EQ(FloatToStrA(-0.25), "-0.25");
  EXPECT_EQ(StrToFloatA("2.5E-3"), 0.0025);
  try {
    StrToFloatA("1.2.3");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), L"'1.2.3' is not a valid floating point value");
  }

  const TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = L',';
  EXPECT_EQ(FloatToStrA(0.1), "0,1");
  EXPECT_EQ(StrToFloatA("0,5"), 0.5);
  FormatSettings = saved;
}

TEST(LMTypes, PosSearchesZeroTerminatedText) {
  struct Row {
    std::string subText;
    std::string text;
    int32_t position;
  };
  const Row rows[] = {
      {"b", "abc", 2},      {"", "abc", 0},      {"a", "", 0},       {"", "", 0},
      {"a", "abc", 1},      {"bc", "abc", 2},    {"abcd", "abc", 0}, {"cab", "abcabc", 3},
      {"x", "abc", 0},      {"c", "ab\0c"s, 0},   // the one-character scan stops at the zero byte
      {"bc", "ab\0bc"s, 0},                       // so does the search of a longer text
      {"\0"s, "ab\0c"s, 3},                       // the zero character finds the first zero byte
      {"\0"s, "abc", 0},                          // the terminator itself is no match
      {"\0"s, "\0abc"s, 1}, {"b\0x"s, "abc", 2},  // a longer subText ends at its own zero byte
      {"\0b"s, "abc", 0},                         // and is empty when it starts with one
      {"a", "\0a"s, 0},
  };
  for (const Row& row : rows) EXPECT_EQ(PosA(row.subText, row.text), row.position) << row.text;
}
