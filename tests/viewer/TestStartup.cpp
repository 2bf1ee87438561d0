// The viewer test executable starts the layers below the viewer, as the library would.
#include "common/TestStartup.h"

#include "document/LMDocumentStartup.h"

void TestStartup() { lectara::LMStartup(lectara::DocumentStartupSteps()); }
void TestShutdown() { lectara::LMShutdown(); }
