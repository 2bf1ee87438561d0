// Raw item text by character: the lmioUnicode rule, clipping, and odd-length UTF-16 text.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/LMStr.h"
#include "foundation/LMUni.h"

namespace lectara {
namespace {

using namespace std::string_literals;

const TLMItemOptions kAnsi{};
const TLMItemOptions kUni{TLMItemOption::lmioUnicode, TLMItemOption::lmioBR};

TEST(LMUniRawTextTest, ItemOptionsAreOneByteBitNIsValueN) {
  EXPECT_EQ(TLMItemOptions{TLMItemOption::lmioUnicode}.Bits(), 8u);
  EXPECT_EQ(
      (TLMItemOptions{TLMItemOption::lmioSameAsPrev, TLMItemOption::lmioGroupWithNext}.Bits()),
      0x41u);
  EXPECT_TRUE(TLMItemOptions::FromBits(0x0C).Contains(TLMItemOption::lmioBR));
}

TEST(LMUniRawTextTest, CopyCountsCharactersOfEitherForm) {
  const struct {
    std::string text;
    TLMItemOptions options;
    int32_t index, count;
    std::string expected;
  } rows[] = {
      {"abcdef", kAnsi, 2, 3, "bcd"},
      {"abcdef", kAnsi, 5, 10, "ef"},  // count clipped at the end
      {"abcdef", kAnsi, 0, 2, "ab"},   // index below 1 starts at 1
      {"abcdef", kAnsi, 7, 1, ""},
      {"abcdef", kAnsi, 2, -1, ""},
      {"a\0b\0c\0"s, kUni, 2, 1, "b\0"s},
      {"a\0b\0c\0"s, kUni, 2, 5, "b\0c\0"s},
      {"a\0b\0c\0"s, kUni, 4, 1, ""},
      {"a\0b\0c\0"s, kUni, 0x7FFFFFFF, 0x7FFFFFFF, ""},  // no overflow in byte positions
  };
  for (const auto& r : rows)
    EXPECT_EQ(RawTextCopy(r.text, r.index, r.count, r.options), r.expected)
        << r.index << "," << r.count;
}

TEST(LMUniRawTextTest, DeleteAndInsertKeepCodeUnitsWhole) {
  const struct {
    std::string text;
    TLMItemOptions options;
    int32_t index, count;
    std::string afterDelete;
    std::string afterInsertXY;  // "XY" in the text's own form inserted at index
  } rows[] = {
      {"abcdef", kAnsi, 2, 2, "adef", "aXYbcdef"},
      {"abcdef", kAnsi, 6, 9, "abcde", "abcdeXYf"},
      {"abc", kAnsi, 0, 1, "abc", "XYabc"},  // delete before the text does nothing
      {"abc", kAnsi, 9, 1, "abc", "abcXY"},  // insert past the end appends
      {"a\0b\0c\0"s, kUni, 2, 1, "a\0c\0"s, "a\0X\0Y\0b\0c\0"s},
      {"a\0b\0c\0"s, kUni, 3, 4, "a\0b\0"s, "a\0b\0X\0Y\0c\0"s},
      {"a\0b\0"s, kUni, 3, 1, "a\0b\0"s, "a\0b\0X\0Y\0"s},
  };
  for (const auto& r : rows) {
    std::string t = r.text;
    RawTextDelete(t, r.index, r.count, r.options);
    EXPECT_EQ(t, r.afterDelete) << r.index;
    t = r.text;
    RawTextInsert(r.options.Contains(TLMItemOption::lmioUnicode) ? "X\0Y\0"s : "XY"s, t, r.index,
                  r.options);
    EXPECT_EQ(t, r.afterInsertXY) << r.index;
  }
}

TEST(LMUniRawTextTest, LengthAndSpaces) {
  EXPECT_EQ(RawTextLength("abc", kAnsi), 3);
  EXPECT_EQ(RawTextLength("a\0b\0"s, kUni), 2);
  EXPECT_EQ(RawTextLength("", kUni), 0);
  const std::string uni = "a\0 \0\x20\x01 "s;  // 'a', ' ', U+0120, then a stray byte
  EXPECT_TRUE(RawTextIsSpaceAt(uni, 2, kUni));
  EXPECT_FALSE(RawTextIsSpaceAt(uni, 3, kUni));  // low byte 32 but high byte 1
  EXPECT_FALSE(RawTextIsSpaceAt(uni, 4, kUni));  // half a code unit
  EXPECT_FALSE(RawTextIsSpaceAt(uni, 0, kUni));
  EXPECT_TRUE(RawTextIsSpaceAt("a b", 2, kAnsi));
  EXPECT_FALSE(RawTextIsSpaceAt("a b", 4, kAnsi));
}

TEST(LMUniRawTextTest, OddLengthUTF16RaisesUnicodeOperationError) {
  const std::string odd = "a\0b"s;
  const std::function<void()> calls[] = {
      [&] { RawTextLength(odd, kUni); },
      [&] { RawUnicodeCharCount(odd); },
      [&] { RawUnicodeToAnsi(1252, odd); },
      [&] { RawBytesToUnicodeString(odd); },
      [&] { RawTextToUnicodeString(odd, true, 0); },
      [&] {
        PrepareRawTextForDisplay(odd, {false, true, 0}, false, false, false);
      },
  };
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const ELumetraError& e) {
      EXPECT_EQ(e.Message(), L"Can't perform Unicode operation");
    }
  }
  EXPECT_EQ(RawTextLength(odd, kAnsi), 3);  // the same bytes as 8-bit text are fine
}

}  // namespace
}  // namespace lectara
