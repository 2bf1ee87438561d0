// The editor's commands at the caret: checkpoints, search, the word or line selected, splitting,
// page breaks and text flow.
#include "editor/LMEdit.h"
#include "editor/LMELMData.h"

#include "document/LMMarkerItem.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMUni.h"
#include "platform/Beep.h"
#include "platform/SysUtils.h"

namespace lectara {

// ---- Checkpoints ----

void TCustomLumetraEdit::SetCheckpointInfoEd(int32_t ItemNo, const TLMTag& ATag,
                                             const std::wstring& AName, bool ARaiseEvent) {
  TLMEditLMData& data = EditData();
  data.CheckItemIndex(ItemNo);
  if (!BeforeChange(false)) return;
  if (data.GetItem(ItemNo)->GetCheckpoint()) {
    data.BeginUndoSequence(lmutModifyCheckpoint, true);
    data.Do_DeleteCP(ItemNo);
  } else {
    data.BeginUndoSequence(lmutAddCheckpoint, true);
  }
  auto checkpoint = std::make_unique<TLMCPInfo>();
  checkpoint->Name = AName;
  checkpoint->Tag = ATag;
  checkpoint->RaiseEvent = ARaiseEvent;
  data.Do_AddCP(ItemNo, checkpoint.get());
  checkpoint.release();
  Change();
  Invalidate();
}

void TCustomLumetraEdit::SetCurrentCheckpointInfo(const TLMTag& ATag, const std::wstring& AName,
                                                  bool ARaiseEvent) {
  TCustomLumetraEdit& target = *GetTopLevelEditor();
  target.EditData().PrepareForEdit();
  target.SetCheckpointInfoEd(target.GetCurItemNo(), ATag, AName, ARaiseEvent);
}

void TCustomLumetraEdit::RemoveCheckpointEd(int32_t ItemNo) {
  TLMEditLMData& data = EditData();
  data.CheckItemIndex(ItemNo);
  if (!data.GetItem(ItemNo)->GetCheckpoint() || !BeforeChange(false)) return;
  data.BeginUndoSequence(lmutRemoveCheckpoint, true);
  data.Do_DeleteCP(ItemNo);
  Change();
  Invalidate();
}

void TCustomLumetraEdit::RemoveCurrentCheckpoint() {
  TCustomLumetraEdit& target = *GetTopLevelEditor();
  target.EditData().PrepareForEdit();
  target.RemoveCheckpointEd(target.GetCurItemNo());
}

namespace {
// The item whose checkpoint stands at the caret: the caret's item at its start, the next one
// at its end; -1 inside a text item (or at the end of the last item).
int32_t CheckpointItemAtCaret(TCustomLumetraEdit& Editor) {
  TLMEditLMData& data = Editor.EditData();
  data.PrepareForEdit();
  const int32_t itemNo = Editor.GetCurItemNo();
  if (itemNo < 0 || itemNo >= data.GetItemCount()) return -1;
  const int32_t offs = Editor.GetOffsetInCurItem();
  if (offs <= data.GetOffsBeforeItem(itemNo)) return itemNo;
  if (offs >= data.GetOffsAfterItem(itemNo) && itemNo + 1 < data.GetItemCount()) return itemNo + 1;
  return -1;
}
}  // namespace

TCheckpointData TCustomLumetraEdit::GetCurrentCheckpoint() {
  TCustomLumetraEdit& target = *GetTopLevelEditor();
  target.EditData().PrepareForEdit();
  const int32_t itemNo = target.GetCurItemNo();
  if (itemNo < 0 || itemNo >= target.EditData().GetItemCount()) return nullptr;
  return target.GetItemCheckpoint(itemNo);
}

TCheckpointData TCustomLumetraEdit::GetCheckpointAtCaret() {
  TCustomLumetraEdit& target = *GetTopLevelEditor();
  const int32_t itemNo = CheckpointItemAtCaret(target);
  return itemNo < 0 ? nullptr : target.GetItemCheckpoint(itemNo);
}

void TCustomLumetraEdit::RemoveCheckpointAtCaret() {
  TCustomLumetraEdit& target = *GetTopLevelEditor();
  const int32_t itemNo = CheckpointItemAtCaret(target);
  if (itemNo >= 0) target.RemoveCheckpointEd(itemNo);
}

void TCustomLumetraEdit::InsertCheckpoint(const TLMTag& ATag, const std::wstring& AName,
                                          bool ARaiseEvent) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->InsertCheckpoint(ATag, AName, ARaiseEvent);
    return;
  }
  TLMEditLMData& data = EditData();
  data.PrepareForEdit();
  const int32_t caretItem = GetCurItemNo();
  if (caretItem < 0 || caretItem >= data.GetItemCount()) return;
  // The item that takes the checkpoint is found before anything changes: at the document's
  // end (after the last item, or before a last list marker) there is none, and the split
  // would be a change of a command that did nothing.
  const int32_t caretOffs = GetOffsetInCurItem();
  const bool inside = caretOffs > data.GetOffsBeforeItem(caretItem) &&
                      caretOffs < data.GetOffsAfterItem(caretItem);
  int32_t target = caretItem;
  if (!inside && caretOffs >= data.GetOffsAfterItem(caretItem)) ++target;
  if (!inside && target < data.GetItemCount() &&
      data.GetItem(target)->StyleNo == TLMMarkerItemInfo::MarkerStyleNo)
    ++target;
  if (!inside && target >= data.GetItemCount()) {
    SystemBeep();
    throw EAbort(std::wstring());
  }
  if (!BeforeChange(false)) return;
  data.BeginUndoSequence(lmutAddCheckpoint, true);
  data.SetUndoGroupMode(true);
  {
    const TLMScopeExit grouped([&] { data.SetUndoGroupMode(false); });
    // Inside a text item the caret's item is split there: the checkpoint goes on the second
    // half; an item protected from changes is not split and takes the checkpoint itself.
    if (inside) {
      const int32_t count = data.GetItemCount();
      data.SplitAtCaret();
      target = data.GetItemCount() > count ? caretItem + 1 : caretItem;
    }
    SetCheckpointInfoEd(target, ATag, AName, ARaiseEvent);
    data.LaterSetBackLiveSpellingTo(caretItem, 0, false);
    const int32_t offs = data.GetOffsBeforeItem(target);
    SetSelectionBounds(target, offs, target, offs);
  }
  Change();
  Invalidate();
}

