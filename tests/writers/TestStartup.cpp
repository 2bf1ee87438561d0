// The writers' test executable starts the writers' layer steps, as the library would.
#include "common/TestStartup.h"

#include "writers/LMWritersStartup.h"

void TestStartup() { lectara::LMStartup(lectara::WritersStartupSteps()); }
void TestShutdown() { lectara::LMShutdown(); }
