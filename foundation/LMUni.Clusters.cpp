// Grapheme-cluster boundaries of UTF-16 text.
#include "foundation/LMUni.Clusters.h"

#include <algorithm>

#include "foundation/LMUni.h"
#include "platform/Win32.h"

namespace lectara {

namespace {

// Decides between which UTF-16 code units a user-perceived character ends. BoundaryBetween holds
// the whole rule for one pair of neighbours; IsClusterBoundary applies it to a single position,
// and the next and previous searches step until it answers true. ClusterStarts applies the same
// rule to a whole text but fetches the character types in bulk, so its answers must stay in line
// with IsNonSpacing.
constexpr wchar_t ZeroWidthNonJoiner = 0x200C;
constexpr wchar_t ZeroWidthJoiner = 0x200D;

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n'; }

// U+1F3FB..U+1F3FF (skin tones) extend the emoji before them: D83C DFFB..DFFF.
bool IsEmojiModifierAt(std::wstring_view text, size_t i) {
  return i + 1 < text.size() && text[i] == 0xD83C && text[i + 1] >= 0xDFFB && text[i + 1] <= 0xDFFF;
}

// The boundary rule for the pair (text[i - 1], text[i]), 0 < i < text.size(), given whether
// text[i] is a nonspacing mark.
bool BoundaryBetween(std::wstring_view text, size_t i, bool nonSpacingAfter) {
  const wchar_t before = text[i - 1];
  const wchar_t after = text[i];
  // Must come before the line-end test, which would otherwise split CR from LF.
  if (before == L'\r' && after == L'\n') return false;
  // Tested ahead of the joining rules, so a mark or joiner after a line end starts a cluster of
  // its own.
  if (IsLineEnd(before) || IsLineEnd(after)) return true;
  if (IsHighSurrogate(before) && IsLowSurrogate(after)) return false;
  if (after == ZeroWidthJoiner || after == ZeroWidthNonJoiner) return false;
  if (before == ZeroWidthJoiner) return false;
  if (nonSpacingAfter || IsEmojiModifierAt(text, i)) return false;
  return true;
}

bool IsNonSpacing(wchar_t c) {
  // Half of a surrogate pair is no character by itself, so its type is not asked for;
  // ClusterStarts leaves halves out in the same way.
  if (IsHighSurrogate(c) || IsLowSurrogate(c)) return false;
  WORD type = 0;
  return ::GetStringTypeW(CT_CTYPE3, &c, 1, &type) && (type & C3_NONSPACING) != 0;
}

}  // namespace

bool IsClusterBoundary(std::wstring_view Text, size_t Index) {
  if (Index == 0 || Index == Text.size()) return true;
  if (Index > Text.size()) return false;
  return BoundaryBetween(Text, Index, IsNonSpacing(Text[Index]));
}

size_t NextClusterBoundary(std::wstring_view Text, size_t Index) {
  if (Index >= Text.size()) return Text.size();
  size_t i = Index + 1;
  while (i < Text.size() && !IsClusterBoundary(Text, i)) ++i;
  return i;
}

size_t PrevClusterBoundary(std::wstring_view Text, size_t Index) {
  if (Index == 0) return 0;
  // Clamped so that an Index beyond the text starts at Text.size(), itself a boundary: for 4 code
  // units, Index 9 answers 4, while Index 4 starts looking at 3.
  size_t i = std::min(Index, Text.size() + 1) - 1;
  while (i > 0 && !IsClusterBoundary(Text, i)) --i;
  return i;
}

std::vector<bool> ClusterStarts(std::wstring_view Text) {
  std::vector<bool> starts(Text.size(), true);
  if (Text.size() < 2) return starts;
  // Zero-filled, so if a query fails its units count as not nonspacing, as in IsNonSpacing.
  std::vector<WORD> types(Text.size(), 0);
  // GetStringTypeW takes an int count; longer texts are classified in pieces.
  for (size_t from = 0; from < Text.size();) {
    const int n = static_cast<int>(std::min<size_t>(Text.size() - from, 0x40000000));
    ::GetStringTypeW(CT_CTYPE3, Text.data() + from, n, types.data() + from);
    from += static_cast<size_t>(n);
  }
  for (size_t i = 1; i < Text.size(); ++i) {
    const bool nonSpacing =
        !IsHighSurrogate(Text[i]) && !IsLowSurrogate(Text[i]) && (types[i] & C3_NONSPACING) != 0;
    // For "a", CR, LF, "b" the result is true, true, false, true.
    starts[i] = BoundaryBetween(Text, i, nonSpacing);
  }
  return starts;
}

}  // namespace lectara
