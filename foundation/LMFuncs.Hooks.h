// Hooks through which the foundation reaches the graphic handler of a higher layer.
#pragma once

#include <memory>

#include "platform/Graphics.h"

namespace lectara {

// Make a new graphic of a class (the caller owns it), and tell the graphic handler about a
// graphic that an import produced. Both are empty until the graphic handler's start-up step
// installs them, and reset by its shut-down step.
using TLMCreateGraphicHook = std::unique_ptr<TGraphic> (*)(TClass graphicClass);
using TLMAfterImportGraphicHook = void (*)(TGraphic& graphic);

extern TLMCreateGraphicHook CreateGraphicHook;
extern TLMAfterImportGraphicHook AfterImportGraphicHook;

}  // namespace lectara
