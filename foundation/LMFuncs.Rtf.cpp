// RTF text escaping of 8-bit and UTF-16 text.
#include "foundation/LMFuncs.Rtf.h"

#include <cstdio>

#include "foundation/LMUni.h"
#include "platform/Classes.h"

namespace lectara {

namespace {

void AppendHexByte(TLMAnsiString& out, uint8_t b) {
  // Backslash, apostrophe, two hex digits and the closing null fill the five bytes exactly.
  char buf[5];
  std::snprintf(buf, sizeof buf, "\\'%02x", b);
  out += buf;
}

// The keyword of a typographic character, or none.
const char* KeywordOf(wchar_t c) {
  // The space after a keyword ends it and is swallowed by the reader; \~ and \- are control
  // symbols and need none.
  switch (c) {
    case 0x0095:
      return "\\bullet ";
    case 0x00A0:
      return "\\~";
    case 0x00AD:
      return "\\-";
    case 0x2002:
      return "{\\enspace }";
    case 0x2003:
      return "{\\emspace }";
    case 0x2005:
      return "{\\qmspace }";
    case 0x200C:
      return "\\zwnj ";
    case 0x200D:
      return "\\zwj ";
    case 0x2013:
      return "\\endash ";
    case 0x2014:
      return "\\emdash ";
    case 0x2018:
      return "\\lquote ";
    case 0x2019:
      return "\\rquote ";
    case 0x201C:
      return "\\ldblquote ";
    case 0x201D:
      return "\\rdblquote ";
    default:
      return nullptr;
  }
}

TLMAnsiString UnicodeTextToRTF(std::wstring_view text, unsigned codePage, bool fallback,
                               bool forceFallback, bool raw, bool fieldBackslashes,
                               bool hexSpecials, bool fieldQuotes) {
  // The number of fallback bytes an RTF reader skips after each \uN.
  const int initialSkip = fallback ? 1 : 0;
  int skip = initialSkip;
  const bool writeFallback = fallback || forceFallback;
  TLMAnsiString out;
  for (wchar_t c : text) {
    // Printable ASCII other than the characters RTF escapes is itself in every mode; most
    // text is that, and taking it directly keeps long documents fast.
    if (c >= 32 && c < 127 && c != L'\\' && c != L'{' && c != L'}' && c != L'"') {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (c >= 1 && c <= 127) {
      // A field instruction is unescaped twice, as RTF and then as field code, so one backslash
      // needs four.
      if (fieldBackslashes && !raw && c == L'\\')
        out += "\\\\\\\\";
      else
        out +=
            MakeRTFStrA(std::string(1, static_cast<char>(c)), raw, false, hexSpecials, fieldQuotes);
      continue;
    }
    if (!raw) {
      if (const char* keyword = KeywordOf(c)) {
        out += keyword;
        continue;
      }
    }
    TLMAnsiString fallbackText;
    if (writeFallback) {
      fallbackText = RawUnicodeToAnsi(codePage, UnicodeStringToRawBytes(std::wstring_view(&c, 1)));
      if (static_cast<int>(fallbackText.size()) != skip) {
        skip = static_cast<int>(fallbackText.size());
        out += "\\uc" + IntToStrA(skip);
      }
    }
    // The space ends the number, so that a digit after it is not read into it. A character above
    // U+FFFF takes two such words, one per surrogate.
    out += "\\u" + IntToStrA(static_cast<uint16_t>(c)) + " ";
    // The fallback is plain characters (hex escapes): readers skip it by count, and those that
    // do not count a keyword such as "\\bullet" as one show it and skip the next character.
    if (writeFallback) out += MakeRTFStrA(fallbackText, false, false, false, fieldQuotes);
  }
  if (skip != initialSkip) out += "\\uc" + IntToStrA(initialSkip);
  return out;
}

}  // namespace

TLMAnsiString MakeRTFStrA(std::string_view S, bool Raw, bool UseKeywords, bool HexSpecials,
                          bool FieldQuotes) {
  TLMAnsiString out(S);
  if (!Raw && !HexSpecials) {
    InsertBeforeCharsInSet(out, "\\", "\\{}");
    // This pass has to come second: the backslash pass would double the two backslashes put before
    // each quote here.
    if (FieldQuotes) InsertBeforeCharsInSet(out, "\\\\", "\"");
  }
  EscapeRTFBytes(out, UseKeywords, HexSpecials);
  return out;
}

void EscapeRTFBytes(TLMAnsiString& S, bool UseKeywords, bool HexSpecials) {
  TLMAnsiString out;
  out.reserve(S.size());
  for (char ch : S) {
    const uint8_t b = static_cast<uint8_t>(ch);
    // Both keyword bytes are above 127 and would match the hex branch, so they are tested before
    // it.
    if (UseKeywords && b == 0x95) {
      out += "\\bullet ";
    } else if (UseKeywords && b == 0xA0) {
      out += "\\~";
    } else if (b < 32 || b >= 128 || (HexSpecials && (b == '\\' || b == '{' || b == '}'))) {
      AppendHexByte(out, b);
    } else {
      out.push_back(ch);
    }
  }
  S = std::move(out);
}

void InsertBeforeCharsInSet(TLMAnsiString& S, std::string_view Prefix, std::string_view Set) {
  TLMAnsiString out;
  out.reserve(S.size());
  for (char ch : S) {
    if (Set.find(ch) != std::string_view::npos) out += Prefix;
    out.push_back(ch);
  }
  S = std::move(out);
}

void WriteUnicodeRTF(TStream& Stream, const TLMRawByteString& RawText, unsigned CodePage,
                     bool Fallback, bool ForceFallback, bool Raw, bool FieldBackslashes,
                     bool HexSpecials, bool FieldQuotes) {
  const TLMAnsiString rtf =
      UnicodeTextToRTF(RawBytesToUnicodeString(RawText), CodePage, Fallback, ForceFallback, Raw,
                       FieldBackslashes, HexSpecials, FieldQuotes);
  if (!rtf.empty()) Stream.WriteBuffer(rtf.data(), static_cast<int64_t>(rtf.size()));
}

TLMAnsiString UnicodeToRTF(std::wstring_view Text, unsigned CodePage, bool Fallback,
                           bool ForceFallback, bool Raw, bool HexSpecials) {
  return UnicodeTextToRTF(Text, CodePage, Fallback, ForceFallback, Raw, false, HexSpecials, false);
}

// The fallback bytes are written whatever Fallback says; it only sets whether the starting count
// is 1 or 0.
TLMAnsiString UnicodeToRTFFieldInstr(std::wstring_view Text, unsigned CodePage, bool Fallback) {
  return UnicodeTextToRTF(Text, CodePage, Fallback, true, false, true, false, true);
}

TLMAnsiString UnicodeToRTFPlain(std::wstring_view Text, unsigned CodePage, bool Fallback) {
  return UnicodeTextToRTF(Text, CodePage, Fallback, true, false, false, false, false);
}

}  // namespace lectara
