// Similarity terms with which style kinds score how close an existing style is to a wanted one.
#pragma once

#include <cstdint>

#include "foundation/LMFuncs.Color.h"

namespace lectara {

// Weight for B equal to A, falling linearly with |A - B| relative to |A| (negative beyond 2|A|).
int32_t GetIntegerSimilarityWeight(int32_t A, int32_t B, int32_t Weight);

// Minus the per-channel distance scaled to Weight, plus Bonus when both colours are bright
// (a channel above 64) or both dark; both clNone gives 3 * Weight + Bonus, one clNone gives 0.
int32_t GetColorSimilarityWeight(TColor Color1, TColor Color2, int32_t Weight, int32_t Bonus);

}  // namespace lectara
