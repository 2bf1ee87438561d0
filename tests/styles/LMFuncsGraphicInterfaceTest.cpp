// Resolutions read through the graphic interface, and pictures drawn scaled to a device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "styles/LMFuncs.GraphicInterface.h"
#include "styles/LMWinGrIn.h"

namespace lectara {
namespace {

// Answers fixed resolutions (the screen canvas 96, any other 600 along X and 300 along Y) and
// records what it is asked to draw.
class TProbeInterface : public TLMGraphicInterface {
 public:
  TCanvas ScreenCanvas;
  int LiveScreenCanvases = 0;
  bool FailOnScreen = false;
  std::vector<std::string> Calls;

  TCanvas* CreateScreenCanvas() override {
    ++LiveScreenCanvases;
    return &ScreenCanvas;
  }
  void DestroyScreenCanvas(TCanvas*) override { --LiveScreenCanvases; }
  int GetDeviceCaps(TCanvas& Canvas, int Index) override {
    if (&Canvas == &ScreenCanvas) {
      if (FailOnScreen) throw EOSError("no screen");
      return 96;
    }
    return Index == LOGPIXELSX ? 600 : 300;
  }
  void StretchDrawGraphic(TCanvas&, const TRect& R, TGraphic& G) override {
    Calls.push_back("stretch " + G.ClassName() + " " + Describe(R));
  }
  void PrintBitmap(TCanvas&, const TRect& R, TBitmap&) override {
    Calls.push_back("print " + Describe(R));
  }

 private:
  static std::string Describe(const TRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
           "," + std::to_string(r.Bottom);
  }
};

TEST(FillScreenAndDeviceTest, DeviceFromTheCanvasScreenFromAScreenCanvas) {
  TProbeInterface gi;
  TCanvas device;
  TLMScreenAndDevice sd;
  sd.LeftMargin = 7;
  sd.RightMargin = 9;
  FillScreenAndDevice(sd, device, gi);
  EXPECT_EQ(sd, (TLMScreenAndDevice{96, 96, 600, 300, 7, 9}));
  EXPECT_EQ(gi.LiveScreenCanvases, 0);

  gi.FailOnScreen = true;
  EXPECT_THROW(FillScreenAndDevice(sd, device, gi), EOSError);
  EXPECT_EQ(gi.LiveScreenCanvases, 0);  // freed on the exception too
}

TEST(FillScreenAndDeviceTest, GdiInterfaceReadsRealDevices) {
  TLMWinGraphicInterface gi;
  TBitmap bmp(4, 4, TPixelFormat::pf32bit);
  TLMScreenAndDevice sd;
  FillScreenAndDevice(sd, bmp.GetCanvas(), gi);
  TWindowDC screen;
  EXPECT_EQ(sd.ppixScreen, ::GetDeviceCaps(screen.Get(), LOGPIXELSX));
  EXPECT_EQ(sd.ppiyDevice, ::GetDeviceCaps(bmp.GetCanvas().GetHandle(), LOGPIXELSY));
}

TEST(DrawGraphicScaledTest, SizesStretchingAndBitmapsOnly) {
  TProbeInterface gi;
  TCanvas canvas;
  TBitmap bmp(10, 20, TPixelFormat::pf24bit);
  TMetafile metafile;
  const TLMScreenAndDevice sd{100, 100, 200, 300, 0, 0};
  struct Row {
    int width, height;
    const TLMScreenAndDevice* sd;
    TGraphic* graphic;
    bool stretch;
    const char* expected;  // empty: nothing drawn
  };
  const Row rows[] = {
      {-1, -1, nullptr, &bmp, false, "print 5,6,15,26"},
      {-1, 8, &sd, &bmp, false, "print 5,6,25,30"},  // the position stays, the size scales
      {4, -1, nullptr, &bmp, true, "stretch TBitmap 5,6,9,26"},
      {30, 40, &sd, &metafile, true, "stretch TMetafile 5,6,65,126"},
      {30, 40, nullptr, &metafile, false, ""},
  };
  for (const Row& r : rows) {
    gi.Calls.clear();
    DrawGraphicScaled(canvas, 5, 6, r.width, r.height, r.sd, *r.graphic, r.stretch, gi);
    if (*r.expected)
      EXPECT_EQ(gi.Calls, std::vector<std::string>{r.expected});
    else
      EXPECT_TRUE(gi.Calls.empty());
  }
}

}  // namespace
}  // namespace lectara
