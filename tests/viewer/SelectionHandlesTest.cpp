// Touch selection handles: their placement inside the document, which handle a point hits,
// dragging an end across the other, and drawing in high and low colour.
#include <gtest/gtest.h>

#include "layout/LMBack.h"
#include "platform/Graphics.h"
#include "viewer/InteractionTestHelpers.h"
#include "viewer/LMSelectionHandles.h"

using namespace lectara;
using namespace lectara::test;

namespace {

class SelectionHandlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) F.Data().AddNL(L"abcdef", 0, 0);
    LayOutByHand(F.Data());
    H.LMData = &F.Data();
  }
  void Place(int32_t x1, int32_t b1, int32_t x2, int32_t b2) {
    H.X1 = x1, H.Bottom1 = b1, H.Top1 = b1 - 10;
    H.X2 = x2, H.Bottom2 = b2, H.Top2 = b2 - 10;
    H.CalculatePositions();
  }
  TViewerFixture F;
  TLMSelectionHandles H;
};

TEST_F(SelectionHandlesTest, PlacementKeepsHandlesInsideTheDocument) {
  Place(100, 30, 150, 30);
  EXPECT_EQ(H.Offset1, (TSize{0, 0}));
  EXPECT_EQ(H.Offset2, (TSize{0, 0}));
  Place(3, 30, 150, 30);  // a wedge under a start at X = 3 is shifted to X = 12
  EXPECT_EQ(H.Offset1.cx, 9);
  const int32_t maxX = std::max(F.Data().GetAreaWidth(), F.Data().GetWidth());
  Place(100, 30, maxX - 2, 30);
  EXPECT_EQ(H.Offset2.cx, -10);
  const int32_t maxY = std::max(F.Data().GetFullDocumentHeight(), F.Data().GetHeight());
  Place(100, maxY - 5, 150, 30);  // lifted to end at the larger height
  EXPECT_EQ(H.Offset1.cy, -16);
  H.LMData = nullptr;
  F.Style->SetSelectionHandleKind(lmshkCircle);
  H.LMData = &F.Data();
  Place(100, 30, 105, 31);  // two circles 5 pixels apart are pushed 10 pixels each
  EXPECT_EQ(H.Offset1.cx, -10);
  EXPECT_EQ(H.Offset2.cx, 10);
  F.Style->SetSelectionHandleKind(lmshkWedge);
}

TEST_F(SelectionHandlesTest, HitRadiusAndTheNearerHandle) {
  Place(100, 30, 200, 30);
  bool upper = false;
  // Handle 1's centre is (99, 40).
  EXPECT_TRUE(H.GetHandleAt(99, 59, upper));
  EXPECT_TRUE(upper);
  EXPECT_FALSE(H.GetHandleAt(99, 60, upper));
  EXPECT_TRUE(H.GetHandleAt(201, 50, upper));
  EXPECT_FALSE(upper);
  Place(100, 30, 110, 30);  // centres 99 and 111: equal distance from 105
  EXPECT_TRUE(H.GetHandleAt(105, 40, upper));
  EXPECT_FALSE(upper);
}

TEST_F(SelectionHandlesTest, DraggingAnEndPastTheOtherSwitchesRoles) {
  F.Data().SetSelectionBounds(1, 2, 1, 4);
  F.Data().CreateSelectionHandles(false);
  TLMSelectionHandles* h = F.Data().GetSelectionHandles();
  ASSERT_NE(h, nullptr);
  F.Data().UpdateSelectionHandles(false);
  h->StartDrag(h->X1, h->Bottom1 + 5, true);
  // Down one line: the start moves below the end.
  EXPECT_TRUE(h->MoveTo(h->X1, h->Bottom1 + 5 + HandLineHeight));
  EXPECT_FALSE(h->FDraggingUpperBound);
  TSelection s{};
  F.Data().GetSelectionBounds(s.StartItem, s.StartOffs, s.EndItem, s.EndOffs, true);
  EXPECT_EQ(s.StartItem, 1);
  EXPECT_EQ(s.EndItem, 2);
  // A move that lands on the same place changes nothing and keeps the start point.
  const TPoint start = h->FStartPoint;
  EXPECT_FALSE(h->MoveTo(start.X, start.Y));
  EXPECT_EQ(h->FStartPoint, start);
  h->EndDrag();
  F.Data().Deselect(nullptr, true);
  EXPECT_EQ(F.Data().GetSelectionHandles(), nullptr);
}

TEST_F(SelectionHandlesTest, HighAndLowColourDrawing) {
  Place(20, 10, 60, 10);
  TBitmap target;
  target.SetPixelFormat(TPixelFormat::pf24bit);
  target.SetSize(100, 60);
  auto pixel = [&](int x, int y) {
    return static_cast<TColor>(::GetPixel(target.GetCanvas().GetHandle(), x, y) & 0xFFFFFF);
  };
  SetScreenColorBits(8);
  target.GetCanvas().GetBrush().SetColor(0x00FF00);
  target.GetCanvas().FillRect(Rect(0, 0, 100, 60));
  H.Draw(target.GetCanvas(), 0, 0, F.Style, true, false);
  EXPECT_EQ(pixel(15, 20), clWhite);   // inside the wedge hanging left of X1
  EXPECT_EQ(pixel(65, 20), 0x00FF00);  // handle 2 not drawn
  SetScreenColorBits(32);
  target.GetCanvas().GetBrush().SetStyle(TBrushStyle::bsSolid);
  target.GetCanvas().GetBrush().SetColor(0x00FF00);
  target.GetCanvas().FillRect(Rect(0, 0, 100, 60));
  H.Draw(target.GetCanvas(), 0, 0, F.Style, false, true);
  const TColor blended = pixel(65, 20);
  EXPECT_NE(blended, 0x00FF00);  // the translucent fill covers the green
  EXPECT_NE(blended, clWhite);
  SetScreenColorBits(0);
}

