// The plug-in tests start the whole library in the test process too (the sample document is
// built there); the DLL under test starts its own copy at its first export call.
#include "common/TestStartup.h"

#include "plugin/Lectara.Startup.h"

void TestStartup() { lectara::LMStartup(lectara::LibraryStartupSteps()); }
void TestShutdown() { lectara::LMShutdown(); }
