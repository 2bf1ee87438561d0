// Bytes placed just before a page that may not be read, for readers given a pointer and a size:
// a read past the end faults at once instead of reading whatever follows in the heap.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Win32.h"

namespace lectara::test {

class TGuardedBytes {
 public:
  explicit TGuardedBytes(const std::vector<uint8_t>& bytes) {
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    const size_t page = info.dwPageSize;
    const size_t span = (bytes.size() + page - 1) / page * page + page;
    FBase = static_cast<uint8_t*>(
        ::VirtualAlloc(nullptr, span, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    ::VirtualProtect(FBase + span - page, page, PAGE_NOACCESS, &old);
    FData = FBase + span - page - bytes.size();
    if (!bytes.empty()) std::memcpy(FData, bytes.data(), bytes.size());
  }
  ~TGuardedBytes() { ::VirtualFree(FBase, 0, MEM_RELEASE); }
  TGuardedBytes(const TGuardedBytes&) = delete;
  TGuardedBytes& operator=(const TGuardedBytes&) = delete;
  const uint8_t* Data() const { return FData; }

 private:
  uint8_t* FBase = nullptr;
  uint8_t* FData = nullptr;
};

}  // namespace lectara::test
