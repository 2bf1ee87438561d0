// A control may free itself in a handler of its own message (a cell editor closing itself on
// a key, a click or a message it posted to itself): the window procedure and the dispatch
// steps after the handler touch nothing of it. Freed blocks are poisoned, so that a read of
// the freed control finds garbage.
#include <gtest/gtest.h>

#include "ControlTestHost.h"
#include "common/HostileInput.h"
#include "platform/Controls.h"

namespace lectara::test {
namespace {

constexpr UINT FreeYourself = WM_USER + 10;

// Frees itself in the handler of the message it is told.
class TSelfFreeingControl : public TCustomControl {
 public:
  TSelfFreeingControl(UINT FreeOn, bool* Freed) : TCustomControl(nullptr), FFreeOn(FreeOn), FFreed(Freed) {
    SetBounds(0, 0, 50, 20);
  }
  ~TSelfFreeingControl() override {
    *FFreed = true;
    Destroying();
    DestroyHandle();
  }

 protected:
  void MouseDown(TMouseButton, TShiftState, int, int) override { FreeIf(WM_LBUTTONDOWN); }
  void MouseUp(TMouseButton, TShiftState, int, int) override { FreeIf(WM_LBUTTONUP); }
  void Click() override { FreeIf(WM_USER); }
  void KeyDown(uint16_t&, TShiftState) override { FreeIf(WM_KEYDOWN); }
  void KeyPress(wchar_t&) override { FreeIf(WM_CHAR); }
  void Dispatch(TMessage& message) override {
    if (message.Msg == FreeYourself) {
      FreeIf(FreeYourself);
      return;
    }
    TCustomControl::Dispatch(message);
  }

 private:
  void FreeIf(UINT Msg) {
    if (Msg == FFreeOn) delete this;
  }
  UINT FFreeOn;
  bool* FFreed;
};

class FreedInHandlerTest : public ControlHostTest {};

TEST_F(FreedInHandlerTest, NothingOfTheControlIsTouchedAfterItsHandlerFreedIt) {
  struct TCase {
    const char* Name;
    UINT FreeOn;  // the handler that frees
    UINT Msg;     // the message sent
    WPARAM W;
    LPARAM L;
  };
  const TCase cases[] = {
      {"own message", FreeYourself, FreeYourself, 0, 0},
      {"press", WM_LBUTTONDOWN, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)},
      {"double click", WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5)},
      {"release", WM_LBUTTONUP, WM_LBUTTONUP, 0, MAKELPARAM(5, 5)},
      {"click", WM_USER, WM_LBUTTONUP, 0, MAKELPARAM(5, 5)},
      {"key", WM_KEYDOWN, WM_KEYDOWN, 'A', 1},
      {"character", WM_CHAR, WM_CHAR, 'a', 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    bool freed = false;
    auto* control = new TSelfFreeingControl(c.FreeOn, &freed);
    control->SetParentWindow(FHost);
    const HWND wnd = control->GetHandle();
    ASSERT_NE(wnd, nullptr);
    if (c.FreeOn == WM_USER) {
      // A click needs the press first.
      ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, c.L);
    }
    {
      const TPoisonFreedScope poison;
      ::SendMessageW(wnd, c.Msg, c.W, c.L);
    }
    EXPECT_TRUE(freed);
    EXPECT_FALSE(::IsWindow(wnd));
    EXPECT_TRUE(FErrors.empty());
    if (!freed) delete control;
  }
}

}  // namespace
}  // namespace lectara::test
