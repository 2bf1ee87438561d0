// Resolutions read through the graphic interface, pictures drawn scaled to a device, styled
// lines and joining lines drawn through the interface, and outline metrics read through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingGraphicInterface.h"
#include "WinCanvasFixture.h"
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

// Every format of every table cell fills a record: the GDI interface must answer the screen's
// figures without making a screen device context each time.
class TCountingScreenInterface : public TLMWinGraphicInterface {
 public:
  int ScreenCanvasesMade = 0;
  TCanvas* CreateScreenCanvas() override {
    ++ScreenCanvasesMade;
    return TLMWinGraphicInterface::CreateScreenCanvas();
  }
};

TEST(FillScreenAndDeviceTest, GdiInterfaceReadsRealDevicesWithoutAScreenCanvasEachTime) {
  TCountingScreenInterface gi;
  TBitmap bmp(4, 4, TPixelFormat::pf32bit);
  TWindowDC screen;
  TLMScreenAndDevice first;
  FillScreenAndDevice(first, bmp.GetCanvas(), gi);  // the process's first question may make one
  gi.ScreenCanvasesMade = 0;
  for (int i = 0; i < 3; ++i) {
    TLMScreenAndDevice sd;
    FillScreenAndDevice(sd, bmp.GetCanvas(), gi);
    EXPECT_EQ(sd.ppixScreen, ::GetDeviceCaps(screen.Get(), LOGPIXELSX));
    EXPECT_EQ(sd.ppiyScreen, ::GetDeviceCaps(screen.Get(), LOGPIXELSY));
    EXPECT_EQ(sd.ppixDevice, ::GetDeviceCaps(bmp.GetCanvas().GetHandle(), LOGPIXELSX));
    EXPECT_EQ(sd.ppiyDevice, ::GetDeviceCaps(bmp.GetCanvas().GetHandle(), LOGPIXELSY));
  }
  EXPECT_EQ(gi.ScreenCanvasesMade, 0);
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

class StyledLinesTest : public test::WinCanvasTest {
 protected:
  TLMWinGraphicInterface FGI;
  // The pixel as a colour value (red in the low byte).
  uint32_t At(int x, int y) {
    const uint32_t rgb = Pixel(x, y);
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
  }
};

TEST_F(StyledLinesTest, PaintsThePieces) {
  DrawStyledHorizontalLine(FCanvas, 0x0000FF, lmslSolid, 1, 0, 10, 2, 0, FGI);
  DrawStyledHorizontalLine(FCanvas, 0xFF0000, lmslDashed, 0, 0, 9, 6, 0, FGI);
  DrawStyledHorizontalLine(FCanvas, 0x00FF00, lmslDotted, 3, 0, 20, 8, 0, FGI);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(At(x, 2), 0x0000FFu) << x;
  EXPECT_EQ(At(10, 2), 0xFFFFFFu);
  for (int x = 0; x < 9; ++x) EXPECT_EQ(At(x, 6), x % 2 == 0 ? 0xFF0000u : 0xFFFFFFu) << x;
  EXPECT_EQ(At(0, 5), 0xFFFFFFu);
  EXPECT_EQ(At(0, 3), 0xFFFFFFu);
  // Dots 3 thick as circles of diameter 4 at x = 0, 6, 12: their centres are painted.
  for (int x : {1, 2, 7, 8, 13, 14}) EXPECT_EQ(At(x, 8), 0x00FF00u) << x;
  for (int x : {4, 5, 10, 11, 16, 17, 18, 19}) EXPECT_EQ(At(x, 8), 0xFFFFFFu) << x;
  EXPECT_EQ(FCanvas.GetPen().GetStyle(), TPenStyle::psInsideFrame);
  EXPECT_EQ(FCanvas.GetBrush().GetStyle(), TBrushStyle::bsClear);
}

TEST(StyledLines, EveryPieceAndJoiningLineGoesThroughTheGraphicInterface) {
  TCanvas canvas;
  test::TRecordingGraphicInterface gi;
  using TSegment = test::TRecordingGraphicInterface::Segment;
  DrawStyledHorizontalLine(canvas, clRed, lmslSolid, 1, 0, 10, 2, 0, gi);
  EXPECT_EQ(gi.Segments, (std::vector<TSegment>{{{0, 2}, {10, 2}}}));
  // Dashes 2 thick every 4 pixels, filled with the brush alone.
  DrawStyledHorizontalLine(canvas, clBlue, lmslDashed, 2, 0, 9, 6, 0, gi);
  ASSERT_EQ(gi.Fills.size(), 3u);
  const TRect dashes[] = {{0, 5, 2, 7}, {4, 5, 6, 7}, {8, 5, 9, 7}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(gi.Fills[i].rect, dashes[i]) << i;
    EXPECT_EQ(gi.Fills[i].color, clBlue);
    EXPECT_EQ(gi.Fills[i].brush, TBrushStyle::bsSolid);
    EXPECT_EQ(gi.Fills[i].pen, TPenStyle::psClear);
  }
  gi.Segments.clear();
  DrawLineBetweenRects(0, 0, 10, 10, 20, 30, 5, 5, canvas, gi);
  EXPECT_EQ(gi.Segments, (std::vector<TSegment>{{{10, 10}, {20, 30}}}));
}

TEST_F(StyledLinesTest, OutlineMetricsOfATrueTypeFont) {
  const std::vector<uint8_t> block = GetOutlineTextMetricsBlock(FCanvas, FGI);
  ASSERT_GE(block.size(), sizeof(OUTLINETEXTMETRICW));
  const auto* metrics = reinterpret_cast<const OUTLINETEXTMETRICW*>(block.data());
  EXPECT_EQ(metrics->otmSize, block.size());
  EXPECT_GE(metrics->otmsUnderscoreSize, 1u);
}

}  // namespace
}  // namespace lectara
