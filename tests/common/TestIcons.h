// A small icon made in memory for picture tests.
#pragma once

#include "platform/Graphics.h"

namespace lectara::test {

// A 16 x 16 icon, red; its mask leaves the right half transparent. With alpha, the colour
// bitmap's alpha bytes say instead: 255 on the left, 64 on the right.
inline TIconHandle MakeIcon(bool withAlpha) {
  TBitmap color(16, 16, TPixelFormat::pf32bit);
  for (int y = 0; y < 16; ++y) {
    auto* row = static_cast<uint32_t*>(color.GetScanLine(y));
    for (int x = 0; x < 16; ++x)
      row[x] = withAlpha ? (x < 8 ? 0xFFFF0000u : 0x40FF0000u) : 0x00FF0000u;
  }
  TBitmap mask(16, 16, TPixelFormat::pf1bit);
  mask.GetCanvas().GetBrush().SetColor(clBlack);
  mask.GetCanvas().FillRect(Rect(0, 0, 16, 16));
  mask.GetCanvas().GetBrush().SetColor(clWhite);
  mask.GetCanvas().FillRect(Rect(8, 0, 16, 16));
  // CreateIconIndirect reads bitmaps that no device context holds.
  static_cast<TBitmapCanvas&>(mask.GetCanvas()).FreeContext();
  ICONINFO info{TRUE, 0, 0, mask.GetHandle(), color.GetHandle()};
  return TIconHandle(::CreateIconIndirect(&info));
}

}  // namespace lectara::test
