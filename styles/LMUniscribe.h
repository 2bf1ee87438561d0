// Run-time binding of the Uniscribe library (usp10.dll) and its ScriptString functions.
#pragma once

#include "platform/Win32.h"
// After Win32.h, which sets up <windows.h> as the code base wants it.
#include <usp10.h>

namespace lectara {

// Signatures as the library publishes them.
using TScriptStringAnalyse = decltype(&::ScriptStringAnalyse);
using TScriptStringCPtoX = decltype(&::ScriptStringCPtoX);
using TScriptStringXtoCP = decltype(&::ScriptStringXtoCP);
using TScriptStringOut = decltype(&::ScriptStringOut);
using TScriptString_pSize = decltype(&::ScriptString_pSize);
using TScriptStringFree = decltype(&::ScriptStringFree);
using TScriptStringGetLogicalWidths = decltype(&::ScriptStringGetLogicalWidths);
using TScriptString_pcOutChars = decltype(&::ScriptString_pcOutChars);
using TScriptStringGetOrder = decltype(&::ScriptStringGetOrder);
using TScriptIsComplex = decltype(&::ScriptIsComplex);
using TScriptItemize = decltype(&::ScriptItemize);
using TScriptShape = decltype(&::ScriptShape);
using TScriptPlace = decltype(&::ScriptPlace);
using TScriptGetCMap = decltype(&::ScriptGetCMap);
using TScriptCacheGetHeight = decltype(&::ScriptCacheGetHeight);
using TScriptFreeCache = decltype(&::ScriptFreeCache);
using TScriptGetLogicalWidths = decltype(&::ScriptGetLogicalWidths);
using TScriptGetProperties = decltype(&::ScriptGetProperties);
using TScriptTextOut = decltype(&::ScriptTextOut);
using TScriptLayout = decltype(&::ScriptLayout);
using TScriptCPtoX = decltype(&::ScriptCPtoX);

// All nullptr unless UniscribeLoaded(). Inside the namespace these names hide the
// library's own declarations, so calls go through here.
extern TScriptStringAnalyse ScriptStringAnalyse;
extern TScriptStringCPtoX ScriptStringCPtoX;
extern TScriptStringXtoCP ScriptStringXtoCP;  // bound when exported; the engine does not call it
extern TScriptStringOut ScriptStringOut;
extern TScriptString_pSize ScriptString_pSize;
extern TScriptStringFree ScriptStringFree;
extern TScriptStringGetLogicalWidths ScriptStringGetLogicalWidths;
extern TScriptString_pcOutChars ScriptString_pcOutChars;
extern TScriptStringGetOrder ScriptStringGetOrder;
// Bound when exported; without it no analysis is reused for a part of its text.
extern TScriptIsComplex ScriptIsComplex;
// Bound when exported; without them Wine's analyses are not replaced by the lower-level calls
// (styles/LMUniscribeGrIn.WineMeasure.h).
extern TScriptItemize ScriptItemize;
extern TScriptShape ScriptShape;
extern TScriptPlace ScriptPlace;
extern TScriptGetCMap ScriptGetCMap;
extern TScriptCacheGetHeight ScriptCacheGetHeight;
extern TScriptFreeCache ScriptFreeCache;
extern TScriptGetLogicalWidths ScriptGetLogicalWidths;
extern TScriptGetProperties ScriptGetProperties;
// Bound when exported; without it text is drawn from analyses only.
extern TScriptTextOut ScriptTextOut;
// Bound when exported; without them text that Wine's analysis must not take is measured and
// drawn by GDI (styles/LMUniscribeGrIn.MarkText.h).
extern TScriptLayout ScriptLayout;
extern TScriptCPtoX ScriptCPtoX;

// True when the library is loaded with every function the engine calls; style sheets
// then may draw with Uniscribe, else they use GDI.
bool UniscribeLoaded() noexcept;
// Changes whenever the library is loaded or released, so that what was made with one
// binding (script caches) is never handed to another.
unsigned UniscribeGeneration() noexcept;

// Start-up: loads "usp10.dll" and binds its functions. A missing library, or one that
// lacks a function the engine calls, is released again and counts as absent, silently.
void LoadUsp10();
// The same for another library file (tests stand in a missing library with it).
void LoadUsp10(const wchar_t* LibraryName);
// Shut-down: releases the library; afterwards it counts as absent and every pointer is
// nullptr.
void FreeUsp10();

}  // namespace lectara
