// RTF escaping of 8-bit and UTF-16 text: specials, keywords, \uN with code-page fallbacks.
#include <gtest/gtest.h>

#include "foundation/LMFuncs.Rtf.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "platform/Classes.h"

namespace lectara {
namespace {

TEST(RTFEscaping, MakeRTFStrA) {
  struct Row {
    const char* s;
    bool raw, keywords, hex, quotes;
    const char* expected;
  };
  static const Row rows[] = {
      {"a{b}\\", false, false, false, false, "a\\{b\\}\\\\"},
      {"a{b}\\", true, false, false, false, "a{b}\\"},
      {"a{b}\\", false, false, true, false, "a\\'7bb\\'7d\\'5c"},
      {"\xE9", false, false, false, false, "\\'e9"},
      {"\xA0\x95", false, true, false, false, "\\~\\bullet "},
      {"\xA0\x95", false, false, false, false, "\\'a0\\'95"},
      {"\n\x1F", true, false, false, false, "\\'0a\\'1f"},
      {"say \"x\"", false, false, false, true, "say \\\\\"x\\\\\""},
      {"say \"x\"", false, false, false, false, "say \"x\""},
  };
  for (const Row& r : rows)
    EXPECT_EQ(MakeRTFStrA(r.s, r.raw, r.keywords, r.hex, r.quotes), r.expected) << r.s;

  TLMAnsiString s = "a-b-";
  InsertBeforeCharsInSet(s, "\\", "-b");
  EXPECT_EQ(s, "a\\-\\b\\-");
}

TEST(RTFEscaping, UnicodeWithFallbacks) {
  struct Row {
    const wchar_t* text;
    unsigned codePage;
    bool fallback, force, raw, hex;
    const char* expected;
  };
  static const Row rows[] = {
      // The fallback length changes \ucN, and the starting count is restored at the end.
      {L"\x4E2D", 936, true, true, false, false, "\\uc2\\u20013 \\'d6\\'d0\\uc1"},
      {L"\x4E2D", 936, false, true, false, false, "\\uc2\\u20013 \\'d6\\'d0\\uc0"},
      {L"\x4E2D\x4E2D", 936, true, false, false, false,
       "\\uc2\\u20013 \\'d6\\'d0\\u20013 \\'d6\\'d0\\uc1"},
      // One-byte fallbacks keep \uc1; what the code page lacks falls back to "?".
      {L"\x00E9\x4E2D", 1252, true, false, false, false, "\\u233 \\'e9\\u20013 ?"},
      // Without fallbacks nothing follows \uN and the count stays 0.
      {L"\x4E2D", 936, false, false, false, false, "\\u20013 "},
      // Code units are unsigned.
      {L"\xA000\xFFFF", 1252, false, false, false, false, "\\u40960 \\u65535 "},
      {L"\x200C"
       L"a\x2014",
       1252, true, false, false, false, "\\zwnj a\\emdash "},
      {L"\x00A0\x2002\x201C", 1252, true, false, false, false, "\\~{\\enspace }\\ldblquote "},
      // A fallback is plain characters: a bullet's is its byte, never the keyword "\\bullet",
      // which readers show as a second bullet.
      {L"\x2022x", 1252, true, false, false, false, "\\u8226 \\'95x"},
      {L"\x2022x", 1251, true, false, false, false, "\\u8226 \\'95x"},
      {L"\x2022x", 1252, false, true, false, false, "\\uc1\\u8226 \\'95x\\uc0"},
      // Raw: no keywords, no backslash escapes of specials.
      {L"\x2014{", 1252, false, false, true, false, "\\u8212 {"},
      {L"{\\", 1252, false, false, false, true, "\\'7b\\'5c"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(UnicodeToRTF(r.text, r.codePage, r.fallback, r.force, r.raw, r.hex), r.expected)
        << r.expected;
}

TEST(RTFEscaping, ZeroCodeUnitIsWrittenWithItsFallback) {
  const std::wstring text(1, L'\0');
  EXPECT_EQ(UnicodeToRTF(text, 1252, true, false, false, false), "\\u0 \\'00");
}

TEST(RTFEscaping, FieldInstructionsAndPlain) {
  EXPECT_EQ(UnicodeToRTFFieldInstr(L"C:\\x", 1252, true), "C:\\\\\\\\x");
  EXPECT_EQ(UnicodeToRTFFieldInstr(L"a \"b\"", 1252, true), "a \\\\\"b\\\\\"");
  EXPECT_EQ(UnicodeToRTFFieldInstr(L"\x4E2D", 1252, false), "\\uc1\\u20013 ?\\uc0");
  EXPECT_EQ(UnicodeToRTFPlain(L"C:\\x {\"}", 1252, true), "C:\\\\x \\{\"\\}");
}

TEST(RTFEscaping, WriteToStream) {
  TMemoryStream stream;
  WriteUnicodeRTF(stream, UnicodeStringToRawBytes(L"\x4E2D{"), 936, true, false, false, false,
                  false, false);
  const std::string written(static_cast<const char*>(stream.Memory()),
                            static_cast<size_t>(stream.GetSize()));
  EXPECT_EQ(written, "\\uc2\\u20013 \\'d6\\'d0\\{\\uc1");
  EXPECT_THROW(WriteUnicodeRTF(stream, "abc", 1252, true, false, false, false, false, false),
               ELumetraError);
  EXPECT_EQ(stream.GetSize(), static_cast<int64_t>(written.size()));
}

}  // namespace
}  // namespace lectara
