// Drawing controls into bitmaps: a plain look for the common controls that does not need their
// window on screen, and the control's own painting for the others (printing, previews).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Controls.h"
#include "platform/Graphics.h"

namespace lectara {

// A new bitmap of the control drawn at (0, 0); nullptr when the control's size is too large
// for a bitmap.
std::unique_ptr<TBitmap> DrawControlToBitmap(TControl& Control, TColor BackColor);
// A bitmap of the control's size, filled with BackColor unless it is clNone; nullptr when the
// size is too large for a bitmap.
std::unique_ptr<TBitmap> CreateControlBitmap(TControl& Control, TColor BackColor);
// Draws the control with its top-left corner at (X, Y). Exceptions of the control's painting
// pass to the caller; the device context's state is restored first.
void DrawControl(TControl& Control, TCanvas& Canvas, int32_t X, int32_t Y);
void DrawButtonControl(TControl& Control, TCanvas& Canvas, int32_t X, int32_t Y);
void DrawEditControl(TControl& Control, TCanvas& Canvas, int32_t X, int32_t Y);
void DrawMemoControl(TControl& Control, TCanvas& Canvas, int32_t X, int32_t Y);
void DrawPanelControl(TControl& Control, TCanvas& Canvas, int32_t X, int32_t Y);
void DrawPaintedControl(TControl& Control, TCanvas& Canvas, int32_t X, int32_t Y);
// Fills Rect with Color, frames it when HasBorder (sunken with Ctl3D, else a rectangle with the
// current pen) and shrinks Rect to the text area.
void DrawEditFrame(TCanvas& Canvas, TRect& Rect, TColor Color, bool Ctl3D, bool HasBorder);
// Gives a windowed control and every windowed child a window handle.
void MakeControlHandles(TControl& Control);

}  // namespace lectara
