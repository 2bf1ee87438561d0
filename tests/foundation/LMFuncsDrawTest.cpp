// Colour modes, rotation transforms, styled lines and the bitmap and metrics helpers.
#include <gtest/gtest.h>

#include "foundation/LMFuncs.Draw.h"

namespace lectara {
namespace {

// The level is 0.30 of red, 0.59 of green and 0.11 of blue, with red in the lowest byte of a
// TColor: 0x0000FF gives 0.30 * 255 = 76.5.
TEST(ColourModes, GrayLevels) {
  struct Row {
    TColor color;
    int level;
  };
  static const Row rows[] = {
      {0x0000FF, 76},                                 // 76.5: halves go to the even neighbour
      {0x00FF00, 150},                                // 150.45
      {0xFF0000, 28},                                 // 28.05
      {0xFFFFFF, 255}, {0x000000, 0}, {0x000005, 2},  // 1.5 rounds up to even
      {0x00000F, 4},                                  // 4.5 rounds down to even
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ColorToGrayLevel(r.color), r.level) << std::hex << r.color;
    // Multiplying by 0x010101 copies the level into all three channels: 76 is 0x4C and gives
    // 0x4C4C4C.
    EXPECT_EQ(ColorToGray(r.color), r.level * 0x010101) << std::hex << r.color;
  }
  // The "no colour" value must pass through unchanged, as turning it into a gray would make a
  // transparent area opaque.
  EXPECT_EQ(ColorToGray(clNone), clNone);
}

// Outside lmcmColor the system colours become fixed values, so printed output does not follow the
// desktop's scheme. The two functions part only in the black and white modes: text turns black
// unless it is exactly white, as 0xFEFFFF shows, while a background turns white. clNone survives
// the modes tried here in both.
TEST(ColourModes, TextAndBackColours) {
  struct Row {
    TColor color;
    TLMColorMode mode;
    TColor text, back;
  };
  static const Row rows[] = {
      {clWindowText, lmcmColor, clWindowText, clWindowText},
      {clWindowText, lmcmPrinterColor, 0, 0},
      {clWindowText, lmcmGrayScale, 0, 0},
      {clBtnFace, lmcmPrinterColor, 0xC0C0C0, 0xC0C0C0},
      {clScrollBar, lmcmPrinterColor, 0xC0C0C0, 0xC0C0C0},
      {clWindow, lmcmPrinterColor, 0xFFFFFF, 0xFFFFFF},
      {clBtnHighlight, lmcmGrayScale, 0xFFFFFF, 0xFFFFFF},
      {clBtnShadow, lmcmPrinterColor, 0x808080, 0x808080},
      {0x0000FF, lmcmGrayScale, 0x4C4C4C, 0x4C4C4C},
      {0xFFFFFF, lmcmBlackAndWhite, 0xFFFFFF, 0xFFFFFF},
      {0xFEFFFF, lmcmBlackAndWhite, 0, 0xFFFFFF},
      {0x123456, lmcmBlackOnWhite, 0, 0xFFFFFF},
      {clNone, lmcmBlackAndWhite, clNone, clNone},
      {clNone, lmcmGrayScale, clNone, clNone},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(GetColorForColorMode(r.color, r.mode), r.text)
        << std::hex << r.color << " " << int(r.mode);
    EXPECT_EQ(GetBackColorForColorMode(r.color, r.mode), r.back)
        << std::hex << r.color << " " << int(r.mode);
  }
}

TEST(ColourModes, Luminance) {
  EXPECT_EQ(ChangeColorLuminance(clNone, 0.5), clNone);
  EXPECT_EQ(ChangeColorLuminance(0xFFFFFF, 0.0), 0);
  EXPECT_EQ(ChangeColorLuminance(0x000000, 2.0), 0);
  EXPECT_EQ(ChangeColorLuminance(0x808080, 10.0), 0xFFFFFF);  // kept in range
  // Only a range is checked, since the exact result depends on rounding in the luminance
  // conversion; half of 0x80 lies near 0x40, well inside it.
  const TColor darker = ChangeColorLuminance(0x808080, 0.5);
  EXPECT_LT(ColorToGrayLevel(darker), 0x80);
  EXPECT_GT(ColorToGrayLevel(darker), 0x20);
}

// The expected shifts follow from turning the box in coordinates that have the offsets added. For
// lmrot90 the turn is X' = 100 - Y and Y' = X; with X = x + 3 and Y = y + 5 on both sides this
// gives x' = 92 - y and y' = x - 2. Alignment then moves the content along its own vertical: for
// 90 degrees that is the box's width, so the free space is 100 - 60 = 40, taking 92 to 72 for the
// middle and 52 for the bottom.
TEST(Geometry, RotationTransforms) {
  struct Row {
    TLMDocRotation rotation;
    TLMVerticalAlign align;
    XFORM expected;
  };
  // HOffset 3, VOffset 5, box 100 x 80, content height 60: Mid is 20 (upright) or 40 (turned).
  static const Row rows[] = {
      {lmrotNone, lmveraTop, {1, 0, 0, 1, 0, 0}},
      {lmrotNone, lmveraMiddle, {1, 0, 0, 1, 0, 10}},
      {lmrotNone, lmveraBottom, {1, 0, 0, 1, 0, 20}},
      {lmrot90, lmveraTop, {0, 1, -1, 0, 92, -2}},
      {lmrot90, lmveraMiddle, {0, 1, -1, 0, 72, -2}},
      {lmrot90, lmveraBottom, {0, 1, -1, 0, 52, -2}},
      {lmrot180, lmveraTop, {-1, 0, 0, -1, 94, 70}},
      {lmrot180, lmveraMiddle, {-1, 0, 0, -1, 94, 60}},
      {lmrot180, lmveraBottom, {-1, 0, 0, -1, 94, 50}},
      {lmrot270, lmveraTop, {0, -1, 1, 0, 2, 72}},
      {lmrot270, lmveraMiddle, {0, -1, 1, 0, 22, 72}},
      {lmrot270, lmveraBottom, {0, -1, 1, 0, 42, 72}},
  };
  for (const Row& r : rows) {
    XFORM x{};
    MakeRotationTransform(x, r.rotation, 3, 5, 100, 80, 60, r.align);
    // Both matrices are laid out in the same field order, so the index in a failure message names
    // the field. Exact comparison works because these values are whole numbers that a float holds
    // exactly.
    const float got[6] = {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy};
    const float want[6] = {r.expected.eM11, r.expected.eM12, r.expected.eM21,
                           r.expected.eM22, r.expected.eDx,  r.expected.eDy};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(got[i], want[i]) << int(r.rotation) << " " << int(r.align) << " field " << i;
  }
  XFORM x{};
  MakeRotationTransform(x, lmrotNone, 0, 0, 50, 100, 60, lmveraBottom);
  EXPECT_EQ(x.eDy, 40.0f);
  MakeRotationTransform(x, lmrotNone, 0, 0, 50, 100, 61, lmveraMiddle);
  EXPECT_EQ(x.eDy, 19.5f);  // half of an odd free height stays fractional
}

// Reduces shapes to their left edges, for checks where only the stepping matters.
std::vector<int> Lefts(const std::vector<TLMLineShape>& shapes) {
  std::vector<int> lefts;
  for (const auto& s : shapes) lefts.push_back(s.Left);
  return lefts;
}

// Shapes are listed from left to right, with right and bottom edges exclusive. A thickness of 3 at
// y 5 starts at 5 - 3 / 2 = 4 and ends at 7. What passes the right end depends on the kind: a dot
// that does not fit is dropped, a dash is cut. With thickness 2 and right end 9, the third piece
// would span 8 to 10, so the dotted row stops after two while the dashed row ends with 8 to 9.
TEST(StyledLines, DotAndDashPositions) {
  using S = TLMLineShape;
  struct Row {
    // Rows are filled by position, in this order. A dashUnit of 0 derives the pattern from the
    // thickness; other values are scaled by ppi / 96.
    int kind, thickness, left, right, y, dashUnit, ppi;
    std::vector<TLMLineShape> expected;
  };
  const Row rows[] = {
      {lmslSolid, 1, 0, 10, 5, 0, 96, {{S::PenLine, 0, 5, 10, 5}}},
      {lmslSolid, 3, 0, 10, 5, 0, 96, {{S::Rectangle, 0, 4, 10, 7}}},
      {lmslDotted,
       3,
       0,
       20,
       5,
       0,
       96,
       {{S::Circle, 0, 4, 4, 8}, {S::Circle, 6, 4, 10, 8}, {S::Circle, 12, 4, 16, 8}}},
      {lmslDotted, 2, 0, 9, 5, 0, 96, {{S::Rectangle, 0, 4, 2, 6}, {S::Rectangle, 4, 4, 6, 6}}},
      {lmslDashed,
       2,
       0,
       9,
       5,
       0,
       96,
       {{S::Rectangle, 0, 4, 2, 6}, {S::Rectangle, 4, 4, 6, 6}, {S::Rectangle, 8, 4, 9, 6}}},
      {lmslLongDashed,
       1,
       10,
       17,
       0,
       0,
       96,
       {{S::Rectangle, 10, 0, 12, 1}, {S::Rectangle, 13, 0, 15, 1}, {S::Rectangle, 16, 0, 17, 1}}},
      // DashUnit 6 at 96 pixels per inch: pattern 6, dash 3; at 192: pattern 12, dash 6.
      {lmslDashed, 1, 0, 12, 0, 6, 96, {{S::Rectangle, 0, 0, 3, 1}, {S::Rectangle, 6, 0, 9, 1}}},
      {lmslDashed, 1, 0, 12, 0, 6, 192, {{S::Rectangle, 0, 0, 6, 1}}},
      // Dash-dot with pattern 7: dash 4, dot 1, advances 5 and 2.
      {lmslDashDot,
       1,
       0,
       20,
       0,
       7,
       96,
       {{S::Rectangle, 0, 0, 4, 1},
        {S::Rectangle, 5, 0, 6, 1},
        {S::Rectangle, 7, 0, 11, 1},
        {S::Rectangle, 12, 0, 13, 1},
        {S::Rectangle, 14, 0, 18, 1},
        {S::Rectangle, 19, 0, 20, 1}}},
      // Dash-dot-dot without DashUnit, T 1: dash 2, advance 3, dot, advance 2, dot, advance 2.
      {lmslDashDotDot,
       1,
       0,
       9,
       0,
       0,
       96,
       {{S::Rectangle, 0, 0, 2, 1},
        {S::Rectangle, 3, 0, 4, 1},
        {S::Rectangle, 5, 0, 6, 1},
        {S::Rectangle, 7, 0, 9, 1}}},
      {lmslSparseDots,
       1,
       0,
       7,
       2,
       3,
       96,
       {{S::Rectangle, 0, 2, 1, 3}, {S::Rectangle, 3, 2, 4, 3}, {S::Rectangle, 6, 2, 7, 3}}},
  };
  for (const Row& r : rows)
    EXPECT_EQ(
        GetStyledHorizontalLineShapes(r.kind, r.thickness, r.left, r.right, r.y, r.dashUnit, r.ppi),
        r.expected)
        << "kind " << r.kind << " T " << r.thickness;
}

// Drawing loops advance by a computed step, so a step that is not positive would hang the caller;
// these inputs try to produce one.
TEST(StyledLines, DegenerateInputsTerminate) {
  // Thickness 0 or less counts as 1; patterns that would step by 0 or backwards still end.
  for (int kind = lmslSolid; kind <= lmslSparseDots; ++kind) {
    for (int thickness : {0, -1, -100}) {
      const auto shapes = GetStyledHorizontalLineShapes(kind, thickness, 0, 30, 0, 0, 96);
      const auto reference = GetStyledHorizontalLineShapes(kind, 1, 0, 30, 0, 0, 96);
      EXPECT_EQ(shapes, reference) << kind << " " << thickness;
    }
    // With 100000 pixels per inch the largest unit makes a product far beyond 32 bits, so the
    // scaling must not wrap into a negative step.
    for (int dashUnit : {1, -5, 2000000000}) {
      for (int ppi : {0, 1, 96, 100000}) {
        const auto shapes = GetStyledHorizontalLineShapes(kind, 0, 0, 1000, 0, dashUnit, ppi);
        EXPECT_LE(shapes.size(), 3000u) << kind << " " << dashUnit << " " << ppi;
      }
    }
  }
  // A kind outside the known ones draws nothing instead of falling back to a solid line, and so
  // does a line of no length.
  EXPECT_TRUE(GetStyledHorizontalLineShapes(-1, 1, 0, 10, 0, 0, 96).empty());
  EXPECT_TRUE(GetStyledHorizontalLineShapes(7, 1, 0, 10, 0, 0, 96).empty());
  EXPECT_TRUE(GetStyledHorizontalLineShapes(lmslSolid, 1, 10, 10, 0, 0, 96).empty());
  EXPECT_EQ(Lefts(GetStyledHorizontalLineShapes(lmslDashed, 1, 0, 5, 0, 1, 1)),
            (std::vector<int>{0, 1, 2, 3, 4}));  // pattern rounds to 0: one pixel per step
}

// A white 32-bit bitmap to draw on and read back.
class PixelCanvas {
 public:
  // FillRect leaves out the right and bottom edges, so a rectangle of the full size covers exactly
  // the whole bitmap. The white ground lets the tests see which pixels a call left alone.
  PixelCanvas(int width, int height) : FBitmap(width, height, TPixelFormat::pf32bit) {
    Canvas().GetBrush().SetColor(clWhite);
    Canvas().FillRect(TRect{0, 0, width, height});
  }
  TCanvas& Canvas() { return FBitmap.GetCanvas(); }
  HDC DC() { return Canvas().GetHandle(); }
  // The pixel as 0x00BBGGRR.
  uint32_t At(int x, int y) const {
    ::GdiFlush();
    // The flush in the line before is needed because GDI may batch drawing, and the bitmap's
    // memory would then lag behind. The mask drops the fourth byte, which drawing leaves
    // undefined. Memory holds blue in the low byte, so red reads as 0xFF0000 and the swap below
    // turns it into 0x0000FF.
    const uint32_t bgr = static_cast<const uint32_t*>(FBitmap.GetScanLine(y))[x] & 0xFFFFFF;
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | (bgr >> 16);
  }

