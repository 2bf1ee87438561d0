// Test fixture shared by the control tests: a plain top-level window that is not ours, to be
// a control's ParentWindow, and helpers to read what controls painted.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Graphics.h"
#include "platform/Win32.h"

namespace lectara::test {

// The host window is made once per test suite and kept: under Wine on a bare X server,
// hiding or destroying a shown top-level window waits two seconds for a window manager.
class ControlHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FSuiteHost = ::CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                   0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  }
  static void TearDownTestSuite() {
    ::DestroyWindow(FSuiteHost);
    FSuiteHost = nullptr;
  }
  void SetUp() override {
    FHost = FSuiteHost;
    ASSERT_NE(FHost, nullptr);
    FErrors.clear();
    SetWindowProcExceptionHook([this](std::exception_ptr e) {
      try {
        std::rethrow_exception(e);
      } catch (const Exception& x) {
        FErrors.push_back(WideToUtf8(x.Message()));
      } catch (...) {
        FErrors.push_back("(foreign)");
      }
    });
  }
  void TearDown() override {
    SetWindowProcExceptionHook(nullptr);
    EXPECT_EQ(ChildWindowCount(), 0) << "a test left windows behind";
  }

  // Windows below the host (any depth).
  int ChildWindowCount() const {
    int count = 0;
    ::EnumChildWindows(FHost, CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
  }
  static BOOL CALLBACK CountWindow(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
  }

  inline static HWND FSuiteHost = nullptr;
  HWND FHost = nullptr;
  std::vector<std::string> FErrors;
};

// A 24-bit memory bitmap to paint controls into, read back pixel by pixel.
class TPixelSurface {
 public:
  TPixelSurface(int width, int height, COLORREF fill = RGB(1, 2, 3)) {
    TWindowDC screen;
    FDC = ::CreateCompatibleDC(screen.Get());
    FBitmap = ::CreateCompatibleBitmap(screen.Get(), width, height);
    FOld = ::SelectObject(FDC, FBitmap);
    RECT r{0, 0, width, height};
    HBRUSH brush = ::CreateSolidBrush(fill);
    ::FillRect(FDC, &r, brush);
    ::DeleteObject(brush);
  }
  ~TPixelSurface() {
    ::SelectObject(FDC, FOld);
    ::DeleteObject(FBitmap);
    ::DeleteDC(FDC);
  }
  TPixelSurface(const TPixelSurface&) = delete;
  TPixelSurface& operator=(const TPixelSurface&) = delete;
  HDC DC() const { return FDC; }
  COLORREF At(int x, int y) const { return ::GetPixel(FDC, x, y); }

 private:
  HDC FDC = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
};

}  // namespace lectara::test
