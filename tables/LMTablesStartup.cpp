// The tables layer's start-up order: the printing layer's steps with the table kind in place.
#include "tables/LMTablesStartup.h"

#include "printing/LMPrintingStartup.h"
#include "tables/LMTable.h"

namespace lectara {

TLMStartupSteps TablesStartupSteps() {
  TLMStartupSteps steps = PrintingStartupSteps();
  InsertStartupStepsAfter(steps, LMStepSidenoteItemClasses,
                          {{LMStepTableItemClass, RegisterTableItemClass, nullptr}});
  return steps;
}

}  // namespace lectara
