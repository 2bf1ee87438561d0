// A file's bytes mapped read-only into memory.
#include "platform/FileView.h"

#include <cstdint>

#include "platform/Win32.h"

namespace lectara {

namespace {

bool OnLocalFixedDisk(const std::wstring& fileName) {
  wchar_t root[MAX_PATH + 1];
  if (!::GetVolumePathNameW(fileName.c_str(), root, MAX_PATH + 1)) return false;
  return ::GetDriveTypeW(root) == DRIVE_FIXED;
}

}  // namespace

TFileView::TFileView(const std::wstring& fileName) {
  if (fileName.empty() || !OnLocalFixedDisk(fileName)) return;
  HANDLE file = ::CreateFileW(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  FFile = file;
  LARGE_INTEGER size{};
  // A view takes an address range of the file's size: larger files are read.
  if (!::GetFileSizeEx(file, &size) || size.QuadPart <= 0 ||
      static_cast<uint64_t>(size.QuadPart) > SIZE_MAX / 2)
    return;
  FMapping = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!FMapping) return;
  FData = ::MapViewOfFile(FMapping, FILE_MAP_READ, 0, 0, 0);
  if (FData) FSize = size.QuadPart;
}

TFileView::~TFileView() {
  if (FData) ::UnmapViewOfFile(FData);
  if (FMapping) ::CloseHandle(FMapping);
  if (FFile) ::CloseHandle(FFile);
}

}  // namespace lectara
