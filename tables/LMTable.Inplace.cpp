// The table's side of editing a cell in place: when an editor opens on a cell and where it
// lies, its cell's items back when it closes, its undo handed to the owning editor, the table
// following a cell that grows or shrinks with typing, and the caret entering the table.
#include <algorithm>
#include <utility>

#include "document/CLMData.ThumbnailCache.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "platform/ClassCast.h"
#include "platform/Win32.h"
#include "tables/LMTable.h"
#include "viewer/Lumetra.Events.h"
#include "viewer/Lumetra.h"

namespace lectara {

namespace {
ILMTableInplaceEditors*& InstalledEditors() {
  static ILMTableInplaceEditors* editors = nullptr;
  return editors;
}

TCustomLMFormattedData* Formatted(TCustomLMData* d) {
  return dynamic_cast<TCustomLMFormattedData*>(d);
}

int32_t Sat(int64_t v) { return SaturateToInt32(v); }
}  // namespace

ILMTableInplaceEditors* TableInplaceEditors() { return InstalledEditors(); }
void SetTableInplaceEditors(ILMTableInplaceEditors* Editors) { InstalledEditors() = Editors; }

// ---- The cell's view of its editor ----

TCustomLMFormattedData* TLMTableCellData::GetInplaceData() const {
  const TLMTableItemInfo* table = GetTable();
  if (!table || !table->FInplaceEditor) return nullptr;
  int32_t row = -1, col = -1;
  table->GetEditedCell(row, col);
  if (row < 0 || row >= table->GetRowCount() || col < 0 || col >= table->GetColCount() ||
      table->GetCells(row, col) != this)
    return nullptr;
  return table->GetInplaceData();
}

TCustomLMData* TLMTableCellData::GetLMData() {
  if (TCustomLMFormattedData* data = GetInplaceData()) return data;
  return this;
}

TWinControl* TLMTableCellData::GetEditor() {
  return GetInplaceData() ? GetTable()->FInplaceEditor : nullptr;
}

TCustomLMData* TLMTableCellData::Edit() {
  if (!GetInplaceData())
    if (TLMTableItemInfo* table = GetTable()) {
      int32_t row = -1, col = -1;
      if (table->GetCellPosition(this, row, col)) table->EditCell(row, col);
    }
  return GetLMData();
}

// ---- Opening ----

TCustomLMFormattedData* TLMTableItemInfo::GetInplaceData() const {
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  return FInplaceEditor && editors ? editors->Document(FInplaceEditor) : nullptr;
}

TWinControl* TLMTableItemInfo::GetEditedCell(int32_t& Row, int32_t& Col) const {
  Row = FInplaceEditor ? FInplaceRow : -1;
  Col = FInplaceEditor ? FInplaceCol : -1;
  return FInplaceEditor;
}

bool TLMTableItemInfo::OwnsInplaceEditor(TControl* Control) {
  return Control && Control == FInplaceEditor;
}

bool TLMTableItemInfo::CanEditCell(int32_t Row, int32_t Col, bool Automatic) {
  bool allow = true;
  if (OnCellEditing) OnCellEditing(this, Row, Col, Automatic, allow);
  return allow;
}

void TLMTableItemInfo::CreateInplace(int32_t ItemNo, int32_t Row, int32_t Col,
                                     const TLMInplaceOpening& How, bool Unquestioning) {
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  TCustomLMFormattedData* main = Formatted(GetMainLMData());
  if (!editors || !main || !FState.Contains(TLMTableState::lmtsInserted) || !IsInEditor()) return;
  if (Row < 0 || Col < 0 || Row >= GetRowCount() || Col >= GetColCount() || !GetCells(Row, Col))
    return;
  if (!Unquestioning && !CanEditCell(Row, Col, false)) return;
  TCustomLMData* root = main->GetAbsoluteRootData();
  const bool wasCreating = root->State.Contains(lmstCreatingInplace);
  root->State.Include(lmstCreatingInplace);
  const TLMScopeExit restore([&] {
    if (!wasCreating) root->State.Exclude(lmstCreatingInplace);
  });
  if (ItemNo < 0) ItemNo = GetMyItemNo();
  if (ItemNo < 0) return;
  CloseInplaceEditor(true);
  DeselectPartial();
  if (TLMInteractionState* i = main->MadeInteraction()) {
    i->FPartialSelectedItem = nullptr;
    i->FActiveItem = nullptr;
  }
  main->RestoreSelBounds(ItemNo, ItemNo, 1, 1);
  main->DoOnSelection(false);
  FMinWidthPlus = main->CalculateMinItemWidthPlusEx(ItemNo);
  FInplaceChanged = false;
  // The items move into the editor unchanged: the cell's remembered widths stay.
  FInplaceLending = true;
  const TLMScopeExit lent([&] { FInplaceLending = false; });
  editors->Open(*this, ItemNo, Row, Col, How);
}

void TLMTableItemInfo::EditCellEx(int32_t Row, int32_t Col, bool Unquestioning) {
  if (!FState.Contains(TLMTableState::lmtsInserted)) return;
  TCustomLMData* doc = GetMainLMData();
  if (!IsInEditor() && !ClassCast<TLMTableCellData>(doc)) {
    if (TCustomLMFormattedData* main = Formatted(doc))
      if (Row >= 0 && Col >= 0 && Row < GetRowCount() && Col < GetColCount())
        if (TLMTableCellData* cell = GetCells(Row, Col)) main->AssignChosenLMData(cell, this);
    return;
  }
  if (!Unquestioning && !FOptions.Contains(lmtoEditing)) return;
  // A table in a cell that is not being edited: the outer table opens its editor first, and
  // this table then lies in that editor's document.
  if (auto* outerCell = ClassCast<TLMTableCellData>(doc)) {
    TLMTableItemInfo* outer = outerCell->GetTable();
    int32_t r = -1, c = -1;
    if (!outer || !outer->GetCellPosition(outerCell, r, c)) throw ELumetraError(L"Internal error");
    outer->EditCellEx(r, c, Unquestioning);
    if (ClassCast<TLMTableCellData>(GetMainLMData())) return;
  }
  TLMInplaceOpening how;
  how.CaretAtStart = true;
  CreateInplace(-1, Row, Col, how, Unquestioning);
}

// ---- Placing ----

void TLMTableItemInfo::SetInplaceBounds(int32_t Left, int32_t Top, int32_t Width,
                                        int32_t Height) {
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  if (!FInplaceEditor || !editors) return;
  TCustomLMFormattedData* data = editors->Document(FInplaceEditor);
  TCustomLMFormattedData* main = Formatted(GetMainLMData());
  if (!data || !main) return;
  const bool rotated = data->GetRotation() != lmrotNone;
  if (!data->GetMagnaraInterface() && !rotated) {
    // An editor never grows taller than this; a taller cell scrolls inside it.
    constexpr int32_t MaxEditorHeight = 10000;
    editors->SetNormalScrolling(FInplaceEditor, Height > MaxEditorHeight);
    Height = std::min(Height, MaxEditorHeight);
  }
  TRect r{Left, Top, Sat(int64_t{Left} + Width), Sat(int64_t{Top} + Height)};
  main->RotateRectFromDocToScreen(r, lmtrbLocal);
  FInplaceEditor->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  if (FState.Contains(TLMTableState::lmtsFormatInplace)) {
    // New paddings: the document is laid out anew, its selection kept.
    int32_t s1 = -1, o1 = 0, s2 = -1, o2 = 0;
    data->GetSelectionBounds(s1, o1, s2, o2, false);
    data->DocumentWidth = -1;
    data->TextWidth = -1;
    data->Format_(false, true, false, 0, data->GetFormatCanvas(), false, false, false, true,
                  false);
    if (s1 >= 0 && s2 >= 0 && s1 < data->GetItemCount() && s2 < data->GetItemCount())
      data->SetSelectionBounds(s1, o1, s2, o2);
  }
  if (data->DocumentHeight > 0 && data->DocumentHeight > Height && !rotated)
    editors->SetNormalScrolling(FInplaceEditor, true);
  FState.Exclude(TLMTableState::lmtsFormatInplace);
}

void TLMTableItemInfo::UpdateInplacePaddings() {
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  if (!FInplaceEditor || !editors) return;
  editors->SetPaddings(FInplaceEditor, Px(FCellHPadding), Px(FCellVPadding));
  FState.Include(TLMTableState::lmtsFormatInplace);
}

void TLMTableItemInfo::UpdateInplaceVAlign() {
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  if (!FInplaceEditor || !editors) return;
  editors->UpdateVAlign(FInplaceEditor);
  FState.Include(TLMTableState::lmtsFormatInplace);
}

void TLMTableItemInfo::UpdateInplaceColor() {
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  if (!FInplaceEditor || !editors || FInplaceRow < 0 || FInplaceCol < 0 ||
      FInplaceRow >= GetRowCount() || FInplaceCol >= GetColCount())
    return;
  if (const TLMTableCellData* cell = GetCells(FInplaceRow, FInplaceCol))
    editors->SetCellColor(FInplaceEditor, GetEffectiveCellColor(*cell), CellHasNoColor(*cell));
}

void TLMTableItemInfo::AdjustInserted(int32_t x, int32_t y, bool adjusty, TPersistent* LMData) {
  TLMFullLineItemInfo::AdjustInserted(x, y, adjusty, LMData);
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  if (FInplaceEditor && editors && FInplaceRow < GetRowCount() && FInplaceCol < GetColCount())
    if (TLMTableCellData* cell = GetCells(FInplaceRow, FInplaceCol)) {
      if (FState.Contains(TLMTableState::lmtsFormatInplace)) FInplaceEditor->SetWidth(cell->FWidth);
      const int32_t extra = cell->GetExtraVOffs();
      const int64_t tag = int64_t{y} + cell->FTop + extra;
      FInplaceEditor->Tag = Sat(tag);
      // A changed size lays the editor's document out again, keeping its caret.
      SetInplaceBounds(Sat(int64_t{x} + cell->FLeft), Sat(std::clamp<int64_t>(tag, -10000, 10000)),
                       cell->FWidth, Sat(int64_t{cell->FHeight} - extra));
    }
  MyClientLeft = x;
  MyClientTop = y;
  // Controls in the cells stand where their cells now show them.
  const int32_t rows = GetRowCount(), cols = GetColCount();
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c)
      if (TLMTableCellData* cell = GetCells(r, c)) cell->AdjustChildrenCoords();
}

