// Keyboard focus, Tab navigation and buffered painting of a window's document.
#include "viewer/LMCtrlData.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "foundation/LMScopeExit.h"
#include "platform/SysUtils.h"
#include "styles/LMGrIn.h"
#include "styles/LMStyle.h"

namespace lectara {

// Paints a document off screen and copies it to its window, and moves the keyboard focus among the
// document's items and on to other controls. The innermost focused document and its item number
// form one shared pair, TopLevelFocusedLMData and TopLevelFocusedItemNo, which must change
// together. The focus rectangle is XORed onto the window and not into the buffer, so painting and
// Tab navigation call DrawFocusedRect once to remove it before a change and once more to show it
// afterwards. A missing or extra call leaves a stale rectangle on the screen.
TClass TLMControlData::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TLMControlData, TCustomLMFormattedData>("TLMControlData");
  return &meta;
}

TLMControlData::TLMControlData() = default;
TLMControlData::TLMControlData(TLMItemsOwnership Ownership) : TCustomLMFormattedData(Ownership) {}

// ---- Buffered painting ----

namespace {

// The memory device context and bitmap of one paint, released on every exit.
class TPaintBuffer {
 public:
  // The bitmap is made compatible with the reference DC and not with the new memory DC, which
  // starts out with a 1 by 1 monochrome bitmap and would give a monochrome buffer.
  TPaintBuffer(HDC reference, int width, int height)
      : FDC(::CreateCompatibleDC(nullptr)),
        FBitmap(::CreateCompatibleBitmap(reference, width, height)) {
    // FOldBitmap stays null when the DC, the bitmap or the selection failed, which is what Valid()
    // tests.
    if (FDC && FBitmap) FOldBitmap = ::SelectObject(FDC, FBitmap);
  }
  ~TPaintBuffer() {
    // The old palette and bitmap go back first: a bitmap must not be deleted while it is still
    // selected into a DC.
    if (FOldPalette) ::SelectPalette(FDC, FOldPalette, TRUE);
    if (FOldBitmap) ::SelectObject(FDC, FOldBitmap);
    if (FDC) ::DeleteDC(FDC);
    if (FBitmap) ::DeleteObject(FBitmap);
  }
  TPaintBuffer(const TPaintBuffer&) = delete;
  TPaintBuffer& operator=(const TPaintBuffer&) = delete;
  bool Valid() const { return FOldBitmap != nullptr; }
  HDC DC() const { return FDC; }
  void UsePalette(HPALETTE palette) {
    FOldPalette = ::SelectPalette(FDC, palette, FALSE);
    ::RealizePalette(FDC);
  }

 private:
  HDC FDC;
  HBITMAP FBitmap;
  HGDIOBJ FOldBitmap = nullptr;
  HPALETTE FOldPalette = nullptr;
};

// A canvas on a device context it does not own.
class TBorrowedCanvas : public TCanvas {
 public:
  // The canvas gives the handle up in its destructor, so TPaintBuffer remains the one that deletes
  // the DC.
  explicit TBorrowedCanvas(HDC dc) { SetHandle(dc); }
  ~TBorrowedCanvas() override { SetHandle(nullptr); }
};

}  // namespace

void TLMControlData::PaintBuffered() {
  if (State.Contains(lmstSkipFormatting)) return;
  if (TCustomLMData* root = GetAbsoluteRootData(); root && root->State.Contains(lmstFormattingPart))
    return;
  TCanvas* canvas = GetCanvas();
  if (!canvas) return;
  const TRect clip = canvas->GetClipRect();
  // Takes the old rectangle off the window. The scope exit draws it again on every way out: after
  // a copy it lies on fresh pixels, and after an early return the two XOR drawings cancel out.
  DrawFocusedRect(canvas);
  TLMScopeExit focusBack([&] { DrawFocusedRect(canvas); });
  if (clip.IsEmpty()) return;
  HDC target = canvas->GetHandle();
  // One buffer of the whole clip rectangle, made for this paint alone.
  TPaintBuffer buffer(target, clip.Width(), clip.Height());
  if (!buffer.Valid()) return;
  if (HPALETTE palette = GetLMPalette()) buffer.UsePalette(palette);
  bool errorFlag = false;
  std::wstring message;
  {
    // The inner block ends the canvas before the copy and before the buffer's destructor deletes
    // the DC it draws on.
    TBorrowedCanvas memCanvas(buffer.DC());
    try {
      PaintLayers(memCanvas, clip);
    } catch (const Exception& e) {
      message = e.Message();
      errorFlag = true;
    } catch (const std::exception& e) {
      message = Utf8ToWide(e.what());
      errorFlag = true;
    } catch (...) {
      // A foreign object: no message to show, but painting must not end the host.
      message = L"unknown error";
      errorFlag = true;
    }
  }
  // What was painted before a failure is shown too.
  ::BitBlt(target, clip.Left, clip.Top, clip.Width(), clip.Height(), buffer.DC(), 0, 0, SRCCOPY);
  // The message is written on the window after the copy, which could otherwise cover it.
  if (errorFlag) {
    TFont& font = canvas->GetFont();
    font.SetName(L"Arial");
    font.SetSize(10);
    font.SetColor(clRed);
    font.SetStyle(TFontStyles());
    canvas->GetBrush().SetColor(clWhite);
    canvas->TextOut(0, 0, L"Error:" + message);
  }
}

