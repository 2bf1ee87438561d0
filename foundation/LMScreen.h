// The engine-wide screen resolution switch and the resolution it gives.
#pragma once

#include <cstdint>

namespace lectara {

// 0 by default; when positive it replaces the screen's pixels per inch in every length
// conversion and formatting pass.
extern int32_t PixelsPerInchOverride;

// PixelsPerInchOverride when positive, else the platform screen's pixels per inch.
int32_t ScreenPixelsPerInch();

}  // namespace lectara
