// A lister plug-in that only records how the host calls it, built twice: with the ANSI
// functions only (as plug-ins written for old hosts are) and with W functions but no ListLoad
// (which the interface does not accept). FakeListerCalls answers the calls so far, one a line.
#include <string>

#include "platform/Win32.h"
#include "plugin/listplug.h"

namespace {

std::string& Calls() {
  static std::string calls;
  return calls;
}

void Record(const std::string& call) { Calls() += call + "\n"; }

}  // namespace

extern "C" {

const char* __stdcall FakeListerCalls() { return Calls().c_str(); }

void __stdcall ListGetDetectString(char* detectString, int32_t maxLen) {
  Record("ListGetDetectString");
  const std::string detect = "EXT=\"FAKE\"";
  if (detectString && maxLen > static_cast<int32_t>(detect.size()))
    detect.copy(detectString, detect.size() + 1);
}

HWND __stdcall ListLoad(HWND parentWin, const char* fileToLoad, int32_t /*showFlags*/) {
  Record(std::string("ListLoad ") + fileToLoad);
  return ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, parentWin, nullptr, nullptr,
                           nullptr);
}

int32_t __stdcall ListSearchText(HWND /*listWin*/, const char* searchString,
                                 int32_t searchParameter) {
  Record(std::string("ListSearchText ") + searchString + " " + std::to_string(searchParameter));
  return lectara::LISTPLUGIN_OK;
}

void __stdcall ListSetDefaultParams(lectara::ListDefaultParamStruct* dps) {
  Record("ListSetDefaultParams " + std::to_string(dps->size) + " " +
         std::to_string(dps->PluginInterfaceVersionHi) + "." +
         std::to_string(dps->PluginInterfaceVersionLow));
}

void __stdcall ListGetDetectStringW(wchar_t* /*detectString*/, int32_t /*maxLen*/) {
  Record("ListGetDetectStringW");
}

HWND __stdcall ListLoadW(HWND /*parentWin*/, const wchar_t* /*fileToLoad*/, int32_t /*flags*/) {
  Record("ListLoadW");
  return nullptr;
}

}  // extern "C"
