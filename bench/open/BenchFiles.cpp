// Whole-file reading and writing for the benchmark's documents.
#include "bench/open/BenchFiles.h"

#include "platform/Win32.h"

namespace lectara::bench {

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  // The limit of 2 GiB keeps the size within the DWORD count that the single ReadFile below takes.
  bool ok = ::GetFileSizeEx(f, &size) && size.QuadPart < (int64_t{1} << 31);
  if (ok) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file succeeds without a read, and a short read counts as failure. After a failed
    // read the buffer keeps its new size, so the result must be checked before the bytes are used.
    ok = bytes.empty() || (::ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &read,
                                      nullptr) &&
                           read == bytes.size());
  }
  ::CloseHandle(f);
  return ok;
}

bool WriteWholeFile(const std::wstring& path, const void* data, size_t size) {
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      ::WriteFile(f, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
  ::CloseHandle(f);
  return ok;
}

int64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA a{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &a)) return -1;
  // The high half counts units of 4 GiB: a high part of 1 and a low part of 5 give 4294967301.
  return (static_cast<int64_t>(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}

}  // namespace lectara::bench
