// Number conversions on the engine's 8-bit text.
#include "foundation/LMTypes.h"
