// The viewer's smart pop-up button: its settings, showing and hiding it, and its shortcut.
#include "viewer/Lumetra.h"

#include "foundation/LMScopeExit.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

namespace {

// The data that keeps the button for this viewer: its data's absolute root.
TLumetraLMData* ButtonKeeper(TLumetraLMData* Data) {
  // Null data gives a null keeper, so callers need a single test for both.
  if (!Data) return nullptr;
  auto* root = dynamic_cast<TLumetraLMData*>(Data->GetAbsoluteRootData());
  // A root that is not viewer data cannot keep the button, and the viewer's own data steps in.
  return root ? root : Data;
}

}  // namespace

// Made on first use and tied to this viewer, so merely reading the settings creates them.
TLMSmartPopupProperties& TCustomLumetra::GetSmartPopupProperties() {
  if (!FSmartPopupProperties) {
    FSmartPopupProperties = std::make_unique<TLMSmartPopupProperties>();
    FSmartPopupProperties->Lumetra = this;
  }
  return *FSmartPopupProperties;
}

// Null discards the settings, and the next read starts with new ones. Passing the object already
// held does nothing.
void TCustomLumetra::SetSmartPopupProperties(const TLMSmartPopupProperties* Value) {
  if (!Value) {
    FSmartPopupProperties.reset();
    return;
  }
  if (Value != FSmartPopupProperties.get()) GetSmartPopupProperties().Assign(Value);
}

// Visible here means that the keeper holds a button; a viewer nested in another one answers for
// the root's button.
bool TCustomLumetra::GetSmartPopupVisible() const {
  TLumetraLMData* keeper = ButtonKeeper(LMData.get());
  return keeper && keeper->GetSmartPopupButton();
}

// At design time even True removes the button.
void TCustomLumetra::SetSmartPopupVisible(bool Value) {
  if (!LMData) return;
  if (!Value || ComponentState().Contains(TComponentStateFlag::csDesigning))
    DestroySmartPopupButton();
  else
    ShowSmartPopupButton();
}

// An existing button is reused; a new one gets the settings of the viewer that asked, though the
// root's data keeps it.
void TCustomLumetra::ShowSmartPopupButton() {
  TLumetraLMData* keeper = ButtonKeeper(LMData.get());
  if (!keeper) return;
  if (!keeper->GetSmartPopupButton()) {
    auto button = std::make_unique<TLMSmartPopupButton>(nullptr);
    button->SetSmartPopupProperties(&GetSmartPopupProperties());
    keeper->SetSmartPopupButton(std::move(button));
  }
  PrepareSmartPopupButton();
  // PrepareSmartPopupButton may have placed (or dropped) the button.
  TLMSmartPopupButton* button = keeper->GetSmartPopupButton();
  if (!button) return;
  TCustomLumetra* parent = keeper->Control();
  if (!parent) return;
  // The parent is the keeper's viewer, which for a nested viewer is not this one.
  button->SetParent(parent);
  // Raises the button above its siblings without moving, sizing or activating it. The test keeps a
  // window from being created just for this.
  if (button->HandleAllocated())
    ::SetWindowPos(button->GetHandle(), HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomLumetra::DestroySmartPopupButton() {
  TLumetraLMData* keeper = ButtonKeeper(LMData.get());
  if (!keeper || !keeper->GetSmartPopupButton()) return;
  // The parent is taken before the button is freed, since the scope exit below needs it afterwards
  // to turn alignment back on, also when freeing throws.
  TWinControl* parent = keeper->GetSmartPopupButton()->GetParent();
  if (parent) parent->DisableAlign();
  TLMScopeExit enable([parent] {
    if (parent) parent->EnableAlign();
  });
  keeper->FreeSmartPopupButton();
}

bool TCustomLumetra::ClickSmartPopupByShortCut(uint16_t Key, TShiftState Shift) {
  TLumetraLMData* keeper = ButtonKeeper(LMData.get());
  TLMSmartPopupButton* button = keeper ? keeper->GetSmartPopupButton() : nullptr;
  TCustomLumetra* root = keeper ? keeper->Control() : nullptr;
  // The root has to report its settings as assigned before they are read, because the getter
  // creates them on demand.
  if (!button || !root || !root->SmartPopupPropertiesAssigned()) return false;
  uint16_t scKey = 0;
  TShiftState scShift;
  ShortCutToKey(root->GetSmartPopupProperties().GetShortCut(), scKey, scShift);
  // Only the keyboard's shift keys take part; mouse buttons held do not.
  TShiftState keys;
  for (TShiftStateFlag f :
       {TShiftStateFlag::ssShift, TShiftStateFlag::ssCtrl, TShiftStateFlag::ssAlt})
    if (Shift.Contains(f)) keys.Include(f);
  // The shift keys must match exactly. With Ctrl+F2 as the shortcut, Ctrl+F2 pressed while a mouse
  // button is held still clicks, but Ctrl+Shift+F2 does not. A key of 0 means that no shortcut is
  // set.
  if (scKey == 0 || Key != scKey || keys != scShift) return false;
  button->Click();
  return true;
}

}  // namespace lectara
