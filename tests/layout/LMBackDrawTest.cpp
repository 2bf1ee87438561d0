// The document background painted on screen and printed: placement by style, the colour fill,
// thumbnails, palette copies and the ownership of assigned pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormatTestHelpers.h"
#include "LayoutTestHelpers.h"
#include "document/CLMData.ThumbnailCache.h"
#include "document/LMItem.h"
#include "layout/LMBack.h"
#include "layout/LMThumbMaker.h"
#include "styles/LMWinGrIn.h"

using namespace lectara;

namespace {

// Real GDI that records the picture and fill calls, in order, with their rectangles.
class TRecordingInterface : public TLMWinGraphicInterface {
 public:
  // One recorded call. G is null for a fill and otherwise only identifies the picture drawn: it is
  // not owned, and a bitmap made for a single call may be gone by the time the test looks, so
  // compare the address and do not read through it.
  struct Call {
    std::string Op;
    TRect R;
    const TGraphic* G;
  };
  std::vector<Call> Calls;
  std::vector<std::string> Ops() const {
    std::vector<std::string> out;
    for (const Call& c : Calls) out.push_back(c.Op);
    return out;
  }

  // Like the other overrides, it records first and then runs the real drawing, so one test can
  // check both the list of calls and the resulting pixels.
  void FillColorRect(TCanvas& Canvas, const TRect& R, TColor Color) override {
    Calls.push_back({"fill", R, nullptr});
    TLMWinGraphicInterface::FillColorRect(Canvas, R, Color);
  }
  void DrawBitmap(TCanvas& Canvas, int X, int Y, TBitmap& bmp) override {
    // An unstretched call carries only a position, so the rectangle is built from the picture's
    // own size; this lets tests compare it with the stretched and printed calls.
    Calls.push_back({"bitmap", Bounds(X, Y, bmp.GetWidth(), bmp.GetHeight()), &bmp});
    TLMWinGraphicInterface::DrawBitmap(Canvas, X, Y, bmp);
  }
  void StretchDrawBitmap(TCanvas& Canvas, const TRect& R, TBitmap& bmp) override {
    Calls.push_back({"stretch bitmap", R, &bmp});
    TLMWinGraphicInterface::StretchDrawBitmap(Canvas, R, bmp);
  }
  void DrawGraphic(TCanvas& Canvas, int X, int Y, TGraphic& g) override {
    Calls.push_back({"graphic", Bounds(X, Y, g.GetWidth(), g.GetHeight()), &g});
    TLMWinGraphicInterface::DrawGraphic(Canvas, X, Y, g);
  }
  void StretchDrawGraphic(TCanvas& Canvas, const TRect& R, TGraphic& g) override {
    Calls.push_back({"stretch graphic", R, &g});
    TLMWinGraphicInterface::StretchDrawGraphic(Canvas, R, g);
  }
  void PrintBitmap(TCanvas& Canvas, const TRect& R, TBitmap& bmp) override {
    Calls.push_back({"print", R, &bmp});
    TLMWinGraphicInterface::PrintBitmap(Canvas, R, bmp);
  }
};

// A document with its own thumbnail cache and palette answers.
class TBackData : public test::TTestFormattedData {
 public:
  TLMThumbnailCache Cache;
  // With this default no palette copy is made; a test that wants one must set both this and
  // LogPalette before it assigns the picture.
  TLMPaletteAction PaletteAction = lmpaDoNothing;
  LOGPALETTE* LogPalette = nullptr;
  TLMThumbnailCache* GetThumbnailCache() override { return &Cache; }
  TLMPaletteAction GetDoInPaletteMode() override { return PaletteAction; }
  LOGPALETTE* GetLMLogPalette() override { return LogPalette; }
};

// A printable page that records where it was asked what lies behind, and paints it grey.
class TBackdrop : public TObject, public ILMPrintedBackdrop {
 public:
  std::vector<TPoint> Asked;
  void DrawBackToBitmap(int32_t Left, int32_t Top, TBitmap& Bitmap, const TLMScreenAndDevice&,
                        int32_t, bool, bool, bool, int32_t) override {
    // One entry per request, so the length of Asked tells how many copies needed the page behind
    // them.
    Asked.push_back({Left, Top});
    Bitmap.GetCanvas().GetBrush().SetColor(clGray);
    Bitmap.GetCanvas().FillRect(Rect(0, 0, Bitmap.GetWidth(), Bitmap.GetHeight()));
  }
};

// Makes a solid blue picture, so that a pixel of it is told apart from the red fill and the white
// canvas. The caller owns the result until it is moved into a background.
std::unique_ptr<TBitmap> Picture(int w, int h, bool transparent = false) {
  auto bmp = std::make_unique<TBitmap>(w, h, TPixelFormat::pf24bit);
  bmp->GetCanvas().GetBrush().SetColor(clBlue);
  bmp->GetCanvas().FillRect(Rect(0, 0, w, h));
  if (transparent) bmp->SetTransparent(true);
  return bmp;
}

// Reads a pixel straight from the bitmap's memory. GDI may still hold batched drawing, so it is
// flushed first. The bitmap must be 24-bit: three bytes per pixel, stored blue, green, red. A blue
// pixel holds 255, 0, 0 and gives 255 << 16, which equals clBlue.
TColor PixelAt(TBitmap& bmp, int x, int y) {
  ::GdiFlush();
  const auto* p = static_cast<const uint8_t*>(bmp.GetScanLine(y)) + 3 * x;
  return p[0] << 16 | p[1] << 8 | p[2];
}

// Googletest builds a new fixture for each test, so recorded calls and the background start empty;
// within one test they add up until GI.Calls is cleared.
struct TScreenCase : testing::Test {
  TBitmap Target{200, 200, TPixelFormat::pf24bit};
  TRecordingInterface GI;
  TLMBackground Back;

