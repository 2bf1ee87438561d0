// Geometry services of a formatted document: the draw item and character under a point, the
// descent into sub-documents, line numbers and caret coordinates, rotation conversions,
// checkpoint and hyperlink locations, the chosen sub-document and soft page breaks.
#include "layout/CLMFData.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/LMItem.Rect.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "layout/LMLineBreaker.h"
#include "platform/SysUtils.h"
#include "styles/LMGrIn.h"
#include "styles/LMStyle.h"

namespace lectara {

namespace {

// Style number of list markers: a click on one lands at the start of the paragraph's text.
constexpr int32_t ListMarkerStyleNo = -11;

}  // namespace

// ---- The canvas text is measured on ----

TCanvas* TCustomLMFormattedData::HitTestCanvas(bool& Scaled) {
  // Scaled reports that text is measured on a canvas other than the root's own, so widths need
  // converting between the two. The canvas may be null, in which case Scaled is false and the
  // caller has to check.
  auto* root = dynamic_cast<TCustomLMFormattedData*>(GetRootData());
  if (!root) root = this;
  TCanvas* canvas = GetFormatCanvas();
  Scaled = canvas && canvas != root->GetCanvas();
  return canvas;
}

// Gives one caret position for each place before, between and after the displayed characters, so
// length + 1 values in document units. The result is empty when the draw item displays no text,
// and callers test for that before indexing.
std::vector<int32_t> TCustomLMFormattedData::CaretPositions(TCanvas& Canvas, int32_t DrawItemNo,
                                                            bool Scaled) {
  const TLMDrawLineInfo* d = DrawItems->Get(DrawItemNo);
  TCustomLMItemInfo* item = GetItem(d->ItemNo);
  TLMStyle* style = GetLMStyle();
  const int32_t styleNo = GetActualStyle(item);
  const TLMBiDiMode paraBiDi = GetParaBiDiMode(item->ParaNo);
  // The style has to be on the canvas before measuring, since the positions depend on its current
  // font.
  style->ApplyStyle(Canvas, styleNo, paraBiDi, true, true, nullptr, false, Scaled);
  // Measured in the item's own form, as formatting measured it: an 8-bit item may stand in a
  // Unicode style (the paragraph's default style, say) and the other way round.
  const bool unicode = item->ItemOptions.Contains(TLMItemOption::lmioUnicode);
  const TLMRawByteString text = PrepareRawTextForDisplay(
      DrawItems->GetString(DrawItemNo, *FItems), DisplayStyleOf(*style, styleNo, unicode),
      IsDrawItemLastOnWrappedLine(DrawItemNo), ShowsSoftHyphenMarks(), false);
  // The string is counted in bytes, and a Unicode character unit takes two of them.
  const int32_t length = static_cast<int32_t>(unicode ? text.size() / 2 : text.size());
  if (length == 0) return {};
  std::vector<int32_t> pcp(static_cast<size_t>(length) + 2, 0);
  // The stretch a justified line gave this draw item: a width of 120 with 10 of space at the left
  // and 100 of text leaves 10 to spread over its spaces. It is scaled to match the canvas that
  // measures.
  const int32_t extra =
      ScaleToFormatCanvas(d->Width - d->GetSpaceAtLeft() - d->GetTextWidth(), Scaled);
  style->GetGraphicInterface().GetCaretPositions(
      Canvas, text.data(), length, d->GetSpaceCount(), extra, unicode,
      GetItemBiDiMode(d->ItemNo) != lmbdUnspecified, pcp.data(), d->GetLeftNoExpandIndex() - 1,
      d->GetRightNoExpandIndex() - 1);
  // The buffer had one slot more than there are caret places; it is dropped here so that size() -
  // 1 is the text length for callers.
  pcp.resize(static_cast<size_t>(length) + 1);
  for (int32_t& v : pcp) v = UnscaleFromFormatCanvas(v, Scaled);
  return pcp;
}

// ---- The draw item under a point ----

void TCustomLMFormattedData::GetLineDrawItemRange(int32_t DrawItemNo, int32_t& First,
                                                  int32_t& Last) {
  // Both ends are inclusive. Draw item 0 counts as a line start even if it is not marked as one,
  // which keeps the walk inside the list.
  const int32_t count = DrawItems->Count();
  First = DrawItemNo;
  while (First > 0 && !DrawItems->Get(First)->FromNewLine) --First;
  Last = DrawItemNo;
  while (Last + 1 < count && !DrawItems->Get(Last + 1)->FromNewLine) ++Last;
}

// Finds the line by Y, then the draw item in it by X. FStrict demands that the point lies in the
// draw item's box; otherwise the closest one in the line answers. No and Offs stay -1 when nothing
// matches.
void TCustomLMFormattedData::FindDrawItemForSel(int32_t X, int32_t Y, int32_t& No, int32_t& Offs,
                                                bool FStrict, bool IgnoreFloating,
                                                bool XYAlreadyRotated, bool XYLocalRotation) {
  if (!XYAlreadyRotated) RotateCoordsFromScreenToDoc(X, Y, XYLocalRotation, false);
  No = -1;
  Offs = -1;
  const int32_t count = DrawItems ? DrawItems->Count() : 0;
  if (count == 0) return;
  // A draw item begins at the extra space above it, so a point in that space belongs to it. The
  // sum is 64-bit to avoid overflow.
  const auto key = [&](int32_t i) {
    const TLMDrawLineInfo* d = DrawItems->Get(i);
    return static_cast<int64_t>(d->Top) - d->GetExtraSpaceAbove();
  };
  int32_t candidate = 0;
  const TLMDrawLineInfo* first = DrawItems->Get(0);
  if (!(Y < static_cast<int64_t>(first->Top) + first->Height) && count > 1) {
    // Binary search for the last draw item that begins at or above Y; draw item 0 was ruled out by
    // its bottom edge. With six draw items, numbers 1 to 5 beginning at 20, 20, 40, 40 and 60, and
    // Y at 45, lo goes 1, 3, 4 and hi stays 5, so the candidate is 4.
    int32_t lo = 1, hi = count - 1;
    while (hi - lo > 1) {
      const int32_t mid = (lo + hi) / 2;
      if (Y < key(mid))
        hi = mid;
      else
        lo = mid;
    }
    candidate = key(hi) <= Y ? hi : lo;
  }
  int32_t lineFirst, lineLast;
  GetLineDrawItemRange(candidate, lineFirst, lineLast);
  if (lineLast + 1 < count) {
    int32_t nextFirst, nextLast;
    GetLineDrawItemRange(lineLast + 1, nextFirst, nextLast);
    // Draw items of one line can begin at different heights, so the search may settle one line too
    // early. The next line is taken as soon as one of its draw items begins at or above Y.
    for (int32_t i = nextFirst; i <= nextLast; ++i)
      if (key(i) <= Y) {
        lineFirst = nextFirst;
        lineLast = nextLast;
        break;
      }
  }
  if (!IgnoreFloating) {
    // A floating object takes the point before the line's own draw items are considered, unless
    // the caller asked to ignore it.
    const int32_t f = FindFloatingDrawItemAt(lineFirst, X, Y);
    if (f >= 0) {
      No = f;
      Offs = 1;
      return;
    }
  }
  // Visual order of the line when its paragraph has a direction.
  const TLMBiDiMode bidi = GetParaBiDiMode(GetItem(DrawItems->Get(lineFirst)->ItemNo)->ParaNo);
  std::vector<int32_t> visual;
  for (int32_t i = lineFirst; i <= lineLast; ++i) visual.push_back(i);
  if (bidi != lmbdUnspecified)
    std::stable_sort(visual.begin(), visual.end(), [&](int32_t a, int32_t b) {
      // In a paragraph with a direction, neighbours on screen need not be neighbours in the list;
      // visual maps a screen position to a draw item number.
      return DrawItems->Get(a)->Left < DrawItems->Get(b)->Left;
    });
  const int32_t step = bidi == lmbdRightToLeft ? -1 : 1;
  const auto visualPos = [&](int32_t j) {
    return static_cast<int32_t>(std::find(visual.begin(), visual.end(), j) - visual.begin());
  };
  const int32_t n = lineLast - lineFirst + 1;
  for (int32_t j = lineFirst; j <= lineLast; ++j) {
    const TLMDrawLineInfo* d = DrawItems->Get(j);
    bool match;
    if (FStrict) {
      // The bottom edge counts as inside, the right edge does not, so side by side draw items do
      // not both claim the same X.
      match = d->Left <= X && X < static_cast<int64_t>(d->Left) + d->Width && key(j) <= Y &&
              Y <= static_cast<int64_t>(d->Top) + d->Height;
    } else {
      const int32_t v = bidi == lmbdUnspecified ? j - lineFirst : visualPos(j);
      const bool visuallyLast = v == n - 1;
      const bool visuallyFirst = v == 0;
      const int32_t next = visuallyLast              ? -1
                           : bidi == lmbdUnspecified ? j + 1
                                                     : visual[static_cast<size_t>(v) + 1];
      // Each draw item owns the strip from its left edge to the left edge of the next one on
      // screen. The outermost two also take what lies beyond them, so gaps and margins still find
      // a draw item.
      match = (d->Left <= X && (visuallyLast || X < DrawItems->Get(next)->Left)) ||
              (visuallyFirst && X < d->Left);
    }
    // The loop goes on after a match, so when boxes overlap the last one in list order wins.
    if (!match) continue;
    No = j;
    if (GetItem(d->ItemNo)->StyleNo < 0) {
      // An object has offset 0 before it and 1 after it. Left to right, its left half gives 0 and
      // its right half 1; right to left, step is -1 and the halves change places. For an object at
      // 100 with width 40 the switch comes past 120.
      Offs = (1 - step) / 2;
      if (X > d->Left + d->Width / 2) Offs = (1 + step) / 2;
    } else {
      Offs = OffsetInTextDrawItem(j, X);
    }
  }
  // A strict hit on a marker is reported as the marker itself; a loose one moves on to the draw
  // item after it.
  if (!FStrict && No >= 0 && GetItem(DrawItems->Get(No)->ItemNo)->StyleNo == ListMarkerStyleNo &&
      No + 1 < count) {
    ++No;
    Offs = GetOffsBeforeDrawItem(No);
  }
}

// Returns a 1-based offset within the draw item, from the caret place nearest to X. When the text
// can't be measured the answer is 1, its start.
int32_t TCustomLMFormattedData::OffsetInTextDrawItem(int32_t DrawItemNo, int32_t X) {
  bool scaled = false;
  TCanvas* canvas = HitTestCanvas(scaled);
  const TLMDrawLineInfo* d = DrawItems->Get(DrawItemNo);
  if (!canvas || !GetLMStyle()) return 1;
  // Measured upright, as the layout measured the line.
  const std::vector<int32_t> pcp = CaretPositions(*canvas, DrawItemNo, scaled);
  if (pcp.empty()) return 1;
  const TLMBiDiMode itemBiDi = GetItemBiDiMode(d->ItemNo);
  const int64_t base = static_cast<int64_t>(d->Left) + d->GetSpaceAtLeft();
  int32_t k = 0;
  int64_t best = std::llabs(X - (pcp[0] + base));
  // The displayed text can differ in length from the stored draw item, so the search stays within
  // both.
  const int32_t last = std::min<int32_t>(d->Length, static_cast<int32_t>(pcp.size()) - 1);
  for (int32_t i = 0; i <= last; ++i) {
    const int64_t x = pcp[static_cast<size_t>(i)] + base;
    const int64_t dist = std::llabs(X - x);
    // Several caret places can share a position, as with zero-width characters; when they lie on
    // the reading side of X the last one wins. Left to right with positions 10, 10, 24 and X at
    // 14, indexes 0 and 1 are both 4 away and 1 is chosen.
    if (dist < best ||
        (i > 0 && dist == best &&
         ((itemBiDi == lmbdLeftToRight && x < X) || (itemBiDi == lmbdRightToLeft && x > X)))) {
      k = i;
      best = dist;
    }
  }
  // Never between the two halves of a surrogate pair.
  const int32_t textLength = static_cast<int32_t>(pcp.size()) - 1;
  if (k > 0 && k < textLength) {
    const TLMRawByteString raw = DrawItems->GetString(DrawItemNo, *FItems);
    const int32_t next = NextCharIndex(raw, d->ItemNo, k);
    // If the character step reaches further than one unit, the caret moves to the end of the
    // character: for k = 3 and next = 5 it becomes 4.
    if (next > k + 1) k = next - 1;
  }
  // Caret indexes start at 0 and offsets at 1; the place after the last character is Length + 1.
  int32_t offs = std::min(k + 1, d->Length + 1);
  if (offs < 1 && d->Length > 0) offs = 1;
  return offs;
}

void TCustomLMFormattedData::GetItemAt(int32_t X, int32_t Y, int32_t& ItemNo,
                                       int32_t& OffsetInItem) {
  ItemNo = -1;
  int32_t no, offs;
  // A strict search, so a point beside the text finds nothing: ItemNo is then -1 and OffsetInItem
  // is left unset.
  FindDrawItemForSel(X, Y, no, offs, true, false, false, false);
  if (no >= 0) DrawItem2Item(no, offs, ItemNo, OffsetInItem);
}

// Finds the item under a point and descends through sub-documents such as table cells until none
// lies under it. On return LMData is the innermost document reached and ItemNo counts in that
// document, -1 when it has nothing there.
void TCustomLMFormattedData::GetItemAtEx(int32_t X, int32_t Y, TCustomLMFormattedData*& LMData,
                                         int32_t& ItemNo, int32_t& OffsetInItem, bool FStrict,
                                         bool ClosestSubLMData, bool& InSubLMDataOwnerItem,
                                         bool IgnoreFloating, bool CoordRelativeToControl) {
  InSubLMDataOwnerItem = false;
  LMData = this;
  ItemNo = -1;
  RotateCoordsFromScreenToDoc(X, Y, !CoordRelativeToControl, false);
  int32_t no, offs;
  // The point was turned just above, so the search is told not to turn it again.
  FindDrawItemForSel(X, Y, no, offs, FStrict, IgnoreFloating, true, false);
  if (no < 0) return;
  DrawItem2Item(no, offs, ItemNo, OffsetInItem);
  int32_t left = 0, top = 0;
  GetItemCoords(ItemNo, left, top);
  TCustomLMItemInfo* item = GetItem(ItemNo);
  auto* sub = dynamic_cast<TCustomLMFormattedData*>(
      item->GetSubLMDataAt(X - left, Y - top, ClosestSubLMData));
  if (sub) {
    int32_t ox, oy, sx, sy;
    GetOriginEx(ox, oy);
    sub->GetOriginEx(sx, sy);
    // The point moves into the sub-document by the difference of the origins: with this origin at
    // 0 and the other at 30, X = 100 becomes 70. Passing false at the end makes the sub-document
    // apply its own rotation to it.
    sub->GetItemAtEx(X + ox - sx, Y + oy - sy, LMData, ItemNo, OffsetInItem, FStrict,
                     ClosestSubLMData, InSubLMDataOwnerItem, IgnoreFloating, false);
    return;
  }
  LMData = this;
  // True when the point hit an item that holds sub-documents but no formatted one was found there,
  // for example on a border.
  InSubLMDataOwnerItem = item->GetBoolValue(lmbpHasSubLMData);
}

// ---- Lines and coordinates ----

int32_t TCustomLMFormattedData::GetLineNo(int32_t ItemNo, int32_t ItemOffs) {
  // Counts line starts from the first draw item down to the position, so numbers begin at 1 when
  // the first draw item starts a line, and the cost grows with the distance. 0 means the position
  // has no line, including when the conversion throws.
  int32_t no = -1, offs = 0;
  try {
    Item2DrawItem(ItemNo, ItemOffs, no, offs, lmdpBetterBelow);
  } catch (...) {
    return 0;
  }
  if (no < 0 || !DrawItems || no >= DrawItems->Count()) return 0;
  int32_t line = 0;
  for (int32_t i = 0; i <= no; ++i)
    if (DrawItems->Get(i)->FromNewLine) ++line;
  return line;
}

// Gives the item's first draw item. On false Left and Top keep their old values, so callers set
// them beforehand or test the result.
bool TCustomLMFormattedData::GetItemCoords(int32_t ItemNo, int32_t& Left, int32_t& Top) {
  int32_t d = -1;
  Item2FirstDrawItem(ItemNo, d);
  if (d < 0) return false;
  Left = DrawItems->Get(d)->Left;
  Top = DrawItems->Get(d)->Top;
  return true;
}

bool TCustomLMFormattedData::GetItemClientCoords(int32_t ItemNo, int32_t& Left, int32_t& Top) {
  if (!GetItemCoords(ItemNo, Left, Top)) return false;
  Left -= GetHOffs();
  Top -= GetVOffs();
  return true;
}

bool TCustomLMFormattedData::GetItemCoordsAbsRoot(int32_t ItemNo, int32_t Part, bool AllowFloating,
                                                  TRect& R) {
  int32_t d = -1;
  Item2FirstDrawItem(ItemNo, d);
  if (d < 0) return false;
  // Part counts draw items from the item's first one. The 64-bit sum can't overflow for a large
  // Part, and the check of ItemNo below rejects a part that runs into the next item.
  const int64_t index = static_cast<int64_t>(d) + Part;
  if (Part < 0 || index >= DrawItems->Count()) return false;
  const TLMDrawLineInfo* di = DrawItems->Get(static_cast<int32_t>(index));
  if (di->ItemNo != ItemNo) return false;
  if (AllowFloating)
    R = Bounds(di->GetObjectLeft(), di->GetObjectTop(), di->GetObjectWidth(),
               di->GetObjectHeight());
  else
    R = Bounds(di->Left, di->Top, di->Width, di->Height);
  RotateRectFromDocToScreen(R, lmtrbAbsRoot);
  return true;
}

void TCustomLMFormattedData::GetCoordsOfDrawItem(int32_t DrawItemNo, int32_t DrawItemOffs,
                                                 int32_t& X, int32_t& Top, int32_t& Bottom) {
  const TLMDrawLineInfo* d = DrawItems->Get(DrawItemNo);
  // A stored size may reach the largest integer: the far edges saturate.
  Top = d->Top;
  Bottom = SaturatedAdd(d->Top, d->Height);
  X = d->Left;
  TCustomLMItemInfo* item = GetItem(d->ItemNo);
  if (item->StyleNo < 0 || d->Length <= 0) {
    // An object or empty draw item has two caret places, its left edge and its right edge.
    if (DrawItemOffs > GetOffsBeforeDrawItem(DrawItemNo)) X = SaturatedAdd(d->Left, d->Width);
    return;
  }
  auto* root = dynamic_cast<TCustomLMFormattedData*>(GetRootData());
  if (!root) root = this;
  TCanvas* canvas = root->GetFormatCanvasEx(root->GetCanvas());
  // Without a canvas or a style X stays at the left edge, while Top and Bottom are already valid.
  if (!canvas || !GetLMStyle()) return;
  const std::vector<int32_t> pcp = CaretPositions(*canvas, DrawItemNo, canvas != root->GetCanvas());
  if (pcp.empty()) return;
  // An offset inside characters no draw item shows counts as the draw item's start.
  const int32_t index =
      std::clamp<int32_t>(DrawItemOffs - 1, 0, static_cast<int32_t>(pcp.size()) - 1);
  X = d->Left + pcp[static_cast<size_t>(index)];
}

void TCustomLMFormattedData::GetCoordsOf(int32_t ItemNo, int32_t Offs, int32_t& X, int32_t& Top,
                                         int32_t& Bottom) {
  int32_t no = -1, offs = 0;
  Item2DrawItem(ItemNo, Offs, no, offs, lmdpBetterBelow);
  // When the position maps to no draw item, X, Top and Bottom are left as the caller had them.
  if (no >= 0) GetCoordsOfDrawItem(no, offs, X, Top, Bottom);
}

// ---- Rotation and vertical alignment ----

void TCustomLMFormattedData::RotateCoordsFromScreenToDoc(int32_t& X, int32_t& Y, bool AlwaysLocal,
                                                         bool ParentInplace) {
  TLMDocRotation rotation;
  int32_t w, h;
  TLMVerticalAlign align = lmveraTop;
  // With ParentInplace the absolute parent's rotation is applied to this document's own size.
  // AlwaysLocal uses just the document's own rotation, and the remaining case uses the effective
  // one.
  if (ParentInplace) {
    TCustomLMData* parent = GetAbsoluteParentData();
    rotation = parent ? parent->GetRealRotation(true) : GetRealRotation(true);
    w = GetWidth();
    h = GetHeight();
  } else if (AlwaysLocal) {
    rotation = GetRotation();
    GetPrerotatedSize(w, h);
    align = GetVerticalAlign();
  } else {
    rotation = GetRealRotation(false);
    if (rotation == lmrotNone && (GetParentData() || GetRotation() == lmrotNone)) return;
    w = GetWidth();
    h = GetHeight();
    align = GetVerticalAlign();
  }
  // The free space that vertical alignment distributes, measured along the side the lines stack
  // on; it is negative when the text is taller than the area.
  const int64_t dw = static_cast<int64_t>(w) - DocumentHeight;
  const int64_t dh = static_cast<int64_t>(h) - DocumentHeight;
  int64_t x = X, y = Y;
  switch (rotation) {
    case lmrotNone:
      if (align == lmveraMiddle) y -= dh / 2;
      if (align == lmveraBottom) y -= dh;
      break;
    // Undoes a quarter turn: with w = 200 and top alignment, the screen point (30, 50) becomes
    // (50, 170). RotateCoordsFromDocToScreen takes that back to (30, 50). The alignment shift is
    // removed before the turn, as it is added after the turn on the way out.
    case lmrot90: {
      if (align == lmveraMiddle) x += dw / 2;
      if (align == lmveraBottom) x += dw;
      const int64_t nx = y, ny = w - x;
      x = nx;
      y = ny;
      break;
    }
    case lmrot180:
      if (align == lmveraMiddle) y += dh / 2;
      if (align == lmveraBottom) y += dh;
      x = w - x;
      y = h - y;
      break;
    case lmrot270: {
      if (align == lmveraMiddle) x -= dw / 2;
      if (align == lmveraBottom) x -= dw;
      const int64_t nx = h - y, ny = x;
      x = nx;
      y = ny;
      break;
    }
  }
  X = static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
  Y = static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));
}

