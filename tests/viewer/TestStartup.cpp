// The viewer test executable starts the layers below the viewer, as the library would.
#include "common/TestStartup.h"

#include "layout/LMLayoutStartup.h"

void TestStartup() { lectara::LMStartup(lectara::LayoutStartupSteps()); }
void TestShutdown() { lectara::LMShutdown(); }
