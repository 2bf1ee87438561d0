// OEM text and UTF-8 text files brought to the engine's text forms.
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/LMUni.TextFiles.h"
#include "platform/Classes.h"
#include "platform/Win32.h"

namespace lectara {

TLMAnsiString OemTextToAnsi(std::string_view text) {
  TLMAnsiString out(text);
  // The call converts at most a DWORD of bytes at once.
  for (size_t done = 0; done < out.size();) {
    const DWORD n = static_cast<DWORD>(std::min<size_t>(out.size() - done, 0x40000000u));
    ::OemToCharBuffA(out.data() + done, out.data() + done, n);
    done += n;
  }
  return out;
}

std::wstring DecodeUTF8Lenient(std::string_view bytes) {
  constexpr wchar_t kReplacement = 0xFFFD;
  std::wstring out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) i = 3;
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      out.push_back(static_cast<wchar_t>(b));
      ++i;
      continue;
    }
    // The length a lead byte announces and the smallest code point it may carry (overlong
    // forms are ill-formed), with the second byte's narrower range where one applies.
    int len = 0;
    uint32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    }
    bool ok = len > 0 && i + static_cast<size_t>(len) <= n;
    for (int k = 1; ok && k < len; ++k) {
      const unsigned char c = p[i + static_cast<size_t>(k)];
      const unsigned char kLo = k == 1 ? lo : 0x80, kHi = k == 1 ? hi : 0xBF;
      if (c < kLo || c > kHi)
        ok = false;
      else
        cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(cp));
    }
    i += static_cast<size_t>(len);
  }
  return out;
}

bool LoadUTF8TextFile(const std::wstring& fileName, std::wstring& text) {
  text.clear();
  try {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    const int64_t size = stream.GetSize();
    std::string bytes(static_cast<size_t>(size), '\0');
    if (size > 0) stream.ReadBuffer(bytes.data(), size);
    text = DecodeUTF8Lenient(bytes);
    return true;
  } catch (...) {
    text.clear();
    return false;
  }
}

}  // namespace lectara
