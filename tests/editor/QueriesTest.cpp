// The editing data's queries: the item a selection covers whole, where a search starts from
// the caret, the selection bounds without a selection, where the caret stands on its line, and
// positions moved off list markers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditScript.h"
#include "document/LMMarkerItem.h"

namespace lectara::edittest {
namespace {

// "one" | picture | "two"; "three".
struct TDoc {
  TDoc() {
    TLMEditLMData& d = F.Data();
    d.AddNL(L"one", 0, 0);
    d.AddPictureExTag("pic", SmallPicture(10, 10), -1, lmvaBaseline, L"");
    d.AddNL(L"two", 0, -1);
    d.AddNL(L"three", 0, 0);
    F.Format();
  }
  // The caret at an item position, as the caret line would hold it.
  void CaretAt(int32_t ItemNo, int32_t Offs) {
    TLMEditLMData& d = F.Data();
    int32_t di = -1, dOffs = 0;
    d.Item2DrawItem(ItemNo, Offs, di, dOffs, lmdpBetterBelow);
    d.CaretDrawItemNo = di;
    d.CharEnds.assign(1, TLMCharPos{0, di, dOffs});
    d.CaretOffs = 0;
  }
  TEditFixture F;
};

TEST(EditQueries, TheWholeSelectedItem) {
  const struct {
    int32_t S, SO, E, EO, Expected;
  } cases[] = {
      {1, 0, 1, 1, 1},   // the picture
      {0, 4, 1, 1, 1},   // from the end of the text before it
      {1, 0, 2, 1, 1},   // to the start of the text after it
      {0, 4, 2, 1, 1},   // both
      {0, 1, 0, 4, 0},   // a whole text item
      {0, 2, 0, 4, -1},  // a part of one
      {0, 1, 1, 1, -1},  // two items
  };
  for (const auto& c : cases) {
    TDoc t;
    t.F.Data().SetSelectionBounds(c.S, c.SO, c.E, c.EO);
    EXPECT_EQ(t.F.Data().GetWholeSelectedItem(), c.Expected)
        << c.S << ":" << c.SO << "-" << c.E << ":" << c.EO;
  }
}

TEST(EditQueries, ASearchStartsAtTheCaret) {
  const struct {
    int32_t ItemNo, Offs;
    bool Down;
    int32_t Strt, StrtOffs;
  } cases[] = {
      {0, 2, true, 0, 2},    // inside a text item
      {0, 4, true, 1, 0},    // down from its end: the picture's start
      {1, 1, true, 2, 1},    // down after the picture: the next text's start
      {3, 6, true, 4, 6},    // down from the end: the item count
      {2, 1, false, 1, 1},   // up from a start: the picture's end
      {0, 1, false, -1, 1},   // up from the first: none
  };
  for (const auto& c : cases) {
    TDoc t;
    t.CaretAt(c.ItemNo, c.Offs);
    int32_t strt = -5, offs = -99;
    t.F.Data().SrchStart(c.Down, false, false, strt, offs);
    EXPECT_EQ(strt, c.Strt) << c.ItemNo << ":" << c.Offs;
    EXPECT_EQ(offs, c.StrtOffs) << c.ItemNo << ":" << c.Offs;
  }
}

TEST(EditQueries, SelectionBoundsWithoutASelectionAreTheCaret) {
  TDoc t;
  TLMEditLMData& d = t.F.Data();
  // A selection: its draw-item bounds, normalised on request.
  d.SetSelectionBounds(3, 4, 0, 2);
  int32_t s = -9, e = -9, so = -9, eo = -9;
  d.GetSelBounds(s, e, so, eo, true);
  EXPECT_EQ((std::vector<int32_t>{s, so, e, eo}),
            (std::vector<int32_t>{0, 2, d.GetItem(3)->DrawItemNo, 4}));
  // None: the caret's draw item twice, with its stop (after the picture: 1).
  d.Deselect(nullptr, false);
  d.SetCaretToItemPos(1, 1);
  d.FSelStartNo = d.FSelEndNo = -1;
  d.GetSelBounds(s, e, so, eo, true);
  EXPECT_EQ((std::vector<int32_t>{s, so, e, eo}), (std::vector<int32_t>{1, 1, 1, 1}));
  // Neither: no caret either.
  d.CaretDrawItemNo = d.CaretOffs = -1;
  d.CharEnds.clear();
  d.GetSelBounds(s, e, so, eo, false);
  EXPECT_EQ((std::vector<int32_t>{s, so, e, eo}), (std::vector<int32_t>{-1, -1, -1, -1}));
}

TEST(EditQueries, ACaretStopsItemOffsetOnAWrappedLine) {
  TEditFixture f(120);
  TLMEditLMData& d = f.Data();
  d.AddNL(L"several words that wrap in a narrow editor", 0, 0);
  f.Format();
  ASSERT_GT(d.DrawItems->Count(), 1);
  const TLMDrawLineInfo* second = d.DrawItems->Get(1);
  d.SetCaretToItemPos(0, second->Offs + 2);
  // The second line's first stop stands before its draw item's first character.
  EXPECT_EQ(d.GetCharPosItemOffs(0), second->Offs);
  EXPECT_EQ(d.GetCharPosItemOffs(d.CaretOffs), second->Offs + 2);
  // At the start of a line inside an item the caret is not at the start of a line.
  d.SetCaretToItemPos(0, second->Offs);
  EXPECT_TRUE(d.IsCaretOnFirstStop());
  EXPECT_FALSE(d.IsCaretAtLineStart(false));
}

TEST(EditQueries, WhereTheCaretStandsOnItsLine) {
  // "one" | picture | "two"; "three"; a line break, "four"; marker "listed" (the last).
  TDoc t;
  TLMEditLMData& d = t.F.Data();
  d.AddNL(L"four", 0, 0);
  d.GetItem(4)->SetBR(true);
  d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
  d.AddNL(L"listed", 0, -1);
  t.F.Format();
  const struct {
    int32_t ItemNo, Offs;
    bool ParaStart, LineStart, ParaEnd, LineEnd, LastLine;
  } cases[] = {
      {0, 1, true, true, false, false, false},   // a paragraph's start
      {0, 4, false, false, false, false, false}, // inside the line, before the picture
      {2, 1, false, false, false, false, false}, // after the picture
      {2, 4, false, false, true, true, false},   // before the next paragraph
      {3, 6, false, false, false, true, false},  // before the line break
      {4, 1, false, true, false, false, false},  // after the line break
      {6, 1, true, true, false, false, true},    // after the list marker
      {6, 7, false, false, true, true, true},    // the document's end
  };
  for (const auto& c : cases) {
    d.SetCaretToItemPos(c.ItemNo, c.Offs);
    const std::string where = std::to_string(c.ItemNo) + ":" + std::to_string(c.Offs);
    EXPECT_EQ(d.IsCaretAtLineStart(true), c.ParaStart) << where;
    EXPECT_EQ(d.IsCaretAtLineStart(false), c.LineStart) << where;
    EXPECT_EQ(d.IsCaretAtLineEnd(true), c.ParaEnd) << where;
    EXPECT_EQ(d.IsCaretAtLineEnd(false), c.LineEnd) << where;
    EXPECT_EQ(d.IsCaretLineLast(), c.LastLine) << where;
  }
}

TEST(EditQueries, PositionsMoveOffListMarkers) {
  // marker "a"; "b"; marker "c"; marker (the last item).
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  const auto marker = [&d] { d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false)); };
  marker();
  d.AddNL(L"a", 0, -1);
  d.AddNL(L"bb", 0, 0);
  marker();
  d.AddNL(L"c", 0, -1);
  marker();
  f.Format();
  const struct {
    int32_t ItemNo, Offs;
    bool Forward;
    int32_t NewItemNo, NewOffs;
  } cases[] = {
      {0, 0, false, 1, 1},  // the first item: forward
      {3, 0, false, 2, 3},  // before a marker: the previous item's end
      {3, 1, false, 4, 1},  // after a marker: the next item's start
      {3, 0, true, 4, 1},   // forward asked
      {1, 1, false, 1, 1},  // no marker: stays
      {5, 1, true, 5, 1},   // the last item: nowhere forward
  };
  for (const auto& c : cases) {
    int32_t itemNo = c.ItemNo, offs = c.Offs;
    d.MovePosOffMarker(itemNo, offs, c.Forward);
    EXPECT_EQ(itemNo, c.NewItemNo) << c.ItemNo << ":" << c.Offs << " " << c.Forward;
    EXPECT_EQ(offs, c.NewOffs) << c.ItemNo << ":" << c.Offs << " " << c.Forward;
  }
}

TEST(EditQueries, FieldHighlightFollowsTheRootEditorsSwitch) {
  TDoc t;
  EXPECT_FALSE(t.F.Data().GetForceFieldHighlight());
  t.F.Editor->SetForceFieldHighlight(true);
  EXPECT_TRUE(t.F.Data().GetForceFieldHighlight());
}

}  // namespace
}  // namespace lectara::edittest
