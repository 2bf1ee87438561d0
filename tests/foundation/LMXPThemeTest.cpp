// Binding and releasing the visual-styles library, on systems with and without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/StandInLibrary.h"
#include "foundation/LMXPTheme.h"

namespace lectara {
namespace {

// Names of the pointers that are bound (Bound true) or unbound (Bound false).
std::vector<std::string> ThemeFunctions(bool Bound) {
  std::vector<std::string> names;
  const auto take = [&](const char* name, auto proc) {
    if ((proc != nullptr) == Bound) names.push_back(name);
  };
  take("IsThemeActive", lectara::IsThemeActive);
  take("IsAppThemed", lectara::IsAppThemed);
  take("OpenThemeData", lectara::OpenThemeData);
  take("CloseThemeData", lectara::CloseThemeData);
  take("DrawThemeParentBackground", lectara::DrawThemeParentBackground);
  take("DrawThemeText", lectara::DrawThemeText);
  take("DrawThemeEdge", lectara::DrawThemeEdge);
  take("DrawThemeBackground", lectara::DrawThemeBackground);
  take("IsThemeBackgroundPartiallyTransparent", lectara::IsThemeBackgroundPartiallyTransparent);
  take("GetThemeRect", lectara::GetThemeRect);
  take("GetThemePartSize", lectara::GetThemePartSize);
  return names;
}

OSVERSIONINFOW Version(DWORD PlatformId, DWORD Major, DWORD Minor) {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  version.dwPlatformId = PlatformId;
  version.dwMajorVersion = Major;
  version.dwMinorVersion = Minor;
  return version;
}

// Leaves the binding as the test found it, for tests that run after.
class ThemeLibraryTest : public testing::Test {
 protected:
  void TearDown() override {
    if (FWasBound)
      InitThemeLibrary();
    else
      DoneThemeLibrary();
  }

 private:
  bool FWasBound = ThemeLibraryHandle != nullptr;
};

void ExpectNothingBound() {
  EXPECT_EQ(ThemeLibraryHandle, nullptr);
  EXPECT_EQ(ThemeFunctions(true), std::vector<std::string>{});
}

TEST_F(ThemeLibraryTest, BindsAllElevenAndReleasesThemTwice) {
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    InitThemeLibrary();
    ASSERT_NE(ThemeLibraryHandle, nullptr);
    EXPECT_EQ(ThemeFunctions(false), std::vector<std::string>{});

    // As the scrolling window uses them: theme data only when themes are on.
    if (lectara::IsAppThemed() && lectara::IsThemeActive()) {
      HTHEME theme = lectara::OpenThemeData(nullptr, L"Edit");
      if (theme) {
        EXPECT_EQ(lectara::CloseThemeData(theme), S_OK);
      }
    }

    DoneThemeLibrary();
    ExpectNothingBound();
  }
}

TEST_F(ThemeLibraryTest, LoadsOnlyOnWindowsNT51AndLater) {
  struct Row {
    DWORD PlatformId, Major, Minor;
    bool Loads;
  };
  static const Row rows[] = {
      {VER_PLATFORM_WIN32_NT, 4, 0, false},       {VER_PLATFORM_WIN32_NT, 5, 0, false},
      {VER_PLATFORM_WIN32_NT, 5, 1, true},        {VER_PLATFORM_WIN32_NT, 5, 2, true},
      {VER_PLATFORM_WIN32_NT, 6, 0, true},        {VER_PLATFORM_WIN32_NT, 10, 0, true},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 90, false}, {VER_PLATFORM_WIN32_WINDOWS, 5, 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.PlatformId << " " << row.Major << "." << row.Minor);
    InitThemeLibrary(Version(row.PlatformId, row.Major, row.Minor), L"uxtheme.dll");
    EXPECT_EQ(ThemeLibraryHandle != nullptr, row.Loads);
    EXPECT_EQ(ThemeFunctions(true).size(), row.Loads ? 11u : 0u);
    DoneThemeLibrary();
    ExpectNothingBound();
  }
}

TEST_F(ThemeLibraryTest, MissingLibraryBindsNothingAndReleasesNothing) {
  InitThemeLibrary(Version(VER_PLATFORM_WIN32_NT, 10, 0), L"lectara-no-such-library.dll");
  ExpectNothingBound();
  DoneThemeLibrary();
  ExpectNothingBound();
}

// A library that loads but exports none of the functions: each pointer stays none, and
// the library is still released, once, also after a repeated start-up.
TEST_F(ThemeLibraryTest, LibraryWithoutTheFunctionsLeavesThemNone) {
  const wchar_t* const standIn = testing_support::UnloadedStandInLibrary();
  if (!standIn) GTEST_SKIP() << "every stand-in library is in use already";
  for (int init = 0; init < 2; ++init)
    InitThemeLibrary(Version(VER_PLATFORM_WIN32_NT, 6, 1), standIn);
  EXPECT_NE(ThemeLibraryHandle, nullptr);
  EXPECT_EQ(ThemeFunctions(true), std::vector<std::string>{});
  DoneThemeLibrary();
  ExpectNothingBound();
  EXPECT_EQ(::GetModuleHandleW(standIn), nullptr);
}

}  // namespace
}  // namespace lectara
