// The writers' layer start-up order.
#include "writers/LMWritersStartup.h"

#include "document/CLMData.DocXWriter.h"
#include "document/CLMData.HTMLWriter.h"
#include "document/CLMData.RTFWriter.h"
#include "tables/LMTablesStartup.h"
#include "viewer/Lumetra.DocX.h"
#include "writers/LMHTMLWriter.h"
#include "writers/LMOOXMLWriter.h"
#include "writers/LMRTFWriter.h"

namespace lectara {

// Builds the start-up list by taking the steps of the tables' layer and appending one each for
// RTF, HTML and DocX, so the writers' steps come after those they build on. Each appended step
// pairs a lambda that points the save hooks at the writer functions with one that sets the same
// hooks back to nullptr. Building the list touches no hook; that happens when the lambdas run.
TLMStartupSteps WritersStartupSteps() {
  TLMStartupSteps steps = TablesStartupSteps();
  steps.push_back({LMStepRTFWriter, [] { LMSaveRTFToStream = LMWriteRTF; },
                   [] { LMSaveRTFToStream = nullptr; }});
  steps.push_back({LMStepHTMLWriter,
                   [] {
                     LMSaveHTMLToStream = LMWriteHTML;
                     LMSaveHTMLToStreamEx = LMWriteHTMLEx;
                   },
                   [] {
                     LMSaveHTMLToStream = nullptr;
                     LMSaveHTMLToStreamEx = nullptr;
                   }});
  steps.push_back({LMStepDocXWriter,
                   [] {
                     LMSaveOOXMLDocumentToStream = LMWriteOOXMLDocument;
                     LMSaveDocXPackage = LMWriteDocXPackage;
                   },
                   [] {
                     LMSaveOOXMLDocumentToStream = nullptr;
                     LMSaveDocXPackage = nullptr;
                   }});
  return steps;
}

}  // namespace lectara
