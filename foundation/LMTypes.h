// The engine's three string kinds and the number conversions on its 8-bit text.
#pragma once

#include <cstdint>
#include <string>

namespace lectara {

// 8-bit text in the system ANSI code page (LMF lines, RTF, markup are built in it).
using TLMAnsiString = std::string;
// Raw bytes with no code page of their own: item text (UTF-16 code units two bytes each
// when the item is Unicode), LMF lines, binary blocks. Converted only explicitly.
using TLMRawByteString = std::string;
// UTF-16 text.
using TLMUnicodeString = std::wstring;

}  // namespace lectara
