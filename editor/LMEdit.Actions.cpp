// The editor's misspelled word at the caret (marked by live spelling, when it runs), the smart
// pop-up button's target, and the standard edit actions it runs.
#include <algorithm>

#include "editor/LMEdit.h"
#include "editor/LMELMData.h"
#include "foundation/LMUni.h"
#include "layout/LMMarksLock.h"
#include "platform/ActnList.h"
#include "viewer/LMPopup.h"

namespace lectara {

namespace {

// The text item and offset whose misspelling counts at the caret: the caret's, or the start
// of the next item when the caret stands on another kind of item and that text continues the
// line. False when there is none.
bool MisspellingPlace(TLMEditLMData& Data, int32_t& ItemNo, int32_t& Offs) {
  ItemNo = Data.GetCurItemNo();
  Offs = Data.GetOffsetInCurItem();
  if (ItemNo < 0 || ItemNo >= Data.GetItemCount()) return false;
  if (Data.GetItem(ItemNo)->StyleNo >= 0) return true;
  ++ItemNo;
  if (ItemNo >= Data.GetItemCount() || Data.IsFromNewLine(ItemNo) ||
      Data.GetItem(ItemNo)->StyleNo < 0)
    return false;
  Offs = Data.GetOffsBeforeItem(ItemNo);
  return true;
}

// The misspelled word there: its first character and length (1-based).
bool FindMisspelling(TLMEditLMData& Data, int32_t& ItemNo, int32_t& Start, int32_t& Length) {
  int32_t offs = 0;
  if (!MisspellingPlace(Data, ItemNo, offs)) return false;
  // The thread frees an item's marks when it starts checking the item again.
  const auto marks = LockLiveSpellingMarks(&Data);
  return Data.GetItem(ItemNo)->GetMisspelling(offs, Start, Length);
}

}  // namespace

bool TCustomLumetraEdit::GetCurrentMisspelling(bool SelectIt, std::wstring& Word,
                                               int32_t& StyleNo) {
  if (TCustomLumetraEdit* inner = ForwardTarget())
    return inner->GetCurrentMisspelling(SelectIt, Word, StyleNo);
  TLMEditLMData& data = EditData();
  int32_t itemNo = -1, start = 0, length = 0;
  if (!FindMisspelling(data, itemNo, start, length)) return false;
  const std::wstring text = data.GetItemTextW(itemNo);
  if (start < 1 || length < 0 || start - 1 > static_cast<int32_t>(text.size())) return false;
  // A mark may reach past a text that shrank under it: only the text's part counts.
  length = std::min(length, static_cast<int32_t>(text.size()) - (start - 1));
  Word = text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length));
  StyleNo = data.GetItem(itemNo)->StyleNo;
  if (SelectIt) {
    data.SetSelectionBounds(itemNo, start, itemNo, start + length);
    Invalidate();
  }
  return true;
}

void TCustomLumetraEdit::AdjustContextPopupPoint(TPoint& P) {
  TLMEditLMData& data = EditData();
  int32_t itemNo = -1, start = 0, length = 0;
  if (!FindMisspelling(data, itemNo, start, length)) return;
  int32_t drawItemNo = -1, drawOffs = 0;
  data.Item2DrawItem(itemNo, start, drawItemNo, drawOffs, lmdpBetterBelow);
  if (drawItemNo < 0 || drawItemNo >= data.DrawItems->Count()) return;
  const TLMDrawLineInfo* d = data.DrawItems->Get(drawItemNo);
  P.Y = d->Top + d->Height - data.GetVOffs();
}

void TCustomLumetraEdit::UpdateSmartPopupTarget() {
  TLMSmartPopupButton* button = EditData().GetSmartPopupButton();
  if (!button) return;
  TLMEditLMData& top = GetTopLevelEditor()->EditData();
  const int32_t itemNo = top.GetCurItemNo();
  button->LMData = top.GetSourceLMData();
  button->ItemNo = itemNo;
  button->Item = itemNo >= 0 && itemNo < top.GetItemCount() ? top.GetItem(itemNo) : nullptr;
  EditData().SetSmartPopupCoords();
}

// Copy and select-all are the viewer's.
bool TCustomLumetraEdit::ExecuteAction(TBasicAction* Action) {
  if (dynamic_cast<TEditCut*>(Action)) {
    CutDef();
    return true;
  }
  if (dynamic_cast<TEditPaste*>(Action)) {
    Paste();
    return true;
  }
  if (dynamic_cast<TEditDelete*>(Action)) {
    DeleteSelection();
    return true;
  }
  if (dynamic_cast<TEditUndo*>(Action)) {
    Undo();
    return true;
  }
  return TCustomLumetra::ExecuteAction(Action);
}

bool TCustomLumetraEdit::UpdateAction(TBasicAction* Action) {
  if (!Action) return false;
  if (!Focused()) return TCustomLumetra::UpdateAction(Action);
  if (dynamic_cast<TEditCut*>(Action)) {
    Action->Enabled = SelectionExists() && !GetReadOnly();
    return true;
  }
  if (dynamic_cast<TEditPaste*>(Action)) {
    Action->Enabled = !GetReadOnly() && CanPaste();
    return true;
  }
  if (dynamic_cast<TEditDelete*>(Action)) {
    Action->Enabled = SelectionExists() && !GetReadOnly();
    return true;
  }
  if (dynamic_cast<TEditUndo*>(Action)) {
    Action->Enabled = UndoAction() != lmutNone && !GetReadOnly();
    return true;
  }
  return TCustomLumetra::UpdateAction(Action);
}

}  // namespace lectara
