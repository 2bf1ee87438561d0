// Files the end-to-end tests write and compare: a name in the temporary folder, and a
// file's whole content (empty when it cannot be opened, so a missing save fails the compare).
#pragma once

#include <windows.h>

#include <string>

namespace lectara::testing_files {

inline std::wstring TempPath(const std::wstring& Name) {
  wchar_t dir[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, dir);
  return std::wstring(dir) + Name;
}

inline std::string FileBytes(const std::wstring& Path) {
  HANDLE h = ::CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buf[65536];
  DWORD n = 0;
  while (::ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) bytes.append(buf, n);
  ::CloseHandle(h);
  return bytes;
}

}  // namespace lectara::testing_files
