// The foundation test executable starts the foundation's steps, as the library would.
#include "common/TestStartup.h"

#include "foundation/LMStartup.h"

void TestStartup() { lectara::LMStartup(lectara::FoundationStartupSteps()); }
void TestShutdown() { lectara::LMShutdown(); }
