// The standard controls documents embed: button, edit, memo, check box, list box, combo box
// (system windows behind our window procedure) and label (painted on its parent).
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "platform/Collections.h"
#include "platform/Controls.h"

namespace lectara {

// Registers the seven standard control classes, so that component streams can name them.
void RegisterStandardControlClasses();

enum class TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
LECTARA_ENUM_NAMES(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth")

enum class TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };
LECTARA_ENUM_NAMES(TCheckBoxState, "cbUnchecked", "cbChecked", "cbGrayed")

// The owner-draw styles draw like csDropDownList here.
enum class TComboBoxStyle : uint8_t {
  csDropDown,
  csSimple,
  csDropDownList,
  csOwnerDrawFixed,
  csOwnerDrawVariable
};
LECTARA_ENUM_NAMES(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                   "csOwnerDrawVariable")

class TButton : public TWinControl {
  LECTARA_CLASS(TButton)
 public:
  explicit TButton(TComponent* owner = nullptr);
  std::wstring GetCaption() const { return GetText(); }
  void SetCaption(const std::wstring& value) { SetText(value); }
  // Clicks the button (its OnClick), as a press of the button does.
  void Click() override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Dispatch(TMessage& message) override;
};

// What the edit and the memo share.
class TCustomEdit : public TWinControl {
  LECTARA_CLASS(TCustomEdit)
 public:
  explicit TCustomEdit(TComponent* owner = nullptr);
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  int GetMaxLength() const { return FMaxLength; }
  void SetMaxLength(int value);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);

  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& message) override;
  virtual void Change();

  bool FReadOnly = false;
  int FMaxLength = 0;
  TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
};

class TEdit : public TCustomEdit {
  LECTARA_CLASS(TEdit)
 public:
  explicit TEdit(TComponent* owner = nullptr);
};

class TMemo : public TCustomEdit {
  LECTARA_CLASS(TMemo)
 public:
  explicit TMemo(TComponent* owner = nullptr);
  ~TMemo() override;

  // The lines; the window shows them joined by CR LF.
  TStrings& GetLines() { return *FLines; }
  void SetLines(const TStrings& value) { FLines->Assign(&value); }
  std::wstring GetText() const override;
  void SetText(const std::wstring& value) override;
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TScrollStyle GetScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  bool GetWantReturns() const { return FWantReturns; }
  void SetWantReturns(bool value);

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Change() override;

 private:
  TPersistent* LinesObject() const { return FLines.get(); }
  void LinesChanged();
  std::unique_ptr<TStringList> FLines;
  TAlignment FAlignment = TAlignment::taLeftJustify;
  TScrollStyle FScrollBars = TScrollStyle::ssNone;
  bool FWordWrap = true;
  bool FWantReturns = true;
  bool FSyncing = false;
};

class TCheckBox : public TWinControl {
  LECTARA_CLASS(TCheckBox)
 public:
  explicit TCheckBox(TComponent* owner = nullptr);
  std::wstring GetCaption() const { return GetText(); }
  void SetCaption(const std::wstring& value) { SetText(value); }
  TCheckBoxState GetState() const { return FState; }
  void SetState(TCheckBoxState value);
  bool GetChecked() const { return FState == TCheckBoxState::cbChecked; }
  void SetChecked(bool value) {
    SetState(value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
  }
  bool GetAllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool value) { FAllowGrayed = value; }
  // The next state, as a click of the box gives it.
  void Toggle();

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& message) override;

 private:
  TCheckBoxState FState = TCheckBoxState::cbUnchecked;
  bool FAllowGrayed = false;
};

// What the list box and the combo box share: the items, kept here and copied into the
// window, and the selected index (-1: none; an index outside the items selects nothing).
class TCustomListControl : public TWinControl {
  LECTARA_CLASS(TCustomListControl)
 public:
  // The window messages of a list: reset, add, get and set the selection.
  struct TListMessages {
    UINT Reset, Add, GetSel, SetSel;
  };
  TCustomListControl(TComponent* owner, const TListMessages& messages);
  ~TCustomListControl() override;

  TStrings& GetItems() { return *FItems; }
  void SetItems(const TStrings& value) { FItems->Assign(&value); }
  int GetItemIndex() const;
  void SetItemIndex(int value);
  bool GetSorted() const { return FItems->GetSorted(); }
  void SetSorted(bool value) { FItems->SetSorted(value); }

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  TPersistent* ItemsObject() const { return FItems.get(); }
  TListMessages FMessages;
  std::unique_ptr<TStringList> FItems;
  int FItemIndex = -1;

 private:
  void ItemsChanged();
  void FillWindow();
};

class TListBox : public TCustomListControl {
  LECTARA_CLASS(TListBox)
 public:
  explicit TListBox(TComponent* owner = nullptr);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);

 protected:
  void CreateParams(TCreateParams& params) override;
  void Dispatch(TMessage& message) override;

 private:
  TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
};

class TComboBox : public TCustomListControl {
  LECTARA_CLASS(TComboBox)
 public:
  explicit TComboBox(TComponent* owner = nullptr);
  TComboBoxStyle GetStyle() const { return FStyle; }
  void SetStyle(TComboBoxStyle value);
  int GetDropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int value) { FDropDownCount = std::max(1, std::min(value, 100)); }
  // A drop-down list shows only its items: setting its text selects the item of that text.
  void SetText(const std::wstring& value) override;

  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& message) override;

 private:
  TComboBoxStyle FStyle = TComboBoxStyle::csDropDown;
  int FDropDownCount = 8;
};

// A caption painted on the parent; with AutoSize it takes the size of its text.
class TLabel : public TGraphicControl {
  LECTARA_CLASS(TLabel)
 public:
  explicit TLabel(TComponent* owner = nullptr);
  std::wstring GetCaption() const { return GetText(); }
  void SetCaption(const std::wstring& value) { SetText(value); }
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool value);
  void Loaded() override;

 protected:
  void Dispatch(TMessage& message) override;
  void Paint() override;
  UINT DrawTextFlags() const;
  void AdjustBounds();

 private:
  TAlignment FAlignment = TAlignment::taLeftJustify;
  bool FAutoSize = true;
  bool FWordWrap = false;
  bool FTransparent = false;
};

}  // namespace lectara
