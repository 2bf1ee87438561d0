// The font metrics cache on real GDI with the fonts the setup installs: metrics taken once
// per style and rotation, fonts selected again only when needed, canvases freed, styles
// outside the sheet, sub/superscript offsets; and the misspelling painter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "LayoutTestHelpers.h"
#include "common/GdiObjects.h"
#include "foundation/LMUni.h"
#include "layout/LMFontCache.h"
#include "styles/LMWinGrIn.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Real GDI that counts what the cache asks of it.
class TCountingGraphicInterface : public TLMWinGraphicInterface {
 public:
  // Tests read these counts directly. Each override counts the request first and then forwards it,
  // so the cache still works with real GDI results.
  int Metrics = 0, Created = 0, Destroyed = 0;
  bool NoOutlineMetrics = false;
  bool GetTextMetrics(TCanvas& Canvas, TEXTMETRICW& TM) override {
    ++Metrics;
    return TLMWinGraphicInterface::GetTextMetrics(Canvas, TM);
  }
  // Returning 0 is how the GDI call reports failure, so setting NoOutlineMetrics sends the cache
  // to its fallback offsets.
  uint32_t GetOutlineTextMetrics(TCanvas& Canvas, uint32_t Size, OUTLINETEXTMETRICW* P) override {
    return NoOutlineMetrics ? 0 : TLMWinGraphicInterface::GetOutlineTextMetrics(Canvas, Size, P);
  }
  TCanvas* CreateCompatibleCanvas(TCanvas& Canvas) override {
    ++Created;
    return TLMWinGraphicInterface::CreateCompatibleCanvas(Canvas);
  }
  // A null canvas is passed on but not counted, which keeps Destroyed comparable with Created.
  void DestroyCompatibleCanvas(TCanvas* Canvas) override {
    if (Canvas) ++Destroyed;
    TLMWinGraphicInterface::DestroyCompatibleCanvas(Canvas);
  }
};

// Wraps either cache variant so that its GDI requests go through the counting interface.
template <class Base>
class TCountedCache : public Base {
 public:
  // FGI is bound only after the Base constructor has finished, so GetGraphicInterface must not be
  // needed during Base construction.
  TCountedCache(TCountingGraphicInterface& gi, TLMStyle& sheet, TCanvas& format, TCanvas& draw)
      : Base(nullptr, &sheet, &format, &draw, false), FGI(gi) {}
  // Clear has to run here: once Base's destructor starts, virtual calls no longer reach this
  // class's GetGraphicInterface, and canvases freed there would go uncounted.
  ~TCountedCache() override { this->Clear(); }

 protected:
  TLMGraphicInterface& GetGraphicInterface() override { return FGI; }

 private:
  // Not owned. The fixture is declared before the cache in each test, so it is destroyed after it
  // and the reference stays valid.
  TCountingGraphicInterface& FGI;
};

struct TCacheFixture {
  TLMStyle Sheet{nullptr};
  TBitmap Bitmap{16, 16, TPixelFormat::pf32bit};
  TCountingGraphicInterface GI;
  // One face for all styles keeps measurements comparable. Styles added later get the same face in
  // AddStyle.
  TCacheFixture() {
    TFontInfos& styles = Sheet.GetTextStyles();
    for (int i = 0; i < styles.Count(); ++i) styles.Items(i)->SetFontName(L"Liberation Sans");
  }
  // vshift is a percentage of the text height: 50 raises the text by half of tmHeight.
  TFontInfo* AddStyle(TLMSubSuperScriptType script, int32_t vshift = 0, int32_t size = 20) {
    TFontInfo* style = Sheet.GetTextStyles().Add();
    style->SetFontName(L"Liberation Sans");
    style->SetSize(size);
    style->SetSubSuperScriptType(script);
    style->SetVShift(vshift);
    return style;
  }
  // Number of the newest style. It changes with the next AddStyle, so tests that add several copy
  // it into a local first.
  int Last() { return Sheet.GetTextStyles().Count() - 1; }
};

template <class T>
class FontCacheBothVariants : public ::testing::Test {};
using Variants = ::testing::Types<TLMFontInfoCacheFast, TLMFontInfoCacheLowResource>;
TYPED_TEST_SUITE(FontCacheBothVariants, Variants);

