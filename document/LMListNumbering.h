// The running numbering state of a tree's ordered list of counted entries (list markers,
// sequences), kept between renumberings so that a renumbering from an entry starts from the
// state before it instead of walking back from every entry after it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/Classes.h"

namespace lectara {

// Counters stop at the largest number rather than wrap.
inline int32_t SaturatedIncrement(int32_t n) {
  return n == std::numeric_limits<int32_t>::max() ? n : n + 1;
}

// TState counts entries of type TState::TEntry in list order: Push(entry) adds one and answers
// what Undo needs to take it out again. The log keeps one undo record per entry pushed, so the
// state before any entry of an unchanged prefix is reached by undoing the entries after it:
// a renumbering from index i costs the entries from i on, not the whole list.
template <class TState>
class TLMNumberingLog {
 public:
  using TEntry = typename TState::TEntry;

  // The state with the entries [0, Index) of List counted. The prefix the log holds is trusted
  // up to the first index reported by Changed; a log whose last trusted entry is not the
  // list's entry there any more is started again from the front.
  TState& Before(const TList& List, int32_t Index) {
    size_t valid = std::min({FLog.size(), FChangedFrom, static_cast<size_t>(List.Count())});
    if (valid > 0 && FLog[valid - 1].Entry != List.Get(static_cast<int>(valid - 1))) valid = 0;
    FChangedFrom = std::numeric_limits<size_t>::max();
    const size_t target = static_cast<size_t>(std::max(Index, 0));
    if (valid == 0) {
      FState = TState();
      FLog.clear();
    }
    while (FLog.size() > std::min(valid, target)) {
      FState.Undo(FLog.back().Undo);
      FLog.pop_back();
    }
    while (FLog.size() < target)
      Push(static_cast<TEntry*>(List.Get(static_cast<int>(FLog.size()))));
    return FState;
  }

  // Counts the entry that follows the ones counted so far.
  void Push(TEntry* Entry) { FLog.push_back({Entry, FState.Push(*Entry)}); }

  // An entry was inserted at or removed from Index: what the log holds from there is stale.
  void Changed(int32_t Index) {
    FChangedFrom = std::min(FChangedFrom, static_cast<size_t>(std::max(Index, 0)));
  }

  void Clear() {
    FState = TState();
    FLog.clear();
    FChangedFrom = std::numeric_limits<size_t>::max();
  }

 private:
  struct TRecord {
    const void* Entry;
    typename TState::TUndo Undo;
  };
  TState FState;
  std::vector<TRecord> FLog;
  size_t FChangedFrom = std::numeric_limits<size_t>::max();
};

}  // namespace lectara
