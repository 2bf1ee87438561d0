// The layout test executable starts the layout layer and those below it, as the library would.
#include "common/TestStartup.h"

#include "layout/LMLayoutStartup.h"

void TestStartup() { lectara::LMStartup(lectara::LayoutStartupSteps()); }
void TestShutdown() { lectara::LMShutdown(); }
