// Runs of slots of a pointer list moved in one go: a run of many entries put into the middle
// of a long list moves the list's tail once, where inserting them one by one moves it each time.
#pragma once

#include <cstring>
#include <vector>

#include "platform/Classes.h"

namespace lectara {

// Opens Count empty (nullptr) slots before Index (0..Count of the list) in one move of what
// follows. A bad Index or a negative Count raises the list's index error.
inline void InsertEmptySlots(TList& List, int Index, int Count) {
  const int old = List.Count();
  if (Index < 0 || Index > old) List.Get(Index);  // raises
  if (Count < 0) List.Get(Count);                 // raises
  if (Count == 0) return;
  List.SetCount(old + Count);
  // The list's own storage; List() hands it out read-only only to keep callers from writing.
  void** slots = const_cast<void**>(List.List());
  std::memmove(slots + Index + Count, slots + Index, sizeof(void*) * static_cast<size_t>(old - Index));
  std::memset(static_cast<void*>(slots + Index), 0, sizeof(void*) * static_cast<size_t>(Count));
}

// Puts Entries before Index (0..Count of the list), in their order, in one move of what follows.
inline void InsertSlots(TList& List, int Index, const std::vector<void*>& Entries) {
  InsertEmptySlots(List, Index, static_cast<int>(Entries.size()));
  if (Entries.empty()) return;
  void** slots = const_cast<void**>(List.List());
  std::memcpy(static_cast<void*>(slots + Index), Entries.data(), sizeof(void*) * Entries.size());
}

// Takes the slots from Index to the end out of the list and answers them in their order; what
// they point to is left alone.
inline std::vector<void*> TakeSlotsFrom(TList& List, int Index) {
  if (Index < 0 || Index > List.Count()) List.Get(Index);  // raises
  std::vector<void*> taken(List.List() + Index, List.List() + List.Count());
  List.SetCount(Index);
  return taken;
}

}  // namespace lectara
