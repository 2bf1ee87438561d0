// The item resizer: handle geometry, hit testing, cursors and the frame of a drag.
#include "viewer/LMResize.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/LMItem.Layout.h"
#include "foundation/LMScopeExit.h"
#include "styles/LMGrIn.h"

namespace lectara {

// Places eight handles around an object, finds the one under the mouse and turns a drag into a new
// frame. Handle and frame coordinates count from the object's top left corner; drawing and hit
// testing add its position. MouseDown picks the handle, each DragTo rebuilds the frame from the
// object's size, and MouseUp takes over the frame's size unless CancelDrag came first. XorDrawing
// shows the frame by inverting pixels, so a second call with the same values removes it.
bool CornerResizeKeepsAspectRatio = true;

namespace {

// Frame edges stay within this many pixels of the object: the differences of two edges and
// the sums the rules make then fit 32 bits whatever the mouse reports.
constexpr double EdgeLimit = 1 << 29;

int32_t ClampEdge(double V) {
  // Clamping leaves NaN as it is, and converting NaN to an integer is undefined.
  if (std::isnan(V)) return 0;
  return static_cast<int32_t>(std::clamp(V, -EdgeLimit, EdgeLimit));
}

// Relies on the enum numbering the four corners before the sides.
bool IsCorner(TLMResizeHandleIndex Index) { return Index <= lmrhLeftBottom; }

// A place on the canvas, from document coordinates that may be anywhere in 32 bits: kept to half
// the range, so a handle's few pixels around it still fit (GDI clips the rest).
int32_t OnCanvas(int64_t V) {
  return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN / 2, INT32_MAX / 2));
}

}  // namespace

TLMItemResizer::TLMItemResizer(TLMDrawLineInfo* ADrawItem, TCustomLMItemInfo* AItem,
                               int32_t ADrawItemNo, int32_t ABorderWidth, int32_t ABorderHeight,
                               bool ARotated) {
  UpdateItem(ADrawItem, AItem, ADrawItemNo, ABorderWidth, ABorderHeight, ARotated);
}

// ADrawItem must not be null, and it is kept by pointer: drawing, hit testing and dragging read it
// again, so it has to live until the next update. The handles follow the size copied here, while a
// drag starts from the draw item's current size.
void TLMItemResizer::UpdateItem(TLMDrawLineInfo* ADrawItem, TCustomLMItemInfo* AItem,
                                int32_t ADrawItemNo, int32_t ABorderWidth, int32_t ABorderHeight,
                                bool ARotated) {
  FDrawItem = ADrawItem;
  FItem = AItem;
  FDrawItemNo = ADrawItemNo;
  FBorderWidth = ABorderWidth;
  FBorderHeight = ABorderHeight;
  FRotated = ARotated;
  FWidth = ADrawItem->GetObjectWidth();
  FHeight = ADrawItem->GetObjectHeight();
  FItemNo = ADrawItem->ItemNo;
}

void TLMItemResizer::GetResizeHandleShift(TLMResizeHandleIndex Index, int32_t& DX,
                                          int32_t& DY) const {
  // A small object keeps its handles outside: inside ones would cover it.
  const TLMResizeHandlesPosition pos =
      FWidth < 12 || FHeight < 12 ? lmhpOutside : FPosition;
  // The sign is that of the left and top handles, where positive points inward; right and bottom
  // negate it. For a 100 x 50 object the right bottom handle sits at (97, 47) inside and at (103,
  // 53) outside.
  const int32_t d = pos == lmhpInside ? 3 : -3;
  switch (Index) {
    case lmrhLeftTop:
    case lmrhLeftBottom:
    case lmrhLeft:
      DX = d;
      break;
    case lmrhRightTop:
    case lmrhRightBottom:
    case lmrhRight:
      DX = -d;
      break;
    default:
      DX = 0;
  }
  switch (Index) {
    case lmrhLeftTop:
    case lmrhRightTop:
    case lmrhTop:
      DY = d;
      break;
    case lmrhRightBottom:
    case lmrhLeftBottom:
    case lmrhBottom:
      DY = -d;
      break;
    default:
      DY = 0;
  }
}

