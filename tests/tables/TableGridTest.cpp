// The cell grid: covering cells, merging, unmerging, splitting, inserting and deleting rows and
// columns across merged cells, seeded random edits that keep the invariants, and each primitive
// step undone by its inverse with the same cell objects back in the same slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

#include "TableTestHelpers.h"
#include "common/HostileInput.h"
#include "foundation/LMStr.h"
#include "tables/LMTable.Undo.h"

namespace lectara::tabletest {
namespace {

// Every row builds a new table in its own document, applies one or more edits and then checks both
// the shape and the invariants, so an edit that reaches the right shape through inconsistent spans
// still fails. Merge arguments are row, column, column span, row span, in that order.
TEST(TableGrid, EdgeCases) {
  struct TRow {
    const char* Name;
    int32_t Rows, Cols;
    std::function<void(TLMTableItemInfo&)> Act;
    // The shape as text: each cell is its column span x row span, a dot is a slot covered by
    // another cell, and a bar ends a row. So "2x1 .|" is one row whose first cell covers both
    // columns.
    const char* Expected;
  };
  const TRow rows[] = {
      {"merge 1 x 1 does nothing", 2, 2, [](TLMTableItemInfo& t) { t.MergeCells(0, 0, 1, 1, false); },
       "1x1 1x1|1x1 1x1|"},
      {"merge past the table is clamped", 2, 2,
       [](TLMTableItemInfo& t) { t.MergeCells(0, 0, 5, 5, true); }, "2x2 .|. .|"},
      {"1 x 2 without AllowMergeRC refused", 1, 2,
       [](TLMTableItemInfo& t) { t.MergeCells(0, 0, 2, 1, false); }, "1x1 1x1|"},
      {"1 x 2 with AllowMergeRC", 1, 2, [](TLMTableItemInfo& t) { t.MergeCells(0, 0, 2, 1, true); },
       "2x1 .|"},
      {"merge beside a row-spanning cell", 3, 2,
       [](TLMTableItemInfo& t) {
         // This cell takes rows 1 and 2 of column 1. The next merge lies wholly in row 0 and does
         // not cut it, so both succeed. The second one covers a full row and still passes without
         // AllowMergeRC, because other rows remain.
         t.MergeCells(1, 1, 1, 2, false);
         t.MergeCells(0, 0, 2, 1, false);
       },
       "2x1 .|1x1 1x2|1x1 .|"},
      {"merge across a column-spanning cell refused", 3, 2,
       [](TLMTableItemInfo& t) {
         // Row 1 becomes one cell across both columns. The second merge asks for rows 0 and 1 of
         // column 0, which would take half of that cell, so it is refused as a whole and row 0
         // keeps its single cells.
         t.MergeCells(1, 0, 2, 1, true);
         t.MergeCells(0, 0, 1, 2, true);
       },
       "1x1 1x1|2x1 .|1x1 1x1|"},
      {"insert 2 columns inside a merged cell", 2, 2,
       [](TLMTableItemInfo& t) {
         // Column 1 lies inside the merged cell, so the two new columns widen it from 2 to 4
         // instead of adding cells in row 0, while row 1 receives two cells of its own.
         t.MergeCells(0, 0, 2, 1, true);
         t.InsertCols(1, 2, -1);
       },
       "4x1 . . .|1x1 1x1 1x1 1x1|"},
      {"delete row 1 of a 3-row cell", 3, 1,
       [](TLMTableItemInfo& t) {
         // Row 1 holds just a covered slot, so nothing is removed except one row of the span, 3
         // becoming 2.
         t.MergeCells(0, 0, 1, 3, true);
         t.DeleteRows(1, 1, false);
       },
       "1x2|.|"},
      {"delete row 0 of a 3-row cell cuts it", 3, 1,
       [](TLMTableItemInfo& t) {
         // The deleted row is the one that holds the cell itself. The two rows it covered must not
         // be left without a covering cell, so the new row 0 gets a cell with the remaining span
         // of 2.
         t.MergeCells(0, 0, 1, 3, true);
         t.DeleteRows(0, 1, false);
       },
       "1x2|.|"},
      {"delete 10 rows from 1", 3, 1, [](TLMTableItemInfo& t) { t.DeleteRows(1, 10, false); },
       "1x1|"},
      {"split a single cell into 3", 2, 1,
       [](TLMTableItemInfo& t) { EXPECT_EQ(t.GetRows().SplitCellVertically(0, 0, 3), 2); },
       "1x1 1x1 1x1|3x1 . .|"},
      {"split a 5-column cell into 2", 2, 5,
       [](TLMTableItemInfo& t) {
         // Five columns are enough for two parts, 3 and 2 wide, so no column is added and the
         // result is 0. Splitting one column into three, as in the case before, has to add two
         // columns and returns 2, and the other row's cell is widened to 3.
         t.MergeCells(0, 0, 5, 1, true);
         EXPECT_EQ(t.GetRows().SplitCellVertically(0, 0, 2), 0);
       },
       "3x1 . . 2x1 .|1x1 1x1 1x1 1x1 1x1|"},
      {"split a single cell into 2 rows", 1, 2,
       [](TLMTableItemInfo& t) { EXPECT_EQ(t.GetRows().SplitCellHorizontally(0, 1, 2), 1); },
       "1x2 1x1|. 1x1|"},
      {"delete empty rows: two rows covered by cells of different spans", 4, 2,
       [](TLMTableItemInfo& t) {
         // Rows 1 and 2 have no cell of their own: column 0 is covered down to row 2 and column 1
         // down to row 3. Both rows go, and each span loses two, 3 becoming 1 and 4 becoming 2.
         // Row 3 stays because it has its own cell in column 0.
         t.MergeCells(0, 0, 1, 3, true);
         t.MergeCells(0, 1, 1, 4, true);
         t.DeleteEmptyRows();
       },
       "1x1 1x2|1x1 .|"},
      {"delete empty rows: a row with one cell of its own stays", 3, 2,
       [](TLMTableItemInfo& t) {
         // Column 1 still has a cell in rows 1 and 2, so neither row counts as empty although
         // column 0 is covered there.
         t.MergeCells(0, 0, 1, 3, true);
         t.DeleteEmptyRows();
       },
       "1x3 1x1|. 1x1|. 1x1|"},
      {"delete empty rows: a row covered by a cell across both columns", 2, 2,
       [](TLMTableItemInfo& t) {
         // Row 1 is covered entirely by the one cell, so it is removed and the row span drops from
         // 2 to 1.
         t.MergeCells(0, 0, 2, 2, true);
         t.DeleteEmptyRows();
       },
       "2x1 .|"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TMainDoc main;
    TLMTableItemInfo* t = AddTable(main.Doc, row.Rows, row.Cols);
    row.Act(*t);
    EXPECT_EQ(Grid(t->GetRows()), row.Expected);
    EXPECT_EQ(CheckInvariants(t->GetRows()), "");
  }
}

// Look-ups through a covered slot, refused arguments, and a look-up on a damaged grid. The
// refusals come before the damage because the shape comparison after them shows that a failed call
// changed nothing.
TEST(TableGrid, ErrorsAndCoveringCells) {
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 3, 3);
  t->MergeCells(0, 0, 2, 2, true);
  int32_t r = 0, c = 0;
  // The result is the covering cell, and r and c are set to its position rather than to the slot
  // asked about. For a slot that holds its own cell, as (1, 2) does below, the answer is that
  // cell.
  EXPECT_EQ(t->GetRows().GetMainCell(1, 1, r, c), t->GetCells(0, 0));
  EXPECT_EQ(r, 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(t->GetRows().GetMainCell(1, 2, r, c), t->GetCells(1, 2));
  // A column span of 0 is an error, not an empty merge.
  EXPECT_THROW(t->MergeCells(0, 2, 0, 3, true), ELumetraError);
  // An oversized count throws when it starts at row 0, whereas the same count of 10 from row 1 is
  // cut to the rows that are left, as the edge cases show.
  EXPECT_THROW(t->DeleteRows(0, 10, false), ELumetraError);
  EXPECT_THROW(t->InsertRows(1, -1, -1), ELumetraError);
  EXPECT_THROW(t->InsertCols(0, -2, -1), ELumetraError);
  EXPECT_THROW(t->InsertCols(4, 1, -1), ELumetraError);
  EXPECT_EQ(Grid(t->GetRows()), "2x2 . 1x1|. . 1x1|1x1 1x1 1x1|");
  // A broken grid: a nil slot no cell covers ends at row 0 with no cell.
  TLMTableCellData* lost = t->GetCells(2, 1);
  // PutCell replaces the pointer without freeing the cell that was there, so the cell is fetched
  // beforehand and deleted by hand afterwards.
  t->GetRows().GetRow(2)->PutCell(1, nullptr);
  delete lost;
  // With these spans no neighbour reaches slot (2, 1): the cell to its left is one column wide and
  // the cell at (0, 0) ends in row 0. The search therefore runs out of rows and must return null
  // instead of some unrelated cell.
  t->GetRows().GetCell(2, 0)->FColSpan = 1;
  t->GetRows().GetCell(0, 0)->FRowSpan = 1;
  EXPECT_EQ(t->GetRows().GetMainCell(2, 1, r, c), nullptr);
}

// A count from a caller has no bound of its own: a grid above the slots a table may hold (the
// LMF reader refuses it) is refused before anything changes, and spans cannot overflow.
TEST(TableGrid, InsertingBeyondTheTablesSlotLimitIsRefused) {
  struct TRow {
    const char* Name;
    std::function<void(TLMTableItemInfo&)> Insert;
  };
  const TRow rows[] = {
      {"rows, 2^31 - 1", [](TLMTableItemInfo& t) { t.InsertRows(1, INT_MAX, 0); }},
      {"cols, 2^31 - 1", [](TLMTableItemInfo& t) { t.InsertCols(1, INT_MAX, 0); }},
      {"rows one past the limit",
       [](TLMTableItemInfo& t) {
         // The largest row count for 3 columns is the limit divided by 3, rounded down. Taking off
         // the 3 existing rows and adding 1 goes just past it. With a limit of 100 this would
         // insert 31 rows, giving 34 rows and 102 slots, where 33 rows and 99 slots would still
         // fit.
         t.InsertRows(3, static_cast<int32_t>(LMTableMaxSlots / 3 - 3 + 1), -1);
       }},
      {"cols one past the limit",
       [](TLMTableItemInfo& t) {
         t.InsertCols(3, static_cast<int32_t>(LMTableMaxSlots / 3 - 3 + 1), -1);
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TMainDoc main;
    TLMTableItemInfo* t = AddTable(main.Doc, 3, 3);
    // The merged cell covers index 1 in both directions, so the inserts at 1 fall inside it and
    // would have to add 2^31 - 1 to a span of 2, which does not fit in 32 bits.
    t->MergeCells(0, 0, 2, 2, true);
    const std::string shape = Grid(t->GetRows());
    try {
      row.Insert(*t);
      // ADD_FAILURE records the failure without leaving the test, so the shape is still compared
      // and the remaining rows still run.
      ADD_FAILURE() << "inserted";
    } catch (const ELumetraError& e) {
      EXPECT_EQ(e.Message(), L"Invalid row or column index");
    }
    EXPECT_EQ(Grid(t->GetRows()), shape);
  }
}

// Best sizes are pixels when positive, percent when negative and unset when 0. The test follows
// how they combine over a rectangle and how they are divided when a merged cell is taken apart.
TEST(TableGrid, MergedAndUnmergedSizes) {
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 2, 3);
  t->GetCells(0, 0)->SetBestWidth(100);
  t->GetCells(0, 1)->SetBestWidth(50);
  // Pixel widths side by side add up, 100 + 50.
  EXPECT_EQ(t->GetRows().GetMergedBestWidth(0, 0, 2, 1), 150);
  t->GetCells(0, 1)->SetBestWidth(-20);
  // A percent width cannot be added to pixels, so the percentage is taken and the 100 pixels are
  // ignored.
  EXPECT_EQ(t->GetRows().GetMergedBestWidth(0, 0, 2, 1), -20);
  t->GetCells(0, 1)->SetBestWidth(0);
  t->GetCells(0, 0)->SetBestWidth(150);
  t->GetCells(1, 0)->SetBestWidth(-10);
  // Here the rectangle is one column and two rows, 150 pixels above -10 percent. The percentage
  // wins between rows as well as between columns.
  EXPECT_EQ(t->GetRows().GetMergedBestWidth(0, 0, 1, 2), -10);
  // Unmerging 2 rows x 3 columns of best sizes 90 and 40.
  t->MergeCells(0, 0, 3, 2, true);
  TLMTableCellData* cell = t->GetCells(0, 0);
  cell->SetBestWidth(90);
  cell->SetBestHeight(40);
  // The last two flags split by rows and by columns. The width of 90 is shared by three columns,
  // 30 each in both rows. The height of 40 is shared by two rows, 20 each, but is stored in the
  // first column alone and the other cells keep 0.
  t->UnmergeCells(0, 0, 3, 2, true, true);
  EXPECT_EQ(Grid(t->GetRows()), "1x1 1x1 1x1|1x1 1x1 1x1|");
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      EXPECT_EQ(t->GetCells(r, c)->GetBestWidth(), 30) << r << c;
      EXPECT_EQ(t->GetCells(r, c)->GetBestHeight(), c == 0 ? 20 : 0) << r << c;
    }
  // Dividing 2 by 3 in integers gives 0, which would mean no best width at all. The share is
  // therefore kept at one pixel, or at one percent for the negative width, so that the setting
  // does not vanish.
  for (const auto& [width, part] : {std::pair{2, 1}, std::pair{-2, -1}}) {
    t->MergeCells(0, 0, 3, 1, true);
    t->GetCells(0, 0)->SetBestWidth(width);
    t->UnmergeCells(0, 0, 3, 1, false, true);
    EXPECT_EQ(t->GetCells(0, 2)->GetBestWidth(), part);
  }
}

// A seeded sequence of random edits; the invariants hold after every one.
TEST(TableGrid, RandomEditsKeepTheInvariants) {
  // Setting the environment variable, whatever its value, lengthens the sweep from 60 runs to
  // 2000.
  const int runs = std::getenv("LECTARA_LONG_SWEEPS") ? 2000 : 60;
  for (int run = 0; run < runs; ++run) {
    // The seed comes from the run number alone, so a failure message that names the run is enough
    // to replay it without the runs before.
    test::TMutator rnd(static_cast<uint32_t>(run + 1));
    TMainDoc main;
    TLMTableItemInfo* t = AddTable(main.Doc, 1 + static_cast<int32_t>(rnd.Below(4)),
                                   1 + static_cast<int32_t>(rnd.Below(4)));
    for (int step = 0; step < 25; ++step) {
      TLMTableRows& g = t->GetRows();
      const int32_t R = g.Count(), C = g.GetColCount();
      // An empty grid leaves no slot to choose, and Below would be asked for a number under 0. The
      // upper bound of 12 stops repeated inserts and splits from making the later steps slow.
      if (R == 0 || C == 0 || R > 12 || C > 12) break;
      const auto r = static_cast<int32_t>(rnd.Below(static_cast<size_t>(R)));
      const auto c = static_cast<int32_t>(rnd.Below(static_cast<size_t>(C)));
      const auto n = 1 + static_cast<int32_t>(rnd.Below(3));
      std::string what;
      try {
        switch (rnd.Below(8)) {
          case 0:
            what = "merge";
            t->MergeCells(r, c, n, 1 + static_cast<int32_t>(rnd.Below(3)), rnd.Below(2) != 0);
            break;
          case 1:
            what = "unmerge";
            // The rectangle is cut to the table's edges here, while the merge above may reach past
            // them and relies on being clamped.
            t->UnmergeCells(r, c, std::min(n, C - c), std::min(n, R - r), rnd.Below(2) != 0,
                            rnd.Below(2) != 0);
            break;
          case 2:
            what = "split v";
            // The number of parts is 2 to 4, since n starts at 1 and a split into one part would
            // change nothing.
            g.SplitCellVertically(r, c, n + 1);
            break;
          case 3:
            what = "split h";
            g.SplitCellHorizontally(r, c, n + 1);
            break;
          case 4:
            what = "insert rows";
            // The last argument runs from -1 to R - 1, so it covers both -1 and every existing row
            // index.
            t->InsertRows(r, n, static_cast<int32_t>(rnd.Below(static_cast<size_t>(R + 1))) - 1);
            break;
          case 5:
            what = "insert cols";
            t->InsertCols(c, n, static_cast<int32_t>(rnd.Below(static_cast<size_t>(C + 1))) - 1);
            break;
          case 6:
            what = "delete rows";
            // Deleting fewer rows than there are avoids the request to remove the whole table.
            if (R > n) t->DeleteRows(r, n, rnd.Below(2) != 0);
            break;
          default:
            what = "delete cols";
            if (C > n) t->DeleteCols(c, n, rnd.Below(2) != 0);
            break;
        }
      } catch (const ELumetraError&) {
      } catch (const Exception& e) {
        // An ELumetraError is a legitimate refusal and is swallowed by the handler above, which
        // has to come first. Any other exception ends the test with the step and the shape
        // reached.
        FAIL() << "run " << run << " step " << step << " " << what << " at " << r << "," << c
               << " n " << n << ": " << WideToUtf8(e.Message()) << " " << Grid(t->GetRows());
      }
      // Refused edits are checked too, so one that changes part of the grid before throwing is
      // caught.
      const std::string broken = CheckInvariants(t->GetRows());
      ASSERT_EQ(broken, "") << "run " << run << " step " << step << " " << what << " at " << r
                            << "," << c << " n " << n << ": " << Grid(t->GetRows());
    }
  }
}

// Every slot's covering cell asked three ways: the walk from the slot, a walk down each column
// that starts where the slot above found its answer (every slot, then every third), and a guess
// (right, wrong, from another table, or outside the grid) tried first. On grids of random merges
// all agree; on grids broken by hand (an uncovered slot, overlapping spans, a span of 0, a short
// row) the walk down a column still answers as the walk.
TEST(TableGrid, CoveringCellsAnsweredDownAColumnOrFromAGuessAsTheWalkAnswers) {
  TMainDoc main;
  TLMTableItemInfo* other = AddTable(main.Doc, 1, 1);
  const auto compare = [&](const TLMTableRows& g, bool consistent, const std::string& name) {
    const int32_t R = g.Count();
    for (int32_t c = 0; c < g.GetColCount(); ++c)
      for (int32_t step : {1, 3}) {
        // The walk remembers its last answer, which helps just for slots further down the same
        // column, so each column and each step size starts with a new one. A step of 3 makes it
        // cope with slots it never visited.
        TLMTableRows::TColumnWalk walk;
        for (int32_t r = 0; r < R; r += step) {
          if (c >= g.GetRow(r)->Count()) continue;  // past a short row's end
          int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
          // The plain look-up is the reference. Cell and position must both match, so a right cell
          // reported at a wrong slot fails as well.
          const TLMTableCellData* alone = g.GetMainCell(r, c, r1, c1);
          const TLMTableCellData* down = g.GetMainCell(r, c, r2, c2, walk);
          ASSERT_TRUE(alone == down && r1 == r2 && c1 == c2)
              << name << " slot " << r << "," << c << " step " << step << " " << Grid(g);
        }
      }
    // Where spans overlap, several cells cover the same slot, and a guess naming one of them may
    // differ from the plain look-up. Guesses are therefore compared on consistent grids alone.
    if (!consistent) return;
    for (int32_t r = 0; r < R; ++r)
      for (int32_t c = 0; c < g.GetColCount(); ++c) {
        int32_t r1 = 0, c1 = 0;
        const TLMTableCellData* alone = g.GetMainCell(r, c, r1, c1);
        // Besides the empty and the right guess, the list pairs the right cell with a wrong row, a
        // row past the end and a negative row, and adds a cell of another table. None may change
        // the answer or read outside the grid.
        std::vector<TLMTableRows::TCellGuess> guesses = {{},
                                                         {alone, r1, c1},
                                                         {other->GetCells(0, 0), 0, 0},
                                                         {alone, r1 + 1, c1},
                                                         {alone, R, 0},
                                                         {alone, -1, c1}};
        // Every slot of the grid serves as a guess as well, including covered slots, whose cell
        // pointer is null.
        for (int32_t gr = 0; gr < R; ++gr)
          for (int32_t gc = 0; gc < g.GetColCount(); ++gc)
            guesses.push_back({g.GetCell(gr, gc), gr, gc});
        for (const TLMTableRows::TCellGuess& guess : guesses) {
          int32_t r2 = 0, c2 = 0;
          const TLMTableCellData* guessed = g.GetMainCell(r, c, r2, c2, guess);
          ASSERT_TRUE(alone == guessed && r1 == r2 && c1 == c2)
              << name << " slot " << r << "," << c << " guess " << guess.Row << "," << guess.Col
              << " " << Grid(g);
        }
      }
  };
  for (int run = 0; run < 40; ++run) {
    test::TMutator rnd(static_cast<uint32_t>(run + 1));
    TLMTableItemInfo* t = AddTable(main.Doc, 2 + static_cast<int32_t>(rnd.Below(10)),
                                   1 + static_cast<int32_t>(rnd.Below(5)));
    TLMTableRows& g = t->GetRows();
    // Twelve merges of up to 3 columns and 6 rows. Those that would cut an earlier cell are
    // refused and those past an edge are clamped, so the grid stays valid, which is asserted
    // before it is used as a reference.
    for (int step = 0; step < 12; ++step) {
      const auto r = static_cast<int32_t>(rnd.Below(static_cast<size_t>(g.Count())));
      const auto c = static_cast<int32_t>(rnd.Below(static_cast<size_t>(g.GetColCount())));
      t->MergeCells(r, c, 1 + static_cast<int32_t>(rnd.Below(3)),
                    1 + static_cast<int32_t>(rnd.Below(6)), true);
    }
    ASSERT_EQ(CheckInvariants(g), "");
    compare(g, true, "run " + std::to_string(run));
    // Broken by hand, one way a run.
    const auto r = static_cast<int32_t>(rnd.Below(static_cast<size_t>(g.Count())));
    const auto c = static_cast<int32_t>(rnd.Below(static_cast<size_t>(g.GetColCount())));
    // This is null when the chosen slot is covered. The first three kinds of damage then do
    // nothing and the comparison runs on the valid grid again.
    TLMTableCellData* cell = g.GetCell(r, c);
    switch (run % 4) {
      case 0:
        if (cell) {
          g.GetRow(r)->PutCell(c, nullptr);
          delete cell;
        }
        break;
      case 1:
        // The enlarged spans can overlap neighbouring cells or reach past the last row or column.
        if (cell) cell->FRowSpan += 3;
        if (cell) cell->FColSpan += 1;
        break;
      case 2:
        if (cell) cell->FRowSpan = 0;
        break;
      default:
        // Deleting a null pointer does nothing, so a covered slot needs no test here. Removing the
        // last slot then leaves the row one shorter than the others, the case the comparison skips
        // by the row's own count.
        g.GetRow(r)->PutCell(c, nullptr);
        delete cell;
        g.GetRow(r)->Delete(g.GetRow(r)->Count() - 1);
        break;
    }
    compare(g, false, "broken run " + std::to_string(run));
  }
}

// Slot contents by identity, to see that an inverse put the same objects back.
std::vector<const void*> Slots(const TLMTableRows& g) {
  std::vector<const void*> out;
  for (int32_t r = 0; r < g.Count(); ++r)
    for (int32_t c = 0; c < g.GetRow(r)->Count(); ++c) out.push_back(g.GetCell(r, c));
  return out;
}

// The records a removing step hands what it removed to.
struct THeld {
  // A row of the table below fills at most the one record that belongs to its step. The record has
  // to outlive the inverse, because the inverse takes the removed objects back out of it.
  TLMUndoMerge Merge;
  TLMUndoDeleteRows Rows;
  TLMUndoDeleteCols Cols;
  TLMUndoCellsClear Clear;
};

TEST(TableGrid, PrimitivesAndTheirInverses) {
  struct TRow {
    const char* Name;
    // May be null when the step needs no special starting shape.
    std::function<void(TLMTableRows&)> Prepare;
    std::function<void(TLMTableRows&, THeld&)> Forward;
    std::function<void(TLMTableRows&, THeld&)> Inverse;
  };
  const TRow rows[] = {
      {"merge", nullptr, [](TLMTableRows& g, THeld& h) { g.DoMerge(0, 0, 2, 2, true, &h.Merge); },
       [](TLMTableRows& g, THeld& h) { g.UndoMerge(0, 0, 1, 1, 0, h.Merge); }},
      {"delete rows", nullptr, [](TLMTableRows& g, THeld& h) { g.DoDeleteRows(1, 2, &h.Rows); },
       [](TLMTableRows& g, THeld& h) { g.UndoDeleteRows(1, h.Rows); }},
      {"delete cols", [](TLMTableRows& g) { g.DoMerge(0, 1, 2, 1, false, nullptr); },
       [](TLMTableRows& g, THeld& h) { g.DoDeleteCols(1, 2, &h.Cols); },
       [](TLMTableRows& g, THeld& h) { g.UndoDeleteCols(1, h.Cols); }},
      {"clear cells", nullptr,
       [](TLMTableRows& g, THeld& h) {
         g.DoCellsClear({0, 2}, {1, 2}, &h.Clear);
       },
       [](TLMTableRows& g, THeld& h) {
         g.UndoCellsClear({0, 2}, {1, 2}, h.Clear);
       }},
      {"insert empty cells", nullptr,
       [](TLMTableRows& g, THeld&) { g.DoInsertEmptyCells(0, 1, 2, 3); },
       [](TLMTableRows& g, THeld&) { g.UndoInsertEmptyCells(0, 1, 2, 3); }},
      {"change span", nullptr, [](TLMTableRows& g, THeld&) { g.ChangeSpan(1, 1, 4, true); },
       [](TLMTableRows& g, THeld&) { g.ChangeSpan(1, 1, 1, true); }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TMainDoc main;
    TLMTableItemInfo* t = AddTable(main.Doc, 3, 3);
    TLMTableRows& g = t->GetRows();
    // A new cell already holds one empty item, so with this text the cell has two, the count
    // expected after the inverse.
    g.GetCell(0, 1)->AddNL(L"content", 0, 0);
    if (row.Prepare) row.Prepare(g);
    // The snapshots are taken after Prepare, so a prepared merge belongs to the state the inverse
    // must return to.
    const std::vector<const void*> before = Slots(g);
    const std::string shape = Grid(g);
    const int32_t items = g.GetCell(0, 0)->GetItemCount();
    THeld held;
    row.Forward(g, held);
    row.Inverse(g, held);
    EXPECT_EQ(Grid(g), shape);
    // Equal shapes could also be reached with freshly made cells. Comparing pointers shows that
    // the original objects came back, in the same slots.
    EXPECT_EQ(Slots(g), before);
    // The first cell takes in the items of the others in a merge, so its count shows whether the
    // inverse took them out again.
    EXPECT_EQ(g.GetCell(0, 0)->GetItemCount(), items);
    if (TLMTableCellData* cell = g.GetCell(0, 1)) {
      EXPECT_EQ(cell->GetItemCount(), 2);
      // A cell that left the grid must point to its table again once it is back.
      EXPECT_EQ(cell->GetTable(), t);
    }
  }
  // Steps whose inverse makes new cells restore the shape.
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 3, 3);
  TLMTableRows& g = t->GetRows();
  const std::string shape = Grid(g);
  // The cell at (1, 0) is spread over three columns, which removes the cells of the other two
  // slots. Their identity is lost, so from here on shapes alone are compared.
  g.DoSpreadOverEmptyCells(1, 0, 3);
  EXPECT_EQ(Grid(g), "1x1 1x1 1x1|3x1 . .|1x1 1x1 1x1|");
  g.UndoSpreadOverEmptyCells(1, 0, 3);
  EXPECT_EQ(Grid(g), shape);
  g.DoMerge(0, 0, 1, 3, false, nullptr);
  const std::string merged = Grid(g);
  // The split returns the best height from before the cut, and the inverse needs that value to
  // restore it.
  const TLMStyleLength h = g.DoSplitHorz(0, 0, 1, true);
  EXPECT_EQ(Grid(g), "1x1 1x1 1x1|1x2 1x1 1x1|. 1x1 1x1|");
  g.UndoSplitHorz(0, 0, 1, h);
  EXPECT_EQ(Grid(g), merged);
  // Row 1 lies inside the merged cell. Between the two calls just the count is checked, 3 + 2
  // rows; the spans are compared after the inverse.
  g.DoInsertRows(1, 2);
  EXPECT_EQ(g.Count(), 5);
  g.UndoInsertRows(1, 2);
  EXPECT_EQ(Grid(g), merged);
}

}  // namespace
}  // namespace lectara::tabletest

namespace lectara::tabletest {
namespace {

// The checkpoints of one document's chain, in order, as item numbers of that document; "!"
// for a checkpoint whose item is not in the document.
std::string Chain(TCustomLMData& d) {
  std::string out;
  for (TLMCPInfo* cp = d.GetFirstCheckpoint(); cp; cp = d.GetNextCheckpoint(cp)) {
    int32_t no = -1;
    for (int32_t i = 0; i < d.GetItemCount(); ++i)
      if (d.GetItem(i) == cp->ItemInfo && d.GetItem(i)->GetCheckpoint() == cp) no = i;
    out += no < 0 ? "!" : std::to_string(no) + "=" + std::string(cp->Name.begin(), cp->Name.end());
    out += " ";
  }
  // The stored count is printed beside the walked chain, so a chain and a counter that disagree
  // show up in the same string.
  return out + "(" + std::to_string(d.CPCount) + ")";
}

// Undoing a merge gives each cell back its own items with their checkpoints: in the chain of
// the cell that holds them again, and no longer in the merged cell's.
TEST(TableGrid, UndoingAMergeRelinksTheRestoredCellsCheckpoints) {
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 2, 2);
  TLMTableRows& g = t->GetRows();
  auto fill = [&](int32_t r, int32_t c, const wchar_t* cp1, const wchar_t* cp2) {
    TLMTableCellData* cell = g.GetCell(r, c);
    // Clearing removes the empty item of a new cell. Otherwise every item number expected below
    // would be one higher.
    cell->Clear();
    // A checkpoint added before a text attaches to the item that follows, so cp1 marks item 0 and
    // cp2 marks item 1.
    if (cp1) cell->AddNamedCheckpointExTag(cp1, false, {});
    cell->AddNL(L"one", 0, 0);
    if (cp2) cell->AddNamedCheckpointExTag(cp2, false, {});
    cell->AddNL(L"two", 0, 0);
  };
  fill(0, 0, L"a", nullptr);
  fill(0, 1, nullptr, L"b");
  fill(1, 0, L"c", L"d");
  fill(1, 1, nullptr, nullptr);
  TLMUndoMerge held;
  g.DoMerge(0, 0, 2, 2, false, &held);
  // The items are joined row by row, two per cell: (0, 0) gives items 0 and 1, (0, 1) gives 2 and
  // 3, (1, 0) gives 4 and 5. So b, on the second item of its cell, becomes 3, and c and d become 4
  // and 5.
  EXPECT_EQ(Chain(*g.GetCell(0, 0)), "0=a 3=b 4=c 5=d (4)");
  g.UndoMerge(0, 0, 1, 1, 0, held);
  EXPECT_EQ(Chain(*g.GetCell(0, 0)), "0=a (1)");
  EXPECT_EQ(Chain(*g.GetCell(0, 1)), "1=b (1)");
  EXPECT_EQ(Chain(*g.GetCell(1, 0)), "0=c 1=d (2)");
  EXPECT_EQ(Chain(*g.GetCell(1, 1)), "(0)");
  // Each cell finds its own checkpoints by name and saves them.
  EXPECT_NE(g.GetCell(1, 0)->FindCheckpointByName(L"d"), nullptr);
  EXPECT_EQ(g.GetCell(0, 0)->FindCheckpointByName(L"d"), nullptr);
  const std::string saved = SaveBytes(main.Doc);
  TMainDoc again;
  // Saving and reading back shows that the restored chain is complete enough to be written, not
  // merely to be walked in memory.
  ASSERT_TRUE(ReadInto(again.Doc, Bytes(saved)));
  auto* back = dynamic_cast<TLMTableItemInfo*>(again.Doc.GetItem(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Chain(*back->GetCells(1, 0)), "0=c 1=d (2)");
}

}  // namespace
}  // namespace lectara::tabletest

namespace lectara::tabletest {
namespace {

// Cutting a merged cell across rows or across columns: the cut part takes the cell's
// attributes, the rest of the span and its share of the best size; the content stays; the
// inverse gives the cell its span and best size back.
TEST(TableGrid, CuttingACellAcrossRowsOrColumnsAndBack) {
  struct TRow {
    const char* Name;
    bool Vertical;
    // Span is how many rows or columns are merged first, and At is how many of them the original
    // cell keeps. The new part begins at that offset.
    int32_t Span, At;
    bool ChangeBest;
    std::string Cut;
    // With 90 over a span of 3, one row or column is worth 30. Cutting at 1 with sharing leaves 30
    // in the cell and gives 60 to the part. Cutting at 2 without sharing gives the part 30 while
    // the cell keeps its full 90.
    int32_t PartBest, CellBest;
  };
  const TRow rows[] = {
      {"rows, best height shared", false, 3, 1, true, "1x1 1x1 1x1|1x2 1x1 1x1|. 1x1 1x1|", 60,
       30},
      {"rows, best height kept", false, 3, 2, false, "1x2 1x1 1x1|. 1x1 1x1|1x1 1x1 1x1|", 30,
       90},
      {"columns, best width shared", true, 3, 1, true, "1x1 2x1 .|1x1 1x1 1x1|1x1 1x1 1x1|", 60,
       30},
      {"columns, best width kept", true, 3, 2, false, "2x1 . 1x1|1x1 1x1 1x1|1x1 1x1 1x1|", 30,
       90},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TMainDoc main;
    TLMTableItemInfo* t = AddTable(main.Doc, 3, 3);
    TLMTableRows& g = t->GetRows();
    TLMTableCellData* cell = g.GetCell(0, 0);
    cell->AddNL(L"content", 0, 0);
    cell->SetColor(0x123456);
    g.DoMerge(0, 0, row.Vertical ? row.Span : 1, row.Vertical ? 1 : row.Span, false, nullptr);
    (row.Vertical ? cell->FBestWidth : cell->FBestHeight) = 90;
    const std::string merged = Grid(g);
    const int32_t old = row.Vertical ? g.DoSplitVert(0, 0, row.At, row.ChangeBest)
                                     : g.DoSplitHorz(0, 0, row.At, row.ChangeBest);
    EXPECT_EQ(old, 90);
    EXPECT_EQ(Grid(g), row.Cut);
    EXPECT_EQ(CheckInvariants(g), "");
    // The slot at the cut was covered until now, so a null here would mean that the split changed
    // the span without making a cell.
    TLMTableCellData* part = row.Vertical ? g.GetCell(0, row.At) : g.GetCell(row.At, 0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(row.Vertical ? part->FBestWidth : part->FBestHeight, row.PartBest);
    EXPECT_EQ(row.Vertical ? cell->FBestWidth : cell->FBestHeight, row.CellBest);
    EXPECT_EQ(part->GetCellColor(), static_cast<TColor>(0x123456));
    // The part holds a single item, as a new cell does, and the text remains item 1 of the
    // original cell.
    EXPECT_EQ(part->GetItemCount(), 1);
    EXPECT_EQ(cell->GetItemText(1), L"content");
    // The old size must be handed back because it cannot be rebuilt from the two parts: without
    // sharing they add up to 30 + 90, not 90.
    if (row.Vertical)
      g.UndoSplitVert(0, 0, row.At, old);
    else
      g.UndoSplitHorz(0, 0, row.At, old);
    EXPECT_EQ(Grid(g), merged);
    EXPECT_EQ(row.Vertical ? cell->FBestWidth : cell->FBestHeight, 90);
  }
}

}  // namespace
}  // namespace lectara::tabletest

namespace lectara::tabletest {
namespace {

// A cell document's stored position: copies keep the slot, and positions order row by row.
TEST(TableGrid, StoredCellPositionsCopyAndOrderRowByRow) {
  struct TRow {
    int32_t Row1, Col1, Row2, Col2;
    int Sign;
  };
  // The row decides before the column, so (0, 5) comes before (1, 0). The INT32 extremes rule out
  // comparing by subtraction, since their difference does not fit in 32 bits and would give the
  // wrong sign.
  const TRow rows[] = {
      {0, 0, 0, 0, 0},   {0, 1, 0, 0, 1},   {0, 5, 1, 0, -1},
      {2, 0, 1, 7, 1},   {3, 3, 3, 4, -1},  {INT32_MAX, 0, INT32_MIN, 0, 1},
      {0, INT32_MIN, 0, INT32_MAX, -1},
  };
  for (const TRow& row : rows) {
    const TLMTableStoreSubLMData a(row.Row1, row.Col1), b(row.Row2, row.Col2);
    const int32_t ab = a.Compare(&b), ba = b.Compare(&a);
    // The expression reduces a result to -1, 0 or 1, so the test depends on the sign and not on
    // the size of what Compare returns. Swapping the two positions must flip it.
    EXPECT_EQ((ab > 0) - (ab < 0), row.Sign) << row.Row1 << "," << row.Col1;
    EXPECT_EQ((ba > 0) - (ba < 0), -row.Sign);
    std::unique_ptr<TLMStoreSubLMData> copy = a.Duplicate();
    auto* same = dynamic_cast<TLMTableStoreSubLMData*>(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->Row, row.Row1);
    EXPECT_EQ(same->Col, row.Col1);
    EXPECT_EQ(a.Compare(same), 0);
  }
  // A position of another kind is not ordered against a table position.
  const TLMStoreSubLMData plain;
  // A result of 0 therefore does not prove that two positions are equal: it is also the answer for
  // null and for a position of another kind.
  EXPECT_EQ(TLMTableStoreSubLMData(1, 1).Compare(&plain), 0);
  EXPECT_EQ(TLMTableStoreSubLMData(1, 1).Compare(nullptr), 0);
}

}  // namespace
}  // namespace lectara::tabletest
