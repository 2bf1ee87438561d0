// A lister host of our own: loads a lister plug-in DLL the way the file manager does, shows
// its window in a top-level window, records the percentages it reports, and takes pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Win32.h"
#include "plugin/listplug.h"

namespace lectara::tools {

// The plug-in's exports, as the host calls them: the W functions, their ANSI twins and the
// default parameters. A missing export stays null.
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
  void(__stdcall* ListGetDetectString)(char* detectString, int32_t maxLen) = nullptr;
  HWND(__stdcall* ListLoad)(HWND parentWin, const char* fileToLoad, int32_t showFlags) = nullptr;
  int32_t(__stdcall* ListSearchText)(HWND listWin, const char* searchString,
                                     int32_t searchParameter) = nullptr;
  int32_t(__stdcall* ListPrint)(HWND listWin, const char* fileToPrint, const char* defPrinter,
                                int32_t printFlags, RECT* margins) = nullptr;
  void(__stdcall* ListSetDefaultParams)(ListDefaultParamStruct* dps) = nullptr;
};

// Which entry points the host calls: the interface's way (each W function where the plug-in
// has it, its ANSI twin otherwise), or only the ANSI ones, as the hosts that know no W
// functions do.
enum class TListerCalls { Interface, AnsiOnly };

// A name as an ANSI host hands it over: characters the ANSI code page lacks become its default
// character.
std::string HostAnsiName(const std::wstring& name);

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

// The client area of a window as painted now, its child windows included.
TScreenshot CaptureClientArea(HWND window);

// How the watcher answers a print dialog: OK with all pages, OK with a page range (FromPage
// above 0), and a copy count (0 keeps the dialog's), or Cancel.
struct TPrintDialogAnswer {
  bool Confirm = true;
  int32_t FromPage = 0, ToPage = 0;
  int32_t Copies = 0;
};

// What the watcher found: whether a print dialog showed, and its From and To fields.
struct TPrintDialogSeen {
  bool Shown = false;
  std::wstring From, To;
  bool SelectionEnabled = false;  // the Selection button (rad2 0x421)
};

// Answers the system's print dialog (a #32770 window owned by Owner) as a person would: from a
// thread of its own, since the dialog's modal loop holds the thread that opened it. It uses the
// system template's controls: rad3 0x422 pages, edt1 0x480 from, edt2 0x481 to, edt3 0x482
// copies. It gives up when no dialog shows within TimeoutMs.
class TPrintDialogWatcher {
 public:
  TPrintDialogWatcher(HWND Owner, TPrintDialogAnswer Answer, uint32_t TimeoutMs = 15000);
  ~TPrintDialogWatcher();
  TPrintDialogWatcher(const TPrintDialogWatcher&) = delete;
  TPrintDialogWatcher& operator=(const TPrintDialogWatcher&) = delete;
  // Waits for the watcher to finish (answered or given up) and tells what it saw.
  const TPrintDialogSeen& Seen();
  // Ends the watch at once (the dialog was not shown).
  void Stop();

 private:
  static DWORD WINAPI WatcherThread(void* self);
  void Run();
  HWND FOwner;
  TPrintDialogAnswer FAnswer;
  uint32_t FTimeoutMs;
  TPrintDialogSeen FSeen;
  HANDLE FStop = nullptr;
  HANDLE FThread = nullptr;
};

class TListerHost {
 public:
  // Makes the host's top-level window (shown, clientWidth x clientHeight).
  TListerHost(int32_t clientWidth = 640, int32_t clientHeight = 480);
  ~TListerHost();
  TListerHost(const TListerHost&) = delete;
  TListerHost& operator=(const TListerHost&) = delete;

  // Loads the DLL as the host does: a library without ListLoad is not a lister plug-in and
  // is refused (unloaded again, Error says why); ListSetDefaultParams is called when present.
  bool LoadPlugin(const std::wstring& dllPath, TListerCalls calls = TListerCalls::Interface);
  void UnloadPlugin();
  const TListerExports& Exports() const { return FExports; }
  const std::wstring& Error() const { return FError; }

  TListerCalls Calls() const { return FCalls; }
  void SetCalls(TListerCalls calls) { FCalls = calls; }

  // The plug-in's detect string read through a buffer of maxLen characters; empty when the
  // plug-in gives none.
  std::wstring DetectString(int32_t maxLen = 1024);
  // Whether the host would offer the file to the plug-in: a plug-in without a detect string
  // is offered every file.
  bool Detects(const std::wstring& fileName);

  // ListLoadW (or ListLoad) with the host window as parent; the viewer is sized to the
  // client area.
  HWND Open(const std::wstring& fileName, int32_t showFlags = 0);
  // ListCloseWindow on the open viewer (or on any handle); without that export the host
  // destroys the window itself.
  void Close();
  void CloseHandle(HWND wnd);
  HWND Viewer() const { return FViewer; }
  HWND Window() const { return FWindow; }

  int32_t SendCommand(int32_t command, int32_t parameter);
  int32_t Search(const std::wstring& text, int32_t flags);
  // ListPrintW (or ListPrint) on the open viewer; 1 when the plug-in cannot print.
  int32_t Print(const std::wstring& fileName, const std::wstring& printer, int32_t flags,
                RECT margins);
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
  // Whether a W entry point is the one to call: the plug-in has it and the host calls them.
  template <typename Entry>
  bool CallsW(Entry wideEntry) const {
    return FCalls == TListerCalls::Interface && wideEntry != nullptr;
  }

  HWND FWindow = nullptr;
  HWND FViewer = nullptr;
  HMODULE FModule = nullptr;
  TListerExports FExports;
  TListerCalls FCalls = TListerCalls::Interface;
  std::wstring FError;
  std::wstring FSearchText;
  int32_t FShowFlags = 0;
  std::vector<TPercentReport> FPercents;
};

}  // namespace lectara::tools
