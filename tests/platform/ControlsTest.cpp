// The window framework of the controls: lazy windows inside a window that is not ours, the
// one window procedure, messages and the events they raise, painting and teardown.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ControlTestHost.h"
#include "platform/Controls.h"
#include "platform/Events.h"
#include "platform/Menus.h"

namespace lectara::test {
namespace {

std::string Shift(TShiftState s) {
  std::string out;
  const char* names[] = {"Shift", "Alt", "Ctrl", "Left", "Right", "Middle", "Double"};
  for (int i = 0; i < 7; ++i)
    if (s.Contains(static_cast<TShiftStateFlag>(i)))
      out += std::string(out.empty() ? "" : "+") + names[i];
  return out;
}

// A custom control that paints one colour and writes down what reaches it.
class TRecordingControl : public TCustomControl {
 public:
  explicit TRecordingControl(TComponent* owner = nullptr) : TCustomControl(owner) {
    SetBounds(10, 20, 100, 50);
  }
  ~TRecordingControl() override {
    Destroying();
    DestroyHandle();
  }
  COLORREF PaintColor = RGB(255, 0, 0);
  std::vector<std::string> Log;
  TRect LastClip;
  bool UseCanvasInHandlers = false;
  bool ThrowInPaint = false;
  std::vector<std::string>* DestroyLog = nullptr;
  using TCustomControl::FCanvas;

 protected:
  void Paint() override {
    if (ThrowInPaint) throw std::runtime_error("paint failed");
    LastClip = FCanvas->GetClipRect();
    FCanvas->GetBrush().SetColor(static_cast<TColor>(PaintColor));
    FCanvas->FillRect(GetClientRect());
    Log.push_back("Paint");
  }
  void Resize() override {
    Log.push_back("Resize " + std::to_string(GetWidth()) + "x" + std::to_string(GetHeight()) +
                  " client " + std::to_string(GetClientWidth()));
    TCustomControl::Resize();
  }
  void KeyDown(uint16_t& key, TShiftState shift) override {
    Log.push_back("KeyDown " + std::to_string(key) + " " + Shift(shift));
    TCustomControl::KeyDown(key, shift);
  }
  void AlignControls(TControl*, TRect& rect) override {
    Log.push_back("Align " + std::to_string(rect.Width()));
  }
  void Dispatch(TMessage& message) override {
    if (message.Msg == WM_DESTROY && DestroyLog)
      DestroyLog->push_back(ComponentState().Contains(TComponentStateFlag::csDestroying)
                                ? "destroyed while destroying"
                                : "destroyed");
    if (message.Msg == WM_TIMER) {
      Log.push_back("Timer " + std::to_string(message.WParam));
      return;
    }
    TCustomControl::Dispatch(message);
  }
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    if (UseCanvasInHandlers) FCanvas->TextWidth(L"measure");
    TCustomControl::MouseDown(button, shift, x, y);
  }
};

using ControlsTest = ControlHostTest;

TEST_F(ControlsTest, NoWindowUntilTheHandleIsAskedForThenOneOfOurOwnClass) {
  TRecordingControl control;
  control.SetName(L"Viewer");
  EXPECT_FALSE(control.HandleAllocated());
  control.SetVisible(true);
  control.SetBounds(5, 6, 70, 40);
  EXPECT_FALSE(control.HandleAllocated()) << "bounds and visibility make no window";
  try {
    control.GetHandle();
    ADD_FAILURE();
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), L"Control 'Viewer' has no parent window");
  }
  control.SetParentWindow(FHost);
  EXPECT_FALSE(control.HandleAllocated());
  HWND wnd = control.GetHandle();
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(::GetParent(wnd), FHost);
  EXPECT_EQ(FindControl(wnd), &control);
  EXPECT_EQ(FindControl(FHost), nullptr) << "a foreign window has no control";
  RECT r{};
  ::GetWindowRect(wnd, &r);
  ::MapWindowPoints(HWND_DESKTOP, FHost, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(Rect(r.left, r.top, r.right, r.bottom), Rect(5, 6, 75, 46));

  wchar_t className[64]{};
  ::GetClassNameW(wnd, className, 64);
  WNDCLASSW wc{};
  ASSERT_TRUE(::GetClassInfoW(HInstance(), className, &wc));
  EXPECT_TRUE(wc.style & CS_DBLCLKS);
  EXPECT_EQ(wc.hCursor, nullptr);
  EXPECT_EQ(wc.hbrBackground, nullptr);

  TRecordingControl second;
  second.SetParentWindow(FHost);
  wchar_t secondClass[64]{};
  ::GetClassNameW(second.GetHandle(), secondClass, 64);
  EXPECT_STREQ(secondClass, className) << "one window class per control class";
}

