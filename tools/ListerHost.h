// A lister host of our own: loads a lister plug-in DLL the way the file manager does, shows
// its window in a top-level window, records the percentages it reports, and takes pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Win32.h"

namespace lectara::tools {

// The plug-in's exports, as the host calls them.
struct TListerExports {
  void(__stdcall* ListGetDetectStringW)(wchar_t* detectString, int32_t maxLen) = nullptr;
  HWND(__stdcall* ListLoadW)
  (HWND parentWin, const wchar_t* fileToLoad, int32_t showFlags) = nullptr;
  void(__stdcall* ListCloseWindow)(HWND listWin) = nullptr;
  int32_t(__stdcall* ListSendCommand)(HWND listWin, int32_t command, int32_t parameter) = nullptr;
  int32_t(__stdcall* ListSearchTextW)(HWND listWin, const wchar_t* searchString,
                                      int32_t searchParameter) = nullptr;
  int32_t(__stdcall* ListPrintW)(HWND listWin, const wchar_t* fileToPrint,
                                 const wchar_t* defPrinter, int32_t printFlags,
                                 RECT* margins) = nullptr;
};

// The export names a lister host looks for, and the ANSI twins our plug-in must not have.
extern const char* const ListerExportNames[6];
extern const char* const ListerAnsiExportNames[5];

// Evaluates a detect string against a file name and the file's first bytes, as the host
// does: terms EXT="..." and [n]="c" (or [n]=number) joined by & and |, with parentheses and
// ! for not; & binds tighter than |. Answers false for a string it cannot parse.
bool EvaluateDetectString(const std::wstring& detect, const std::wstring& fileName,
                          const std::vector<uint8_t>& firstBytes);

// One percentage report received from the plug-in.
struct TPercentReport {
  WPARAM WParam;    // as posted: 0xFFFE in the high word, sign-extended on x64
  LPARAM LParam;    // the viewer's window
  int32_t Percent;  // the low word as a signed 16-bit value
};

// A picture of a window's client area: 32-bit pixels 0x00RRGGBB, rows top to bottom.
struct TScreenshot {
  int32_t Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;
  uint32_t At(int32_t x, int32_t y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
  // Writes a 24-bit BMP file; answers false when the file cannot be written.
  bool SaveBMP(const std::wstring& fileName) const;
};

class TListerHost {
 public:
  // Makes the host's top-level window (shown, clientWidth x clientHeight).
  TListerHost(int32_t clientWidth = 640, int32_t clientHeight = 480);
  ~TListerHost();
  TListerHost(const TListerHost&) = delete;
  TListerHost& operator=(const TListerHost&) = delete;

  // Loads the DLL and checks its exports: all six present and no ANSI variant. On failure
  // the DLL is unloaded again and Error says why.
  bool LoadPlugin(const std::wstring& dllPath);
  void UnloadPlugin();
  const TListerExports& Exports() const { return FExports; }
  const std::wstring& Error() const { return FError; }

  // The plug-in's detect string read through a buffer of maxLen characters.
  std::wstring DetectString(int32_t maxLen = 1024);
  // Whether the host would offer the file to the plug-in.
  bool Detects(const std::wstring& fileName);

  // ListLoadW with the host window as parent; the viewer is sized to the client area.
  HWND Open(const std::wstring& fileName, int32_t showFlags = 0);
  // ListCloseWindow on the open viewer (or on any handle).
  void Close();
  void CloseHandle(HWND wnd);
  HWND Viewer() const { return FViewer; }
  HWND Window() const { return FWindow; }

  int32_t SendCommand(int32_t command, int32_t parameter);
  int32_t Search(const std::wstring& text, int32_t flags);
  // The host's keys: Ctrl+C copy, Ctrl+A select all, W word wrap on/off, Home and End the
  // percentages 0 and 100, F3 (Shift+F3 backwards) the last search. Answers whether the
  // key is one of them (it then does not reach the viewer).
  bool HandleKey(const MSG& msg);
  void SetSearchText(const std::wstring& text) { FSearchText = text; }
  int32_t ShowFlags() const { return FShowFlags; }

  // Resizes the host's client area (the viewer follows).
  void Resize(int32_t clientWidth, int32_t clientHeight);
  // Handles every message waiting for this thread (posted reports, paints, timers due).
  void Pump();

  const std::vector<TPercentReport>& Percents() const { return FPercents; }
  void ClearPercents() { FPercents.clear(); }

  // Repaints and takes a picture of the host's client area (the viewer's window included).
  TScreenshot Screenshot();

  // The procedure of the host window's class.
  static LRESULT CALLBACK WindowProcForClass(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  void FitViewer();

  HWND FWindow = nullptr;
  HWND FViewer = nullptr;
  HMODULE FModule = nullptr;
  TListerExports FExports;
  std::wstring FError;
  std::wstring FSearchText;
  int32_t FShowFlags = 0;
  std::vector<TPercentReport> FPercents;
};

}  // namespace lectara::tools
