// Run-time binding of the visual-styles library (uxtheme.dll): the engine runs without it.
#pragma once

#include "platform/Win32.h"
// After Win32.h, which sets up <windows.h> as the code base wants it.
#include <uxtheme.h>

namespace lectara {

// Signatures as the library publishes them.
using TIsThemeActive = decltype(&::IsThemeActive);
using TIsAppThemed = decltype(&::IsAppThemed);
using TOpenThemeData = decltype(&::OpenThemeData);
using TCloseThemeData = decltype(&::CloseThemeData);
using TDrawThemeParentBackground = decltype(&::DrawThemeParentBackground);
using TDrawThemeText = decltype(&::DrawThemeText);
using TDrawThemeEdge = decltype(&::DrawThemeEdge);
using TDrawThemeBackground = decltype(&::DrawThemeBackground);
using TIsThemeBackgroundPartiallyTransparent = decltype(&::IsThemeBackgroundPartiallyTransparent);
using TGetThemeRect = decltype(&::GetThemeRect);
using TGetThemePartSize = decltype(&::GetThemePartSize);

// The loaded library, or nullptr.
extern HMODULE ThemeLibraryHandle;

// nullptr means that the function is not available: test before calling. Inside the
// namespace these names hide the library's own declarations, so calls go through here.
extern TIsThemeActive IsThemeActive;
extern TIsAppThemed IsAppThemed;
extern TOpenThemeData OpenThemeData;
extern TCloseThemeData CloseThemeData;
extern TDrawThemeParentBackground DrawThemeParentBackground;
extern TDrawThemeText DrawThemeText;
extern TDrawThemeEdge DrawThemeEdge;
extern TDrawThemeBackground DrawThemeBackground;
extern TIsThemeBackgroundPartiallyTransparent IsThemeBackgroundPartiallyTransparent;
extern TGetThemeRect GetThemeRect;
extern TGetThemePartSize GetThemePartSize;

// Start-up: on Windows NT 5.1 or later loads "uxtheme.dll" and binds each function it
// exports. Anything missing leaves the pointers nullptr, silently.
void InitThemeLibrary();
// The same for a given system version and library file (tests stand in an older system
// or a missing library with it).
void InitThemeLibrary(const OSVERSIONINFOW& Version, const wchar_t* LibraryName);
// Shut-down: releases the library and sets the handle and every pointer to nullptr.
void DoneThemeLibrary();

}  // namespace lectara
