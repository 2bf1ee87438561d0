// The standard controls and their published properties.
#include "platform/StdCtrls.h"

namespace lectara {

namespace {

// Lines joined with CR LF between them, as a multi-line edit shows them.
std::wstring JoinLines(const TStrings& lines) {
  std::wstring text;
  for (int i = 0; i < lines.Count(); ++i) {
    // The break goes before each line but the first, so "a" and "b" give "a", CR LF, "b" with none
    // at the end. An empty list and a single empty line both give an empty text.
    if (i > 0) text += L"\r\n";
    text += lines.Get(i);
  }
  return text;
}

// The border is either the sunken client edge, an extended style, or the plain one-pixel frame, an
// ordinary style. Both are fixed in the creation parameters, so the controls using this recreate
// their window when the border or the 3D setting changes.
void AddBorder(TCreateParams& params, TBorderStyle style, bool ctl3D) {
  if (style != TBorderStyle::bsSingle) return;
  if (ctl3D)
    params.ExStyle |= WS_EX_CLIENTEDGE;
  else
    params.Style |= WS_BORDER;
}

}  // namespace

// Registers the concrete controls only; TCustomEdit and TCustomListControl serve as their bases
// and are left out. Calling StaticClass here also builds each class's metadata.
void RegisterStandardControlClasses() {
  RegisterClasses({TButton::StaticClass(), TEdit::StaticClass(), TMemo::StaticClass(),
                   TCheckBox::StaticClass(), TListBox::StaticClass(), TComboBox::StaticClass(),
                   TLabel::StaticClass()});
}

// ---- TButton ----

TClass TButton::StaticClass() {
  using C = TButton;
  using P = TPublished<C>;
  // Built once, at the first call, and kept for the rest of the program, so the returned pointer
  // stays valid. The other StaticClass methods work the same way.
  static const TMetaClass meta = TMetaClass::Make<C, TWinControl>(
      "TButton", {P::Str("Caption", &C::GetCaption, &C::SetCaption),
                  P::Bool("TabStop", &C::GetTabStop, &C::SetTabStop, true)});
  return &meta;
}

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  FControlStyle = {TControlStyleFlag::csSetCaption, TControlStyleFlag::csDoubleClicks};
  FTabStop = true;
  SetBounds(0, 0, 75, 25);
}

// The inherited method fills params first; the window class and style bits are then added to what
// it set. The other controls here keep this order.
void TButton::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, L"BUTTON");
  params.Style |= BS_PUSHBUTTON;
}

void TButton::Click() { TWinControl::Click(); }

// CN_COMMAND carries the notification code in the high word of WParam. Codes other than BN_CLICKED
// are dropped here and do not reach the inherited Dispatch.
void TButton::Dispatch(TMessage& message) {
  if (message.Msg == CN_COMMAND) {
    if (HIWORD(message.WParam) == BN_CLICKED) Click();
    return;
  }
  TWinControl::Dispatch(message);
}

// ---- TCustomEdit, TEdit ----

TClass TCustomEdit::StaticClass() {
  using C = TCustomEdit;
  using P = TPublished<C>;
  static const TMetaClass meta = TMetaClass::Make<C, TWinControl>(
      "TCustomEdit",
      {P::Enum("BorderStyle", &C::GetBorderStyle, &C::SetBorderStyle, TBorderStyle::bsSingle),
       P::Int("MaxLength", &C::GetMaxLength, &C::SetMaxLength, 0),
       P::Bool("ReadOnly", &C::GetReadOnly, &C::SetReadOnly, false),
       P::Bool("TabStop", &C::GetTabStop, &C::SetTabStop, true)});
  return &meta;
}

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  FControlStyle = {TControlStyleFlag::csCaptureMouse, TControlStyleFlag::csSetCaption,
                   TControlStyleFlag::csDoubleClicks};
  FTabStop = true;
  FColor = clWindow;
  // The brush is given the new colour too, since FColor is assigned directly rather than through a
  // setter.
  FBrush->SetColor(FColor);
  SetBounds(0, 0, 121, 21);
}

void TCustomEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, L"EDIT");
  params.Style |= ES_AUTOHSCROLL;
  // Repeats in the style what SetReadOnly sends to a live window, so a recreated window stays
  // read-only.
  if (FReadOnly) params.Style |= ES_READONLY;
  AddBorder(params, FBorderStyle, FCtl3D);
}

