// A change of what lies behind animated pictures (the viewer's colour, its background picture,
// the selection) makes them forget the background they saved.
#include <gtest/gtest.h>

#include <functional>

#include "layout/LMAnimate.h"
#include "viewer/InteractionTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Counts how often the viewer tells its animators to drop their saved background; everything else
// it overrides is an inert stub. The tests insert one into the document's animator list, change
// the colour, background or selection, and read the count. It is made with a null item, so each
// test ends by freeing the list.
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
  // InsertAnimator takes a variable rather than the bare pointer; this confirms it still names the
  // counting animator, whose Resets is read below.
  ASSERT_EQ(inserted, animator);
  f.V().SetColor(clYellow);
  EXPECT_EQ(animator->Resets, 1);
  f.V().SetColor(clYellow);  // unchanged: no notification
  EXPECT_EQ(animator->Resets, 1);
  f.Data().FreeAnimatorList();  // no item owns this animator
}

TEST(ViewerColourChange, BackgroundAndSelectionChangesToo) {
  const struct {
    const char* Name;
    std::function<void(TViewerFixture&)> Change;
  } rows[] = {
      {"the background's placement", [](TViewerFixture& f) { f.V().SetBackgroundStyle(bsTiled); }},
      {"the background's picture",
       [](TViewerFixture& f) {
         TBitmap picture;
         picture.SetSize(4, 4);
         f.V().SetBackgroundBitmap(&picture);
       }},
      {"a press that selects",
       [](TViewerFixture& f) {
         // The draw item exists only because LayOutByHand ran before Change. The press lands 2
         // inside its left edge and halfway down: Top 10 and Height 20 would give y 30 - 10 = 20.
         const TLMDrawLineInfo* d = f.Data().DrawItems->Get(0);
         const LPARAM at = MAKELPARAM(d->Left + 2, d->Top + d->Height / 2);
         ::SendMessageW(f.V().GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
         ::SendMessageW(f.V().GetHandle(), WM_LBUTTONUP, 0, at);
       }},
      {"select all", [](TViewerFixture& f) { f.V().SelectAll(); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TViewerFixture f;
    // Selection has to be allowed first, since two of the rows reset the background by selecting.
    f.V().SetAllowSelection(true);
    f.AddLines(2);
    LayOutByHand(f.Data());
    auto* animator = new TCountingAnimator(&f.Data(), nullptr);
    TLMAnimator* inserted = animator;
    f.Data().InsertAnimator(inserted);
    ASSERT_EQ(inserted, animator);
    row.Change(f);
    // At least one, not exactly one: a single row may notify more than once, as a press and its
    // release are two messages.
    EXPECT_GE(animator->Resets, 1);
    f.Data().FreeAnimatorList();
  }
}
