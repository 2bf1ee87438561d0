// Building and inspecting component-stream bytes in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Classes.h"

namespace lectara::testing_bytes {

inline std::vector<uint8_t> Bytes(TCustomMemoryStream& s) {
  const auto* p = static_cast<const uint8_t*>(s.Memory());
  return std::vector<uint8_t>(p, p + s.GetSize());
}

// Replaces the stream's content and rewinds it.
inline void Load(TMemoryStream& s, const std::vector<uint8_t>& bytes) {
  s.Clear();
  if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  s.SetPosition(0);
}

// A short string: length byte, then the characters.
inline std::vector<uint8_t> Str(std::string_view s) {
  std::vector<uint8_t> v(s.size() + 1);
  v[0] = static_cast<uint8_t>(s.size());
  for (size_t i = 0; i < s.size(); ++i) v[i + 1] = static_cast<uint8_t>(s[i]);
  return v;
}

// An 8-bit string value (type 6) of fewer than 256 characters: how plain ASCII is written.
inline std::vector<uint8_t> Ascii(std::string_view s) {
  std::vector<uint8_t> v = Str(s);
  v.insert(v.begin(), 6);
  return v;
}

// A UTF-8 string value (type 20) of fewer than 256 bytes.
inline std::vector<uint8_t> Utf8(std::string_view s) {
  std::vector<uint8_t> v(s.size() + 5);
  v[0] = 20;
  v[1] = static_cast<uint8_t>(s.size());
  for (size_t i = 0; i < s.size(); ++i) v[i + 5] = static_cast<uint8_t>(s[i]);
  return v;
}

inline std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// What Write puts into a fresh memory stream, as a byte string.
inline std::string Written(const std::function<void(TStream&)>& write) {
  TMemoryStream s;
  write(s);
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

// Two upper-case hex digits a byte.
inline std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

}  // namespace lectara::testing_bytes
