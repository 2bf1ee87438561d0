// The editor's keyboard: the key-down handler with its shortcuts and the two dispatches of
// the key as pressed and as it moves on screen, the key-up handler and typed characters.
#include "editor/LMEdit.h"
#include "editor/LMELMData.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMUni.h"
#include "platform/Controls.Notify.h"
#include "styles/LMStyle.h"

namespace lectara {

namespace {
// Turns key and character messages into edits, caret moves, selection changes and scrolling.
// KeyDown lets the base class act first, then tries undo, redo and line scrolling; what remains
// settles the selection by the pressed key and then edits or moves the caret by the key
// MapArrowKey returns. Printable text is inserted only in KeyPress, when the character itself
// arrives, so replacing a selection can span both handlers. A key set to 0 counts as consumed.
bool Has(TShiftState Shift, TShiftStateFlag Flag) { return Shift.Contains(Flag); }
// Keys that do nothing in the first dispatch.
bool IsInertKey(uint16_t Key) {
  switch (Key) {
    case VK_SHIFT:
    case VK_MENU:
    case VK_PAUSE:
    case VK_CAPITAL:
    case VK_ESCAPE:
    case VK_SNAPSHOT:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_PROCESSKEY:
      return true;
    default:
      // Without this test a function key pressed over a selection would reach KeyDown's last
      // branch, which deletes the selection to make room for typing.
      return (Key >= VK_F1 && Key <= VK_F24) || (Key >= 160 && Key <= 183) || Key >= 246;
  }
}
}  // namespace

bool TCustomLumetraEdit::IsUndoShortcut(TShiftState Shift, uint16_t Key) {
  if (Has(Shift, TShiftStateFlag::ssShift)) return false;
  const bool ctrl = Has(Shift, TShiftStateFlag::ssCtrl), alt = Has(Shift, TShiftStateFlag::ssAlt);
  // Ctrl+Alt+Z is left out because Windows reports AltGr as Ctrl+Alt, and AltGr+Z may type a
  // character.
  return (ctrl && !alt && Key == 'Z') || (alt && Key == VK_BACK);
}

bool TCustomLumetraEdit::IsRedoShortcut(TShiftState Shift, uint16_t Key) {
  if (!Has(Shift, TShiftStateFlag::ssShift)) return false;
  const bool ctrl = Has(Shift, TShiftStateFlag::ssCtrl), alt = Has(Shift, TShiftStateFlag::ssAlt);
  return (ctrl && !alt && Key == 'Z') || (alt && Key == VK_BACK);
}

// Shift counts as a keeping key because it sends its own key-down before the arrow: otherwise
// starting Shift+Down would already reset the stored X.
bool TCustomLumetraEdit::KeepsUpDownMovingX(TShiftState Shift, uint16_t Key) {
  if (Has(Shift, TShiftStateFlag::ssCtrl) || Has(Shift, TShiftStateFlag::ssAlt)) return false;
  return Key == VK_SHIFT || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN;
}

uint16_t TCustomLumetraEdit::MapArrowKey(uint16_t Key, TLMDocRotation Rotation, bool RightToLeft) {
  // The four arrow codes are consecutive, so one range test is enough; Home, End and the page keys
  // pass through unrotated.
  if (Key < VK_LEFT || Key > VK_DOWN) return Key;
  // Left, Up, Right, Down in order: a quarter turn clockwise of the text moves each key's
  // direction one step on.
  static constexpr uint16_t order[4] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
  // With lmrot90 the turn is 3, so Up (index 1) gives (1 + 3) % 4 = 0, which is Left.
  const int turn = Rotation == lmrot90 ? 3 : Rotation == lmrot180 ? 2 : Rotation == lmrot270 ? 1 : 0;
  uint16_t mapped = order[(Key - VK_LEFT + turn) % 4];
  // The swap comes after the rotation, so it acts on the direction within the text: at lmrot90, Up
  // becomes Left and then Right.
  if (RightToLeft && (mapped == VK_LEFT || mapped == VK_RIGHT))
    mapped = mapped == VK_LEFT ? VK_RIGHT : VK_LEFT;
  return mapped;
}

bool TCustomLumetraEdit::OnEnterPress_(bool Shift) { return EditData().OnEnterPress_(Shift, false); }
bool TCustomLumetraEdit::OnBackSpacePress_(bool Ctrl) {
  return EditData().OnBackSpacePress_(Ctrl, false, false, 0);
}
bool TCustomLumetraEdit::OnDeletePress_(bool Ctrl) { return EditData().OnDeletePress_(Ctrl, false); }
// Expects the key already mapped. A true result makes KeyDown raise OnCaretGetOut, except for the
// page keys.
bool TCustomLumetraEdit::OnNavigationKey(uint16_t Key, bool Shift, bool Ctrl) {
  TLMEditLMData& data = EditData();
  switch (Key) {
    case VK_PRIOR:
      return data.OnPgUpPress(Shift);
    case VK_NEXT:
      return data.OnPgDownPress(Shift);
    case VK_HOME:
      return data.OnHomePress(Shift, Ctrl);
    case VK_END:
      return data.OnEndPress(Shift, Ctrl);
    case VK_LEFT:
      return data.OnLeftPress(Shift, Ctrl);
    case VK_UP:
      return data.OnUpPress(Shift, Ctrl);
    case VK_RIGHT:
      return data.OnRightPress(Shift, Ctrl);
    case VK_DOWN:
      return data.OnDownPress(Shift, Ctrl);
    default:
      return false;
  }
}

void TCustomLumetraEdit::KeyDown(uint16_t& key, TShiftState shift) {
  TLMEditLMData& data = EditData();
  data.PrepareForEdit();
  TCustomLumetra::KeyDown(key, shift);
  // Cleared only after the base class has run, so the base still sees the Enter key.
  if (key == VK_RETURN && FEditorOptions.Contains(lmoDoNotWantReturns)) key = 0;
  if (key == 0) return;
  if (IsUndoShortcut(shift, key)) {
    Undo();
    key = 0;
  } else if (IsRedoShortcut(shift, key)) {
    Redo();
    key = 0;
  }
  if (key == 0) return;
  // If no drag was cancelled, Escape goes on and is treated as an inert key.
  if (key == VK_ESCAPE && CancelDrag()) return;
  const bool ctrl = Has(shift, TShiftStateFlag::ssCtrl);
  const bool sh = Has(shift, TShiftStateFlag::ssShift);
  const bool alt = Has(shift, TShiftStateFlag::ssAlt);
  // Scrolls the root editor one step and returns early, so neither the caret nor the selection is
  // touched.
  if ((key == VK_UP || key == VK_DOWN) && ctrl && !sh) {
    TCustomLumetraEdit* root = GetRootEditor();
    root->SetVScrollPos(key == VK_UP ? root->VPos - 1 : root->VPos + 1);
    return;
  }
  if (!KeepsUpDownMovingX(shift, key)) data.ResetUpDownMovingX();
  bool selectionChanged = false;
  if (key == VK_DELETE || key == VK_BACK) {
    if (SelectionExists()) {
      if (IsCutShortcut(shift, key)) {
        if (HandleAllocated()) ::SendMessageW(GetHandle(), WM_CUT, 0, 0);
      } else if (BeforeChange(false)) {
        DeleteSelection();
        data.Refresh();
      }
      // Returns even when the change was refused; otherwise the second dispatch would also delete
      // next to the caret.
      return;
    }
  } else if (key == VK_CONTROL) {
    // KeyUp takes these jumps away again, and so does losing the focus, since the key-up may then
    // go to another window.
    if (FEditorOptions.Contains(lmoCtrlJumps) &&
        !data.GetAbsoluteRootData()->GetFlags().Contains(lmflUseJumps)) {
      data.BuildJumpsInfo(false);
      SimulateMouseMove();
    }
  } else if (IsInertKey(key)) {
  } else if (key >= VK_PRIOR && key <= VK_DOWN) {
    data.LiveSpellingCheckCurrentItem();
    // StartShiftMoving is matched by EndShiftMoving after the second dispatch: each key in this
    // range maps to another navigation key, whose case ends in break.
    if (sh) {
      data.StartShiftMoving();
      selectionChanged = true;
    } else {
      selectionChanged = SelectionExists();
      if (selectionChanged) Deselect();
    }
  } else {
    if (IsCopyShortcut(shift, key)) {
      key = 0;
      return;
    }
    if (IsCutShortcut(shift, key) || IsPasteShortcut(shift, key)) {
      if (HandleAllocated())
        ::SendMessageW(GetHandle(), IsCutShortcut(shift, key) ? WM_CUT : WM_PASTE, 0, 0);
      return;
    }
    // AltGr characters come with Ctrl and Alt set and skip this step; KeyPress deletes the
    // selection for them.
    if (!alt && !ctrl && key != VK_INSERT && !data.Interaction().FPartialSelectedItem) {
      selectionChanged = SelectionExists();
      if (selectionChanged) {
        if (!BeforeChange(false)) return;
        // The character that follows as WM_CHAR takes the selection's place.
        DeleteSelection();
      }
    }
  }
  const uint16_t mapped = MapArrowKey(key, data.GetRealRotation(false),
                                      GetBiDiMode() == lmbdRightToLeft);
  switch (mapped) {
    case VK_BACK:
      if (OnBackSpacePress_(ctrl) && !GetReadOnly()) Change();
      return;
    case VK_DELETE:
      if (OnDeletePress_(ctrl) && !GetReadOnly()) Change();
      return;
    case VK_TAB:
      // Posted rather than sent, so the tab reaches KeyPress only after this handler has finished.
      if (ctrl && HandleAllocated()) ::PostMessageW(GetHandle(), WM_CHAR, VK_TAB, 0);
      break;
    case VK_RETURN:
      // The order matters: BeforeChange is asked only when Shift+Enter is wanted, and nothing is
      // inserted unless it agrees.
      if (!(sh && FEditorOptions.Contains(lmoDoNotWantShiftReturns)) && BeforeChange(false) &&
          OnEnterPress_(sh)) {
        Change();
        data.Refresh();
      }
      key = 0;
      return;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      // Indexed by key code from VK_PRIOR, so End comes before Home: VK_HOME is 36 - 33 = 3,
      // lmdTop. The two page entries only keep the index aligned.
      static constexpr TLMGetOutDirection out[] = {lmdUp,   lmdDown, lmdBottom, lmdTop,
                                                   lmdLeft, lmdUp,   lmdRight,  lmdDown};
      if (OnNavigationKey(mapped, sh, ctrl) && mapped != VK_PRIOR && mapped != VK_NEXT)
        RaiseAfterMessages(*this, &TCustomLumetraEdit::OnCaretGetOut, static_cast<TObject*>(this),
                           out[mapped - VK_PRIOR]);
      break;
    }
    default:
      if (selectionChanged) Invalidate();
      return;
  }
  if (sh) data.EndShiftMoving();
  if (selectionChanged) {
    data.DoOnSelection(true);
    Invalidate();
  }
}

