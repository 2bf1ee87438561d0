// Hexadecimal encoding and decoding of byte and UTF-16 strings.
#include "foundation/LMFMisc.Hex.h"

namespace lectara {

namespace {

constexpr char Digits[] = "0123456789ABCDEF";

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of Count digits from Hex[Pos], or -1 when one is no digit.
int32_t DecodeGroup(std::string_view hex, size_t pos, size_t count) {
  int32_t v = 0;
  for (size_t i = 0; i < count; ++i) {
    const int d = DigitValue(hex[pos + i]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

}  // namespace

TLMAnsiString BytesToHex(std::string_view s) {
  TLMAnsiString out(s.size() * 2, '0');
  for (size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<uint8_t>(s[i]);
    out[2 * i] = Digits[b >> 4];
    out[2 * i + 1] = Digits[b & 15];
  }
  return out;
}

TLMAnsiString UnicodeToHex(std::wstring_view s) {
  TLMAnsiString out(s.size() * 4, '0');
  for (size_t i = 0; i < s.size(); ++i) {
    const auto u = static_cast<uint16_t>(s[i]);
    for (size_t k = 0; k < 4; ++k) out[4 * i + k] = Digits[(u >> (12 - 4 * k)) & 15];
  }
  return out;
}

TLMRawByteString HexToBytes(std::string_view hex) {
  TLMRawByteString out;
  if (hex.size() % 2 != 0) return out;
  out.reserve(hex.size() / 2);
  for (size_t pos = 0; pos < hex.size(); pos += 2) {
    const int32_t v = DecodeGroup(hex, pos, 2);
    if (v < 0) break;
    out.push_back(static_cast<char>(v));
  }
  return out;
}

TLMUnicodeString HexToUnicode(std::string_view hex) {
  TLMUnicodeString out;
  if (hex.size() % 4 != 0) return out;
  out.reserve(hex.size() / 4);
  for (size_t pos = 0; pos < hex.size(); pos += 4) {
    const int32_t v = DecodeGroup(hex, pos, 4);
    if (v < 0) break;
    out.push_back(static_cast<wchar_t>(v));
  }
  return out;
}

}  // namespace lectara
