// Hyperlinks in cells: their jump numbers in document order across cells and a nested table,
// Tab through them, Enter on a focused one, a click on one in a cell (which focuses it), the
// hover a link in a cell loses when the mouse leaves its cell, and a right click on a cell.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TableViewerHelpers.h"
#include "document/CLMData.ThumbnailCache.h"
#include "common/KeyInput.h"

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
  // A point (client pixels) Dx pixels into the draw item of item ItemNo of Doc, halfway down.
  TPoint At(TCustomLMFormattedData& Doc, int32_t ItemNo, int32_t Dx = 3) {
    const TLMDrawLineInfo* d = Doc.DrawItems->Get(Doc.GetItem(ItemNo)->DrawItemNo);
    int32_t left = 0, top = 0;
    Doc.GetOrigin(left, top);
    return {left + d->Left + Dx - F.Data().GetHOffs(),
            top + d->Top + d->Height / 2 - F.Data().GetVOffs()};
  }
  void Send(UINT Msg, WPARAM Keys, TPoint P) {
    ::SendMessageW(F.V().GetHandle(), Msg, Keys, MAKELPARAM(P.X, P.Y));
  }
  void Click(TPoint P) {
    Send(WM_MOUSEMOVE, 0, P);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, P);
    Send(WM_LBUTTONUP, 0, P);
  }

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

// A click on a link in a cell gives it the keyboard focus: Enter follows it, Tab goes on to the
// next link after it and Shift+Tab to the one before, in a cell and in a nested table's cell.
TEST(TableFocus, AClickOnALinkInACellFocusesItForTabAndEnter) {
  for (size_t clicked : {size_t{1}, size_t{2}, size_t{3}}) {
    SCOPED_TRACE(testing::Message() << "link " << clicked);
    for (const bool forward : {true, false}) {
      TLinkTables t;
      const auto links = t.Links();
      auto* doc = static_cast<TCustomLMFormattedData*>(links[clicked].first);
      t.Click(t.At(*doc, links[clicked].second));
      test::PumpMessages();
      TCustomLMFormattedData* data = nullptr;
      int32_t itemNo = -1;
      t.F.V().GetFocusedItem(data, itemNo);
      EXPECT_EQ(static_cast<TCustomLMData*>(data), links[clicked].first);
      EXPECT_EQ(itemNo, links[clicked].second);
      std::vector<int32_t> ids;
      t.F.V().OnJump = [&](TObject*, int32_t id) { ids.push_back(id); };
      t.Key(VK_RETURN);
      test::PumpMessages();
      EXPECT_EQ(ids, std::vector<int32_t>{
                         TLinkTables::JumpNo(links[clicked].first, links[clicked].second)});
      const size_t next = forward ? clicked + 1 : clicked - 1;
      const test::TModifierState shift(test::TKeyMods{false, !forward, false});
      t.Key(VK_TAB);
      t.F.V().GetFocusedItem(data, itemNo);
      EXPECT_EQ(static_cast<TCustomLMData*>(data), links[next].first) << "forward " << forward;
      EXPECT_EQ(itemNo, links[next].second) << "forward " << forward;
    }
  }
}

// A link hovered in a cell stops being hovered wherever the mouse goes out of its cell: its
// document loses the hover and the link is painted again.
TEST(TableFocus, AHoveredLinkInACellLosesItsHoverWhenTheMouseLeavesTheCell) {
  struct TCase {
    const char* Name;
    std::function<void(TLinkTables&)> Leave;
  };
  const TCase cases[] = {
      {"into the next cell",
       [](TLinkTables& t) { t.Send(WM_MOUSEMOVE, 0, t.At(*t.Table->GetCells(0, 0), 0)); }},
      {"onto the spacing between cells",
       [](TLinkTables& t) {
         const TLMTableCellData* cell = t.Table->GetCells(0, 1);
         int32_t left = 0, top = 0;
         ASSERT_TRUE(t.F.Data().GetItemClientCoords(1, left, top));
         t.Send(WM_MOUSEMOVE, 0, {left + cell->FLeft - 1, top + cell->FTop + cell->FHeight / 2});
       }},
      {"below the document",
       [](TLinkTables& t) {
         t.Send(WM_MOUSEMOVE, 0, {10, t.F.V().GetClientHeight() - 2});
       }},
      {"out of the window",
       [](TLinkTables& t) {
         t.Send(WM_MOUSELEAVE, 0, {0, 0});
       }},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TLinkTables t;
    TLMTableCellData* cell = t.Table->GetCells(0, 1);
    const int32_t link = cell->GetItemCount() - 1;
    const TPoint over = t.At(*cell, link);
    // No message is pumped: the window system's own notice that the mouse (which rests
    // elsewhere) left the window would come first.
    t.Send(WM_MOUSEMOVE, 0, over);
    ASSERT_TRUE(cell->State.Contains(lmstDrawHover));
    ::ValidateRect(t.F.V().GetHandle(), nullptr);
    k.Leave(t);
    EXPECT_FALSE(cell->State.Contains(lmstDrawHover));
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ::GetUpdateRgn(t.F.V().GetHandle(), region, FALSE);
    EXPECT_TRUE(::PtInRegion(region, over.X, over.Y)) << "the link is painted again";
    ::DeleteObject(region);
  }
}