TEST_F(ControlsTest, ChildrenGetWindowsWithTheirParentAndFreeingLeavesNoWindow) {
  {
    auto* parent = new TRecordingControl;
    auto* child = new TRecordingControl;
    auto* hidden = new TRecordingControl;
    child->SetParent(parent);
    hidden->SetVisible(false);
    hidden->SetParent(parent);
    EXPECT_EQ(parent->ControlCount(), 2);
    EXPECT_FALSE(child->HandleAllocated());
    parent->SetParentWindow(FHost);
    parent->HandleNeeded();
    ASSERT_TRUE(child->HandleAllocated());
    EXPECT_EQ(::GetParent(child->GetHandle()), parent->GetHandle());
    EXPECT_FALSE(::IsWindowVisible(hidden->GetHandle()));
    EXPECT_EQ(ChildWindowCount(), 3);
    // The parent frees its children, whoever made them.
    delete parent;
  }
  EXPECT_EQ(ChildWindowCount(), 0);

  // The window goes while the control already says it is being destroyed; a window
  // that only goes away does not say so.
  std::vector<std::string> destroyLog;
  {
    TRecordingControl control;
    control.SetParentWindow(FHost);
    control.HandleNeeded();
    control.DestroyLog = &destroyLog;
    control.RecreateWnd();
  }
  EXPECT_EQ(destroyLog, (std::vector<std::string>{"destroyed", "destroyed while destroying"}));

  // A control that loses its last parent loses its window, and gets it back with a parent.
  TRecordingControl parent;
  parent.SetParentWindow(FHost);
  parent.HandleNeeded();
  auto child = std::make_unique<TRecordingControl>();
  child->SetParent(&parent);
  ASSERT_TRUE(child->HandleAllocated()) << "a parent with a window makes its new child's";
  child->SetParent(nullptr);
  EXPECT_FALSE(child->HandleAllocated());
  EXPECT_EQ(ChildWindowCount(), 1);
  child.reset();
  EXPECT_EQ(parent.ControlCount(), 0);
}

TEST_F(ControlsTest, AForeignParentGoingFirstLeavesControlsWithoutWindows) {
  // Hidden, so that destroying it does not wait for a window manager.
  HWND foreign = ::CreateWindowExW(0, L"STATIC", L"lister", WS_POPUP, 0, 0, 200, 100, nullptr,
                                   nullptr, nullptr, nullptr);
  TRecordingControl control;
  control.SetParentWindow(foreign);
  auto* child = new TRecordingControl;
  child->SetParent(&control);
  control.HandleNeeded();
  ASSERT_TRUE(child->HandleAllocated());
  ::DestroyWindow(foreign);
  EXPECT_FALSE(control.HandleAllocated());
  EXPECT_FALSE(child->HandleAllocated());
  // Given another window, the control makes its windows again.
  control.SetParentWindow(FHost);
  EXPECT_EQ(::GetParent(control.GetHandle()), FHost);
  EXPECT_TRUE(child->HandleAllocated());
}

TEST_F(ControlsTest, WindowClassesGoWhenTheLastWindowIsGone) {
  wchar_t className[64]{};
  {
    TRecordingControl control;
    control.SetParentWindow(FHost);
    ::GetClassNameW(control.GetHandle(), className, 64);
    UnregisterControlWindowClasses();  // refused while a window is open
    WNDCLASSW wc{};
    EXPECT_TRUE(::GetClassInfoW(HInstance(), className, &wc));
  }
  UnregisterControlWindowClasses();
  WNDCLASSW wc{};
  EXPECT_FALSE(::GetClassInfoW(HInstance(), className, &wc));
  TRecordingControl again;  // registered anew on demand
  again.SetParentWindow(FHost);
  EXPECT_NE(again.GetHandle(), nullptr);
}

