// The editing control: construction, properties, the editors of nested cells, the current
// styles and the change gate.
#include "editor/LMEdit.h"

#include <cmath>
#include <exception>
#include <utility>

#include "document/LMItem.Picture.h"
#include "editor/LMDragDrop.h"
#include "editor/LMELMData.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "styles/LMStyle.h"
#include "viewer/LMHandlers.h"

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
    : TCustomLumetraEdit(AOwner, [](TCustomLumetra* v) { return new TLMEditLMData(v); }) {}

TCustomLumetraEdit::TCustomLumetraEdit(TComponent* AOwner, const TLMDocumentDataFactory& MakeData)
    : TCustomLumetra(AOwner, MakeData) {
  // Keys move the caret, not the window.
  KeyboardScroll = false;
  // The middle button pans an editor (a press in a cell's editor pans the root one).
  SetAllowPanning(true);
  Flags.Include(lmflRootEditor);
  Flags.Exclude(lmflUseJumps);
  Flags.Exclude(lmflUseExternalLeading);
  Flags.Exclude(lmflCanProcessGetText);
  SetLMCursor(crIBeam);
  SetUndoLimit(-1);
  SetLiveSpellingMode(lmlspOnChange);
}

TCustomLumetraEdit::~TCustomLumetraEdit() {
  Destroying();
  // The thread reads the document, a cell's items through the cell's open editor too: it ends
  // before the closing below moves them back and frees that editor.
  ClearLiveSpellingResults();
  // A cell's editor closes while this editor is whole: closing, it gives its items back and
  // hands its undo steps to this editor, which the viewer's teardown would no longer know as
  // an editor (a table in the cell would keep naming its freed editor).
  DestroyInplace();
  // The system may hold the drop target longer: it forgets this editor first.
  if (FDropTarget) {
    if (HandleAllocated()) ::RevokeDragDrop(GetHandle());
    TLMDropTarget* target = std::exchange(FDropTarget, nullptr);
    target->Detach();
    target->Release();
  }
}

TLMEditLMData& TCustomLumetraEdit::EditData() const { return static_cast<TLMEditLMData&>(*LMData); }

int32_t TCustomLumetraEdit::GetUndoLimit() const { return EditData().UndoList->Limit; }

void TCustomLumetraEdit::SetUndoLimit(int32_t Value) { EditData().UndoList->Limit = Value; }

void TCustomLumetraEdit::CreateParams(TCreateParams& params) {
  TCustomLumetra::CreateParams(params);
  // The vertical bar stays, disabled, while the document fits: the text does not jump
  // sideways when a typed line makes the document longer than the window.
  FVDisableNoScroll = true;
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

// ---- Change gate ----

bool TCustomLumetraEdit::DoChanging() {
  bool canEdit = true;
  if (OnChanging) OnChanging(GetRootEditor(), canEdit);
  return canEdit;
}

bool TCustomLumetraEdit::BeforeChange(bool FromOutside) {
  TLMEditLMData& data = EditData();
  // OnChanging may free the editor: then nothing changes and nothing of it is touched.
  const TMessageScope watch(this);
  const bool allowed = !GetReadOnly() && GetStyle() &&
                       (FromOutside || !data.Interaction().FCaptureMouseItem) && DoChanging();
  if (watch.Freed()) return false;
  if (!allowed) {
    data.Beep();
    return false;
  }
  // The thread must be out of the document before it changes; typing keeps its next place.
  if (TLMWordEnumThread* thread = GetRootWordEnumThread()) {
    TCustomLumetraEdit* top = GetTopLevelEditor();
    TLMEditLMData& topData = top ? top->EditData() : data;
    const bool typing = topData.State.Contains(lmstKeyPress);
    thread->Stop(!typing, false);
    if (!typing) thread->SetBackToCurItem();
  }
  data.PrepareForEdit();
  if (TCustomLumetraEdit* root = GetRootEditor()) root->ClearSoftPageBreaks();
  DestroySmartPopupButton();
  return true;
}

void TCustomLumetraEdit::NotifyChange(bool ClearRedo) {
  if (FChangeScopes > 0) {
    Modified = true;
    FChangePending = true;
    FPendingClearRedo = FPendingClearRedo || ClearRedo;
    return;
  }
  DoChange(ClearRedo);
}

TLMChangeScope::TLMChangeScope(TCustomLumetraEdit& Editor)
    : FEditor(Editor), FWatch(&Editor), FExceptions(std::uncaught_exceptions()) {
  ++FEditor.FChangeScopes;
}

TLMChangeScope::~TLMChangeScope() noexcept(false) {
  // A handler of the operation freed the editor: nothing is left to tell.
  if (FWatch.Freed()) return;
  if (--FEditor.FChangeScopes > 0 || !FEditor.FChangePending) return;
  FEditor.FChangePending = false;
  const bool clearRedo = FEditor.FPendingClearRedo;
  FEditor.FPendingClearRedo = false;
  if (std::uncaught_exceptions() == FExceptions) {
    FEditor.DoChange(clearRedo);
    return;
  }
  // The operation failed part-way after changing the document: the change is still told,
  // and the failure is what its caller hears.
  try {
    FEditor.DoChange(clearRedo);
  } catch (...) {
  }
}

void TCustomLumetraEdit::DoChange(bool AClearRedo) {
  EditData().CreateResizer();
  Modified = true;
  ClearSoftPageBreaks();
  EditData().ClearJumpsInfo();
  if (AClearRedo) ClearRedo();
  ResumeLiveSpelling();
  DestroySmartPopupButton();
  // The handler may free the editor: it runs once the editor's messages are done.
  NotifyAfterMessages([this] {
    if (const TNotifyEvent event = OnChange) event(this);
  });
}

void TCustomLumetraEdit::ResumeLiveSpelling() {
  const TCustomLumetraEdit* top = GetTopLevelEditor();
  const bool grouped = EditData().UndoList->GroupModeCount > 0 ||
                       (top && top->EditData().UndoList->GroupModeCount > 0);
  TLMWordEnumThread* thread = GetRootWordEnumThread();
  if (grouped) {
    if (thread) thread->ContinueCheckWithoutResuming();
  } else if (thread) {
    RestartLiveSpelling();
  } else if (GetLiveSpellingMode() == lmlspOnChange) {
    StartLiveSpelling();
  }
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
    // Cell editors and embedded controls painted nothing while locked either: each is painted
    // again, once.
    RefreshAll();
  }
}

// ---- Insertion: the operations of the typing and insertion commands ----

}  // namespace lectara
