// The break item: its size, painting and printing in bounded time, its LMF header tail and
// record, RTF, DocX, HTML and text, and the document's break adders and accessors.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "CLMDataTestHelpers.h"
#include "common/FakeRTFTables.h"
#include "common/StreamBytes.h"
#include "document/LMItem.Break.h"
#include "document/LMSavingData.h"
#include "foundation/LMFuncs.Markup.h"
#include "platform/Graphics.h"
#include "platform/Win32.h"

namespace lectara {
namespace {

using test::TStyledRoot;

// GetPixel gives blue, green and red from the high byte down, the order TColor uses, so results
// compare directly with constants: 0x0000FF is red. Outside the bitmap it returns CLR_INVALID,
// which can't pass for black (0).
TColor PixelOf(TCanvas& canvas, int x, int y) {
  return static_cast<TColor>(::GetPixel(canvas.GetHandle(), x, y));
}

using testing_bytes::Written;

// Each test gets a fresh document whose item 0 is a break made by AddBreak with default values.
// brk is a plain pointer into that document, so a test may change the item through it but must not
// remove item 0 while still using it.
class BreakItem : public ::testing::Test {
 protected:
  BreakItem() {
    root.Data.AddBreak();
    brk = static_cast<TLMBreakItemInfo*>(root.Data.GetItem(0));
  }
  TStyledRoot root;
  TLMBreakItemInfo* brk = nullptr;