TEST_F(ControlsTest, SizingIsSynchronousAndBoundsStayInWindowRange) {
  TRecordingControl control;
  control.SetParentWindow(FHost);
  control.HandleNeeded();
  control.Log.clear();
  int resized = 0;
  control.OnResize = [&](TObject* sender) {
    EXPECT_EQ(sender, &control);
    ++resized;
  };
  control.SetBounds(0, 0, 120, 80);
  // WM_SIZE came in before SetBounds returned: bounds, client size, children placed,
  // Resize, OnResize.
  ASSERT_EQ(control.Log, (std::vector<std::string>{"Align 120", "Resize 120x80 client 120"}));
  EXPECT_EQ(resized, 1);
  control.SetBounds(3, 4, 120, 80);
  EXPECT_EQ(resized, 1) << "a move is no resize";
  EXPECT_EQ(control.GetLeft(), 3);
  // With alignment disabled the request waits for the last EnableAlign.
  control.Log.clear();
  control.DisableAlign();
  control.DisableAlign();
  control.SetBounds(3, 4, 130, 80);
  control.EnableAlign();
  EXPECT_EQ(control.Log, (std::vector<std::string>{"Resize 130x80 client 130"}));
  control.EnableAlign();
  EXPECT_EQ(control.Log.back(), "Align 130");
  EXPECT_FALSE(control.ControlState().Contains(TControlStateFlag::csAlignmentNeeded));

  TRecordingControl loose;
  loose.SetBounds(-100000, 99999, 70000, -5);
  EXPECT_EQ(loose.GetBoundsRect(), Rect(-32768, 32767, -32768 + 32767, 32767));
  EXPECT_EQ(loose.GetHeight(), 0);
}

TEST_F(ControlsTest, PaintingBindsTheCanvasToTheGivenDCAndPaintToPaintsChildren) {
  TRecordingControl control;
  control.SetParentWindow(FHost);
  control.SetBounds(0, 0, 60, 40);
  auto* child = new TRecordingControl;
  child->PaintColor = RGB(0, 0, 255);
  child->SetBounds(10, 10, 20, 10);
  child->SetParent(&control);
  control.HandleNeeded();

  TPixelSurface surface(100, 80);
  ::IntersectClipRect(surface.DC(), 0, 0, 30, 25);
  ::SendMessageW(control.GetHandle(), WM_PAINT, reinterpret_cast<WPARAM>(surface.DC()), 0);
  EXPECT_EQ(control.LastClip, Rect(0, 0, 30, 25)) << "ClipRect is the paint DC's clip box";
  EXPECT_EQ(surface.At(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(surface.At(40, 5), RGB(1, 2, 3)) << "outside the clip";
  EXPECT_FALSE(control.FCanvas->HandleAllocated()) << "the canvas lets go of the paint DC";

  TPixelSurface copy(100, 80);
  control.PaintTo(copy.DC(), 30, 20);
  EXPECT_EQ(copy.At(29, 19), RGB(1, 2, 3));
  EXPECT_EQ(copy.At(31, 21), RGB(255, 0, 0));
  EXPECT_EQ(copy.At(45, 35), RGB(0, 0, 255)) << "the child at its own place";
  EXPECT_EQ(copy.At(89, 59), RGB(255, 0, 0));
  EXPECT_EQ(copy.At(91, 61), RGB(1, 2, 3)) << "clipped to the control";
  EXPECT_FALSE(control.ControlState().Contains(TControlStateFlag::csPaintCopy));
}

TEST_F(ControlsTest, TheCanvasOutsidePaintHoldsAWindowDCOnlyUntilTheMessageEnds) {
  TRecordingControl control;
  control.SetParentWindow(FHost);
  control.UseCanvasInHandlers = true;
  bool heldDuring = false;
  control.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
    heldDuring = control.FCanvas->OwnsWindowDC();
  };
  ::SendMessageW(control.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(heldDuring);
  EXPECT_FALSE(control.FCanvas->OwnsWindowDC());

  // Outside any message the DC stays until someone gives it back.
  control.FCanvas->TextWidth(L"x");
  EXPECT_TRUE(control.FCanvas->OwnsWindowDC());
  FreeDeviceContexts();
  EXPECT_FALSE(control.FCanvas->OwnsWindowDC());
}

TEST_F(ControlsTest, MouseButtonsCaptureClickAndDoubleClick) {
  TRecordingControl control;
  control.SetParentWindow(FHost);
  HWND wnd = control.GetHandle();
  std::vector<std::string> events;
  control.OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
    events.push_back("Down" + std::to_string(static_cast<int>(b)) + " " + Shift(s) + " " +
                     std::to_string(x) + "," + std::to_string(y));
  };
  control.OnMouseUp = [&](TObject*, TMouseButton b, TShiftState, int, int) {
    events.push_back("Up" + std::to_string(static_cast<int>(b)));
  };
  control.OnClick = [&](TObject*) { events.push_back("Click"); };
  control.OnDblClick = [&](TObject*) { events.push_back("DblClick"); };

  ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 7));
  EXPECT_EQ(::GetCapture(), wnd);
  ::SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 7));
  EXPECT_EQ(::GetCapture(), nullptr);
  ::SendMessageW(wnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 7));
  ::SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 7));
  // A release outside the control is no click.
  ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 7));
  ::SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(500, 7));
  ::SendMessageW(wnd, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELPARAM(-3, 2));
  const std::vector<std::string> expected = {"Down0 Left 5,7",
                                             "Click",
                                             "Up0",
                                             "DblClick",
                                             "Down0 Left+Double 5,7",
                                             "Up0",
                                             "Down0 Left 5,7",
                                             "Up0",
                                             "Down1 Shift+Right -3,2"};
  EXPECT_EQ(events, expected);
}

