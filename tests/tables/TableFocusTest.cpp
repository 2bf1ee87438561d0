// Hyperlinks in cells: their jump numbers in document order across cells and a nested table,
// Tab through them, Enter on a focused one and a click on one in a cell.
#include <gtest/gtest.h>

#include <vector>

#include "TableViewerHelpers.h"

namespace lectara::tabletest {
namespace {

// A link line, a 2 x 2 table with links in cells (0, 1) and (1, 0) and a nested table holding
// one in (1, 1), and a link line after; formatted.
struct TLinkTables {
  TLinkTables() : F(600, 400) {
    TFontInfos& styles = F.Style->GetTextStyles();
    LinkStyle = styles.Count();
    styles.Add()->SetJump(true);
    F.Data().AddNL(L"first", LinkStyle, 0);
    Table = new TLMTableItemInfo(2, 2, &F.Data());
    Table->GetCells(0, 0)->AddNL(L"plain", 0, 0);
    Table->GetCells(0, 1)->AddNL(L"second", LinkStyle, 0);
    Table->GetCells(1, 0)->AddNL(L"third", LinkStyle, 0);
    TLMTableCellData* holder = Table->GetCells(1, 1);
    Inner = new TLMTableItemInfo(1, 1, holder);
    Inner->GetCells(0, 0)->AddNL(L"fourth", LinkStyle, 0);
    holder->AddItem(L"", Inner);
    F.Data().AddItem(L"", Table);
    F.Data().AddNL(L"last", LinkStyle, 0);
    F.V().Format();
  }
  // The documents holding the links, in document order, each with its link's item number.
  std::vector<std::pair<TCustomLMData*, int32_t>> Links() {
    TLMTableCellData* inner = Inner->GetCells(0, 0);
    return {{&F.Data(), 0},
            {Table->GetCells(0, 1), Table->GetCells(0, 1)->GetItemCount() - 1},
            {Table->GetCells(1, 0), Table->GetCells(1, 0)->GetItemCount() - 1},
            {inner, inner->GetItemCount() - 1},
            {&F.Data(), 2}};
  }
  static int32_t JumpNo(TCustomLMData* doc, int32_t itemNo) {
    return doc->GetItem(itemNo)->GetJumpID() + doc->FFirstJumpNo;
  }
  void Key(uint16_t key) { ::SendMessageW(F.V().GetHandle(), WM_KEYDOWN, key, 0); }

  test::TViewerFixture F;
  int32_t LinkStyle = 0;
  TLMTableItemInfo* Table = nullptr;
  TLMTableItemInfo* Inner = nullptr;
};

TEST(TableFocus, JumpNumbersFollowTheDocumentThroughCellsAndANestedTable) {
  TLinkTables t;
  const auto links = t.Links();
  const int32_t first = TLinkTables::JumpNo(links[0].first, links[0].second);
  for (size_t i = 0; i < links.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(TLinkTables::JumpNo(links[i].first, links[i].second), first + static_cast<int32_t>(i));
  }
}

TEST(TableFocus, TabWalksTheLinksOfCellsInReadingOrderAndEnterFollowsTheFocusedOne) {
  TLinkTables t;
  const auto links = t.Links();
  for (size_t round = 0; round < 2; ++round)  // past the last link, round to the first again
    for (size_t i = 0; i < links.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", link " << i);
      t.Key(VK_TAB);
      TCustomLMFormattedData* data = nullptr;
      int32_t itemNo = -1;
      t.F.V().GetFocusedItem(data, itemNo);
      EXPECT_EQ(static_cast<TCustomLMData*>(data), links[i].first);
      EXPECT_EQ(itemNo, links[i].second);
      // What Enter executes: the link itself, in the cell that holds it.
      EXPECT_EQ(static_cast<TCustomLMData*>(t.F.Data().TopLevelFocusedLMData), links[i].first);
      EXPECT_EQ(t.F.Data().TopLevelFocusedItemNo, links[i].second);
    }
  // Enter on the nested table's link (focused fourth) posts its jump.
  for (int i = 0; i < 4; ++i) t.Key(VK_TAB);
  std::vector<int32_t> ids;
  t.F.V().OnJump = [&](TObject*, int32_t id) { ids.push_back(id); };
  t.Key(VK_RETURN);
  test::PumpMessages();
  EXPECT_EQ(ids, std::vector<int32_t>{TLinkTables::JumpNo(links[3].first, links[3].second)});
}

TEST(TableFocus, AClickOnALinkInACellJumpsWithItsNumber) {
  TLinkTables t;
  TLMTableCellData* cell = t.Table->GetCells(1, 0);
  const int32_t linkNo = cell->GetItemCount() - 1;
  const TLMDrawLineInfo* d = cell->DrawItems->Get(cell->GetItem(linkNo)->DrawItemNo);
  int32_t left = 0, top = 0;
  cell->GetOrigin(left, top);
  const LPARAM at = MAKELPARAM(left + d->Left + 3 - t.F.Data().GetHOffs(),
                               top + d->Top + d->Height / 2 - t.F.Data().GetVOffs());
  std::vector<int32_t> ids;
  t.F.V().OnJump = [&](TObject*, int32_t id) { ids.push_back(id); };
  ::SendMessageW(t.F.V().GetHandle(), WM_MOUSEMOVE, 0, at);
  ::SendMessageW(t.F.V().GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::SendMessageW(t.F.V().GetHandle(), WM_LBUTTONUP, 0, at);
  test::PumpMessages();
  EXPECT_EQ(ids, std::vector<int32_t>{TLinkTables::JumpNo(cell, linkNo)});
}

// Cells keep no pointer or keyboard state until one is set: formatting and painting make none,
// and the focus a Tab gives a cell is kept there.
TEST(TableFocus, CellsMakeTheirPointerStateOnlyWhenFocusedOrPointedAt) {
  TLinkTables t;
  ::UpdateWindow(t.F.V().GetHandle());
  TLMTableCellData* inner = t.Inner->GetCells(0, 0);
  const std::vector<TLMTableCellData*> cells{t.Table->GetCells(0, 0), t.Table->GetCells(0, 1),
                                             t.Table->GetCells(1, 0), t.Table->GetCells(1, 1),
                                             inner};
  for (TLMTableCellData* cell : cells) EXPECT_EQ(cell->MadeInteraction(), nullptr);
  t.Key(VK_TAB);
  t.Key(VK_TAB);
  TLMTableCellData* focused = t.Table->GetCells(0, 1);
  ASSERT_NE(focused->MadeInteraction(), nullptr);
  EXPECT_EQ(focused->Interaction().FocusedItemNo, focused->GetItemCount() - 1);
  EXPECT_EQ(inner->MadeInteraction(), nullptr);
  EXPECT_EQ(t.Table->GetCells(0, 0)->MadeInteraction(), nullptr);
}

}  // namespace
}  // namespace lectara::tabletest
