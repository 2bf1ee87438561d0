// Mapping between item and draw-item positions, the structure of draw items, the draw item
// under a point or at a height, the selection in both kinds of positions, the canvas
// transform of an unrotated document and the checkpoints reported on scrolling.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "DrawItemTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Layouts are built by hand here: a document gets items, then draw items with a chosen item,
// offset, length and pixel box, so lookups are checked against known numbers without running the
// formatter. Text offsets are caret positions counted from 1, and a piece of n characters has
// positions 1 to n + 1. The selection is kept in draw-item positions, so its tests meet the same
// wraps, dropped spaces and markers as the mapping tests.
constexpr int32_t MarkerStyle = -11;

// Answers the viewer's questions from plain fields, so a test scrolls or changes the checkpoint
// mode by assignment. Reported keeps the notifications in order, null pointers included.
struct TLookupDoc : TTestFormattedData {
  int32_t VOffs = 0;
  int32_t Height = 100;
  TCPEventKind CPKind = cpeNone;
  bool CPAssigned = true;
  std::vector<TLMCPInfo*> Reported;

  int32_t GetVOffs() override { return VOffs; }
  int32_t GetHOffs() override { return 0; }
  int32_t GetHeight() override { return Height; }
  TCPEventKind GetCPEventKind() override { return CPKind; }
  bool IsAssignedCheckpointVisible() override { return CPAssigned; }
  void DoCheckpointVisible(TLMCPInfo* cp) override { Reported.push_back(cp); }
};

// "aaa  bbb" wrapped after "aaa" with both spaces dropped, then "cc" on the next paragraph.
struct TWrappedDoc : TLookupDoc {
  // Characters 1 to 3 form the first piece and 6 to 8 the second; the spaces at 4 and 5 belong to
  // neither.
  TWrappedDoc() {
    AddText("aaa  bbb");
    AddText("cc");
    AddDrawItem(*this, {0, 1, 3, 0, 0, 30, 10, true});
    AddDrawItem(*this, {0, 6, 3, 0, 10, 30, 10, true});
    AddDrawItem(*this, {1, 1, 2, 0, 20, 20, 10, true});
  }
};

// Offset 6 is the first character of the lower piece and becomes 6 - 6 + 1 = 1 there; 9 becomes 4,
// the position after its last character.
TEST(DrawItemPositions, ItemPositionsMapToPiecesAndBack) {
  TWrappedDoc doc;
  const struct {
    int32_t ItemNo, ItemOffs, DrawItemNo, DrawItemOffs;
  } rows[] = {
      {0, 1, 0, 1}, {0, 4, 0, 4},  // the boundary belongs to the upper piece
      {0, 6, 1, 1}, {0, 9, 1, 4}, {1, 3, 2, 3},
  };
  for (const auto& r : rows) {
    int32_t no = -5, offs = -5;
    doc.Item2DrawItem(r.ItemNo, r.ItemOffs, no, offs, lmdpStrict);
    EXPECT_EQ(no, r.DrawItemNo) << r.ItemOffs;
    EXPECT_EQ(offs, r.DrawItemOffs) << r.ItemOffs;
    int32_t itemNo = -5, itemOffs = -5;
    doc.DrawItem2Item(no, offs, itemNo, itemOffs);
    EXPECT_EQ(itemNo, r.ItemNo);
    EXPECT_EQ(itemOffs, r.ItemOffs);
  }
  int32_t itemNo = 7, itemOffs = 7;
  // The draw items are 0 to 2. An index past the end sets the item to -1 and leaves the offset as
  // it was.
  doc.DrawItem2Item(3, 1, itemNo, itemOffs);
  EXPECT_EQ(itemNo, -1);
  EXPECT_EQ(itemOffs, 7);
}

