// The run-time library's integer and float text conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/SysUtils.h"

using namespace lectara;

namespace {

// Restores the global separator whatever a test does to it.
class FormatSettingsGuard {
 public:
  // Copies the whole global settings. The destructor puts them back even when a failed ASSERT or
  // an exception leaves the test early, so later tests still see the settings they expect.
  FormatSettingsGuard() : FSaved(FormatSettings) {}
  ~FormatSettingsGuard() { FormatSettings = FSaved; }

 private:
  TFormatSettings FSaved;
};

}  // namespace

TEST(IntToStr, DecimalAndHexadecimal) {
  EXPECT_EQ(IntToStr(int32_t{0}), L"0");
  // The lowest value has no positive counterpart in its own type, so a conversion that simply
  // negates it would overflow.
  EXPECT_EQ(IntToStr(std::numeric_limits<int32_t>::min()), L"-2147483648");
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), L"-9223372036854775808");

  struct Row {
    int32_t value;
    int digits;
    const wchar_t* text;
  };
  // The digit count is a minimum: it pads with zeros but does not cut, and zero or a negative
  // count adds no padding. A negative value shows its 32-bit pattern, so -1 gives eight F, and a
  // width of 10 puts zeros before them rather than more F.
  static const Row rows[] = {
      {255, 4, L"00FF"},
      {255, 1, L"FF"},
      {0, 0, L"0"},
      {0, 3, L"000"},
      {-1, 2, L"FFFFFFFF"},
      {-1, 10, L"00FFFFFFFF"},
      {0x7FFFFFFF, 0, L"7FFFFFFF"},
      {10, -5, L"A"},
  };
  for (const Row& row : rows) EXPECT_EQ(IntToHex(row.value, row.digits), row.text) << row.value;
  EXPECT_EQ(IntToHex(int64_t{-1}, 2), L"FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex(int32_t{1}, 1000).size(), 32u);  // padding is bounded
}

TEST(StrToInt, AcceptedTexts) {
  struct Row {
    const wchar_t* text;
    int32_t value;
  };
  // Hexadecimal text is read as a bit pattern, so $80000000 is the lowest value and $FFFFFFFF is
  // -1, though decimal 2147483648 is refused below. Leading blanks and tabs are skipped; a
  // trailing blank is not.
  static const Row rows[] = {
      {L"0", 0},
      {L"-0", 0},
      {L"+17", 17},
      {L"0012", 12},
      {L"  42", 42},
      {L"\t-7", -7},
      {L"2147483647", 2147483647},
      {L"-2147483648", std::numeric_limits<int32_t>::min()},
      {L"$FF", 255},
      {L"0xff", 255},
      {L"0X1A", 26},
      {L"-$10", -16},
      {L"$7FFFFFFF", 2147483647},
      {L"$80000000", std::numeric_limits<int32_t>::min()},
      {L"$FFFFFFFF", -1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(StrToInt(row.text), row.value) << row.text;
    // A value found in no row, so an output left unwritten would show.
    int32_t value = 12345;
    EXPECT_TRUE(TryStrToInt(row.text, value)) << row.text;
    EXPECT_EQ(value, row.value) << row.text;
  }
}

TEST(StrToInt, RejectedTextsRaiseTheConversionError) {
  // Both limits are passed by one, and $100000000 needs a 33rd bit. The row of twenty nines
  // exceeds even 64 bits, so overflow has to be noticed while digits are gathered. U+0661 is a
  // digit in Unicode but does not count as one here.
  static const wchar_t* const rows[] = {
      L"",           L" ",           L"-",          L"+",
      L"12x",        L"42 ",         L"1 2",        L"$",
      L"0x",         L"$G",          L"1.5",        L"1e3",
      L"2147483648", L"-2147483649", L"$100000000", L"99999999999999999999",
      L"--1",        L"\x0661",
  };
  for (const wchar_t* text : rows) {
    int32_t value = 77;
    EXPECT_FALSE(TryStrToInt(text, value)) << text;
    EXPECT_EQ(value, 77) << "a failed conversion leaves the output alone: " << text;
    EXPECT_EQ(StrToIntDef(text, -5), -5) << text;
    try {
      StrToInt(text);
      ADD_FAILURE() << "no error for " << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), L"'" + std::wstring(text) + L"' is not a valid integer value");
    }
  }
  // An embedded zero is a character like any other: the text is not an integer.
  EXPECT_THROW(StrToInt(std::wstring(L"12\0", 3)), EConvertError);
}