TYPED_TEST(FontCacheBothVariants, MetricsAreTakenOncePerStyleAndRotation) {
  TCacheFixture f;
  // The same canvas serves for formatting and drawing, so measured values need no scaling.
  TCountedCache<TypeParam> cache(f.GI, f.Sheet, f.Bitmap.GetCanvas(), f.Bitmap.GetCanvas());
  TLMFontInfoCacheItem* item0 = cache.GetItems(0);
  EXPECT_EQ(cache.GetItems(0), item0);
  EXPECT_EQ(f.GI.Metrics, 1);
  cache.GetItems(1);
  EXPECT_EQ(f.GI.Metrics, 2);
  // Metrics belong to one rotation. The next request measures style 0 again and refills the same
  // item, which is why item0 can still be read below; the repeat after it adds nothing, giving 3
  // in total.
  cache.Rotation = lmrot90;
  cache.GetItems(0);
  cache.GetItems(0);
  EXPECT_EQ(f.GI.Metrics, 3);
  EXPECT_EQ(item0->Rotation, lmrot90);
  EXPECT_GT(item0->TextMetric.tmHeight, 0);
  EXPECT_GT(item0->AverageCharWidth, 0);
  EXPECT_GT(item0->HyphenWidth, 0);
  EXPECT_EQ(item0->HyphenWidthFC, item0->HyphenWidth);  // not scaled here
  EXPECT_GT(item0->EmptyLineHeight, 0);
  EXPECT_EQ(item0->FontInfo, f.Sheet.GetTextStyles().Items(0));
}

TYPED_TEST(FontCacheBothVariants, StylesAddedLaterAndNumbersOutsideTheSheet) {
  TCacheFixture f;
  TCountedCache<TypeParam> cache(f.GI, f.Sheet, f.Bitmap.GetCanvas(), f.Bitmap.GetCanvas());
  // Taken before the sheet grows, to show that an existing cache follows a style added later.
  const int before = cache.Count();
  f.AddStyle(lmsssNormal);
  TLMFontInfoCacheItem* added = cache.GetItems(f.Last());
  EXPECT_EQ(cache.Count(), before + 1);
  EXPECT_EQ(added->FontInfo, f.Sheet.GetTextStyles().Items(f.Last()));
  // Numbers below and above the range share one separate item, which does not add to Count.
  TLMFontInfoCacheItem* invalid = cache.GetItems(-3);
  EXPECT_EQ(invalid, cache.FInvalidItem.get());
  EXPECT_EQ(cache.GetItems(9999), invalid);
  // The sheet itself answers for a number outside its range, and the cache must use that same
  // style.
  EXPECT_EQ(invalid->FontInfo, f.Sheet.GetTextStyles().Items(-3));
  EXPECT_EQ(cache.Count(), before + 1);
  EXPECT_GT(invalid->TextMetric.tmHeight, 0);
}

TYPED_TEST(FontCacheBothVariants, VShiftIsAddedOnceWhenMetricsAreTakenAgain) {
  TCacheFixture f;
  f.AddStyle(lmsssNormal, 50);
  TCountedCache<TypeParam> cache(f.GI, f.Sheet, f.Bitmap.GetCanvas(), f.Bitmap.GetCanvas());
  TLMFontInfoCacheItem* item = cache.GetItems(f.Last());
  const int32_t offset = item->VerticalOffset;
  // MulDiv rounds to nearest: a tmHeight of 23 gives 11.5, hence 12.
  EXPECT_EQ(offset, ::MulDiv(item->TextMetric.tmHeight, 50, 100));
  // A new rotation forces a second measurement. If the shift were added to the stored offset
  // instead of a fresh one, the result would be doubled.
  cache.Rotation = lmrot180;
  cache.GetItems(f.Last());
  EXPECT_EQ(item->VerticalOffset, offset);
}

