// Empty start-up for test executables whose layer has nothing to start. Kept in its own
// object of the test-main library so the linker takes it only when the executable's own
// sources define no TestStartup/TestShutdown.
#include "common/TestStartup.h"

void TestStartup() {}
void TestShutdown() {}
