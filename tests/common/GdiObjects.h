// The number of GDI objects the test process holds, for tests that look for leaks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Win32.h"

#include <winternl.h>

namespace lectara::test {

// GetGuiResources where the system answers it. Wine answers 0; there the process's handle
// table, which Wine keeps in shared memory named by the process environment block as Windows
// does, is counted instead: one entry with a type per live object, stock objects included.
inline size_t GdiObjectCount() {
  if (const DWORD n = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS)) return n;
  struct TEntry {  // Wine's layout, the same in 32 and 64 bits
    uint64_t Object;
    uint32_t Owner;
    uint16_t Unique;
    uint8_t Type;
    uint8_t StockFlag;
    uint64_t UserPointer;
  };
  static_assert(sizeof(TEntry) == 24);
  constexpr size_t kTableOffset = sizeof(void*) == 8 ? 0xF8 : 0x94;
  constexpr size_t kEntries = 0x10000;
  using TQuery = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
  const auto query = reinterpret_cast<TQuery>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION info{};
  if (!query ||
      query(::GetCurrentProcess(), ProcessBasicInformation, &info, sizeof(info), nullptr) != 0)
    return 0;
  const auto* peb = reinterpret_cast<const uint8_t*>(info.PebBaseAddress);
  const auto* table = *reinterpret_cast<const TEntry* const*>(peb + kTableOffset);
  if (!table) return 0;
  size_t count = 0;
  for (size_t i = 0; i < kEntries; ++i)
    if (table[i].Type != 0) ++count;
  return count;
}

}  // namespace lectara::test
