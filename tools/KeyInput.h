// Keys as the keyboard brings them: WM_KEYDOWN and WM_KEYUP (WM_SYSKEYDOWN and WM_SYSKEYUP
// with Alt) posted to a window with the modifiers set in the thread's keyboard state, pumped
// through TranslateMessage so that WM_CHAR and WM_SYSCHAR follow as they do from the
// keyboard. The thread's keyboard state is restored afterwards. The editor host and the
// tests press keys through these.
#pragma once

#include <windows.h>

#include <cstring>

namespace lectara::tools {

struct TKeyMods {
  bool Ctrl = false;
  bool Shift = false;
  bool Alt = false;
};

// Runs the messages waiting for this thread through TranslateMessage and DispatchMessageW.
inline void PumpKeyMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// Holds the modifiers down in the thread's keyboard state for its lifetime.
class TModifierState {
 public:
  explicit TModifierState(TKeyMods Mods) {
    ::GetKeyboardState(FSaved);
    BYTE keys[256];
    std::memcpy(keys, FSaved, sizeof(keys));
    const auto set = [&](int vk, int left, bool down) {
      keys[vk] = keys[left] = down ? 0x80 : 0;
    };
    set(VK_CONTROL, VK_LCONTROL, Mods.Ctrl);
    set(VK_SHIFT, VK_LSHIFT, Mods.Shift);
    set(VK_MENU, VK_LMENU, Mods.Alt);
    ::SetKeyboardState(keys);
  }
  ~TModifierState() { ::SetKeyboardState(FSaved); }
  TModifierState(const TModifierState&) = delete;
  TModifierState& operator=(const TModifierState&) = delete;

 private:
  BYTE FSaved[256];
};

inline LPARAM KeyLParam(UINT Vk, WORD Repeat, bool Alt, bool Up) {
  const UINT scan = ::MapVirtualKeyW(Vk, MAPVK_VK_TO_VSC) & 0xFF;
  LPARAM l = static_cast<LPARAM>(Repeat) | static_cast<LPARAM>(scan) << 16;
  if (Alt) l |= LPARAM{1} << 29;
  if (Up) l |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
  return l;
}

// Only the key going down (the modifiers held meanwhile); answers after the pump.
inline void KeyDownOnly(HWND Window, UINT Vk, TKeyMods Mods = {}, WORD Repeat = 1) {
  TModifierState state(Mods);
  ::PostMessageW(Window, Mods.Alt ? WM_SYSKEYDOWN : WM_KEYDOWN, Vk,
                 KeyLParam(Vk, Repeat, Mods.Alt, false));
  PumpKeyMessages();
}

inline void KeyUpOnly(HWND Window, UINT Vk, TKeyMods Mods = {}) {
  TModifierState state(Mods);
  ::PostMessageW(Window, Mods.Alt ? WM_SYSKEYUP : WM_KEYUP, Vk, KeyLParam(Vk, 1, Mods.Alt, true));
  PumpKeyMessages();
}

// A whole key press: down, the characters it makes, up.
inline void PressKey(HWND Window, UINT Vk, TKeyMods Mods = {}, WORD Repeat = 1) {
  KeyDownOnly(Window, Vk, Mods, Repeat);
  KeyUpOnly(Window, Vk, Mods);
}

}  // namespace lectara::tools
