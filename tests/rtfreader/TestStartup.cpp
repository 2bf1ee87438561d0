// The RTF reader's test executable starts the reader's layer steps, as the library would.
#include "common/TestStartup.h"

#include "rtfreader/LMRTFReaderStartup.h"

void TestStartup() { lectara::LMStartup(lectara::RTFReaderStartupSteps()); }
void TestShutdown() { lectara::LMShutdown(); }
