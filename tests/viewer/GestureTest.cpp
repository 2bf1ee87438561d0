// Touch gestures (the test machine delivers none, so the records are made here): gesture
// configuration and decoding, the scroller's pan, and a pan that drags a selection handle.
#include <gtest/gtest.h>

#include "ViewerTestHelpers.h"
#include "platform/Gestures.h"
#include "viewer/LMSelectionHandles.h"

using namespace lectara;
using namespace lectara::test;

namespace {

using F = TInteractiveGestureFlag;

TGestureEventInfo Gesture(int32_t id, int32_t x, int32_t y, TInteractiveGestureFlags flags = {}) {
  TGestureEventInfo g;
  g.GestureID = id;
  g.Location = TPoint{x, y};
  g.Flags = flags;
  return g;
}

}  // namespace

TEST(Gestures, ConfigurationWantsWhatIsAskedAndBlocksTheRest) {
  const std::vector<GESTURECONFIG> config =
      MakeGestureConfig(LMScrollerGestures, LMScrollerGestureOptions);
  struct Row {
    DWORD id, want, block;
  };
  const Row rows[] = {
      {GID_ZOOM, 0, GC_ZOOM},
      {GID_PAN,
       GC_PAN | GC_PAN_WITH_SINGLE_FINGER_VERTICALLY | GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY |
           GC_PAN_WITH_INERTIA,
       GC_PAN_WITH_GUTTER},
      {GID_ROTATE, 0, GC_ROTATE},
      {GID_TWOFINGERTAP, 0, GC_TWOFINGERTAP},
      {GID_PRESSANDTAP, GC_PRESSANDTAP, 0},
  };
  ASSERT_EQ(config.size(), std::size(rows));
  for (size_t i = 0; i < config.size(); ++i) {
    SCOPED_TRACE(rows[i].id);
    EXPECT_EQ(config[i].dwID, rows[i].id);
    EXPECT_EQ(config[i].dwWant, rows[i].want);
    EXPECT_EQ(config[i].dwBlock, rows[i].block);
  }
  // Pan asked for without its options: two-finger pan only.
  const auto bare = MakeGestureConfig({TInteractiveGesture::igPan}, {});
  EXPECT_EQ(bare[1].dwWant, static_cast<DWORD>(GC_PAN));
}

TEST(Gestures, DecodingGivesIdsFlagsAndInertia) {
  struct Row {
    DWORD id, flags;
    ULONGLONG args;
    bool decoded;
    int32_t gestureId;
    TInteractiveGestureFlags expectedFlags;
    TPoint inertia;
  };
  const Row rows[] = {
      {GID_BEGIN, 0, 0, false, 0, {}, {}},
      {GID_END, 0, 0, false, 0, {}, {}},
      {GID_PAN, GF_BEGIN, 0, true, igiPan, {F::gfBegin}, {}},
      {GID_PAN,
       GF_INERTIA | GF_END,
       (ULONGLONG{0xFFFE0005} << 32),
       true,
       igiPan,
       {F::gfInertia, F::gfEnd},
       TPoint{5, -2}},
      {GID_ZOOM, 0, 120, true, igiZoom, {}, {}},
      {GID_PRESSANDTAP, 0, 0, true, igiPressAndTap, {}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    GESTUREINFO info{};
    info.cbSize = sizeof(info);
    info.dwID = r.id;
    info.dwFlags = r.flags;
    info.ptsLocation = POINTS{12, -3};
    info.ullArguments = r.args;
    TGestureEventInfo g;
    ASSERT_EQ(DecodeGestureInfo(info, nullptr, g), r.decoded);
    if (!r.decoded) continue;
    EXPECT_EQ(g.GestureID, r.gestureId);
    EXPECT_EQ(g.Flags, r.expectedFlags);
    EXPECT_EQ(g.Location, (TPoint{12, -3}));
    EXPECT_EQ(g.InertiaVector, r.inertia);
  }
}

TEST(Gestures, PanScrollsByTheDistanceSinceItBegan) {
  TViewerFixture f;
  f.AddLines(200);
  f.V().SetMaxTextWidth(0);
  f.V().Format();
  ASSERT_EQ(f.V().GetVSmallStep(), 10);
  f.V().SetVScrollPos(20);
  struct Row {
    TGestureEventInfo gesture;
    int32_t vpos;
  };
  const Row rows[] = {
      {Gesture(igiPan, 100, 100, {F::gfBegin}), 20},
      {Gesture(igiPan, 100, 50), 25},   // 50 pixels up: 5 steps down the document
      {Gesture(igiPan, 100, 95), 20},   // 5 pixels short of the start: 0 whole steps
      {Gesture(igiPan, 100, 150), 15},  // below the start
      {Gesture(igiPan, 100, 10000, {F::gfInertia}), 0},  // clamped at the top
      {Gesture(igiPan, 100, 200, {F::gfBegin}), 0},
      {Gesture(igiPan, 100, -100000, {F::gfEnd}), f.V().GetVScrollMax()},
  };
  for (const Row& r : rows) {
    bool handled = false;
    f.V().DoGesture(r.gesture, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(f.V().GetVScrollPos(), r.vpos);
  }
  // Only the pan is the scroller's.
  for (const int32_t id : {igiZoom, igiRotate, igiTwoFingerTap, igiPressAndTap}) {
    bool handled = false;
    f.V().DoGesture(Gesture(id, 0, 0, {F::gfBegin}), handled);
    EXPECT_FALSE(handled);
  }
}

TEST(Gestures, APanStartingOnASelectionHandleDragsIt) {
  TViewerFixture f;
  f.AddLines(3, L"First words of a line");
  f.V().Format();
  f.Data().SetSelectionBounds(0, 1, 0, 6);
  f.Data().CreateSelectionHandles(false);
  f.Data().UpdateSelectionHandles(false);
  TLMSelectionHandles* handles = f.Data().GetSelectionHandles();
  ASSERT_NE(handles, nullptr);
  int selects = 0;
  f.V().OnSelect = [&](TObject*) { ++selects; };

  // A pan that begins away from both handles scrolls (nothing to scroll here) and drags
  // nothing.
  bool handled = false;
  f.V().DoGesture(Gesture(igiPan, 250, 150, {F::gfBegin}), handled);
  EXPECT_TRUE(handled);
  EXPECT_FALSE(handles->FDragging);

  // Under the second handle (below the end of the selection, in document coordinates).
  const int32_t hx = handles->X2 + handles->Offset2.cx;
  const int32_t hy = handles->Bottom2 + 10 + handles->Offset2.cy;
  bool upper = true;
  ASSERT_TRUE(handles->GetHandleAt(hx, hy, upper));
  f.V().DoGesture(Gesture(igiPan, hx, hy, {F::gfBegin}), handled);
  EXPECT_TRUE(handles->FDragging);
  // Moving to the right extends the selection.
  int32_t s1, o1, s2, o2;
  f.V().DoGesture(Gesture(igiPan, hx + 40, hy), handled);
  f.Data().GetSelectionBounds(s1, o1, s2, o2, true);
  EXPECT_GT(o2, 6);
  // The end ends the drag and raises the selection event.
  const int before = selects;
  f.V().DoGesture(Gesture(igiPan, hx + 40, hy, {F::gfEnd}), handled);
  EXPECT_EQ(selects, before + 1);
  ASSERT_NE(f.Data().GetSelectionHandles(), nullptr);
  EXPECT_FALSE(f.Data().GetSelectionHandles()->FDragging);
}
