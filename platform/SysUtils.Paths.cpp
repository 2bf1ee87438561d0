// File-name helpers of the run-time library: the parts of a Windows path, and whether a file
// exists and may be written.
#include "platform/SysUtils.Paths.h"

#include "platform/Win32.h"

namespace lectara {

namespace {

// Index just after the last path delimiter, 0 when there is none.
size_t NameStart(std::wstring_view fileName) {
  const size_t pos = fileName.find_last_of(L"\\:");
  return pos == std::wstring_view::npos ? 0 : pos + 1;
}

}  // namespace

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

std::wstring ExtractFilePath(std::wstring_view fileName) {
  return std::wstring(fileName.substr(0, NameStart(fileName)));
}

std::wstring ExtractFileName(std::wstring_view fileName) {
  return std::wstring(fileName.substr(NameStart(fileName)));
}

bool FileExists(const std::wstring& fileName) {
  const DWORD attributes = ::GetFileAttributesW(fileName.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FileIsReadOnly(const std::wstring& fileName) {
  const DWORD attributes = ::GetFileAttributesW(fileName.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace lectara
