// The glyphs of words per font under Wine (see the header).
#include "styles/LMUniscribeGrIn.WordGlyphs.h"

#include <cstring>

namespace lectara {

// Told apart by its address alone: GlyphsFromWords compares the returned pointer with this object
// before it reads any widths.
const TLMWineMeasurer::TShapedPiece TLMWordGlyphCache::Refused{};

void TLMWordGlyphCache::MakeKey(uint32_t Font, const SCRIPT_ANALYSIS& A, std::wstring_view Word) {
  static_assert(sizeof(SCRIPT_ANALYSIS) == 2 * sizeof(wchar_t));
  wchar_t head[4];
  // Font 0x00012345 gives the units 0x2345 and 0x0001; the head is always four units long, so it
  // cannot run into the word.
  head[0] = static_cast<wchar_t>(Font & 0xFFFF);
  head[1] = static_cast<wchar_t>(Font >> 16);
  std::memcpy(head + 2, &A, sizeof A);
  FKey.assign(head, 4);
  FKey.append(Word);
}

// Counts sizes, not capacities, so an eviction subtracts exactly what Add added for the entry.
uint64_t TLMWordGlyphCache::EntryBytes(const std::wstring& Key, const TEntry& E) {
  // The hash node with its key and value, the list node, and the arrays.
  constexpr uint64_t fixed = sizeof(std::pair<const std::wstring, TEntry>) + 16 + 24;
  const TLMWineMeasurer::TShapedPiece& p = E.Piece;
  return fixed + (Key.size() > 7 ? Key.size() * sizeof(wchar_t) + 2 : 0) +
         p.Glyphs.size() * sizeof(WORD) + p.Advances.size() * sizeof(int) +
         p.Offsets.size() * sizeof(GOFFSET) + p.Widths.size() * sizeof(int32_t);
}

const TLMWineMeasurer::TShapedPiece* TLMWordGlyphCache::Find(uint32_t Font,
                                                             const SCRIPT_ANALYSIS& A,
                                                             std::wstring_view Word) {
  MakeKey(Font, A, Word);
  const auto it = FWords.find(FKey);
  if (it == FWords.end()) {
    ++FStats.Misses;
    return nullptr;
  }
  ++FStats.Hits;
  // Splicing relinks the node without invalidating iterators, so the entry's Use stays right.
  FUse.splice(FUse.begin(), FUse, it->second.Use);
  return it->second.Refused ? &Refused : &it->second.Piece;
}

const TLMWineMeasurer::TShapedPiece* TLMWordGlyphCache::Add(
    uint32_t Font, const SCRIPT_ANALYSIS& A, std::wstring_view Word,
    const TLMWineMeasurer::TShapedPiece* Piece) {
  MakeKey(Font, A, Word);
  TEntry entry;
  entry.Refused = Piece == nullptr;
  if (Piece) entry.Piece = *Piece;
  const uint64_t bytes = EntryBytes(FKey, entry);
  // A piece too big for the whole bound is handed back uncached: the result is then the caller's
  // own buffer, and the next Find misses again.
  if (bytes > CapBytes) return Piece ? Piece : &Refused;
  // Evicting frees pieces handed out earlier, so a caller must copy a piece before the next Add.
  while (!FUse.empty() && FStats.Bytes + bytes > CapBytes) {
    const auto old = FWords.find(*FUse.back());
    FStats.Bytes -= EntryBytes(old->first, old->second);
    FUse.pop_back();
    FWords.erase(old);
    --FStats.Words;
    ++FStats.Evictions;
  }
  auto [it, added] = FWords.try_emplace(FKey, std::move(entry));
  if (!added) return it->second.Refused ? &Refused : &it->second.Piece;
  // Map nodes keep their address through rehashing, so the list can point at the key until the
  // entry is erased.
  FUse.push_front(&it->first);
  it->second.Use = FUse.begin();
  FStats.Bytes += bytes;
  ++FStats.Words;
  return it->second.Refused ? &Refused : &it->second.Piece;
}

void TLMWordGlyphCache::Clear() {
  FWords.clear();
  FUse.clear();
  // Hits, Misses and Evictions run on across a clear.
  FStats.Bytes = 0;
  FStats.Words = 0;
}

}  // namespace lectara