  // Draws with the area's corner at the canvas origin. The rectangle is the part to repaint, hoffs
  // and voffs are the scroll position, and w and h are the size of the whole area. Tests that need
  // another corner call Back.Draw themselves.
  void Draw(const TRect& rect, int32_t hoffs, int32_t voffs, int32_t w, int32_t h, TColor color,
            TLMBackgroundDrawOptions options = {}, TCustomLMData* data = nullptr,
            TObject* owner = nullptr) {
    Back.Draw(Target.GetCanvas(), rect, hoffs, voffs, 0, 0, w, h, color, options, GI, data, owner);
  }
  std::vector<TRect> Rects(const std::string& op) const {
    std::vector<TRect> out;
    for (const auto& c : GI.Calls)
      if (c.Op == op) out.push_back(c.R);
    return out;
  }
};

// The picture is 3 pixels too large, and integer division turns -3 / 2 into -1, where rounding
// down would give -2. The copy therefore covers -1 to 102 and sticks out by 1 pixel on the left
// and 2 on the right.
TEST_F(TScreenCase, CentredPictureLargerThanTheAreaTruncatesTowardZero) {
  Back.SetImage(Picture(103, 103));
  Back.Style = bsCentered;
  Draw(Rect(0, 0, 100, 100), 0, 0, 100, 100, clNone);
  ASSERT_EQ(GI.Ops(), std::vector<std::string>{"bitmap"});
  EXPECT_EQ(GI.Calls[0].R.Left, -1);  // (100 - 103) / 2
  EXPECT_EQ(GI.Calls[0].R.Top, -1);
}

// In a 100 by 100 area a 20 by 10 picture stands at 100 - 20 = 80 on the right and 100 - 10 = 90
// at the bottom. The table holds positions within the area, and the checks shift them by the
// corner of the repaint rectangle.
TEST_F(TScreenCase, CornerStylesPlaceOneCopy) {
  struct Row {
    TBackgroundStyle Style;
    TPoint At;
  };
  const Row rows[] = {{bsTopLeft, {0, 0}},
                      {bsTopRight, {80, 0}},
                      {bsBottomLeft, {0, 90}},
                      {bsBottomRight, {80, 90}}};
  Back.SetImage(Picture(20, 10));
  for (const Row& r : rows) {
    // All rows share one recorder, so the calls of the previous style must go before the count is
    // checked.
    GI.Calls.clear();
    Back.Style = r.Style;
    // The repaint rectangle starts at (5, 5) of the area: copies move by (-5, -5).
    Back.Draw(Target.GetCanvas(), Rect(5, 5, 100, 100), 0, 0, 0, 0, 100, 100, clNone, {}, GI,
              nullptr, nullptr);
    ASSERT_EQ(GI.Calls.size(), 1u);
    EXPECT_EQ(GI.Calls[0].R.Left, r.At.X - 5) << int(r.Style);
    EXPECT_EQ(GI.Calls[0].R.Top, r.At.Y - 5) << int(r.Style);
  }
}

TEST_F(TScreenCase, TilingIncludesTheTileStartingAtTheRightEdge) {
  Back.SetImage(Picture(20, 10));
  Back.Style = bsTiled;
  Draw(Rect(0, 0, 40, 10), 0, 0, 100, 100, clNone);
  // Columns 0 .. 40/20 and rows 0 .. 10/10, both inclusive, row by row.
  const std::vector<TRect> expected = {Bounds(0, 0, 20, 10),   Bounds(20, 0, 20, 10),
                                       Bounds(40, 0, 20, 10),  Bounds(0, 10, 20, 10),
                                       Bounds(20, 10, 20, 10), Bounds(40, 10, 20, 10)};
  // Whole vectors are compared, so the order of the copies matters as well as their places. The
  // column at x = 40 starts just past the last repainted pixel, 39, and is still expected.
  EXPECT_EQ(Rects("bitmap"), expected);
}

TEST_F(TScreenCase, TilesScrollWithTheDocument) {
  Back.SetImage(Picture(20, 10));
  Back.Style = bsTiledAndScrolled;
  // Scrolled by 25, the first visible column is 25 / 20 = 1, drawn at 20 - 25 = -5, and the last
  // is (25 + 30) / 20 = 2, drawn at 15. Vertically 3 / 10 and (3 + 5) / 10 are both 0, so one row
  // is drawn at -3.
  Draw(Rect(0, 0, 30, 5), 25, 3, 100, 100, clNone);
  const std::vector<TRect> r = Rects("bitmap");
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.front().Left, -5);
  EXPECT_EQ(r.front().Top, -3);
  EXPECT_EQ(r.size(), 2u);  // columns 1 .. 2, row 0
}

