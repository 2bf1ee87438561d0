// The layout test executable starts the layers below layout, as the library would, with the
// animators of layout put in place.
#include "common/TestStartup.h"

#include "document/LMDocumentStartup.h"
#include "layout/LMAnimate.h"

void TestStartup() {
  lectara::TLMStartupSteps steps = lectara::DocumentStartupSteps();
  lectara::InsertAnimatorStartupSteps(steps);
  lectara::LMStartup(steps);
}
void TestShutdown() { lectara::LMShutdown(); }
