// Boundaries of user-perceived characters (grapheme clusters) in UTF-16 text, the same on
// every system: the caret, selection and line breaking never split a cluster.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace lectara {

// Whether a cluster boundary lies before code unit Index (0-based) of Text. Index 0 and
// Text.size() are boundaries; positions outside the text are not. Inside a cluster are: the
// two halves of a surrogate pair, CR followed by LF, a nonspacing mark (C3_NONSPACING of the
// system's character types) or an emoji skin-tone modifier after anything but a line end, a
// zero-width joiner or non-joiner, and the character that follows a zero-width joiner.
bool IsClusterBoundary(std::wstring_view Text, size_t Index);

// The next boundary after Index (Text.size() at the end or beyond), and the previous one
// before Index (0 at the start). Each step covers at least one code unit when it can.
size_t NextClusterBoundary(std::wstring_view Text, size_t Index);
size_t PrevClusterBoundary(std::wstring_view Text, size_t Index);

// For every code unit of Text whether a cluster starts there (one query of the character
// types for the whole text); empty for empty text, else element 0 is true.
std::vector<bool> ClusterStarts(std::wstring_view Text);

}  // namespace lectara
