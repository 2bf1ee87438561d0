// Internal: UTF-16 raw item text and code-page conversion used by the markup and RTF helpers.
#pragma once

#include <string_view>

#include "foundation/LMTypes.h"

namespace lectara::rawtext {

// The code units of UTF-16 raw text; an odd byte length raises ELumetraError
// "Can't perform Unicode operation".
TLMUnicodeString ToWide(const TLMRawByteString& RawText);
// The little-endian bytes of UTF-16 text.
TLMRawByteString FromWide(std::wstring_view Text);
// UTF-16 text to 8-bit text in CodePage (0: system ANSI code page), "?" for what the code page
// lacks; a code page the system does not know converts with the system ANSI code page.
TLMAnsiString WideToAnsi(unsigned CodePage, std::wstring_view Text);

}  // namespace lectara::rawtext
