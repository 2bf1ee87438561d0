// Charset tables, code-page conversions with their fallbacks, and the code pages under Wine.
#include <gtest/gtest.h>

#include <string>

#include "foundation/LMUni.h"
#include "platform/Win32.h"

namespace lectara {
namespace {

using namespace std::string_literals;

// Checks the mapping from charsets and languages to code pages and locales, then conversions
// between 8-bit text and UTF-16 held as raw bytes. Expected UTF-16 is written as wide literals and
// passed through this helper, so results compare byte by byte. Where an answer depends on the
// system, the tests ask Windows for its code pages instead of fixing a number.
std::string Raw(std::wstring_view w) { return UnicodeStringToRawBytes(w); }

TEST(LMUniCodePageTest, CharsetTables) {
  // A row reads charset, code page, language: 204 gives 1251 and 1049. Charset 2 is left out
  // because its code page depends on the system. The last two rows, 3 and 200, show the answer for
  // charsets without an entry: code page 0 and language 1024.
  const struct {
    uint8_t charset;
    uint32_t codePage;
    uint16_t language;
  } rows[] = {
      {0, 1252, 0},      {1, 0, 0},         {77, 2, 1024},     {128, 932, 1041},  {129, 949, 1042},
      {130, 1361, 2066}, {134, 936, 2052},  {136, 950, 1028},  {161, 1253, 1032}, {162, 1254, 1055},
      {163, 1258, 1066}, {177, 1255, 1037}, {178, 1256, 0},    {186, 1257, 0},    {204, 1251, 1049},
      {222, 874, 1054},  {238, 1250, 0},    {254, 1252, 1024}, {255, 1, 1024},    {3, 0, 1024},
      {200, 0, 1024},
  };
  for (const auto& r : rows) {
    // The cast makes a failure print the charset as a number, since a uint8_t would be streamed as
    // a character.
    EXPECT_EQ(CharsetToCodePage(r.charset), r.codePage) << int(r.charset);
    EXPECT_EQ(CharsetToLanguage(r.charset), r.language) << int(r.charset);
  }
  // The symbol charset takes 1252 only where the system code page is multi-byte.
  EXPECT_EQ(CharsetToCodePage(2), IsMultiByteAnsiCodePage() ? 1252u : 0u);
  // MaxCharSize is the longest character in bytes, so a value above 1 means the ANSI code page is
  // multi-byte.
  CPINFO info{};
  ASSERT_TRUE(::GetCPInfo(CP_ACP, &info));
  EXPECT_EQ(IsMultiByteAnsiCodePage(), info.MaxCharSize > 1);
}

TEST(LMUniCodePageTest, LocalesOfLanguages) {
  // A language with no sublanguage bits gets sublanguage 1: 9 becomes 0x400 + 9 = 1033, and 0
  // becomes 1024. Languages that already carry a sublanguage stay as they are.
  const struct {
    uint16_t language;
    uint32_t locale;
  } rows[] = {{0, 1024}, {1041, 1041}, {2052, 2052}, {2066, 2066}, {9, 1033}, {1024, 1024}};
  for (const auto& r : rows) EXPECT_EQ(MakeLocaleForLanguage(r.language), r.locale) << r.language;
}

// Every real code page the charset table names converts both ways under the platform.
TEST(LMUniCodePageTest, NamedCodePagesConvert) {
  const struct {
    uint32_t codePage;
    std::string bytes;
    std::wstring text;
  } rows[] = {
      {1252, "\x80", L"\u20AC"},     {932, "\x82\xA0", L"\u3042"}, {949, "\xB0\xA1", L"\uAC00"},
      {1361, "\x88\x61", L"\uAC00"}, {936, "\xD6\xD0", L"\u4E2D"}, {950, "\xA4\xA4", L"\u4E2D"},
      {1253, "\xC1", L"\u0391"},     {1254, "\xD0", L"\u011E"},    {1258, "\xC3", L"\u0102"},
      {1255, "\xE0", L"\u05D0"},     {1256, "\xC7", L"\u0627"},    {1257, "\xC0", L"\u0104"},
      {1251, "\xC0", L"\u0410"},     {874, "\xA1", L"\u0E01"},     {1250, "\x8A", L"\u0160"},
  };
  for (const auto& r : rows) {
    EXPECT_TRUE(::IsValidCodePage(r.codePage)) << r.codePage;
    // The ASCII letter beside the sample shows that a double-byte character takes exactly its own
    // two bytes: in 932 "a\x82\xA0" becomes two code units, four raw bytes.
    EXPECT_EQ(AnsiToRawUnicode(r.codePage, "a" + r.bytes), Raw(L"a" + r.text)) << r.codePage;
    EXPECT_EQ(RawUnicodeToAnsi(r.codePage, Raw(r.text + L"z")), r.bytes + "z") << r.codePage;
  }
}

// The OEM and Macintosh pseudo code pages convert as the locale's own OEM and Mac code pages.
TEST(LMUniCodePageTest, PseudoCodePagesFollowTheLocale) {
  // Windows returns the Macintosh code page as decimal text, which is why the table below parses
  // it with wcstoul.
  wchar_t mac[8] = {};
  ASSERT_GT(::GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTMACCODEPAGE, mac, 8), 0);
  const struct {
    uint32_t pseudo;
    uint32_t real;
  } rows[] = {{LMOemCodePage, ::GetOEMCP()},
              {LMMacCodePage, static_cast<uint32_t>(std::wcstoul(mac, nullptr, 10))}};
  const std::string high = "\x80\x8A\xC0\xE9";
  for (const auto& r : rows) {
    EXPECT_TRUE(::IsValidCodePage(r.real)) << r.real;
    const std::string viaPseudo = AnsiToRawUnicode(r.pseudo, high);
    EXPECT_EQ(viaPseudo, AnsiToRawUnicode(r.real, high)) << r.real;
    // Without this check a pseudo code page that fell back to 1252 could go unnoticed. The bytes
    // are chosen to differ: 0x80 is the euro sign in 1252, but Ç in 437 and Ä in Mac Roman.
    EXPECT_NE(viaPseudo, AnsiToRawUnicode(1252, high)) << "converted as itself, not as 1252";
    // The way back must restore all four bytes, so each has to map to a character of its own.
    EXPECT_EQ(RawUnicodeToAnsi(r.pseudo, viaPseudo), high);
  }
}

TEST(LMUniCodePageTest, ConversionsFallBackToTheSystemCodePageThenToQuestionMarks) {
  const std::string text = "A\xC0\xE9";
  // The expected text comes from the system code page given by number, so the fallback rows hold
  // whatever that code page is.
  const std::string asSystem = AnsiToRawUnicode(::GetACP(), text);
  const struct {
    uint32_t codePage;
    std::string text;
    std::string expected;
  } toUnicode[] = {
      {0, text, asSystem},      // 0 is the system ANSI code page
      {12345, text, asSystem},  // unknown: the system's
      {1251, text, Raw(L"A\u0410\u0439")},
      {65001, "\xD0\x90", Raw(L"\u0410")},  // UTF-8 refuses the precomposed flag, yet converts
      {1252, "", ""},
  };
  for (const auto& r : toUnicode)
    EXPECT_EQ(AnsiToRawUnicode(r.codePage, r.text), r.expected) << r.codePage;

  // The fallback rows for unknown code pages use only ASCII here, which gives the same bytes on
  // the usual ANSI code pages.
  const struct {
    uint32_t codePage;
    std::wstring text;
    std::string expected;
  } toAnsi[] = {
      {1252, L"\u4E2D", "?"},  // a character the code page lacks
      {1252, L"x\u4E2Dy\u0416", "x?y?"},
      {1251, L"\u0416\u00E9\u4E2D",
       "\xC6"
       "e?"},                  // the platform's best fit first
      {12345, L"abc", "abc"},  // unknown: the system's
      {65001, L"\u0410", "\xD0\x90"},
      {1252, L"", ""},
  };
  for (const auto& r : toAnsi)
    EXPECT_EQ(RawUnicodeToAnsi(r.codePage, Raw(r.text)), r.expected) << r.codePage;
}

TEST(LMUniCodePageTest, OtherConversions) {
  EXPECT_EQ(AnsiToUTF8(1251, "\xC0z"), "\xD0\x90z");
  EXPECT_EQ(AnsiToUTF8(1251, ""), "");
  // Each byte moves to U+F000 plus its value, low byte first: 0x41 becomes U+F041, stored as 41
  // F0.
  EXPECT_EQ(AnsiToPrivateUseRawUnicode("A\xFF"), "\x41\xF0\xFF\xF0");
  // The s suffix keeps the zero high byte of "z"; a plain literal would end there and leave an odd
  // number of bytes.
  EXPECT_EQ(RawBytesToUnicodeString("\x10\x04z\0"s), L"\u0410z");
  EXPECT_EQ(UnicodeStringToRawBytes(L"\u0410z"), "\x10\x04z\0"s);
  // The flag says whether the bytes are UTF-16. When it is true, code page 1251 plays no part and
  // 10 04 is read directly as U+0410.
  EXPECT_EQ(RawTextToUnicodeString("\xC0", false, 1251), L"\u0410");
  EXPECT_EQ(RawTextToUnicodeString("\x10\x04"s, true, 1251), L"\u0410");
  EXPECT_EQ(UnicodeStringToRawText(L"\u0410", false, 1251), "\xC0");
  EXPECT_EQ(UnicodeStringToRawText(L"\u0410", true, 1251), "\x10\x04"s);
  EXPECT_FALSE(CanConvertRawUnicodeToAnsi(1252, Raw(L"abc")));
  EXPECT_TRUE(::IsValidCodePage(GetKeyboardCodePage()));
  // Plain ASCII keeps the result independent of the keyboard layout that is active.
  EXPECT_EQ(KeyboardAnsiToRawUnicode("ab"), Raw(L"ab"));
}

}  // namespace
}  // namespace lectara
