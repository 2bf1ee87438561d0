// Putting blocks on the system clipboard as another program would, for tests that paste.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Win32.h"

namespace lectara::test {

// One format's data: a global block of Bytes, or (Bitmap set) a GDI bitmap the clipboard takes.
struct TClipBlock {
  uint32_t Format;
  std::string Bytes;
  HBITMAP Bitmap = nullptr;
};

// Opens the clipboard for Owner; another program (or another test run on the display) may hold
// it for a moment, so the open is tried again until it succeeds, at most for about 10 s.
inline bool OpenClipboardPatiently(HWND Owner) {
  for (int tries = 0; tries < 500; ++tries) {
    if (::OpenClipboard(Owner)) return true;
    ::Sleep(20);
  }
  return false;
}

// Replaces the clipboard's contents by the blocks (owned by Owner, a window of the test).
inline bool PutOnClipboard(HWND Owner, const std::vector<TClipBlock>& Blocks) {
  if (!OpenClipboardPatiently(Owner)) {
    ADD_FAILURE() << "the clipboard stays busy";
    return false;
  }
  ::EmptyClipboard();
  bool ok = true;
  for (const TClipBlock& b : Blocks) {
    HANDLE data = b.Bitmap;
    if (!data) {
      HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, b.Bytes.empty() ? 1 : b.Bytes.size());
      if (void* p = block ? ::GlobalLock(block) : nullptr) {
        if (!b.Bytes.empty()) std::memcpy(p, b.Bytes.data(), b.Bytes.size());
        ::GlobalUnlock(block);
      }
      data = block;
    }
    if (!::SetClipboardData(b.Format, data)) ok = false;
  }
  ::CloseClipboard();
  EXPECT_TRUE(ok) << "the clipboard refused a block";
  return ok;
}

inline void EmptyTheClipboard(HWND Owner) { PutOnClipboard(Owner, {}); }

// The LMF block of the "Lumetra Format": its 4-byte length, then the LMF.
inline std::string LmfClipBlock(const std::string& Lmf) {
  const auto n = static_cast<uint32_t>(Lmf.size());
  std::string b(4, '\0');
  std::memcpy(b.data(), &n, 4);
  return b + Lmf;
}

// UTF-16 text with its ending U+0000, as clipboard bytes.
inline std::string WideClipText(const std::wstring& Text) {
  return std::string(reinterpret_cast<const char*>(Text.c_str()), (Text.size() + 1) * 2);
}

}  // namespace lectara::test
