// File-name helpers of the run-time library: the drive part of a Windows path.
#include "platform/SysUtils.Paths.h"

namespace lectara {

std::wstring ExtractFileDrive(std::wstring_view fileName) {
  if (fileName.size() >= 2 && fileName[1] == L':') return std::wstring(fileName.substr(0, 2));
  if (fileName.size() >= 2 && fileName[0] == L'\\' && fileName[1] == L'\\') {
    // The server and the share: up to, not including, the second backslash after "\\".
    size_t end = fileName.find(L'\\', 2);
    if (end != std::wstring_view::npos) end = fileName.find(L'\\', end + 1);
    return std::wstring(fileName.substr(0, end));
  }
  return {};
}

}  // namespace lectara