TEST_F(TScreenCase, ColourIsFilledOnlyWhereThePictureLeavesGaps) {
  struct Row {
    const char* What;
    TBackgroundStyle Style;
    bool Transparent;
    TColor Color;
    std::vector<std::string> Ops;
  };
  // The area is 30 by 10 and the picture 20 by 10. Centred, it leaves 5 pixels free on each side,
  // so colour is needed; stretched or tiled it covers everything unless it is transparent. The
  // tiled row expects four copies because columns 0 to 30 / 20 and rows 0 to 10 / 10 both include
  // their end. With bsNoBitmap the picture is set but not drawn.
  const Row rows[] = {
      {"opaque stretched", bsStretched, false, clRed, {"stretch graphic"}},
      {"opaque tiled", bsTiled, false, clRed, {"bitmap", "bitmap", "bitmap", "bitmap"}},
      {"transparent stretched", bsStretched, true, clRed, {"fill", "stretch graphic"}},
      {"opaque centred", bsCentered, false, clRed, {"fill", "bitmap"}},
      {"no colour", bsCentered, false, clNone, {"bitmap"}},
      {"colour only", bsNoBitmap, false, clRed, {"fill"}},
      {"nothing at all", bsNoBitmap, false, clNone, {}},
  };
  for (const Row& r : rows) {
    GI.Calls.clear();
    Back.SetImage(Picture(20, 10, r.Transparent));
    Back.Style = r.Style;
    Draw(Rect(0, 0, 30, 10), 0, 0, 30, 10, r.Color);
    EXPECT_EQ(GI.Ops(), r.Ops) << r.What;
  }
}

TEST_F(TScreenCase, ClippingPaintsOnlyTheRepaintRectangleFromItsOrigin) {
  // White is used by neither the picture nor the fill, so a pixel that is still white was not
  // touched.
  Target.GetCanvas().GetBrush().SetColor(clWhite);
  Target.GetCanvas().FillRect(Rect(0, 0, 200, 200));
  Back.SetImage(Picture(10, 10));
  Back.Style = bsTopLeft;
  // The area starts at (10, 10) of the canvas; only (10, 10) - (30, 30) is repainted.
  Back.Draw(Target.GetCanvas(), Rect(10, 10, 30, 30), 0, 0, 10, 10, 100, 100, clRed,
            {TLMBackgroundDrawOption::lmbdClipping}, GI, nullptr, nullptr);
  // The picture covers (10, 10) to (20, 20), so (15, 15) lies on it and (25, 25) beside it but
  // still inside the repaint rectangle.
  EXPECT_EQ(PixelAt(Target, 15, 15), clBlue);   // the picture at the area's corner
  EXPECT_EQ(PixelAt(Target, 25, 25), clRed);    // colour beside it
  EXPECT_EQ(PixelAt(Target, 35, 35), clWhite);  // outside the repaint rectangle
  EXPECT_EQ(PixelAt(Target, 5, 5), clWhite);
  // The canvas state is back: a later fill at (0, 0) lands at (0, 0).
  GI.FillColorRect(Target.GetCanvas(), Rect(0, 0, 2, 2), clGreen);
  EXPECT_EQ(PixelAt(Target, 0, 0), clGreen);
}

