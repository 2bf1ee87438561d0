// Image lists: a picture taken out as an icon keeps its pixels and its transparent mask.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Graphics.h"
#include "platform/ImgList.h"

namespace lectara {
namespace {

TEST(ImageList, GetIconKeepsColourAndMaskAndRefusesBadIndices) {
  TCustomImageList list(16, 12);
  TBitmap image(16, 12, TPixelFormat::pf24bit);
  image.GetCanvas().GetBrush().SetColor(clRed);
  image.GetCanvas().FillRect(TRect(0, 0, 16, 12));
  // White in the mask is transparent: the left half only is seen.
  TBitmap mask(16, 12, TPixelFormat::pf24bit);
  mask.GetCanvas().GetBrush().SetColor(clWhite);
  mask.GetCanvas().FillRect(TRect(0, 0, 16, 12));
  mask.GetCanvas().GetBrush().SetColor(clBlack);
  mask.GetCanvas().FillRect(TRect(0, 0, 8, 12));
  ASSERT_EQ(list.Add(image, &mask), 0);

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

}  // namespace
}  // namespace lectara
