// The editor control's modes and services: read-only mode with working links, the caret-move
// and style-change handler lists of the root editor, events taken over from another editor,
// refreshing, pictures turned into hyperlink pictures and back, the DocX save with links, and
// viewer and document properties set as undoable edits.
#include "editor/LMEdit.h"

#include <cmath>
#include <utility>

#include "document/LMItem.Picture.h"
#include "editor/LMELMData.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "platform/SysUtils.h"
#include "viewer/LMHandlers.h"

namespace lectara {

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

// ---- Caret moves and the handler lists of the root editor ----

void TCustomLumetraEdit::AfterCaretMove() {
  NotifyWithHandlers(&TCustomLumetraEdit::OnCaretMove, &TCustomLumetraEdit::FCaretMoveHandlers);
}

void TCustomLumetraEdit::NotifyWithHandlers(
    TNotifyEvent TCustomLumetraEdit::*Event,
    std::shared_ptr<TLMEventHandlerList> TCustomLumetraEdit::*Handlers) {
  if (ComponentState().Contains(TComponentStateFlag::csDestroying)) return;
  // The handlers may free the editor: they run once its messages are done.
  NotifyAfterMessages([this, Event, Handlers] {
    TCustomLumetraEdit* root = GetRootEditor();
    const TMessageScope scope(this);
    if (const TNotifyEvent event = this->*Event) event(root);
    if (!scope.Freed() && root) RunHandlers(root->*Handlers, root);
  });
}

void TCustomLumetraEdit::DoItemResize(TCustomLMFormattedData* LMData, int32_t ItemNo, int32_t Val1,
                                      int32_t Val2) {
  // The handler may free the editor. The event waits on this editor, whose document LMData
  // is: closed first, it takes the event with it.
  NotifyAfterMessages([this, LMData, ItemNo, Val1, Val2] {
    TCustomLumetraEdit* root = GetRootEditor();
    if (const TLMItemResizeEvent event = root ? root->OnItemResize : nullptr)
      event(root, LMData, ItemNo, Val1, Val2);
  });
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
  OnPaste = editor->OnPaste;
  OnDropFiles = editor->OnDropFiles;
  OnOleDragEnter = editor->OnOleDragEnter;
  OnOleDragOver = editor->OnOleDragOver;
  OnOleDrop = editor->OnOleDrop;
  OnOleDragLeave = editor->OnOleDragLeave;
  OnDrawCustomCaret = editor->OnDrawCustomCaret;
  OnMeasureCustomCaret = editor->OnMeasureCustomCaret;
  OnItemResize = editor->OnItemResize;
  OnItemTextEdit = editor->OnItemTextEdit;
  OnCheckStickingItems = editor->OnCheckStickingItems;
  OnDeleting = editor->OnDeleting;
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
  // A value the property does not take would be recorded as a step that changes nothing.
  if (!AcceptIntProperty(Prop, Value) || GetIntProperty(Prop) == Value || !BeforeChange(false))
    return;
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
  // NaN or an infinity is no length a document can store (nor compare, nor undo to). Any
  // finite length is kept, as LMF reading keeps it.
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

}  // namespace lectara
