// A map from unsigned integer keys (32-bit ones, or addresses) to small values in one array
// (open addressing): for caches of tens of thousands of facts, or a walk's set of tens of
// thousands of documents, where a node-based map's block per entry costs several times the entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace lectara {

// Entries are only added, found and cleared all at once. The array's size is a power of two,
// at most three quarters full; every key is allowed (the one that marks a free slot is kept
// apart).
template <typename K, typename V>
class TLMFlatMap {
  static_assert(std::is_unsigned_v<K> && sizeof(K) <= 8);

 public:
  // The value of Key, nullptr when absent; valid until the next Add or Clear.
  const V* Find(K Key) const {
    if (Key == FreeKey) return FHasFreeKey ? &FFreeKeyValue : nullptr;
    if (FSlots.empty()) return nullptr;
    const size_t mask = FSlots.size() - 1;
    for (size_t i = Home(Key);; i = (i + 1) & mask) {
      const TSlot& s = FSlots[i];
      if (s.Key == Key) return &s.Value;
      if (s.Key == FreeKey) return nullptr;
    }
  }
  bool Contains(K Key) const { return Find(Key) != nullptr; }
  // Adds Key with Value; a key already there keeps its value. True when Key was not there.
  bool Add(K Key, V Value) {
    if (Key == FreeKey) {
      if (FHasFreeKey) return false;
      FFreeKeyValue = Value, FHasFreeKey = true;
      return true;
    }
    if ((FUsed + 1) * 4 > FSlots.size() * 3) Grow();
    if (!Place(Key, Value)) return false;
    ++FUsed;
    return true;
  }
  size_t Size() const { return FUsed + (FHasFreeKey ? 1 : 0); }
  // Removes every entry and gives back the array.
  void Clear() {
    std::vector<TSlot>().swap(FSlots);
    FUsed = 0;
    FHasFreeKey = false;
  }

 private:
  static constexpr K FreeKey = std::numeric_limits<K>::max();
  struct TSlot {
    K Key;
    V Value;
  };

  size_t Home(K Key) const {
    // A wider key's high half first folds into the low one (an address's low bits repeat).
    const uint64_t wide = Key;
    const auto low = static_cast<uint32_t>(sizeof(K) > 4 ? wide ^ (wide >> 32) : wide);
    // Mixes the high half into the low bits too (a pair of characters keeps one in each half).
    uint32_t h = (low ^ (low >> 16)) * 0x45D9F3Bu;
    h ^= h >> 16;
    return h & (FSlots.size() - 1);
  }
  // True when Key was not there.
  bool Place(K Key, V Value) {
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

template <typename V>
using TLMFlatMap32 = TLMFlatMap<uint32_t, V>;

}  // namespace lectara