TYPED_TEST(FontCacheBothVariants, SuperscriptEndsAtTheAscentAndSubscriptGoesDown) {
  TCacheFixture f;
  // All three styles have the same nominal size, so the plain ascent is a fair limit for the
  // superscript.
  f.AddStyle(lmsssNormal, 0, 40);
  const int plain = f.Last();
  f.AddStyle(lmsssSuperScript, 0, 40);
  const int super = f.Last();
  f.AddStyle(lmsssSubscript, 0, 40);
  const int sub = f.Last();
  TCountedCache<TypeParam> cache(f.GI, f.Sheet, f.Bitmap.GetCanvas(), f.Bitmap.GetCanvas());
  const int32_t ascent = cache.GetItems(plain)->TextMetric.tmAscent;
  cache.LastTextStyle = plain;
  TLMFontInfoCacheItem* superItem = cache.GetItems(super);
  EXPECT_GT(superItem->VerticalOffset, 0);
  EXPECT_GT(superItem->ExtraFontInfo.Height, 0);
  // Offset plus small-font height is the top of the raised text, which must not rise above the
  // plain text's ascent.
  EXPECT_LE(superItem->VerticalOffset + superItem->ExtraFontInfo.Height, ascent);
  cache.LastTextStyle = super;
  TLMFontInfoCacheItem* subItem = cache.GetItems(sub);
  EXPECT_LT(subItem->VerticalOffset, 0);
  // The final font is the smaller one.
  EXPECT_LT(subItem->TextMetric.tmHeight, cache.GetItems(plain)->TextMetric.tmHeight);
}

TYPED_TEST(FontCacheBothVariants, WithoutOutlineMetricsTheFontHeightGivesTheOffsets) {
  TCacheFixture f;
  f.GI.NoOutlineMetrics = true;
  f.AddStyle(lmsssSubscript, 0, 30);
  const int sub = f.Last();
  f.AddStyle(lmsssSuperScript, 0, 30);
  const int super = f.Last();
  // The plain-size font's height, as the cache reads it.
  TBitmap probe(4, 4, TPixelFormat::pf32bit);
  f.Sheet.ApplyStyle(probe.GetCanvas(), sub, lmbdUnspecified, false, false, nullptr, true, false);
  // A font height may be negative, hence the abs calls below. With h = -40 the expected script
  // height is 27 (26.67 rounded), the subscript offset -10 and the superscript offset 18.
  const int32_t h = probe.GetCanvas().GetFont().GetHeight();
  TCountedCache<TypeParam> cache(f.GI, f.Sheet, f.Bitmap.GetCanvas(), f.Bitmap.GetCanvas());
  TLMFontInfoCacheItem* subItem = cache.GetItems(sub);
  EXPECT_EQ(subItem->ExtraFontInfo.Height, std::abs(static_cast<int>(std::nearbyint(2.0 * h / 3))));
  EXPECT_EQ(subItem->VerticalOffset, -std::abs(static_cast<int>(std::nearbyint(h * 0.25))));
  cache.LastTextStyle = sub;
  EXPECT_EQ(cache.GetItems(super)->VerticalOffset,
            std::abs(static_cast<int>(std::nearbyint(h * 0.45))));
}

TEST(FontCacheLowResource, SelectsTheFontOnlyWhenTheStyleOrDirectionChanges) {
  TCacheFixture f;
  int applied = 0;
  // Called after a style is applied to a canvas, so the count shows how often a font was really
  // selected.
  f.Sheet.OnAfterApplyStyle = [&](TLMStyle*, TCanvas&, int) { ++applied; };
  TCountedCache<TLMFontInfoCacheLowResource> cache(f.GI, f.Sheet, f.Bitmap.GetCanvas(),
                                                   f.Bitmap.GetCanvas());
  TLMFontInfoCacheItem* item = cache.GetItems(0);
  EXPECT_EQ(item->Canvas, &f.Bitmap.GetCanvas());
  EXPECT_EQ(applied, 1);
  // LastTextStyle tells the cache which style the shared canvas holds. With it set to 0, asking
  // for style 0 again selects nothing.
  cache.LastTextStyle = 0;
  cache.GetItems(0);
  EXPECT_EQ(applied, 1);
  // A change of direction alone makes the held style be applied once more; the item then remembers
  // the direction, so the repeat is free.
  cache.CurParaBiDiMode = lmbdRightToLeft;
  cache.GetItems(0);
  EXPECT_EQ(applied, 2);
  EXPECT_EQ(item->LastBiDiMode, lmbdRightToLeft);
  cache.GetItems(0);
  EXPECT_EQ(applied, 2);
  cache.GetItems(1);  // the canvas holds style 0: style 1 is selected
  EXPECT_EQ(applied, 3);
  EXPECT_EQ(f.GI.Created, 0);
}

