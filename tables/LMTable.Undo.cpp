// The table's undo: when a change is recorded, the undoable property changes, and every
// record's undo (which records its opposite first, then restores).
#include "tables/LMTable.Undo.h"

#include <algorithm>

#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "platform/ClassCast.h"

namespace lectara {

namespace {

// A change, recorded or not, also one that found the value in place.
void Modified(TLMTableItemInfo& Table) {
  Table.FState.Include(TLMTableState::lmtsModified);
  Table.Changed();
}

// A change of the grid or of what no cell's minimal width depends on (spans, borders, rows,
// pictures): the cells' remembered widths stay.
void GridModified(TLMTableItemInfo& Table) {
  Table.FState.Include(TLMTableState::lmtsModified);
  Table.GridChanged();
}

// A change of one cell: that cell's remembered width goes.
void CellModified(TLMTableItemInfo& Table, const TLMTableCellData* Cell) {
  Table.FState.Include(TLMTableState::lmtsModified);
  Table.GridChanged();
  Table.ForgetCellMinWidth(Cell);
}

ILMUndoRecorder* RecorderOf(TCustomLMData* LMData) {
  return LMData ? LMData->GetUndoRecorder() : nullptr;
}

// The table a record names: the platform's invalid-cast error for any other item, "Undo
// error" for a number outside the document.
TLMTableItemInfo& UndoTable(TCustomLMFormattedData* LMData, int32_t ItemNo) {
  if (!LMData || ItemNo < 0 || ItemNo >= LMData->GetItemCount())
    RaiseLMError(TLMMessage::UndoError);
  return *CheckedCast<TLMTableItemInfo>(LMData->GetItem(ItemNo));
}

// The slot a record names: "Undo error" outside the grid.
void CheckSlot(const TLMTableItemInfo& Table, int32_t Row, int32_t Col) {
  if (Row < 0 || Row >= Table.GetRowCount() || Col < 0 || Col >= Table.GetColCount())
    RaiseLMError(TLMMessage::UndoError);
}

TLMTableCellData& UndoCell(const TLMTableItemInfo& Table, int32_t Row, int32_t Col) {
  CheckSlot(Table, Row, Col);
  TLMTableCellData* cell = Table.GetCells(Row, Col);
  if (!cell) RaiseLMError(TLMMessage::UndoError);
  return *cell;
}

TLMTableRow& UndoRow(const TLMTableItemInfo& Table, int32_t Row) {
  if (Row < 0 || Row >= Table.GetRowCount()) RaiseLMError(TLMMessage::UndoError);
  return *Table.GetRows().GetRow(Row);
}

// A published property by name, as the record's undo sets it.
const TPropInfo& NamedProperty(TObject& Target, const std::string& Name) {
  const TPropInfo* prop = Target.ClassType()->FindProperty(Name);
  if (!prop) RaiseLMError(TLMMessage::PropertyNotValidHere);
  return *prop;
}

// A copy of a picture of the same class, nullptr for none.
std::unique_ptr<TGraphic> CopyOf(const TGraphic* Graphic) {
  if (!Graphic) return nullptr;
  std::unique_ptr<TGraphic> copy(dynamic_cast<TGraphic*>(Graphic->ClassType()->NewInstance()));
  if (copy) copy->Assign(Graphic);
  return copy;
}

}  // namespace

TLMUndoList* TableUndoListOf(TCustomLMData* LMData) {
  ILMUndoRecorder* recorder = RecorderOf(LMData);
  return recorder ? recorder->GetUndoList() : nullptr;
}

// ---- Editing in a cell ----

void TLMUndoCellModify::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  CheckSlot(table, Row, Col);
  int32_t row = -1, col = -1;
  if (!table.GetEditedCell(row, col) || row != Row || col != Col) table.EditCellEx(Row, Col, true);
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  TWinControl* editor = table.GetEditedCell(row, col);
  if (!editors || !editor || row != Row || col != Col || !UndoList) return;
  editors->TakeUndo(editor, *UndoList, IsRedo, CaretItemNo, CaretOffs);
}

// ---- When a change is recorded ----

bool TLMTableItemInfo::IsInEditor() const { return RecorderOf(GetMainLMData()) != nullptr; }

bool TLMTableItemInfo::RootIsEditor() const {
  TCustomLMData* doc = GetMainLMData();
  return RecorderOf(doc ? doc->GetAbsoluteRootData() : nullptr) != nullptr;
}

bool TLMTableItemInfo::CanRecordUndo() const {
  ILMUndoRecorder* recorder = RecorderOf(GetMainLMData());
  TLMUndoList* stack = recorder ? recorder->GetUndoStack() : nullptr;
  return stack && stack->Limit != 0;
}

bool TLMTableItemInfo::RecordsChanges() const {
  return FState.Contains(TLMTableState::lmtsInserted) && IsInEditor();
}

int32_t TLMTableItemInfo::GetMyItemNo() {
  TCustomLMData* doc = GetMainLMData();
  if (!doc) return -1;
  if (CachedItemNo >= 0 && CachedItemNo < doc->GetItemCount() && doc->GetItem(CachedItemNo) == this)
    return CachedItemNo;
  CachedItemNo = doc->GetItemNo(this);
  return CachedItemNo;
}

int32_t TLMTableItemInfo::GetUndoItemNo() {
  return RecordsChanges() && CanRecordUndo() ? GetMyItemNo() : -1;
}

