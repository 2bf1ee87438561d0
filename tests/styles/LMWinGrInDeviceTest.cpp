// The GDI graphic interface's device operations: clip regions and saved states, graphics
// modes and transforms, mapping, canvases, pens, brushes and invalidation.
#include <gtest/gtest.h>

#include "WinCanvasFixture.h"
#include "platform/Controls.h"

namespace lectara {
namespace {

using test::WinCanvasTest;

// GetObjectType gives 0 for a null or deleted handle, so one check serves both to show that a
// region was created and that it was freed.
bool IsLiveRegion(HRGN rgn) { return ::GetObjectType(rgn) == OBJ_REGION; }

// Only the bounding box: a region of two separate parts loses the gap between them, so tests that
// care about the gap look at pixels as well.
TRect RegionBox(HRGN rgn) {
  RECT r{};
  ::GetRgnBox(rgn, &r);
  return {r.left, r.top, r.right, r.bottom};
}

// The clip box of the device, or an empty rectangle when it has no clip region.
TRect DeviceClip(HDC dc) {
  // GetClipRgn copies into an existing region and creates none itself, hence the empty probe.
  HRGN probe = ::CreateRectRgn(0, 0, 0, 0);
  TRect box;
  // The result is 1 only when a clip region is set; 0 means none and -1 an error. A clip region
  // that is set but empty also yields an empty box, so the two cases look alike to callers.
  if (::GetClipRgn(dc, probe) == 1) box = RegionBox(probe);
  ::DeleteObject(probe);
  return box;
}

using WinClipTest = WinCanvasTest;

TEST_F(WinClipTest, SavedRegionsAreAlwaysObjectsAndAlwaysFreed) {
  TLMWinGraphicInterface gi;
  HRGN rgn = nullptr;
  // Starts as true so that the false expected below must have been written by the call.
  bool valid = true;
  gi.GetClipRgn(FCanvas, rgn, valid);
  EXPECT_FALSE(valid);
  ASSERT_TRUE(IsLiveRegion(rgn));
  // The flag is false here, yet the region object exists and must be deleted. Freeing only when
  // the flag is true would leak one region for each unclipped save.
  gi.FreeClipRgn(rgn, valid);
  EXPECT_FALSE(IsLiveRegion(rgn)) << "a region saved from an unclipped canvas is freed too";

  gi.IntersectClipRect(FCanvas, 10, 5, 30, 25);
  gi.GetClipRgn(FCanvas, rgn, valid);
  EXPECT_TRUE(valid);
  EXPECT_EQ(RegionBox(rgn), Rect(10, 5, 30, 25));
  gi.FreeClipRgn(rgn, valid);
  EXPECT_FALSE(IsLiveRegion(rgn));
}

TEST_F(WinClipTest, RemoveAndRestoreArePairs) {
  TLMWinGraphicInterface gi;
  HDC dc = FCanvas.GetHandle();
  struct Row {
    bool clipped;
  };
  // The unclipped pass comes first, then the clipped one; each sets up its own clip state, so
  // nothing carries over.
  for (Row r : {Row{false}, Row{true}}) {
    ::SelectClipRgn(dc, nullptr);
    if (r.clipped) gi.IntersectClipRect(FCanvas, 2, 3, 40, 30);
    const TRect before = DeviceClip(dc);
    HRGN saved = nullptr;
    bool valid = false;
    gi.RemoveClipRgn(FCanvas, saved, valid);
    EXPECT_EQ(valid, r.clipped);
    EXPECT_EQ(DeviceClip(dc), TRect{}) << "removed";
    // This rectangle shares nothing with the one saved in the clipped pass. Restoring must
    // therefore replace the current clip: intersecting the two would leave nothing.
    gi.IntersectClipRect(FCanvas, 100, 10, 120, 20);
    gi.RestoreClipRgn(FCanvas, saved, valid);
    EXPECT_EQ(DeviceClip(dc), before);
    // Restoring also consumes the saved region, so the caller must not free it again.
    EXPECT_FALSE(IsLiveRegion(saved));

    HRGN inner = nullptr;
    // Saves the old clip and narrows the current one in a single call. The region it hands out is
    // given back by RestoreClipRgn, just like one from RemoveClipRgn.
    gi.IntersectClipRectEx(FCanvas, 20, 0, 200, 50, inner, valid);
    EXPECT_EQ(valid, r.clipped);
    // When clipped, the result is the overlap with (2, 3, 40, 30): the larger of the left and top
    // edges, 20 and 3, and the smaller of the right and bottom ones, 40 and 30. Without a clip the
    // new rectangle applies unchanged.
    EXPECT_EQ(DeviceClip(dc), r.clipped ? Rect(20, 3, 40, 30) : Rect(20, 0, 200, 50));
    gi.RestoreClipRgn(FCanvas, inner, valid);
    EXPECT_EQ(DeviceClip(dc), before);
  }
}

TEST_F(WinClipTest, UnionAndIntersectionWithSavedRegions) {
  TLMWinGraphicInterface gi;
  HDC dc = FCanvas.GetHandle();
  gi.IntersectClipRect(FCanvas, 0, 0, 10, 10);
  HRGN left = nullptr;
  bool valid = false;
  // Takes the first square off the device and keeps it in left, so that the next rectangle becomes
  // a clip of its own instead of an empty intersection.
  gi.RemoveClipRgn(FCanvas, left, valid);
  gi.IntersectClipRect(FCanvas, 20, 0, 30, 10);
  gi.UnionClipRgn(FCanvas, left, valid);
  EXPECT_EQ(DeviceClip(dc), Rect(0, 0, 30, 10));
  // Painting reaches both parts and not the gap between them.
  gi.FillColorRect(FCanvas, Rect(0, 0, kWidth, kHeight), clRed);
  // Pixel reports red in the high byte of 0xRRGGBB, the reverse of a COLORREF.
  EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
  EXPECT_EQ(Pixel(25, 5), 0xFF0000u);
  EXPECT_EQ(Pixel(15, 5), 0xFFFFFFu);
  EXPECT_EQ(Pixel(5, 15), 0xFFFFFFu);

  // With the flag false the handle is ignored, even though it still names a live region.
  gi.UnionClipRgn(FCanvas, left, false);  // nothing
  EXPECT_EQ(DeviceClip(dc), Rect(0, 0, 30, 10));
  // The two squares reduced to the saved one: the part from 20 to 30 drops out.
  gi.IntersectClipRgn(FCanvas, left, true);
  EXPECT_EQ(DeviceClip(dc), Rect(0, 0, 10, 10));
  gi.IntersectClipRgn(FCanvas, left, false);  // no region: no clipping at all
  EXPECT_EQ(DeviceClip(dc), TRect{});
  // Uniting and intersecting only read the region. It still belongs to the test and is freed once,
  // here.
  gi.FreeClipRgn(left, valid);
  EXPECT_FALSE(IsLiveRegion(left));
}

TEST_F(WinClipTest, ExcludedRectangleIsNotPainted) {
  TLMWinGraphicInterface gi;
  // The canvas has no clip yet, so the exclusion starts from the whole surface and cuts a hole
  // into it.
  gi.ExcludeClipRect(FCanvas, 10, 10, 20, 20);
  gi.FillColorRect(FCanvas, Rect(0, 0, 30, 30), clBlue);
  EXPECT_EQ(Pixel(15, 15), 0xFFFFFFu);
  EXPECT_EQ(Pixel(5, 5), 0x0000FFu);
}

using WinStateTest = WinCanvasTest;

TEST_F(WinStateTest, SavedStatesRestoreClipAndMapping) {
  TLMWinGraphicInterface gi;
  HDC dc = FCanvas.GetHandle();
  // Saved before any change below, so one restore has to undo the clip, the map mode and the
  // origins together.
  const int state = gi.SaveCanvasState(FCanvas);
  EXPECT_GT(state, 0);
  gi.IntersectClipRect(FCanvas, 1, 1, 5, 5);
  // Returns the previous mode. The switch must precede the extents, because GDI ignores attempts
  // to set them in MM_TEXT.
  EXPECT_EQ(gi.SetMapMode(FCanvas, MM_ANISOTROPIC), MM_TEXT);
  TSize previousExt;
  gi.SetWindowExtEx(FCanvas, 200, 100, &previousExt);
  gi.SetViewportExtEx(FCanvas, 100, 100, nullptr);
  // Starts at a value that differs from the expected origin, so the check proves that the call
  // filled it in.
  TPoint previousOrg{-1, -1};
  gi.SetWindowOrgEx(FCanvas, 7, 8, &previousOrg);
  EXPECT_EQ(previousOrg, Point(0, 0));
  // Window and viewport get different origins and extents, so a getter that read the wrong one of
  // the pair would be caught.
  gi.SetViewportOrgEx(FCanvas, 3, 4, nullptr);
  TSize ext;
  TPoint org;
  gi.GetWindowExtEx(FCanvas, ext);
  EXPECT_EQ(ext, (TSize{200, 100}));
  gi.GetViewportExtEx(FCanvas, ext);
  EXPECT_EQ(ext, (TSize{100, 100}));
  gi.GetWindowOrgEx(FCanvas, org);
  EXPECT_EQ(org, Point(7, 8));
  gi.GetViewportOrgEx(FCanvas, org);
  EXPECT_EQ(org, Point(3, 4));
  gi.RestoreCanvasState(FCanvas, state);
  EXPECT_EQ(gi.GetMapMode(FCanvas), MM_TEXT);
  EXPECT_EQ(DeviceClip(dc), TRect{});
  gi.GetWindowOrgEx(FCanvas, org);
  EXPECT_EQ(org, Point(0, 0));
}

TEST_F(WinStateTest, GraphicsModeAndWorldTransform) {
  TLMWinGraphicInterface gi;
  EXPECT_FALSE(gi.IsAdvancedGraphicsMode(FCanvas));
  EXPECT_FALSE(gi.SetGraphicsMode(FCanvas, false));  // already compatible: nothing changes
  // The result is the mode in force before the call, not a success flag: false here although the
  // switch works, and true on the next call with the same argument.
  EXPECT_FALSE(gi.SetGraphicsMode(FCanvas, true));
  EXPECT_TRUE(gi.IsAdvancedGraphicsMode(FCanvas));
  const XFORM scale{2, 0, 0, 2, 0, 0};
  // GDI accepts a world transform only in the advanced mode, so the mode is switched first.
  EXPECT_TRUE(gi.SetWorldTransform(FCanvas, scale));
  EXPECT_TRUE(gi.SetGraphicsMode(FCanvas, true));  // already advanced: the transform stays
  XFORM x{};
  EXPECT_TRUE(gi.GetWorldTransform(FCanvas, x));
  EXPECT_FLOAT_EQ(x.eM11, 2);
  // Applied first: a shift by (5, 0) in the units before scaling moves by 10 device units.
  EXPECT_TRUE(gi.ModifyWorldTransform(FCanvas, XFORM{1, 0, 0, 1, 5, 0}));
  gi.GetWorldTransform(FCanvas, x);
  // The shift is multiplied on the left: x becomes 2 * (x + 5) = 2x + 10. Applied after the
  // scaling it would have given 5.
  EXPECT_FLOAT_EQ(x.eDx, 10);
  EXPECT_FLOAT_EQ(x.eM22, 2);
  // GDI refuses to return to the compatible mode while the transform is not the identity, so the
  // transform has to be reset on the way out.
  EXPECT_TRUE(gi.SetGraphicsMode(FCanvas, false));
  EXPECT_FALSE(gi.IsAdvancedGraphicsMode(FCanvas));
  gi.SetGraphicsMode(FCanvas, true);
  gi.GetWorldTransform(FCanvas, x);
  EXPECT_FLOAT_EQ(x.eM11, 1) << "leaving the advanced mode resets the transform";
  EXPECT_FLOAT_EQ(x.eDx, 0);
  gi.SetGraphicsMode(FCanvas, false);
}

TEST_F(WinStateTest, CompatibleCanvasTakesModeTransformAndResolution) {
  TLMWinGraphicInterface gi;
  gi.SetGraphicsMode(FCanvas, true);
  gi.SetWorldTransform(FCanvas, XFORM{3, 0, 0, 3, 1, 2});
  // An unusual resolution, so that finding it on the copy shows it was carried over and is not a
  // default.
  FCanvas.GetFont().SetPixelsPerInch(600);
  TCanvas* copy = gi.CreateCompatibleCanvas(FCanvas);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(gi.IsAdvancedGraphicsMode(*copy));
  XFORM x{};
  gi.GetWorldTransform(*copy, x);
  EXPECT_FLOAT_EQ(x.eM11, 3);
  EXPECT_FLOAT_EQ(x.eDy, 2);
  EXPECT_EQ(copy->GetFont().GetPixelsPerInch(), 600);
  // Read before the canvas is destroyed, because the copy cannot be asked afterwards.
  HDC dc = copy->GetHandle();
  gi.DestroyCompatibleCanvas(copy);
  EXPECT_EQ(::GetObjectType(dc), 0u) << "the memory device context is deleted";
  gi.SetGraphicsMode(FCanvas, false);

  TCanvas* screen = gi.CreateScreenCanvas();
  ASSERT_NE(screen, nullptr);
  EXPECT_GT(gi.GetDeviceCaps(*screen, LOGPIXELSY), 0);
  gi.DestroyScreenCanvas(screen);
}

// ---- Pens, brushes, fonts ----

using WinPenTest = WinCanvasTest;

TEST_F(WinPenTest, GeometricPensHaveSquareEnds) {
  TLMWinGraphicInterface gi;
  FCanvas.GetPen().SetColor(clRed);
  FCanvas.GetPen().SetWidth(8);
  gi.ConvertPenToGeometric(FCanvas);
  // GDI reports pens made by ExtCreatePen as OBJ_EXTPEN and ordinary ones as OBJ_PEN, which tells
  // the two conversions apart.
  EXPECT_EQ(::GetObjectType(FCanvas.GetPen().GetHandle()), static_cast<DWORD>(OBJ_EXTPEN));
  const TPoint line[] = {{20, 20}, {60, 20}};
  gi.Polyline(FCanvas, line, 2);
  // The square cap reaches half the width beyond the end points.
  EXPECT_EQ(Pixel(17, 20), 0xFF0000u);
  // Half of the width 8 is 4, so the line from 20 to 60 covers about 16 to 64. Columns 17 and 62
  // would stay white with flat ends, while 10 lies beyond the cap.
  EXPECT_EQ(Pixel(62, 20), 0xFF0000u);
  EXPECT_EQ(Pixel(10, 20), 0xFFFFFFu);
  gi.ConvertPenToCosmetic(FCanvas);
  EXPECT_EQ(::GetObjectType(FCanvas.GetPen().GetHandle()), static_cast<DWORD>(OBJ_PEN));
  EXPECT_EQ(FCanvas.GetPen().GetWidth(), 8);
}

TEST_F(WinPenTest, DiagonalBrushPaintsBothColoursAndColourRectsLeaveTheBrush) {
  TLMWinGraphicInterface gi;
  gi.SetDiagonalBrush(FCanvas, clYellow, clBlue, 0, 0);
  FCanvas.FillRect(Rect(0, 0, 16, 16));
  int yellow = 0, blue = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      yellow += Pixel(x, y) == 0xFFFF00u;
      blue += Pixel(x, y) == 0x0000FFu;
    }
  EXPECT_GT(yellow, 0);
  EXPECT_GT(blue, 0);
  // All 16 * 16 pixels have one of the two colours, so no background shows through.
  EXPECT_EQ(yellow + blue, 256);
  gi.FillColorRect(FCanvas, Rect(20, 0, 30, 10), clLime);
  EXPECT_EQ(Pixel(25, 5), 0x00FF00u);
  // Filling with a colour of its own must not replace the brush selected on the canvas.
  EXPECT_EQ(FCanvas.GetBrush().GetStyle(), TBrushStyle::bsFDiagonal);
}

TEST_F(WinPenTest, FontsMetricsAlignmentAndExtra) {
  TLMWinGraphicInterface gi;
  TEXTMETRICW tm;
  ASSERT_TRUE(gi.GetTextMetrics(FCanvas, tm));
  EXPECT_GT(tm.tmHeight, 20);
  // Size 0 and no buffer ask only for the number of bytes needed.
  const uint32_t otmSize = gi.GetOutlineTextMetrics(FCanvas, 0, nullptr);
  // The same as at least the size of the structure; the strings that follow it can add more.
  EXPECT_GT(otmSize, sizeof(OUTLINETEXTMETRICW) - 1);
  gi.FontHasLigationGlyphs(FCanvas);  // either answer is right; it must not fail
  gi.SetTextAlign(FCanvas, TA_BASELINE | TA_RTLREADING);
  EXPECT_EQ(gi.GetTextAlign(FCanvas), static_cast<uint32_t>(TA_BASELINE | TA_RTLREADING));
  gi.SetTextCharacterExtra(FCanvas, 4);
  EXPECT_EQ(gi.GetTextCharacterExtra(FCanvas), 4);
  // Reset because the extra would otherwise widen the texts measured below.
  gi.SetTextCharacterExtra(FCanvas, 0);

  // A logical font becomes the canvas font; a handle selected directly wins until the
  // previous one is selected again.
  const int small = DeviceWidth(L"Wide");
  LOGFONTW lf = FCanvas.GetFont().GetLogFont();
  lf.lfHeight = -48;
  gi.SetLogFont(FCanvas, lf);
  EXPECT_EQ(FCanvas.GetFont().GetHeight(), -48);
  const int big = DeviceWidth(L"Wide");
  EXPECT_GT(big, small);
  // Owns the handle selected below, so it must live until the previous font is selected again.
  TFont tiny;
  tiny.SetName(L"Arial");
  tiny.SetHeight(-10);
  HFONT previous = gi.SetFontHandle(FCanvas, tiny.GetHandle());
  EXPECT_LT(gi.TextSizeBasic(FCanvas, L"Wide", 4, true, false).cx, small);
  gi.SetFontHandle(FCanvas, previous);
  EXPECT_EQ(DeviceWidth(L"Wide"), big);
}

// ---- Invalidation ----

class TTestWindow : public TWinControl {
 public:
  TTestWindow() {
    // STATIC is a predefined class and needs no registration. A popup without a border has a
    // client area equal to its full 100 by 100 size, which the last rectangle check relies on, and
    // a hidden window would collect no update region.
    FHandle = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
  }
  ~TTestWindow() override {
    if (FHandle) ::DestroyWindow(FHandle);
  }
};

TEST(WinInvalidateTest, InvalidatesTheGivenRectangleOrTheWholeWindow) {
  TLMWinGraphicInterface gi;
  TTestWindow window;
  ASSERT_TRUE(window.HandleAllocated());
  ::ValidateRect(window.GetHandle(), nullptr);
  // The window has just been validated, so the update rectangle read below can come only from this
  // invalidation.
  const TRect r = Rect(10, 20, 30, 40);
  gi.InvalidateRect(&window, &r);
  RECT update{};
  // Reading the update rectangle does not validate it, so the window must be validated explicitly
  // before the next case.
  ASSERT_TRUE(::GetUpdateRect(window.GetHandle(), &update, FALSE));
  EXPECT_EQ(Rect(update.left, update.top, update.right, update.bottom), r);
  ::ValidateRect(window.GetHandle(), nullptr);
  gi.InvalidateRect(&window, nullptr);
  ASSERT_TRUE(::GetUpdateRect(window.GetHandle(), &update, FALSE));
  EXPECT_EQ(Rect(update.left, update.top, update.right, update.bottom), Rect(0, 0, 100, 100));
  TTestWindow* none = nullptr;
  gi.InvalidateRect(none, &r);  // no control: nothing to do
}

}  // namespace
}  // namespace lectara
