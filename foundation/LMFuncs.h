// The helper functions shared by every writer and painter, by concern.
#pragma once

#include "foundation/LMFuncs.Color.h"
#include "foundation/LMFuncs.Draw.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Rtf.h"
#include "foundation/LMFuncs.Symbol.h"