TEST(StrToInt64, FullRange) {
  EXPECT_EQ(StrToInt64(L"9223372036854775807"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(StrToInt64(L"-9223372036854775808"), std::numeric_limits<int64_t>::min());
  // Sixteen hexadecimal digits fill the 64 bits and read as -1; the seventeen-digit text below
  // needs a 65th bit and throws.
  EXPECT_EQ(StrToInt64(L"$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64(L"4294967296"), int64_t{4294967296});
  EXPECT_THROW(StrToInt64(L"9223372036854775808"), EConvertError);
  EXPECT_THROW(StrToInt64(L"$10000000000000000"), EConvertError);
}

TEST(FloatToStr, GeneralFormatWithFifteenDigits) {
  struct Row {
    double value;
    const wchar_t* text;
  };
  // Values round to 15 significant digits, so 0.30000000000000004 becomes 0.3. Plain notation
  // holds from 0.0001 up to 15 digits before the point; 0.00001 and 1e15 switch to an exponent,
  // written without plus sign or leading zeros. Negative zero loses its sign.
  static const Row rows[] = {
      {0.1, L"0.1"},
      {1e20, L"1E20"},
      {-1e20, L"-1E20"},
      {0, L"0"},
      {-0.0, L"0"},
      {1, L"1"},
      {100, L"100"},
      {-2.5, L"-2.5"},
      {1.0 / 3, L"0.333333333333333"},
      {2.0 / 3, L"0.666666666666667"},
      {123456789012345.0, L"123456789012345"},
      {1e15, L"1E15"},
      {1234567890123456.0, L"1.23456789012346E15"},
      {0.0001, L"0.0001"},
      {0.00012, L"0.00012"},
      {0.00001, L"1E-5"},
      {1.5e-7, L"1.5E-7"},
      {1.7976931348623157e308, L"1.79769313486232E308"},
      {5e-324, L"4.94065645841247E-324"},
      {0.30000000000000004, L"0.3"},
      {999999999999999.9, L"1E15"},  // rounding to 15 digits carries into a new digit
      {std::numeric_limits<double>::infinity(), L"INF"},
      {-std::numeric_limits<double>::infinity(), L"-INF"},
      {std::numeric_limits<double>::quiet_NaN(), L"NAN"},
  };
  for (const Row& row : rows) EXPECT_EQ(FloatToStr(row.value), row.text) << row.text;
}

TEST(FloatToStr, UsesTheGlobalDecimalSeparator) {
  FormatSettingsGuard guard;
  // The guard has to exist before this line, or it would save the comma instead of the former
  // separator.
  FormatSettings.DecimalSeparator = L',';
  EXPECT_EQ(FloatToStr(0.1), L"0,1");
  EXPECT_EQ(FloatToStr(1.5e-7), L"1,5E-7");
  // Settings passed explicitly win over the global ones, and default-constructed settings use a
  // point.
  EXPECT_EQ(FloatToStr(2.5, TFormatSettings{}), L"2.5");
}

TEST(StrToFloat, AcceptedTexts) {
  struct Row {
    const wchar_t* text;
    double value;
  };
  // Unlike StrToInt, blanks are accepted on both sides. A number too small for a double, such as
  // 1e-400, reads as 0, whereas one too large is an error.
  static const Row rows[] = {
      {L"0.1", 0.1},
      {L"1E20", 1e20},
      {L"-2.5", -2.5},
      {L"+3", 3},
      {L"1.", 1},
      {L".5", 0.5},
      {L"1e-3", 0.001},
      {L"2E+2", 200},
      {L"  7.25  ", 7.25},
      {L"\t1\t", 1},
      {L"0", 0},
      {L"000.000", 0},
      {L"1.7976931348623157E308", 1.7976931348623157e308},
      {L"1e-400", 0},
      {L"4.94065645841247E-324", 5e-324},
  };
  for (const Row& row : rows) {
    // Compared exactly, without tolerance: the text has to give the very double the compiler makes
    // of the literal.
    EXPECT_EQ(StrToFloat(row.text), row.value) << row.text;
    double value = 0;
    EXPECT_TRUE(TryStrToFloat(row.text, value)) << row.text;
  }
  EXPECT_EQ(StrToFloat(L"inf"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(StrToFloat(L"-INF"), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(StrToFloat(L"NaN")));
  // Negative zero equals zero in a comparison, so only the sign bit can tell that the minus was
  // kept.
  EXPECT_TRUE(std::signbit(StrToFloat(L"-0")));
}

TEST(StrToFloat, RejectedTextsRaiseTheConversionError) {
  // 1.79769313486232E308 is what FloatToStr writes for the largest double: rounding to 15 digits
  // lifted it above the range, so that one text does not read back. The row 1,5 fails only because
  // the separator is a point here.
  static const wchar_t* const rows[] = {
      L"",
      L" ",
      L".",
      L"-",
      L"1e",
      L"1e+",
      L"e5",
      L"1.2.3",
      L"1,5",
      L"12x",
      L"$FF",
      L"0x1",
      L"1 2",
      L"--1",
      L"1e400",
      L"-1e400",
      L"1.79769313486232E308",
      L"-NAN",
      L"infinity",
  };
  for (const wchar_t* text : rows) {
    double value = 9;
    EXPECT_FALSE(TryStrToFloat(text, value)) << text;
    EXPECT_EQ(value, 9) << text;
    try {
      StrToFloat(text);
      ADD_FAILURE() << "no error for " << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), L"'" + std::wstring(text) + L"' is not a valid floating point value");
    }
  }
}

TEST(StrToFloat, ReadsWithTheGlobalDecimalSeparator) {
  FormatSettingsGuard guard;
  FormatSettings.DecimalSeparator = L',';
  EXPECT_EQ(StrToFloat(L"1,5"), 1.5);
  // The separator replaces the point rather than joining it, so 1.5 is refused while the comma is
  // set.
  EXPECT_THROW(StrToFloat(L"1.5"), EConvertError);
  EXPECT_EQ(StrToFloat(L"1.5", TFormatSettings{}), 1.5);
}

TEST(FloatToStr, ReadsBackToTheSameTextThroughStrToFloat) {
  static const double values[] = {0.1, 1e20, -2.5e-7, 1.0 / 3, 123456.789, 6.02214076e23};
  for (const double value : values) {
    const std::wstring text = FloatToStr(value);
    // The texts are compared, not the doubles: 1.0 / 3 is written with 15 digits and reads back as
    // a slightly different value, which is then written the same way again.
    EXPECT_EQ(FloatToStr(StrToFloat(text)), text);
  }
}
