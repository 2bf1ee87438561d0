// The output stream of one HTML save: for XHTML, well-formed text without a DTD.
#include <cctype>

#include "foundation/LMFuncs.Symbol.h"
#include "platform/SysUtils.h"
#include "writers/LMHTMLWriter.h"

namespace lectara {

namespace {

// The longest entity the filter waits for ("&thetasym;" and numeric references fit).
constexpr size_t kLongestEntity = 12;

// Characters an XML document may hold.
bool XMLChar(int64_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The value of the digits of a numeric reference ("#N" or "#xH"); -1 when they are not one.
int64_t NumericReference(std::string_view body) {
  const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
  const std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty()) return -1;
  int64_t value = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return -1;
    value = value * (hex ? 16 : 10) + d;
    if (value > 0x10FFFF) value = 0x110000;  // too large either way; stop growing
  }
  return value;
}

}  // namespace

TLMHTMLOutStream::TLMHTMLOutStream(TStream& Target, TLMSaveOptions Options)
    : FTarget(Target), FXML(Options.Contains(lmsoXHTML)), FUTF8(Options.Contains(lmsoUTF8)) {}

TLMHTMLOutStream::~TLMHTMLOutStream() {
  try {
    Flush();
  } catch (...) {
  }
}

int32_t TLMHTMLOutStream::Read(void*, int32_t) { return 0; }

int32_t TLMHTMLOutStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  const char* p = static_cast<const char*>(buffer);
  if (!FXML) {
    FTarget.WriteBuffer(p, count);
    return count;
  }
  for (int32_t i = 0; i < count; ++i) Put(p[i]);
  WriteFiltered();
  return count;
}

int64_t TLMHTMLOutStream::Seek(int64_t offset, TSeekOrigin origin) {
  Flush();
  return FTarget.Seek(offset, origin);
}

void TLMHTMLOutStream::Raw(std::string_view s) {
  EndPending();
  FOut.append(s);
  WriteFiltered();
}

void TLMHTMLOutStream::Flush() {
  EndPending();
  WriteFiltered();
}

void TLMHTMLOutStream::WriteFiltered() {
  if (FOut.empty()) return;
  // Emptied first: a target that raises leaves nothing to be written twice.
  std::string out;
  out.swap(FOut);
  FTarget.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
  out.clear();
  if (FOut.empty()) FOut.swap(out);  // keeps the scratch's capacity
}

void TLMHTMLOutStream::Put(char c) {
  const auto b = static_cast<uint8_t>(c);
  if (!FPending.empty() && FPending[0] == '&') {
    if (c == ';') {
      ResolveEntity();
      return;
    }
    const bool nameChar = std::isalnum(b) != 0 || (c == '#' && FPending.size() == 1);
    if (nameChar && FPending.size() < kLongestEntity) {
      FPending += c;
      return;
    }
    EndPending();  // not a reference after all: a bare ampersand
  } else if (!FPending.empty()) {
    // A three-byte UTF-8 sequence that may encode U+FFFE, U+FFFF or a UTF-16 half.
    if ((b & 0xC0) != 0x80) {
      EndPending();
    } else {
      FPending += c;
      if (FPending.size() < 3) return;
      const auto b1 = static_cast<uint8_t>(FPending[1]);
      const auto b2 = static_cast<uint8_t>(FPending[2]);
      const bool forbidden = (static_cast<uint8_t>(FPending[0]) == 0xEF)
                                 ? (b1 == 0xBF && (b2 == 0xBE || b2 == 0xBF))
                                 : b1 >= 0xA0;
      if (!forbidden) FOut += FPending;
      FPending.clear();
      return;
    }
  }
  if (c == '&') {
    FPending = "&";
  } else if (b < 0x20 && c != '\t' && c != '\r' && c != '\n') {
    // XML has no form for the other control characters, not even a reference.
  } else if (FUTF8 && (b == 0xEF || b == 0xED)) {
    FPending.assign(1, c);
  } else {
    FOut += c;
  }
}

void TLMHTMLOutStream::EndPending() {
  if (FPending.empty()) return;
  if (FPending[0] == '&') {
    FOut += "&amp;";
    FOut.append(FPending, 1);
  } else {
    FOut += FPending;
  }
  FPending.clear();
}

void TLMHTMLOutStream::ResolveEntity() {
  const std::string body = FPending.substr(1);
  FPending.clear();
  if (!body.empty() && body[0] == '#') {
    const int64_t value = NumericReference(body);
    if (value < 0) {
      FOut += "&amp;" + body + ";";
    } else if (XMLChar(value)) {
      FOut += "&" + body + ";";
    }
    return;
  }
  const int32_t code = body.empty() ? -1 : HTMLEntityCodePoint(body);
  if (code < 0)
    FOut += "&amp;" + body + ";";
  else if (code == '&' || code == '<' || code == '>' || code == '"' || code == '\'')
    FOut += "&" + body + ";";
  else
    FOut += "&#" + std::to_string(code) + ";";
}

}  // namespace lectara
