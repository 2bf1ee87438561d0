// The viewer test executable starts the layers below the viewer, as the library would.
#include "common/TestStartup.h"

#include "document/LMDocumentStartup.h"
#include "layout/LMAnimate.h"

void TestStartup() {
  lectara::TLMStartupSteps steps = lectara::DocumentStartupSteps();
  lectara::InsertAnimatorStartupSteps(steps);
  lectara::LMStartup(steps);
}
void TestShutdown() { lectara::LMShutdown(); }
