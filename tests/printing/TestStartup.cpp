// The printing test executable starts the printing layer's steps, as the library would.
#include "common/TestStartup.h"

#include "printing/LMPrintingStartup.h"

void TestStartup() { lectara::LMStartup(lectara::PrintingStartupSteps()); }
void TestShutdown() { lectara::LMShutdown(); }
