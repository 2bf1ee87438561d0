// Hooks through which the foundation reaches the graphic handler of a higher layer.
#include "foundation/LMFuncs.Hooks.h"

namespace lectara {

TLMCreateGraphicHook CreateGraphicHook = nullptr;
TLMAfterImportGraphicHook AfterImportGraphicHook = nullptr;

}  // namespace lectara