void TLMTableItemInfo::InTableUndoGroup(TLMUndoType UndoType, const std::function<void()>& Change) {
  ILMUndoRecorder* recorder = RecordsChanges() ? RecorderOf(GetMainLMData()) : nullptr;
  TLMUndoList* list = nullptr;
  bool own = false;
  if (recorder) {
    recorder->BeginUndoSequence(UndoType, true);
    list = recorder->GetUndoList();
    // A group of its own (not one an outer group mode keeps open) that recorded nothing goes:
    // an undo step that does nothing would take a Ctrl+Z.
    own = list && list->GroupModeCount == 0;
    recorder->SetUndoGroupMode(true);
  }
  TLMScopeExit end([&] {
    if (!recorder) return;
    recorder->SetUndoGroupMode(false);
    if (own && list->GroupModeCount == 0) list->PopIfEmpty();
  });
  Change();
}

int32_t TLMTableItemInfo::BeginResize() {
  ILMUndoRecorder* recorder = RecordsChanges() ? RecorderOf(GetMainLMData()) : nullptr;
  if (!recorder) return -1;
  const int32_t itemNo = GetMyItemNo();
  if (itemNo >= 0) recorder->BeginItemModify(itemNo, FResizeMinWidth);
  return itemNo;
}

void TLMTableItemInfo::EndResize(int32_t ItemNo, int32_t Kind, int32_t Index) {
  ILMUndoRecorder* recorder = ItemNo >= 0 ? RecorderOf(GetMainLMData()) : nullptr;
  if (!recorder) return;
  recorder->EndItemModify(ItemNo, FResizeMinWidth);
  recorder->ChangeEx(true);
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  if (auto* main = dynamic_cast<TCustomLMFormattedData*>(GetMainLMData()); editors && main)
    editors->ItemResized(*main, ItemNo, Kind, Index);
}

void TLMTableItemInfo::BeforeUndoChangeProperty() { FState.Exclude(TLMTableState::lmtsInserted); }

void TLMTableItemInfo::AfterUndoChangeProperty() {
  FState.Include(TLMTableState::lmtsInserted);
  // No property of the table or a cell changes what a cell's content measures but a cell's
  // rotation, whose setter forgets that cell.
  GridModified(*this);
}

// ---- The undoable property changes ----

namespace {
// Recording on Table's behalf: the table is not inserted meanwhile, so that its setters,
// called by name, store plainly; it is again afterwards, also on failure.
class TRecordingScope {
 public:
  explicit TRecordingScope(TLMTableItemInfo& Table)
      : FTable(Table), FWasInserted(Table.FState.Contains(TLMTableState::lmtsInserted)) {
    Table.FState.Exclude(TLMTableState::lmtsInserted);
  }
  ~TRecordingScope() {
    if (FWasInserted) FTable.FState.Include(TLMTableState::lmtsInserted);
  }
  TRecordingScope(const TRecordingScope&) = delete;
  TRecordingScope& operator=(const TRecordingScope&) = delete;

 private:
  TLMTableItemInfo& FTable;
  bool FWasInserted;
};

// One property change on Table's behalf, the table marked modified either way. A value
// already in place records nothing and opens no group (a Ctrl+Z would use up an empty one).
// In an editor Record makes one record in a group of Type; elsewhere Store sets the value.
// Answers whether it recorded.
template <class TRecord, class TStore>
bool ChangeProperty(TLMTableItemInfo& Table, const TLMTableCellData* Cell, bool InPlace,
                    TLMUndoType Type, const TRecord& Record, const TStore& Store) {
  bool recorded = false;
  if (!InPlace) {
    // Asked before the scope, which takes the table out of the document meanwhile.
    const bool records = Table.RecordsChanges();
    TRecordingScope scope(Table);
    if (records) {
      ILMUndoRecorder* recorder = RecorderOf(Table.GetMainLMData());
      recorder->BeginUndoSequence(Type, true);
      Record(*recorder);
      recorded = true;
    } else {
      Store();
    }
  }
  if (Cell)
    CellModified(Table, Cell);
  else
    Modified(Table);
  return recorded;
}

template <class T>
void SetCellPlace(TLMUndoModifyItemProps* Record, int32_t Row, int32_t Col) {
  if (auto* r = dynamic_cast<T*>(Record)) {
    r->Row = Row;
    r->Col = Col;
  }
}
}  // namespace

void TLMTableItemInfo::ChangeCellIntProperty(int32_t ItemNo, const std::string& PropertyName,
                                             int64_t Value, int32_t Row, int32_t Col,
                                             bool AffectSize, bool AffectWidth) {
  TLMTableCellData* cell = GetCells(Row, Col);
  if (!cell) return;
  ChangeProperty(
      *this, cell, NamedProperty(*cell, PropertyName).GetOrd(*cell) == Value, lmutTableCell,
      [&](ILMUndoRecorder& recorder) {
        SetCellPlace<TLMUndoModifyCellIntProperty>(
            recorder.Do_ModifyItemIntProperty(ItemNo < 0 ? GetMyItemNo() : ItemNo, cell,
                                              PropertyName, Value, AffectSize, AffectWidth,
                                              MakeUndoInfo<TLMUndoModifyCellIntProperty>),
            Row, Col);
      },
      [&] { NamedProperty(*cell, PropertyName).SetOrd(*cell, Value); });
}

