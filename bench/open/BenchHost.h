// The plain top-level window the benchmark programs give their viewers and editors as parent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Win32.h"

namespace lectara {
class TLumetra;
}

namespace lectara::bench {

inline constexpr int32_t ClientWidth = 800;
inline constexpr int32_t ClientHeight = 600;

// A window with a client area of ClientWidth x ClientHeight pixels; shown (without taking the
// focus) unless Show is false. Raises EOSError when the system makes none (a display that
// refuses more windows): a viewer without its parent window has no window of its own.
HWND MakeHostWindow(bool Show = true);

// An empty viewer of 780 x 560 pixels inside Host, with a style sheet of its own, as the plug-in
// makes one.
std::unique_ptr<TLumetra> MakeBenchViewer(HWND Host);

// Runs Body and answers its exit code; an error it raises is printed after the program's name
// and answered as 2: nothing ends a benchmark unreported.
int RunReportingErrors(const char* Program, const std::function<int()>& Body);

}  // namespace lectara::bench
