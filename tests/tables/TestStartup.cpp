// The tables test executable starts the tables layer's steps, as the library would.
#include "common/TestStartup.h"

#include "tables/LMTablesStartup.h"

void TestStartup() { lectara::LMStartup(lectara::TablesStartupSteps()); }
void TestShutdown() { lectara::LMShutdown(); }
