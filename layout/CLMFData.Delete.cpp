// Deleting items and whole paragraphs of a formatted document, keeping its layout and the
// remembered item and draw-item numbers consistent; the control's coordinates.
#include <algorithm>

#include "layout/CLMFData.Delete.h"
#include "platform/Controls.h"

namespace lectara {

namespace {

// An index below First stays, one above Last moves down over the deleted range, one inside
// it names nothing any more.
void AdjustIndexAfterDelete(int32_t& Index, int32_t First, int32_t Last) {
  if (Index < First) return;
  Index = Index > Last ? Index - (Last - First + 1) : -1;
}

// A hovered or clicked draw item inside the laid-out-again range names another one afterwards
// (the range is numbered anew), so it is forgotten.
void ForgetFromDrawItem(int32_t& Index, int32_t FirstRelaid) {
  if (Index >= FirstRelaid) Index = -1;
}

}  // namespace

TPoint DataClientToScreen(TCustomLMFormattedData& Data, TPoint p) {
  TWinControl* control = Data.GetParentControl();
  return control ? control->ClientToScreen(p) : p;
}

TPoint DataScreenToClient(TCustomLMFormattedData& Data, TPoint p) {
  TWinControl* control = Data.GetParentControl();
  return control ? control->ScreenToClient(p) : p;
}

void DeleteItemsDeselecting(TCustomLMFormattedData& Data, int32_t FirstItemNo, int32_t Count) {
  Data.Deselect(nullptr, true);
  Data.TCustomLMData::DeleteItems(FirstItemNo, Count);
}

void DeleteParas(TCustomLMFormattedData& D, int32_t FirstItemNo, int32_t LastItemNo) {
  const int32_t count = D.GetItemCount();
  if (D.GetItemsShared() || count == 0) return;
  FirstItemNo = std::clamp(FirstItemNo, 0, count - 1);
  LastItemNo = std::clamp(LastItemNo, FirstItemNo, count - 1);
  // 1.
  int32_t first = 0, last = 0;
  D.ExpandToPara(FirstItemNo, LastItemNo, first, last);
  // 2.
  int32_t f = first > 0 ? first - 1 : first;
  int32_t l = last < count - 1 ? last + 1 : last;
  D.ExpandToParasNonHidden(f, l, f, l);
  // 3. Only a laid-out document has draw items to note.
  const bool formatted = D.DrawItems->Count() > 0 && D.LastItemFormatted >= count - 1;
  // Draw items of the deleted range need no note: they lie inside the laid-out-again one.
  int32_t reFirstDI = -1, reLastDI = -1;
  if (formatted) {
    D.Item2FirstDrawItem(f, reFirstDI);
    D.Item2LastDrawItem(l, reLastDI);
  }
  // 4. Deselecting drops the focused item number: it is kept over the deletion.
  int32_t focused = D.Interaction().FocusedItemNo;
  DeleteItemsDeselecting(D, first, last - first + 1);
  // 5.
  if (TLMInteractionState* state = D.MadeInteraction()) {
    AdjustIndexAfterDelete(focused, first, last);
    state->FocusedItemNo = focused;
    if (formatted) {
      ForgetFromDrawItem(state->LastDIMovedAbove, reFirstDI);
      ForgetFromDrawItem(state->FClickedDrawItemNo, reFirstDI);
    } else {
      state->LastDIMovedAbove = -1;
      state->FClickedDrawItemNo = -1;
    }
  }
  if (!formatted) return;
  // 6. Nothing left to lay out: the document's layout is empty.
  if (D.GetItemCount() == 0) {
    D.ClearTemporal();
    D.Invalidate();
  } else if (reFirstDI >= 0 && reLastDI >= reFirstDI) {
    D.FormatParasExact(reFirstDI, reLastDI, -(last - first + 1), false);
  }
  // 7.
  D.ClearJumps(true);
  int32_t jumpNo = 0;
  D.BuildJumps(jumpNo);
}

}  // namespace lectara