TEST(DrawItemPositions, AnOffsetBetweenTwoDroppedSpacesIsTheStartOfTheNextPiece) {
  TWrappedDoc doc;
  int32_t no = -1, offs = -1;
  doc.Item2DrawItem(0, 5, no, offs, lmdpStrict);  // between the two spaces
  EXPECT_EQ(no, 1);
  EXPECT_EQ(offs, 1);
  // And a selection set there starts at the lower piece.
  doc.SetSelectionBounds(0, 5, 0, 7);
  EXPECT_EQ(doc.FSelStartNo, 1);
  EXPECT_EQ(doc.FSelStartOffs, 1);
  EXPECT_EQ(doc.FSelEndOffs, 2);
}

// Item 1 is hidden and has no draw item. Strict mapping reports -1; the other modes settle on a
// neighbour, above at 3, the position after "ab", and below at 0, before the object.
TEST(DrawItemPositions, HiddenItemsMapByTheChosenSide) {
  TLookupDoc doc;
  const int32_t hidden = AddHiddenTextStyle(*doc.Style);
  doc.AddText("ab");
  doc.AddRawText("h", hidden, false);
  doc.AddOwned(NewObject(&doc, false), false);
  AddDrawItem(doc, {0, 1, 2, 0, 0, 20, 10, true});
  AddDrawItem(doc, {2, 0, 1, 20, 0, 10, 10, false});
  int32_t no = 9, offs = 9;
  doc.Item2DrawItem(1, 1, no, offs, lmdpStrict);
  EXPECT_EQ(no, -1);
  doc.Item2DrawItem(1, 1, no, offs, lmdpBetterAbove);
  EXPECT_EQ(no, 0);
  EXPECT_EQ(offs, 3);
  doc.Item2DrawItem(1, 1, no, offs, lmdpBetterBelow);
  EXPECT_EQ(no, 1);
  EXPECT_EQ(offs, 0);
  doc.Item2FirstDrawItem(-1, no);
  EXPECT_EQ(no, -1);
  doc.Item2LastDrawItem(0, no);
  EXPECT_EQ(no, 0);
}

TEST(DrawItemPositions, AStaleFirstDrawItemMapsToNothing) {
  TWrappedDoc doc;
  // The document has three draw items, so 40 has to be caught as out of range, even in a mode that
  // otherwise accepts a neighbour.
  doc.GetItem(1)->DrawItemNo = 40;
  int32_t no = 0, offs = 0;
  doc.Item2DrawItem(1, 1, no, offs, lmdpBetterBelow);
  EXPECT_EQ(no, -1);
}

// When the next piece begins with character 4, (0, 4) and (1, 1) are the same place in the item
// and the position may move. With dropped spaces between the pieces they are different places, so
// it stays.
TEST(DrawItemPositions, ShiftToTheNewLineOnlyWithoutDroppedCharacters) {
  TLookupDoc doc;
  doc.AddText("abcdef");
  AddDrawItem(doc, {0, 1, 3, 0, 0, 30, 10, true});
  AddDrawItem(doc, {0, 4, 3, 0, 10, 30, 10, true});
  int32_t no = 0, offs = 4;
  doc.ShiftPosToTheNewLine(no, offs);
  EXPECT_EQ(no, 1);
  EXPECT_EQ(offs, 1);
  TWrappedDoc gap;
  no = 0;
  offs = 4;
  gap.ShiftPosToTheNewLine(no, offs);
  EXPECT_EQ(no, 0);
  EXPECT_EQ(offs, 4);
}