// ---- Closing ----

void TLMTableItemInfo::CloseInplaceEditor(bool UnassignChosen) {
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  if (!FInplaceEditor || !editors || editors->Closing(FInplaceEditor)) return;
  TCustomLMFormattedData* main = Formatted(GetMainLMData());
  TCustomLMData* cell = FInplaceRow >= 0 && FInplaceRow < GetRowCount() && FInplaceCol >= 0 &&
                                FInplaceCol < GetColCount()
                            ? GetCells(FInplaceRow, FInplaceCol)
                            : nullptr;
  TWinControl* editor = FInplaceEditor;
  // Releasing the chosen cell may close the editor already (through CleanUpChosen).
  if (UnassignChosen && main && cell) main->UnassignChosenLMData(cell);
  // The editor may already be gone with the chosen cell it was released with.
  if (FInplaceEditor == editor) editors->Close(editor, !UnassignChosen);
  FInplaceEditor = nullptr;
}

bool TLMTableItemInfo::InplaceDeleted(TLMTableCellData* Cell, int32_t Row, int32_t Col,
                                      bool Clearing) {
  // Rows moved for a cell no longer edited would be the wrong ones.
  if (std::exchange(FEditedRowsOnly, false)) FState.Include(TLMTableState::lmtsModified);
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  TCustomLMFormattedData* main = Formatted(GetMainLMData());
  TCustomLMFormattedData* data = FInplaceEditor && editors ? editors->Document(FInplaceEditor)
                                                           : nullptr;
  if (!data || !Cell) {
    FInplaceEditor = nullptr;
    return false;
  }
  TCustomLMData* root = main ? main->GetAbsoluteRootData() : nullptr;
  TWinControl* owner = main ? main->GetParentControl() : nullptr;
  const bool quick = Clearing || (root && root->State.Contains(lmstClearing)) || !owner ||
                     !owner->HandleAllocated();
  MergeInplaceUndo(true);
  int32_t s1 = -1, o1 = 0, s2 = -1, o2 = 0;
  data->GetSelectionBoundsEx(s1, o1, s2, o2, false);
  {
    const bool wasClearing = Cell->State.Contains(lmstClearing);
    if (quick) Cell->State.Include(lmstClearing);
    FInplaceLending = true;
    const TLMScopeExit restore([&] {
      FInplaceLending = false;
      if (quick && !wasClearing) Cell->State.Exclude(lmstClearing);
    });
    Cell->DrainFrom(data);
  }
  if (!quick && main) {
    const int32_t itemNo = GetMyItemNo();
    int32_t l = 0, t = 0;
    if (itemNo >= 0 && main->GetItemClientCoords(itemNo, l, t)) {
      MyClientLeft = l;
      MyClientTop = t;
    }
    TWinControl* editor = std::exchange(FInplaceEditor, nullptr);
    const TLMScopeExit back([&] { FInplaceEditor = editor; });
    const bool wasPart = root && root->State.Contains(lmstFormattingPart);
    if (root) root->State.Include(lmstFormattingPart);
    const TLMScopeExit part([&] {
      if (root && !wasPart) root->State.Exclude(lmstFormattingPart);
    });
    // A cell has no canvas of its own: without the document's the cell would keep no lines.
    TCanvas* canvas = Cell->GetFormatCanvas();
    if (!canvas) canvas = main->GetFormatCanvas();
    Cell->Format_(false, true, false, 0, canvas, false, false, false, true, false);
    if (s1 >= 0 && s2 >= 0 && s1 < Cell->GetItemCount() && s2 < Cell->GetItemCount())
      Cell->SetSelectionBounds(s1, o1, s2, o2);
  }
  FInplaceEditor = nullptr;
  if (std::exchange(FInplaceChanged, false)) ForgetCellMinWidth(Cell);
  if (!quick && main) main->Invalidate();
  if (OnCellEndEdit) OnCellEndEdit(this, Row, Col, quick);
  return !quick && main;
}

