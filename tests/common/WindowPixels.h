// The pixels a window shows, read back for tests of what is painted.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Win32.h"

namespace lectara::test {

// The client area as the window shows it now, row by row (0x00RRGGBB).
inline std::vector<uint32_t> WindowPixels(HWND Window, int Width, int Height) {
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, -Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC windowDC = ::GetDC(Window);
  HDC dc = ::CreateCompatibleDC(windowDC);
  uint32_t* bits = nullptr;
  HBITMAP bmp =
      ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  ::BitBlt(dc, 0, 0, Width, Height, windowDC, 0, 0, SRCCOPY);
  ::GdiFlush();
  std::vector<uint32_t> out(bits, bits + static_cast<size_t>(Width) * Height);
  for (uint32_t& p : out) p &= 0xFFFFFF;
  ::SelectObject(dc, old);
  ::DeleteObject(bmp);
  ::DeleteDC(dc);
  ::ReleaseDC(Window, windowDC);
  return out;
}

}  // namespace lectara::test
