// The style sheet layer's start-up order as the test executable ran it.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "styles/LMStyle.h"
#include "styles/LMStylesStartup.h"
#include "styles/LMUniscribe.h"

namespace lectara {
namespace {

TEST(LMStylesStartupTest, FoundationStepsThenUniscribe) {
  std::vector<std::string> names;
  for (const TLMStartupStep& s : StylesStartupSteps()) names.push_back(s.Name);
  EXPECT_EQ(names, (std::vector<std::string>{LMStepThemeLibrary, LMStepClipboardFormats,
                                             LMStepWindowsVersion, LMStepFormatCanvasScale,
                                             LMStepUniscribe}));
  EXPECT_TRUE(LMIsStarted());
  EXPECT_TRUE(UniscribeLoaded());
  EXPECT_TRUE(WindowsIsNT);
  EXPECT_NE(LMFClipboardFormat, 0);
}

// The start-up step that sizes the measuring canvas, run as the library's start-up runs it,
// for each system family; the values of this run are put back afterwards.
TEST(LMStylesStartupTest, FormatCanvasScaleFollowsTheSystemFamily) {
  EXPECT_EQ(FormatCanvasScale, 100);
  EXPECT_EQ(FormatCanvasPixelsPerInch, 9600);
  const TLMStartupSteps steps = StylesStartupSteps();
  const auto step = std::find_if(steps.begin(), steps.end(), [](const TLMStartupStep& s) {
    return s.Name == LMStepFormatCanvasScale;
  });
  ASSERT_NE(step, steps.end());
  ASSERT_TRUE(step->Init);
  struct TCase {
    bool NT;
    int32_t Scale, PixelsPerInch;
  };
  const bool wasNT = WindowsIsNT;
  const TLMScopeExit restore([wasNT] {
    WindowsIsNT = wasNT;
    SetFormatCanvasScaleForSystem(wasNT);
  });
  for (const TCase& c : {TCase{false, 10, 960}, TCase{true, 100, 9600}}) {
    WindowsIsNT = c.NT;
    step->Init();
    EXPECT_EQ(FormatCanvasScale, c.Scale) << "NT " << c.NT;
    EXPECT_EQ(FormatCanvasPixelsPerInch, c.PixelsPerInch) << "NT " << c.NT;
    EXPECT_EQ(ScaleToFormatCanvas(7, true), 7 * c.Scale) << "NT " << c.NT;
  }
}

}  // namespace
}  // namespace lectara
