// Editing operations on cells as units: the brackets an operation sets in an editor, merging,
// unmerging and splitting the selection, clearing selected cells, rows a caller filled, and the
// cell setters (each one undo record in an editor).
#include "tables/LMTable.h"

#include <algorithm>
#include <vector>

#include "foundation/LMStr.h"
#include "layout/CLMFData.h"
#include "tables/LMTable.Undo.h"

namespace lectara {

namespace {
ILMUndoRecorder* RecorderOf(const TLMTableItemInfo& Table) {
  return Table.RecordsChanges() ? Table.GetMainLMData()->GetUndoRecorder() : nullptr;
}
}  // namespace

// ---- Brackets ----

bool TLMTableItemInfo::CanChange() {
  TCustomLMData* doc = GetMainLMData();
  ILMUndoRecorder* recorder = doc ? doc->GetUndoRecorder() : nullptr;
  return recorder && recorder->CanChange();
}

bool TLMTableItemInfo::SelectionCommandAllowed() { return !RecordsChanges() || CanChange(); }

int32_t TLMTableItemInfo::BeginModify(int32_t ItemNo) {
  int32_t data = 0;
  if (ILMUndoRecorder* recorder = RecorderOf(*this)) recorder->BeginItemModify(ItemNo, data);
  return data;
}

void TLMTableItemInfo::EndModify(int32_t ItemNo, int32_t ModifyData) {
  if (ILMUndoRecorder* recorder = RecorderOf(*this)) recorder->EndItemModify(ItemNo, ModifyData);
}

void TLMTableItemInfo::NotifyChangeEx(bool ClearRedo) {
  if (ILMUndoRecorder* recorder = RecorderOf(*this)) recorder->ChangeEx(ClearRedo);
}

void TLMTableItemInfo::SetBackLiveSpelling() {
  ILMUndoRecorder* recorder = RecorderOf(*this);
  const int32_t itemNo = recorder ? GetMyItemNo() : -1;
  if (itemNo >= 0) recorder->LaterSetBackLiveSpellingTo(itemNo, 0, false);
}

// ---- Merging, unmerging, splitting ----

bool TLMTableItemInfo::CanMergeCells(int32_t TopRow, int32_t LeftCol, int32_t ColSpan,
                                     int32_t RowSpan, bool AllowMergeRC) const {
  return FRows->CanMergeCells(TopRow, LeftCol, ColSpan, RowSpan, AllowMergeRC);
}

bool TLMTableItemInfo::CanMergeSelectedCells(bool AllowMergeRC) {
  int32_t top = 0, left = 0, cols = 0, rows = 0;
  return GetNormalizedSelectionBounds(false, top, left, cols, rows) &&
         CanMergeCells(top, left, cols, rows, AllowMergeRC);
}

void TLMTableItemInfo::MergeSelectedCells(bool AllowMergeRC) {
  int32_t top = 0, left = 0, cols = 0, rows = 0;
  if (GetNormalizedSelectionBounds(false, top, left, cols, rows) && SelectionCommandAllowed())
    MergeCells(top, left, cols, rows, AllowMergeRC);
}

void TLMTableItemInfo::UnmergeSelectedCells(bool UnmergeRows, bool UnmergeCols) {
  int32_t top = 0, left = 0, cols = 0, rows = 0;
  if (GetNormalizedSelectionBounds(true, top, left, cols, rows) && SelectionCommandAllowed())
    UnmergeCells(top, left, cols, rows, UnmergeRows, UnmergeCols);
}

namespace {
// A split of every main cell of the rectangle into Count parts across (Vertical: columns) adds
// at most, for each column (row) where cells start, Count less the smallest span starting
// there: the first split widens the other cells of that band over what it added. Refused with
// nothing changed when the grid would pass the slot limit or the document a load's slots.
void CheckSplit(const TLMTableRows& Rows, int32_t Top, int32_t Left, int32_t ColCount,
                int32_t RowCount, int32_t Count, bool Vertical) {
  const int32_t bands = Vertical ? ColCount : RowCount;
  std::vector<int32_t> minSpan(static_cast<size_t>(std::max(bands, 0)), INT32_MAX);
  for (int32_t r = Top; r < Top + RowCount; ++r)
    for (int32_t c = Left; c < Left + ColCount; ++c)
      if (const TLMTableCellData* cell = Rows.GetCell(r, c)) {
        int32_t& m = minSpan[static_cast<size_t>(Vertical ? c - Left : r - Top)];
        m = std::min(m, Vertical ? cell->FColSpan : cell->FRowSpan);
      }
  int64_t added = 0;
  for (const int32_t m : minSpan)
    if (m != INT32_MAX && m < Count) added += int64_t{Count} - m;
  Rows.CheckGridGrowth(Rows.Count() + (Vertical ? 0 : added),
                       Rows.GetColCount() + (Vertical ? added : 0));
}
}  // namespace

void TLMTableItemInfo::SplitSelectedCells(bool Vertical, int32_t Count) {
  int32_t top = 0, left = 0, cols = 0, rows = 0;
  // Fewer than 2 parts split no cell (a merged one stays merged), but the editor still closes
  // and the rectangle is selected, as after any split.
  if (!GetNormalizedSelectionBounds(true, top, left, cols, rows) || !SelectionCommandAllowed())
    return;
  CheckSplit(*FRows, top, left, cols, rows, Count, Vertical);
  UnassignChosenCell();
  int32_t added = 0;
  InTableUndoGroup(lmutTableSplit, [&] {
    added = Vertical ? FRows->SplitCellsVertically(top, left, cols, rows, Count)
                     : FRows->SplitCellsHorizontally(top, left, cols, rows, Count);
  });
  Select(top, left, rows + (Vertical ? 0 : added) - 1, cols + (Vertical ? added : 0) - 1);
  SetBackLiveSpelling();
  FState.Include(TLMTableState::lmtsModified);
  GridChanged();
}

// ---- Clearing ----

bool TLMTableCellData::CanBeCleared() {
  if (!GetLMStyle()) return true;
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    TCustomLMItemInfo* item = GetItem(i);
    if (item->StyleNo < 0) {
      if (auto* nonText = dynamic_cast<TLMNonTextItemInfo*>(item);
          nonText && nonText->DeleteProtect)
        return false;
    } else if (IsProtected(i, lmprDeleteProtect)) {
      return false;
    }
  }
  return true;
}

