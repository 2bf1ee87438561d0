// The document background: what it answers about its picture and style.
#include <gtest/gtest.h>

#include "layout/LMBack.h"

using namespace lectara;

namespace {

// Follows the answers from no picture, through a bitmap without size, to a 4 by 3 bitmap and back
// to none. Empty looks at the style as well as the picture, while Visible needs a picture with a
// size.
TEST(LMBackground, ImageStates) {
  TLMBackground none;
  EXPECT_EQ(none.GetImage(), nullptr);
  EXPECT_EQ(none.GetBitmap(), nullptr);
  EXPECT_TRUE(none.EmptyImage());
  EXPECT_TRUE(none.Empty());

  TLMBackground background(TLMBackground::TImageKind::EmptyBitmap);
  ASSERT_NE(background.GetBitmap(), nullptr);
  EXPECT_EQ(background.GetBitmap(), background.GetImage());
  EXPECT_TRUE(background.EmptyImage());
  background.Style = bsTiled;
  EXPECT_FALSE(background.Empty());  // a picture style counts even without a picture
  EXPECT_FALSE(background.Visible());

  // GetBitmap returns the background's own object, so resizing it here changes the background
  // directly.
  background.GetBitmap()->SetSize(4, 3);
  EXPECT_FALSE(background.EmptyImage());
  EXPECT_TRUE(background.Visible());
  background.FreeImage();
  EXPECT_EQ(background.GetImage(), nullptr);
}

TEST(LMBackground, StylesAsTablesSeeThem) {
  struct Row {
    TBackgroundStyle Style;
    TLMItemBackgroundStyle Item;
    TBackgroundStyle WrittenBack;
    bool FullRedraw;
  };
  // Tables know fewer styles, so a round trip loses detail: the four corners come back as
  // bsCentered, and bsTiledAndScrolled as bsTiled. That also changes scrolling, since tiles that
  // move with the text need no full redraw and fixed ones do.
  const Row rows[] = {
      {bsNoBitmap, lmbsColor, bsNoBitmap, false},
      {bsStretched, lmbsStretched, bsStretched, true},
      {bsTiled, lmbsTiled, bsTiled, true},
      {bsTiledAndScrolled, lmbsTiled, bsTiled, false},
      {bsCentered, lmbsCentered, bsCentered, true},
      {bsTopLeft, lmbsCentered, bsCentered, true},
      {bsTopRight, lmbsCentered, bsCentered, true},
      {bsBottomLeft, lmbsCentered, bsCentered, true},
      {bsBottomRight, lmbsCentered, bsCentered, true},
  };
  TLMBackground background;
  background.SetImage(std::make_unique<TBitmap>(2, 2));
  for (const Row& r : rows) {
    background.Style = r.Style;
    EXPECT_EQ(background.GetItemBackStyle(), r.Item) << int(r.Style);
    EXPECT_EQ(background.ScrollRequiresFullRedraw(), r.FullRedraw) << int(r.Style);
    // This overwrites Style, so both questions about the original style have to come before it.
    background.SetItemBackStyle(background.GetItemBackStyle());
    EXPECT_EQ(background.Style, r.WrittenBack) << int(r.Style);
  }
}

}  // namespace
