// Run-time binding of the visual-styles library (uxtheme.dll): the engine runs without it.
#include "foundation/LMXPTheme.h"

#include "platform/DynamicLibrary.h"

// The bound functions, in the order they are looked up.
// clang-format off
#define LECTARA_THEME_FUNCTIONS(X)                                                         \
  X(IsThemeActive) X(IsAppThemed) X(OpenThemeData) X(CloseThemeData)                      \
  X(DrawThemeParentBackground) X(DrawThemeText) X(DrawThemeEdge) X(DrawThemeBackground)   \
  X(IsThemeBackgroundPartiallyTransparent) X(GetThemeRect) X(GetThemePartSize)
// clang-format on

namespace lectara {

HMODULE ThemeLibraryHandle = nullptr;

#define LECTARA_DEFINE(Name) T##Name Name = nullptr;
LECTARA_THEME_FUNCTIONS(LECTARA_DEFINE)
#undef LECTARA_DEFINE

namespace {

void ClearThemeFunctions() {
#define LECTARA_CLEAR(Name) Name = nullptr;
  LECTARA_THEME_FUNCTIONS(LECTARA_CLEAR)
#undef LECTARA_CLEAR
}

// Windows NT 5.1 (XP) is the first system with the library.
bool SystemHasThemeLibrary(const OSVERSIONINFOW& Version) {
  if (Version.dwPlatformId != VER_PLATFORM_WIN32_NT) return false;
  return Version.dwMajorVersion > 5 || (Version.dwMajorVersion == 5 && Version.dwMinorVersion >= 1);
}

}  // namespace

void InitThemeLibrary() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!::GetVersionExW(&version)) return;
  InitThemeLibrary(version, L"uxtheme.dll");
}

void InitThemeLibrary(const OSVERSIONINFOW& Version, const wchar_t* LibraryName) {
  // A repeated start-up must not keep a second reference to the library.
  DoneThemeLibrary();
  if (!SystemHasThemeLibrary(Version)) return;
  ThemeLibraryHandle = ::LoadLibraryW(LibraryName);
  if (!ThemeLibraryHandle) return;
#define LECTARA_BIND(Name) Name = GetProcAddressAs<T##Name>(ThemeLibraryHandle, #Name);
  LECTARA_THEME_FUNCTIONS(LECTARA_BIND)
#undef LECTARA_BIND
}

void DoneThemeLibrary() {
  // The pointers are cleared with the handle: after the release they would point into
  // an unloaded module.
  ClearThemeFunctions();
  FreeLibraryAndClear(ThemeLibraryHandle);
}

}  // namespace lectara