TEST(DrawItemStructure, StartsEndsAndGaps) {
  TLookupDoc doc;
  doc.AddOwned(NewObject(&doc, false, MarkerStyle), true);  // 0 marker
  doc.AddText("abcdef", -1);                                // 1 wrapped, continues
  doc.AddText("x");                                         // 2 new paragraph
  // The break starts a new line inside the paragraph: draw item 3 is a section start but no
  // paragraph start, and draw item 2 before it is no paragraph end.
  doc.GetItem(2)->SetBR(true);
  doc.AddText("y");  // 3 new paragraph
  AddDrawItem(doc, {0, 0, 1, 0, 0, 10, 10, true});
  AddDrawItem(doc, {1, 1, 3, 10, 0, 30, 10, false});
  AddDrawItem(doc, {1, 5, 2, 0, 10, 20, 10, true});  // character 4 dropped
  AddDrawItem(doc, {2, 1, 1, 0, 20, 10, 10, true});
  AddDrawItem(doc, {3, 1, 1, 0, 30, 10, 10, true});
  const struct {
    // Draw item 1 shares its line with the marker, yet counts as coming from a new line. A gap
    // follows it because it ends with character 3 and the next piece starts with 5.
    bool ItemStart, ParaStart, SectionStart, ParaEnd, FromNewLine, LastOnWrapped, Gap;
  } rows[] = {
      {true, true, true, false, true, false, false},
      {true, false, false, false, true, true, true},
      {false, false, false, false, true, false, false},
      {true, false, true, true, true, false, false},
      {true, true, true, true, true, false, false},
  };
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(doc.IsDrawItemItemStart(i), rows[i].ItemStart) << i;
    EXPECT_EQ(doc.IsDrawItemParaStart(i), rows[i].ParaStart) << i;
    EXPECT_EQ(doc.IsDrawItemParaSectionStart(i), rows[i].SectionStart) << i;
    EXPECT_EQ(doc.IsDrawItemParaEnd(i), rows[i].ParaEnd) << i;
    EXPECT_EQ(doc.IsDrawItemFromNewLine(i), rows[i].FromNewLine) << i;
    EXPECT_EQ(doc.IsDrawItemLastOnWrappedLine(i), rows[i].LastOnWrapped) << i;
    EXPECT_EQ(doc.IsDrawItemFollowedByGap(i), rows[i].Gap) << i;
  }
  EXPECT_EQ(doc.GetDrawItemStyle(0), MarkerStyle);
}

// Lines of 10 pixels at tops 0, 10, ..., two draw items each.
struct TLinesDoc : TLookupDoc {
  // Line i holds items 2i and 2i + 1 side by side, at x 0 to 20 and 20 to 40, so item and
  // draw-item numbers are equal here.
  explicit TLinesDoc(int lines) {
    for (int i = 0; i < lines; ++i) {
      AddText("ab");
      AddText("cd", -1);
      AddDrawItem(*this, {2 * i, 1, 2, 0, 10 * i, 20, 10, true});
      AddDrawItem(*this, {2 * i + 1, 1, 2, 20, 10 * i, 20, 10, false});
    }
  }
};

TEST(DrawItemAtHeight, BinarySearchWithBothOptions) {
  TLookupDoc empty;
  EXPECT_EQ(empty.GetDrawItemNo(5, 1), -1);
  EXPECT_EQ(empty.GetFirstItemVisible(), -1);
  EXPECT_EQ(empty.GetLastItemVisible(), -1);
  TLinesDoc doc(8);
  EXPECT_EQ(doc.GetDrawItemNo(0, 1), 0);
  // The first line at or below 55 starts at top 60 (draw item 12): the answer is the last
  // draw item of the second line above that one.
  EXPECT_EQ(doc.GetFirstVisible(55), 9);
  EXPECT_EQ(doc.GetDrawItemNo(15, 1), 1);
  EXPECT_EQ(doc.GetDrawItemNo(5, 1), 0);
  // Option 3 gives the first draw item of the first line at or below the height, here top 50, or
  // the last draw item when no line is that low.
  EXPECT_EQ(doc.GetDrawItemNo(45, 3), 10);
  EXPECT_EQ(doc.GetDrawItemNo(500, 3), 15);
  doc.VOffs = 40;
  doc.Height = 25;
  EXPECT_EQ(doc.GetFirstItemVisible(), 5);
  EXPECT_EQ(doc.GetLastItemVisible(), 14);
}