void TLMTableItemInfo::ChangeCellStrProperty(int32_t ItemNo, const std::string& PropertyName,
                                             const std::wstring& Value, int32_t Row, int32_t Col) {
  TLMTableCellData* cell = GetCells(Row, Col);
  if (!cell) return;
  ChangeProperty(
      *this, cell, NamedProperty(*cell, PropertyName).GetStr(*cell) == Value, lmutTableCell,
      [&](ILMUndoRecorder& recorder) {
        SetCellPlace<TLMUndoModifyCellStrProperty>(
            recorder.Do_ModifyItemStrProperty(ItemNo < 0 ? GetMyItemNo() : ItemNo, cell,
                                              PropertyName, Value,
                                              MakeUndoInfo<TLMUndoModifyCellStrProperty>),
            Row, Col);
      },
      [&] { NamedProperty(*cell, PropertyName).SetStr(*cell, Value); });
}

void TLMTableItemInfo::SetCellBestWidthEx(int32_t ItemNo, TLMHTMLLength Value, int32_t Row,
                                          int32_t Col) {
  ChangeCellIntProperty(ItemNo, "BestWidth", Value, Row, Col, true, true);
}

void TLMTableItemInfo::SetCellBestHeightEx(int32_t ItemNo, TLMStyleLength Value, int32_t Row,
                                           int32_t Col) {
  ChangeCellIntProperty(ItemNo, "BestHeight", Value, Row, Col, true, false);
}

void TLMTableItemInfo::AssignCellAttributes(int32_t ItemNo, int32_t Row, int32_t Col,
                                            const TLMTableCellData* Source, bool IncludeSize,
                                            int32_t DivColSpan, int32_t DivRowSpan) {
  TLMTableCellData* cell = GetCells(Row, Col);
  if (!cell || !Source || Source == cell) return;
  if (!RecordsChanges()) {
    cell->AssignAttributesFrom(Source, IncludeSize, DivColSpan, DivRowSpan);
    CellModified(*this, cell);
    return;
  }
  if (ItemNo < 0) ItemNo = GetMyItemNo();
  bool left = true, top = true, right = true, bottom = true;
  Source->GetVisibleBorders()->GetValues(left, top, right, bottom);
  SetCellVisibleBordersEx(ItemNo, left, top, right, bottom, Row, Col);
  SetCellBackgroundImageEx(ItemNo, Source->GetBackgroundImage(), Row, Col);
  ChangeCellStrProperty(ItemNo, "BackgroundImageFileName", Source->GetBackgroundImageFileName(),
                        Row, Col);
  ChangeCellStrProperty(ItemNo, "Hint", Source->GetHint(), Row, Col);
  ChangeCellStrProperty(ItemNo, "Tag", Source->GetTag(), Row, Col);
  TLMPropList props{{"Color", Source->GetCellColor()},
                    {"BorderColor", Source->GetBorderColor()},
                    {"BorderLightColor", Source->GetBorderLightColor()},
                    {"VAlign", Source->GetVAlign()},
                    {"BackgroundStyle", Source->GetBackgroundStyle()},
                    {"Rotation", Source->GetCellRotation()}};
  if (IncludeSize) {
    props.emplace_back("BestWidth", DivColSpan != 0 ? Source->GetBestWidth() / DivColSpan : 0);
    props.emplace_back("BestHeight", DivRowSpan != 0 ? Source->GetBestHeight() / DivRowSpan : 0);
  }
  ILMUndoRecorder* recorder = RecorderOf(GetMainLMData());
  {
    TRecordingScope scope(*this);
    recorder->BeginUndoSequence(lmutTableCell, true);
    SetCellPlace<TLMUndoModifyCellIntProperties>(
        recorder->Do_ModifyItemIntProperties(ItemNo, cell, props, IncludeSize, IncludeSize,
                                             MakeUndoInfo<TLMUndoModifyCellIntProperties>),
        Row, Col);
  }
  CellModified(*this, cell);
}

void TLMTableItemInfo::ChangeTableIntProperty(const std::string& PropertyName, int64_t Value,
                                              bool AffectSize, bool AffectWidth) {
  const bool recorded = ChangeProperty(
      *this, nullptr, NamedProperty(*this, PropertyName).GetOrd(*this) == Value, lmutTable,
      [&](ILMUndoRecorder& recorder) {
        recorder.Do_ModifyItemIntProperty(GetMyItemNo(), nullptr, PropertyName, Value, AffectSize,
                                          AffectWidth, MakeUndoInfo<TLMUndoModifyItemIntProperty>);
      },
      [&] { NamedProperty(*this, PropertyName).SetOrd(*this, Value); });
  if (recorded)
    if (auto* doc = ClassCast<TCustomLMFormattedData>(GetMainLMData())) doc->Invalidate();
}

namespace {
// The four visible sides of a cell (Row, Col) or of the table (-1, -1): nothing when they stand;
// when recorded, a group of Type and a record of the sides being replaced.
void SetVisibleSides(TLMTableItemInfo& Table, int32_t ItemNo, TLMBooleanRect& Sides,
                     TLMUndoType Type, int32_t Row, int32_t Col, bool Left, bool Top, bool Right,
                     bool Bottom) {
  if (Sides.IsEqual2(Left, Top, Right, Bottom)) return;
  if (Table.RecordsChanges()) {
    if (ItemNo < 0) ItemNo = Table.GetMyItemNo();
    RecorderOf(Table.GetMainLMData())->BeginUndoSequence(Type, true);
    if (auto* r = AddTableUndoInfo<TLMUndoModifyVisibleBorders>(Table.GetMainLMData(), ItemNo,
                                                                false, false)) {
      r->Row = Row;
      r->Col = Col;
      Sides.GetValues(r->Left, r->Top, r->Right, r->Bottom);
    }
  }
  Sides.SetValues(Left, Top, Right, Bottom);
  GridModified(Table);
}
}  // namespace