void TCustomEdit::CreateWnd() {
  TWinControl::CreateWnd();
  // With FMaxLength at 0 nothing is sent, and the new window keeps the edit control's own default
  // limit.
  if (FMaxLength > 0) ::SendMessageW(FHandle, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
}

void TCustomEdit::SetReadOnly(bool value) {
  if (value == FReadOnly) return;
  FReadOnly = value;
  if (FHandle) ::SendMessageW(FHandle, EM_SETREADONLY, value, 0);
}

// Negative values become 0. Without a window the value is only stored, and CreateWnd applies it
// later.
void TCustomEdit::SetMaxLength(int value) {
  FMaxLength = std::max(value, 0);
  if (FHandle) ::SendMessageW(FHandle, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
}

void TCustomEdit::SetBorderStyle(TBorderStyle value) {
  if (value == FBorderStyle) return;
  FBorderStyle = value;
  RecreateWnd();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CN_COMMAND:
      if (HIWORD(message.WParam) == EN_CHANGE) Change();
      return;
    case CN_CTLCOLOREDIT:
    // An edit that is read-only or disabled asks for its colours with the static message instead
    // of the edit one, so both are passed on alike.
    case CN_CTLCOLORSTATIC:
      TWinControl::Dispatch(message);
      return;
    case CM_CTL3DCHANGED:
      // AddBorder picks the border style from FCtl3D while the window is being created, so a
      // change shows only in a new window.
      RecreateWnd();
      TWinControl::Dispatch(message);
      return;
    default:
      TWinControl::Dispatch(message);
  }
}

TClass TEdit::StaticClass() {
  using C = TEdit;
  using P = TPublished<C>;
  // Adds only Text; the properties shared with TMemo are published by TCustomEdit.
  static const TMetaClass meta =
      TMetaClass::Make<C, TCustomEdit>("TEdit", {P::Str("Text", &C::GetText, &C::SetText)});
  return &meta;
}

TEdit::TEdit(TComponent* owner) : TCustomEdit(owner) {}

// ---- TMemo ----

TClass TMemo::StaticClass() {
  using C = TMemo;
  using P = TPublished<C>;
  static const TMetaClass meta = TMetaClass::Make<C, TCustomEdit>(
      "TMemo", {P::Enum("Alignment", &C::GetAlignment, &C::SetAlignment, TAlignment::taLeftJustify),
                P::Object("Lines", &C::LinesObject),
                P::Enum("ScrollBars", &C::GetScrollBars, &C::SetScrollBars, TScrollStyle::ssNone),
                P::Bool("WantReturns", &C::GetWantReturns, &C::SetWantReturns, true),
                P::Bool("WordWrap", &C::GetWordWrap, &C::SetWordWrap, true)});
  return &meta;
}

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner), FLines(std::make_unique<TStringList>()) {
  // Edits made to the list in code reach the window through this handler. Typing travels the other
  // way, through Change, and FSyncing keeps the two from answering each other.
  FLines->OnChange = [this](TObject*) { LinesChanged(); };
  SetBounds(0, 0, 185, 89);
}

// The window goes while FLines and this class's overrides still exist; once the base destructor
// runs, virtual calls no longer reach TMemo. The handler holds this, so it is removed before the
// list is destroyed.
TMemo::~TMemo() {
  Destroying();
  DestroyHandle();
  FLines->OnChange = nullptr;
}

void TMemo::LinesChanged() {
  // Without a window there is nothing to update; CreateWnd calls this again once there is one.
  // While Change is copying the window's text into the list, writing it back would move the caret
  // to the start as the user types.
  if (FSyncing || !FHandle) return;
  FSyncing = true;
  ::SetWindowTextW(FHandle, JoinLines(*FLines).c_str());
  FSyncing = false;
}

// The window holds the current text while it exists; before that, the lines are the only copy.
std::wstring TMemo::GetText() const {
  return FHandle ? TCustomEdit::GetText() : JoinLines(*FLines);
}

// Goes through the list alone, whose OnChange then updates the window.
void TMemo::SetText(const std::wstring& value) { FLines->SetText(value); }

void TMemo::Change() {
  if (FHandle && !FSyncing) {
    FSyncing = true;
    try {
      FLines->SetText(TCustomEdit::GetText());
    } catch (...) {
      // The flag has to be cleared on this way out as well; left set, it would stop all later
      // copying between list and window.
      FSyncing = false;
      throw;
    }
    FSyncing = false;
  }
  // Runs whether or not the text was copied, so OnChange is called for each change notification.
  TCustomEdit::Change();
}

