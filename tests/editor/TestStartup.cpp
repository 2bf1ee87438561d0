// The editor test executable starts every layer below the editor, as the library would.
#include "common/TestStartup.h"

#include "editor/LMEditorStartup.h"

void TestStartup() { lectara::LMStartup(lectara::EditorStartupSteps()); }
void TestShutdown() { lectara::LMShutdown(); }
