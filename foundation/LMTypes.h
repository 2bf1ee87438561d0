// The engine's three string kinds, its small sets and the item options.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
using TLMItemOptions = TSet<TLMItemOption, uint8_t>;

// Conversions between numbers and 8-bit text. Apart from IntToStrA and PosA they run the
// platform's UTF-16 conversions (SysUtils.h) on the text's form in the system ANSI code page.
TLMAnsiString IntToStrA(int32_t value);
// Upper-case hexadecimal of the 32-bit value, zero-padded to at least digits digits.
TLMAnsiString IntToHexA(int32_t value, int32_t digits);
// Raises EConvertError "'%s' is not a valid integer value" when text is no integer.
int32_t StrToIntA(std::string_view text);
int32_t StrToIntDefA(std::string_view text, int32_t defaultValue);
// General format, 15 significant digits, the global format settings' decimal separator.
TLMAnsiString FloatToStrA(double value);
// Raises EConvertError "'%s' is not a valid floating point value" when text is no number.
double StrToFloatA(std::string_view text);
// 1-based position of the first subText in text, or 0. Both are taken as zero-terminated:
// nothing after a zero byte is searched or matched, except that a one-character subText
// holding byte 0 finds the first zero byte inside text.
int32_t PosA(std::string_view subText, std::string_view text);

}  // namespace lectara
