// Animated pictures in a viewer the DLL opened: the frames change on screen, and a viewer
// closed while its picture plays leaves nothing running or allocated.
#include <algorithm>

#include "common/GdiObjects.h"
#include "plugin/PluginDocuments.h"
#include "plugin/PluginHost.h"

namespace lectara::test {
namespace {

// Screenshot pixels (0x00RRGGBB) of the palette of MakeGif.
constexpr uint32_t ShotRed = 0xFF0000, ShotBlue = 0x0000FF;

int CountPixels(const tools::TScreenshot& shot, uint32_t colour) {
  return static_cast<int>(std::count(shot.Pixels.begin(), shot.Pixels.end(), colour));
}

class AnimationTest : public PluginHostTest {
 protected:
  TTempFile FFile{L"lectara-animated.lmf"};
};

TEST_F(AnimationTest, TheFramesOfAGifChangeOnScreen) {
  FFile.Write(AnimatedDocument());
  ASSERT_NE(FHost->Open(FFile.Path()), nullptr);
  FHost->Pump();
  const tools::TScreenshot first = FHost->Screenshot();
  const int whole = AnimatedGifWidth * AnimatedGifHeight;
  const bool redFirst = CountPixels(first, ShotRed) >= whole;
  ASSERT_TRUE(redFirst || CountPixels(first, ShotBlue) >= whole) << "the picture is not shown";
  const uint32_t other = redFirst ? ShotBlue : ShotRed;
  tools::TScreenshot later;
  EXPECT_TRUE(PumpUntil([&] {
    later = FHost->Screenshot();
    return CountPixels(later, other) >= whole;
  })) << "the picture shows one frame only";
  EXPECT_TRUE(first.Pixels != later.Pixels);
}

TEST_F(AnimationTest, AViewerClosedWhileItsPictureAnimatesLeavesNothing) {
  FFile.Write(AnimatedDocument());
  auto playThenClose = [&] {
    const HWND viewer = FHost->Open(FFile.Path());
    ASSERT_NE(viewer, nullptr);
    PumpFor(150);  // a few frames
    FHost->Close();
    EXPECT_FALSE(::IsWindow(viewer));
    PumpFor(150);  // a timer of the freed viewer would fire here
  };
  playThenClose();  // first-use allocations settle
  const size_t gdi = GdiObjectCount();
  const size_t user = UserObjectCount();
  for (int i = 0; i < 10; ++i) playThenClose();
  EXPECT_EQ(GdiObjectCount(), gdi);
  EXPECT_EQ(UserObjectCount(), user);
  EXPECT_EQ(ChildWindowCount(), 0);
}

}  // namespace
}  // namespace lectara::test
