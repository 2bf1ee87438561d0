// The viewers the plug-in opened for the host.
#include "plugin/Lectara.Viewers.h"

#include "plugin/listplug.h"

namespace lectara {

HWND OpenViewer(HWND, const wchar_t*, int32_t) { return nullptr; }
void CloseViewer(HWND) {}
int32_t SendViewerCommand(HWND, int32_t, int32_t) { return LISTPLUGIN_ERROR; }
int32_t SearchViewerText(HWND, const wchar_t*, int32_t) { return LISTPLUGIN_ERROR; }
void FreeOpenViewers() {}

}  // namespace lectara
