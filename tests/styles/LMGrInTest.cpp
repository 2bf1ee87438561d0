// The graphic interface's base: abstract operations, text size with invisible characters,
// auxiliary lines, origin and scale, fonts across canvases and drawing by a reference canvas.
#include <gtest/gtest.h>

#include <functional>

#include "RecordingGraphicInterface.h"

namespace lectara {
namespace {

using test::TCountedGlyphData;
using test::TRecordingGraphicInterface;
using test::TWindowsVersionScope;

TEST(GraphicInterfaceBaseTest, AbstractOperationsRaiseTheAbstractError) {
  TLMGraphicInterface gi;
  TCanvas canvas;
  const wchar_t text[] = L"ab";
  // Wrapping the calls in function objects lets the loop check each throw separately, so one that
  // fails to throw does not hide the others.
  const std::function<void()> calls[] = {
      [&] { gi.TextOut(canvas, 0, 0, text, 2, true, false); },
      [&] { gi.TextSizeBasic(canvas, text, 2, true, false); },
      [&] { gi.GetGlyphDX(canvas, text, 2, 0, 0, true, false, true, true, -1, -1); },
      [&] { gi.CreateScreenCanvas(); },
      [&] {
        HRGN rgn;
        bool valid;
        gi.GetClipRgn(canvas, rgn, valid);
      },
      [&] { gi.FreeClipRgn(nullptr, false); },
      [&] { gi.PreferMaxFit(canvas, false, true, 5, 1); },
      [&] { gi.DoesTextOutSupportSpacing(2, false); },
      [&] { gi.TextSize(canvas, text, 2, true, false); },  // non-virtual, built on an abstract one
  };
  for (const auto& call : calls) EXPECT_THROW(call(), EAbstractError);
}

TEST(GraphicInterfaceBaseTest, OperationsWithABaseBehaviourUseTheCanvas) {
  TLMGraphicInterface gi;
  TBitmap bmp(8, 8, TPixelFormat::pf32bit);
  TCanvas& canvas = bmp.GetCanvas();
  EXPECT_EQ(gi.GetFontHandle(canvas), canvas.GetFont().GetHandle());
  canvas.GetBrush().SetColor(clRed);
  gi.FillRect(canvas, Rect(0, 0, 8, 8));
  // A 32-bit pixel is stored blue, green, red, so offset 2 within pixel 3 is its red byte.
  EXPECT_EQ(static_cast<uint8_t*>(bmp.GetScanLine(3))[3 * 4 + 2], 255);
  TBitmap blue(2, 2, TPixelFormat::pf32bit);
  blue.GetCanvas().GetBrush().SetColor(clBlue);
  blue.GetCanvas().FillRect(Rect(0, 0, 2, 2));
  gi.StretchDrawGraphic(canvas, Rect(0, 0, 4, 4), blue);
  // The red fill left the blue byte at 0 here, so 255 shows that the 2 by 2 bitmap was stretched
  // over this pixel.
  EXPECT_EQ(static_cast<uint8_t*>(bmp.GetScanLine(1))[1 * 4], 255);
}

// ---- Invisible characters ----

TEST(InvisibleCharacterTest, EightBitTextIsNeverCorrected) {
  TRecordingGraphicInterface gi;
  TCanvas canvas;
  // The literal is split because a hex escape takes in all hex digits that follow, and "b" would
  // be read as part of it.
  const char text[] =
      "a\xAD"
      "b";
  EXPECT_EQ(gi.GetTextWidthAdjustingDelta(canvas, text, 3, false), 0);
  EXPECT_EQ(gi.TextSize(canvas, text, 3, false, false).cx, 30);
}

// The record caches widths: the first occurrence of each kind is measured alone, and later ones
// reuse the stored number. Two soft hyphens at 7, two zero-width spaces at 5 and one word joiner
// at 3 give -27.
TEST(InvisibleCharacterTest, EachInvisibleCharacterIsMeasuredOnceAndSubtractedEachTime) {
  TWindowsVersionScope xp(true, false);
  TRecordingGraphicInterface gi;
  gi.Widths = {{0x00AD, 7}, {0x200B, 5}, {0x2060, 3}};
  TCanvas canvas;
  const std::wstring text = L"a\u00ADb\u00ADc\u200B\u2060\u200B";
  TLMStringAdjRecord rec;
  EXPECT_EQ(gi.GetTextWidthAdjustingDeltaEx(canvas, text.data(), int(text.size()), true, rec),
            -(2 * 7 + 2 * 5 + 3));
  EXPECT_EQ(gi.SingleCharacterMeasures, L"\u00AD\u200B\u2060");
  EXPECT_EQ(rec.SHRWidth, 7);
  EXPECT_EQ(rec.ZWSWidth, 5);
  EXPECT_EQ(rec.WJWidth, 3);
  // A record passed on to another pass measures nothing again.
  gi.GetTextWidthAdjustingDeltaEx(canvas, text.data(), int(text.size()), true, rec);
  EXPECT_EQ(gi.SingleCharacterMeasures.size(), 3u);
}

// The full text is 10 + 6 + 10 = 26 wide. Where the character's width is taken off, 20 remains;
// where it is kept, the result is 26.
TEST(InvisibleCharacterTest, FromVistaOnOnlyTheSoftHyphenLosesItsWidth) {
  struct Row {
    wchar_t ch;
    bool vista;
    int width;  // of TextSize of "x" + ch + "x", the invisible character 6 wide
  };
  const Row rows[] = {
      {0x00AD, false, 20}, {0x00AD, true, 20},  {0x200B, false, 20},
      {0x200B, true, 26},  {0x2060, false, 20}, {0x2060, true, 26},
  };
  for (const Row& r : rows) {
    TWindowsVersionScope version(true, r.vista);
    TRecordingGraphicInterface gi;
    gi.Widths = {{r.ch, 6}};
    TCanvas canvas;
    // The array has no terminating zero, so its length has to be passed along, also when the
    // string is built from it.
    const wchar_t text[] = {L'x', r.ch, L'x'};
    TSize size = gi.TextSize(canvas, text, 3, true, false);
    EXPECT_EQ(size.cx, r.width) << std::hex << int(r.ch) << " vista " << r.vista;
    EXPECT_EQ(size.cy, gi.Height);
    EXPECT_EQ(gi.TextWidth(canvas, std::wstring(text, 3)), r.width);
  }
}

// Each entry is the right edge of its character, so removing an invisible width shifts that entry
// and all after it. In the first row the soft hyphen spans 20 to 27; taking 7 off from there on
// gives 20 and 30. In the row before Vista the removals add up: 5, then 7 more, turn 32 into 20.
TEST(InvisibleCharacterTest, CoordArrayLosesInvisibleWidths) {
  struct Row {
    bool vista;
    std::wstring text;
    std::vector<int32_t> extents, expected;
  };
  const Row rows[] = {
      {true, L"ab\u00ADc", {10, 20, 27, 37}, {10, 20, 20, 30}},
      {true, L"\u00ADab", {7, 17, 27}, {0, 10, 20}},
      {true, L"a\u2060b", {10, 13, 23}, {10, 10, 20}},  // word joiner on every version
      {true, L"a\u200Bb", {10, 15, 25}, {10, 15, 25}},  // zero-width space kept on Vista
      {false, L"a\u200Bb\u00AD", {10, 15, 25, 32}, {10, 10, 20, 20}},
      {true, L"a\u00ADb", {10, 10, 20}, {10, 10, 20}},  // already zero-wide
  };
  for (const Row& r : rows) {
    TWindowsVersionScope version(true, r.vista);
    std::vector<int32_t> coords = r.extents;
    TLMGraphicInterface::AdjustCoordArray(r.text.data(), int(r.text.size()), coords.data());
    EXPECT_EQ(coords, r.expected);
  }
}

TEST(MaxFitTest, EmptyTextFitsNothingWithTheFontsHeight) {
  TRecordingGraphicInterface gi;
  TCanvas canvas;
  // Impossible starting values show that both outputs are written even for empty text.
  int fit = -1;
  TSize size{-1, -1};
  gi.MaxFit(canvas, L"", 0, 100, true, false, fit, size);
  EXPECT_EQ(fit, 0);
  EXPECT_EQ(size, (TSize{0, gi.Height}));
  gi.MaxFit(canvas, L"abcdef", 6, 35, true, false, fit, size);
  // Three characters take 30 of the 35 units; a fourth would need 40.
  EXPECT_EQ(fit, 3);
}

// ---- Auxiliary lines ----

TEST(AuxiliaryLineTest, DragDropCaretDashesEvenRows) {
  TRecordingGraphicInterface gi;
  TCanvas canvas;
  // Start row 3 is odd, so the dashes begin at 4; the end row 8 is still drawn. A dash runs from
  // the given x to 2 beyond it.
  gi.LineDragDropCaret(canvas, 5, 3, 8);
  using S = TRecordingGraphicInterface::Segment;
  EXPECT_EQ(gi.Segments, (std::vector<S>{{{5, 4}, {7, 4}}, {{5, 6}, {7, 6}}, {{5, 8}, {7, 8}}}));
  gi.Segments.clear();
  gi.LineDragDropCaret(canvas, 5, 8, 3);
  // With the start row below the end row no row qualifies, and nothing is drawn.
  EXPECT_TRUE(gi.Segments.empty());
}

// Dots come in groups of three, 2 apart, with a new group after 8. The second group starts at 8,
// before the end at 10, and is drawn whole, so its last dot lies at 12, past the end.
TEST(AuxiliaryLineTest, ResizeLinesCompleteEveryStartedGroup) {
  TRecordingGraphicInterface gi;
  TCanvas canvas;
  using S = TRecordingGraphicInterface::Segment;
  gi.DrawTableResizeVLine(canvas, 4, 0, 10);
  std::vector<S> vertical;
  for (int y : {0, 2, 4, 8, 10, 12}) vertical.push_back({{4, y}, {4, y + 1}});
  EXPECT_EQ(gi.Segments, vertical);
  gi.Segments.clear();
  gi.DrawTableResizeHLine(canvas, 0, 10, 4);
  std::vector<S> horizontal;
  for (int x : {0, 2, 4, 8, 10, 12}) horizontal.push_back({{x, 4}, {x + 1, 4}});
  EXPECT_EQ(gi.Segments, horizontal);
  gi.Segments.clear();
  gi.DrawTableResizeVLine(canvas, 4, 5, 5);
  EXPECT_TRUE(gi.Segments.empty());
}

// ---- Origin and scale ----

TEST(TransformTest, MovingTheOriginShiftsLaterDrawing) {
  TRecordingGraphicInterface gi;
  TCanvas canvas;
  gi.WindowOrg = {100, 50};
  // Shifting the drawing by (7, -3) in compatible mode moves the window origin the opposite way:
  // 100 - 7 and 50 + 3.
  gi.MoveWindowOrgAdvanced(canvas, 7, -3);
  EXPECT_EQ(gi.WindowOrg, (TPoint{93, 53}));
  gi.Advanced = true;
  gi.MoveWindowOrgAdvanced(canvas, 7, -3);
  // In advanced mode the shift goes into the world transform instead, as an identity matrix that
  // carries just the translation.
  ASSERT_EQ(gi.Modified.size(), 1u);
  const XFORM& m = gi.Modified[0];
  EXPECT_EQ(m.eM11, 1);
  EXPECT_EQ(m.eM12, 0);
  EXPECT_EQ(m.eM21, 0);
  EXPECT_EQ(m.eM22, 1);
  EXPECT_EQ(m.eDx, 7);
  EXPECT_EQ(m.eDy, -3);
}

// Restoring reads the state that scaling filled in, so the two calls have to be paired on one
// state object. In compatible mode the device calls are undone in reverse order.
TEST(TransformTest, ScalingIsUndoneByRestoring) {
  TRecordingGraphicInterface gi;
  TCanvas canvas;
  // Compatible mode: window extent and origin grow by the factor, origin restored first.
  gi.WindowOrg = {3, 4};
  gi.WindowExt = {10, 20};
  TLMCanvasStoreTransformParams state;
  gi.ScaleCanvasTransform(canvas, state, 100);
  EXPECT_EQ(gi.WindowExt, (TSize{1000, 2000}));
  EXPECT_EQ(gi.WindowOrg, (TPoint{300, 400}));
  EXPECT_EQ(gi.DeviceCalls, (std::vector<std::string>{"SetWindowExtEx", "SetWindowOrgEx"}));
  gi.DeviceCalls.clear();
  gi.RestoreCanvasTransform(canvas, state);
  EXPECT_EQ(gi.WindowExt, (TSize{10, 20}));
  EXPECT_EQ(gi.WindowOrg, (TPoint{3, 4}));
  EXPECT_EQ(gi.DeviceCalls, (std::vector<std::string>{"SetWindowOrgEx", "SetWindowExtEx"}));

  // Advanced mode: the linear part is divided, the translation kept.
  gi.Advanced = true;
  gi.World = {2, 0.5f, -1, 4, 30, 40};
  TLMCanvasStoreTransformParams advanced;
  gi.ScaleCanvasTransform(canvas, advanced, 10);
  EXPECT_FLOAT_EQ(gi.World.eM11, 0.2f);
  EXPECT_FLOAT_EQ(gi.World.eM12, 0.05f);
  EXPECT_FLOAT_EQ(gi.World.eM21, -0.1f);
  EXPECT_FLOAT_EQ(gi.World.eM22, 0.4f);
  EXPECT_EQ(gi.World.eDx, 30);
  EXPECT_EQ(gi.World.eDy, 40);
  gi.RestoreCanvasTransform(canvas, advanced);
  EXPECT_EQ(gi.World.eM11, 2);
  EXPECT_EQ(gi.World.eM22, 4);
}

// ---- Fonts across canvases and drawing by reference ----

TEST(CanvasFontTest, CopyGivesAlignmentExtraAndFontAndFinalizeTakesTheFontBack) {
  TRecordingGraphicInterface gi;
  TCanvas source, dest;
  // An invented handle is enough, since it is stored and compared here and not used for drawing.
  HFONT destFont = reinterpret_cast<HFONT>(uintptr_t{0x1234});
  gi.Selected[&dest] = destFont;
  // The additional bit beside TA_BASELINE checks that the alignment flags are carried over whole.
  gi.Align[&source] = TA_BASELINE | 0x100;
  gi.CharExtra[&source] = 3;
  TLMCanvasStoreFontParams state;
  gi.CopyCanvasFont(source, dest, state);
  EXPECT_EQ(gi.Align[&dest], uint32_t{TA_BASELINE | 0x100});
  EXPECT_EQ(gi.CharExtra[&dest], 3);
  EXPECT_EQ(gi.Selected[&dest], source.GetFont().GetHandle());
  // The font displaced from the destination is kept in the state, since finalizing needs it to put
  // the old selection back.
  EXPECT_EQ(state.FontHandle, destFont);
  gi.FinalizeCopyCanvasFont(source, dest, state);
  EXPECT_EQ(gi.Selected[&dest], destFont);
  EXPECT_EQ(gi.CharExtra[&dest], 3) << "alignment and extra are not restored";
}

// With one canvas in both roles the text is drawn directly and no glyph data is requested. With a
// separate reference, advances are measured on that canvas while the drawing still goes to the
// first one.
TEST(TextOutRefTest, DrawsWithPositionsOfTheReferenceCanvasAndFreesThem) {
  TRecordingGraphicInterface gi;
  TCanvas screen, format;
  const wchar_t text[] = L"abc";
  gi.TextOutRef(screen, screen, 0, 0, text, 3, true, false, false, -1, -1);
  EXPECT_EQ(gi.Drawn, (std::vector<std::string>{"TextOut"}));
  EXPECT_TRUE(gi.GlyphCalls.empty());

  gi.Drawn.clear();
  gi.TextOutRef(screen, format, 0, 0, text, 3, true, false, false, 1, 2);
  EXPECT_EQ(gi.Drawn, (std::vector<std::string>{"TextOutWithDX"}));
  EXPECT_EQ(gi.DrawnOn.back(), &screen);
  ASSERT_EQ(gi.GlyphCalls.size(), 1u);
  const auto& call = gi.GlyphCalls[0];
  EXPECT_EQ(call.canvas, &format);
  // Zero spaces and zero extra mean that the reference advances are used without justification.
  EXPECT_EQ(call.spaceCount, 0);
  EXPECT_EQ(call.extra, 0);
  EXPECT_TRUE(call.needDX);
  EXPECT_FALSE(call.needCoords);
  EXPECT_EQ(call.leftNoExp, 1);
  EXPECT_EQ(call.rightNoExp, 2);
  EXPECT_EQ(TCountedGlyphData::Live, 0);

  // A failure while drawing must release the glyph data as well; otherwise the live count would
  // stay above zero.
  gi.ThrowOnDraw = true;
  EXPECT_THROW(gi.TextOutRef(screen, format, 0, 0, text, 3, true, false, false, -1, -1), Exception);
  EXPECT_EQ(TCountedGlyphData::Live, 0);
}

}  // namespace
}  // namespace lectara
