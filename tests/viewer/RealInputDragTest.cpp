// A drag with real mouse input (SendInput moves the X pointer of the test display): the press
// inside the viewer takes the window capture, so the moves past the window's edge keep coming
// to the viewer, which selects up to its edge and scrolls on its timer; the release lets the
// capture go and stops the timer.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/LMScopeExit.h"
#include "viewer/InteractionTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Sends one mouse event at a screen point.
void SendMouse(TPoint screen, DWORD flags) {
  const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  // Absolute coordinates run 0..65535 over the primary screen.
  in.mi.dx = static_cast<LONG>((screen.X * 65536LL + w - 1) / w);
  in.mi.dy = static_cast<LONG>((screen.Y * 65536LL + h - 1) / h);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
  ::SendInput(1, &in, sizeof(in));
}

// Runs this thread's messages until Done holds; False when it does not within a few seconds
// (the input never arrived).
bool PumpUntil(const std::function<bool()>& Done) {
  for (int i = 0; i < 300 && !Done(); ++i) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    PumpMessages();
  }
  return Done();
}

TEST(RealInputDrag, TheCaptureKeepsMovesComingPastTheWindow) {
  TViewerFixture F(300, 200);
  TLMOptions options = F.V().GetOptions();
  options.Include(lmoAllowSelection);
  F.V().SetOptions(options);
  F.Style->SetSelectionMode(lmsmChar);
  F.AddLines(40);
  F.V().Format();
  // Away from the windows other test programs on this display open at the top left, and
  // above them.
  ::SetWindowPos(F.Host.Handle(), HWND_TOPMOST, 860, 680, 400, 300, SWP_SHOWWINDOW);
  ::SetForegroundWindow(F.Host.Handle());
  PumpMessages();
  TLumetraLMData& D = F.Data();
  // The pointer goes back where it was, the button up: later tests read the cursor position.
  POINT home{};
  ::GetCursorPos(&home);
  TLMScopeExit restore([&] {
    SendMouse({home.x, home.y}, ::GetAsyncKeyState(VK_LBUTTON) < 0 ? MOUSEEVENTF_LEFTUP : 0);
    PumpMessages();
  });
  const HWND viewer = F.V().GetHandle();
  const TPoint origin = F.V().ClientToScreen(TPoint{0, 0});
  const int clientHeight = F.V().GetClientHeight();

  // Press on the first line.
  SendMouse({origin.X + 20, origin.Y + 10}, 0);
  SendMouse({origin.X + 20, origin.Y + 10}, MOUSEEVENTF_LEFTDOWN);
  if (!PumpUntil([&] { return D.State.Contains(lmstMakingSelection); }))
    GTEST_SKIP() << "SendInput did not reach the viewer's window on this display";
  EXPECT_EQ(::GetCapture(), viewer);
  EXPECT_TRUE(F.V().ScrollTimerActive);

  // 40 pixels below the viewer, over the host window: only the capture brings it here.
  const TPoint below{origin.X + 100, origin.Y + clientHeight + 40};
  SendMouse(below, 0);
  ASSERT_TRUE(PumpUntil([&] { return F.V().VScrollDelta == 10; }));
  EXPECT_NE(::WindowFromPoint(POINT{below.X, below.Y}), viewer);
  const TSelection dragged = SelectionOf(D);
  EXPECT_EQ(dragged.StartItem, 0);
  EXPECT_GT(dragged.EndItem, 3);  // clamped to the last visible line
  // The timer scrolls; the next move, still outside, extends over the scrolled-in lines.
  ASSERT_TRUE(PumpUntil([&] { return F.V().GetVScrollPos() > 0; }));
  SendMouse({below.X + 1, below.Y}, 0);
  ASSERT_TRUE(PumpUntil([&] { return SelectionOf(D).EndItem > dragged.EndItem; }));

  SendMouse(below, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return !D.State.Contains(lmstMakingSelection); }));
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_FALSE(F.V().ScrollTimerActive);
  const int32_t stopped = F.V().GetVScrollPos();
  PumpMessages();
  EXPECT_EQ(F.V().GetVScrollPos(), stopped);
}

}  // namespace
