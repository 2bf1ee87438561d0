// The system's default beep, counted.
#pragma once

#include <cstdint>

namespace lectara {

// The system's default beep (MessageBeep with 0). The beeps sounded are counted, so that a
// caller can tell whether an operation refused with one.
void SystemBeep();
uint64_t SystemBeepCount();

}  // namespace lectara
