// UTF-16 raw item text written as HTML, with numeric references or as UTF-8.
#pragma once

#include "foundation/LMTypes.h"

namespace lectara {

// 8-bit HTML: ASCII kept (escaped unless NoEscape), other code units as "&#N;".
TLMAnsiString RawUnicodeToHTML(const TLMRawByteString& RawText, bool NoEscape,
                               bool LastSpaceAsNbsp);
// UTF-8 HTML.
TLMAnsiString RawUnicodeToHTMLUTF8(const TLMRawByteString& RawText, bool NoEscape,
                                   bool LastSpaceAsNbsp);

}  // namespace lectara
