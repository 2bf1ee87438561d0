// The style sheet layer's start-up order: the foundation's steps with its own put in place.
#pragma once

#include "foundation/LMStartup.h"

namespace lectara {

inline constexpr const char* LMStepUniscribe = "Uniscribe";

TLMStartupSteps StylesStartupSteps();

}  // namespace lectara
