// The plain top-level window the benchmark programs give their viewers and editors as parent.
#include "bench/open/BenchHost.h"

namespace lectara::bench {

HWND MakeHostWindow(bool Show) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LectaraBenchHost";
    ::RegisterClassW(&wc);
    registered = true;
  }
  RECT r{0, 0, ClientWidth, ClientHeight};
  ::AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  HWND wnd = ::CreateWindowExW(0, L"LectaraBenchHost", L"bench", WS_OVERLAPPEDWINDOW, 0, 0,
                               r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
  if (Show) ::ShowWindow(wnd, SW_SHOWNOACTIVATE);
  return wnd;
}

}  // namespace lectara::bench
