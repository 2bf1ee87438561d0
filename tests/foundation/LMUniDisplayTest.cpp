// Text as drawn: all caps in the charset's code page, hyphens, and removing invisible characters.
#include <gtest/gtest.h>

#include <string>

#include "foundation/LMUni.h"

namespace lectara {
namespace {

std::string Raw(std::wstring_view w) { return UnicodeStringToRawBytes(w); }

// Restores a start-up flag that a test changes.
class FlagGuard {
 public:
  FlagGuard(bool& flag, bool value) : FFlag(flag), FOld(flag) { flag = value; }
  ~FlagGuard() { FFlag = FOld; }

 private:
  bool& FFlag;
  bool FOld;
};

TEST(LMUniDisplayTest, UnicodeTextHyphensAndPositions) {
  ASSERT_TRUE(WindowsIsVistaOrLater);  // as Wine reports itself
  const struct {
    std::wstring text;
    bool atLineEnd, showSoft, remove;
    int32_t pos1, pos2;
    std::wstring expected;
    int32_t expPos1, expPos2;
  } rows[] = {
      {L"ab\u00AD", true, false, false, 1, 4, L"ab-", 1, 4},
      {L"ab\u00AD", false, false, false, 1, 4, L"ab\u00AD", 1, 4},
      {L"ab\u00AD", false, true, false, 1, 4, L"ab\u00AC", 1, 4},
      {L"a\u00ADb\u00ADc\u00AD", true, true, false, 1, 7, L"a\u00ACb\u00ACc-", 1, 7},
      // Removing: the last one is a drawn hyphen, the others go and move later positions left.
      {L"a\u00ADb\u00ADc\u00AD", true, false, true, 3, 6, L"abc-", 2, 4},
      {L"a\u00ADb\u00ADc\u00AD", true, true, true, 3, 6, L"a\u00ACb\u00ACc-", 3, 6},
      {L"\u00ADab", false, false, true, 1, 2, L"ab", 1, 1},  // a position on the removed one stays
      {L"x\u2011y", false, false, true, 1, 3, L"x-y", 1, 3},
      {L"x\u200By\u2060z", false, false, true, 1, 6, L"x\u200By\u2060z", 1, 6},
      {L"", true, true, true, 1, 1, L"", 1, 1},
  };
  for (const auto& r : rows) {
    int32_t p1 = r.pos1, p2 = r.pos2;
    const std::string shown = PrepareRawTextForDisplayEx(Raw(r.text), {false, true, 0}, r.atLineEnd,
                                                         r.showSoft, r.remove, p1, p2);
    EXPECT_EQ(RawBytesToUnicodeString(shown), r.expected) << testing::PrintToString(r.text);
    EXPECT_EQ(p1, r.expPos1) << testing::PrintToString(r.text);
    EXPECT_EQ(p2, r.expPos2) << testing::PrintToString(r.text);
  }
}

TEST(LMUniDisplayTest, BeforeVistaZeroWidthSpaceAndWordJoinerAreRemovedToo) {
  FlagGuard vista(WindowsIsVistaOrLater, false);
  int32_t p1 = 4, p2 = 6;
  const std::string shown = PrepareRawTextForDisplayEx(
      Raw(L"x\u200By\u2060z\u00AD"), {false, true, 0}, false, false, true, p1, p2);
  EXPECT_EQ(RawBytesToUnicodeString(shown), L"xyz");
  EXPECT_EQ(p1, 3);
  EXPECT_EQ(p2, 4);
}

TEST(LMUniDisplayTest, InvisibleCharactersOnThisOrAnyWindows) {
  const struct {
    wchar_t C;
    bool BeforeVista, FromVista, Any;
  } rows[] = {{UNI_SOFT_HYPHEN, true, true, true},
              {UNI_ZERO_WIDTH_SPACE, true, false, true},
              {UNI_WORD_JOINER, true, false, true},
              {UNI_NON_BREAKING_HYPHEN, false, false, false},
              {L' ', false, false, false}};
  for (const auto& r : rows) {
    for (bool vista : {false, true}) {
      FlagGuard guard(WindowsIsVistaOrLater, vista);
      EXPECT_EQ(IsInvisibleOnThisWindows(r.C), vista ? r.FromVista : r.BeforeVista)
          << int(r.C) << " " << vista;
      EXPECT_EQ(IsInvisibleOnAnyWindows(r.C), r.Any) << int(r.C) << " " << vista;
    }
  }
}

TEST(LMUniDisplayTest, EightBitTextIsTakenAsItIsExceptForAllCaps) {
  const std::string text = "a\xAD-b";  // a soft hyphen byte means nothing to 8-bit text
  EXPECT_EQ(PrepareRawTextForDisplay(text, {false, false, 0}, true, true, true), text);
}

// All caps of 8-bit text goes through UTF-16 in the code page of the style's charset, so a
// Cyrillic text on a Western system gets Cyrillic capitals; the byte length never changes.
TEST(LMUniDisplayTest, AllCapsOfEightBitTextUsesTheCharsetsCodePage) {
  const struct {
    uint8_t charset;
    std::string text;
    std::string expected;
  } rows[] = {
      {204, "\xFF\xB8\xBC\xA2 z", "\xDF\xA8\xA3\xA1 Z"},  // я ё ј ў: Я Ё Ј Ў in 1251
      {0, "\xFF\xE9\xDF\xB5", "\x9F\xC9\xDF\xB5"},  // ÿ é, while ß and µ have no capital in 1252
      {161, "\xE1\xE2\xE3", "\xC1\xC2\xC3"},        // α β γ in 1253
      {128,
       "\x82\x81"
       "a\x82",
       "\x82\x60"
       "A\x82"},                      // full-width ａ, then a lone lead byte
      {238, "\x9A\xB9", "\x8A\xA5"},  // š ą in 1250
      {0, "", ""},
  };
  for (const auto& r : rows) {
    const std::string shown =
        PrepareRawTextForDisplay(r.text, {true, false, r.charset}, false, false, false);
    EXPECT_EQ(shown, r.expected) << int(r.charset);
    EXPECT_EQ(AnsiUpperCaseInCodePage(r.text, CharsetToCodePage(r.charset)), r.expected);
  }
}

TEST(LMUniDisplayTest, AllCapsOfUnicodeTextNeedsTheNTFamily) {
  const std::string text = Raw(L"stra\u00DFe \u0434\u00AD");
  EXPECT_EQ(
      RawBytesToUnicodeString(PrepareRawTextForDisplay(text, {true, true, 0}, true, false, false)),
      L"STRA\u00DFE \u0414-");
  EXPECT_EQ(RawUnicodeUpperCase(Raw(L"\u0434a")), Raw(L"\u0414A"));
  FlagGuard nt(WindowsIsNT, false);
  EXPECT_EQ(
      RawBytesToUnicodeString(PrepareRawTextForDisplay(text, {true, true, 0}, false, false, false)),
      L"stra\u00DFe \u0434\u00AD");
}

}  // namespace
}  // namespace lectara
