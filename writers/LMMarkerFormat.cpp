// A list level's marker format read as literal characters and level placeholders.
#include "writers/LMMarkerFormat.h"

namespace lectara {

std::vector<TLMMarkerFormatPart> ParseMarkerFormat(std::wstring_view Format, size_t MaxChars) {
  std::vector<TLMMarkerFormatPart> parts;
  int32_t nextArg = 0;
  size_t i = 0;
  while (i < Format.size() && parts.size() < MaxChars) {
    const wchar_t c = Format[i];
    if (c == L'%' && i + 1 < Format.size()) {
      const wchar_t d = Format[i + 1];
      if (d == L'%') {
        parts.push_back({-1, L'%'});
        i += 2;
        continue;
      }
      if (d == L's' && nextArg <= 8) {
        parts.push_back({nextArg++, 0});
        i += 2;
        continue;
      }
      if (d >= L'0' && d <= L'8' && i + 3 < Format.size() && Format[i + 2] == L':' &&
          Format[i + 3] == L's') {
        const int32_t level = d - L'0';
        parts.push_back({level, 0});
        nextArg = level + 1;
        i += 4;
        continue;
      }
    }
    parts.push_back({-1, c});
    ++i;
  }
  return parts;
}

}  // namespace lectara
