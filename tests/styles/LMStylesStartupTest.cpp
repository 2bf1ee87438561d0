// The style sheet layer's start-up order as the test executable ran it.
#include <gtest/gtest.h>

#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "styles/LMStylesStartup.h"
#include "styles/LMUniscribe.h"

namespace lectara {
namespace {

TEST(LMStylesStartupTest, FoundationStepsThenUniscribe) {
  std::vector<std::string> names;
  for (const TLMStartupStep& s : StylesStartupSteps()) names.push_back(s.Name);
  EXPECT_EQ(names, (std::vector<std::string>{LMStepThemeLibrary, LMStepClipboardFormats,
                                             LMStepWindowsVersion, LMStepUniscribe}));
  EXPECT_TRUE(LMIsStarted());
  EXPECT_TRUE(UniscribeLoaded());
  EXPECT_TRUE(WindowsIsNT);
  EXPECT_NE(LMFClipboardFormat, 0);
}

}  // namespace
}  // namespace lectara
