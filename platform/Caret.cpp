// The system caret of one window.
#include "platform/Caret.h"

namespace lectara {

bool TLMSystemCaret::Show(HWND Window, int X, int Y, int Width, int Height) {
  if (!Window) {
    Destroy();
    return false;
  }
  // Each call below is a round trip to the window system's server: only what changed is said.
  bool made = false;
  if (FWindow != Window || FSize.cx != Width || FSize.cy != Height) {
    // Making a caret replaces the thread's caret, whichever window made it.
    if (FWindow != Window) Destroy();
    FVisible = false;
    if (!::CreateCaret(Window, nullptr, Width, Height)) {
      FWindow = nullptr;
      FSize = {};
      return false;
    }
    FWindow = Window;
    FSize = {Width, Height};
    made = true;
  }
  if (made || FPos.x != X || FPos.y != Y) ::SetCaretPos(X, Y);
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