TEST(DrawItemAtPoint, HitAreasFloatsAndNothing) {
  TLookupDoc empty;
  EXPECT_EQ(empty.GetDrawItemAtPos(1, 1), -1);
  TLinesDoc doc(6);
  EXPECT_EQ(doc.GetDrawItemAtPos(25, 33), 7);
  EXPECT_EQ(doc.GetDrawItemAtPos(45, 33), -1);  // right of the line
  EXPECT_EQ(doc.GetDrawItemAtPos(5, 70), -1);   // below the document
  // Extra space above a line belongs to the line below it.
  TLookupDoc spaced;
  spaced.AddText("ab");
  spaced.AddText("cd");
  spaced.AddText("ef");
  AddDrawItem(spaced, {0, 1, 2, 0, 0, 20, 10, true});
  auto* d = static_cast<TLMComplexLineHeightDrawLineInfo*>(
      AddDrawItem(spaced, {1, 1, 2, 0, 16, 20, 10, true}, 3));
  // The line's box starts at 16, and the space from 10 to 16 joins its hit area: 12 hits draw item
  // 1, while 9 is still in the line above.
  d->FExtraSpaceAbove = 6;
  AddDrawItem(spaced, {2, 1, 2, 0, 26, 20, 10, true});
  EXPECT_EQ(spaced.GetDrawItemAtPos(5, 12), 1);
  EXPECT_EQ(spaced.GetDrawItemAtPos(5, 9), 0);
}

TEST(DrawItemAtPoint, ADocumentThatIsOneFloatingBoxCanBeHit) {
  TLookupDoc doc;
  doc.AddOwned(NewObject(&doc, false), true);
  AddFloatingDrawItem(doc, {0, 0, 1, 0, 0, 1, 10, true}, TRect{100, 0, 200, 80});
  EXPECT_EQ(doc.GetDrawItemAtPos(150, 40), 0);
  EXPECT_EQ(doc.GetDrawItemAtPos(250, 40), -1);
}

struct TLeavingItem : TLMNonTextItemInfo {
  int* Left;
  TLeavingItem(TPersistent* d, int* left) : TLMNonTextItemInfo(d), Left(left) { StyleNo = -3; }
  void MouseLeave() override { ++*Left; }
};

struct THoverDoc : TLookupDoc {
  int Repaints = 0;
  void ResetSubCoords() override { ++Repaints; }  // once per draw item repainted
};

// With hyperlinks in use, leaving tells the item under the pointer, forgets it, ends the hover
// state and repaints draw items 0 and 1. Without them the same state stays untouched.
TEST(MouseLeave, EndsTheHoverOnlyWhereHyperlinksAreUsed) {
  for (bool useJumps : {false, true}) {
    THoverDoc doc;
    int left = 0;
    doc.AddText("ab");
    doc.AddOwned(std::make_unique<TLeavingItem>(&doc, &left), false);
    AddDrawItem(doc, {0, 1, 2, 0, 0, 20, 10, true});
    AddDrawItem(doc, {1, 0, 1, 20, 0, 10, 10, false});
    if (useJumps) doc.Flags.Include(lmflUseJumps);
    doc.EditInteraction().LastDIMovedAbove = 1;
    doc.EditInteraction().LastJumpDIMovedAboveFirst = 0;
    doc.EditInteraction().LastJumpDIMovedAboveLast = 1;
    doc.State.Include(lmstDrawHover);
    doc.MouseLeave();
    EXPECT_EQ(left, useJumps ? 1 : 0);
    EXPECT_EQ(doc.Interaction().LastDIMovedAbove, useJumps ? -1 : 1);
    EXPECT_EQ(doc.State.Contains(lmstDrawHover), !useJumps);
    EXPECT_EQ(doc.Repaints, useJumps ? 2 : 0);
    EXPECT_EQ(doc.MouseMoves, useJumps ? std::vector<int32_t>{-1} : std::vector<int32_t>{});
  }
}

