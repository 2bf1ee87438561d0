// Resolution and picture-drawing helpers that need the graphic interface.
#include "styles/LMFuncs.GraphicInterface.h"

namespace lectara {

void FillScreenAndDevice(TLMScreenAndDevice& SD, TCanvas& DeviceCanvas,
                         TLMGraphicInterface& GraphicInterface) {
  SD.ppixDevice = GraphicInterface.GetDeviceCaps(DeviceCanvas, LOGPIXELSX);
  SD.ppiyDevice = GraphicInterface.GetDeviceCaps(DeviceCanvas, LOGPIXELSY);
  TCanvas* screen = GraphicInterface.CreateScreenCanvas();
  try {
    SD.ppixScreen = GraphicInterface.GetDeviceCaps(*screen, LOGPIXELSX);
    SD.ppiyScreen = GraphicInterface.GetDeviceCaps(*screen, LOGPIXELSY);
  } catch (...) {
    GraphicInterface.DestroyScreenCanvas(screen);
    throw;
  }
  GraphicInterface.DestroyScreenCanvas(screen);
}

void DrawGraphicScaled(TCanvas& Canvas, int X, int Y, int Width, int Height,
                       const TLMScreenAndDevice* SD, TGraphic& Graphic, bool StretchDraw,
                       TLMGraphicInterface& GraphicInterface) {
  if (Width < 0) Width = Graphic.GetWidth();
  if (Height < 0) Height = Graphic.GetHeight();
  if (SD) {
    Width = ScreenToDeviceX(Width, *SD);
    Height = ScreenToDeviceY(Height, *SD);
  }
  const TRect rect = Rect(X, Y, X + Width, Y + Height);
  if (StretchDraw)
    GraphicInterface.StretchDrawGraphic(Canvas, rect, Graphic);
  else if (auto* bitmap = dynamic_cast<TBitmap*>(&Graphic))
    GraphicInterface.PrintBitmap(Canvas, rect, *bitmap);
}

std::vector<uint8_t> GetOutlineTextMetricsBlock(TCanvas& Canvas,
                                                TLMGraphicInterface& GraphicInterface) {
  const uint32_t size = GraphicInterface.GetOutlineTextMetrics(Canvas, 0, nullptr);
  if (size < sizeof(OUTLINETEXTMETRICW)) return {};
  std::vector<uint8_t> block(size, 0);
  auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(block.data());
  if (GraphicInterface.GetOutlineTextMetrics(Canvas, size, metrics) == 0) return {};
  // A zero-thick underline would vanish; fonts that report none get the thinnest line.
  if (metrics->otmsUnderscoreSize == 0) metrics->otmsUnderscoreSize = 1;
  return block;
}

}  // namespace lectara

namespace lectara {

TSize GetRawTextExtent(const TLMRawByteString& Text, TCanvas& Canvas, TLMItemOptions ItemOptions,
                       TLMGraphicInterface& GraphicInterface, bool BiDi) {
  const bool unicode = ItemOptions.Contains(TLMItemOption::lmioUnicode);
  const int length = static_cast<int>(unicode ? Text.size() / 2 : Text.size());
  return GraphicInterface.TextSize(Canvas, Text.data(), length, unicode, BiDi);
}

}  // namespace lectara
