// Colour modes and drawing helpers of painting and printing.
#include "foundation/LMFuncs.Draw.h"

#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <type_traits>

#include "foundation/LMFuncs.Units.h"

namespace lectara {

// Converts colours for a colour mode, draws bitmaps as device-independent bits, and computes
// rotation transforms, line patterns and connecting lines. GetColorForColorMode chains the printer
// and grey conversions, and backgrounds differ from it in the two black-and-white modes. Both
// bitmap routines take one path: MakeDIBHeader detaches and describes the bitmap, ReadDIBits
// fetches its bits and StretchDIBits draws them; an empty header or empty bits ends the call with
// nothing drawn. The geometry routines only compute and leave the drawing to their caller.
bool UseHalftonePrinting = false;

namespace {

// p / q (q > 0) rounded to the nearest integer, halves to the even neighbour, exactly.
int64_t RoundDiv(int64_t p, int64_t q) {
  int64_t quotient = p / q;
  int64_t remainder = p % q;
  // C++ division truncates toward zero, so a negative remainder is moved into 0..q-1 first. For -5
  // / 2 this turns -2 rest -1 into -3 rest 1; that is an exact half and -3 is odd, so the result
  // is -2.
  if (remainder < 0) {  // floor division
    remainder += q;
    --quotient;
  }
  if (2 * remainder > q || (2 * remainder == q && (quotient & 1) != 0)) ++quotient;
  return quotient;
}

constexpr TColor kWhite = 0xFFFFFF;

// Keeps a palette selected in a context for the object's lifetime. With a null palette, or when
// selecting fails, FOld stays null and the destructor restores nothing.
class SelectedPalette {
 public:
  SelectedPalette(HDC dc, HPALETTE palette) : FDC(dc) {
    if (palette) {
      FOld = ::SelectPalette(dc, palette, FALSE);
      ::RealizePalette(dc);
    }
  }
  ~SelectedPalette() {
    if (FOld) ::SelectPalette(FDC, FOld, FALSE);
  }
  SelectedPalette(const SelectedPalette&) = delete;
  SelectedPalette& operator=(const SelectedPalette&) = delete;

