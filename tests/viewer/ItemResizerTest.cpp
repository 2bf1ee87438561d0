// The item resizer's geometry and drag rules, on a draw item placed away from the origin so
// that a mix-up of object and document coordinates shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "document/LMItem.Layout.h"
#include "viewer/LMResize.h"

namespace lectara {
namespace {

// The two values differ, so a swap of the axes shows as well as a missing offset.
constexpr int32_t OX = 40, OY = 70;  // the object's top-left corner (document pixels)

// DrawItem has to stay declared before Resizer: members are built in that order, and the resizer's
// initializer writes to the draw item and passes its address.
struct TResizerCase {
  TLMDrawLineInfo DrawItem;
  TLMItemResizer Resizer;
  // The comma expression fills in the position and size before the resizer's constructor gets the
  // pointer, so it sees the finished box. Border is passed for both border arguments.
  TResizerCase(int32_t W, int32_t H, int32_t Border = 0)
      : Resizer((DrawItem.Left = OX, DrawItem.Top = OY, DrawItem.Width = W, DrawItem.Height = H,
                 &DrawItem),
                nullptr, 5, Border, Border, false) {}
};

TEST(ItemResizer, HandlePointsInsideOutsideAndSmallObjects) {
  struct TRow {
    int32_t W, H;
    TLMResizeHandlesPosition Pos;
    std::vector<TPoint> Points;  // in handle order
  };
  // Corners come first, clockwise from the top left, then the middles of the top, right, bottom
  // and left sides. Points lie 3 pixels in from the edge or 3 out: for a width of 100, x is 3 and
  // 97 inside, -3 and 103 outside. Middles are halves rounded down, so a height of 11 gives 5.
  const TRow rows[] = {
      {100, 50, lmhpInside,
       {{3, 3}, {97, 3}, {97, 47}, {3, 47}, {50, 3}, {97, 25}, {50, 47}, {3, 25}}},
      {100, 50, lmhpOutside,
       {{-3, -3}, {103, -3}, {103, 53}, {-3, 53}, {50, -3}, {103, 25}, {50, 53}, {-3, 25}}},
      // Too narrow for inside handles: outside whatever the position says.
      {10, 30, lmhpInside,
       {{-3, -3}, {13, -3}, {13, 33}, {-3, 33}, {5, -3}, {13, 15}, {5, 33}, {-3, 15}}},
      {30, 11, lmhpInside,
       {{-3, -3}, {33, -3}, {33, 14}, {-3, 14}, {15, -3}, {33, 5}, {15, 14}, {-3, 5}}},
  };
  for (const TRow& row : rows) {
    TResizerCase c(row.W, row.H);
    c.Resizer.SetPosition(row.Pos);
    for (int i = 0; i < 8; ++i) {
      const auto index = static_cast<TLMResizeHandleIndex>(i);
      int32_t x = 0, y = 0;
      c.Resizer.GetResizeHandleCoords(index, true, x, y);
      const std::string where = std::to_string(row.W) + "x" + std::to_string(row.H) + " pos " +
                                std::to_string(row.Pos) + " handle " + std::to_string(i);
      EXPECT_EQ(x, row.Points[i].X) << where;
      EXPECT_EQ(y, row.Points[i].Y) << where;
      // Hit within 3 pixels on both axes, not at 4 (document coordinates).
      TLMResizeHandleIndex found = lmrhLeft;
      EXPECT_TRUE(c.Resizer.GetResizeHandleAt(OX + x + 3, OY + y - 3, found)) << where;
      // Only the 100x50 rows get this far; for the 10x30 and 30x11 objects a hit on some handle is
      // enough.
      if (row.W >= 12 && row.H >= 12) {
        EXPECT_EQ(found, index) << where;
      }
      // Each step is off by 4 on one axis and exact on the other, so a check that accepted a match
      // on a single axis would fail.
      for (const TPoint d : {TPoint{4, 0}, TPoint{-4, 0}, TPoint{0, 4}, TPoint{0, -4}}) {
        TLMResizeHandleIndex other = lmrhLeft;
        const bool hit = c.Resizer.GetResizeHandleAt(OX + x + d.X, OY + y + d.Y, other);
        // A 4-pixel miss may land on a neighbouring handle of a small object, never on this one.
        if (hit) {
          EXPECT_NE(other, index) << where << " at " << d.X << "," << d.Y;
        }
      }
    }
  }
}

// The centre is at least 22 pixels from every handle, whether they are drawn inside or outside.
// The index starts as lmrhBottom so that a miss which overwrote it with another handle would show.
TEST(ItemResizer, MissLeavesIndexAndStartsNoDrag) {
  TResizerCase c(100, 50);
  TLMResizeHandleIndex index = lmrhBottom;
  EXPECT_FALSE(c.Resizer.GetResizeHandleAt(OX + 50, OY + 25, index));
  EXPECT_EQ(index, lmrhBottom);
  EXPECT_FALSE(c.Resizer.MouseDown(OX + 50, OY + 25));
  EXPECT_FALSE(c.Resizer.GetDragging());
}

TEST(ItemResizer, CursorsSwapForVerticalText) {
  TLMDrawLineInfo d;
  d.Width = d.Height = 40;
  TLMItemResizer plain(&d, nullptr, 0, 0, 0, false), rotated(&d, nullptr, 0, 0, 0, true);
  // One row per handle, in the order of the enum: four corners, then four sides. The second column
  // is for the resizer built with the last argument true, where the diagonals trade places and so
  // do the vertical and horizontal arrows.
  const TCursor expected[8][2] = {{crSizeNWSE, crSizeNESW}, {crSizeNESW, crSizeNWSE},
                                  {crSizeNWSE, crSizeNESW}, {crSizeNESW, crSizeNWSE},
                                  {crSizeNS, crSizeWE},     {crSizeWE, crSizeNS},
                                  {crSizeNS, crSizeWE},     {crSizeWE, crSizeNS}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(plain.GetResizeHandleCursor(static_cast<TLMResizeHandleIndex>(i)), expected[i][0]);
    EXPECT_EQ(rotated.GetResizeHandleCursor(static_cast<TLMResizeHandleIndex>(i)), expected[i][1]);
  }
}

// A drag of one handle from its drawn point to (X, Y) (object coordinates), with the
// modifiers; the frame, then the size after the release.
struct TDragRow {
  const char* Name;
  int32_t W, H, Border;
  TLMResizeHandleIndex Handle;
  int32_t X, Y;
  TShiftState Shift;
  // Goes into the global CornerResizeKeepsAspectRatio for this row.
  bool KeepCornerRatio;
  // Expected in object coordinates, border included. Left may exceed Right when the frame is
  // inverted, and the size after the release is taken from this same rectangle.
  TRect Frame;
};

TEST(ItemResizer, DragRules) {
  const TShiftState none, shift{TShiftStateFlag::ssShift}, ctrl{TShiftStateFlag::ssCtrl},
      both{TShiftStateFlag::ssShift, TShiftStateFlag::ssCtrl};
  // Shift on a side scales the other dimension: 100 to 150 wide makes 50 into 75 high. Ctrl
  // mirrors about the centre: with the right edge at 30, 20 before the centre at 50, the left edge
  // goes to 70. A corner takes the larger scale: 200x60 is 2 and 1.2 times, so the height becomes
  // 100. With a border of 2, the picture in 104x54 is 100x50; at 204 wide it is 200x100, plus 4
  // gives 104 high. The last two rows keep edges within 1 << 29 either way, so the width still
  // fits in int32_t.
  const TDragRow rows[] = {
      {"side, no modifier: one dimension", 100, 50, 0, lmrhRight, 150, 25, none, true,
       {0, 0, 150, 50}},
      {"side with Shift keeps proportions", 100, 50, 0, lmrhRight, 150, 25, shift, true,
       {0, 0, 150, 75}},
      {"Shift and Ctrl: about the centre", 100, 50, 0, lmrhRight, 150, 25, both, true,
       {-50, -25, 150, 75}},
      {"Ctrl past the centre inverts the frame", 100, 50, 0, lmrhRight, 30, 25, ctrl, true,
       {70, 0, 30, 50}},
      {"left edge past the right stops 2 pixels before it", 100, 50, 0, lmrhLeft, 150, 25, none,
       true, {98, 0, 100, 50}},
      {"top edge past the bottom", 100, 50, 0, lmrhTop, 50, 80, none, true, {0, 48, 100, 50}},
      {"corner keeps proportions without Shift", 100, 50, 0, lmrhRightBottom, 200, 60, none, true,
       {0, 0, 200, 100}},
      {"corner follows the mouse when the switch is off", 100, 50, 0, lmrhRightBottom, 200, 60,
       none, false, {0, 0, 200, 60}},
      {"corner dragged up-left moves the top", 100, 50, 0, lmrhLeftTop, -100, 10, none, true,
       {-100, -50, 100, 50}},
      {"proportions of the picture inside its border", 104, 54, 2, lmrhRight, 204, 25, shift, true,
       {0, 0, 204, 104}},
      {"no proportions for a picture of no area", 4, 54, 2, lmrhRight, 50, 25, shift, true,
       {0, 0, 50, 54}},
      {"a drag far past the window is held", 100, 50, 0, lmrhRightBottom, INT32_MAX, INT32_MAX,
       both, true, {-(1 << 29), -(1 << 29) + 50, 1 << 29, 1 << 29}},
      {"and far before it", 100, 50, 0, lmrhLeftTop, INT32_MIN + 1, INT32_MIN + 1, ctrl, false,
       {-(1 << 29), -(1 << 29), 1 << 29, 1 << 29}},
  };
  for (const TDragRow& row : rows) {
    const bool saved = CornerResizeKeepsAspectRatio;
    // Set before the resizer is built, so the value holds for the whole drag whichever step reads
    // it.
    CornerResizeKeepsAspectRatio = row.KeepCornerRatio;
    TResizerCase c(row.W, row.H, row.Border);
    int32_t hx = 0, hy = 0;
    c.Resizer.GetResizeHandleCoords(row.Handle, true, hx, hy);
    ASSERT_TRUE(c.Resizer.MouseDown(OX + hx, OY + hy)) << row.Name;
    // The offset between the press and the handle's own point follows the mouse.
    int32_t px = 0, py = 0;
    c.Resizer.GetResizeHandleCoords(row.Handle, false, px, py);
    // Suppose the right handle is drawn at 97 and its own point is 100: the difference is -3, and
    // the mouse must go to 150 + 40 - 3 = 187 for the edge to reach 150. The sum is 64-bit because
    // INT32_MAX plus the offsets would overflow.
    const int64_t x = static_cast<int64_t>(row.X) + OX + (hx - px);
    const int64_t y = static_cast<int64_t>(row.Y) + OY + (hy - py);
    c.Resizer.DragTo(row.Shift, static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
                     static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)));
    // Checked before the release, while the drag is still on.
    EXPECT_EQ(c.Resizer.GetDragRect(), row.Frame) << row.Name;
    // The release point is deliberately far from the last DragTo: the size must come from the
    // frame already reached, not from where the button goes up.
    c.Resizer.MouseUp(0, 0);
    EXPECT_FALSE(c.Resizer.GetDragging()) << row.Name;
    EXPECT_EQ(c.Resizer.GetWidth(), row.Frame.Width()) << row.Name;
    EXPECT_EQ(c.Resizer.GetHeight(), row.Frame.Height()) << row.Name;
    CornerResizeKeepsAspectRatio = saved;
  }
}

// A cancelled drag still has a button release to come. The cancelled flag stays on until that
// MouseUp, which clears it without applying the dragged width.
TEST(ItemResizer, CancelKeepsTheSizeUntilTheRelease) {
  TResizerCase c(100, 50);
  int32_t x = 0, y = 0;
  c.Resizer.GetResizeHandleCoords(lmrhRight, true, x, y);
  ASSERT_TRUE(c.Resizer.MouseDown(OX + x, OY + y));
  c.Resizer.DragTo(TShiftState(), OX + 160, OY + y);
  c.Resizer.CancelDrag();
  EXPECT_FALSE(c.Resizer.GetDragging());
  EXPECT_TRUE(c.Resizer.GetDragCancelled());
  c.Resizer.MouseUp(OX + 160, OY + y);
  EXPECT_FALSE(c.Resizer.GetDragCancelled());
  EXPECT_EQ(c.Resizer.GetWidth(), 100);
  EXPECT_EQ(c.Resizer.GetHeight(), 50);
}

}  // namespace
}  // namespace lectara
