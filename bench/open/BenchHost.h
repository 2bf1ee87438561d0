// The plain top-level window the benchmark programs give their viewers and editors as parent.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Win32.h"

namespace lectara::bench {

inline constexpr int32_t ClientWidth = 800;
inline constexpr int32_t ClientHeight = 600;

// A window with a client area of ClientWidth x ClientHeight pixels; shown (without taking the
// focus) unless Show is false. Raises EOSError when the system makes none (a display that
// refuses more windows): a viewer without its parent window has no window of its own.
HWND MakeHostWindow(bool Show = true);

// Runs Body and answers its exit code; an error it raises is printed after the program's name
// and answered as 2: nothing ends a benchmark unreported.
int RunReportingErrors(const char* Program, const std::function<int()>& Body);

}  // namespace lectara::bench
