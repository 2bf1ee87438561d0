// Position mapping between items and draw items, the structure of draw items, the draw item
// under a point or at a height, the visible range and requests to repaint.
#include "layout/CLMFData.h"

#include <algorithm>

namespace lectara {

namespace {

constexpr int32_t ListMarkerStyleNo = -11;

int64_t HitTop(const TLMDrawLineInfo* d) { return int64_t{d->Top} - d->GetExtraSpaceAbove(); }

}  // namespace

// ---- Draw-item positions ----

void TCustomLMFormattedData::DrawItem2Item(int32_t DrawItemNo, int32_t DrawItemOffs,
                                           int32_t& ItemNo, int32_t& ItemOffs) {
  if (DrawItemNo < 0 || DrawItemNo >= DrawItems->Count()) {
    ItemNo = -1;
    return;
  }
  const TLMDrawLineInfo* d = DrawItems->Get(DrawItemNo);
  ItemNo = d->ItemNo;
  // Lines not yet laid out again after items were deleted may name items that are gone.
  if (ItemNo < 0 || ItemNo >= GetItemCount()) {
    ItemNo = -1;
    return;
  }
  ItemOffs = GetItemStyle(ItemNo) < 0 ? DrawItemOffs : DrawItemOffs + d->Offs - 1;
}

void TCustomLMFormattedData::Item2DrawItem(int32_t ItemNo, int32_t ItemOffs, int32_t& DrawItemNo,
                                           int32_t& DrawItemOffs, TLMDrawItemPosition PosIfHidden) {
  DrawItemNo = -1;
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return;
  if (GetItem(ItemNo)->DrawItemNo < 0 && IsItemHiddenInView(ItemNo)) {
    const int32_t prev = GetPrevNonHiddenItem(ItemNo);
    const int32_t next = GetNextNonHiddenItem(ItemNo);
    const auto atEnd = [&](int32_t i) {
      ItemNo = i;
      ItemOffs = GetOffsAfterItem(i);
    };
    const auto atStart = [&](int32_t i) {
      ItemNo = i;
      ItemOffs = GetOffsBeforeItem(i);
    };
    switch (PosIfHidden) {
      case lmdpStrict:
        return;
      case lmdpBetterAbove:
        if (prev >= 0)
          atEnd(prev);
        else if (next >= 0)
          atStart(next);
        else
          return;
        break;
      case lmdpBetterBelow:
        if (next >= 0)
          atStart(next);
        else if (prev >= 0)
          atEnd(prev);
        else
          return;
        break;
    }
  }
  const int32_t first = GetItem(ItemNo)->DrawItemNo;
  const int32_t count = DrawItems->Count();
  // A stale layout may name a draw item that is not there (or that shows another item).
  if (first < 0 || first >= count || DrawItems->Get(first)->ItemNo != ItemNo) return;
  if (GetItemStyle(ItemNo) < 0) {
    DrawItemNo = first;
    DrawItemOffs = ItemOffs - DrawItems->Get(first)->Offs;
    return;
  }
  int32_t k = first;
  for (int32_t i = first + 1; i < count; ++i) {
    const TLMDrawLineInfo* d = DrawItems->Get(i);
    const TLMDrawLineInfo* before = DrawItems->Get(i - 1);
    if (d->ItemNo != ItemNo || (ItemOffs <= d->Offs && ItemOffs <= before->Offs + before->Length))
      break;
    k = i;
  }
  const TLMDrawLineInfo* dk = DrawItems->Get(k);
  DrawItemNo = k;
  DrawItemOffs = ItemOffs - dk->Offs + 1;
  if (ItemOffs > dk->Offs + dk->Length && k + 1 < count) {
    const TLMDrawLineInfo* next = DrawItems->Get(k + 1);
    if (next->Offs <= GetOffsBeforeDrawItem(k + 1)) {
      DrawItemNo = k + 1;
      DrawItemOffs = next->Offs;
    } else {
      DrawItemOffs = GetOffsAfterDrawItem(k);
    }
  }
  // Inside several characters dropped at one wrap the offset falls before the start of the
  // next piece: the position is that piece's start, as a selection there shows it.
  if (DrawItemOffs < GetOffsBeforeDrawItem(DrawItemNo))
    DrawItemOffs = GetOffsBeforeDrawItem(DrawItemNo);
}

void TCustomLMFormattedData::Item2FirstDrawItem(int32_t ItemNo, int32_t& DrawItemNo) {
  DrawItemNo = -1;
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return;
  int32_t offs = 0;
  Item2DrawItem(ItemNo, GetOffsBeforeItem(ItemNo), DrawItemNo, offs, lmdpBetterBelow);
}

void TCustomLMFormattedData::Item2LastDrawItem(int32_t ItemNo, int32_t& DrawItemNo) {
  DrawItemNo = -1;
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return;
  int32_t offs = 0;
  Item2DrawItem(ItemNo, GetOffsAfterItem(ItemNo), DrawItemNo, offs, lmdpBetterBelow);
}

void TCustomLMFormattedData::ShiftPosToTheNewLine(int32_t& DItemNo, int32_t& DOffs) {
  if (DItemNo < 0 || DItemNo + 1 >= DrawItems->Count()) return;
  const TLMDrawLineInfo* d = DrawItems->Get(DItemNo);
  const TLMDrawLineInfo* next = DrawItems->Get(DItemNo + 1);
  if (next->ItemNo != d->ItemNo || DOffs < GetOffsAfterDrawItem(DItemNo) ||
      d->Offs + d->Length != next->Offs)
    return;
  ++DItemNo;
  DOffs = GetOffsBeforeDrawItem(DItemNo);
}

int32_t TCustomLMFormattedData::GetDrawItemNo(int32_t BoundLine, int32_t Option) {
  const int32_t count = DrawItems->Count();
  if (count == 0) return -1;
  const auto top = [&](int32_t i) { return DrawItems->Get(i)->Top; };
  if (top(0) >= BoundLine) return 0;
  if (Option == 3 && top(count - 1) < BoundLine) return count - 1;
  int32_t lo = 1, hi = count - 1, k = 1;
  while (hi - lo > 1) {
    k = (lo + hi) / 2;
    if (top(k) < BoundLine) {
      lo = k;
    } else if (top(k - 1) < BoundLine) {
      break;
    } else {
      hi = k;
    }
  }
  k = std::min(k, count - 1);
  const auto lineStart = [&](int32_t i) {
    while (i > 0 && !DrawItems->Get(i)->FromNewLine) --i;
    return i;
  };
  if (Option == 1) {
    k = lineStart(k);
    if (k > 0) k = lineStart(k - 1);
    if (k > 0) --k;
  } else if (Option == 3) {
    while (k < count - 1 && top(k) < BoundLine) ++k;
  }
  return std::max(k, 0);
}

// ---- Structure of draw items ----

bool TCustomLMFormattedData::IsDrawItemItemStart(int32_t DrawItemNo) {
  return DrawItemNo == 0 ||
         DrawItems->Get(DrawItemNo - 1)->ItemNo != DrawItems->Get(DrawItemNo)->ItemNo;
}

// A damaged or stale layout may name items that are not there: such draw items start
// nothing.
bool TCustomLMFormattedData::IsDrawItemParaStart(int32_t DrawItemNo) {
  if (DrawItemNo == 0) return true;
  const int32_t itemNo = DrawItems->Get(DrawItemNo)->ItemNo;
  return itemNo >= 0 && itemNo < GetItemCount() && IsDrawItemItemStart(DrawItemNo) &&
         IsParaStartNonHidden(itemNo);
}

bool TCustomLMFormattedData::IsDrawItemParaSectionStart(int32_t DrawItemNo) {
  if (DrawItemNo == 0) return true;
  const int32_t itemNo = DrawItems->Get(DrawItemNo)->ItemNo;
  return itemNo >= 0 && itemNo < GetItemCount() && IsDrawItemItemStart(DrawItemNo) &&
         IsFromNewLineNonHidden(itemNo);
}

bool TCustomLMFormattedData::IsDrawItemParaEnd(int32_t DrawItemNo) {
  return DrawItemNo == DrawItems->Count() - 1 || IsDrawItemParaStart(DrawItemNo + 1);
}

bool TCustomLMFormattedData::IsDrawItemLastOnWrappedLine(int32_t DrawItemNo) {
  return DrawItemNo < DrawItems->Count() - 1 && DrawItems->Get(DrawItemNo + 1)->FromNewLine &&
         !IsDrawItemParaSectionStart(DrawItemNo + 1);
}

bool TCustomLMFormattedData::IsDrawItemFollowedByGap(int32_t DrawItemNo) {
  const TLMDrawLineInfo* d = DrawItems->Get(DrawItemNo);
  if (GetItemStyle(d->ItemNo) < 0 || d->Offs + d->Length - 1 >= ItemLength(d->ItemNo)) return false;
  if (DrawItemNo == DrawItems->Count() - 1) return true;
  const TLMDrawLineInfo* next = DrawItems->Get(DrawItemNo + 1);
  return next->ItemNo != d->ItemNo || d->Offs + d->Length != next->Offs;
}

int32_t TCustomLMFormattedData::GetDrawItemStyle(int32_t DrawItemNo) {
  return GetItem(DrawItems->Get(DrawItemNo)->ItemNo)->StyleNo;
}

// ---- The draw item under a point ----

int32_t TCustomLMFormattedData::FindFloatingDrawItemAt(int32_t FirstDrawItem, int32_t X,
                                                       int32_t Y) {
  const int32_t count = DrawItems->Count();
  if (count == 0) return -1;
  FirstDrawItem = std::clamp(FirstDrawItem, 0, count - 1);
  // The first line at or below Y from the hit line downwards; the last line otherwise.
  int32_t start = -1;
  bool above = false;
  for (int32_t i = FirstDrawItem; i < count; ++i) {
    const TLMDrawLineInfo* d = DrawItems->Get(i);
    if (d->FromNewLine) {
      if (start >= 0 && !above) break;
      start = i;
      above = false;
    }
    if (d->Top < Y) above = true;
  }
  if (start < 0) start = count - 1;
  bool passedAbove = false;
  for (int32_t i = start; i >= 0; --i) {
    const TLMDrawLineInfo* d = DrawItems->Get(i);
    if (const auto* f = dynamic_cast<const TLMFloatingDrawLineInfo*>(d))
      if (f->FloatTop <= Y && Y <= f->GetFloatBottom() && f->FloatLeft <= X &&
          X <= f->GetFloatRight())
        return i;
    if (d->Top < Y) passedAbove = true;
    if (passedAbove && d->FromNewLine && !d->FloatingAboveUsed && i < start) break;
  }
  return -1;
}

int32_t TCustomLMFormattedData::GetDrawItemAtPos(int32_t X, int32_t Y) {
  const int32_t count = DrawItems->Count();
  if (count == 0) return -1;
  // 64 bits: a draw item may reach the end of the coordinates (an oversized picture).
  const auto hits = [&](int32_t i) {
    const TLMDrawLineInfo* d = DrawItems->Get(i);
    return d->Left <= X && X < int64_t{d->Left} + d->Width &&
           (HitTop(d) <= Y || d->Top <= Y) &&
           Y < int64_t{d->Top} + d->Height;
  };
  if (hits(0)) return 0;
  // A document of one draw item may be one floating box: its box is still looked at.
  if (count == 1) return FindFloatingDrawItemAt(0, X, Y);
  int32_t lo = 1, hi = count - 1;
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    if (HitTop(DrawItems->Get(mid)) <= Y)
      lo = mid;
    else
      hi = mid;
  }
  int32_t k = lo;
  const int64_t t = HitTop(DrawItems->Get(k));
  while (k >= 1) {
    const TLMDrawLineInfo* prev = DrawItems->Get(k - 1);
    if (int64_t{prev->Top} + prev->Height <= t) break;
    --k;
  }
  bool newLineSeen = false;
  int32_t i = k;
  for (; i < count; ++i) {
    const TLMDrawLineInfo* d = DrawItems->Get(i);
    if (d->FromNewLine) {
      if (newLineSeen) break;
      newLineSeen = true;
    }
    if (HitTop(d) < Y) newLineSeen = false;
    if (hits(i)) return i;
  }
  return FindFloatingDrawItemAt(std::min(i, count - 1), X, Y);
}

