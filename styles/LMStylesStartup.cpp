// The style sheet layer's start-up order: the foundation's steps with its own put in place.
#include "styles/LMStylesStartup.h"

#include "foundation/LMUni.h"
#include "styles/LMStyle.h"
#include "styles/LMUniscribe.h"

namespace lectara {

void SetFormatCanvasScaleForSystem(bool NTFamily) {
  constexpr int32_t kScreenPixelsPerInch = 96;
  FormatCanvasScale = NTFamily ? 100 : 10;
  FormatCanvasPixelsPerInch = FormatCanvasScale * kScreenPixelsPerInch;
}

TLMStartupSteps StylesStartupSteps() {
  TLMStartupSteps steps = FoundationStartupSteps();
  // The measuring canvas's scale depends on the system family, known once the version is read.
  InsertStartupStepsAfter(
      steps, LMStepWindowsVersion,
      {{LMStepFormatCanvasScale, [] { SetFormatCanvasScaleForSystem(WindowsIsNT); }, nullptr}});
  // Uniscribe comes after everything the lower layers set up, the version flags included.
  steps.push_back({LMStepUniscribe, [] { LoadUsp10(); }, FreeUsp10});
  return steps;
}

}  // namespace lectara
