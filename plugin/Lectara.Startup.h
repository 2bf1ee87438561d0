// The plug-in library's start-up: run once, lazily, at the first call of any export, and the
// part of shut-down that is safe while the library is being unloaded.
#pragma once

#include "foundation/LMStartup.h"

namespace lectara {

inline constexpr const char* LMStepOpenViewers = "open viewers";

// The library's whole start-up order: every engine layer's steps, then the plug-in's own.
// Steps whose shut-down would free a library keep their start-up but lose their shut-down:
// the library is shut down from the loader's notification, where no library may be freed
// (the system releases those references with the process).
TLMStartupSteps LibraryStartupSteps();

// Starts the library when it has not started; answers whether it runs. A failed start-up
// raises nothing and is tried again by the next call.
bool EnsureLibraryStarted() noexcept;

// Shut-down when the host unloads the library: frees the viewers still open and runs the
// shut-down steps (freeing our objects, unregistering our window classes). Runs under the
// loader lock, so it loads and frees no library and creates no window.
void ShutdownLibraryOnUnload() noexcept;

}  // namespace lectara