// A right click on a cell of a viewer leaves the caret after the table, wherever in the cell it
// comes; a right click inside text selected in the chosen cell keeps that selection (for a
// menu on it).
TEST(TableFocus, ARightClickOnACellPutsTheCaretAfterTheTable) {
  const struct {
    const char* Name;
    int32_t Row, Col, Dx;
  } cases[] = {
      {"the start of a cell in the first column", 0, 0, 1},
      {"the end of a cell in the last column", 0, 1, 30},
      {"a link", 1, 0, 3},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    TLinkTables t;
    TLMTableCellData* cell = t.Table->GetCells(k.Row, k.Col);
    const TPoint p = t.At(*cell, cell->GetItemCount() - 1, k.Dx);
    t.Send(WM_MOUSEMOVE, 0, p);
    t.Send(WM_RBUTTONDOWN, MK_RBUTTON, p);
    t.Send(WM_RBUTTONUP, 0, p);
    int32_t s1 = -1, o1 = 0, s2 = -1, o2 = 0;
    t.F.Data().GetSelectionBounds(s1, o1, s2, o2, false);
    EXPECT_EQ(std::vector<int32_t>({s1, o1, s2, o2}), std::vector<int32_t>({1, 1, 1, 1}));
  }
  // Text selected in the chosen cell.
  TLinkTables t;
  TLMTableCellData* cell = t.Table->GetCells(0, 0);
  const int32_t text = cell->GetItemCount() - 1;
  t.Table->ChooseCell(0, 0);
  cell->SetSelectionBounds(text, 1, text, 5);
  ASSERT_TRUE(cell->SelectionExists(false, false));
  const TPoint inside = t.At(*cell, text, 10);
  t.Send(WM_RBUTTONDOWN, MK_RBUTTON, inside);
  t.Send(WM_RBUTTONUP, 0, inside);
  EXPECT_TRUE(cell->SelectionExists(false, false));
}

// A press on text selected in a cell may start dragging that text: the table takes no mouse
// capture then (the document must see the mouse move away to start the drag).
TEST(TableFocus, APressOnTextSelectedInACellLeavesTheDragToTheDocument) {
  TLinkTables t;
  TLMTableCellData* cell = t.Table->GetCells(0, 0);
  const int32_t text = cell->GetItemCount() - 1;
  t.Table->ChooseCell(0, 0);
  cell->SetSelectionBounds(text, 1, text, 6);
  ASSERT_TRUE(cell->SelectionExists(false, false));
  const TPoint inside = t.At(*cell, text, 10);
  t.Send(WM_MOUSEMOVE, 0, inside);
  t.Send(WM_LBUTTONDOWN, MK_LBUTTON, inside);
  EXPECT_TRUE(t.F.Data().State.Contains(lmstStartingDragDrop));
  EXPECT_EQ(t.F.Data().Interaction().FCaptureMouseItem, nullptr);
  t.Send(WM_LBUTTONUP, 0, inside);
  EXPECT_FALSE(t.F.Data().State.Contains(lmstStartingDragDrop));
}

// A double click on a word in a cell selects the word, and the release keeps it selected.
TEST(TableFocus, ADoubleClickSelectsAWordInACell) {
  TLinkTables t;
  TLMOptions options = t.F.V().GetOptions();
  options.Include(lmoDblClickSelectsWord);
  t.F.V().SetOptions(options);
  TLMTableCellData* cell = t.Table->GetCells(0, 0);
  const TPoint p = t.At(*cell, cell->GetItemCount() - 1, 6);
  // The double click looks for the word under the mouse, which is put there meanwhile.
  POINT was{}, screen{p.X, p.Y};
  ASSERT_TRUE(::GetCursorPos(&was));
  ::ClientToScreen(t.F.V().GetHandle(), &screen);
  ::SetCursorPos(screen.x, screen.y);
  t.Send(WM_MOUSEMOVE, 0, p);
  t.Send(WM_LBUTTONDOWN, MK_LBUTTON, p);
  t.Send(WM_LBUTTONUP, 0, p);
  t.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, p);
  t.Send(WM_LBUTTONUP, 0, p);
  ::SetCursorPos(was.x, was.y);
  EXPECT_EQ(t.F.V().GetSelTextW(), L"plain");
}

