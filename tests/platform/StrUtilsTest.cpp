// String comparisons, case mapping and the UTF-8 conversions.
#include <gtest/gtest.h>

#include "platform/StrUtils.h"

namespace lectara {
namespace {

// Reduces a comparison result to -1, 0 or 1, since only its sign is checked and not its size.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(StrUtilsTest, AsciiOnlyComparisonsFoldOnlyAsciiLetters) {
  struct Row {
    const wchar_t* a;
    const wchar_t* b;
    int sign;
  };
  const Row rows[] = {
      {L"LMF", L"lmf", 0},        {L"abc", L"abd", -1}, {L"abc", L"ab", 1}, {L"", L"", 0},
      {L"\u00C4", L"\u00E4", -1},                   // non-ASCII letters stay apart
      {L"a_", L"A_", 0},          {L"[", L"a", 1},  // letters fold to upper case: "[" sorts after
                                                    // "A"
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Sign(CompareText(r.a, r.b)), r.sign) << testing::PrintToString(std::wstring(r.a));
    // SameText must agree with CompareText: equal exactly when the comparison gives zero.
    EXPECT_EQ(SameText(r.a, r.b), r.sign == 0);
  }
  EXPECT_TRUE(SameText(std::string_view(".LMF"), std::string_view(".lmf")));
  // By raw bytes "a" (0x61) would sort after "B" (0x42); only folding makes it smaller.
  EXPECT_LT(CompareText(std::string_view("a"), std::string_view("B")), 0);
}

TEST(StrUtilsTest, LocaleAwareComparisonsFoldEveryLetter) {
  // The same pair of umlauts that CompareText keeps apart is equal here.
  EXPECT_TRUE(AnsiSameText(L"\u00C4rger", L"\u00E4RGER"));
  EXPECT_TRUE(AnsiSameText(L"\u041C\u043E\u0441\u043A\u0432\u0430",
                           L"\u043C\u041E\u0421\u041A\u0412\u0410"));
  EXPECT_FALSE(AnsiSameText(L"abc", L"abd"));
  EXPECT_LT(AnsiCompareText(L"apple", L"Banana"), 0);
  EXPECT_GT(AnsiCompareText(L"b", L"A"), 0);
}

TEST(StrUtilsTest, CaseMapping) {
  // The sharp s stays as it is and does not become "SS", so the length of the text is unchanged.
  EXPECT_EQ(AnsiUpperCase(std::wstring_view(L"stra\u00DFe \u00E9t\u00E9 \u0434\u043E\u043C")),
            L"STRA\u00DFE \u00C9T\u00C9 \u0414\u041E\u041C");
  EXPECT_EQ(AnsiLowerCase(std::wstring_view(L"\u00C9T\u00C9 ABC")), L"\u00E9t\u00E9 abc");
  EXPECT_EQ(AnsiUpperCase(std::string_view("abc xyz")), "ABC XYZ");
  EXPECT_EQ(AnsiLowerCase(std::string_view("ABC XYZ")), "abc xyz");
}

TEST(StrUtilsTest, Utf8RoundTripAndInvalidInput) {
  // The four characters take 1, 2, 3 and 4 bytes in UTF-8. The last is a surrogate pair in 16-bit
  // wchar_t.
  const std::wstring text = L"a\u00E9\u4E2D\U0001F600";
  EXPECT_EQ(UTF8Encode(text), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
  EXPECT_EQ(UTF8Decode(UTF8Encode(text)), text);
  EXPECT_EQ(UTF8Decode(""), L"");
  // A cut-off two-byte sequence, a byte that UTF-8 never uses, an overlong form, a cut-off
  // three-byte sequence and a stray continuation byte. One bad byte empties the whole result, so
  // the valid "abc" is not returned either.
  const char* invalid[] = {"\xC3", "abc\xFF", "\xC0\xAF", "\xE4\xB8", "a\x80z"};
  for (const char* s : invalid) EXPECT_EQ(UTF8Decode(s), L"") << testing::PrintToString(s);
}

TEST(StrUtilsTest, CodePageConversions) {
  EXPECT_EQ(CodePageToUnicode("\xC0\xE9", 1251), L"\u0410\u0439");
  EXPECT_EQ(CodePageToUnicode("abc", 12345), L"");  // unknown code page
  bool usedDefault = false;
  EXPECT_EQ(UnicodeToCodePage(L"a\u4E2D", 1252, '?', &usedDefault), "a?");
  EXPECT_TRUE(usedDefault);
  // The flag is still true from the call before; a conversion that needs no default character must
  // set it back to false.
  EXPECT_EQ(UnicodeToCodePage(L"\u0410", 1251, '?', &usedDefault), "\xC0");
  EXPECT_FALSE(usedDefault);
  // In a double-byte code page the default character is one byte, never two.
  EXPECT_EQ(UnicodeToCodePage(L"\u4E2D\u0E01 ", 936, '?'), "\xD6\xD0? ");
}

}  // namespace
}  // namespace lectara
