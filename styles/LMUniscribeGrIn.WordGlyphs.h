// The glyphs of words per font under Wine, so that printing a text made of known words draws
// it as its analysis would without shaping it: Wine's analysis shapes every run anew, and that
// is most of what printing a page costs.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "styles/LMUniscribeGrIn.WineMeasure.h"

namespace lectara {

// Words (and runs of spaces) of one item shaped alone, per font and item analysis, with
// the words whose shaping is not plain to follow kept as refused. Least recently used words
// go first when the cache reaches its bound. Serves the one GUI thread: nothing is locked.
class TLMWordGlyphCache {
 public:
  struct TStats {
    uint64_t Hits = 0;
    uint64_t Misses = 0;
    uint64_t Words = 0;
    uint64_t Bytes = 0;  // estimated
    uint64_t Evictions = 0;
  };
  // The bound on the memory of the kept words, bytes.
  static inline uint64_t CapBytes = 1024 * 1024;

  // Word's shaping in the font Font (an id never reused) as an item A: nullptr when not
  // known, Refused when it was found not plain to follow.
  const TLMWineMeasurer::TShapedPiece* Find(uint32_t Font, const SCRIPT_ANALYSIS& A,
                                            std::wstring_view Word);
  // Keeps Piece (nullptr: the word is refused) and hands back what Find will.
  const TLMWineMeasurer::TShapedPiece* Add(uint32_t Font, const SCRIPT_ANALYSIS& A,
                                           std::wstring_view Word,
                                           const TLMWineMeasurer::TShapedPiece* Piece);
  void Clear();
  const TStats& Stats() const { return FStats; }

  static const TLMWineMeasurer::TShapedPiece Refused;

 private:
  struct TEntry {
    TLMWineMeasurer::TShapedPiece Piece;
    bool Refused = false;
    std::list<const std::wstring*>::iterator Use;
  };
  // The key: the font, the item analysis and the word, as one string.
  void MakeKey(uint32_t Font, const SCRIPT_ANALYSIS& A, std::wstring_view Word);
  static uint64_t EntryBytes(const std::wstring& Key, const TEntry& E);

  std::unordered_map<std::wstring, TEntry> FWords;
  std::list<const std::wstring*> FUse;  // most recently used first
  std::wstring FKey;
  TStats FStats;
};

}  // namespace lectara