TEST_F(ControlsTest, GraphicChildrenGetTheMouseOverThemAndKeepItWhilePressed) {
  TRecordingControl parent;
  parent.SetParentWindow(FHost);
  auto* child = new TGraphicControl;
  child->SetBounds(20, 10, 30, 20);
  child->SetParent(&parent);
  HWND wnd = parent.GetHandle();
  std::vector<std::string> events;
  child->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    events.push_back("child down " + std::to_string(x) + "," + std::to_string(y));
  };
  child->OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
    events.push_back("child move " + std::to_string(x) + "," + std::to_string(y));
  };
  child->OnClick = [&](TObject*) { events.push_back("child click"); };
  parent.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    events.push_back("parent down " + std::to_string(x) + "," + std::to_string(y));
  };
  ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 15));
  EXPECT_TRUE(child->GetMouseCapture());
  EXPECT_EQ(::GetCapture(), wnd);
  ::SendMessageW(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 40));  // outside, still captured
  ::SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(30, 12));
  EXPECT_FALSE(child->GetMouseCapture());
  ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ::SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  child->SetVisible(false);
  ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 15));
  ::SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(25, 15));
  EXPECT_EQ(events, (std::vector<std::string>{"child down 5,5", "child move 70,30", "child click",
                                              "parent down 5,5", "parent down 25,15"}));
}

TEST_F(ControlsTest, MouseEnterAndLeaveComeOncePerVisit) {
  TRecordingControl control;
  control.SetParentWindow(FHost);
  HWND wnd = control.GetHandle();
  std::vector<UINT> notes;
  std::vector<std::string> events;
  control.OnMouseEnter = [&](TObject*) { events.push_back("Enter"); };
  control.OnMouseLeave = [&](TObject*) { events.push_back("Leave"); };
  ::SendMessageW(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(control.MouseInControl());
  ::SendMessageW(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(6, 5));
  ::SendMessageW(wnd, WM_MOUSELEAVE, 0, 0);
  ::SendMessageW(wnd, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"Enter", "Leave"}));
  EXPECT_EQ(CM_MOUSEENTER, 0xB013u);
  EXPECT_EQ(CM_MOUSELEAVE, 0xB014u);
}

