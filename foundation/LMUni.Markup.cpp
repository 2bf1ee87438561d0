// UTF-16 raw item text written as HTML.
#include "foundation/LMUni.Markup.h"

#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMUni.h"
#include "platform/SysUtils.h"

namespace lectara {

TLMAnsiString RawUnicodeToHTML(const TLMRawByteString& RawText, bool NoEscape,
                               bool LastSpaceAsNbsp) {
  const TLMUnicodeString text = RawBytesToUnicodeString(RawText);
  TLMAnsiString out;
  bool afterSpace = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c < 128) {
      if (NoEscape) {
        out.push_back(static_cast<char>(c));
      } else if (c == L'&' || c == L'<' || c == L'>') {
        // Only a character copied as it is ends a run of spaces: after "a &" the next space
        // is still the second of a run and is written as "&nbsp;".
        out += CharToHTMLEntity(c);
      } else if (c == L' ') {
        if (afterSpace || (i + 1 == text.size() && LastSpaceAsNbsp)) {
          out += "&nbsp;";
          afterSpace = false;
        } else {
          out.push_back(' ');
          afterSpace = true;
        }
      } else {
        out.push_back(static_cast<char>(c));
        afterSpace = false;
      }
    } else if (c == 0x00A0) {
      out += "&nbsp;";
    } else {
      // A reference names a character, not a UTF-16 half: a pair becomes one reference, and
      // a half without its partner the replacement character.
      int32_t code = static_cast<int32_t>(c);
      if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
      } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
        code = 0xFFFD;
      }
      out += "&#" + IntToStrA(code) + ";";
      afterSpace = false;
    }
  }
  return out;
}

TLMAnsiString RawUnicodeToHTMLUTF8(const TLMRawByteString& RawText, bool NoEscape,
                                   bool LastSpaceAsNbsp) {
  TLMUnicodeString text = RawBytesToUnicodeString(RawText);
  // UTF-8 has no form for a UTF-16 half without its partner.
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
      ++i;
    else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i]))
      text[i] = 0xFFFD;
  }
  if (NoEscape) return WideToUtf8(text);
  TLMAnsiString out;
  size_t runStart = 0;
  // Whether the previous code unit was a space written as a space: the next one then becomes
  // "&nbsp;", so runs of spaces alternate and keep their width in a browser.
  bool afterSpace = false;
  auto flush = [&](size_t end) {
    out += WideToUtf8(std::wstring_view(text).substr(runStart, end - runStart));
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L' ') {
      if (afterSpace || (i + 1 == text.size() && LastSpaceAsNbsp)) {
        flush(i);
        out += "&nbsp;";
        runStart = i + 1;
        afterSpace = false;
      } else {
        afterSpace = true;
      }
      continue;
    }
    afterSpace = false;
    const TLMAnsiString entity = CharToHTMLEntity(c);
    if (!entity.empty()) {
      flush(i);
      out += entity;
      runStart = i + 1;
    }
  }
  flush(text.size());
  return out;
}

}  // namespace lectara
