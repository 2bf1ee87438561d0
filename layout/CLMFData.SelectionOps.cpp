// Questions about the selection and the operations that select a unit: positions inside the
// selection, paragraph tests, the word under a point, a line, a control, and the selection's
// rectangle on the screen.
#include "layout/CLMFData.h"

#include <algorithm>
#include <memory>

#include "document/LMItem.h"
#include "platform/Controls.h"

namespace lectara {

namespace {

constexpr int32_t ListMarkerStyleNo = -11;

// Item positions compare by item number, then offset.
bool PosBefore(int32_t i1, int32_t o1, int32_t i2, int32_t o2) {
  return i1 < i2 || (i1 == i2 && o1 < o2);
}

// The data's own selection as normalised draw-item bounds that name existing draw items;
// False when it has none (a chosen sub-document's selection is not its own).
bool OwnDrawItemBounds(TCustomLMFormattedData& D, int32_t& S, int32_t& SO, int32_t& E,
                       int32_t& EO) {
  D.GetSelBounds(S, E, SO, EO, true);
  const int32_t count = D.DrawItems->Count();
  return S >= 0 && E >= 0 && S < count && E < count;
}

// The selection's rectangle in the client coordinates of the root control: the draw items
// from the start to the end of the selection (whole), clipped to the visible area; the
// visible area without a selection.
TRect SelectionRectInData(TCustomLMFormattedData& D) {
  if (auto* chosen = dynamic_cast<TCustomLMFormattedData*>(D.GetChosenLMData());
      chosen && chosen != &D)
    return SelectionRectInData(*chosen);
  int32_t S = -1, SO = 0, E = -1, EO = 0;
  if (D.SelectionExists(false, false)) {
    D.ResetSubCoords();
    if (OwnDrawItemBounds(D, S, SO, E, EO)) {
      const int32_t hOffs = D.GetHOffs(), vOffs = D.GetVOffs();
      TRect r{};
      bool any = false;
      for (int32_t i = S; i <= E; ++i) {
        const TLMDrawLineInfo* d = D.DrawItems->Get(i);
        const TRect one = Bounds(d->Left - hOffs, d->Top - vOffs, d->Width, d->Height);
        r = any ? Rect(std::min(r.Left, one.Left), std::min(r.Top, one.Top),
                       std::max(r.Right, one.Right), std::max(r.Bottom, one.Bottom))
                : one;
        any = true;
      }
      r = Rect(std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, D.GetWidth()),
               std::min(r.Bottom, D.GetHeight()));
      if (r.Right <= r.Left || r.Bottom <= r.Top) r = TRect{};  // nothing of it in view
      int32_t ox = 0, oy = 0;
      D.GetOrigin(ox, oy);
      return Bounds(r.Left + ox, r.Top + oy, r.Width(), r.Height());
    }
  }
  int32_t ox = 0, oy = 0;
  D.GetOriginEx(ox, oy);
  return Bounds(ox, oy, D.GetWidth(), D.GetHeight());
}

}  // namespace

bool TCustomLMFormattedData::Item_InsideSelection(int32_t ItemNo, int32_t ItemOffs,
                                                  bool IncludeBorders) {
  // A table selected in its parent counts as selected in every cell.
  int32_t ownerNo = -1;
  TLMStoreSubLMData* location = nullptr;
  GetParentInfo(ownerNo, location);
  std::unique_ptr<TLMStoreSubLMData> owned(location);
  if (ownerNo >= 0) {
    auto* parent = dynamic_cast<TCustomLMFormattedData*>(GetAbsoluteParentData());
    if (parent && parent != this && ownerNo < parent->GetItemCount() &&
        parent->Item_InsideSelection(ownerNo, 0, true))
      return true;
  }
  if (!SelectionExists(false, false)) return false;
  int32_t S = -1, SO = 0, E = -1, EO = 0;
  GetSelectionBounds(S, SO, E, EO, true);
  if (S < 0 || (S == E && SO == EO)) return false;
  if (IncludeBorders)
    return !PosBefore(ItemNo, ItemOffs, S, SO) && !PosBefore(E, EO, ItemNo, ItemOffs);
  return PosBefore(S, SO, ItemNo, ItemOffs) && PosBefore(ItemNo, ItemOffs, E, EO);
}

