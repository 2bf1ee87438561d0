// OEM text to ANSI, and whole UTF-8 text files read leniently.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/LMUni.TextFiles.h"
#include "platform/Classes.h"
#include "platform/Win32.h"

namespace lectara {
namespace {

using namespace std::string_literals;

// Checks the conversions against answers found another way: the system's own OEM conversion, a
// table of UTF-8 edge cases and an encoder written out in the test. The byte rules are settled on
// strings in memory first; the file test then looks at what loading adds, the return value and the
// state of the output string after success and failure.
TEST(LMUniTextFiles, OemTextBecomesAnsiOfTheSameLength) {
  // Box drawing and accented letters of the OEM code page; ASCII and NUL pass unchanged.
  const std::string oem = "a\x82\x00z"s;
  const TLMAnsiString ansi = OemTextToAnsi(oem);
  ASSERT_EQ(ansi.size(), oem.size());
  EXPECT_EQ(ansi[0], 'a');
  EXPECT_EQ(ansi[3], 'z');
  // The expected text is converted in place with an explicit length, so the NUL at index 2 does
  // not end it early.
  std::string expected = oem;
  ::OemToCharBuffA(expected.data(), expected.data(), static_cast<DWORD>(expected.size()));
  EXPECT_EQ(ansi, expected);
  EXPECT_EQ(OemTextToAnsi(""), "");
}

// In the ill-formed rows a byte that begins no well-formed sequence costs one U+FFFD and decoding
// resumes at the very next byte, so ED A0 80 yields three of them, not one.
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

// Well-formed text of random code points comes back whole; random bytes give no lone
// surrogate and never more code units than bytes.
TEST(LMUniTextFiles, RandomTextAndRandomBytes) {
  // The fixed seed repeats the same sequence in every run. It must not be zero, from which the
  // shifts and xors would yield zero forever.
  uint32_t state = 0x2545F491u;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  std::string utf8;
  std::wstring expected;
  for (int i = 0; i < 20000; ++i) {
    uint32_t cp = next() % 0x110000;
    // Surrogates have no well-formed encoding, so D800..DFFF moves down to C800..CFFF, which still
    // takes three bytes.
    if (cp >= 0xD800 && cp <= 0xDFFF) cp -= 0x1000;
    if (cp < 0x80) {
      utf8 += static_cast<char>(cp);
    } else if (cp < 0x800) {
      utf8 += static_cast<char>(0xC0 | (cp >> 6));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (cp >> 12));
      utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (cp >> 18));
      utf8 += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    }
    if (cp >= 0x10000) {
      // For U+1F600 the remainder is F600: its upper bits 3D give D83D and its lower ten bits 200
      // give DE00.
      expected += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
      expected += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      expected += static_cast<wchar_t>(cp);
    }
  }
  EXPECT_EQ(DecodeUTF8Lenient(utf8), expected);
  std::string bytes(1 << 20, '\0');
  for (char& c : bytes) c = static_cast<char>(next());
  const std::wstring text = DecodeUTF8Lenient(bytes);
  // A replaced byte gives one unit and a pair takes four bytes, so the text cannot outgrow its
  // input.
  EXPECT_LE(text.size(), bytes.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      ASSERT_LT(i + 1, text.size());
      ASSERT_TRUE(text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) << i;
      // Steps over the low half just checked, so the other branch meets a low surrogate only when
      // it has no partner.
      ++i;
    } else {
      ASSERT_FALSE(c >= 0xDC00 && c <= 0xDFFF) << i;
    }
  }
}

TEST(LMUniTextFiles, FilesReadWholeAndFailuresLeaveNothing) {
  wchar_t dir[MAX_PATH], name[MAX_PATH];
  ASSERT_GT(::GetTempPathW(MAX_PATH, dir), 0u);
  // A unique number of 0 makes the call create the file too, so it exists until the deletion
  // below.
  ASSERT_NE(::GetTempFileNameW(dir, L"lmu", 0, name), 0u);
  const std::wstring file = name;
  {
    TFileStream f(file, fmCreate);
    f.WriteBuffer("\xEF\xBB\xBFz\xC3\xA9\xFF", 7);
  }
  // The old content shows whether loading replaces it, here and on failure.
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
  // Share mode 0 refuses other opens until this handle is closed, so the load fails although the
  // file exists.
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