TEST_F(ControlsTest, TheWheelCountsWholeNotchesAcrossMessages) {
  TRecordingControl control;
  control.SetParentWindow(FHost);
  HWND wnd = control.GetHandle();
  int down = 0, up = 0;
  bool handle = true;
  control.OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& handled) {
    ++down;
    handled = handle;
  };
  control.OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool& handled) {
    ++up;
    handled = handle;
  };
  auto wheel = [&](int delta) {
    return ::SendMessageW(wnd, WM_MOUSEWHEEL,
                          MAKEWPARAM(0, static_cast<WORD>(static_cast<int16_t>(delta))),
                          MAKELPARAM(10, 10));
  };
  EXPECT_EQ(wheel(-60), 0) << "half a notch does nothing";
  EXPECT_EQ(wheel(-60), 1);
  EXPECT_EQ(down, 1);
  EXPECT_EQ(wheel(240), 1);
  EXPECT_EQ(up, 2);
  handle = false;
  EXPECT_EQ(wheel(120), 0) << "unhandled, the message goes on";
  EXPECT_EQ(up, 3);
}

TEST_F(ControlsTest, KeysCarryTheShiftStateAndHandlersCanSwallowThem) {
  TRecordingControl control;
  control.SetParentWindow(FHost);
  HWND wnd = control.GetHandle();
  control.Log.clear();
  BYTE saved[256]{};
  ::GetKeyboardState(saved);
  BYTE keys[256]{};
  keys[VK_SHIFT] = keys[VK_CONTROL] = 0x80;
  ::SetKeyboardState(keys);
  ::SendMessageW(wnd, WM_KEYDOWN, VK_F5, 1);
  ::SendMessageW(wnd, WM_SYSKEYDOWN, VK_F6, 1 | 0x20000000);
  ::SetKeyboardState(saved);
  ::SendMessageW(wnd, WM_KEYDOWN, VK_NEXT, 1);
  EXPECT_EQ(control.Log, (std::vector<std::string>{"KeyDown 116 Shift+Ctrl",
                                                   "KeyDown 117 Shift+Alt+Ctrl", "KeyDown 34 "}));
  wchar_t typed = 0;
  control.OnKeyPress = [&](TObject*, wchar_t& key) {
    typed = key;
    key = 0;
  };
  ::SendMessageW(wnd, WM_CHAR, L'q', 1);
  EXPECT_EQ(typed, L'q');
}