TEST(Selection, NormalisedBoundsAndItemPositions) {
  TLinesDoc doc(3);
  SelectDrawItems(doc, 4, 2, 1, 3);
  int32_t sNo, eNo, sOffs, eOffs;
  // Without normalising, the start may lie after the end. Both numbers come before both offsets in
  // the arguments, unlike in GetSelectionBoundsEx below.
  doc.GetSelBounds(sNo, eNo, sOffs, eOffs, false);
  EXPECT_EQ((std::vector<int32_t>{sNo, sOffs, eNo, eOffs}), (std::vector<int32_t>{4, 2, 1, 3}));
  doc.GetSelBounds(sNo, eNo, sOffs, eOffs, true);
  EXPECT_EQ((std::vector<int32_t>{sNo, sOffs, eNo, eOffs}), (std::vector<int32_t>{1, 3, 4, 2}));
  EXPECT_FALSE(doc.IsForwardSelection());
  doc.FSelEndNo = 4;
  doc.FSelEndOffs = 1;
  doc.GetSelBounds(sNo, eNo, sOffs, eOffs, true);
  EXPECT_EQ((std::vector<int32_t>{sNo, sOffs, eNo, eOffs}), (std::vector<int32_t>{4, 1, 4, 2}));
  int32_t sItem, sItemOffs, eItem, eItemOffs;
  doc.GetSelectionBoundsEx(sItem, sItemOffs, eItem, eItemOffs, false);
  EXPECT_EQ((std::vector<int32_t>{sItem, sItemOffs, eItem, eItemOffs}),
            (std::vector<int32_t>{4, 2, 4, 1}));
}

TEST(Selection, SettingMovesOffMarkersClampsAndTellsOnce) {
  TLookupDoc doc;
  doc.AddOwned(NewObject(&doc, false, MarkerStyle), true);
  doc.AddText("abc", -1);
  AddDrawItem(doc, {0, 0, 1, 0, 0, 10, 10, true});
  AddDrawItem(doc, {1, 1, 3, 10, 0, 30, 10, false});
  // The start moves from before the marker to the first character after it; 9 is past "abc" and
  // becomes 3 + 1 = 4.
  doc.SetSelectionBounds(0, 0, 1, 9);
  EXPECT_EQ(doc.FSelStartNo, 1);
  EXPECT_EQ(doc.FSelStartOffs, 1);
  EXPECT_EQ(doc.FSelEndNo, 1);
  EXPECT_EQ(doc.FSelEndOffs, 4);  // the last offset of the draw item
  EXPECT_EQ(doc.SelectEvents, 1);
  EXPECT_EQ(doc.SelectionNotices, 1);
}

// Item offset 4 is both the end of the upper piece and the start of the lower; the plain call
// picks the upper, the Down variant the lower.
TEST(Selection, DownPutsAnEndAtAWrapOnTheLowerLine) {
  TLookupDoc doc;
  doc.AddText("abcdef");
  AddDrawItem(doc, {0, 1, 3, 0, 0, 30, 10, true});
  AddDrawItem(doc, {0, 4, 3, 0, 10, 30, 10, true});
  doc.SetSelectionBounds(0, 1, 0, 4);
  EXPECT_EQ(doc.FSelEndNo, 0);
  EXPECT_EQ(doc.FSelEndOffs, 4);
  doc.SetSelectionBoundsDown(0, 1, 0, 4);
  EXPECT_EQ(doc.FSelEndNo, 1);
  EXPECT_EQ(doc.FSelEndOffs, 1);
  // Stored as item positions, restored into a new layout.
  int32_t sNo, eNo, sOffs, eOffs;
  // Draw-item numbers lose their meaning once the layout is rebuilt, so the bounds are saved as
  // item positions first: (1, 1) is kept as offset 4 of item 0.
  doc.StoreSelBounds(sNo, eNo, sOffs, eOffs, false);
  doc.DrawItems->Clear();
  AddDrawItem(doc, {0, 1, 6, 0, 0, 60, 10, true});
  doc.RestoreSelBounds(sNo, eNo, sOffs, eOffs);
  EXPECT_EQ(doc.FSelEndNo, 0);
  EXPECT_EQ(doc.FSelEndOffs, 4);
}

TEST(CanvasTransform, AnUnrotatedDocumentLeavesTheCanvasAlone) {
  TLookupDoc doc;
  TCanvas canvas;
  TLMStoreDocTransform state;
  state.Used = true;
  doc.PrepareTransform(canvas, state, 3, 4, lmtrbAbsRoot, -1);
  EXPECT_FALSE(state.Used);
  doc.RestoreTransform(canvas, state);
}

