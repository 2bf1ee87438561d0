// Symbol and Wingdings font text to Unicode and HTML.
#include <gtest/gtest.h>

#include "foundation/LMFuncs.Symbol.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"

namespace lectara {
namespace {

// Checks the conversion of Symbol and Wingdings text to Unicode and HTML. The input comes in three
// forms: 8-bit text, UTF-16 held as raw bytes, which Raw builds from a wide literal, and ordinary
// Unicode strings. Characters from U+F000 to U+F0FF stand for the font's byte codes, so U+F061 and
// byte 0x61 must give the same result. Raw results are turned back into Unicode strings before
// they are compared.
TLMRawByteString Raw(const wchar_t* s) { return UnicodeStringToRawBytes(s); }

TEST(SymbolFont, ToUnicodeSpotChecks) {
  struct Row {
    uint8_t byte;
    wchar_t unicode;  // 0: dropped
  };
  static const Row rows[] = {
      {0x61, 0x03B1}, {0x62, 0x03B2}, {32, 0x0020},  {34, 0x2200},  {64, 0x2245},  {96, 0xF8E5},
      {127, 0},       {128, 0},       {159, 0},      {160, 0x20AC}, {183, 0x2022}, {225, 0x3008},
      {240, 0},       {241, 0x3009},  {254, 0x23AD}, {255, 0},      {31, 0},       {0, 0},
  };
  for (const Row& r : rows) {
    const TLMUnicodeString got = RawBytesToUnicodeString(
        SymbolAnsiToRawUnicode(TLMAnsiString(1, static_cast<char>(r.byte))));
    // A zero in the table means the byte has no character, so the expected text is empty rather
    // than a string holding one zero.
    EXPECT_EQ(got, r.unicode ? TLMUnicodeString(1, r.unicode) : TLMUnicodeString()) << int(r.byte);
  }
  EXPECT_EQ(RawBytesToUnicodeString(SymbolAnsiToRawUnicode("ab")), L"\x03B1\x03B2");
}

TEST(SymbolFont, RawUnicodeToAnsi) {
  EXPECT_EQ(SymbolRawUnicodeToAnsi(Raw(L"\xF061")), "\x61");
  // U+F0FF is the last code that maps to a byte, here 0xFF; U+F100 lies just past it and is
  // dropped, while plain letters pass through.
  EXPECT_EQ(SymbolRawUnicodeToAnsi(Raw(L"x\xF0FFy\xF100z")), "x\xFFyz");
  // The literal is split before "a" because a hex escape takes every hex digit that follows, and
  // "a" would become part of it. The plain "a" maps to alpha just like U+F061.
  EXPECT_EQ(RawBytesToUnicodeString(SymbolRawUnicodeToRawUnicode(Raw(L"\xF061\xF062"
                                                                     L"a"))),
            L"\x03B1\x03B2\x03B1");
  // Three bytes cannot be whole UTF-16 units, so input of odd length must throw instead of losing
  // its last byte.
  EXPECT_THROW(SymbolRawUnicodeToAnsi("abc"), ELumetraError);
  EXPECT_THROW(SymbolRawUnicodeToHTML("abc", false, false), ELumetraError);
  EXPECT_THROW(WingdingsRawUnicodeToRawUnicode("a"), ELumetraError);
}

TEST(SymbolFont, HTML) {
  struct Row {
    const char* text;
    bool asUTF8, lastNbsp;
    const char* html;
  };
  // Without UTF-8 a character is written as a named entity such as &alpha; or, as for "f", by its
  // decimal number; with UTF-8 it is written as its bytes. With lastNbsp set, trailing spaces
  // become &nbsp;, which a browser does not collapse.
  static const Row rows[] = {
      {"a", false, false, "&alpha;"},
      {"f", false, false, "&#981;"},
      {"!", false, false, "!"},
      {"\xF0\x7F\x1F", false, false, ""},  // bytes without a character write nothing
      {"a ", false, true, "&alpha;&nbsp;"},
      {"a ", false, false, "&alpha; "},
      {"&<>", false, false, "&amp;&lt;&gt;"},  // markup characters stay markup-safe
      {"a<", true, false, "\xCE\xB1&lt;"},
      {"a  ", true, true, "\xCE\xB1&nbsp;&nbsp;"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(SymbolAnsiToHTML(r.text, r.asUTF8, r.lastNbsp), r.html) << r.text;
  // U+F020 stands for byte 0x20, so it counts as a trailing space too.
  EXPECT_EQ(SymbolRawUnicodeToHTML(Raw(L"\xF061\xF020"), false, true), "&alpha;&nbsp;");
  EXPECT_EQ(SymbolUnicodeToHTML(L"\xF0A5", true, false), "\xE2\x88\x9E");  // infinity
}

TEST(WingdingsFont, ToUnicodeAndHTML) {
  // Unlike Symbol, a Wingdings code without a character of its own gives a bullet, U+2022, and so
  // do values beyond a byte such as 256.
  static const uint16_t spots[][2] = {{0, 0x2022},   {32, 0x0020},    {74, 0x263A},  {108, 0x25CF},
                                      {129, 0x2460}, {158, 0x00B7},   {252, 0x2713}, {255, 0x2022},
                                      {256, 0x2022}, {0xFFFF, 0x2022}};
  for (const auto& s : spots) EXPECT_EQ(WingdingsCharToUnicode(s[0]), s[1]) << s[0];

  // "J" is code 74, which the table above maps to U+263A, decimal 9786.
  EXPECT_EQ(WingdingsAnsiToHTML("J", false, false), "&#9786;");
  EXPECT_EQ(WingdingsAnsiToHTML("J ", false, true), "&#9786;&#32;");
  EXPECT_EQ(WingdingsAnsiToHTML("J ", true, true), "\xE2\x98\xBA&nbsp;");
  EXPECT_EQ(RawBytesToUnicodeString(WingdingsAnsiToRawUnicode("\xFC")), L"\x2713");
  EXPECT_EQ(WingdingsRawUnicodeToHTML(Raw(L"\xF04A"), false, false), "&#9786;");
  EXPECT_EQ(WingdingsUnicodeToHTML(L"\xF0FC", true, false), "\xE2\x9C\x93");
}

}  // namespace
}  // namespace lectara
