// A location made safe inside a CSS url('...').
#include "foundation/LMFuncs.CSSURL.h"

namespace lectara {

// Copies the location character by character and swaps quotes and parentheses for their percent
// escapes; a percent sign passes unchanged, so escapes already present are not encoded twice.
TLMUnicodeString EncodeCSSURL(std::wstring_view Location) {
  TLMUnicodeString url;
  url.reserve(Location.size());
  for (wchar_t c : Location) {
    switch (c) {
      case L'"':
        url += L"%22";
        break;
      case L'\'':
        url += L"%27";
        break;
      case L'(':
        url += L"%28";
        break;
      case L')':
        url += L"%29";
        break;
      default:
        url += c;
        break;
    }
  }
  return url;
}

}  // namespace lectara
