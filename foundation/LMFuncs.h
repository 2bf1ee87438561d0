// The helper functions shared by every writer and painter, by concern.
#pragma once

#include "foundation/LMFuncs.Clipboard.h"
#include "foundation/LMFuncs.Color.h"
#include "foundation/LMFuncs.Draw.h"
#include "foundation/LMFuncs.Hooks.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Numbers.h"
#include "foundation/LMFuncs.Paths.h"
#include "foundation/LMFuncs.Rtf.h"
#include "foundation/LMFuncs.Symbol.h"
#include "foundation/LMFuncs.Tags.h"
#include "foundation/LMFuncs.Units.h"
