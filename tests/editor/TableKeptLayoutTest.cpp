// A grid edit in an editor, its undo and its redo lay every cell out again; keystrokes in a cell's
// editor lay out no cell but their own where the columns stand. Either way the table they leave
// (column and row places, every cell's box and its lines, tables in cells included) is the one
// a full layout of the same grid makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EditScript.h"
#include "PaintedDoc.h"
#include "TableLayoutDump.h"
#include "editor/LMTInplace.h"
#include "tables/LMTable.h"

namespace lectara::edittest {
namespace {

// An 8 x 4 table of texts that wrap differently: a cell over rows 1 to 3, one over two rows and
// two columns at (4, 2), a long word at (2, 3) that widens its column, a table in (6, 1).
struct TGrid {
  TGrid() {
    TLMEditLMData& d = F.Data();
    d.AddNL(L"Before the table", 0, 0);
    Table = new TLMTableItemInfo(8, 4, &d);
    const wchar_t* const words[] = {L"a", L"two words", L"three short words here",
                                    L"one", L"a longer text that wraps in a narrow column"};
    for (int32_t r = 0; r < 8; ++r)
      for (int32_t c = 0; c < 4; ++c) {
        TLMTableCellData* cell = Table->GetCells(r, c);
        cell->Clear();
        cell->AddNL(words[(r * 3 + c) % 5], r % 2, 0);
      }
    TLMTableCellData* wide = Table->GetCells(2, 3);
    wide->Clear();
    wide->AddNL(L"Extraordinarilylongwordthatwidens", 0, 0);
    TLMTableCellData* holder = Table->GetCells(6, 1);
    auto* inner = new TLMTableItemInfo(2, 2, holder);
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 2; ++c) {
        inner->GetCells(r, c)->Clear();
        inner->GetCells(r, c)->AddNL(words[(r + c * 2) % 5], 0, 0);
      }
    holder->AddItem(L"", inner);
    Table->GetRows().MergeCells(1, 0, 1, 3, true, false);
    Table->GetRows().MergeCells(4, 2, 2, 2, true, false);
    d.AddItem(L"", Table);
    d.AddNL(L"After the table", 0, 0);
    F.Format();
  }
  int32_t CellCount() const {
    int32_t n = 0;
    for (int32_t r = 0; r < Table->GetRowCount(); ++r)
      for (int32_t c = 0; c < Table->GetColCount(); ++c) n += Table->GetCells(r, c) ? 1 : 0;
    return n;
  }
  // The table as it is laid out, against the layout of every cell from nothing.
  void ExpectFullLayout(const std::string& Where) {
    const std::string kept = TableLayout(*Table, "") + DocLayout(F.Data(), "");
    Table->ForgetMinWidths();
    Table->FState.Include(TLMTableState::lmtsModified);
    F.Format();
    const std::string full = TableLayout(*Table, "") + DocLayout(F.Data(), "");
    EXPECT_EQ(kept, full) << Where;
  }

  TEditFixture F;
  TLMTableItemInfo* Table = nullptr;
};

struct TCase {
  const char* Name;
  std::function<void(TLMTableItemInfo&)> Edit;
  bool NewColumns = false;  // the edit changes the column widths
};

std::vector<int32_t> ColWidths(const TLMTableItemInfo& T) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < T.GetFmt().ColWidths.Count(); ++i) v.push_back(T.GetFmt().ColWidths.Get(i));
  return v;
}

