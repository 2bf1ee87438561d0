// The library's entry points for the host: the lister exports and the module entry.
#include "platform/Win32.h"
#include "plugin/Lectara.Host.h"
#include "plugin/Lectara.Startup.h"
#include "plugin/Lectara.Viewers.h"
#include "plugin/listplug.h"

using namespace lectara;

// Every export starts the library on its first call and lets nothing escape into the host: an
// exception answers the export's failure value.
extern "C" {

void __stdcall ListGetDetectStringW(wchar_t* detectString, int32_t maxLen) {
  // The detect string needs nothing started.
  CopyDetectString(detectString, maxLen);
}

HWND __stdcall ListLoadW(HWND parentWin, const wchar_t* fileToLoad, int32_t showFlags) {
  try {
    if (!HasLMFExtension(fileToLoad) || !EnsureLibraryStarted()) return nullptr;
    return OpenViewer(parentWin, fileToLoad, showFlags);
  } catch (...) {
    return nullptr;
  }
}

void __stdcall ListCloseWindow(HWND listWin) {
  try {
    if (EnsureLibraryStarted()) CloseViewer(listWin);
  } catch (...) {
  }
}

int32_t __stdcall ListSendCommand(HWND listWin, int32_t command, int32_t parameter) {
  try {
    if (!EnsureLibraryStarted()) return LISTPLUGIN_ERROR;
    return SendViewerCommand(listWin, command, parameter);
  } catch (...) {
    return LISTPLUGIN_ERROR;
  }
}

int32_t __stdcall ListSearchTextW(HWND listWin, const wchar_t* searchString,
                                  int32_t searchParameter) {
  try {
    if (!EnsureLibraryStarted()) return LISTPLUGIN_ERROR;
    return SearchViewerText(listWin, searchString, searchParameter);
  } catch (...) {
    return LISTPLUGIN_ERROR;
  }
}

// Printing comes with pagination; until then the command is accepted and does nothing.
int32_t __stdcall ListPrintW(HWND /*listWin*/, const wchar_t* /*fileToPrint*/,
                             const wchar_t* /*defPrinter*/, int32_t /*printFlags*/,
                             RECT* /*margins*/) {
  return LISTPLUGIN_ERROR;
}

// The module entry only notes what the loader allows: starting happens at the first export
// call, and on FreeLibrary (not at process exit, reserved != null) only the shut-down that is
// safe under the loader lock runs.
BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) ShutdownLibraryOnUnload();
  return TRUE;
}

}  // extern "C"