void TLMControlData::PaintLayers(TCanvas& Canvas, const TRect& Clip) {
  TLMStyle* style = GetLMStyle();
  if (style) DrawBackground(Canvas, Clip, style->GetGraphicInterface(), true);
  // Without draw items the count is 0 and the last index passed to PaintTo is -1, an empty range.
  const int32_t count = DrawItems ? DrawItems->Count() : 0;
  PaintTo(Canvas, Clip, false, false, false, false, true, 0, 0, 0, count - 1, nullptr, nullptr,
          false);
}

// ---- Focus ----

void TLMControlData::DrawFocusedRect(TCanvas* Canvas) {
  if (!Canvas || TopLevelFocusedItemNo == -1 || !TopLevelFocusedLMData) return;
  TCustomLMFormattedData* data = TopLevelFocusedLMData;
  // The item number can be out of date after edits, so it is checked against the document before
  // use.
  if (TopLevelFocusedItemNo >= data->GetItemCount() || !data->DrawItems) return;
  TLMStyle* style = GetLMStyle();
  TCustomLMItemInfo* item = data->GetItem(TopLevelFocusedItemNo);
  if (!style || !item->GetBoolValueEx(lmbpXORFocus, style)) return;
  TPoint origin, own;
  data->GetOriginEx(origin.X, origin.Y);
  GetOriginEx(own.X, own.Y);
  // Colour and brush are set on each call so that the second drawing has the same pattern as the
  // first and removes it.
  Canvas->GetFont().SetColor(clBlack);
  Canvas->GetBrush().SetStyle(TBrushStyle::bsSolid);
  // A turned document (a turned table cell) shows its link turned: the rectangle goes round it
  // where it is shown, not where its upright layout would stand.
  const bool turned = data->GetRealRotation(true) != lmrotNone;
  // An item broken over several lines has consecutive draw items; each gets its own rectangle, and
  // the first one that belongs to another item ends the loop.
  for (int32_t d = item->DrawItemNo; d >= 0 && d < data->DrawItems->Count(); ++d) {
    const TLMDrawLineInfo* di = data->DrawItems->Get(d);
    if (data->GetItem(di->ItemNo) != item) break;
    TRect r = Bounds(origin.X + di->Left - GetHOffs() - own.X - 1,
                     origin.Y + di->Top - GetVOffs() - own.Y - 1, di->Width + 2, di->Height + 2);
    if (turned) {
      // Starts again from the document's own coordinates: the rotation call replaces the adding of
      // the origin, and only scroll offset and own origin are subtracted afterwards.
      r = TRect{di->Left - 1, di->Top - 1, di->Left + di->Width + 1, di->Top + di->Height + 1};
      data->RotateRectFromDocToScreen(r, lmtrbAbsRoot);
      r = TRect{r.Left - GetHOffs() - own.X, r.Top - GetVOffs() - own.Y,
                r.Right - GetHOffs() - own.X, r.Bottom - GetVOffs() - own.Y};
    }
    style->GetGraphicInterface().DrawFocusRect(*Canvas, r);
  }
}

