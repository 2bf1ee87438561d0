// The system caret of one window. A thread has one system caret, which belongs to the window
// that made it: the holder makes it only for a window that has the focus and destroys it on
// focus loss and when the window goes, so no caret outlives its window or its focus.
#pragma once

#include "platform/Win32.h"

namespace lectara {

class TLMSystemCaret {
 public:
  TLMSystemCaret() = default;
  ~TLMSystemCaret() { Destroy(); }
  TLMSystemCaret(const TLMSystemCaret&) = delete;
  TLMSystemCaret& operator=(const TLMSystemCaret&) = delete;

  // Makes (or remakes, when the size changed) the caret of Window, places it at X, Y (client
  // coordinates) and shows it. Window has the focus (the caller knows it from its focus
  // messages); False when the caret could not be made.
  bool Show(HWND Window, int X, int Y, int Width, int Height);
  // Hides the caret; it stays made.
  void Hide();
  // Hides and destroys the caret made by this holder (the focus went, or the window).
  void Destroy();
  bool Exists() const { return FWindow != nullptr; }
  bool Visible() const { return FWindow != nullptr && FVisible; }
  HWND Window() const { return FWindow; }
  // Where it was shown last (client coordinates), and its size.
  POINT Position() const { return FPos; }
  SIZE Size() const { return FSize; }

 private:
  HWND FWindow = nullptr;
  POINT FPos{};
  SIZE FSize{};
  bool FVisible = false;
};

}  // namespace lectara
