// The panning mark: a small round window at the press point that holds the mouse, turns the
// pointer's distance from it into scroll steps on its timer, and goes at the next click.
#include "platform/PanningWindow.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/Forms.h"

namespace lectara {

namespace {

const wchar_t* const MarkClass = L"LectaraPanningMark";

thread_local TPanningWindow* CurrentPanning = nullptr;

// The mark's class, registered with the module's instance on first use and taken out when
// the module unloads (its windows are gone by then).
class TMarkClass {
 public:
  bool Ensure(WNDPROC Proc) {
    if (FRegistered) return true;
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = HInstance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_SIZEALL);
    wc.lpszClassName = MarkClass;
    FRegistered = ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return FRegistered;
  }
  ~TMarkClass() {
    if (FRegistered) ::UnregisterClassW(MarkClass, HInstance());
  }

 private:
  bool FRegistered = false;
};

TMarkClass& Marks() {
  static TMarkClass marks;
  return marks;
}

}  // namespace

TPanningWindow::~TPanningWindow() {
  *FAlive = false;
  End(false);
}

TPanningWindow* TPanningWindow::Current() { return CurrentPanning; }

int32_t TPanningWindow::SpeedAt(int32_t Distance) {
  // Beyond the mark: slow near it, faster than linear far off (a screen away scrolls
  // thousands of pixels a second). Kept small enough never to overflow.
  const int64_t a = std::min<int64_t>(std::llabs(int64_t{Distance}) - DeadZone, 10000);
  if (a <= 0) return 0;
  const auto v = static_cast<int32_t>(a / 4 + a * a / 1600 + 1);
  return Distance < 0 ? -v : v;
}

bool TPanningWindow::StartPanning(TPoint At) {
  if (FWnd || CurrentPanning) return false;
  if (!Marks().Ensure(&WindowProc)) return false;
  HWND w = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, MarkClass, L"",
                             WS_POPUP, At.X - MarkSize / 2, At.Y - MarkSize / 2, MarkSize,
                             MarkSize, nullptr, nullptr, HInstance(), nullptr);
  if (!w) return false;
  ::SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // A round mark: the window owns the region from here on.
  if (HRGN round = ::CreateEllipticRgn(0, 0, MarkSize + 1, MarkSize + 1))
    if (!::SetWindowRgn(w, round, FALSE)) ::DeleteObject(round);
  FWnd = w;
  FMark = At;
  FPointer = At;
  CurrentPanning = this;
  ::ShowWindow(w, SW_SHOWNOACTIVATE);
  ::SetCapture(w);
  ::SetTimer(w, StepTimerId, StepInterval, nullptr);
  return true;
}

void TPanningWindow::StopPanning() { End(false); }

void TPanningWindow::End(bool Notify) {
  HWND w = std::exchange(FWnd, nullptr);
  if (!w) return;
  if (CurrentPanning == this) CurrentPanning = nullptr;
  // The messages the destruction sends (the capture's change among them) find no object.
  ::SetWindowLongPtrW(w, GWLP_USERDATA, 0);
  ::KillTimer(w, StepTimerId);
  if (::GetCapture() == w) ::ReleaseCapture();
  ::DestroyWindow(w);
  // A copy runs: the handler may free this object, and with it the handler.
  if (Notify && OnEnd) {
    const std::function<void()> end = OnEnd;
    end();
  }
}

void TPanningWindow::Step() {
  if (!FWnd || !OnPan) return;
  const int32_t dx = SpeedAt(FPointer.X - FMark.X), dy = SpeedAt(FPointer.Y - FMark.Y);
  if (dx == 0 && dy == 0) return;
  const std::function<void(int32_t, int32_t)> pan = OnPan;
  pan(dx, dy);
}

LRESULT CALLBACK TPanningWindow::WindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  auto* self = reinterpret_cast<TPanningWindow*>(::GetWindowLongPtrW(Wnd, GWLP_USERDATA));
  if (self) {
    // Nothing may escape a window procedure: a handler's failure ends panning.
    try {
      if (self->Handle(Msg, W, L)) return Msg == WM_MOUSEACTIVATE ? MA_NOACTIVATE : 0;
    } catch (...) {
      if (reinterpret_cast<TPanningWindow*>(::GetWindowLongPtrW(Wnd, GWLP_USERDATA)) == self)
        self->End(false);
      return 0;
    }
  }
  return ::DefWindowProcW(Wnd, Msg, W, L);
}

bool TPanningWindow::Handle(UINT Msg, WPARAM W, LPARAM L) {
  switch (Msg) {
    case WM_PAINT:
      Paint();
      return true;
    case WM_MOUSEACTIVATE:
      return true;
    case WM_MOUSEMOVE: {
      // The mark holds the mouse: the point is in its client area, wherever the pointer is.
      POINT p{static_cast<int16_t>(LOWORD(L)), static_cast<int16_t>(HIWORD(L))};
      ::ClientToScreen(FWnd, &p);
      FPointer = {p.x, p.y};
      return true;
    }
    case WM_TIMER:
      if (W != StepTimerId) return false;
      // May free this object (a scroll handler may free what pans): nothing of it after.
      Step();
      return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDBLCLK:
    case WM_CANCELMODE:
      // The click that ends panning does nothing else.
      End(true);
      return true;
    case WM_CAPTURECHANGED:
      // The mouse taken by another window (a menu, a dialog, another program).
      if (reinterpret_cast<HWND>(L) != FWnd) End(true);
      return true;
    default:
      return false;
  }
}

void TPanningWindow::Paint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(FWnd, &ps);
  if (!dc) return;
  const int s = MarkSize, m = s / 2;
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  ::Ellipse(dc, 0, 0, s, s);
  // Arrows up and down, and the dot the pointer is measured from.
  ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
  const POINT up[] = {{m, 3}, {m - 5, 9}, {m + 5, 9}};
  const POINT down[] = {{m, s - 4}, {m - 5, s - 10}, {m + 5, s - 10}};
  ::Polygon(dc, up, 3);
  ::Polygon(dc, down, 3);
  ::Ellipse(dc, m - 2, m - 2, m + 2, m + 2);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::EndPaint(FWnd, &ps);
}

}  // namespace lectara