void TLMControlData::AdjustFocus(int32_t NewFocusedItemNo, TPersistent* TopLevelLMData,
                                 int32_t TopLevelItemNo) {
  // The old item is told while the pair still names it; the lines below overwrite the pair.
  if (TopLevelFocusedLMData && TopLevelFocusedItemNo >= 0 &&
      TopLevelFocusedItemNo < TopLevelFocusedLMData->GetItemCount())
    TopLevelFocusedLMData->GetItem(TopLevelFocusedItemNo)->ClearFocus();
  TCustomLMFormattedData::AdjustFocus(NewFocusedItemNo, TopLevelLMData, TopLevelItemNo);
  TopLevelFocusedLMData = dynamic_cast<TCustomLMFormattedData*>(TopLevelLMData);
  // An object that is not formatted data leaves a null document, and the number then becomes -1 to
  // match.
  TopLevelFocusedItemNo = TopLevelFocusedLMData ? TopLevelItemNo : -1;
}

void TLMControlData::ExecuteFocused() {
  // Only the number can be checked here. Code that deletes the focused document must reset the
  // pair first, since a pointer to a deleted document cannot be recognised.
  if (!TopLevelFocusedLMData || TopLevelFocusedItemNo < 0 ||
      TopLevelFocusedItemNo >= TopLevelFocusedLMData->GetItemCount())
    return;
  // Executed for this document: a sub-document (a table cell) raises no jumps of its own, and
  // shares this document's first jump number.
  TopLevelFocusedLMData->GetItem(TopLevelFocusedItemNo)->Execute(this);
}

void TLMControlData::Deselect(TCustomLMItemInfo* NewPartiallySelected, bool MakeEvent) {
  // A nested call made while the focus is being cleared returns at once. The scope exit lifts the
  // flag even after an exception, and before the base class deselects.
  if (State.Contains(lmstDeselecting)) return;
  {
    State.Include(lmstDeselecting);
    TLMScopeExit done([&] { State.Exclude(lmstDeselecting); });
    ClearFocus();
    // Tested before the pair is reset. The repaint comes later, finds no focused item and covers
    // the old rectangle with fresh pixels.
    if (TopLevelFocusedItemNo != -1)
      if (TWinControl* control = GetParentControl()) control->Invalidate();
    ClearTopLevelFocus();
  }
  TCustomLMFormattedData::Deselect(NewPartiallySelected, MakeEvent);
}

void TLMControlData::ClearTemporal() {
  if (DrawItems) ClearTopLevelFocus();
  TCustomLMFormattedData::ClearTemporal();
}

void TLMControlData::DeleteParas(int32_t FirstItemNo, int32_t LastItemNo) {
  TCustomLMFormattedData::DeleteParas(FirstItemNo, LastItemNo);
  // Only the two fields are reset; the item itself is not called, as it may have been deleted.
  ClearTopLevelFocus();
}

TWinControl* TLMControlData::FindNextTabControl(TWinControl* Parent, TWinControl* Current,
                                                bool GoForward) {
  if (!Parent) return nullptr;
  std::vector<TWinControl*> list;
  Parent->GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  int start = count;
  for (int i = 0; i < count; ++i)
    if (list[static_cast<size_t>(i)] == Current) start = i;
  // An unlisted Current starts next to the end of the list: with 4 controls, forward starts at 3
  // and first tries (3 + 1) % 4 = 0, backward starts at 0 and first tries 3.
  if (start == count) start = GoForward ? count - 1 : 0;
  int i = start;
  for (;;) {
    // Adding count before the remainder keeps the backward step from going negative.
    i = GoForward ? (i + 1) % count : (i + count - 1) % count;
    if (i == start) break;
    TWinControl* c = list[static_cast<size_t>(i)];
    // Controls inside Current are passed over, so that leaving a viewer does not lead back into a
    // control embedded in it.
    if (c == Current || (Current && Current->ContainsControl(c))) continue;
    if (c->CanFocus() && c->GetTabStop()) return c;
  }
  return nullptr;
}