 private:
  HDC FDC;
  HPALETTE FOld = nullptr;
};

// The bitmap's bits as a device-independent bitmap described by `info` (header and, for
// 8 bits per pixel, 256 colour-table entries). Empty when they cannot be read.
std::vector<uint8_t> ReadDIBits(HDC dc, HBITMAP bitmap, BITMAPINFO& info) {
  // With no buffer this call only completes the header, including the image size that the buffer
  // below is allocated from.
  if (!::GetDIBits(dc, bitmap, 0, static_cast<UINT>(std::abs(info.bmiHeader.biHeight)), nullptr,
                   &info, DIB_RGB_COLORS))
    return {};
  if (info.bmiHeader.biSizeImage == 0) {
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32
    // = 4 units, or 16 bytes.
    const int64_t stride =
        ((int64_t{info.bmiHeader.biWidth} * info.bmiHeader.biBitCount + 31) / 32) * 4;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(stride * std::abs(info.bmiHeader.biHeight));
  }
  std::vector<uint8_t> bits(info.bmiHeader.biSizeImage);
  if (bits.empty() ||
      !::GetDIBits(dc, bitmap, 0, static_cast<UINT>(std::abs(info.bmiHeader.biHeight)), bits.data(),
                   &info, DIB_RGB_COLORS))
    return {};
  return bits;
}

// A BITMAPINFO with room for 256 colour-table entries, for the bitmap's size.
std::vector<uint8_t> MakeDIBHeader(TBitmap& bitmap, WORD bitCount) {
  if (bitmap.GetEmpty() || !bitmap.GetHandle()) return {};
  // The bits of a bitmap are read only while no device context holds it.
  if (auto* canvas = dynamic_cast<TBitmapCanvas*>(&bitmap.GetCanvas())) canvas->FreeContext();
  // BITMAPINFO itself declares a single colour entry, so the raw buffer adds the full table that
  // an 8-bit read fills. Its zero bytes also leave the header fields not set below at 0.
  std::vector<uint8_t> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto& bih = reinterpret_cast<BITMAPINFO*>(header.data())->bmiHeader;
  bih.biSize = sizeof(BITMAPINFOHEADER);
  bih.biWidth = bitmap.GetWidth();
  // A positive height means the rows are stored bottom-up, for reading and drawing alike.
  bih.biHeight = bitmap.GetHeight();
  bih.biPlanes = 1;
  bih.biBitCount = bitCount;
  bih.biCompression = BI_RGB;
  return header;
}

}  // namespace

// --- Colours ---

int ColorToGrayLevel(TColor Color) {
  const TColor rgb = ColorToRGB(Color);
  // In hundredths, so both builds round 76.5 the same way.
  const int64_t level = 30 * RGBChannel(rgb, 0) + 59 * RGBChannel(rgb, 1) + 11 * RGBChannel(rgb, 2);
  // The weights add up to 100, so white gives exactly 255. Pure red gives 7650 / 100 = 76.5, which
  // goes to the even 76.
  return static_cast<int>(RoundDiv(level, 100));
}

TColor ColorToGray(TColor Color) {
  if (Color == clNone) return Color;
  const int level = std::min(ColorToGrayLevel(Color), 255);
  // The multiplication repeats the level in all three channels: 76 (0x4C) becomes 0x4C4C4C.
  return static_cast<TColor>(level * 0x010101);
}

TColor ChangeColorLuminance(TColor Color, double Factor) {
  if (Color == clNone) return Color;
  WORD hue = 0, luminance = 0, saturation = 0;
  ::ColorRGBToHLS(static_cast<COLORREF>(ColorToRGB(Color)), &hue, &luminance, &saturation);
  const double scaled = std::nearbyint(luminance * Factor);
  // HLS luminance runs from 0 to 240. A luminance of 200 with factor 1.5 gives 300 and is held at
  // 240; a negative factor ends at 0.
  const WORD newLuminance = static_cast<WORD>(std::clamp(scaled, 0.0, 240.0));
  return static_cast<TColor>(::ColorHLSToRGB(hue, newLuminance, saturation));
}

TColor SystemColorToPrinterColor(TColor Color) {
  // Only the system colours listed get fixed printing values; others come back unresolved, still
  // as system colours.
  switch (Color) {
    case clScrollBar:
    case clBtnFace:
      return 0xC0C0C0;
    case clWindow:
    case clBtnHighlight:
      return kWhite;
    case clWindowText:
      return 0;
    case clBtnShadow:
      return 0x808080;
    default:
      return Color;
  }
}

TColor GetColorForColorMode(TColor Color, TLMColorMode Mode) {
  // clNone must leave before the switch, or the black-and-white modes would turn it into black.
  if (Color == clNone) return Color;
  switch (Mode) {
    case lmcmColor:
      return Color;
    case lmcmPrinterColor:
      return SystemColorToPrinterColor(Color);
    case lmcmGrayScale:
      // The printer mapping has to come first, while the system colour can still be recognised:
      // clBtnFace becomes 0xC0C0C0 and stays that grey, whatever the screen's scheme.
      return ColorToGray(SystemColorToPrinterColor(Color));
    case lmcmBlackAndWhite:
    case lmcmBlackOnWhite:
      // Only exact white survives; even 0xFEFEFE turns black.
      return Color == kWhite ? kWhite : 0;
  }
  return Color;
}

TColor GetBackColorForColorMode(TColor Color, TLMColorMode Mode) {
  if (Color == clNone) return Color;
  switch (Mode) {
    case lmcmBlackAndWhite:
    case lmcmBlackOnWhite:
      // Every background but clNone turns white here, since GetColorForColorMode would make
      // coloured ones black behind black text.
      return kWhite;
    default:
      return GetColorForColorMode(Color, Mode);
  }
}

// --- Bitmaps ---

void PrintBitmapAsDIB(HDC DC, int X, int Y, int Width, int Height, TBitmap& Bitmap) {
  // Whether the screen is a palette device is fixed while the process runs, and only then is
  // the screen's context needed (for its palette): getting one costs Wine more than converting
  // and drawing a picture, for every picture printed.
  static std::atomic<int> paletteScreen{-1};
  // -1 means not asked yet. Threads arriving together may each ask and store the same answer, and
  // no other data depends on the flag, so relaxed order is enough. If no screen context is had, it
  // stays -1 and the next call asks again.
  if (paletteScreen.load(std::memory_order_relaxed) < 0) {
    const TWindowDC screen;
    if (!screen.Get()) return;
    paletteScreen.store((::GetDeviceCaps(screen.Get(), RASTERCAPS) & RC_PALETTE) != 0 ? 1 : 0,
                        std::memory_order_relaxed);
  }
  const bool paletteDevice = paletteScreen.load(std::memory_order_relaxed) == 1;
  std::vector<uint8_t> header = MakeDIBHeader(Bitmap, paletteDevice ? 8 : 24);
  if (header.empty()) return;
  auto* info = reinterpret_cast<BITMAPINFO*>(header.data());
  std::vector<uint8_t> bits;
  if (paletteDevice) {
    const TWindowDC screen;
    if (!screen.Get()) return;
    info->bmiHeader.biClrUsed = 256;
    bits = ReadDIBits(screen.Get(), Bitmap.GetHandle(), *info);
    if (bits.empty()) return;
    PALETTEENTRY entries[256]{};
    ::GetSystemPaletteEntries(screen.Get(), 0, 256, entries);
    // Replaces the colour table with the screen's palette, entry by entry; the channels swap
    // places because RGBQUAD starts with blue.
    for (int i = 0; i < 256; ++i)
      info->bmiColors[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
  } else {
    // True colour needs no palette: any context reads the bits alike.
    const HDC memory = ::CreateCompatibleDC(nullptr);
    if (!memory) return;
    bits = ReadDIBits(memory, Bitmap.GetHandle(), *info);
    ::DeleteDC(memory);
    if (bits.empty()) return;
  }
  ::StretchDIBits(DC, X, Y, Width, Height, 0, 0, info->bmiHeader.biWidth, info->bmiHeader.biHeight,
                  bits.data(), info, DIB_RGB_COLORS, SRCCOPY);
}

void StretchDrawBitmapHalftone(TCanvas& Canvas, int X, int Y, int Width, int Height,
                               TBitmap& Bitmap) {
  std::vector<uint8_t> header = MakeDIBHeader(Bitmap, 24);
  if (header.empty()) return;
  auto* info = reinterpret_cast<BITMAPINFO*>(header.data());
  std::vector<uint8_t> bits;
  {
    const TWindowDC screen;
    if (!screen.Get()) return;
    bits = ReadDIBits(screen.Get(), Bitmap.GetHandle(), *info);
  }
  if (bits.empty()) return;
  const HDC DC = Canvas.GetHandle();
  const TGdiObjectHandle<HPALETTE> halftone(::CreateHalftonePalette(DC));
  // Declared after the halftone handle and so destroyed before it: the old palette is back in the
  // context before the handle's owner goes.
  SelectedPalette palette(DC, halftone.Get());
  const int oldMode = ::SetStretchBltMode(DC, HALFTONE);
  POINT oldOrigin{};
  ::SetBrushOrgEx(DC, 0, 0, &oldOrigin);  // required after choosing HALFTONE
  ::StretchDIBits(DC, X, Y, Width, Height, 0, 0, info->bmiHeader.biWidth, info->bmiHeader.biHeight,
                  bits.data(), info, DIB_RGB_COLORS, SRCCOPY);
  ::SetBrushOrgEx(DC, oldOrigin.x, oldOrigin.y, nullptr);
  // Zero is the failure answer of SetStretchBltMode, so there is then no earlier mode to put back.
  if (oldMode) ::SetStretchBltMode(DC, oldMode);
}

// --- Geometry ---

void MakeRotationTransform(XFORM& XForm, TLMDocRotation Rotation, int HOffset, int VOffset,
                           int Width, int Height, int ContentHeight, TLMVerticalAlign VAlign) {
  const bool vertical = Rotation == lmrot90 || Rotation == lmrot270;
  // The free space across the lines, which run along the other axis when turned by a quarter. A
  // height of 300 with content of 100 leaves 200, so middle shifts by 100; content larger than the
  // space gives a negative shift.
  const float mid = static_cast<float>(vertical ? Width - ContentHeight : Height - ContentHeight);
  const float shift = VAlign == lmveraMiddle ? mid / 2 : VAlign == lmveraBottom ? mid : 0.0f;
  switch (Rotation) {
    case lmrotNone:
      XForm = XFORM{1, 0, 0, 1, 0, 0};
      if (VAlign != lmveraTop) XForm.eDy = shift;
      break;
    case lmrot90:
      XForm = XFORM{0,
                    1,
                    -1,
                    0,
                    static_cast<float>(Width - HOffset - VOffset),
                    static_cast<float>(HOffset - VOffset)};
      // Here (x, y) maps to (eDx - y, eDy + x), so moving down the content means moving left, and
      // the shift is subtracted. With Width 200 and offsets 10 and 20, the origin lands at (170,
      // -10) before the shift.
      XForm.eDx -= shift;
      break;
    case lmrot180:
      XForm = XFORM{-1,
                    0,
                    0,
                    -1,
                    static_cast<float>(Width - 2 * HOffset),
                    static_cast<float>(Height - 2 * VOffset)};
      XForm.eDy -= shift;
      break;
    case lmrot270:
      XForm = XFORM{0,
                    -1,
                    1,
                    0,
                    static_cast<float>(VOffset - HOffset),
                    static_cast<float>(Height - HOffset - VOffset)};
      // Here (x, y) maps to (eDx + y, eDy - x): moving down the content means moving right, so the
      // shift is added.
      XForm.eDx += shift;
      break;
  }
}

std::vector<TLMLineShape> GetStyledHorizontalLineShapes(int Kind, int Thickness, int Left,
                                                        int Right, int Y, int DashUnit,
                                                        int FontPixelsPerInch) {
  std::vector<TLMLineShape> shapes;
  if (Kind < lmslSolid || Kind > lmslSparseDots || Left >= Right) return shapes;
  // A thickness below 1 would make the patterns step by 0 or backwards and never end.
  const int64_t t = std::max(Thickness, 1);
  // The halves are split so that bottom - top is exactly t for odd values too: Y 10 and t 3 give 9
  // to 12.
  const int top = static_cast<int>(Y - t / 2);
  const int bottom = static_cast<int>(Y + t - t / 2);
  // Positions and lengths run in 64 bits: a large DashUnit must not overflow them.
  auto dash = [&](int64_t x, int64_t length) {
    shapes.push_back({TLMLineShape::Rectangle, static_cast<int>(x), top,
                      static_cast<int>(std::min<int64_t>(x + length, Right)), bottom});
  };
  // Pattern length G for DashUnit, and Round(G * num / den).
  const int64_t g = DashUnit != 0 ? RoundDiv(int64_t{DashUnit} * FontPixelsPerInch, 96) : 0;
  auto part = [&](int num, int den) { return RoundDiv(g * num, den); };
  // Runs a pattern from Left while before Right; each round advances at least one unit.
  auto repeat = [&](auto&& round) {
    for (int64_t x = Left; x < Right;) {
      const int64_t start = x;
      round(x);
      // g can round to 0 (DashUnit 1 at 48 pixels per inch) or be negative, and without this
      // minimum the loop would never end.
      x = std::max(x, start + 1);
    }
  };
  switch (Kind) {
    case lmslSolid:
      if (t == 1)
        shapes.push_back({TLMLineShape::PenLine, Left, Y, Right, Y});
      else
        dash(Left, Right - Left);
      break;
    case lmslDotted:
      // Dots are dropped rather than cut. The strict comparison leaves room for the extra unit of
      // a circle, and also drops a dot ending exactly at Right: t 2 over 0 to 10 gives dots at 0
      // and 4 only.
      for (int64_t x = Left; x + t < Right; x += 2 * t) {
        const int xi = static_cast<int>(x);
        const int size = static_cast<int>(t > 2 ? t + 1 : t);
        // A line at the end of the int32_t range keeps its dots there.
        shapes.push_back({t > 2 ? TLMLineShape::Circle : TLMLineShape::Rectangle, xi, top,
                          xi + size, SaturateToInt32(int64_t{top} + size)});
      }
      break;
    case lmslDashed:
    case lmslLongDashed: {
      int64_t length, step;
      if (DashUnit != 0) {
        length = Kind == lmslDashed ? part(1, 2) : part(2, 3);
        step = g;
      } else {
        length = Kind == lmslDashed ? t : 2 * t;
        step = Kind == lmslDashed ? 2 * t : 3 * t;
      }
      repeat([&](int64_t& x) {
        dash(x, length);
        x += step;
      });
      break;
    }
    case lmslDashDot:
    case lmslDashDotDot: {
      const bool two = Kind == lmslDashDotDot;
      int64_t length = 2 * t, dot = t, a = 3 * t, b = 2 * t;
      if (DashUnit != 0) {
        // With one dot g splits into sevenths: dash 4, gap 1, dot 1, gap 1. With two it splits
        // into eighths: dash 3, then gap, dot, gap, dot, gap of 1 each. Here a runs from dash to
        // first dot and b from each dot onward. Parts are rounded separately, so a round can miss
        // g: for g = 10 with two dots, 5 + 2 + 2 = 9.
        length = two ? part(3, 8) : part(4, 7);
        dot = two ? part(1, 8) : part(1, 7);
        a = two ? part(1, 2) : part(5, 7);
        b = two ? part(1, 4) : part(2, 7);
      }
      repeat([&](int64_t& x) {
        dash(x, length);
        x += a;
        // dash() cuts only the right end, so a dot starting beyond Right would come out with its
        // edges reversed; the check on x prevents that.
        for (int k = 0; k < (two ? 2 : 1) && x < Right; ++k) {
          dash(x, dot);
          x += b;
        }
      });
      break;
    }
    case lmslSparseDots:
      // Spacing follows the thickness alone, a dot of t and a gap of 2t; DashUnit has no effect.
      repeat([&](int64_t& x) {
        dash(x, t);
        x += 3 * t;
      });
      break;
  }
  return shapes;
}

int GetLineWidthForFontSize(int Size) {
  const int64_t size = std::llabs(int64_t{Size});  // the smallest int has no int magnitude
  // Sizes up to 22 give 1, 23 to 37 give 2, 38 to 52 give 3, and so on every 15.
  return static_cast<int>(size <= 22 ? 1 : (size - 23) / 15 + 2);
}

TLMLineSegment GetLineBetweenRects(int Left1, int Top1, int Width1, int Height1, int Left2,
                                   int Top2, int Width2, int Height2) {
  // The closest pair of a[i] and b[j], tried (0,0), (1,0), (0,1), (1,1); the first wins ties.
  auto closest = [](const int a[2], const int b[2], int& ra, int& rb) {
    int64_t best = -1;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        const int64_t d = std::llabs(int64_t{a[i]} - b[j]);
        if (best < 0 || d < best) {
          best = d;
          ra = a[i];
          rb = b[j];
        }
      }
  };
  const int xs1[2] = {Left1, Left1 + Width1}, xs2[2] = {Left2, Left2 + Width2};
  const int ys1[2] = {Top1, Top1 + Height1}, ys2[2] = {Top2, Top2 + Height2};
  TLMLineSegment line{};
  // Each axis is settled by itself, so the line joins a corner of one rectangle to a corner of the
  // other. Spans 0..10 and 30..40 give 10 and 30; equal left edges give distance 0 and win at
  // once.
  closest(xs1, xs2, line.X1, line.X2);
  closest(ys1, ys2, line.Y1, line.Y2);
  return line;
}

bool PointInRectWH(int X, int Y, int Left, int Top, int Width, int Height) {
  // Left and top edges count as inside, right and bottom ones do not, so a zero or negative size
  // contains no point. The sums are 64-bit so that a far edge beyond the int range does not wrap.
  return X >= Left && int64_t{X} < int64_t{Left} + Width && Y >= Top &&
         int64_t{Y} < int64_t{Top} + Height;
}

// --- System state ---

TPoint GetCursorPosSafe() {
  POINT p{};
  // A failed call answers a default point, with no sign to the caller that the position is not
  // real.
  if (!::GetCursorPos(&p)) return TPoint{};
  return TPoint{p.x, p.y};
}

}  // namespace lectara
