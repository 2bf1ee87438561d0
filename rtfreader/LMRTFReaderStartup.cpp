// The RTF reader's layer start-up order.
#include "rtfreader/LMRTFReaderStartup.h"

#include "rtfreader/LMRTFProps.h"
#include "writers/LMWritersStartup.h"

namespace lectara {

TLMStartupSteps RTFReaderStartupSteps() {
  TLMStartupSteps steps = WritersStartupSteps();
  // The first function installs a factory that makes a new, separately owned builder on each call;
  // the second clears it, so callers must not invoke it afterwards.
  steps.push_back({LMStepRTFReader,
                   [] { LMRTFReaderPropertiesClass = [] { return std::make_unique<TLMRTFBuilder>(); }; },
                   [] { LMRTFReaderPropertiesClass = nullptr; }});
  return steps;
}

}  // namespace lectara
