// Resolution and picture-drawing helpers that need the graphic interface.
#include "styles/LMFuncs.GraphicInterface.h"

#include <atomic>

#include "foundation/LMUni.h"
#include "styles/LMWinGrIn.h"

namespace lectara {

namespace {

// The screen's logical pixels per inch, X and Y, read through Interface's screen canvas.
void ReadScreenPixelsPerInch(TLMGraphicInterface& Interface, int& X, int& Y) {
  // The canvas belongs to this function until it goes back to the Interface that made it. The
  // catch block hands it back before passing the error on, so a new step between creation and
  // release has to stay inside the try and must not return early.
  TCanvas* screen = Interface.CreateScreenCanvas();
  try {
    X = Interface.GetDeviceCaps(*screen, LOGPIXELSX);
    Y = Interface.GetDeviceCaps(*screen, LOGPIXELSY);
  } catch (...) {
    Interface.DestroyScreenCanvas(screen);
    throw;
  }
  Interface.DestroyScreenCanvas(screen);
}

}  // namespace

void FillScreenAndDevice(TLMScreenAndDevice& SD, TCanvas& DeviceCanvas,
                         TLMGraphicInterface& GraphicInterface) {
  SD.ppixDevice = GraphicInterface.GetDeviceCaps(DeviceCanvas, LOGPIXELSX);
  SD.ppiyDevice = GraphicInterface.GetDeviceCaps(DeviceCanvas, LOGPIXELSY);
  // The cached figures below are static and thus shared by every interface that takes that path.
  // An interface of another kind may give other figures for its screen canvas, so it is asked on
  // each call and neither fills nor reads them.
  if (!dynamic_cast<TLMWinGraphicInterface*>(&GraphicInterface)) {
    ReadScreenPixelsPerInch(GraphicInterface, SD.ppixScreen, SD.ppiyScreen);
    return;
  }
  // The GDI interfaces' screen is the system's, whose figures Windows fixes for a process when
  // it starts: read once, as every format of every table cell asks and a screen device
  // context costs round trips to the window system.
  static std::atomic<int> knownX{0}, knownY{0};
  // Zero means not read yet. Relaxed order is enough because the two numbers are checked
  // separately: a thread that sees X stored but Y still zero just reads both again, and threads
  // that get here together store the same figures.
  if (knownX.load(std::memory_order_relaxed) <= 0 || knownY.load(std::memory_order_relaxed) <= 0) {
    int x = 0, y = 0;
    ReadScreenPixelsPerInch(GraphicInterface, x, y);
    if (x <= 0 || y <= 0) {  // no screen yet: ask again next time
      SD.ppixScreen = x;
      SD.ppiyScreen = y;
      return;
    }
    knownX.store(x, std::memory_order_relaxed);
    knownY.store(y, std::memory_order_relaxed);
  }
  SD.ppixScreen = knownX.load(std::memory_order_relaxed);
  SD.ppiyScreen = knownY.load(std::memory_order_relaxed);
}

void DrawGraphicScaled(TCanvas& Canvas, int X, int Y, int Width, int Height,
                       const TLMScreenAndDevice* SD, TGraphic& Graphic, bool StretchDraw,
                       TLMGraphicInterface& GraphicInterface) {
  // The graphic's own size is put in before the scaling, so it counts as screen pixels too: a
  // graphic 32 wide becomes 200 on a 600 dpi device with a 96 dpi screen. A size of 0 stays 0.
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
  // A size below the structure's, 0 on failure included, would make the cast below reach past the
  // end of the block.
  if (size < sizeof(OUTLINETEXTMETRICW)) return {};
  std::vector<uint8_t> block(size, 0);
  auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(block.data());
  if (GraphicInterface.GetOutlineTextMetrics(Canvas, size, metrics) == 0) return {};
  // A zero-thick underline would vanish; fonts that report none get the thinnest line.
  if (metrics->otmsUnderscoreSize == 0) metrics->otmsUnderscoreSize = 1;
  // The name members of OUTLINETEXTMETRICW hold offsets from the start of the structure rather
  // than addresses, so the strings are still found after the block is moved or copied.
  return block;
}

void DrawStyledHorizontalLine(TCanvas& Canvas, TColor Color, int Kind, int Thickness, int Left,
                              int Right, int Y, int DashUnit,
                              TLMGraphicInterface& GraphicInterface) {
  TPen& pen = Canvas.GetPen();
  TBrush& brush = Canvas.GetBrush();
  pen.SetColor(Color);
  pen.SetStyle(TPenStyle::psInsideFrame);
  pen.SetWidth(1);
  brush.SetStyle(TBrushStyle::bsClear);
  const std::vector<TLMLineShape> shapes = GetStyledHorizontalLineShapes(
      Kind, Thickness, Left, Right, Y, DashUnit, Canvas.GetFont().GetPixelsPerInch());
  for (const TLMLineShape& s : shapes) {
    if (s.Kind == TLMLineShape::PenLine) {
      // A pen line is level, so Top serves for both ends; Bottom is read for the filled pieces
      // alone.
      GraphicInterface.Line(Canvas, s.Left, s.Top, s.Right, s.Top);
      continue;
    }
    // Filled pieces take the brush alone.
    pen.SetStyle(TPenStyle::psClear);
    brush.SetStyle(TBrushStyle::bsSolid);
    brush.SetColor(Color);
    if (s.Kind == TLMLineShape::Rectangle)
      GraphicInterface.FillRect(Canvas, TRect{s.Left, s.Top, s.Right, s.Bottom});
    else
      GraphicInterface.Ellipse(Canvas, s.Left, s.Top, s.Right, s.Bottom);
  }
  pen.SetStyle(TPenStyle::psInsideFrame);
  brush.SetStyle(TBrushStyle::bsClear);
}

void DrawLineBetweenRects(int Left1, int Top1, int Width1, int Height1, int Left2, int Top2,
                          int Width2, int Height2, TCanvas& Canvas,
                          TLMGraphicInterface& GraphicInterface) {
  const TLMLineSegment line =
      GetLineBetweenRects(Left1, Top1, Width1, Height1, Left2, Top2, Width2, Height2);
  GraphicInterface.Line(Canvas, line.X1, line.Y1, line.X2, line.Y2);
}

}  // namespace lectara

namespace lectara {

TSize GetRawTextExtent(const TLMRawByteString& Text, TCanvas& Canvas, TLMItemOptions ItemOptions,
                       TLMGraphicInterface& GraphicInterface, bool BiDi) {
  // One flag decides both how the bytes are counted and how they are read: 6 bytes are 3
  // characters with lmioUnicode and 6 without. Measuring through TextSize also takes the width of
  // soft hyphens out.
  const bool unicode = ItemOptions.Contains(TLMItemOption::lmioUnicode);
  return GraphicInterface.TextSize(Canvas, Text.data(), RawTextLength(Text, ItemOptions), unicode,
                                   BiDi);
}

}  // namespace lectara
