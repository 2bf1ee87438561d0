// The hang watchdog of the hostile-input tests: a loop that never ends is caught by the
// processor time it spends, a wait that never ends by the bound on waiting; the message names
// the input.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <string>

#include "common/HostileInput.h"

namespace lectara {
namespace {

using test::TWatchdog;

TEST(Watchdog, AnEndlessLoopIsCaughtByTheProcessorTimeItSpends) {
  std::promise<std::string> hang;
  std::future<std::string> caught = hang.get_future();
  std::atomic<bool> fired{false};
  TWatchdog watchdog(std::chrono::milliseconds(200), [&](const std::string& message) {
    hang.set_value(message);
    fired = true;
  });
  watchdog.Arm("a loop");
  // Endless but for the watchdog, which tells this thread through the flag.
  volatile uint64_t turns = 0;
  while (!fired) turns = turns + 1;
  watchdog.Disarm();
  const std::string message = caught.get();
  EXPECT_NE(message.find("a loop"), std::string::npos) << message;
  EXPECT_NE(message.find("processor time"), std::string::npos) << message;
}

TEST(Watchdog, AWaitThatNeverEndsIsCaughtByTheBoundOnWaiting) {
  std::promise<std::string> hang;
  std::future<std::string> caught = hang.get_future();
  TWatchdog watchdog(std::chrono::milliseconds(10),
                     [&](const std::string& message) { hang.set_value(message); });
  watchdog.Arm("a wait");
  // The thread waits, spending no processor time, until the watchdog gives up on it.
  const std::string message = caught.get();
  watchdog.Disarm();
  EXPECT_NE(message.find("a wait"), std::string::npos) << message;
  EXPECT_NE(message.find("did not come back"), std::string::npos) << message;
}

}  // namespace
}  // namespace lectara
