// The built plug-in DLL loaded into our lister host, for the end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "tools/ListerHost.h"

namespace lectara::test {

inline const wchar_t* PluginDllPath() { return L"" LECTARA_PLUGIN_DLL; }
inline std::wstring SamplePath() { return L"" LECTARA_SAMPLES "/sample.lmf"; }
inline std::wstring PluginDataPath(const std::wstring& name) {
  return L"" LECTARA_TEST_DATA "/" + name;
}

// The clipboard's text ("<busy>" when it cannot be opened), and text put there.
inline std::wstring ClipboardText() {
  std::wstring text;
  if (!::OpenClipboard(nullptr)) return L"<busy>";
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
      text = chars;
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

inline void SetClipboardText(const std::wstring& text) {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::memcpy(::GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  ::GlobalUnlock(block);
  ::SetClipboardData(CF_UNICODETEXT, block);
  ::CloseClipboard();
}

// A host window with the DLL loaded (and checked) before each test, unloaded after it.
class PluginHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FHost = std::make_unique<tools::TListerHost>(480, 360);
    ASSERT_TRUE(FHost->LoadPlugin(PluginDllPath()))
        << std::string(FHost->Error().begin(), FHost->Error().end());
  }
  void TearDown() override { FHost.reset(); }

  // The number of child windows of the host window (the viewers the plug-in made).
  int ChildWindowCount() const {
    int count = 0;
    for (HWND child = ::GetWindow(FHost->Window(), GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT))
      ++count;
    return count;
  }

  // Handles the host's messages (timers, posted events) until done answers true, at most
  // limitMs milliseconds; answers done's last answer. What it waits for runs elsewhere (a
  // started process, an animation's timer), so the limit is generous.
  bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 30000) {
    const ULONGLONG end = ::GetTickCount64() + limitMs;
    for (;;) {
      FHost->Pump();
      if (done()) return true;
      if (::GetTickCount64() >= end) return false;
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
  }
  // Handles the host's messages for about ms milliseconds.
  void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
  }

  std::unique_ptr<tools::TListerHost> FHost;
};

}  // namespace lectara::test
