// The editing document data: creation, clearing, the caret as an item position, and the undo
// sequences that decide where the elementary operations record.
#include "editor/LMELMData.h"
#include "editor/LMUndo.Records.h"

#include "editor/LMEdit.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "viewer/Lumetra.h"

namespace lectara {

TClass TLMEditLMData::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TLMEditLMData, TLumetraLMData>("TLMEditLMData", {}, std::nullopt);
  return &meta;
}

TLMEditLMData::TLMEditLMData(TCustomLumetra* AControl) : TLumetraLMData(AControl) {
  auto* root = dynamic_cast<TCustomLMFormattedData*>(GetAbsoluteRootData());
  if (!root) root = this;
  UndoList = std::make_unique<TLMUndoList>(root);
  RedoList = std::make_unique<TLMRedoList>(root);
  TabNavigation = lmtnNone;
}

TLMEditLMData::~TLMEditLMData() {
  // The records free their items through this document: they go while it is whole.
  UndoList.reset();
  RedoList.reset();
}

namespace {
bool ControlDestroying(TCustomLumetra* Control) {
  return Control && Control->ComponentState().Contains(TComponentStateFlag::csDestroying);
}
}  // namespace

void TLMEditLMData::SetCurTextStyleNo(int32_t Value) {
  if (Value == FCurTextStyleNo) return;
  FCurTextStyleNo = Value;
  if (TCustomLumetraEdit* editor = Editor()) editor->CurTextStyleChange();
}

void TLMEditLMData::SetCurParaStyleNo(int32_t Value) {
  if (Value == FCurParaStyleNo) return;
  FCurParaStyleNo = Value;
  if (TCustomLumetraEdit* editor = Editor()) editor->CurParaStyleChange();
}

void TLMEditLMData::Clear() {
  FPrevTextStyleNo = 0;
  const bool destroying = ControlDestroying(Control());
  if (!destroying) {
    SetCurTextStyleNo(0);
    SetCurParaStyleNo(0);
  }
  TLumetraLMData::Clear();
  if (TCustomLumetraEdit* editor = Editor()) editor->Modified = false;
  if (UndoList) UndoList->Clear();
  if (RedoList) RedoList->Clear();
  UndoDest = udNone;
  if (!destroying) {
    SetCurTextStyleNo(0);
    SetCurParaStyleNo(0);
  }
  State.Include(lmstEditorUnformatted);
}

void TLMEditLMData::ClearTemporal() {
  CharEnds.clear();
  CaretDrawItemNo = -1;
  CaretOffs = -1;
  FCurTag.clear();
  FCurTagStyleNo = -1;
  State.Exclude(lmstDoNotClearCurTag);
  DestroyResizer();
  DeactivateCustomCaretTimer();
  FCustomCaretBack.reset();
  TCustomLMData* root = GetAbsoluteRootData();
  if (!State.Contains(lmstPreserveSoftPageBreaks) &&
      !(root && root->State.Contains(lmstCreatingInplace)))
    FUpDownMovingX = INT32_MAX;
  TLumetraLMData::ClearTemporal();
}

// A partial pass may free the resizer's draw item.
void TLMEditLMData::StartPartialFormatting() { DestroyResizer(); }
void TLMEditLMData::AfterVScroll() {}

int32_t TLMEditLMData::GetCurItemNo() {
  const bool caret = CaretDrawItemNo >= 0 && CaretDrawItemNo < DrawItems->Count();
  // Cells selected in a table, or one edited in place: the caret stays where it was when the
  // table took the keys, and the current item is the table.
  TCustomLMItemInfo* taken = Interaction().FPartialSelectedItem;
  if (!taken) taken = GetChosenItem();
  if (taken) {
    if (caret && !State.Contains(lmstFormattingPart)) {
      const int32_t itemNo = DrawItems->Get(CaretDrawItemNo)->ItemNo;
      if (GetItem(itemNo) == taken) return itemNo;
    }
    const int32_t itemNo = GetItemNo(taken);
    if (itemNo >= 0) return itemNo;
  }
  if (!caret) return -1;
  return DrawItems->Get(CaretDrawItemNo)->ItemNo;
}

int32_t TLMEditLMData::GetOffsetInCurItem() {
  if (Interaction().FPartialSelectedItem) return 1;
  if (CaretDrawItemNo < 0 || CaretDrawItemNo >= DrawItems->Count() || CaretOffs < 0 ||
      CaretOffs >= static_cast<int32_t>(CharEnds.size()))
    return -1;
  const TLMDrawLineInfo* d = DrawItems->Get(CaretDrawItemNo);
  const int32_t offs = CharEnds[CaretOffs].Offset;
  if (GetItem(d->ItemNo)->StyleNo < 0) return offs;
  return d->Offs + offs - 1;
}

// ---- Undo sequences ----

TLMUndoList* TLMEditLMData::GetUndoList() {
  switch (UndoDest) {
    case udUndo:
      return UndoList->Limit != 0 ? UndoList.get() : nullptr;
    case udRedo:
      return RedoList.get();
    default:
      return nullptr;
  }
}

void TLMEditLMData::BeginUndoSequence(TLMUndoType UndoType, bool AllowFinalize) {
  BeginNamedUndoSequence(UndoType, std::wstring(), AllowFinalize);
}