// Shifted gives the centre of the handle as drawn and hit; unshifted gives the point on the
// object's edge that a drag moves. Halves truncate, so a width of 101 puts the top handle at 50.
void TLMItemResizer::GetResizeHandleCoords(TLMResizeHandleIndex Index, bool Shifted, int32_t& X,
                                           int32_t& Y) const {
  const int32_t W = FWidth, H = FHeight;
  switch (Index) {
    case lmrhLeftTop: X = 0, Y = 0; break;
    case lmrhRightTop: X = W, Y = 0; break;
    case lmrhRightBottom: X = W, Y = H; break;
    case lmrhLeftBottom: X = 0, Y = H; break;
    case lmrhTop: X = W / 2, Y = 0; break;
    case lmrhRight: X = W, Y = H / 2; break;
    case lmrhBottom: X = W / 2, Y = H; break;
    case lmrhLeft: X = 0, Y = H / 2; break;
  }
  if (!Shifted) return;
  int32_t dx = 0, dy = 0;
  GetResizeHandleShift(Index, dx, dy);
  X += dx;
  Y += dy;
}

void TLMItemResizer::Draw(TCanvas& Canvas, int32_t HOffs, int32_t VOffs,
                          TLMGraphicInterface& GraphicInterface) {
  // 64 bits, because the difference of two 32-bit coordinates may not fit in 32.
  const int64_t x0 = static_cast<int64_t>(FDrawItem->GetObjectLeft()) - HOffs;
  const int64_t y0 = static_cast<int64_t>(FDrawItem->GetObjectTop()) - VOffs;
  HRGN rgn = nullptr;
  bool rgnValid = false;
  // Outside handles reach beyond the object, where the current clip region could cut them off.
  GraphicInterface.RemoveClipRgn(Canvas, rgn, rgnValid);
  // Restores the clipping also when drawing throws; an exception from the restore is swallowed,
  // since a second one during unwinding would end the program.
  TLMScopeExit restore([&] {
    try {
      GraphicInterface.RestoreClipRgn(Canvas, rgn, rgnValid);
    } catch (...) {
    }
  });
  TPen& pen = Canvas.GetPen();
  pen.SetWidth(1);
  pen.SetColor(clBlack);
  pen.SetStyle(TPenStyle::psSolid);
  Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
  for (int i = lmrhLeftTop; i <= lmrhLeft; ++i) {
    int32_t x = 0, y = 0;
    GetResizeHandleCoords(static_cast<TLMResizeHandleIndex>(i), true, x, y);
    const int32_t px = OnCanvas(x0 + x), py = OnCanvas(y0 + y);
    pen.SetMode(TPenMode::pmCopy);
    GraphicInterface.Rectangle(Canvas, px - 3, py - 3, px + 3, py + 3);
    // The inner outlines invert what lies beneath, so the handle shows on dark as well as light
    // content.
    pen.SetMode(TPenMode::pmNot);
    GraphicInterface.Rectangle(Canvas, px - 2, py - 2, px + 2, py + 2);
    GraphicInterface.Rectangle(Canvas, px - 1, py - 1, px + 1, py + 1);
  }
  pen.SetMode(TPenMode::pmCopy);
}

// Each handle answers within 3 pixels both ways. Where handles overlap the lower index wins, so
// corners go before sides: on a 4 x 4 object, (0, -3) is in reach of the left top handle at (-3,
// -3) and the top one at (2, -3), and gives the corner. Index is left alone on a miss.
bool TLMItemResizer::GetResizeHandleAt(int32_t X, int32_t Y, TLMResizeHandleIndex& Index) const {
  const int64_t x = static_cast<int64_t>(X) - FDrawItem->GetObjectLeft();
  const int64_t y = static_cast<int64_t>(Y) - FDrawItem->GetObjectTop();
  for (int i = lmrhLeftTop; i <= lmrhLeft; ++i) {
    int32_t hx = 0, hy = 0;
    GetResizeHandleCoords(static_cast<TLMResizeHandleIndex>(i), true, hx, hy);
    if (std::llabs(hx - x) <= 3 && std::llabs(hy - y) <= 3) {
      Index = static_cast<TLMResizeHandleIndex>(i);
      return true;
    }
  }
  return false;
}

