// The document test executable starts the document layer's steps, as the library would.
#include "common/TestStartup.h"

#include "document/LMDocumentStartup.h"

void TestStartup() { lectara::LMStartup(lectara::DocumentStartupSteps()); }
void TestShutdown() { lectara::LMShutdown(); }