bool TLMTableItemInfo::CanDeletePartiallySelected() {
  if (!FOptions.Contains(lmtoEditing)) return false;
  if (!FState.Contains(TLMTableState::lmtsSelExists) || !IsInEditor()) return true;
  for (int32_t r = 0; r < GetRowCount(); ++r)
    for (int32_t c = 0; c < GetColCount(); ++c)
      if (TLMTableCellData* cell = GetCells(r, c);
          cell && IsCellSelected(r, c) && !cell->CanBeCleared())
        return false;
  return true;
}

void TLMTableItemInfo::DeletePartiallySelected() {
  if (!FState.Contains(TLMTableState::lmtsSelExists) || !CanChange()) return;
  // A cell holding a protected item keeps its content, as one the application refuses does.
  std::vector<int32_t> rows, cols;
  for (int32_t r = 0; r < GetRowCount(); ++r)
    for (int32_t c = 0; c < GetColCount(); ++c)
      if (TLMTableCellData* cell = GetCells(r, c);
          cell && IsCellSelected(r, c) && cell->CanBeCleared() && CanEditCell(r, c, true)) {
        rows.push_back(r);
        cols.push_back(c);
      }
  if (rows.empty()) return;
  // The cleared cells' objects are replaced: none may stay the document's chosen one.
  UnassignChosenCell();
  const int32_t itemNo = GetMyItemNo();
  const int32_t modifyData = BeginModify(itemNo);
  InTableUndoGroup(lmutDelete, [&] { FRows->CellsClear(rows, cols); });
  FState.Include(TLMTableState::lmtsModified);
  GridChanged();
  EndModify(itemNo, modifyData);
  SetBackLiveSpelling();
  NotifyChange();
}