void TLMEditLMData::BeginNamedUndoSequence(TLMUndoType UndoType, const std::wstring& Caption,
                                           bool AllowFinalize) {
  if (AllowFinalize) FinalizeUndoGroup();
  // A command that opened a group for the one its changes open may have added styles before
  // (a template's style for the current text): they go with the changes, in their group.
  std::vector<std::unique_ptr<TLMUndoInfo>> added;
  TLMUndoInfos* last = UndoList->Last();
  if (UndoList->GroupModeCount <= 0 && last && last->Count() > 0) {
    bool onlyAdded = true;
    for (int i = 0; i < last->Count() && onlyAdded; ++i)
      onlyAdded = dynamic_cast<TLMUndoAddedStyle*>(last->GetInfo(i)) != nullptr;
    if (onlyAdded)
      while (last->Count() > 0) {
        added.emplace_back(last->GetInfo(0));
        last->DeleteAsPointer(0);
      }
  }
  const bool opened =
      UndoList->BeginItem(UndoType, Caption, GetCurItemNo(), GetOffsetInCurItem());
  UndoDest = opened ? udUndo : udNone;
  for (std::unique_ptr<TLMUndoInfo>& info : added) UndoList->AddInfoIfPossible(std::move(info));
}

void TLMEditLMData::BeginRedoSequence(TLMUndoType UndoType, const std::wstring& Caption) {
  const bool opened =
      RedoList->BeginItem(UndoType, Caption, GetCurItemNo(), GetOffsetInCurItem());
  UndoDest = opened ? udRedo : udNone;
}

void TLMEditLMData::EndUndoSequence() { UndoList->EndItem(); }

void TLMEditLMData::SetUndoGroupMode(bool GroupUndo) { UndoList->SetUndoGroupMode(GroupUndo); }

void TLMEditLMData::FinalizeUndoGroup() {
  if (State.Contains(lmstFinalizingUndo)) return;
  State.Include(lmstFinalizingUndo);
  const TLMScopeExit done([this] { State.Exclude(lmstFinalizingUndo); });
  if (TCustomLMItemInfo* item = Interaction().FPartialSelectedItem)
    item->FinalizeUndoGroup();
  else if (TCustomLMItemInfo* chosen = GetChosenItem())
    chosen->FinalizeUndoGroup();
}

void TLMEditLMData::Change() { ChangeEx(true); }

void TLMEditLMData::ChangeEx(bool ClearRedo) {
  CreateResizer();
  // The touch handles follow the selection's ends to where the change laid them out.
  if (GetSelectionHandles()) {
    auto* root = dynamic_cast<TLumetraLMData*>(GetAbsoluteRootData());
    if (root) root->UpdateSelectionHandles(false);
  }
  ResetUpDownMovingX();
  TCustomLumetraEdit* editor = Editor();
  if (editor) editor->Modified = true;
  if (!State.Contains(lmstDoNotClearCurTag)) ClearCurTag();
  if (TLMInteractionState* state = MadeInteraction(); state && !state->FCaptureMouseItem)
    state->LastDIMovedAbove = -1;
  // The editor hears of every change of its data (typing included), once for the operation
  // that made it.
  if (editor)
    editor->NotifyChange(ClearRedo);
  else if (ClearRedo)
    RedoList->Clear();
}

void TLMEditLMData::LaterSetBackLiveSpellingTo(int32_t ItemNo, int32_t Offs, bool ClearPrev) {
  if (ClearPrev && ItemNo >= 0 && ItemNo < GetItemCount())
    GetItem(ItemNo)->ClearWordPainters(Offs - 1);
  if (TCustomLumetraEdit* editor = Editor())
    editor->LaterSetBackLiveSpellingTo(GetSourceLMData(), ItemNo, Offs);
}

bool TLMEditLMData::CanChange() {
  TCustomLumetraEdit* editor = Editor();
  return editor && editor->BeforeChange(true);
}

bool TLMEditLMData::IsReadOnly() {
  TCustomLumetraEdit* editor = Editor();
  return editor && editor->GetReadOnly();
}

// The edit invalidated what it laid out again; that part is painted now, not the window.
void TLMEditLMData::DoAfterFormatAndCaretPositioning(bool UpdateControl) {
  if (UpdateControl) UpdateView();
}

void TLMEditLMData::EndUndoRedo(bool Failed) {
  UndoDest = udNone;
  if (!Failed) {
    TakeOutWaitingStyles();
    return;
  }
  FStylesToTakeOut.clear();
  GetAbsoluteRootData()->State.Exclude(lmstNoStyleTemplateAdustment);
  UndoList->Clear();
  RedoList->Clear();
  if (DrawItems->Count() > 0 || GetItemCount() > 0) Format(false, false);
}

// A caret fault met on the way is raised once the group is undone (redone) whole: raised
// part-way it would leave both lists cleared.
void TLMEditLMData::Undo() {
  {
    const TCaretFaultHold hold;
    UndoList->Undo(this);
  }
  RaiseHeldCaretFault();
}

void TLMEditLMData::Redo() {
  {
    const TCaretFaultHold hold;
    RedoList->Redo(this);
  }
  RaiseHeldCaretFault();
}

}  // namespace lectara