int32_t TCustomLMFormattedData::GetFirstVisible(int32_t TopLine) {
  return GetDrawItemNo(TopLine, 1);
}

int32_t TCustomLMFormattedData::GetFirstItemVisible() {
  int32_t k = GetDrawItemNo(GetVOffs(), 1);
  k = std::min(k, DrawItems->Count() - 1);
  return k < 0 ? -1 : DrawItems->Get(k)->ItemNo;
}

int32_t TCustomLMFormattedData::GetLastItemVisible() {
  int32_t k = GetDrawItemNo(GetVOffs() + GetHeight(), 3);
  k = std::min(k, DrawItems->Count() - 1);
  return k < 0 ? -1 : DrawItems->Get(k)->ItemNo;
}

// ---- Requests to repaint ----

void TCustomLMFormattedData::ResetSubCoords() {}

void TCustomLMFormattedData::InvalidateDrawItem(int32_t DrawItemNo, int32_t Spacing,
                                                bool FromLiveSpelling) {
  ResetSubCoords();
  const TLMDrawLineInfo* d = DrawItems->Get(DrawItemNo);
  // A draw item may reach as far as the integers go.
  const int64_t dx = GetHOffs(), dy = GetVOffs();
  const int64_t left = int64_t{d->Left} - Spacing - dx, top = int64_t{d->Top} - Spacing - dy;
  InvalidateRect(TRect{SaturateToInt32(left), SaturateToInt32(top),
                       SaturateToInt32(left + d->Width + 2 * int64_t{Spacing}),
                       SaturateToInt32(top + d->Height + 2 * int64_t{Spacing})},
                 FromLiveSpelling);
}

