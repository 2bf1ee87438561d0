// A grid edit in an editor, its undo and its redo lay out again only the cells they changed and
// keep the others' layouts: the table they leave (column and row places, every cell's box and
// its lines, tables in cells included) is the one a full layout of the same grid makes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EditScript.h"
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
  bool FewCells;  // the edit and its undo lay out fewer than half of the cells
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
       [](TLMTableItemInfo& t) { t.InsertRows(2, 1, 2); }, true},
      {"a row inserted copying the last one", [](TLMTableItemInfo& t) { t.InsertRows(8, 1, 7); },
       true},
      {"a row deleted that a merged cell crosses",
       [](TLMTableItemInfo& t) { t.DeleteRows(2, 1, false); }, true},
      {"the row deleted where a merged cell starts",
       [](TLMTableItemInfo& t) { t.DeleteRows(4, 1, false); }, true},
      {"two rows deleted, the long word's among them",
       [](TLMTableItemInfo& t) { t.DeleteRows(2, 2, false); }, true},
      {"the rows deleted that hold the nested table and cut a merged cell",
       [](TLMTableItemInfo& t) { t.DeleteRows(5, 2, false); }, false, true},
      {"2 x 2 cells merged", [](TLMTableItemInfo& t) { t.MergeCells(6, 2, 2, 2, true); }, true},
      {"the nested table's cell merged with its neighbour",
       [](TLMTableItemInfo& t) { t.MergeCells(6, 0, 2, 1, true); }, false, true},
      {"cells cleared, the long word's among them",
       [](TLMTableItemInfo& t) {
         t.Select(2, 1, 1, 2);
         t.DeletePartiallySelected();
       },
       true},
      {"the nested table's cell cleared",
       [](TLMTableItemInfo& t) {
         t.Select(6, 1, 0, 1);
         t.DeletePartiallySelected();
       },
       false, true},
      {"cells cleared across the merged cells",
       [](TLMTableItemInfo& t) {
         t.Select(4, 0, 1, 3);
         t.DeletePartiallySelected();
       },
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGrid g;
    TLMEditLMData& d = g.F.Data();
    const int32_t cells = g.CellCount();
    // As the editor's table commands make it: one undo group, the table laid out again.
    int64_t before = LMTableCellLayoutCount();
    const int32_t no = g.Table->GetMyItemNo();
    const int32_t data = g.Table->BeginModify(no);
    const std::vector<int32_t> widths = ColWidths(*g.Table);
    c.Edit(*g.Table);
    g.Table->EndModify(no, data);
    g.Table->NotifyChange();
    const int64_t edited = LMTableCellLayoutCount() - before;
    ASSERT_EQ(d.UndoList->Count(), 1);
    EXPECT_EQ(ColWidths(*g.Table) != widths, c.NewColumns);
    g.ExpectFullLayout("edit");
    d.Deselect(nullptr, false);
    before = LMTableCellLayoutCount();
    d.Undo();
    const int64_t undone = LMTableCellLayoutCount() - before;
    g.ExpectFullLayout("undo");
    d.Redo();
    g.ExpectFullLayout("redo");
    d.Undo();
    g.ExpectFullLayout("undo again");
    if (c.FewCells) {
      EXPECT_LT(edited, cells / 2) << "edit";
      EXPECT_LT(undone, cells / 2) << "undo";
    }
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

}  // namespace
}  // namespace lectara::edittest
