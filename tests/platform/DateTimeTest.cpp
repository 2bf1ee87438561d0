// The clock override and the MS-DOS file date.
#include <gtest/gtest.h>

#include "platform/SysUtils.DateTime.h"

using namespace lectara;

TEST(DateTime, FileDatePacksTimeLowAndDateHigh) {
  struct Row {
    TDateTime when;
    uint32_t expected;
  };
  const Row rows[] = {
      // 2026-12-12 23:15:42: date (46 << 9 | 12 << 5 | 12), time (23 << 11 | 15 << 5 | 21).
      {{2026, 12, 12, 23, 15, 42, 0}, (uint32_t(46 << 9 | 12 << 5 | 12) << 16) | (23 << 11 | 15 << 5 | 21)},
      {{1980, 1, 1, 0, 0, 0, 0}, uint32_t(1 << 5 | 1) << 16},
      // Odd seconds round down to the 2-second step.
      {{2000, 2, 29, 12, 0, 1, 999}, (uint32_t(20 << 9 | 2 << 5 | 29) << 16) | (12 << 11)},
      {{1979, 12, 31, 0, 0, 0, 0}, 0},  // before the format's epoch
      {{2026, 2, 30, 0, 0, 0, 0}, 0},   // no such day
  };
  for (const Row& row : rows) EXPECT_EQ(DateTimeToFileDate(row.when), row.expected);
}

TEST(DateTime, OverrideIsAnsweredUntilReset) {
  const TDateTime fixed{2001, 5, 6, 7, 8, 10, 0};
  SetNowOverride(fixed);
  EXPECT_EQ(Now(), fixed);
  SetNowOverride(std::nullopt);
  EXPECT_GE(Now().Year, 2020);
}
