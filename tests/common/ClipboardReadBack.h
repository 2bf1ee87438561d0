// Reading the clipboard back in the test's own process, to check what a copy put there.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Win32.h"

namespace lectara::test {

// The bytes of the clipboard's block in format; empty when there is none or it cannot be
// opened.
inline std::vector<uint8_t> ReadBack(uint32_t format) {
  std::vector<uint8_t> out;
  if (!::OpenClipboard(nullptr)) return out;
  if (HANDLE h = ::GetClipboardData(format)) {
    if (const void* p = ::GlobalLock(h)) {
      const auto* bytes = static_cast<const uint8_t*>(p);
      out.assign(bytes, bytes + ::GlobalSize(h));
      ::GlobalUnlock(h);
    }
  }
  ::CloseClipboard();
  return out;
}

inline bool OnClipboard(uint32_t format) { return ::IsClipboardFormatAvailable(format) != FALSE; }

}  // namespace lectara::test
