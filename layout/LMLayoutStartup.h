// The layout layer's start-up order: the document layer's steps with its own put in place.
#pragma once

#include "foundation/LMStartup.h"

namespace lectara {

inline constexpr const char* LMStepThumbnailMaker = "thumbnail maker";

TLMStartupSteps LayoutStartupSteps();

}  // namespace lectara
