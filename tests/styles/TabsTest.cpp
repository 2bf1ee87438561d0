// Tab stops: kept sorted through every change (also while read from a stream), searched,
// intersected, merged, deleted by position, compared, named and converted.
#include <gtest/gtest.h>

#include <vector>

#include "StyleTestHelpers.h"
#include "common/StreamBytes.h"
#include "styles/LMStyle.h"

namespace lectara {
namespace {

using test::TScreenPpiScope;
using namespace testing_bytes;

// Reads the positions in index order, so one comparison with a literal list checks both the sort
// order and the number of stops.
std::vector<TLMStyleLength> Positions(const TLMTabInfos& tabs) {
  std::vector<TLMStyleLength> v;
  for (int i = 0; i < tabs.Count(); ++i) v.push_back(tabs.Items(i)->GetPosition());
  return v;
}

// The stop is added first and positioned afterwards, so SetPosition may move it to another index.
// The returned pointer still names the same stop after the move, which an index taken before it
// would not.
TLMTabInfo* AddTab(TLMTabInfos& tabs, TLMStyleLength position, TLMTabAlign align = lmtaLeft,
                   const std::wstring& leader = L"") {
  TLMTabInfo* tab = tabs.Add();
  tab->SetPosition(position);
  tab->SetAlign(align);
  tab->SetLeader(leader);
  return tab;
}

void Fill(TLMTabInfos& tabs, std::initializer_list<TLMStyleLength> positions) {
  for (TLMStyleLength p : positions) AddTab(tabs, p);
}

}  // namespace

TEST(Tabs, ChangingAPositionReSortsTheStops) {
  TLMTabInfos tabs(nullptr);
  Fill(tabs, {300, 20, 100});
  EXPECT_EQ(Positions(tabs), (std::vector<TLMStyleLength>{20, 100, 300}));
  TLMTabInfo* moved = tabs.Items(1);
  // 50 still lies between 20 and 300, so the stop keeps index 1; the later move to 400 passes 300
  // and takes it to index 2.
  moved->SetPosition(50);
  EXPECT_EQ(Positions(tabs), (std::vector<TLMStyleLength>{20, 50, 300}));
  EXPECT_EQ(moved->GetIndex(), 1);
  moved->SetPosition(400);
  EXPECT_EQ(Positions(tabs), (std::vector<TLMStyleLength>{20, 300, 400}));
  EXPECT_EQ(moved->GetIndex(), 2);
  // A stop added at 0 behind later stops goes to the front at once.
  TLMTabInfo* added = tabs.Add();
  EXPECT_EQ(added->GetIndex(), 0);
  // Every change above triggered its own sort; a count above zero here would mean an update was
  // begun and not ended.
  EXPECT_EQ(tabs.UpdateCount(), 0);
}

TEST(Tabs, ReadingFromAStreamSortsAsPositionsArrive) {
  TLMTabInfos tabs(nullptr);
  AddTab(tabs, 300, lmtaRight, L".");
  AddTab(tabs, 20, lmtaCenter);
  AddTab(tabs, 100);
  TMemoryStream s;
  TWriter(s).WriteCollection(tabs);
  // The written order is sorted; Position is written also when 0, Align and Leader only
  // when set.
  const std::vector<uint8_t> expected = Cat({
      {14, 1},
      Str("Align"),
      {7},
      Str("lmtaCenter"),
      Str("Position"),
      {2, 20},
      {0, 1},
      Str("Position"),
      {2, 100},
      {0, 1},
      Str("Align"),
      {7},
      Str("lmtaRight"),
      Str("Position"),
      {3, 0x2C, 0x01},
      Str("Leader"),
      Ascii("."),
      {0, 0},
  });
  // 20 and 100 fit the one-byte integer form (2), while 300 needs the two-byte form (3), low byte
  // first: 0x2C + 0x01 * 256 = 300.
  EXPECT_EQ(Bytes(s), expected);

  // A stream listing the stops out of order (each item's position arriving after the
  // stops already read) still yields sorted stops that keep their own alignment.
  const std::vector<uint8_t> unsorted = Cat({
      {14, 1},
      Str("Align"),
      {7},
      Str("lmtaRight"),
      Str("Position"),
      {2, 90},
      {0, 1},
      Str("Align"),
      {7},
      Str("lmtaCenter"),
      Str("Position"),
      {2, 40},
      {0, 1},
      Str("Position"),
      {2, 0},
      {0, 0},
  });
  // The stream still holds the bytes written above, so the read below relies on Load leaving just
  // the new ones, positioned at their start.
  Load(s, unsorted);
  TLMTabInfos back(nullptr);
  TReader(s).ReadCollection(back);
  EXPECT_EQ(Positions(back), (std::vector<TLMStyleLength>{0, 40, 90}));
  // In the stream Align comes before Position, so the alignment is already set when the position
  // moves the stop; it has to travel with the stop, not stay at the old index.
  EXPECT_EQ(back.Items(1)->GetAlign(), lmtaCenter);
  EXPECT_EQ(back.Items(2)->GetAlign(), lmtaRight);
}

TEST(Tabs, FindIsExactOrMinusOne) {
  TLMTabInfos empty(nullptr);
  // With no stops there is nothing to hit, and the answer must not be index 0.
  EXPECT_EQ(empty.Find(0), -1);
  TLMTabInfos one(nullptr);
  Fill(one, {70});
  EXPECT_EQ(one.Find(70), 0);
  EXPECT_EQ(one.Find(71), -1);
  TLMTabInfos many(nullptr);
  Fill(many, {-10, 20, 50, 80, 300, 720, 1440});
  struct Row {
    TLMStyleLength Position;
    int Index;
  };
  // The hits cover both ends and the middle; the misses lie below the first stop (-11), between
  // two stops (21, 719) and above the last (1441).
  const Row rows[] = {{-10, 0},  {20, 1},   {50, 2},  {80, 3},   {300, 4},  {720, 5},
                      {1440, 6}, {-11, -1}, {21, -1}, {719, -1}, {1441, -1}};
  for (const Row& row : rows) EXPECT_EQ(many.Find(row.Position), row.Index) << row.Position;
}

TEST(Tabs, IntersectKeepsOnlyStopsEqualInBoth) {
  TLMTabInfos tabs(nullptr);
  AddTab(tabs, 10);
  AddTab(tabs, 20, lmtaRight);
  AddTab(tabs, 30, lmtaLeft, L"-");
  AddTab(tabs, 40);
  TLMTabInfos other(nullptr);
  AddTab(other, 10);
  AddTab(other, 20, lmtaCenter);      // other alignment
  AddTab(other, 30, lmtaLeft, L"_");  // other leader
  AddTab(other, 50);
  tabs.Intersect(other);
  // Position alone is not enough: 20 and 30 go because of their alignment and leader, 40 has no
  // partner, and 50, found only in the other list, is not added.
  EXPECT_EQ(Positions(tabs), (std::vector<TLMStyleLength>{10}));
  // An empty list has no stop in common with anything, so the last stop goes too.
  tabs.Intersect(TLMTabInfos(nullptr));
  EXPECT_EQ(tabs.Count(), 0);
}

TEST(Tabs, AddFromOverwritesAtEqualPositionsAndAddsTheRestInOrder) {
  TLMTabInfos tabs(nullptr);
  AddTab(tabs, 100);
  AddTab(tabs, 300);
  TLMTabInfos source(nullptr);
  AddTab(source, 0, lmtaCenter);
  AddTab(source, 100, lmtaRight, L".");
  AddTab(source, 200);
  tabs.AddFrom(source);
  EXPECT_EQ(Positions(tabs), (std::vector<TLMStyleLength>{0, 100, 200, 300}));
  EXPECT_EQ(tabs.Items(0)->GetAlign(), lmtaCenter);
  EXPECT_EQ(tabs.Items(1)->GetAlign(), lmtaRight);
  EXPECT_EQ(tabs.Items(1)->GetLeader(), L".");
  // The stop at 300 has no partner in the source, so merging leaves its alignment alone.
  EXPECT_EQ(tabs.Items(3)->GetAlign(), lmtaLeft);
  // Merging the same source again finds all three positions present and overwrites them, so the
  // count stays at 4.
  tabs.AddFrom(source);
  EXPECT_EQ(tabs.Count(), 4);

  // The list names positions, not indexes. It need not be sorted, and 999, which matches no stop,
  // is passed over.
  TLMIntegerList gone;
  gone.Add(200);
  gone.Add(999);
  gone.Add(0);
  tabs.DeleteList(gone);
  EXPECT_EQ(Positions(tabs), (std::vector<TLMStyleLength>{100, 300}));
}

TEST(Tabs, EqualityLikenessAndNames) {
  TLMTabInfos a(nullptr), b(nullptr);
  AddTab(a, 100, lmtaRight, L".");
  AddTab(a, 200);
  AddTab(b, 100, lmtaRight, L".");
  AddTab(b, 200);
  EXPECT_TRUE(a.IsEqual(b));
  b.Items(0)->SetLeader(L",");
  EXPECT_FALSE(a.IsEqual(b));
  // The leader is put back so that the extra stop at 300 is the only difference behind the next
  // inequality.
  b.Items(0)->SetLeader(L".");
  AddTab(b, 300);
  EXPECT_FALSE(a.IsEqual(b));

  // Per stop: the position's weight (200 div Wht), 100 for the alignment, 50 for the leader.
  EXPECT_EQ(a.Items(0)->SimilarityValue(*b.Items(0), 1), 350);
  // 200 div 15 is 13, the remainder dropped; the 150 for alignment and leader does not depend on
  // the weight.
  EXPECT_EQ(a.Items(0)->SimilarityValue(*b.Items(0), 15), 13 + 150);
  // Each of the two stops without a partner costs 400 at weight 1, hence -800.
  EXPECT_EQ(a.SimilarityValue(TLMTabInfos(nullptr), 1), -800);
  // Two equal stops give 2 * 350 = 700, and the stop at 300 that only b has takes off 400.
  EXPECT_EQ(a.SimilarityValue(b, 1), 700 - 400);

  struct Row {
    TLMTabAlign Align;
    TLMStyleLength Position;
    const wchar_t* Leader;
    const wchar_t* Name;
  };
  // The leader is repeated six times as a whole, so a two-character leader fills twelve places; an
  // empty one drops the brackets too.
  const Row rows[] = {{lmtaLeft, 0, L"", L"left at 0"},
                      {lmtaRight, 720, L".", L"right at 720 (......)"},
                      {lmtaCenter, -15, L"-=", L"center at -15 (-=-=-=-=-=-=)"}};
  for (const Row& row : rows) {
    TLMTabInfos tabs(nullptr);
    EXPECT_EQ(AddTab(tabs, row.Position, row.Align, row.Leader)->GetDisplayName(), row.Name);
  }
}

TEST(Tabs, ConvertingUnitsMovesEveryStopOnce) {
  // At 96 pixels per inch a pixel is 1440 / 96 = 15 twips, so 100 becomes 1500. On another
  // resolution the numbers below would not hold.
  const TScreenPpiScope ppi(96);
  TLMStyle sheet(nullptr);  // pixels
  TLMTabInfos tabs(nullptr);
  Fill(tabs, {100, 200, 400});
  // Stops are re-sorted when a position changes: 100 turned into 1500 would jump past 200 and 400.
  // A plain walk by index could then convert one stop twice and miss another, which the exact
  // multiples of 15 would reveal.
  tabs.ConvertToDifferentUnits(&sheet, lmstuTwips);
  EXPECT_EQ(Positions(tabs), (std::vector<TLMStyleLength>{1500, 3000, 6000}));
  EXPECT_EQ(tabs.UpdateCount(), 0);

  TLMTabInfos copy(nullptr);
  copy.Assign(&tabs);
  EXPECT_TRUE(copy.IsEqual(tabs));
  // Assigning a single stop brings its position along, so the copy re-sorts: 1500 becomes 6000 and
  // moves behind 3000. Two stops may share a position.
  copy.Items(0)->Assign(tabs.Items(2));
  EXPECT_EQ(Positions(copy), (std::vector<TLMStyleLength>{3000, 6000, 6000}));
}

}  // namespace lectara
