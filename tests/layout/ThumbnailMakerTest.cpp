// Thumbnails: which pictures get them, their size cap, and the resampling filter's weights
// and pixels.
#include <gtest/gtest.h>

#include <algorithm>

#include "layout/LMThumbMaker.h"
#include "platform/Imaging.h"

using namespace lectara;

namespace {

// Checks the thumbnail maker from its decisions down to its arithmetic. Most tests paint small
// 24-bit bitmaps, pass them through a local TLMResamplingThumbnailMaker and compare sizes, null
// results or raw pixels. The ResampleContributors tests skip bitmaps and inspect the weight lists
// directly, so a wrong mapping or edge rule shows apart from any drawing. Settings are changed on
// local makers only, which leaves the global maker with its start-up state for the last test,
// whatever the order of running.
class TDerivedBitmap : public TBitmap {
  LECTARA_CLASS(TDerivedBitmap)
 public:
  using TBitmap::TBitmap;
};

TClass TDerivedBitmap::StaticClass() {
  // The class gets a metaclass object of its own with TBitmap as parent, so a test can tell an
  // exact class match from an inherited one. Being static, it has the same address on every call.
  static const TMetaClass meta =
      TMetaClass::Make<TDerivedBitmap, TBitmap>("TDerivedBitmap", {}, TClassKind::ckGraphic);
  return &meta;
}

// Filled with Color, the pixels written out.
std::unique_ptr<TBitmap> Solid(int w, int h, TColor color) {
  // The format is fixed at 24 bits because PixelAt steps three bytes per pixel.
  auto bmp = std::make_unique<TBitmap>(w, h, TPixelFormat::pf24bit);
  TCanvas& canvas = bmp->GetCanvas();
  canvas.GetBrush().SetColor(color);
  canvas.FillRect(Rect(0, 0, w, h));
  ::GdiFlush();
  // The flush has to come before this: GDI may batch the fill, while PixelAt reads the scan lines
  // from memory without going through GDI.
  return bmp;
}

// The colour of a 24-bit pixel, as 0x00BBGGRR.
TColor PixelAt(TBitmap& bmp, int x, int y) {
  const auto* p = static_cast<const uint8_t*>(bmp.GetScanLine(y)) + 3 * x;
  // The bytes in memory run blue, green, red, so the first one goes to the top of the TColor.
  return p[0] << 16 | p[1] << 8 | p[2];
}

// The assertion leaves only this helper at the first wrong pixel; the calling test goes on.
void ExpectAllPixels(TBitmap& bmp, TColor color, const char* what) {
  for (int y = 0; y < bmp.GetHeight(); ++y)
    for (int x = 0; x < bmp.GetWidth(); ++x)
      ASSERT_EQ(PixelAt(bmp, x, y), color) << what << " at " << x << "," << y;
}

TEST(ThumbnailMaker, AdjustsSizesToTheCapKeepingProportions) {
  struct Row {
    int32_t W, H, ExpectedW, ExpectedH;
  };
  const Row rows[] = {
      {6000, 3000, 3000, 1500}, {3000, 3000, 3000, 3000},
      {4500, 1, 3000, 1},       {4500, 2, 3000, 1},    // 1.333... rounds to 1
      {1, 9000, 1, 3000},       {100000, 1, 3000, 1},  // never 0 on the short side
  };
  TLMResamplingThumbnailMaker maker;
  for (const Row& r : rows) {
    int32_t w = r.W, h = r.H;
    maker.AdjustThumbnailSize(w, h);
    EXPECT_EQ(w, r.ExpectedW) << r.W << "x" << r.H;
    EXPECT_EQ(h, r.ExpectedH) << r.W << "x" << r.H;
  }
}

TEST(ThumbnailMaker, RefusesWhatShouldBeDrawnAsItIs) {
  TLMResamplingThumbnailMaker maker;
  std::unique_ptr<TBitmap> keepPlain = Solid(40, 20, clRed);
  TBitmap& plain = *keepPlain;
  std::unique_ptr<TBitmap> transparent = Solid(40, 20, clRed);
  transparent->SetTransparent(true);
  TDerivedBitmap derived(40, 20, TPixelFormat::pf24bit);
  TPngImage png;
  png.Assign(&plain);
  // Width 4000 is over the default cap of 3000, and so is the requested 5000.
  TBitmap huge(4000, 2, TPixelFormat::pf24bit);
  struct Row {
    const char* What;
    TGraphic* G;
    int32_t W, H;
  };
  const Row rows[] = {
      {"equal size", &plain, 40, 20},
      {"no width", &plain, 0, 20},
      {"negative height", &plain, 20, -1},
      {"transparent bitmap", transparent.get(), 20, 10},
      {"subclass of an allowed class", &derived, 20, 10},
      {"class never allowed", &png, 20, 10},
      {"oversized picture enlarged to an oversized size", &huge, 5000, 3},
  };
  for (const Row& r : rows) EXPECT_EQ(maker.MakeThumbnail(*r.G, r.W, r.H), nullptr) << r.What;
  // The control for the rows above: the same 20x10 request succeeds for an opaque, plain TBitmap,
  // so those refusals come from transparency or class, not from the size.
  EXPECT_NE(maker.MakeThumbnail(plain, 20, 10), nullptr);

  maker.AllowThumbnailsFor(TPngImage::StaticClass());
  // Allowing twice must not leave a second entry behind: the single disallow below has to be
  // enough.
  maker.AllowThumbnailsFor(TPngImage::StaticClass());
  EXPECT_TRUE(maker.IsAllowedFor(TPngImage::StaticClass()));
  EXPECT_NE(maker.MakeThumbnail(png, 20, 10), nullptr);  // converted through a bitmap
  maker.DisallowThumbnailsFor(TPngImage::StaticClass());
  EXPECT_FALSE(maker.IsAllowedFor(TPngImage::StaticClass()));

  // A source whose 24-bit copy passes the memory cap gets none: the device stretches it.
  maker.MaxSourceBytes = 40 * 3 * 20 - 1;
  // A row takes 40 * 3 = 120 bytes, already a multiple of 4, so 20 rows need 2400 and the cap of
  // 2399 is one byte short.
  EXPECT_EQ(maker.MakeThumbnail(plain, 20, 10), nullptr);
}

TEST(ThumbnailMaker, OversizedRequestsAreFittedIntoTheCap) {
  TLMResamplingThumbnailMaker maker;
  maker.MaxThumbnailSize = 50;
  // The source is itself within the cap of 50; only the request exceeds it. The scale is 50 / 120,
  // which takes the height 40 to 16.67.
  std::unique_ptr<TBitmap> source = Solid(30, 10, clBlue);
  std::unique_ptr<TBitmap> thumb = maker.MakeThumbnail(*source, 120, 40);
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->GetWidth(), 50);
  EXPECT_EQ(thumb->GetHeight(), 17);  // 16.67
  EXPECT_EQ(thumb->GetPixelFormat(), TPixelFormat::pf24bit);
}

