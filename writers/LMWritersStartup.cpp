// The writers' layer start-up order.
#include "writers/LMWritersStartup.h"

#include "document/CLMData.RTFWriter.h"
#include "tables/LMTablesStartup.h"
#include "writers/LMRTFWriter.h"

namespace lectara {

TLMStartupSteps WritersStartupSteps() {
  TLMStartupSteps steps = TablesStartupSteps();
  steps.push_back({LMStepRTFWriter, [] { LMSaveRTFToStream = LMWriteRTF; },
                   [] { LMSaveRTFToStream = nullptr; }});
  return steps;
}

}  // namespace lectara
