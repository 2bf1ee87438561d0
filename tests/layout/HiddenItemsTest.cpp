// Hidden items and the document's structure as the reader sees it; the final widths of
// page-dependent items.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "LayoutTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Checks the document as a reader sees it when some items are hidden: which items show, where
// paragraphs and lines begin, and which paragraph number applies. The in-view queries skip hidden
// items and take a paragraph's start from the nearest visible ones, so their answers can differ
// from the plain item list; with lmoShowHiddenText set, the two must agree, which random documents
// confirm. The last test covers items whose width is known only once their page is, and the shift
// this causes on their line.
constexpr int32_t MarkerStyle = -11;

struct THiddenDoc : TTestFormattedData {
  // Runs after the base class is built, which it relies on: the hidden style is added to the style
  // sheet the base provides, and its number is kept for the items below.
  int32_t Hidden = AddHiddenTextStyle(*Style);
  // Text continuing the paragraph (SameAsPrev), hidden or not.
  TCustomLMItemInfo* Continue(bool hidden, int32_t paraNo = 0) {
    TCustomLMItemInfo* item = AddRawText("t", hidden ? Hidden : 0, false);
    // Set directly, so a continuing item can carry a different paragraph number from the item that
    // starts its paragraph. Tests use this to tell which of the two a query answers with.
    item->ParaNo = paraNo;
    return item;
  }
  TCustomLMItemInfo* NewPara(bool hidden, int32_t paraNo) {
    TCustomLMItemInfo* item = AddRawText("p", hidden ? Hidden : 0, true);
    item->ParaNo = paraNo;
    return item;
  }
};

// A marker is judged by what follows it up to the next line start. Marker 0 has only hidden text
// after it and hides; marker 2 shows because of the picture at 4; marker 5 meets a new line at
// once and marker 7 the end of the list, so both hide.
TEST(HiddenItems, AMarkerIsHiddenWhenItsLineShowsNothing) {
  THiddenDoc doc;
  doc.AddOwned(NewObject(&doc, false, MarkerStyle), true);  // 0: then hidden text only
  doc.Continue(true);
  doc.AddOwned(NewObject(&doc, false, MarkerStyle), true);  // 2: then a visible picture
  doc.Continue(true);
  doc.AddOwned(NewObject(&doc, false), false);
  doc.AddOwned(NewObject(&doc, false, MarkerStyle), true);  // 5: a new line follows
  doc.NewPara(false, 0);
  doc.AddOwned(NewObject(&doc, false, MarkerStyle), true);  // 7: last item
  const bool hidden[] = {true, true, false, true, false, true, false, true};
  for (int i = 0; i < doc.GetItemCount(); ++i) {
    EXPECT_EQ(doc.IsItemHiddenInView(i), hidden[i]) << i;
    // The item alone, without its line, shows only its own look.
    EXPECT_EQ(doc.IsItemObjectHiddenInView(doc.GetItem(i)), i == 1 || i == 3) << i;
  }
  EXPECT_TRUE(doc.IsItemHiddenUpToLineEnd(0));
  EXPECT_FALSE(doc.IsItemHiddenUpToLineEnd(2));
  EXPECT_FALSE(doc.IsItemHiddenUpToLineEnd(3));  // the picture after it shows
  EXPECT_TRUE(doc.IsItemHiddenUpToLineEnd(7));
  doc.Options.Include(lmoShowHiddenText);
  for (int i = 0; i < doc.GetItemCount(); ++i) {
    EXPECT_FALSE(doc.IsItemHiddenInView(i)) << i;
    EXPECT_FALSE(doc.IsItemObjectHiddenInView(doc.GetItem(i))) << i;
  }
}

TEST(HiddenItems, AHiddenObjectAndAStyleOutsideTheSheet) {
  THiddenDoc doc;
  doc.AddOwned(NewObject(&doc, true), true);
  TCustomLMItemInfo* damaged = doc.AddText("x");
  // Set after the item was added with a valid style. Asking whether it is hidden must not index
  // the style sheet with 500.
  damaged->StyleNo = 500;  // a damaged file: the fallback style answers
  EXPECT_TRUE(doc.IsItemHiddenInView(0));
  EXPECT_FALSE(doc.IsItemHiddenInView(1));
  EXPECT_FALSE(doc.IsItemObjectHiddenInView(damaged));
}

