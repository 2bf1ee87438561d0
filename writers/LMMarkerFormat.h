// A list level's marker format read as literal characters and level placeholders, for every
// writer that turns it into another format's level text. Reading never fails: "%N:s" (N 0
// to 8) and "%s" (the argument after the previous one) are placeholders, "%%" is "%", and any
// other "%" is text, as a format string from a file may hold anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lectara {

// One character of the expanded marker: a placeholder of a level (0-based) or a literal.
struct TLMMarkerFormatPart {
  int32_t Level = -1;  // -1 for a literal character
  wchar_t Char = 0;
};

// At most MaxChars parts (the rest is cut).
std::vector<TLMMarkerFormatPart> ParseMarkerFormat(std::wstring_view Format, size_t MaxChars);

}  // namespace lectara
