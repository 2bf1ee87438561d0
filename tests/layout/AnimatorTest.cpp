// Animators and the shared animation timer: the list's tick arithmetic, bitmap strips, the
// factory's choices and what counts as in view.
#include <gtest/gtest.h>

#include "layout/AnimatorTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

TEST(AnimatorList, TwoStripsShareOneTimer) {
  TAnimatedData data;
  TLMGraphicItemInfo* a = data.AddPicture(MakeStrip(2, 1, 4, 4), 4, 4, 20);
  TLMGraphicItemInfo* b = data.AddPicture(MakeStrip(2, 1, 4, 4), 4, 4, 30);
  ASSERT_NE(a->FAnimator, nullptr);
  ASSERT_NE(b->FAnimator, nullptr);
  ASSERT_EQ(data.Animators.Count(), 2);
  auto* aa = static_cast<TLMAnimator*>(a->FAnimator);
  auto* ab = static_cast<TLMAnimator*>(b->FAnimator);
  EXPECT_EQ(data.Animators.MinInterval, 200);

  data.Animators.TimerEvent();  // 200 ms
  EXPECT_EQ(aa->FrameIndex, 1);
  EXPECT_EQ(aa->Interval, 200);
  EXPECT_EQ(ab->FrameIndex, 0);
  EXPECT_EQ(ab->Interval, 100);
  EXPECT_EQ(data.Animators.MinInterval, 100);

  data.Animators.TimerEvent();  // 100 ms
  EXPECT_EQ(ab->FrameIndex, 1);
  EXPECT_EQ(ab->Interval, 300);
  EXPECT_EQ(aa->Interval, 100);
  EXPECT_EQ(data.Animators.MinInterval, 100);

  data.Animators.TimerEvent();  // a wraps to its first frame
  EXPECT_EQ(aa->FrameIndex, 0);
}

TEST(AnimatorList, OvershootChangesOneFrameWithTheFullInterval) {
  TAnimatedData data;
  TLMGraphicItemInfo* a = data.AddPicture(MakeStrip(3, 1, 4, 4), 4, 4, 10);
  auto* anim = static_cast<TLMAnimator*>(a->FAnimator);
  data.Animators.MinInterval = 250;  // computed before the animator was reset to 100
  data.Animators.TimerEvent();
  EXPECT_EQ(anim->FrameIndex, 1);
  EXPECT_EQ(anim->Interval, 100);
  EXPECT_EQ(data.Animators.MinInterval, 100);
}

TEST(AnimatorList, LimitsDestructionAndFreeing) {
  TAnimatedData data;
  const int32_t savedMax = MaxAnimatorCount;
  MaxAnimatorCount = 1;
  TLMGraphicItemInfo* a = data.AddPicture(MakeStrip(2, 1, 4, 4), 4, 4, 10);
  TLMGraphicItemInfo* b = data.AddPicture(MakeStrip(2, 1, 4, 4), 4, 4, 10);
  MaxAnimatorCount = savedMax;
  EXPECT_NE(a->FAnimator, nullptr);
  EXPECT_EQ(b->FAnimator, nullptr);  // the full list refused it: the item paints itself
  ASSERT_EQ(data.Animators.Count(), 1);

  data.Animators.Active = true;
  a->Interval = 0;  // no longer animated: the factory frees it, the list forgets it
  a->UpdateAnimator(&data);
  EXPECT_EQ(a->FAnimator, nullptr);
  EXPECT_EQ(data.Animators.Count(), 0);
  EXPECT_FALSE(data.Animators.Active);

  a->Interval = 10;
  a->UpdateAnimator(&data);
  b->UpdateAnimator(&data);
  ASSERT_EQ(data.Animators.Count(), 2);
  data.Animators.FreeAnimators();
  EXPECT_EQ(a->FAnimator, nullptr);
  EXPECT_EQ(b->FAnimator, nullptr);
  EXPECT_EQ(data.Animators.Count(), 0);
}

