// The document layer's start-up order: the style sheet layer's steps with its own put in place.
#pragma once

#include "foundation/LMStartup.h"

namespace lectara {

inline constexpr const char* LMStepGraphicHandler = "graphic handler";
// The item-class registry and the default text item class; item kinds of upper layers
// register after it.
inline constexpr const char* LMStepItemClasses = "item classes";
inline constexpr const char* LMStepGraphicHooks = "graphic-creation hooks";
inline constexpr const char* LMStepGIFImage = "GIF image";

TLMStartupSteps DocumentStartupSteps();

}  // namespace lectara