// Rotation swaps the two diagonals and the two axes, as a quarter turn does.
TCursor TLMItemResizer::GetResizeHandleCursor(TLMResizeHandleIndex Index) const {
  switch (Index) {
    case lmrhLeftTop:
    case lmrhRightBottom:
      return FRotated ? crSizeNESW : crSizeNWSE;
    case lmrhRightTop:
    case lmrhLeftBottom:
      return FRotated ? crSizeNWSE : crSizeNESW;
    case lmrhTop:
    case lmrhBottom:
      return FRotated ? crSizeWE : crSizeNS;
    default:
      return FRotated ? crSizeNS : crSizeWE;
  }
}

bool TLMItemResizer::MouseDown(int32_t X, int32_t Y) {
  TLMResizeHandleIndex index = lmrhLeftTop;
  if (!GetResizeHandleAt(X, Y, index)) return false;
  FDragging = true;
  FDraggedResizeHandle = index;
  int32_t hx = 0, hy = 0;
  GetResizeHandleCoords(index, false, hx, hy);
  // Keeps the distance from the mouse to the real edge, so the frame does not jump at the first
  // move. With the object at 100, width 50 and inside handles, a press at 148 gives -2, and DragTo
  // at 148 yields 148 + 2 - 100 = 50, the old edge.
  FDx = X - FDrawItem->GetObjectLeft() - hx;
  FDy = Y - FDrawItem->GetObjectTop() - hy;
  FDragRect = Rect(0, 0, FDrawItem->GetObjectWidth(), FDrawItem->GetObjectHeight());
  FDragCancelled = false;
  return true;
}

void TLMItemResizer::DragTo(TShiftState Shift, int32_t X, int32_t Y) {
  const int32_t x = ClampEdge(static_cast<double>(X) - FDx - FDrawItem->GetObjectLeft());
  const int32_t y = ClampEdge(static_cast<double>(Y) - FDy - FDrawItem->GetObjectTop());
  // Starts again from the full object on every move, so nothing adds up and pressing or releasing
  // Shift or Ctrl takes effect at once.
  FDragRect = Rect(0, 0, FDrawItem->GetObjectWidth(), FDrawItem->GetObjectHeight());
  switch (FDraggedResizeHandle) {
    case lmrhLeftTop: FDragRect.Left = x, FDragRect.Top = y; break;
    case lmrhRightTop: FDragRect.Right = x, FDragRect.Top = y; break;
    case lmrhRightBottom: FDragRect.Right = x, FDragRect.Bottom = y; break;
    case lmrhLeftBottom: FDragRect.Left = x, FDragRect.Bottom = y; break;
    case lmrhTop: FDragRect.Top = y; break;
    case lmrhRight: FDragRect.Right = x; break;
    case lmrhBottom: FDragRect.Bottom = y; break;
    case lmrhLeft: FDragRect.Left = x; break;
  }
  AdjustDragRect(Shift);
}

