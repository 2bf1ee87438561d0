// Resolution of system colours to RGB.
#include "foundation/LMFuncs.Color.h"

#include "platform/Win32.h"

namespace lectara {

TColor ColorToRGB(TColor Color) {
  if (Color < 0) return static_cast<TColor>(::GetSysColor(static_cast<int>(Color & 0xFF)));
  return Color;
}

}  // namespace lectara