void TLMTableItemInfo::SetCellVisibleBordersEx(int32_t ItemNo, bool Left, bool Top, bool Right,
                                               bool Bottom, int32_t Row, int32_t Col) {
  if (TLMTableCellData* cell = GetCells(Row, Col))
    SetVisibleSides(*this, ItemNo, *cell->GetVisibleBorders(), lmutTableCell, Row, Col, Left, Top,
                    Right, Bottom);
}

void TLMTableItemInfo::SetTableVisibleBorders(bool Left, bool Top, bool Right, bool Bottom) {
  SetVisibleSides(*this, -1, *GetVisibleBorders(), lmutTable, -1, -1, Left, Top, Right, Bottom);
}

void TLMTableItemInfo::SetCellBackgroundImageEx(int32_t ItemNo, TGraphic* Graphic, int32_t Row,
                                                int32_t Col) {
  TLMTableCellData* cell = GetCells(Row, Col);
  if (!cell) return;
  TGraphic* now = cell->GetBackgroundImage();
  // No picture before or after: nothing to change or record.
  if (!now && (!Graphic || Graphic->GetEmpty())) return;
  if (Graphic && Graphic == now) return;
  if (RecordsChanges()) {
    if (ItemNo < 0) ItemNo = GetMyItemNo();
    RecorderOf(GetMainLMData())->BeginUndoSequence(lmutTableCell, true);
    if (auto* r =
            AddTableUndoInfo<TLMUndoModifyBackgroundImage>(GetMainLMData(), ItemNo, false, false)) {
      r->Row = Row;
      r->Col = Col;
      r->Image = CopyOf(now);
    }
  }
  cell->SetBackgroundImageEx(Graphic, true);
  GridModified(*this);
}

void TLMTableItemInfo::RecordBackgroundImage(const TGraphic* Graphic) {
  const TGraphic* now = GetBackgroundImage();
  if (!now && (!Graphic || Graphic->GetEmpty())) return;
  RecorderOf(GetMainLMData())->BeginUndoSequence(lmutTable, true);
  if (auto* r = AddTableUndoInfo<TLMUndoModifyBackgroundImage>(GetMainLMData(), GetMyItemNo(),
                                                               false, false))
    r->Image = CopyOf(now);
}

namespace {
// A row setter: nothing when the value stands; when recorded, a row group and a record of
// class T (filled by Fill with the value being replaced) before the change.
template <class T, class V, class Fill>
void SetRowProperty(TLMTableItemInfo& Table, int32_t ItemNo, V& Field, V Value, int32_t Row,
                    bool AffectSize, Fill&& F) {
  if (Field == Value) return;
  if (Table.RecordsChanges()) {
    if (ItemNo < 0) ItemNo = Table.GetMyItemNo();
    Table.GetMainLMData()->GetUndoRecorder()->BeginUndoSequence(lmutTableRow, true);
    if (T* r = AddTableUndoInfo<T>(Table.GetMainLMData(), ItemNo, AffectSize, false)) {
      r->Row = Row;
      F(*r);
    }
  }
  Field = Value;
  GridModified(Table);
}
}  // namespace

void TLMTableItemInfo::SetRowVAlignEx(int32_t ItemNo, TLMCellVAlign Value, int32_t Row) {
  TLMTableRow* row = FRows->GetRow(Row);
  if (row->FVAlign == Value) return;
  SetRowProperty<TLMUndoRowVAlign>(*this, ItemNo, row->FVAlign, Value, Row, true,
                                   [&](TLMUndoRowVAlign& r) { r.OldVAlign = row->FVAlign; });
  // A cell of the row that takes the row's alignment may be the edited one.
  UpdateInplaceVAlign();
  if (auto* doc = dynamic_cast<TCustomLMFormattedData*>(GetMainLMData())) doc->ResetAniBackground();
}

void TLMTableItemInfo::SetRowPageBreakBeforeEx(int32_t ItemNo, bool Value, int32_t Row) {
  TLMTableRow* row = FRows->GetRow(Row);
  SetRowProperty<TLMUndoRowPageBreakBefore>(
      *this, ItemNo, row->FPageBreakBefore, Value, Row, false,
      [&](TLMUndoRowPageBreakBefore& r) { r.OldValue = row->FPageBreakBefore; });
}

void TLMTableItemInfo::SetRowKeepTogetherEx(int32_t ItemNo, bool Value, int32_t Row) {
  TLMTableRow* row = FRows->GetRow(Row);
  SetRowProperty<TLMUndoRowKeepTogether>(
      *this, ItemNo, row->FKeepTogether, Value, Row, false,
      [&](TLMUndoRowKeepTogether& r) { r.OldValue = row->FKeepTogether; });
}

// ---- Property records ----

template <class Self, class Base>
void TLMUndoCellProperty<Self, Base>::SetOppositeUndoInfoProps(TLMUndoModifyItemProps* UndoInfo) {
  if (auto* r = dynamic_cast<Self*>(UndoInfo)) {
    r->Row = Row;
    r->Col = Col;
  }
}

template <class Self, class Base>
void TLMUndoCellProperty<Self, Base>::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, this->ItemNo);
  TLMTableCellData& cell = UndoCell(table, Row, Col);
  CellModified(table, &cell);
  this->SubObject = &cell;
  Base::Undo(LMData);
}

