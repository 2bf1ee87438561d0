// A minimal pop-up menu: items with captions and click events, shown at a screen point.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Persistent.h"

namespace lectara {

class TMenuItem {
 public:
  std::wstring Caption;  // "-" makes a separator
  bool Enabled = true;
  bool Checked = false;
  TNotifyEvent OnClick;
};

class TPopupMenu : public TComponent {
  LECTARA_CLASS(TPopupMenu)
 public:
  explicit TPopupMenu(TComponent* owner) : TComponent(owner) {}

  TMenuItem& Add(const std::wstring& caption, TNotifyEvent onClick = nullptr);
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem& Items(int index) { return *FItems.at(static_cast<size_t>(index)); }
  void Clear() { FItems.clear(); }

  // Whether a right click or the menu key opens the menu by itself.
  bool AutoPopup = true;
  // The control the menu was last opened for.
  TComponent* PopupComponent = nullptr;
  TNotifyEvent OnPopup;

  // Shows the menu at a screen point and runs the chosen item's OnClick; returns once the
  // menu is closed.
  virtual void Popup(int x, int y);

 private:
  std::vector<std::unique_ptr<TMenuItem>> FItems;
};

}  // namespace lectara
