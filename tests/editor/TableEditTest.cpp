// A table's editing operations in an editor: rows and columns inserted and deleted at every kind
// of index, beside the selection and where merged cells cover them; merges, splits, clearing,
// rows a caller filled; each one undo step back to the start's bytes, and a refusal that
// changes nothing and records nothing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "EditScript.h"
#include "InplaceDoc.h"
#include "TableDoc.h"
#include "common/HostileInput.h"
#include "platform/Beep.h"
#include "tables/LMTable.Undo.h"
#include "tests/tables/TableTestHelpers.h"

namespace lectara::edittest {
namespace {

// The grid's shape: each row's slots as "RxC" spans of cells and "." for covered slots.
std::string Shape(const TLMTableItemInfo& T) {
  std::string s;
  for (int32_t r = 0; r < T.GetRowCount(); ++r) {
    for (int32_t c = 0; c < T.GetColCount(); ++c) {
      const TLMTableCellData* cell = T.GetCells(r, c);
      s += cell ? std::to_string(cell->GetRowSpan()) + "x" + std::to_string(cell->GetColSpan())
                : std::string(".");
      s += c + 1 < T.GetColCount() ? " " : "";
    }
    s += "|";
  }
  return s;
}

std::wstring Texts(TLMTableCellData* Cell) {
  std::wstring s;
  for (int32_t i = 0; i < Cell->GetItemCount(); ++i) s += (i ? L"|" : L"") + Cell->GetItemText(i);
  return s;
}

// The operation ran as one undo step: undone it gives Start, redone End, laid out as a full
// format lays them out. A cell editor the operation opened is closed first, as the editor's
// own undo closes it.
void ExpectOneStep(TTableDoc& T, const std::string& Start, const std::string& Where) {
  T.F.Editor->DestroyInplace();
  T.D().Change();
  T.F.Format();
  const std::string end = T.F.Lmf();
  ASSERT_EQ(T.D().UndoList->Count(), 1) << Where;
  T.D().Undo();
  EXPECT_EQ(T.F.Lmf(), Start) << Where;
  T.F.ExpectPartialEqualsFull("undo of " + Where);
  T.D().Redo();
  EXPECT_EQ(T.F.Lmf(), end) << Where;
}

// An operation that must be refused with "Invalid row or column index", leaving the bytes and
// the undo list as they were.
void ExpectRefused(TTableDoc& T, const std::function<void()>& Op, const std::string& Where) {
  const std::string start = T.F.Lmf();
  try {
    Op();
    ADD_FAILURE() << Where << ": not refused";
  } catch (const ELumetraError& e) {
    EXPECT_EQ(e.Message(), L"Invalid row or column index") << Where;
  }
  T.D().Change();
  EXPECT_EQ(T.F.Lmf(), start) << Where;
  EXPECT_EQ(T.D().UndoList->Count(), 0) << Where;
}

TEST(TableEdit, RowAndColumnIndicesAtEveryEdge) {
  // The 3 x 4 table: Index, Count and CopyIndex at -1, 0, the count, the count + 1 and 2^31 - 1.
  struct TCase {
    bool Rows;
    int32_t Index, Count, CopyIndex;
    bool Refused;
    std::string Shape;  // after the operation, when not refused
  };
  const TCase cases[] = {
      {true, -1, 1, -1, true, ""},
      {true, 0, 1, -1, false, "1x1 1x1 1x1 1x1|1x1 1x1 1x1 1x1|1x1 1x2 . 1x1|1x1 1x1 1x1 1x1|"},
      {true, 3, 2, 2, false,
       "1x1 1x1 1x1 1x1|1x1 1x2 . 1x1|1x1 1x1 1x1 1x1|1x1 1x1 1x1 1x1|1x1 1x1 1x1 1x1|"},
      {true, 4, 1, -1, true, ""},
      {true, INT_MAX, 1, -1, true, ""},
      {true, 1, 0, -1, false, "1x1 1x1 1x1 1x1|1x1 1x2 . 1x1|1x1 1x1 1x1 1x1|"},
      {true, 1, -1, -1, true, ""},
      {true, 1, INT_MAX, 0, true, ""},
      {true, 1, 1, 3, true, ""},
      {true, 1, 1, -2, true, ""},
      {false, -1, 1, -1, true, ""},
      {false, 0, 1, 0, false, "1x1 1x1 1x1 1x1 1x1|1x1 1x1 1x2 . 1x1|1x1 1x1 1x1 1x1 1x1|"},
      {false, 4, 1, 3, false, "1x1 1x1 1x1 1x1 1x1|1x1 1x2 . 1x1 1x1|1x1 1x1 1x1 1x1 1x1|"},
      {false, 2, 1, -1, false, "1x1 1x1 1x1 1x1 1x1|1x1 1x3 . . 1x1|1x1 1x1 1x1 1x1 1x1|"},
      {false, 5, 1, -1, true, ""},
      {false, INT_MAX, 1, -1, true, ""},
      {false, 1, INT_MAX, -1, true, ""},
      {false, 1, 1, 4, true, ""},
  };
  for (const TCase& k : cases) {
    const std::string where = std::string(k.Rows ? "rows " : "cols ") + std::to_string(k.Index) +
                              " +" + std::to_string(k.Count) + " copy " +
                              std::to_string(k.CopyIndex);
    SCOPED_TRACE(where);
    TTableDoc t;
    const std::string start = t.F.Lmf();
    const auto op = [&] {
      if (k.Rows)
        t.Table->InsertRows(k.Index, k.Count, k.CopyIndex);
      else
        t.Table->InsertCols(k.Index, k.Count, k.CopyIndex);
    };
    if (k.Refused) {
      ExpectRefused(t, op, where);
      continue;
    }
    op();
    EXPECT_EQ(Shape(*t.Table), k.Shape);
    if (k.Count == 0) {
      EXPECT_EQ(t.D().UndoList->Count(), 0);
      continue;
    }
    ExpectOneStep(t, start, where);
  }
}

TEST(TableEdit, DeletingRowsAndColumnsAtEveryEdge) {
  struct TCase {
    bool Rows;
    int32_t Index, Count;
    bool Refused;
    std::string Shape;
  };
  const TCase cases[] = {
      {true, -1, 1, true, ""},
      {true, 3, 1, true, ""},
      {true, INT_MAX, 1, true, ""},
      {true, 1, 0, true, ""},
      {true, 1, -1, true, ""},
      {true, 0, 4, true, ""},
      // Past the last row from a later row: cut to the end.
      {true, 1, INT_MAX, false, "1x1 1x1 1x1 1x1|"},
      {true, 0, 3, false, ""},
      {false, 4, 1, true, ""},
      {false, 0, 5, true, ""},
      {false, 0, 0, true, ""},
      {false, 2, INT_MAX, false, "1x1 1x1|1x1 1x1|1x1 1x1|"},
      {false, 0, 4, false, "|||"},
  };
  for (const TCase& k : cases) {
    const std::string where = std::string(k.Rows ? "delete rows " : "delete cols ") +
                              std::to_string(k.Index) + " +" + std::to_string(k.Count);
    SCOPED_TRACE(where);
    TTableDoc t;
    const std::string start = t.F.Lmf();
    const auto op = [&] {
      if (k.Rows)
        t.Table->DeleteRows(k.Index, k.Count, true);
      else
        t.Table->DeleteCols(k.Index, k.Count, true);
    };
    if (k.Refused) {
      ExpectRefused(t, op, where);
      continue;
    }
    op();
    EXPECT_EQ(Shape(*t.Table), k.Shape);
    ExpectOneStep(t, start, where);
  }
}

TEST(TableEdit, SideOperationsWorkBesideTheSelection) {
  {
    // Rows 1 and 2 selected (their cells of column 0): the new row goes before row 3, copying
    // row 2, and is selected.
    TTableDoc t;
    t.Table->GetRows().GetRow(2)->FVAlign = lmcMiddle;
    t.Table->Select(1, 0, 1, 0);
    t.Table->InsertRowsBelow(1);
    EXPECT_EQ(t.Table->GetRowCount(), 4);
    EXPECT_EQ(t.Table->GetRows().GetRow(3)->FVAlign, lmcMiddle);
    EXPECT_TRUE(t.Table->IsCellSelected(3, 0));
    EXPECT_TRUE(t.Table->IsCellSelected(3, 3));
    EXPECT_FALSE(t.Table->IsCellSelected(2, 0));
    t.D().Change();
    ASSERT_EQ(t.D().UndoList->Count(), 1);
    t.D().Undo();
    EXPECT_EQ(t.Table->GetRowCount(), 3);
  }
  struct TCase {
    const char* Name;
    std::function<void(TLMTableItemInfo&)> Op;
    std::string Shape;
  };
  // The selection is the merged cell (1, 1) over columns 1 and 2.
  const TCase cases[] = {
      {"columns left", [](TLMTableItemInfo& t) { t.InsertColsLeft(1); },
       "1x1 1x1 1x1 1x1 1x1|1x1 1x1 1x2 . 1x1|1x1 1x1 1x1 1x1 1x1|"},
      {"columns right", [](TLMTableItemInfo& t) { t.InsertColsRight(2); },
       "1x1 1x1 1x1 1x1 1x1 1x1|1x1 1x2 . 1x1 1x1 1x1|1x1 1x1 1x1 1x1 1x1 1x1|"},
      {"rows above", [](TLMTableItemInfo& t) { t.InsertRowsAbove(1); },
       "1x1 1x1 1x1 1x1|1x1 1x2 . 1x1|1x1 1x2 . 1x1|1x1 1x1 1x1 1x1|"},
      {"selected rows", [](TLMTableItemInfo& t) { t.DeleteSelectedRows(); },
       "1x1 1x1 1x1 1x1|1x1 1x1 1x1 1x1|"},
      {"selected columns", [](TLMTableItemInfo& t) { t.DeleteSelectedCols(); },
       "1x1 1x1|1x1 1x1|1x1 1x1|"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TTableDoc t;
    const std::string start = t.F.Lmf();
    // Without a selection: a beep and nothing else.
    k.Op(*t.Table);
    t.D().Change();
    EXPECT_EQ(t.F.Lmf(), start);
    EXPECT_EQ(t.D().UndoList->Count(), 0);
    t.Table->Select(1, 1, 0, 0);
    k.Op(*t.Table);
    EXPECT_EQ(Shape(*t.Table), k.Shape);
    ExpectOneStep(t, start, k.Name);
  }
}

// With the caret in a cell and no cells selected, the operations on the selection work on
// that cell: each one undo step after the typing, back to the start's bytes.
TEST(TableEdit, OperationsOnTheSelectionWorkOnTheEditedCell) {
  struct TCase {
    const char* Name;
    std::function<void(TLMTableItemInfo&)> Op;
    std::string Shape;
    int32_t TypedRow, TypedCol;    // where the typed cell is afterwards; -1: deleted
    int32_t EditedRow, EditedCol;  // where the editor is afterwards; -1: closed
    bool Merged = false;           // the cell clicked is (1, 0), merged over two columns
  };
  const TCase cases[] = {
      {"rows below", [](TLMTableItemInfo& t) { t.InsertRowsBelow(1); },
       "1x1 1x1 1x1|1x1 1x1 1x1|1x1 1x1 1x1|1x1 1x1 1x1|", 1, 1, -1, -1},
      {"rows above", [](TLMTableItemInfo& t) { t.InsertRowsAbove(1); },
       "1x1 1x1 1x1|1x1 1x1 1x1|1x1 1x1 1x1|1x1 1x1 1x1|", 2, 1, -1, -1},
      {"columns left", [](TLMTableItemInfo& t) { t.InsertColsLeft(1); },
       "1x1 1x1 1x1 1x1|1x1 1x1 1x1 1x1|1x1 1x1 1x1 1x1|", 1, 2, -1, -1},
      {"columns right", [](TLMTableItemInfo& t) { t.InsertColsRight(2); },
       "1x1 1x1 1x1 1x1 1x1|1x1 1x1 1x1 1x1 1x1|1x1 1x1 1x1 1x1 1x1|", 1, 1, -1, -1},
      {"its row deleted", [](TLMTableItemInfo& t) { t.DeleteSelectedRows(); },
       "1x1 1x1 1x1|1x1 1x1 1x1|", -1, -1, 1, 1},
      {"its column deleted", [](TLMTableItemInfo& t) { t.DeleteSelectedCols(); },
       "1x1 1x1|1x1 1x1|1x1 1x1|", -1, -1, 1, 1},
      {"split into 2 columns", [](TLMTableItemInfo& t) { t.SplitSelectedCellsVertically(2); },
       "1x1 1x2 . 1x1|1x1 1x1 1x1 1x1|1x1 1x2 . 1x1|", 1, 1, -1, -1},
      {"split into 3 rows", [](TLMTableItemInfo& t) { t.SplitSelectedCellsHorizontally(3); },
       "1x1 1x1 1x1|3x1 1x1 3x1|. 1x1 .|. 1x1 .|1x1 1x1 1x1|", 1, 1, -1, -1},
      {"unmerged", [](TLMTableItemInfo& t) { t.UnmergeSelectedCells(true, true); },
       "1x1 1x1 1x1|1x1 1x1 1x1|1x1 1x1 1x1|", 1, 0, 1, 0, true},
      // Split into one part: nothing is split, the editor closes over the cell it selects.
      {"split into 1 column", [](TLMTableItemInfo& t) { t.SplitSelectedCellsVertically(1); },
       "1x1 1x1 1x1|1x1 1x1 1x1|1x1 1x1 1x1|", 1, 1, -1, -1},
      {"a merged cell split into 1 row",
       [](TLMTableItemInfo& t) { t.SplitSelectedCellsHorizontally(1); },
       "1x1 1x1 1x1|1x2 . 1x1|1x1 1x1 1x1|", 1, 0, -1, -1, true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TInplaceDoc doc(3, 3);
    if (k.Merged) {
      doc.Table->MergeCells(1, 0, 2, 1, true);
      doc.D().Change();
      doc.D().UndoList->Clear();
      doc.F.Format();
    }
    const std::string start = doc.F.Lmf();
    const int32_t col = k.Merged ? 0 : 1;
    doc.Click(1, col);
    ASSERT_TRUE(doc.Edits(1, col));
    doc.Type(L"typed");
    k.Op(*doc.Table);
    test::PumpKeyMessages();
    doc.D().Change();
    doc.F.Format();
    EXPECT_EQ(Shape(*doc.Table), k.Shape);
    if (k.TypedRow >= 0) {
      EXPECT_NE(doc.CellText(k.TypedRow, k.TypedCol).find(L"typed"), std::wstring::npos);
    }
    if (k.EditedRow >= 0) {
      EXPECT_TRUE(doc.Edits(k.EditedRow, k.EditedCol));
    } else {
      EXPECT_EQ(doc.Editor(), nullptr);
    }
    doc.ExpectUndoAllAndRedoAll(start);
  }
}

// Rows or columns deleted with no cell edited: the user goes on in the cell that took the first
// deleted one's place (the row's first cell, the column's top one), or in the new last row
// (column). OnCellEditing is asked and may refuse; a table whose cells are not edited, or one
// with nothing left, opens no editor. Each deletion is one undo step after which undo gives
// the start's bytes back.
TEST(TableEdit, DeletingRowsOrColumnsWithNoCellEditedOpensTheEditorInTheirPlace) {
  struct TCase {
    const char* Name;
    std::function<void(TLMTableItemInfo&)> Op;
    int32_t Row, Col;  // where the editor opens; -1: none
    bool Editing = true;
  };
  const TCase cases[] = {
      {"the selected row",
       [](TLMTableItemInfo& t) {
         t.Select(1, 2, 0, 0);
         t.DeleteSelectedRows();
       },
       1, 0},
      {"the selected columns",
       [](TLMTableItemInfo& t) {
         t.Select(2, 0, 0, 1);
         t.DeleteSelectedCols();
       },
       0, 0},
      {"the last row", [](TLMTableItemInfo& t) { t.DeleteRows(2, 1, true); }, 1, 0},
      {"the middle column", [](TLMTableItemInfo& t) { t.DeleteCols(1, 1, true); }, 0, 1},
      {"the last two columns", [](TLMTableItemInfo& t) { t.DeleteCols(1, 2, false); }, 0, 0},
      {"every row", [](TLMTableItemInfo& t) { t.DeleteRows(0, 3, true); }, -1, -1},
      {"a row of a table whose cells are not edited",
       [](TLMTableItemInfo& t) { t.DeleteRows(1, 1, true); }, -1, -1, false},
  };
  for (const TCase& k : cases)
    for (const bool refused : {false, true}) {
      SCOPED_TRACE(std::string(k.Name) + (refused ? ", refused" : ""));
      TInplaceDoc doc(3, 3);
      if (!k.Editing) {
        TLMTableOptions options = doc.Table->GetOptions();
        options.Exclude(lmtoEditing);
        doc.Table->SetOptions(options);
      }
      const std::string start = doc.F.Lmf();
      std::vector<std::pair<int32_t, int32_t>> asked;
      doc.Table->OnCellEditing = [&](TLMTableItemInfo*, int32_t Row, int32_t Col, bool,
                                     bool& Allow) {
        asked.emplace_back(Row, Col);
        Allow = !refused;
      };
      ASSERT_EQ(doc.Editor(), nullptr);
      k.Op(*doc.Table);
      test::PumpKeyMessages();
      const std::vector<std::pair<int32_t, int32_t>> expectAsked =
          k.Row >= 0 ? std::vector<std::pair<int32_t, int32_t>>{{k.Row, k.Col}}
                     : std::vector<std::pair<int32_t, int32_t>>{};
      EXPECT_EQ(asked, expectAsked);
      if (k.Row >= 0 && !refused) {
        ASSERT_TRUE(doc.Edits(k.Row, k.Col));
        // The caret at the cell's start: typing goes there.
        const std::wstring before = doc.CellText(k.Row, k.Col);
        doc.Type(L"zz");
        EXPECT_EQ(doc.CellText(k.Row, k.Col), L"zz" + before);
      } else {
        EXPECT_EQ(doc.Editor(), nullptr);
      }
      doc.Table->OnCellEditing = nullptr;
      doc.ExpectUndoAllAndRedoAll(start);
    }
}

// In a read-only editor the commands a user gives on the selection (rows and columns beside or
// of it, merging, unmerging, splitting) refuse with one beep and change nothing; a program's
// grid operations on the same table go on as they do anywhere.
TEST(TableEdit, AReadOnlyEditorRefusesTheSelectionCommandsWithOneBeep) {
  struct TCase {
    const char* Name;
    std::function<void(TLMTableItemInfo&)> Op;
    bool Command;  // the user's command on the selection, else a program's operation
  };
  const TCase cases[] = {
      {"columns left", [](TLMTableItemInfo& t) { t.InsertColsLeft(1); }, true},
      {"columns right", [](TLMTableItemInfo& t) { t.InsertColsRight(1); }, true},
      {"rows above", [](TLMTableItemInfo& t) { t.InsertRowsAbove(1); }, true},
      {"rows below", [](TLMTableItemInfo& t) { t.InsertRowsBelow(2); }, true},
      {"selected rows deleted", [](TLMTableItemInfo& t) { t.DeleteSelectedRows(); }, true},
      {"selected columns deleted", [](TLMTableItemInfo& t) { t.DeleteSelectedCols(); }, true},
      {"merged", [](TLMTableItemInfo& t) { t.MergeSelectedCells(true); }, true},
      {"unmerged", [](TLMTableItemInfo& t) { t.UnmergeSelectedCells(true, true); }, true},
      {"split into columns", [](TLMTableItemInfo& t) { t.SplitSelectedCellsVertically(2); }, true},
      {"split into rows", [](TLMTableItemInfo& t) { t.SplitSelectedCellsHorizontally(3); }, true},
      {"a program's InsertRows", [](TLMTableItemInfo& t) { t.InsertRows(0, 1, -1); }, false},
      {"a program's InsertCols", [](TLMTableItemInfo& t) { t.InsertCols(4, 1, 3); }, false},
      {"a program's DeleteRows", [](TLMTableItemInfo& t) { t.DeleteRows(0, 1, true); }, false},
      {"a program's DeleteCols", [](TLMTableItemInfo& t) { t.DeleteCols(3, 1, true); }, false},
      {"a program's MergeCells", [](TLMTableItemInfo& t) { t.MergeCells(0, 0, 2, 1, true); },
       false},
  };
  for (const TCase& k : cases)
    for (const bool readOnly : {true, false}) {
      SCOPED_TRACE(std::string(k.Name) + (readOnly ? ", read-only" : ""));
      TTableDoc t;
      t.F.Editor->SetReadOnly(readOnly);
      // Rows 0 and 1 of columns 0 to 2 (the merged cell (1, 1) in it).
      t.Table->Select(0, 0, 1, 1);
      const std::string start = t.F.Lmf();
      const uint64_t beeps = SystemBeepCount();
      k.Op(*t.Table);
      test::PumpKeyMessages();
      t.F.Editor->DestroyInplace();
      t.D().Change();
      if (readOnly && k.Command) {
        EXPECT_EQ(SystemBeepCount() - beeps, 1u);
        EXPECT_EQ(t.F.Lmf(), start);
        EXPECT_EQ(t.D().UndoList->Count(), 0);
        EXPECT_TRUE(t.Table->IsCellSelected(1, 2)) << "the selection stays";
        continue;
      }
      EXPECT_EQ(SystemBeepCount(), beeps);
      EXPECT_NE(t.F.Lmf(), start);
      ASSERT_EQ(t.D().UndoList->Count(), 1);
      t.F.Editor->SetReadOnly(false);
      t.D().Undo();
      t.F.Editor->DestroyInplace();
      EXPECT_EQ(t.F.Lmf(), start);
    }
}

TEST(TableEdit, DeleteEmptyColsRemovesAColumnCoveredInEveryRow) {
  TTableDoc t;
  t.Table->MergeCells(0, 1, 2, 1, true);
  t.Table->MergeCells(2, 1, 2, 1, true);
  t.D().Change();
  t.D().UndoList->Clear();
  t.F.Format();
  const std::string start = t.F.Lmf();
  EXPECT_EQ(Shape(*t.Table), "1x1 1x2 . 1x1|1x1 1x2 . 1x1|1x1 1x2 . 1x1|");
  t.Table->DeleteEmptyCols();
  EXPECT_EQ(Shape(*t.Table), "1x1 1x1 1x1|1x1 1x1 1x1|1x1 1x1 1x1|");
  ExpectOneStep(t, start, "delete empty cols");
  // Nothing covered: nothing to do and nothing recorded.
  t.D().UndoList->Clear();
  t.Table->DeleteEmptyCols();
  t.D().Change();
  EXPECT_EQ(t.D().UndoList->Count(), 0);
}

TEST(TableEdit, MergesOfEveryShape) {
  struct TCase {
    const char* Name;
    int32_t Top, Left, Cols, Rows;
    bool Unmerged;  // the merged cell (1, 1) split first
    bool Changes;
    std::string Shape;
  };
  const TCase cases[] = {
      {"1 x 1", 0, 0, 1, 1, false, false, ""},
      {"the merged cell alone", 1, 1, 2, 1, false, false, ""},
      // A rectangle that cuts the merged cell (1, 1) is refused with a beep.
      {"across a merged cell", 0, 0, 2, 2, false, false, ""},
      {"2 x 2", 0, 2, 2, 2, true, true, "1x1 1x1 2x2 .|1x1 1x1 . .|1x1 1x1 1x1 1x1|"},
      {"around a merged cell", 0, 1, 2, 3, false, true, "1x1 3x2 . 1x1|1x1 . . 1x1|1x1 . . 1x1|"},
      {"the whole grid", 0, 0, 4, 3, false, true, "3x4 . . .|. . . .|. . . .|"},
      {"past the grid, clamped", 1, 0, 100, 100, false, true, "1x1 1x1 1x1 1x1|2x4 . . .|. . . .|"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TTableDoc t;
    if (k.Unmerged) {
      t.Table->UnmergeCells(1, 1, 2, 1, true, true);
      t.D().Change();
      t.D().UndoList->Clear();
      t.F.Format();
    }
    const std::string start = t.F.Lmf();
    const std::string shape = Shape(*t.Table);
    // The cells' items, row by row; a new empty cell gives none.
    std::wstring all;
    for (int32_t r = k.Top; r < std::min(k.Top + k.Rows, 3); ++r)
      for (int32_t c = k.Left; c < std::min(k.Left + k.Cols, 4); ++c)
        if (TLMTableCellData* cell = t.Table->GetCells(r, c); cell && !Texts(cell).empty())
          all += (all.empty() ? L"" : L"|") + Texts(cell);
    EXPECT_EQ(t.Table->CanMergeCells(k.Top, k.Left, k.Cols, k.Rows, true), k.Changes);
    t.Table->MergeCells(k.Top, k.Left, k.Cols, k.Rows, true);
    t.D().Change();
    if (!k.Changes) {
      EXPECT_EQ(Shape(*t.Table), shape);
      EXPECT_EQ(t.F.Lmf(), start);
      EXPECT_EQ(t.D().UndoList->Count(), 0);
      continue;
    }
    EXPECT_EQ(Shape(*t.Table), k.Shape);
    EXPECT_EQ(Texts(t.Table->GetCells(k.Top, k.Left)), all);
    ExpectOneStep(t, start, k.Name);
  }
  // The selection's merge takes the selection grown to the cells it touches; without a
  // selection it changes nothing and records nothing.
  TTableDoc t;
  EXPECT_FALSE(t.Table->CanMergeSelectedCells(true));
  t.Table->MergeSelectedCells(true);
  t.D().Change();
  EXPECT_EQ(t.D().UndoList->Count(), 0);
  t.Table->Select(0, 1, 1, 0);
  EXPECT_TRUE(t.Table->CanMergeSelectedCells(true));
  t.Table->MergeSelectedCells(true);
  EXPECT_EQ(Shape(*t.Table), "1x1 2x2 . 1x1|1x1 . . 1x1|1x1 1x1 1x1 1x1|");
}

TEST(TableEdit, SplitsIntoEveryCount) {
  struct TCase {
    const char* Name;
    bool Vertical;
    int32_t Count;
    bool Refused;
    std::string Shape;         // empty: the grid does not change
    int32_t Row = 0, Col = 1;  // the selected cell
    bool Edited = false;       // the cell's editor open instead, no cell selected
  };
  const TCase cases[] = {
      // Fewer than 2 parts split nothing (a merged cell stays merged), but the operation still
      // closes the cell's editor and leaves the rectangle it took selected.
      {"into 0 columns", true, 0, false, ""},
      {"into 1 column", true, 1, false, ""},
      {"into -1 rows", false, -1, false, ""},
      {"an edited cell into 1 column", true, 1, false, "", 0, 1, true},
      {"an edited cell into 0 rows", false, 0, false, "", 2, 3, true},
      {"an edited merged cell into 1 column", true, 1, false, "", 1, 1, true},
      {"an edited merged cell into -1 rows", false, -1, false, "", 1, 1, true},
      {"into 3 columns", true, 3, false,
       "1x1 1x1 1x1 1x1 1x1 1x1|1x1 1x4 . . . 1x1|1x1 1x3 . . 1x1 1x1|"},
      {"into 2 rows", false, 2, false, "2x1 1x1 2x1 2x1|. 1x1 . .|1x1 1x2 . 1x1|1x1 1x1 1x1 1x1|"},
      // The 3 x 4 grid grows by Count - 1 columns or rows: one past the slot limit.
      {"into a column past the limit", true,
       static_cast<int32_t>(LMTableMaxSlots / 3 - 4 + 2), true, ""},
      {"into a row past the limit", false, static_cast<int32_t>(LMTableMaxSlots / 4 - 3 + 2),
       true, ""},
      {"into 2^20 columns", true, 1 << 20, true, ""},
      {"into 2^20 rows", false, 1 << 20, true, ""},
      {"into 2^31 - 1 columns", true, INT_MAX, true, ""},
      // The merged cell would be unmerged before the grid grows: refused before that too.
      {"a merged cell into 2^20 columns", true, 1 << 20, true, "", 1, 1},
      {"a merged cell into 2^31 - 1 rows", false, INT_MAX, true, "", 1, 1},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TTableDoc t;
    const std::string start = t.F.Lmf();
    const std::string shape = Shape(*t.Table);
    if (k.Edited) {
      t.Table->EditCell(k.Row, k.Col);
      test::PumpKeyMessages();
      int32_t r = -1, c = -1;
      ASSERT_NE(t.Table->GetEditedCell(r, c), nullptr);
    } else {
      t.Table->Select(k.Row, k.Col, 0, 0);
    }
    const auto op = [&] {
      if (k.Vertical)
        t.Table->SplitSelectedCellsVertically(k.Count);
      else
        t.Table->SplitSelectedCellsHorizontally(k.Count);
    };
    if (k.Refused) {
      ExpectRefused(t, op, k.Name);
      continue;
    }
    op();
    if (k.Shape.empty()) {
      int32_t r = -1, c = -1;
      EXPECT_EQ(t.Table->GetEditedCell(r, c), nullptr);
      int32_t top = -1, left = -1, cols = 0, rows = 0;
      ASSERT_TRUE(t.Table->GetNormalizedSelectionBounds(false, top, left, cols, rows));
      const TLMTableCellData* cell = t.Table->GetCells(k.Row, k.Col);
      EXPECT_EQ(std::vector<int32_t>({top, left, cols, rows}),
                std::vector<int32_t>({k.Row, k.Col, cell->GetColSpan(), cell->GetRowSpan()}));
      t.D().Change();
      EXPECT_EQ(Shape(*t.Table), shape);
      EXPECT_EQ(t.D().UndoList->Count(), 0);
      continue;
    }
    EXPECT_EQ(Shape(*t.Table), k.Shape);
    if (k.Vertical) {
      // The three parts are selected, the other rows' cells widened over them.
      for (int32_t c = 1; c <= 3; ++c) EXPECT_TRUE(t.Table->IsCellSelected(0, c)) << c;
      EXPECT_FALSE(t.Table->IsCellSelected(0, 4));
    }
    ExpectOneStep(t, start, k.Name);
  }
}

TEST(TableEdit, ClearingKeepsProtectedAndRefusedCells) {
  TTableDoc t;
  t.F.ProtectStyles(TLMProtectOptions{lmprDeleteProtect});
  TLMTableRows& g = t.Table->GetRows();
  g.GetCell(0, 1)->AddNL(L"protected", 3, -1);
  t.F.Format();
  const std::string start = t.F.Lmf();
  // Every cell of rows 0 and 1 selected; the application refuses (1, 3).
  t.Table->Select(0, 0, 1, 3);
  t.Table->OnCellEditing = [](TLMTableItemInfo*, int32_t Row, int32_t Col, bool Automatic,
                              bool& Allow) {
    EXPECT_TRUE(Automatic);
    if (Row == 1 && Col == 3) Allow = false;
  };
  EXPECT_FALSE(t.Table->CanDeletePartiallySelected());
  const std::wstring kept = Texts(g.GetCell(0, 1));
  const std::wstring refused = Texts(g.GetCell(1, 3));
  t.Table->DeletePartiallySelected();
  EXPECT_EQ(Texts(g.GetCell(0, 1)), kept);
  EXPECT_EQ(Texts(g.GetCell(1, 3)), refused);
  for (const auto& [r, c] : {std::pair{0, 0}, {0, 2}, {0, 3}, {1, 0}, {1, 1}})
    EXPECT_EQ(Texts(g.GetCell(r, c)), L"") << r << "," << c;
  EXPECT_EQ(Texts(g.GetCell(2, 0)), L"r2c0");
  ExpectOneStep(t, start, "clearing");
  // Without protected cells the question answers True; without lmtoEditing False.
  t.Table->Select(2, 0, 0, 3);
  EXPECT_TRUE(t.Table->CanDeletePartiallySelected());
  TLMTableOptions options = t.Table->GetOptions();
  options.Exclude(lmtoEditing);
  t.Table->SetOptions(options);
  EXPECT_FALSE(t.Table->CanDeletePartiallySelected());
}

TEST(TableEdit, FilledRowsUndoToEmptyCellsAndRedoFilled) {
  TTableDoc t;
  // The caller fills row 2 (as the RTF reader or a paste would), then records it.
  t.Table->InsertRows(3, 1, -1);
  t.D().Change();
  t.F.Format();
  t.D().UndoList->Clear();
  const std::string empty = t.F.Lmf();
  t.Table->GetCells(3, 0)->Clear();
  t.Table->GetCells(3, 0)->AddNL(L"filled", 1, 0);
  t.Table->GetCells(3, 2)->AddNL(L"more", 0, 0);
  t.F.Format();
  const std::string filled = t.F.Lmf();
  t.Table->DoAfterFillingRows(3, INT_MAX);
  t.D().Change();
  ASSERT_EQ(t.D().UndoList->Count(), 1);
  auto* record = dynamic_cast<TLMUndoCellsClear*>(t.D().UndoList->Last()->GetInfo(0));
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->Flag);
  EXPECT_EQ(record->RowList.size(), 4u);
  t.D().Undo();
  t.F.Format();
  // The cells lose their content; their first styles stay, as a clearing leaves them.
  EXPECT_EQ(Texts(t.Table->GetCells(3, 0)), L"");
  EXPECT_EQ(Texts(t.Table->GetCells(3, 2)), L"");
  EXPECT_NE(t.F.Lmf(), filled);
  t.D().Redo();
  t.F.Format();
  EXPECT_EQ(t.F.Lmf(), filled);
  (void)empty;
  // Nothing to record: no rows, a start past the end, a count of 0.
  t.D().UndoList->Clear();
  t.Table->DoAfterFillingRows(4, 1);
  t.Table->DoAfterFillingRows(-1, 2);
  t.Table->DoAfterFillingRows(0, 0);
  t.D().Change();
  EXPECT_EQ(t.D().UndoList->Count(), 0);
}

TEST(TableEdit, SettersThatChangeNothingRecordNothing) {
  TTableDoc t;
  t.Table->SetCellVisibleBorders(true, true, true, true, 2, 2);
  t.Table->SetTableVisibleBorders(true, true, true, true);
  t.Table->SetRowKeepTogether(true, 0);
  t.Table->SetRowVAlign(lmcBottom, 0);
  t.Table->SetCellColor(clNone, 2, 2);
  t.D().Change();
  EXPECT_EQ(t.D().UndoList->Count(), 0);
  // A table in no document stores plainly.
  TLMTableItemInfo loose(2, 2, nullptr);
  loose.SetRowKeepTogether(true, 1);
  loose.SetCellColor(0x00123456, 1, 1);
  EXPECT_TRUE(loose.GetRows().GetRow(1)->FKeepTogether);
  EXPECT_EQ(loose.GetCells(1, 1)->GetCellColor(), 0x00123456);
}

// A table whose outermost document is an editor's, also one nested in a cell; a table in no
// document is not.
TEST(TableEdit, RootIsEditorAsksTheOutermostDocument) {
  TTableDoc t;
  EXPECT_TRUE(t.Table->RootIsEditor());
  TLMTableCellData* cell = t.Table->GetCells(0, 0);
  auto* inner = new TLMTableItemInfo(1, 1, cell);
  cell->AddItem(L"", inner);
  EXPECT_TRUE(inner->RootIsEditor());
  TLMTableItemInfo loose(1, 1, nullptr);
  EXPECT_FALSE(loose.RootIsEditor());
}

TEST(TableEdit, GetCellToWalksOverMergedCellsAndRowEnds) {
  // The 3 x 4 grid "1x1 1x1 1x1 1x1|1x1 1x2 . 1x1|1x1 1x1 1x1 1x1|".
  struct TCase {
    int32_t Row, Col;
    TLMCellDirection Dir;
    int32_t NewRow, NewCol;  // -1: none
    bool Beeps;              // when not quiet: only a walk in reading order that runs out
  };
  const TCase cases[] = {
      {0, 3, lmcdRight, 1, 0, false},    // past a row's end into the next row
      {1, 1, lmcdRight, 1, 3, false},    // from a merged cell past its span
      {1, 2, lmcdRight, 1, 3, false},    // from a covered slot: its cell's span
      {2, 3, lmcdRight, -1, -1, false},  // the table's last cell
      {0, 0, lmcdLeft, -1, -1, false},   // the table's first cell
      {1, 0, lmcdLeft, 0, 3, false},     // past a row's start into the row above
      {1, 3, lmcdLeft, 1, 1, false},     // onto the merged cell
      {0, 2, lmcdUp, -1, -1, false},
      {0, 2, lmcdDown, 1, 1, false},  // into a covered slot: the cell covering it
      {1, 2, lmcdDown, 2, 2, false},  // from a covered slot: below that slot
      {2, 0, lmcdDown, -1, -1, false},
      {1, 1, lmcdNext, 1, 3, false},
      {1, 3, lmcdPrev, 1, 1, false},
      {0, 0, lmcdPrev, -1, -1, true},
      {2, 3, lmcdNext, -1, -1, true},  // no row appended without CanAddRow
      {0, 0, lmcdDocTop, -1, -1, false},
      {-1, 0, lmcdRight, -1, -1, false},
      {3, 0, lmcdUp, -1, -1, false},
      {0, 4, lmcdLeft, -1, -1, false},
      {INT_MAX, INT_MAX, lmcdNext, -1, -1, true},
  };
  TTableDoc t;
  const std::string start = t.F.Lmf();
  for (const TCase& k : cases) {
    SCOPED_TRACE(std::to_string(k.Row) + "," + std::to_string(k.Col) + " dir " +
                 std::to_string(static_cast<int>(k.Dir)));
    for (const bool quiet : {true, false}) {
      SCOPED_TRACE(quiet ? "quiet" : "not quiet");
      int32_t r = -7, c = -7;
      const uint64_t beeps = SystemBeepCount();
      const bool found = t.Table->GetCellTo(k.Row, k.Col, k.Dir, r, c, quiet, false);
      EXPECT_EQ(found, k.NewRow >= 0);
      if (found) {
        EXPECT_EQ(r, k.NewRow);
        EXPECT_EQ(c, k.NewCol);
      }
      EXPECT_EQ(SystemBeepCount() - beeps, !quiet && k.Beeps ? 1u : 0u);
    }
  }
  t.D().Change();
  EXPECT_EQ(t.F.Lmf(), start);
  EXPECT_EQ(t.D().UndoList->Count(), 0);
  // Next from the last cell of an editable table may append a row copying the last one: one
  // undo step.
  TLMTableOptions options = t.Table->GetOptions();
  options.Include(lmtoEditing);
  t.Table->SetOptions(options);
  t.Table->GetRows().GetRow(2)->FVAlign = lmcMiddle;
  t.F.Format();
  const std::string before = t.F.Lmf();
  int32_t r = -1, c = -1;
  ASSERT_TRUE(t.Table->GetCellTo(2, 3, lmcdNext, r, c, true, true));
  EXPECT_EQ(r, 3);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(Shape(*t.Table), "1x1 1x1 1x1 1x1|1x1 1x2 . 1x1|1x1 1x1 1x1 1x1|1x1 1x1 1x1 1x1|");
  EXPECT_EQ(t.Table->GetRows().GetRow(3)->FVAlign, lmcMiddle);
  ExpectOneStep(t, before, "a row appended by a walk");
  // Right from the last cell never appends.
  EXPECT_FALSE(t.Table->GetCellTo(3, 3, lmcdRight, r, c, true, true));
  EXPECT_EQ(t.Table->GetRowCount(), 4);
}

// A walk appends no row to a table that holds the most slots a table may: one row more would
// make a table the reader refuses. (A merged cell over the grid keeps the slots cheap.)
TEST(TableEdit, AWalkAppendsNoRowPastTheTablesSlotLimit) {
  constexpr int32_t Side = 1024;
  static_assert(int64_t{Side} * Side == LMTableMaxSlots);
  TTableDoc t;
  t.Table->MergeCells(0, 0, 4, 3, true);
  // The same table either way, but rows added to a narrow table and then columns to a tall
  // one take a tenth of the time the other order takes.
  t.Table->InsertRows(1, Side - 3, -1);
  t.Table->InsertCols(1, Side - 4, -1);
  t.D().Change();
  t.D().UndoList->Clear();
  ASSERT_EQ(t.Table->GetColCount(), Side);
  ASSERT_EQ(t.Table->GetRowCount(), Side);
  const std::string full = t.F.Lmf();
  int32_t r = -1, c = -1;
  EXPECT_FALSE(t.Table->GetCellTo(0, 0, lmcdNext, r, c, true, true));
  t.D().Change();
  EXPECT_EQ(t.Table->GetRowCount(), Side);
  EXPECT_EQ(t.D().UndoList->Count(), 0);
  EXPECT_EQ(t.F.Lmf(), full);
}

uint32_t EnvNumber(const char* Name, uint32_t Default) {
  const char* v = std::getenv(Name);
  return v && *v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : Default;
}

// Every row and cell object of the document's tables, in order.
std::vector<const void*> TableObjects(TLMEditLMData& D) {
  std::vector<const void*> objects;
  for (int32_t i = 0; i < D.GetItemCount(); ++i)
    if (auto* t = dynamic_cast<TLMTableItemInfo*>(D.GetItem(i))) {
      objects.push_back(t);
      for (int32_t r = 0; r < t->GetRowCount(); ++r) {
        objects.push_back(t->GetRows().GetRow(r));
        for (int32_t c = 0; c < t->GetColCount(); ++c) objects.push_back(t->GetCells(r, c));
      }
    }
  return objects;
}

// Every minimal width a table of the document remembers for a cell is what the cell measures.
void ExpectRememberedWidthsFresh(TEditFixture& F, const std::string& Where) {
  for (int32_t i = 0; i < F.Data().GetItemCount(); ++i) {
    auto* t = dynamic_cast<TLMTableItemInfo*>(F.Data().GetItem(i));
    for (int32_t r = 0; t && r < t->GetRowCount(); ++r)
      for (int32_t c = 0; c < t->GetColCount(); ++c) {
        TLMTableCellData* cell = t->GetCells(r, c);
        if (!cell) continue;
        ASSERT_EQ(t->GetCellMinWidth(cell, nullptr, nullptr), cell->GetMinWidth(nullptr, nullptr))
            << "cell " << r << "," << c << " of item " << i << "\n"
            << Where;
      }
  }
}

// The editor's document laid out as the same document loaded afresh lays out: the minimal
// widths a table keeps across its edits are those its cells measure.
void ExpectLaidOutAsLoaded(TEditFixture& F, const std::string& Where) {
  ExpectRememberedWidthsFresh(F, Where);
  TMemoryStream saved;
  ASSERT_TRUE(F.Editor->SaveLMFToStream(saved, false));
  saved.SetPosition(0);
  TEditFixture fresh;
  ASSERT_TRUE(fresh.Editor->LoadLMFFromStream(saved));
  fresh.Format();
  F.Format();
  EXPECT_EQ(F.LayoutText(), fresh.LayoutText()) << Where;
}

// Scripts of table edits (with typing and text between them) on tables with merged cells, a
// nested table and a picture in cells: undoing every group gives each earlier document and the
// start's very row and cell objects back, redoing every group the end, and undo and redo
// interleaved keep both.
void RunTableScript(uint32_t Seed) {
  TEditFixture f;
  f.BuildTables();
  f.Format();
  const std::vector<const void*> objects = TableObjects(f.Data());
  TEditScript script(f, Seed);
  script.Only = {"table-grid", "table-property", "type",       "insert-text", "delete-text",
                 "cell-typing", "cell-restyle", "para-style", "text-style"};
  try {
    script.Run(40, true);
  } catch (const std::exception& e) {
    FAIL() << "seed " << Seed << ": " << e.what() << "\n" << script.Trace();
  }
  ASSERT_FALSE(f.Failed) << "seed " << Seed << "\n" << script.Trace();
  const std::string trace = "seed " + std::to_string(Seed) + "\n" + script.Trace();
  const std::string end = f.Lmf();
  while (UndoCount(*f.Editor) > 0 && !f.Failed) {
    UndoStep(f, false);
    f.ExpectPartialEqualsFull("undo\n" + trace);
    const size_t left = static_cast<size_t>(UndoCount(*f.Editor));
    ASSERT_LT(left, script.States.size()) << trace;
    if (!script.States[left].empty()) {
      ASSERT_EQ(f.Lmf(), script.States[left]) << "undo down to " << left << " groups\n" << trace;
    }
    ExpectRememberedWidthsFresh(f, "undo down to " + std::to_string(left) + " groups\n" + trace);
  }
  EXPECT_EQ(f.Lmf(), script.States.front()) << trace;
  EXPECT_TRUE(TableObjects(f.Data()) == objects) << "the start's objects\n" << trace;
  ExpectLaidOutAsLoaded(f, trace);
  while (UndoCount(*f.Editor, true) > 0 && !f.Failed) {
    UndoStep(f, true);
    f.ExpectPartialEqualsFull("redo\n" + trace);
    ExpectRememberedWidthsFresh(f, "redo\n" + trace);
  }
  EXPECT_EQ(f.Lmf(), end) << "redo all\n" << trace;
  ExpectLaidOutAsLoaded(f, "redo all\n" + trace);
  // Undo and redo interleaved at random: at the bottom of the lists the start, at the top the
  // end.
  TRandom rnd(Seed * 7919u + 3u);
  for (int i = 0; i < 30 && !f.Failed; ++i) {
    const bool canUndo = UndoCount(*f.Editor) > 0, canRedo = UndoCount(*f.Editor, true) > 0;
    if (!canUndo && !canRedo) break;
    UndoStep(f, canRedo && (!canUndo || rnd.Chance(50)));
    if (UndoCount(*f.Editor) == 0) {
      ASSERT_EQ(f.Lmf(), script.States.front()) << "interleaved, at the bottom\n" << trace;
    }
    if (UndoCount(*f.Editor, true) == 0) {
      ASSERT_EQ(f.Lmf(), end) << "interleaved, at the top\n" << trace;
    }
  }
}

TEST(TableEdit, ScriptsOnTablesUndoAllToTheStartAndRedoAllToTheEnd) {
  const uint32_t count = EnvNumber("LECTARA_TABLE_SCRIPTS", 8);
  const uint32_t first = EnvNumber("LECTARA_TABLE_SEED", 1);
  for (uint32_t seed = first; seed < first + count; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RunTableScript(seed);
    if (HasFailure()) return;
  }
}

struct TNothingEscapes {};

// A damaged table loaded into an editor: merged whole, split, rows and columns inserted and
// deleted, cleared, a cell typed in, each a step of its own (a refusal of a grid too large is one of the
// outcomes), then all undone to the start's bytes and redone to the end's.
void EditDamagedTable(const test::TBytes& Bytes) {
  TEditFixture f;
  TMemoryStream stream;
  if (!Bytes.empty()) stream.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
  stream.SetPosition(0);
  if (!f.Editor->LoadLMFFromStream(stream)) return;
  TLMTableItemInfo* t = nullptr;
  for (int32_t i = 0; i < f.Data().GetItemCount() && !t; ++i)
    t = dynamic_cast<TLMTableItemInfo*>(f.Data().GetItem(i));
  if (!t) return;
  f.Format();
  const std::string start = f.Lmf();
  const auto step = [&](const std::function<void()>& Edit) {
    if (t->GetRowCount() == 0 || t->GetColCount() == 0) return;
    try {
      Edit();
    } catch (const ELumetraError& e) {
      EXPECT_EQ(e.Message(), L"Invalid row or column index");
    }
    f.Data().Deselect(nullptr, false);
    f.Data().Change();
    f.Format();
  };
  step([&] { t->MergeCells(0, 0, t->GetColCount(), t->GetRowCount(), true); });
  step([&] {
    t->Select(0, 0, 0, 0);
    t->SplitSelectedCellsVertically(3);
  });
  step([&] {
    t->Select(0, 0, 0, 0);
    t->SplitSelectedCellsHorizontally(2);
  });
  step([&] { t->InsertRows(t->GetRowCount(), 2, 0); });
  step([&] { t->InsertCols(1, 1, 0); });
  step([&] {
    if (t->GetRowCount() > 1) t->DeleteRows(0, 1, true);
  });
  step([&] {
    if (t->GetColCount() > 1) t->DeleteCols(t->GetColCount() - 1, 1, true);
  });
  step([&] {
    t->Select(0, 0, t->GetRowCount() - 1, t->GetColCount() - 1);
    t->DeletePartiallySelected();
  });
  // A cell edited: a character typed in its editor, which then closes.
  step([&] {
    int32_t r = 0, c = 0;
    if (!t->GetRows().GetMainCell(0, 0, r, c)) return;
    t->EditCellEx(r, c, true);
    test::PumpKeyMessages();
    if (TCustomLumetraEdit* e = f.Editor->ForwardTarget())
      ::SendMessageW(e->GetHandle(), WM_CHAR, L'x', 1);
    test::PumpKeyMessages();
    t->CloseInplaceEditor(true);
  });
  const std::string end = f.Lmf();
  // A cell's step opens its editor again and takes the typing back from a posted message.
  for (int i = 0; i < 200 && f.Editor->UndoAction() != lmutNone; ++i) {
    f.Editor->Undo();
    test::PumpKeyMessages();
  }
  f.Editor->DestroyInplace();
  f.Format();
  EXPECT_EQ(f.Lmf(), start);
  for (int i = 0; i < 200 && f.Editor->RedoAction() != lmutNone; ++i) {
    f.Editor->Redo();
    test::PumpKeyMessages();
  }
  f.Editor->DestroyInplace();
  f.Format();
  EXPECT_EQ(f.Lmf(), end);
}

// The table sweep's mutants (its file, seeds and order) that load. LECTARA_TABLE_MUTANTS=N
// edits every N-th of them (1: all); a few dozen run with the tests.
TEST(TableEdit, DamagedTablesEditAndUndoToTheirBytesWithoutLeaks) {
  const uint32_t every = std::max<uint32_t>(EnvNumber("LECTARA_TABLE_MUTANTS", 23), 1);
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    const std::string bytes = tabletest::EveryTableFeature(binary);
    const test::TBytes valid(bytes.begin(), bytes.end());
    test::THostileReads<TNothingEscapes> reads(binary ? "tables, binary" : "tables, text");
    reads.Run("the valid file", [&] { EditDamagedTable(valid); });
    uint32_t n = 0;
    test::ForEachMutant(
        valid, binary ? 6002 : 6001, 300,
        [&](const std::string& how, const test::TBytes& mutant) {
          if (n++ % every != 0) return;
          SCOPED_TRACE(how);
          test::RunWithoutLeaks(reads, how, size_t{64} << 20, [&] { EditDamagedTable(mutant); });
        },
        0);
    EXPECT_EQ(reads.Failures(), 0);
  }
}

}  // namespace
}  // namespace lectara::edittest
