// The scroller's panning with the middle button: the mark at the press point, the scroll
// steps it asks for, and what ends it from the keyboard.
#include "viewer/LMScroll.h"

#include <algorithm>

namespace lectara {

bool TLMScroller::StartPanning(TPoint At, WPARAM Keys) {
  if (!FAllowPanning || IsPanning() || !HandleAllocated() ||
      ComponentState().Contains(TComponentStateFlag::csDestroying))
    return false;
  // Another button held: a drag is on, which the middle press must not disturb.
  if (Keys & (MK_LBUTTON | MK_RBUTTON)) return false;
  if (!FPanning) FPanning = std::make_unique<TPanningWindow>();
  FPanning->OnPan = [this](int32_t Dx, int32_t Dy) { PanBy(Dx, Dy); };
  FPanRestY = 0;
  if (FPanning->StartPanning(At)) return true;
  FPanning.reset();
  return false;
}

void TLMScroller::StopPanning() {
  if (FPanning) FPanning->StopPanning();
}

void TLMScroller::PanBy(int32_t Dx, int32_t Dy) {
  // The mark's steps come through no message of ours: the scroll events, which may free the
  // control, wait for the whole step.
  const TMessageScope pan(this);
  if (!HandleAllocated()) {
    StopPanning();
    return;
  }
  if (Dx != 0)
    SetHScrollPos(
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{HPos} + Dx, INT32_MIN, INT32_MAX)));
  if (Dy == 0) return;
  // Vertical positions count whole steps: what a slow pan moves less than a step is kept
  // for the next.
  const int32_t step = std::max(FSmallStep, 1);
  FPanRestY += Dy;
  const int32_t steps = FPanRestY / step;
  FPanRestY -= steps * step;
  if (steps != 0)
    ScrollToVPos(
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{VPos} + steps, INT32_MIN, INT32_MAX)),
        true);
}

void TLMScroller::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      if (FAllowPanning) {
        POINT p{static_cast<int16_t>(LOWORD(message.LParam)),
                static_cast<int16_t>(HIWORD(message.LParam))};
        ::ClientToScreen(FHandle, &p);
        if (StartPanning({p.x, p.y}, message.WParam)) {
          message.Result = 1;
          return;
        }
      }
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // The keyboard stays with the focused control while the mark holds the mouse: any
      // key ends panning, and Escape does nothing else.
      if (TPanningWindow* panning = TPanningWindow::Current()) {
        panning->StopPanning();
        if (message.WParam == VK_ESCAPE) {
          message.Result = 0;
          return;
        }
      }
      break;
    default:
      break;
  }
  TCustomLMControl::WndProc(message);
}

}  // namespace lectara
