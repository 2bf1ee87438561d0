// Rectangular item bases: the box, its extra lines and header tail, CSS, frame painting and
// the splitting of tall items over pages.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "CLMDataTestHelpers.h"
#include "document/LMItem.Rect.h"
#include "platform/Graphics.h"
#include "styles/LMGrIn.h"

namespace lectara {
namespace {

using test::TStyledRoot;

// A rectangle with a content of fixed size that prints to a bitmap, as pictures do.
class TBoxItem : public TLMRectItemInfo {
 public:
  // The default of 100 by 100 is what the CSS and split tests count on; the paint tests pass their
  // own sizes.
  explicit TBoxItem(TPersistent* LMData, int32_t w = 100, int32_t h = 100)
      : TLMRectItemInfo(LMData), W(w), H(h) {}
  int32_t W, H;
  int32_t GetImageWidth(TLMStyle*) override { return W; }
  int32_t GetImageHeight(TLMStyle*) override { return H; }
  // Claims one extra property and leaves the others to the base class, so the item otherwise
  // behaves as a plain rectangle.
  bool GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* S) override {
    return Prop == lmbpPrintToBMP || TLMRectItemInfo::GetBoolValueEx(Prop, S);
  }
};

// Returns exactly the bytes written, taking the length from the stream, so an item that writes
// nothing gives an empty string. Tests compare this text instead of separate fields.
std::string ExtraLines(TLMRectItemInfo& item) {
  TMemoryStream s;
  item.SaveLMFExtraProperties(s);
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

// The border getters include the spacing: with no border line, the width of 1 is the default
// spacing of 1. A property line is written only for a value that differs from its default, which
// is why setting the spacing to 0 adds a line.
TEST(RectItem, NewItemHasUnitPaddingAndWritesNoSpacingLine) {
  TLMRectItemInfo item(nullptr);
  EXPECT_EQ(item.GetBorderWidth(), 1);
  EXPECT_EQ(item.GetBorderHeight(), 1);
  EXPECT_EQ(item.GetLMFExtraPropertyCount(), 0);
  EXPECT_EQ(ExtraLines(item), "");
  item.Spacing = 0;
  EXPECT_EQ(ExtraLines(item), "spacing=0\r\n");
  EXPECT_EQ(item.GetLMFExtraPropertyCount(), 1);
}

// The nine fields all get values other than their defaults, so each must give one line, and the
// count must match the lines written. Colours go out as decimal numbers: 0xFF is 255 and 0xFF00 is
// 65280.
TEST(RectItem, ExtraLinesInOrderAndCountedExactly) {
  TLMRectItemInfo item(nullptr);
  item.Hidden = true;
  item.VShift = -3;
  item.VShiftAbs = true;
  item.Spacing = 2;
  item.BorderWidth = 3;
  item.BorderColor = 0xFF;
  item.BackgroundColor = 0xFF00;
  item.OuterHSpacing = 4;
  item.OuterVSpacing = 5;
  EXPECT_EQ(ExtraLines(item),
            "hidden=1\r\nvshift=-3\r\nvshiftabs=1\r\nspacing=2\r\nborderwidth=3\r\n"
            "bordercolor=255\r\ncolor=65280\r\nouterhspacing=4\r\noutervspacing=5\r\n");
  EXPECT_EQ(item.GetLMFExtraPropertyCount(), 9);
  // Read back through the extra property lines.
  TLMRectItemInfo copy(nullptr);
  for (const char* line : {"hidden=1", "vshift=-3", "vshiftabs=1", "spacing=2", "borderwidth=3",
                           "bordercolor=255", "color=65280", "outerhspacing=4", "outervspacing=5"})
    copy.ReadExtraPropertyLine(line, true);
  // Comparing the written text checks all nine fields at once: one that was not read back would
  // keep its default and lose its line.
  EXPECT_EQ(ExtraLines(copy), ExtraLines(item));
}

TEST(RectItem, NegativeLengthsStoreZeroButShiftKeepsSign) {
  TLMRectItemInfo item(nullptr);
  struct Row {
    TLMExtraItemProperty prop;
    int32_t expected;
  };
  for (Row r : {Row{lmepSpacing, 0}, Row{lmepBorderWidth, 0}, Row{lmepOuterHSpacing, 0},
                Row{lmepOuterVSpacing, 0}, Row{lmepVShift, -4}}) {
    EXPECT_TRUE(item.SetExtraIntProperty(r.prop, -4));
    // A start value that no row expects, so a getter that leaves it untouched cannot pass for a
    // stored 0.
    int32_t v = 99;
    EXPECT_TRUE(item.GetExtraIntProperty(r.prop, v));
    EXPECT_EQ(v, r.expected) << ExtraIntPropertyKey(r.prop);
  }
}

TEST(RectItem, HeaderTailGivesAlignmentAndUnknownNumbersAreBaseline) {
  struct Row {
    const char* tail;
    bool ok;
    TLMVAlign align;
  };
  for (Row r :
       {Row{"", true, lmvaBaseline}, Row{"\r\n", true, lmvaBaseline}, Row{"6", true, lmvaRight},
        Row{"2", true, lmvaAbsTop}, Row{"99", true, lmvaBaseline}, Row{"-1", true, lmvaBaseline},
        Row{"x", false, lmvaBaseline}}) {
    TLMRectItemInfo item(nullptr);
    // Starts from a value no row expects, so a baseline result shows that the read has set the
    // alignment. That holds even for "x", where the read fails, and for an empty tail, where it
    // succeeds.
    item.VAlign = lmvaMiddle;
    const char* p = r.tail;
    bool nameUsed = false;
    EXPECT_EQ(item.ReadLMFHeaderTail(p, nullptr, true, nameUsed), r.ok) << r.tail;
    EXPECT_EQ(item.VAlign, r.align) << r.tail;
    EXPECT_EQ(item.GetBoolValue(lmbpFloating), r.align == lmvaRight) << r.tail;
  }
  TLMRectItemInfo item(nullptr);
  item.VAlign = lmvaLeft;
  // The tail is the alignment's number as text, the same form that the rows above read.
  EXPECT_EQ(item.SaveLMFHeaderTail(nullptr), "5");
  // The "valign" line is read only, and checked like the tail.
  item.ReadExtraPropertyLine("valign=200", true);
  EXPECT_EQ(item.VAlign, lmvaBaseline);
  item.ReadExtraPropertyLine("valign=1", true);
  EXPECT_EQ(item.VAlign, lmvaMiddle);
  // The alignment is now lmvaMiddle, not the default, yet no extra line appears: it is saved
  // through the header tail alone.
  EXPECT_EQ(ExtraLines(item), "");
}

// Spacing, border and outer spacing are added together, so two of them at INT_MAX would already
// wrap to a negative width. The sum stops at the limit instead, and SaturatedAddTwice does the
// same in both directions: -5 plus twice INT_MIN stays INT_MIN.
TEST(RectItem, ExtremeLengthsSaturateInsteadOfOverflowing) {
  TLMRectItemInfo item(nullptr);
  item.Spacing = INT_MAX;
  item.BorderWidth = INT_MAX;
  item.OuterHSpacing = INT_MAX;
  EXPECT_EQ(item.GetBorderWidth(), INT_MAX);
  EXPECT_EQ(SaturatedAddTwice(100, item.GetBorderWidth()), INT_MAX);
  EXPECT_EQ(SaturatedAddTwice(-5, INT_MIN), INT_MIN);
}

// Covers fields with an extra line as well as the alignment, the page minimum and the protection
// flag. A field added to the class needs a line here too, or a copy that drops it goes unnoticed.
TEST(RectItem, AssignCopiesTheBox) {
  TLMRectItemInfo a(nullptr), b(nullptr);
  a.VAlign = lmvaAbsMiddle;
  a.VShift = 7;
  a.Spacing = 3;
  a.BorderColor = 5;
  a.FMinHeightOnPage = 9;
  a.DeleteProtect = true;
  b.Assign(&a);
  EXPECT_EQ(b.VAlign, lmvaAbsMiddle);
  EXPECT_EQ(b.VShift, 7);
  EXPECT_EQ(b.Spacing, 3);
  EXPECT_EQ(b.BorderColor, 5);
  EXPECT_EQ(b.FMinHeightOnPage, 9);
  EXPECT_TRUE(b.DeleteProtect);
}

TEST(RectItem, FullLineItemsAreFullWidth) {
  TLMFullLineItemInfo item(nullptr);
  EXPECT_TRUE(item.GetBoolValue(lmbpFullWidth));
  EXPECT_FALSE(item.GetBoolValue(lmbpFloating));
}

TEST(RectItemCSS, ShiftAlignmentAndBox) {
  TStyledRoot root;
  TBoxItem item(&root.Data);
  item.VShift = 50;
  // On this item, 100 pixels high, a shift of 50 gives the same text whether VShiftAbs is off or
  // on. Once the alignment is no longer baseline, the shift is left out and GetVAlignCSS supplies
  // the declaration.
  EXPECT_EQ(GetVShiftCSS(&item, root.Style.get()), "vertical-align : 50px;");
  item.VShiftAbs = true;
  EXPECT_EQ(GetVShiftCSS(&item, root.Style.get()), "vertical-align : 50px;");
  item.VAlign = lmvaMiddle;
  EXPECT_EQ(GetVShiftCSS(&item, root.Style.get()), "");
  EXPECT_EQ(GetVAlignCSS(&item), "vertical-align: middle;");
  item.VAlign = lmvaRight;
  EXPECT_EQ(GetVAlignCSS(&item), "float: right;");
  item.VAlign = lmvaBaseline;
  EXPECT_EQ(GetVAlignCSS(&item), "");
  item.VShift = 0;
  item.BorderWidth = 2;
  item.BorderColor = 0x0000FF;
  item.OuterHSpacing = 3;
  // TColor keeps red in its low byte, so 0x0000FF comes out as #ff0000. The padding is the default
  // spacing of 1, and the margin gives the vertical outer spacing first, then the horizontal one.
  EXPECT_EQ(GetRectItemCSS(&item, root.Style.get()),
            "padding : 1px; border : #ff0000 solid 2px; margin : 0px 3px;");
  EXPECT_EQ(GetHTMLImageBorderAndSize({lmsoImageSizes}, 4, 5, false), " width=4 height=5 ");
  // With the last argument true the width and height are left out although lmsoImageSizes is set;
  // the border attribute still follows its own option.
  EXPECT_EQ(GetHTMLImageBorderAndSize({lmsoNoHypertextImageBorders, lmsoImageSizes}, 4, 5, true),
            " border=0 ");
  // XHTML quotes every value.
  EXPECT_EQ(GetHTMLImageBorderAndSize({lmsoNoHypertextImageBorders, lmsoImageSizes, lmsoXHTML},
                                      4, 5, false),
            " border=\"0\" width=\"4\" height=\"5\" ");
}

// ---- Splitting ----

TEST(RectItemSplit, TheSplitNumbers) {
  TStyledRoot root;
  TBoxItem item(&root.Data);
  item.FMinHeightOnPage = 20;
  item.BorderWidth = 1;  // spacing 1 + border 1: b = 2
  TLMMultiImagePrintInfo info(&item, &root.Data);
  // InitSplit creates the first part, which holds the whole image. It has to succeed before
  // SplitAt is called, since SplitAt divides the last part.
  ASSERT_TRUE(info.InitSplit(nullptr, false));
  ASSERT_EQ(info.PartCount(), 1);
  EXPECT_EQ(info.GetImagePart(0)->ImgHeight, 100);
  // Every part carries its own frame: 100 image rows plus b above and below, 100 + 2 * 2 = 104.
  EXPECT_EQ(info.GetImagePart(0)->Height, 104);
  // Of the 50 pixels, 4 go to the frame and 46 to the image, leaving 54 rows; both pieces reach
  // the minimum of 20.
  EXPECT_TRUE(info.CanSplitFirst(50, nullptr, true, false, false, false));
  EXPECT_TRUE(info.CanSplitFirst(110, nullptr, true, false, false, false));  // fits whole
  EXPECT_FALSE(info.CanSplitFirst(22, nullptr, true, false, false, false));  // < 2b + 20
  EXPECT_FALSE(info.CanSplitFirst(90, nullptr, true, false, false, false));  // 10 would remain
  TList* notes = nullptr;
  int32_t maxHeight = 0;
  ASSERT_TRUE(info.SplitAt(50, nullptr, true, notes, maxHeight, false, false));
  ASSERT_EQ(info.PartCount(), 2);
  // The split shortens the existing part to 50 - 4 = 46 rows and appends a second one that starts
  // at row 46. That one holds the other 54 rows and, with a frame of its own, is 58 high.
  EXPECT_EQ(info.GetImagePart(0)->ImgHeight, 46);
  EXPECT_EQ(info.GetImagePart(0)->Height, 50);
  EXPECT_EQ(info.GetImagePart(1)->ImgTop, 46);
  EXPECT_EQ(info.GetImagePart(1)->ImgHeight, 54);
  EXPECT_EQ(info.GetImagePart(1)->GetSoftPageBreakInfo(), 46);
  EXPECT_EQ(info.GetImagePart(1)->Height, 58);
  // 54 left: a split at 40 would leave 18 on the next page.
  EXPECT_FALSE(info.SplitAt(40, nullptr, true, notes, maxHeight, false, false));
}

TEST(RectItemSplit, NoMinimumNeverSplitsAndNoPartsIsAnError) {
  TStyledRoot root;
  TBoxItem item(&root.Data);
  TLMMultiImagePrintInfo info(&item, &root.Data);
  EXPECT_FALSE(info.InitSplit(nullptr, false));
  EXPECT_FALSE(info.CanSplitFirst(50, nullptr, true, false, false, false));
  // The minimum is now set, but an item aligned to the side is still refused.
  item.FMinHeightOnPage = 20;
  item.VAlign = lmvaLeft;
  EXPECT_FALSE(info.CanSplitFirst(50, nullptr, true, false, false, false));
  TList* notes = nullptr;
  int32_t maxHeight = 0;
  // InitSplit failed above and was not called again, so the part list is empty and SplitAt has
  // nothing to divide. It raises an error rather than returning false.
  test::ExpectLumetraError([&] { info.SplitAt(50, nullptr, true, notes, maxHeight, false, false); },
                           L"Internal printing error");
}

// ---- Painting the frame ----

TColor PixelAt(TBitmap& bmp, int x, int y) {
  // Works for 24-bit bitmaps only: three bytes a pixel in the order blue, green, red, turned round
  // into a TColor with red lowest. The bytes 00 00 FF give 0x0000FF. The coordinates are not
  // checked, so they must lie inside the bitmap.
  const auto* row = static_cast<const uint8_t*>(bmp.GetScanLine(y));
  return static_cast<TColor>(row[3 * x + 2] | (row[3 * x + 1] << 8) | (row[3 * x] << 16));
}

TEST(RectItemPaint, SelectedWithoutSelectionColourFillsOnePixelWiderWithBackground) {
  TStyledRoot root;
  // With both selection colours at clNone, the selected state can show only through the wider
  // background fill.
  root.Style->SetSelColor(clNone);
  root.Style->SetInactiveSelColor(clNone);
  TBoxItem item(&root.Data, 20, 20);
  item.BackgroundColor = 0x0000FF;
  TBitmap bmp(60, 60, TPixelFormat::pf24bit);
  bmp.GetCanvas().GetBrush().SetColor(clWhite);
  bmp.GetCanvas().FillRect(TRect{0, 0, 60, 60});
  TLMDrawLineInfo dli;
  // 20 of content plus the default padding of 1 on both sides. Painted at 10 the box covers pixels
  // 10 to 31, so one pixel wider is 9 to 32, with 8 and 33 still white.
  dli.Width = 22;
  dli.Height = 22;
  item.Paint(10, 10, &bmp.GetCanvas(), {TLMItemDrawState::lmidsSelected}, &dli, &root.Data, false);
  EXPECT_EQ(PixelAt(bmp, 9, 9), 0x0000FF);
  EXPECT_EQ(PixelAt(bmp, 32, 32), 0x0000FF);
  EXPECT_EQ(PixelAt(bmp, 8, 8), clWhite);
  EXPECT_EQ(PixelAt(bmp, 33, 33), clWhite);
}

TEST(RectItemPaint, BorderInsideTheOuterSpacing) {
  TStyledRoot root;
  TBoxItem item(&root.Data, 20, 20);
  item.BorderWidth = 2;
  item.BorderColor = 0x00FF00;
  item.OuterHSpacing = 3;
  TBitmap bmp(60, 60, TPixelFormat::pf24bit);
  bmp.GetCanvas().GetBrush().SetColor(clWhite);
  bmp.GetCanvas().FillRect(TRect{0, 0, 60, 60});
  TLMDrawLineInfo dli;
  // The width is 20 + 2 * (3 + 2 + 1) for outer spacing, border and padding. The height has no
  // outer spacing: 20 + 2 * (2 + 1) = 26. From x = 10 the outer spacing takes columns 10 to 12,
  // the border 13 and 14, and the padding 15.
  dli.Width = 32;
  dli.Height = 26;
  item.Paint(10, 10, &bmp.GetCanvas(), {}, &dli, &root.Data, false);
  EXPECT_EQ(PixelAt(bmp, 12, 20), clWhite);   // outer spacing
  EXPECT_EQ(PixelAt(bmp, 13, 20), 0x00FF00);  // border, 2 pixels
  EXPECT_EQ(PixelAt(bmp, 14, 20), 0x00FF00);
  EXPECT_EQ(PixelAt(bmp, 15, 20), clWhite);   // padding, no background
  EXPECT_EQ(PixelAt(bmp, 20, 10), 0x00FF00);  // top edge, no vertical outer spacing
}

void FillWhite(TBitmap& bmp) {
  bmp.GetCanvas().GetBrush().SetColor(clWhite);
  bmp.GetCanvas().FillRect(TRect{0, 0, bmp.GetWidth(), bmp.GetHeight()});
}

// A bitmap as rows of text, '.' for white and '#' for any other colour.
std::string Map(TBitmap& bmp) {
  ::GdiFlush();
  std::string out;
  // One line of text per pixel row, so a failed comparison prints both pictures and the differing
  // pixels can be seen.
  for (int y = 0; y < bmp.GetHeight(); ++y) {
    for (int x = 0; x < bmp.GetWidth(); ++x) out += PixelAt(bmp, x, y) == clWhite ? '.' : '#';
    out += '\n';
  }
  return out;
}

TEST(RectItemPaint, OrdinaryFramesCoverThePixelsOfAnInsideFramePen) {
  // Frames as items have them (the content inside), placed across the bitmap's edges and
  // under a clip; each is compared with the Rectangle of an inside-frame pen of its width,
  // which is how frames were always drawn.
  struct Row {
    // Here w and h are the size of the whole frame, outer spacing included, and not of the
    // content.
    int32_t x, y, w, h, border, outer;
    TRect clip;  // empty: none
  };
  const Row rows[] = {
      {10, 10, 22, 14, 1, 0, {}},       {10, 10, 23, 15, 2, 0, {}},
      {7, 9, 30, 21, 3, 2, {}},         {5, 5, 40, 30, 4, 0, {}},
      {5, 5, 41, 31, 7, 3, {}},         {3, 4, 50, 44, 12, 0, {}},
      {-20, -9, 60, 40, 5, 1, {}},      {30, 25, 60, 50, 6, 0, {}},
      {10, 10, 40, 30, 8, 0, {15, 12, 33, 24}}, {10, 10, 40, 30, 3, 2, {0, 20, 70, 50}},
      // What shows is narrower than the border: filled bands, away from the corners.
      {10, 10, 40, 30, 8, 0, {30, 12, 36, 16}}, {10, 10, 40, 30, 8, 0, {5, 20, 22, 25}},
      {10, 10, 40, 30, 8, 0, {40, 30, 46, 36}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.x << "," << r.y << " " << r.w << "x" << r.h
                                      << " border " << r.border);
    TStyledRoot root;
    TBoxItem item(&root.Data, r.w, r.h);
    item.BorderWidth = r.border;
    item.BorderColor = 0x0080FF;
    item.OuterHSpacing = r.outer;
    item.OuterVSpacing = r.outer;
    auto blank = [&](TBitmap& bmp) {
      FillWhite(bmp);
      // An empty rectangle must not reach IntersectClipRect: it would clip everything away, and
      // two untouched white bitmaps would compare as equal.
      if (!(r.clip == TRect{}))
        ::IntersectClipRect(bmp.GetCanvas().GetHandle(), r.clip.Left, r.clip.Top, r.clip.Right,
                            r.clip.Bottom);
    };
    TBitmap pen(70, 50, TPixelFormat::pf24bit), bands(70, 50, TPixelFormat::pf24bit);
    blank(pen);
    TCanvas& c = pen.GetCanvas();
    c.GetPen().SetWidth(r.border);
    c.GetPen().SetColor(item.BorderColor);
    // An inside-frame pen keeps its full width within the rectangle, while a plain wide pen would
    // straddle the edge. The clear brush leaves the middle white, as the item does without a
    // background colour.
    c.GetPen().SetStyle(TPenStyle::psInsideFrame);
    c.GetBrush().SetStyle(TBrushStyle::bsClear);
    // The outer spacing comes off all four sides. The third row, 30 x 21 at (7, 9) with outer 2,
    // gives the rectangle (9, 11, 35, 28), whose left border of 3 covers columns 9 to 11.
    c.Rectangle(r.x + r.outer, r.y + r.outer, r.x + r.w - r.outer, r.y + r.h - r.outer);
    blank(bands);
    TLMDrawLineInfo dli;
    dli.Width = r.w;
    dli.Height = r.h;
    item.Paint(r.x, r.y, &bands.GetCanvas(), {}, &dli, &root.Data, false);
    // The maps compare which pixels are covered, not their colour.
    EXPECT_EQ(Map(bands), Map(pen));
  }
}

TEST(RectItemPaint, AFrameFarWiderThanTheScreenPaintsWhatShows) {
  // A picture of 5 x 3 with a border of 1,000,000 pixels, placed so that the bitmap shows the
  // border's inner edge and the content's corner.
  TStyledRoot root;
  TBoxItem item(&root.Data, 5, 3);
  item.BorderWidth = 1000000;
  item.BorderColor = 0x0000FF;
  // Removes the default padding, which would move the content one pixel away from the border and
  // upset the positions below.
  item.Spacing = 0;
  TLMDrawLineInfo dli;
  dli.Width = 2000005;  // as a picture measures itself
  dli.Height = 2000003;
  TBitmap bmp(60, 40, TPixelFormat::pf24bit);
  FillWhite(bmp);
  // The content starts at -999970 + 1000000 = 30 across and -999980 + 1000000 = 20 down, so it
  // covers columns 30 to 34 and rows 20 to 22. The pixels checked lie just inside and just outside
  // that area, and at two corners of the bitmap.
  item.Paint(-999970, -999980, &bmp.GetCanvas(), {}, &dli, &root.Data, false);
  EXPECT_EQ(PixelAt(bmp, 29, 19), 0x0000FF);  // border
  EXPECT_EQ(PixelAt(bmp, 30, 20), clWhite);   // content, left to the kind
  EXPECT_EQ(PixelAt(bmp, 34, 22), clWhite);
  EXPECT_EQ(PixelAt(bmp, 35, 22), 0x0000FF);
  EXPECT_EQ(PixelAt(bmp, 34, 23), 0x0000FF);
  EXPECT_EQ(PixelAt(bmp, 0, 0), 0x0000FF);
  EXPECT_EQ(PixelAt(bmp, 59, 39), 0x0000FF);
}

TEST(RectItemPaint, ABorderOfTwoToTheThirtyNeverOverflowsTheFrame) {
  // GetWidth saturates; the frame's sums (selection, current-item frame, hidden mark) did not.
  TStyledRoot root;
  root.Style->SetSelColor(0x00FF00);
  root.Style->SetCurrentItemColor(0xFF0000);
  TBoxItem item(&root.Data, 5, 3);
  item.BorderWidth = 1 << 30;
  item.OuterHSpacing = 7;
  item.Hidden = true;
  TLMDrawLineInfo dli;
  // One side of the box is 2^30 + 7 + 1, so twice that is already past INT_MAX before the 5 of
  // content is added, and the width stops at INT_MAX.
  dli.Width = SaturatedAddTwice(5, item.GetBorderWidth());  // as a picture measures itself
  dli.Height = SaturatedAddTwice(3, item.GetBorderHeight());
  ASSERT_EQ(dli.Width, INT_MAX);
  using S = TLMItemDrawState;
  const TLMItemDrawStates states[] = {{}, {S::lmidsSelected, S::lmidsControlFocused},
                                      {S::lmidsCurrent}, {S::lmidsSelected, S::lmidsCurrent}};
  // Even at 10, position plus width passes INT_MAX; at INT_MAX - 3 an offset of 4 is enough. At -5
  // the left border starts at -5 + 7 = 2, so the pixel at (20, 20) lies well inside it in all four
  // states. For the other two positions the test asks only that painting completes.
  for (const int32_t at : {10, -5, INT_MAX - 3}) {
    for (const TLMItemDrawStates& state : states) {
      TBitmap bmp(40, 30, TPixelFormat::pf24bit);
      FillWhite(bmp);
      item.Paint(at, at, &bmp.GetCanvas(), state, &dli, &root.Data, false);
      if (at == -5) {
        EXPECT_EQ(PixelAt(bmp, 20, 20), 0);  // all border, black
      }
    }
  }
}

}  // namespace
}  // namespace lectara
