// Internal: UTF-16 raw item text and code-page conversion.
#include "foundation/LMFuncs.RawText.h"

#include "foundation/LMStr.h"
#include "platform/Win32.h"

namespace lectara::rawtext {

// Moves text between UTF-16 code units, their little-endian byte form and 8-bit code pages; ToWide
// and FromWide undo each other, while WideToAnsi can lose characters the code page lacks.
TLMUnicodeString ToWide(const TLMRawByteString& RawText) {
  if (RawText.size() % 2 != 0) throw ELumetraError("Can't perform Unicode operation");
  TLMUnicodeString out(RawText.size() / 2, L'\0');
  // The uint8_t casts keep a low byte above 127 from sign-extending into the high half of the code
  // unit.
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<wchar_t>(static_cast<uint8_t>(RawText[2 * i]) |
                                  (static_cast<uint8_t>(RawText[2 * i + 1]) << 8));
  return out;
}

TLMRawByteString FromWide(std::wstring_view Text) {
  TLMRawByteString out(Text.size() * 2, '\0');
  for (size_t i = 0; i < Text.size(); ++i) {
    out[2 * i] = static_cast<char>(Text[i] & 0xFF);
    out[2 * i + 1] = static_cast<char>((Text[i] >> 8) & 0xFF);
  }
  return out;
}

namespace {

int AnsiLength(unsigned codePage, std::wstring_view text, char* out, int outSize) {
  // UTF-7 and UTF-8 accept no default character.
  const bool utf = codePage == CP_UTF7 || codePage == CP_UTF8;
  return ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out,
                               outSize, utf ? nullptr : "?", nullptr);
}

}  // namespace

TLMAnsiString WideToAnsi(unsigned CodePage, std::wstring_view Text) {
  if (Text.empty()) return {};
  int len = AnsiLength(CodePage, Text, nullptr, 0);
  // The text is not empty here, so a length of 0 means that the conversion failed, as it does for
  // an unknown code page.
  if (len == 0 && CodePage != CP_ACP) {
    CodePage = CP_ACP;
    len = AnsiLength(CodePage, Text, nullptr, 0);
  }
  // When the system code page fails too, one "?" stands for each code unit.
  if (len <= 0) return TLMAnsiString(Text.size(), '?');
  TLMAnsiString out(static_cast<size_t>(len), '\0');
  AnsiLength(CodePage, Text, out.data(), len);
  return out;
}

}  // namespace lectara::rawtext
