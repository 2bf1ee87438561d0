// Colour modes of printing and preview, and the drawing helpers of painting and printing:
// bitmaps on device contexts, rotation transforms, styled horizontal lines, small geometry.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/LMFuncs.Color.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

namespace lectara {

enum TLMColorMode : uint8_t {
  lmcmColor,
  lmcmPrinterColor,
  lmcmGrayScale,
  lmcmBlackAndWhite,
  lmcmBlackOnWhite
};
enum TLMDocRotation : uint8_t { lmrotNone, lmrot90, lmrot180, lmrot270 };
enum TLMVerticalAlign : uint8_t { lmveraTop, lmveraMiddle, lmveraBottom };

// When set, bitmaps are printed with StretchDrawBitmapHalftone instead of PrintBitmapAsDIB.
extern bool UseHalftonePrinting;

// --- Colours (clNone passes every transform unchanged) ---

// 0.3 R + 0.59 G + 0.11 B of the resolved colour, rounded half to even (0 to 255).
int ColorToGrayLevel(TColor Color);
TColor ColorToGray(TColor Color);
// The luminance (0 to 240) scaled by Factor, rounded and kept in range.
TColor ChangeColorLuminance(TColor Color, double Factor);
// System colours that would not print as seen get fixed values.
TColor SystemColorToPrinterColor(TColor Color);
// Text and line colour under a colour mode.
TColor GetColorForColorMode(TColor Color, TLMColorMode Mode);
// Background colour under a colour mode: white in the black-and-white modes.
TColor GetBackColorForColorMode(TColor Color, TLMColorMode Mode);

// --- Bitmaps ---

// Draws Bitmap stretched into (X, Y, Width, Height) of DC as a device-independent bitmap,
// 24 bits per pixel (8 with the system palette on palette devices).
void PrintBitmapAsDIB(HDC DC, int X, int Y, int Width, int Height, TBitmap& Bitmap);
// Draws Bitmap stretched into (X, Y, Width, Height) of Canvas through a halftone palette with
// the halftone stretch mode; the previous mode and palette are restored.
void StretchDrawBitmapHalftone(TCanvas& Canvas, int X, int Y, int Width, int Height,
                               TBitmap& Bitmap);

// --- Geometry ---

// The world transform drawing a document of ContentHeight, laid out for a Width x Height box,
// rotated and vertically aligned in it.
void MakeRotationTransform(XFORM& XForm, TLMDocRotation Rotation, int HOffset, int VOffset,
                           int Width, int Height, int ContentHeight, TLMVerticalAlign VAlign);

// Kinds of styled horizontal lines (underlines, break items).
enum TLMStyledLineKind : int {
  lmslSolid,
  lmslDotted,
  lmslDashed,
  lmslLongDashed,
  lmslDashDot,
  lmslDashDotDot,
  lmslSparseDots
};

// One piece of a styled line, in logical units: a pen line from (Left, Top) to (Right, Top),
// a filled rectangle, or a filled circle in the bounding box (right and bottom exclusive).
struct TLMLineShape {
  enum TKind : uint8_t { PenLine, Rectangle, Circle } Kind;
  int Left, Top, Right, Bottom;
  bool operator==(const TLMLineShape&) const = default;
};

// The pieces of a line of Kind from Left to Right centred on Y, Thickness thick (below 1
// counts as 1). DashUnit (1/96 inch, 0 for patterns in multiples of the thickness) is scaled
// by FontPixelsPerInch. An unknown kind gives no pieces.
std::vector<TLMLineShape> GetStyledHorizontalLineShapes(int Kind, int Thickness, int Left,
                                                        int Right, int Y, int DashUnit,
                                                        int FontPixelsPerInch);
// (DrawStyledHorizontalLine paints them through the graphic interface, in the styles layer.)

// Thickness of an underline or strike-out for a font size in points.
int GetLineWidthForFontSize(int Size);

// The shortest line joining an edge of rectangle 1 to an edge of rectangle 2: x from the
// left and right edges, y from the top and bottom edges.
struct TLMLineSegment {
  int X1, Y1, X2, Y2;
  bool operator==(const TLMLineSegment&) const = default;
};
// (DrawLineBetweenRects draws it through the graphic interface, in the styles layer.)
TLMLineSegment GetLineBetweenRects(int Left1, int Top1, int Width1, int Height1, int Left2,
                                   int Top2, int Width2, int Height2);

// Left <= X < Left + Width and Top <= Y < Top + Height.
bool PointInRectWH(int X, int Y, int Left, int Top, int Width, int Height);

// --- System state ---

// The mouse position on the screen, or (0, 0) when it cannot be read.
TPoint GetCursorPosSafe();

}  // namespace lectara
