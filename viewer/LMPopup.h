// The smart pop-up button: a small child control beside one item of the viewer's document
// that drops down a menu or raises the viewer's OnSmartPopupClick, and the settings object
// the viewer publishes for it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Controls.h"
#include "platform/ImgList.h"
#include "platform/Menus.h"
#include "platform/Persistent.h"

namespace lectara {

class TCustomLMData;
class TCustomLMItemInfo;
class TLMScroller;
class TLMSmartPopupButton;

// Look of the button when hot: a drop-down triangle, an ellipsis of three strokes, or no
// marker (and no widening).
enum TLMSmartPopupType : uint8_t { lmsptDropDown, lmsptShowDialog, lmsptSimple };
LECTARA_ENUM_NAMES(TLMSmartPopupType, "lmsptDropDown", "lmsptShowDialog", "lmsptSimple")
// The corner of the item's last draw item where the button is placed.
enum TLMSmartPopupPosition : uint8_t {
  lmsppTopLeft,
  lmsppTopRight,
  lmsppBottomRight,
  lmsppBottomLeft
};
LECTARA_ENUM_NAMES(TLMSmartPopupPosition, "lmsppTopLeft", "lmsppTopRight", "lmsppBottomRight",
                   "lmsppBottomLeft")

// Message the button posts to itself on a click, so that the menu or the event runs after
// the message that caused it.
inline constexpr UINT WM_LMSMARTPOPUPCLICK = WM_USER + 100;
// Shift + Ctrl + Down arrow.
inline constexpr uint16_t LMDefaultSmartPopupShortCut = 0x6028;
// Shortcut bits above the virtual key.
inline constexpr uint16_t scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;

// Splits a shortcut into its virtual key and shift state.
void ShortCutToKey(uint16_t ShortCut, uint16_t& Key, TShiftState& Shift);

class TLMSmartPopupProperties : public TPersistent {
  LECTARA_CLASS(TLMSmartPopupProperties)
 public:
  TLMSmartPopupProperties() = default;
  ~TLMSmartPopupProperties() override;
  // Copies everything but the button link and the owning viewer.
  void Assign(const TPersistent* source) override;
  // Pins the linked button hot (or lets it go) and tells it the mouse entered (or left).
  void SetButtonState(bool Hot);

  int32_t GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t Value);
  TCustomImageList* GetImageList() const { return FImageList; }
  void SetImageList(TCustomImageList* Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TColor GetHoverColor() const { return FHoverColor; }
  void SetHoverColor(TColor Value);
  TColor GetLineColor() const { return FLineColor; }
  void SetLineColor(TColor Value);
  TColor GetHoverLineColor() const { return FHoverLineColor; }
  void SetHoverLineColor(TColor Value);
  TPopupMenu* GetMenu() const { return FMenu; }
  void SetMenu(TPopupMenu* Value);
  const std::wstring& GetHint() const { return FHint; }
  void SetHint(const std::wstring& Value);
  bool IsHintStored() const { return !FHint.empty(); }
  uint16_t GetShortCut() const { return FShortCut; }
  void SetShortCut(uint16_t Value) { FShortCut = Value; }
  TLMSmartPopupType GetButtonType() const { return FButtonType; }
  void SetButtonType(TLMSmartPopupType Value) { FButtonType = Value; }
  TLMSmartPopupPosition GetPosition() const { return FPosition; }
  void SetPosition(TLMSmartPopupPosition Value) { FPosition = Value; }
  TLMSmartPopupButton* GetButton() const { return FButton; }

  // The viewer that owns these settings; not owned.
  TLMScroller* Lumetra = nullptr;

 private:
  friend class TLMSmartPopupButton;
  void RepaintButton();
  void WatchFreeing(TComponent* Value);

  int32_t FImageIndex = 0;
  TCustomImageList* FImageList = nullptr;  // not owned
  TColor FColor = clWindow;
  TColor FHoverLineColor = clInfoText;
  TColor FLineColor = clHighlight;
  TColor FHoverColor = clInfoBk;
  TPopupMenu* FMenu = nullptr;  // not owned
  std::wstring FHint;
  uint16_t FShortCut = LMDefaultSmartPopupShortCut;
  TLMSmartPopupType FButtonType = lmsptDropDown;
  TLMSmartPopupButton* FButton = nullptr;
  TLMSmartPopupPosition FPosition = lmsppBottomRight;
};

class TLMSmartPopupButton : public TCustomControl {
  LECTARA_CLASS(TLMSmartPopupButton)
 public:
  explicit TLMSmartPopupButton(TComponent* owner);
  ~TLMSmartPopupButton() override;

  // Links the settings both ways and sizes the button: image size + 4 each way, else 20 x 20.
  void SetSmartPopupProperties(TLMSmartPopupProperties* Value);
  TLMSmartPopupProperties* GetSmartPopupProperties() const { return FSmartPopupProperties; }
  bool GetHot() const { return FHot; }
  // Posts the click to the button's own window; the action runs when it arrives.
  void Click() override;
  // The action of a click: the menu below the button, else the viewer's OnSmartPopupClick.
  void DoPostedClick();

  // The item the button belongs to, its document and its index there (kept by the viewer's
  // data).
  TCustomLMItemInfo* Item = nullptr;
  TCustomLMData* LMData = nullptr;
  int32_t ItemNo = -1;

 protected:
  void Dispatch(TMessage& message) override;
  void Paint() override;

 private:
  friend class TLMSmartPopupProperties;
  void MouseEntered();
  void MouseLeft();

  bool FHot = false;
  bool FAlwaysHot = false;
  TLMSmartPopupProperties* FSmartPopupProperties = nullptr;  // not owned
};

}  // namespace lectara