void TCustomLMFormattedData::RotateCoordsFromScreenToDocAbs(int32_t& X, int32_t& Y) {
  int32_t px = 0, py = 0;
  if (auto* parent = dynamic_cast<TCustomLMFormattedData*>(GetAbsoluteParentData());
      parent && parent != this) {
    // The ancestors convert the point first, from the outermost inwards, because each document's
    // rotation applies in the space of the one that holds it.
    parent->RotateCoordsFromScreenToDocAbs(X, Y);
    parent->GetOriginEx(px, py);
  }
  int32_t ox, oy;
  GetOriginEx(ox, oy);
  X += px - ox;
  Y += py - oy;
  RotateCoordsFromScreenToDoc(X, Y, true, false);
}

void TCustomLMFormattedData::RotateCoordsFromDocToScreen(int32_t& X, int32_t& Y,
                                                         TLMTransformBase Base) {
  TCustomLMData* parentData = Base == lmtrbAbsRoot ? GetAbsoluteParentData() : GetParentData();
  auto* parent = dynamic_cast<TCustomLMFormattedData*>(parentData);
  // A document that is its own parent would recurse forever.
  if (parent == this) parent = nullptr;
  TLMDocRotation rotation;
  int32_t w, h;
  if (Base == lmtrbRoot) {
    rotation = GetRealRotation(true);
    w = GetWidth();
    h = GetHeight();
  } else {
    rotation = GetRotation();
    GetPrerotatedSize(w, h);
  }
  const TLMVerticalAlign align = GetVerticalAlign();
  const int64_t dw = static_cast<int64_t>(w) - DocumentHeight;
  const int64_t dh = static_cast<int64_t>(h) - DocumentHeight;
  int64_t x = X, y = Y;
  switch (rotation) {
    case lmrot90: {
      const int64_t nx = w - y, ny = x;
      x = nx;
      y = ny;
      if (align == lmveraMiddle) x -= dw / 2;
      if (align == lmveraBottom) x -= dw;
      break;
    }
    case lmrot180:
      x = w - x;
      y = h - y;
      if (align == lmveraMiddle) y -= dh / 2;
      if (align == lmveraBottom) y -= dh;
      break;
    case lmrot270: {
      const int64_t nx = y, ny = h - x;
      x = nx;
      y = ny;
      if (align == lmveraMiddle) x += (dw + 1) / 2;
      if (align == lmveraBottom) x += dw;
      break;
    }
    case lmrotNone:
      // An unrotated document inside another gets its alignment shift just for the local base.
      if (!parent || Base == lmtrbLocal) {
        if (align == lmveraMiddle) y += (dh + 1) / 2;
        if (align == lmveraBottom) y += dh;
      }
      break;
  }
  X = static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
  Y = static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));
  // The local base ends here. For the others the point moves into the parent's coordinates, and
  // the parent repeats the same steps up to the outermost document.
  if (parent && Base != lmtrbLocal) {
    int32_t ox, oy, px, py;
    GetOriginEx(ox, oy);
    parent->GetOriginEx(px, py);
    X += ox - px;
    Y += oy - py;
    parent->RotateCoordsFromDocToScreen(X, Y, Base);
  }
}

