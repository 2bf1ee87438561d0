// The editor's layer start-up order: the RTF reader's steps (and all below them), then the
// in-place cell editors of tables.
#pragma once

#include "foundation/LMStartup.h"

namespace lectara {

TLMStartupSteps EditorStartupSteps();

}  // namespace lectara
