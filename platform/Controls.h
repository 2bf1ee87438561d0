// Windowed controls: what the lower layers need of them so far, their window handle.
#pragma once

#include "platform/Classes.h"
#include "platform/Win32.h"

namespace lectara {

class TWinControl : public TObject {
 public:
  TWinControl() = default;
  TWinControl(const TWinControl&) = delete;
  TWinControl& operator=(const TWinControl&) = delete;

  // nullptr until the control has a window.
  HWND GetHandle() const { return FHandle; }
  bool HandleAllocated() const { return FHandle != nullptr; }

 protected:
  HWND FHandle = nullptr;
};

}  // namespace lectara