void TMemo::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  // The text is put in by CreateWnd from FLines, so the window is made without any.
  params.Caption.clear();
  params.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
  // Removes the style TCustomEdit added: a multi-line edit wraps at its right edge only when it
  // does not scroll sideways by itself.
  if (FWordWrap) params.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
  if (FWantReturns) params.Style |= ES_WANTRETURN;
  if (FAlignment == TAlignment::taRightJustify) params.Style |= ES_RIGHT;
  if (FAlignment == TAlignment::taCenter) params.Style |= ES_CENTER;
  if (FScrollBars == TScrollStyle::ssVertical || FScrollBars == TScrollStyle::ssBoth)
    params.Style |= WS_VSCROLL;
  if (FScrollBars == TScrollStyle::ssHorizontal || FScrollBars == TScrollStyle::ssBoth)
    params.Style |= WS_HSCROLL;
}

void TMemo::CreateWnd() {
  TCustomEdit::CreateWnd();
  // Needs the handle, so it follows the inherited call. It fills a first window and also a
  // recreated one.
  LinesChanged();
}

void TMemo::SetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  // Alignment is part of the window style set in CreateParams, so a new window is made. The scroll
  // bar, word wrap and return key settings are handled the same way.
  RecreateWnd();
}

void TMemo::SetScrollBars(TScrollStyle value) {
  if (value == FScrollBars) return;
  FScrollBars = value;
  RecreateWnd();
}

void TMemo::SetWordWrap(bool value) {
  if (value == FWordWrap) return;
  FWordWrap = value;
  RecreateWnd();
}

void TMemo::SetWantReturns(bool value) {
  if (value == FWantReturns) return;
  FWantReturns = value;
  RecreateWnd();
}

// ---- TCheckBox ----

TClass TCheckBox::StaticClass() {
  using C = TCheckBox;
  using P = TPublished<C>;
  static const TMetaClass meta = TMetaClass::Make<C, TWinControl>(
      "TCheckBox", {P::Bool("AllowGrayed", &C::GetAllowGrayed, &C::SetAllowGrayed, false),
                    P::Str("Caption", &C::GetCaption, &C::SetCaption),
                    P::Bool("Checked", &C::GetChecked, &C::SetChecked, false),
                    P::Enum("State", &C::GetState, &C::SetState, TCheckBoxState::cbUnchecked),
                    P::Bool("TabStop", &C::GetTabStop, &C::SetTabStop, true)});
  return &meta;
}

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  FControlStyle = {TControlStyleFlag::csSetCaption, TControlStyleFlag::csDoubleClicks};
  FTabStop = true;
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, L"BUTTON");
  // The control changes its state itself (Toggle), so the system's box only shows it.
  params.Style |= BS_3STATE;
}

void TCheckBox::CreateWnd() {
  TWinControl::CreateWnd();
  ::SendMessageW(FHandle, BM_SETCHECK, static_cast<WPARAM>(FState), 0);
}

// Stores the state and shows it, but does not call Click; that happens only for a user's click, in
// Dispatch.
void TCheckBox::SetState(TCheckBoxState value) {
  if (value == FState) return;
  FState = value;
  if (FHandle) ::SendMessageW(FHandle, BM_SETCHECK, static_cast<WPARAM>(FState), 0);
}

