// The table's minimal width: overhead and paddings, best widths, merged cells spread over their
// columns, and the memo that keeps nested tables from measuring their cells again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TableTestHelpers.h"

namespace lectara::tabletest {
namespace {

TEST(TableMinWidth, EdgeCases) {
  struct TRow {
    const char* Name;
    int32_t Rows, Cols;
    std::function<void(TLMTableItemInfo&)> Set;
    int32_t Expected;
  };
  auto ignore = [](TLMTableItemInfo& t) {
    t.SetOptions(t.GetOptions() + TLMTableOptions{lmtoIgnoreContentWidth});
  };
  const TRow rows[] = {
      {"no rows: the borders alone", 0, 0, [](TLMTableItemInfo& t) { t.SetBorderWidth(3); }, 10},
      {"content ignored: overhead and paddings", 2, 2, ignore, 10},
      {"a pixel best width above the content wins", 2, 2,
       [&](TLMTableItemInfo& t) {
         ignore(t);
         t.SetBestWidth(300);
       },
       300},
      {"a percentage never raises it", 2, 2,
       [&](TLMTableItemInfo& t) {
         ignore(t);
         t.SetBestWidth(-50);
       },
       10},
      {"column best widths count when the table has none", 2, 2,
       [&](TLMTableItemInfo& t) {
         ignore(t);
         t.GetCells(1, 0)->SetBestWidth(40);
       },
       50},
      {"a merged cell widens its columns in equal shares", 2, 2,
       [&](TLMTableItemInfo& t) {
         ignore(t);
         t.MergeCells(0, 0, 2, 1, true);
         t.GetCells(0, 0)->SetBestWidth(100);
       },
       106},
      {"a merged cell that fits changes nothing", 2, 2,
       [&](TLMTableItemInfo& t) {
         ignore(t);
         t.GetCells(1, 0)->SetBestWidth(60);
         t.GetCells(1, 1)->SetBestWidth(60);
         t.MergeCells(0, 0, 2, 1, true);
         t.GetCells(0, 0)->SetBestWidth(100);
       },
       130},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TMainDoc main;
    TLMTableItemInfo* t = AddTable(main.Doc, row.Rows, row.Cols);
    row.Set(*t);
    EXPECT_EQ(t->GetMinWidth(nullptr, nullptr, &main.Doc), row.Expected);
    EXPECT_EQ(t->CalculateMinWidth(nullptr, nullptr, true), row.Expected);
  }
}

TEST(TableMinWidth, ShareOfAMergedCellByBestWidths) {
  // Without best widths in use, a merged cell's content minimum goes to the columns in
  // proportion to their best widths.
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 2, 2);
  t->GetCells(1, 0)->SetBestWidth(30);
  t->GetCells(1, 1)->SetBestWidth(10);
  TLMIntegerList widths;
  widths.Add(0);
  widths.Add(0);
  std::unique_ptr<TLMIntegerList> best;
  int64_t total = 0;
  t->MergeCells(0, 0, 2, 1, true);
  t->DistributeSpannedMinWidth(0, 0, 82, widths, best, total);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(widths.Get(0) + widths.Get(1) + 2 + 2 + 2, 84);
  EXPECT_GT(widths.Get(0), widths.Get(1));
  EXPECT_EQ(total, widths.Get(0) + widths.Get(1));
}

// A 1 x 1 table in the cell of a 1 x 1 table, Depth levels; the innermost cell is empty.
TLMTableItemInfo* Nest(TCustomLMData& Doc, int Depth) {
  TLMTableItemInfo* outer = AddTable(Doc, 1, 1);
  TLMTableItemInfo* t = outer;
  for (int d = 1; d < Depth; ++d) {
    TLMTableCellData* cell = t->GetCells(0, 0);
    cell->Clear();
    auto* inner = new TLMTableItemInfo(1, 1, cell);
    cell->AddItem(L"", inner);
    t = inner;
  }
  return outer;
}

TEST(TableMinWidth, NestedTablesMeasureEachCellOncePerRecord) {
  int64_t counts[2] = {0, 0};
  int i = 0;
  for (const int depth : {4, 16}) {
    TMainDoc main;
    TLMTableItemInfo* outer = Nest(main.Doc, depth);
    const int64_t before = LMTableCellMeasureCount();
    const int32_t w = outer->GetMinWidth(nullptr, nullptr, &main.Doc);
    // The formatter asks twice a pass, and the layout again.
    EXPECT_EQ(outer->GetMinWidth(nullptr, nullptr, &main.Doc), w);
    EXPECT_EQ(outer->CalculateMinWidth(nullptr, nullptr, true), w);
    counts[i++] = LMTableCellMeasureCount() - before;
    // A change forgets what was remembered.
    outer->SetBorderHSpacing(5);
    EXPECT_NE(outer->GetMinWidth(nullptr, nullptr, &main.Doc), w);
  }
  EXPECT_EQ(counts[0], 4);
  EXPECT_EQ(counts[1], 16);
}

// What a cell holds decides its minimal width: whatever changes its items, or the text of one
// where it stands, makes the table measure that cell again, and the tables around it too.
TEST(TableMinWidth, AChangeOfACellsContentIsMeasuredAgain) {
  struct TRow {
    const char* Name;
    std::function<void(TLMTableCellData&)> Change;
  };
  const std::wstring wide(40, L'W');
  const TRow rows[] = {
      {"an item added", [&](TLMTableCellData& c) { c.AddNL(wide, 0, 0); }},
      {"an item deleted", [](TLMTableCellData& c) { c.DeleteItems(1, 1); }},
      {"cleared", [](TLMTableCellData& c) { c.Clear(); }},
      {"text set in place", [&](TLMTableCellData& c) { c.SetItemText(1, wide); }},
      {"8-bit text set in place", [](TLMTableCellData& c) { c.SetItemTextA(1, std::string(40, 'W')); }},
  };
  for (const int depth : {1, 3}) {
    for (const TRow& row : rows) {
      SCOPED_TRACE(std::string(row.Name) + " at depth " + std::to_string(depth));
      TMainDoc main;
      TLMTableItemInfo* outer = Nest(main.Doc, depth);
      std::vector<TLMTableItemInfo*> chain{outer};
      while (static_cast<int>(chain.size()) < depth)
        chain.push_back(static_cast<TLMTableItemInfo*>(chain.back()->GetCells(0, 0)->GetItem(0)));
      TLMTableCellData& cell = *chain.back()->GetCells(0, 0);
      cell.Clear();
      cell.AddNL(L"ab", 0, 0);
      cell.AddNL(std::wstring(20, L'M'), 0, 0);
      outer->GetMinWidth(nullptr, nullptr, &main.Doc);
      row.Change(cell);
      const int64_t before = LMTableCellMeasureCount();
      const int32_t w = outer->GetMinWidth(nullptr, nullptr, &main.Doc);
      EXPECT_EQ(LMTableCellMeasureCount() - before, depth);
      for (TLMTableItemInfo* t : chain) t->ForgetMinWidths();
      EXPECT_EQ(w, outer->GetMinWidth(nullptr, nullptr, &main.Doc));
    }
  }
}

// Many cells remembered at two records, then every third one changed: each record measures
// exactly the changed cells again and finds every other cell, and the widths are those of a
// table measured afresh.
TEST(TableMinWidth, ALargeTableForgetsExactlyTheChangedCells) {
  TMainDoc main;
  constexpr int32_t rows = 60, cols = 5;
  TLMTableItemInfo* t = AddTable(main.Doc, rows, cols);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      t->GetCells(r, c)->Clear();
      t->GetCells(r, c)->AddNL(std::wstring(static_cast<size_t>(1 + (r * 7 + c) % 13), L'M'), 0, 0);
    }
  TLMScreenAndDevice printer{};
  printer.ppixScreen = printer.ppiyScreen = 96;
  printer.ppixDevice = printer.ppiyDevice = 600;
  const TLMScreenAndDevice* records[] = {nullptr, &printer};
  for (const TLMScreenAndDevice* sad : records) t->GetMinWidth(sad, nullptr, &main.Doc);
  int32_t changed = 0;
  for (int32_t k = 0; k < rows * cols; k += 3, ++changed) {
    TLMTableCellData* cell = t->GetCells(k / cols, k % cols);
    cell->AddNL(std::wstring(static_cast<size_t>(2 + k % 17), L'W'), 0, 0);
  }
  for (const TLMScreenAndDevice* sad : records) {
    const int64_t before = LMTableCellMeasureCount();
    const int32_t w = t->GetMinWidth(sad, nullptr, &main.Doc);
    EXPECT_EQ(LMTableCellMeasureCount() - before, changed);
    EXPECT_EQ(t->CalculateMinWidth(sad, nullptr, true), w);
    EXPECT_EQ(LMTableCellMeasureCount() - before, changed);
  }
  int32_t widths[2] = {0, 0};
  for (int i = 0; i < 2; ++i) widths[i] = t->GetMinWidth(records[i], nullptr, &main.Doc);
  t->ForgetMinWidths();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(t->GetMinWidth(records[i], nullptr, &main.Doc), widths[i]);
}

}  // namespace
}  // namespace lectara::tabletest
