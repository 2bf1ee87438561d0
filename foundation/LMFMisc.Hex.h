// Hexadecimal text of byte strings and UTF-16 strings, as LMF and the list-style stream
// properties store them: upper-case digits written, either case read.
#pragma once

#include <string_view>

#include "foundation/LMTypes.h"

namespace lectara {

// The value of one hexadecimal digit of either case (0 to 15), or -1 for any other character.
int HexDigitValue(wchar_t c);

// Two digits a byte, in order.
TLMAnsiString BytesToHex(std::string_view s);
// Four digits a code unit, most significant first (U+0041 gives "0041").
TLMAnsiString UnicodeToHex(std::wstring_view s);
// Empty for an odd length; otherwise the bytes decoded pair by pair, cut at the first bad
// pair.
TLMRawByteString HexToBytes(std::string_view hex);
// Empty for a length that is no multiple of 4; otherwise the code units decoded group by
// group, cut at the first bad group.
TLMUnicodeString HexToUnicode(std::string_view hex);

}  // namespace lectara