template class TLMUndoCellProperty<TLMUndoModifyCellIntProperty, TLMUndoModifyItemIntProperty>;
template class TLMUndoCellProperty<TLMUndoModifyCellStrProperty, TLMUndoModifyItemStrProperty>;
template class TLMUndoCellProperty<TLMUndoModifyCellIntProperties, TLMUndoModifyItemIntProperties>;

void TLMUndoModifyVisibleBorders::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  TLMBooleanRect* sides = Row < 0 || Col < 0 ? table.GetVisibleBorders()
                                             : UndoCell(table, Row, Col).GetVisibleBorders();
  if (auto* r = AddTableUndoInfo<TLMUndoModifyVisibleBorders>(LMData, ItemNo, false, false)) {
    r->Row = Row;
    r->Col = Col;
    sides->GetValues(r->Left, r->Top, r->Right, r->Bottom);
  }
  sides->SetValues(Left, Top, Right, Bottom);
  GridModified(table);
}

void TLMUndoModifyBackgroundImage::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  TLMTableCellData* cell = Row < 0 || Col < 0 ? nullptr : &UndoCell(table, Row, Col);
  if (auto* r = AddTableUndoInfo<TLMUndoModifyBackgroundImage>(LMData, ItemNo, false, false)) {
    r->Row = Row;
    r->Col = Col;
    r->Image = CopyOf(cell ? cell->GetBackgroundImage() : table.GetBackgroundImage());
  }
  // The held picture itself goes back: it is no longer this record's.
  if (cell) {
    cell->SetBackgroundImageEx(Image.release(), false);
  } else {
    TRecordingScope scope(table);
    table.SetBackgroundImageEx(Image.release(), false);
  }
  GridModified(table);
}

namespace {
template <class T>
void UndoRowFlag(TCustomLMFormattedData* LMData, T& Record, bool TLMTableRow::*Field) {
  TLMTableItemInfo& table = UndoTable(LMData, Record.ItemNo);
  TLMTableRow& row = UndoRow(table, Record.Row);
  if (T* r = AddTableUndoInfo<T>(LMData, Record.ItemNo, false, false)) {
    r->Row = Record.Row;
    r->OldValue = row.*Field;
  }
  row.*Field = Record.OldValue;
  GridModified(table);
}
}  // namespace

void TLMUndoRowVAlign::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  TLMTableRow& row = UndoRow(table, Row);
  if (auto* r = AddTableUndoInfo<TLMUndoRowVAlign>(LMData, ItemNo, true, false)) {
    r->Row = Row;
    r->OldVAlign = row.FVAlign;
  }
  row.FVAlign = OldVAlign;
  GridModified(table);
}

void TLMUndoRowPageBreakBefore::Undo(TCustomLMFormattedData* LMData) {
  UndoRowFlag(LMData, *this, &TLMTableRow::FPageBreakBefore);
}

void TLMUndoRowKeepTogether::Undo(TCustomLMFormattedData* LMData) {
  UndoRowFlag(LMData, *this, &TLMTableRow::FKeepTogether);
}

// ---- Grid step records ----

void TLMUndoChangeEmptyCellStyles::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  TLMTableCellData& cell = UndoCell(table, Row, Col);
  if (auto* r = AddTableUndoInfo<TLMUndoChangeEmptyCellStyles>(LMData, ItemNo, true, true)) {
    r->Row = Row;
    r->Col = Col;
    if (cell.GetItemCount() > 0) {
      r->StyleNo = cell.GetItem(0)->StyleNo;
      r->ParaNo = cell.GetItem(0)->ParaNo;
    }
  }
  table.GetRows().DoChangeEmptyCellStyles(Row, Col, StyleNo, ParaNo);
  GridModified(table);
}

namespace {
// A structural record's undo: its opposite (the same class and Fields, Flag negated) goes
// into the list the document records into now; then Flag True repeats the step (handing what
// it removes to the opposite), False performs the inverse.
template <class T, class Forward, class Inverse, class... M>
void StepBack(TCustomLMFormattedData* LMData, TLMTableItemInfo& Table, T& Record, bool AffectWidth,
              Forward&& DoStep, Inverse&& UndoStep, M T::*... Fields) {
  T* r = AddTableUndoInfo<T>(LMData, Record.ItemNo, true, AffectWidth);
  if (r) {
    r->Flag = !Record.Flag;
    ((r->*Fields = Record.*Fields), ...);
  }
  if (Record.Flag)
    DoStep(r);
  else
    UndoStep();
  GridModified(Table);
}
}  // namespace

void TLMUndoInsertTableRows::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  if (Row < 0 || Row > table.GetRowCount() || Count < 0 ||
      (!Flag && int64_t{Row} + Count > table.GetRowCount()))
    RaiseLMError(TLMMessage::UndoError);
  TLMTableRows& g = table.GetRows();
  StepBack(
      LMData, table, *this, true, [&](auto*) { g.DoInsertRows(Row, Count); },
      [&] { g.UndoInsertRows(Row, Count); }, &TLMUndoInsertTableRows::Row,
      &TLMUndoInsertTableRows::Count);
}

void TLMUndoInsertTableCell::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  TLMTableRow& row = UndoRow(table, Row);
  if (Col < 0 || Col > row.Count() - (Flag ? 0 : 1)) RaiseLMError(TLMMessage::UndoError);
  TLMTableRows& g = table.GetRows();
  StepBack(
      LMData, table, *this, true, [&](auto*) { g.DoInsertCell(Row, Col); },
      [&] { g.UndoInsertCell(Row, Col); }, &TLMUndoInsertTableCell::Row,
      &TLMUndoInsertTableCell::Col);
}