TEST(SelectionHandlesPainting, TheHandlesAreDrawnOverTheBackgroundPicture) {
  TViewerFixture F(300, 200);
  TBitmap blue;
  blue.SetPixelFormat(TPixelFormat::pf24bit);
  blue.SetSize(8, 8);
  blue.GetCanvas().GetBrush().SetColor(0xFF0000);
  blue.GetCanvas().FillRect(Rect(0, 0, 8, 8));
  F.V().SetBackgroundBitmap(&blue);
  F.V().SetBackgroundStyle(bsTiled);
  F.AddLines(3, L"abcdef");
  F.V().Format();
  F.Data().SetSelectionBounds(2, 3, 2, 5);
  SetScreenColorBits(32);
  // The client area painted through the window's own painting.
  const int border = (F.V().GetWidth() - F.V().GetClientWidth()) / 2;
  auto paintedAt = [&](int32_t x, int32_t y) {
    TBitmap target;
    target.SetPixelFormat(TPixelFormat::pf24bit);
    target.SetSize(F.V().GetWidth(), F.V().GetHeight());
    F.V().PaintTo_(target.GetCanvas().GetHandle(), 0, 0);
    return static_cast<TColor>(::GetPixel(target.GetCanvas().GetHandle(), x + border, y + border) &
                               0xFFFFFF);
  };
  // Inside the wedge hanging left below the start, under the last line (document = client).
  int32_t x = 0, top = 0, bottom = 0;
  F.Data().GetCoordsOf(2, 3, x, top, bottom);
  const int32_t px = x - 5, py = bottom + 15;
  EXPECT_EQ(paintedAt(px, py), 0xFF0000);
  F.Data().CreateSelectionHandles(false);
  F.Data().UpdateSelectionHandles(false);
  ASSERT_NE(F.Data().GetSelectionHandles(), nullptr);
  ASSERT_EQ(F.Data().GetSelectionHandles()->Offset1, (TSize{0, 0}));
  // Half-transparent grey over blue: 135 + 255 * 120 / 255 in blue, 135 in red and green.
  const TColor blended = paintedAt(px, py);
  EXPECT_NEAR(GetRValue(blended), 135, 3);
  EXPECT_NEAR(GetGValue(blended), 135, 3);
  EXPECT_NEAR(GetBValue(blended), 255, 3);
  EXPECT_EQ(paintedAt(px + 60, py), 0xFF0000);  // beside the handles the picture stays
  F.Data().DestroySelectionHandles();
  EXPECT_EQ(paintedAt(px, py), 0xFF0000);
  SetScreenColorBits(0);
}

}  // namespace

namespace {

TEST(SelectionHandlesPainting, OnlyAScreenPaintWithWordPaintersDrawsThem) {
  struct Row {
    const char* Name;
    bool PrintMode, UseWordPainters, Drawn;
  };
  const Row rows[] = {{"a screen paint", false, true, true},
                      {"a printout", true, true, false},
                      {"a paint without word painters", false, false, false}};
  TViewerFixture F(300, 200);
  F.AddLines(3, L"abcdef");
  F.V().Format();
  F.Data().SetSelectionBounds(2, 3, 2, 5);
  F.Data().CreateSelectionHandles(false);
  F.Data().UpdateSelectionHandles(false);
  ASSERT_NE(F.Data().GetSelectionHandles(), nullptr);
  int32_t x = 0, top = 0, bottom = 0;
  F.Data().GetCoordsOf(2, 3, x, top, bottom);
  // Inside the wedge hanging left below the start, under the last line.
  const int32_t px = x - 5, py = bottom + 15;
  SetScreenColorBits(32);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TBitmap target;
    target.SetPixelFormat(TPixelFormat::pf24bit);
    target.SetSize(300, 200);
    // Blue, as the half-transparent grey over white stays white.
    target.GetCanvas().GetBrush().SetColor(0xFF0000);
    target.GetCanvas().FillRect(Rect(0, 0, 300, 200));
    F.Data().PaintTo(target.GetCanvas(), TRect{}, false, false, false, r.PrintMode,
                     r.UseWordPainters, 0, 0, 0, F.Data().DrawItems->Count() - 1, nullptr,
                     nullptr, false);
    const TColor at =
        static_cast<TColor>(::GetPixel(target.GetCanvas().GetHandle(), px, py) & 0xFFFFFF);
    EXPECT_EQ(at != 0xFF0000, r.Drawn);
  }
  SetScreenColorBits(0);
  F.Data().DestroySelectionHandles();
}

}  // namespace
