// The document's list markers: the tree's marker list kept in document order across cells,
// deletion and clearing, and the paragraph-level marker operations.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CLMDataTestHelpers.h"
#include "TestGridItem.h"
#include "document/LMMarkerItem.h"

namespace lectara {
namespace {

using test::TTreeTestRoot;

class CLMDataMarkers : public ::testing::Test {
 protected:
  CLMDataMarkers() {
    test::TTestGridItem::Register();
    TLMListLevel* level = Root.Style->GetListStyles().Add()->GetLevels().Add();
    level->SetListType(lmlstDecimal);
    level->SetFormatString(L"%0:s.");
    Root.Style->GetListStyles().Add()->GetLevels().Add()->SetListType(lmlstDecimal);
  }
  static TLMMarkerItemInfo* AddMarker(TCustomLMData& data, int32_t list = 0) {
    auto* marker = new TLMMarkerItemInfo(&data, list, 0, 0, false);
    data.AddItem(L"", marker);
    data.AddNL(L"text", 0, -1);
    return marker;
  }
  TLMMarkerList* Markers() { return Root.GetMarkers(false); }
  std::vector<int32_t> Counters() {
    std::vector<int32_t> counters;
    for (int i = 0; Markers() && i < Markers()->Count(); ++i)
      counters.push_back(Markers()->Item(i)->Counter);
    return counters;
  }
  TTreeTestRoot Root;
};

TEST_F(CLMDataMarkers, MarkersInCellsJoinTheRootListInDocumentOrder) {
  TLMMarkerItemInfo* before = AddMarker(Root);
  test::TTestGridItem& grid = test::AppendGrid(Root, 3);
  TLMMarkerItemInfo* late = AddMarker(*grid.Cells[2]);
  TLMMarkerItemInfo* early = AddMarker(*grid.Cells[0]);
  TLMMarkerItemInfo* after = AddMarker(Root);
  ASSERT_NE(Markers(), nullptr);
  ASSERT_EQ(Markers()->Count(), 4);
  EXPECT_EQ(Markers()->Item(0), before);
  EXPECT_EQ(Markers()->Item(1), early);
  EXPECT_EQ(Markers()->Item(2), late);
  EXPECT_EQ(Markers()->Item(3), after);
  EXPECT_EQ(Counters(), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(late->DisplayString, L"3.");
  // The last marker of a list before an index, of the lists asked for.
  TLMIntegerList lists;
  lists.Add(0);
  EXPECT_EQ(Root.FindLastMarkerOfLists(-1, &lists), 3);
  EXPECT_EQ(Root.FindLastMarkerOfLists(3, &lists), -1);
  TLMIntegerList other;
  other.Add(1);
  EXPECT_EQ(Root.FindLastMarkerOfLists(-1, &other), -1);
  EXPECT_EQ(Root.FindPrevMarker(Root.GetItemCount() - 1), after);
  // A marker leaving the tree renumbers the markers after it.
  grid.Cells[0]->DeleteItems(0, 1);
  EXPECT_EQ(Counters(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(CLMDataMarkers, DeletingTheLastMarkerDestroysTheListAndClearingRenumbersNothing) {
  TLMMarkerItemInfo* first = AddMarker(Root);
  AddMarker(Root, 1);
  TLMMarkerItemInfo* third = AddMarker(Root);
  EXPECT_EQ(Counters(), (std::vector<int32_t>{1, 1, 2}));
  // While a document is cleared, nothing is renumbered.
  Root.DeleteMarkerFromList(first, true);
  EXPECT_EQ(third->Counter, 2);
  // Otherwise only the deleted marker's own list is.
  Root.AddMarkerInList(0);
  Root.DeleteMarkerFromList(first, false);
  EXPECT_EQ(third->Counter, 1);
  Root.AddMarkerInList(0);
  Root.Clear();
  EXPECT_EQ(Markers(), nullptr);
  AddMarker(Root);
  ASSERT_NE(Markers(), nullptr);
  Root.RemoveListMarker(1);
  EXPECT_EQ(Markers(), nullptr);
  EXPECT_EQ(Root.GetItemCount(), 1);
  EXPECT_FALSE(Root.GetItem(0)->GetSameAsPrev());
}

// The flags of a paragraph's start (a page break before it, clearing floating boxes) stay
// with the paragraph when a marker comes to start it, and go back when the marker goes.
TEST_F(CLMDataMarkers, ParagraphFlagsMoveWithTheParagraphStart) {
  struct Row {
    const char* Name;
    std::function<void(TCustomLMItemInfo&)> Set;
    std::function<bool(const TCustomLMItemInfo&)> Get;
  };
  const Row rows[] = {
      {"page break", [](TCustomLMItemInfo& i) { i.SetPageBreakBefore(true); },
       [](const TCustomLMItemInfo& i) { return i.GetPageBreakBefore(); }},
      {"clear left", [](TCustomLMItemInfo& i) { i.SetClearLeft(true); },
       [](const TCustomLMItemInfo& i) { return i.GetClearLeft(); }},
      {"clear right", [](TCustomLMItemInfo& i) { i.SetClearRight(true); },
       [](const TCustomLMItemInfo& i) { return i.GetClearRight(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Root.Clear();
    Root.AddNL(L"before", 0, 0);
    Root.AddNL(L"listed", 0, 0);
    row.Set(*Root.GetItem(1));
    ASSERT_EQ(Root.SetListMarkerInfo(1, 0, 0, 0, -1, false), 1);
    EXPECT_TRUE(row.Get(*Root.GetItem(1)));
    EXPECT_FALSE(row.Get(*Root.GetItem(2)));
    Root.RemoveListMarker(1);
    ASSERT_EQ(Root.GetItemCount(), 2);
    EXPECT_TRUE(row.Get(*Root.GetItem(1)));
  }
}

TEST_F(CLMDataMarkers, SetListMarkerInfoAddsUpdatesOrRefuses) {
  Root.AddNL(L"plain", 0, 0);
  Root.AddNL(L" more", 0, -1);
  // A paragraph gets a marker in front of it, which takes its paragraph style.
  EXPECT_EQ(Root.SetListMarkerInfo(1, 0, 0, 0, -1, false), 0);
  ASSERT_EQ(Root.GetItemCount(), 3);
  auto* marker = dynamic_cast<TLMMarkerItemInfo*>(Root.GetItem(0));
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(Root.GetItem(1)->GetSameAsPrev());
  EXPECT_EQ(marker->DisplayString, L"1.");
  // A marked paragraph only has its marker updated.
  EXPECT_EQ(Root.SetListMarkerInfo(2, 1, 0, 7, -1, true), 0);
  EXPECT_EQ(Root.GetItemCount(), 3);
  EXPECT_EQ(marker->ListNo, 1);
  EXPECT_EQ(marker->Counter, 7);
  int32_t list = -1, level = -1, start = -1;
  bool useStart = false;
  EXPECT_EQ(Root.GetListMarkerInfo(2, list, level, start, useStart), 0);
  EXPECT_EQ(list, 1);
  EXPECT_EQ(start, 7);
  EXPECT_TRUE(useStart);
  // Past the end: appended in the last item's paragraph style, or the one given.
  Root.GetItem(2)->ParaNo = 1;
  EXPECT_EQ(Root.SetListMarkerInfo(99, 0, 0, 0, -1, false), 3);
  EXPECT_EQ(Root.GetItem(3)->ParaNo, 1);
  EXPECT_EQ(Root.SetListMarkerInfo(-1, 0, 0, 0, 0, false), 4);
  EXPECT_EQ(Root.GetItem(4)->ParaNo, 0);
  EXPECT_EQ(Counters(), (std::vector<int32_t>{7, 1, 2}));
  // A paragraph that starts with a full-width item takes no marker.
  Root.AddItemR({}, new test::TFullWidthTestItem(&Root));
  const int32_t count = Root.GetItemCount();
  EXPECT_EQ(Root.SetListMarkerInfo(count - 1, 0, 0, 0, -1, false), -1);
  EXPECT_EQ(Root.GetItemCount(), count);
  EXPECT_EQ(Root.GetListMarkerInfo(count - 1, list, level, start, useStart), -1);
  // Removing a marker from a paragraph without one does nothing.
  Root.RemoveListMarker(count - 1);
  EXPECT_EQ(Root.GetItemCount(), count);
  // Recalculating from a marker renumbers every list after it.
  marker->Reset = false;
  Root.RecalcMarker(0, false);
  EXPECT_EQ(marker->Counter, 1);
  Root.RemoveListMarker(1);
  EXPECT_EQ(Root.GetItemCount(), count - 1);
  EXPECT_FALSE(Root.GetItem(0)->GetSameAsPrev());
  EXPECT_EQ(Root.GetItemTextR(0), "plain");
}

TEST_F(CLMDataMarkers, UndoListMovesTakeMarkersOutAndBack) {
  TLMMarkerItemInfo* first = AddMarker(Root);
  TLMMarkerItemInfo* second = AddMarker(Root);
  first->MovingToUndoList(0, &Root, nullptr);
  EXPECT_EQ(Markers()->Count(), 1);
  EXPECT_EQ(second->Counter, 1);
  first->MovingFromUndoList(0, &Root);
  EXPECT_EQ(Counters(), (std::vector<int32_t>{1, 2}));
}

TEST_F(CLMDataMarkers, StylesInUseKeepAndRenumberMarkerLists) {
  Root.Style->GetListStyles().Add()->GetLevels().Add();
  TLMListInfos& lists = Root.Style->GetListStyles();
  for (int i = 0; i < lists.Count(); ++i) lists.Items(i)->SetStandard(false);
  TLMMarkerItemInfo* marker = AddMarker(Root, 2);
  Root.DeleteUnusedStyles(false, false, true);
  EXPECT_EQ(Root.Style->GetListStyles().Count(), 1);
  EXPECT_EQ(marker->ListNo, 0);
}

}  // namespace
}  // namespace lectara