TEST(HiddenItems, AParagraphStartingInHiddenTextStartsAtItsFirstVisibleItem) {
  THiddenDoc doc;
  doc.NewPara(false, 1);   // 0
  doc.NewPara(true, 2);    // 1: the paragraph begins hidden
  doc.Continue(false, 3);  // 2: shown first, continues it in the list
  doc.Continue(false, 3);  // 3
  EXPECT_TRUE(doc.IsParaStartNonHidden(2));
  EXPECT_TRUE(doc.IsFromNewLineNonHidden(2));
  EXPECT_FALSE(doc.IsParaStartNonHidden(3));
  // Items 2 and 3 carry number 3 themselves, but in view they belong to the paragraph begun by
  // hidden item 1, so its number 2 applies to both.
  EXPECT_EQ(doc.GetParaNoNonHidden(2), 2);
  EXPECT_EQ(doc.GetParaNoNonHidden(3), 2);
  EXPECT_EQ(doc.GetParaNoNonHiddenDef(2, 99), 2);
  // The Def form looks only for a hidden start right before the item. Item 2 has one and gets 2;
  // item 3 follows a visible item, so the given default of 99 comes back.
  EXPECT_EQ(doc.GetParaNoNonHiddenDef(3, 99), 99);
  EXPECT_EQ(doc.GetParaNoNonHidden(1), 2);  // a hidden item answers its own
  EXPECT_EQ(doc.GetFirstParaItemNonHidden(3), 2);
  EXPECT_TRUE(doc.IsNextParaStartNonHidden(0));
  int32_t first = 0, last = 0;
  doc.ExpandToParasNonHidden(3, 3, first, last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 3);
  doc.ExpandToParasNonHidden(0, 0, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);  // the hidden start belongs to the paragraph before it in view
}

// A hidden paragraph start that does not come right after the last visible item starts
// nothing the reader sees: the text after it continues the paragraph shown before, and its
// indents and first item are that paragraph's (as its paragraph style already is).
TEST(HiddenItems, AHiddenStartAfterHiddenTextStartsNoParagraphInView) {
  THiddenDoc doc;
  doc.NewPara(false, 1);   // 0
  doc.Continue(true, 1);   // 1: hidden, in the paragraph of 0
  doc.NewPara(true, 2);    // 2: a hidden paragraph start
  doc.Continue(false, 2);  // 3: shown on the line of 0
  // The last visible item before 3 is 0, and hidden item 1 lies between it and the hidden start at
  // 2. That start therefore has no effect, and item 3 takes its number, first item and line from
  // item 0.
  EXPECT_FALSE(doc.IsParaStartNonHidden(3));
  EXPECT_FALSE(doc.IsFromNewLineNonHidden(3));
  EXPECT_EQ(doc.GetParaNoNonHidden(3), 1);
  EXPECT_EQ(doc.GetFirstParaItemNonHidden(3), 0);
  EXPECT_EQ(doc.GetFirstLineItemNonHidden(3), 0);
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int32_t left = 0, right = 0, first = 0, paraStart = -1;
  doc.GetLineIndents(3, true, paraStart, left, right, first);
  EXPECT_EQ(paraStart, 0);
}

TEST(HiddenItems, AHiddenFirstItemLeavesTheStartAtZero) {
  THiddenDoc doc;
  doc.NewPara(true, 1);
  doc.Continue(false, 1);
  doc.Continue(false, 1);
  // Nothing visible comes before hidden item 0, so the search back ends at 0 itself and not at -1.
  // From item 2 it stops at item 1, the first one shown.
  EXPECT_EQ(doc.GetFirstParaItemNonHidden(0), 0);
  EXPECT_EQ(doc.GetFirstParaItemNonHidden(2), 1);
  EXPECT_EQ(doc.GetFirstLineItemNonHidden(2), 1);
  EXPECT_TRUE(doc.IsParaStartNonHidden(1));
  EXPECT_EQ(doc.GetFirstNonHiddenItem(), 1);
  EXPECT_EQ(doc.GetPrevNonHiddenItem(1), -1);
}

