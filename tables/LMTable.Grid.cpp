// The cell grid: invariants, the covering cell of a slot, merging and unmerging, splitting,
// inserting and deleting rows and columns across merged cells, and the primitive steps with
// their inverses that undo records replay.
#include "tables/LMTable.h"

#include <algorithm>

#include "document/CLMData.LMFReader.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "tables/LMTable.Undo.h"

namespace lectara {

namespace {
[[noreturn]] void InvalidIndex() { throw ELumetraError("Invalid row or column index"); }

// The record of a recording step: nullptr without an undo item number or when nothing records.
template <class T>
T* GridUndo(const TLMTableRows& Rows, int32_t ItemNo, bool AffectSize = true,
            bool AffectWidth = true) {
  return ItemNo < 0 ? nullptr
                    : AddTableUndoInfo<T>(Rows.FMainLMData, ItemNo, AffectSize, AffectWidth);
}

// Brackets the records of one row or column insertion or deletion in the editing document.
class TModifyTerminator {
 public:
  // With no item number or no document the recorder stays null, and both ends of the bracket do
  // nothing.
  TModifyTerminator(const TLMTableRows& Rows, int32_t ItemNo)
      : FRecorder(ItemNo >= 0 && Rows.FMainLMData ? Rows.FMainLMData->GetUndoRecorder() : nullptr),
        FItemNo(ItemNo) {
    if (FRecorder) FRecorder->Do_ItemModifyTerminator(FItemNo, true);
  }
  ~TModifyTerminator() {
    if (!FRecorder) return;
    // A destructor is noexcept by default, so an exception leaving it would end the program.
    try {
      FRecorder->Do_ItemModifyTerminator(FItemNo, false);
    } catch (...) {
      // Closing while an exception passes: the exception says what went wrong.
    }
  }
  // A copy would close the same bracket a second time.
  TModifyTerminator(const TModifyTerminator&) = delete;
  TModifyTerminator& operator=(const TModifyTerminator&) = delete;

