// The editor's window messages: focus and the caret, the dialog codes, the keyboard language,
// the edit-control undo messages and the characters that come as WM_UNICHAR and WM_SYSCHAR.
#include "editor/LMDragDrop.h"
#include "editor/LMEdit.h"

#include "editor/LMELMData.h"
#include "styles/LMStyle.h"

namespace lectara {

void TCustomLumetraEdit::Dispatch(TMessage& message) {
  // A key, a character or a clipboard message is one edit, however many steps it takes.
  const TLMChangeScope oneNotification(*this);
  switch (message.Msg) {
    case WM_DESTROY:
      FSystemCaret.Destroy();
      if (FDropTarget) FDropTarget->UnRegisterDragDropWindow();
      // The timer goes with the window: a window made again starts its own.
      if (LMData) EditData().DeactivateCustomCaretTimer();
      break;
    case WM_SETFOCUS:
      WMSetFocus(message);
      return;
    case WM_KILLFOCUS:
      WMKillFocus(message);
      return;
    case WM_INPUTLANGCHANGE:
      WMInputLangChange(message);
      return;
    case WM_TIMER:
      TCustomLumetra::Dispatch(message);
      // Each tick puts back the pixels under the custom caret and has it drawn again: any
      // blinking is the application's.
      if (message.WParam == TLMEditLMData::CustomCaretTimerId) EditData().DrawCustomCaret();
      return;
    case WM_GETDLGCODE:
      message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      if (!FEditorOptions.Contains(lmoDoNotWantReturns)) message.Result |= DLGC_WANTALLKEYS;
      if (FEditorOptions.Contains(lmoWantTabs)) message.Result |= DLGC_WANTTAB;
      return;
    case WM_UNDO:
    case EM_UNDO:
      message.Result = UndoAction() != lmutNone ? 1 : 0;
      Undo();
      return;
    case EM_CANUNDO:
      message.Result = UndoAction() != lmutNone ? 1 : 0;
      return;
    case LMEmRedo:
      message.Result = 0;
      if (RedoAction() != lmutNone) {
        message.Result = 1;
        Redo();
      }
      return;
    case WM_CUT:
      CutDef();
      return;
    case WM_PASTE:
      Paste();
      return;
    case WM_CLEAR:
      DeleteSelection();
      return;
    case LMEmCanPaste:
      message.Result = CanPasteFormat(static_cast<uint32_t>(message.WParam));
      return;
    case LMEmCanRedo:
      message.Result = RedoAction() != lmutNone ? 1 : 0;
      return;
    case WM_LMUNDO:
      DestroyInplace();
      Undo();
      return;
    case WM_LMREDO:
      DestroyInplace();
      Redo();
      return;
    case WM_SYSCHAR:
      // Alt+BackSpace is the undo shortcut: its character must not beep.
      if (message.WParam == VK_BACK && GetUndoLimit() != 0) {
        message.Result = 0;
        return;
      }
      break;
    case WM_UNICHAR:
      WMUniChar(message);
      return;
    case WM_IME_STARTCOMPOSITION:
      WMImeStartComposition(message);
      return;
    case WM_IME_COMPOSITION:
      WMImeComposition(message);
      return;
    case WM_IME_CHAR:
      WMImeChar(message);
      return;
    default:
      break;
  }
  TCustomLumetra::Dispatch(message);
}

void TCustomLumetraEdit::WMSetFocus(TMessage& message) {
  TCustomLumetra::Dispatch(message);
  TLMEditLMData& data = EditData();
  data.PrepareForEdit();
  if (GetStyle() && !data.NotFormatted() &&
      !data.GetAbsoluteRootData()->State.Contains(lmstClearing)) {
    data.ChangeCaret(true, false, true, false);
    Invalidate();
  }
}

void TCustomLumetraEdit::WMKillFocus(TMessage& message) {
  TCustomLumetra::Dispatch(message);
  // The caret belongs to the focused window: it goes with the focus, whatever else happens.
  FSystemCaret.Destroy();
  TLMEditLMData& data = EditData();
  if (ComponentState().Contains(TComponentStateFlag::csDestroying) ||
      data.GetAbsoluteRootData()->State.Contains(lmstNoKillFocusEvents))
    return;
  data.ClearJumpsInfo();
  if (!GetReadOnly()) {
    if (auto* parent = dynamic_cast<TLMEditLMData*>(data.GetAbsoluteParentData())) {
      parent->ClearJumps(true);
      TLMFlags flags = parent->GetFlags();
      parent->SetFlags(flags.Exclude(lmflUseJumps));
      parent->State.Exclude(lmstDrawHover);
    }
  }
  SimulateMouseMove();
}

void TCustomLumetraEdit::WMInputLangChange(TMessage& message) {
  TLMStyle* style = GetStyle();
  TLMEditLMData& data = EditData();
  if (!style || data.GetItemCount() == 0 || !FEditorOptions.Contains(lmoAutoSwitchLang)) {
    TCustomLumetra::Dispatch(message);
    return;
  }
  TFontInfos& styles = style->GetTextStyles();
  const int32_t cur = GetCurTextStyleNo();
  if (cur < 0 || cur >= styles.Count() || styles.Items(cur)->GetUnicode()) {
    TCustomLumetra::Dispatch(message);
    return;
  }
  const auto charset = static_cast<TFontCharset>(message.WParam);
  int32_t styleNo = styles.FindStyleWithCharset(cur, charset);
  if (styleNo < 0) {
    TFontInfo* added = styles.Add();
    added->Assign(styles.Items(cur));
    added->SetStandard(false);
    added->SetCharset(charset);
    styleNo = styles.Count() - 1;
    data.AfterAddStyle(added);
  }
  SetCurTextStyleNo(styleNo);
  message.Result = 1;
}

std::wstring TCustomLumetraEdit::UnicharText(WPARAM CodePoint) {
  if (CodePoint == 0 || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF) ||
      CodePoint == 0xFFFE || CodePoint == 0xFFFF)
    return {};
  if (CodePoint < 0x10000) return std::wstring(1, static_cast<wchar_t>(CodePoint));
  const auto v = static_cast<uint32_t>(CodePoint - 0x10000);
  return {static_cast<wchar_t>(0xD800 + (v >> 10)), static_cast<wchar_t>(0xDC00 + (v & 0x3FF))};
}

void TCustomLumetraEdit::WMUniChar(TMessage& message) {
  // The window takes WM_UNICHAR.
  if (message.WParam == UNICODE_NOCHAR) {
    message.Result = 1;
    return;
  }
  message.Result = 0;
  // The whole character, surrogate pair included: its low 16 bits alone would be another one.
  const std::wstring text = UnicharText(message.WParam);
  if (text.empty()) return;
  BeforeUnicode();
  // Asked of the style as set, as BeforeUnicode asks it: the style the typing resolves to (a
  // template's adaptation) is added to the sheet by the typing, in its own undo group.
  if (!IsCurTextStyleUnicode()) {
    // As the keyboard brings it: one WM_CHAR per code unit (a pair is typed when its second
    // half arrives).
    for (wchar_t unit : text) Perform(WM_CHAR, unit, 1);
    return;
  }
  TLMEditLMData& data = EditData();
  if (data.Interaction().FPartialSelectedItem) {
    data.Beep();
    return;
  }
  if (!BeforeChange(false)) return;
  // The character takes the selection's place, as a typed one does.
  DeleteSelection();
  TypeText(text);
}

}  // namespace lectara