TEST(FontCacheFast, EachStyleKeepsItsOwnCanvasAndEveryCanvasIsFreed) {
  TCacheFixture f;
  // The caches may select into the shared canvas, which makes its own font once.
  f.Bitmap.GetCanvas().TextWidth(L"x");
  // The baseline follows the TextWidth call, otherwise the shared canvas's own font would look
  // like a leak.
  const size_t gdiBefore = GdiObjectCount();
  int applied = 0;
  {
    f.Sheet.OnAfterApplyStyle = [&](TLMStyle*, TCanvas&, int) { ++applied; };
    TCountedCache<TLMFontInfoCacheFast> cache(f.GI, f.Sheet, f.Bitmap.GetCanvas(),
                                              f.Bitmap.GetCanvas());
    TLMFontInfoCacheItem* a = cache.GetItems(0);
    TLMFontInfoCacheItem* b = cache.GetItems(1);
    // The item for numbers outside the sheet gets a canvas too, which makes three with styles 0
    // and 1.
    cache.GetItems(-1);
    EXPECT_NE(a->Canvas, b->Canvas);
    EXPECT_NE(a->Canvas, &f.Bitmap.GetCanvas());
    const int afterCreation = applied;
    // Switching between styles selects nothing.
    for (int i = 0; i < 4; ++i) cache.GetItems(i % 2);
    EXPECT_EQ(applied, afterCreation);
    // Paragraphs of both directions keep each canvas in step, without selecting a font.
    cache.CurParaBiDiMode = lmbdRightToLeft;
    cache.GetItems(0);
    EXPECT_EQ(a->LastBiDiMode, lmbdRightToLeft);
    // Direction is a text-alignment flag of the device context, so it can change while the
    // selected font stays.
    EXPECT_NE(::GetTextAlign(a->Canvas->GetHandle()) & TA_RTLREADING, 0u);
    cache.CurParaBiDiMode = lmbdLeftToRight;
    cache.GetItems(0);
    EXPECT_EQ(::GetTextAlign(a->Canvas->GetHandle()) & TA_RTLREADING, 0u);
    EXPECT_EQ(applied, afterCreation);
    EXPECT_EQ(f.GI.Created, 3);
  }
  // Checked after the inner scope, whose end destroys the cache and with it the canvases.
  EXPECT_EQ(f.GI.Destroyed, 3);
  EXPECT_EQ(GdiObjectCount(), gdiBefore);
}

TEST(FontCacheScaled, ValuesMeasuredLargerComeBackInControlPixels) {
  TCacheFixture f;
  TBitmap control(4, 4, TPixelFormat::pf32bit);
  TCountedCache<TLMFontInfoCacheLowResource> plain(f.GI, f.Sheet, f.Bitmap.GetCanvas(),
                                                   f.Bitmap.GetCanvas());
  // A drawing canvas different from the formatting one is what makes this cache scaled.
  TCountedCache<TLMFontInfoCacheLowResource> scaled(f.GI, f.Sheet, f.Bitmap.GetCanvas(),
                                                    control.GetCanvas());
  ASSERT_TRUE(scaled.IsScaled());
  TLMFontInfoCacheItem* p = plain.GetItems(0);
  TLMFontInfoCacheItem* s = scaled.GetItems(0);
  // Rounding while scaling back can move a value slightly, so two pixels are allowed.
  EXPECT_NEAR(s->EmptyLineHeight, p->EmptyLineHeight, 2);
  EXPECT_NEAR(s->TextMetric.tmHeight, p->TextMetric.tmHeight, 2);
  EXPECT_NEAR(s->HyphenWidth, p->HyphenWidth, 2);
  // Descent is what the ascent leaves of the line height, so the two add up exactly despite
  // rounding: 18 with an ascent of 15 leaves 3.
  EXPECT_EQ(s->TextMetric.tmDescent, s->EmptyLineHeight - s->TextMetric.tmAscent);
  // Kept in formatting-canvas units.
  EXPECT_GT(s->HyphenWidthFC, 20 * s->HyphenWidth);
  EXPECT_GT(s->AverageCharWidth, 20 * p->AverageCharWidth);
}