void TCustomLumetraEdit::KeyUp(uint16_t& key, TShiftState shift) {
  if (key == VK_CONTROL) {
    // Runs whatever lmoCtrlJumps says, so jumps do not linger if the option changes while Ctrl is
    // held.
    EditData().ClearJumpsInfo();
    SimulateMouseMove();
  }
  TCustomLumetra::KeyUp(key, shift);
}

void TCustomLumetraEdit::KeyPress(wchar_t& key) {
  TLMEditLMData& data = EditData();
  if (data.State.Contains(lmstIgnoreNextChar)) return;
  // A character above U+FFFF comes as two WM_CHAR: its halves are typed together, and a half
  // without its partner types nothing.
  std::wstring text(1, key);
  if (IsHighSurrogate(key)) {
    // U+1F600 comes as D83D, kept here, then DE00; the second call joins them into one text.
    FPendingHighSurrogate = key;
    key = 0;
    return;
  }
  if (IsLowSurrogate(key)) {
    if (FPendingHighSurrogate == 0) {
      key = 0;
      return;
    }
    text.insert(text.begin(), FPendingHighSurrogate);
  }
  // Any character other than a high half ends the wait, so an old half cannot join a later low
  // one.
  FPendingHighSurrogate = 0;
  // Backspace (8) and Enter (13) were already acted on in KeyDown; here they would be typed as
  // text.
  if ((key < 32 || key == 127) && key != VK_TAB) {
    TCustomLumetra::KeyPress(key);
    return;
  }
  data.State.Include(lmstKeyPress);
  bool allowed = false;
  {
    // OnChanging may free the editor, and its document with it.
    const TMessageScope watch(this);
    // Declared after watch, so it is destroyed first and can still ask whether the editor was
    // freed before touching data.
    const TLMScopeExit done([&data, &watch] {
      if (!watch.Freed()) data.State.Exclude(lmstKeyPress);
    });
    allowed = BeforeChange(false);
  }
  if (!allowed) return;
  TCustomLumetra::KeyPress(key);
  // The base class may consume the character by setting it to 0; the selection is then left alone.
  if (key == 0) return;
  if (data.Interaction().FPartialSelectedItem) {
    data.Beep();
    return;
  }
  // Still needed after KeyDown: characters can arrive without a key-down, as when WMUniChar
  // performs WM_CHAR.
  DeleteSelection();
  // A typed tab is typed text too (spaces or a tab item once typing comes in).
  TypeText(text);
}

void TCustomLumetraEdit::DoVScrolled() {
  // Scrolling shifts the text under the caret, so the caret is updated before the base class
  // handles the scroll.
  EditData().ChangeCaret(false, false, false, false);
  TCustomLumetra::DoVScrolled();
}

void TCustomLumetraEdit::DoHScrolled() {
  EditData().ChangeCaret(false, false, false, false);
  TCustomLumetra::DoHScrolled();
}

}  // namespace lectara
