// Line-break classes of code units and the backward and forward break searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "foundation/LMStr.h"
#include "foundation/LMUni.LineBreak.h"

namespace lectara {
namespace {

TEST(LineBreakClass, SpotChecks) {
  struct Row {
    wchar_t Ch;
    int Class;
  };
  static const Row rows[] = {
      {L' ', 12},   {L'\r', 12},  {L'\n', 12},  {L'\f', 12},  {L'a', 12},   {0xD800, 12},
      {0xDBFF, 12}, {0xDC00, 12}, {0xDFFF, 12}, {L'\t', 17},  {0x0000, 21}, {0x0008, 21},
      {0x000B, 21}, {0x007F, 21}, {0x0301, 21}, {0x0350, 12}, {L'(', 0},    {L'[', 0},
      {L'{', 0},    {0x3008, 1},  {0xFF62, 1},  {L')', 2},    {0x3001, 2},  {0xFF64, 2},
      {L'"', 3},    {0x201C, 3},  {L'$', 4},    {0x00A0, 4},  {0xFEFF, 4},  {0x3005, 5},
      {0x31F8, 5},  {L'?', 6},    {L'/', 7},    {L'+', 9},    {0x20A7, 10}, {0x20A8, 9},
      {L'%', 10},   {L'0', 11},   {L'9', 11},   {0x0669, 11}, {L'!', 13},   {L',', 13},
      {L'.', 13},   {L':', 13},   {0x4E00, 14}, {0x9FA5, 14}, {0x9FA6, 12}, {0xAC00, 14},
      {0xD7A3, 14}, {0xD7A4, 12}, {0x3000, 14}, {0x2026, 15}, {L'-', 16},   {0x00AD, 17},
      {L'|', 17},   {0x2000, 17}, {0x2007, 4},  {0x00B4, 18}, {0x2014, 19}, {0x200B, 20},
      {0x200C, 21}, {0xFFFB, 21}, {0xFFFC, 12}, {0xFFFF, 12},
  };
  for (const Row& row : rows)
    EXPECT_EQ(GetLineBreakClass(row.Ch), row.Class) << std::hex << int(row.Ch);
}

TEST(LineBreakClass, EveryCodeUnitHasAClassButEight) {
  for (int unit = 0; unit <= 0xFFFF; ++unit) {
    const int cls = GetLineBreakClass(static_cast<wchar_t>(unit));
    ASSERT_TRUE(cls >= 0 && cls < LineBreakClassCount && cls != 8) << std::hex << unit;
  }
}

TEST(LineBreakClass, PairEntriesTheSearchesDependOn) {
  EXPECT_EQ(GetLineBreakAction(12, 0), lmlbIndirect);
  EXPECT_EQ(GetLineBreakAction(12, 1), lmlbDirect);
  EXPECT_EQ(GetLineBreakAction(14, 14), lmlbDirect);
  for (int after = 0; after < LineBreakClassCount; ++after)
    EXPECT_EQ(GetLineBreakAction(20, after), after == 20   ? lmlbProhibited
                                             : after == 21 ? lmlbIndirect
                                                           : lmlbDirect)
        << after;
}

struct BackwardRow {
  const wchar_t* Text;
  int Index;
  bool AtTextEnd, SkipSpaces;
  int Expected;  // last position that stays on the line, -1 none
};

class FindLineBreakBackwardTest : public testing::TestWithParam<BackwardRow> {};

TEST_P(FindLineBreakBackwardTest, Answers) {
  const BackwardRow& row = GetParam();
  EXPECT_EQ(FindLineBreakBackward(row.Text, row.Index, row.AtTextEnd, row.SkipSpaces),
            row.Expected);
}

const BackwardRow BackwardRows[] = {
    // The break falls after the space: "ab " stays.
    {L"ab cd", 4, false, false, 2},
    {L"ab   cd", 3, false, false, 2},  // spaces up to Index stay, the rest go
    {L"abcd", 3, false, false, -1},
    {L"abcd", 0, false, false, -1},
    // Brackets: "(" needs a space before it, the CJK bracket does not.
    {L"a(b", 2, false, false, -1},
    {L"a (b", 3, false, false, 1},
    {L"a\u3008b", 2, false, false, 0},
    {L"ab )", 3, false, false, -1},  // closing punctuation never starts a line
    // Ideographs break between each other, also before kana; not before small kana.
    {L"\u4E00\u4E01\u4E02", 2, false, false, 1},
    {L"\u4E00\u3063", 1, false, false, -1},
    // Hyphens and dashes.
    {L"well-known", 6, false, false, 4},
    {L"a\u2014b", 2, false, false, 1},
    {L"a\u2014b", 1, false, false, 0},
    {L"a\u2014\u2014b", 2, false, false, 0},
    {L"a\u00ADb", 2, false, false, 1},  // soft hyphen: break after it
    // Combining marks stay with their base character.
    {L"e\u0301x", 2, false, false, -1},
    {L"ab\u0301 cd", 4, false, false, 3},
    // Surrogate pairs are never split, and break like letters.
    {L"\xD83D\xDE00\xD83D\xDE01", 3, false, false, -1},
    {L"x \xD83D\xDE00", 3, false, false, 1},
    // Numbers with punctuation hold together.
    {L"1,234.56", 7, false, false, -1},
    {L"x 50%", 4, false, false, 1},
    {L"+5 x", 3, false, false, 2},
    // Zero-width space: a break after it, but not before a combining mark.
    {L"a\u200Bb", 2, false, false, 1},
    {L"a\u200B\u0301", 2, false, false, -1},
    // A trailing space at the text's end: only breaks before the last word count, so a
    // one-word line answers none like any longer word does.
    {L"ab cd ", 5, true, false, 2},
    {L"ab cd ", 5, false, false, 4},
    {L"a b ", 3, true, false, 1},
    {L"ab ", 2, true, false, -1},
    {L"a ", 1, true, false, -1},
    {L" ", 0, true, false, -1},  // nothing before the space: no read before the text
    // SkipSpaces moves back over spaces; all spaces leave Index where it is.
    {L"ab cd   ", 7, false, true, 2},
    {L"ab   ", 4, false, true, -1},
    {L"   ", 2, false, true, -1},
    // Positions outside the text.
    {L"abc", 3, false, false, -1},
    {L"abc", -1, false, false, -1},
    {L"", 0, true, true, -1},
};

INSTANTIATE_TEST_SUITE_P(Rows, FindLineBreakBackwardTest, testing::ValuesIn(BackwardRows));

struct ForwardRow {
  const wchar_t* Text;
  wchar_t PrevChar;
  bool PrevEndsWithSpace;
  int Expected;
  wchar_t ExpectedLastChar;  // '#' stands for "unchanged"
};

class FindLineBreakForwardTest : public testing::TestWithParam<ForwardRow> {};

TLMRawByteString ToRaw(std::wstring_view text) {
  TLMRawByteString raw;
  for (wchar_t unit : text) {
    raw += static_cast<char>(unit & 0xFF);
    raw += static_cast<char>(unit >> 8);
  }
  return raw;
}

TEST_P(FindLineBreakForwardTest, AnswersOnTextAndRawText) {
  const ForwardRow& row = GetParam();
  wchar_t lastChar = L'#';
  EXPECT_EQ(FindLineBreakForward(std::wstring_view(row.Text), row.PrevChar, row.PrevEndsWithSpace,
                                 lastChar),
            row.Expected);
  EXPECT_EQ(lastChar, row.ExpectedLastChar);
  wchar_t rawLastChar = L'#';
  EXPECT_EQ(FindLineBreakForward(ToRaw(row.Text), row.PrevChar, row.PrevEndsWithSpace, rawLastChar),
            row.Expected);
  EXPECT_EQ(rawLastChar, row.ExpectedLastChar);
}

const ForwardRow ForwardRows[] = {
    {L"", L'a', true, 0, L'#'},
    {L"   ", 0, false, 0, L' '},
    {L"   ", L'a', false, 0, L' '},
    {L"x", L'a', true, -1, 0},  // the break lies at the spaces that ended the text before
    {L"x", L'a', false, 1, L'x'},
    {L"x y", 0, false, 1, 0},
    {L"  x", L'a', false, 0, 0},  // the break is at the start; its spaces do not count
    {L"ab  ", 0, false, 2, L'b'},
    {L")x", L'a', true, 1, 0},  // ")" cannot start a line even after a space
    {L"\u4E00\u4E01", 0, false, 1, 0},
    {L"\u4E01", L'\u4E00', false, 0, 0},
    {L"-b", L'a', false, 1, 0},
    {L"\u0301x", L'e', false, 2, L'x'},
    {L"\xD83D\xDE00", L'a', true, -1, 0},
    {L"\xD83D\xDE00x", L'a', false, 3, L'x'},
    {L"1,5", 0, false, 3, L'5'},
    {L"a\u200Bb", 0, false, 2, 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, FindLineBreakForwardTest, testing::ValuesIn(ForwardRows));

TEST(FindLineBreakForward, RawTextOfOddLengthIsRefused) {
  wchar_t lastChar = 0;
  EXPECT_THROW(FindLineBreakForward(TLMRawByteString("a\0b", 3), 0, false, lastChar),
               ELumetraError);
}

// Break opportunities of a text as the forward search finds them one after another:
// positions of the first non-space code unit after each break.
std::set<int> BreaksFoundForward(const std::wstring& text) {
  std::set<int> breaks;
  std::size_t start = 0;
  wchar_t prevChar = 0;
  while (start < text.size()) {
    wchar_t lastChar = L'#';
    const int r =
        FindLineBreakForward(std::wstring_view(text).substr(start), prevChar, false, lastChar);
    if (lastChar != 0 || r < 0) break;
    std::size_t pos = start + r;
    while (text[pos] == L' ') ++pos;
    breaks.insert(static_cast<int>(pos));
    prevChar = text[pos];
    start = pos + 1;
  }
  return breaks;
}

TEST(FindLineBreak, ForwardAndBackwardFindTheSameOpportunities) {
  static const wchar_t* const texts[] = {
      L"ab cd",
      L"well-known fact",
      L"a(b) c [d] {e}",
      L"1,234.56 USD and $100 or +5 x 50%",
      L"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3063\u3002\u304B",
      L"e\u0301te\u0301 a\u0300 Paris",
      L"smile \xD83D\xDE00\xD83D\xDE01 now",
      L"a\u2014b\u2014\u2014c",
      L"a\u200Bb\u200B\u200Bc",
      L"He said \"yes\" (twice)! Why?",
      L"tab\tsep|bar soft\u00ADhyphen",
      L"x   y  \u4E00 \u3008z\u3009",
  };
  for (std::size_t n = 0; n < std::size(texts); ++n) {
    const std::wstring t = texts[n];
    SCOPED_TRACE(testing::Message() << "text #" << n);
    const std::set<int> breaks = BreaksFoundForward(t);
    EXPECT_FALSE(breaks.empty());
    for (int b : breaks) {
      // Never inside a surrogate pair, never before a mark that follows with no space.
      EXPECT_FALSE(t[b] >= 0xDC00 && t[b] <= 0xDFFF) << b;
      EXPECT_FALSE(GetLineBreakClass(t[b]) == 21 && t[b - 1] != L' ') << b;
    }
    for (int index = 1; index < static_cast<int>(t.size()); ++index) {
      if (t[index] == L' ') continue;
      auto it = breaks.upper_bound(index);
      const int expected = it == breaks.begin() ? -1 : *std::prev(it) - 1;
      EXPECT_EQ(FindLineBreakBackward(t, index, false, false), expected) << "index " << index;
    }
  }
}

}  // namespace
}  // namespace lectara
