// A system library that no test process has loaded, to stand in for a library that
// loads but lacks the functions a binding looks for.
#pragma once

#include "platform/Win32.h"

namespace lectara::testing_support {

// nullptr when every candidate is loaded already (the test then cannot see a release).
inline const wchar_t* UnloadedStandInLibrary() {
  static const wchar_t* const candidates[] = {L"hid.dll", L"sensapi.dll", L"wtsapi32.dll",
                                              L"mpr.dll", L"version.dll"};
  for (const wchar_t* name : candidates)
    if (!::GetModuleHandleW(name)) return name;
  return nullptr;
}

}  // namespace lectara::testing_support
