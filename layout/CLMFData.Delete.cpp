// Deleting items and whole paragraphs of a formatted document, keeping its layout and the
// remembered item and draw-item numbers consistent; the control's coordinates.
#include <algorithm>

#include "layout/CLMFData.h"
#include "platform/Controls.h"

namespace lectara {

namespace {

// A hovered or clicked draw item from the laid-out-again range on, where the new lines came
// out with another number of draw items than the old ones less the deleted: moved by the
// deleted draw items alone it would name another draw item, so it is forgotten.
void ForgetFromDrawItem(int32_t& Index, int32_t FirstRelaid) {
  if (Index >= FirstRelaid) Index = -1;
}

}  // namespace

void TCustomLMFormattedData::AdjustIndexAfterDelete(int32_t& Index, int32_t First, int32_t Last) {
  if (Index < First) return;
  Index = Index > Last ? Index - (Last - First + 1) : -1;
}

TPoint TCustomLMFormattedData::ClientToScreen(const TPoint& p) {
  TWinControl* control = GetParentControl();
  return control ? control->ClientToScreen(p) : p;
}

TPoint TCustomLMFormattedData::ScreenToClient(const TPoint& p) {
  TWinControl* control = GetParentControl();
  return control ? control->ScreenToClient(p) : p;
}

void TCustomLMFormattedData::DeleteItems(int32_t FirstItemNo, int32_t Count) {
  Deselect(nullptr, true);
  TCustomLMData::DeleteItems(FirstItemNo, Count);
}

void TCustomLMFormattedData::DeleteParas(int32_t FirstItemNo, int32_t LastItemNo) {
  const int32_t count = GetItemCount();
  if (GetItemsShared() || count == 0) return;
  FirstItemNo = std::clamp(FirstItemNo, 0, count - 1);
  LastItemNo = std::clamp(LastItemNo, FirstItemNo, count - 1);
  int32_t first = 0, last = 0;
  ExpandToPara(FirstItemNo, LastItemNo, first, last);
  // The paragraphs beside the deleted ones are laid out again: they meet anew.
  int32_t f = first > 0 ? first - 1 : first;
  int32_t l = last < count - 1 ? last + 1 : last;
  ExpandToParasNonHidden(f, l, f, l);
  // Only a laid-out document has draw items to note.
  const bool formatted = DrawItems->Count() > 0 && LastItemFormatted >= count - 1;
  int32_t reFirstDI = -1, reLastDI = -1, delFirstDI = -1, delLastDI = -1;
  if (formatted) {
    Item2FirstDrawItem(f, reFirstDI);
    Item2LastDrawItem(l, reLastDI);
    Item2FirstDrawItem(first, delFirstDI);
    Item2LastDrawItem(last, delLastDI);
  }
  const int32_t drawCountLeft =
      DrawItems->Count() -
      (delFirstDI >= 0 && delLastDI >= delFirstDI ? delLastDI - delFirstDI + 1 : 0);
  // Deselecting drops the focused item number: it is kept over the deletion.
  int32_t focused = Interaction().FocusedItemNo;
  DeleteItems(first, last - first + 1);
  if (TLMInteractionState* state = MadeInteraction()) {
    AdjustIndexAfterDelete(focused, first, last);
    state->FocusedItemNo = focused;
    if (formatted) {
      // Hidden paragraphs alone have no draw items: the numbers stay.
      if (delFirstDI >= 0 && delLastDI >= delFirstDI) {
        AdjustIndexAfterDelete(state->LastDIMovedAbove, delFirstDI, delLastDI);
        AdjustIndexAfterDelete(state->FClickedDrawItemNo, delFirstDI, delLastDI);
      }
    } else {
      state->LastDIMovedAbove = -1;
      state->FClickedDrawItemNo = -1;
    }
  }
  if (!formatted) return;
  // Nothing left to lay out: the document's layout is empty.
  if (GetItemCount() == 0) {
    ClearTemporal();
    Invalidate();
  } else if (reFirstDI >= 0 && reLastDI >= reFirstDI) {
    FormatParasExact(reFirstDI, reLastDI, -(last - first + 1), false);
    if (DrawItems->Count() != drawCountLeft)
      if (TLMInteractionState* state = MadeInteraction()) {
        ForgetFromDrawItem(state->LastDIMovedAbove, reFirstDI);
        ForgetFromDrawItem(state->FClickedDrawItemNo, reFirstDI);
      }
  }
  // The hyperlinks below were numbered in the old draw-item order.
  ClearJumps(true);
  int32_t jumpNo = 0;
  BuildJumps(jumpNo);
}

}  // namespace lectara
