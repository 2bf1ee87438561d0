// The engine-wide resolution override in front of the screen's own resolution.
#include <gtest/gtest.h>

#include "foundation/LMScreen.h"
#include "platform/Forms.h"

namespace lectara {
namespace {

TEST(ScreenResolutionTest, OverrideReplacesTheScreenOnlyWhenPositive) {
  const int32_t saved = PixelsPerInchOverride;
  EXPECT_EQ(PixelsPerInchOverride, 0);
  EXPECT_EQ(ScreenPixelsPerInch(), Screen.GetPixelsPerInch());
  PixelsPerInchOverride = 144;
  EXPECT_EQ(ScreenPixelsPerInch(), 144);
  PixelsPerInchOverride = -5;
  EXPECT_EQ(ScreenPixelsPerInch(), Screen.GetPixelsPerInch());
  PixelsPerInchOverride = saved;
}

}  // namespace
}  // namespace lectara