TEST(AnimatorFactory, WhatGetsABitmapAnimator) {
  TAnimatedData data;
  EXPECT_EQ(data.AddPicture(MakeStrip(2, 1, 4, 4), 4, 4, 0)->FAnimator, nullptr);   // Interval 0
  EXPECT_EQ(data.AddPicture(MakeStrip(1, 1, 4, 4), 4, 4, 10)->FAnimator, nullptr);  // one tile
  EXPECT_EQ(data.AddPicture(MakeStrip(2, 1, 4, 4), 0, 0, 10)->FAnimator, nullptr);  // own size
  data.Allow = false;
  EXPECT_EQ(data.AddPicture(MakeStrip(2, 1, 4, 4), 4, 4, 10)->FAnimator, nullptr);
  data.Allow = true;
  TLMGraphicItemInfo* pic = data.AddPicture(MakeStrip(2, 1, 4, 4), 4, 4, 10);
  ILMPictureAnimator* first = pic->FAnimator;
  ASSERT_NE(dynamic_cast<TLMBitmapAnimator*>(first), nullptr);
  static_cast<TLMAnimator*>(first)->FrameIndex = 1;
  pic->UpdateAnimator(&data);  // kept, rebound and reset
  EXPECT_EQ(pic->FAnimator, first);
  EXPECT_EQ(static_cast<TLMAnimator*>(first)->FrameIndex, 0);
  EXPECT_EQ(data.Animators.Count(), 1);
}

TEST(BitmapAnimator, TilesRowByRowAndPartialColumns) {
  TAnimatedData data;
  TLMGraphicItemInfo* pic = data.AddPicture(MakeStrip(3, 2, 5, 4, 3), 5, 4, 10);
  auto* anim = dynamic_cast<TLMBitmapAnimator*>(pic->FAnimator);
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->GetFrameCount(), 6);  // the 3 extra pixels are no column
  TBitmap target;
  target.SetSize(5, 4);
  for (int frame : {0, 4, 5}) {
    anim->FrameIndex = frame;
    anim->Draw(0, 0, target.GetCanvas(), true);
    EXPECT_EQ(PixelAt(target, 2, 2), TileColor(frame)) << frame;
  }
  // Export draws the first frame and keeps the current one.
  anim->FrameIndex = 4;
  anim->DrawForExport(target.GetCanvas());
  EXPECT_EQ(PixelAt(target, 2, 2), TileColor(0));
  EXPECT_EQ(anim->FrameIndex, 4);
  EXPECT_TRUE(anim->ExportIgnoresScale());
}

TEST(BitmapAnimator, ANarrowCopyOfTheStripIsNotCutIntoTiles) {
  TAnimatedData data;
  TLMGraphicItemInfo* pic = data.AddPicture(MakeStrip(2, 1, 8, 8), 8, 8, 10);
  auto* anim = dynamic_cast<TLMBitmapAnimator*>(pic->FAnimator);
  ASSERT_NE(anim, nullptr);
  auto thumb = std::make_unique<TBitmap>();
  thumb->SetSize(4, 2);  // narrower than one tile
  pic->ImageCopy = thumb.release();
  TBitmap target;
  target.SetSize(8, 8);
  anim->FrameIndex = 1;
  anim->Draw(0, 0, target.GetCanvas(), true);
  EXPECT_EQ(PixelAt(target, 4, 4), TileColor(1));
}

TEST(Animator, OnlyDrawItemsShowingTheItemAndVisibleWindowsCount) {
  TAnimatedData data;
  data.AddText("abc");
  TLMGraphicItemInfo* pic = data.AddPicture(MakeStrip(2, 1, 4, 4), 4, 4, 10);
  auto* anim = static_cast<TLMAnimator*>(pic->FAnimator);
  ASSERT_NE(anim, nullptr);
  EXPECT_FALSE(anim->UpdateRects());  // not formatted
  data.FormatOnePerItem();
  EXPECT_FALSE(anim->UpdateRects());  // no control shows it
  EXPECT_EQ(anim->FLMLMDataRect, Bounds(0, 10, 50, 10));

  // A draw item naming another item (the document changed since formatting) is none.
  data.DrawItems->Get(1)->ItemNo = 0;
  EXPECT_FALSE(anim->UpdateRects());
  EXPECT_EQ(anim->FLMLMDataRect, Bounds(0, 10, 50, 10));
  data.DrawItems->Get(1)->ItemNo = 5;
  EXPECT_FALSE(anim->UpdateRects());
  anim->DrawFrame();  // nothing to draw, no crash
}

}  // namespace
