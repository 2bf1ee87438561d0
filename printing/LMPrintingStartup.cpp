// The printing layer's start-up order: the layout layer's steps with the note item kinds put
// in place.
#include "printing/LMPrintingStartup.h"

#include "document/LMDocumentStartup.h"
#include "document/LMItem.Control.h"
#include "document/LMLabelItem.h"
#include "layout/LMLayoutStartup.h"
#include "printing/LMNote.h"
#include "printing/LMSidenote.h"
#include "printing/PtLMData.h"
#include "printing/PtblLM.h"

namespace lectara {

// Takes the layout layer's steps and inserts four more right after the field item classes, in the
// order written here. A step pairs an install action with an undo action; the two class
// registrations have nothing to undo and pass null. The last step sets two hooks together and its
// undo clears both.
TLMStartupSteps PrintingStartupSteps() {
  TLMStartupSteps steps = LayoutStartupSteps();
  InsertStartupStepsAfter(steps, LMStepFieldItemClasses,
                          {{LMStepSidenoteItemClasses, RegisterSidenoteItemClasses, nullptr},
                           {LMStepNoteItemClasses, RegisterNoteItemClasses, nullptr},
                           {LMStepEndnoteText, InstallEndnoteTextHook, UninstallEndnoteTextHook},
                           {LMStepPrintPageInfo,
                            [] {
                              InstallPrintPageInfoHook();
                              InstallControlImagePrinter();
                            },
                            [] {
                              // Both pointers go back to null, so code that tests them finds no
                              // printing layer behind them.
                              LMPrintPageInfoHook = nullptr;
                              LMControlImagePrinterOf = nullptr;
                            }}});
  return steps;
}

}  // namespace lectara