TEST_F(TScreenCase, StretchedPictureIsDrawnFromAThumbnailOfTheAreaSize) {
  TBackData data;
  TObject owner;
  Back.SetImage(Picture(40, 20));
  Back.Style = bsStretched;
  // A thumbnail needs this option, a document that supplies the cache, and room in that cache; the
  // owner is the key under which the cache lists it.
  const TLMBackgroundDrawOptions thumbs{TLMBackgroundDrawOption::lmbdAllowThumbnails};
  Draw(Rect(0, 0, 80, 40), 0, 0, 80, 40, clNone, thumbs, &data, &owner);
  ASSERT_TRUE(Back.HasThumbnail());
  ASSERT_NE(Back.GetThumbnail(), nullptr);
  EXPECT_EQ(Back.GetThumbnail()->GetWidth(), 80);
  EXPECT_EQ(GI.Ops(), std::vector<std::string>{"bitmap"});  // 1:1, no stretching
  EXPECT_EQ(data.Cache.IndexOf(&owner), 0);

  // The same size as the picture: the thumbnail goes, and the cache forgets the owner.
  GI.Calls.clear();
  // At 40 by 20 the picture fits the area without stretching, so a scaled copy has no use. Both
  // sides must let go together: the background drops its copy and the cache its entry for the
  // owner.
  Draw(Rect(0, 0, 40, 20), 0, 0, 40, 20, clNone, thumbs, &data, &owner);
  EXPECT_FALSE(Back.HasThumbnail());
  EXPECT_EQ(Back.GetThumbnail(), nullptr);
  EXPECT_EQ(data.Cache.IndexOf(&owner), -1);

  // A cache that keeps nothing: the device stretches the picture itself.
  data.Cache.MaxCount = 0;
  GI.Calls.clear();
  // Back at 80 by 40 a thumbnail would be wanted again, but with a limit of 0 none remains after
  // the draw, and the original is stretched on each paint.
  Draw(Rect(0, 0, 80, 40), 0, 0, 80, 40, clNone, thumbs, &data, &owner);
  EXPECT_FALSE(Back.HasThumbnail());
  EXPECT_EQ(GI.Ops(), std::vector<std::string>{"stretch graphic"});
}

TEST_F(TScreenCase, APaletteCopyIsDrawnAndNeverReplacedByAThumbnail) {
  TBackData data;
  // LOGPALETTE declares room for one entry, so a second PALETTEENTRY is added to hold two. The
  // vector starts zeroed, which leaves entry 0 black; entry 1 becomes red. The block must live as
  // long as data.LogPalette points to it.
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = 2;
  palette->palPalEntry[1] = {255, 0, 0, 0};
  data.PaletteAction = lmpaCreateCopies;
  data.LogPalette = palette;
  std::unique_ptr<TBitmap> source = Picture(40, 20);
  Back.Style = bsStretched;
  // The raw pointer overload copies the source, and because the document asks for palette copies,
  // a second bitmap is made at once, before anything is drawn.
  Back.AssignImage(source.get(), &data, nullptr);
  TGraphic* copy = Back.GetThumbnail();
  ASSERT_NE(copy, nullptr);
  // GetThumbnail returns the palette copy too, so a non-null result does not prove that there is a
  // thumbnail; HasThumbnail tells the two apart.
  EXPECT_FALSE(Back.HasThumbnail());
  EXPECT_TRUE(static_cast<TBitmap*>(copy)->GetIgnorePalette());
  Draw(Rect(0, 0, 80, 40), 0, 0, 80, 40, clNone, {TLMBackgroundDrawOption::lmbdAllowThumbnails},
       &data, nullptr);
  // The area is twice the picture's size and thumbnails are allowed, which would normally produce
  // one. The same pointer afterwards shows that the palette copy kept its place.
  EXPECT_EQ(Back.GetThumbnail(), copy);
  ASSERT_EQ(GI.Calls.size(), 1u);
  EXPECT_EQ(GI.Calls[0].G, copy);
}

