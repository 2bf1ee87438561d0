// Run-time binding of the Uniscribe library (usp10.dll) and its ScriptString functions.
#include "styles/LMUniscribe.h"

#include "platform/DynamicLibrary.h"

// The functions the engine cannot do without, in the order they are looked up, and those it
// binds when exported and does without otherwise.
// clang-format off
#define LECTARA_USP10_CALLED(X)                                                        \
  X(ScriptStringAnalyse) X(ScriptStringCPtoX) X(ScriptStringOut) X(ScriptString_pSize) \
  X(ScriptStringFree) X(ScriptStringGetLogicalWidths) X(ScriptString_pcOutChars)       \
  X(ScriptStringGetOrder)
#define LECTARA_USP10_ALL(X) LECTARA_USP10_CALLED(X) X(ScriptStringXtoCP) X(ScriptIsComplex) \
  X(ScriptItemize) X(ScriptShape) X(ScriptPlace) X(ScriptGetCMap) X(ScriptCacheGetHeight)      \
  X(ScriptFreeCache) X(ScriptGetLogicalWidths) X(ScriptGetProperties) X(ScriptTextOut)      \
  X(ScriptLayout) X(ScriptCPtoX)
// clang-format on

namespace lectara {

#define LECTARA_DEFINE(Name) T##Name Name = nullptr;
LECTARA_USP10_ALL(LECTARA_DEFINE)
#undef LECTARA_DEFINE

namespace {

HMODULE Usp10Handle = nullptr;
unsigned Generation = 0;

void ClearUsp10Functions() {
#define LECTARA_CLEAR(Name) Name = nullptr;
  LECTARA_USP10_ALL(LECTARA_CLEAR)
#undef LECTARA_CLEAR
}

bool AllCalledFunctionsBound() {
#define LECTARA_BOUND(Name) &&Name != nullptr
  return true LECTARA_USP10_CALLED(LECTARA_BOUND);
#undef LECTARA_BOUND
}

}  // namespace

bool UniscribeLoaded() noexcept { return Usp10Handle != nullptr; }

unsigned UniscribeGeneration() noexcept { return Generation; }

void LoadUsp10() { LoadUsp10(L"usp10.dll"); }

void LoadUsp10(const wchar_t* LibraryName) {
  // A repeated start-up must not keep a second reference to the library.
  FreeUsp10();
  Usp10Handle = ::LoadLibraryW(LibraryName);
  if (!Usp10Handle) return;
#define LECTARA_BIND(Name) Name = GetProcAddressAs<T##Name>(Usp10Handle, #Name);
  LECTARA_USP10_ALL(LECTARA_BIND)
#undef LECTARA_BIND
  // A library without one of them would leave the Uniscribe interface a null call.
  if (!AllCalledFunctionsBound()) FreeUsp10();
}

void FreeUsp10() {
  // Cleared with the handle: after the release the pointers would point into an
  // unloaded module, and a style sheet made later must choose GDI.
  ClearUsp10Functions();
  FreeLibraryAndClear(Usp10Handle);
  ++Generation;
}

}  // namespace lectara
