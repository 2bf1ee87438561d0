// The GDI graphic interface drawing into memory bitmaps: text where its extents say,
// justified text with advance arrays, bitmaps and image lists.
#include <gtest/gtest.h>

#include "WinCanvasFixture.h"
#include "foundation/LMFuncs.Draw.h"
#include "platform/ImgList.h"

namespace lectara {
namespace {

using test::TPlacementProbe;
using test::WinCanvasTest;

int Len(const std::wstring& s) { return static_cast<int>(s.size()); }

using WinTextDrawTest = WinCanvasTest;

// Ink of every glyph lies inside the text's measured width, up to a pixel of overhang.
TEST_F(WinTextDrawTest, TextInkLiesWhereTheExtentsSay) {
  TLMWinGraphicInterface gi;
  const int x0 = 40;
  const struct {
    std::wstring text;
    bool unicode;
  } rows[] = {{L"HIH", true}, {L"HIH", false}};
  for (const auto& r : rows) {
    Clear();
    const std::string narrow(r.text.begin(), r.text.end());
    const void* str = r.unicode ? static_cast<const void*>(r.text.data()) : narrow.data();
    gi.TextOut(FCanvas, x0, 10, str, Len(r.text), r.unicode, false);
    const int width = gi.TextSizeBasic(FCanvas, str, Len(r.text), r.unicode, false).cx;
    std::vector<int32_t> carets(r.text.size() + 1);
    gi.GetCaretPositions(FCanvas, str, Len(r.text), 0, 0, r.unicode, false, carets.data(), -1, -1);
    const std::vector<bool> ink = InkColumns();
    EXPECT_FALSE(AnyInk(ink, 0, x0 - 1));
    EXPECT_FALSE(AnyInk(ink, x0 + width + 1, kWidth));
    for (size_t i = 0; i < r.text.size(); ++i)
      EXPECT_TRUE(AnyInk(ink, x0 + carets[i], x0 + carets[i + 1])) << "character " << i;
  }
}

// Ten spaces' worth of extra width over one space: the second word moves right by exactly
// the extra, the first stays.
TEST_F(WinTextDrawTest, JustifiedTextMovesTheWordAfterTheSpace) {
  const std::wstring text = L"HI HI";
  const int x0 = 10;
  for (bool bidi : {false, true}) {
    TLMWinGraphicInterface gi;
    Clear();
    gi.TextOut(FCanvas, x0, 10, text.data(), Len(text), true, false);
    const std::vector<bool> plain = InkColumns();
    Clear();
    const int extra = 60;
    auto data =
        gi.GetGlyphDX(FCanvas, text.data(), Len(text), 1, extra, true, bidi, true, false, -1, -1);
    gi.TextOutWithDX(FCanvas, x0, 10, text.data(), Len(text), true, false, *data);
    const std::vector<bool> spread = InkColumns();
    const int gapFrom = x0 + gi.TextSizeBasic(FCanvas, L"HI", 2, true, false).cx;
    for (int x = 0; x < gapFrom; ++x) EXPECT_EQ(spread[x], plain[x]) << x << " bidi " << bidi;
    for (int x = gapFrom; x + extra < kWidth; ++x)
      EXPECT_EQ(spread[x + extra], plain[x]) << x << " bidi " << bidi;
    for (int x = gapFrom; x < gapFrom + extra; ++x)
      EXPECT_FALSE(spread[x]) << x << " bidi " << bidi;
  }
}

// Text drawn with advances measured on this canvas matches text drawn plainly, also while a
// character extra is in force (the advances contain it; the device must not add it again).
TEST_F(WinTextDrawTest, AdvancesAlreadyContainTheCharacterExtra) {
  TLMWinGraphicInterface gi;
  const std::wstring text = L"Hill";
  ::SetTextCharacterExtra(DC(), 6);
  gi.TextOut(FCanvas, 5, 10, text.data(), Len(text), true, false);
  const std::vector<bool> plain = InkColumns();
  Clear();
  auto data =
      gi.GetGlyphDX(FCanvas, text.data(), Len(text), 0, 0, true, false, true, false, -1, -1);
  gi.TextOutWithDX(FCanvas, 5, 10, text.data(), Len(text), true, false, *data);
  EXPECT_EQ(InkColumns(), plain);
  EXPECT_EQ(gi.GetTextCharacterExtra(FCanvas), 6);
}

// Placed text draws its glyph indexes, except for metafiles, which get the characters.
TEST_F(WinTextDrawTest, PlacedTextDrawsGlyphsOrCharactersForMetafiles) {
  TPlacementProbe gi;
  const std::wstring text = L"HIH";
  gi.TextOut(FCanvas, 5, 10, text.data(), Len(text), true, false);
  const std::vector<bool> plain = InkColumns();
  auto data = gi.GetGlyphDX(FCanvas, text.data(), Len(text), 0, 0, true, true, true, true, -1, -1);
  ASSERT_FALSE(static_cast<const TLMWinGlyphDXData&>(*data).PGlyphs.empty());
  for (bool forMetafile : {false, true}) {
    Clear();
    gi.TextOutWithDX(FCanvas, 5, 10, text.data(), Len(text), true, forMetafile, *data);
    EXPECT_EQ(InkColumns(), plain) << forMetafile;
  }
  // Advances made elsewhere that are too short for the text are not handed to GDI.
  TCustomLMGlyphDXData shortData;
  shortData.PDX = {1};
  Clear();
  gi.TextOutWithDX(FCanvas, 5, 10, text.data(), Len(text), true, false, shortData);
  EXPECT_EQ(InkColumns(), plain);
}

// ---- Bitmaps and image lists ----

using WinBitmapTest = WinCanvasTest;

TEST_F(WinBitmapTest, BitmapsAreCopiedAndStretched) {
  TLMWinGraphicInterface gi;
  TBitmap red(4, 4, TPixelFormat::pf32bit);
  red.GetCanvas().GetBrush().SetColor(clRed);
  red.GetCanvas().FillRect(Rect(0, 0, 4, 4));
  gi.DrawBitmap(FCanvas, 10, 10, red);
  EXPECT_EQ(Pixel(10, 10), 0xFF0000u);
  EXPECT_EQ(Pixel(13, 13), 0xFF0000u);
  EXPECT_EQ(Pixel(14, 14), 0xFFFFFFu);
  gi.StretchDrawBitmap(FCanvas, Rect(30, 10, 50, 30), red);
  EXPECT_EQ(Pixel(49, 29), 0xFF0000u);
  EXPECT_EQ(Pixel(50, 30), 0xFFFFFFu);
}

TEST_F(WinBitmapTest, PrintedBitmapsFillTheRectangleEitherWay) {
  TLMWinGraphicInterface gi;
  TBitmap green(3, 3, TPixelFormat::pf32bit);
  green.GetCanvas().GetBrush().SetColor(clLime);
  green.GetCanvas().FillRect(Rect(0, 0, 3, 3));
  const bool saved = UseHalftonePrinting;
  for (bool halftone : {false, true}) {
    Clear();
    UseHalftonePrinting = halftone;
    gi.PrintBitmap(FCanvas, Rect(10, 10, 40, 40), green);
    EXPECT_EQ(Pixel(10, 10), 0x00FF00u) << halftone;
    EXPECT_EQ(Pixel(39, 39), 0x00FF00u) << halftone;
    EXPECT_EQ(Pixel(40, 40), 0xFFFFFFu) << halftone;
  }
  UseHalftonePrinting = saved;
}

TEST_F(WinBitmapTest, ImageListImagesPlainOrBlended) {
  TLMWinGraphicInterface gi;
  TCustomImageList list(8, 8);
  TBitmap image(8, 8, TPixelFormat::pfDevice);
  image.GetCanvas().GetBrush().SetColor(clBlue);
  image.GetCanvas().FillRect(Rect(0, 0, 8, 8));
  TBitmap mask(8, 8, TPixelFormat::pfDevice);
  mask.GetCanvas().GetBrush().SetColor(clBlack);
  mask.GetCanvas().FillRect(Rect(0, 0, 8, 8));
  ASSERT_EQ(list.Add(image, &mask), 0);
  EXPECT_EQ(list.GetCount(), 1);
  gi.DrawImageList(FCanvas, list, 0, 4, 4, clNone);
  EXPECT_EQ(Pixel(4, 4), 0x0000FFu);
  EXPECT_EQ(Pixel(11, 11), 0x0000FFu);
  EXPECT_EQ(Pixel(12, 12), 0xFFFFFFu);
  // Wine's image list may ignore the blending: only that the image is drawn is checked.
  gi.DrawImageList(FCanvas, list, 0, 20, 4, clRed);
  EXPECT_NE(Pixel(21, 5), 0xFFFFFFu);
  EXPECT_EQ(Pixel(28, 12), 0xFFFFFFu);
}

}  // namespace
}  // namespace lectara
