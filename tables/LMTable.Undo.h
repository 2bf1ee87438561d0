// The table's undo records. A table in an editing document records every change of its own,
// a row's or a cell's properties and every step of a grid edit. A record keeps the table's
// item number, never the table: it finds the table that stands there when it is undone. Its
// undo first records its opposite into the list the document records into then (the redo
// list while undoing), so one class serves both directions; structural records carry a Flag
// (False: made by the edit, undone by the inverse step; True: the opposite, which repeats
// the step). Records that hold rows, cells or pictures own them until they hand them back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "layout/LMUndo.h"
#include "tables/LMTable.h"

namespace lectara {

// The list the document records into now, nullptr when it records nothing (no editor, the
// undo limit 0, or no sequence open).
TLMUndoList* TableUndoListOf(TCustomLMData* LMData);

// A record of class T added to that list's last group with the table's item number and the
// size flags, answered for the caller to fill in; nullptr when nothing records.
template <class T>
T* AddTableUndoInfo(TCustomLMData* LMData, int32_t ItemNo, bool AffectSize, bool AffectWidth) {
  TLMUndoList* list = TableUndoListOf(LMData);
  if (!list) return nullptr;
  auto info = std::make_unique<T>();
  info->Action = lmuModifyItem;
  info->ItemNo = ItemNo;
  info->AffectSize = AffectSize;
  info->AffectWidth = AffectWidth;
  return list->Add(std::move(info));
}

// A table record's own class as the class of its opposite.
template <class Self, class Base = TLMUndoModifyItemProps>
class TLMTableUndo : public Base {
 public:
  TLMUndoInfoClass GetOppositeClass() override { return MakeUndoInfo<Self>; }
};

// ---- Properties ----

// A cell's property record: undone on the cell that stands at (Row, Col) then, whatever
// object that is.
template <class Self, class Base>
class TLMUndoCellProperty : public TLMTableUndo<Self, Base> {
 public:
  int32_t Row = -1, Col = -1;
  void SetOppositeUndoInfoProps(TLMUndoModifyItemProps* UndoInfo) override;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoModifyCellIntProperty
    : public TLMUndoCellProperty<TLMUndoModifyCellIntProperty, TLMUndoModifyItemIntProperty> {};
class TLMUndoModifyCellStrProperty
    : public TLMUndoCellProperty<TLMUndoModifyCellStrProperty, TLMUndoModifyItemStrProperty> {};
class TLMUndoModifyCellIntProperties
    : public TLMUndoCellProperty<TLMUndoModifyCellIntProperties, TLMUndoModifyItemIntProperties> {};

extern template class TLMUndoCellProperty<TLMUndoModifyCellIntProperty,
                                          TLMUndoModifyItemIntProperty>;
extern template class TLMUndoCellProperty<TLMUndoModifyCellStrProperty,
                                          TLMUndoModifyItemStrProperty>;
extern template class TLMUndoCellProperty<TLMUndoModifyCellIntProperties,
                                          TLMUndoModifyItemIntProperties>;

// The four visible sides of a cell, or of the table with Row and Col -1.
class TLMUndoModifyVisibleBorders : public TLMTableUndo<TLMUndoModifyVisibleBorders> {
 public:
  int32_t Row = -1, Col = -1;
  bool Left = true, Right = true, Top = true, Bottom = true;
  void Undo(TCustomLMFormattedData* LMData) override;
};

// The background picture of a cell, or of the table with Row and Col -1 (nullptr: none).
class TLMUndoModifyBackgroundImage : public TLMTableUndo<TLMUndoModifyBackgroundImage> {
 public:
  int32_t Row = -1, Col = -1;
  std::unique_ptr<TGraphic> Image;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoRowProperty : public TLMUndoModifyItemProps {
 public:
  int32_t Row = -1;
};

class TLMUndoRowVAlign : public TLMTableUndo<TLMUndoRowVAlign, TLMUndoRowProperty> {
 public:
  TLMCellVAlign OldVAlign = lmcTop;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoRowBooleanProperty : public TLMUndoRowProperty {
 public:
  bool OldValue = false;
};

class TLMUndoRowPageBreakBefore
    : public TLMTableUndo<TLMUndoRowPageBreakBefore, TLMUndoRowBooleanProperty> {
 public:
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoRowKeepTogether
    : public TLMTableUndo<TLMUndoRowKeepTogether, TLMUndoRowBooleanProperty> {
 public:
  void Undo(TCustomLMFormattedData* LMData) override;
};

// ---- Editing in a cell ----

// Everything typed in one cell during one opening of its in-place editor: the editor's whole
// undo (or redo) list. Its undo opens the editor on the cell again, hands the list's groups
// back to it and lets it take back the last of them.
class TLMUndoCellModify : public TLMCompositeUndo {
 public:
  int32_t Row = -1, Col = -1, CaretItemNo = -1, CaretOffs = -1;
  bool RequiresFormattedDocBefore() override { return true; }
  void Undo(TCustomLMFormattedData* LMData) override;
};

// A style change made in several cells through a temporal editor: the cells' groups in
// order, with each cell's position and its number of groups. Its undo takes them back cell by
// cell in a temporal editor of its own, the opposite record collecting what that leaves.
class TLMUndoMultiCellsModify : public TLMCompositeUndo {
 public:
  std::vector<int32_t> RowList, ColList, CountList;
  int32_t OldW = 0;
  bool RequiresFormat() override { return true; }
  bool RequiresFullReformat1(TCustomLMFormattedData* LMData) override;
  bool RequiresFullReformat2(TCustomLMFormattedData* LMData) override;
  void Undo(TCustomLMFormattedData* LMData) override;
};

// ---- Grid steps ----

// A new cell's one empty item given the styles of its neighbour.
class TLMUndoChangeEmptyCellStyles : public TLMTableUndo<TLMUndoChangeEmptyCellStyles> {
 public:
  int32_t Row = -1, Col = -1, StyleNo = 0, ParaNo = 0;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoInsertTableRows : public TLMTableUndo<TLMUndoInsertTableRows> {
 public:
  int32_t Row = -1, Count = 0;
  bool Flag = false;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoInsertTableCell : public TLMTableUndo<TLMUndoInsertTableCell> {
 public:
  int32_t Row = -1, Col = -1;
  bool Flag = false;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoSpreadOverEmptyCells : public TLMTableUndo<TLMUndoSpreadOverEmptyCells> {
 public:
  int32_t Row = -1, Col = -1, ColSpan = 1;
  bool Flag = false;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoSpan : public TLMTableUndo<TLMUndoSpan> {
 public:
  bool IsColSpan = false;
  int32_t Row = -1, Col = -1, OldSpan = 1;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoFreeEmptyCell : public TLMTableUndo<TLMUndoFreeEmptyCell> {
 public:
  bool Flag = false;
  int32_t Row = -1, Col = -1, ColSpan = 0, RowSpan = 0;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoInsertEmptyCell : public TLMTableUndo<TLMUndoInsertEmptyCell> {
 public:
  bool Flag = false;
  int32_t Row = -1, Col = -1, ColCount = 0, RowCount = 0;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoCellSpitHorz : public TLMTableUndo<TLMUndoCellSpitHorz> {
 public:
  bool Flag = false, DecreaseHeight = false;
  int32_t Row = -1, Col = -1, Row2 = -1;
  TLMStyleLength OldBestHeight = 0;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoCellSpitVert : public TLMTableUndo<TLMUndoCellSpitVert> {
 public:
  bool Flag = false, DecreaseWidth = false;
  int32_t Row = -1, Col = -1, Col2 = -1;
  TLMHTMLLength OldBestWidth = 0;
  void Undo(TCustomLMFormattedData* LMData) override;
};

// Rows out of the grid, in their former order; freed with the record.
class TLMUndoDeleteRows : public TLMTableUndo<TLMUndoDeleteRows> {
 public:
  ~TLMUndoDeleteRows() override;
  bool Flag = false;
  int32_t Row = -1, Count = 0;
  std::vector<TLMTableRow*> Rows;
  void Undo(TCustomLMFormattedData* LMData) override;
};

// Cells out of the grid (nullptr entries stand for covered slots); freed with the record.
class TCustomLMUndoWithCells : public TLMUndoModifyItemProps {
 public:
  ~TCustomLMUndoWithCells() override;
  bool Flag = false;
  std::vector<TLMTableCellData*> CellsList;
};

class TLMUndoDeleteCols : public TLMTableUndo<TLMUndoDeleteCols, TCustomLMUndoWithCells> {
 public:
  int32_t Col = -1, Count = 0;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoCellsClear : public TLMTableUndo<TLMUndoCellsClear, TCustomLMUndoWithCells> {
 public:
  std::vector<int32_t> RowList, ColList;
  void Undo(TCustomLMFormattedData* LMData) override;
};

// A cell a merge absorbed: its slot, the object and how many items it gave the merged cell.
class TLMUndoMergeItem : public TObject {
 public:
  TLMUndoMergeItem(int32_t ARow, int32_t ACol, TLMTableCellData* ACell, int32_t AItemCount)
      : Row(ARow), Col(ACol), ItemCount(AItemCount), Cell(ACell) {}
  ~TLMUndoMergeItem() override;
  TLMUndoMergeItem(const TLMUndoMergeItem&) = delete;
  TLMUndoMergeItem& operator=(const TLMUndoMergeItem&) = delete;
  int32_t Row, Col, ItemCount;
  TLMTableCellData* Cell;  // owned while held
};

class TLMUndoMerge : public TLMTableUndo<TLMUndoMerge> {
 public:
  bool Flag = false;
  int32_t Row = -1, Col = -1, OldColSpan = 1, OldRowSpan = 1, NewColSpan = 1, NewRowSpan = 1;
  TLMHTMLLength OldBestWidth = 0;
  std::vector<std::unique_ptr<TLMUndoMergeItem>> MergedItemsList;
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoUnmerge : public TLMTableUndo<TLMUndoUnmerge> {
 public:
  bool Flag = false, UnmergeCols = false, UnmergeRows = false;
  int32_t Row = -1, Col = -1, OldColSpan = 1, OldRowSpan = 1;
  TLMStyleLength OldBestHeight = 0;
  TLMHTMLLength OldBestWidth = 0;
  void Undo(TCustomLMFormattedData* LMData) override;
};

}  // namespace lectara
