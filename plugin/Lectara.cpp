// The library's entry points for the host: the lister exports and the module entry.
#include "platform/Win32.h"
#include "platform/Dialogs.h"
#include "platform/Printers.h"
#include "plugin/Lectara.Host.h"
#include "plugin/Lectara.Print.h"
#include "plugin/Lectara.Startup.h"
#include "plugin/Lectara.Viewers.h"
#include "plugin/listplug.h"

using namespace lectara;

namespace {

// The work of each export that has an ANSI twin, shared by both twins so that they cannot
// answer differently. Each lets nothing escape: an exception answers the failure value.

HWND LoadFile(HWND parentWin, const wchar_t* fileToLoad, int32_t showFlags) noexcept {
  try {
    if (!HasLMFExtension(fileToLoad) || !EnsureLibraryStarted()) return nullptr;
    return OpenViewer(parentWin, fileToLoad, showFlags);
  } catch (...) {
    return nullptr;
  }
}

int32_t SearchText(HWND listWin, const wchar_t* searchString, int32_t searchParameter) noexcept {
  try {
    if (!EnsureLibraryStarted()) return LISTPLUGIN_ERROR;
    return SearchViewerText(listWin, searchString, searchParameter);
  } catch (...) {
    return LISTPLUGIN_ERROR;
  }
}

// The library's printer and the system's print dialog; the print flags are not used.
int32_t Print(HWND listWin, const wchar_t* fileToPrint, const wchar_t* defPrinter,
              int32_t /*printFlags*/, RECT* margins) noexcept {
  try {
    if (!EnsureLibraryStarted()) return LISTPLUGIN_ERROR;
    TPrintDialog dialog;
    return PrintViewerDocument(listWin, fileToPrint, defPrinter, margins, Printer(), dialog);
  } catch (...) {
    return LISTPLUGIN_ERROR;
  }
}

}  // namespace

// Every export starts the library on its first call and lets nothing escape into the host: an
// exception answers the export's failure value.
extern "C" {

void __stdcall ListGetDetectStringW(wchar_t* detectString, int32_t maxLen) {
  // The detect string needs nothing started.
  CopyDetectString(detectString, maxLen);
}

HWND __stdcall ListLoadW(HWND parentWin, const wchar_t* fileToLoad, int32_t showFlags) {
  return LoadFile(parentWin, fileToLoad, showFlags);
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
  return SearchText(listWin, searchString, searchParameter);
}

int32_t __stdcall ListPrintW(HWND listWin, const wchar_t* fileToPrint, const wchar_t* defPrinter,
                             int32_t printFlags, RECT* margins) {
  return Print(listWin, fileToPrint, defPrinter, printFlags, margins);
}

// The ANSI twins: hosts that follow the lister interface need them (ListLoad is the one
// function it requires). Each converts its strings from the ANSI code page and does what its
// W twin does; a null string, or bytes the code page does not define, answer the failure value.

void __stdcall ListGetDetectString(char* detectString, int32_t maxLen) {
  CopyDetectStringA(detectString, maxLen);
}

HWND __stdcall ListLoad(HWND parentWin, const char* fileToLoad, int32_t showFlags) {
  try {
    const auto name = HostAnsiToWide(fileToLoad);
    return name ? LoadFile(parentWin, name->c_str(), showFlags) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

int32_t __stdcall ListSearchText(HWND listWin, const char* searchString, int32_t searchParameter) {
  try {
    const auto text = HostAnsiToWide(searchString);
    return text ? SearchText(listWin, text->c_str(), searchParameter) : LISTPLUGIN_ERROR;
  } catch (...) {
    return LISTPLUGIN_ERROR;
  }
}

// The printer's name may be null (the default printer); the file's name may not.
int32_t __stdcall ListPrint(HWND listWin, const char* fileToPrint, const char* defPrinter,
                            int32_t printFlags, RECT* margins) {
  try {
    const auto file = HostAnsiToWide(fileToPrint);
    const auto printer = HostAnsiToWide(defPrinter);
    if (!file || (defPrinter && !printer)) return LISTPLUGIN_ERROR;
    return Print(listWin, file->c_str(), printer ? printer->c_str() : nullptr, printFlags, margins);
  } catch (...) {
    return LISTPLUGIN_ERROR;
  }
}

// The host's interface version and settings file: nothing the plug-in does depends on them
// yet, so they are read (only as far as the host's size covers) and not kept.
void __stdcall ListSetDefaultParams(ListDefaultParamStruct* dps) {
  try {
    ReadListerDefaults(dps);
  } catch (...) {
  }
}

// The module entry only notes what the loader allows: starting happens at the first export
// call, and on FreeLibrary (not at process exit, reserved != null) only the shut-down that is
// safe under the loader lock runs.
BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) ShutdownLibraryOnUnload();
  return TRUE;
}

}  // extern "C"
