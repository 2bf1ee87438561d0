// Our lister host calls a plug-in the interface's way: no library without ListLoad, the ANSI
// function where a W one is missing, the default parameters first. Fake plug-ins record the
// calls.
#include "plugin/PluginHost.h"

namespace lectara::test {
namespace {

using tools::TListerCalls;
using tools::TListerHost;

// The calls the loaded ANSI fake has recorded.
std::string FakeCalls() {
  HMODULE fake = ::GetModuleHandleW(L"fake-ansi-lister.dll");
  if (!fake) return "<not loaded>";
  using CallsProc = const char*(__stdcall*)();
  const auto calls = reinterpret_cast<CallsProc>(
      reinterpret_cast<void*>(::GetProcAddress(fake, "FakeListerCalls")));
  return calls ? calls() : "<no log>";
}

TEST(PluginHostCalls, ALibraryWithoutListLoadIsRefused) {
  TListerHost host(200, 100);
  EXPECT_FALSE(host.LoadPlugin(L"" LECTARA_FAKE_WIDE_LISTER));
  EXPECT_NE(host.Error().find(L"ListLoad"), std::wstring::npos);
  EXPECT_EQ(::GetModuleHandleW(L"fake-wide-lister.dll"), nullptr);
}

TEST(PluginHostCalls, WithoutWFunctionsTheHostCallsTheAnsiOnes) {
  for (const TListerCalls calls : {TListerCalls::Interface, TListerCalls::AnsiOnly}) {
    TListerHost host(200, 100);
    ASSERT_TRUE(host.LoadPlugin(L"" LECTARA_FAKE_ANSI_LISTER, calls));
    EXPECT_EQ(host.DetectString(), L"EXT=\"FAKE\"");
    EXPECT_TRUE(host.Detects(L"C:\\x\\a.fake"));
    EXPECT_FALSE(host.Detects(L"C:\\x\\a.lmf"));
    EXPECT_NE(host.Open(L"C:\\x\\a.fake"), nullptr);
    EXPECT_EQ(host.Search(L"word", 6), 0);
    // No printing export: the host answers the error itself.
    EXPECT_EQ(host.Print(L"C:\\x\\a.fake", L"", 0, RECT{}), 1);
    // No ListCloseWindow: the host destroys the window.
    const HWND viewer = host.Viewer();
    host.Close();
    EXPECT_FALSE(::IsWindow(viewer));
    EXPECT_EQ(FakeCalls(),
              "ListSetDefaultParams " + std::to_string(sizeof(ListDefaultParamStruct)) +
                  " 2.12\nListGetDetectString\nListGetDetectString\nListGetDetectString\n"
                  "ListLoad C:\\x\\a.fake\nListSearchText word 6\n");
  }
}

}  // namespace
}  // namespace lectara::test