void TLMUndoSpreadOverEmptyCells::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  UndoCell(table, Row, Col);
  CheckSlot(table, Row, Col + ColSpan - 1);
  TLMTableRows& g = table.GetRows();
  using T = TLMUndoSpreadOverEmptyCells;
  StepBack(
      LMData, table, *this, true, [&](auto*) { g.DoSpreadOverEmptyCells(Row, Col, ColSpan); },
      [&] { g.UndoSpreadOverEmptyCells(Row, Col, ColSpan); }, &T::Row, &T::Col, &T::ColSpan);
}

void TLMUndoSpan::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  TLMTableCellData& cell = UndoCell(table, Row, Col);
  int32_t& span = IsColSpan ? cell.FColSpan : cell.FRowSpan;
  if (auto* r = AddTableUndoInfo<TLMUndoSpan>(LMData, ItemNo, true, true)) {
    r->IsColSpan = IsColSpan;
    r->Row = Row;
    r->Col = Col;
    r->OldSpan = span;
  }
  span = OldSpan;
  GridModified(table);
}

void TLMUndoFreeEmptyCell::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  CheckSlot(table, Row, Col);
  CheckSlot(table, Row + RowSpan - 1, Col + ColSpan - 1);
  TLMTableRows& g = table.GetRows();
  using T = TLMUndoFreeEmptyCell;
  StepBack(
      LMData, table, *this, true, [&](auto*) { g.DoFreeEmptyCells(Row, Col, ColSpan, RowSpan); },
      [&] { g.UndoFreeEmptyCells(Row, Col, ColSpan, RowSpan); }, &T::Row, &T::Col, &T::ColSpan,
      &T::RowSpan);
}

void TLMUndoInsertEmptyCell::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  if (RowCount > 0) UndoRow(table, Row + RowCount - 1);
  TLMTableRows& g = table.GetRows();
  using T = TLMUndoInsertEmptyCell;
  StepBack(
      LMData, table, *this, true,
      [&](auto*) { g.DoInsertEmptyCells(Row, Col, ColCount, RowCount); },
      [&] { g.UndoInsertEmptyCells(Row, Col, ColCount, RowCount); }, &T::Row, &T::Col, &T::ColCount,
      &T::RowCount);
}

void TLMUndoCellSpitHorz::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  UndoCell(table, Row, Col);
  CheckSlot(table, Row2, Col);
  TLMTableRows& g = table.GetRows();
  using T = TLMUndoCellSpitHorz;
  StepBack(
      LMData, table, *this, false, [&](auto*) { g.DoSplitHorz(Row, Col, Row2, DecreaseHeight); },
      [&] { g.UndoSplitHorz(Row, Col, Row2, OldBestHeight); }, &T::DecreaseHeight, &T::Row, &T::Col,
      &T::Row2, &T::OldBestHeight);
}

void TLMUndoCellSpitVert::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  UndoCell(table, Row, Col);
  CheckSlot(table, Row, Col2);
  TLMTableRows& g = table.GetRows();
  using T = TLMUndoCellSpitVert;
  StepBack(
      LMData, table, *this, true, [&](auto*) { g.DoSplitVert(Row, Col, Col2, DecreaseWidth); },
      [&] { g.UndoSplitVert(Row, Col, Col2, OldBestWidth); }, &T::DecreaseWidth, &T::Row, &T::Col,
      &T::Col2, &T::OldBestWidth);
}

TLMUndoDeleteRows::~TLMUndoDeleteRows() {
  for (TLMTableRow* row : Rows) delete row;
}

void TLMUndoDeleteRows::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  if (Row < 0 || Row > table.GetRowCount() ||
      (Flag && (Count < 0 || int64_t{Row} + Count > table.GetRowCount())))
    RaiseLMError(TLMMessage::UndoError);
  TLMTableRows& g = table.GetRows();
  StepBack(
      LMData, table, *this, true, [&](TLMUndoDeleteRows* r) { g.DoDeleteRows(Row, Count, r); },
      [&] { g.UndoDeleteRows(Row, *this); }, &TLMUndoDeleteRows::Row, &TLMUndoDeleteRows::Count);
}

TCustomLMUndoWithCells::~TCustomLMUndoWithCells() {
  for (TLMTableCellData* cell : CellsList) delete cell;
}

void TLMUndoDeleteCols::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  if (Col < 0 || Col > table.GetColCount() ||
      (Flag && (Count < 0 || int64_t{Col} + Count > table.GetColCount())))
    RaiseLMError(TLMMessage::UndoError);
  TLMTableRows& g = table.GetRows();
  StepBack(
      LMData, table, *this, true, [&](TLMUndoDeleteCols* r) { g.DoDeleteCols(Col, Count, r); },
      [&] { g.UndoDeleteCols(Col, *this); }, &TLMUndoDeleteCols::Col, &TLMUndoDeleteCols::Count);
}

void TLMUndoCellsClear::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  for (size_t i = 0; i < RowList.size() && i < ColList.size(); ++i)
    CheckSlot(table, RowList[i], ColList[i]);
  TLMTableRows& g = table.GetRows();
  StepBack(
      LMData, table, *this, true,
      [&](TLMUndoCellsClear* r) { g.DoCellsClear(RowList, ColList, r); },
      [&] { g.UndoCellsClear(RowList, ColList, *this); }, &TLMUndoCellsClear::RowList,
      &TLMUndoCellsClear::ColList);
}

