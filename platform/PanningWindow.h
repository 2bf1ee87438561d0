// The mark a middle press leaves on the screen while the pointer pans a window: the farther
// the pointer is from the mark, the faster the window scrolls, until the next click.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Types.h"
#include "platform/Win32.h"

namespace lectara {

class TPanningWindow {
 public:
  // The timer of the scroll steps (milliseconds between them, and its id on the mark).
  static constexpr UINT StepInterval = 25;
  static constexpr UINT_PTR StepTimerId = 1;
  // Pixels around the mark's centre where the pointer scrolls nothing (half its size).
  static constexpr int32_t MarkSize = 28;
  static constexpr int32_t DeadZone = MarkSize / 2;

  TPanningWindow() = default;
  ~TPanningWindow();
  TPanningWindow(const TPanningWindow&) = delete;
  TPanningWindow& operator=(const TPanningWindow&) = delete;

  // Called with the pixels to scroll at each step (positive: down, right).
  std::function<void(int32_t Dx, int32_t Dy)> OnPan;
  // Called once when panning ends, however it ends (not when the window is freed).
  std::function<void()> OnEnd;

  // Shows the mark centred on At (screen pixels) and takes the mouse. Answers False, with
  // nothing shown, when the mark cannot be made or another window of the thread pans.
  bool StartPanning(TPoint At);
  // Removes the mark and gives the mouse back; nothing when not panning.
  void StopPanning();
  bool IsPanning() const { return FWnd != nullptr; }
  HWND GetHandle() const { return FWnd; }
  TPoint GetMark() const { return FMark; }
  // One scroll step at the pointer's distance from the mark, as the timer makes it.
  void Step();
  // The window of the thread that pans now, nullptr when none (there is one mouse).
  static TPanningWindow* Current();
  // Pixels a step scrolls at Distance pixels from the mark (signed as Distance).
  static int32_t SpeedAt(int32_t Distance);

 private:
  static LRESULT CALLBACK WindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
  // Handles one message of the mark; answers False for the default handling.
  bool Handle(UINT Msg, WPARAM W, LPARAM L);
  void Paint();
  // Ends panning; with Notify OnEnd hears of it.
  void End(bool Notify);

  HWND FWnd = nullptr;
  TPoint FMark{};     // screen pixels
  TPoint FPointer{};  // screen pixels, as the last mouse move left it
  // Cleared when the object is freed, so that a handler that frees it is seen.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace lectara
