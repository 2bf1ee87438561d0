// Resolution and picture-drawing helpers of the foundation's function set that need the
// graphic interface, so they live in the layer that has it.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/LMFuncs.Draw.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMTypes.h"
#include "platform/Graphics.h"
#include "styles/LMGrIn.h"

namespace lectara {

// Device resolutions from the canvas, screen resolutions from a screen canvas that the graphic
// interface makes and frees again (also on an exception); the margins are not touched.
void FillScreenAndDevice(TLMScreenAndDevice& SD, TCanvas& DeviceCanvas,
                         TLMGraphicInterface& GraphicInterface);

// Draws Graphic at (X, Y) in pixels; a negative Width or Height takes the graphic's own. With
// SD the size (not the position) goes from screen to device pixels. StretchDraw draws any
// graphic stretched into the rectangle; otherwise only a TBitmap is drawn, by PrintBitmap.
void DrawGraphicScaled(TCanvas& Canvas, int X, int Y, int Width, int Height,
                       const TLMScreenAndDevice* SD, TGraphic& Graphic, bool StretchDraw,
                       TLMGraphicInterface& GraphicInterface);

// The outline text metrics of the canvas's font as the graphic interface reads them (an
// OUTLINETEXTMETRICW followed by its strings), empty when the font has none; an underscore
// size of 0 reads as 1.
std::vector<uint8_t> GetOutlineTextMetricsBlock(TCanvas& Canvas,
                                                TLMGraphicInterface& GraphicInterface);

// A horizontal line of Kind (TLMStyledLineKind) from Left to Right centred on Y, Thickness
// thick, in Color; DashUnit (1/96 inch, 0 for patterns in multiples of the thickness) is
// scaled by the canvas font's pixels per inch. Every piece goes through the graphic
// interface, so printing and recording interfaces see the line. Leaves the pen in Color with
// the inside-frame style and the brush clear.
void DrawStyledHorizontalLine(TCanvas& Canvas, TColor Color, int Kind, int Thickness, int Left,
                              int Right, int Y, int DashUnit,
                              TLMGraphicInterface& GraphicInterface);

// The shortest line joining an edge of rectangle 1 to an edge of rectangle 2
// (GetLineBetweenRects), drawn with the canvas's pen through the graphic interface.
void DrawLineBetweenRects(int Left1, int Top1, int Width1, int Height1, int Left2, int Top2,
                          int Width2, int Height2, TCanvas& Canvas,
                          TLMGraphicInterface& GraphicInterface);

// The size of raw item text (UTF-16 code units when ItemOptions hold lmioUnicode, else 8-bit
// characters) measured through the graphic interface; UTF-16 text of an odd byte count
// raises ELumetraError "Can't perform Unicode operation".
TSize GetRawTextExtent(const TLMRawByteString& Text, TCanvas& Canvas, TLMItemOptions ItemOptions,
                       TLMGraphicInterface& GraphicInterface, bool BiDi);

}  // namespace lectara
