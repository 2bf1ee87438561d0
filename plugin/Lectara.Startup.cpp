// The plug-in library's start-up order and its lazy start.
#include "plugin/Lectara.Startup.h"

#include "document/LMDocumentStartup.h"
#include "editor/LMEditorStartup.h"
#include "platform/Controls.h"
#include "plugin/Lectara.Viewers.h"
#include "styles/LMStylesStartup.h"

namespace lectara {

TLMStartupSteps LibraryStartupSteps() {
  // The editor's steps hold the RTF reader's: the RTF builder, the RTF writer and, below them,
  // the table and note item kinds, the thumbnail maker and the animators the viewer uses.
  TLMStartupSteps steps = EditorStartupSteps();
  for (TLMStartupStep& step : steps)
    if (step.Name == LMStepThemeLibrary || step.Name == LMStepUniscribe) step.Done = nullptr;
  steps.push_back({LMStepOpenViewers, nullptr, FreeOpenViewers});
  return steps;
}

bool EnsureLibraryStarted() noexcept {
  try {
    if (!LMIsStarted()) LMStartup(LibraryStartupSteps());
    return true;
  } catch (...) {
    return false;
  }
}

void ShutdownLibraryOnUnload() noexcept {
  try {
    LMShutdown();
    UnregisterControlWindowClasses();
  } catch (...) {
    // The host is unloading us; there is no one left to tell.
  }
}

}  // namespace lectara
