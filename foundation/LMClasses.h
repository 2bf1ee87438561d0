// The engine's lists: the integer list used for style-number mappings.
#pragma once

#include <cstdint>

#include "platform/Classes.h"

namespace lectara {

// A list of signed 32-bit integers kept in the pointer list's slots. Indexes are 0-based;
// a bad index raises the list's EListError.
class TLMIntegerList : public TList {
public:
  TLMIntegerList() = default;
  int32_t Get(int index) const { return static_cast<int32_t>(reinterpret_cast<intptr_t>(TList::Get(index))); }
  void Put(int index, int32_t value) { TList::Put(index, reinterpret_cast<void*>(static_cast<intptr_t>(value))); }
  int32_t operator[](int index) const { return Get(index); }
  int Add(int32_t value) { return TList::Add(reinterpret_cast<void*>(static_cast<intptr_t>(value))); }
  void Insert(int index, int32_t value) {
    TList::Insert(index, reinterpret_cast<void*>(static_cast<intptr_t>(value)));
  }
  // The index of the first entry equal to Value, appending it when there is none.
  int AddUnique(int32_t value);
  int IndexOf(int32_t value) const;
  // True when every entry equals its own index (and for an empty list).
  bool IsIdentityMap() const;
};

}  // namespace lectara
