// The writers' layer start-up order.
#include "writers/LMWritersStartup.h"

#include "document/CLMData.RTFWriter.h"
#include "printing/LMPrintingStartup.h"
#include "writers/LMRTFWriter.h"

namespace lectara {

TLMStartupSteps WritersStartupSteps() {
  TLMStartupSteps steps = PrintingStartupSteps();
  steps.push_back({LMStepRTFWriter, [] { LMSaveRTFToStream = LMWriteRTF; },
                   [] { LMSaveRTFToStream = nullptr; }});
  return steps;
}

}  // namespace lectara