void TCustomLMFormattedData::RotateRectFromDocToScreen(TRect& R, TLMTransformBase Base) {
  RotateCoordsFromDocToScreen(R.Left, R.Top, Base);
  RotateCoordsFromDocToScreen(R.Right, R.Bottom, Base);
  // Turned corners can change sides. With a local quarter turn, w = 200 and top alignment, (10,
  // 20)-(50, 40) gives (180, 10) and (160, 50), which has to be put in order as (160, 10)-(180,
  // 50).
  if (R.Left > R.Right) std::swap(R.Left, R.Right);
  if (R.Top > R.Bottom) std::swap(R.Top, R.Bottom);
}

// ---- Checkpoints and hyperlinks ----

void TCustomLMFormattedData::GetCheckpointXY(TLMCPInfo* CheckpointData, int32_t& X, int32_t& Y) {
  if (!CheckpointData) RaiseLMError(TLMMessage::ParameterNil);
  // A checkpoint not yet attached to an item lies at the end of the document.
  if (CheckpointData == NotAddedCP) {
    X = 0;
    Y = DocumentHeight;
    return;
  }
  // A checkpoint's place is read from its item's draw item, so the document has to be formatted; a
  // number that no longer fits the list raises an error too.
  TCustomLMItemInfo* item = CheckpointData->ItemInfo;
  if (!item || item->DrawItemNo < 0 || !DrawItems || item->DrawItemNo >= DrawItems->Count())
    RaiseLMError(TLMMessage::MustBeFormatted);
  X = DrawItems->Get(item->DrawItemNo)->Left;
  Y = DrawItems->Get(item->DrawItemNo)->Top;
}