// ---- Undo ----

void TLMTableItemInfo::MovingToUndoList(int32_t ItemNo, TPersistent* LMData,
                                        TObject* AContainerUndoItem) {
  FInplaceLeaving = true;
  {
    const TLMScopeExit done([&] { FInplaceLeaving = false; });
    CloseInplaceEditor(false);
  }
  auto* doc = ClassCast<TCustomLMData>(LMData);
  // The cache must not name a table that an undo record may free.
  if (HasThumbnail())
    if (TLMThumbnailCache* cache = doc ? doc->GetThumbnailCache() : nullptr)
      cache->RemoveThumbnail(this);
  FreeThumbnail();
  // The cells leave with the table: their numbers, controls and spelling leave the document.
  FRows->MoveCellsToUndoList(0, 0, GetColCount(), GetRowCount(), AContainerUndoItem);
  // The document it leaves may go before the record does (a cell editor's, which closes; a
  // cell, whose document frees its items before its records): the table names the root, which
  // holds the record's list and outlives it, until it is put back.
  if (TCustomLMData* root = doc ? doc->GetAbsoluteRootData() : nullptr) FRows->FMainLMData = root;
  TLMFullLineItemInfo::MovingToUndoList(ItemNo, LMData, AContainerUndoItem);
}

void TLMTableItemInfo::MovingFromUndoList(int32_t ItemNo, TPersistent* LMData) {
  if (auto* doc = ClassCast<TCustomLMData>(LMData)) FRows->FMainLMData = doc;
  FRows->MoveCellsFromUndoList(0, 0, GetColCount(), GetRowCount());
  TLMFullLineItemInfo::MovingFromUndoList(ItemNo, LMData);
}

