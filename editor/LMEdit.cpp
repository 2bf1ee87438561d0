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
  // The thread reads the document, which the teardown below starts to take apart.
  ClearLiveSpellingResults();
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
  TCustomLumetraEdit* root = GetRootEditor();
  if (OnCaretMove) OnCaretMove(root);
  if (root) RunHandlers(root->FCaretMoveHandlers, root);
}

void TCustomLumetraEdit::RunHandlers(const std::shared_ptr<TLMEventHandlerList>& List,
                                     TObject* Sender) {
  // The copy keeps the list alive when a handler unregisters the last entry.
  if (std::shared_ptr<TLMEventHandlerList> keep = List) keep->Execute(Sender);
}

void TCustomLumetraEdit::GetCurrentLineCol(int32_t& Line, int32_t& Column) {
  if (TCustomLumetraEdit* inner = ForwardTarget()) {
    inner->GetCurrentLineCol(Line, Column);
    return;
  }
  TLMEditLMData& data = EditData();
  Line = data.GetLineNo(GetCurItemNo(), GetOffsetInCurItem());
  Column = data.CaretOffs + 1;
}

// ---- Handler lists: registered with the root editor ----

#define LECTARA_EDITOR_HANDLER_PAIR(Register, Unregister, Field)                                   \
  void TCustomLumetraEdit::Register(TComponent* Component, TNotifyEvent Event) {                   \
    if (!LMData) return;                                                                           \
    if (TCustomLumetraEdit* root = GetRootEditor())                                                \
      AddHandlerToList(Component, std::move(Event), root->Field);                                  \
  }                                                                                                \
  void TCustomLumetraEdit::Unregister(TComponent* Component) {                                     \
    if (!LMData) return;                                                                           \
    if (TCustomLumetraEdit* root = GetRootEditor()) RemoveHandlerFromList(Component, root->Field); \
  }

LECTARA_EDITOR_HANDLER_PAIR(RegisterCurTextStyleChangeHandler, UnregisterCurTextStyleChangeHandler,
                            FCurTextStyleChangeHandlers)
LECTARA_EDITOR_HANDLER_PAIR(RegisterCurParaStyleChangeHandler, UnregisterCurParaStyleChangeHandler,
                            FCurParaStyleChangeHandlers)
LECTARA_EDITOR_HANDLER_PAIR(RegisterCaretMoveHandler, UnregisterCaretMoveHandler,
                            FCaretMoveHandlers)

#undef LECTARA_EDITOR_HANDLER_PAIR

void TCustomLumetraEdit::AssignEvents(TCustomLumetra* Source) {
  TCustomLumetra::AssignEvents(Source);
  auto* editor = dynamic_cast<TCustomLumetraEdit*>(Source);
  if (!editor) return;
  OnCurParaStyleChanged = editor->OnCurParaStyleChanged;
  OnCurTextStyleChanged = editor->OnCurTextStyleChanged;
  OnStyleConversion = editor->OnStyleConversion;
  OnParaStyleConversion = editor->OnParaStyleConversion;
  OnCaretMove = editor->OnCaretMove;
  OnChanging = editor->OnChanging;
  EditData().OnDeleting = editor->EditData().OnDeleting;
}

// ---- Refreshing, enabling, tab navigation ----

void TCustomLumetraEdit::RefreshAll() {
  TCustomLumetraEdit* root = GetRootEditor();
  for (TCustomLumetraEdit* editor = root ? root : this; editor; editor = editor->ForwardTarget()) {
    editor->EditData().Refresh();
    // Embedded controls paint themselves: hiding and showing each makes it paint again.
    TWinControl* inplace = editor->GetInplaceEditor();
    for (int32_t i = 0; i < editor->ControlCount(); ++i) {
      TControl* child = editor->Controls(i);
      if (child == inplace || !child->GetVisible()) continue;
      child->SetVisible(false);
      child->SetVisible(true);
    }
  }
}

void TCustomLumetraEdit::SetEnabled(bool Value) {
  TCustomLumetra::SetEnabled(Value);
  RefreshAll();
}

void TCustomLumetraEdit::SetTabNavigation(TLMTabNavigationType Value) {
  if (Value != lmtnNone) RaiseLMError(TLMMessage::NotSupportedInEditor);
  TCustomLumetra::SetTabNavigation(Value);
}

bool TCustomLumetraEdit::SaveDocXToStream(TStream& Stream, bool SelectionOnly) {
  TLMEditLMData& data = EditData();
  data.BuildJumpsInfo(false);
  TLMScopeExit clear([&] { data.ClearJumpsInfo(); });
  return TCustomLumetra::SaveDocXToStream(Stream, SelectionOnly);
}

// ---- Pictures and hyperlink pictures ----

