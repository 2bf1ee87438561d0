// The engine's three string kinds, its small sets and the item options.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Types.h"

namespace lectara {

// 8-bit text in the system ANSI code page (LMF lines, RTF, markup are built in it).
using TLMAnsiString = std::string;
// Raw bytes with no code page of their own: item text (UTF-16 code units two bytes each
// when the item is Unicode), LMF lines, binary blocks. Converted only explicitly.
using TLMRawByteString = std::string;
// UTF-16 text.
using TLMUnicodeString = std::wstring;

// The engine's sets are the platform's: bit n is value n, Bits() the stored form.
template <typename E>
using TLMSet = TSet<E>;

// Options of one item; the set is stored as one byte.
enum class TLMItemOption : uint8_t {
  lmioSameAsPrev = 0,
  lmioPageBreakBefore = 1,
  lmioBR = 2,
  lmioUnicode = 3,  // the raw text is UTF-16 code units, little-endian, two bytes each
  lmioClearLeft = 4,
  lmioClearRight = 5,
  lmioGroupWithNext = 6,
};
using TLMItemOptions = TLMSet<TLMItemOption>;

}  // namespace lectara