void TLMTableItemInfo::DoAfterFillingRows(int32_t Row, int32_t Count) {
  if (Count <= 0 || Row < 0 || Row >= GetRowCount()) return;
  const int32_t last = static_cast<int32_t>(std::min<int64_t>(int64_t{Row} + Count, GetRowCount()));
  std::vector<int32_t> rows, cols;
  for (int32_t r = Row; r < last; ++r)
    for (int32_t c = 0; c < GetColCount(); ++c)
      if (GetCells(r, c)) {
        rows.push_back(r);
        cols.push_back(c);
      }
  if (rows.empty()) return;
  InTableUndoGroup(lmutDelete, [&] {
    // Made as the opposite of a clearing: its undo clears the filled cells, and the record that
    // undo leaves puts them back.
    const int32_t itemNo = GetUndoItemNo();
    if (auto* r = itemNo < 0
                      ? nullptr
                      : AddTableUndoInfo<TLMUndoCellsClear>(GetMainLMData(), itemNo, true, true)) {
      r->RowList = rows;
      r->ColList = cols;
      r->Flag = true;
    }
  });
  NotifyChange();
}

// ---- Cell setters ----

namespace {
// The animated background is laid out for the cells as they were.
void ResetAniBackground(TLMTableItemInfo& Table) {
  if (auto* doc = dynamic_cast<TCustomLMFormattedData*>(Table.GetMainLMData()))
    doc->ResetAniBackground();
}
}  // namespace

bool TLMTableItemInfo::EditsCell(int32_t Row, int32_t Col) {
  int32_t r = -1, c = -1;
  return GetEditedCell(r, c) && r == Row && c == Col;
}

void TLMTableItemInfo::SetCellRotationEx(int32_t ItemNo, TLMDocRotation Value, int32_t Row,
                                         int32_t Col) {
  ChangeCellIntProperty(ItemNo, "Rotation", Value, Row, Col, true, true);
  // The open editor turns its margins and places its text by the cell's turn: it follows now,
  // not when it next opens.
  if (EditsCell(Row, Col)) {
    UpdateInplacePaddings();
    UpdateInplaceVAlign();
  }
  ResetAniBackground(*this);
}

void TLMTableItemInfo::SetCellColorEx(int32_t ItemNo, TColor Value, int32_t Row, int32_t Col) {
  ChangeCellIntProperty(ItemNo, "Color", Value, Row, Col, false, false);
}

void TLMTableItemInfo::SetCellBackgroundStyleEx(int32_t ItemNo, TLMItemBackgroundStyle Value,
                                                int32_t Row, int32_t Col) {
  ChangeCellIntProperty(ItemNo, "BackgroundStyle", Value, Row, Col, false, false);
}

void TLMTableItemInfo::SetCellBorderColorEx(int32_t ItemNo, TColor Value, int32_t Row,
                                            int32_t Col) {
  ChangeCellIntProperty(ItemNo, "BorderColor", Value, Row, Col, false, false);
}

void TLMTableItemInfo::SetCellBorderLightColorEx(int32_t ItemNo, TColor Value, int32_t Row,
                                                 int32_t Col) {
  ChangeCellIntProperty(ItemNo, "BorderLightColor", Value, Row, Col, false, false);
}

void TLMTableItemInfo::SetCellVAlignEx(int32_t ItemNo, TLMCellVAlign Value, int32_t Row,
                                       int32_t Col) {
  ChangeCellIntProperty(ItemNo, "VAlign", Value, Row, Col, true, false);
  if (EditsCell(Row, Col)) UpdateInplaceVAlign();
  ResetAniBackground(*this);
}

void TLMTableItemInfo::SetCellTagEx(int32_t ItemNo, const std::wstring& Value, int32_t Row,
                                    int32_t Col) {
  ChangeCellStrProperty(ItemNo, "Tag", Value, Row, Col);
}

void TLMTableItemInfo::SetCellHintEx(int32_t ItemNo, const std::wstring& Value, int32_t Row,
                                     int32_t Col) {
  ChangeCellStrProperty(ItemNo, "Hint", Value, Row, Col);
}

void TLMTableItemInfo::SetCellBackgroundImageFileNameEx(int32_t ItemNo, const std::wstring& Value,
                                                        int32_t Row, int32_t Col) {
  ChangeCellStrProperty(ItemNo, "BackgroundImageFileName", Value, Row, Col);
}

}  // namespace lectara
