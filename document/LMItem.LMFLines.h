// The few LMF line primitives items use, kept inside the item units until the shared LMF
// primitives are in place; each names the primitive it stands for.
#pragma once

#include "foundation/LMTypes.h"
#include "platform/Classes.h"

namespace lectara::item_lmf {

// TODO: LMFMisc WriteLMFLine. The bytes of s, then CR LF.
void WriteLine(TStream& Stream, const TLMAnsiString& s);
// TODO: LMFMisc UnicodeToLMFString. UTF-8, then CR as byte 1 and LF as byte 2.
TLMAnsiString UnicodeToLMFString(const TLMUnicodeString& s);
// TODO: LMFMisc LMFStringToUnicode. Bytes 1 and 2 back to CR and LF, then UTF-8 (empty when
// not valid UTF-8) or the system code page.
TLMUnicodeString LMFStringToUnicode(TLMAnsiString s, bool UTF8);
// TODO: LMFMisc ReadLMFQuotedString. A double-quoted field at P in a zero-terminated line,
// doubled quotes standing for one; without its closing quote it takes the rest of the line
// and no more. A field that does not begin with a quote gives empty and leaves P.
TLMAnsiString ReadQuotedString(const char*& P);

}  // namespace lectara::item_lmf