// With FAllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, unchecked and
// checked alternate. A box that is grayed while FAllowGrayed is off goes to checked.
void TCheckBox::Toggle() {
  switch (FState) {
    case TCheckBoxState::cbUnchecked:
      SetState(FAllowGrayed ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
      break;
    case TCheckBoxState::cbChecked:
      SetState(TCheckBoxState::cbUnchecked);
      break;
    case TCheckBoxState::cbGrayed:
      SetState(TCheckBoxState::cbChecked);
      break;
  }
}

void TCheckBox::Dispatch(TMessage& message) {
  if (message.Msg == CN_COMMAND) {
    if (HIWORD(message.WParam) == BN_CLICKED) {
      // The state changes first, so a click handler already sees the new one.
      Toggle();
      Click();
    }
    return;
  }
  TWinControl::Dispatch(message);
}

// ---- TCustomListControl ----

TClass TCustomListControl::StaticClass() {
  using C = TCustomListControl;
  using P = TPublished<C>;
  static const TMetaClass meta = TMetaClass::Make<C, TWinControl>(
      "TCustomListControl",
      {P::Bool("Sorted", &C::GetSorted, &C::SetSorted, false), P::Object("Items", &C::ItemsObject),
       P::Int("ItemIndex", &C::GetItemIndex, &C::SetItemIndex, -1),
       P::Bool("TabStop", &C::GetTabStop, &C::SetTabStop, true)});
  return &meta;
}

// List boxes and combo boxes do the same work with different messages. Each descendant passes its
// reset, add, get-selection and set-selection messages, in that order, and the shared code sends
// them from FMessages.
TCustomListControl::TCustomListControl(TComponent* owner, const TListMessages& messages)
    : TWinControl(owner), FMessages(messages), FItems(std::make_unique<TStringList>()) {
  FControlStyle = {TControlStyleFlag::csSetCaption, TControlStyleFlag::csDoubleClicks};
  FTabStop = true;
  FColor = clWindow;
  FBrush->SetColor(FColor);
  // Lets the same text appear more than once in the list.
  FItems->Duplicates = TDuplicates::dupAccept;
  FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

// As in TMemo, the window is destroyed while the list and the overrides of this class still exist,
// and the handler is removed before the list goes.
TCustomListControl::~TCustomListControl() {
  Destroying();
  DestroyHandle();
  FItems->OnChange = nullptr;
}

// The window is asked while it exists, as the user may have moved the selection; FItemIndex stands
// in for it otherwise.
int TCustomListControl::GetItemIndex() const {
  if (FHandle) return static_cast<int>(::SendMessageW(FHandle, FMessages.GetSel, 0, 0));
  return FItemIndex;
}

void TCustomListControl::SetItemIndex(int value) {
  // An index outside the list means no selection: with 3 items, 0 to 2 are kept, while 3 and -5
  // both become -1.
  if (value < -1 || value >= FItems->Count()) value = -1;
  FItemIndex = value;
  if (FHandle) ::SendMessageW(FHandle, FMessages.SetSel, static_cast<WPARAM>(value), 0);
}

// Rebuilds the window's list from FItems. The reset also clears the selection, so callers set it
// again afterwards.
void TCustomListControl::FillWindow() {
  ::SendMessageW(FHandle, FMessages.Reset, 0, 0);
  for (int i = 0; i < FItems->Count(); ++i) {
    const std::wstring item = FItems->Get(i);
    ::SendMessageW(FHandle, FMessages.Add, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
}

void TCustomListControl::ItemsChanged() {
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  if (!FHandle) return;
  // Read before FillWindow, which loses it. The position is kept rather than the text, and
  // SetItemIndex turns it into -1 if the list has become too short: index 4 with 3 items left
  // selects nothing.
  const int index = GetItemIndex();
  FillWindow();
  SetItemIndex(index);
}

void TCustomListControl::CreateWnd() {
  TWinControl::CreateWnd();
  FillWindow();
  // Comes after the filling, because a window without items cannot select one.
  SetItemIndex(FItemIndex);
}

void TCustomListControl::DestroyWnd() {
  // Saves the selection while the window can still be asked, so that CreateWnd can restore it when
  // the window is recreated.
  FItemIndex = GetItemIndex();
  TWinControl::DestroyWnd();
}

// ---- TListBox ----

TClass TListBox::StaticClass() {
  using C = TListBox;
  using P = TPublished<C>;
  static const TMetaClass meta = TMetaClass::Make<C, TCustomListControl>(
      "TListBox",
      {P::Enum("BorderStyle", &C::GetBorderStyle, &C::SetBorderStyle, TBorderStyle::bsSingle)});
  return &meta;
}

TListBox::TListBox(TComponent* owner)
    : TCustomListControl(owner, {LB_RESETCONTENT, LB_ADDSTRING, LB_GETCURSEL, LB_SETCURSEL}) {
  SetBounds(0, 0, 121, 97);
}

// LBS_NOTIFY is what makes the window report selection changes; without it Dispatch would get no
// LBN_SELCHANGE and Click would not run.
void TListBox::CreateParams(TCreateParams& params) {
  TCustomListControl::CreateParams(params);
  CreateSubClass(params, L"LISTBOX");
  // The items are sorted in the list itself, so the window keeps them in the given order.
  params.Style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | WS_VSCROLL;
  AddBorder(params, FBorderStyle, FCtl3D);
}

void TListBox::SetBorderStyle(TBorderStyle value) {
  if (value == FBorderStyle) return;
  FBorderStyle = value;
  RecreateWnd();
}

void TListBox::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CN_COMMAND:
      if (HIWORD(message.WParam) == LBN_SELCHANGE) {
        // Brings the stored index up to date before the click handler runs.
        FItemIndex = GetItemIndex();
        Click();
      }
      return;
    case CM_CTL3DCHANGED:
      RecreateWnd();
      TCustomListControl::Dispatch(message);
      return;
    default:
      TCustomListControl::Dispatch(message);
  }
}

// ---- TComboBox ----

TClass TComboBox::StaticClass() {
  using C = TComboBox;
  using P = TPublished<C>;
  static const TMetaClass meta = TMetaClass::Make<C, TCustomListControl>(
      "TComboBox", {P::Enum("Style", &C::GetStyle, &C::SetStyle, TComboBoxStyle::csDropDown),
                    P::Int("DropDownCount", &C::GetDropDownCount, &C::SetDropDownCount, 8),
                    P::Str("Text", &C::GetText, &C::SetText)});
  return &meta;
}

TComboBox::TComboBox(TComponent* owner)
    : TCustomListControl(owner, {CB_RESETCONTENT, CB_ADDSTRING, CB_GETCURSEL, CB_SETCURSEL}) {
  SetBounds(0, 0, 145, 21);
}

void TComboBox::CreateParams(TCreateParams& params) {
  TCustomListControl::CreateParams(params);
  CreateSubClass(params, L"COMBOBOX");
  params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL | CBS_HASSTRINGS;
  // csDropDown and csSimple have an edit field; every other style becomes a plain drop-down list
  // without one.
  switch (FStyle) {
    case TComboBoxStyle::csDropDown:
      params.Style |= CBS_DROPDOWN;
      break;
    case TComboBoxStyle::csSimple:
      params.Style |= CBS_SIMPLE;
      break;
    default:
      params.Style |= CBS_DROPDOWNLIST;
      break;
  }
  // The height a drop-down combo box is made with is that of its open list.
  if (FStyle != TComboBoxStyle::csSimple) params.Height += FDropDownCount * 16;
}

void TComboBox::CreateWnd() {
  // Taken before the inherited call, because resetting the list also empties the edit field.
  const std::wstring text = FText;
  TCustomListControl::CreateWnd();
  if (FStyle == TComboBoxStyle::csDropDown || FStyle == TComboBoxStyle::csSimple) {
    // With an item selected the field already shows that item's text, so the saved text goes back
    // only when there is none.
    if (FItemIndex < 0) ::SetWindowTextW(FHandle, text.c_str());
  }
}

void TComboBox::SetStyle(TComboBoxStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  RecreateWnd();
}

void TComboBox::SetText(const std::wstring& value) {
  if (FStyle == TComboBoxStyle::csDropDown || FStyle == TComboBoxStyle::csSimple) {
    TCustomListControl::SetText(value);
    return;
  }
  // Without an edit field the text can only be shown by selecting an item. The text is stored even
  // if it is not listed; the selection is then cleared by SetItemIndex.
  FText = value;
  SetItemIndex(FItems->IndexOf(value));
}

void TComboBox::Dispatch(TMessage& message) {
  if (message.Msg == CN_COMMAND) {
    switch (HIWORD(message.WParam)) {
      case CBN_SELCHANGE:
        FItemIndex = GetItemIndex();
        // The text comes from the list, because the edit field may still hold the old text when
        // this notification arrives.
        FText = FItemIndex >= 0 ? FItems->Get(FItemIndex) : std::wstring();
        Click();
        if (OnChange) OnChange(this);
        break;
      case CBN_EDITCHANGE:
        if (OnChange) OnChange(this);
        break;
      default:
        break;
    }
    return;
  }
  TCustomListControl::Dispatch(message);
}

// ---- TLabel ----

TClass TLabel::StaticClass() {
  using C = TLabel;
  using P = TPublished<C>;
  static const TMetaClass meta = TMetaClass::Make<C, TGraphicControl>(
      "TLabel",
      {P::Enum("Alignment", &C::GetAlignment, &C::SetAlignment, TAlignment::taLeftJustify),
       P::Bool("AutoSize", &C::GetAutoSize, &C::SetAutoSize, true),
       P::Str("Caption", &C::GetCaption, &C::SetCaption),
       P::Bool("Transparent", &C::GetTransparent, &C::SetTransparent, false),
       P::Bool("WordWrap", &C::GetWordWrap, &C::SetWordWrap, false)});
  return &meta;
}

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  FControlStyle.Include(TControlStyleFlag::csReplicatable);
  FParentColor = true;
  SetBounds(0, 0, 65, 17);
}

void TLabel::SetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  // The text only moves inside the same bounds, so a repaint is enough.
  Invalidate();
}

