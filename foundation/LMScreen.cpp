// The engine-wide screen resolution switch and the resolution it gives.
#include "foundation/LMScreen.h"

#include "platform/Forms.h"

namespace lectara {

int32_t PixelsPerInchOverride = 0;

int32_t ScreenPixelsPerInch() {
  return PixelsPerInchOverride > 0 ? PixelsPerInchOverride : Screen.GetPixelsPerInch();
}

}  // namespace lectara
