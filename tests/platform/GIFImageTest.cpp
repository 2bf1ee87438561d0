// The GIF picture's frames: their facts as the file gives them, decoding on demand and
// releasing, and damaged multi-frame files.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/HostileInput.h"
#include "common/TestGifs.h"
#include "platform/Graphics.h"
#include "platform/Imaging.h"

namespace lectara {
namespace {

using test::LoadGif;
using test::MakeGif;
using test::TGifFrame;

// Builds small GIFs in memory, loads them and checks the facts of their frames, the picture's
// size, and when decoded frames are held. The drawing tests paint frames on a 32-bit bitmap and
// read single pixels back here, masked to the three color bytes so that they compare with the
// color constants. DrawFrame raises the count of decoded frames and Dormant lowers it, so the
// tests check the count around those calls. The last test does the same with damaged copies of a
// valid file.
TColor PixelAt(TBitmap& bmp, int x, int y) {
  return static_cast<TColor>(::GetPixel(bmp.GetCanvas().GetHandle(), x, y) & 0xFFFFFF);
}

TEST(GIFImageTest, EachFrameKeepsItsPlaceAndItsControlExtension) {
  // After place and size come the delay, the disposal code, the transparent index (-1 for none)
  // and the pixel indexes; a final true leaves out the control extension.
  const std::vector<TGifFrame> frames = {
      {0, 0, 6, 4, 0, 1, -1, std::vector<uint8_t>(24, 1)},
      {1, 1, 2, 1, 1, 2, 3, {2, 3}},
      {2, 2, 2, 2, 0, 0, -1, {0, 1, 2, 3}, true},
      {0, 0, 1, 1, 1200, 5, -1, {1}},
      {3, 3, 1, 1, 50, 3, -1, {2}},
      {4, 0, 0, 0, 7, 2, -1, {}},
  };
  const auto gif = LoadGif(MakeGif(6, 4, frames));
  EXPECT_EQ(gif->GetWidth(), 6);
  EXPECT_EQ(gif->GetHeight(), 4);
  struct Expected {
    int Left, Top, Width, Height;
    bool Control;
    // The number as stored in the file, unscaled: 1200 stays 1200.
    int Delay;
    TGIFDisposal Disposal;
    bool Transparent, Empty;
  };
  using enum TGIFDisposal;
  const Expected expected[] = {
      {0, 0, 6, 4, true, 0, gdKeep, false, false},
      {1, 1, 2, 1, true, 1, gdRestoreBackground, true, false},
      {2, 2, 2, 2, false, 0, gdNotSpecified, false, false},    // no extension: no delay either
      {0, 0, 1, 1, true, 1200, gdNotSpecified, false, false},  // undefined disposal 5
      {3, 3, 1, 1, true, 50, gdRestorePrevious, false, false},
      {4, 0, 0, 0, true, 7, gdRestoreBackground, false, true},
  };
  // Stops the test on a wrong count, because the loop uses the frame number as an index into
  // expected.
  ASSERT_EQ(gif->GetFrameCount(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < gif->GetFrameCount(); ++i) {
    SCOPED_TRACE(i);
    const TDecodedFrame& f = gif->GetFrame(i);
    const Expected& e = expected[i];
    EXPECT_EQ((std::vector<int>{f.Left, f.Top, f.Width, f.Height}),
              (std::vector<int>{e.Left, e.Top, e.Width, e.Height}));
    EXPECT_EQ(f.HasGraphicControl, e.Control);
    EXPECT_EQ(f.Delay, e.Delay);
    EXPECT_EQ(f.Disposal, e.Disposal);
    EXPECT_EQ(f.Transparent, e.Transparent);
    EXPECT_EQ(f.Empty, e.Empty);
    // Only the first frame's pixels are held after loading.
    EXPECT_EQ(f.Pixels.Bits.empty(), i != 0);
  }
  EXPECT_TRUE(gif->GetTransparent());
  // The first frame's pixels held since loading do not count here.
  EXPECT_EQ(gif->GetDecodedFrameCount(), 0);
  // Six frames end at index 5, so 6 is the first index out of range.
  EXPECT_THROW(gif->GetFrame(6), EListError);
}

TEST(GIFImageTest, LogicalScreenReachesOverEveryFrameWithPixels) {
  struct Case {
    int ScreenWidth, ScreenHeight;
    TGifFrame Frame;
    int Width, Height;
  };
  // Each side is the larger of the screen's and the frame's far edge. In the last case the width
  // is max(2, 3 + 2) = 5, while the height stays max(2, 0 + 1) = 2.
  const Case cases[] = {
      {100, 50, {10, 10, 2, 1, 0, 0, -1, {1, 2}}, 100, 50},
      {0, 0, {1, 1, 2, 1, 0, 0, -1, {1, 2}}, 3, 2},  // no screen given: the frames' extent
      {2, 2, {3, 0, 2, 1, 0, 0, -1, {1, 2}}, 5, 2},
  };
  for (const Case& c : cases) {
    const auto gif = LoadGif(MakeGif(c.ScreenWidth, c.ScreenHeight, {c.Frame}));
    EXPECT_EQ(gif->GetWidth(), c.Width) << c.ScreenWidth;
    EXPECT_EQ(gif->GetHeight(), c.Height) << c.ScreenWidth;
  }
}

TEST(GIFImageTest, FramesAreDecodedWhenDrawnAndReleasedWhenDormant) {
  const auto gif = LoadGif(MakeGif(6, 4,
                                   {
                                       {0, 0, 6, 4, 10, 1, -1, std::vector<uint8_t>(24, 3)},
                                       {1, 1, 2, 1, 10, 2, 3, {2, 3}},
                                       {2, 2, 2, 2, 10, 0, -1, {0, 1, 2, 3}, true},
                                       {4, 0, 0, 0, 10, 0, -1, {}},
                                   }));
  TBitmap target(6, 4, TPixelFormat::pf32bit);
  TCanvas& canvas = target.GetCanvas();
  // No frame here uses yellow, so a pixel that is still yellow was not painted.
  canvas.GetBrush().SetColor(clYellow);
  canvas.FillRect(Rect(0, 0, 6, 4));

  // Frame 1 (blue, then a transparent pixel) stretched to twice its size.
  gif->DrawFrame(canvas, Rect(2, 2, 6, 4), 1);
  EXPECT_EQ(gif->GetDecodedFrameCount(), 1);
  // Two pixels stretched over x 2 to 5 cover two columns each: the blue one 2 and 3, the
  // transparent one 4 and 5.
  EXPECT_EQ(PixelAt(target, 2, 2), clBlue);
  EXPECT_EQ(PixelAt(target, 3, 3), clBlue);
  EXPECT_EQ(PixelAt(target, 4, 2), clYellow);  // the transparent pixel leaves what was there
  EXPECT_EQ(PixelAt(target, 5, 3), clYellow);

  // The rectangle alone places the frame: its own offset of (2, 2) is not added. Pixel indexes 0
  // to 3 show as red, lime, blue and white.
  gif->DrawFrame(canvas, Rect(0, 0, 2, 2), 2);
  EXPECT_EQ(gif->GetDecodedFrameCount(), 2);
  EXPECT_EQ(PixelAt(target, 0, 0), clRed);
  EXPECT_EQ(PixelAt(target, 1, 0), clLime);
  EXPECT_EQ(PixelAt(target, 0, 1), clBlue);
  EXPECT_EQ(PixelAt(target, 1, 1), clWhite);

  gif->DrawFrame(canvas, Rect(0, 0, 6, 4), 3);  // empty: nothing drawn, nothing kept
  EXPECT_EQ(gif->GetDecodedFrameCount(), 2);
  EXPECT_EQ(PixelAt(target, 5, 0), clYellow);

  gif->Dormant(1);
  EXPECT_EQ(gif->GetDecodedFrameCount(), 1);
  gif->Dormant(2);
  // Releasing a frame number out of range does nothing, whereas DrawFrame raises EListError for
  // one.
  gif->Dormant(99);
  EXPECT_EQ(gif->GetDecodedFrameCount(), 0);
  // Drawn again after release: decoded again, the same pixels.
  gif->DrawFrame(canvas, Rect(0, 0, 6, 4), 0);
  // Frame 1 left this pixel blue, so white proves that frame 0 was painted over it.
  EXPECT_EQ(PixelAt(target, 3, 3), clWhite);
  EXPECT_THROW(gif->DrawFrame(canvas, Rect(0, 0, 1, 1), 4), EListError);
  EXPECT_THROW(gif->DrawFrame(canvas, Rect(0, 0, 1, 1), -1), EListError);

  // The screen-sized pixels of one frame, transparent around it.
  const TBGRAPixels screen = gif->FramePixels(1);
  // The byte offsets below assume rows of six pixels, so another width must stop the test.
  ASSERT_EQ(screen.Width, 6);
  // Four bytes a pixel, blue first and alpha last: (1, 1) is pixel 7, so its blue is byte 28 and
  // its alpha byte 31.
  EXPECT_EQ(screen.Bits[(1 * 6 + 1) * 4 + 0], 255);  // (1, 1) blue
  EXPECT_EQ(screen.Bits[(1 * 6 + 1) * 4 + 3], 255);
  EXPECT_EQ(screen.Bits[3], 0);  // (0, 0) transparent
}

TEST(GIFImageTest, ThousandsOfFramesHoldOneDecodedFrameAtATime) {
  constexpr int kFrames = 2000;
  std::vector<TGifFrame> frames;
  for (int i = 0; i < kFrames; ++i)
    frames.push_back({i % 4, 0, 1, 1, 2, 1, -1, {static_cast<uint8_t>(i % 3)}});
  const auto gif = LoadGif(MakeGif(4, 1, frames));
  ASSERT_EQ(gif->GetFrameCount(), kFrames);
  const TColor colors[] = {clRed, clLime, clBlue};
  TBitmap target(1, 1, TPixelFormat::pf32bit);
  int mostHeld = 0;
  // 97 leaves remainder 1 when divided by 3, so the expected color changes with every draw and a
  // pixel left from the previous frame cannot pass.
  for (int i = 0; i < kFrames; i += 97) {
    gif->DrawFrame(target.GetCanvas(), Rect(0, 0, 1, 1), i);
    // Taken between the draw and the release, when the frame is still held; a final value of 1
    // also shows that draws were counted at all.
    mostHeld = std::max(mostHeld, gif->GetDecodedFrameCount());
    EXPECT_EQ(PixelAt(target, 0, 0), colors[i % 3]) << i;
    gif->Dormant(i);
  }
  EXPECT_EQ(mostHeld, 1);
  EXPECT_EQ(gif->GetDecodedFrameCount(), 0);
}

TEST(GIFImageTest, DamagedMultiFrameFilesLoadOrRaiseAndEveryFrameDrawsSafely) {
  const std::vector<uint8_t> valid =
      MakeGif(6, 4,
              {
                  {0, 0, 6, 4, 10, 1, -1, std::vector<uint8_t>(24, 1)},
                  {1, 1, 2, 1, 0, 2, 3, {2, 3}},
                  {2, 2, 2, 2, 0, 0, -1, {0, 1, 2, 3}, true},
                  {0, 3, 3, 1, 300, 3, 0, {0, 1, 2}},
              });
  // The picture pixel limit plus 16 MiB for everything else, in force until the test ends and so
  // for every mutant.
  test::TAllocationCapScope cap(kMaxPicturePixelBytes + (size_t{16} << 20));
  test::THostileReads<EInvalidGraphic> reads("multi-frame GIF");
  // Shared by all mutants; its pixels are not checked, since damage may change them in any way.
  TBitmap target(12, 8, TPixelFormat::pf32bit);
  test::ForEachMutant(
      valid, 4133, 400, [&](const std::string& how, const std::vector<uint8_t>& bytes) {
        reads.Run(how, [&] {
          const auto gif = LoadGif(bytes);
          for (int i = 0; i < gif->GetFrameCount(); ++i) {
            const TDecodedFrame& f = gif->GetFrame(i);
            // GIF stores frame sizes in 16 bits, so even a damaged file cannot give more than
            // 65535.
            EXPECT_TRUE(f.Width >= 0 && f.Width <= 65535 && f.Height >= 0 && f.Height <= 65535);
            gif->DrawFrame(target.GetCanvas(), Rect(0, 0, 12, 8), i);
            gif->Dormant(i);
          }
          // Every frame was released right after its draw, so anything still held here has leaked
          // past Dormant.
          EXPECT_EQ(gif->GetDecodedFrameCount(), 0);
          target.GetCanvas().StretchDraw(Rect(0, 0, 12, 8), *gif);
        });
      });
  EXPECT_EQ(reads.Failures(), 0);
  // Without one mutant that loads, the drawing above would never have run and the test would prove
  // little.
  EXPECT_GT(reads.Successes(), 0);
}

}  // namespace
}  // namespace lectara
