// The style sheet layer's start-up order: the foundation's steps with its own put in place.
#pragma once

#include "foundation/LMStartup.h"

namespace lectara {

inline constexpr const char* LMStepUniscribe = "Uniscribe";
inline constexpr const char* LMStepFormatCanvasScale = "format canvas scale";

TLMStartupSteps StylesStartupSteps();

// Sets the formatting canvas's scale and resolution for the system family: Windows 95/98/Me
// draw text in 16-bit coordinates, which a line laid out at 100 times the resolution
// overflows, so there the canvas is 10 times it.
void SetFormatCanvasScaleForSystem(bool NTFamily);

}  // namespace lectara