void TCustomLMFormattedData::InvalidateItems(int32_t First, int32_t Last) {
  if (DrawItems->Count() == 0 || First > Last) return;
  int32_t s = -1, e = -1;
  Item2FirstDrawItem(First, s);
  Item2LastDrawItem(Last, e);
  if (s < 0 || e < s) {
    Invalidate();
    return;
  }
  const int64_t top = int64_t{GetLineTopAt(s)} - GetVOffs() - 10;
  const int64_t bottom = int64_t{GetLineBottomAt(e)} - GetVOffs() + 10;
  // Lines wholly above or below the window show nothing (a root document's coordinates are
  // its window's).
  if (GetAbsoluteRootData() == this && (top >= GetHeight() || bottom <= 0)) return;
  InvalidateRect(TRect{0, SaturateToInt32(top), GetWidth(), SaturateToInt32(bottom)}, false);
}

void TCustomLMFormattedData::InvalidateHighlightedJump() {
  if (Interaction().LastJumpDIMovedAboveFirst < 0) return;
  for (int32_t k = Interaction().LastJumpDIMovedAboveFirst;
       k <= Interaction().LastJumpDIMovedAboveLast; ++k)
    InvalidateDrawItem(k, 5, false);
}

namespace {

// A control hidden itself or inside a hidden parent paints nothing, and showing it paints it
// whole: invalidating it meanwhile would only cost a call to the window system per change.
bool IsHiddenControl(const TControl* Control) {
  for (; Control; Control = Control->GetParent())
    if (!Control->GetVisible()) return true;
  return false;
}

}  // namespace

