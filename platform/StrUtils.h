// Comparisons, case mapping and code-page conversions of the platform's strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/SysUtils.h"

namespace lectara {

// Plain code-page conversions (code page 0 = system ANSI code page, 65001 = UTF-8).
// `flags` are the platform's conversion flags. An empty result for non-empty input means
// the code page is unknown or the text could not be converted under the flags.
std::wstring CodePageToUnicode(std::string_view text, uint32_t codePage, uint32_t flags = 0);
// Characters the code page lacks become `defaultChar` (the code page's own default when 0);
// `usedDefault`, when given, tells whether that happened (not available for UTF-8).
std::string UnicodeToCodePage(std::wstring_view text, uint32_t codePage, char defaultChar = 0,
                              bool* usedDefault = nullptr, uint32_t flags = 0);

// UTF-8. Decoding answers the empty string when the text is not valid UTF-8.
inline std::string UTF8Encode(std::wstring_view text) { return WideToUtf8(text); }
std::wstring UTF8Decode(std::string_view text);

// Locale-aware, case-insensitive comparison in the user's locale: <0, 0 or >0.
int AnsiCompareText(std::wstring_view s1, std::wstring_view s2);
bool AnsiSameText(std::wstring_view s1, std::wstring_view s2);
// Locale-aware and case-sensitive, in the user's locale: <0, 0 or >0.
int AnsiCompareStr(std::wstring_view s1, std::wstring_view s2);
// Case-insensitive for the ASCII letters only, ordinal otherwise (keys, tags, file extensions).
int CompareText(std::wstring_view s1, std::wstring_view s2);
int CompareText(std::string_view s1, std::string_view s2);
bool SameText(std::wstring_view s1, std::wstring_view s2);
bool SameText(std::string_view s1, std::string_view s2);

// Locale-aware case mapping; the 8-bit forms work in the system ANSI code page.
std::wstring AnsiLowerCase(std::wstring_view text);
std::wstring AnsiUpperCase(std::wstring_view text);
std::string AnsiLowerCase(std::string_view text);
std::string AnsiUpperCase(std::string_view text);

}  // namespace lectara
