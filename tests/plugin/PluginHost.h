// The built plug-in DLL loaded into our lister host, for the end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/ListerHost.h"

namespace lectara::test {

inline const wchar_t* PluginDllPath() { return L"" LECTARA_PLUGIN_DLL; }
inline std::wstring SamplePath() { return L"" LECTARA_SAMPLES "/sample.lmf"; }
inline std::wstring PluginDataPath(const std::wstring& name) {
  return L"" LECTARA_TEST_DATA "/" + name;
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

  std::unique_ptr<tools::TListerHost> FHost;
};

}  // namespace lectara::test