 private:
  TBitmap FBitmap;
};

TEST(Geometry, SmallHelpers) {
  // The width is the size's magnitude divided by 15, rounded, and at least 1: 22 / 15 = 1.47 gives
  // 1 and 23 / 15 = 1.53 gives 2. The magnitude of INT32_MIN does not fit an int, so it has to be
  // taken in a wider or unsigned type.
  static const int widths[][2] = {{0, 1},
                                  {22, 1},
                                  {-22, 1},
                                  {23, 2},
                                  {37, 2},
                                  {38, 3},
                                  {-38, 3},
                                  {INT32_MIN, 143165577},
                                  {INT32_MAX, 143165576}};
  for (const auto& w : widths) EXPECT_EQ(GetLineWidthForFontSize(w[0]), w[1]) << w[0];

  struct PointRow {
    int x, y;
    bool inside;
  };
  // Left and top belong to the rectangle, right and bottom do not: from 10 with width 5 the last
  // column inside is 14.
  static const PointRow points[] = {{10, 20, true},  {14, 24, true}, {15, 20, false},
                                    {10, 25, false}, {9, 20, false}, {10, 19, false}};
  for (const auto& p : points) EXPECT_EQ(PointInRectWH(p.x, p.y, 10, 20, 5, 5), p.inside);

  // Rectangles are given as left, top, width and height. Each axis picks its closest pair of edges
  // independently, and the line runs from the first rectangle to the second, so swapping them
  // swaps its ends.
  struct LineRow {
    int rect1[4], rect2[4];
    TLMLineSegment line;
  };
  static const LineRow lines[] = {
      {{0, 0, 10, 10}, {20, 30, 5, 5}, {10, 10, 20, 30}},  // right-bottom to left-top
      {{20, 30, 5, 5}, {0, 0, 10, 10}, {20, 30, 10, 10}},
      {{0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 0, 0}},  // ties: the first pair wins
      {{0, 0, 10, 10}, {5, 0, 10, 10}, {0, 0, 5, 0}},  // x: (0, 5) and (10, 5) tie at 5
  };
  for (const auto& l : lines) {
    const TLMLineSegment got = GetLineBetweenRects(l.rect1[0], l.rect1[1], l.rect1[2], l.rect1[3],
                                                   l.rect2[0], l.rect2[1], l.rect2[2], l.rect2[3]);
    EXPECT_EQ(got, l.line);
  }
}

TEST(Bitmaps, PrintAsDIBAndHalftoneStretch) {
  // A 2 x 1 bitmap, red then blue, drawn stretched to 4 x 2.
  TBitmap source(2, 1);
  ::SetPixel(source.GetCanvas().GetHandle(), 0, 0, 0x0000FF);
  ::SetPixel(source.GetCanvas().GetHandle(), 1, 0, 0xFF0000);
  PixelCanvas target(8, 4);
  // Each source pixel covers a 2 x 2 square: red takes columns 2 and 3, blue 4 and 5, both in rows
  // 1 and 2. The checks at columns 1 and 6 show that nothing is painted beside them.
  PrintBitmapAsDIB(target.DC(), 2, 1, 4, 2, source);
  EXPECT_EQ(target.At(2, 1), 0x0000FFu);
  EXPECT_EQ(target.At(3, 2), 0x0000FFu);
  EXPECT_EQ(target.At(4, 1), 0xFF0000u);
  EXPECT_EQ(target.At(5, 2), 0xFF0000u);
  EXPECT_EQ(target.At(1, 1), 0xFFFFFFu);
  EXPECT_EQ(target.At(6, 1), 0xFFFFFFu);

  PixelCanvas halftone(8, 4);
  // The stretch mode belongs to the device context, so a helper that left it changed would alter
  // the caller's later drawing.
  const int modeBefore = ::GetStretchBltMode(halftone.DC());
  StretchDrawBitmapHalftone(halftone.Canvas(), 0, 0, 8, 4, source);
  EXPECT_EQ(::GetStretchBltMode(halftone.DC()), modeBefore);
  // Halftoning blends neighbouring pixels, so exact colours cannot be expected. The corners lie
  // farthest from the seam, and there only the dominant channel is tested: red in the low byte,
  // blue in the third.
  const uint32_t left = halftone.At(0, 0), right = halftone.At(7, 3);
  EXPECT_GT(left & 0xFF, 0x80u);  // reddish
  EXPECT_LT(left >> 16, 0x80u);
  EXPECT_GT(right >> 16, 0x80u);  // bluish
  EXPECT_LT(right & 0xFF, 0x80u);
}

}  // namespace
}  // namespace lectara
