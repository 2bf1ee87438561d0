// The editing data's edit commands (the word at the caret, splitting at the caret, a page
// break), its embedded controls, and the hooks the viewer's search, painting and formatting
// call on an editing document.
#include <algorithm>

#include "document/LMItem.Control.h"
#include "document/LMMarkerItem.h"
#include "editor/LMELMData.h"
#include "editor/LMEdit.h"
#include "foundation/LMFuncs.Tags.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMUni.h"
#include "styles/LMStyle.h"

namespace lectara {

// ---- Edit commands ----

void TLMEditLMData::SelectCurrentWord() {
  PrepareForEdit();
  const int32_t itemNo = GetCurItemNo();
  if (itemNo < 0 || itemNo >= GetItemCount() || GetItem(itemNo)->StyleNo < 0) return;
  const int32_t offs = GetOffsetInCurItem();
  TCustomLMItemInfo* item = GetItem(itemNo);
  const TLMRawByteString& text = item->ItemText;
  const TLMItemOptions options = item->ItemOptions;
  const TLMCodePage codePage = GetItemCodePage(itemNo);
  const int32_t length = RawTextLength(text, options);
  int32_t last = offs;
  while (last <= length && !IsDelimiterInText(text, last, options, codePage)) ++last;
  int32_t first = std::min(offs, length + 1);
  while (first > 1 && !IsDelimiterInText(text, first - 1, options, codePage)) --first;
  SetSelectionBounds(itemNo, first, itemNo, last);
  Invalidate();
}

void TLMEditLMData::SplitAtCaret() {
  const int32_t itemNo = GetCurItemNo();
  if (itemNo < 0 || itemNo >= GetItemCount()) return;
  TCustomLMItemInfo* item = GetItem(itemNo);
  const int32_t offs = GetOffsetInCurItem();
  if (item->StyleNo < 0 || offs <= GetOffsBeforeItem(itemNo) || offs >= GetOffsAfterItem(itemNo))
    return;
  if (IsProtected(itemNo, lmprModifyProtect)) {
    Beep();
    return;
  }
  Deselect(nullptr, true);
  BeginUndoSequence(lmutModifyItem, true);
  SetUndoGroupMode(true);
  {
    const TLMScopeExit grouped([this] { SetUndoGroupMode(false); });
    const int32_t length = RawTextLength(item->ItemText, item->ItemOptions);
    const TLMRawByteString tail =
        RawTextCopy(item->ItemText, offs, length - offs + 1, item->ItemOptions);
    Do_DeleteSubstring(itemNo, offs, length - offs + 1);
    bool full = false;
    InsertTextItem(tail, itemNo + 1, CopyTag(item->GetTag()), item->ParaNo, item->StyleNo, true, false,
                   full);
  }
  // The caret line holds every draw item the two halves may take.
  int32_t first = CaretDrawItemNo, last = CaretDrawItemNo;
  GetLineDrawItemRange(CaretDrawItemNo, first, last);
  FormatParas(first, last, 1);
  SetCaretToItemPos(itemNo, GetOffsAfterItem(itemNo));
  LaterSetBackLiveSpellingTo(itemNo, offs, false);
  DoAfterFormatAndCaretPositioning(true);
}

void TLMEditLMData::InsertPageBreak() {
  PrepareForEdit();
  int32_t itemNo = GetCurItemNo();
  if (itemNo < 0 || itemNo >= GetItemCount()) return;
  Deselect(nullptr, true);
  BeginUndoSequence(lmutInsertPageBreak, true);
  SetUndoGroupMode(true);
  bool full = false;
  {
    const TLMScopeExit grouped([this] { SetUndoGroupMode(false); });
    const int32_t offs = GetOffsetInCurItem();
    const bool atFirst = offs <= GetOffsBeforeItem(itemNo);
    const auto isMarker = [this](int32_t i) {
      return i >= 0 && GetItem(i)->StyleNo == TLMMarkerItemInfo::MarkerStyleNo;
    };
    // Inside the item, or at its start where it continues a line that no marker begins.
    const TCustomLMItemInfo* item = GetItem(itemNo);
    const bool split = !atFirst || (item->GetSameAsPrev() && !item->GetBR() && !isMarker(itemNo - 1));
    const bool documentStart = atFirst && (itemNo == 0 || (itemNo == 1 && isMarker(0)));
    const bool breakHere = atFirst && (item->GetPageBreakBefore() ||
                                       (isMarker(itemNo - 1) && GetItem(itemNo - 1)->GetPageBreakBefore()));
    if (split || documentStart || breakHere) {
      // Enter makes the paragraph the break goes before; without it there is none.
      if (!OnEnterPress_(false, false)) return;
      itemNo = GetCurItemNo();
      if (breakHere && GetItem(itemNo)->GetPageBreakBefore()) {
        --itemNo;
        if (isMarker(itemNo)) --itemNo;
        itemNo = std::max(itemNo, 0);
      }
    }
    Do_BR(itemNo, false, full);
    Do_PageBreak(itemNo, true);
  }
  Reformat(full, true, false, GetCurItemNo(), true);
  Change();
  Refresh();
}

// ---- Embedded controls ----

void TLMEditLMData::ReformatAfterResize(int32_t ItemNo, int32_t OldWidth, int32_t /*OldHeight*/,
                                        int32_t NewWidth) {
  const int32_t before = CalculateMinItemWidthPlusEx(ItemNo) - NewWidth + OldWidth;
  Reformat(WidthChangeRequiresFullReformat(ItemNo, before, this), false, false, ItemNo, true);
  Invalidate();
}

void TLMEditLMData::AdjustControlPlacement(int32_t ItemNo) {
  CheckItemClass(ItemNo, TLMControlItemInfo::StaticClass());
  auto* item = static_cast<TLMControlItemInfo*>(GetItem(ItemNo));
  TControl* control = item->Control;
  const int32_t drawItemNo = item->DrawItemNo;
  if (!control || drawItemNo < 0 || drawItemNo >= DrawItems->Count() ||
      control == ResizingControl)
    return;
  const TLMDrawLineInfo* d = DrawItems->Get(drawItemNo);
  if (d->Width == control->GetWidth() + 2 && d->Height == control->GetHeight() + 2) {
    control->SetLeft(d->Left - GetHOffs() + 1);
    control->Tag = d->Top - GetVOffs() + 1;
    UpdateControlTopFromTag(*control);
  } else {
    ReformatAfterResize(ItemNo, d->Width - 2, d->Height - 2, control->GetWidth());
  }
  CreateResizer();
}

// ---- Hooks of the viewer ----

void TLMEditLMData::AfterFormatting() {
  TLumetraLMData::AfterFormatting();
  if (!FInFullPass) ShowAParagraphWhenNothingIsInView();
}

void TLMEditLMData::ShowAParagraphWhenNothingIsInView() {
  TLMStyle* sheet = GetLMStyle();
  if (DrawItems->Count() > 0 || !sheet || GetFirstNonHiddenItem() >= 0) return;
  TFontInfos& styles = sheet->GetTextStyles();
  for (int32_t i = 0; i < styles.Count(); ++i) {
    if (styles.Items(i)->GetOptions().Contains(lmteoHidden)) continue;
    if (UndoDest == udUndo && GetItemCount() > 0) {
      // An edit left nothing in view (a list marker alone hides itself): the paragraph is
      // part of that edit, so that its undo gives back the document it started from.
      TLMRawByteString empty;
      bool full = false;
      Do_InsertItem(GetItemCount(), empty, CreateTextItem(TLMTag(), 0, i, false, false), false,
                    full);
    } else {
      AddNL(std::wstring(), i, 0);
    }
    Format(false, false);
    return;
  }
}

void TLMEditLMData::SrchSelectIt(int32_t StartItemNo, int32_t StartOffs, int32_t EndItemNo,
                                 int32_t EndOffs, bool Invert) {
  DeselectPartiallySelectedItem(nullptr);
  // Setting the selection checks the caret's item with live spelling, puts the caret at the
  // selection's end and tells the selection once.
  if (Invert)
    SetSelectionBounds(EndItemNo, EndOffs, StartItemNo, StartOffs);
  else
    SetSelectionBounds(StartItemNo, StartOffs, EndItemNo, EndOffs);
  Invalidate();
}

// The thread knows the item whose word was modified, whichever editor's caret leaves it.
void TLMEditLMData::LiveSpellingCheckCurrentItem() {
  if (TCustomLumetraEdit* editor = Editor()) editor->LiveSpellingCheckCurrentItem();
}

bool TLMEditLMData::AllowChanging() {
  TCustomLumetraEdit* editor = Editor();
  if (!editor || !editor->GetReadOnly()) return true;
  return GetAbsoluteRootData()->GetFlags().Contains(lmflDBLumetraEdit);
}

bool TLMEditLMData::GetForceFieldHighlight() {
  if (GetFlags().Contains(lmflRoot)) {
    TCustomLumetraEdit* editor = Editor();
    return editor && editor->GetForceFieldHighlight();
  }
  auto* root = dynamic_cast<TCustomLMFormattedData*>(GetAbsoluteRootData());
  return root && root != this && root->GetForceFieldHighlight();
}

void TLMEditLMData::DeselectPartiallySelectedItem(TCustomLMItemInfo* NewPartiallySelected) {
  bool report = Interaction().FPartialSelectedItem != nullptr;
  for (TCustomLMData* d = this; d && report; d = d->GetParentData())
    if (d->State.Contains(lmstClearing)) report = false;
  TLumetraLMData::DeselectPartiallySelectedItem(NewPartiallySelected);
  if (report)
    if (TCustomLumetraEdit* editor = Editor()) editor->AfterCaretMove();
}

void TLMEditLMData::SetPartialSelectedItem(TCustomLMItemInfo* Item) {
  const bool changed = Interaction().FPartialSelectedItem != Item;
  TLumetraLMData::SetPartialSelectedItem(Item);
  if (changed)
    if (TCustomLumetraEdit* editor = Editor()) editor->AfterCaretMove();
}

}  // namespace lectara