void TLMTableItemInfo::MergeInplaceUndo(bool DestroyLists) {
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  if (FInplaceEditor && editors) editors->MergeUndo(FInplaceEditor, DestroyLists);
}

// ---- Typing ----

void TLMTableItemInfo::InplaceEditorChanged(bool ClearRedo) {
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  TCustomLMFormattedData* main = Formatted(GetMainLMData());
  ILMUndoRecorder* recorder = main ? main->GetUndoRecorder() : nullptr;
  if (!editors || !main || !recorder) return;
  // A line that does not wrap gets shorter without the editor's document changing its size:
  // a change of the cell's minimal width is looked for all the same, or the table would never
  // give back the width the line took. Measured once a keystroke: the relayout needs it too.
  bool measured = false;
  int32_t minWidth = 0;
  const auto cellMinWidth = [&] {
    if (!measured)
      minWidth = editors->Document(FInplaceEditor)->CalculateMinDocWidthPlus(0, nullptr, nullptr);
    measured = true;
    return minWidth;
  };
  const bool relayout = !FState.Contains(TLMTableState::lmtsInplaceIsReformatting) &&
                        FInplaceEditor &&
                        (editors->Resized(FInplaceEditor) || cellMinWidth() != FInplaceMinWidthPlus);
  if (relayout) {
    TWinControl* editor = FInplaceEditor;
    // Only the edited cell changed: the others keep their layouts, the rows below move.
    const bool changedBefore = FState.Contains(TLMTableState::lmtsModified);
    FState.Include(TLMTableState::lmtsInplaceIsReformatting);
    const TLMScopeExit done([&] {
      FState.Exclude(TLMTableState::lmtsInplaceIsReformatting);
      if (FInplaceEditor) editors->Resized(FInplaceEditor);
    });
    const TRect before = editor->GetBoundsRect();
    const int32_t itemNo = GetMyItemNo();
    const int32_t b = cellMinWidth();
    // A keystroke that leaves the cell's minimal width as it was leaves the table's: the
    // screen's remembered widths stay, and no sum over every cell follows. Then the columns
    // and the other cells stand too, unless the table changed otherwise since its layout.
    // The cell measures as the editor's document does, unless that is one empty line.
    const bool inGrid = FInplaceRow < GetRowCount() && FInplaceCol < GetColCount();
    TLMTableCellData* const cell = inGrid ? GetCells(FInplaceRow, FInplaceCol) : nullptr;
    int32_t cellWidth = b;
    if (cell) cell->EmptyContentMinWidth(nullptr, cellWidth);
    const bool sameWidth = inGrid && ForgetCellMinWidthOffScreen(cell, cellWidth);
    if (sameWidth && !changedBefore && Fmt->FWidth != 0) {
      FEditedRowsOnly = true;
    } else {
      FEditedRowsOnly = false;
      Fmt->FWidth = 0;
      FState.Include(TLMTableState::lmtsModified);
    }
    // The table's minimal width is asked even when the editor's is unchanged: the table
    // measured the cell before it was edited, and an empty cell counts its indents only, so
    // its first character widens the table by what the editor measured all along.
    FInplaceMinWidthPlus = b;
    if (itemNo >= 0) {
      const int32_t c = main->CalculateMinItemWidthPlusEx(itemNo);
      const int32_t docWidth = main->DocumentWidth;
      const bool fullFormat = c != FMinWidthPlus && (c > docWidth || FMinWidthPlus >= docWidth);
      FMinWidthPlus = c;
      int32_t modify = 0;
      recorder->BeginItemModify(itemNo, modify);
      if (fullFormat) modify = INT32_MAX;
      recorder->EndItemModify(itemNo, modify);
    }
    if (FInplaceEditor && FInplaceEditor->GetBoundsRect() != before) main->Refresh();
  }
  FInplaceChanged = true;
  recorder->ChangeEx(ClearRedo);
}

