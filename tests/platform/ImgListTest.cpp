// Image lists: a picture taken out as an icon keeps its pixels and its transparent mask.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/GdiObjects.h"
#include "platform/Graphics.h"
#include "platform/ImgList.h"

namespace lectara {
namespace {

// Adds a red 16 x 12 image whose mask shows only its left half (white in a mask is
// transparent); answers its index.
int AddHalfMaskedRed(TCustomImageList& List) {
  TBitmap image(16, 12, TPixelFormat::pf24bit);
  image.GetCanvas().GetBrush().SetColor(clRed);
  image.GetCanvas().FillRect(TRect(0, 0, 16, 12));
  TBitmap mask(16, 12, TPixelFormat::pf24bit);
  mask.GetCanvas().GetBrush().SetColor(clWhite);
  mask.GetCanvas().FillRect(TRect(0, 0, 16, 12));
  mask.GetCanvas().GetBrush().SetColor(clBlack);
  mask.GetCanvas().FillRect(TRect(0, 0, 8, 12));
  return List.Add(image, &mask);
}

TEST(ImageList, GetIconKeepsColourAndMaskAndRefusesBadIndices) {
  TCustomImageList list(16, 12);
  ASSERT_EQ(AddHalfMaskedRed(list), 0);

  TIcon icon;
  for (int bad : {-1, 1}) EXPECT_FALSE(list.GetIcon(bad, icon)) << bad;
  EXPECT_FALSE(icon.HandleAllocated());
  ASSERT_TRUE(list.GetIcon(0, icon));
  EXPECT_EQ(icon.GetWidth(), 16);
  EXPECT_EQ(icon.GetHeight(), 12);

  // Drawn on blue, the icon shows red on its left and the blue through its right.
  TBitmap back(16, 12, TPixelFormat::pf24bit);
  back.GetCanvas().GetBrush().SetColor(clBlue);
  back.GetCanvas().FillRect(TRect(0, 0, 16, 12));
  back.GetCanvas().Draw(0, 0, icon);
  ::GdiFlush();
  const auto* row = static_cast<const uint8_t*>(back.GetScanLine(6));  // B, G, R
  EXPECT_EQ(row[2 * 3 + 2], 255);
  EXPECT_EQ(row[2 * 3 + 0], 0);
  EXPECT_EQ(row[13 * 3 + 0], 255);
  EXPECT_EQ(row[13 * 3 + 2], 0);
}

// Drawn into a metafile (bullets and hotspots are, for RTF), an image keeps its mask and leaves
// no GDI object behind, however often it is drawn.
TEST(ImageList, DrawnIntoAMetafileKeepsItsMaskAndLeavesNoObjects) {
  TCustomImageList list(16, 12);
  ASSERT_EQ(AddHalfMaskedRed(list), 0);
  TMetafile warm;
  warm.SetSize(16, 12);
  { TMetafileCanvas canvas(warm, nullptr); list.Draw(canvas, 0, 0, 0, true); }
  const size_t before = test::GdiObjectCount();
  {
    TMetafile metafile;
    metafile.SetSize(16, 12);
    {
      TMetafileCanvas canvas(metafile, nullptr);
      for (int i = 0; i < 10; ++i) list.Draw(canvas, 0, 0, 0, true);
    }
    // Played on blue: red on the left, the blue through the right.
    TBitmap back(16, 12, TPixelFormat::pf24bit);
    back.GetCanvas().GetBrush().SetColor(clBlue);
    back.GetCanvas().FillRect(TRect(0, 0, 16, 12));
    back.GetCanvas().Draw(0, 0, metafile);
    ::GdiFlush();
    const auto* row = static_cast<const uint8_t*>(back.GetScanLine(6));  // B, G, R
    EXPECT_EQ(row[2 * 3 + 2], 255);
    EXPECT_EQ(row[2 * 3 + 0], 0);
    EXPECT_EQ(row[12 * 3 + 0], 255);
    EXPECT_EQ(row[12 * 3 + 2], 0);
  }
  EXPECT_EQ(static_cast<int64_t>(test::GdiObjectCount()) - static_cast<int64_t>(before), 0);
}

}  // namespace
}  // namespace lectara
