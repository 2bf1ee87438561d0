// What the editing data adds to the viewer's mouse: resizing the selected picture or control
// through the item resizer, the size cursors, selecting a whole item by a click, and the
// application-drawn caret that window timer 3 redraws.
#include <algorithm>

#include "document/LMItem.Control.h"
#include "document/LMItem.Rect.h"
#include "editor/LMELMData.h"
#include "editor/LMEdit.h"
#include "foundation/LMScopeExit.h"
#include "platform/Forms.h"
#include "styles/LMGrIn.h"
#include "styles/LMStyle.Sheet.h"
#include "styles/LMStyle.h"

namespace lectara {

namespace {

// The pixel sizes of the border around the content, each side.
void BorderPixels(TCustomLMItemInfo* Item, const TLMStyle* Style, int32_t& W, int32_t& H) {
  W = H = 0;
  if (auto* rect = dynamic_cast<TLMRectItemInfo*>(Item)) {
    W = rect->BorderWidthPixels(Style);
    H = rect->BorderHeightPixels(Style);
  }
}

// A size the resizer reports is held where the unit conversions cannot overflow; the item's
// own setter limits it further, as the file reader does.
constexpr int32_t MaxResizePixels = 1 << 20;
int32_t HoldSize(int64_t V) { return static_cast<int32_t>(std::clamp<int64_t>(V, 1, MaxResizePixels)); }

}  // namespace

// ---- The resizer's life ----

void TLMEditLMData::CreateResizer() {
  if (State.Contains(lmstInvalidSelection)) return;
  DestroyResizer();
  TCustomLumetraEdit* editor = Editor();
  if (!AllowChanging() || (editor && editor->GetEditorOptions().Contains(lmoNoImageResize))) return;
  TLMStyle* style = GetLMStyle();
  const int32_t itemNo = GetWholeSelectedItem();
  if (!style || itemNo < 0) return;
  TCustomLMItemInfo* item = GetItem(itemNo);
  if (item->StyleNo >= 0 || !item->GetBoolValue(lmbpResizable)) return;
  int32_t drawItemNo = -1;
  Item2FirstDrawItem(itemNo, drawItemNo);
  if (drawItemNo < 0 || drawItemNo >= DrawItems->Count() || IsItemParaProtected(itemNo)) return;
  int32_t bw = 0, bh = 0;
  BorderPixels(item, style, bw, bh);
  FResizer = std::make_unique<TLMItemResizer>(DrawItems->Get(drawItemNo), item, drawItemNo, bw,
                                              bh, IsReallyVerticalText());
  if (item->GetBoolValue(lmbpResizeHandlesOutside)) FResizer->SetPosition(lmhpOutside);
}

void TLMEditLMData::DestroyResizer() { FResizer.reset(); }

bool TLMEditLMData::ResizerOnItsDrawItem() {
  return FResizer && FResizer->GetDrawItemNo() >= 0 &&
         FResizer->GetDrawItemNo() < DrawItems->Count() &&
         DrawItems->Get(FResizer->GetDrawItemNo()) == FResizer->GetDrawItem();
}

void TLMEditLMData::UpdateResizer() {
  if (!ResizerOnItsDrawItem()) CreateResizer();
}

void TLMEditLMData::DrawResizer(TCanvas& Canvas, int32_t XShift, int32_t YShift, int32_t FirstDI,
                                int32_t LastDI, bool PrintMode, bool, bool) {
  // A pass that made the draw items anew without telling (a full one clears the resizer)
  // leaves it on a freed one: it is not drawn until it is made again.
  if (PrintMode || !ResizerOnItsDrawItem()) return;
  const int32_t no = FResizer->GetDrawItemNo();
  if (no < FirstDI || no > LastDI) return;
  TLMStyle* style = GetLMStyle();
  if (!style) return;
  // The handles go with the window's own focus, not that of a cell editor inside it.
  const TWinControl* control = GetParentControl();
  const bool focused = control && control->Focused();
  if (!focused && style->GetInactiveSelColor() == clNone) return;
  FResizer->Draw(Canvas, XShift, YShift, style->GetGraphicInterface());
}

bool TLMEditLMData::GetResizeHandleAtPoint(int32_t X, int32_t Y, TLMResizeHandleIndex& Index) {
  if (FResizer) UpdateResizer();
  if (!FResizer) return false;
  int32_t x = X + GetHOffs(), y = Y + GetVOffs();
  RotateCoordsFromScreenToDoc(x, y, false, false);
  return FResizer->GetResizeHandleAt(x, y, Index);
}

// ---- Mouse ----

void TLMEditLMData::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == TMouseButton::mbLeft || Button == TMouseButton::mbRight)
    SetUpDownMovingX(INT32_MAX);
  if (FResizer) UpdateResizer();
  if (FResizer) {
    int32_t x = X + GetHOffs(), y = Y + GetVOffs();
    RotateCoordsFromScreenToDoc(x, y, false, false);
    if (FResizer->MouseDown(x, y)) {
      XorDrawingEx(X, Y);
      SetCursor(crCross);
      ::SetCursor(Screen.GetCursors(crCross));
      return;
    }
  }
  TLumetraLMData::MouseDown(Button, Shift, X, Y);
}

