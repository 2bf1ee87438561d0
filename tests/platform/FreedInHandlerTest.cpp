// A control may free itself in a handler of its own message (a cell editor closing itself on
// a key, a click or a message it posted to itself): the window procedure and the dispatch
// steps after the handler touch nothing of it. Freed blocks are poisoned, so that a read of
// the freed control finds garbage.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ControlTestHost.h"
#include "common/HostileInput.h"
#include "platform/Controls.h"

namespace lectara::test {
namespace {

constexpr UINT FreeYourself = WM_USER + 10;

// Frees itself in the handler of the message it is told.
class TSelfFreeingControl : public TCustomControl {
 public:
  TSelfFreeingControl(UINT FreeOn, bool* Freed)
      : TCustomControl(nullptr), FFreeOn(FreeOn), FFreed(Freed) {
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

constexpr UINT Notify = WM_USER + 20;

// Runs OnNotify in the handler of its Notify message.
class TNotifyingControl : public TCustomControl {
 public:
  explicit TNotifyingControl(TComponent* Owner) : TCustomControl(Owner) { SetBounds(0, 0, 50, 20); }
  ~TNotifyingControl() override {
    Destroying();
    DestroyHandle();
  }
  std::function<void()> OnNotify;

 protected:
  void Dispatch(TMessage& message) override {
    if (message.Msg == Notify && OnNotify) {
      const std::function<void()> notify = OnNotify;
      notify();
      return;
    }
    TCustomControl::Dispatch(message);
  }
};

// A notification that may free its control runs at once outside the control's messages, and
// after them inside one (of the control or of a control within it); it is dropped when its
// control goes first, and what it raises goes to the window procedures' hook.
TEST_F(FreedInHandlerTest, AnEventThatMayFreeItsControlWaitsForTheEndOfItsMessages) {
  enum class TFrom { Outside, OwnMessage, ChildMessage };
  const struct {
    const char* Name;
    TFrom From;
    bool FreedFirst;  // the handler frees the control after asking for the event
    bool Raises;      // the event raises after freeing the control
    std::vector<std::string> Log;
  } cases[] = {
      {"outside its messages", TFrom::Outside, false, false, {"event", "asked"}},
      {"in its own message", TFrom::OwnMessage, false, false, {"asked", "event"}},
      {"in a child's message", TFrom::ChildMessage, false, false, {"asked", "event"}},
      {"freed before the event runs", TFrom::OwnMessage, true, false, {"asked"}},
      {"an event that raises", TFrom::OwnMessage, false, true, {"asked", "event"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FErrors.clear();
    std::vector<std::string> log;
    auto* parent = new TNotifyingControl(nullptr);
    parent->SetParentWindow(FHost);
    auto* child = new TNotifyingControl(parent);
    child->SetParent(parent);
    const HWND parentWnd = parent->GetHandle(), childWnd = child->GetHandle();
    ASSERT_NE(childWnd, nullptr);
    bool freed = false;
    const auto ask = [&] {
      parent->NotifyAfterMessages([&] {
        log.push_back("event");
        delete parent;
        freed = true;
        if (c.Raises) throw Exception("raised after freeing");
      });
      log.push_back("asked");
      if (c.FreedFirst) {
        delete parent;
        freed = true;
      }
    };
    {
      const TPoisonFreedScope poison;
      switch (c.From) {
        case TFrom::Outside:
          ask();
          break;
        case TFrom::OwnMessage:
          parent->OnNotify = ask;
          ::SendMessageW(parentWnd, Notify, 0, 0);
          break;
        case TFrom::ChildMessage:
          child->OnNotify = ask;
          ::SendMessageW(childWnd, Notify, 0, 0);
          break;
      }
    }
    EXPECT_EQ(log, c.Log);
    EXPECT_TRUE(freed);
    EXPECT_FALSE(::IsWindow(parentWnd));
    EXPECT_FALSE(::IsWindow(childWnd));
    EXPECT_EQ(FErrors, c.Raises ? std::vector<std::string>{"raised after freeing"}
                                : std::vector<std::string>{});
    if (!freed) delete parent;
  }
}

}  // namespace
}  // namespace lectara::test