// ---- Search, selection, splitting ----

bool TCustomLumetraEdit::SearchTextA(const TLMAnsiString& s, TLMESearchOptions SrchOptions) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->SearchTextA(s, SrchOptions);
  return EditData().SearchTextR(SrchOptions.Contains(lmseoDown), SrchOptions.Contains(lmseoMatchCase),
                                SrchOptions.Contains(lmseoWholeWord), false, false,
                                SrchOptions.Contains(lmseoMultiItem),
                                SrchOptions.Contains(lmseoSmartStart), s);
}

bool TCustomLumetraEdit::SearchTextW(const std::wstring& s, TLMESearchOptions SrchOptions) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->SearchTextW(s, SrchOptions);
  return EditData().SearchTextR(SrchOptions.Contains(lmseoDown), SrchOptions.Contains(lmseoMatchCase),
                                SrchOptions.Contains(lmseoWholeWord), false, true,
                                SrchOptions.Contains(lmseoMultiItem),
                                SrchOptions.Contains(lmseoSmartStart), UnicodeStringToRawBytes(s));
}

void TCustomLumetraEdit::SelectCurrentWord() {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->SelectCurrentWord();
    return;
  }
  EditData().SelectCurrentWord();
}

void TCustomLumetraEdit::SelectCurrentLine() {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->SelectCurrentLine();
    return;
  }
  TLMEditLMData& data = EditData();
  data.PrepareForEdit();
  const int32_t itemNo = GetCurItemNo();
  if (itemNo < 0 || itemNo >= data.GetItemCount()) return;
  data.SelectLine(itemNo, GetOffsetInCurItem());
  Invalidate();
}

void TCustomLumetraEdit::SplitAtCaret() {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->SplitAtCaret();
    return;
  }
  if (!BeforeChange(false)) return;
  EditData().SplitAtCaret();
  Change();
  Invalidate();
}

// ---- Page breaks and text flow ----

void TCustomLumetraEdit::InsertPageBreak() {
  // A page break belongs to the outer document, never to a cell being edited.
  if (GetInplaceEditor()) {
    SystemBeep();
    return;
  }
  if (!BeforeChange(false)) return;
  EditData().InsertPageBreak();
}

void TCustomLumetraEdit::ClearTextFlow(bool Left, bool Right) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->ClearTextFlow(Left, Right);
    return;
  }
  if (!BeforeChange(false)) return;
  TLMEditLMData& data = EditData();
  data.BeginUndoSequence(lmutTextFlow, true);
  int32_t startNo = -1, startOffs = 0, endNo = -1, endOffs = 0;
  data.GetSelectionBoundsEx(startNo, startOffs, endNo, endOffs, true);
  if (startNo < 0 || endNo < 0 || startNo >= data.GetItemCount()) return;
  int32_t first = startNo, last = endNo;
  data.ExpandToParaSection(startNo, endNo, first, last);
  data.Do_ClearTextFlow(first, Left, Right);
  // A floating box beside the section's first line shapes it: the layout changes.
  int32_t di = data.GetItem(first)->DrawItemNo;
  if (di >= 0 && di < data.DrawItems->Count()) {
    while (di > 0 && !data.DrawItems->Get(di)->FromNewLine) --di;
    if (data.DrawItems->Get(di)->FloatingAboveUsed) Reformat();
  }
  Change();
  Invalidate();
}

void TCustomLumetraEdit::RemoveCurrentPageBreak() {
  // A page break belongs to the outer document, never to a cell being edited.
  if (GetInplaceEditor()) {
    SystemBeep();
    return;
  }
  if (!BeforeChange(false)) return;
  TLMEditLMData& data = EditData();
  const int32_t itemNo = data.GetCurItemNo();
  if (itemNo < 0 || itemNo >= data.GetItemCount()) return;
  data.BeginUndoSequence(lmutRemovePageBreak, true);
  data.Do_PageBreak(data.GetFirstParaItem(itemNo), false);
  Reformat();
  Change();
  Invalidate();
}

}  // namespace lectara