void TLMEditLMData::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (FResizer && FResizer->GetDragging()) {
    ClearXorDrawing();
    int32_t x = X + GetHOffs(), y = Y + GetVOffs();
    RotateCoordsFromScreenToDoc(x, y, false, false);
    FResizer->DragTo(Shift, x, y);
    XorDrawingEx(X, Y);
    return;
  }
  TLMResizeHandleIndex index = lmrhLeftTop;
  if (GetResizeHandleAtPoint(X, Y, index)) {
    SetCursor(FResizer->GetResizeHandleCursor(index));
    return;
  }
  TLumetraLMData::MouseMove(Shift, X, Y);
}

void TLMEditLMData::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (FResizer && FResizer->GetDragging()) {
    ClearXorDrawing();
    FResizer->MouseUp(X, Y);
    SetCursor(GetNormalCursor());
    // The change re-creates the resizer: its figures are taken first.
    const int32_t itemNo = FResizer->GetItemNo();
    ResizeItem(itemNo, FResizer->GetWidth(), FResizer->GetHeight());
    return;
  }
  if (FResizer && FResizer->GetDragCancelled()) {
    // The release of a cancelled drag starts nothing.
    FResizer->MouseUp(X, Y);
    return;
  }
  TLumetraLMData::MouseUp(Button, Shift, X, Y);
}

void TLMEditLMData::XorDrawing() {
  if (!FResizer || !FResizer->GetDragging()) {
    TLumetraLMData::XorDrawing();
    return;
  }
  TWindowCanvas canvas(GetParentControl());
  if (canvas.Valid()) {
    TLMStoreDocTransform old;
    PrepareTransform(canvas, old, 0, 0, lmtrbAbsRoot, -1);
    const TLMScopeExit restore([&] { RestoreTransform(canvas, old); });
    FResizer->XorDrawing(canvas, GetHOffs(), GetVOffs());
  }
  EditInteraction().XorImageDrawn = !Interaction().XorImageDrawn;
}

bool TLMEditLMData::CancelResize() {
  if (TLumetraLMData::CancelResize()) return true;
  if (!FResizer || !FResizer->GetDragging()) return false;
  ClearXorDrawing();
  FResizer->CancelDrag();
  const TCursor cursor = GetNormalCursor();
  SetCursor(cursor);
  ::SetCursor(Screen.GetCursors(cursor));
  return true;
}

void TLMEditLMData::AdjustMouseUpSelection() {
  const int32_t no = Interaction().FClickedDrawItemNo;
  if (no < 0 || no >= DrawItems->Count() || no != Interaction().LastDIMovedAbove ||
      SelectionExists(false, false))
    return;
  TCustomLMItemInfo* item = GetItem(DrawItems->Get(no)->ItemNo);
  TCustomLumetraEdit* editor = Editor();
  const bool resizable = item->GetBoolValue(lmbpResizable) &&
                         !(editor && editor->GetEditorOptions().Contains(lmoNoImageResize));
  if (!resizable && !item->GetBoolValue(lmbpFloating) && !item->GetBoolValue(lmbpClickSelect))
    return;
  FSelStartNo = FSelEndNo = no;
  FSelStartOffs = 0;
  FSelEndOffs = 1;
}

TCursor TLMEditLMData::GetNormalCursor() {
  return IsReallyVerticalText() ? crLayingIBeam : TLumetraLMData::GetNormalCursor();
}

// ---- Applying a new size ----

void TLMEditLMData::ResizeItem(int32_t ItemNo, int32_t Width, int32_t Height) {
  TCustomLumetraEdit* editor = Editor();
  TLMStyle* style = GetLMStyle();
  if (!editor || !style || ItemNo < 0 || ItemNo >= GetItemCount()) return;
  TCustomLMItemInfo* item = GetItem(ItemNo);
  // Held before converting: a symmetric drag past the centre reports 0 or less.
  int64_t pixelW = HoldSize(Width), pixelH = HoldSize(Height);
  int64_t unitW = style->PixelsToUnits(static_cast<int32_t>(pixelW));
  int64_t unitH = style->PixelsToUnits(static_cast<int32_t>(pixelH));
  if (auto* rect = dynamic_cast<TLMRectItemInfo*>(item)) {
    int32_t bw = 0, bh = 0;
    BorderPixels(item, style, bw, bh);
    pixelW -= 2LL * bw;
    pixelH -= 2LL * bh;
    unitW -= 2LL * rect->GetBorderWidth();
    unitH -= 2LL * rect->GetBorderHeight();
  }
  if (!editor->BeforeChange(false)) return;
  BeginUndoSequence(lmutResize, true);
  SetUndoGroupMode(true);
  {
    const TLMScopeExit grouped([this] { SetUndoGroupMode(false); });
    if (dynamic_cast<TLMControlItemInfo*>(item)) {
      Do_Resize(ItemNo, HoldSize(pixelW), HoldSize(pixelH), true);
    } else {
      const int32_t w = static_cast<int32_t>(std::clamp<int64_t>(unitW, 1, INT32_MAX));
      const int32_t h = static_cast<int32_t>(std::clamp<int64_t>(unitH, 1, INT32_MAX));
      int32_t modifyData = 0;
      BeginItemModify(ItemNo, modifyData);
      if (dynamic_cast<TLMRectItemInfo*>(item)) {
        editor->SetItemExtraIntPropertyEd(ItemNo, lmepImageHeight, h, false);
        editor->SetItemExtraIntPropertyEd(ItemNo, lmepImageWidth, w, false);
      }
      EndItemModify(ItemNo, modifyData);
    }
  }
  Change();
  Invalidate();
  editor->DoItemResize(this, ItemNo, -1, -1);
}