TEST(ThumbnailMaker, ConstantPicturesStayConstant) {
  struct Row {
    int SW, SH, DW, DH;
  };
  const Row rows[] = {
      {37, 23, 100, 50},  {37, 23, 13, 7},
      {400, 30, 100, 31}, {40, 30, 1, 15},  // one pixel wide: the source's centre, not black
      {41, 30, 17, 1},    {2, 2, 1, 1},
  };
  TLMResamplingThumbnailMaker maker;
  // Blue 48, green 200 and red 10 all differ, so swapped channels would show as well as weights
  // that do not sum to 1.
  const TColor color = 0x30C80A;
  for (const Row& r : rows) {
    std::unique_ptr<TBitmap> source = Solid(r.SW, r.SH, color);
    std::unique_ptr<TBitmap> thumb = maker.MakeThumbnail(*source, r.DW, r.DH);
    ASSERT_NE(thumb, nullptr);
    // The size is checked first because ExpectAllPixels walks the thumbnail's own dimensions and
    // would accept a wrong size.
    ASSERT_EQ(thumb->GetWidth(), r.DW);
    ASSERT_EQ(thumb->GetHeight(), r.DH);
    ExpectAllPixels(*thumb, color, (std::to_string(r.DW) + "x" + std::to_string(r.DH)).c_str());
  }
}

TEST(ThumbnailMaker, OnePixelAxisSamplesTheCentre) {
  // Left half black, right half white, one pixel in the middle red: a 1-pixel-wide thumbnail
  // of an odd width takes that pixel's column.
  std::unique_ptr<TBitmap> source = Solid(9, 4, clBlack);
  source->GetCanvas().GetBrush().SetColor(clWhite);
  source->GetCanvas().FillRect(Rect(5, 0, 9, 4));
  source->GetCanvas().GetBrush().SetColor(clRed);
  // Right and bottom edges are exclusive, so this paints column 4 alone, with four black columns
  // to its left and four white ones to its right. Averaging them would not give pure red.
  source->GetCanvas().FillRect(Rect(4, 0, 5, 4));
  ::GdiFlush();
  TLMResamplingThumbnailMaker maker;
  std::unique_ptr<TBitmap> thumb = maker.MakeThumbnail(*source, 1, 4);
  ASSERT_NE(thumb, nullptr);
  ExpectAllPixels(*thumb, clRed, "centre column");
}

