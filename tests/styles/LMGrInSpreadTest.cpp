// Justification spreading and character extra on advance and coordinate arrays.
#include <gtest/gtest.h>

#include <numeric>

#include "RecordingGraphicInterface.h"
#include "foundation/LMFuncs.Units.h"

namespace lectara {
namespace {

using test::TRecordingGraphicInterface;
using test::TWindowsVersionScope;
using GI = TLMGraphicInterface;
using Ints = std::vector<int32_t>;

// The extra is divided evenly over the given number of spaces, and the units left over go one each
// to the last of them. Ten over three spaces gives 3, 3 and 4; two gives 0, 1 and 1; minus ten
// gives -3, -3 and -4. Wide and 8-bit text must agree.
TEST(ExpandSpacesTest, RemainderGoesToTheLaterSpaces) {
  struct Row {
    int spaceCount, extra;
    Ints expected;  // advances of "a b c d" (spaces at 1, 3, 5), all 10 before
  };
  const Row rows[] = {
      {3, 10, {10, 13, 10, 13, 10, 14, 10}}, {3, -10, {10, 7, 10, 7, 10, 6, 10}},
      {2, 10, {10, 15, 10, 15, 10, 10, 10}},  // spaces beyond the count get nothing
      {0, 10, {10, 10, 10, 10, 10, 10, 10}}, {3, 0, {10, 10, 10, 10, 10, 10, 10}},
      {3, 2, {10, 10, 10, 11, 10, 11, 10}},
  };
  for (const Row& r : rows) {
    Ints dx(7, 10);
    GI::ExpandSpacesInDX(L"a b c d", 7, true, dx.data(), r.spaceCount, r.extra, nullptr);
    EXPECT_EQ(dx, r.expected) << r.spaceCount << " " << r.extra;
    Ints dx8(7, 10);
    GI::ExpandSpacesInDX("a b c d", 7, false, dx8.data(), r.spaceCount, r.extra, nullptr);
    EXPECT_EQ(dx8, r.expected) << "8-bit";
  }
}

TEST(ExpandSpacesTest, OrderMapsPositionsToAdvances) {
  // Display order reversed: the advance of logical position k is at 2 - k.
  const uint32_t order[] = {2, 1, 0};
  // The spaces are logical positions 0 and 1, whose advances sit at entries 2 and 1. Nine splits
  // into 4 for the first space and 5 for the second, so the larger share lands in the middle
  // entry.
  Ints dx{10, 10, 10};
  GI::ExpandSpacesInDX(L"  a", 3, true, dx.data(), 2, 9, order);
  EXPECT_EQ(dx, (Ints{10, 15, 14}));
}

TEST(DistributeSpacingTest, ExtraUnitsLandOnTheNamedPositions) {
  struct Row {
    int extra;
    Ints expected;
  };
  const Row rows[] = {
      {23, {12, 12, 13, 12, 12, 13, 12, 13, 12, 12}},  // 2 each, extra on 3rd, 6th, 8th
      {-23, {8, 8, 7, 8, 8, 7, 8, 7, 8, 8}},          {3, {10, 10, 11, 10, 10, 11, 10, 11, 10, 10}},
      {1, {10, 10, 10, 10, 11, 10, 10, 10, 10, 10}},  {9, {11, 11, 11, 11, 11, 11, 11, 11, 11, 10}},
      {10, {11, 11, 11, 11, 11, 11, 11, 11, 11, 11}}, {0, Ints(10, 10)},
  };
  for (const Row& r : rows) {
    Ints dx(10, 10);
    // Passing -1 for both no-expansion indexes excludes no position.
    GI::DistributeSpacingToDX(L"abcdefghij", 10, true, dx.data(), r.extra, -1, -1, nullptr);
    EXPECT_EQ(dx, r.expected) << r.extra;
    // The sum checks that rounding neither loses nor adds a unit, for negative extras too.
    EXPECT_EQ(std::accumulate(dx.begin(), dx.end(), 0), 100 + r.extra);
  }
}

TEST(DistributeSpacingTest, ZeroAdvancesAndNoExpansionIndexesGetNothing) {
  // 13 positions: zero advance at 4, no-expansion at 0 and 12: ten are counted.
  Ints dx(13, 10);
  // A zero advance drops the position out of the count, so the third, sixth and eighth counted
  // positions are 3, 7 and 9.
  dx[4] = 0;
  GI::DistributeSpacingToDX(L"abcdefghijklm", 13, true, dx.data(), 23, 0, 12, nullptr);
  EXPECT_EQ(dx, (Ints{10, 12, 12, 13, 0, 12, 12, 13, 12, 13, 12, 12, 10}));
}

TEST(DistributeSpacingTest, SecondHalvesOfSurrogatePairsAreLeftAlone) {
  TWindowsVersionScope nt(true, true);
  // wchar_t holds 16 bits here, so the emoji fills positions 1 and 2, and the text is four units
  // long with three character starts.
  const std::wstring text = L"a\U0001F600c";
  Ints dx{10, 10, 0, 10};
  GI::DistributeSpacingToDX(text.data(), 4, true, dx.data(), 3, -1, -1, nullptr);
  EXPECT_EQ(dx, (Ints{11, 11, 0, 11}));
  Ints ce{10, 10, 0, 10};
  TRecordingGraphicInterface::ApplyCharExtraToDX(text.data(), 4, true, ce.data(), 2);
  EXPECT_EQ(ce, (Ints{12, 12, 0, 12}));
}

// Three extra units over three starts leave the mark's advance of 3 as it was, although it is not
// zero. Outside the NT family four positions share the extra, so four units are needed to give one
// to each.
TEST(DistributeSpacingTest, CombiningMarksAreNotCharacterStarts) {
  const std::wstring text = L"ae\u0301b";
  {
    TWindowsVersionScope nt(true, true);
    Ints dx{10, 10, 3, 10};
    GI::DistributeSpacingToDX(text.data(), 4, true, dx.data(), 3, -1, -1, nullptr);
    EXPECT_EQ(dx, (Ints{11, 11, 3, 11}));
  }
  {
    TWindowsVersionScope win9x(false, false);  // outside the NT family every position counts
    Ints dx{10, 10, 3, 10};
    GI::DistributeSpacingToDX(text.data(), 4, true, dx.data(), 4, -1, -1, nullptr);
    EXPECT_EQ(dx, (Ints{11, 11, 4, 11}));
  }
}

TEST(CharacterStartsTest, AreClusterStartsOnEverySystem) {
  TWindowsVersionScope nt(true, true);
  // Combining marks and the second half of a surrogate pair start no character.
  const std::wstring text = L"ae\u0301\u0302b\U0001F600c";
  const std::vector<bool> starts =
      GI::GetCharacterStarts(text.data(), static_cast<int>(text.size()), true);
  EXPECT_EQ(starts, (std::vector<bool>{true, true, false, false, true, true, false, true}));
  EXPECT_EQ(GI::GetCharacterStarts("abc", 3, false), std::vector<bool>(3, true));
  // Without text to examine, both positions are taken as starts.
  EXPECT_EQ(GI::GetCharacterStarts(nullptr, 2, true), std::vector<bool>(2, true));
}

// Zero and negative advances stay as they are whatever the extra. A positive one is not brought
// below 1: with -4, an advance of 10 becomes 6, but 5, 4 and 3 all become 1.
TEST(CharExtraTest, ExtraIsCappedByTheAdvance) {
  struct Row {
    int extra;
    Ints before, after;
  };
  const Row rows[] = {
      {3, {10, 0, 1, -2}, {13, 0, 4, -2}},
      {-4, {10, 5, 4, 3, 1, 0}, {6, 1, 1, 1, 1, 0}},
      {-10, {10, 11}, {1, 1}},
      {0, {10, 0}, {10, 0}},
      // A stored spacing at either end of the range: advances and the delta saturate.
      {INT32_MAX, {10, 0, 5}, {INT32_MAX, 0, INT32_MAX}},
      {INT32_MIN, {10, 0}, {1, 0}},
  };
  for (const Row& r : rows) {
    Ints dx = r.before;
    int n = static_cast<int>(dx.size());
    int delta =
        TRecordingGraphicInterface::GetCharExtraWidthDelta(nullptr, n, true, dx.data(), r.extra);
    EXPECT_EQ(dx, r.before) << "measuring the delta changes nothing";
    TRecordingGraphicInterface::ApplyCharExtraToDX(nullptr, n, true, dx.data(), r.extra);
    EXPECT_EQ(dx, r.after) << r.extra;
    // The sums run in 64 bits because two saturated advances already exceed an int32_t; the
    // difference is then clamped like the measured delta.
    EXPECT_EQ(delta,
              SaturateToInt32(std::accumulate(r.after.begin(), r.after.end(), int64_t{0}) -
                              std::accumulate(r.before.begin(), r.before.end(), int64_t{0})));
  }
}

// Coordinates of characters with the given advances, laid left to right.
void LeftToRight(const Ints& advances, Ints& l, Ints& r, Ints& carets) {
  l.clear();
  r.clear();
  // Carets have one entry more than the characters: the left edge of the first, then the right
  // edge of each.
  carets = {0};
  int x = 0;
  for (int w : advances) {
    l.push_back(x);
    x += w;
    r.push_back(x);
    carets.push_back(x);
  }
}

// Spreading stored edges must give the same layout as spreading the advances and laying them out
// afterwards. The text has spaces at 2 and 6 and a zero-wide position at 4; index 7 is excluded
// when spreading over characters.
TEST(CoordinateSpreadingTest, AgreesWithSpreadingTheAdvances) {
  const std::wstring text = L"ab c\u00ADd e";
  const Ints advances{10, 10, 4, 10, 0, 10, 4, 10};
  const int n = static_cast<int>(text.size());
  for (int extra : {23, -7, 3, 1, 0, 40}) {
    for (bool spaces : {true, false}) {
      Ints dx = advances;
      if (spaces)
        GI::ExpandSpacesInDX(text.data(), n, true, dx.data(), 2, extra, nullptr);
      else
        GI::DistributeSpacingToDX(text.data(), n, true, dx.data(), extra, -1, 7, nullptr);
      Ints wantL, wantR, wantCarets;
      LeftToRight(dx, wantL, wantR, wantCarets);

      // Each round starts again from unspread coordinates, since the calls below edit the arrays
      // in place.
      Ints l, r, carets;
      LeftToRight(advances, l, r, carets);
      if (spaces)
        GI::ExpandSpacesInCoords(text.data(), n, true, l.data(), r.data(), carets.data(), 2, extra);
      else
        GI::DistributeSpacingInCoords(text.data(), n, true, l.data(), r.data(), carets.data(),
                                      extra, -1, 7);
      EXPECT_EQ(l, wantL) << extra << (spaces ? " spaces" : " characters");
      EXPECT_EQ(r, wantR) << extra;
      EXPECT_EQ(carets, wantCarets) << extra;
    }
  }
}

TEST(CoordinateSpreadingTest, WideningMovesOnlyGreaterCoordinates) {
  // Right-to-left pair: "b" (logical 1) left of "a"; the space between them at 10..14.
  Ints l{14, 0, 10};
  Ints r{24, 10, 14};
  GI::ExpandSpacesInCoords(L"ab ", 3, true, l.data(), r.data(), nullptr, 1, 6);
  // The space begins at 10, so edges above 10 move by 6: its right edge and both edges of "a". Its
  // own left edge, equal to 10, stays, as does "b".
  EXPECT_EQ(l, (Ints{20, 0, 10}));
  EXPECT_EQ(r, (Ints{30, 10, 20}));
}

}  // namespace
}  // namespace lectara