// Covers the two ways to assign a picture. Passing a unique_ptr hands over that very object and
// returns the replaced one to the caller; passing a raw pointer makes a copy and leaves the
// caller's picture alone.
TEST(LMBackgroundImage, AssignedWithoutCopyTheReplacedImageStaysTheCallers) {
  TLMBackground back;
  back.SetImage(Picture(4, 4));
  TGraphic* old = back.GetImage();
  auto fresh = Picture(6, 6);
  TGraphic* taken = fresh.get();
  std::unique_ptr<TGraphic> replaced = back.AssignImage(std::move(fresh), nullptr, nullptr);
  EXPECT_EQ(replaced.get(), old);  // handed back alive, not freed
  // Reading the width goes through the old object itself, which a comparison of addresses would
  // not do.
  EXPECT_EQ(replaced->GetWidth(), 4);
  EXPECT_EQ(back.GetImage(), taken);

  // With a copy, the caller keeps its own picture and the background has another.
  auto mine = Picture(8, 3, true);
  back.AssignImage(mine.get(), nullptr, nullptr);
  ASSERT_NE(back.GetImage(), nullptr);
  EXPECT_NE(back.GetImage(), mine.get());
  EXPECT_EQ(back.GetImage()->GetWidth(), 8);
  EXPECT_TRUE(back.GetImage()->GetTransparent());
  // The cast picks the raw pointer overload; a null picture there clears the background.
  back.AssignImage(static_cast<const TGraphic*>(nullptr), nullptr, nullptr);
  EXPECT_EQ(back.GetImage(), nullptr);
}

TEST(LMBackgroundImage, SemitransparencyFollowsThePictureAndTheStyle) {
  struct Row {
    TBackgroundStyle Style;
    bool Transparent;
    bool Expected;
  };
  // A transparent picture gives true whatever the style, even bsNoBitmap, where it is not drawn.
  // An opaque one gives true only for styles that may leave part of the area uncovered, such as
  // bsTopLeft and bsCentered. The area's size plays no part in the answer.
  const Row rows[] = {{bsNoBitmap, false, false}, {bsNoBitmap, true, true},
                      {bsTopLeft, false, true},   {bsStretched, false, false},
                      {bsTiled, true, true},      {bsCentered, false, true}};
  TLMBackground back;
  EXPECT_FALSE(back.IsSemitransparent());  // no picture
  for (const Row& r : rows) {
    back.SetImage(Picture(3, 3, r.Transparent));
    back.Style = r.Style;
    EXPECT_EQ(back.IsSemitransparent(), r.Expected) << int(r.Style) << r.Transparent;
  }
}

// ---- Printing ----

struct TPrintCase : testing::Test {
  TBitmap Page{300, 200, TPixelFormat::pf24bit};
  TRecordingInterface GI;
  TLMBackground Back;
  // From 96 to 300 dots per inch a length grows by 3.125: 20 screen pixels become 62.5, rounded to
  // 63, and 10 become 31.
  TLMScreenAndDevice SaD{96, 96, 300, 300, 0, 0};

  // Printing may also draw into bitmaps through the same interface, so only the calls that reach
  // the page are counted here.
  std::vector<TRect> Printed() const {
    std::vector<TRect> out;
    for (const auto& c : GI.Calls)
      if (c.Op == "print") out.push_back(c.R);
    return out;
  }
};

TEST_F(TPrintCase, ATileOverTheRightEdgePrintsOnlyItsCroppedPart) {
  Back.SetImage(Picture(20, 10));  // 63 x 31 device pixels at 300 dpi
  Back.Style = bsTopRight;
  // The area is 200 wide; only its first 180 device pixels are printed.
  Back.Print(Page.GetCanvas(), Rect(0, 0, 180, 100), Rect(0, 0, 200, 100), SaD, clNone, false,
             nullptr, nullptr, 0, GI, 1);
  const int32_t dw = ScreenToDeviceX(20, SaD);
  const std::vector<TRect> printed = Printed();
  ASSERT_EQ(printed.size(), 1u);
  // The copy starts at 200 - 63 = 137 on the device. In screen pixels that is 44, so it would end
  // at 64, while the printed part ends at 58. Six columns are cut, keep is 14, and the expected
  // width is 14 * 3.125, rounded to 44. Cropping is done in whole screen pixels, so this width is
  // not simply 180 - 137 = 43.
  const int32_t x = 200 - dw;
  // Screen pixels: the copy starts at x, the printed part ends at 180.
  const int32_t keep = 20 - (DeviceToScreenX(x, SaD) + 20 - DeviceToScreenX(180, SaD));
  EXPECT_EQ(printed[0].Left, x);
  EXPECT_EQ(printed[0].Width(), ScreenToDeviceX(keep, SaD));
  EXPECT_LT(keep, 20);

  // Wholly outside the printed rectangle: nothing.
  GI.Calls.clear();
  Back.Style = bsTopLeft;
  // The area now begins at -200, so the 63 pixels of the copy end at -137, left of the page
  // rectangle that starts at 0.
  Back.Print(Page.GetCanvas(), Rect(0, 0, 100, 100), Rect(-200, 0, 100, 100), SaD, clNone, false,
             nullptr, nullptr, 0, GI, 1);
  EXPECT_TRUE(Printed().empty());
}

