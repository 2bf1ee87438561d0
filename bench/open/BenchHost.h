// The plain top-level window the benchmark programs give their viewers and editors as parent.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

namespace lectara::bench {

inline constexpr int32_t ClientWidth = 800;
inline constexpr int32_t ClientHeight = 600;

// A window with a client area of ClientWidth x ClientHeight pixels; shown (without taking the
// focus) unless Show is false.
HWND MakeHostWindow(bool Show = true);

}  // namespace lectara::bench
