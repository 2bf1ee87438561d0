// The tables layer's start-up order: the printing layer's steps with the table kind in place.
#pragma once

#include "foundation/LMStartup.h"

namespace lectara {

// Registered between the sidenote kinds (-206, -207) and the note kinds (-204, -203, -205).
inline constexpr const char* LMStepTableItemClass = "table item class";

TLMStartupSteps TablesStartupSteps();

}  // namespace lectara