// ---- The editor's mouse, raised by the control holding the table ----

namespace {
// The control that shows Table's document, nullptr when none does.
TCustomLumetra* HoldingControl(TLMTableItemInfo& Table) {
  TCustomLMFormattedData* main = Formatted(Table.GetMainLMData());
  return main ? dynamic_cast<TCustomLumetra*>(main->GetParentControl()) : nullptr;
}

void PostEditorPress(TLMTableItemInfo& Table, TObject* Sender, TLMEventType Event,
                     TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  auto* editor = dynamic_cast<TControl*>(Sender);
  TCustomLumetra* owner = HoldingControl(Table);
  if (!editor || !owner || !owner->HandleAllocated()) return;
  // Through the screen: the editor may lie in a turned document of its own owner.
  const TPoint p = owner->ScreenToClient(editor->ClientToScreen(TPoint{X, Y}));
  auto record = std::make_unique<TLMMouseUpDownMessageData>(Event);
  record->X = p.X;
  record->Y = p.Y;
  record->ItemNo = Table.GetTopLevelItemNo();
  record->Shift = Shift;
  record->Button = Button;
  owner->PostEvent(std::move(record));
}
}  // namespace

void TLMTableItemInfo::InplaceLMMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                          int32_t X, int32_t Y) {
  PostEditorPress(*this, Sender, lmetLMMouseDown, Button, Shift, X, Y);
}

void TLMTableItemInfo::InplaceLMMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                        int32_t X, int32_t Y) {
  PostEditorPress(*this, Sender, lmetLMMouseUp, Button, Shift, X, Y);
}

void TLMTableItemInfo::InplaceMouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y) {
  auto* editor = dynamic_cast<TControl*>(Sender);
  TCustomLumetra* owner = HoldingControl(*this);
  if (!editor || !owner) return;
  // Read when the mouse moves: a handler set after the editor opened hears it too.
  if (const TMouseMoveEvent handler = owner->OnMouseMove)
    handler(owner, Shift, Sat(int64_t{X} + editor->GetLeft()), Sat(int64_t{Y} + editor->GetTop()));
}

