// OEM text and whole UTF-8 text files brought to the engine's text forms.
#pragma once

#include <string>
#include <string_view>

#include "foundation/LMTypes.h"

namespace lectara {

// Text in the OEM code page as text in the system ANSI code page (same length).
TLMAnsiString OemTextToAnsi(std::string_view text);
// A whole UTF-8 text file as UTF-16: a leading byte-order mark is skipped and each byte that
// is no part of a well-formed sequence becomes U+FFFD. False, with Text empty, when the file
// cannot be read.
bool LoadUTF8TextFile(const std::wstring& fileName, std::wstring& text);
// The same decoding of UTF-8 bytes held in memory.
std::wstring DecodeUTF8Lenient(std::string_view bytes);

}  // namespace lectara
