// The printing layer's start-up order: the layout layer's steps with the note item kinds put
// in place.
#include "printing/LMPrintingStartup.h"

#include "document/LMDocumentStartup.h"
#include "document/LMLabelItem.h"
#include "layout/LMLayoutStartup.h"
#include "printing/LMNote.h"
#include "printing/LMSidenote.h"
#include "printing/PtLMData.h"

namespace lectara {

TLMStartupSteps PrintingStartupSteps() {
  TLMStartupSteps steps = LayoutStartupSteps();
  InsertStartupStepsAfter(steps, LMStepFieldItemClasses,
                          {{LMStepSidenoteItemClasses, RegisterSidenoteItemClasses, nullptr},
                           {LMStepNoteItemClasses, RegisterNoteItemClasses, nullptr},
                           {LMStepPrintPageInfo, InstallPrintPageInfoHook,
                            [] { LMPrintPageInfoHook = nullptr; }}});
  return steps;
}

}  // namespace lectara
