// The hint window of the process: one tooltip that shows the hint of what lies under the mouse.
#pragma once

#include <string>

#include "platform/Types.h"
#include "platform/Win32.h"

namespace lectara {

// Shows Text for window Owner at a point of the screen (the mouse's), below the pointer. One
// window's hint shows at a time: another window's takes the place of the one shown.
void ActivateHint(HWND Owner, const std::wstring& Text, TPoint ScreenPos);
// Hides the hint when it is Owner's.
void CancelHint(HWND Owner);

}  // namespace lectara
