// The system's default beep, counted.
#include "platform/Beep.h"

#include <atomic>

#include "platform/Win32.h"

namespace lectara {

namespace {
std::atomic<uint64_t> BeepsSounded{0};
}  // namespace

void SystemBeep() {
  BeepsSounded.fetch_add(1, std::memory_order_relaxed);
  ::MessageBeep(0);
}

uint64_t SystemBeepCount() { return BeepsSounded.load(std::memory_order_relaxed); }

}  // namespace lectara
