// The editor and the Input Method Editor: the composition window follows the caret in the
// current text style's font, and a composed result goes in as typed text.
#include "editor/LMEdit.h"

#include <algorithm>

#include "document/CLMData.Tree.h"
#include "editor/LMELMData.h"
#include "foundation/LMUni.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMStyle.h"

namespace lectara {

// Builds the rectangle from the client area less the margins and, when the current paragraph
// style's index is valid, its indents. With a left margin of 10 and an indent of 20 pixels the
// area starts at x = 30.
void TCustomLumetraEdit::GetCompositionForm(COMPOSITIONFORM& Form) {
  Form = COMPOSITIONFORM{};
  Form.dwStyle = CFS_RECT;
  RECT area{0, 0, GetClientWidth(), GetClientHeight()};
  area.left += GetLeftMargin();
  area.right -= GetRightMargin();
  if (TLMStyle* style = GetStyle()) {
    const int32_t para = GetCurParaStyleNo();
    if (para >= 0 && para < style->GetParaStyles().Count()) {
      const TParaInfo* info = style->GetParaStyles().Items(para);
      area.left += style->GetAsPixels(info->GetLeftIndent());
      area.right -= style->GetAsPixels(info->GetRightIndent());
    }
  }
  const TPoint caret = EditData().GetIMEWinCoord();
  // The caret is held to the left and top edges only: with the area starting at 30, a caret at x =
  // 12 gives 30, while one past the right or bottom edge is passed on as it is.
  POINT pos{std::max<LONG>(caret.X, area.left), std::max<LONG>(caret.Y, area.top)};
  Form.rcArea = area;
  Form.ptCurrentPos = pos;
  if (InputLanguage() == LangKorean) {
    // The Korean IME shows its syllable at a point: just below the caret's top.
    Form.dwStyle = CFS_POINT;
    ::OffsetRect(&Form.rcArea, pos.x - area.left, pos.y - area.top + 1);
  }
}

// The window of a page-layout component showing this document: it places the composition
// window itself.
TWinControl* TCustomLumetraEdit::ImeHostControl() const {
  // A host counts only once its window handle exists; until then callers get null and use the
  // editor's own window.
  ILMMagnaraInterface* layout = LMData ? LMData->GetMagnaraInterface() : nullptr;
  TWinControl* control = layout ? layout->GetControl() : nullptr;
  return control && control->HandleAllocated() ? control : nullptr;
}

void TCustomLumetraEdit::UpdateCompositionWindow() {
  // The host is asked before the editor's own handle is checked, so a document shown in a host
  // needs no window of its own here.
  if (TWinControl* host = ImeHostControl()) {
    ::SendMessageW(host->GetHandle(), WM_LMUPDATECOMPOSITIONWINDOW, 0, 0);
    return;
  }
  if (!HandleAllocated()) return;
  COMPOSITIONFORM form;
  GetCompositionForm(form);
  TLMImeContext(GetHandle()).SetCompositionWindow(form);
}

void TCustomLumetraEdit::CancelComposition() {
  if (HandleAllocated()) TLMImeContext(GetHandle()).CompleteComposition();
}

void TCustomLumetraEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The composition is ended before the base class handles the click, which may move the caret
  // away from the text being composed.
  CancelComposition();
  TCustomLumetra::MouseDown(button, shift, x, y);
}

// Switches to the style's default Unicode text style unless the current one is already Unicode. An
// index out of range, such as -1, leaves the current style alone.
void TCustomLumetraEdit::BeforeUnicode() {
  TLMStyle* style = GetStyle();
  if (!style) return;
  TFontInfos& texts = style->GetTextStyles();
  const int32_t def = style->GetDefUnicodeStyle();
  if (IsCurTextStyleUnicode()) return;
  if (def >= 0 && def < texts.Count()) SetCurTextStyleNo(def);
}

void TCustomLumetraEdit::WMImeStartComposition(TMessage& message) {
  TLMStyle* style = GetStyle();
  if (!style) {
    TCustomLumetra::Dispatch(message);
    return;
  }
  if (TWinControl* host = ImeHostControl()) {
    message.Result =
        ::SendMessageW(host->GetHandle(), message.Msg, message.WParam, message.LParam);
    return;
  }
  message.Result = 1;
  TCustomLumetra::Dispatch(message);
  // This may change the current text style, so it must run before the style number is read below;
  // otherwise the composition would show in the font of the style just left.
  BeforeUnicode();
  TLMImeContext context(GetHandle());
  if (!context) return;
  const int32_t cur = GetCurTextStyleNo();
  if (cur >= 0 && cur < style->GetTextStyles().Count()) {
    LOGFONTW font{};
    style->GetTextStyles().Items(cur)->AssignToLogFont(font, GetCanvas(), true, true, false, false,
                                                       style);
    context.SetCompositionFont(font);
  }
  COMPOSITIONFORM form;
  GetCompositionForm(form);
  context.SetCompositionWindow(form);
}

// A result string is inserted here and ends the message; everything else, including a result when
// BeforeChange refuses or there is no context, goes to the default handling.
void TCustomLumetraEdit::WMImeComposition(TMessage& message) {
  bool inserted = false;
  if (BeforeChange(false) && (message.LParam & GCS_RESULTSTR) != 0) {
    TLMImeContext context(GetHandle());
    if (context) {
      // Taken here, so the default handling does not send the same text again as characters.
      const TLMRawByteString text = WindowsIsNT
                                        ? UnicodeStringToRawBytes(context.ResultString())
                                        : KeyboardAnsiToRawUnicode(context.ResultStringA());
      if (!text.empty()) InsertRawUnicodeText(text);
      message.Result = 0;
      // Set even for an empty result, which is consumed without inserting anything.
      inserted = true;
      // Posted rather than sent, so the next composition is set up only after this message is
      // finished.
      if (InputLanguage() == LangKorean) ::PostMessageW(GetHandle(), WM_IME_STARTCOMPOSITION, 0, 0);
    }
  }
  if (!inserted) TCustomLumetra::Dispatch(message);
  // Runs on both paths, since inserted text or the default handling may have moved the caret.
  UpdateCompositionWindow();
}

void TCustomLumetraEdit::WMImeChar(TMessage& message) {
  UpdateCompositionWindow();
  TCustomLumetra::Dispatch(message);
}

}  // namespace lectara
