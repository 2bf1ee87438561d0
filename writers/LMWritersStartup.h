// The writers' layer start-up order: the printing layer's steps, then the steps that make
// the documents' RTF and HTML writer hooks point at the writers.
#pragma once

#include "foundation/LMStartup.h"

namespace lectara {

inline constexpr const char* LMStepRTFWriter = "RTF writer";
inline constexpr const char* LMStepHTMLWriter = "HTML writers";
inline constexpr const char* LMStepDocXWriter = "DocX writer";

TLMStartupSteps WritersStartupSteps();

}  // namespace lectara
