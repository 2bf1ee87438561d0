// An editor's document as the pixels it paints.
#pragma once

#include <cstdint>
#include <vector>

#include "EditScript.h"

namespace lectara::edittest {

// The fixture's document painted into a bitmap of its window's width and Height pixels, white
// first; OnMainCanvas: the cell editors painted with it.
inline std::vector<uint32_t> Painted(TEditFixture& F, int Height, bool OnMainCanvas) {
  const int w = F.Editor->GetClientWidth();
  TBitmap bmp(w, Height, TPixelFormat::pf32bit);
  TCanvas& canvas = bmp.GetCanvas();
  canvas.GetBrush().SetColor(static_cast<TColor>(0xFFFFFF));
  canvas.FillRect(TRect{0, 0, w, Height});
  TLMEditLMData& d = F.Data();
  d.PaintTo(canvas, TRect{0, 0, w, Height}, false, false, OnMainCanvas, false, true, 0, 0, 0,
            d.DrawItems->Count() - 1, nullptr, nullptr, false);
  ::GdiFlush();
  std::vector<uint32_t> out;
  for (int y = 0; y < Height; ++y) {
    const auto* row = static_cast<const uint32_t*>(bmp.GetScanLine(y));
    for (int x = 0; x < w; ++x) out.push_back(row[x] & 0xFFFFFF);
  }
  return out;
}

}  // namespace lectara::edittest
