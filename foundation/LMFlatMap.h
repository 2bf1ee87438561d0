// A map from 32-bit keys to small values in one array (open addressing): for caches of tens of
// thousands of facts, where a node-based map's block per entry costs several times the entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lectara {

// Entries are only added, found and cleared all at once. The array's size is a power of two,
// at most three quarters full; every key is allowed (the one that marks a free slot is kept
// apart).
template <typename V>
class TLMFlatMap32 {
 public:
  // The value of Key, nullptr when absent; valid until the next Add or Clear.
  const V* Find(uint32_t Key) const {
    if (Key == FreeKey) return FHasFreeKey ? &FFreeKeyValue : nullptr;
    if (FSlots.empty()) return nullptr;
    const size_t mask = FSlots.size() - 1;
    for (size_t i = Home(Key);; i = (i + 1) & mask) {
      const TSlot& s = FSlots[i];
      if (s.Key == Key) return &s.Value;
      if (s.Key == FreeKey) return nullptr;
    }
  }
  bool Contains(uint32_t Key) const { return Find(Key) != nullptr; }
  // Adds Key with Value; a key already there keeps its value.
  void Add(uint32_t Key, V Value) {
    if (Key == FreeKey) {
      if (!FHasFreeKey) FFreeKeyValue = Value, FHasFreeKey = true;
      return;
    }
    if ((FUsed + 1) * 4 > FSlots.size() * 3) Grow();
    if (Place(Key, Value)) ++FUsed;
  }
  size_t Size() const { return FUsed + (FHasFreeKey ? 1 : 0); }
  // Removes every entry and gives back the array.
  void Clear() {
    std::vector<TSlot>().swap(FSlots);
    FUsed = 0;
    FHasFreeKey = false;
  }

 private:
  static constexpr uint32_t FreeKey = 0xFFFFFFFFu;
  struct TSlot {
    uint32_t Key;
    V Value;
  };

  size_t Home(uint32_t Key) const {
    // Mixes the high half into the low bits too (a pair of characters keeps one in each half).
    uint32_t h = (Key ^ (Key >> 16)) * 0x45D9F3Bu;
    h ^= h >> 16;
    return h & (FSlots.size() - 1);
  }
  // True when Key was not there.
  bool Place(uint32_t Key, V Value) {
    const size_t mask = FSlots.size() - 1;
    for (size_t i = Home(Key);; i = (i + 1) & mask) {
      TSlot& s = FSlots[i];
      if (s.Key == Key) return false;
      if (s.Key == FreeKey) {
        s = TSlot{Key, Value};
        return true;
      }
    }
  }
  void Grow() {
    std::vector<TSlot> old;
    old.swap(FSlots);
    FSlots.assign(old.empty() ? 16 : old.size() * 2, TSlot{FreeKey, V{}});
    for (const TSlot& s : old)
      if (s.Key != FreeKey) Place(s.Key, s.Value);
  }

  std::vector<TSlot> FSlots;
  size_t FUsed = 0;  // slots taken
  bool FHasFreeKey = false;
  V FFreeKeyValue{};
};

}  // namespace lectara
