// The viewers the plug-in opened for the host: made, found by window handle, driven and freed.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Win32.h"

namespace lectara {

class TLumetra;

// A viewer set up as the plug-in shows files, a hidden child window of parent filling its
// client area, with no document yet: its style sheet, wrap from the show flags, animation, the LMF reading options and the
// host's handlers. Opening a file is then its LoadLMF and Format (the benchmark times them),
// then showing it.
std::unique_ptr<TLumetra> NewPluginViewer(HWND parent, int32_t showFlags);

// Opens the file in a new viewer, a child window of parent, and answers its window handle
// (the name has been checked). Raises when the viewer cannot be made; a half-made viewer is
// freed first.
HWND OpenViewer(HWND parent, const wchar_t* fileName, int32_t showFlags);

// The viewer ListLoadW made for that window and has not closed; nullptr for any other handle.
TLumetra* FindPluginViewer(HWND wnd);

// Frees the viewer of that window; a handle that is not one of our viewers does nothing.
void CloseViewer(HWND wnd);

// The host's commands and searches on the viewer of that window: 0 done or found, 1 when the
// handle is not one of our viewers (or, for a search, nothing was found).
int32_t SendViewerCommand(HWND wnd, int32_t command, int32_t parameter);
int32_t SearchViewerText(HWND wnd, const wchar_t* text, int32_t searchFlags);

// Frees every viewer still open (the host unloads the library without closing them).
void FreeOpenViewers();

}  // namespace lectara
