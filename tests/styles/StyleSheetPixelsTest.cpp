// The style sheet's conversions of its lengths into screen and device pixels and back.
#include <gtest/gtest.h>

#include "StyleTestHelpers.h"
#include "styles/LMStyle.h"

namespace lectara {

TEST(StyleSheetPixels, ScreenAndDevicePixelsOfBothUnits) {
  const test::TScreenPpiScope ppi(96);
  TLMStyle sheet(nullptr);
  TLMScreenAndDevice sad;
  sad.ppixScreen = sad.ppiyScreen = 96;
  sad.ppixDevice = 600;
  sad.ppiyDevice = 300;
  struct Row {
    TLMStyleUnits Units;
    TLMStyleLength Value;
    int32_t Pixels, DeviceX, DeviceY;
  };
  const Row rows[] = {
      {lmstuPixels, 20, 20, 125, 62},  // 62.5 goes to the even neighbour
      {lmstuPixels, 10, 10, 62, 31},   // 62.5, 31.25
      {lmstuPixels, -3, -3, -19, -9},  // -18.75, -9.375
      {lmstuTwips, 1440, 96, 600, 300}, {lmstuTwips, 1, 1, 1, 1},  // a thin length never vanishes
      {lmstuTwips, -1, -1, -1, -1},     {lmstuTwips, 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    sheet.Units = row.Units;
    EXPECT_EQ(sheet.GetAsPixels(row.Value), row.Pixels) << row.Value;
    EXPECT_EQ(sheet.GetAsDevicePixelsX(row.Value, &sad), row.DeviceX) << row.Value;
    EXPECT_EQ(sheet.GetAsDevicePixelsY(row.Value, &sad), row.DeviceY) << row.Value;
    EXPECT_EQ(sheet.GetAsDevicePixelsX(row.Value, nullptr), row.Pixels) << row.Value;
  }
  // An unknown device resolution leaves screen pixels.
  sad.ppixDevice = 0;
  sheet.Units = lmstuTwips;
  EXPECT_EQ(sheet.GetAsDevicePixelsX(1440, &sad), 96);
  EXPECT_EQ(sheet.PixelsToUnits(3), 45);
  sheet.Units = lmstuPixels;
  EXPECT_EQ(sheet.PixelsToUnits(3), 3);
}

}  // namespace lectara
