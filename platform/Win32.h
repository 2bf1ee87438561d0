// The one way <windows.h> enters the code base: Unicode API, no min/max macros,
// and the Win32 macros that clash with the engine's method names undone.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <commdlg.h>
#include <winspool.h>

// Macros that would rename the engine's own methods (TCanvas::TextOut, TStrings::GetObject...).
#undef GetObject
#undef DrawText
#undef TextOut
#undef LoadBitmap
#undef LoadIcon
#undef LoadCursor
#undef CreateWindow
#undef GetClassName
#undef GetClassInfo
#undef CopyFile
#undef DeleteFile
#undef MoveFile
#undef FindText
#undef ReplaceText
#undef GetCharWidth
#undef GetTextMetrics
#undef GetOutlineTextMetrics
#undef GetTextExtentExPoint
#undef GetCurrentTime
#undef Yield
#undef SendMessage
#undef PostMessage
#undef GetMessage
#undef PeekMessage
#undef DispatchMessage
#undef CreateFont
#undef EnumFonts
#undef StartDoc
#undef GetProp
#undef SetProp
#undef RemoveProp
#undef AddForm
#undef DeleteForm
#undef ExtractIcon
#undef CreateDC
#undef GetVersionEx
#undef CharNext
#undef CharUpper
#undef CharLower
#undef MessageBox
#undef GetUserName
#undef FindResource
#undef LoadString
#undef RegisterClass
#undef UnregisterClass
