// The document layer's start-up order: the style sheet layer's steps with its own put in place.
#pragma once

#include "foundation/LMStartup.h"

namespace lectara {

inline constexpr const char* LMStepGraphicHandler = "graphic handler";
// The item-class registry and the default text item class; item kinds of upper layers
// register after it.
inline constexpr const char* LMStepItemClasses = "item classes";
inline constexpr const char* LMStepGraphicHooks = "graphic-creation hooks";
// Item kinds registered under their style numbers: the page fields (-208, -209) first, the
// label and the numbered sequence (-200, -202) after the graphic hooks.
inline constexpr const char* LMStepFieldItemClasses = "page field item classes";
inline constexpr const char* LMStepLabelItemClasses = "label and sequence item classes";
inline constexpr const char* LMStepGIFImage = "GIF image";
inline constexpr const char* LMStepStandardControls = "standard controls";

TLMStartupSteps DocumentStartupSteps();

}  // namespace lectara
