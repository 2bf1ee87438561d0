// Resolution of system colours to RGB.
#include "foundation/LMFuncs.Color.h"

#include "platform/Win32.h"

namespace lectara {

uint32_t ColorToRGB(TColor Color) {
  if (Color < 0) return ::GetSysColor(static_cast<int>(Color & 0xFF));
  return static_cast<uint32_t>(Color);
}

}  // namespace lectara
