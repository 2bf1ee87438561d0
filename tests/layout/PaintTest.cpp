// Painting a formatted document: the order of the layers, the painted range, the selection
// classes of text and non-text draw items, styles applied only on change, deferred
// placeholders, word painters, stale draw items, and the item background.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "PaintTestHelpers.h"
#include "layout/LMBack.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// "abc" (text), a logging item, "de" on the next paragraph; one line each, 10 pixels tall.
struct TThreeLines : TPaintDoc {
  // Kept so that tests can change the item after adding it. The 1 in its log entries is the number
  // given to AddLoggingItem, not the item's index.
  TLoggingItem* Item;
  // The draw items are set by hand instead of by formatting: item, first offset, length, left,
  // top, width, height, and whether a new line starts. Text offsets start at 1, the logging item's
  // at 0.
  TThreeLines() {
    AddText("abc");
    Item = AddLoggingItem(1, true);
    AddText("de");
    AddDrawItem(*this, {0, 1, 3, 0, 0, 30, 10, true});
    AddDrawItem(*this, {1, 0, 1, 0, 10, 20, 10, true});
    AddDrawItem(*this, {2, 1, 2, 0, 20, 20, 10, true});
  }
};

// The text has no draw items, as before formatting, so painting ends before it reaches the
// resizer.
TEST(Paint, NoDrawItemsPaintsNothingNotEvenTheResizer) {
  TPaintDoc doc;
  doc.AddText("abc");
  doc.Paint();
  EXPECT_TRUE(doc.Log.empty());
}

TEST(Paint, EveryDrawItemWithoutAClipAndOnlyTheVisibleOnesWithOne) {
  TThreeLines doc;
  doc.Paint();
  EXPECT_EQ(doc.Log,
            (TPaintLog{"text abc s0 @0,0", "item 1 @0,10", "text de s0 @0,20", "resizer 0..2"}));
  // Scrolled by 5 and clipped to client rows 20..30: document rows 25..35; the range starts
  // two lines above and the shift puts the clip's top-left corner at (0, 0).
  doc.Log.clear();
  doc.VOffs = 5;
  doc.Paint(TRect{0, 20, 100, 30});
  // "de" lands at 20 - 5 scrolled - 20 for the clip's top = -5. "abc" lies outside the clip and is
  // painted only because of the two lines of margin.
  EXPECT_EQ(doc.Only("text"), (TPaintLog{"text abc s0 @0,-25", "text de s0 @0,-5"}));
}

TEST(Paint, LayersInTheirOrder) {
  TPaintDoc doc;
  doc.LogParagraphs();
  doc.Style->SetTextBackgroundKind(lmtbkItems);
  // Clearing DoDefault records the call without drawing the usual background. It comes once for
  // each text, not for the logging item.
  doc.Style->OnDrawTextBack = [&doc](TLMStyle*, TCanvas&, int, int, int, int, int,
                                     TLMTextDrawStates, bool& DoDefault) {
    doc.Log.push_back("textback");
    DoDefault = false;
  };
  doc.Options = {lmoShowPageBreaks, lmoShowCheckpoints, lmoShowSpecialCharacters};
  doc.AddNamedCheckpointExTag(L"cp", false, {});
  doc.AddText("abc");
  doc.GetItem(0)->SetPageBreakBefore(true);
  // A placeholder is left out of the normal pass, so "item" is logged after both texts although it
  // stands between them.
  doc.AddLoggingItem(1, false)->Placeholder = true;
  doc.AddText("de");
  doc.GetItem(2)->SetWordPaintList(std::make_unique<TLMWordPainterList>());
  doc.GetItem(2)->GetWordPaintList()->Add(new TLoggingWordPainter(doc.Log, 1, 2));
  doc.AddNamedCheckpointExTag(L"end", false, {});
  AddDrawItem(doc, {0, 1, 3, 0, 0, 30, 10, true});
  AddDrawItem(doc, {1, 0, 1, 30, 0, 10, 10, false});
  AddDrawItem(doc, {2, 1, 2, 0, 10, 20, 10, true});
  doc.EditInteraction().FSoftPageBreaks = std::make_unique<TLMSoftPageBreakList>();
  auto* soft = new TLMSoftPageBreakInfo;
  soft->ItemNo = 2;
  soft->Offset = 1;
  doc.Interaction().FSoftPageBreaks->Add(soft);
  // With no active item, it is lmoShowSpecialCharacters that gets the placeholder painted.
  doc.EditInteraction().FActiveItem = nullptr;
  doc.Paint();
  // Keeping the first word of each entry checks the order of the layers, not their coordinates. An
  // entry without a space stays whole, since find then returns npos.
  TPaintLog kinds;
  for (const std::string& e : doc.Log) kinds.push_back(e.substr(0, e.find(' ')));
  EXPECT_EQ(kinds,
            (TPaintLog{"para", "para", "textback", "textback", "soft", "break", "checkpoint",
                       "text", "out", "text", "out", "item", "word", "checkpoint", "resizer"}))
      << ::testing::PrintToString(doc.Log);
}

