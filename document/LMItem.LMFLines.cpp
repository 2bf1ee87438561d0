// The LMF line primitives items use until the shared ones are in place.
#include "document/LMItem.LMFLines.h"

#include "platform/StrUtils.h"

namespace lectara::item_lmf {

// Writes and parses single LMF text lines. Line breaks inside a value travel as bytes 1 and 2, so
// one value stays on one line.
void WriteLine(TStream& Stream, const TLMAnsiString& s) {
  Stream.WriteBuffer(s.data(), static_cast<int64_t>(s.size()));
  Stream.WriteBuffer("\r\n", 2);
}

TLMAnsiString UnicodeToLMFString(const TLMUnicodeString& s) {
  TLMAnsiString r = UTF8Encode(s);
  // Done after encoding: bytes of multi-byte UTF-8 characters are all above 127 and cannot be
  // mistaken for breaks.
  for (char& c : r) {
    if (c == '\r')
      c = '\x01';
    else if (c == '\n')
      c = '\x02';
  }
  return r;
}

TLMUnicodeString LMFStringToUnicode(TLMAnsiString s, bool UTF8) {
  for (char& c : s) {
    if (c == '\x01')
      c = '\r';
    else if (c == '\x02')
      c = '\n';
  }
  return UTF8 ? UTF8Decode(s) : CodePageToUnicode(s, 0);
}

TLMAnsiString ReadQuotedString(const char*& P) {
  TLMAnsiString value;
  if (*P != '"') return value;
  const char* q = P + 1;
  while (*q) {
    if (*q == '"') {
      // A doubled quote stands for one: "a""b" yields a"b.
      if (q[1] != '"') {
        ++q;
        break;
      }
      ++q;
    }
    value += *q;
    ++q;
  }
  P = q;
  return value;
}

}  // namespace lectara::item_lmf
