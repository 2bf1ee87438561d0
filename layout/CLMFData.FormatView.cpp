// Around the formatting pass: the view kept by item across a resize and the selection across
// every rebuild of the lines, one draw item's width changed without a pass, the hiding
// notification, and the formatting stream.
#include "layout/CLMFData.h"

#include <algorithm>
#include <vector>

#include "foundation/LMScopeExit.h"
#include "layout/LMFormatState.h"
#include "platform/SysUtils.h"

namespace lectara {

// ---- The view kept by item ----

void TCustomLMFormattedData::StoreFormatView(bool OnlyResized, bool OnlyTail, bool NoScroll,
                                             TLMFormatView& View) {
  // The selection is held as draw-item numbers, which name other text once the lines are
  // rebuilt: every pass but one that only appends lines keeps it by item, its direction too.
  if (!OnlyTail) {
    View.SelectionStored = true;
    StoreSelBounds(View.SelStartNo, View.SelEndNo, View.SelStartOffs, View.SelEndOffs, false);
  }
  // The scroll position is kept by item for a resize that is allowed to scroll; otherwise
  // TopItemNo stays as the caller set it, and RestoreFormatView skips its scroll when that is
  // negative.
  if (!OnlyResized || NoScroll) return;
  const int32_t count = DrawItems->Count();
  // With no draw items count - 1 is -1, so k comes out negative and the next test leaves before
  // the list is read.
  int32_t k = std::min(GetDrawItemNo(GetVOffs(), 1), count - 1);
  if (k < 0 || !DrawItems->Get(k)) return;
  const int32_t itemNo = DrawItems->Get(k)->ItemNo;
  while (k > 0 && DrawItems->Get(k - 1)->ItemNo == itemNo) --k;
  View.TopItemNo = itemNo;
  // The distance is taken from the item's first draw item, because the item may wrap into a
  // different number of them at the new width. With that draw item at 400 and the scroll at 460
  // the delta is 60; if it lands at 520 after the pass, the view scrolls to 580.
  View.TopDelta = GetVOffs() - DrawItems->Get(k)->Top;
}

void TCustomLMFormattedData::RestoreFormatView(bool OnlyResized, bool NoScroll, bool OnlyTail,
                                               int32_t OldVOffs, const TLMFormatView& View) {
  if (OnlyResized && !NoScroll && View.TopItemNo >= 0) {
    // The item may have gone or have no draw item after the pass; -1 then sends the view to the
    // top of the document.
    const int32_t first =
        View.TopItemNo < GetItemCount() ? GetItem(View.TopItemNo)->DrawItemNo : -1;
    if (first >= 0 && first < DrawItems->Count())
      ScrollTo(DrawItems->Get(first)->Top + View.TopDelta, false);
    else
      ScrollTo(0, false);
  }
  // Runs after the scroll above, because controls are placed relative to the current scroll
  // offsets.
  AdjustChildrenCoords();
  if (OnlyTail) ScrollTo(GetOptions().Contains(lmoScrollToEnd) ? DocumentHeight : OldVOffs, false);
  if (View.SelectionStored) {
    RestoreSelBounds(View.SelStartNo, View.SelEndNo, View.SelStartOffs, View.SelEndOffs);
    // An end whose item is gone (or not laid out) leaves no selection rather than half a one.
    if (FSelStartNo < 0 || FSelEndNo < 0) {
      FSelStartNo = -1;
      FSelEndNo = -1;
    }
  }
}

// ---- One draw item's width ----

void TCustomLMFormattedData::ChangeDItemWidth(int32_t DItemNo, int32_t NewWidth) {
  // Patches one line in place instead of formatting again: it finds the line's draw items, puts
  // them in visual order, works out the alignment that applies to this line, then moves the
  // neighbours or takes the difference out of stretched spaces. AdjustItemsPrintingWidth relies on
  // it for widths known only per page.
  TLMDrawLineInfo* changed = DrawItems->Get(DItemNo);
  int32_t delta = NewWidth - changed->Width;
  changed->Width = NewWidth;
  if (delta == 0) return;
  const int32_t count = DrawItems->Count();
  int32_t first = DItemNo, last = DItemNo;
  while (first > 0 && !DrawItems->Get(first)->FromNewLine) --first;
  while (last + 1 < count && !DrawItems->Get(last + 1)->FromNewLine) ++last;
  std::vector<TLMDrawLineInfo*> line;
  for (int32_t i = first; i <= last; ++i) line.push_back(DrawItems->Get(i));
  // The list holds reading order, which can differ from left-to-right order in bidirectional text.
  // The shifts below need "left of" and "right of" to be index ranges.
  std::stable_sort(
      line.begin(), line.end(),
      [](const TLMDrawLineInfo* a, const TLMDrawLineInfo* b) { return a->Left < b->Left; });
  const int32_t paraNo = GetParaNoNonHidden(changed->ItemNo);
  const TParaInfo* para = GetLMStyle()->GetParaStyles().Items(paraNo);
  const bool rtl = GetParaBiDiMode(paraNo) == lmbdRightToLeft;
  const TLMAlignment a = para->GetAlignment();
  const auto spread = [](TLMAlignment m) { return m == lmaJustify || m == lmaDistribute; };
  // f is the alignment for the last line of a justified or distributed paragraph; by default it
  // follows the reading direction.
  TLMAlignment f = rtl ? lmaRight : lmaLeft;
  switch (para->GetLastLineAlignment()) {
    case lmllaLeft:
      f = lmaLeft;
      break;
    case lmllaRight:
      f = lmaRight;
      break;
    case lmllaCenter:
      f = lmaCenter;
      break;
    case lmllaJustify:
      f = a;
      break;
    case lmllaDefault:
      break;
  }
  TLMAlignment m = a;
  if (spread(a)) {
    // A line is inner when another line of the same paragraph follows. Unless
    // LastLineOnlyAtParaEnd is set, the start of a paragraph section ends the run as well. Inner
    // lines stay spread, the last one takes f.
    const bool inner = last + 1 < count && !IsDrawItemParaStart(last + 1) &&
                       (LastLineOnlyAtParaEnd || !IsDrawItemParaSectionStart(last + 1));
    m = inner ? a : f;
    // Without spaces there is nothing to stretch, so the line sits at its reading side.
    if (spread(m) && std::none_of(line.begin(), line.end(),
                                  [](const TLMDrawLineInfo* d) { return d->GetSpaceCount() != 0; }))
      m = rtl ? lmaRight : lmaLeft;
  }
  const auto position = std::find(line.begin(), line.end(), changed) - line.begin();
  const auto shift = [&](int32_t from, int32_t to, int32_t by) {
    for (int32_t i = from; i < to; ++i) line[i]->Left += by;
  };
  const int32_t n = static_cast<int32_t>(line.size());
  const int32_t at = static_cast<int32_t>(position);
  switch (m) {
    case lmaLeft:
      shift(at + 1, n, delta);
      return;
    case lmaRight:
      // The right edge stays fixed: the changed item and those left of it move by the whole
      // difference.
      shift(0, at + 1, -delta);
      return;
    case lmaCenter:
      // The two parts add up to delta even when it is odd: growing by 5 moves the left part 2 to
      // the left and the right part 3 to the right.
      shift(0, at + 1, -(delta / 2));
      shift(at + 1, n, delta - delta / 2);
      return;
    case lmaJustify:
    case lmaDistribute:
      break;
  }
  int32_t s = 0;
  for (const TLMDrawLineInfo* d : line)
    if (d->GetSpaceCount() != 0) s += d->Width - d->GetTextWidth();
  if (s > 0) {
    int32_t x = line.front()->Left;
    for (TLMDrawLineInfo* d : line) {
      d->Left = x;
      if (delta != 0 && d->GetSpaceCount() != 0) {
        const int32_t extra = d->Width - d->GetTextWidth();
        // Each item with spaces gives up a share of delta in proportion to its stretch, and both
        // totals shrink along the way so rounding leaves no remainder. For delta 10 and stretches
        // 20 and 10, the first gives 10 * 20 / 30 = 6 and the second 4 * 10 / 10 = 4. The product
        // is 64-bit to avoid overflow.
        const int32_t e = std::min(static_cast<int32_t>(int64_t{delta} * extra / s), extra);
        d->Width -= e;
        s -= extra;
        delta -= e;
      }
      x = d->Left + d->Width;
    }
  }
  // What the spaces did not absorb moves the whole line according to f: fully for right, by half
  // for centre, not at all for left.
  if (delta == 0) return;
  if (spread(f)) f = rtl ? lmaRight : lmaLeft;
  if (f == lmaRight)
    shift(0, n, -delta);
  else if (f == lmaCenter)
    shift(0, n, -(delta / 2));
}

// ---- Hiding ----

void TCustomLMFormattedData::Hiding() {
  for (int32_t i = 0; i < GetItemCount(); ++i) GetItem(i)->Hiding();
}

// ---- The formatting stream ----

void TCustomLMFormattedData::SaveFormattingToStream(TStream& Stream) {
  // The selection is written as none; the one shown is put back afterwards.
  TCustomLMData* shown = nullptr;
  if (TCustomLMData* root = GetAbsoluteRootData())
    if (TCustomLMData* chosen = root->GetTopLevelChosenLMData()) shown = chosen->GetSourceLMData();
  auto* shownData = dynamic_cast<TCustomLMFormattedData*>(shown);
  int32_t sNo = -1, sOffs = 0, eNo = -1, eOffs = 0;
  if (shownData) shownData->GetSelectionBoundsEx(sNo, sOffs, eNo, eOffs, false);
  // Runs on leaving the method, also when a stream write throws.
  TLMScopeExit restore([&] {
    if (!shownData) return;
    if (auto* editing = dynamic_cast<TCustomLMFormattedData*>(shownData->Edit()))
      if (sNo >= 0 && eNo >= 0) editing->SetSelectionBounds(sNo, sOffs, eNo, eOffs);
  });
  if (GetItemCount() > 0) SetSelectionBounds(0, GetOffsBeforeItem(0), 0, GetOffsBeforeItem(0));
  // LoadFormattingFromStream reads these four numbers and then the draw items in the same order;
  // change both together.
  WriteFormattingInt(Stream, LastItemFormatted);
  WriteFormattingInt(Stream, DocumentWidth);
  WriteFormattingInt(Stream, DocumentHeight);
  WriteFormattingInt(Stream, TextWidth);
  DrawItems->SaveToStream(Stream, *FItems);
}

// The items must be in place before this call: the stored index is checked against their count,
// and the draw items are loaded against them. In an empty document the index can only end as -1.
void TCustomLMFormattedData::LoadFormattingFromStream(TStream& Stream) {
  LastItemFormatted = ReadFormattingInt(Stream);
  DocumentWidth = ReadFormattingInt(Stream);
  DocumentHeight = ReadFormattingInt(Stream);
  TextWidth = ReadFormattingInt(Stream);
  // A stored index outside the items would be trusted by partial reformatting.
  if (LastItemFormatted < -1 || LastItemFormatted >= GetItemCount())
    LastItemFormatted = GetItemCount() - 1;
  DrawItems->LoadFromStream(Stream, *FItems);
}

}  // namespace lectara
