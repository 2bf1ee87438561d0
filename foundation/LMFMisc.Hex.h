// Hexadecimal text of byte strings and UTF-16 strings, as LMF and the list-style stream
// properties store them: upper-case digits written, either case read.
#pragma once

#include <memory>
#include <string_view>

#include "foundation/LMClasses.h"
#include "foundation/LMTypes.h"

namespace lectara {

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

// The whole content of the stream, two digits a byte.
TLMAnsiString MemoryStreamToHex(TCustomMemoryStream& memory);
// False at once (the stream untouched) for an odd length. Otherwise the stream's size becomes
// half the length and the pairs are decoded into it; a pair with a character that is no hex
// digit answers False, and the bytes from it on are zeros. The position is 0 afterwards.
bool HexToMemoryStream(std::string_view hex, TCustomMemoryStream& memory);
// A new stream holding the bytes, positioned at 0.
std::unique_ptr<TLMMemoryStream> BytesToMemoryStream(std::string_view s);

}  // namespace lectara
