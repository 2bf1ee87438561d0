// The RTF reader's layer start-up order: the writers' steps, then the step that makes
// controls create the RTF import builder as their RTF import settings.
#pragma once

#include "foundation/LMStartup.h"

namespace lectara {

inline constexpr const char* LMStepRTFReader = "RTF reader";

TLMStartupSteps RTFReaderStartupSteps();

}  // namespace lectara
