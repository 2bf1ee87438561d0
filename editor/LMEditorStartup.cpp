// The editor's layer start-up order. The editor registers nothing of its own yet.
#include "editor/LMEditorStartup.h"

#include "rtfreader/LMRTFReaderStartup.h"

namespace lectara {

TLMStartupSteps EditorStartupSteps() { return RTFReaderStartupSteps(); }

}  // namespace lectara