TEST(HiddenItems, TextAfterATableAndHiddenItemsStartsAParagraph) {
  THiddenDoc doc;
  doc.AddOwned(std::make_unique<TFullWidthItem>(&doc), true);  // 0: stands for a table
  doc.Continue(true);                                          // 1
  doc.AddOwned(NewObject(&doc, true), false);                  // 2
  doc.Continue(false);                                         // 3
  doc.Continue(false);                                         // 4
  EXPECT_FALSE(doc.IsParaStart(3));
  // Item 3 is marked as a continuation, yet its nearest visible neighbour before it is the
  // full-width item, and text cannot continue on that line. Item 4 follows ordinary text and so
  // starts nothing.
  EXPECT_TRUE(doc.IsParaStartNonHidden(3));
  EXPECT_TRUE(doc.IsFromNewLineNonHidden(3));
  EXPECT_FALSE(doc.IsParaStartNonHidden(4));
  EXPECT_TRUE(doc.IsNextParaStartNonHidden(0));
  EXPECT_FALSE(doc.IsNextFromNewLineNonHidden(3));
  EXPECT_EQ(doc.GetNextNonHiddenItem(0), 3);
  EXPECT_EQ(doc.GetPrevNonHiddenItem(3), 0);
}

TEST(HiddenItems, ADocumentOfHiddenItemsOnly) {
  THiddenDoc doc;
  doc.NewPara(true, 0);
  doc.Continue(true);
  doc.AddOwned(NewObject(&doc, true), true);
  EXPECT_EQ(doc.GetFirstNonHiddenItem(), -1);
  EXPECT_EQ(doc.GetLastNonHiddenItem(), -1);
  for (int i = 0; i < doc.GetItemCount(); ++i) {
    // With nothing visible after an item, the end of the document counts as the start of the next
    // paragraph and line, so callers need no separate case for the last item.
    EXPECT_TRUE(doc.IsNextParaStartNonHidden(i)) << i;
    EXPECT_TRUE(doc.IsNextFromNewLineNonHidden(i)) << i;
    EXPECT_EQ(doc.GetNextNonHiddenItem(i), -1);
  }
  THiddenDoc empty;
  EXPECT_EQ(empty.GetFirstNonHiddenItem(), -1);
  EXPECT_EQ(empty.GetLastNonHiddenItem(), -1);
}

// Random documents: with hidden text shown, every answer is the plain item list's.
TEST(HiddenItems, ShowingHiddenTextAnswersAsThePlainList) {
  // A fixed seed gives the same documents in every run, so a failure can be repeated. It must not
  // be zero: the shifts and exclusive-ors below would then yield zero for ever.
  uint32_t seed = 0x2545F491u;
  const auto next = [&](uint32_t n) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed % n;
  };
  for (int round = 0; round < 40; ++round) {
    THiddenDoc doc;
    doc.Options.Include(lmoShowHiddenText);
    const int count = 1 + static_cast<int>(next(12));
    for (int i = 0; i < count; ++i) {
      const bool hidden = next(2) == 0;
      const uint32_t kind = next(4);
      TCustomLMItemInfo* item = nullptr;
      if (kind == 0)
        item = doc.AddOwned(NewObject(&doc, hidden), true);
      else if (kind == 1)
        item = doc.AddOwned(NewObject(&doc, hidden, MarkerStyle), true);
      else
        item = doc.AddRawText("abc", hidden ? doc.Hidden : 0, true);
      // Drawn without regard to whether the item continues a paragraph, so neighbours often
      // disagree. With hidden text shown, each item must still answer with its own number.
      item->ParaNo = static_cast<int32_t>(next(5));
      // The first item has nothing to continue or break from, so it always begins a paragraph. For
      // the others 0 starts a paragraph, 1 a new line within it, and 2 continues the line.
      const uint32_t start = i == 0 ? 0 : next(3);
      item->SetSameAsPrev(start == 2);
      if (start == 1) item->SetBR(true);
    }
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE("round " + std::to_string(round) + " item " + std::to_string(i));
      EXPECT_EQ(doc.IsParaStartNonHidden(i), doc.IsParaStart(i));
      EXPECT_EQ(doc.IsFromNewLineNonHidden(i), doc.IsFromNewLine(i));
      EXPECT_EQ(doc.GetParaNoNonHidden(i), doc.GetItem(i)->ParaNo);
      EXPECT_EQ(doc.GetParaNoNonHiddenDef(i, -7), doc.GetItem(i)->ParaNo);
      EXPECT_EQ(doc.IsNextParaStartNonHidden(i), i + 1 == count || doc.IsParaStart(i + 1));
      EXPECT_EQ(doc.IsNextFromNewLineNonHidden(i), i + 1 == count || doc.IsFromNewLine(i + 1));
      EXPECT_EQ(doc.GetFirstParaItemNonHidden(i), doc.GetFirstParaItem(i));
      EXPECT_EQ(doc.GetFirstLineItemNonHidden(i), doc.GetFirstParaSectionItem(i));
      EXPECT_EQ(doc.GetPrevNonHiddenItem(i), i - 1);
      EXPECT_EQ(doc.GetNextNonHiddenItem(i), i + 1 < count ? i + 1 : -1);
      int32_t first = 0, last = 0, plainFirst = 0, plainLast = 0;
      doc.ExpandToParasNonHidden(i, i, first, last);
      doc.ExpandToPara(i, i, plainFirst, plainLast);
      EXPECT_EQ(first, plainFirst);
      EXPECT_EQ(last, plainLast);
      // Lines in view are compared with the plain list's paragraph sections, which are the
      // counterpart of lines there, not with whole paragraphs as above.
      doc.ExpandToLinesNonHidden(i, i, first, last);
      doc.ExpandToParaSection(i, i, plainFirst, plainLast);
      EXPECT_EQ(first, plainFirst);
      EXPECT_EQ(last, plainLast);
    }
    EXPECT_EQ(doc.GetFirstNonHiddenItem(), 0);
    EXPECT_EQ(doc.GetLastNonHiddenItem(), count - 1);
  }
}