int32_t TCustomLMFormattedData::GetCheckpointYEx(TLMCPInfo* CheckpointData) {
  int32_t x = 0, y = 0;
  GetCheckpointXY(CheckpointData, x, y);
  return y;
}

int32_t TCustomLMFormattedData::GetJumpPointItemNo(int32_t id) {
  TLMStyle* style = GetLMStyle();
  // Callers pass ids raised by FFirstJumpNo, while items hold the plain number: with a first
  // number of 100, id 103 looks for 3. The first matching item wins.
  const int64_t jump = static_cast<int64_t>(id) - FFirstJumpNo;
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    TCustomLMItemInfo* item = GetItem(i);
    if (item->GetJumpID() == jump && item->GetBoolValueEx(lmbpJump, style)) return i;
  }
  return -1;
}

int32_t TCustomLMFormattedData::GetJumpPointY(int32_t id) {
  const int32_t itemNo = GetJumpPointItemNo(id);
  if (itemNo < 0) return -1;
  const int32_t d = GetItem(itemNo)->DrawItemNo;
  // -1 covers both an unknown id and a link whose item is not laid out.
  if (d < 0 || !DrawItems || d >= DrawItems->Count()) return -1;
  return DrawItems->Get(d)->Top;
}

// Searches depth first in item order and stops at the first match; LMData stays null when there is
// none. Hidden items are skipped along with their sub-documents, unlike in GetJumpPointItemNo.
void TCustomLMFormattedData::GetJumpPointLocation(int32_t id, TCustomLMFormattedData*& LMData,
                                                  int32_t& ItemNo) {
  LMData = nullptr;
  ItemNo = -1;
  TLMStyle* style = GetLMStyle();
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    if (IsItemHiddenInView(i)) continue;
    TCustomLMItemInfo* item = GetItem(i);
    if (item->GetBoolValueEx(lmbpJump, style) &&
        static_cast<int64_t>(item->GetJumpID()) + FFirstJumpNo == id) {
      LMData = this;
      ItemNo = i;
      return;
    }
    // Holds the place in the item's sub-documents between the first call and the next ones; a
    // fresh one is needed for each item.
    std::unique_ptr<TLMStoreSubLMData> store;
    for (TPersistent* sub = item->GetSubLMData(store, lmdFirst); sub;
         sub = item->GetSubLMData(store, lmdNext)) {
      // A cell being edited holds its links in its editor's document.
      auto* doc = dynamic_cast<TCustomLMData*>(sub);
      if (auto* data = dynamic_cast<TCustomLMFormattedData*>(doc ? doc->GetLMData() : nullptr)) {
        data->GetJumpPointLocation(id, LMData, ItemNo);
        // The nested call clears LMData before searching, so a non-null value means it found the
        // link.
        if (LMData) return;
      }
    }
  }
}

