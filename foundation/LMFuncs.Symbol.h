// Text in the symbol fonts "Symbol" and "Wingdings" turned into standard Unicode or HTML.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/LMTypes.h"

namespace lectara {

// Symbol-font text is stored by its 8-bit codes, or as UTF-16 code units 0xF000 + code.

// Bytes 32 to 254 with a Symbol character become it; other bytes are dropped. UTF-16 raw text.
TLMRawByteString SymbolAnsiToRawUnicode(const TLMAnsiString& Text);
// Code units below 0xF000 in the system ANSI code page, 0xF000 to 0xF0FF as their low byte;
// the rest dropped. An odd byte length raises ELumetraError.
TLMAnsiString SymbolRawUnicodeToAnsi(const TLMRawByteString& RawText);
TLMRawByteString SymbolRawUnicodeToRawUnicode(const TLMRawByteString& RawText);

// The character a Wingdings code shows; the bullet U+2022 for codes without one (and above 255).
wchar_t WingdingsCharToUnicode(uint32_t Code);
TLMRawByteString WingdingsAnsiToRawUnicode(const TLMAnsiString& Text);
TLMRawByteString WingdingsRawUnicodeToRawUnicode(const TLMRawByteString& RawText);

// HTML of symbol-font text: with AsUTF8, the Unicode characters as UTF-8, escaped; otherwise
// ASCII with character entities.
TLMAnsiString SymbolAnsiToHTML(const TLMAnsiString& Text, bool AsUTF8, bool LastSpaceAsNbsp);
TLMAnsiString WingdingsAnsiToHTML(const TLMAnsiString& Text, bool AsUTF8, bool LastSpaceAsNbsp);
TLMAnsiString SymbolRawUnicodeToHTML(const TLMRawByteString& RawText, bool AsUTF8,
                                     bool LastSpaceAsNbsp);
TLMAnsiString WingdingsRawUnicodeToHTML(const TLMRawByteString& RawText, bool AsUTF8,
                                        bool LastSpaceAsNbsp);
TLMAnsiString SymbolUnicodeToHTML(const TLMUnicodeString& Text, bool AsUTF8, bool LastSpaceAsNbsp);
TLMAnsiString WingdingsUnicodeToHTML(const TLMUnicodeString& Text, bool AsUTF8,
                                     bool LastSpaceAsNbsp);

// The character an entity name that these converters write stands for ("nbsp" and XML's own
// five included); -1 for any other name.
int32_t HTMLEntityCodePoint(std::string_view Name);

}  // namespace lectara