// A fully selected text is drawn once, in the selected state. A partly selected one is drawn plain
// and then again, selected, within a clip: from offset 2, "abc" gives 10..30; up to offset 2, "de"
// gives 0..10. Print mode leaves the selection out.
TEST(Paint, SelectionClassesOfText) {
  const struct {
    int32_t StartNo, StartOffs, EndNo, EndOffs;
    bool Completely, PrintMode;
    TPaintLog Texts;
  } rows[] = {
      // From its second character to its end: painted, then characters 2..3 over it.
      {0,
       2,
       2,
       2,
       false,
       false,
       {"text abc s0 @0,0", "text abc s0 @0,0 selected clip 10..30", "text de s0 @0,20",
        "text de s0 @0,20 selected clip 0..10"}},
      // Ending at the start of a draw item leaves it unselected.
      {0, 1, 2, 1, false, false, {"text abc s0 @0,0 selected", "text de s0 @0,20"}},
      {-1, 0, -1, 0, true, false, {"text abc s0 @0,0 selected", "text de s0 @0,20 selected"}},
      {0, 1, 2, 3, false, true, {"text abc s0 @0,0", "text de s0 @0,20"}},
  };
  for (const auto& r : rows) {
    TThreeLines doc;
    SelectDrawItems(doc, r.StartNo, r.StartOffs, r.EndNo, r.EndOffs);
    // This state selects the whole document although the bounds are -1.
    if (r.Completely) doc.State.Include(lmstCompletelySelected);
    doc.PaintTo(doc.Canvas, {}, false, false, false, r.PrintMode, true, 0, 0, 0, 2, nullptr,
                nullptr, false);
    EXPECT_EQ(doc.Only("text"), r.Texts) << r.StartOffs << ' ' << r.EndOffs;
  }
}

// Text is drawn in the disabled state when the document's window is disabled, or any window
// it sits in.
TEST(Paint, TextIsDisabledWhenItsWindowOrAWindowAroundItIs) {
  struct TInWindow : TThreeLines {
    TWinControl* Control = nullptr;
    TWinControl* GetParentControl() override { return Control; }
  };
  const struct {
    bool Outer, Inner, Own, Disabled;
  } rows[] = {
      {true, true, true, false},
      {true, true, false, true},
      {true, false, true, true},
      {false, true, true, true},
  };
  for (const auto& r : rows) {
    TWinControl outer, inner, own;
    inner.SetParent(&outer);
    own.SetParent(&inner);
    outer.SetEnabled(r.Outer);
    inner.SetEnabled(r.Inner);
    own.SetEnabled(r.Own);
    TInWindow doc;
    doc.Control = &own;
    // One entry for each text drawn: "abc" and "de" make two, and the logging item makes none.
    std::vector<bool> disabled;
    doc.Style->OnDrawStyleText = [&](TLMStyle*, const TLMRawByteString&, TCanvas&, int, int, int,
                                     int, int, int, int, int, TLMTextDrawStates State, bool, bool,
                                     bool, TLMColorMode, TLMBiDiMode, TCanvas*, int, int,
                                     bool& DoDefault) {
      disabled.push_back(State.Contains(lmtstControlDisabled));
      DoDefault = false;
    };
    doc.Paint();
    EXPECT_EQ(disabled, std::vector<bool>(2, r.Disabled))
        << r.Outer << ' ' << r.Inner << ' ' << r.Own;
  }
}

TEST(Paint, SelectionOfNonTextItems) {
  // A non-text item has only offset 0, before it, and 1, after it, so it is selected whole or not
  // at all.
  const struct {
    int32_t StartNo, StartOffs, EndNo, EndOffs;
    bool Selected;
  } rows[] = {
      {0, 1, 2, 1, true},   // across it
      {1, 1, 2, 1, false},  // starts after it
      {0, 1, 1, 0, false},  // ends before it
      {1, 0, 1, 1, true},   // the item alone
  };
  for (const auto& r : rows) {
    TThreeLines doc;
    SelectDrawItems(doc, r.StartNo, r.StartOffs, r.EndNo, r.EndOffs);
    doc.Paint();
    EXPECT_EQ(doc.Only("item"), (TPaintLog{r.Selected ? "item 1 @0,10 selected" : "item 1 @0,10"}))
        << r.StartNo << ' ' << r.StartOffs << ' ' << r.EndNo << ' ' << r.EndOffs;
  }
}

