// The number of GDI and USER objects the test process holds, for tests that look for leaks.
#pragma once

#include <winternl.h>

#include <cstddef>
#include <cstdint>

#include "platform/Win32.h"

namespace lectara::test {

// GetGuiResources where the system answers it. Wine answers 0; there the process's handle
// table, which Wine keeps in shared memory named by the process environment block as Windows
// does, is counted instead: one entry with a type per live object, stock objects included.
// One pass over the table's 65536 entries (1.5 MB) costs well under a millisecond.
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
  static const auto query = reinterpret_cast<TQuery>(reinterpret_cast<void*>(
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

// GetGuiResources where the system answers it. Wine answers 0 and keeps its USER handle table
// private to win32u, so there only the process's windows are counted: top-level, message-only
// and every descendant of them. Menus, cursors, icons, hooks and accelerator tables escape this
// count under Wine; a test that must see those checks them another way (IsMenu, DestroyIcon).
inline size_t UserObjectCount() {
  if (const DWORD n = ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS)) return n;
  struct TCounter {
    size_t Count = 0;
    static BOOL CALLBACK Child(HWND, LPARAM counter) {
      ++reinterpret_cast<TCounter*>(counter)->Count;
      return TRUE;
    }
    static BOOL CALLBACK TopLevel(HWND window, LPARAM counter) {
      DWORD process = 0;
      ::GetWindowThreadProcessId(window, &process);
      if (process == ::GetCurrentProcessId()) {
        ++reinterpret_cast<TCounter*>(counter)->Count;
        ::EnumChildWindows(window, Child, counter);  // all descendants, not only children
      }
      return TRUE;
    }
  } counter;
  const auto param = reinterpret_cast<LPARAM>(&counter);
  ::EnumWindows(TCounter::TopLevel, param);
  for (HWND window = nullptr;
       (window = ::FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) != nullptr;)
    TCounter::TopLevel(window, param);
  return counter.Count;
}

}  // namespace lectara::test
