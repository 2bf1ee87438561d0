// Handler lists: firing order, re-registration, changes while a list runs; XOR feedback.
#include <gtest/gtest.h>

#include <string>

#include "ViewerTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

TEST(HandlerList, LastRegisteredFiresFirstAndReRegistrationKeepsThePlace) {
  TLMEventHandlerList list;
  TComponent a(nullptr), b(nullptr), c(nullptr);
  std::string calls;
  list.RegisterHandler(&a, [&](TObject*) { calls += 'A'; });
  list.RegisterHandler(&b, [&](TObject*) { calls += 'B'; });
  list.RegisterHandler(&c, [&](TObject*) { calls += 'C'; });
  list.Execute(nullptr);
  EXPECT_EQ(calls, "CBA");
  calls.clear();
  list.RegisterHandler(&a, [&](TObject*) { calls += 'a'; });
  EXPECT_EQ(list.Count(), 3);
  list.Execute(nullptr);
  EXPECT_EQ(calls, "CBa");
  EXPECT_EQ(list.Find(&b), 1);
  list.UnregisterHandler(&b);
  list.UnregisterHandler(&b);  // not listed: nothing
  EXPECT_EQ(list.Find(&b), -1);
  EXPECT_EQ(list.Count(), 2);
}

TEST(HandlerList, UnregisteringDuringExecute) {
  TViewerFixture f;
  TComponent a(nullptr), b(nullptr), c(nullptr);
  std::string calls;
  // C unregisters B (not run yet) and itself; A still runs, B does not.
  f.V().RegisterResizeHandler(&a, [&](TObject*) { calls += 'A'; });
  f.V().RegisterResizeHandler(&b, [&](TObject*) { calls += 'B'; });
  f.V().RegisterResizeHandler(&c, [&](TObject*) {
    calls += 'C';
    f.V().UnregisterResizeHandler(&b);
    f.V().UnregisterResizeHandler(&c);
  });
  f.V().SetBounds(0, 0, 250, 150);
  EXPECT_EQ(calls, "CA");
  // The last handler removes itself: the list is freed while it runs.
  calls.clear();
  f.V().UnregisterResizeHandler(&a);
  f.V().RegisterResizeHandler(&a, [&](TObject*) {
    calls += 'x';
    f.V().UnregisterResizeHandler(&a);
  });
  f.V().SetBounds(0, 0, 240, 150);
  f.V().SetBounds(0, 0, 230, 150);
  EXPECT_EQ(calls, "x");
}

TEST(HandlerList, VerticalScrollHandlersGetTheRootControl) {
  TViewerFixture f;
  f.V().UpdateScrollBars(100, 1000, true, true);
  TComponent listener(nullptr);
  TObject* sender = nullptr;
  f.V().RegisterVScrollHandler(&listener, [&](TObject* s) { sender = s; });
  f.V().SetVScrollPos(3);
  EXPECT_EQ(sender, f.Viewer.get());
}

namespace {
class TXorDrawer {
 public:
  int Calls = 0;
  void Draw(TObject*, TShiftState, int, int) { ++Calls; }
};
}  // namespace

TEST(HandlerList, XorFeedback) {
  TViewerFixture f;
  TLumetraLMData& d = f.Data();
  TXorDrawer drawer;
  const TMouseMoveMethod draw(&drawer, &TXorDrawer::Draw);
  EXPECT_FALSE(d.ClearXorDrawing());  // nothing drawn: no call
  EXPECT_EQ(drawer.Calls, 0);
  d.AssignXorDrawing(draw);
  EXPECT_TRUE(d.UsingThisXorDrawing(draw));
  d.XorDrawingEx(5, 6);
  EXPECT_TRUE(d.Interaction().XorImageDrawn);
  TXorDrawer other;
  d.AssignXorDrawing(TMouseMoveMethod(&other, &TXorDrawer::Draw));  // erases the first
  EXPECT_EQ(drawer.Calls, 2);
  EXPECT_FALSE(d.Interaction().XorImageDrawn);
  EXPECT_TRUE(d.UsingThisXorDrawing(draw));  // same code, another object
  EXPECT_FALSE(d.CancelResize());            // no item holds the capture
}