void TLMControlData::DoTabNavigation(bool Shift, TWinControl* PrevCtrl) {
  // The flag suppresses one navigation and is used up by it.
  if (State.Contains(lmstDoNotTab)) {
    State.Exclude(lmstDoNotTab);
    return;
  }
  TWinControl* parentControl = GetParentControl();
  if (PrevCtrl) {
    try {
      if (PrevCtrl->GetParentForm() != (parentControl ? parentControl->GetParentForm() : nullptr))
        return;  // the focus came from another form
    } catch (...) {
      // When the form cannot be asked for, the call goes on as if no previous control had been
      // given.
      PrevCtrl = nullptr;
    }
  }
  // Kept for the end of the method, where the current number has already been changed.
  const int32_t oldFocused = Interaction().FocusedItemNo;
  if (Interaction().FocusedItemNo != -1 && !PrevCtrl) return;
  TCanvas* canvas = GetCanvas();
  // When the focus comes from a control embedded in the document, the item that owns it becomes
  // the focused one first, so that the search below continues from there.
  if (PrevCtrl) {
    int32_t n = -1;
    // The focused item is asked first; the whole document is searched only when it does not own
    // the control.
    if (Interaction().FocusedItemNo >= 0 && Interaction().FocusedItemNo < GetItemCount() &&
        GetItem(Interaction().FocusedItemNo)->OwnsControl(PrevCtrl))
      n = Interaction().FocusedItemNo;
    else
      n = FindControlItemNo(PrevCtrl);
    if (n != -1) {
      DrawFocusedRect(canvas);
      if (TopLevelFocusedLMData) TopLevelFocusedLMData->ClearFocus();
      SetFocusedItemNo(n);
      TPersistent* top = TopLevelFocusedLMData;
      int32_t topItem = TopLevelFocusedItemNo;
      GetItem(n)->AdjustFocusToControl(PrevCtrl, top, topItem);
      TopLevelFocusedLMData = dynamic_cast<TCustomLMFormattedData*>(top);
      TopLevelFocusedItemNo = TopLevelFocusedLMData ? topItem : -1;
      // For such an item this document and item n form the pair, whatever AdjustFocusToControl
      // returned.
      if (GetItem(n)->GetBoolValue(lmbpImmediateControlOwner)) {
        TopLevelFocusedItemNo = n;
        TopLevelFocusedLMData = this;
      }
      DrawFocusedRect(canvas);
    }
  }
  // Removes the rectangle shown at this point, including one drawn just above.
  DrawFocusedRect(canvas);
  if (TopLevelFocusedLMData) TopLevelFocusedLMData->ClearFocus();
  const int32_t next = GetNextFocusedItem(Interaction().FocusedItemNo, !Shift,
                                          TopLevelFocusedLMData, TopLevelFocusedItemNo);
  if (next == -1) ClearTopLevelFocus();
  // No item had the focus and none follows, and the focus did not come from the viewer itself: the
  // viewer's control takes it.
  if (PrevCtrl != parentControl && next == -1 && Interaction().FocusedItemNo == -1) {
    if (parentControl && parentControl->CanFocus()) parentControl->SetFocus();
    return;
  }
  SetFocusedItemNo(next);
  if (TopLevelFocusedLMData && TopLevelFocusedItemNo != -1 &&
      TopLevelFocusedItemNo < TopLevelFocusedLMData->GetItemCount())
    TopLevelFocusedLMData->GetItem(TopLevelFocusedItemNo)->Focusing();
  DrawFocusedRect(canvas);
  if (TopLevelFocusedLMData && TopLevelFocusedItemNo != -1 &&
      TopLevelFocusedItemNo < TopLevelFocusedLMData->GetItemCount()) {
    // Scrolls the first line of the newly focused item into view, in the coordinates of the
    // document that holds it.
    const int32_t d = TopLevelFocusedLMData->GetItem(TopLevelFocusedItemNo)->DrawItemNo;
    if (TopLevelFocusedLMData->DrawItems && d >= 0 &&
        d < TopLevelFocusedLMData->DrawItems->Count()) {
      const TLMDrawLineInfo* di = TopLevelFocusedLMData->DrawItems->Get(d);
      TopLevelFocusedLMData->ShowRectangle(di->Left, di->Top, di->Width, di->Height);
    }
    return;
  }
  // The focus leaves the document's items. A viewer inside a window that is not ours has
  // neither form nor parent control: no other control to go to.
  if (!parentControl) return;
  TWinControl* form = parentControl->GetParentForm();
  if (!form) form = parentControl->GetParent();
  if (TWinControl* c = FindNextTabControl(form, parentControl, !Shift)) {
    c->SetFocus();
  } else if (oldFocused != -1) {
    // No other control can take the focus, so it goes round within the document: Tab on the last
    // of three links starts again from no item and reaches the first. The nested call begins
    // without a focused item, so it does not repeat this step.
    DoTabNavigation(Shift, parentControl);
  }
}

}  // namespace lectara
