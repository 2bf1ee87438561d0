// Character ranges: their x ranges and the clip region that paints only them.
#include <gtest/gtest.h>

#include "RecordingGraphicInterface.h"

namespace lectara {
namespace {

using test::TCountedGlyphData;
using test::TRecordingGraphicInterface;

// Flattens the linked list that starts at coords into left/right pairs. The head record lives in
// the caller and is listed unconditionally, so the result is never empty. Later records are owned
// through PNext, hence the raw pointer is used just to walk them.
std::vector<std::pair<int, int>> Ranges(const TLMCoordRangeRecord& coords) {
  std::vector<std::pair<int, int>> out;
  for (const TLMCoordRangeRecord* p = &coords; p; p = p->PNext.get())
    out.emplace_back(p->Left, p->Right);
  return out;
}

// Both ends of a range are inclusive: with the default 10 per character, from 1 to 3 covers
// characters 1, 2 and 3 and gives 10..40. A merge can grow a range on either side: 40..50 followed
// by 30..40 becomes 30..50, and 20..50 followed by 50..60 becomes 20..60.
TEST(TextRangeCoordsTest, TouchingRangesMergeApartOnesChainInLogicalOrder) {
  using V = std::vector<std::pair<int, int>>;
  struct Row {
    V coords;  // per character; empty = left to right, 10 each
    int from, to;
    V expected;
  };
  const Row rows[] = {
      {{}, 1, 3, {{10, 40}}},
      {{}, 2, 2, {{20, 30}}},
      // Right-to-left run "cde" inside left-to-right text: logical 2..4 shown at 40..10.
      // Each character merges with the last range only: 1 (10..20) stays apart from 2..4.
      {{{0, 10}, {10, 20}, {40, 50}, {30, 40}, {20, 30}, {50, 60}}, 1, 4, {{10, 20}, {20, 50}}},
      {{{0, 10}, {10, 20}, {40, 50}, {30, 40}, {20, 30}, {50, 60}}, 2, 5, {{20, 60}}},
      // Reordered pieces that do not touch stay apart.
      {{{50, 60}, {0, 10}, {30, 40}, {60, 70}}, 0, 3, {{50, 60}, {0, 10}, {30, 40}, {60, 70}}},
      {{{50, 60}, {0, 10}, {30, 40}, {60, 70}}, 0, 2, {{50, 60}, {0, 10}, {30, 40}}},
      // Indexes outside the text are kept inside it.
      {{}, -3, 99, {{0, 60}}},
  };
  for (const Row& r : rows) {
    // A new recorder for each row, so that the single glyph call checked below belongs to this
    // row.
    TRecordingGraphicInterface gi;
    gi.Coords = r.coords;
    TCanvas canvas;
    TLMCoordRangeRecord coords;
    // The trailing numbers 2, 8, 1 and 4 differ from one another, so the checks below would notice
    // two of them being swapped on the way to the glyph call.
    gi.GetTextRangeCoords(canvas, L"abcdef", 6, 2, 8, true, true, r.from, r.to, coords, 1, 4);
    EXPECT_EQ(Ranges(coords), r.expected) << r.from << ".." << r.to;
    ASSERT_EQ(gi.GlyphCalls.size(), 1u);
    EXPECT_FALSE(gi.GlyphCalls[0].needDX);
    EXPECT_TRUE(gi.GlyphCalls[0].needCoords);
    EXPECT_EQ(gi.GlyphCalls[0].spaceCount, 2);
    EXPECT_EQ(gi.GlyphCalls[0].extra, 8);
    EXPECT_EQ(gi.GlyphCalls[0].leftNoExp, 1);
    EXPECT_EQ(gi.GlyphCalls[0].rightNoExp, 4);
    // The glyph data obtained for measuring must be gone by the time the call returns; the
    // coordinates have been copied out.
    EXPECT_EQ(TCountedGlyphData::Live, 0);
    // The head is a local variable, so only the chained records are released and the head's link
    // is reset to null.
    TLMGraphicInterface::FreeAdditionalCoordRangeRecords(coords);
    EXPECT_EQ(coords.PNext, nullptr);
  }
}

TEST(TextRangeRegionTest, EmptyRangeLeavesTheClipAlone) {
  TRecordingGraphicInterface gi;
  TCanvas canvas;
  // With inclusive ends, 2..1 is the empty range, while 1..1 would still be one character. The
  // call answers false before measuring anything.
  EXPECT_FALSE(gi.ApplyTextRangeRegion(canvas, canvas, L"abc", 3, 0, 0, true, false, 2, 1, 0, 0, 0,
                                       10, -1, -1));
  EXPECT_TRUE(gi.ClipCalls.empty());
  EXPECT_TRUE(gi.GlyphCalls.empty());
}

TEST(TextRangeRegionTest, SingleRangeIsOneRectangle) {
  struct Row {
    int from, to, left, textLeft;
    std::string call;
  };
  // Measured coordinates are shifted by textLeft: characters 1..2 lie at 10..30, so the clip is
  // 110..130. A range containing character 0 starts at left instead, which adds 90..100; when left
  // equals textLeft there is no strip to add.
  const Row rows[] = {
      {1, 2, 90, 100, "IntersectClipRect 110,5,130,20"},  // inside the text
      {0, 1, 90, 100, "IntersectClipRect 90,5,120,20"},   // from the start: the strip too
      {0, 1, 100, 100, "IntersectClipRect 100,5,120,20"},
  };
  for (const Row& r : rows) {
    TRecordingGraphicInterface gi;
    // Two canvases, so that the address check below can tell the measuring one from the one being
    // clipped.
    TCanvas canvas, ref;
    EXPECT_TRUE(gi.ApplyTextRangeRegion(canvas, ref, L"abcd", 4, 0, 0, true, false, r.from, r.to,
                                        r.left, r.textLeft, 5, 20, -1, -1));
    EXPECT_EQ(gi.ClipCalls, (std::vector<std::string>{r.call}));
    EXPECT_EQ(gi.GlyphCalls.at(0).canvas, &ref) << "measured on the reference canvas";
  }
}

TEST(TextRangeRegionTest, SeveralRangesUniteInsideThePreviousClipAndFreeEveryRegion) {
  TRecordingGraphicInterface gi;
  gi.Coords = {{50, 60}, {0, 10}, {30, 40}, {60, 70}};
  TCanvas canvas;
  // The edge at 135 cuts through the third character's 130..140, so one character gives both a
  // painted and an unpainted probe.
  gi.Current = {true, {Rect(0, 0, 135, 100)}};  // clip in force before: x below 135
  EXPECT_TRUE(gi.ApplyTextRangeRegion(canvas, canvas, L"abcd", 4, 0, 0, true, true, 0, 2, 90, 100,
                                      5, 20, -1, -1));
  // Ranges at the text's left 100: 150..160, 100..110, 130..140, and the strip 90..100.
  struct Probe {
    int x;
    bool painted;
  };
  // The strip at 95 is painted because character 0 is in the range, although that character itself
  // is displayed at 150..160.
  const Probe probes[] = {
      {95, true},   {105, true},  {115, false},
      {132, true},  {137, false},  // third character, but outside the clip in force before
      {155, false},                // first character, likewise
  };
  for (const Probe& p : probes) EXPECT_EQ(gi.Paints(p.x, 10), p.painted) << p.x;
  EXPECT_FALSE(gi.Paints(105, 25)) << "vertical extent";
  EXPECT_EQ(gi.LiveRegions(), 0);
  // Checked apart from the live count, which alone need not reveal a region released twice.
  EXPECT_EQ(gi.DoubleFrees, 0);
  EXPECT_EQ(TCountedGlyphData::Live, 0);
}

TEST(TextRangeRegionTest, WithoutPreviousClipTheUnionIsTheClip) {
  TRecordingGraphicInterface gi;
  gi.Coords = {{50, 60}, {0, 10}, {30, 40}};
  TCanvas canvas;
  // left equals textLeft here, so no strip is added. The probes sit on both sides of each edge:
  // right edges are exclusive, so 109 is painted and 110 is not.
  EXPECT_TRUE(gi.ApplyTextRangeRegion(canvas, canvas, L"abc", 3, 0, 0, true, true, 0, 2, 100, 100,
                                      0, 10, -1, -1));
  for (int x : {100, 109, 130, 139, 150, 159}) EXPECT_TRUE(gi.Paints(x, 5)) << x;
  for (int x : {99, 110, 129, 140, 149, 160}) EXPECT_FALSE(gi.Paints(x, 5)) << x;
  EXPECT_EQ(gi.LiveRegions(), 0);
}

TEST(TextRangeRegionTest, SavedRegionsAreFreedWhenAnOperationFails) {
  // The exception is raised at two different union calls, so cleanup is tested at different stages
  // of building the region.
  for (int failing : {0, 1}) {
    TRecordingGraphicInterface gi;
    gi.Coords = {{50, 60}, {0, 10}, {30, 40}};
    gi.ThrowOnUnionCall = failing;
    TCanvas canvas;
    EXPECT_THROW(gi.ApplyTextRangeRegion(canvas, canvas, L"abc", 3, 0, 0, true, true, 0, 2, 90, 100,
                                         0, 10, -1, -1),
                 Exception);
    // Proves that regions had been created before the failure; otherwise a live count of zero
    // would say nothing about cleanup.
    EXPECT_GE(gi.Regions.size(), 2u);
    EXPECT_EQ(gi.LiveRegions(), 0) << "failing union " << failing;
    EXPECT_EQ(gi.DoubleFrees, 0);
  }
}

}  // namespace
}  // namespace lectara
