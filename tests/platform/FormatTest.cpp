// Format: directive syntax, argument kinds, indexes and the conversion errors.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Format.h"
#include "platform/SysUtils.h"

namespace lectara {
namespace {

// Runs Format over tables of format strings, argument lists and results, then over formats it must
// refuse with EConvertError. The success table compares the returned text with expected. The two
// error tables leave expected null and build the message from the format itself, so their loops
// must not read that field.
struct FormatCase {
  const wchar_t* format;
  std::vector<TVarRec> args;
  const wchar_t* expected;
};

TEST(FormatTest, DirectivesAsTheyAreFilled) {
  const std::wstring name = L"Arial";
  // An explicit index also moves the running position: in "%1:s %0:s %s", %0 leaves it at 1, so
  // the plain %s takes "b" again. A star takes its number from the arguments ahead of the value,
  // so 4, 1 gives "[   1]". Precision is a minimum digit count for %d, with the sign not counted
  // (-7 becomes -007), but a maximum length for %s.
  const FormatCase cases[] = {
      {L"Invalid checkpoint index - %d", {7}, L"Invalid checkpoint index - 7"},
      {L"no directives", {}, L"no directives"},
      {L"100%%", {}, L"100%"},
      {L"%d|%d|%d", {0, -42, int64_t{-9000000000}}, L"0|-42|-9000000000"},
      {L"%.2d|%.3d|%.1d", {5, -7, 123}, L"05|-007|123"},
      {L"[%5d][%-5d][%5.3d]", {42, 42, 7}, L"[   42][42   ][  007]"},
      {L"%u|%u", {-1, int64_t{5}}, L"4294967295|5"},
      {L"%x|%x|%.4x|%X", {255, -1, 10, int64_t{0x1234567890}}, L"FF|FFFFFFFF|000A|1234567890"},
      {L"%s and %s", {L"wide", "narrow"}, L"wide and narrow"},
      {L"[%5s][%-5s][%.2s]", {L"ab", L"ab", L"abcdef"}, L"[   ab][ab   ][ab]"},
      {L"%s", {name}, L"Arial"},
      {L"%1:s %0:s %s", {L"a", L"b", L"c"}, L"b a b"},
      {L"%0:s-%0:s", {L"x"}, L"x-x"},
      {L"[%*d][%-*d][%.*d]", {4, 1, 3, 2, 3, 9}, L"[   1][2  ][009]"},
      {L"%f|%.1f|%.0f|%f|%.2f", {1.5, 2.25, 2.5, -0.001, 0.999}, L"1.50|2.3|3|0.00|1.00"},
      {L"%n|%.0n|%n", {1234567.891, -1000.0, 12.0}, L"1,234,567.89|-1,000|12.00"},
      {L"%e|%.3e", {1234.5, -0.000125}, L"1.23450000000000E+003|-1.25E-004"},
      {L"%g|%g|%g|%g|%g", {1.5, 100.0, 0.0, 1e20, 0.000001}, L"1.5|100|0|1E20|1E-6"},
      {L"%.3g|%g", {3.14159, 123456789.0}, L"3.14|123456789"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
  }
}

// The narrow format gives a narrow result even with a wide argument, and 171 is AB in hex.
TEST(FormatTest, NarrowTextTakesBothStringKinds) {
  EXPECT_EQ(Format("lmts%d {%s: %s}", {3, "color", L"red"}), "lmts3 {color: red}");
  EXPECT_EQ(Format(std::string_view("%.2x%%"), {171}), "AB%");
}

TEST(FormatTest, IndexesReachTheLastOf256Arguments) {
  std::vector<std::wstring> texts;
  // Each text equals its own index, so the output names the argument that was picked.
  for (int i = 0; i < 256; ++i) texts.push_back(std::to_wstring(i));
  std::vector<TVarRec> args(texts.begin(), texts.end());
  EXPECT_EQ(Format(L"%255:s %0:s %s", args), L"255 0 1");
}

// Numbers are not converted between kinds: 5 is refused for %f and 1.5 for %d.
TEST(FormatTest, BadOrMismatchedDirectivesRaiseConvertError) {
  const FormatCase cases[] = {
      {L"%d", {L"text"}, nullptr},  {L"%s", {5}, nullptr},
      {L"%f", {5}, nullptr},        {L"%d", {1.5}, nullptr},
      {L"%x", {2.0}, nullptr},      {L"50%", {}, nullptr},
      {L"%5", {1}, nullptr},        {L"%q", {1}, nullptr},
      {L"%*d", {L"w", 1}, nullptr}, {L"%99999999999d", {1}, nullptr},
      {L"%-:d", {1}, nullptr},
  };
  for (const FormatCase& c : cases) {
    try {
      Format(c.format, c.args);
      // Reached only when Format returns instead of raising.
      ADD_FAILURE() << "no error for " << testing::PrintToString(std::wstring(c.format));
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(),
                std::wstring(L"Format '") + c.format + L"' invalid or incompatible with argument");
    }
  }
}

// Indexes count from zero, so "%1:s" with one argument already points past the end.
TEST(FormatTest, MissingArgumentRaisesConvertError) {
  const FormatCase cases[] = {
      {L"%d %d", {1}, nullptr},
      {L"%1:s", {L"only"}, nullptr},
      {L"%s", {}, nullptr},
  };
  for (const FormatCase& c : cases) {
    try {
      Format(c.format, c.args);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::wstring(L"No argument for format '") + c.format + L"'");
    }
  }
}

}  // namespace
}  // namespace lectara
