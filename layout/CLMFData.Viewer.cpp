// What a formatted document offers the control that shows it: the search for the next
// focusable item, hyperlink numbering, scrolling a rectangle into view, XOR feedback and an
// item's mouse capture.
#include "layout/CLMFData.h"

#include "foundation/LMScopeExit.h"
#include "layout/LMDataList.h"
#include "platform/Controls.h"

namespace lectara {

// Supports the viewing control with focus search, link numbering, scrolling and drag feedback. The
// focus search and BuildJumps walk this document and pass into nested ones through the items.
// Feedback is one stored procedure whose XOR image is drawn and erased by the same call, with
// XorImageDrawn telling which state the screen is in. That flag, the mouse position, the captured
// item and the focused item number live in a shared interaction state. CancelResize ends a drag by
// undoing both the feedback and the capture.
TWinControl* TCustomLMFormattedData::GetEditor() { return nullptr; }

// ---- Keyboard focus ----

int32_t TCustomLMFormattedData::GetNextFocusedItem(int32_t ItemNo, bool GoForward,
                                                   TCustomLMFormattedData*& TopLevelLMData,
                                                   int32_t& TopLevelItemNo) {
  const int32_t count = GetItemCount();
  // Items may have gone since the number was stored, so one outside the list is dropped before the
  // search.
  if (TLMInteractionState* i = MadeInteraction();
      i && (i->FocusedItemNo < 0 || i->FocusedItemNo >= count))
    i->FocusedItemNo = -1;
  TLMStyle* style = GetLMStyle();
  const auto takesFocus = [&](int32_t i) {
    return !IsItemHiddenInView(i) && GetItem(i)->GetBoolValueEx(lmbpAllowsFocus, style);
  };
  // An item that cannot take the focus itself (a table) is searched again from inside.
  int32_t start;
  // With 5 items and ItemNo 2, the search starts at 3 if item 2 takes the focus itself, otherwise
  // at 2 again. An ItemNo of -1 starts at 0.
  if (GoForward) {
    if (ItemNo < 0)
      start = ItemNo + 1;
    else
      start = ItemNo < count && takesFocus(ItemNo) ? ItemNo + 1 : ItemNo;
    if (start < 0) start = 0;
  } else {
    // Going backward, a number outside the list means "after the last item": with 5 items, -1
    // becomes 5 and the search starts at 4.
    if (ItemNo < 0 || ItemNo > count) ItemNo = count;
    // The comparison with count comes first so that takesFocus is not asked about an item that
    // does not exist.
    start = ItemNo == count || takesFocus(ItemNo) ? ItemNo - 1 : ItemNo;
  }
  for (int32_t i = start; GoForward ? i < count : i >= 0; i += GoForward ? 1 : -1) {
    if (IsItemHiddenInView(i)) continue;
    TCustomLMItemInfo* item = GetItem(i);
    if (item->GetBoolValueEx(lmbpAllowsFocus, style)) {
      TopLevelLMData = this;
      TopLevelItemNo = i;
      return i;
    }
    // MoveFocus works on copies, so the caller's outputs stay as they were when no item is found.
    TPersistent* inner = TopLevelLMData;
    int32_t innerItemNo = TopLevelItemNo;
    if (item->MoveFocus(GoForward, inner, innerItemNo)) {
      TopLevelLMData = dynamic_cast<TCustomLMFormattedData*>(inner);
      TopLevelItemNo = TopLevelLMData ? innerItemNo : -1;
      // The result is the item of this document, while the outputs name the place inside it that
      // MoveFocus reported.
      return i;
    }
  }
  return -1;
}

void TCustomLMFormattedData::ClearFocus() {
  if (TLMInteractionState* i = MadeInteraction();
      i && (i->FocusedItemNo < 0 || i->FocusedItemNo >= GetItemCount()))
    i->FocusedItemNo = -1;
  // The check above has reset a stale number, so GetItem is not called with it.
  if (Interaction().FocusedItemNo != -1) GetItem(Interaction().FocusedItemNo)->ClearFocus();
}

void TCustomLMFormattedData::AdjustFocus(int32_t NewFocusedItemNo, TPersistent*, int32_t) {
  SetFocusedItemNo(NewFocusedItemNo);
}

bool TCustomLMFormattedData::FocusesItemsOnClick() { return false; }

// ---- Hyperlink numbers ----

void TCustomLMFormattedData::BuildJumps(int32_t& StartJumpNo) {
  TLMStyle* style = GetLMStyle();
  if (!style) return;
  nJmps = 0;
  int32_t LastItemNo = -1;
  const int32_t itemCount = GetItemCount();
  for (int32_t i = 0; i < DrawItems->Count(); ++i) {
    const int32_t itemNo = DrawItems->Get(i)->ItemNo;
    // A draw item left naming a removed item (not formatted since) counts as none.
    if (itemNo < 0 || itemNo >= itemCount) continue;
    TCustomLMItemInfo* item = GetItem(itemNo);
    if (item->GetBoolValueEx(lmbpJump, style)) {
      // Every draw item of one item (a link wrapped over lines) keeps one number.
      item->SetJumpID(nJmps + StartJumpNo);
      // With StartJumpNo 10, a link in two draw items first gets 10 and raises nJmps to 1; its
      // second draw item gets 11 and is set back to 10.
      if (itemNo == LastItemNo) {
        item->SetJumpID(item->GetJumpID() - 1);
      } else {
        ++nJmps;
        LastItemNo = itemNo;
      }
    } else if (item->StyleNo < 0) {
      // N is an absolute number: with StartJumpNo 10 and two links so far it goes in as 12. If the
      // item numbers three links, it comes back as 15 and nJmps becomes 5.
      int32_t N = nJmps + StartJumpNo;
      item->BuildJumps(N);
      nJmps = N - StartJumpNo;
    }
  }
  // Leaves the next free number for the caller, so numbering can go on from document to document.
  StartJumpNo += nJmps;
}

void TCustomLMFormattedData::ShowRectangle(int32_t Left, int32_t Top, int32_t Width,
                                           int32_t Height) {
  // 64-bit values keep the sums of position and size below from overflowing.
  const int64_t w = GetWidth(), h = GetHeight();
  const int64_t hOffs = GetHOffs(), vOffs = GetVOffs();
  const int64_t step = GetVSmallStep();
  const int64_t left = Left, top = Top;
  // Puts the left edge a quarter of the width into the view: for a width of 400 and a left of
  // 1000, it scrolls to 900.
  if (left < hOffs || left + Width > hOffs + w) HScrollTo(static_cast<int32_t>(left - w / 4));
  const int64_t bottom = top + Height;
  if (bottom > vOffs + h - 2 * step && top < vOffs + step) return;  // does not fit; top shown
  // Leaves one small step below the rectangle: with a height of 300, a step of 10 and a bottom of
  // 370, the target is 80, so the view ends at 380.
  if (bottom > vOffs + h)
    ScrollTo(static_cast<int32_t>(bottom - h + step), true);
  else if (top < vOffs)
    ScrollTo(Top, true);
}

void TLMItemFormattedData::ShowRectangle(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  TRect r = Bounds(Left, Top, Width, Height);
  // The root does the scrolling, so the rectangle is first turned into its coordinates.
  RotateRectFromDocToScreen(r, lmtrbAbsRoot);
  auto* root = dynamic_cast<TCustomLMFormattedData*>(GetAbsoluteRootData());
  if (root && root != this) root->ShowRectangle(r.Left, r.Top, r.Width(), r.Height());
}

// ---- XOR feedback and mouse capture ----

void TCustomLMFormattedData::XorDrawing() {
  if (!Interaction().FXORDrawing) return;
  // The procedure draws in this document's upright coordinates; a turned document's canvas
  // turns them onto the window.
  TCanvas* canvas = GetLMStyle() ? GetCanvas() : nullptr;
  TLMStoreDocTransform old;
  if (canvas) PrepareTransform(*canvas, old, 0, 0, lmtrbAbsRoot, -1);
  {
    // The guard restores the canvas transform even if the procedure throws.
    const TLMScopeExit restore([&] {
      if (canvas) RestoreTransform(*canvas, old);
    });
    Interaction().FXORDrawing(this, TShiftState(), Interaction().MouseX, Interaction().MouseY);
  }
  // Drawing the same XOR image twice brings the old pixels back, so each call flips the flag. This
  // holds only while the procedure and mouse position stay the same between the two calls.
  EditInteraction().XorImageDrawn = !Interaction().XorImageDrawn;
}

void TCustomLMFormattedData::XorDrawingEx(int32_t X, int32_t Y) {
  RotateCoordsFromScreenToDoc(X, Y, false, false);
  // The old position is lost here, so an image still on the screen has to be erased before this
  // call.
  EditInteraction().MouseX = X;
  EditInteraction().MouseY = Y;
  XorDrawing();
}

void TCustomLMFormattedData::AssignXorDrawing(const TMouseMoveMethod& P) {
  // The old procedure must erase its own image before it is replaced.
  if (Interaction().XorImageDrawn) XorDrawing();
  EditInteraction().FXORDrawing = P;
}

void TCustomLMFormattedData::UnAssignXorDrawing(const TMouseMoveMethod& P) {
  if (!Interaction().FXORDrawing.SameCode(P)) return;
  TWinControl* control = GetParentControl();
  // The image is not erased while the control is being destroyed; the procedure is just dropped.
  if (Interaction().XorImageDrawn &&
      !(control && control->ComponentState().Contains(TComponentStateFlag::csDestroying)))
    XorDrawing();
  EditInteraction().FXORDrawing = TMouseMoveMethod();
}

bool TCustomLMFormattedData::UsingThisXorDrawing(const TMouseMoveMethod& P) const {
  return Interaction().FXORDrawing.SameCode(P);
}

bool TCustomLMFormattedData::ClearXorDrawing() {
  // The result tells the caller whether an image was taken off and may need drawing again.
  if (!Interaction().XorImageDrawn) return false;
  XorDrawing();
  return true;
}

void TCustomLMFormattedData::SetMouseCapture(TCustomLMItemInfo* Item, int32_t& Left, int32_t& Top) {
  const int32_t count = DrawItems ? DrawItems->Count() : 0;
  // An item may have several draw items, so the one last under the mouse is kept if it belongs to
  // Item; otherwise the item's own DrawItemNo is used.
  const bool valid = Interaction().LastDIMovedAbove >= 0 &&
                     Interaction().LastDIMovedAbove < count &&
                     GetItem(DrawItems->Get(Interaction().LastDIMovedAbove)->ItemNo) == Item;
  if (!valid) {
    EditInteraction().LastDIMovedAbove = Item->DrawItemNo;
  }
  // The fallback number may be out of range too; Left and Top then keep the caller's values.
  if (Interaction().LastDIMovedAbove >= 0 && Interaction().LastDIMovedAbove < count) {
    Left = DrawItems->Get(Interaction().LastDIMovedAbove)->Left;
    Top = DrawItems->Get(Interaction().LastDIMovedAbove)->Top;
  }
  EditInteraction().FCaptureMouseItem = Item;
}

void TCustomLMFormattedData::ReleaseMouseCapture(TCustomLMItemInfo* Item) {
  // Only the item holding the capture can release it.
  if (TLMInteractionState* i = MadeInteraction(); i && i->FCaptureMouseItem == Item)
    i->FCaptureMouseItem = nullptr;
}

bool TCustomLMFormattedData::CancelResize() {
  if (!Interaction().FCaptureMouseItem || !Interaction().FXORDrawing) return false;
  // Kept in a local because ReleaseMouseCapture clears the field and the item is still needed at
  // the end.
  TCustomLMItemInfo* item = Interaction().FCaptureMouseItem;
  // Erases a drawn image before forgetting the procedure.
  UnAssignXorDrawing(Interaction().FXORDrawing);
  ReleaseMouseCapture(item);
  const TCursor cursor = GetNormalCursor();
  SetCursor(cursor);
  ::SetCursor(Screen.GetCursors(cursor));
  // The window's capture goes with the drag: a release coming later is an ordinary one.
  if (TWinControl* control = GetParentControl(); control && control->GetMouseCapture())
    control->SetMouseCapture(false);
  // The item is told last, when feedback, capture and cursor are already reset.
  item->MouseCaptureCancelled(this);
  return true;
}

}  // namespace lectara
