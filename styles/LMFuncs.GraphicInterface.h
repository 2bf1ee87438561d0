// Resolution and picture-drawing helpers of the foundation's function set that need the
// graphic interface, so they live in the layer that has it.
#pragma once

#include <cstdint>
#include <vector>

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

// The size of raw item text (UTF-16 code units when ItemOptions hold lmioUnicode, else 8-bit
// characters) measured through the graphic interface; an odd last byte of UTF-16 text is
// not measured.
TSize GetRawTextExtent(const TLMRawByteString& Text, TCanvas& Canvas, TLMItemOptions ItemOptions,
                       TLMGraphicInterface& GraphicInterface, bool BiDi);

}  // namespace lectara
