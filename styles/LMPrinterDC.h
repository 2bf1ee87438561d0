// The device context of the current printer, a service of printing that the graphic
// interface needs before the printing layer exists.
#pragma once

#include "platform/Win32.h"

namespace lectara {

// A new device context for the platform printer object's current printer, with its device
// mode; nullptr when the system makes none. The caller deletes it (DeleteDC). Errors of the
// printer object (EPrinter: no printer installed, none valid) reach the caller.
HDC GetPrinterDC();

}  // namespace lectara