TEST_F(ControlsTest, CursorsComeFromTheScreenTableAndTimersReachTheControl) {
  TRecordingControl control;
  control.SetParentWindow(FHost);
  HWND wnd = control.GetHandle();
  EXPECT_EQ(::SendMessageW(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            1);
  EXPECT_EQ(::GetCursor(), Screen.GetCursors(crDefault));
  control.SetCursor(crHandPoint);
  EXPECT_EQ(::SendMessageW(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            1);
  EXPECT_EQ(::GetCursor(), Screen.GetCursors(crHandPoint));

  // With the mouse over the control a new cursor shows at once. Other test programs on this
  // display open their windows at the top left, where the host stands: it moves away from them,
  // and above them, while the pointer is over it.
  struct TMovedAway {
    HWND Host;
    RECT Home{};
    explicit TMovedAway(HWND host) : Host(host) {
      ::GetWindowRect(Host, &Home);
      ::SetWindowPos(Host, HWND_TOPMOST, 440, 700, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    }
    ~TMovedAway() {
      ::SetWindowPos(Host, HWND_NOTOPMOST, Home.left, Home.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    }
  } movedAway(FHost);
  POINT centre{50, 25};
  ::ClientToScreen(wnd, &centre);
  ::SetCursorPos(centre.x, centre.y);
  ASSERT_EQ(::WindowFromPoint(centre), wnd);
  control.SetCursor(crIBeam);
  EXPECT_EQ(::GetCursor(), Screen.GetCursors(crIBeam));

  ::SendMessageW(wnd, WM_TIMER, 2, 0);
  EXPECT_EQ(control.Log.back(), "Timer 2");
}

TEST_F(ControlsTest, NothingLeavesTheWindowProcedure) {
  TRecordingControl control;
  control.SetParentWindow(FHost);
  HWND wnd = control.GetHandle();
  int kind = 0;
  control.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
    if (kind == 0) throw EInvalidOperation("handler failed");
    throw 42;
  };
  EXPECT_EQ(::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, 0), 0);
  kind = 1;
  EXPECT_EQ(::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, 0), 0);
  EXPECT_EQ(FErrors, (std::vector<std::string>{"handler failed", "(foreign)"}));
  EXPECT_TRUE(::IsWindow(wnd));
  control.OnMouseDown = nullptr;
  ::ReleaseCapture();
  // A painting that fails still ends its paint cycle.
  control.ThrowInPaint = true;
  ::InvalidateRect(wnd, nullptr, TRUE);
  ::UpdateWindow(wnd);
  RECT update{};
  EXPECT_FALSE(::GetUpdateRect(wnd, &update, FALSE));
  EXPECT_EQ(FErrors.size(), 3u);
}

TEST_F(ControlsTest, ContextMenusAskTheEventThenTheNearestMenu) {
  class TRecordingMenu : public TPopupMenu {
   public:
    using TPopupMenu::TPopupMenu;
    std::vector<TPoint> Shown;
    void Popup(int x, int y) override { Shown.push_back({x, y}); }
  };
  TRecordingControl parent;
  parent.SetParentWindow(FHost);
  auto* child = new TRecordingControl;
  child->SetParent(&parent);
  TRecordingMenu menu(nullptr);
  parent.SetPopupMenu(&menu);
  HWND wnd = child->GetHandle();
  bool handle = true;
  TPoint asked;
  child->OnContextPopup = [&](TObject*, TPoint p, bool& handled) {
    asked = p;
    handled = handle;
  };
  POINT origin{0, 0};
  ::ClientToScreen(wnd, &origin);
  EXPECT_EQ(::SendMessageW(wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd),
                           MAKELPARAM(origin.x + 4, origin.y + 6)),
            1);
  EXPECT_EQ(asked, Point(4, 6));
  EXPECT_TRUE(menu.Shown.empty());
  handle = false;
  ::SendMessageW(wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd),
                 MAKELPARAM(origin.x + 4, origin.y + 6));
  ASSERT_EQ(menu.Shown.size(), 1u) << "the parent's menu when the child has none";
  EXPECT_EQ(menu.Shown[0], Point(origin.x + 4, origin.y + 6));
  EXPECT_EQ(menu.PopupComponent, child);
  // From the keyboard: (-1, -1), the menu opens at the control's corner.
  ::SendMessageW(wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(-1, -1));
  EXPECT_EQ(asked, Point(-1, -1));
  ASSERT_EQ(menu.Shown.size(), 2u);
  EXPECT_EQ(menu.Shown[1], Point(origin.x, origin.y));
  menu.AutoPopup = false;
  ::SendMessageW(wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(-1, -1));
  EXPECT_EQ(menu.Shown.size(), 2u);
}

TEST_F(ControlsTest, VisibleEnabledAndTextReachTheWindowAndSurviveRecreation) {
  TRecordingControl control;
  control.SetParentWindow(FHost);
  HWND wnd = control.GetHandle();
  control.SetVisible(false);
  EXPECT_FALSE(::IsWindowVisible(wnd));
  control.SetVisible(true);
  EXPECT_TRUE(::IsWindowVisible(wnd));
  control.SetEnabled(false);
  EXPECT_FALSE(::IsWindowEnabled(wnd));
  control.SetText(L"caption");
  ::SetWindowTextW(wnd, L"changed in the window");
  control.SetBounds(7, 8, 90, 30);

  control.RecreateWnd();
  HWND again = control.GetHandle();
  EXPECT_NE(again, nullptr);
  EXPECT_FALSE(::IsWindow(wnd));
  EXPECT_EQ(FindControl(again), &control);
  EXPECT_EQ(control.GetText(), L"changed in the window");
  EXPECT_FALSE(::IsWindowEnabled(again));
  RECT r{};
  ::GetClientRect(again, &r);
  EXPECT_EQ(r.right, 90);
  EXPECT_EQ(ChildWindowCount(), 1);
}