// The thumbnail cache never names a cell that is gone: a cell whose stretched background
// picture was painted from a thumbnail leaves the cache when its row is deleted.
TEST(TableFocus, ADeletedCellLeavesTheThumbnailCache) {
  TLinkTables t;
  TLMTableCellData* cell = t.Table->GetCells(1, 0);
  std::unique_ptr<TBitmap> picture = std::make_unique<TBitmap>();
  picture->SetSize(7, 5);
  cell->SetBackgroundImage(picture.get());
  cell->SetBackgroundStyle(lmbsStretched);
  t.F.V().Format();
  ::InvalidateRect(t.F.V().GetHandle(), nullptr, FALSE);
  ::UpdateWindow(t.F.V().GetHandle());
  TLMThumbnailCache* cache = t.F.Data().GetThumbnailCache();
  ASSERT_NE(cache, nullptr);
  ASSERT_GE(cache->IndexOf(cell), 0) << "the painted cell holds a thumbnail";
  const void* gone = cell;
  t.Table->DeleteRows(1, 1, false);
  EXPECT_LT(cache->IndexOf(const_cast<void*>(gone)), 0);
}

// With item hints shown, the mouse over a cell's text shows the cell's hint, over an item with
// a hint of its own that one, and over the document's own text none.
TEST(TableFocus, TheMouseOverACellShowsTheCellsHint) {
  TLinkTables t;
  TLMOptions options = t.F.V().GetOptions();
  options.Include(lmoShowItemHints);
  t.F.V().SetOptions(options);
  t.Table->GetCells(0, 0)->SetHint(L"a plain cell");
  TLMTableCellData* linked = t.Table->GetCells(0, 1);
  linked->SetHint(L"a cell with a link");
  linked->GetItem(linked->GetItemCount() - 1)->SetExtraStrProperty(lmespHint, L"the link");
  const struct {
    const char* Name;
    TCustomLMFormattedData* Doc;
    int32_t ItemNo;
    const wchar_t* Hint;
  } cases[] = {
      {"a cell's text", t.Table->GetCells(0, 0), t.Table->GetCells(0, 0)->GetItemCount() - 1,
       L"a plain cell"},
      {"an item with its own hint", linked, linked->GetItemCount() - 1, L"the link"},
      {"the document's text", &t.F.Data(), 0, L""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    t.F.V().SetHint(L"(none yet)");
    t.Send(WM_MOUSEMOVE, 0, t.At(*k.Doc, k.ItemNo));
    EXPECT_EQ(t.F.V().GetHint(), k.Hint);
  }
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

namespace lectara::tabletest {
namespace {

// Shift+Tab into a table whose last slot is covered by a cell merged down from the row above:
// the walk back starts at the last cell there is and reaches every cell's link in reverse
// reading order, also the one in the row below the merged cell's own.
TEST(TableFocus, ShiftTabIntoATableWhoseLastSlotIsMergedReachesEveryLink) {
  TViewerTable t(2, 2);
  TFontInfos& text = t.F.Style->GetTextStyles();
  const int32_t link = text.Count();
  text.Add()->SetJump(true);
  t.Put(0, 0, L"plain");
  t.Put(0, 1, L"");
  t.Cell(0, 1)->AddNL(L"right", link, 0);
  t.Put(1, 0, L"");
  t.Cell(1, 0)->AddNL(L"below", link, 0);
  t.Table->MergeCells(0, 1, 1, 2, false);
  ASSERT_EQ(t.Cell(1, 1), nullptr);
  t.F.V().Format();
  const HWND viewer = t.F.V().GetHandle();
  std::vector<TCustomLMData*> focused;
  for (int i = 0; i < 3; ++i) {
    test::PressKey(viewer, VK_TAB, test::TKeyMods{false, true, false});
    focused.push_back(t.F.Data().TopLevelFocusedLMData);
  }
  EXPECT_EQ(focused, (std::vector<TCustomLMData*>{t.Cell(1, 0), t.Cell(0, 1), t.Cell(1, 0)}));
}

}  // namespace
}  // namespace lectara::tabletest