TEST(Paint, LineSelectionFillsTheLineHeight) {
  TPaintDoc doc;
  doc.Style->SetSelectionStyle(lmssLines);
  doc.AddText("ab");
  doc.AddText("cd", -1);
  // Both pieces share a line but differ in top and height: 2..10 and 0..12. With lmssLines each
  // fill covers 0..12, over its own piece's width.
  AddDrawItem(doc, {0, 1, 2, 0, 2, 20, 8, true});
  AddDrawItem(doc, {1, 1, 2, 20, 0, 20, 12, false});
  SelectDrawItems(doc, 0, 1, 1, 3);
  doc.Paint();
  EXPECT_EQ(doc.Only("fill"), (TPaintLog{"fill 0,0,20,12", "fill 20,0,40,12"}));
}

TEST(Paint, AStyleIsAppliedOnlyWhenItChanges) {
  TPaintDoc doc;
  doc.Style->GetTextStyles().Add()->SetUnicode(false);
  int applied = 0;
  doc.Style->OnApplyStyle = [&](TLMStyle*, TCanvas&, int, bool& DoDefault) {
    ++applied;
    DoDefault = false;
  };
  doc.AddText("a");
  doc.AddText("b", -1);
  doc.AddText("c", -1, 1);
  doc.AddText("d", -1, 1);
  // The styles run 0, 0, 1, 1 on one line, so two applications are due: one at "a" and one at "c".
  for (int i = 0; i < 4; ++i) AddDrawItem(doc, {i, 1, 1, 10 * i, 0, 10, 10, i == 0});
  doc.Paint();
  EXPECT_EQ(applied, 2);
}

TEST(Paint, PlaceholdersOnlyInTheDeferredPassAndNeverPrinted) {
  TThreeLines doc;
  doc.Item->Placeholder = true;
  doc.Paint();
  EXPECT_TRUE(doc.Only("item").empty());  // neither special characters nor active
  doc.Log.clear();
  // Being active is enough to show a placeholder without special characters, and it is then
  // painted after "de" instead of between the texts.
  doc.EditInteraction().FActiveItem = doc.Item;
  doc.Paint();
  EXPECT_EQ(doc.Log,
            (TPaintLog{"text abc s0 @0,0", "text de s0 @0,20", "item 1 @0,10", "resizer 0..2"}));
  doc.Log.clear();
  // The item is still active here, so it is print mode that keeps it out, both directly and
  // through a bitmap.
  doc.PaintTo(doc.Canvas, {}, false, false, false, true, true, 0, 0, 0, 2, nullptr, nullptr, false);
  EXPECT_TRUE(doc.Only("item").empty());
  EXPECT_TRUE(doc.Only("tobitmap").empty());
}

TEST(Paint, PrintedItemsGoThroughABitmapOfTheirParagraphsColour) {
  TThreeLines doc;
  doc.Style->GetParaStyles().Items(0)->GetBackground().SetColor(clAqua);
  doc.PaintTo(doc.Canvas, {}, false, false, false, true, true, 0, 0, 0, 2, nullptr, nullptr, false);
  // The bitmap is 8 by 6, not the draw item's 20 by 10, and the fill checked next covers exactly
  // that area in the paragraph's colour.
  EXPECT_EQ(doc.Only("tobitmap"), (TPaintLog{"tobitmap 8x6"}));
  EXPECT_EQ(doc.Only("fillcolor 0,0,8,6"),
            (TPaintLog{"fillcolor 0,0,8,6 " + std::to_string(clAqua)}));
  EXPECT_TRUE(doc.Only("item").empty());
}

TEST(Paint, StaleDrawItemsAreSkipped) {
  TThreeLines doc;
  doc.DrawItems->Get(1)->ItemNo = 7;  // an item that is not there
  // These options and the paragraph log bring in further layers, which also have to pass over the
  // entry for item 7.
  doc.Options = {lmoShowSpecialCharacters, lmoShowPageBreaks};
  doc.LogParagraphs();
  doc.Paint();
  doc.DrawItems->Get(1)->ItemNo = 1;
  EXPECT_EQ(doc.Only("text"), (TPaintLog{"text abc s0 @0,0", "text de s0 @0,20"}));
  EXPECT_TRUE(doc.Only("item").empty());
}