// ---- The chosen sub-document ----

void TCustomLMFormattedData::AssignChosenLMData(TCustomLMData*, TCustomLMItemInfo*) {}
void TCustomLMFormattedData::SilentReplaceChosenLMData(TCustomLMData*) {}
void TCustomLMFormattedData::UnassignChosenLMData(TCustomLMData*) {
  State.Include(lmstForceStyleChangeEvent);
}

void TCustomLMFormattedData::ChooseMe() {
  TCustomLMData* absRoot = GetAbsoluteRootData();
  if (absRoot && absRoot->GetFlags().Contains(lmflRootEditor)) return;
  TCustomLMData* parent = GetParentData();
  // Nothing to do for a document without a parent or one already chosen.
  if (!parent || parent->GetChosenLMData() == this) return;
  int32_t itemNo = -1;
  TLMStoreSubLMData* location = nullptr;
  GetParentInfo(itemNo, location);
  // The location comes back as a raw pointer that this method must free; it is wrapped at once so
  // that each way out releases it.
  std::unique_ptr<TLMStoreSubLMData> owned(location);
  if (itemNo >= 0 && owned && itemNo < parent->GetItemCount())
    parent->GetItem(itemNo)->ChooseSubLMData(owned.get());
}

// ---- Soft page breaks ----