TEST_F(ControlsTest, FocusRaisesEnterAndExitAndFollowsTabOrder) {
  TRecordingControl parent;
  parent.SetParentWindow(FHost);
  auto* a = new TRecordingControl;
  auto* b = new TRecordingControl;
  auto* c = new TRecordingControl;
  for (TWinControl* w :
       {static_cast<TWinControl*>(a), static_cast<TWinControl*>(b), static_cast<TWinControl*>(c)}) {
    w->SetTabStop(true);
    w->SetParent(&parent);
  }
  c->SetTabOrder(0);
  EXPECT_EQ(c->GetTabOrder(), 0);
  EXPECT_EQ(a->GetTabOrder(), 1);
  std::vector<TWinControl*> order;
  parent.GetTabOrderList(order);
  EXPECT_EQ(order, (std::vector<TWinControl*>{c, a, b}));
  std::vector<std::string> events;
  a->OnEnter = [&](TObject*) { events.push_back("enter a"); };
  a->OnExit = [&](TObject*) { events.push_back("exit a"); };
  b->OnEnter = [&](TObject*) { events.push_back("enter b"); };
  ::SetActiveWindow(FHost);
  a->SetFocus();
  EXPECT_TRUE(a->Focused());
  EXPECT_TRUE(parent.SelectNext(a, true, true));
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(events, (std::vector<std::string>{"enter a", "exit a", "enter b"}));
  b->SetVisible(false);
  EXPECT_FALSE(b->CanFocus());
  EXPECT_EQ(parent.FindNextControl(a, true, true, false), c) << "hidden controls are skipped";
}

// Focused is known from the focus messages the window gets (no round trip to the window
// system on every paint): it must answer as the window system does, whoever moved the focus.
TEST_F(ControlsTest, FocusedAnswersAsTheWindowSystemWhoeverMovesTheFocus) {
  TRecordingControl parent;
  parent.SetParentWindow(FHost);
  auto* a = new TRecordingControl;
  auto* b = new TRecordingControl;
  a->SetParent(&parent);
  b->SetParent(&parent);
  ::SetActiveWindow(FHost);
  HWND foreign =
      ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent.GetHandle(),
                        nullptr, ::GetModuleHandleW(nullptr), nullptr);
  const auto agrees = [&](const char* step) {
    SCOPED_TRACE(step);
    for (TWinControl* w : {static_cast<TWinControl*>(&parent), static_cast<TWinControl*>(a),
                           static_cast<TWinControl*>(b)})
      EXPECT_EQ(w->Focused(), w->HandleAllocated() && ::GetFocus() == w->GetHandle());
  };
  agrees("none focused");
  a->SetFocus();
  EXPECT_TRUE(a->Focused());
  agrees("a");
  ::SetFocus(foreign);
  agrees("a window that is not ours");
  ::SetFocus(b->GetHandle());
  EXPECT_TRUE(b->Focused());
  agrees("b by the window system");
  // A window that goes takes its focus with it; the one made again has what it is given.
  b->RecreateWnd();
  agrees("b made again");
  b->SetFocus();
  agrees("b again");
  ::SetFocus(nullptr);
  agrees("nothing");
  ::DestroyWindow(foreign);
}

TEST(MethodEvent, ComparesByMethodAndObject) {
  struct TTarget {
    int Calls = 0;
    void Draw(TObject*, TShiftState, int, int) { ++Calls; }
    void Other(TObject*, TShiftState, int, int) {}
  };
  using TXorEvent = TMethodEvent<TObject*, TShiftState, int, int>;
  TTarget one, two;
  const TXorEvent a(&one, &TTarget::Draw);
  EXPECT_TRUE(a.SameCode(TXorEvent(&two, &TTarget::Draw)));
  EXPECT_FALSE(a == TXorEvent(&two, &TTarget::Draw));
  EXPECT_TRUE(a == TXorEvent(&one, &TTarget::Draw));
  EXPECT_FALSE(a.SameCode(TXorEvent(&one, &TTarget::Other)));
  const TXorEvent lambda = TXorEvent::FromCallable([](TObject*, TShiftState, int, int) {});
  EXPECT_FALSE(lambda.SameCode(lambda)) << "a plain callable has no identity";
  EXPECT_FALSE(TXorEvent().SameCode(TXorEvent()));
  a(nullptr, {}, 1, 2);
  EXPECT_EQ(one.Calls, 1);
}

}  // namespace
}  // namespace lectara::test
