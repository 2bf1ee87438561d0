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

}  // namespace lectara