bool TCustomLMFormattedData::IsMultiParagraphSelection() {
  int32_t S = -1, SO = 0, E = -1, EO = 0;
  if (!SelectionExists(false, false) || !OwnDrawItemBounds(*this, S, SO, E, EO)) return false;
  for (int32_t i = S + 1; i <= E; ++i)
    if (IsDrawItemParaStart(i)) return true;
  return false;
}

bool TCustomLMFormattedData::IsWholeParagraphSelection() {
  if (!SelectionExists(false, false)) return false;
  int32_t S = -1, SO = 0, E = -1, EO = 0;
  GetSelectionBounds(S, SO, E, EO, true);
  if (S < 0 || E < 0 || S >= GetItemCount() || E >= GetItemCount()) return false;
  if (SO > GetOffsBeforeItem(S) || EO < GetOffsAfterItem(E)) return false;
  // The paragraph's text starts after its list marker.
  const int32_t prev = GetPrevNonHiddenItem(S);
  if (!IsParaStartNonHidden(S) && !(prev >= 0 && GetItemStyle(prev) == ListMarkerStyleNo))
    return false;
  const int32_t next = GetNextNonHiddenItem(E);
  return next < 0 || IsParaStartNonHidden(next);
}

void TCustomLMFormattedData::GetWordAtR(int32_t X, int32_t Y, TCustomLMFormattedData*& LMData,
                                        int32_t& ItemNo, TLMRawByteString& Word) {
  int32_t styleNo = 0, offs = 0;
  if (FindWordAtR(Word, X, Y, styleNo, ItemNo, offs, LMData)) return;
  ItemNo = -1;
  Word.clear();
}

void TCustomLMFormattedData::SelectLine(int32_t ItemNo, int32_t Offs) {
  int32_t no = -1, dOffs = 0;
  Item2DrawItem(ItemNo, Offs, no, dOffs, lmdpBetterBelow);
  if (no < 0 || no >= DrawItems->Count()) return;
  int32_t first = no, last = no;
  GetLineDrawItemRange(no, first, last);
  int32_t startItem = -1, startOffs = 0, endItem = -1, endOffs = 0;
  DrawItem2Item(first, GetOffsBeforeDrawItem(first), startItem, startOffs);
  DrawItem2Item(last, GetOffsAfterDrawItem(last), endItem, endOffs);
  if (startItem < 0 || endItem < 0) return;
  SetSelectionBounds(startItem, startOffs, endItem, endOffs);
}

bool TCustomLMFormattedData::SelectControl(TControl* AControl) {
  if (!AControl) return false;
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    TCustomLMItemInfo* item = GetItem(i);
    if (item->OwnsControl(AControl)) {
      auto* target = dynamic_cast<TCustomLMFormattedData*>(Edit());
      if (!target) target = this;
      target->SetSelectionBounds(i, 0, i, 1);
      target->Invalidate();
      return true;
    }
    if (item->StyleNo >= 0) continue;
    std::unique_ptr<TLMStoreSubLMData> store;
    for (TPersistent* sub = item->GetSubLMData(store, lmdFirst); sub;
         sub = item->GetSubLMData(store, lmdNext)) {
      auto* subData = dynamic_cast<TCustomLMData*>(sub);
      auto* formatted =
          subData ? dynamic_cast<TCustomLMFormattedData*>(subData->GetLMData()) : nullptr;
      if (formatted && formatted->SelectControl(AControl)) return true;
    }
  }
  return false;
}

TRect TCustomLMFormattedData::GetSelectionRect() {
  TRect r = SelectionRectInData(*this);
  if (TWinControl* control = GetParentControl()) {
    const TPoint p = control->ClientToScreen(TPoint{0, 0});
    r = Bounds(r.Left + p.X, r.Top + p.Y, r.Width(), r.Height());
  }
  return r;
}

void TCustomLMFormattedData::PaintSelectionHandles(TCustomLMFormattedData* LMData, TCanvas& Canvas,
                                                   int32_t XShift, int32_t YShift, int32_t FirstDI,
                                                   int32_t LastDI, bool InplaceOnMainCanvas) {
  if (TCustomLMFormattedData* root = GetFormattedOtherRoot())
    root->PaintSelectionHandles(LMData, Canvas, XShift, YShift, FirstDI, LastDI,
                                InplaceOnMainCanvas);
}

}  // namespace lectara
