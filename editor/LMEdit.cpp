// The editing control: construction, properties, the editors of nested cells, the current
// styles and the change gate.
#include "editor/LMEdit.h"

#include "editor/LMELMData.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "styles/LMStyle.h"

namespace lectara {

TClass TCustomLumetraEdit::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TCustomLumetraEdit, TCustomLumetra>("TCustomLumetraEdit");
  return &meta;
}

TClass TLumetraEdit::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TLumetraEdit, TCustomLumetraEdit>("TLumetraEdit");
  return &meta;
}

TCustomLumetraEdit::TCustomLumetraEdit(TComponent* AOwner)
    : TCustomLumetra(AOwner, [](TCustomLumetra* v) { return new TLMEditLMData(v); }) {
  // Keys move the caret, not the window.
  KeyboardScroll = false;
  Flags.Include(lmflRootEditor);
  Flags.Exclude(lmflUseJumps);
  Flags.Exclude(lmflUseExternalLeading);
  Flags.Exclude(lmflCanProcessGetText);
  SetLMCursor(crIBeam);
  SetUndoLimit(-1);
  SetLiveSpellingMode(lmlspOnChange);
}

TCustomLumetraEdit::~TCustomLumetraEdit() { Destroying(); }

TLMEditLMData& TCustomLumetraEdit::EditData() const {
  return static_cast<TLMEditLMData&>(*LMData);
}

int32_t TCustomLumetraEdit::GetUndoLimit() const { return EditData().UndoList->Limit; }

void TCustomLumetraEdit::SetUndoLimit(int32_t Value) { EditData().UndoList->Limit = Value; }

void TCustomLumetraEdit::CreateParams(TCreateParams& params) {
  TCustomLumetra::CreateParams(params);
  // The vertical bar stays, disabled, while the document fits: the text does not jump
  // sideways when a typed line makes the document longer than the window.
  FVDisableNoScroll = true;
}

// ---- Read-only mode ----

bool TCustomLumetraEdit::GetReadOnly() const { return FReadOnly; }

void TCustomLumetraEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (!FEditorOptions.Contains(lmoNoReadOnlyJumps)) {
    if (Value)
      EditData().BuildJumpsInfo(true);
    else
      EditData().ClearJumpsInfo();
  }
  GetTopLevelEditor()->EditData().ChangeCaret(false, false, true, false);
  Invalidate();
}

// ---- Editors ----

TCustomLumetraEdit* TCustomLumetraEdit::GetRootEditor() const {
  if (!LMData) return nullptr;
  auto* root = dynamic_cast<TLumetraLMData*>(LMData->GetAbsoluteRootData());
  if (!root) return const_cast<TCustomLumetraEdit*>(this);
  return CheckedCast<TCustomLumetraEdit>(root->Control());
}

TCustomLumetraEdit* TCustomLumetraEdit::ForwardTarget() const {
  return dynamic_cast<TCustomLumetraEdit*>(GetInplaceEditor());
}

TCustomLumetraEdit* TCustomLumetraEdit::GetTopLevelEditor() {
  TCustomLumetraEdit* editor = this;
  while (TCustomLumetraEdit* inner = editor->ForwardTarget()) editor = inner;
  return editor;
}

// ---- Caret ----

int32_t TCustomLumetraEdit::GetCurItemNo() const { return EditData().GetCurItemNo(); }

int32_t TCustomLumetraEdit::GetOffsetInCurItem() const { return EditData().GetOffsetInCurItem(); }

bool TCustomLumetraEdit::IsCaretAtTheBeginningOfLine() const { return EditData().CaretOffs == 0; }

int32_t TCustomLumetraEdit::GetCurItemStyle() {
  if (TCustomLumetraEdit* inner = ForwardTarget()) return inner->GetCurItemStyle();
  TLMEditLMData& data = EditData();
  data.PrepareForEdit();
  const int32_t itemNo = data.GetCurItemNo();
  return itemNo < 0 ? 0 : data.GetItem(itemNo)->StyleNo;
}

