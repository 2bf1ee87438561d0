// Rectangles, borders and backgrounds: widths, the rectangles drawn for each border style and
// colour mode, offsets, comparison with ignore lists, partial copies, likeness and units.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecordingGraphicInterface.h"
#include "StyleTestHelpers.h"
#include "styles/LMStyle.h"

namespace lectara {
namespace {

using test::TRecordingGraphicInterface;
using test::TScreenPpiScope;

// Right and bottom belong to the rectangle here: it covers columns 20 to 60 and rows 20 to 50, so
// the first pixels outside it are 19 and 61 across, 19 and 51 down. The expected numbers below
// rest on this.
const TRect kBox = Rect(20, 20, 60, 50);

// The floating boxes' kind of border: negative offsets count as 0.
class TNoNegativeBorder : public TLMBorder {
 public:
  bool AllowsNegativeOffsets() const override { return false; }
};

// Sets just the style and the two widths. Colour, offsets and visible sides stay at their defaults
// (clWindowText, 0, all visible), and the tests count on that. The caller owns the border, so a
// reference taken from it is valid only while the returned pointer lives.
std::unique_ptr<TLMBorder> MakeBorder(TLMBorderStyle style, TLMStyleLength width,
                                      TLMStyleLength internal) {
  auto b = std::make_unique<TLMBorder>();
  b->SetStyle(style);
  b->SetWidth(width);
  b->SetInternalWidth(internal);
  return b;
}

// What is filled next to one side of Box, from the pixel just outside it outwards, Count
// pixels: '#' filled, '.' not. Taken across the middle of the side.
std::string Profile(const TRecordingGraphicInterface& gi, const TRect& box, TLMRectSide side,
                    int count) {
  // One row or column through the middle is enough to read the order of lines and gaps, and it
  // keeps the lines of the neighbouring sides, which meet at the corners, out of the result.
  const int midX = (box.Left + box.Right) / 2, midY = (box.Top + box.Bottom) / 2;
  std::string out;
  // Counting starts at 1 because offset 0 is still the rectangle's own edge pixel. For kBox the
  // left side reads columns 19, 18, 17 and the right side 61, 62, 63, so the same border gives the
  // same string on each side.
  for (int k = 1; k <= count; ++k) {
    bool filled = false;
    switch (side) {
      case lmrsLeft:
        filled = gi.Filled(box.Left - k, midY);
        break;
      case lmrsRight:
        filled = gi.Filled(box.Right + k, midY);
        break;
      case lmrsTop:
        filled = gi.Filled(midX, box.Top - k);
        break;
      case lmrsBottom:
        filled = gi.Filled(midX, box.Bottom + k);
        break;
    }
    out += filled ? '#' : '.';
  }
  return out;
}

}  // namespace

TEST(Borders, TotalWidthOfEachStyle) {
  struct Row {
    TLMBorderStyle Style;
    TLMStyleLength Total;
  };
  // With line width 2 and gap 3: a single line is 2, a double 2 + 3 + 2 = 7, a triple three lines
  // and two gaps, 6 + 6 = 12. The thick styles have one line of double width, so 4 + 3 + 2 = 9
  // whichever side the thick line is on.
  const Row rows[] = {{lmbNone, 0},    {lmbSingle, 2},      {lmbDouble, 7},
                      {lmbTriple, 12}, {lmbThickInside, 9}, {lmbThickOutside, 9}};
  for (const Row& row : rows)
    EXPECT_EQ(MakeBorder(row.Style, 2, 3)->GetTotalWidth(), row.Total) << int{row.Style};
  // Stored widths at the ends of the range give saturated totals.
  EXPECT_EQ(MakeBorder(lmbTriple, INT32_MAX, 1)->GetTotalWidth(), INT32_MAX);
  EXPECT_EQ(MakeBorder(lmbDouble, INT32_MIN, -1)->GetTotalWidth(), INT32_MIN);
  // The sum has to be formed in a wider type and clamped once at the end: 3 × INT32_MAX +
  // INT32_MIN is still above INT32_MAX. Clamping after the multiplication and then adding the
  // negative gap would give -1.
  EXPECT_EQ(MakeBorder(lmbThickInside, INT32_MAX, INT32_MIN)->GetTotalWidth(), INT32_MAX);
}

TEST(Borders, EachStyleDrawsItsLinesOutsideTheRectangleOnAllFourSides) {
  // Profiles read from the rectangle outwards; they span exactly the total width, the same
  // on every side.
  struct Row {
    TLMBorderStyle Style;
    TLMStyleLength Width, Internal;
    const char* Profile;
  };
  // Inside and outside tell where the double-width line lies: next to the rectangle for
  // lmbThickInside, away from it for lmbThickOutside. In the last row, width 2 and gap 1 give two
  // pixels, one empty, then four.
  const Row rows[] = {
      {lmbSingle, 1, 1, "#."},
      {lmbSingle, 2, 5, "##."},
      {lmbDouble, 1, 2, "#..#."},
      {lmbTriple, 1, 1, "#.#.#."},
      {lmbThickInside, 1, 1, "##.#."},
      {lmbThickOutside, 1, 1, "#.##."},
      {lmbThickOutside, 2, 1, "##.####."},
  };
  TLMStyle sheet(nullptr);
  for (const Row& row : rows) {
    const auto holder = MakeBorder(row.Style, row.Width, row.Internal);
    const TLMBorder& border = *holder;
    // A fresh recorder for each row, or lines of the previous style would still count as filled in
    // this one's profile.
    TRecordingGraphicInterface gi;
    TCanvas canvas;
    // A width other than 1 beforehand, so that the check at the end of the loop shows that drawing
    // sets the pen's width.
    canvas.GetPen().SetWidth(3);
    border.Draw(kBox, canvas, sheet, gi);
    const int count = static_cast<int>(std::char_traits<char>::length(row.Profile));
    // The extra character is the closing '.', which proves that nothing is drawn beyond the total
    // width. A row whose profile has the wrong length stops the test here.
    ASSERT_EQ(count, border.GetTotalWidth() + 1);
    for (TLMRectSide side : {lmrsLeft, lmrsTop, lmrsRight, lmrsBottom})
      EXPECT_EQ(Profile(gi, kBox, side, count), row.Profile) << int{row.Style} << " side " << side;
    // Every line is a solid fill in the border colour with the pen off; the pen ends 1 wide.
    for (const auto& fill : gi.Fills) {
      EXPECT_EQ(fill.color, clWindowText);
      EXPECT_EQ(fill.brush, TBrushStyle::bsSolid);
      EXPECT_EQ(fill.pen, TPenStyle::psClear);
    }
    EXPECT_EQ(canvas.GetPen().GetWidth(), 1);
  }
}

TEST(Borders, ASingleLineFramesTheCorners) {
  TLMStyle sheet(nullptr);
  TRecordingGraphicInterface gi;
  TCanvas canvas;
  MakeBorder(lmbSingle, 1, 1)->Draw(kBox, canvas, sheet, gi);
  // Top, bottom, right, left, in that order; the corner pixels belong to the lines.
  const TRect expected[] = {Rect(19, 19, 62, 20), Rect(19, 51, 62, 52), Rect(61, 19, 62, 52),
                            Rect(19, 19, 20, 52)};
  // Must hold before the loop, which indexes the expected rectangles by the number of recorded
  // fills. Right and bottom of a fill are exclusive: the top line, 19 to 62, covers columns 19 to
  // 61 and so both corners.
  ASSERT_EQ(gi.Fills.size(), std::size(expected));
  for (size_t i = 0; i < gi.Fills.size(); ++i) EXPECT_EQ(gi.Fills[i].rect, expected[i]) << i;
}

TEST(Borders, OnlyVisibleSidesAreDrawn) {
  TLMStyle sheet(nullptr);
  const auto holder = MakeBorder(lmbDouble, 1, 1);
  TLMBorder& border = *holder;
  border.GetVisibleBorders().SetAll(false);
  TRecordingGraphicInterface gi;
  TCanvas canvas;
  border.Draw(kBox, canvas, sheet, gi);
  EXPECT_TRUE(gi.Fills.empty());

  // The order is left, top, right, bottom, so this shows the top side alone. The recorder needs no
  // clearing first, as the draw before left it empty.
  border.GetVisibleBorders().SetValues(false, true, false, false);
  border.Draw(kBox, canvas, sheet, gi);
  EXPECT_EQ(gi.Fills.size(), 2u);  // the two lines of the top side
  EXPECT_EQ(Profile(gi, kBox, lmrsTop, 4), "#.#.");
  EXPECT_EQ(Profile(gi, kBox, lmrsLeft, 4), "....");

  gi.Fills.clear();
  // Widths of 5 make sure that it is the style, not a width of zero, that suppresses the lines.
  MakeBorder(lmbNone, 5, 5)->Draw(kBox, canvas, sheet, gi);
  EXPECT_TRUE(gi.Fills.empty());
}

TEST(Borders, OffsetsMoveTheLinesAndNegativeOnesOnlyWhereAllowed) {
  // At 96 pixels per inch one pixel is 1440 / 96 = 15 twips, which gives the pixel counts noted
  // below. The scope pins the resolution so that they don't depend on the machine's screen.
  const TScreenPpiScope ppi(96);
  TLMStyle sheet(nullptr);
  sheet.Units = lmstuTwips;
  const auto holder = MakeBorder(lmbSingle, 15, 15);
  TLMBorder& border = *holder;            // 1 pixel
  border.GetBorderOffsets().SetLeft(75);  // 5 pixels out
  border.GetBorderOffsets().SetTop(-75);  // 5 pixels in
  TRecordingGraphicInterface gi;
  TCanvas canvas;
  border.Draw(kBox, canvas, sheet, gi);
  // A positive offset moves a side outwards and a negative one inwards: the left edge goes from 20
  // to 15, the top edge from 20 down to 25. The line is then drawn just outside this moved
  // rectangle.
  const TRect grown = Rect(kBox.Left - 5, kBox.Top + 5, kBox.Right, kBox.Bottom);
  EXPECT_EQ(Profile(gi, grown, lmrsLeft, 2), "#.");
  EXPECT_EQ(Profile(gi, grown, lmrsTop, 2), "#.");

  TNoNegativeBorder floating;
  // Assign brings over the offsets, the negative top included. The answer of AllowsNegativeOffsets
  // belongs to the class and is not copied, so the -75 counts as 0 when drawing and the top edge
  // stays at 20.
  floating.Assign(&border);
  gi.Fills.clear();
  floating.Draw(kBox, canvas, sheet, gi);
  const TRect clamped = Rect(kBox.Left - 5, kBox.Top, kBox.Right, kBox.Bottom);
  EXPECT_EQ(Profile(gi, clamped, lmrsTop, 2), "#.");
  EXPECT_EQ(Profile(gi, clamped, lmrsLeft, 2), "#.");

  TRect r = kBox;
  // The last argument says whether negative offsets may shrink the rectangle. With false the
  // result is the one the floating border was drawn around.
  border.GetBorderOffsets().InflateRect(r, sheet, false);
  EXPECT_EQ(r, clamped);
}

// A line of width 0 draws nothing, on the screen and on a device; a line of width 1 on a device
// coarser than the screen, where it rounds to no pixels, keeps one device pixel.
TEST(Borders, AZeroWidthLineDrawsNothingAndAThinOneKeepsADevicePixel) {
  TLMStyle sheet(nullptr);  // pixels
  // The device has half the screen's resolution, so a line of 1 screen pixel comes to 1 × 48 / 96
  // = 0.5 device pixels.
  TLMScreenAndDevice coarse;
  coarse.ppixScreen = coarse.ppiyScreen = 96;
  coarse.ppixDevice = coarse.ppiyDevice = 48;
  const struct {
    TLMStyleLength Width;
    bool Device;
    const char* Profile;
  } rows[] = {{0, false, ".."}, {0, true, ".."}, {1, true, "#."}};
  for (const auto& row : rows) {
    const auto border = MakeBorder(lmbSingle, row.Width, 0);
    TRecordingGraphicInterface gi;
    TCanvas canvas;
    if (row.Device)
      border->DrawSaD(kBox, canvas, sheet, coarse, lmcmColor, gi);
    else
      border->Draw(kBox, canvas, sheet, gi);
    for (TLMRectSide side : {lmrsLeft, lmrsTop, lmrsRight, lmrsBottom})
      EXPECT_EQ(Profile(gi, kBox, side, 2), row.Profile)
          << "width " << row.Width << (row.Device ? " on the device" : " on the screen")
          << ", side " << int{side};
  }
}

TEST(Borders, DeviceDrawingUsesEachAxisResolutionAndTheColourMode) {
  TLMStyle sheet(nullptr);  // pixels
  TLMScreenAndDevice sad;
  sad.ppixScreen = sad.ppiyScreen = 96;
  // Different resolutions on the two axes reveal any mix-up of them: an offset of 2 becomes 2 ×
  // 192 / 96 = 4 across but stays 2 down, and a line of 1 becomes 2 and 1.
  sad.ppixDevice = 192;
  sad.ppiyDevice = 96;
  const auto holder = MakeBorder(lmbSingle, 1, 1);
  TLMBorder& border = *holder;
  border.GetBorderOffsets().SetAll(2);
  border.SetColor(clWhite);
  TRecordingGraphicInterface gi;
  TCanvas canvas;
  border.DrawSaD(kBox, canvas, sheet, sad, lmcmColor, gi);
  // Offsets and line widths are doubled across, unchanged down.
  const TRect grown = Rect(kBox.Left - 4, kBox.Top - 2, kBox.Right + 4, kBox.Bottom + 2);
  EXPECT_EQ(Profile(gi, grown, lmrsLeft, 3), "##.");
  EXPECT_EQ(Profile(gi, grown, lmrsRight, 3), "##.");
  EXPECT_EQ(Profile(gi, grown, lmrsTop, 3), "#..");
  EXPECT_EQ(gi.Fills.front().color, clWhite);

  // Both black-and-white modes turn even a white line black. The grey and printer modes must agree
  // with the library's own colour conversions, so the expected values call these instead of
  // repeating numbers.
  struct Row {
    TLMColorMode Mode;
    TColor Color, Drawn;
  };
  const Row rows[] = {
      {lmcmBlackAndWhite, clWhite, clBlack},
      {lmcmBlackOnWhite, clWhite, clBlack},
      {lmcmGrayScale, 0x0000FF, ColorToGray(0x0000FF)},
      {lmcmPrinterColor, clWindowText, SystemColorToPrinterColor(clWindowText)},
  };
  for (const Row& row : rows) {
    border.SetColor(row.Color);
    // Without clearing, the first fill would still be the one of an earlier mode.
    gi.Fills.clear();
    border.DrawSaD(kBox, canvas, sheet, sad, row.Mode, gi);
    ASSERT_FALSE(gi.Fills.empty());
    EXPECT_EQ(gi.Fills.front().color, row.Drawn) << int{row.Mode};
  }
}

TEST(Backgrounds, FillTheGrownRectangleUnlessNoneOrBlackAndWhite) {
  const TScreenPpiScope ppi(96);
  TLMStyle sheet(nullptr);
  sheet.Units = lmstuTwips;
  TLMBackgroundRect back;
  back.SetColor(0x00FF00);
  back.GetBorderOffsets().SetAll(30);  // 2 pixels
  TRect r = kBox;
  // Grows the rectangle in place, and Draw then takes the result as it is. Whoever draws a
  // background has to call the two in this order, or the offsets are lost.
  back.PrepareDraw(r, sheet);
  EXPECT_EQ(r, Rect(18, 18, 62, 52));

  TRecordingGraphicInterface gi;
  TCanvas canvas;
  back.Draw(r, canvas, lmcmColor, gi);
  ASSERT_EQ(gi.Fills.size(), 1u);
  // One more than the prepared 62 and 52, since a fill leaves out its right and bottom edge while
  // the rectangle includes them.
  EXPECT_EQ(gi.Fills[0].rect, Rect(18, 18, 63, 53));
  EXPECT_EQ(gi.Fills[0].color, 0x00FF00);
  EXPECT_EQ(gi.Fills[0].pen, TPenStyle::psClear);
  // Drawing leaves the canvas with a clear brush and a solid pen, whatever the fill itself needed.
  EXPECT_EQ(canvas.GetBrush().GetStyle(), TBrushStyle::bsClear);
  EXPECT_EQ(canvas.GetPen().GetStyle(), TPenStyle::psSolid);

  back.Draw(r, canvas, lmcmGrayScale, gi);
  EXPECT_EQ(gi.Fills.back().color, ColorToGray(0x00FF00));
  gi.Fills.clear();
  // Three draws that must leave no trace, checked together: the two black-and-white modes drop the
  // background even though it has a colour, and clNone fills nothing even in colour mode.
  back.Draw(r, canvas, lmcmBlackAndWhite, gi);
  back.Draw(r, canvas, lmcmBlackOnWhite, gi);
  back.SetColor(clNone);
  back.Draw(r, canvas, lmcmColor, gi);
  EXPECT_TRUE(gi.Fills.empty());

  TLMScreenAndDevice sad;
  sad.ppixScreen = sad.ppiyScreen = 96;
  sad.ppixDevice = sad.ppiyDevice = 192;
  // Started afresh because PrepareDraw changed it. The 30 twips are 2 pixels on the screen and 4
  // on a device of twice the resolution, hence 20 - 4 = 16 and 60 + 4 = 64.
  r = kBox;
  back.PrepareDrawSaD(r, sheet, sad);
  EXPECT_EQ(r, Rect(16, 16, 64, 54));
}

TEST(Borders, ComparisonHonoursTheParagraphIgnoreList) {
  // The two borders are made to differ in every property named in the list below, so taking any
  // one name out of it must bring a difference back.
  const auto aHolder = MakeBorder(lmbSingle, 1, 1), bHolder = MakeBorder(lmbDouble, 3, 2);
  TLMBorder &a = *aHolder, &b = *bHolder;
  b.SetColor(clRed);
  b.GetBorderOffsets().SetAll(4);
  b.GetVisibleBorders().SetAll(false);
  const TLMParaInfoProperties allBorder = {
      lmpiBorder_Color,    lmpiBorder_Style,   lmpiBorder_Width,     lmpiBorder_InternalWidth,
      lmpiBorder_BO_Left,  lmpiBorder_BO_Top,  lmpiBorder_BO_Right,  lmpiBorder_BO_Bottom,
      lmpiBorder_Vis_Left, lmpiBorder_Vis_Top, lmpiBorder_Vis_Right, lmpiBorder_Vis_Bottom};
  EXPECT_FALSE(a.IsEqual(b));
  EXPECT_TRUE(a.IsEqual_Para(b, allBorder));
  for (TLMParaInfoProperty prop : {lmpiBorder_Color, lmpiBorder_BO_Top, lmpiBorder_Vis_Right})
    EXPECT_FALSE(a.IsEqual_Para(b, allBorder - TLMParaInfoProperties{prop})) << int{prop};

  // One side's visibility differs: only its own property hides it.
  const auto cHolder = MakeBorder(lmbSingle, 1, 1);
  TLMBorder& c = *cHolder;
  c.GetVisibleBorders().SetLeft(false);
  EXPECT_TRUE(a.IsEqual_Para(c, {lmpiBorder_Vis_Left}));
  EXPECT_FALSE(a.IsEqual_Para(c, {lmpiBorder_Vis_Top}));

  TLMBackgroundRect x, y;
  y.SetColor(clRed);
  y.GetBorderOffsets().SetRight(3);
  EXPECT_FALSE(x.IsEqual(y));
  // Ignoring the colour is not enough, as the right offset still differs.
  EXPECT_FALSE(x.IsEqual_Para(y, {lmpiBackground_Color}));
  EXPECT_TRUE(x.IsEqual_Para(y, {lmpiBackground_Color, lmpiBackground_BO_Right}));
}

TEST(Borders, PartialCopiesTakeOnlyTheValidParts) {
  const auto sourceHolder = MakeBorder(lmbTriple, 4, 5);
  TLMBorder& source = *sourceHolder;
  source.SetColor(clRed);
  source.GetBorderOffsets().SetAll(7);
  source.GetVisibleBorders().SetAll(false);
  TLMBorder dest;
  // Here the set names what to copy, the reverse of the ignore lists in the comparisons. The
  // source differs from the defaults throughout, so the checks below would notice a property
  // copied by mistake.
  dest.AssignValidProperties(source, {lmpiBorder_Width, lmpiBorder_BO_Top, lmpiBorder_Vis_Bottom});
  EXPECT_EQ(dest.GetWidth(), 4);
  EXPECT_EQ(dest.GetInternalWidth(), 1);
  EXPECT_EQ(dest.GetStyle(), lmbNone);
  EXPECT_EQ(dest.GetColor(), clWindowText);
  EXPECT_EQ(dest.GetBorderOffsets().GetTop(), 7);
  EXPECT_EQ(dest.GetBorderOffsets().GetLeft(), 0);
  EXPECT_TRUE(dest.GetVisibleBorders().IsEqual2(true, true, true, false));

  TLMBackgroundRect back, from;
  from.SetColor(clRed);
  from.GetBorderOffsets().SetAll(9);
  back.AssignValidProperties(from, {lmpiBackground_BO_Left});
  EXPECT_EQ(back.GetColor(), clNone);
  EXPECT_EQ(back.GetBorderOffsets().GetLeft(), 9);
  EXPECT_EQ(back.GetBorderOffsets().GetBottom(), 0);

  dest.Assign(&source);
  EXPECT_TRUE(dest.IsEqual(source));
  dest.Reset();
  EXPECT_TRUE(dest.IsEqual(TLMBorder()));
  TStringList wrong;
  // A source of an unrelated class is refused with an exception instead of being skipped silently.
  EXPECT_THROW(dest.Assign(&wrong), EConvertError);
}

TEST(Borders, Likeness) {
  const TLMBorder none;
  const auto singleHolder = MakeBorder(lmbSingle, 1, 1);
  const TLMBorder& single = *singleHolder;
  // Four sides without a line on either: 4 × 20000; a line on one only: 4 × −20000.
  EXPECT_EQ(none.SimilarityValue(none, 1), 80000);
  // The penalty puts a missing line below any pair of visible lines compared here: even single
  // against double scores higher than single against none.
  EXPECT_EQ(none.SimilarityValue(single, 1), -80000);
  // Equal lines: per side the bright-or-dark bonus, both widths and the style, plus the offsets.
  EXPECT_EQ(single.SimilarityValue(single, 1), 4 * (3000 + 1000 + 1000 + 1000) + 4 * 100);
  EXPECT_GT(single.SimilarityValue(single, 1),
            single.SimilarityValue(*MakeBorder(lmbSingle, 3, 1), 1));
  EXPECT_GT(single.SimilarityValue(*MakeBorder(lmbDouble, 1, 1), 1),
            single.SimilarityValue(none, 1));

  TLMBackgroundRect a, b;
  EXPECT_EQ(a.SimilarityValue(b, 1), 3 * 10000 + 50000 + 400);
  // The second argument divides the share of the offsets alone, in whole numbers: 400 / 15 = 26,
  // so the total is 80026, while the colour's share stays at 80000.
  EXPECT_EQ(a.SimilarityValue(b, 15), 3 * 10000 + 50000 + 400 / 15);
  b.SetColor(clRed);
  // A colour against clNone loses the whole 80000 of the colour, and the equal offsets are all
  // that still counts.
  EXPECT_EQ(a.SimilarityValue(b, 1), 400);
}

TEST(Rects, SidesCompareCopyAndConvert) {
  const TScreenPpiScope ppi(96);
  TLMRect r;
  r.SetLeft(15);
  r.SetTop(30);
  TLMRect s;
  s.AssignValidProperties(r, {lmrsTop});
  // The set names the sides to leave out. Only the top was copied, so s is 0, 30 against 15, 30:
  // equal when the left is ignored, different when the top is.
  EXPECT_TRUE(s.IsEqualEx(r, {lmrsLeft}));
  EXPECT_FALSE(s.IsEqualEx(r, {lmrsTop}));
  EXPECT_FALSE(s.IsAllEqual(0));
  s.SetAll(3);
  EXPECT_TRUE(s.IsAllEqual(3));

  TRect bounds = Rect(10, 40, 2, 5);
  // Each side is compared as a plain number and the larger one kept: 15 replaces 10, but 30 does
  // not replace 40, nor 0 the 2 and the 5. AssignToRect below overwrites all four regardless.
  r.AssignToRectIfGreater(bounds);
  EXPECT_EQ(bounds, Rect(15, 40, 2, 5));
  r.AssignToRect(bounds);
  EXPECT_EQ(bounds, Rect(15, 30, 0, 0));

  TLMStyle sheet(nullptr);
  sheet.Units = lmstuTwips;
  // The style supplies the units to convert from and the argument those to convert to: 15 and 30
  // twips become 1 and 2 pixels at 96 per inch.
  r.ConvertToDifferentUnits(&sheet, lmstuPixels);
  EXPECT_EQ(r.GetLeft(), 1);
  EXPECT_EQ(r.GetTop(), 2);
  EXPECT_EQ(r.GetRight(), 0);

  TLMBooleanRect flags(false);
  EXPECT_TRUE(flags.IsAllEqual(false));
  flags.SetValues(true, false, true, false);
  bool left, top, right, bottom;
  flags.GetValues(left, top, right, bottom);
  EXPECT_TRUE(left && !top && right && !bottom);
  TLMBooleanRect all(true);
  // Left and right are true on both, and the differing top and bottom are ignored.
  EXPECT_TRUE(flags.IsEqualEx(all, {lmrsTop, lmrsBottom}));
  all.AssignValidProperties(flags, {lmrsTop});
  EXPECT_TRUE(all.IsEqual2(true, false, true, true));
}

}  // namespace lectara
