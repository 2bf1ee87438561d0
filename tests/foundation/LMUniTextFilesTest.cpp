// OEM text to ANSI, and whole UTF-8 text files read leniently.
#include <gtest/gtest.h>

#include <string>

#include "foundation/LMUni.TextFiles.h"
#include "platform/Classes.h"
#include "platform/Win32.h"

namespace lectara {
namespace {

using namespace std::string_literals;

TEST(LMUniTextFiles, OemTextBecomesAnsiOfTheSameLength) {
  // Box drawing and accented letters of the OEM code page; ASCII and NUL pass unchanged.
  const std::string oem = "a\x82\x00z"s;
  const TLMAnsiString ansi = OemTextToAnsi(oem);
  ASSERT_EQ(ansi.size(), oem.size());
  EXPECT_EQ(ansi[0], 'a');
  EXPECT_EQ(ansi[3], 'z');
  std::string expected = oem;
  ::OemToCharBuffA(expected.data(), expected.data(), static_cast<DWORD>(expected.size()));
  EXPECT_EQ(ansi, expected);
  EXPECT_EQ(OemTextToAnsi(""), "");
}

TEST(LMUniTextFiles, IllFormedBytesBecomeReplacementCharacters) {
  const struct {
    std::string bytes;
    std::wstring text;
  } rows[] = {
      {"plain", L"plain"},
      {"\xEF\xBB\xBFmark", L"mark"},                              // the mark is skipped
      {"\xEF\xBB\xBF", L""},                                      // a lone mark
      {"a\xEF\xBB\xBF" "b", L"a\uFEFFb"},                         // inside, it is text
      {"\xC3\xA9t\xC3\xA9", L"\u00e9t\u00e9"},
      {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},                      // a pair
      {"\xFF" "a", L"\uFFFD" L"a"},                               // never a lead byte
      {"\xC0\xAF", L"\uFFFD\uFFFD"},                              // overlong
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},                    // a surrogate encoded
      {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},          // above U+10FFFF
      {"ab\xE4\xB8", L"ab\uFFFD\uFFFD"},                          // cut short at the end
      {"\x80", L"\uFFFD"},                                        // a lone continuation
      {"a\0b"s, L"a\0b"s},
  };
  for (const auto& r : rows)
    EXPECT_EQ(DecodeUTF8Lenient(r.bytes), r.text) << testing::PrintToString(r.bytes);
}

TEST(LMUniTextFiles, FilesReadWholeAndFailuresLeaveNothing) {
  wchar_t dir[MAX_PATH], name[MAX_PATH];
  ASSERT_GT(::GetTempPathW(MAX_PATH, dir), 0u);
  ASSERT_NE(::GetTempFileNameW(dir, L"lmu", 0, name), 0u);
  const std::wstring file = name;
  {
    TFileStream f(file, fmCreate);
    f.WriteBuffer("\xEF\xBB\xBFz\xC3\xA9\xFF", 7);
  }
  std::wstring text = L"old";
  EXPECT_TRUE(LoadUTF8TextFile(file, text));
  EXPECT_EQ(text, L"z\u00e9\uFFFD");
  {
    TFileStream f(file, fmCreate);
  }
  text = L"old";
  EXPECT_TRUE(LoadUTF8TextFile(file, text));
  EXPECT_EQ(text, L"");
  // Locked against reading by another handle.
  HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  text = L"old";
  EXPECT_FALSE(LoadUTF8TextFile(file, text));
  EXPECT_EQ(text, L"");
  ::CloseHandle(h);
  ::DeleteFileW(file.c_str());
  EXPECT_FALSE(LoadUTF8TextFile(file, text));
  EXPECT_FALSE(LoadUTF8TextFile(dir, text));
}

}  // namespace
}  // namespace lectara