void TCustomLumetraEdit::AfterCaretMove() {
  if (ComponentState().Contains(TComponentStateFlag::csDestroying)) return;
  if (OnCaretMove) OnCaretMove(GetRootEditor());
}

// ---- Current styles ----

int32_t TCustomLumetraEdit::GetCurParaStyleNo() {
  return GetTopLevelEditor()->EditData().FCurParaStyleNo;
}

int32_t TCustomLumetraEdit::GetActualCurTextStyleNo() {
  return GetTopLevelEditor()->EditData().FCurTextStyleNo;
}

int32_t TCustomLumetraEdit::GetCurTextStyleNo() {
  TLMEditLMData& data = GetTopLevelEditor()->EditData();
  return data.GetActualStyleEx(data.FCurTextStyleNo, data.FCurParaStyleNo);
}

void TCustomLumetraEdit::SetCurTextStyleNo(int32_t Value) {
  TLMEditLMData& data = EditData();
  if (Value == data.FCurTextStyleNo && !data.State.Contains(lmstForceStyleChangeEvent)) return;
  data.State.Exclude(lmstForceStyleChangeEvent);
  data.FCurTextStyleNo = Value;
  CurTextStyleChange();
}

void TCustomLumetraEdit::SetCurParaStyleNo(int32_t Value) {
  TLMEditLMData& data = EditData();
  if (Value == data.FCurParaStyleNo && !data.State.Contains(lmstForceStyleChangeEvent)) return;
  data.FCurParaStyleNo = Value;
  CurParaStyleChange();
}

void TCustomLumetraEdit::CurTextStyleChange() {
  if (!GetStyle() || ComponentState().Contains(TComponentStateFlag::csDestroying)) return;
  if (OnCurTextStyleChanged) OnCurTextStyleChanged(GetRootEditor());
}

void TCustomLumetraEdit::CurParaStyleChange() {
  if (!GetStyle() || ComponentState().Contains(TComponentStateFlag::csDestroying)) return;
  if (OnCurParaStyleChanged) OnCurParaStyleChanged(GetRootEditor());
}

void TCustomLumetraEdit::CallStyleChangeEvents() {
  CurTextStyleChange();
  CurParaStyleChange();
}

// ---- Change gate ----

bool TCustomLumetraEdit::DoChanging() {
  bool canEdit = true;
  if (OnChanging) OnChanging(GetRootEditor(), canEdit);
  return canEdit;
}

bool TCustomLumetraEdit::BeforeChange(bool FromOutside) {
  TLMEditLMData& data = EditData();
  const bool allowed = !GetReadOnly() && GetStyle() &&
                       (FromOutside || !data.Interaction().FCaptureMouseItem) && DoChanging();
  if (!allowed) {
    data.Beep();
    return false;
  }
  // No live-spelling thread runs yet, and no smart pop-up button is shown by an editor.
  data.PrepareForEdit();
  if (TCustomLumetraEdit* root = GetRootEditor()) root->ClearSoftPageBreaks();
  DestroySmartPopupButton();
  return true;
}

void TCustomLumetraEdit::DoChange(bool AClearRedo) {
  Modified = true;
  ClearSoftPageBreaks();
  EditData().ClearJumpsInfo();
  if (AClearRedo) ClearRedo();
  if (OnChange) OnChange(this);
  DestroySmartPopupButton();
}

void TCustomLumetraEdit::BeginUpdate() {
  if (FLockCount == 0 && HandleAllocated() && GetVisible())
    ::SendMessageW(GetHandle(), WM_SETREDRAW, 0, 0);
  ++FLockCount;
}

void TCustomLumetraEdit::EndUpdate() {
  if (FLockCount <= 0) return;
  --FLockCount;
  if (FLockCount == 0 && HandleAllocated() && GetVisible()) {
    ::SendMessageW(GetHandle(), WM_SETREDRAW, 1, 0);
    EditData().Refresh();
    Invalidate();
  }
}

// ---- Insertion: the operations of the typing and insertion commands ----

}  // namespace lectara
