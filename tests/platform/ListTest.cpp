// The platform's pointer list.
#include <gtest/gtest.h>

#include "platform/Classes.h"

using namespace lectara;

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
  list.SetCount(4);
  EXPECT_EQ(list.Get(3), nullptr);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(TList, SortOrdersByTheCompareFunctionKeepingEqualEntriesInOrder) {
  struct Entry {
    int key;
    int tag;
  };
  Entry entries[] = {{3, 0}, {1, 1}, {3, 2}, {2, 3}, {1, 4}};
  TList list;
  for (Entry& e : entries) list.Add(&e);
  list.Sort(
      [](void* a, void* b) { return static_cast<Entry*>(a)->key - static_cast<Entry*>(b)->key; });
  const int expectedTags[] = {1, 4, 3, 0, 2};
  for (int i = 0; i < list.Count(); ++i)
    EXPECT_EQ(static_cast<Entry*>(list[i])->tag, expectedTags[i]);
}