 private:
  ILMUndoRecorder* FRecorder;
  int32_t FItemNo;
};

// Whether Cell is the chosen sub-document of the grid's document (or the source of it).
bool IsChosenCell(const TLMTableRows& Rows, TLMTableCellData* Cell) {
  auto* main = dynamic_cast<TCustomLMFormattedData*>(Rows.FMainLMData);
  TCustomLMData* chosen = main ? main->GetChosenLMData() : nullptr;
  return chosen && chosen->GetSourceLMData() == Cell;
}

// Cell becomes the chosen sub-document in place of the one that left its slot, without events.
void ChooseSilently(const TLMTableRows& Rows, TLMTableCellData* Cell) {
  if (auto* main = dynamic_cast<TCustomLMFormattedData*>(Rows.FMainLMData))
    main->SilentReplaceChosenLMData(Cell);
}

}  // namespace

TLMTableRows::TLMTableRows(int32_t nRows, int32_t nCols, TCustomLMData* AMainLMData,
                           TLMTableItemInfo* ATable)
    : FMainLMData(AMainLMData), FTable(ATable) {
  Reset(nRows, nCols);
}

TLMTableRows::~TLMTableRows() { Clear(); }

void TLMTableRows::Clear() {
  // Rows are freed in order; each frees its cells.
  for (int32_t i = 0; i < Count(); ++i) delete GetRow(i);
  // The qualified call drops the pointers, which by now name freed rows. A plain Clear() here
  // would call this method again without end.
  TList::Clear();
}

// The row leaves the list before it is freed, so the list holds no dangling pointer while the
// row's cells are destroyed. DeleteAsPointer is the counterpart for a row that must live on in an
// undo record.
void TLMTableRows::Delete(int32_t Index) {
  TLMTableRow* row = GetRow(Index);
  TList::Delete(Index);
  delete row;
}

// A grid without a table answers -1, which makes GridUndo return nullptr: the same steps then run
// without leaving records.
int32_t TLMTableRows::UndoItemNo() const { return FTable ? FTable->GetUndoItemNo() : -1; }

// The table answers minimum widths for cells by GetCellMinWidth. A step here that changes what a
// cell holds calls this afterwards, so that a width measured for the old content is not used
// again.
void TLMTableRows::ForgetMinWidthOf(const TLMTableCellData* Cell) const {
  if (FTable) FTable->ForgetCellMinWidth(Cell);
}

void TLMTableRows::Reset(int32_t nRows, int32_t nCols) {
  Clear();
  SetCapacity(std::max(nRows, 0));
  for (int32_t r = 0; r < nRows; ++r) AddRow(nCols);
}

TLMTableRow* TLMTableRows::AddRow(int32_t nCols) {
  // The unique_ptr owns the row until the list has taken the pointer. If adding throws, the row is
  // freed and not leaked.
  auto row = std::make_unique<TLMTableRow>(nCols, this);
  TList::Add(row.get());
  return row.release();
}

TLMTableRow* TLMTableRows::InsertRow(int32_t Index, int32_t nCols) {
  auto row = std::make_unique<TLMTableRow>(nCols, this);
  TList::Insert(Index, row.get());
  return row.release();
}

// Takes over a row that already exists, with its cells, as when an undo puts deleted rows back.
// The row's link to its grid is set again, and the grid owns it from here on.
void TLMTableRows::InsertRowObject(int32_t Index, TLMTableRow* Row) {
  TList::Insert(Index, Row);
  Row->FRows = this;
}

bool TLMTableRows::Empty() const { return Count() == 0 || GetRow(0)->Count() == 0; }

// Row 0 speaks for the whole grid: every row must have the same number of slots, nil ones
// included. A step that adds or removes slots therefore has to do so in each row before column
// counts are relied on again.
int32_t TLMTableRows::GetColCount() const { return Count() == 0 ? 0 : GetRow(0)->Count(); }

TLMTableCellData* TLMTableRows::GetMainCell(int32_t ARow, int32_t ACol, int32_t& MRow,
                                            int32_t& MCol) const {
  // A walk made for this one call carries nothing over, so the search starts from the slot itself.
  TColumnWalk walk;
  return GetMainCell(ARow, ACol, MRow, MCol, walk);
}

// A slot holding a cell is its own answer. For a nil slot the search goes up row by row and in
// each row takes the nearest cell at or left of the column, testing whether its spans reach the
// slot. For slot (2, 2) under a cell at (0, 1) with 2 columns and 3 rows, rows 1 and 2 offer
// nothing that reaches, and row 0 does: 2 > 2 - 1 and 3 > 2 - 0. Calls sharing a Walk must go down
// one column with the grid unchanged between them.
TLMTableCellData* TLMTableRows::GetMainCell(int32_t ARow, int32_t ACol, int32_t& MRow,
                                            int32_t& MCol, TColumnWalk& Walk) const {
  MRow = ARow;
  MCol = ACol;
  TLMTableCellData* found = GetCell(ARow, ACol);
  if (!found) {
    // A cell of a row the walk for the slot above passed over that reached this slot would
    // have reached that one: only the rows below this slot down to the row above, and those
    // from the row that answered then, are looked at.
    const bool resume = Walk.Col == ACol && Walk.Row >= 0 && Walk.Row < ARow;
    // A broken grid (a nil slot no cell covers) ends at row 0 with no cell.
    for (; MRow >= 0; --MRow) {
      // From the row of the previous answer upwards nothing new can be found, so the search jumps
      // straight to the row that answered then. A previous answer of -1 ends it.
      if (resume && MRow == Walk.Row) {
        MRow = Walk.Found;
        if (MRow < 0) break;
      }
      const TLMTableRow* row = GetRow(MRow);
      // Keeps the scan inside a row shorter than the column asked for. A row without slots gives
      // -1 here and is passed over below.
      MCol = std::min(ACol, row->Count() - 1);
      while (MCol > 0 && !row->GetCell(MCol)) --MCol;
      if (MCol < 0) continue;
      TLMTableCellData* cell = row->GetCell(MCol);
      if (cell && cell->FColSpan > ACol - MCol && cell->FRowSpan > ARow - MRow) {
        found = cell;
        break;
      }
    }
    if (!found) {
      // Both are -1 together with a null result. Callers that step by the main cell's position
      // must test the cell first, as the loops below do with "cell ? mr : r".
      MRow = -1;
      MCol = -1;
    }
  }
  // The row of the answer, not of the slot, is what the next call further down the column resumes
  // from.
  Walk = {ACol, ARow, found ? MRow : -1};
  return found;
}

TLMTableCellData* TLMTableRows::GetMainCell(int32_t ARow, int32_t ACol, int32_t& MRow,
                                            int32_t& MCol, const TCellGuess& Guess) const {
  const int32_t r = Guess.Row, c = Guess.Col;
  // The guess may be out of date. Its pointer is only compared with what the slot holds now, and
  // the cell is read through the grid after they match, so a guess naming a freed cell is not
  // followed. In every other case the full search decides.
  if (Guess.Cell && !GetCell(ARow, ACol) && r >= 0 && c >= 0 && r <= ARow && c <= ACol &&
      r < Count() && c < GetRow(r)->Count() && GetCell(r, c) == Guess.Cell) {
    TLMTableCellData* cell = GetCell(r, c);
    if (cell->FColSpan > ACol - c && cell->FRowSpan > ARow - r) {
      MRow = r;
      MCol = c;
      return cell;
    }
  }
  return GetMainCell(ARow, ACol, MRow, MCol);
}

// ---- Merging ----

bool TLMTableRows::AdjustMergeRect(int32_t TopRow, int32_t LeftCol, int32_t& ColSpan,
                                   int32_t& RowSpan) const {
  // The rectangle is clipped to the grid and the clipped spans go back to the caller: in 5 rows, 4
  // rows from row 3 become 2. The sum is taken in 64 bits so that a huge span cannot wrap round.
  if (int64_t{TopRow} + RowSpan > Count()) RowSpan = Count() - TopRow;
  const int32_t slots = GetRow(TopRow)->Count();
  if (int64_t{LeftCol} + ColSpan > slots) ColSpan = slots - LeftCol;
  // One slot is no merge and is refused quietly. A span below 1 beside one of 2 or more is a
  // caller's error and throws.
  if (ColSpan < 2 && RowSpan < 2) return false;
  if (ColSpan < 1 || RowSpan < 1)
    throw ELumetraError("Parameters for cell merging are not correct");
  const TLMTableCellData* cell = GetCell(TopRow, LeftCol);
  if (!cell) return false;
  // A cell that already covers the rectangle leaves nothing to merge. The answer is false here
  // too, so false does not mean that the merge is forbidden.
  return !(cell->FRowSpan >= RowSpan && cell->FColSpan >= ColSpan);
}

// Asks whether a merge of these rows would leave the column with no cell starting in it. Nil slots
// covered from the left do not count as cells, since they give the column nothing of its own.
bool TLMTableRows::HasColWithoutCells(int32_t Col, int32_t TopRow, int32_t RowSpan) const {
  for (int32_t r = 0; r < Count(); ++r) {
    if (r >= TopRow && r < TopRow + RowSpan) continue;
    if (GetCell(r, Col)) return false;
  }
  return true;
}

bool TLMTableRows::HasRowWithoutCells(int32_t Row, int32_t LeftCol, int32_t ColSpan) const {
  const TLMTableRow* row = GetRow(Row);
  for (int32_t c = 0; c < row->Count(); ++c) {
    if (c >= LeftCol && c < LeftCol + ColSpan) continue;
    if (row->GetCell(c)) return false;
  }
  return true;
}

bool TLMTableRows::CanMergeCells(int32_t TopRow, int32_t LeftCol, int32_t ColSpan,
                                 int32_t RowSpan, bool AllowMergeRC) const {
  // The spans are by-value parameters here, so clipping them does not reach the caller.
  if (!AdjustMergeRect(TopRow, LeftCol, ColSpan, RowSpan)) return false;
  const TLMTableCellData* main = GetCell(TopRow, LeftCol);
  bool different = false;
  for (int32_t r = TopRow; r < TopRow + RowSpan; ++r)
    for (int32_t c = LeftCol; c < LeftCol + ColSpan; ++c) {
      int32_t mr = r, mc = c;
      const TLMTableCellData* cell = GetMainCell(r, c, mr, mc);
      // Each cell touched must lie wholly inside the rectangle, because a merged cell can only be
      // a rectangle itself. When columns 1 and 2 are to be merged, a cell at column 2 spanning 2
      // ends at 4, past 3, and refuses the merge.
      if (!cell || mr < TopRow || mc < LeftCol || int64_t{mr} + cell->FRowSpan > TopRow + RowSpan ||
          int64_t{mc} + cell->FColSpan > LeftCol + ColSpan)
        return false;
      if (cell != main) different = true;
    }
  if (AllowMergeRC) return different;
  // The first column and row are left out: the merged cell itself starts there. In a table of one
  // row, merging two neighbours is refused here, as the second column would be left without a
  // cell.
  if (ColSpan > 1)
    for (int32_t c = LeftCol + 1; c < LeftCol + ColSpan; ++c)
      if (HasColWithoutCells(c, TopRow, RowSpan)) return false;
  if (RowSpan > 1)
    for (int32_t r = TopRow + 1; r < TopRow + RowSpan; ++r)
      if (HasRowWithoutCells(r, LeftCol, ColSpan)) return false;
  return true;
}

void TLMTableRows::MergeCells(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan,
                              bool AllowMergeRC, bool ChangeBestWidth) {
  // Nothing to merge returns silently, while a merge that is not possible beeps. The loops of the
  // split methods rely on the silent case when a group is a single cell.
  if (!AdjustMergeRect(TopRow, LeftCol, ColSpan, RowSpan)) return;
  if (!CanMergeCells(TopRow, LeftCol, ColSpan, RowSpan, AllowMergeRC)) {
    if (FMainLMData) FMainLMData->Beep();
    return;
  }
  // The record is made and takes the old spans and width before DoMerge overwrites them. DoMerge
  // then hands it the cells that leave the grid.
  TLMUndoMerge* record = GridUndo<TLMUndoMerge>(*this, UndoItemNo());
  if (record) {
    const TLMTableCellData* cell = GetCell(TopRow, LeftCol);
    record->Row = TopRow;
    record->Col = LeftCol;
    record->OldColSpan = cell->FColSpan;
    record->OldRowSpan = cell->FRowSpan;
    record->OldBestWidth = cell->FBestWidth;
    record->NewColSpan = ColSpan;
    record->NewRowSpan = RowSpan;
  }
  DoMerge(TopRow, LeftCol, ColSpan, RowSpan, ChangeBestWidth, record);
}

void TLMTableRows::DoMerge(int32_t TopRow, int32_t LeftCol, int32_t ColSpan, int32_t RowSpan,
                           bool ChangeBestWidth, TLMUndoMerge* Record) {
  TLMTableCellData* cell = GetCell(TopRow, LeftCol);
  // The width has to be worked out first, since it is summed from the cells that the loop below
  // takes out of their slots.
  if (ChangeBestWidth) cell->FBestWidth = GetMergedBestWidth(TopRow, LeftCol, ColSpan, RowSpan);
  // Slots are taken row by row from left to right, so the contents are appended in reading order.
  // UndoMerge counts on this order to find whose items are whose.
  for (int32_t r = TopRow; r < TopRow + RowSpan; ++r)
    for (int32_t c = LeftCol; c < LeftCol + ColSpan; ++c) {
      TLMTableCellData* other = GetCell(r, c);
      if (!other || other == cell) continue;
      int32_t moved = 0;
      if (other->HasData(false)) {
        // The number of items is taken before they are drained: it is all that tells the undo how
        // many to give back. A cell without data moves none and leaves 0.
        moved = other->GetItemCount();
        cell->DrainFrom(other);
        ForgetMinWidthOf(cell);
      }
      GetRow(r)->PutCell(c, nullptr);
      // With a record the emptied cell object changes owner and waits there for the undo. Without
      // one nobody else holds it, so it is freed.
      if (Record) {
        other->MovingToUndoList(Record);
        other->State.Exclude(lmstCompletelySelected);
        Record->MergedItemsList.push_back(std::make_unique<TLMUndoMergeItem>(r, c, other, moved));
      } else {
        delete other;
      }
    }
  cell->FColSpan = ColSpan;
  cell->FRowSpan = RowSpan;
}

void TLMTableRows::UndoMerge(int32_t Row, int32_t Col, int32_t OldColSpan, int32_t OldRowSpan,
                             TLMHTMLLength OldBestWidth, TLMUndoMerge& Record) {
  TLMTableCellData* cell = GetCell(Row, Col);
  cell->FBestWidth = OldBestWidth;
  // Cells are restored last to first, so that the items of the one in hand are the tail of the
  // merged cell. With 2 items of its own, then 3 and 1 taken over, the merged cell has 6: the last
  // cell takes back index 5, the one before it indexes 2 to 4.
  while (!Record.MergedItemsList.empty()) {
    std::unique_ptr<TLMUndoMergeItem> held = std::move(Record.MergedItemsList.back());
    Record.MergedItemsList.pop_back();
    TLMUndoMergeItem& m = *held;
    GetRow(m.Row)->PutCell(m.Col, m.Cell);
    // The grid owns the cell again, so the merge item, freed at the end of this pass, must let go
    // of it.
    m.Cell = nullptr;
    TLMTableCellData* back = GetCell(m.Row, m.Col);
    back->MovingFromUndoList();
    if (m.ItemCount > 0) {
      // The merged-away cell was emptied when its items moved; they move back as they are.
      back->FItems->Clear();
      const int32_t first = cell->GetItemCount() - m.ItemCount;
      back->FirstCP = nullptr;
      back->LastCP = nullptr;
      back->CPCount = 0;
      for (int32_t i = 0; i < m.ItemCount; ++i) {
        TCustomLMItemInfo* item = cell->GetItem(first + i);
        // The item learns its document again, as the merge told it the merged cell (a table
        // in the cell would go on naming the merged cell as its document).
        TLMRawByteString text = item->ItemText;
        item->Inserting(back, text, true);
        const int32_t index = back->FItems->AddObject(text, item);
        item->Inserted(back, index);
        // A checkpoint goes with its item: out of the merged cell's chain, into the
        // restored cell's, so that neither chain names an item of the other document.
        if (TLMCPInfo* cp = item->GetCheckpoint()) {
          cell->UnlinkCheckpoint(cp, true);
          cp->ItemInfo = item;
          ++back->CPCount;
          back->UpdateCPPos(cp, back->GetItemCount() - 1);
        }
      }
      // The items now live in the restored cell. Each removal moves the next entry down to the
      // same index, so that index is removed ItemCount times.
      for (int32_t i = 0; i < m.ItemCount; ++i) cell->FItems->Delete(first);
      // Items and checkpoints have left the merged cell, so the item numbers its remaining
      // checkpoints hold are brought up to date.
      cell->UpdateCheckpointItemNos();
      ForgetMinWidthOf(cell);
      ForgetMinWidthOf(back);
    }
  }
  cell->FColSpan = OldColSpan;
  cell->FRowSpan = OldRowSpan;
}

int64_t TLMTableRows::WeighMergedWidth(int64_t Best, int64_t RowWidth) {
  // A negative width is a percentage and beats a fixed one, and the larger percentage beats the
  // smaller. From 120, a row of -30 gives -30, a later 200 changes nothing, and -50 gives -50.
  if (RowWidth < 0) return Best >= 0 || RowWidth < Best ? RowWidth : Best;
  return Best >= 0 && RowWidth > Best ? RowWidth : Best;
}

TLMHTMLLength TLMTableRows::GetMergedBestWidth(int32_t TopRow, int32_t LeftCol, int32_t ColSpan,
                                               int32_t RowSpan) const {
  int64_t best = 0;
  for (int32_t r = TopRow; r < TopRow + RowSpan; ++r) {
    // Within a row the first percentage throws away the fixed widths summed so far, and later
    // fixed ones are ignored, because the two units cannot be added: 100, -20, 50 and -10 give
    // -30.
    int64_t sum = 0;
    bool percent = false;
    for (int32_t c = LeftCol; c < LeftCol + ColSpan; ++c) {
      const TLMTableCellData* cell = GetCell(r, c);
      if (!cell || cell->FBestWidth == 0) continue;
      if (cell->FBestWidth < 0) {
        if (!percent) sum = 0;
        percent = true;
        sum += cell->FBestWidth;
      } else if (!percent) {
        sum += cell->FBestWidth;
      }
    }
    best = WeighMergedWidth(best, sum);
  }
  return SaturateToInt32(best);
}

// ---- Unmerging ----

void TLMTableRows::UnmergeCell(int32_t Row, int32_t Col, bool UnmergeRows, bool UnmergeCols) {
  const TLMTableCellData* cell = GetCell(Row, Col);
  if (!cell) return;
  // If the asked directions have a span of 1 already, there is no change and no empty undo record.
  if (!((UnmergeCols && cell->FColSpan != 1) || (UnmergeRows && cell->FRowSpan != 1))) return;
  if (auto* record = GridUndo<TLMUndoUnmerge>(*this, UndoItemNo())) {
    record->UnmergeCols = UnmergeCols;
    record->UnmergeRows = UnmergeRows;
    record->Row = Row;
    record->Col = Col;
    // Both spans and both best sizes are kept because the divisions in DoUnmerge round, and
    // multiplying back would not restore them.
    record->OldColSpan = cell->FColSpan;
    record->OldRowSpan = cell->FRowSpan;
    record->OldBestHeight = cell->FBestHeight;
    record->OldBestWidth = cell->FBestWidth;
  }
  DoUnmerge(Row, Col, UnmergeRows, UnmergeCols);
}

void TLMTableRows::UnmergeCells(int32_t TopRow, int32_t LeftCol, int32_t ColCount,
                                int32_t RowCount, bool UnmergeRows, bool UnmergeCols) {
  // Backwards, the cells that an unmerge puts to the right of and below its cell land in slots the
  // loops have already passed, so they are not visited again.
  for (int32_t r = TopRow + RowCount - 1; r >= TopRow; --r)
    for (int32_t c = LeftCol + ColCount - 1; c >= LeftCol; --c)
      UnmergeCell(r, c, UnmergeRows, UnmergeCols);
}

void TLMTableRows::DoUnmerge(int32_t Row, int32_t Col, bool UnmergeRows, bool UnmergeCols) {
  TLMTableCellData* cell = GetCell(Row, Col);
  TLMHTMLLength w = cell->FBestWidth;
  if (UnmergeCols) {
    // The width is shared evenly among the columns. A share that rounds to 0 becomes 1 or -1,
    // because 0 would mean no width at all: 2 over 3 columns gives 1, -2 gives -1, and 100 gives
    // 33.
    w = cell->FBestWidth / cell->FColSpan;
    if (w == 0) w = cell->FBestWidth > 0 ? 1 : cell->FBestWidth < 0 ? -1 : 0;
  }
  // Fills the slots to the right of the first cell of row r, up to that cell's column span, with
  // cells of one column. The span is read by the loop, so it may be reduced to 1 only afterwards.
  auto splitRow = [&](int32_t r, int32_t rowSpan) {
    TLMTableCellData* d = GetCell(r, Col);
    for (int32_t c = Col + 1; c < Col + d->FColSpan; ++c) {
      TLMTableCellData* made = new TLMTableCellData(GetRow(r));
      GetRow(r)->PutCell(c, made);
      made->AssignAttributesFrom(d, false, 1, 1);
      made->FBestWidth = w;
      made->FRowSpan = rowSpan;
    }
    d->FColSpan = 1;
    d->FBestWidth = w;
  };
  // With the columns alone parted, every new cell keeps the full row span and the rows below stay
  // nil.
  if (!UnmergeRows) {
    if (UnmergeCols) splitRow(Row, cell->FRowSpan);
    return;
  }
  // Remembered because the cell's own span is set to 1 before the last loop still needs the number
  // of rows.
  const int32_t oldRowSpan = cell->FRowSpan;
  // Rows come first: each lower row gets one cell with the full column span, which splitRow then
  // parts. A cell of 2 rows and 3 columns gains 1 cell here and 2 in each row below, 6 in all.
  for (int32_t r = Row + 1; r < Row + oldRowSpan; ++r) {
    TLMTableCellData* made = new TLMTableCellData(GetRow(r));
    GetRow(r)->PutCell(Col, made);
    made->AssignAttributesFrom(cell, true, 1, oldRowSpan);
    made->FColSpan = cell->FColSpan;
  }
  cell->FRowSpan = 1;
  // Divided after the loop above, which copies from the cell with the total row count and needs
  // the undivided height.
  cell->FBestHeight = cell->FBestHeight / oldRowSpan;
  if (UnmergeCols)
    for (int32_t r = Row; r < Row + oldRowSpan; ++r) splitRow(r, 1);
}

void TLMTableRows::UndoUnmerge(int32_t Row, int32_t Col, int32_t ColSpan, int32_t RowSpan,
                               TLMHTMLLength BestWidth, TLMStyleLength BestHeight) {
  TLMTableCellData* cell = GetCell(Row, Col);
  // A changed row span shows that the rows were parted, so the lower rows of the old rectangle are
  // emptied. After an unmerge of rows only, the slots past the first column are nil there, and
  // deleting null does nothing.
  if (RowSpan != cell->FRowSpan)
    for (int32_t r = Row + 1; r < Row + RowSpan; ++r)
      for (int32_t c = Col; c < Col + ColSpan; ++c) {
        delete GetCell(r, c);
        GetRow(r)->PutCell(c, nullptr);
      }
  // The row of the cell itself is cleared separately, as it holds extra cells only if the columns
  // were parted.
  if (ColSpan != cell->FColSpan)
    for (int32_t c = Col + 1; c < Col + ColSpan; ++c) {
      delete GetCell(Row, c);
      GetRow(Row)->PutCell(c, nullptr);
    }
  cell->FColSpan = ColSpan;
  cell->FRowSpan = RowSpan;
  cell->FBestWidth = BestWidth;
  cell->FBestHeight = BestHeight;
}

// ---- Primitive steps ----

void TLMTableRows::DoInsertRows(int32_t Row, int32_t Count) {
  const int32_t cols = GetColCount();
  for (int32_t i = 0; i < Count; ++i) InsertRow(Row + i, cols);
}

void TLMTableRows::UndoInsertRows(int32_t Row, int32_t Count) {
  // The rows below move up after each deletion, so the same index names the next inserted row.
  for (int32_t i = 0; i < Count; ++i) Delete(Row);
}

void TLMTableRows::ChangeSpan(int32_t Row, int32_t Col, int32_t NewSpan, bool IsCol) {
  TLMTableCellData* cell = GetCell(Row, Col);
  int32_t& span = IsCol ? cell->FColSpan : cell->FRowSpan;
  // Setting the same span leaves no record, so callers need not compare first. The old value must
  // be recorded before the assignment, since span refers to the field itself.
  if (span == NewSpan) return;
  if (auto* record = GridUndo<TLMUndoSpan>(*this, UndoItemNo())) {
    record->IsColSpan = IsCol;
    record->Row = Row;
    record->Col = Col;
    record->OldSpan = span;
  }
  span = NewSpan;
}

void TLMTableRows::ChangeEmptyCellStyles(int32_t Row, int32_t Col, int32_t StyleNo,
                                         int32_t ParaNo) {
  // Only the styles of the first item are recorded, not the content, so an undo cannot bring text
  // back. This step is meant for cells that hold nothing but their empty item, such as those just
  // inserted.
  if (auto* record = GridUndo<TLMUndoChangeEmptyCellStyles>(*this, UndoItemNo())) {
    const TLMTableCellData* cell = GetCell(Row, Col);
    record->Row = Row;
    record->Col = Col;
    if (cell->GetItemCount() > 0) {
      record->StyleNo = cell->GetItem(0)->StyleNo;
      record->ParaNo = cell->GetItem(0)->ParaNo;
    }
  }
  DoChangeEmptyCellStyles(Row, Col, StyleNo, ParaNo);
}

void TLMTableRows::DoChangeEmptyCellStyles(int32_t Row, int32_t Col, int32_t StyleNo,
                                           int32_t ParaNo) {
  TLMTableCellData* cell = GetCell(Row, Col);
  // The cell ends with exactly one empty item in the given styles, whatever it held before.
  cell->Clear();
  cell->AddNL(L"", StyleNo, ParaNo);
  ForgetMinWidthOf(cell);
}

void TLMTableRows::DoInsertCell(int32_t Row, int32_t Col) { GetRow(Row)->InsertNew(Col); }

void TLMTableRows::UndoInsertCell(int32_t Row, int32_t Col) {
  TLMTableRow* row = GetRow(Row);
  // The pointer is fetched before the slot goes: DeleteAsPointer takes the slot out without
  // freeing the cell.
  TLMTableCellData* cell = row->GetCell(Col);
  row->DeleteAsPointer(Col);
  delete cell;
}

void TLMTableRows::DoSpreadOverEmptyCells(int32_t Row, int32_t Col, int32_t ColSpan) {
  TLMTableRow* row = GetRow(Row);
  row->GetCell(Col)->FColSpan = ColSpan;
  // The cells to the right are freed and not kept. The undo puts plain new ones in their place, so
  // this step may be used only on cells with nothing to lose.
  for (int32_t c = Col + 1; c < Col + ColSpan; ++c) {
    delete row->GetCell(c);
    row->PutCell(c, nullptr);
  }
}

void TLMTableRows::UndoSpreadOverEmptyCells(int32_t Row, int32_t Col, int32_t ColSpan) {
  TLMTableRow* row = GetRow(Row);
  // The undo sets the span to 1 rather than to a recorded value, which holds because the step is
  // applied to cells of one column.
  row->GetCell(Col)->FColSpan = 1;
  for (int32_t c = Col + 1; c < Col + ColSpan; ++c) row->PutCell(c, new TLMTableCellData(row));
}

void TLMTableRows::DoFreeEmptyCells(int32_t Row, int32_t Col, int32_t ColCount,
                                    int32_t RowCount) {
  // Leaves nil slots, so a cell above or to the left must already span them, or the grid has slots
  // with no main cell. As with spreading, the undo makes plain new cells, not the freed ones.
  for (int32_t r = Row; r < Row + RowCount; ++r)
    for (int32_t c = Col; c < Col + ColCount; ++c) {
      delete GetCell(r, c);
      GetRow(r)->PutCell(c, nullptr);
    }
}

void TLMTableRows::UndoFreeEmptyCells(int32_t Row, int32_t Col, int32_t ColCount,
                                      int32_t RowCount) {
  for (int32_t r = Row; r < Row + RowCount; ++r)
    for (int32_t c = Col; c < Col + ColCount; ++c)
      GetRow(r)->PutCell(c, new TLMTableCellData(GetRow(r)));
}

void TLMTableRows::DoInsertEmptyCells(int32_t Row, int32_t Col, int32_t ColCount,
                                      int32_t RowCount) {
  // Moves what was at Col to the right by ColCount in these rows only. The other rows have to get
  // their slots in the same operation to keep the rows equally long.
  for (int32_t r = Row; r < Row + RowCount; ++r)
    for (int32_t i = 0; i < ColCount; ++i) GetRow(r)->InsertEmptySlot(Col);
}

void TLMTableRows::UndoInsertEmptyCells(int32_t Row, int32_t Col, int32_t ColCount,
                                        int32_t RowCount) {
  // Takes slots out without freeing, so they must be the nil ones that were inserted. Each removal
  // brings the next one to Col.
  for (int32_t r = Row; r < Row + RowCount; ++r)
    for (int32_t i = 0; i < ColCount; ++i) GetRow(r)->DeleteAsPointer(Col);
}

namespace {

// One direction of the grid: the span a cut shortens, the span the cut part keeps and the best
// size shared between the parts.
struct TSplitAxis {
  // Tells whether At names a row, which decides where the cut part goes. The member pointers below
  // let DoSplit and UndoSplit serve both directions, and they compile only as long as the best
  // height and width are both int32_t.
  bool Rows;
  int32_t TLMTableCellData::*Span;
  int32_t TLMTableCellData::*OtherSpan;
  int32_t TLMTableCellData::*Best;
};
constexpr TSplitAxis RowAxis{true, &TLMTableCellData::FRowSpan, &TLMTableCellData::FColSpan,
                             &TLMTableCellData::FBestHeight};
constexpr TSplitAxis ColAxis{false, &TLMTableCellData::FColSpan, &TLMTableCellData::FRowSpan,
                             &TLMTableCellData::FBestWidth};

// Cuts the cell at (Row, Col) at row or column At: the cut part starts there with the cell's
// attributes and a new cell's one empty item; the content stays. Answers the old best size.
int32_t DoSplit(TLMTableRows& Rows, int32_t Row, int32_t Col, int32_t At, const TSplitAxis& Axis,
                bool ChangeBest) {
  // At is a row or column of the grid strictly inside the cell, not an offset. A cell at row 2
  // with 4 rows and a best height of 80, cut at 5, gives the new part 2 + 4 - 5 = 1 row and 20.
  // With ChangeBest the cell keeps 3 rows and 60, otherwise 3 rows and 80.
  TLMTableCellData* cell = Rows.GetCell(Row, Col);
  const int32_t old = cell->*Axis.Best;
  const int32_t start = Axis.Rows ? Row : Col;
  TLMTableRow* row = Rows.GetRow(Axis.Rows ? At : Row);
  auto* made = new TLMTableCellData(row);
  made->AssignAttributesFrom(cell, true, 1, 1);
  made->*Axis.OtherSpan = cell->*Axis.OtherSpan;
  made->*Axis.Span = start + cell->*Axis.Span - At;
  made->*Axis.Best = SaturateToInt32(int64_t{cell->*Axis.Best} * (made->*Axis.Span) /
                                     (cell->*Axis.Span));
  row->PutCell(Axis.Rows ? Col : At, made);
  // Must run before the span is shortened, as it divides by the old span.
  if (ChangeBest)
    cell->*Axis.Best = SaturateToInt32(int64_t{cell->*Axis.Span - made->*Axis.Span} *
                                       (cell->*Axis.Best) / (cell->*Axis.Span));
  cell->*Axis.Span -= made->*Axis.Span;
  return old;
}

void UndoSplit(TLMTableRows& Rows, int32_t Row, int32_t Col, int32_t At, const TSplitAxis& Axis,
               int32_t OldBest) {
  TLMTableCellData* cell = Rows.GetCell(Row, Col);
  TLMTableRow* row = Rows.GetRow(Axis.Rows ? At : Row);
  const int32_t slot = Axis.Rows ? Col : At;
  TLMTableCellData* part = row->GetCell(slot);
  cell->*Axis.Best = OldBest;
  // The part still has its span here, so this must come before it is freed.
  cell->*Axis.Span += part->*Axis.Span;
  delete part;
  row->PutCell(slot, nullptr);
}

}  // namespace

TLMStyleLength TLMTableRows::DoSplitHorz(int32_t Row, int32_t Col, int32_t SplitRow,
                                         bool ChangeBestHeight) {
  return DoSplit(*this, Row, Col, SplitRow, RowAxis, ChangeBestHeight);
}

void TLMTableRows::UndoSplitHorz(int32_t Row, int32_t Col, int32_t SplitRow,
                                 TLMStyleLength OldBestHeight) {
  UndoSplit(*this, Row, Col, SplitRow, RowAxis, OldBestHeight);
}

TLMHTMLLength TLMTableRows::DoSplitVert(int32_t Row, int32_t Col, int32_t SplitCol,
                                        bool ChangeBestWidth) {
  return DoSplit(*this, Row, Col, SplitCol, ColAxis, ChangeBestWidth);
}

void TLMTableRows::UndoSplitVert(int32_t Row, int32_t Col, int32_t SplitCol,
                                 TLMHTMLLength OldBestWidth) {
  UndoSplit(*this, Row, Col, SplitCol, ColAxis, OldBestWidth);
}

void TLMTableRows::DoDeleteRows(int32_t Row, int32_t Count, TLMUndoDeleteRows* Record) {
  for (int32_t i = 0; i < Count; ++i) {
    // The same index is read each time, since the rows below move up as each one leaves.
    auto* row = GetRow(Row);
    if (Record) {
      for (int32_t c = 0; c < row->Count(); ++c)
        if (TLMTableCellData* cell = row->GetCell(c)) {
          cell->MovingToUndoList(Record);
          cell->State.Exclude(lmstCompletelySelected);
        }
      // The row leaves as it is, cells and nil slots together, and the record owns it from now on.
      // The rows are held from top to bottom.
      DeleteAsPointer(Row);
      Record->Rows.push_back(row);
    } else {
      Delete(Row);
    }
  }
}

void TLMTableRows::UndoDeleteRows(int32_t Row, TLMUndoDeleteRows& Record) {
  while (!Record.Rows.empty()) {
    // Taken from the last held row and inserted at the same index, each pushes the later ones
    // down. Held rows A and B go back as B, then A above it, which restores their order.
    TLMTableRow* row = Record.Rows.back();
    Record.Rows.pop_back();
    InsertRowObject(Row, row);
    for (int32_t c = 0; c < row->Count(); ++c)
      if (TLMTableCellData* cell = row->GetCell(c)) {
        cell->FList = row;
        cell->MovingFromUndoList();
      }
  }
}

void TLMTableRows::DoDeleteCols(int32_t Col, int32_t Count, TCustomLMUndoWithCells* Record) {
  for (int32_t r = 0; r < this->Count(); ++r) {
    TLMTableRow* row = GetRow(r);
    // From right to left, so that a removal does not shift the columns still to be removed.
    for (int32_t c = Col + Count - 1; c >= Col; --c) {
      TLMTableCellData* cell = row->GetCell(c);
      row->DeleteAsPointer(c);
      if (Record) {
        if (cell) {
          cell->MovingToUndoList(Record);
          cell->State.Exclude(lmstCompletelySelected);
        }
        // Nil slots are recorded too. Each row thus adds exactly Count entries, which
        // UndoDeleteCols needs to share the list out evenly.
        Record->CellsList.push_back(cell);
      } else {
        delete cell;
      }
    }
  }
}

void TLMTableRows::UndoDeleteCols(int32_t Col, TCustomLMUndoWithCells& Record) {
  const int32_t rows = Count();
  if (rows == 0) return;
  // The list is cut into equal parts by the present number of rows: 6 entries over 3 rows are 2
  // columns. This holds only if the grid has the same rows as when the columns were deleted.
  const size_t perRow = Record.CellsList.size() / static_cast<size_t>(rows);
  size_t k = 0;
  for (int32_t r = 0; r < rows; ++r)
    for (size_t i = 0; i < perRow; ++i, ++k) {
      // Held from the rightmost removed column to the leftmost: inserting each at Col keeps
      // their order.
      TLMTableCellData* cell = Record.CellsList[k];
      // The entry is emptied before the grid takes the cell, so that the two do not both hold it.
      Record.CellsList[k] = nullptr;
      GetRow(r)->InsertCell(Col, cell);
      if (cell) cell->MovingFromUndoList();
    }
  Record.CellsList.clear();
}

void TLMTableRows::DoCellsClear(const std::vector<int32_t>& RowList,
                                const std::vector<int32_t>& ColList,
                                TCustomLMUndoWithCells* Record) {
  // The lists are read in pairs, one slot each, and a pair naming a nil slot is skipped without
  // leaving an entry in the record.
  for (size_t i = 0; i < RowList.size() && i < ColList.size(); ++i) {
    const int32_t r = RowList[i], c = ColList[i];
    TLMTableCellData* old = GetCell(r, c);
    if (!old) continue;
    // Both styles are read while the content is still there. The emptied cell gets them, so typing
    // goes on in the look of the old text.
    const int32_t styleNo = old->GetFirstTextStyleNo(true);
    const int32_t paraNo = old->GetFirstParaStyleNo();
    // With no undo to serve, the cell object stays in its slot and only its content goes.
    if (!Record) {
      old->Clear();
      old->AddNL(L"", styleNo, paraNo);
      ForgetMinWidthOf(old);
      continue;
    }
    // The cell leaves for the record without its selection; the one taking its place is the
    // chosen one where it was, so that nothing chooses a cell outside the grid.
    const bool chosen = IsChosenCell(*this, old);
    old->Deselect(nullptr, true);
    auto* made = new TLMTableCellData(GetRow(r));
    made->AssignAttributesFrom(old, true, 1, 1);
    made->AssignCoordsFrom(old);
    made->FColSpan = old->FColSpan;
    made->FRowSpan = old->FRowSpan;
    // A new cell starts with an empty item of its own, which is removed so that the one added
    // next, in the old cell's styles, is the only one.
    made->Clear();
    made->AddNL(L"", styleNo, paraNo);
    old->MovingToUndoList(Record);
    old->State.Exclude(lmstCompletelySelected);
    GetRow(r)->PutCell(c, made);
    Record->CellsList.push_back(old);
    if (chosen) ChooseSilently(*this, made);
  }
}

void TLMTableRows::UndoCellsClear(const std::vector<int32_t>& RowList,
                                  const std::vector<int32_t>& ColList,
                                  TCustomLMUndoWithCells& Record) {
  // The cells were held in the order of the listed slots that held a cell.
  size_t k = 0;
  for (size_t i = 0; i < RowList.size() && i < ColList.size() && k < Record.CellsList.size(); ++i) {
    const int32_t r = RowList[i], c = ColList[i];
    TLMTableCellData* now = GetCell(r, c);
    // Skips as DoCellsClear did, and k moves on only for slots holding a cell. That keeps the held
    // cells matched with their slots.
    if (!now) continue;
    TLMTableCellData* held = Record.CellsList[k];
    Record.CellsList[k++] = nullptr;
    const bool chosen = IsChosenCell(*this, now);
    GetRow(r)->PutCell(c, held);
    held->MovingFromUndoList();
    if (chosen) ChooseSilently(*this, held);
    // Freed last: until the held cell has been chosen in its place, the document may still refer
    // to this one.
    delete now;
  }
  Record.CellsList.clear();
}

void TLMTableRows::MoveCellsToUndoList(int32_t TopRow, int32_t LeftCol, int32_t ColCount,
                                       int32_t RowCount, TObject* UndoInfo) {
  // The cells stay in their slots and are only told that they belong to an undo record now. The
  // rectangle may reach past the grid, and the excess is ignored.
  for (int32_t r = TopRow; r < TopRow + RowCount && r < Count(); ++r) {
    TLMTableRow* row = GetRow(r);
    for (int32_t c = LeftCol; c < LeftCol + ColCount && c < row->Count(); ++c)
      if (TLMTableCellData* cell = row->GetCell(c)) cell->MovingToUndoList(UndoInfo);
  }
}

void TLMTableRows::MoveCellsFromUndoList(int32_t TopRow, int32_t LeftCol, int32_t ColCount,
                                         int32_t RowCount) {
  for (int32_t r = TopRow; r < TopRow + RowCount && r < Count(); ++r) {
    TLMTableRow* row = GetRow(r);
    for (int32_t c = LeftCol; c < LeftCol + ColCount && c < row->Count(); ++c)
      if (TLMTableCellData* cell = row->GetCell(c)) {
        // The link to the row is set before the cell is told it is back, as in UndoDeleteRows.
        cell->FList = row;
        cell->MovingFromUndoList();
      }
  }
}

void TLMTableRows::CellsClear(const std::vector<int32_t>& RowList,
                              const std::vector<int32_t>& ColList) {
  // Made first because DoCellsClear chooses its way by it: with a record the cells are replaced
  // and kept, without one they are emptied in place.
  auto* record = GridUndo<TLMUndoCellsClear>(*this, UndoItemNo());
  if (record) {
    record->RowList = RowList;
    record->ColList = ColList;
  }
  DoCellsClear(RowList, ColList, record);
}

// ---- Rows and columns ----

namespace {
bool GridSizeFits(int64_t Rows, int64_t Cols) {
  // Rows without columns are objects too: each count is bounded on its own.
  return Rows <= LMTableMaxSlots && Cols <= LMTableMaxSlots && Rows * Cols <= LMTableMaxSlots;
}
}  // namespace

void TLMTableRows::CheckGridSize(int64_t Rows, int64_t Cols) {
  if (!GridSizeFits(Rows, Cols)) InvalidIndex();
}

bool TLMTableRows::GridGrowthFits(int64_t Rows, int64_t Cols) const {
  if (!GridSizeFits(Rows, Cols)) return false;
  // The slots the change would add: from 3 by 4 to 5 by 4 it is 20 - 12 = 8. A grid that does not
  // grow needs no look at the document.
  const int64_t added = Rows * Cols - int64_t{Count()} * GetColCount();
  // The flag first: a reader fills its tables outside the document, row by row.
  if (added <= 0 || !FMainLMData || !FTable->FState.Contains(TLMTableState::lmtsInserted) ||
      FTable->GetMyItemNo() < 0)
    return true;
  return LMFTableSlotsFit(*FMainLMData, added);
}

void TLMTableRows::CheckGridGrowth(int64_t Rows, int64_t Cols) const {
  if (!GridGrowthFits(Rows, Cols)) InvalidIndex();
}

void TLMTableRows::CheckInsertRows(int32_t Index, int32_t Count, int32_t CopyIndex) const {
  const int32_t rows = this->Count();
  // An Index equal to the number of rows appends. A CopyIndex of -1 means that no row is copied,
  // and a Count of 0 passes as a request for nothing.
  if (Index < 0 || Index > rows || CopyIndex < -1 || CopyIndex >= rows || Count < 0)
    InvalidIndex();
  CheckGridSize(int64_t{rows} + Count, GetColCount());
}

void TLMTableRows::CheckInsertCols(int32_t Index, int32_t Count, int32_t CopyIndex) const {
  const int32_t cols = GetColCount();
  if (Index < 0 || Index > cols || CopyIndex < -1 || CopyIndex >= cols || Count < 0)
    InvalidIndex();
  CheckGridSize(this->Count(), int64_t{cols} + Count);
}

void TLMTableRows::CheckDeleteRows(int32_t Index, int32_t Count) const {
  const int32_t rows = this->Count();
  // From row 0 a Count above the number of rows is refused, while from a later row DeleteRows cuts
  // it down: with 5 rows, 10 from row 3 become 2, but 6 from row 0 throw.
  if (Index < 0 || Index >= rows || Count < 1 || (Index == 0 && Count > rows)) InvalidIndex();
}

void TLMTableRows::CheckDeleteCols(int32_t Index, int32_t Count) const {
  const int32_t cols = GetColCount();
  if (Index < 0 || Index >= cols || Count < 1 || (Index == 0 && Count > cols)) InvalidIndex();
}

namespace {
// A step of an insertion or deletion that leaves something to undo: a record of class T
// filled by Fill, then the step.
template <class T, class Fill>
void Recorded(const TLMTableRows& Rows, int32_t ItemNo, Fill&& F) {
  // The record is filled here and the caller does the step afterwards, so F must not depend on the
  // step's result. When nothing records, F is not run, so it may do nothing but fill the record.
  if (T* record = GridUndo<T>(Rows, ItemNo)) F(*record);
}
}  // namespace

void TLMTableRows::InsertCols(int32_t Index, int32_t Count, int32_t CopyIndex,
                              bool ChangeBestWidth) {
  // Refuses before the first change, so a bad index leaves both the grid and the undo list alone.
  CheckInsertCols(Index, Count, CopyIndex);
  if (Count == 0) return;
  const int32_t cols = GetColCount();
  const int32_t itemNo = UndoItemNo();
  // Lives until the method returns, or is left by an exception, and so encloses the records of
  // every step below.
  TModifyTerminator terminator(*this, itemNo);
  auto insertEmpty = [&](int32_t Row, int32_t RowCount) {
    Recorded<TLMUndoInsertEmptyCell>(*this, itemNo, [&](TLMUndoInsertEmptyCell& u) {
      u.Row = Row;
      u.Col = Index;
      u.ColCount = Count;
      u.RowCount = RowCount;
    });
    DoInsertEmptyCells(Row, Index, Count, RowCount);
  };
  // Flags the rows in which a cell starting left of Index reaches across it. Such a cell is
  // widened and its rows get nil slots, the other rows get new cells. Appending after the last
  // column crosses nothing.
  std::vector<char> spanned(static_cast<size_t>(this->Count()), 0);
  if (Index != cols)
    for (int32_t r = this->Count() - 1; r >= 0;) {
      int32_t mr = 0, mc = 0;
      TLMTableCellData* cell = GetMainCell(r, Index, mr, mc);
      if (cell && mc < Index) {
        for (int32_t k = mr; k < mr + cell->FRowSpan; ++k) spanned[static_cast<size_t>(k)] = 1;
        // A cell at column 1 with a span of 3, crossed at Index 2 by 2 new columns, gets a span of
        // 5. The loop then jumps above its first row, so a cell of several rows is widened once.
        ChangeSpan(mr, mc, cell->FColSpan + Count, true);
      }
      r = (cell ? mr : r) - 1;
    }
  for (int32_t r = 0; r < this->Count();) {
    if (spanned[static_cast<size_t>(r)]) {
      insertEmpty(r, 1);
      ++r;
      continue;
    }
    // CopyIndex needs no shift here, because this row has not got its new slots yet. The pointer
    // stays good after they are inserted, while the index may not.
    TLMTableCellData* src = CopyIndex >= 0 ? GetCell(r, CopyIndex) : nullptr;
    // The source gives up part of its width before its attributes are copied to the new cells. A
    // width of 90 in one column with 2 new columns becomes 90 * 1 / (2 + 1) = 30.
    if (src && ChangeBestWidth)
      FTable->SetCellBestWidthEx(itemNo,
                                 SaturateToInt32(int64_t{src->FBestWidth} * src->FColSpan /
                                                 (int64_t{Count} + src->FColSpan)),
                                 r, CopyIndex);
    // The new cells reach down with the source only over rows that no widened cell crosses:
    // a flagged row already covers the new columns.
    int32_t span = 1;
    if (src)
      while (span < src->FRowSpan && r + span < this->Count() &&
             !spanned[static_cast<size_t>(r + span)])
        ++span;
    // Each new cell goes in at Index and pushes the previous one right. They are alike, so the
    // order does not matter.
    for (int32_t i = 0; i < Count; ++i) {
      Recorded<TLMUndoInsertTableCell>(*this, itemNo, [&](TLMUndoInsertTableCell& u) {
        u.Row = r;
        u.Col = Index;
      });
      DoInsertCell(r, Index);
      if (src) {
        FTable->AssignCellAttributes(itemNo, r, Index, src, true, src->FColSpan, 1);
        ChangeEmptyCellStyles(r, Index, src->GetFirstTextStyleNo(true), src->GetFirstParaStyleNo());
        ChangeSpan(r, Index, span, false);
      }
    }
    // The new cells reach down over these rows, which need nil slots for them. The rows are then
    // skipped, as they now have their full number of slots.
    if (span > 1) insertEmpty(r + 1, span - 1);
    r += span;
  }
}

void TLMTableRows::InsertRows(int32_t Index, int32_t Count, int32_t CopyIndex,
                              bool ChangeBestHeight) {
  CheckInsertRows(Index, Count, CopyIndex);
  if (Count == 0) return;
  const int32_t rows = this->Count();
  const int32_t cols = GetColCount();
  const int32_t itemNo = UndoItemNo();
  TModifyTerminator terminator(*this, itemNo);
  std::vector<char> spanned(static_cast<size_t>(cols), 0);
  // The same search as in InsertCols, turned round: it flags the columns where a cell from above
  // reaches across Index, and lengthens each such cell once.
  if (Index != rows)
    for (int32_t c = cols - 1; c >= 0;) {
      int32_t mr = 0, mc = 0;
      TLMTableCellData* cell = GetMainCell(Index, c, mr, mc);
      if (cell && mr < Index) {
        for (int32_t k = mc; k < mc + cell->FColSpan; ++k) spanned[static_cast<size_t>(k)] = 1;
        ChangeSpan(mr, mc, cell->FRowSpan + Count, false);
      }
      c = (cell ? mc : c) - 1;
    }
  // Rows at or below Index are about to move down, and the source with them: CopyIndex 2 with 3
  // rows inserted at 2 becomes 5. A CopyIndex of -1 stays as it is.
  if (CopyIndex >= Index) CopyIndex += Count;
  Recorded<TLMUndoInsertTableRows>(*this, itemNo, [&](TLMUndoInsertTableRows& u) {
    u.Row = Index;
    u.Count = Count;
  });
  // Unlike a column insertion, this fills the new rows with cells everywhere. Those lying under a
  // lengthened or widened cell are taken out again in the loop below.
  DoInsertRows(Index, Count);
  if (CopyIndex != -1)
    for (int32_t r = Index; r < Index + Count; ++r) {
      FTable->SetRowVAlignEx(itemNo, GetRow(CopyIndex)->FVAlign, r);
      FTable->SetRowKeepTogetherEx(itemNo, GetRow(CopyIndex)->FKeepTogether, r);
    }
  for (int32_t c = 0; c < cols;) {
    if (spanned[static_cast<size_t>(c)]) {
      // The lengthened cell already covers this column of the new rows. The cells just made there
      // have to go, or two cells would claim the same slots.
      Recorded<TLMUndoFreeEmptyCell>(*this, itemNo, [&](TLMUndoFreeEmptyCell& u) {
        u.Row = Index;
        u.Col = c;
        u.ColSpan = 1;
        u.RowSpan = Count;
      });
      DoFreeEmptyCells(Index, c, 1, Count);
      ++c;
      continue;
    }
    TLMTableCellData* src = CopyIndex >= 0 ? GetCell(CopyIndex, c) : nullptr;
    // Nothing is copied when no source was asked for or the source row has a nil slot here; the
    // new cells stay as they were made.
    if (!src) {
      ++c;
      continue;
    }
    if (ChangeBestHeight)
      FTable->SetCellBestHeightEx(itemNo,
                                  SaturateToInt32(int64_t{src->FBestHeight} * src->FRowSpan /
                                                  (int64_t{Count} + src->FRowSpan)),
                                  CopyIndex, c);
    // The new cells widen with the source only over columns no lengthened cell crosses.
    int32_t span = 1;
    while (span < src->FColSpan && c + span < cols && !spanned[static_cast<size_t>(c + span)])
      ++span;
    // Each inserted row gets its own copy of the source, one row high. A source of several columns
    // is followed by spreading the new cell over its neighbours, which are still empty.
    for (int32_t r = Index; r < Index + Count; ++r) {
      FTable->AssignCellAttributes(itemNo, r, c, src, true, 1, src->FRowSpan);
      ChangeEmptyCellStyles(r, c, src->GetFirstTextStyleNo(true), src->GetFirstParaStyleNo());
      if (span > 1) {
        Recorded<TLMUndoSpreadOverEmptyCells>(*this, itemNo, [&](TLMUndoSpreadOverEmptyCells& u) {
          u.Row = r;
          u.Col = c;
          u.ColSpan = span;
        });
        DoSpreadOverEmptyCells(r, c, span);
      }
    }
    c += span;
  }
}

void TLMTableRows::DeleteRows(int32_t Index, int32_t Count, bool DecreaseHeight) {
  CheckDeleteRows(Index, Count);
  const int32_t rows = this->Count();
  Count = std::min(Count, rows - Index);
  const int32_t cols = GetColCount();
  const int32_t last = Index + Count - 1;
  const int32_t itemNo = UndoItemNo();
  TModifyTerminator terminator(*this, itemNo);
  // Cells that start inside the deleted rows and reach below them are cut.
  for (int32_t c = cols - 1; c >= 0;) {
    int32_t mr = 0, mc = 0;
    TLMTableCellData* cell = GetMainCell(last, c, mr, mc);
    // Looks at the last deleted row, where a cell reaching below must show. For rows 1 and 2
    // deleted, a cell at row 2 with 3 rows is cut at row 3: the new part keeps 2 rows, and the
    // content goes with the part being deleted.
    if (cell && mr >= Index && mr + cell->FRowSpan - 1 > last) {
      // The record is added before the cut but filled after it, since the old best height is known
      // only from DoSplitHorz.
      auto* u = GridUndo<TLMUndoCellSpitHorz>(*this, itemNo, true, false);
      const TLMStyleLength old = DoSplitHorz(mr, mc, Index + Count, false);
      if (u) {
        u->Row = mr;
        u->Col = mc;
        u->Row2 = Index + Count;
        u->OldBestHeight = old;
      }
    }
    c = (cell ? mc : c) - 1;
  }
  // Cells that start above and reach into them are shortened.
  for (int32_t c = cols - 1; c >= 0;) {
    int32_t mr = 0, mc = 0;
    TLMTableCellData* cell = GetMainCell(Index, c, mr, mc);
    if (cell && mr < Index) {
      // A cell reaching past the block loses Count rows, one ending inside it keeps those above.
      // With rows 3 and 4 deleted, a cell at row 1 loses 2 of 5 rows and keeps 3, but with 3 rows
      // it keeps 2.
      const int32_t newSpan =
          mr + cell->FRowSpan - 1 > last ? cell->FRowSpan - Count : Index - mr;
      // Uses the old span as divisor, so it has to come before ChangeSpan.
      if (DecreaseHeight)
        FTable->SetCellBestHeightEx(
            itemNo, SaturateToInt32(int64_t{cell->FBestHeight} * newSpan / cell->FRowSpan), mr, mc);
      ChangeSpan(mr, mc, newSpan, false);
    }
    c = (cell ? mc : c) - 1;
  }
  // Added after the cuts and shortenings, when no cell crosses the edge of the block any more and
  // its rows can leave whole. Records are undone in reverse, so the rows are back before the spans
  // are.
  auto* record = GridUndo<TLMUndoDeleteRows>(*this, itemNo);
  if (record) {
    record->Row = Index;
    record->Count = Count;
  }
  DoDeleteRows(Index, Count, record);
}

void TLMTableRows::DeleteCols(int32_t Index, int32_t Count, bool DecreaseWidth) {
  CheckDeleteCols(Index, Count);
  const int32_t cols = GetColCount();
  Count = std::min(Count, cols - Index);
  const int32_t last = Index + Count - 1;
  const int32_t itemNo = UndoItemNo();
  TModifyTerminator terminator(*this, itemNo);
  // As in DeleteRows, cells starting in the deleted columns and reaching past them are cut first.
  // The part to the right survives as an empty cell with the attributes of the old one.
  for (int32_t r = this->Count() - 1; r >= 0;) {
    int32_t mr = 0, mc = 0;
    TLMTableCellData* cell = GetMainCell(r, last, mr, mc);
    if (cell && mc >= Index && mc + cell->FColSpan - 1 > last) {
      auto* u = GridUndo<TLMUndoCellSpitVert>(*this, itemNo);
      const TLMHTMLLength old = DoSplitVert(mr, mc, Index + Count, false);
      if (u) {
        u->Row = mr;
        u->Col = mc;
        u->Col2 = Index + Count;
        u->OldBestWidth = old;
      }
    }
    r = (cell ? mr : r) - 1;
  }
  for (int32_t r = this->Count() - 1; r >= 0;) {
    int32_t mr = 0, mc = 0;
    TLMTableCellData* cell = GetMainCell(r, Index, mr, mc);
    if (cell && mc < Index) {
      // With columns 2 to 4 deleted, a cell at column 0 spanning 4 ends inside the block and keeps
      // 2 - 0 = 2. One spanning 6 reaches past it and keeps 6 - 3 = 3.
      const int32_t newSpan =
          mc + cell->FColSpan - 1 > last ? cell->FColSpan - Count : Index - mc;
      if (DecreaseWidth)
        FTable->SetCellBestWidthEx(
            itemNo, SaturateToInt32(int64_t{cell->FBestWidth} * newSpan / cell->FColSpan), mr, mc);
      ChangeSpan(mr, mc, newSpan, true);
    }
    r = (cell ? mr : r) - 1;
  }
  // By now the deleted columns hold only whole cells and nil slots of cells that shrink or leave,
  // so DoDeleteCols can take the slots one by one.
  auto* record = GridUndo<TLMUndoDeleteCols>(*this, itemNo);
  if (record) {
    record->Col = Index;
    record->Count = Count;
  }
  DoDeleteCols(Index, Count, record);
}

// ---- Splitting ----

int32_t TLMTableRows::SplitCellVertically(int32_t Row, int32_t Col, int32_t Count) {
  // Answers how many columns the grid gained, which the callers need to follow the selection. A
  // nil slot or fewer than 2 parts changes nothing.
  if (Count <= 1 || !GetCell(Row, Col)) return 0;
  int32_t s = GetCell(Row, Col)->FColSpan;
  // A merged cell is first parted into its s columns, and those are used before new ones are
  // added. If there are exactly as many as asked for, the work is done.
  if (s > 1) UnmergeCell(Row, Col, false, true);
  if (s == Count) return 0;
  if (s > Count) {
    int32_t right = Col + s;
    // More columns than parts: they are merged again in groups from the right, each taking the
    // rounded-down share of what is left. Seven columns in 3 parts become 2 and 2 from the right,
    // then 3.
    while (Count > 0 && s > 0) {
      const int32_t w = s / Count;
      const int32_t left = right - w;
      MergeCells(Row, left, w, GetCell(Row, left)->FRowSpan, true, true);
      right = left;
      --Count;
      s -= w;
    }
    return 0;
  }
  const int32_t added = Count - s;
  int32_t remaining = Count;
  const int32_t rowSpan = GetCell(Row, Col)->FRowSpan;
  // Fewer columns than parts: each one is divided, the rightmost first, so that insertions do not
  // shift those still to come. Two columns in 5 parts take 2 and 3, which adds 3 columns to the
  // grid.
  for (int32_t k = s - 1; k >= 0; --k) {
    const int32_t col = Col + k;
    const int32_t b = remaining / (k + 1);
    if (b > 1) {
      InsertCols(col + 1, b - 1, col, true);
      // Only the split cell's rows keep the new cells: the others merge back over them.
      for (int32_t r = 0; r < this->Count();) {
        if (r >= Row && r < Row + rowSpan) {
          ++r;
          continue;
        }
        int32_t mr = 0, mc = 0;
        TLMTableCellData* cell = GetMainCell(r, col, mr, mc);
        int32_t er = 0, ec = 0;
        TLMTableCellData* endCell = GetMainCell(r, col + b - 1, er, ec);
        // If both ends have the same main cell, InsertCols has already widened it over the new
        // columns. Otherwise everything from the first cell to the end of the last is merged.
        if (cell && endCell && cell != endCell) {
          const int32_t span = ec + endCell->FColSpan - mc;
          MergeCells(mr, mc, span, cell->FRowSpan, true, true);
        }
        // Goes on below the cell just handled, whose row span is read again from the grid after
        // the merge.
        r = (cell ? mr + GetCell(mr, mc)->FRowSpan : r + 1);
      }
    }
    remaining -= b;
  }
  return added;
}

int32_t TLMTableRows::SplitCellHorizontally(int32_t Row, int32_t Col, int32_t Count) {
  if (Count <= 1 || !GetCell(Row, Col)) return 0;
  int32_t s = GetCell(Row, Col)->FRowSpan;
  if (s > 1) UnmergeCell(Row, Col, true, false);
  if (s == Count) return 0;
  if (s > Count) {
    int32_t bottom = Row + s;
    // The groups are formed from the bottom up by the same shares as in SplitCellVertically.
    while (Count > 0 && s > 0) {
      const int32_t h = s / Count;
      const int32_t top = bottom - h;
      MergeCells(top, Col, GetCell(top, Col)->FColSpan, h, true, true);
      bottom = top;
      --Count;
      s -= h;
    }
    return 0;
  }
  const int32_t added = Count - s;
  int32_t remaining = Count;
  const int32_t colSpan = GetCell(Row, Col)->FColSpan;
  // From the lowest row upwards, since the rows inserted below one do not move those above it.
  for (int32_t k = s - 1; k >= 0; --k) {
    const int32_t row = Row + k;
    const int32_t b = remaining / (k + 1);
    if (b > 1) {
      InsertRows(row + 1, b - 1, row, true);
      // Columns outside the split cell must look as before, so there the new rows are merged back
      // into the cell beside the split.
      for (int32_t c = 0; c < GetColCount();) {
        if (c >= Col && c < Col + colSpan) {
          ++c;
          continue;
        }
        int32_t mr = 0, mc = 0;
        TLMTableCellData* cell = GetMainCell(row, c, mr, mc);
        int32_t er = 0, ec = 0;
        TLMTableCellData* endCell = GetMainCell(row + b - 1, c, er, ec);
        if (cell && endCell && cell != endCell) {
          const int32_t span = er + endCell->FRowSpan - mr;
          MergeCells(mr, mc, cell->FColSpan, span, true, true);
        }
        c = (cell ? mc + GetCell(mr, mc)->FColSpan : c + 1);
      }
    }
    remaining -= b;
  }
  return added;
}

int32_t TLMTableRows::SplitCellsVertically(int32_t TopRow, int32_t LeftCol, int32_t ColCount,
                                           int32_t RowCount, int32_t Count) {
  int32_t added = 0;
  // Columns go from right to left because a split adds columns to the right. Within a column the
  // first split merges the other rows back over the new columns, and later splits use those up:
  // two stacked cells in 3 parts add 2 columns, not 4.
  for (int32_t c = LeftCol + ColCount - 1; c >= LeftCol; --c)
    for (int32_t r = TopRow; r < TopRow + RowCount; ++r)
      if (GetCell(r, c)) added += SplitCellVertically(r, c, Count);
  return added;
}

int32_t TLMTableRows::SplitCellsHorizontally(int32_t TopRow, int32_t LeftCol, int32_t ColCount,
                                             int32_t RowCount, int32_t Count) {
  int32_t added = 0;
  // From the bottom row up, as added rows push down what lies below. The sum counts the rows
  // really added, which is less than one split per cell would suggest when cells share a row.
  for (int32_t r = TopRow + RowCount - 1; r >= TopRow; --r)
    for (int32_t c = LeftCol; c < LeftCol + ColCount; ++c)
      if (GetCell(r, c)) added += SplitCellHorizontally(r, c, Count);
  return added;
}

// ---- Column measures ----

std::vector<int32_t> TLMTableRows::GetColMinWidths(const TLMScreenAndDevice* sad,
                                                  TCanvas* Canvas) const {
  const int32_t cols = GetColCount();
  std::vector<int32_t> w(static_cast<size_t>(std::max(cols, 0)), 0);
  // Cells spanning several columns are left out, as their width belongs to no single column. A
  // column with none but such cells gets 0.
  for (int32_t r = 0; r < Count(); ++r)
    for (int32_t c = 0; c < cols; ++c)
      if (TLMTableCellData* cell = GetCell(r, c); cell && cell->FColSpan <= 1)
        w[static_cast<size_t>(c)] =
            std::max(w[static_cast<size_t>(c)], FTable->GetCellMinWidth(cell, sad, Canvas));
  return w;
}

TLMHTMLLength TLMTableRows::GetColBestWidth(int32_t Col) const {
  TLMHTMLLength w = 0;
  for (int32_t r = 0; r < Count(); ++r)
    if (const TLMTableCellData* cell = GetCell(r, Col))
      if (cell->FColSpan <= 1) {
        // One percentage in the column makes the whole answer 0, even if other cells name fixed
        // widths; GetColPercentWidth deals with percentages.
        if (cell->FBestWidth < 0) return 0;
        w = std::max(w, cell->FBestWidth);
      }
  return w;
}

int32_t TLMTableRows::GetColPercentWidth(int32_t Col, int32_t TableWidth) const {
  // The largest percentage in the column wins: -25 in a table 400 wide gives 100. The product is
  // formed in 64 bits, and 0 means that no single-column cell has a percentage.
  int64_t w = 0;
  for (int32_t r = 0; r < Count(); ++r)
    if (const TLMTableCellData* cell = GetCell(r, Col))
      if (cell->FColSpan <= 1 && cell->FBestWidth < 0)
        w = std::max(w, -int64_t{cell->FBestWidth} * TableWidth / 100);
  return SaturateToInt32(w);
}

bool TLMTableRows::IsPercentCol(int32_t Col) const {
  for (int32_t r = 0; r < Count(); ++r) {
    int32_t mr = 0, mc = 0;
    const TLMTableCellData* cell = GetMainCell(r, Col, mr, mc);
    if (!cell || cell->FBestWidth >= 0) continue;
    // A cell's percentage is counted for the last column it covers, so one at column 1 spanning 3
    // marks column 3 and not 1 or 2.
    if (mc + cell->FColSpan - 1 == Col) return true;
  }
  return false;
}

}  // namespace lectara