void TLabel::SetAutoSize(bool value) {
  if (value == FAutoSize) return;
  FAutoSize = value;
  // Turning the setting off leaves the present size as it is, since AdjustBounds then returns at
  // once.
  AdjustBounds();
}

void TLabel::SetWordWrap(bool value) {
  if (value == FWordWrap) return;
  FWordWrap = value;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetTransparent(bool value) {
  if (value == FTransparent) return;
  FTransparent = value;
  Invalidate();
}

void TLabel::Loaded() {
  TGraphicControl::Loaded();
  // AdjustBounds does nothing while properties are being loaded, so the size is worked out here,
  // after the inherited call.
  AdjustBounds();
}

// Shared by AdjustBounds and Paint, so the text is measured with the same wrapping and tab rules
// it is drawn with.
UINT TLabel::DrawTextFlags() const {
  UINT flags = DT_EXPANDTABS;
  if (FWordWrap) flags |= DT_WORDBREAK;
  if (FAlignment == TAlignment::taRightJustify) flags |= DT_RIGHT;
  if (FAlignment == TAlignment::taCenter) flags |= DT_CENTER;
  return flags;
}

void TLabel::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(TComponentStateFlag::csLoading)) return;
  TWindowDC screen;
  if (!screen.Get()) return;
  // The text is measured in the font selected in the context, so the label's own goes in first.
  // The former one is put back before the context is released.
  HGDIOBJ old = ::SelectObject(screen.Get(), FFont->GetHandle());
  // An empty caption measures as one space, so the label keeps a line's height.
  const std::wstring text = FText.empty() ? std::wstring(L" ") : FText;
  // With word wrap the present width is the limit at which lines break, and the height follows
  // from it. Otherwise the width starts at 0 and DT_CALCRECT widens it to the longest line.
  RECT r{0, 0, FWordWrap ? FWidth : 0, 0};
  ::DrawTextW(screen.Get(), text.c_str(), static_cast<int>(text.size()), &r,
              DrawTextFlags() | DT_CALCRECT);
  ::SelectObject(screen.Get(), old);
  int left = FLeft;
  // Keeps the right edge in place: at left 10 and width 65, a text measuring 40 moves the label to
  // 10 + 65 - 40 = 35, and the edge stays at 75.
  if (FAlignment == TAlignment::taRightJustify && !FWordWrap) left = FLeft + FWidth - r.right;
  SetBounds(left, FTop, r.right, r.bottom);
}

void TLabel::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      // A new text or font may change the size needed; the repaint follows because the bounds can
      // also stay the same.
      AdjustBounds();
      Invalidate();
      return;
    default:
      TGraphicControl::Dispatch(message);
  }
}

void TLabel::Paint() {
  TCanvas& canvas = *FCanvas;
  RECT r{0, 0, FWidth, FHeight};
  // A transparent label, or one with no colour, leaves whatever is behind it visible.
  if (!FTransparent && FColor != clNone) {
    canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
    canvas.GetBrush().SetColor(FColor);
    canvas.FillRect(Rect(0, 0, FWidth, FHeight));
  }
  // The calls below draw on the context directly, so the canvas is first asked to have its handle
  // and font ready.
  canvas.RequiredState({TCanvasState::csHandleValid, TCanvasState::csFontValid});
  HDC dc = canvas.GetHandle();
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(FFont->GetColor())));
  // Replaces the font's colour set just before, so a disabled label is gray whatever its font
  // says.
  if (!FEnabled) ::SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(clGrayText)));
  ::DrawTextW(dc, FText.c_str(), static_cast<int>(FText.size()), &r, DrawTextFlags());
}

}  // namespace lectara
