// The panning mark: the pointer's distance from it becomes scroll steps, the next click or a
// lost mouse ends it and takes the mark away, and a step whose handler frees the mark ends
// there. Steps are driven by the timer's message, sent by the test.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/HostileInput.h"
#include "platform/PanningWindow.h"

namespace lectara::test {
namespace {

// The pointer moved to (X, Y) screen pixels, as the mark, holding the mouse, hears of it.
void MoveTo(const TPanningWindow& P, int32_t X, int32_t Y) {
  POINT p{X, Y};
  ::ScreenToClient(P.GetHandle(), &p);
  ::SendMessageW(P.GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
}

void Tick(HWND Mark) { ::SendMessageW(Mark, WM_TIMER, TPanningWindow::StepTimerId, 0); }

TEST(PanningWindow, SpeedGrowsWithTheDistanceAndKeepsItsSign) {
  const int32_t dead = TPanningWindow::DeadZone;
  EXPECT_EQ(TPanningWindow::SpeedAt(0), 0);
  EXPECT_EQ(TPanningWindow::SpeedAt(dead), 0);
  EXPECT_EQ(TPanningWindow::SpeedAt(-dead), 0);
  EXPECT_EQ(TPanningWindow::SpeedAt(dead + 1), 1);
  EXPECT_EQ(TPanningWindow::SpeedAt(-dead - 1), -1);
  int32_t last = 0;
  for (int32_t d : {dead + 10, dead + 50, dead + 200, dead + 1000, 1 << 30}) {
    const int32_t v = TPanningWindow::SpeedAt(d);
    EXPECT_GT(v, last) << d;
    EXPECT_EQ(TPanningWindow::SpeedAt(-d), -v) << d;
    last = v;
  }
  // The extremes of a message's coordinates and beyond stay in range.
  EXPECT_GT(TPanningWindow::SpeedAt(INT32_MAX), 0);
  EXPECT_LT(TPanningWindow::SpeedAt(INT32_MIN), 0);
}

TEST(PanningWindow, StepsScrollByTheDistanceUntilTheNextClick) {
  const UINT ends[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_CANCELMODE};
  for (UINT end : ends) {
    SCOPED_TRACE(end);
    const int64_t live = LiveAllocations;
    {
      TPanningWindow p;
      std::vector<std::pair<int32_t, int32_t>> steps;
      int ended = 0;
      p.OnPan = [&](int32_t Dx, int32_t Dy) { steps.emplace_back(Dx, Dy); };
      p.OnEnd = [&] { ++ended; };
      ASSERT_TRUE(p.StartPanning({300, 200}));
      const HWND mark = p.GetHandle();
      ASSERT_TRUE(::IsWindow(mark));
      EXPECT_EQ(::GetCapture(), mark);
      EXPECT_EQ(TPanningWindow::Current(), &p);
      RECT r;
      ::GetWindowRect(mark, &r);
      EXPECT_EQ((r.left + r.right) / 2, 300);
      EXPECT_EQ((r.top + r.bottom) / 2, 200);
      // A second start while one pans is refused.
      TPanningWindow other;
      EXPECT_FALSE(other.StartPanning({10, 10}));
      // On the mark: no step.
      Tick(mark);
      EXPECT_TRUE(steps.empty());
      MoveTo(p, 300, 300);
      Tick(mark);
      MoveTo(p, 300, 400);
      Tick(mark);
      MoveTo(p, 300, 100);
      Tick(mark);
      MoveTo(p, 200, 200);
      Tick(mark);
      const std::vector<std::pair<int32_t, int32_t>> want = {
          {0, TPanningWindow::SpeedAt(100)},
          {0, TPanningWindow::SpeedAt(200)},
          {0, TPanningWindow::SpeedAt(-100)},
          {TPanningWindow::SpeedAt(-100), 0}};
      EXPECT_EQ(steps, want);
      EXPECT_GT(want[1].second, want[0].second);
      ::SendMessageW(mark, end, 0, MAKELPARAM(1, 1));
      EXPECT_EQ(ended, 1);
      EXPECT_FALSE(p.IsPanning());
      EXPECT_FALSE(::IsWindow(mark));
      EXPECT_NE(::GetCapture(), mark);
      EXPECT_EQ(TPanningWindow::Current(), nullptr);
      // Ended, it steps no more; it may start again.
      p.Step();
      EXPECT_EQ(steps.size(), want.size());
      ASSERT_TRUE(p.StartPanning({50, 60}));
      p.StopPanning();
      EXPECT_EQ(ended, 1);
    }
    EXPECT_EQ(LiveAllocations, live);
  }
}

TEST(PanningWindow, TheMouseTakenByAnotherWindowEndsIt) {
  TPanningWindow p;
  int ended = 0;
  p.OnEnd = [&] { ++ended; };
  ASSERT_TRUE(p.StartPanning({100, 100}));
  const HWND mark = p.GetHandle();
  HWND other = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
  ::SetCapture(other);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(::IsWindow(mark));
  ::ReleaseCapture();
  ::DestroyWindow(other);
}

TEST(PanningWindow, AHandlerThatFreesTheMarkEndsTheMessageThere) {
  const int64_t live = LiveAllocations;
  {
    TPoisonFreedScope poison;
    // Freed by its step's handler, and by its end's handler.
    for (bool onEnd : {false, true}) {
      auto* p = new TPanningWindow;
      bool freed = false;
      if (onEnd)
        p->OnEnd = [&] {
          freed = true;
          delete p;
        };
      else
        p->OnPan = [&](int32_t, int32_t) {
          freed = true;
          delete p;
        };
      ASSERT_TRUE(p->StartPanning({200, 200}));
      const HWND mark = p->GetHandle();
      MoveTo(*p, 200, 300);
      ::SendMessageW(mark, onEnd ? WM_LBUTTONDOWN : WM_TIMER, TPanningWindow::StepTimerId, 0);
      EXPECT_TRUE(freed);
      EXPECT_FALSE(::IsWindow(mark));
      EXPECT_EQ(TPanningWindow::Current(), nullptr);
      EXPECT_NE(::GetCapture(), mark);
    }
  }
  EXPECT_EQ(LiveAllocations, live);
}

}  // namespace
}  // namespace lectara::test
