// Comparisons, case mapping and code-page conversions over the Win32 text functions.
#include "platform/StrUtils.h"

#include <algorithm>

#include "platform/Win32.h"

namespace lectara {

// Converts, compares and case-maps strings, with no state kept between calls. Both code-page
// conversions call the system twice with the same arguments, first for the length and then to fill
// a buffer of that length, and UTF8Decode builds on one of them. Comparisons through
// CompareStringW follow the user's locale, so their order can differ between users; CompareText
// and SameText share one template that folds only ASCII letters and orders the same everywhere.
// The case mappers work in place on a copy of their argument.
std::wstring CodePageToUnicode(std::string_view text, uint32_t codePage, uint32_t flags) {
  if (text.empty()) return {};
  const int inLen = static_cast<int>(text.size());
  const int len = ::MultiByteToWideChar(codePage, flags, text.data(), inLen, nullptr, 0);
  if (len <= 0) return {};
  std::wstring out(static_cast<size_t>(len), L'\0');
  const int done = ::MultiByteToWideChar(codePage, flags, text.data(), inLen, out.data(), len);
  out.resize(static_cast<size_t>(done > 0 ? done : 0));
  return out;
}

std::string UnicodeToCodePage(std::wstring_view text, uint32_t codePage, char defaultChar,
                              bool* usedDefault, uint32_t flags) {
  // Set before the early returns, so the caller's flag is defined for empty text and for a failed
  // conversion too.
  if (usedDefault) *usedDefault = false;
  if (text.empty()) return {};
  // UTF-8 and UTF-7 accept neither a default character nor the "used default" flag.
  const bool utf = codePage == CP_UTF8 || codePage == CP_UTF7;
  // The system reads the default character as a string: in a double-byte code page it takes
  // the byte after the first as a trail byte, so the string ends there.
  const char defaultText[2] = {defaultChar, '\0'};
  const char* def = (!utf && defaultChar) ? defaultText : nullptr;
  BOOL used = FALSE;
  // Stays null for UTF-8 and UTF-7, where passing a pointer would make the call fail; `used` then
  // remains FALSE and the caller reads false.
  BOOL* usedPtr = (!utf && usedDefault) ? &used : nullptr;
  const int inLen = static_cast<int>(text.size());
  const int len =
      ::WideCharToMultiByte(codePage, flags, text.data(), inLen, nullptr, 0, def, usedPtr);
  if (len <= 0) return {};
  std::string out(static_cast<size_t>(len), '\0');
  const int done =
      ::WideCharToMultiByte(codePage, flags, text.data(), inLen, out.data(), len, def, usedPtr);
  out.resize(static_cast<size_t>(done > 0 ? done : 0));
  if (usedDefault) *usedDefault = used != FALSE;
  return out;
}

std::wstring UTF8Decode(std::string_view text) {
  // The flag makes malformed input fail the sizing call, which gives the empty result; without it
  // bad bytes would be replaced or dropped.
  return CodePageToUnicode(text, CP_UTF8, MB_ERR_INVALID_CHARS);
}

int AnsiCompareText(std::wstring_view s1, std::wstring_view s2) {
  // CompareStringW answers 1, 2 or 3 for less, equal and greater; subtracting CSTR_EQUAL (2) turns
  // that into -1, 0 or 1.
  return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, s1.data(),
                          static_cast<int>(s1.size()), s2.data(), static_cast<int>(s2.size())) -
         CSTR_EQUAL;
}

bool AnsiSameText(std::wstring_view s1, std::wstring_view s2) {
  return AnsiCompareText(s1, s2) == 0;
}

int AnsiCompareStr(std::wstring_view s1, std::wstring_view s2) {
  const int r = ::CompareStringW(LOCALE_USER_DEFAULT, 0, s1.data(), static_cast<int>(s1.size()),
                                 s2.data(), static_cast<int>(s2.size()));
  // The system reports failure as 0, which is kept as 0; subtracting from it would give -2 and
  // read as "less".
  return r == 0 ? 0 : r - CSTR_EQUAL;
}

namespace {

template <typename CharT>
int AsciiCompareText(std::basic_string_view<CharT> s1, std::basic_string_view<CharT> s2) {
  const auto fold = [](CharT c) -> uint32_t {
    // Goes through the unsigned type of the same width, so that a char byte such as 0xE9 counts as
    // 233 and sorts after ASCII where char is signed.
    const auto u = static_cast<uint32_t>(static_cast<std::make_unsigned_t<CharT>>(c));
    // Folding goes to upper case, which decides where the characters between 'Z' and 'a' sort: '_'
    // (95) comes after 'B' (66), so "a_" is greater than "ab".
    return (u >= 'a' && u <= 'z') ? u - 32 : u;
  };
  const size_t n = std::min(s1.size(), s2.size());
  for (size_t i = 0; i < n; ++i) {
    const uint32_t a = fold(s1[i]), b = fold(s2[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  // With the common part equal, the shorter text comes first: "AB" is less than "abc".
  if (s1.size() == s2.size()) return 0;
  return s1.size() < s2.size() ? -1 : 1;
}

}  // namespace

int CompareText(std::wstring_view s1, std::wstring_view s2) { return AsciiCompareText(s1, s2); }
int CompareText(std::string_view s1, std::string_view s2) { return AsciiCompareText(s1, s2); }
bool SameText(std::wstring_view s1, std::wstring_view s2) { return CompareText(s1, s2) == 0; }
bool SameText(std::string_view s1, std::string_view s2) { return CompareText(s1, s2) == 0; }

std::wstring AnsiLowerCase(std::wstring_view text) {
  std::wstring out(text);
  if (!out.empty()) ::CharLowerBuffW(out.data(), static_cast<DWORD>(out.size()));
  return out;
}

std::wstring AnsiUpperCase(std::wstring_view text) {
  std::wstring out(text);
  if (!out.empty()) ::CharUpperBuffW(out.data(), static_cast<DWORD>(out.size()));
  return out;
}

std::string AnsiLowerCase(std::string_view text) {
  std::string out(text);
  if (!out.empty()) ::CharLowerBuffA(out.data(), static_cast<DWORD>(out.size()));
  return out;
}

std::string AnsiUpperCase(std::string_view text) {
  std::string out(text);
  if (!out.empty()) ::CharUpperBuffA(out.data(), static_cast<DWORD>(out.size()));
  return out;
}

}  // namespace lectara