  // Saves the break alone, as item 0, with a picture counter that starts at 0 on each call. The
  // defaults give plain HTML without CSS; no background colour is passed, so the colours seen in
  // the result come from the break or its text style.
  std::string Html(TLMSaveOptions options = {}, bool css = false) {
    return Written([&](TStream& s) {
      int32_t no = 0;
      brk->SaveToHTML(s, &root.Data, 0, {}, {}, {}, no, clNone, options, css, nullptr, nullptr);
    });
  }
  // Lays the break out for a document width and leaves its size in dli, which painting and
  // printing need afterwards. The descent is checked on each use: it is half of the height without
  // the centre row, so a height of 11 gives 5.
  void Measure(int32_t docWidth, TLMDrawLineInfo& dli) {
    int32_t hshift = 0, desc = 0;
    brk->OnDocWidthChange(docWidth, &dli, false, nullptr, &root.Data, nullptr, hshift, desc, false,
                          false, false);
    EXPECT_EQ(desc, (dli.Height - 1) / 2);
  }
  // A break whose Color is clNone is written in the colour of text style 0. Asking the style for
  // it here keeps the expected HTML independent of the default text colour.
  std::string Color0Quoted() {
    return ColorToHTMLStrA(root.Style->GetTextStyles().Items(0)->GetColor(), true);
  }
};

TEST_F(BreakItem, AddersAndAccessors) {
  EXPECT_EQ(brk->StyleNo, -1);
  EXPECT_EQ(brk->LineWidth, 1);
  EXPECT_EQ(brk->Style, lmbsLine);
  EXPECT_EQ(brk->Color, clNone);
  EXPECT_FALSE(brk->GetSameAsPrev());
  // The full length: a 300-unit rule stays 300.
  root.Data.AddBreakExTag(300, lmbsDashed, 0x0000FF, L"t");
  // The starting values differ from what item 1 holds, so the checks below pass only if
  // GetBreakInfo really writes width, style and colour.
  TLMStyleLength w = 0;
  TLMBreakStyle st = lmbsLine;
  TColor c = 0;
  TLMTag tag;
  root.Data.GetBreakInfo(1, w, st, c, tag);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(st, lmbsDashed);
  EXPECT_EQ(c, 0x0000FF);
  EXPECT_EQ(tag, L"t");
  // The setter changes the existing item in place, which is why brk can still be used to read the
  // new values.
  root.Data.SetBreakInfo(0, 4, lmbs3d, 0x00FF00, L"u");
  EXPECT_EQ(brk->LineWidth, 4);
  EXPECT_EQ(brk->Style, lmbs3d);
  EXPECT_EQ(brk->GetTag(), L"u");
  root.Data.AddNL(L"x", 0, 0);
  // Item 2 is the text just added. The accessor has to check the kind of item before it writes,
  // and report a text item as an error.
  test::ExpectLumetraError([&] { root.Data.SetBreakInfo(2, 1, lmbsLine, clNone, L""); },
                           L"Can't get or set this kind of information for this item");
  // The factory makes breaks for -1.
  auto made = CreateItemByStyleNo(-1, &root.Data);
  ASSERT_TRUE(made);
  EXPECT_NE(dynamic_cast<TLMBreakItemInfo*>(made.get()), nullptr);
}

TEST_F(BreakItem, HeightGrowsOnlyAboveTenPixels) {
  const struct {
    // The heights fit the larger of 11 and the width rounded up to an odd number: 11 stays 11, 12
    // gives 13 and 20 gives 21. An odd height leaves one centre row with as many rows above as
    // below. Zero and negative widths get the minimum height.
    int32_t width, height;
  } rows[] = {{0, 11}, {1, 11}, {10, 11}, {11, 11}, {12, 13}, {20, 21}, {-5, 11}};
  for (const auto& r : rows) {
    // LineWidth is stored in the style's units, not in pixels, so the pixel value from the table
    // is converted before it is assigned.
    brk->LineWidth = root.Style->PixelsToUnits(r.width);
    TLMDrawLineInfo dli;
    Measure(200, dli);
    EXPECT_EQ(dli.Height, r.height) << r.width;
    // The width is the document width less 10, here 200 - 10 = 190, whatever the thickness of the
    // rule.
    EXPECT_EQ(dli.Width, 190);
  }
  TLMDrawLineInfo narrow;
  // 4 - 10 would be negative; the width stops at 0 instead.
  Measure(4, narrow);
  EXPECT_EQ(narrow.Width, 0);
}

TEST_F(BreakItem, PlainTextIsARowOfDashesOrEquals) {
  // The character shows the thickness: a one-pixel rule becomes dashes, the two-pixel one below
  // equals signs. The first argument is the number of characters.
  EXPECT_EQ(brk->AsText(80, &root.Data, {}, {}, false, false, 0), std::string(80, '-'));
  brk->LineWidth = root.Style->PixelsToUnits(2);
  EXPECT_EQ(brk->AsText(80, &root.Data, {}, {}, false, false, 0), std::string(80, '='));
  // A requested length of 0 still gives one character, so the break does not vanish from the text.
  EXPECT_EQ(brk->AsText(0, &root.Data, {}, {}, false, false, 0), "=");
  // With the flag set the text is UTF-16, low byte first, so two characters take four bytes. The
  // explicit length is needed because a std::string made from the literal alone would end at the
  // first zero byte.
  EXPECT_EQ(brk->AsText(2, &root.Data, {}, {}, false, true, 0), std::string("=\0=\0", 4));
}

TEST_F(BreakItem, HtmlWithoutAndWithCss) {
  EXPECT_EQ(Html(), "<hr noshade size=1 color=" + Color0Quoted() + ">");
  // XHTML needs a value for each attribute, quotes around it and a closed tag, so noshade is
  // spelled out and the size is quoted. The colour is quoted in both forms.
  EXPECT_EQ(Html(TLMSaveOptions{lmsoXHTML}),
            "<hr noshade=\"noshade\" size=\"1\" color=" + Color0Quoted() + " />");
  // TColor keeps red in the low byte, so this value must come out as #ff0000 in HTML, with the
  // bytes swapped round.
  brk->Color = 0x0000FF;
  brk->Style = lmbsDotted;
  brk->SetHint(L"rule");
  const std::string css = Html({}, true);
  // rfind with position 0 can match only at the start, so this is a "starts with" test that does
  // not search the whole string.
  EXPECT_EQ(css.rfind("<hr title=\"rule\" style=\"", 0), 0u) << css;
  EXPECT_NE(css.find("border-style : dotted;"), std::string::npos);
  EXPECT_NE(css.find("color : #ff0000;"), std::string::npos) << css;
  brk->Style = lmbs3d;
  // A 3-D rule is the shaded one, so noshade is left out. Without CSS the hint follows the size,
  // while in the CSS form above it comes first.
  EXPECT_EQ(Html().rfind("<hr size=1 title=\"rule\" color=", 0), 0u) << Html();
  // Each declaration after a space, the rectangle's border width too.
  brk->Style = lmbsRectangle;
  // An empty hint drops the title attribute, so the complete tag can be compared below.
  brk->SetHint({});
  EXPECT_EQ(Html({}, true),
            "<hr style=\" height: 1px; color : #ff0000; background-color : transparent; "
            "border-style : solid; border-color : #ff0000; border-width : 1px;\">");
}

TEST_F(BreakItem, HeaderTailReadAndWritten) {
  // The tail holds colour, style and width in that order. An empty tail or a bare line end is
  // accepted and means the defaults, but a tail that has begun must hold three readable numbers.
  // An unknown style becomes a line while its colour and width are kept.
  bool nameUsed = false;
  const struct {
    const char* tail;
    bool ok;
    TColor color;
    TLMBreakStyle style;
    int32_t width;
  } rows[] = {
      {"", true, clNone, lmbsLine, 1},
      {"\r\n", true, clNone, lmbsLine, 1},
      {"255 4 7", true, 255, lmbsDashed, 7},
      {"255 9 7", true, 255, lmbsLine, 7},   // a style outside the enumeration
      {"255 -1 7", true, 255, lmbsLine, 7},  // likewise
      {"255 4", false, 0, lmbsLine, 0},      // all three are needed
      {"x 4 7", false, 0, lmbsLine, 0},
  };
  for (const auto& r : rows) {
    TLMBreakItemInfo item(&root.Data);
    // 99 is not the default, so the rows that expect a width of 1 show that an empty tail sets the
    // default rather than leaving the field alone.
    item.LineWidth = 99;
    const char* p = r.tail;
    EXPECT_EQ(item.ReadLMFHeaderTail(p, &root.Data, true, nameUsed), r.ok) << r.tail;
    // When reading fails the fields are not compared, so the colours and widths in the failing
    // rows are placeholders.
    if (!r.ok) continue;
    EXPECT_EQ(item.Color, r.color) << r.tail;
    EXPECT_EQ(item.Style, r.style) << r.tail;
    EXPECT_EQ(item.LineWidth, r.width) << r.tail;
  }
  brk->Color = 0x123456;
  brk->Style = lmbsRectangle;
  brk->LineWidth = 3;
  // The tail is decimal: colour 0x123456 is 1193046 and lmbsRectangle is 1, so the text is
  // "1193046 1 3", in the order the reader expects.
  EXPECT_EQ(brk->SaveLMFHeaderTail(&root.Data), IntToStrA(0x123456) + " 1 3");
  brk->SetTag(L"a b");
  brk->Hidden = true;
  const std::string record =
      Written([&](TStream& s) { brk->SaveLMF(s, &root.Data, 0, 0, {}, nullptr, false, nullptr); });
  // One extra line ("hidden"), counted in the header.
  EXPECT_EQ(record.rfind("-1 1 0 0 0 ", 0), 0u) << record;
  // The tail closes the header line, hence the line break straight after the width. The extra line
  // counted in the header follows as a line of its own.
  EXPECT_NE(record.find(IntToStrA(0x123456) + " 1 3\r\n"), std::string::npos) << record;
  EXPECT_NE(record.find("hidden=1\r\n"), std::string::npos) << record;
}

TEST_F(BreakItem, RtfCarriesTheTableLevelAndColourIndex) {
  test::FakeRTFTables tables;
  TLMRTFSavingData saving;
  // The saving data only points to the tables, and SaveRTF looks up the colour index there, so
  // tables must live as long as saving is used.
  saving.RTFTables = &tables;
  const int32_t twips = root.Style->GetAsTwips(1);
  const auto rtf = [&](int32_t level, bool hiddenParent) {
    // A table level of 0 writes no nesting word, 1 writes \intbl\itap1 and 2 writes \itap2 alone.
    return Written(
        [&](TStream& s) { brk->SaveRTF(s, &root.Data, 0, level, saving, {}, hiddenParent); });
  };
  EXPECT_EQ(rtf(0, false),
            "\\pard\\plain\\fs6\\brdrb\\brdrs\\brdrw" + IntToStrA(twips) + "\\brdrcf0\\par\\pard");
  brk->Color = 0x00FF00;
  // The colour has to be registered before saving, as the RTF holds an index and not the colour
  // itself. Before this call the break without a colour used index 0; now green is found at index
  // 1.
  brk->FillRTFTables(&tables, nullptr, &root.Data);
  // The break itself is not hidden here; the hidden parent is what brings the \v group. \itap2 is
  // repeated after the last \pard, because \pard resets the paragraph properties and the nesting
  // level with them.
  EXPECT_EQ(rtf(2, true), "{\\v\\pard\\itap2\\plain\\fs6\\brdrb\\brdrs\\brdrw" + IntToStrA(twips) +
                              "\\brdrcf1\\par\\pard\\itap2}");
  EXPECT_NE(rtf(1, false).find("\\pard\\intbl\\itap1\\plain"), std::string::npos);
}

TEST_F(BreakItem, DocxRuleCountsItsIndex) {
  // One saving object serves both calls. Its BreakIndex gives each rule its own id, hr0 and then
  // hr1, and stands at 2 after two rules.
  TLMDocXSavingData saving;
  const auto docx = [&] {
    return Written([&](TStream& s) { brk->SaveOOXML(s, &root.Data, 0, &saving, false); });
  };
  const std::string first = docx();
  EXPECT_EQ(first.rfind("<w:pict><v:rect id=\"hr0\" style=\"width:0;height:", 0), 0u) << first;
  EXPECT_NE(first.find("o:hrnoshade=\"t\" o:hr=\"t\" fillcolor=\"#000000\" stroked=\"f\"/>"),
            std::string::npos)
      << first;
  brk->Style = lmbs3d;
  const std::string second = docx();
  EXPECT_NE(second.find("id=\"hr1\""), std::string::npos);
  // The 3-D style is marked as a standard rule instead of an unshaded one and gets a grey fill,
  // although the break's own colour has not changed.
  EXPECT_NE(second.find("o:hrstd=\"t\" o:hr=\"t\" fillcolor=\"#a0a0a0\""), std::string::npos)
      << second;
  EXPECT_EQ(saving.BreakIndex, 2);
}

TEST_F(BreakItem, ZeroWidthStyledRulesPaintAndPrint) {
  TBitmap bmp(120, 30, TPixelFormat::pf24bit);
  TCanvas& canvas = bmp.GetCanvas();
  canvas.GetBrush().SetColor(clWhite);
  canvas.FillRect(TRect(0, 0, 120, 30));
  brk->Color = 0x000000;
  TLMScreenAndDevice sad{96, 96, 96, 96, 0, 0};
  for (TLMBreakStyle style : {lmbsLine, lmbsRectangle, lmbs3d, lmbsDotted, lmbsDashed}) {
    // 0 and -3 are the widths that could upset a loop stepping by the line width. For each style,
    // painting and printing must come to an end, and the dotted pixel count after the loop shows
    // that a 0-width rule is still drawn.
    for (int32_t width : {0, -3, 2}) {
      brk->Style = style;
      brk->LineWidth = width;
      TLMDrawLineInfo dli;
      Measure(120, dli);
      // Mind the different argument order: PaintFullWidth takes left, right, top, while Print
      // takes left, top, right.
      brk->PaintFullWidth(5, 115, 0, &canvas, {}, root.Style.get(), TRect(0, 0, 120, 30), &dli, 0,
                          0, nullptr, false);
      brk->Print(&canvas, 5, 0, 115, false, false, &sad, nullptr, &dli, 0, lmcmColor, &root.Data, 1,
                 false);
    }
  }
  // The dotted 0-width rule left marks on its centre line.
  brk->Style = lmbsDotted;
  brk->LineWidth = 0;
  canvas.FillRect(TRect(0, 0, 120, 30));
  TLMDrawLineInfo dli;
  Measure(120, dli);
  brk->PaintFullWidth(5, 115, 0, &canvas, {}, root.Style.get(), TRect(0, 0, 120, 30), &dli, 0, 0,
                      nullptr, false);
  int dark = 0;
  for (int x = 0; x < 120; ++x)
    if (PixelOf(canvas, x, dli.Height / 2) == 0) ++dark;
  // The rule runs from 5 to 115, so a solid one would darken about 110 pixels. A count between the
  // two bounds means there are marks and also gaps.
  EXPECT_GT(dark, 10);
  EXPECT_LT(dark, 110);
}

// A printed line lies on the top of a band as thick as itself centred in the break's band,
// where the printed frames start; one too thick for that keeps its top on the break's band's
// top rather than rising over the line printed before it.
TEST_F(BreakItem, PrintedLinesLieOnTheTopOfTheirThicknessInsideTheBand) {
  // Screen and device have the same resolution, so printing does not scale and the expected rows
  // can be read in pixels.
  TLMScreenAndDevice sad{96, 96, 96, 96, 0, 0};
  brk->Color = 0x000000;
  struct Row {
    int32_t Pixels;
    const char* Rows;  // rows 0-29; the band runs over rows 10 to 20
  };
  // A line is drawn centred on its row, half of its thickness above. With 4 pixels it is drawn on
  // row 13 and covers 11 to 14. With 6 it would be drawn on row 12 and start on 9, above the band,
  // so it is moved down to start on 10.
  const Row rows[] = {
      {1, "...............#.............."},  // on row 15
      {4, "...........####..............."},  // on 15 - 4 div 2 = 13
      {5, "...........#####.............."},  // on 15 - 5 div 2 = 13
      {6, "..........######.............."},  // on 12 it would start on row 9
      {8, "..........########............"},  // on 11 it would start on row 7
  };
  for (TLMBreakStyle style : {lmbsLine, lmbsDashed}) {
    brk->Style = style;
    for (const Row& row : rows) {
      brk->LineWidth = root.Style->PixelsToUnits(row.Pixels);
      TLMDrawLineInfo dli;
      Measure(120, dli);
      // The patterns assume a band of 11 rows starting at 10. Another height would make each
      // comparison meaningless, so the test stops here.
      ASSERT_EQ(dli.Height, 11);
      TBitmap bmp(120, 30, TPixelFormat::pf24bit);
      TCanvas& canvas = bmp.GetCanvas();
      canvas.GetBrush().SetColor(clWhite);
      canvas.FillRect(TRect(0, 0, 120, 30));
      brk->Print(&canvas, 5, 10, 115, false, false, &sad, nullptr, &dli, 0, lmcmColor, &root.Data,
                 1, false);
      std::string dark;
      // Column 6 lies just inside the left end at 5, where a dashed rule has its first dash, so
      // one pattern serves both styles.
      for (int y = 0; y < 30; ++y) dark += PixelOf(canvas, 6, y) == 0 ? '#' : '.';
      EXPECT_EQ(dark, row.Rows) << static_cast<int>(style) << ": " << row.Pixels << " px";
    }
  }
}

TEST_F(BreakItem, ALineWidthFarBeyondTheBandStaysInsideIt) {
  // A width of 2147483647 from a header tail: the band saturates, the items after it sit near
  // the end of the int32_t range, and neither break's line leaves its band.
  TBitmap bmp(120, 30, TPixelFormat::pf24bit);
  TCanvas& canvas = bmp.GetCanvas();
  TLMScreenAndDevice sad{96, 96, 96, 96, 0, 0};
  brk->Color = 0x000000;
  // Hidden is set here, and the selected state is passed below, so whatever these add to the
  // drawing meets the same extreme coordinates.
  brk->Hidden = true;
  for (TLMBreakStyle style : {lmbsLine, lmbsRectangle, lmbs3d, lmbsDotted, lmbsDashed}) {
    brk->Style = style;
    for (const int32_t width : {INT_MAX, 1}) {
      brk->LineWidth = width;
      TLMDrawLineInfo dli;
      Measure(120, dli);
      EXPECT_EQ(dli.Height, width == 1 ? 11 : INT_MAX);
      // Each top strains the arithmetic differently. INT_MAX - 3 overflows once the height is
      // added. INT_MAX / 2 + 5 fits, but adding half of the largest band, 1073741828 + 1073741823,
      // passes the int32_t maximum. INT_MIN + 2 has almost no room for subtraction.
      for (const int32_t top : {INT_MAX - 3, INT_MAX / 2 + 5, -5, INT_MIN + 2}) {
        brk->PaintFullWidth(5, 115, top, &canvas, {TLMItemDrawState::lmidsSelected},
                            root.Style.get(), TRect(0, 0, 120, 30), &dli, -7, -9, nullptr, false);
        brk->Print(&canvas, 5, top, 115, false, false, &sad, nullptr, &dli, 0, lmcmColor,
                   &root.Data, 1, false);
      }
    }
  }
  // A solid line of the whole band, centred on row 15, covers every row.
  brk->Style = lmbsLine;
  brk->Hidden = false;
  brk->LineWidth = INT_MAX;
  TLMDrawLineInfo dli;
  Measure(120, dli);
  canvas.GetBrush().SetColor(clWhite);
  canvas.FillRect(TRect(0, 0, 120, 30));
  // Half of the saturated height is INT_MAX / 2, so this top places the centre of the band exactly
  // on row 15 of the bitmap.
  brk->PaintFullWidth(5, 115, 15 - INT_MAX / 2, &canvas, {}, root.Style.get(), TRect(0, 0, 120, 30),
                      &dli, 0, 0, nullptr, false);
  for (const int y : {0, 15, 29}) EXPECT_EQ(PixelOf(canvas, 60, y), 0) << y;
  // Any limit applied for drawing must stay out of the item; otherwise painting a document would
  // change what is saved.
  EXPECT_EQ(brk->LineWidth, INT_MAX);
}

// A printed 3-D rule draws one frame pass per screen pixel at the device's resolution, the
// ratio rounded as the engine rounds (halves to the even neighbour).
TEST_F(BreakItem, Printed3DRuleHasOnePassPerScreenPixel) {
  brk->Style = lmbs3d;
  brk->LineWidth = root.Style->PixelsToUnits(8);
  struct Row {
    int32_t DevicePPI;
    int Passes;
  };
  // 144 / 96 is 1.5 and gives 2, 240 / 96 is 2.5 and also gives 2, 336 / 96 is 3.5 and gives 4,
  // and 1200 / 96 is 12.5 and gives 12. Rounding halves upward would fail on the 240 and 1200
  // rows.
  const Row rows[] = {{96, 1}, {144, 2}, {240, 2}, {336, 4}, {1200, 12}};
  // The shadow colour depends on the system's colour scheme, so it is asked for at run time.
  const TColor shadow = static_cast<TColor>(::GetSysColor(COLOR_BTNSHADOW));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.DevicePPI);
    const TLMScreenAndDevice sad{96, 96, row.DevicePPI, row.DevicePPI, 0, 0};
    TBitmap bmp(140, 240, TPixelFormat::pf24bit);
    TCanvas& canvas = bmp.GetCanvas();
    // Green stands apart from the shadow colour, so the count of passes ends at the first
    // background pixel.
    canvas.GetBrush().SetColor(0x00FF00);
    canvas.FillRect(TRect(0, 0, 140, 240));
    TLMDrawLineInfo dli;
    dli.Width = 100;
    // The size is set by hand instead of measured, to hold the thickest case: 8 screen pixels are
    // 100 device pixels at 1200 per inch. A height of 201 puts the centre on row 100.
    dli.Height = 201;
    brk->Print(&canvas, 5, 0, 105, false, false, &sad, nullptr, &dli, 0, lmcmColor, &root.Data, 1,
               false);
    // The left side of each pass, one column further in, across the band's centre row.
    int passes = 0;
    while (passes < 30 && PixelOf(canvas, 5 + passes, 100) == shadow) ++passes;
    EXPECT_EQ(passes, row.Passes);
  }
}