void TCustomLumetraEdit::ConvertToHotPicture(int32_t ItemNo) { ConvertPicture(ItemNo, true); }

void TCustomLumetraEdit::ConvertToPicture(int32_t ItemNo) { ConvertPicture(ItemNo, false); }

void TCustomLumetraEdit::ConvertPicture(int32_t ItemNo, bool ToHot) {
  if (ItemNo < 0) {
    if (TCustomLumetraEdit* inner = ForwardTarget()) {
      inner->ConvertPicture(ItemNo, ToHot);
      return;
    }
    ItemNo = GetCurItemNo();
  }
  TLMEditLMData& data = EditData();
  constexpr int32_t PictureStyleNo = -3, HotPictureStyleNo = -10;
  if (ItemNo < 0 || ItemNo >= data.GetItemCount() ||
      data.GetItem(ItemNo)->StyleNo != (ToHot ? PictureStyleNo : HotPictureStyleNo) ||
      !BeforeChange(false))
    return;
  data.BeginUndoSequence(ToHot ? lmutToHypertext : lmutFromHypertext, true);
  std::unique_ptr<TCustomLMItemInfo> item;
  if (ToHot)
    item = std::make_unique<TLMHotGraphicItemInfo>(&data, nullptr, lmvaBaseline);
  else
    item = std::make_unique<TLMGraphicItemInfo>(&data, nullptr, lmvaBaseline);
  data.SetUndoGroupMode(true);
  {
    TLMScopeExit groupOff([&] { data.SetUndoGroupMode(false); });
    data.Do_ReplaceItem(ItemNo, item.get());
    item.release();
  }
  Change();
}

// ---- Properties as undoable edits ----

void TCustomLumetraEdit::SetIntPropertyEd(TLMIntProperty Prop, int32_t Value, bool AutoReformat) {
  if (GetIntProperty(Prop) == Value || !BeforeChange(false)) return;
  const bool layout = Prop <= lmipMinTextWidth || Prop == lmipBiDiMode;
  const TLMUndoType type =
      layout ? lmutLayout : (Prop == lmipBackgroundStyle ? lmutBackground : lmutProperty);
  EditData().BeginUndoSequence(type, true);
  EditData().Do_SetIntProperty(Prop, Value);
  if (!AutoReformat) return;
  if (type == lmutLayout)
    ReformatAll();
  else if (type == lmutBackground)
    RefreshAll();
  Change();
}

void TCustomLumetraEdit::SetStrPropertyEd(TLMStrProperty Prop, const std::wstring& Value,
                                          bool AutoReformat) {
  if (GetStrProperty(Prop) == Value || !BeforeChange(false)) return;
  EditData().BeginUndoSequence(lmutProperty, true);
  EditData().Do_SetStrProperty(Prop, Value);
  if (AutoReformat) Change();
}

void TCustomLumetraEdit::SetFloatPropertyEd(TLMFloatProperty Prop, double Value,
                                            bool AutoReformat) {
  // NaN or an infinity is no length a document can store (nor compare, nor undo to).
  if (!std::isfinite(Value)) {
    EditData().Beep();
    return;
  }
  if (std::abs(Value - GetFloatProperty(Prop)) <= 1e-20 || !BeforeChange(false)) return;
  EditData().BeginUndoSequence(lmutProperty, true);
  EditData().Do_SetFloatProperty(Prop, Value);
  if (AutoReformat) Change();
}

void TCustomLumetraEdit::SetBackgroundImageEd(TGraphic* Graphic, bool AutoReformat) {
  if (!BeforeChange(false)) return;
  EditData().BeginUndoSequence(lmutBackground, true);
  EditData().Do_SetBackgroundImage(Graphic);
  if (AutoReformat) Change();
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
  // The thread must be out of the document before it changes; typing keeps its next place.
  if (TLMWordEnumThread* thread = GetRootWordEnumThread()) {
    TCustomLumetraEdit* top = GetTopLevelEditor();
    TLMEditLMData& topData = top ? top->EditData() : data;
    const bool typing = topData.State.Contains(lmstKeyPress);
    thread->Stop(!typing, false);
    if (!typing) thread->SetBackToCurItem(topData.GetSourceLMData(), topData.GetCurItemNo());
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
    : FEditor(Editor), FExceptions(std::uncaught_exceptions()) {
  ++FEditor.FChangeScopes;
}

TLMChangeScope::~TLMChangeScope() noexcept(false) {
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
  if (OnChange) OnChange(this);
  ResumeLiveSpelling();
  DestroySmartPopupButton();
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
    // Cell editors and embedded controls painted nothing while locked either.
    RefreshAll();
    Invalidate();
  }
}

// ---- Insertion: the operations of the typing and insertion commands ----

}  // namespace lectara