TEST(TableKeptLayout, GridEditsUndoAndRedoLayOutAsAFullLayoutDoes) {
  const std::vector<TCase> cases = {
      {"a row inserted inside the cell over three rows",
       [](TLMTableItemInfo& t) { t.InsertRows(2, 1, 2); }},
      {"a row inserted copying the last one", [](TLMTableItemInfo& t) { t.InsertRows(8, 1, 7); }},
      {"a row deleted that a merged cell crosses",
       [](TLMTableItemInfo& t) { t.DeleteRows(2, 1, false); }},
      {"the row deleted where a merged cell starts",
       [](TLMTableItemInfo& t) { t.DeleteRows(4, 1, false); }},
      {"two rows deleted, the long word's among them",
       [](TLMTableItemInfo& t) { t.DeleteRows(2, 2, false); }},
      {"the rows deleted that hold the nested table and cut a merged cell",
       [](TLMTableItemInfo& t) { t.DeleteRows(5, 2, false); }, true},
      {"2 x 2 cells merged", [](TLMTableItemInfo& t) { t.MergeCells(6, 2, 2, 2, true); }},
      {"the nested table's cell merged with its neighbour",
       [](TLMTableItemInfo& t) { t.MergeCells(6, 0, 2, 1, true); }, true},
      {"cells cleared, the long word's among them",
       [](TLMTableItemInfo& t) {
         t.Select(2, 1, 1, 2);
         t.DeletePartiallySelected();
       }},
      {"the nested table's cell cleared",
       [](TLMTableItemInfo& t) {
         t.Select(6, 1, 0, 1);
         t.DeletePartiallySelected();
       },
       true},
      {"cells cleared across the merged cells",
       [](TLMTableItemInfo& t) {
         t.Select(4, 0, 1, 3);
         t.DeletePartiallySelected();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGrid g;
    TLMEditLMData& d = g.F.Data();
    // As the editor's table commands make it: one undo group, the table laid out again.
    int64_t before = LMTableCellLayoutCount();
    const int32_t no = g.Table->GetMyItemNo();
    const int32_t data = g.Table->BeginModify(no);
    const std::vector<int32_t> widths = ColWidths(*g.Table);
    c.Edit(*g.Table);
    g.Table->EndModify(no, data);
    g.Table->NotifyChange();
    const int64_t edited = LMTableCellLayoutCount() - before;
    const int32_t editedCells = g.CellCount();
    ASSERT_EQ(d.UndoList->Count(), 1);
    EXPECT_EQ(ColWidths(*g.Table) != widths, c.NewColumns);
    g.ExpectFullLayout("edit");
    d.Deselect(nullptr, false);
    before = LMTableCellLayoutCount();
    d.Undo();
    const int64_t undone = LMTableCellLayoutCount() - before;
    const int32_t undoneCells = g.CellCount();
    g.ExpectFullLayout("undo");
    d.Redo();
    g.ExpectFullLayout("redo");
    d.Undo();
    g.ExpectFullLayout("undo again");
    EXPECT_GE(edited, editedCells) << "edit";
    EXPECT_GE(undone, undoneCells) << "undo";
  }
}

// Enter and BackSpace in a cell's editor change the cell's height: the rows below move, no other
// cell is laid out again, and the table is the one a full layout makes (the nested table's
// cell, the merged ones and the long word's column included), before and after the editor
// closes.
TEST(TableKeptLayout, AKeyThatChangesAnEditedCellsHeightLaysOutNoOtherCell) {
  TGrid g;
  TLMTableOptions options = g.Table->GetOptions();
  options.Include(lmtoEditing);
  g.Table->SetOptions(options);
  TLMEditLMData& d = g.F.Data();
  g.Table->EditCell(3, 3);
  int32_t r = -1, c = -1;
  auto* editor = dynamic_cast<TLMTableInplaceEdit*>(g.Table->GetEditedCell(r, c));
  ASSERT_NE(editor, nullptr);
  TLMEditLMData& cell = editor->EditData();
  cell.SetSelectionBounds(0, cell.GetOffsBeforeItem(0), 0, cell.GetOffsBeforeItem(0));
  const int32_t height = d.DocumentHeight;
  for (const auto& [key, taller] : {std::pair{WPARAM{VK_RETURN}, true}, {WPARAM{VK_BACK}, false}}) {
    SCOPED_TRACE(taller ? "Enter" : "BackSpace");
    const int64_t before = LMTableCellLayoutCount();
    ::SendMessageW(editor->GetHandle(), WM_KEYDOWN, key, 1);
    EXPECT_LE(LMTableCellLayoutCount() - before, 1);
    EXPECT_EQ(d.DocumentHeight > height, taller);
    g.ExpectFullLayout("edited");
  }
  EXPECT_EQ(d.DocumentHeight, height);
  g.Table->CloseInplaceEditor(true);
  g.ExpectFullLayout("closed");
  EXPECT_FALSE(g.F.Failed);
}

std::string Bounds(TWinControl* Editor) {
  if (!Editor) return "none";
  const TRect r = Editor->GetBoundsRect();
  return std::to_string(r.Left) + ' ' + std::to_string(r.Top) + ' ' + std::to_string(r.Width()) +
         ' ' + std::to_string(r.Height());
}

// What a layout shows: the tables' places and lines, the editors' places, the saved bytes and
// the picture.
struct TShown {
  std::string Layout, Editors, Lmf;
  std::vector<uint32_t> Pixels;
};

// Enter and BackSpace at the start of an edited cell change its height but not its minimal
// width: the columns and every other cell's layout stand, only the rows the cell is merged
// with are measured again and the rows below move. What that leaves (cell boxes, row starts,
// lines, the editors' places, the saved LMF, the painted document) is what a full layout of
// the table makes, for a cell merged across its row, a merged cell itself, cells aligned to
// the middle and bottom, a nested table's cell and a row of fixed height.
TEST(TableKeptLayout, AHeightChangingKeyMovesTheRowsAsAFullLayoutPlacesThem) {
  struct TKeyCase {
    const char* Name;
    int32_t Row, Col;
    std::function<void(TGrid&)> Setup;
    bool Nested = false;  // the keys go to a cell of the table nested in (6, 1)
    bool Moves = true;    // the document's height follows the keys
  };
  const auto align = [](TGrid& g) {
    g.Table->GetCells(0, 0)->SetVAlign(lmcMiddle);
    g.Table->GetCells(0, 1)->SetVAlign(lmcBottom);
    g.Table->GetCells(0, 2)->SetVAlign(lmcMiddle);
    g.Table->GetCells(0, 3)->SetVAlign(lmcBottom);
  };
  const std::vector<TKeyCase> cases = {
      {"a plain cell", 0, 2, [](TGrid&) {}},
      {"a cell in a row that a merged cell crosses", 2, 2, [](TGrid&) {}},
      {"the cell merged over three rows", 1, 0, [](TGrid&) {}},
      {"the cell merged over two rows and two columns", 4, 2, [](TGrid&) {}},
      {"a bottom cell among middle and bottom cells", 0, 3, align},
      {"a middle cell among middle and bottom cells", 0, 2, align},
      {"the cell holding a nested table", 6, 1, [](TGrid&) {}},
      {"a cell of the nested table", 6, 1, [](TGrid&) {}, true},
      {"a row of fixed height after a page break", 7, 0,
       [](TGrid& g) {
         TLMTableOptions options = g.Table->GetOptions();
         options.Include(lmtoIgnoreContentHeight);
         g.Table->SetOptions(options);
         for (int32_t c = 0; c < 4; ++c) g.Table->GetCells(7, c)->SetBestHeight(60);
         g.Table->GetRows().GetRow(7)->FPageBreakBefore = true;
       },
       false, false},
  };
  for (const TKeyCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TGrid g;
    TLMTableOptions options = g.Table->GetOptions();
    options.Include(lmtoEditing);
    g.Table->SetOptions(options);
    k.Setup(g);
    g.F.Format();
    TLMEditLMData& d = g.F.Data();
    TLMTableItemInfo* inner = nullptr;
    if (k.Nested) {
      TLMTableCellData* holder = g.Table->GetCells(6, 1);
      for (int32_t i = 0; i < holder->GetItemCount() && !inner; ++i)
        inner = dynamic_cast<TLMTableItemInfo*>(holder->GetItem(i));
      ASSERT_NE(inner, nullptr);
      TLMTableOptions innerOptions = inner->GetOptions();
      innerOptions.Include(lmtoEditing);
      inner->SetOptions(innerOptions);
      g.Table->EditCell(6, 1);
      inner = nullptr;
      int32_t r = -1, c = -1;
      auto* outerEditor = dynamic_cast<TLMTableInplaceEdit*>(g.Table->GetEditedCell(r, c));
      ASSERT_NE(outerEditor, nullptr);
      TLMEditLMData& od = outerEditor->EditData();
      for (int32_t i = 0; i < od.GetItemCount() && !inner; ++i)
        inner = dynamic_cast<TLMTableItemInfo*>(od.GetItem(i));
      ASSERT_NE(inner, nullptr);
      inner->EditCell(1, 0);
    } else {
      g.Table->EditCell(k.Row, k.Col);
    }
    TLMTableItemInfo& edited = inner ? *inner : *g.Table;
    int32_t r = -1, c = -1;
    auto* outerEditor = dynamic_cast<TLMTableInplaceEdit*>(g.Table->GetEditedCell(r, c));
    ASSERT_NE(outerEditor, nullptr);
    ASSERT_EQ(r, k.Row);
    auto* editor = dynamic_cast<TLMTableInplaceEdit*>(edited.GetEditedCell(r, c));
    ASSERT_NE(editor, nullptr);
    TLMEditLMData& cell = editor->EditData();
    cell.SetSelectionBounds(0, cell.GetOffsBeforeItem(0), 0, cell.GetOffsBeforeItem(0));
    const auto shown = [&] {
      TShown s;
      s.Layout = TableLayout(*g.Table, "") + DocLayout(d, "");
      s.Editors = Bounds(outerEditor) + " / " + Bounds(inner ? editor : nullptr);
      s.Lmf = g.F.Lmf();
      s.Pixels = Painted(g.F, std::min(d.DocumentHeight, 2000), true);
      return s;
    };
    const auto expectFull = [&](const std::string& Where) {
      const TShown kept = shown();
      if (inner) {
        inner->ForgetMinWidths();
        inner->FState.Include(TLMTableState::lmtsModified);
        outerEditor->Format();
      }
      g.Table->ForgetMinWidths();
      g.Table->FState.Include(TLMTableState::lmtsModified);
      g.F.Format();
      const TShown full = shown();
      EXPECT_EQ(kept.Layout, full.Layout) << Where;
      EXPECT_EQ(kept.Editors, full.Editors) << Where;
      EXPECT_TRUE(kept.Lmf == full.Lmf) << Where;
      EXPECT_TRUE(kept.Pixels == full.Pixels) << Where;
    };
    const int32_t height = d.DocumentHeight;
    const auto keys = [&](WPARAM Key, int Count, const std::string& Where) {
      const int64_t layouts = LMTableCellLayoutCount(), moves = LMTableRowMoveCount();
      for (int i = 0; i < Count; ++i) ::SendMessageW(editor->GetHandle(), WM_KEYDOWN, Key, 1);
      EXPECT_EQ(LMTableCellLayoutCount(), layouts) << Where;
      EXPECT_GE(LMTableRowMoveCount() - moves, Count * (inner ? 2 : 1)) << Where;
      expectFull(Where);
    };
    keys(VK_RETURN, 3, "three Enters");
    keys(VK_RETURN, 3, "three more");
    EXPECT_EQ(d.DocumentHeight > height, k.Moves);
    keys(VK_BACK, 6, "the lines joined again");
    EXPECT_EQ(d.DocumentHeight, height);
    g.Table->CloseInplaceEditor(true);
    const std::string closed = TableLayout(*g.Table, "") + DocLayout(d, "");
    g.Table->ForgetMinWidths();
    g.Table->FState.Include(TLMTableState::lmtsModified);
    g.F.Format();
    EXPECT_EQ(closed, TableLayout(*g.Table, "") + DocLayout(d, "")) << "closed";
    EXPECT_FALSE(g.F.Failed);
  }
}

}  // namespace
}  // namespace lectara::edittest
