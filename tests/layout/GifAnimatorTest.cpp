// GIF animation: frame times, composition with disposal and transparency, the mapping of
// frames onto the shown size, export, and files that try the animator.
#include <gtest/gtest.h>

#include "layout/AnimatorTestHelpers.h"
#include "layout/LMGifAnimate2007.h"

using namespace lectara;
using namespace lectara::test;

namespace {

constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, White = 0xFFFFFF;

TGifFrame Pixel(int left, int top, int delay, int disposal, uint8_t index) {
  return {left, top, 1, 1, delay, disposal, -1, {index}};
}

TLMGifImageAnimator* GifAnimator(TLMGraphicItemInfo* pic) {
  return dynamic_cast<TLMGifImageAnimator*>(pic->FAnimator);
}

TEST(GifAnimator, FrameTimes) {
  const int delays[] = {0, 1, 2, 3, 50, 1000, 1200};
  std::vector<TGifFrame> frames;
  for (int d : delays) frames.push_back(Pixel(0, 0, d, 1, 1));
  frames.push_back(Pixel(0, 0, 0, 0, 2));
  frames.back().NoControl = true;
  TAnimatedData data;
  auto* anim = GifAnimator(data.AddPicture(LoadGif(MakeGif(1, 1, frames))));
  ASSERT_NE(anim, nullptr);
  const int32_t expected[] = {100, 30, 30, 30, 500, 10000, 10000, 100};
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(anim->FrameIndex, static_cast<int32_t>(i));
    EXPECT_EQ(anim->Interval, expected[i]) << i;
    anim->ChangeFrame();
  }
  EXPECT_EQ(anim->FrameIndex, 0);  // wrapped
}

TEST(GifAnimator, DisposalRestoresOnlyThePreviousFramesAreaAndWrapResets) {
  const std::vector<TGifFrame> frames = {
      {0, 0, 4, 1, 10, 1, -1, {0, 0, 0, 0}},  // red, kept
      {0, 0, 2, 1, 10, 2, -1, {1, 1}},        // green, restored to background afterwards
      Pixel(3, 0, 10, 1, 2),                  // blue
  };
  TAnimatedData data;
  TLMGraphicItemInfo* pic = data.AddPicture(LoadGif(MakeGif(4, 1, frames)));
  auto* anim = GifAnimator(pic);
  ASSERT_NE(anim, nullptr);
  TBitmap target;
  target.SetSize(4, 1);
  anim->FrameIndex = 1;
  anim->Draw(0, 0, target.GetCanvas(), false);
  EXPECT_EQ(PixelAt(*anim->bmp, 0, 0), Green);
  EXPECT_EQ(PixelAt(*anim->bmp, 2, 0), Red);
  anim->FrameIndex = 2;
  anim->Draw(0, 0, target.GetCanvas(), true);  // incremental: frame 2 only
  EXPECT_EQ(PixelAt(*anim->bmp, 0, 0), White);
  EXPECT_EQ(PixelAt(*anim->bmp, 1, 0), White);
  EXPECT_EQ(PixelAt(*anim->bmp, 2, 0), Red);  // what frame 0 drew outside stays
  EXPECT_EQ(PixelAt(*anim->bmp, 3, 0), Blue);
  EXPECT_EQ(PixelAt(target, 3, 0), Blue);
  anim->ChangeFrame();
  EXPECT_EQ(anim->FrameIndex, 0);
  anim->Draw(0, 0, target.GetCanvas(), true);
  EXPECT_EQ(PixelAt(*anim->bmp, 3, 0), Red);  // frame 0 starts from a full reset
  EXPECT_EQ(anim->FLastDrawnFrameIndex, 0);
  // Nothing stays decoded between ticks.
  EXPECT_EQ(static_cast<TGIFImage*>(pic->Image)->GetDecodedFrameCount(), 0);
}

TEST(GifAnimator, FramesMapOntoTheShownSize) {
  const std::vector<TGifFrame> frames = {
      {10, 10, 20, 10, 10, 1, -1, std::vector<uint8_t>(200, 2)},
      {0, 0, 1, 1, 10, 1, -1, {0}},
  };
  TAnimatedData data;
  auto* anim = GifAnimator(data.AddPicture(LoadGif(MakeGif(100, 50, frames)), 200, 100));
  ASSERT_NE(anim, nullptr);
  TRect r;
  anim->GetFrameRect(r, Rect(0, 0, 200, 100), 0);
  EXPECT_EQ(r, Rect(20, 20, 60, 40));
  TBitmap target;
  target.SetSize(200, 100);
  anim->Draw(0, 0, target.GetCanvas(), false);
  EXPECT_EQ(PixelAt(target, 40, 30), Blue);
  EXPECT_EQ(PixelAt(target, 70, 30), White);
  EXPECT_EQ(anim->GetExportImageSize().cx, 100);
}

