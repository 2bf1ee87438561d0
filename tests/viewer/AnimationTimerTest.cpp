// Timer 2 of the viewer: animated pictures start with the formatting, tick frames on and stop
// when the animators are gone.
#include <gtest/gtest.h>

#include "document/LMItem.Picture.h"
#include "layout/LMAnimate.h"
#include "viewer/ViewerTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Drives a viewer's picture animation by hand: a strip of frames goes into the document,
// formatting or an explicit start activates the animator list, and timer messages sent to the
// window replace waiting for real ticks. Each test sets the animation mode before adding its
// picture, then follows the list and the item's animator through clearing, disabling or enabling
// again.
std::unique_ptr<TBitmap> Strip(int frames) {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(4 * frames, 4);
  return bmp;
}

// Setting the image to 4 by 4 makes one frame of the strip the item's size: three frames give a
// bitmap 12 wide, shown 4 at a time.
TLMGraphicItemInfo* AddStrip(TLumetraLMData& data, int frames, int interval) {
  auto* item = new TLMGraphicItemInfo(&data, Strip(frames), lmvaBaseline);
  item->ImageWidth = 4;
  item->ImageHeight = 4;
  item->Interval = interval;
  data.AddItemR({}, item);
  return item;
}

constexpr WPARAM AnimationTimer = 2;

TEST(ViewerAnimation, FormatStartsTheTimerAndTicksAdvanceFrames) {
  TViewerFixture f;
  f.V().SetAnimationMode(lmaniOnFormat);
  TLMGraphicItemInfo* pic = AddStrip(f.Data(), 3, 10);
  ASSERT_NE(f.Data().GetAnimatorList(), nullptr);
  EXPECT_FALSE(f.Data().GetAnimatorList()->Active);
  f.V().Format();
  EXPECT_TRUE(f.Data().GetAnimatorList()->Active);
  EXPECT_EQ(f.Data().GetAnimatorList()->LastMinInterval, 100);
  ::SendMessageW(f.V().GetHandle(), WM_TIMER, AnimationTimer, 0);
  // SendMessage returns once the window has handled the tick, so the frame can be checked at once.
  // Read it before Clear, which frees pic.
  EXPECT_EQ(static_cast<TLMAnimator*>(pic->FAnimator)->FrameIndex, 1);

  // Clearing frees the items and their animators; the next tick finds none.
  f.Data().Clear();
  EXPECT_EQ(f.Data().GetAnimatorList()->Count(), 0);
  EXPECT_FALSE(f.Data().GetAnimatorList()->Active);
  ::SendMessageW(f.V().GetHandle(), WM_TIMER, AnimationTimer, 0);
}

TEST(ViewerAnimation, DisablingFreesAnimatorsAndEnablingMakesThemAgain) {
  TViewerFixture f;
  f.V().SetAnimationMode(lmaniManualStart);
  TLMGraphicItemInfo* pic = AddStrip(f.Data(), 2, 5);
  ASSERT_NE(pic->FAnimator, nullptr);
  f.V().Format();
  EXPECT_FALSE(f.Data().GetAnimatorList()->Active);  // manual start: not yet
  f.V().StartAnimation();
  EXPECT_TRUE(f.Data().GetAnimatorList()->Active);
  f.V().SetAnimationMode(lmaniDisabled);
  EXPECT_EQ(pic->FAnimator, nullptr);
  // Disabling removes the list itself, not just its entries, so later code must test the pointer
  // again before using it.
  EXPECT_EQ(f.Data().GetAnimatorList(), nullptr);
  ::SendMessageW(f.V().GetHandle(), WM_TIMER, AnimationTimer, 0);  // killed, nothing to drive
  f.V().SetAnimationMode(lmaniOnFormat);
  EXPECT_NE(pic->FAnimator, nullptr);
  ASSERT_NE(f.Data().GetAnimatorList(), nullptr);
  EXPECT_EQ(f.Data().GetAnimatorList()->Count(), 1);
}

}  // namespace