TEST(Paint, RangeLimitsAndStrictBottom) {
  TThreeLines doc;
  // The two 1s are the first and last draw item to paint. The resizer still gets 0 as its start;
  // only its end follows the limit.
  doc.PaintTo(doc.Canvas, {}, false, false, false, false, true, 0, 0, 1, 1, nullptr, nullptr,
              false);
  EXPECT_EQ(doc.Log, (TPaintLog{"item 1 @0,10", "resizer 0..1"}));
  doc.Log.clear();
  // Rows 0..15: the second line reaches below, the third begins below.
  doc.PaintTo(doc.Canvas, TRect{0, 0, 100, 15}, false, true, false, false, true, 0, 0, 0, 2,
              nullptr, nullptr, false);
  EXPECT_EQ(doc.Only("text"), (TPaintLog{"text abc s0 @0,0"}));
  EXPECT_TRUE(doc.Only("item").empty());
}

TEST(Paint, FloatingBoxAnchoredAboveIsPaintedWithoutItsAnchorLine) {
  TPaintDoc doc;
  doc.Options.Include(lmoShowSpecialCharacters);
  doc.Style->SetSpecialCharactersColor(clRed);
  doc.AddLoggingItem(1, true);
  for (int i = 0; i < 8; ++i) doc.AddText("x");
  // The anchor's line takes rows 0..10, but its box reaches down to 200, past the clip of 60..80.
  AddFloatingDrawItem(doc, {0, 0, 1, 0, 0, 1, 10, true}, TRect{200, 0, 260, 200});
  for (int i = 0; i < 8; ++i) AddDrawItem(doc, {1 + i, 1, 1, 0, 10 + 10 * i, 10, 10, true});
  // Set by hand, as formatting did not run: these lines stand beside a box anchored higher up, so
  // painting has to look above the visible ones.
  for (int i = 1; i <= 8; ++i) doc.DrawItems->Get(i)->FloatingAboveUsed = true;
  doc.Style->SetFloatingLineColor(clBlue);
  doc.Paint(TRect{0, 60, 300, 80});
  EXPECT_EQ(doc.Only("item"), (TPaintLog{"item 1 @200,-60"}));
  EXPECT_TRUE(doc.GI->Segments.empty());  // no anchor line
}

TEST(ItemBackground, ParagraphColourElseTheDocumentsAndAPictureArea) {
  struct TBackDoc : TPaintDoc {
    TLMBackground Back;
    TLMBackground* GetBackground() override { return &Back; }
  } doc;
  doc.AddText("ab");
  AddDrawItem(doc, {0, 1, 2, 0, 0, 20, 10, true});
  TColor color = clNone;
  TBitmap* bmp = nullptr;
  // Starts as true so that the check below shows the call clearing it.
  bool useBitmap = true;
  doc.GetItemBackground(0, TRect{0, 0, 4, 4}, false, color, bmp, useBitmap, *doc.GI, true, false);
  EXPECT_FALSE(useBitmap);
  EXPECT_EQ(bmp, nullptr);  // no picture style
  doc.Back.Style = bsTiled;
  doc.GetItem(0)->DrawItemNo = 5;  // stale: the colour without a picture
  doc.GetItemBackground(0, TRect{0, 0, 4, 4}, false, color, bmp, useBitmap, *doc.GI, true, false);
  EXPECT_FALSE(useBitmap);
  // A bitmap can come back even when it is not to be used, so useBitmap decides, not the pointer.
  ASSERT_NE(bmp, nullptr);
  doc.GetItem(0)->DrawItemNo = 0;
  // Height 3 instead of 4 shows that the bitmap takes the size of the area asked for in this call.
  doc.GetItemBackground(0, TRect{0, 0, 4, 3}, false, color, bmp, useBitmap, *doc.GI, true, false);
  EXPECT_TRUE(useBitmap);
  EXPECT_EQ(bmp->GetWidth(), 4);
  EXPECT_EQ(bmp->GetHeight(), 3);
  delete bmp;
  doc.Style->GetParaStyles().Items(0)->GetBackground().SetColor(clAqua);
  doc.GetItemBackground(0, {}, false, color, bmp, useBitmap, *doc.GI, true, false);
  EXPECT_EQ(color, clAqua);
}

}  // namespace