void TCustomLMFormattedData::InvalidateRect(const TRect& R, bool /*FromLiveSpelling*/) {
  // A rotated document cannot name its rectangle in the control's terms.
  if (IsRotationUsed()) {
    Invalidate();
    return;
  }
  TWinControl* control = GetParentControl();
  TLMStyle* style = GetLMStyle();
  if (!control || !control->HandleAllocated() || !style || IsHiddenControl(control)) return;
  style->GetGraphicInterface().InvalidateRect(control, &R);
  // A page-layout component would be told here; none is part of this system.
}

void TCustomLMFormattedData::Invalidate() {
  if (TWinControl* control = GetParentControl(); control && !IsHiddenControl(control))
    control->Invalidate();
}

void TCustomLMFormattedData::Refresh() {
  if (TWinControl* control = GetParentControl()) control->Refresh();
}

// A hidden control has nothing to paint (showing it paints it whole), and asking would be a
// round trip to the window system after every edit of a document edited out of sight.
void TCustomLMFormattedData::UpdateView() {
  if (TWinControl* control = GetParentControl(); control && !IsHiddenControl(control))
    control->Update();
}

void TCustomLMFormattedData::MouseLeave() {
  TCustomLMData* root = GetAbsoluteRootData();
  if (!root || !root->GetFlags().Contains(lmflUseJumps)) return;
  if (Interaction().LastDIMovedAbove >= 0 && !Interaction().FCaptureMouseItem) {
    if (Interaction().LastDIMovedAbove < DrawItems->Count()) {
      const int32_t itemNo = DrawItems->Get(Interaction().LastDIMovedAbove)->ItemNo;
      if (itemNo >= 0 && itemNo < GetItemCount()) GetItem(itemNo)->MouseLeave();
    }
    EditInteraction().LastDIMovedAbove = -1;
  }
  const int32_t first = Interaction().LastJumpDIMovedAboveFirst,
                last = Interaction().LastJumpDIMovedAboveLast;
  ClearLastJump(true);
  if (first < 0) return;
  for (int32_t k = first; k <= last && k < DrawItems->Count(); ++k) InvalidateDrawItem(k, 5, false);
}

}  // namespace lectara