// ---- The custom caret ----

void TLMEditLMData::ActivateCustomCaretTimer() {
  TCustomLumetraEdit* editor = Editor();
  if (FCustomCaretActive || !editor || editor->GetCustomCaretInterval() <= 0 ||
      !editor->HandleAllocated())
    return;
  // The caret is drawn by the root editor's event, which a cell's editor does not copy anew.
  TCustomLumetraEdit* root = editor->GetRootEditor();
  if (!(root ? root : editor)->OnDrawCustomCaret) return;
  ::SetTimer(editor->GetHandle(), CustomCaretTimerId,
             static_cast<UINT>(editor->GetCustomCaretInterval()), nullptr);
  FCustomCaretActive = true;
}

void TLMEditLMData::DeactivateCustomCaretTimer() {
  TCustomLumetraEdit* editor = Editor();
  if (!FCustomCaretActive) return;
  if (editor && editor->HandleAllocated()) ::KillTimer(editor->GetHandle(), CustomCaretTimerId);
  FCustomCaretActive = false;
}

void TLMEditLMData::UpdateCustomCaret() {
  DeactivateCustomCaretTimer();
  ActivateCustomCaretTimer();
}

void TLMEditLMData::DrawCustomCaret() {
  ClearCustomCaret();
  TCustomLumetraEdit* editor = Editor();
  if (!editor || GetInplaceEditor() || !editor->FocusedEx() || FResizer ||
      Interaction().FPartialSelectedItem || GetDragDropCaretInfo())
    return;
  TCustomLumetraEdit* root = editor->GetRootEditor();
  if (!root) root = editor;
  if (!root->OnDrawCustomCaret) return;
  TLMStyle* style = GetLMStyle();
  if (!style) return;
  try {
    TRect r = FCustomCaretRect;
    if (root->OnMeasureCustomCaret) root->OnMeasureCustomCaret(root, r);
    // Whatever the application measured, only pixels of the window are saved and drawn: the
    // saved bitmap is the caret's size.
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, editor->GetClientWidth());
    r.Bottom = std::min(r.Bottom, editor->GetClientHeight());
    if (r.IsEmpty()) return;
    TWindowCanvas canvas(editor);
    if (!canvas.Valid()) return;
    auto back = std::make_unique<TBitmap>();
    back->SetSize(r.Width(), r.Height());
    style->GetGraphicInterface().CopyRect(back->GetCanvas(), Rect(0, 0, r.Width(), r.Height()),
                                          canvas, r);
    FCustomCaretBack = std::move(back);
    FCustomCaretOldPos = TPoint{r.Left, r.Top};
    root->OnDrawCustomCaret(root, canvas, r);
  } catch (...) {
    // The caret stays undrawn; the saved pixels, if taken, are put back at the next clearing.
  }
}

void TLMEditLMData::ClearCustomCaret() {
  if (!FCustomCaretBack) return;
  std::unique_ptr<TBitmap> back = std::move(FCustomCaretBack);
  TLMStyle* style = GetLMStyle();
  TWindowCanvas canvas(GetParentControl());
  if (!style || !canvas.Valid()) return;
  style->GetGraphicInterface().DrawGraphic(canvas, FCustomCaretOldPos.X, FCustomCaretOldPos.Y,
                                           *back);
}

void TLMEditLMData::PaintBuffered() {
  // The drop caret of a drag over this editor is inverted on the window: taken off before the
  // paint and put back over what it painted, so that it stays whole and leaves nothing behind.
  auto* editor = dynamic_cast<TCustomLumetraEdit*>(GetParentControl());
  const bool dropCaret = editor && editor->DropCaretOnWindow();
  if (dropCaret) editor->DrawDragDropCaret();
  ClearCustomCaret();
  TLumetraLMData::PaintBuffered();
  if (dropCaret) editor->DrawDragDropCaret();
  if (FCustomCaretActive) DrawCustomCaret();
}

void TCustomLumetraEdit::BeforeScroll() {
  TCustomLumetra::BeforeScroll();
  EditData().ClearCustomCaret();
}

}  // namespace lectara