TLMUndoMergeItem::~TLMUndoMergeItem() { delete Cell; }

void TLMUndoMerge::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  UndoCell(table, Row, Col);
  CheckSlot(table, Row + NewRowSpan - 1, Col + NewColSpan - 1);
  TLMTableRows& g = table.GetRows();
  using T = TLMUndoMerge;
  StepBack(
      LMData, table, *this, true,
      [&](T* r) { g.DoMerge(Row, Col, NewColSpan, NewRowSpan, true, r); },
      [&] { g.UndoMerge(Row, Col, OldColSpan, OldRowSpan, OldBestWidth, *this); }, &T::Row, &T::Col,
      &T::OldColSpan, &T::OldRowSpan, &T::NewColSpan, &T::NewRowSpan, &T::OldBestWidth);
}

void TLMUndoUnmerge::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  UndoCell(table, Row, Col);
  CheckSlot(table, Row + OldRowSpan - 1, Col + OldColSpan - 1);
  TLMTableRows& g = table.GetRows();
  using T = TLMUndoUnmerge;
  StepBack(
      LMData, table, *this, true, [&](auto*) { g.DoUnmerge(Row, Col, UnmergeRows, UnmergeCols); },
      [&] { g.UndoUnmerge(Row, Col, OldColSpan, OldRowSpan, OldBestWidth, OldBestHeight); },
      &T::UnmergeCols, &T::UnmergeRows, &T::Row, &T::Col, &T::OldColSpan, &T::OldRowSpan,
      &T::OldBestHeight, &T::OldBestWidth);
}

// ---- Restyling cells ----

namespace {

// The last Count groups of From (all with a negative Count) moved in order to the end of To,
// which they then belong to.
void MoveGroups(TLMUndoList& From, TLMUndoList& To, int32_t Count) {
  const int32_t n = Count < 0 ? From.Count() : std::min(Count, From.Count());
  for (int32_t k = From.Count() - n; n > 0 && k < From.Count();) {
    TLMUndoInfos* group = From.GetGroup(k);
    From.DeleteAsPointer(k);
    group->ChangeUndoList(&To);
    To.Add(group);
  }
}

// A multi-cell record added to List's last group, its nested list bound to the root document
// Root; nullptr when the list has no group to take it.
TLMUndoMultiCellsModify* AddMultiCellsRecord(TLMUndoList* List, int32_t ItemNo, bool IsRedo,
                                             TCustomLMFormattedData* Root) {
  if (!List || !List->Last() || ItemNo < 0) return nullptr;
  auto record = std::make_unique<TLMUndoMultiCellsModify>();
  record->Action = lmuModifyItem;
  record->ItemNo = ItemNo;
  record->IsRedo = IsRedo;
  record->UndoList = std::make_unique<TLMUndoList>(Root);
  return List->Add(std::move(record));
}

// Takes Record out of the last group of List and frees it.
void DropRecord(TLMUndoList* List, TLMUndoInfo* Record) {
  TLMUndoInfos* group = List ? List->Last() : nullptr;
  if (!group) return;
  for (int32_t i = group->Count() - 1; i >= 0; --i)
    if (group->GetInfo(i) == Record) {
      group->Delete(i);
      return;
    }
}

// While cells get their items back one after another from the temporal editor, each item
// arriving forgets its cell's minimal width: the table forgets them all once after the last
// cell instead (also when a cell's change fails), which lays every cell out again.
class TCellsComingBack {
 public:
  explicit TCellsComingBack(TLMTableItemInfo& Table)
      : FTable(Table), FLending(Table.FInplaceLending) {
    Table.FInplaceLending = true;
  }
  ~TCellsComingBack() {
    FTable.FInplaceLending = FLending;
    FTable.Changed();
  }
  TCellsComingBack(const TCellsComingBack&) = delete;
  TCellsComingBack& operator=(const TCellsComingBack&) = delete;

 private:
  TLMTableItemInfo& FTable;
  bool FLending;
};

TLMUndoType RestyleUndoType(TLMEStyleConversionType ConvType) {
  switch (ConvType) {
    case lmscParaStyle:
    case lmscParaStyleConversion:
      return lmutPara;
    case lmscTextStyle:
    case lmscTextStyleConversion:
      return lmutStyleNo;
    default:
      return lmutStyleTemplate;
  }
}

}  // namespace

