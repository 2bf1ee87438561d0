// lister-host: opens a file in a lister plug-in inside a window of its own, interactively or
// by a script of steps that ends with a screenshot.
//
//   lister-host PLUGIN FILE [--ansi] [--wrap] [--size WxH] [--find TEXT] [--step STEP]...
//               [--printer NAME] [--margins L,T,R,B] [--screenshot OUT.bmp]
//
// The plug-in is loaded as the interface describes (W functions where it has them, their ANSI
// twins otherwise); --ansi calls only the ANSI entry points, as the hosts that have no W
// functions do.
//
// Steps run in order after loading: percent:N, resize:WxH, search:TEXT[:FLAGS] (TEXT may hold
// colons; a last field of digits is the host's search flags, so search:12:30:0 finds "12:30"), copy,
// selectall, wrap:0|1, shot:OUT.bmp, print[:FROM-TO[:COPIES]] and print:cancel. A print step
// calls the plug-in's print command (on the --printer given, or the default one, with the
// --margins in tenths of a millimetre, 20 mm each by default) and answers the print dialog as
// a person would: OK with all pages or the range and copies given, or Cancel. With --screenshot (or any step) the host runs the steps,
// writes the picture, prints its path and exits; otherwise it stays open until its window is
// closed.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/ListerHost.h"

using lectara::tools::TListerCalls;
using lectara::tools::TListerHost;

namespace {

// What the print steps pass to the plug-in.
struct TPrintSettings {
  std::wstring File, Printer;
  RECT Margins{200, 200, 200, 200};
};
TPrintSettings PrintSettings;

// print, print:FROM-TO, print:FROM-TO:COPIES, print:cancel.
bool RunPrint(TListerHost& host, const std::wstring& arg) {
  lectara::tools::TPrintDialogAnswer answer;
  if (arg == L"cancel") {
    answer.Confirm = false;
  } else if (!arg.empty() && std::swscanf(arg.c_str(), L"%d-%d:%d", &answer.FromPage,
                                          &answer.ToPage, &answer.Copies) < 2) {
    return false;
  }
  lectara::tools::TPrintDialogWatcher watcher(host.Window(), answer);
  const int result = host.Print(PrintSettings.File, PrintSettings.Printer, 0, PrintSettings.Margins);
  watcher.Stop();
  const auto& seen = watcher.Seen();
  std::wprintf(L"print: %d, dialog %ls", result, seen.Shown ? L"shown" : L"not shown");
  if (seen.Shown) std::wprintf(L", pages %ls-%ls", seen.From.c_str(), seen.To.c_str());
  std::wprintf(L"\n");
  std::fflush(stdout);
  return true;
}

bool ParseSize(const std::wstring& text, int& width, int& height) {
  return std::swscanf(text.c_str(), L"%dx%d", &width, &height) == 2 && width > 0 && height > 0 &&
         width <= 8192 && height <= 8192;
}

// A whole decimal number, without the exception std::stoi raises on anything else.
bool ParseNumber(const std::wstring& text, int& value) {
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    v = v * 10 + (c - L'0');
  }
  value = v;
  return true;
}

bool WriteShot(TListerHost& host, const std::wstring& path) {
  if (!host.Screenshot().SaveBMP(path)) {
    std::fwprintf(stderr, L"cannot write %ls\n", path.c_str());
    return false;
  }
  std::wprintf(L"screenshot: %ls\n", path.c_str());
  return true;
}

// Runs one scripted step; answers false for a step it does not know.
bool RunStep(TListerHost& host, const std::wstring& step) {
  const size_t colon = step.find(L':');
  const std::wstring name = step.substr(0, colon);
  const std::wstring arg = colon == std::wstring::npos ? L"" : step.substr(colon + 1);
  int a = 0, b = 0;
  if (name == L"percent" && ParseNumber(arg, a)) {
    host.SendCommand(4, a);
  } else if (name == L"resize" && ParseSize(arg, a, b)) {
    host.Resize(a, b);
  } else if (name == L"search") {
    // The text may hold colons: only a last field that is a number is taken as the flags.
    std::wstring text = arg;
    int searchFlags = 0;
    if (const size_t flagsAt = arg.rfind(L':');
        flagsAt != std::wstring::npos && ParseNumber(arg.substr(flagsAt + 1), searchFlags))
      text = arg.substr(0, flagsAt);
    const int result = host.Search(text, searchFlags);
    std::wprintf(L"search: %ls\n", result == 0 ? L"found" : L"not found");
  } else if (name == L"copy") {
    host.SendCommand(1, 0);
  } else if (name == L"selectall") {
    host.SendCommand(3, 0);
  } else if (name == L"wrap") {
    host.SendCommand(2, arg == L"1" ? 1 : 0);
  } else if (name == L"print") {
    if (!RunPrint(host, arg)) return false;
  } else if (name == L"shot") {
    host.Pump();
    return WriteShot(host, arg);
  } else {
    return false;
  }
  host.Pump();
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fwprintf(stderr,
                  L"usage: lister-host PLUGIN FILE [--ansi] [--wrap] [--size WxH] [--find TEXT] "
                  L"[--step STEP]... [--printer NAME] [--margins L,T,R,B] [--screenshot OUT.bmp]\n");
    return 2;
  }
  int flags = 0, width = 800, height = 600;
  TListerCalls calls = TListerCalls::Interface;
  std::wstring find, screenshot;
  std::vector<std::wstring> steps;
  for (int i = 3; i < argc; ++i) {
    const std::wstring arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == L"--ansi") {
      calls = TListerCalls::AnsiOnly;
    } else if (arg == L"--wrap") {
      flags |= 1;
    } else if (arg == L"--size" && hasValue && ParseSize(argv[i + 1], width, height)) {
      ++i;
    } else if (arg == L"--find" && hasValue) {
      find = argv[++i];
    } else if (arg == L"--step" && hasValue) {
      steps.push_back(argv[++i]);
    } else if (arg == L"--printer" && hasValue) {
      PrintSettings.Printer = argv[++i];
    } else if (arg == L"--margins" && hasValue) {
      RECT& m = PrintSettings.Margins;
      if (std::swscanf(argv[++i], L"%ld,%ld,%ld,%ld", &m.left, &m.top, &m.right, &m.bottom) != 4) {
        std::fwprintf(stderr, L"bad margins %ls\n", argv[i]);
        return 2;
      }
    } else if (arg == L"--screenshot" && hasValue) {
      screenshot = argv[++i];
    } else {
      std::fwprintf(stderr, L"unknown argument %ls\n", arg.c_str());
      return 2;
    }
  }

  PrintSettings.File = argv[2];
  TListerHost host(width, height);
  if (!host.LoadPlugin(argv[1], calls)) {
    std::fwprintf(stderr, L"%ls\n", host.Error().c_str());
    return 2;
  }
  if (!host.Detects(argv[2]))
    std::fwprintf(stderr, L"the plug-in's detect string does not match %ls\n", argv[2]);
  if (!host.Open(argv[2], flags)) {
    std::fwprintf(stderr, L"the plug-in did not open %ls\n", argv[2]);
    return 3;
  }
  host.SetSearchText(find);
  host.Pump();

  if (steps.empty() && screenshot.empty()) {
    MSG msg;
    while (::IsWindow(host.Window()) && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (host.HandleKey(msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    return 0;
  }
  for (const std::wstring& step : steps)
    if (!RunStep(host, step)) {
      std::fwprintf(stderr, L"step failed: %ls\n", step.c_str());
      return 4;
    }
  if (!screenshot.empty() && !WriteShot(host, screenshot)) return 4;
  return 0;
}
