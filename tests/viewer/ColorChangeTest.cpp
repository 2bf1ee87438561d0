// A change of the viewer's colour makes animated pictures forget the background they saved.
#include <gtest/gtest.h>

#include "layout/LMAnimate.h"
#include "viewer/ViewerTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

class TCountingAnimator : public TLMAnimator {
 public:
  using TLMAnimator::TLMAnimator;
  int32_t GetFrameCount() override { return 1; }
  void Reset() override {}
  void ChangeFrame() override {}
  void Draw(int32_t, int32_t, TCanvas&, bool) override {}
  void DrawForExport(TCanvas&) override {}
  void ResetBackground() override { ++Resets; }
  int Resets = 0;
};

}  // namespace

TEST(ViewerColourChange, AnimatorsForgetTheirSavedBackground) {
  TViewerFixture f;
  f.V().SetColor(clWhite);  // no animators yet: nothing to reset, no failure
  auto* animator = new TCountingAnimator(&f.Data(), nullptr);
  TLMAnimator* inserted = animator;
  f.Data().InsertAnimator(inserted);
  ASSERT_EQ(inserted, animator);
  f.V().SetColor(clYellow);
  EXPECT_EQ(animator->Resets, 1);
  f.V().SetColor(clYellow);  // unchanged: no notification
  EXPECT_EQ(animator->Resets, 1);
  f.Data().FreeAnimatorList();  // no item owns this animator
}
