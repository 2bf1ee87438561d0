// The platform's pointer list.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Classes.h"

using namespace lectara;

// After the deletion the list holds b and c, so 2 is the first index past the end; reading,
// inserting and deleting out of range each throw EListError.
TEST(TList, AddInsertDeleteAndIndexErrors) {
  TList list;
  int a = 1, b = 2, c = 3;
  list.Add(&a);
  list.Add(&c);
  list.Insert(1, &b);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[1], &b);
  list.Delete(0);
  EXPECT_EQ(list[0], &b);
  EXPECT_THROW(list.Get(2), EListError);
  EXPECT_THROW(list.Insert(5, &a), EListError);
  EXPECT_THROW(list.Delete(-1), EListError);
}

TEST(TList, CountAndCapacityErrorsNameTheirBound) {
  TList list;
  list.Add(nullptr);
  list.Add(nullptr);
  try {
    // Two null entries count like others, so a capacity of 1 cannot hold them. The message names
    // the capacity asked for, not the count.
    list.SetCapacity(1);
    ADD_FAILURE();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), L"List capacity out of bounds (1)");
  }
  try {
    list.SetCount(-1);
    ADD_FAILURE();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), L"List count out of bounds (-1)");
  }
  try {
    list.Get(2);
    ADD_FAILURE();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), L"List index out of bounds (2)");
  }
  // Going from 2 entries to 4 fills the new slots with null, so index 3 becomes readable.
  list.SetCount(4);
  EXPECT_EQ(list.Get(3), nullptr);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(TList, ACapacityCutToTheCountKeepsTheEntriesAndTheListGrowsAgain) {
  // Sized once and never resized, since the list keeps the addresses of its elements.
  std::vector<int> values(1000);
  TList list;
  for (int& v : values) list.Add(&v);
  ASSERT_GT(list.Capacity(), list.Count());
  // Capacity now equals the count, so the next Add finds no free slot and has to grow the list
  // again without losing the 1000 pointers.
  list.SetCapacity(list.Count());
  EXPECT_EQ(list.Capacity(), 1000);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(list[i], &values[static_cast<size_t>(i)]) << i;
  int extra = 0;
  list.Add(&extra);
  // The insertion shifts each entry up by one: values[0] moves to index 1, and the extra added at
  // 1000 moves to 1001.
  list.Insert(0, &extra);
  EXPECT_EQ(list.Count(), 1002);
  EXPECT_EQ(list[1], &values[0]);
  EXPECT_EQ(list[1001], &extra);
}

TEST(TList, SortOrdersByTheCompareFunctionKeepingEqualEntriesInOrder) {
  struct Entry {
    int key;
    int tag;
  };
  // The tag is the insertion position. Sorted by key, the pairs become (1,1), (1,4), (2,3), (3,0),
  // (3,2); a sort that is not stable could swap tags 1 and 4, or 0 and 2.
  Entry entries[] = {{3, 0}, {1, 1}, {3, 2}, {2, 3}, {1, 4}};
  TList list;
  for (Entry& e : entries) list.Add(&e);
  list.Sort(
      [](void* a, void* b) { return static_cast<Entry*>(a)->key - static_cast<Entry*>(b)->key; });
  const int expectedTags[] = {1, 4, 3, 0, 2};
  for (int i = 0; i < list.Count(); ++i)
    EXPECT_EQ(static_cast<Entry*>(list[i])->tag, expectedTags[i]);
}

TEST(TList, DeleteRangeRemovesTheSlotsInOneMoveAndChecksTheRange) {
  int v[6] = {0, 1, 2, 3, 4, 5};
  auto filled = [&](TList& list) {
    list.Clear();
    for (int& x : v) list.Add(&x);
  };
  TList list;
  filled(list);
  // Three slots from index 1 hold v[1] to v[3], so v[4] and v[5] close up behind v[0].
  list.DeleteRange(1, 3);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], &v[0]);
  EXPECT_EQ(list[1], &v[4]);
  EXPECT_EQ(list[2], &v[5]);
  list.DeleteRange(1, 0);  // nothing, even at the end
  list.DeleteRange(3, 0);
  EXPECT_EQ(list.Count(), 3);
  list.DeleteRange(0, 3);
  EXPECT_EQ(list.Count(), 0);

  struct TBad {
    int Index, Count;
    const wchar_t* Message;
  };
  // A range running past the end is reported by 6, the first index beyond the six entries, however
  // far it runs. A negative count is reported by its own value. In the last row 1 + 0x7FFFFFFF
  // does not fit an int, so a check adding the two as ints would overflow.
  const TBad bad[] = {{-1, 1, L"List index out of bounds (-1)"},
                      {6, 1, L"List index out of bounds (6)"},
                      {4, 3, L"List index out of bounds (6)"},
                      {2, -1, L"List index out of bounds (-1)"},
                      {1, 0x7FFFFFFF, L"List index out of bounds (6)"}};
  for (const TBad& b : bad) {
    filled(list);
    try {
      list.DeleteRange(b.Index, b.Count);
      ADD_FAILURE() << b.Index << "," << b.Count;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), b.Message);
    }
    EXPECT_EQ(list.Count(), 6) << "a refused range removes nothing";
  }
}

TEST(CheckedCast, PassesNilAndMatchingClassesAndRaisesForOthers) {
  TMemoryStream stream;
  TObject* object = &stream;
  // The pointer's static type is TObject, so the cast has to decide by the class of the object it
  // points to.
  EXPECT_EQ(CheckedCast<TStream>(object), &stream);
  EXPECT_EQ(CheckedCast<TCustomMemoryStream>(static_cast<const TObject*>(object)), &stream);
  EXPECT_EQ(CheckedCast<TStream>(static_cast<TObject*>(nullptr)), nullptr);
  try {
    CheckedCast<THandleStream>(object);
    ADD_FAILURE();
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), L"Invalid class typecast");
  }
}
