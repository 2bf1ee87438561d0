// Queries of the editing data about the selection (the caret where there is none), where the
// caret stands on its line, and where a search starts.
#include "editor/LMELMData.h"

#include "document/LMMarkerItem.h"

namespace lectara {

// Returns the one item that the selection covers from edge to edge, or -1. Edges that merely touch
// a neighbour are pulled in first: a selection from the end of item 3 to the start of item 5 gives
// s = e = 4, so the result is 4. A partly covered item fails the last comparison.
int32_t TLMEditLMData::GetWholeSelectedItem() {
  int32_t s = -1, so = 0, e = -1, eo = 0;
  GetSelectionBounds(s, so, e, eo, true);
  const int32_t count = GetItemCount();
  if (s < 0 || e < 0 || s >= count || e >= count) return -1;
  if (so >= GetOffsAfterItem(s)) {
    if (s + 1 >= count) return -1;
    ++s;
    so = GetOffsBeforeItem(s);
  }
  if (eo <= GetOffsBeforeItem(e)) {
    if (e == 0) return -1;
    --e;
    eo = GetOffsAfterItem(e);
  }
  if (s != e || so != GetOffsBeforeItem(s) || eo != GetOffsAfterItem(s)) return -1;
  return s;
}

// Outside the cases left to the base class, the search starts at the caret. strt can come back as
// GetItemCount() or -1 when the caret stands at the very end or start; offs then still belongs to
// the item just left.
void TLMEditLMData::SrchStart(bool Down, bool FromStart, bool SmartStart, int32_t& strt,
                              int32_t& offs) {
  if (FromStart || (SmartStart && SelectionExists(true, false))) {
    TLumetraLMData::SrchStart(Down, FromStart, SmartStart, strt, offs);
    return;
  }
  strt = GetCurItemNo();
  offs = GetOffsetInCurItem();
  const int32_t count = GetItemCount();
  if (strt < 0 || strt >= count) {
    TLumetraLMData::SrchStart(Down, FromStart, SmartStart, strt, offs);
    return;
  }
  // At an item's edge nothing of it lies ahead in the search direction, so the start moves to the
  // near edge of the next item that way.
  if (Down && offs >= GetOffsAfterItem(strt)) {
    ++strt;
    if (strt < count) offs = GetOffsBeforeItem(strt);
  } else if (!Down && offs <= GetOffsBeforeItem(strt)) {
    --strt;
    if (strt >= 0) offs = GetOffsAfterItem(strt);
  }
}

void TLMEditLMData::GetSelectionBoundsEx(int32_t& StartItemNo, int32_t& StartItemOffs,
                                         int32_t& EndItemNo, int32_t& EndItemOffs,
                                         bool Normalize) {
  if (SelectionExists(false, false)) {
    TLumetraLMData::GetSelectionBoundsEx(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs,
                                         Normalize);
    return;
  }
  StartItemNo = EndItemNo = GetCurItemNo();
  StartItemOffs = EndItemOffs = GetOffsetInCurItem();
}

void TLMEditLMData::GetSelStart(int32_t& DINo, int32_t& DIOffs) {
  TLumetraLMData::GetSelStart(DINo, DIOffs);
  // CaretOffs indexes CharEnds, so it is checked against its size; out of range, the base class's
  // result stands.
  if (DINo >= 0 || CaretOffs < 0 || CaretOffs >= static_cast<int32_t>(CharEnds.size())) return;
  DINo = CharEnds[static_cast<size_t>(CaretOffs)].DrawItemNo;
  DIOffs = CharEnds[static_cast<size_t>(CaretOffs)].Offset;
}

void TLMEditLMData::GetSelBounds(int32_t& StartNo, int32_t& EndNo, int32_t& StartOffs,
                                 int32_t& EndOffs, bool Normalize) {
  if (FSelStartNo >= 0 && FSelEndNo >= 0) {
    TLumetraLMData::GetSelBounds(StartNo, EndNo, StartOffs, EndOffs, Normalize);
    return;
  }
  StartNo = EndNo = CaretDrawItemNo;
  const bool caret = CaretOffs >= 0 && CaretOffs < static_cast<int32_t>(CharEnds.size());
  StartOffs = EndOffs = caret ? CharEnds[static_cast<size_t>(CaretOffs)].Offset : -1;
}

// Index must be valid in CharEnds; it is not checked here.
int32_t TLMEditLMData::GetCharPosItemOffs(int32_t Index) {
  const TLMCharPos& p = CharEnds[static_cast<size_t>(Index)];
  const TLMDrawLineInfo* d = DrawItems->Get(p.DrawItemNo);
  if (GetItem(d->ItemNo)->StyleNo < 0) return p.Offset;
  // Both offsets count from 1: a draw item starting at 11 with position 3 in it gives 13.
  return d->Offs + p.Offset - 1;
}

namespace {
bool IsMarker(TCustomLMData& D, int32_t ItemNo) {
  return D.GetItem(ItemNo)->StyleNo == TLMMarkerItemInfo::MarkerStyleNo;
}
}  // namespace

bool TLMEditLMData::IsCaretLineLast() {
  return !CharEnds.empty() && CharEnds.back().DrawItemNo == DrawItems->Count() - 1;
}

void TLMEditLMData::MovePosOffMarker(int32_t& ItemNo, int32_t& Offs, bool Forward) {
  if (ItemNo < 0 || ItemNo >= GetItemCount() || !IsMarker(*this, ItemNo)) return;
  // With the marker as item 4, offset 1 goes to the start of item 5, and offset 0 without Forward
  // to the end of item 3. A marker that is the last item leaves the position unchanged on this
  // branch.
  if (Offs == 1 || Forward || ItemNo == 0) {
    if (ItemNo + 1 >= GetItemCount()) return;
    ++ItemNo;
    Offs = GetOffsBeforeItem(ItemNo);
  } else {
    --ItemNo;
    Offs = GetOffsAfterItem(ItemNo);
  }
}

}  // namespace lectara
