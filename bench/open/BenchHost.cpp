// The plain top-level window the benchmark programs give their viewers and editors as parent.
#include "bench/open/BenchHost.h"

#include <cstdio>
#include <exception>

#include "platform/SysUtils.h"
#include "styles/LMStyle.h"
#include "viewer/Lumetra.h"

namespace lectara::bench {

HWND MakeHostWindow(bool Show) {
  static bool registered = false;
  // The class is registered on the first call only; later windows reuse it. The result of the
  // registration is not tested, so a failure shows up as a failed CreateWindowExW below.
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LectaraBenchHost";
    ::RegisterClassW(&wc);
    registered = true;
  }
  // Adding the frame to the client rectangle moves its left and top below zero, so the outer size
  // has to be taken as right minus left and bottom minus top.
  RECT r{0, 0, ClientWidth, ClientHeight};
  ::AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  HWND wnd = ::CreateWindowExW(0, L"LectaraBenchHost", L"bench", WS_OVERLAPPEDWINDOW, 0, 0,
                               r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
  if (!wnd)
    throw EOSError(L"The host window could not be made. " + SysErrorMessage(::GetLastError()));
  if (Show) ::ShowWindow(wnd, SW_SHOWNOACTIVATE);
  return wnd;
}

std::unique_ptr<TLumetra> MakeBenchViewer(HWND Host) {
  auto viewer = std::make_unique<TLumetra>(nullptr);
  viewer->SetStyle(new TLMStyle(viewer.get()));
  viewer->SetParentWindow(Host);
  viewer->SetBounds(0, 0, 780, 560);
  // The returned handle is not needed; the call comes last, when style, parent and bounds are
  // already set.
  viewer->GetHandle();
  return viewer;
}

int RunReportingErrors(const char* Program, const std::function<int()>& Body) {
  try {
    return Body();
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s: %ls\n", Program, e.Message().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", Program, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: an unknown error\n", Program);
  }
  // Reached only after one of the handlers has printed; a Body that finishes returns its own code
  // above.
  return 2;
}

}  // namespace lectara::bench
