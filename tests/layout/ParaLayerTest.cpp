// The decoration layers of painting: paragraph rectangles, text backgrounds by items or by
// lines, page-break marks, and the line-end and paragraph-property marks of special
// characters.
#include <gtest/gtest.h>

#include <cstdint>

#include "PaintTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Checks the decoration layers by placing draw items by hand at round coordinates, painting, and
// comparing the logged entries with exact strings. The tests call no formatting, so each expected
// number follows from the rectangles given to AddDrawItem and the style settings. Their values
// run: item, offset, length, left, top, width, height, and whether a line begins. Text offsets
// count from 1. Tests of paragraph rectangles must call LogParagraphs before painting, as no
// "para" entry is written otherwise.
TParaInfo& Para(TPaintDoc& doc, int n) { return *doc.Style->GetParaStyles().Items(n); }

TEST(ParagraphLayer, RightEdgeFromClientWidthMaximumWidthOrAWiderDrawItem) {
  // Logged right edges are the last pixel inside: 200 - 10 - 1 = 189 and 250 - 10 - 1 = 239. The
  // wide draw item gets no indent taken off, giving 260 - 1 = 259. The first row has an area of
  // 250, so 289 shows that the option makes painting ignore the area width.
  const struct {
    bool ClientWidth;
    int32_t MaxTextWidth, AreaWidth, DrawItemWidth;
    std::string Expected;
  } rows[] = {
      {true, 0, 250, 50, "para 0 5,0,289,9"},      // the client width less the right indent
      {false, 200, 250, 50, "para 0 5,0,189,9"},   // left margin + maximum width - indent
      {false, 0, 250, 50, "para 0 5,0,239,9"},     // the area width
      {false, 200, 250, 260, "para 0 5,0,259,9"},  // a draw item reaching further
  };
  for (const auto& r : rows) {
    TPaintDoc doc;
    doc.LogParagraphs();
    Para(doc, 0).SetLeftIndent(5);
    Para(doc, 0).SetRightIndent(10);
    if (r.ClientWidth) doc.Options.Include(lmoClientTextWidth);
    doc.MaxTextWidth = r.MaxTextWidth;
    doc.AreaWidth = r.AreaWidth;
    doc.AddText("ab");
    AddDrawItem(doc, {0, 1, 2, 0, 0, r.DrawItemWidth, 10, true});
    doc.Paint();
    EXPECT_EQ(doc.Only("para"), (TPaintLog{r.Expected})) << r.Expected;
  }
}

TEST(ParagraphLayer, NothingWithoutBorderBackgroundOrHandlerAndNeverForABreak) {
  TPaintDoc doc;
  doc.AddText("ab");
  doc.AddOwned(NewObject(&doc, false, -1), true);  // a break item
  AddDrawItem(doc, {0, 1, 2, 0, 0, 20, 10, true});
  AddDrawItem(doc, {1, 0, 1, 0, 10, 300, 10, true});
  doc.Paint();
  // This prefix covers "fillcolor" entries too, so neither way of filling a rectangle was used.
  EXPECT_TRUE(doc.Only("fill").empty());
  Para(doc, 0).GetBackground().SetColor(clYellow);
  doc.LogParagraphs();
  doc.Paint();
  // The handler is now called for the text paragraph, yet the break at top 10 adds no second
  // entry.
  EXPECT_EQ(doc.Only("para"), (TPaintLog{"para 0 0,0,299,9"}));
}

TEST(ParagraphLayer, AParagraphBeginningAboveTheClipIsPaintedWhole) {
  TPaintDoc doc;
  doc.LogParagraphs();
  doc.AddText("a");
  // Paragraph style -1 continues the current paragraph, so "a" and the nine "b" items form one
  // paragraph of ten lines, from 0 to 99 in the document.
  for (int i = 0; i < 9; ++i) doc.AddText("b", -1);
  doc.AddText("c");
  for (int i = 0; i < 10; ++i) AddDrawItem(doc, {i, 1, 1, 0, 10 * i, 10, 10, true});
  // The next paragraph starts at 100, below the clip's bottom at 60, so it must leave no entry.
  AddDrawItem(doc, {10, 1, 1, 0, 100, 10, 10, true});
  doc.Paint(TRect{0, 50, 300, 60});
  // Drawn from the clip's top-left corner: document row 0 is canvas row -50.
  EXPECT_EQ(doc.Only("para"), (TPaintLog{"para 0 0,-50,299,49"}));
}