void TLMTableItemInfo::ApplyStyleConversionToSubLMDatas(int32_t UserData, bool SelectedOnly,
                                                        TLMEStyleConversionType ConvType) {
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  if (!FOptions.Contains(lmtoEditing) || !editors) return;
  if (SelectedOnly && (!FState.Contains(TLMTableState::lmtsSelExists) || !CanChange())) return;
  // A cell being edited holds its items in its editor: they come back before the change.
  CloseInplaceEditor(true);
  std::vector<int32_t> rows, cols;
  for (int32_t r = 0; r < GetRowCount(); ++r)
    for (int32_t c = 0; c < GetColCount(); ++c)
      if (GetCells(r, c) && (!SelectedOnly || IsCellSelected(r, c)) && CanEditCell(r, c, true)) {
        rows.push_back(r);
        cols.push_back(c);
      }
  if (rows.empty()) return;
  const int32_t itemNo = GetMyItemNo();
  // Laid out again also inside a restyled range: the range's own items may have kept their
  // styles, and then the document lays nothing out.
  const int32_t modifyData = BeginModify(itemNo);
  const auto restyle = [&] {
    std::unique_ptr<TWinControl> temporal = editors->MakeTemporalEditor(*this);
    TCustomLMFormattedData* doc = editors->Document(temporal.get());
    TLMUndoList* steps = editors->UndoListOf(temporal.get(), false);
    if (!doc || !steps) return;
    TLMUndoMultiCellsModify* record =
        RecordsChanges() && CanRecordUndo()
            ? AddMultiCellsRecord(TableUndoListOf(GetMainLMData()), itemNo, false, steps->FLMData)
            : nullptr;
    // The temporal editor lays the cells out only where a layout adapts text to its
    // paragraph's template (changing items, which it records with the change); the table
    // lays the others out once when it is laid out.
    const bool laidOut = doc->UseStyleTemplates();
    // A record that took no cell's change (the first cell's failed, or none changed) leaves
    // its group: undoing it would do nothing, yet take a Ctrl+Z.
    const TLMScopeExit dropEmpty([&] {
      if (record && record->RowList.empty()) DropRecord(TableUndoListOf(GetMainLMData()), record);
    });
    const TCellsComingBack comingBack(*this);
    for (size_t k = 0; k < rows.size(); ++k) {
      TLMTableCellData* cell = GetCells(rows[k], cols[k]);
      // What the cell's change recorded goes to the record, also when the change failed half
      // done, so that an undo takes back all that changed.
      const auto keepSteps = [&] {
        if (steps->Count() == 0) return;
        if (!record) {
          steps->Clear();
          return;
        }
        record->RowList.push_back(rows[k]);
        record->ColList.push_back(cols[k]);
        record->CountList.push_back(steps->Count());
        MoveGroups(*steps, *record->UndoList, -1);
      };
      editors->TakeCell(temporal.get(), *cell);
      {
        // Whatever happens, the items go back to their cell before the temporal editor goes.
        const TLMScopeExit back([&] { cell->DrainFrom(doc); });
        try {
          editors->ApplyStyleChange(temporal.get(), UserData, ConvType);
        } catch (...) {
          keepSteps();
          throw;
        }
        keepSteps();
      }
      if (laidOut) FormatChangedCell(*cell);
    }
  };
  try {
    if (SelectedOnly)
      InTableUndoGroup(RestyleUndoType(ConvType), restyle);
    else
      restyle();
  } catch (...) {
    // The cells before the failing one stay changed: the table is laid out for them and the
    // modification bracket ends.
    FState.Include(TLMTableState::lmtsModified);
    GridChanged();
    EndModify(itemNo, modifyData);
    throw;
  }
  FState.Include(TLMTableState::lmtsModified);
  GridChanged();
  Changed();
  if (ConvType != lmscParaStyle && ConvType != lmscParaStyleConversion) SetBackLiveSpelling();
  EndModify(itemNo, modifyData);
  if (SelectedOnly) NotifyChange();
}

bool TLMUndoMultiCellsModify::RequiresFullReformat1(TCustomLMFormattedData* LMData) {
  OldW = LMData->CalculateMinItemWidthPlusEx(ItemNo);
  return OldW >= LMData->DocumentWidth;
}

bool TLMUndoMultiCellsModify::RequiresFullReformat2(TCustomLMFormattedData* LMData) {
  const int32_t w = LMData->CalculateMinItemWidthPlusEx(ItemNo);
  return w != OldW && w > LMData->DocumentWidth;
}

void TLMUndoMultiCellsModify::Undo(TCustomLMFormattedData* LMData) {
  TLMTableItemInfo& table = UndoTable(LMData, ItemNo);
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  if (!editors || !UndoList) return;
  table.CloseInplaceEditor(true);
  TLMUndoMultiCellsModify* opposite =
      AddMultiCellsRecord(TableUndoListOf(LMData), ItemNo, !IsRedo, UndoList->FLMData);
  {
    std::unique_ptr<TWinControl> temporal = editors->MakeTemporalEditor(table);
    TCustomLMFormattedData* doc = editors->Document(temporal.get());
    TLMUndoList* steps = editors->UndoListOf(temporal.get(), false);
    TLMUndoList* redone = editors->UndoListOf(temporal.get(), true);
    if (!doc || !steps || !redone) return;
    const TCellsComingBack comingBack(table);
    // The last cell changed is the first taken back: what a cell's change added to the style
    // sheet goes once no later cell uses it.
    while (UndoList->Count() > 0 && !RowList.empty() && !ColList.empty() && !CountList.empty()) {
      TLMTableCellData& cell = UndoCell(table, RowList.back(), ColList.back());
      // Undone without a layout, which adapts nothing to templates meanwhile: the table lays
      // the cells out after the group.
      editors->TakeCell(temporal.get(), cell);
      {
        const TLMScopeExit back([&] { cell.DrainFrom(doc); });
        MoveGroups(*UndoList, *steps, CountList.back());
        // Every group the cell took, the last first.
        while (steps->Count() > 0) editors->UndoLastGroup(temporal.get());
        if (opposite && redone->Count() > 0) {
          opposite->RowList.push_back(RowList.back());
          opposite->ColList.push_back(ColList.back());
          opposite->CountList.push_back(redone->Count());
          MoveGroups(*redone, *opposite->UndoList, -1);
        }
        redone->Clear();
      }
      RowList.pop_back();
      ColList.pop_back();
      CountList.pop_back();
    }
  }
  table.FState.Include(TLMTableState::lmtsModified);
  table.GridChanged();
  table.Changed();
}

}  // namespace lectara
