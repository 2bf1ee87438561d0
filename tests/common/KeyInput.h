// Keys for tests as the keyboard brings them (the editor host presses them the same way).
#pragma once

#include "tools/KeyInput.h"

namespace lectara::test {
using tools::KeyDownOnly;
using tools::KeyUpOnly;
using tools::PressKey;
using tools::PumpKeyMessages;
using tools::TKeyMods;
using tools::TModifierState;
}  // namespace lectara::test
