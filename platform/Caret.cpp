// The system caret of one window.
#include "platform/Caret.h"

namespace lectara {

bool TLMSystemCaret::Show(HWND Window, int X, int Y, int Width, int Height) {
  if (!Window || ::GetFocus() != Window) {
    Destroy();
    return false;
  }
  if (FWindow != Window || FSize.cx != Width || FSize.cy != Height) {
    Destroy();
    if (!::CreateCaret(Window, nullptr, Width, Height)) return false;
    FWindow = Window;
    FSize = {Width, Height};
  }
  ::SetCaretPos(X, Y);
  FPos = {X, Y};
  if (!FVisible) FVisible = ::ShowCaret(Window) != FALSE;
  return true;
}

void TLMSystemCaret::Hide() {
  if (FWindow && FVisible) ::HideCaret(FWindow);
  FVisible = false;
}

void TLMSystemCaret::Destroy() {
  if (!FWindow) return;
  Hide();
  // The thread's caret may already be another window's (that window made its own since):
  // destroying it then would take that window's caret away.
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!::GetGUIThreadInfo(::GetCurrentThreadId(), &info) || info.hwndCaret == FWindow ||
      info.hwndCaret == nullptr)
    ::DestroyCaret();
  FWindow = nullptr;
  FSize = {};
}

}  // namespace lectara