// ---- Printing widths ----

// Stands for a page-number field: as wide as 7 pixels a page number; records its parts.
class TPageField : public TLMNonTextItemInfo {
 public:
  explicit TPageField(TPersistent* data) : TLMNonTextItemInfo(data) { StyleNo = -208; }
  std::vector<int32_t> Parts;
  // Answering true for this one property makes the document ask for the final width; other
  // properties keep the base answer.
  bool GetBoolValueEx(TLMItemBoolPropertyEx prop, TLMStyle* style) override {
    return prop == lmbpHasPrintingWidth || TLMNonTextItemInfo::GetBoolValueEx(prop, style);
  }
  int32_t GetFinalPrintingWidth(TCanvas*, TLMDrawLineInfo*, TPersistent*, int32_t PageNo,
                                int32_t) override {
    return 7 * PageNo;
  }
  void AdjustSubitemsDIWidth(int32_t, int32_t, int32_t Part, TLMDrawLineInfo*) override {
    Parts.push_back(Part);
  }
};

TEST(PrintingWidths, PageFieldsTakeTheirPagesWidthAndMoveTheirLine) {
  TTestFormattedData doc;
  doc.AddText("page ");
  auto* field1 = static_cast<TPageField*>(doc.AddOwned(std::make_unique<TPageField>(&doc), false));
  doc.AddText(" of", -1);
  auto* field2 = static_cast<TPageField*>(doc.AddOwned(std::make_unique<TPageField>(&doc), true));
  // Line 1: "page " 0..50, field 50..60, " of" 60..90; line 2: the second field.
  const struct {
    int Left, Top, Width;
    bool NewLine;
  } placed[] = {{0, 0, 50, true}, {50, 0, 10, false}, {60, 0, 30, false}, {0, 20, 10, true}};
  for (int i = 0; i < 4; ++i)
    doc.DrawItems->Add(CreateDrawLineInfoEx(DrawLineInfoClassOfKind(0), placed[i].Left,
                                            placed[i].Top, placed[i].Width, 10, i,
                                            placed[i].NewLine));
  // On page 12 the first field becomes 7 * 12 = 84 wide instead of 10, so " of" moves right by 74,
  // from 60 to 134. The second field begins a new line, where the shift starts again at zero, and
  // stays at 0. Part 5 goes to the first field only; the second gets -1.
  doc.AdjustItemsPrintingWidth(1, 3, 5, 12, 20);
  EXPECT_EQ(DumpDrawItems(*doc.DrawItems),
            "0 0 0 0 0 50 10\n"
            "1 0 0 50 0 84 10\n"
            "2 0 0 134 0 30 10\n"
            "3 0 0 0 20 84 10\n");
  EXPECT_EQ(field1->Parts, std::vector<int32_t>{5});
  EXPECT_EQ(field2->Parts, std::vector<int32_t>{-1});
  // A second pass works from the widths already adjusted: on page 3 the field shrinks from 84 to
  // 21, and " of" moves back by 63, from 134 to 71. Widths can thus be adjusted again without a
  // new format.
  doc.AdjustAllItemsPrintingWidth(3, 20);
  EXPECT_EQ(doc.DrawItems->Get(1)->Width, 21);
  EXPECT_EQ(doc.DrawItems->Get(2)->Left, 71);
  EXPECT_EQ(doc.DrawItems->Get(3)->Width, 21);
  EXPECT_EQ(field1->Parts, (std::vector<int32_t>{5, -1}));
}

}  // namespace