// The order matters: the dragged edge is first kept from crossing the opposite one, Ctrl then
// mirrors it, and the aspect ratio is applied to the resulting size.
void TLMItemResizer::AdjustDragRect(TShiftState Shift) {
  const TLMResizeHandleIndex h = FDraggedResizeHandle;
  const bool movesLeft = h == lmrhLeftTop || h == lmrhLeftBottom || h == lmrhLeft;
  const bool movesRight = h == lmrhRightTop || h == lmrhRightBottom || h == lmrhRight;
  const bool movesTop = h == lmrhLeftTop || h == lmrhRightTop || h == lmrhTop;
  const bool movesBottom = h == lmrhLeftBottom || h == lmrhRightBottom || h == lmrhBottom;
  const double objW = FDrawItem->GetObjectWidth(), objH = FDrawItem->GetObjectHeight();
  // The edges in doubles: the rules below may take any of them far past what 32 bits hold.
  double L = FDragRect.Left, T = FDragRect.Top, R = FDragRect.Right, B = FDragRect.Bottom;
  // The moving edge stops 2 pixels short of the fixed one: with the right edge at 100, a left edge
  // dragged to 120 becomes 98.
  if (L >= R - 1) {
    if (movesLeft) L = R - 2;
    if (movesRight) R = L + 2;
  }
  if (T >= B - 1) {
    if (movesTop) T = B - 2;
    if (movesBottom) B = T + 2;
  }
  const bool ctrl = Shift.Contains(TShiftStateFlag::ssCtrl);
  if (ctrl) {
    // Mirrors about the object's centre: at width 100, a left edge moved to 10 puts the right one
    // at 90.
    if (movesLeft) R = objW - L;
    if (movesTop) B = objH - T;
    if (movesRight) L = objW - R;
    if (movesBottom) T = objH - B;
  }
  if (Shift.Contains(TShiftStateFlag::ssShift) || (CornerResizeKeepsAspectRatio && IsCorner(h))) {
    // The ratio is that of the object without its borders, whose thickness does not scale. An
    // object no larger than its borders has no ratio and skips the rule, which also avoids
    // dividing by zero.
    const double w0 = objW - 2.0 * FBorderWidth, h0 = objH - 2.0 * FBorderHeight;
    if (w0 > 0 && h0 > 0) {
      const double w = std::max(R - L - 2.0 * FBorderWidth, 1.0);
      const double hh = std::max(B - T - 2.0 * FBorderHeight, 1.0);
      // Whole pixels: the truncating halves below must see the integer the size rounds to.
      const auto half = [](double d) { return std::trunc(d / 2); };
      // The side scaled more decides, and the other grows to match. Without borders, 200 x 100
      // dragged to 300 x 120 gives 1.5 against 1.2, so d = 150 - 120 = 30 and the height becomes
      // 150.
      if (w / w0 > hh / h0) {
        const double d = std::nearbyint(w / w0 * h0) - hh;
        // With Ctrl the growth is split between both edges to keep the frame centred; an odd d of
        // 31 adds 15 to each.
        if (ctrl) {
          T -= half(d);
          B += half(d);
        } else if (movesTop) {
          T -= d;
        } else {
          B += d;
        }
      } else {
        const double d = std::nearbyint(hh / h0 * w0) - w;
        if (ctrl) {
          L -= half(d);
          R += half(d);
        } else if (movesLeft) {
          L -= d;
        } else {
          R += d;
        }
      }
    }
  }
  FDragRect = Rect(ClampEdge(L), ClampEdge(T), ClampEdge(R), ClampEdge(B));
}

// To erase the frame, call this again with the same offsets before DragTo changes FDragRect.
void TLMItemResizer::XorDrawing(TCanvas& Canvas, int32_t HOffs, int32_t VOffs) {
  TPen& pen = Canvas.GetPen();
  pen.SetMode(TPenMode::pmNot);
  pen.SetWidth(1);
  pen.SetStyle(TPenStyle::psDot);
  Canvas.GetBrush().SetStyle(TBrushStyle::bsClear);
  const int64_t left = static_cast<int64_t>(FDrawItem->GetObjectLeft()) - HOffs;
  const int64_t top = static_cast<int64_t>(FDrawItem->GetObjectTop()) - VOffs;
  Canvas.Rectangle(OnCanvas(left + FDragRect.Left), OnCanvas(top + FDragRect.Top),
                   OnCanvas(left + FDragRect.Right), OnCanvas(top + FDragRect.Bottom));
  pen.SetMode(TPenMode::pmCopy);
}

void TLMItemResizer::MouseUp(int32_t /*X*/, int32_t /*Y*/) {
  // After a cancel the button is still down, and its release must not apply the abandoned frame.
  // Only the stored size changes here; the draw item is not touched.
  if (!FDragCancelled) {
    FWidth = FDragRect.Width();
    FHeight = FDragRect.Height();
  }
  FDragging = false;
  FDragCancelled = false;
}

void TLMItemResizer::CancelDrag() {
  FDragging = false;
  // Stays set until the next MouseUp or MouseDown clears it.
  FDragCancelled = true;
}

}  // namespace lectara
