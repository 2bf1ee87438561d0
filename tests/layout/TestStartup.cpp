// The layout test executable starts the layers below layout, as the library would.
#include "common/TestStartup.h"

#include "document/LMDocumentStartup.h"

void TestStartup() { lectara::LMStartup(lectara::DocumentStartupSteps()); }
void TestShutdown() { lectara::LMShutdown(); }
