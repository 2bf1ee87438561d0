// Selecting inside a table's cells in a viewer with the mouse: the characters under the mouse are
// selected (measured on the viewer's canvas), the viewer tells of the
// selection, and a click outside the table takes the selection from the cell that held it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TableViewerHelpers.h"
#include "tables/LMTable.Undo.h"
#include "viewer/ViewerTestHelpers.h"

namespace lectara::tabletest {
namespace {

struct TSelectingTable : TViewerTable {
  TSelectingTable() : TViewerTable(2, 2) {
    Put(0, 0, L"alpha beta");
    Put(0, 1, L"gamma");
    Put(1, 0, L"delta");
    Put(1, 1, L"epsilon");
    F.V().SetAllowSelection(true);
    F.Style->SetSelectionMode(lmsmChar);
    F.V().Format();
    F.V().OnSelect = [this](TObject* Sender) {
      EXPECT_EQ(Sender, &F.V());
      ++Told;
    };
  }
  int Told = 0;  // selection events of the viewer
  // The client point Dx pixels into the first line of a cell's text.
  POINT InCell(int32_t r, int32_t c, int32_t Dx) {
    TLMTableCellData* cell = Cell(r, c);
    const TLMDrawLineInfo* d = cell->DrawItems->Get(0);
    int32_t left = 0, top = 0;
    EXPECT_TRUE(F.Data().GetItemClientCoords(1, left, top));
    // A cell's document point is the table's point less the cell's offsets, taken with the
    // table at 0 (as the table hands the mouse on).
    const int32_t hOffs = cell->GetHOffs() + Table->MyClientLeft;
    const int32_t vOffs = cell->GetVOffs() + Table->MyClientTop;
    return {left + d->Left + Dx - hOffs, top + d->Top + d->Height / 2 - vOffs};
  }
  // The client point Dx pixels into the line after the table.
  POINT After(int32_t Dx) {
    const TLMDrawLineInfo* d = F.Data().DrawItems->Get(F.Data().DrawItems->Count() - 1);
    return {d->Left + Dx - F.Data().GetHOffs(), d->Top + d->Height / 2 - F.Data().GetVOffs()};
  }
  void Send(UINT Msg, WPARAM Keys, POINT P) {
    ::SendMessageW(F.V().GetHandle(), Msg, Keys, MAKELPARAM(P.x, P.y));
  }
  void Drag(POINT From, POINT To) {
    Send(WM_MOUSEMOVE, 0, From);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, From);
    Send(WM_MOUSEMOVE, MK_LBUTTON, To);
    Send(WM_LBUTTONUP, 0, To);
  }
};

TEST(TableSelectionInViewer, DraggingInACellSelectsItsTextAndIsTold) {
  TSelectingTable t;
  t.Drag(t.InCell(0, 0, 1), t.InCell(0, 0, 200));
  test::PumpMessages();
  EXPECT_GE(t.Told, 1);
  EXPECT_EQ(t.F.V().GetSelTextW(), L"alpha beta");
}

// A selection set in a cell (as a search, a double click or a touch handle sets it) is told
// by the viewer that shows the table.
TEST(TableSelectionInViewer, ACellsSelectionIsToldByTheViewer) {
  const struct {
    const char* Name;
    std::function<void(TSelectingTable&)> Select;
  } rows[] = {
      {"set in the cell", [](TSelectingTable& t) { t.Cell(0, 1)->SetSelectionBounds(0, 1, 0, 4); }},
      {"a double click on a word",
       [](TSelectingTable& t) {
         // The double click looks for the word where the mouse is: the mouse is put there,
         // and back afterwards so that no real move hovers the windows of later tests.
         const POINT p = t.InCell(0, 1, 3);
         POINT screen = p, was{};
         ::ClientToScreen(t.F.V().GetHandle(), &screen);
         const bool placed = ::GetCursorPos(&was) && ::SetCursorPos(screen.x, screen.y);
         t.Send(WM_LBUTTONDOWN, MK_LBUTTON, p);
         t.Send(WM_LBUTTONUP, 0, p);
         test::PumpMessages();
         t.Told = 0;
         t.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, p);
         t.Send(WM_LBUTTONUP, 0, p);
         if (placed) ::SetCursorPos(was.x, was.y);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TSelectingTable t;
    row.Select(t);
    test::PumpMessages();
    EXPECT_GE(t.Told, 1);
  }
}

// Whichever way the cell came to hold the selection, a click on the text after the table
// ends it there: the viewer then answers with what the click selected, not the cell's words.
TEST(TableSelectionInViewer, AClickOutsideTheTableTakesTheSelectionFromTheCell) {
  const struct {
    const char* Name;
    std::function<void(TSelectingTable&)> Select;
  } rows[] = {
      {"a drag in the cell",
       [](TSelectingTable& t) { t.Drag(t.InCell(0, 0, 1), t.InCell(0, 0, 200)); }},
      {"a word selected in the cell by the application",
       [](TSelectingTable& t) {
         t.Cell(0, 0)->SetSelectionBounds(0, 7, 0, 11);
         t.Cell(0, 0)->ChooseMe();
       }},
      {"a word found in the cell",
       [](TSelectingTable& t) {
         ASSERT_TRUE(t.F.V().SearchText(L"beta", TLMSearchOptions{lmsroDown}));
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TSelectingTable t;
    row.Select(t);
    ASSERT_FALSE(t.F.V().GetSelTextW().empty());
    ASSERT_TRUE(t.Cell(0, 0)->SelectionExists(false, false));
    t.Drag(t.After(1), t.After(1));
    EXPECT_EQ(t.F.V().GetSelTextW(), L"");
    EXPECT_FALSE(t.Cell(0, 0)->SelectionExists(false, false));
    t.Drag(t.After(1), t.After(200));
    EXPECT_EQ(t.F.V().GetSelTextW(), L"after");
  }
}

// A right click on a cell outside the selected cells keeps them for a menu on them; only a
// viewer whose right click deselects then puts the caret after the table.
TEST(TableSelectionInViewer, ARightClickBesideTheSelectedCellsKeepsThemUnlessRightClicksDeselect) {
  for (const bool deselects : {false, true}) {
    SCOPED_TRACE(deselects);
    TSelectingTable t;
    TLMOptions options = t.F.V().GetOptions();
    if (deselects)
      options.Include(lmoRClickDeselects);
    else
      options.Exclude(lmoRClickDeselects);
    t.F.V().SetOptions(options);
    t.Drag(t.InCell(0, 0, 1), t.InCell(0, 1, 1));
    test::PumpMessages();
    ASSERT_TRUE(t.Table->PartiallySelected());
    const POINT p = t.InCell(1, 1, 1);
    t.Send(WM_RBUTTONDOWN, MK_RBUTTON, p);
    t.Send(WM_RBUTTONUP, 0, p);
    test::PumpMessages();
    EXPECT_EQ(t.Table->PartiallySelected(), !deselects);
    EXPECT_EQ(t.Table->IsCellSelected(0, 1), !deselects);
  }
}

// A cell handed to an undo record as it is cleared leaves its selection behind; the cell that
// takes its slot is the chosen one where the cleared one was, and so is the cell an undo puts
// back (no chosen cell outside the grid).
TEST(TableSelectionInViewer, AClearedCellLeavesItsSelectionAndItsSlotStaysChosen) {
  TSelectingTable t;
  t.Drag(t.InCell(0, 0, 1), t.InCell(0, 0, 200));
  test::PumpMessages();
  TLMTableCellData* old = t.Cell(0, 0);
  ASSERT_TRUE(old->SelectionExists(false, false));
  ASSERT_EQ(t.F.Data().GetChosenLMData(), old);
  TLMUndoCellsClear held;
  t.Table->GetRows().DoCellsClear({0}, {0}, &held);
  ASSERT_EQ(held.CellsList.size(), 1u);
  ASSERT_EQ(held.CellsList[0], old);
  EXPECT_FALSE(old->SelectionExists(false, false));
  EXPECT_NE(t.Cell(0, 0), old);
  EXPECT_EQ(t.F.Data().GetChosenLMData(), t.Cell(0, 0));
  t.Table->GetRows().UndoCellsClear({0}, {0}, held);
  EXPECT_EQ(t.Cell(0, 0), old);
  EXPECT_EQ(t.F.Data().GetChosenLMData(), old);
  EXPECT_FALSE(old->SelectionExists(false, false));
  EXPECT_EQ(old->GetItemText(0), L"alpha beta");
}

}  // namespace
}  // namespace lectara::tabletest
