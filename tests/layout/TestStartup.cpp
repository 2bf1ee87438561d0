// The layout test executable starts the layers below it, as the library would: layout adds no
// start-up step of its own yet.
#include "common/TestStartup.h"

#include "document/LMDocumentStartup.h"

void TestStartup() { lectara::LMStartup(lectara::DocumentStartupSteps()); }
void TestShutdown() { lectara::LMShutdown(); }
