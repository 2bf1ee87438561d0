// The minimal pop-up menu.
#include "platform/Menus.h"

namespace lectara {

TClass TPopupMenu::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TPopupMenu, TComponent>("TPopupMenu");
  return &meta;
}

TMenuItem& TPopupMenu::Add(const std::wstring& caption, TNotifyEvent onClick) {
  auto item = std::make_unique<TMenuItem>();
  item->Caption = caption;
  item->OnClick = std::move(onClick);
  FItems.push_back(std::move(item));
  // Items are held by pointer, so this reference survives later additions that move the vector's
  // storage; Clear ends it.
  return *FItems.back();
}

void TPopupMenu::Popup(int x, int y) {
  // Runs before the items are looked at, so the handler can still fill or change the menu.
  if (OnPopup) OnPopup(this);
  auto* control = dynamic_cast<TWinControl*>(PopupComponent);
  if (!control) {
    // A control that is not a TWinControl borrows its parent's window, as TrackPopupMenu needs an
    // owner window.
    if (auto* c = dynamic_cast<TControl*>(PopupComponent)) control = c->GetParent();
  }
  if (!control || !control->HandleAllocated() || FItems.empty()) return;
  HMENU menu = ::CreatePopupMenu();
  if (!menu) return;
  for (size_t i = 0; i < FItems.size(); ++i) {
    const TMenuItem& item = *FItems[i];
    if (item.Caption == L"-") {
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING;
    if (!item.Enabled) flags |= MF_GRAYED;
    if (item.Checked) flags |= MF_CHECKED;
    ::AppendMenuW(menu, flags, i + 1, item.Caption.c_str());
  }
  // Command ids are index + 1 because TrackPopupMenu answers 0 when nothing is chosen. Separators
  // use up an index too: with items A, "-", B, choosing B answers 3 and finds FItems[2].
  const int chosen = static_cast<int>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y,
                                                       0, control->GetHandle(), nullptr));
  ::DestroyMenu(menu);
  // The item may be gone if a handler changed the menu; look it up again.
  if (chosen > 0 && chosen <= Count() && FItems[static_cast<size_t>(chosen - 1)]->OnClick)
    FItems[static_cast<size_t>(chosen - 1)]->OnClick(this);
}

}  // namespace lectara
