// Windowed controls: what the lower layers need of them so far, their window handle.
#pragma once

#include <cstdint>

#include "platform/Classes.h"
#include "platform/Types.h"
#include "platform/Win32.h"

namespace lectara {

// Keys and mouse buttons held during a mouse or key event; bit n is value n.
enum class TShiftStateItem : uint8_t {
  ssShift,
  ssAlt,
  ssCtrl,
  ssLeft,
  ssRight,
  ssMiddle,
  ssDouble
};
using TShiftState = TSet<TShiftStateItem>;

enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// Controls embedded in documents; the platform's control classes come later.
class TControl;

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