TEST(BreakFrame, LowFrameDrawsOnlyItsTopAndLeft) {
  TBitmap bmp(20, 10, TPixelFormat::pf24bit);
  TCanvas& canvas = bmp.GetCanvas();
  canvas.GetBrush().SetColor(clWhite);
  canvas.FillRect(TRect(0, 0, 20, 10));
  TLMStyle style(nullptr);
  // Top and bottom are both 5, so the frame has no height. The first colour belongs to the top and
  // left sides, the second to the bottom and right, and the second must not appear anywhere.
  DrawBreak3DFrame(canvas, TRect(2, 5, 15, 5), 0x0000FF, 0x00FF00, 1, style.GetGraphicInterface());
  EXPECT_EQ(PixelOf(canvas, 8, 5), 0x0000FF);
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 10; ++y) EXPECT_NE(PixelOf(canvas, x, y), 0x00FF00);
  canvas.FillRect(TRect(0, 0, 20, 10));
  // A pass width of 0 still draws the frame. The right side lies on x = 15 itself, so the
  // rectangle's right edge is included, unlike in a Windows FillRect.
  DrawBreak3DFrame(canvas, TRect(2, 2, 15, 8), 0x0000FF, 0x00FF00, 0, style.GetGraphicInterface());
  EXPECT_EQ(PixelOf(canvas, 15, 5), 0x00FF00);
  EXPECT_EQ(PixelOf(canvas, 2, 5), 0x0000FF);
}

}  // namespace
}  // namespace lectara