TEST(TextBackgrounds, ByItemsOrByLines) {
  for (TLMTextBackgroundKind kind : {lmtbkItems, lmtbkLines}) {
    TPaintDoc doc;
    doc.Style->SetTextBackgroundKind(kind);
    doc.Style->OnDrawTextBack = [&doc](TLMStyle*, TCanvas&, int, int Left, int Top, int Width,
                                       int Height, TLMTextDrawStates, bool& DoDefault) {
      doc.Log.push_back("back " + std::to_string(Left) + ',' + std::to_string(Top) + ' ' +
                        std::to_string(Width) + 'x' + std::to_string(Height));
      DoDefault = false;
    };
    doc.AddText("ab");
    doc.AddText("cd", -1);
    doc.AddText("ef");
    // The first two draw items share a line but differ in top and height. By items, they join into
    // one rectangle with the first one's top 2 and height 8, and width 20 + 20 = 40. By lines, the
    // rectangle covers the line's full height, from 0 to 12.
    AddDrawItem(doc, {0, 1, 2, 0, 2, 20, 8, true});
    AddDrawItem(doc, {1, 1, 2, 20, 0, 20, 12, false});
    AddDrawItem(doc, {2, 1, 2, 0, 12, 20, 10, true});
    doc.Paint();
    if (kind == lmtbkItems)
      EXPECT_EQ(doc.Only("back"), (TPaintLog{"back 0,2 40x8", "back 0,12 20x10"}));
    else
      EXPECT_EQ(doc.Only("back"), (TPaintLog{"back 0,0 40x12", "back 0,12 20x10"}));
  }
}

TEST(PageBreakMarks, AnExplicitBreakOnTheFirstItemAndNoSoftBreakAtTheStart) {
  TPaintDoc doc;
  doc.Options = {lmoShowPageBreaks};
  doc.AddText("ab");
  doc.GetItem(0)->SetPageBreakBefore(true);
  doc.AddText("cd");
  AddDrawItem(doc, {0, 1, 2, 0, 0, 20, 10, true});
  AddDrawItem(doc, {1, 1, 2, 0, 10, 20, 10, true});
  doc.EditInteraction().FSoftPageBreaks = std::make_unique<TLMSoftPageBreakList>();
  // Both items get a soft break at their first character, but the one at the document's start must
  // not show. The other is drawn one pixel above its line: 10 - 1 = 9.
  for (int item : {0, 1}) {
    auto* e = new TLMSoftPageBreakInfo;
    e->ItemNo = item;
    e->Offset = 1;
    doc.Interaction().FSoftPageBreaks->Add(e);
  }
  doc.Paint();
  EXPECT_EQ(doc.Only("soft"), (TPaintLog{"soft 9"}));
  EXPECT_EQ(doc.Only("break"), (TPaintLog{"break -1"}));
  // Printed: the explicit break still shows.
  doc.Log.clear();
  // The log was emptied first, so this entry can come only from the printing run. The arguments
  // differ from those of Paint in the fourth flag alone.
  doc.PaintTo(doc.Canvas, {}, false, false, false, true, true, 0, 0, 0, 1, nullptr, nullptr, false);
  EXPECT_EQ(doc.Only("break"), (TPaintLog{"break -1"}));
}

// Text style 1 in a font, paragraph style 1 with a property; marks shown in red.
struct TMarksDoc : TPaintDoc {
  TMarksDoc() {
    // Assigning replaces the whole option set, so special characters are the only option left on.
    Options = {lmoShowSpecialCharacters};
    Style->SetSpecialCharactersColor(clRed);
    // Puts the style's font name on the canvas, which is where "out" entries take it from; this
    // lets the tests tell a mark in the text's font from one in a substitute font.
    Style->OnApplyStyle = [this](TLMStyle* sheet, TCanvas& c, int StyleNo, bool& DoDefault) {
      c.GetFont().SetName(sheet->GetTextStyles().Items(StyleNo)->GetFontName());
      c.GetFont().SetCharset(sheet->GetTextStyles().Items(StyleNo)->GetCharset());
      DoDefault = false;
    };
    Style->GetTextStyles().Items(0)->SetFontName(L"Arial");
  }
};

