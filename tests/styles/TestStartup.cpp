// The style sheet test executable starts the style sheet layer's steps, as the library would.
#include "common/TestStartup.h"

#include "styles/LMStylesStartup.h"

void TestStartup() { lectara::LMStartup(lectara::StylesStartupSteps()); }
void TestShutdown() { lectara::LMShutdown(); }