TEST_F(TPrintCase, TransparentPictureWithoutColourGoesOverWhatLiesBehindEachCopy) {
  TBackdrop backdrop;
  Back.SetImage(Picture(20, 10, true));
  Back.Style = bsTiled;
  Back.Print(Page.GetCanvas(), Rect(0, 0, 100, 40), Rect(0, 0, 100, 40), SaD, clNone, false,
             nullptr, &backdrop, 0, GI, 1);
  // The backdrop is asked once for each printed copy, since every copy has its own piece of page
  // behind it.
  EXPECT_EQ(backdrop.Asked.size(), Printed().size());
  EXPECT_EQ(backdrop.Asked.size(), 4u);  // columns 0 .. 100/63, rows 0 .. 40/31

  backdrop.Asked.clear();
  // With a colour given, the copies are laid over that colour, so the backdrop is not consulted
  // although it is still passed.
  Back.Print(Page.GetCanvas(), Rect(0, 0, 100, 40), Rect(0, 0, 100, 40), SaD, clRed, false, nullptr,
             &backdrop, 0, GI, 1);
  EXPECT_TRUE(backdrop.Asked.empty());
}

TEST_F(TPrintCase, ThumbnailsAreNeverPrinted) {
  TBackData data;
  Back.SetImage(Picture(40, 20));
  Back.Style = bsStretched;
  TBitmap screen(80, 40, TPixelFormat::pf24bit);
  // A screen draw comes first so that a thumbnail exists which printing could pick up. At these
  // resolutions the 250 by 125 print area equals 80 by 40 screen pixels, exactly the thumbnail's
  // size, so only the rule against printing thumbnails keeps it out.
  Back.Draw(screen.GetCanvas(), Rect(0, 0, 80, 40), 0, 0, 0, 0, 80, 40, clNone,
            {TLMBackgroundDrawOption::lmbdAllowThumbnails}, GI, &data, nullptr);
  ASSERT_TRUE(Back.HasThumbnail());
  // Drops the calls of the screen draw, so that the first recorded call belongs to printing.
  GI.Calls.clear();
  Back.Print(Page.GetCanvas(), Rect(0, 0, 250, 125), Rect(0, 0, 250, 125), SaD, clNone, false,
             nullptr, nullptr, 0, GI, 1);
  // The picture is drawn into the printed bitmap from Image itself.
  ASSERT_FALSE(GI.Calls.empty());
  EXPECT_EQ(GI.Calls[0].Op, "graphic");
  EXPECT_EQ(GI.Calls[0].G, Back.GetImage());
  EXPECT_EQ(Printed().size(), 1u);
}

}  // namespace

namespace {

// Records whether the palette update was marked while the document was asked its mode.
struct TPaletteAskingData : lectara::test::TFormatData {
  TPaletteAskingData() : TFormatData(200) {}
  lectara::TLMPaletteAction GetDoInPaletteMode() override {
    // The mark is read during the call because it is gone once the update returns; the base class
    // then gives the real answer.
    MarkedWhileAsked = UpdatingBackgroundPalette();
    return TFormatData::GetDoInPaletteMode();
  }
  // False can mean that the document was not asked at all or that it was asked without the mark.
  // The test relies on the first meaning for a null background.
  bool MarkedWhileAsked = false;
};

}  // namespace

// Uses one document for both updates. The null background must come first, because
// MarkedWhileAsked is not reset and would still be true after the real update.
TEST(LMBackgroundPalette, TheUpdateIsMarkedOnlyWhileItRuns) {
  TPaletteAskingData data;
  data.UpdateBackgroundPaletteInfo(nullptr);  // no background: nothing asked
  EXPECT_FALSE(data.MarkedWhileAsked);
  lectara::TLMBackground background;
  data.UpdateBackgroundPaletteInfo(&background);
  EXPECT_TRUE(data.MarkedWhileAsked);
  EXPECT_FALSE(data.UpdatingBackgroundPalette());
}
