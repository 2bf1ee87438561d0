// The screen's colour depth, alpha blending of premultiplied bitmaps, and polygon and elliptic
// regions, as translucent shapes are drawn with them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/Graphics.h"

namespace lectara {
namespace {

TColor PixelAt(TBitmap& bmp, int x, int y) {
  return static_cast<TColor>(::GetPixel(bmp.GetCanvas().GetHandle(), x, y) & 0xFFFFFF);
}

void Fill(TBitmap& bmp, TColor color) {
  bmp.GetCanvas().GetBrush().SetColor(color);
  bmp.GetCanvas().FillRect(Rect(0, 0, bmp.GetWidth(), bmp.GetHeight()));
}

TEST(ScreenColorBitsTest, FixedForTryingOtherDepthsThenAskedAgain) {
  const int real = ScreenColorBits();
  EXPECT_GE(real, 1);
  for (int bits : {8, 15, 16, 32}) {
    SetScreenColorBits(bits);
    EXPECT_EQ(ScreenColorBits(), bits);
  }
  SetScreenColorBits(0);
  EXPECT_EQ(ScreenColorBits(), real);
}

TEST(AlphaBlendTest, PremultipliedPixelsCoverByTheirAlpha) {
  // A half-transparent grey: 135 in every channel, alpha included (premultiplied).
  TBitmap grey(4, 4, TPixelFormat::pf32bit);
  for (int y = 0; y < 4; ++y) std::memset(grey.GetScanLine(y), 135, 16);
  struct Case {
    TColor Under;
    uint8_t ConstantAlpha;
    TColor Expected;  // each channel: source + under * (255 - alpha) / 255
  };
  const Case cases[] = {
      {clBlack, 255, 0x878787},
      {clWhite, 255, 0xFFFFFF},
      {clRed, 255, 0x8787FF},
      {clRed, 0, clRed},  // fully faded: nothing changes
  };
  for (const Case& c : cases) {
    TBitmap target(8, 8, TPixelFormat::pf32bit);
    Fill(target, c.Under);
    EXPECT_TRUE(
        AlphaBlend(target.GetCanvas(), Rect(2, 2, 6, 6), grey, Rect(0, 0, 4, 4), c.ConstantAlpha));
    const TColor got = PixelAt(target, 3, 3);
    for (int shift : {0, 8, 16})
      EXPECT_NEAR((got >> shift) & 0xFF, (c.Expected >> shift) & 0xFF, 2) << std::hex << c.Under;
    EXPECT_EQ(PixelAt(target, 1, 1), c.Under);  // outside the destination
    EXPECT_EQ(PixelAt(target, 6, 6), c.Under);
  }
  TBitmap target(8, 8, TPixelFormat::pf32bit);
  Fill(target, clWhite);
  EXPECT_FALSE(AlphaBlend(target.GetCanvas(), Rect(0, 0, 4, 4), grey, Rect(0, 0, 9, 9)));
}

TEST(RegionsTest, PolygonAndEllipseRegionsClipWhatIsDrawn) {
  // A wedge hanging left from (10, 0), as a flag 19 high and 10 wide, and a circle.
  const std::vector<TPoint> wedge = {{10, 0}, {10, 19}, {0, 19}, {0, 10}};
  struct Case {
    const char* Name;
    TGdiObjectHandle<HRGN> Region;
    std::vector<TPoint> Inside, Outside;
  };
  Case cases[] = {
      {"wedge",
       CreatePolygonRegion(wedge, TFillMode::fmWinding),
       {{8, 2}, {1, 17}, {5, 12}},
       {{1, 2}, {12, 5}, {5, 20}}},
      {"circle",
       CreateEllipticRegion(Rect(0, 0, 19, 19)),
       {{9, 9}, {1, 9}, {9, 17}},
       {{1, 1}, {17, 17}, {20, 9}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap target(24, 24, TPixelFormat::pf32bit);
    Fill(target, clWhite);
    HDC dc = target.GetCanvas().GetHandle();
    ::SelectClipRgn(dc, c.Region.Get());
    target.GetCanvas().GetBrush().SetColor(clBlue);
    target.GetCanvas().FillRect(Rect(0, 0, 24, 24));
    ::SelectClipRgn(dc, nullptr);
    for (const TPoint& p : c.Inside)
      EXPECT_EQ(PixelAt(target, p.X, p.Y), clBlue) << p.X << "," << p.Y;
    for (const TPoint& p : c.Outside)
      EXPECT_EQ(PixelAt(target, p.X, p.Y), clWhite) << p.X << "," << p.Y;
  }

  // Corners in logical units of a moved origin become device units.
  TBitmap target(4, 4, TPixelFormat::pf32bit);
  HDC dc = target.GetCanvas().GetHandle();
  ::SetViewportOrgEx(dc, 10, 5, nullptr);
  std::vector<TPoint> corners = {{1, 1}, {-3, 2}};
  LogicalToDevice(dc, corners);
  EXPECT_EQ(corners, (std::vector<TPoint>{{11, 6}, {7, 7}}));
  ::SetViewportOrgEx(dc, 0, 0, nullptr);
}

}  // namespace
}  // namespace lectara