// ---- The caret entering the table ----

bool TLMTableItemInfo::EnterItem(TLMEnterDirection From, int32_t Coord) {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  if (rows == 0 || cols == 0 || !FOptions.Contains(lmtoEditing)) return false;
  int32_t row = 0, col = 0;
  TLMInplaceOpening how;
  switch (From) {
    case lmedLeft:
      how.CaretAtStart = true;
      break;
    case lmedRight:
      if (!FRows->GetMainCell(rows - 1, cols - 1, row, col)) return false;
      how.CaretAtEnd = true;
      break;
    case lmedTop:
    case lmedBottom: {
      const int32_t c = GetColAt(Coord);
      if (c < 0) return false;
      if (!FRows->GetMainCell(From == lmedTop ? 0 : rows - 1, c, row, col)) return false;
      (From == lmedTop ? how.CaretAtStart : how.CaretAtEnd) = true;
      break;
    }
  }
  CreateInplace(-1, row, col, how, false);
  TCustomLMFormattedData* data = GetInplaceData();
  if ((From == lmedTop || From == lmedBottom) && data && FInplaceRow == row && FInplaceCol == col &&
      col < Fmt->ColStarts.Count()) {
    int32_t no = -1, offs = 0;
    data->FindDrawItemForSel(Sat(int64_t{Coord} - Fmt->ColStarts[col]),
                             From == lmedTop ? 0 : data->GetHeightRot(), no, offs, false, false,
                             false, false);
    if (no >= 0) {
      int32_t itemNo = -1, itemOffs = 0;
      data->DrawItem2Item(no, offs, itemNo, itemOffs);
      data->SetSelectionBounds(itemNo, itemOffs, itemNo, itemOffs);
    }
  }
  return true;
}

// ---- Appending a row while walking ----

bool TLMTableItemInfo::AppendRowForWalk() {
  TCustomLMFormattedData* main = Formatted(GetMainLMData());
  ILMUndoRecorder* recorder = main ? main->GetUndoRecorder() : nullptr;
  if (!LMTableAutoAddRow || !recorder || !FState.Contains(TLMTableState::lmtsInserted)) return false;
  const int32_t itemNo = GetMyItemNo();
  const int32_t rows = GetRowCount(), cols = GetColCount();
  if (itemNo < 0 || rows == 0 || !FRows->GridGrowthFits(int64_t{rows} + 1, cols)) return false;
  // The editor's consent, as for any change it is asked for (its OnChanging may refuse).
  if (main->IsItemParaProtected(itemNo) || !CanChange()) return false;
  int32_t modify = 0;
  recorder->BeginItemModify(itemNo, modify);
  InsertCheckedRows(rows, 1, rows - 1, false);
  recorder->EndItemModify(itemNo, modify);
  recorder->Change();
  return true;
}

// ---- What lies under a cell ----

void TLMTableItemInfo::DrawBackgroundUnderCell(TCanvas& Canvas, TLMTableCellData& Cell,
                                               const TRect& Rect,
                                               TLMGraphicInterface& GraphicInterface,
                                               bool AllowThumbnails) {
  TCustomLMData* main = GetMainLMData();
  const TColor color = GetEffectiveColor(false);
  if (FBackground && FBackground->Visible()) {
    TLMBackgroundDrawOptions options{};
    if (AllowThumbnails) options.Include(TLMBackgroundDrawOption::lmbdAllowThumbnails);
    // Rect is in the editor's client coordinates, the canvas's (0, 0) at its top-left corner;
    // the picture lies as it lies under the whole table.
    FBackground->Draw(Canvas, TRect{0, 0, Rect.Width(), Rect.Height()}, 0, 0,
                      Sat(-int64_t{Cell.FLeft} - Rect.Left),
                      Sat(-int64_t{Cell.FTop} - Cell.GetExtraVOffs() - Rect.Top), Fmt->FWidth,
                      Fmt->FHeight, color, options, GraphicInterface, main, this);
  } else if (color != clNone) {
    Canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
    Canvas.GetBrush().SetColor(color);
    GraphicInterface.FillRect(Canvas, TRect{0, 0, Rect.Width(), Rect.Height()});
  }
}

}  // namespace lectara
