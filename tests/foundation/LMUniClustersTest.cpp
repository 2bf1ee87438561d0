// Grapheme-cluster boundaries: the same answers on Windows and Wine.
#include <gtest/gtest.h>

#include <string>

#include "foundation/LMUni.Clusters.h"

using namespace lectara;

namespace {

// Checks that every way of asking for grapheme-cluster boundaries gives one answer. Each table row
// holds a text and its inner boundaries, counted in UTF-16 code units; the loop turns them into
// per-unit flags and compares these with the whole-text scan, the single-position query and steps
// in both directions. A second test covers positions at and beyond the ends.
struct TClusterCase {
  const char* Name;
  std::wstring Text;
  std::vector<size_t> Boundaries;  // every boundary inside the text (0 and the end implied)
};

const TClusterCase ClusterCases[] = {
    {"plain letters", L"abc", {1, 2}},
    {"surrogate pair stays whole",
     L"a\xD83D\xDE00"
     L"b",
     {1, 3}},
    {"combining acute and cedilla", L"e\x0301\x0327x", {3}},
    {"Hebrew point on its letter", L"\x05D1\x05BC\x05D2", {2}},
    {"CR LF is one cluster", L"a\r\nb", {1, 3}},
    {"a mark after a line end starts its own cluster", L"\n\x0301", {1}},
    {"zero-width joiner binds both sides", L"\xD83D\xDC68\x200D\xD83D\xDC69x", {5}},
    {"zero-width non-joiner stays with the character before",
     L"a\x200C"
     L"b",
     {2}},
    {"skin-tone modifier extends the emoji", L"\xD83D\xDC4D\xD83C\xDFFDz", {4}},
    {"lone low surrogate is a cluster of its own",
     L"a\xDC00"
     L"b",
     {1, 2}},
};

TEST(LMUniClusters, BoundariesFromEveryEntryAgree) {
  for (const TClusterCase& c : ClusterCases) {
    SCOPED_TRACE(c.Name);
    const std::wstring_view text = c.Text;
    // There is one flag per code unit, so the end of the text has none and is checked separately
    // below. For "a", a surrogate pair and "b" the flags are true, true, false, true.
    std::vector<bool> expected(text.size(), false);
    if (!text.empty()) expected[0] = true;
    for (size_t b : c.Boundaries) expected[b] = true;
    EXPECT_EQ(ClusterStarts(text), expected);
    for (size_t i = 0; i < text.size(); ++i)
      EXPECT_EQ(IsClusterBoundary(text, i), expected[i]) << i;
    EXPECT_TRUE(IsClusterBoundary(text, text.size()));
    EXPECT_FALSE(IsClusterBoundary(text, text.size() + 1));

    // Stepping forward and back visits exactly the boundaries.
    std::vector<size_t> forward{0};
    // The step's result becomes the next position, so the loop ends only if each step moves
    // forward.
    for (size_t i = 0; i < text.size();) forward.push_back(i = NextClusterBoundary(text, i));
    std::vector<size_t> backward{text.size()};
    for (size_t i = text.size(); i > 0;)
      backward.insert(backward.begin(), i = PrevClusterBoundary(text, i));
    EXPECT_EQ(forward, backward);
    std::vector<size_t> all{0};
    for (size_t b : c.Boundaries) all.push_back(b);
    all.push_back(text.size());
    EXPECT_EQ(forward, all);
  }
}

TEST(LMUniClusters, StepsClampAtTheEnds) {
  const std::wstring_view text = L"ab";
  EXPECT_EQ(NextClusterBoundary(text, 2), 2u);
  EXPECT_EQ(NextClusterBoundary(text, 99), 2u);
  EXPECT_EQ(PrevClusterBoundary(text, 0), 0u);
  // A position past the end clamps to the end itself, 2, and does not step on to 1.
  EXPECT_EQ(PrevClusterBoundary(text, 99), 2u);
  EXPECT_TRUE(ClusterStarts(L"").empty());
  EXPECT_EQ(NextClusterBoundary(L"", 0), 0u);
}

}  // namespace
