// Typed access to the functions of a library loaded at run time with LoadLibraryW.
#pragma once

#include "platform/Win32.h"

namespace lectara {

// The exported function Name of Module as a pointer of its declared type (TProc), or
// nullptr when the module does not export it.
template <class TProc>
TProc GetProcAddressAs(HMODULE Module, const char* Name) noexcept {
  // Through void (*)(), the one function-pointer type GCC converts to any other silently.
  return reinterpret_cast<TProc>(reinterpret_cast<void (*)()>(::GetProcAddress(Module, Name)));
}

// Releases a library loaded with LoadLibraryW, if any, and forgets its handle.
inline void FreeLibraryAndClear(HMODULE& Module) noexcept {
  if (!Module) return;
  ::FreeLibrary(Module);
  Module = nullptr;
}

}  // namespace lectara
