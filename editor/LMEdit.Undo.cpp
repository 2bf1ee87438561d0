// The editor's undo interface: groups, the undo limit, Undo and Redo. An active cell editor
// undoes first; the outer document undoes only after the cell editor has been closed, which
// the posted WM_LMUNDO / WM_LMREDO do once the current message is finished.
#include "editor/LMEdit.h"

#include "editor/LMELMData.h"
#include "platform/Beep.h"

namespace lectara {

// Opens the sequence in this editor's own data without forwarding, so a caller who wants the cell
// editor's group must call that editor.
void TCustomLumetraEdit::BeginUndoGroup(TLMUndoType UndoType) {
  EditData().BeginUndoSequence(UndoType, true);
}

void TCustomLumetraEdit::BeginUndoCustomGroup(const std::wstring& Name) {
  EditData().BeginNamedUndoSequence(lmutCustom, Name, true);
}

void TCustomLumetraEdit::SetUndoGroupMode(bool GroupUndo) {
  EditData().SetUndoGroupMode(GroupUndo);
}

// Asks the active cell editor first and falls back to this editor's list when that one answers
// lmutNone. A result other than lmutNone may therefore come from either level.
TLMUndoType TCustomLumetraEdit::UndoAction() {
  if (TCustomLumetraEdit* inner = ForwardTarget())
    if (const TLMUndoType t = inner->UndoAction(); t != lmutNone) return t;
  return EditData().UndoList->CurrentUndoType();
}

TLMUndoType TCustomLumetraEdit::RedoAction() {
  if (TCustomLumetraEdit* inner = ForwardTarget())
    if (const TLMUndoType t = inner->RedoAction(); t != lmutNone) return t;
  return EditData().RedoList->CurrentUndoType();
}

// Chooses the level with UndoAction and not by an empty caption, so the name belongs to the same
// step that UndoAction reports.
std::wstring TCustomLumetraEdit::UndoName() {
  if (TCustomLumetraEdit* inner = ForwardTarget(); inner && inner->UndoAction() != lmutNone)
    return inner->UndoName();
  return EditData().UndoList->CurrentUndoCaption();
}

std::wstring TCustomLumetraEdit::RedoName() {
  if (TCustomLumetraEdit* inner = ForwardTarget(); inner && inner->RedoAction() != lmutNone)
    return inner->RedoName();
  return EditData().RedoList->CurrentUndoCaption();
}

namespace {
// Undo and Redo alike: the cell editor first, then (posted) this editor's own list.
template <class Action, class Step>
void UndoOrRedo(TCustomLumetraEdit& Editor, UINT Message, Action action, Step step) {
  // Tested before forwarding, so a read-only outer editor blocks its cell editor's undo as well.
  if (Editor.GetReadOnly()) {
    SystemBeep();
    return;
  }
  // If the cell editor has a step, it takes it directly. If not, this editor's step is posted, and
  // nothing is posted without a window handle.
  if (TCustomLumetraEdit* inner = Editor.ForwardTarget()) {
    if ((inner->*action)() != lmutNone) {
      (inner->*step)();
    } else if ((Editor.*action)() != lmutNone && Editor.HandleAllocated()) {
      ::PostMessageW(Editor.GetHandle(), Message, 0, 0);
    }
    return;
  }
  TLMEditLMData& data = Editor.EditData();
  if ((Editor.*action)() == lmutNone) {
    data.Beep();
    return;
  }
  {
    // A caret fault is raised once the undo has ended, its change told.
    const TLMEditLMData::TCaretFaultHold hold;
    // Declared after the hold, so it ends first: the change notification goes out while a caret
    // fault is still held back.
    const TLMChangeScope oneNotification(Editor);
    // The word thread is stopped before the document changes beneath it.
    if (TLMWordEnumThread* thread = Editor.GetRootWordEnumThread()) thread->Stop(true, false);
    if (Message == WM_LMUNDO)
      data.Undo();
    else
      data.Redo();
    // The redo list stays: it holds what was just taken back.
    Editor.NotifyChange(false);
  }
  // Stands outside the block because the hold must have ended before the fault is raised.
  TLMEditLMData::RaiseHeldCaretFault();
}
}  // namespace

void TCustomLumetraEdit::Undo() {
  UndoOrRedo(*this, WM_LMUNDO, &TCustomLumetraEdit::UndoAction, &TCustomLumetraEdit::Undo);
}

void TCustomLumetraEdit::Redo() {
  UndoOrRedo(*this, WM_LMREDO, &TCustomLumetraEdit::RedoAction, &TCustomLumetraEdit::Redo);
}

// Empties both lists at every level, cell editors first, so no step remains that refers to an
// earlier state.
void TCustomLumetraEdit::ClearUndo() {
  if (TCustomLumetraEdit* inner = ForwardTarget()) inner->ClearUndo();
  EditData().UndoList->Clear();
  EditData().RedoList->Clear();
}

void TCustomLumetraEdit::ClearRedo() { EditData().RedoList->Clear(); }

// The innermost editor decides alone: if it has no current item the result is null, even when this
// editor has one.
TCustomLMItemInfo* TCustomLumetraEdit::GetCurrentItem() {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->GetCurrentItem();
  const int32_t itemNo = GetCurItemNo();
  return itemNo < 0 ? nullptr : EditData().GetItem(itemNo);
}

// Finds the deepest current item of the required class, together with the editor that owns it. A
// match here is kept unless a nested editor has one too. A null class matches nothing, so the
// result is false and both outputs are null.
bool TCustomLumetraEdit::GetCurrentItemEx(TCustomLMItemInfoClass RequiredClass,
                                          TCustomLumetraEdit*& ItemLumetraEdit,
                                          TCustomLMItemInfo*& Item) {
  ItemLumetraEdit = nullptr;
  Item = nullptr;
  const int32_t itemNo = GetCurItemNo();
  if (RequiredClass && itemNo >= 0) {
    TCustomLMItemInfo* item = EditData().GetItem(itemNo);
    if (item->GetItemClass()->InheritsFrom(RequiredClass)) {
      ItemLumetraEdit = this;
      Item = item;
    }
  }
  TCustomLumetraEdit* inner = ForwardTarget();
  if (inner && inner->GetCurItemNo() >= 0) {
    // Separate variables are needed because the nested call starts by clearing its outputs;
    // passing ours would lose this level's match when the nested search fails.
    TCustomLumetraEdit* innerEditor = nullptr;
    TCustomLMItemInfo* innerItem = nullptr;
    if (inner->GetCurrentItemEx(RequiredClass, innerEditor, innerItem)) {
      ItemLumetraEdit = innerEditor;
      Item = innerItem;
    }
  }
  return Item != nullptr;
}

void TCustomLumetraEdit::BeginItemModify(int32_t ItemNo, int32_t& ModifyData) {
  EditData().BeginItemModify(ItemNo, ModifyData);
}

void TCustomLumetraEdit::EndItemModify(int32_t ItemNo, int32_t ModifyData) {
  EditData().EndItemModify(ItemNo, ModifyData);
}

// ModifyData filled here must be given to EndCurrentItemModify. Both calls look up the current
// item afresh, so it and the active cell editor must stay the same in between.
void TCustomLumetraEdit::BeginCurrentItemModify(int32_t& ModifyData) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->BeginCurrentItemModify(ModifyData);
    return;
  }
  BeginItemModify(GetCurItemNo(), ModifyData);
}

void TCustomLumetraEdit::EndCurrentItemModify(int32_t ModifyData) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->EndCurrentItemModify(ModifyData);
    return;
  }
  EndItemModify(GetCurItemNo(), ModifyData);
}

}  // namespace lectara