TEST(ResampleContributors, EnlargingPutsTheEndColumnsOnTheEndPixels) {
  const TWPMatrix m = ResampleContributors(100, 200, 2);
  ASSERT_EQ(m.size(), 200u);
  auto strongest = [](const std::vector<TWeightedPixel>& list) {
    return std::max_element(list.begin(), list.end(),
                            [](const auto& a, const auto& b) { return a.Weight < b.Weight; });
  };
  EXPECT_EQ(strongest(m.front())->Pixel, 0);
  // The filter's value at distance 0 is 16/18, so this weight shows that column 0 sits exactly on
  // pixel 0. The last column must likewise sit on pixel 99, not at 199 * 100 / 200 = 99.5.
  EXPECT_NEAR(strongest(m.front())->Weight, 16.0 / 18, 1e-5);
  EXPECT_EQ(strongest(m.back())->Pixel, 99);
  EXPECT_NEAR(strongest(m.back())->Weight, 16.0 / 18, 1e-4);
  for (const auto& list : m)
    for (const TWeightedPixel& c : list) {
      // Taps beyond either end must have been mirrored back inside, since these indices address
      // source pixels.
      EXPECT_GE(c.Pixel, 0);
      EXPECT_LT(c.Pixel, 100);
      EXPECT_NE(c.Weight, 0.0f);
    }
}

TEST(ResampleContributors, ShrinkingFourHundredToOneHundredUsesAtMostSeventeen) {
  const TWPMatrix m = ResampleContributors(400, 100, 2);
  ASSERT_EQ(m.size(), 100u);
  size_t most = 0;
  for (const auto& list : m) most = std::max(most, list.size());
  // Shrinking by 4 widens the radius from 2 to 8 source pixels, so a centre falling on a pixel
  // reaches 8 to each side: 17 taps, or 15 once the two end taps of weight 0 are dropped. An
  // unwidened filter would give at most 5 and fail the lower bound.
  EXPECT_LE(most, 17u);
  EXPECT_GE(most, 15u);
}

TEST(ResampleContributors, MirrorsAtTheEdges) {
  // Column 0 of an enlargement by 1: taps -2 .. 2 around pixel 0; -1 and -2 mirror to 1 and 2
  // (pixel 0 is not repeated).
  const TWPMatrix m = ResampleContributors(5, 5, 2);
  std::vector<int32_t> pixels;
  for (const TWeightedPixel& c : m[0]) pixels.push_back(c.Pixel);
  EXPECT_EQ(pixels, (std::vector<int32_t>{1, 0, 1}));  // K(2) = 0 is never stored
  // The last column: taps 5 and 6 mirror about the edge with pixel 4 repeated.
  pixels.clear();
  for (const TWeightedPixel& c : m[4]) pixels.push_back(c.Pixel);
  // Taps 2 and 6 are at distance 2 and have weight 0, leaving 3, 4 and 5, the last mirrored onto
  // 4. Entries for the same pixel stay separate, in tap order.
  EXPECT_EQ(pixels, (std::vector<int32_t>{3, 4, 4}));
}

TEST(ThumbnailMaker, ChannelsOvershootingTheRangeAreClamped) {
  // A hard edge: the filter's negative lobes push sums below 0 and above 255 beside it.
  std::unique_ptr<TBitmap> source = Solid(6, 2, clBlack);
  source->GetCanvas().GetBrush().SetColor(clWhite);
  source->GetCanvas().FillRect(Rect(3, 0, 6, 2));
  ::GdiFlush();
  TLMResamplingThumbnailMaker maker;
  std::unique_ptr<TBitmap> thumb = maker.MakeThumbnail(*source, 30, 2);
  ASSERT_NE(thumb, nullptr);
  // Columns 12 to 17 straddle the edge and are left unchecked. The picture is grey, so the red
  // byte is enough. An unclamped sum of -5 stored in a byte would become 251 and fail here.
  for (int x = 0; x < 12; ++x) EXPECT_LT(PixelAt(*thumb, x, 0) & 0xFF, 40) << x;
  for (int x = 18; x < 30; ++x) EXPECT_GT(PixelAt(*thumb, x, 0) & 0xFF, 215) << x;
  // The end columns sit on the end pixels, and their neighbours have the same colour, so the
  // result is exact.
  EXPECT_EQ(PixelAt(*thumb, 0, 0), clBlack);
  EXPECT_EQ(PixelAt(*thumb, 29, 0), clWhite);
}

TEST(ThumbnailMaker, IsTheDocumentLayersMakerAfterStartUp) {
  auto* maker = dynamic_cast<TLMResamplingThumbnailMaker*>(GlobalThumbnailMaker);
  // The cast gives null both for an unset maker and for one of another class, and the checks below
  // dereference it.
  ASSERT_NE(maker, nullptr);
  EXPECT_EQ(maker->MaxThumbnailSize, 3000);
  EXPECT_TRUE(maker->IsAllowedFor(TBitmap::StaticClass()));
  EXPECT_TRUE(maker->IsAllowedFor(TJPEGImage::StaticClass()));
  EXPECT_TRUE(maker->IsAllowedFor(TWICImage::StaticClass()));
  EXPECT_FALSE(maker->IsAllowedFor(TMetafile::StaticClass()));
}

}  // namespace
