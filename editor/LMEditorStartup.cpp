// The editor's layer start-up order: the RTF reader's steps, then the in-place cell editors
// the tables open.
#include "editor/LMEditorStartup.h"

#include "editor/LMTInplace.h"
#include "rtfreader/LMRTFReaderStartup.h"

namespace lectara {

TLMStartupSteps EditorStartupSteps() {
  TLMStartupSteps steps = RTFReaderStartupSteps();
  steps.push_back({"table cell editors", [] { InstallTableInplaceEditors(); },
                   [] { SetTableInplaceEditors(nullptr); }});
  return steps;
}

}  // namespace lectara