TEST(LineEndMarks, PilcrowReturnArrowAndNoneAtAWrap) {
  TMarksDoc doc;
  doc.AddText("abcd");
  doc.AddText("ef");
  doc.GetItem(1)->SetBR(true);  // a line break inside the paragraph
  AddDrawItem(doc, {0, 1, 2, 0, 0, 20, 20, true});
  // Offset 3 continues "abcd" after its first two characters. This piece ends the line before the
  // break, so it gets the return arrow (#191 in Symbol) at its right edge, x 20, and 4 pixels
  // below its top: 20 + 4 = 24.
  AddDrawItem(doc, {0, 3, 2, 0, 20, 20, 20, true});  // wrapped: no sign between the pieces
  AddDrawItem(doc, {1, 1, 2, 0, 40, 20, 20, true});
  doc.AddText("g");
  AddDrawItem(doc, {2, 1, 1, 0, 60, 10, 20, true});
  doc.Paint();
  EXPECT_EQ(doc.Only("out"), (TPaintLog{"out #191 @20,24 Symbol", "out #182 @20,44 Arial",
                                        "out #182 @10,64 Arial"}));
}

TEST(LineEndMarks, RightToLeftSymbolFontsAndHeadings) {
  TMarksDoc doc;
  TFontInfo* wing = doc.Style->GetTextStyles().Add();
  wing->SetUnicode(false);
  wing->SetFontName(L"Wingdings");
  TParaInfos& paras = doc.Style->GetParaStyles();
  paras.Add()->SetOutlineLevel(2);
  // The index is read right after Add, while the new style is still the last one.
  const int32_t heading = paras.Count() - 1;
  paras.Add()->SetBiDiMode(lmbdRightToLeft);
  const int32_t rtl = paras.Count() - 1;
  doc.AddText("ab", 0, doc.Style->GetTextStyles().Count() - 1);  // Wingdings text
  doc.AddText("cd", heading);                                    // a heading of level 2
  doc.AddText("ef", rtl);
  AddDrawItem(doc, {0, 1, 2, 0, 0, 20, 20, true});
  AddDrawItem(doc, {1, 1, 2, 0, 20, 20, 20, true});
  // Starts at x 100 so there is room on its left: the pilcrow is 10 wide and lands at 100 - 10 =
  // 90.
  AddDrawItem(doc, {2, 1, 2, 100, 40, 20, 20, true});
  doc.Paint();
  const TPaintLog outs = doc.Only("out");
  // An assertion that stops the test here, since the checks below index four entries.
  ASSERT_EQ(outs.size(), 4u) << ::testing::PrintToString(outs);
  EXPECT_EQ(outs[0], "out #182 @20,4 Arial");  // the pilcrow of Wingdings text in Arial
  EXPECT_EQ(outs[1], "out #182 @20,24 Arial");
  EXPECT_EQ(outs[2], "out #141 @30,24 Wingdings");           // 139 + level 2, after the pilcrow
  EXPECT_EQ(outs[3], "out #182 @90,44 Arial");               // left of the draw item
  EXPECT_EQ(doc.Only("polygon"), (TPaintLog{"polygon 3"}));  // the paragraph's direction
}

TEST(LineEndMarks, PaginationPropertiesGetASquare) {
  TMarksDoc doc;
  // The options are changed in a local variable and must be written back with SetOptions to take
  // effect.
  TLMParaOptions options = Para(doc, 0).GetOptions();
  options.Include(lmpaoKeepWithNext);
  Para(doc, 0).SetOptions(options);
  doc.AddText("ab");
  // The pilcrow starts at this item's right edge, so the square's left is 20 + 10 + 2 = 32 and its
  // right 32 + 6 = 38; vertically it runs from 4 to 4 + 6 = 10.
  AddDrawItem(doc, {0, 1, 2, 0, 0, 20, 20, true});
  doc.Paint();
  // D = 2 * 16 div 5 = 6, right of the pilcrow (x 20, width 10) and 2 pixels apart.
  EXPECT_EQ(doc.Only("rectangle"), (TPaintLog{"rectangle 32,4,38,10"}));
}

}  // namespace
