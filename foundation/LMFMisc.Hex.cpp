// Hexadecimal encoding and decoding of byte and UTF-16 strings.
#include "foundation/LMFMisc.Hex.h"

#include <cstring>
#include <limits>
#include <type_traits>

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

// Digits digits a unit, most significant first.
template <class View>
TLMAnsiString EncodeHex(View s, size_t digits) {
  TLMAnsiString out(s.size() * digits, '0');
  for (size_t i = 0; i < s.size(); ++i) {
    const auto u = static_cast<std::make_unsigned_t<typename View::value_type>>(s[i]);
    for (size_t k = 0; k < digits; ++k)
      out[digits * i + k] = Digits[(u >> (4 * (digits - 1 - k))) & 15];
  }
  return out;
}

// Groups of Digits digits, one unit each; empty for a length that is no multiple of Digits,
// cut at the first bad group.
template <class S>
S DecodeHex(std::string_view hex, size_t digits) {
  S out;
  if (hex.size() % digits != 0) return out;
  out.reserve(hex.size() / digits);
  for (size_t pos = 0; pos < hex.size(); pos += digits) {
    const int32_t v = DecodeGroup(hex, pos, digits);
    if (v < 0) break;
    out.push_back(static_cast<typename S::value_type>(v));
  }
  return out;
}

}  // namespace

TLMAnsiString BytesToHex(std::string_view s) { return EncodeHex(s, 2); }

TLMAnsiString UnicodeToHex(std::wstring_view s) { return EncodeHex(s, 4); }

TLMRawByteString HexToBytes(std::string_view hex) { return DecodeHex<TLMRawByteString>(hex, 2); }

TLMUnicodeString HexToUnicode(std::string_view hex) { return DecodeHex<TLMUnicodeString>(hex, 4); }

TLMAnsiString MemoryStreamToHex(TCustomMemoryStream& memory) {
  const auto size = static_cast<size_t>(memory.GetSize());
  if (size == 0) return {};
  return BytesToHex(std::string_view(static_cast<const char*>(memory.Memory()), size));
}

bool HexToMemoryStream(std::string_view hex, TCustomMemoryStream& memory) {
  if (hex.size() % 2 != 0) return false;
  const size_t count = hex.size() / 2;
  if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  memory.SetSize(static_cast<int32_t>(count));
  memory.SetPosition(0);
  auto* out = static_cast<uint8_t*>(memory.Memory());
  for (size_t i = 0; i < count; ++i) {
    const int32_t v = DecodeGroup(hex, 2 * i, 2);
    if (v < 0) {
      // Nothing of a damaged block may pass as picture or component data.
      std::memset(out + i, 0, count - i);
      return false;
    }
    out[i] = static_cast<uint8_t>(v);
  }
  return true;
}

std::unique_ptr<TLMMemoryStream> BytesToMemoryStream(std::string_view s) {
  auto memory = std::make_unique<TLMMemoryStream>();
  if (!s.empty()) memory->WriteBuffer(s.data(), static_cast<int64_t>(s.size()));
  memory->SetPosition(0);
  return memory;
}

}  // namespace lectara