TEST(GifAnimator, TransparentPartsShowTheItemsBackgroundColour) {
  const std::vector<TGifFrame> frames = {
      {0, 0, 2, 1, 10, 1, 0, {3, 0}},  // index 0 transparent
      {0, 0, 1, 1, 10, 1, 0, {3}},
  };
  TAnimatedData data;
  TLMGraphicItemInfo* pic = data.AddPicture(LoadGif(MakeGif(2, 1, frames)));
  pic->BackgroundColor = Green;
  auto* anim = GifAnimator(pic);
  ASSERT_NE(anim, nullptr);
  TBitmap target;
  target.SetSize(2, 1);
  anim->Draw(0, 0, target.GetCanvas(), false);
  EXPECT_EQ(PixelAt(*anim->bmp, 0, 0), White);
  EXPECT_EQ(PixelAt(*anim->bmp, 1, 0), Green);
  // Without its own colour the document's shows.
  pic->BackgroundColor = clNone;
  data.Color = Red;
  data.ResetAniBackground();
  EXPECT_EQ(anim->bmp, nullptr);
  anim->Draw(0, 0, target.GetCanvas(), true);
  EXPECT_EQ(PixelAt(*anim->bmp, 1, 0), Red);
}

TEST(GifAnimator, ExportGivesTheFirstFrameOnWhiteAtTheLogicalSize) {
  const std::vector<TGifFrame> frames = {Pixel(1, 0, 10, 1, 0), Pixel(2, 0, 10, 1, 2)};
  TAnimatedData data;
  auto* anim = GifAnimator(data.AddPicture(LoadGif(MakeGif(3, 1, frames)), 30, 10));
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->GetExportImageSize().cx, 3);
  EXPECT_EQ(anim->GetExportImageSize().cy, 1);
  EXPECT_FALSE(anim->ExportIgnoresScale());
  TBitmap target;
  target.SetSize(3, 1);
  anim->DrawForExport(target.GetCanvas());
  EXPECT_EQ(PixelAt(target, 0, 0), White);
  EXPECT_EQ(PixelAt(target, 1, 0), Red);
  EXPECT_EQ(PixelAt(target, 2, 0), White);
}

TEST(GifAnimator, OneFrameOrTrailingEmptyFramesGetNoAnimator) {
  TAnimatedData data;
  EXPECT_EQ(data.AddPicture(LoadGif(MakeGif(1, 1, {Pixel(0, 0, 10, 1, 0)})))->FAnimator, nullptr);
  const std::vector<TGifFrame> withEmpty = {Pixel(0, 0, 10, 1, 0), {0, 0, 0, 0, 10, 1, -1, {}}};
  const auto gif = LoadGif(MakeGif(1, 1, withEmpty));
  EXPECT_EQ(GetGifFrameCount(*gif), 1);
  EXPECT_EQ(data.AddPicture(LoadGif(MakeGif(1, 1, withEmpty)))->FAnimator, nullptr);
}

TEST(GifAnimator, ManyFramesAndFramesOffTheScreenComposeSafely) {
  std::vector<TGifFrame> frames;
  for (int i = 0; i < 300; ++i) frames.push_back(Pixel(i % 3, 0, 0, i % 8, uint8_t(i % 4)));
  frames.push_back({40, 40, 2, 1, 10, 2, -1, {1, 1}});  // claims to lie far off the screen
  TAnimatedData data;
  TLMGraphicItemInfo* pic = data.AddPicture(LoadGif(MakeGif(3, 1, frames)), 3, 1);
  auto* anim = GifAnimator(pic);
  ASSERT_NE(anim, nullptr);
  TBitmap target;
  target.SetSize(3, 1);
  anim->FrameIndex = anim->GetFrameCount() - 1;
  anim->Draw(0, 0, target.GetCanvas(), false);
  EXPECT_EQ(anim->bmp->GetWidth(), 3);
  EXPECT_EQ(static_cast<TGIFImage*>(pic->Image)->GetDecodedFrameCount(), 0);
  for (int i = 0; i < 5; ++i) {
    anim->ChangeFrame();
    anim->Draw(0, 0, target.GetCanvas(), true);
  }
}

}  // namespace