void TCustomLMFormattedData::AssignSoftPageBreaks(ILMSoftPageBreakSource* Source) {
  // The old breaks go first and a new list is made even without a source, so a null source leaves
  // an empty list.
  ClearSoftPageBreaks();
  EditInteraction().FSoftPageBreaks = std::make_unique<TLMSoftPageBreakList>();
  if (Source)
    for (int32_t page = 2; page <= Source->GetPageCount(); ++page)
      AssignSoftPageBreak(Source, page);
  if (GetOptions().Contains(lmoShowPageBreaks)) Invalidate();
}

void TCustomLMFormattedData::AssignSoftPageBreak(ILMSoftPageBreakSource* Source, int32_t PageNo) {
  // A single page can be assigned without AssignSoftPageBreaks having made the list.
  if (!Interaction().FSoftPageBreaks)
    EditInteraction().FSoftPageBreaks = std::make_unique<TLMSoftPageBreakList>();
  // The source passes a complex break to the item itself, so it gets no entry in the list.
  if (Source->IsComplexSoftPageBreak(PageNo)) {
    Source->AssignComplexSoftPageBreakToItem(PageNo, this);
    return;
  }
  auto info = std::make_unique<TLMSoftPageBreakInfo>();
  Source->GetFirstItemOnPageEx(PageNo, info->ItemNo, info->Offset, info->ExtraData);
  // The entry is released to the list once it is filled in; if the source throws before that, it
  // is still freed here.
  Interaction().FSoftPageBreaks->Add(info.release());
}

}  // namespace lectara
