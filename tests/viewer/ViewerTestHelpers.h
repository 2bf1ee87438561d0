// Helpers of the viewer tests: a plain top-level window (not one of our controls) as the
// viewer's parent, a viewer with its own style sheet inside it, and LMF made by the viewer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/LMClasses.h"
#include "platform/Classes.h"
#include "styles/LMStyle.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

namespace lectara::test {

// A window of a class the library does not know, as the host's lister window is.
class TForeignWindow {
 public:
  explicit TForeignWindow(int width = 400, int height = 300) {
    static const ATOM cls = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = ::DefWindowProcW;
      wc.hInstance = ::GetModuleHandleW(nullptr);
      wc.lpszClassName = L"LectaraTestHost";
      return ::RegisterClassW(&wc);
    }();
    (void)cls;
    FHandle =
        ::CreateWindowExW(0, L"LectaraTestHost", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                          width, height, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  }
  ~TForeignWindow() {
    if (FHandle) ::DestroyWindow(FHandle);
  }
  TForeignWindow(const TForeignWindow&) = delete;
  TForeignWindow& operator=(const TForeignWindow&) = delete;
  HWND Handle() const { return FHandle; }

 private:
  HWND FHandle = nullptr;
};

// A viewer of Width x Height inside a foreign window, with a style sheet it owns.
struct TViewerFixture {
  explicit TViewerFixture(int width = 300, int height = 200) {
    Viewer = std::make_unique<TLumetra>(nullptr);
    Style = new TLMStyle(Viewer.get());
    Viewer->SetStyle(Style);
    Viewer->SetParentWindow(Host.Handle());
    Viewer->SetBounds(0, 0, width, height);
    Viewer->GetHandle();
  }
  TLumetra& V() { return *Viewer; }
  TLumetraLMData& Data() { return *Viewer->LMData; }
  // Lines of text, one paragraph each.
  void AddLines(int count, const std::wstring& text = L"Line of text") {
    for (int i = 0; i < count; ++i) Data().AddNL(text, 0, 0);
  }

  TForeignWindow Host;
  std::unique_ptr<TLumetra> Viewer;
  TLMStyle* Style = nullptr;
};

// Runs the window messages waiting for this thread (posted ones and paints).
inline void PumpMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

}  // namespace lectara::test
