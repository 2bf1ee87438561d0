// The writers' layer start-up order: the printing layer's steps, then the step that makes
// the documents' RTF writer hook point at the writer.
#pragma once

#include "foundation/LMStartup.h"

namespace lectara {

inline constexpr const char* LMStepRTFWriter = "RTF writer";
inline constexpr const char* LMStepDocXWriter = "DocX writer";

TLMStartupSteps WritersStartupSteps();

}  // namespace lectara
