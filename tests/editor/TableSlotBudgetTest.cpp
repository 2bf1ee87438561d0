// A document whose tables hold one slot less than a load makes: every edit that would add more
// (rows, columns, a split, Tab past the last cell, a table inserted or pasted as LMF or RTF,
// into the document or into a cell) is refused with nothing changed, and what still fits saves
// to a file that loads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "InplaceDoc.h"
#include "common/HostileInput.h"
#include "document/CLMData.LMFReader.h"

namespace lectara::edittest {
namespace {

// A Rows x Cols table of one merged cell, grown through the editing operations while it is in
// no document: a table of many slots for a few objects.
TLMTableItemInfo* MergedTable(TCustomLMData& Parent, int32_t Rows, int32_t Cols) {
  const int32_t r0 = std::min(Rows, 2), c0 = std::min(Cols, 2);
  auto* t = new TLMTableItemInfo(r0, c0, &Parent);
  t->MergeCells(0, 0, c0, r0, true);
  if (Rows > r0) t->InsertRows(1, Rows - r0, -1);
  if (Cols > c0) t->InsertCols(1, Cols - c0, -1);
  EXPECT_EQ(int64_t{t->GetRowCount()} * t->GetColCount(), int64_t{Rows} * Cols);
  return t;
}

std::string OneRowTableRtf(int Cells) {
  std::string rtf = "{\\rtf1 \\trowd";
  for (int c = 1; c <= Cells; ++c) rtf += "\\cellx" + std::to_string(1000 * c);
  for (int c = 0; c < Cells; ++c) rtf += "\\intbl x\\cell";
  return rtf + "\\row}";
}

bool PasteLmf(TLumetraEdit& Editor, int32_t Rows, int32_t Cols) {
  return PasteLmfOf(Editor, [&](TCustomLMData& Parent) { return MergedTable(Parent, Rows, Cols); });
}

// A grid operation: False when refused with "Invalid row or column index".
bool GridStep(const std::function<void()>& Op) {
  try {
    Op();
    return true;
  } catch (const ELumetraError& e) {
    EXPECT_EQ(e.Message(), L"Invalid row or column index");
    return false;
  }
}

TEST(TableSlotBudget, EditsPastALoadsSlotsAreRefused) {
  constexpr int32_t Side = 1024;
  static_assert(int64_t{Side} * Side == LMTableMaxSlots);
  constexpr int Full = static_cast<int>(LMFMaxTableSlotsPerLoad / LMTableMaxSlots);
  // The edited table, 2 x 511 (1,022 slots), with fillers of 15 full tables, one a row short
  // of full (1,023 x 1,024) and one of 1 x 1 in the edited table's first cell: one slot short of
  // the budget, so a column (two slots) is one too many. The nested filler is counted through the cell, and through the cell's editor
  // while one is open.
  constexpr int32_t Rows = 2, Cols = 511;
  TInplaceDoc doc(Rows, Cols, 900);
  TLMEditLMData& d = doc.D();
  for (int i = 0; i < Full - 1; ++i) d.AddItem(L"", MergedTable(d, Side, Side));
  d.AddItem(L"", MergedTable(d, Side - 1, Side));
  TLMTableCellData* first = doc.Table->GetCells(0, 0);
  first->AddItem(L"", MergedTable(*first, 1, 1));
  d.Change();
  doc.F.Format();
  ASSERT_EQ(int64_t{Full - 1} * LMTableMaxSlots + (Side - 1) * Side + 1 + Rows * Cols,
            LMFMaxTableSlotsPerLoad - 1);
  const std::string start = doc.F.Lmf();

  TLMTableItemInfo& t = *doc.Table;
  struct TRow {
    const char* Name;
    bool InCell;  // with an editor open on the first cell, which takes the insertions
    std::function<bool(TLumetraEdit& Editor)> Edit;
  };
  const std::string rtf2 = OneRowTableRtf(2);
  const TRow rows[] = {
      {"a row inserted", true, [&](TLumetraEdit&) { return GridStep([&] { t.InsertRows(1, 1, 0); }); }},
      {"a column inserted", true,
       [&](TLumetraEdit&) { return GridStep([&] { t.InsertCols(1, 1, 0); }); }},
      // Without a selection the edited cell is split.
      {"the edited cell split in two", true,
       [&](TLumetraEdit&) { return GridStep([&] { t.SplitSelectedCellsHorizontally(2); }); }},
      {"a row inserted beside the selection", false, [&](TLumetraEdit&) {
         t.Select(1, 1, 0, 0);
         return GridStep([&] { t.InsertRowsBelow(1); });
       }},
      {"Tab past the last cell", true,
       [&](TLumetraEdit&) {
         int32_t r = -1, c = -1;
         return t.GetCellTo(Rows - 1, Cols - 1, lmcdNext, r, c, true, true);
       }},
      {"a 1 x 2 table inserted", false,
       [](TLumetraEdit& e) { return e.InsertItem(L"", new TLMTableItemInfo(1, 2, &e.EditData())); }},
      {"a 1 x 2 table inserted into a cell", true,
       [](TLumetraEdit& e) { return e.InsertItem(L"", new TLMTableItemInfo(1, 2, &e.EditData())); }},
      {"LMF of a 2 x 1 table", false, [](TLumetraEdit& e) { return PasteLmf(e, 2, 1); }},
      {"LMF of a 2 x 1 table into a cell", true, [](TLumetraEdit& e) { return PasteLmf(e, 2, 1); }},
      {"RTF of a 1 x 2 table", false, [&](TLumetraEdit& e) { return PasteRtf(e, rtf2); }},
      {"RTF of a 1 x 2 table into a cell", true,
       [&](TLumetraEdit& e) { return PasteRtf(e, rtf2); }},
  };
  struct TNothingEscapes {};
  test::THostileReads<TNothingEscapes> reads("edits past a load's table slots");
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TLumetraEdit* editor = doc.F.Editor.get();
    if (row.InCell) {
      t.EditCell(0, 0);
      test::PumpKeyMessages();
      editor = doc.Editor();
      ASSERT_NE(editor, nullptr);
    }
    const int32_t steps = d.UndoList->Count();
    const int32_t cellSteps = editor->EditData().UndoList->Count();
    test::RunWithoutLeaks(reads, row.Name, size_t{64} << 20, [&] {
      EXPECT_FALSE(row.Edit(*editor));
      test::PumpKeyMessages();
    });
    // Refused before anything was touched: an open editor stays open, having recorded nothing.
    ASSERT_EQ(doc.Editor() != nullptr, row.InCell);
    EXPECT_EQ(editor->EditData().UndoList->Count(), cellSteps);
    t.CloseInplaceEditor(true);
    test::PumpKeyMessages();
    d.Change();
    EXPECT_EQ(doc.F.Lmf(), start);
    EXPECT_EQ(d.UndoList->Count(), steps);
  }
  EXPECT_EQ(reads.Failures(), 0);
  // The last slot is taken by a table of one cell pasted into a cell; the document then
  // holds all a load makes, and loads back.
  t.EditCell(0, 0);
  test::PumpKeyMessages();
  ASSERT_NE(doc.Editor(), nullptr);
  EXPECT_TRUE(PasteLmf(*doc.Editor(), 1, 1));
  test::PumpKeyMessages();
  doc.ExpectLoadsBack();
  EXPECT_FALSE(PasteRtf(*doc.F.Editor, OneRowTableRtf(1)));
  doc.ExpectUndoAllAndRedoAll(start);
}

}  // namespace
}  // namespace lectara::edittest