TEST(SoftPageBreaks, ClearingKeepsThemWhilePreserved) {
  TLookupDoc doc;
  EXPECT_FALSE(doc.ClearSoftPageBreaks());
  doc.EditInteraction().FSoftPageBreaks = std::make_unique<TLMSoftPageBreakList>();
  doc.State.Include(lmstPreserveSoftPageBreaks);
  EXPECT_FALSE(doc.ClearSoftPageBreaks());
  EXPECT_NE(doc.GetSoftPageBreaks(), nullptr);
  doc.State.Exclude(lmstPreserveSoftPageBreaks);
  EXPECT_TRUE(doc.ClearSoftPageBreaks());
  EXPECT_EQ(doc.GetSoftPageBreaks(), nullptr);
}

// Items at tops 0, 500, 1000 and 1500; checkpoints on items 0 and 2.
struct TCheckpointDoc : TLookupDoc {
  TLMCPInfo* First = nullptr;
  TLMCPInfo* Second = nullptr;
  TCheckpointDoc() {
    for (int i = 0; i < 4; ++i) {
      // The checkpoint is added first and waits for the next item, which then carries it.
      if (i == 0 || i == 2) AddNamedCheckpointExTag(L"cp", true, {});
      AddText("ab");
      AddDrawItem(*this, {i, 1, 2, 0, 500 * i, 20, 10, true});
    }
    First = GetItem(0)->GetCheckpoint();
    Second = GetItem(2)->GetCheckpoint();
    DocumentHeight = 2000;
  }
  // The new view must be set before AfterVScroll, which reports checkpoints for that position.
  void Scroll(int32_t top, int32_t height = 300) {
    VOffs = top;
    Height = height;
    AfterVScroll();
  }
};

TEST(Checkpoints, AsSectionStartReportsTheSectionBeingRead) {
  TCheckpointDoc doc;
  doc.CPKind = cpeAsSectionStart;
  doc.Scroll(500);  // 500..800: the section of the checkpoint at 0
  doc.Scroll(600);  // same section: nothing more
  doc.Scroll(900);  // 900..1200: the checkpoint at 1000 is in view
  EXPECT_EQ(doc.Reported, (std::vector<TLMCPInfo*>{doc.First, doc.Second}));
}

// The null entry tells that no checkpoint is in view any more; the scroll to 960 shows the same
// one as 950 and adds nothing.
TEST(Checkpoints, WhenVisibleReportsNilBetweenCheckpoints) {
  TCheckpointDoc doc;
  doc.CPKind = cpeWhenVisible;
  doc.Scroll(0);
  doc.Scroll(500);  // 500..800: none visible
  doc.Scroll(950);  // 950..1250
  doc.Scroll(960);
  EXPECT_EQ(doc.Reported, (std::vector<TLMCPInfo*>{doc.First, nullptr, doc.Second}));
}

TEST(Checkpoints, TheEndCheckpointWhenTheEndIsInView) {
  TCheckpointDoc doc;
  doc.AddNamedCheckpointExTag(L"end", true, {});
  // No item follows this checkpoint, so it stays pending in the document and stands for its end,
  // at height 2000.
  TLMCPInfo* end = doc.NotAddedCP;
  ASSERT_NE(end, nullptr);
  doc.CPKind = cpeWhenVisible;
  doc.Scroll(1800, 400);
  doc.Scroll(1850, 400);
  EXPECT_EQ(doc.Reported, (std::vector<TLMCPInfo*>{end}));
}

TEST(Checkpoints, NothingWhileACheckpointHasNoPlaceOrNoOneListens) {
  TCheckpointDoc doc;
  doc.CPKind = cpeAsSectionStart;
  // One checkpoint without a draw item silences the reports altogether, although the one at 1000
  // is in view from 900 to 1200.
  doc.GetItem(0)->DrawItemNo = -1;
  doc.Scroll(900);
  EXPECT_TRUE(doc.Reported.empty());
  TCheckpointDoc unheard;
  unheard.CPKind = cpeWhenVisible;
  unheard.CPAssigned = false;
  unheard.Scroll(0);
  EXPECT_TRUE(unheard.Reported.empty());
}

}  // namespace
