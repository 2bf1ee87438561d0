// The style sheet layer's start-up order: the foundation's steps with its own put in place.
#include "styles/LMStylesStartup.h"

#include "styles/LMUniscribe.h"

namespace lectara {

TLMStartupSteps StylesStartupSteps() {
  TLMStartupSteps steps = FoundationStartupSteps();
  // Uniscribe comes after everything the lower layers set up, the version flags included.
  steps.push_back({LMStepUniscribe, [] { LoadUsp10(); }, FreeUsp10});
  return steps;
}

}  // namespace lectara
