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