TEST(FontCacheChoice, FastOnlyWhenAskedAndOnNT) {
  TCacheFixture f;
  // WindowsIsNT is global and is restored at the end. Keep ASSERT macros out of the loop, since
  // they return early and would leave it changed for later tests.
  const bool nt = WindowsIsNT;
  TCanvas& canvas = f.Bitmap.GetCanvas();
  for (bool isNT : {true, false})
    for (bool fast : {true, false}) {
      WindowsIsNT = isNT;
      const auto cache = NewFontInfoCache(nullptr, &f.Sheet, &canvas, &canvas, true, fast);
      EXPECT_EQ(dynamic_cast<TLMFontInfoCacheFast*>(cache.get()) != nullptr, isNT && fast);
      EXPECT_TRUE(cache->FCanUseCustomPPI);
      // -1 means no style is selected yet, as 0 is a real style number.
      EXPECT_EQ(cache->LastTextStyle, -1);
      EXPECT_EQ(cache->Count(), f.Sheet.GetTextStyles().Count());
    }
  WindowsIsNT = nt;
}

// ---- Misspelling painter ----

TEST(MisspellPainter, ZigzagPoints) {
  // Right is only a placeholder; the lambda sets it from the width under test.
  const TRect r{10, 0, 0, 20};
  const auto points = [&](int width) {
    TRect box = r;
    box.Right = box.Left + width;
    return MisspellZigzagPoints(box);
  };
  EXPECT_TRUE(points(2).empty());
  EXPECT_TRUE(points(0).empty());
  EXPECT_EQ(points(3), (std::vector<TPoint>{{10, 18}, {13, 20}}));
  // Points step two pixels and alternate between Bottom - 2 and Bottom. The last one lands on the
  // right edge, so an odd width makes the final step three pixels, from 14 to 17.
  EXPECT_EQ(points(7), (std::vector<TPoint>{{10, 18}, {12, 20}, {14, 18}, {17, 20}}));
  // At two pixels a step this width would need about 50,000 points; the list is capped at 1024.
  EXPECT_EQ(points(100000 - 10).size(), 1024u);
}

TEST(MisspellPainter, DrawsInTheLiveSpellingColourAndRestoresThePen) {
  TTestFormattedData data;
  data.Style->SetLiveSpellingColor(clRed);
  TBitmap bitmap(40, 20, TPixelFormat::pf32bit);
  TCanvas& canvas = bitmap.GetCanvas();
  canvas.GetBrush().SetColor(clWhite);
  canvas.FillRect(Rect(0, 0, 40, 20));
  // Colour, width and style are all set to distinctive values, so a property left unrestored would
  // show.
  canvas.GetPen().SetColor(clBlue);
  canvas.GetPen().SetWidth(3);
  canvas.GetPen().SetStyle(TPenStyle::psDash);
  TLMWordMisspellPainter painter(1, 4);
  TLMWordPainter& asPainter = painter;
  asPainter.Draw(canvas, nullptr, &data, TRect{4, 2, 30, 12}, 0);
  EXPECT_EQ(canvas.GetPen().GetColor(), clBlue);
  EXPECT_EQ(canvas.GetPen().GetWidth(), 3);
  EXPECT_EQ(canvas.GetPen().GetStyle(), TPenStyle::psDash);
  ::GdiFlush();
  int red = 0;
  for (int y = 0; y < 20; ++y) {
    // Rows are read as 0xRRGGBB with the top byte masked off, so red is 0xFF0000 here, unlike the
    // byte order of clRed.
    const auto* row = static_cast<const uint32_t*>(bitmap.GetScanLine(y));
    for (int x = 0; x < 40; ++x)
      if ((row[x] & 0xFFFFFF) == 0xFF0000) {
        ++red;
        // The box ends at 12, so the zigzag may only touch rows 10 to 12.
        EXPECT_GE(y, 10) << x;
        EXPECT_LE(y, 12) << x;
      }
  }
  // The box is 26 pixels wide, so a full zigzag colours more than 20. This also proves that the
  // row checks above ran.
  EXPECT_GT(red, 20);
}

}  // namespace
