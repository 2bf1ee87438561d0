// Working a table in a viewer: the cell selection (dragging, border clicks, Shift+arrows), the
// mouse routed to cells, column and row resizing by best sizes, the chosen cell and the walk
// over cell documents, hyperlink numbers and the focus walk through cells.
#include <algorithm>
#include <utility>

#include "foundation/LMFuncs.Units.h"
#include "foundation/LMScopeExit.h"
#include "platform/Beep.h"
#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Win32.h"
#include "styles/LMGrIn.h"
#include "tables/LMTable.h"

namespace lectara {

namespace {
TCustomLMFormattedData* Formatted(TCustomLMData* d) {
  return dynamic_cast<TCustomLMFormattedData*>(d);
}
bool HasLeftButton(TShiftState s) { return s.Contains(TShiftStateFlag::ssLeft); }
}  // namespace

// ---- Selected rectangle ----

bool TLMTableItemInfo::GetNormalizedSelectionBounds(bool IncludeEditedCell, int32_t& TopRow,
                                                    int32_t& LeftCol, int32_t& ColCount,
                                                    int32_t& RowCount) {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  if (FState.Contains(TLMTableState::lmtsSelExists) &&
      (FSelStartRow < 0 || FSelStartCol < 0 || FSelStartRow >= rows || FSelStartCol >= cols)) {
    FState.Exclude(TLMTableState::lmtsSelExists);
    if (auto* main = Formatted(GetMainLMData())) {
      main->ReleaseMouseCapture(this);
      if (main->GetChosenLMData()) main->SilentReplaceChosenLMData(nullptr);
    }
    FMakingSelection = false;
  }
  if (!FState.Contains(TLMTableState::lmtsSelExists)) {
    // The caret in a cell: the operations on the selection work on that cell.
    int32_t r = -1, c = -1;
    if (!IncludeEditedCell || !GetEditedCell(r, c)) return false;
    const TLMTableCellData* cell = r < rows && c < cols ? FRows->GetCell(r, c) : nullptr;
    if (!cell) return false;
    TopRow = r;
    LeftCol = c;
    ColCount = cell->FColSpan;
    RowCount = cell->FRowSpan;
    return true;
  }
  const int32_t r2 = std::clamp(FSelStartRow + FSelRowOffs, 0, rows - 1);
  const int32_t c2 = std::clamp(FSelStartCol + FSelColOffs, 0, cols - 1);
  int64_t top = std::min(FSelStartRow, r2), left = std::min(FSelStartCol, c2);
  int64_t bottom = std::max(FSelStartRow, r2), right = std::max(FSelStartCol, c2);
  // The smallest rectangle holding both corner cells whole.
  for (const auto& [r, c] : {std::pair{FSelStartRow, FSelStartCol}, std::pair{r2, c2}}) {
    int32_t mr = -1, mc = -1;
    if (const TLMTableCellData* cell = FRows->GetMainCell(r, c, mr, mc)) {
      top = std::min<int64_t>(top, mr);
      left = std::min<int64_t>(left, mc);
      bottom = std::max<int64_t>(bottom, int64_t{mr} + cell->FRowSpan - 1);
      right = std::max<int64_t>(right, int64_t{mc} + cell->FColSpan - 1);
    }
  }
  TopRow = static_cast<int32_t>(top);
  LeftCol = static_cast<int32_t>(left);
  RowCount = static_cast<int32_t>(std::min<int64_t>(bottom, rows - 1) - top + 1);
  ColCount = static_cast<int32_t>(std::min<int64_t>(right, cols - 1) - left + 1);
  return true;
}

bool TLMTableItemInfo::IsCellSelected(int32_t Row, int32_t Col) const {
  if (!FState.Contains(TLMTableState::lmtsSelExists)) return false;
  int32_t top = 0, left = 0, colCount = 0, rowCount = 0;
  if (!const_cast<TLMTableItemInfo*>(this)->GetNormalizedSelectionBounds(false, top, left,
                                                                        colCount, rowCount))
    return false;
  int32_t mr = -1, mc = -1;
  const TLMTableCellData* cell = FRows->GetMainCell(Row, Col, mr, mc);
  if (!cell) return false;
  return mr <= top + rowCount - 1 && int64_t{mr} + cell->FRowSpan - 1 >= top &&
         mc <= left + colCount - 1 && int64_t{mc} + cell->FColSpan - 1 >= left;
}

void TLMTableItemInfo::UpdateCellSelectionFlags() {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      TLMTableCellData* cell = FRows->GetCell(r, c);
      if (!cell) continue;
      if (IsCellSelected(r, c)) {
        cell->State.Include(lmstCompletelySelected);
      } else {
        if (r != FSelStartRow || c != FSelStartCol) cell->Deselect(nullptr, true);
        cell->State.Exclude(lmstCompletelySelected);
      }
    }
  if (auto* main = Formatted(GetMainLMData())) main->ResetAniBackground();
}

void TLMTableItemInfo::Select(int32_t StartRow, int32_t StartCol, int32_t RowOffs,
                              int32_t ColOffs) {
  if (!FState.Contains(TLMTableState::lmtsInserted)) return;
  // Cells are selected whole: the text of none is being edited.
  CloseInplaceEditor(true);
  auto* main = Formatted(GetMainLMData());
  if (!main || !main->GetOptions().Contains(lmoAllowSelection)) return;
  // A public call: a corner outside the grid selects nothing.
  const int64_t rows = GetRowCount(), cols = GetColCount();
  const int64_t r2 = int64_t{StartRow} + RowOffs, c2 = int64_t{StartCol} + ColOffs;
  if (StartRow < 0 || StartCol < 0 || StartRow >= rows || StartCol >= cols || r2 < 0 || c2 < 0 ||
      r2 >= rows || c2 >= cols)
    return;
  main->SetPartialSelectedItem(this);
  FState.Include(TLMTableState::lmtsSelExists);
  FSelStartRow = StartRow;
  FSelStartCol = StartCol;
  FSelRowOffs = RowOffs;
  FSelColOffs = ColOffs;
  UpdateCellSelectionFlags();
  main->Invalidate();
  main->DoOnSelection(false);
}

void TLMTableItemInfo::SelectRows(int32_t Index, int32_t Count) {
  if (Count < 1 || GetColCount() == 0) return;
  Select(Index, 0, Count - 1, GetColCount() - 1);
}

void TLMTableItemInfo::SelectCols(int32_t Index, int32_t Count) {
  if (Count < 1 || GetRowCount() == 0) return;
  Select(0, Index, GetRowCount() - 1, Count - 1);
}

void TLMTableItemInfo::Deselect() {
  FState.Exclude(TLMTableState::lmtsSelExists);
  FSelStartRow = FSelStartCol = -1;
  FMakingSelection = false;
  FSelRowOffs = FSelColOffs = 0;
  UpdateCellSelectionFlags();
  UnassignChosenCell();
  if (auto* main = Formatted(GetMainLMData())) {
    main->Invalidate();
    main->DoOnSelection(false);
  }
}

bool TLMTableItemInfo::PartiallySelected() {
  return FState.Contains(TLMTableState::lmtsSelExists);
}

void TLMTableItemInfo::DeselectPartial() {
  if (FState.Contains(TLMTableState::lmtsSelExists) || FSelStartRow >= 0)
    Deselect();
  else
    UnassignChosenCell();
}

bool TLMTableItemInfo::StartSelecting(int32_t Row, int32_t Col, bool FromKeyboard) {
  auto* main = Formatted(GetMainLMData());
  if (!main || !main->GetOptions().Contains(lmoAllowSelection) ||
      FOptions.Contains(lmtoNoCellSelect))
    return false;
  // A selection that starts in the cell's editor gives the editor back once it shrinks to
  // that cell again.
  FStoredInplace.Stored = StoreInplace();
  FSelStartRow = Row;
  FSelStartCol = Col;
  FSelRowOffs = FSelColOffs = 0;
  if (FromKeyboard)
    FState.Include(TLMTableState::lmtsSelExists);
  else
    FState.Exclude(TLMTableState::lmtsSelExists);
  main->SetPartialSelectedItem(this);
  if (!FromKeyboard) main->SetMouseCapture(this, MyLeft, MyTop);
  UpdateCellSelectionFlags();
  FMakingSelection = !FromKeyboard;
  return true;
}

// ---- Mouse ----

void TLMTableItemInfo::FocusMainControl() {
  auto* main = Formatted(GetMainLMData());
  if (TWinControl* control = main ? main->GetParentControl() : nullptr;
      control && control->HandleAllocated())
    ::SetFocus(control->GetHandle());
}

// The document routing the mouse, nullptr when the table takes none; the mouse comes relative
// to the table, so cells are asked with the table's client position at 0.
TCustomLMFormattedData* TLMTableItemInfo::MouseTarget(TPersistent* LMData, int32_t ItemNo) {
  auto* main = Formatted(dynamic_cast<TCustomLMData*>(LMData));
  if (!main || FRows->Empty() || BusyCount > 0) return nullptr;
  CachedItemNo = ItemNo;
  MyClientLeft = 0;
  MyClientTop = 0;
  return main;
}

bool TLMTableItemInfo::GetCellAt(int32_t X, int32_t Y, int32_t& Row, int32_t& Col) {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  // The cached cell is taken only well inside the outer cells: near the edge the full test
  // decides.
  if (FCacheRow >= 0 && FCacheRow < rows && FCacheCol >= 0 && FCacheCol < cols)
    if (const TLMTableCellData* cell = FRows->GetCell(FCacheRow, FCacheCol)) {
      const int64_t l = cell->FLeft + (FCacheCol == 0 ? 3 : 0);
      const int64_t t = cell->FTop + (FCacheRow == 0 ? 3 : 0);
      const int64_t r = int64_t{cell->FLeft} + cell->FWidth -
                        (FCacheCol + cell->FColSpan >= cols ? 3 : 0);
      const int64_t b = int64_t{cell->FTop} + cell->FHeight -
                        (FCacheRow + cell->FRowSpan >= rows ? 3 : 0);
      if (X >= l && X < r && Y >= t && Y < b) {
        Row = FCacheRow;
        Col = FCacheCol;
        return true;
      }
    }
  if (!FindCellAt(X, Y, Row, Col, false)) return false;
  FCacheRow = Row;
  FCacheCol = Col;
  return true;
}

namespace {
// The drawing a rule drag hands the document (compared by its code).
TMouseMoveMethod ResizeLineDrawing(TLMTableItemInfo& Table) {
  return TMouseMoveMethod(&Table, &TLMTableItemInfo::XorDrawingResizeLine);
}

// Whether the point (table pixels) lies on the cell's content: its box less the paddings.
bool InContent(const TLMTableCellData& cell, int32_t X, int32_t Y) {
  const TLMTableItemInfo* table = cell.GetTable();
  const TLMStyle* style = table ? table->GetTableStyle() : nullptr;
  const int64_t h = style ? style->GetAsPixels(table->GetCellHPadding()) : 0;
  const int64_t v = style ? style->GetAsPixels(table->GetCellVPadding()) : 0;
  return X >= cell.FLeft + h && Y >= cell.FTop + v &&
         int64_t{X} < int64_t{cell.FLeft} + cell.FWidth - h &&
         int64_t{Y} < int64_t{cell.FTop} + cell.FHeight - v;
}

// A turned document lays its columns along the window's height: its rules show the other
// resize and select cursors.
TCursor AsShown(TCustomLMFormattedData& Doc, TCursor Cursor) {
  if (!Doc.IsReallyVerticalText()) return Cursor;
  if (Cursor == crHSplit) return crVSplit;
  if (Cursor == crVSplit) return crHSplit;
  if (Cursor == lmcrSelectRow) return lmcrSelectCol;
  if (Cursor == lmcrSelectCol) return lmcrSelectRow;
  return Cursor;
}

// A dragged rule's axis (document x for a column rule, y for a row rule) as the window shows
// it: the document's turn maps the window's points to document points one to one, each window
// axis onto a document axis, forwards or backwards.
struct TRuleAxis {
  TCustomLMFormattedData& Doc;
  bool Vertical;
  // Document pixels, or the upright coordinates the document's XOR feedback is drawn in (the
  // mouse turned without the scroll offsets).
  bool Scrolled = true;

  // The rule's coordinate at a point of the window's client area.
  int64_t At(int64_t X, int64_t Y) const {
    int32_t x = SaturateToInt32(X + (Scrolled ? Doc.GetHOffs() : 0)),
            y = SaturateToInt32(Y + (Scrolled ? Doc.GetVOffs() : 0));
    Doc.RotateCoordsFromScreenToDoc(x, y, false, false);
    return Vertical ? x : y;
  }
  // The farthest coordinate the window shows.
  int64_t Farthest() const {
    return std::max(At(0, 0), At(int64_t{Doc.GetWidth()} - 1, int64_t{Doc.GetHeight()} - 1));
  }
};

// The farthest coordinate of a rule's axis the window shows, in the coordinates of the
// document's XOR feedback.
int64_t FarthestShown(TCustomLMFormattedData& Doc, bool Vertical) {
  return TRuleAxis{Doc, Vertical, false}.Farthest();
}
}  // namespace

bool TLMTableItemInfo::MouseMove(TShiftState Shift, int32_t X, int32_t Y, int32_t ItemNo,
                                 TPersistent* LMData) {
  // A busy table takes the move and does nothing with it.
  if (BusyCount > 0) return Formatted(dynamic_cast<TCustomLMData*>(LMData)) && !FRows->Empty();
  TCustomLMFormattedData* main = MouseTarget(LMData, ItemNo);
  if (!main) return false;
  // While a rule is dragged the document draws its line; the cursor stays the rule's.
  if (main->UsingThisXorDrawing(ResizeLineDrawing(*this))) {
    main->SetCursor(AsShown(
        *main, FState.Contains(TLMTableState::lmtsVerticalDraggedRule) ? crHSplit : crVSplit));
    return true;
  }
  // A lost release: the selection ends as if the button had come up.
  if (FMakingSelection && !HasLeftButton(Shift))
    MouseUp(TMouseButton::mbLeft, Shift, X, Y, ItemNo, LMData);
  int32_t row = -1, col = -1;
  // The cell the mouse left (for another one, or for the table's rules) ends its hover.
  TLMTableCellData* over = GetCellAt(X, Y, row, col) ? FRows->GetCell(row, col) : nullptr;
  if (over != FLastCellMovedAbove)
    if (TLMTableCellData* left = std::exchange(FLastCellMovedAbove, over)) left->MouseLeave();
  if (FMakingSelection) {
    if (over) {
      const int32_t ro = row - FSelStartRow, co = col - FSelStartCol;
      const bool wasSel = FState.Contains(TLMTableState::lmtsSelExists);
      if (ro != FSelRowOffs || co != FSelColOffs || (ro == 0 && co == 0) == wasSel) {
        FSelRowOffs = ro;
        FSelColOffs = co;
        if (ro != 0 || co != 0) {
          FState.Include(TLMTableState::lmtsSelExists);
          main->SetPartialSelectedItem(this);
        } else {
          FState.Exclude(TLMTableState::lmtsSelExists);
        }
        UpdateCellSelectionFlags();
        main->Invalidate();
        // The editor of the start cell looks selected while the range covers more.
        if (ILMTableInplaceEditors* editors = TableInplaceEditors(); editors && FInplaceEditor)
          editors->SelectCompletely(FInplaceEditor, FState.Contains(TLMTableState::lmtsSelExists));
      }
    }
    // Back in the start cell: the cell's own text selection goes on (an edited cell's goes on
    // in its editor, which has the move itself).
    if (!FState.Contains(TLMTableState::lmtsSelExists) && FSelStartRow >= 0 &&
        FSelStartRow < GetRowCount() && FSelStartCol < GetColCount())
      if (TLMTableCellData* cell = FRows->GetCell(FSelStartRow, FSelStartCol);
          cell && cell->GetLMData() == cell)
        AtTableOrigin(*cell).MouseMove(Shift, X, Y);
    main->SetCursor(crArrow);
    return true;
  }
  const TLMStyle* style = GetTableStyle();
  if (over && InContent(*over, X, Y)) {
    AtTableOrigin(*over).MouseMove(Shift, X, Y);
    return true;
  }
  // The outer border selects whole rows and columns; in an editor the other rules resize.
  if (style) {
    const bool select = main->GetOptions().Contains(lmoAllowSelection);
    const bool sizing = IsInEditor() && main->AllowChanging();
    int32_t minPos = 0, linePos = 0;
    const int32_t v = GetVerticalRuleNo(X, minPos, linePos);
    const int32_t h = GetHorizontalRuleNo(Y, minPos, linePos);
    TCursor cursor = crArrow;
    if (select && FOptions.Contains(lmtoRowSelect) && v == 0 && GetRowAt(Y) >= 0)
      cursor = lmcrSelectRow;
    else if (sizing && FOptions.Contains(lmtoColSizing) && v > 0)
      cursor = crHSplit;
    else if (select && FOptions.Contains(lmtoColSelect) && h == 0 && GetColAt(X) >= 0)
      cursor = lmcrSelectCol;
    else if (sizing && FOptions.Contains(lmtoRowSizing) && h > 0)
      cursor = crVSplit;
    main->SetCursor(AsShown(*main, cursor));
    return true;
  }
  main->SetCursor(crArrow);
  return true;
}

bool TLMTableItemInfo::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                                 int32_t ItemNo, TPersistent* LMData) {
  TCustomLMFormattedData* main = MouseTarget(LMData, ItemNo);
  if (!main) return false;
  // A selection whose release never came ends before the next press starts anything.
  if (FMakingSelection && Button == TMouseButton::mbLeft) {
    TShiftState released = Shift;
    released.Exclude(TShiftStateFlag::ssLeft);
    released.Exclude(TShiftStateFlag::ssRight);
    released.Exclude(TShiftStateFlag::ssMiddle);
    MouseUp(TMouseButton::mbLeft, released, X, Y, ItemNo, LMData);
  }
  if (FMakingSelection && !HasLeftButton(Shift) && Button != TMouseButton::mbLeft) {
    FMakingSelection = false;
    main->ReleaseMouseCapture(this);
  }
  // The second press of a double click is the document's (it selects the word there).
  if (Shift.Contains(TShiftStateFlag::ssDouble)) return false;
  int32_t row = -1, col = -1;
  const bool right = Button == TMouseButton::mbRight;
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  // In an editor a press on a cell opens the editor over it and goes on there.
  if ((Button == TMouseButton::mbLeft || right) && IsInEditor() && FOptions.Contains(lmtoEditing) &&
      editors && GetCellAt(X, Y, row, col))
    if (TLMTableCellData* cell = FRows->GetCell(row, col)) {
      // A right press keeps what is selected for a menu on it.
      if (right && (IsCellSelected(row, col) || IsInsideMainSelection())) return false;
      const bool already = FInplaceEditor && FInplaceRow == row && FInplaceCol == col;
      if (!already) {
        TLMInplaceOpening how;
        how.BuildJumps = Shift.Contains(TShiftStateFlag::ssCtrl);
        how.SetTime = Button == TMouseButton::mbLeft;
        how.TellStyles = true;
        CreateInplace(ItemNo, row, col, how, false);
      }
      if (FInplaceEditor && FInplaceRow == row && FInplaceCol == col) {
        TWinControl* editor = FInplaceEditor;
        if (editor->HandleAllocated()) ::SetCapture(editor->GetHandle());
        editors->Press(editor, Button, Shift, X - cell->FLeft,
                       Y - cell->FTop - cell->GetExtraVOffs());
        return false;
      }
    }
  MyClientLeft = MyClientTop = 0;
  if (GetCellAt(X, Y, row, col)) {
    TLMTableCellData* cell = FRows->GetCell(row, col);
    if (!cell) return false;
    // A right click inside the selected rectangle keeps it.
    if (right && IsCellSelected(row, col)) return false;
    CloseInplaceEditor(true);
    if (IsInEditor()) FocusMainControl();
    // Only a left press starts anew; any other keeps the selected cells (a right click's menu
    // may act on them; a viewer whose right click deselects ends them at the release).
    if (Button == TMouseButton::mbLeft && FState.Contains(TLMTableState::lmtsSelExists))
      Deselect();
    if (Button == TMouseButton::mbLeft) {
      std::unique_ptr<TLMStoreSubLMData> store = std::make_unique<TLMTableStoreSubLMData>(row, col);
      ChooseSubLMData(store.get());
    }
    if (InContent(*cell, X, Y)) AtTableOrigin(*cell).MouseDown(Button, Shift, X, Y);
    // A press on text selected in the cell may start dragging it: the table takes no capture
    // then, so that the document sees the mouse move away.
    TCustomLMData* root = main->GetAbsoluteRootData();
    if (Button == TMouseButton::mbLeft && !(root && root->State.Contains(lmstStartingDragDrop)) &&
        StartSelecting(row, col, false))
      main->Invalidate();
    return false;
  }
  if (Button != TMouseButton::mbLeft ||
      !(FOptions.Contains(lmtoRowSizing) || FOptions.Contains(lmtoColSizing) ||
        FOptions.Contains(lmtoColSelect) || FOptions.Contains(lmtoRowSelect))) {
    // Nothing of the table is pressed: its editor closes.
    CloseInplaceEditor(true);
    FocusMainControl();
    return false;
  }
  int32_t minPos = 0, linePos = 0;
  // A rule after a column or row, in an editor: its drag starts (a read-only editor refuses
  // the drop, with its beep).
  if (IsInEditor()) {
    if (FOptions.Contains(lmtoColSizing))
      if (const int32_t v = GetVerticalRuleNo(X, DRMin, DRDelta); v > 0) {
        FState.Include(TLMTableState::lmtsVerticalDraggedRule);
        if (Shift.Contains(TShiftStateFlag::ssShift))
          FState.Include(TLMTableState::lmtsDRChangeTableWidth);
        else
          FState.Exclude(TLMTableState::lmtsDRChangeTableWidth);
        StartRuleDrag(*main, v, X, true);
        return false;
      }
    if (FOptions.Contains(lmtoRowSizing))
      if (const int32_t h = GetHorizontalRuleNo(Y, DRMin, DRDelta); h > 0) {
        FState.Exclude(TLMTableState::lmtsVerticalDraggedRule);
        StartRuleDrag(*main, h, Y, false);
        return false;
      }
  }
  if (FOptions.Contains(lmtoColSelect) && GetHorizontalRuleNo(Y, minPos, linePos) == 0) {
    const int32_t j = GetColAt(X);
    if (j >= 0) {
      SelectCols(j, 1);
      main->SetMouseCapture(this, MyLeft, MyTop);
    }
    return false;
  }
  if (FOptions.Contains(lmtoRowSelect) && GetVerticalRuleNo(X, minPos, linePos) == 0) {
    const int32_t i = GetRowAt(Y);
    if (i >= 0) {
      SelectRows(i, 1);
      main->SetMouseCapture(this, MyLeft, MyTop);
    }
  }
  return false;
}

bool TLMTableItemInfo::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                               int32_t ItemNo, TPersistent* LMData) {
  TCustomLMFormattedData* main = MouseTarget(LMData, ItemNo);
  if (!main) return false;
  int32_t row = -1, col = -1;
  if (Button == TMouseButton::mbLeft && main->UsingThisXorDrawing(ResizeLineDrawing(*this))) {
    main->UnAssignXorDrawing(ResizeLineDrawing(*this));
    main->ReleaseMouseCapture(this);
    // The rule dropped where the line was shown: not before the column's (row's) start, nor
    // past the window's edge, however far away the mouse was released.
    const bool vertical = FState.Contains(TLMTableState::lmtsVerticalDraggedRule);
    const int64_t last = TRuleAxis{*main, vertical}.Farthest() - (vertical ? MyLeft : MyTop);
    const int32_t at = SaturateToInt32(
        std::min<int64_t>(vertical ? X : Y, std::max<int64_t>(last, DRMin)));
    // The editor is asked on every drop, also one where the rule was pressed: a read-only
    // editor refuses it with its beep.
    if (CanChange() && at != DRCoord) {
      const int32_t size = SaturateToInt32(int64_t{std::max(at, DRMin)} - DRMin + DRDelta);
      if (vertical)
        ResizeCol(DRNo - 1, size, FState.Contains(TLMTableState::lmtsDRChangeTableWidth));
      else
        ResizeRow(DRNo - 1, size);
    }
    RestoreInplace();
    return false;
  }
  if (Button == TMouseButton::mbLeft) {
    if (FMakingSelection) {
      FMakingSelection = false;
      // A selection started in a cell's editor ends there: the editor closes itself when the
      // range covers more than its cell.
      if (!FInplaceEditor) {
        if (FSelStartRow >= 0 && FSelStartRow < GetRowCount() && FSelStartCol >= 0 &&
            FSelStartCol < GetColCount())
          if (TLMTableCellData* cell = FRows->GetCell(FSelStartRow, FSelStartCol))
            AtTableOrigin(*cell).MouseUp(Button, Shift, X, Y);
        // A drag over several cells leaves the start cell chosen; while chosen it would answer
        // every selection query and copy with its own (empty) text selection instead of the
        // rectangle, so a cell that lies wholly in the rectangle gives the choice up.
        if (TCustomLMData* chosen = main->GetChosenLMData();
            chosen && chosen != main && chosen->State.Contains(lmstCompletelySelected))
          main->UnassignChosenLMData(chosen);
      } else if (!FState.Contains(TLMTableState::lmtsSelExists)) {
        // Released in the edited cell: no cells are selected, and the editor goes on as it
        // opened (a change of the document's selection would close it with the cells').
        FSelStartRow = FSelStartCol = -1;
        if (main->Interaction().FPartialSelectedItem == this) main->SetPartialSelectedItem(nullptr);
      }
    } else if (!FInplaceEditor && GetCellAt(X, Y, row, col)) {
      TLMTableCellData* cell = FRows->GetCell(row, col);
      if (cell && InContent(*cell, X, Y)) AtTableOrigin(*cell).MouseUp(Button, Shift, X, Y);
    }
    main->ReleaseMouseCapture(this);
    FStoredInplace.Stored = false;
    return false;
  }
  if (FInplaceEditor || !GetCellAt(X, Y, row, col)) return false;
  TLMTableCellData* cell = FRows->GetCell(row, col);
  if (!cell || !InContent(*cell, X, Y)) return false;
  AtTableOrigin(*cell).MouseUp(Button, Shift, X, Y);
  // A right click on a cell that keeps nothing selected for a menu leaves the caret after the
  // table.
  if (Button != TMouseButton::mbRight || !main->GetOptions().Contains(lmoRClickDeselects) ||
      IsCellSelected(row, col) || IsInsideMainSelection() || cell->GetChosenItem())
    return false;
  ValidateChosenCell();
  if (ChosenCellRow == row && ChosenCellCol == col && ChosenCellHasSelection()) return false;
  if (const int32_t itemNo = main->GetItemNo(this); itemNo >= 0) {
    main->SetSelectionBounds(itemNo, 1, itemNo, 1);
    main->Invalidate();
  }
  return false;
}

void TLMTableItemInfo::MouseLeave() {
  FCacheRow = FCacheCol = -1;
  if (TLMTableCellData* cell = std::exchange(FLastCellMovedAbove, nullptr)) cell->MouseLeave();
}

void TLMTableItemInfo::KeyDown(uint16_t Key, bool Shift) {
  (void)Shift;
  auto* main = Formatted(GetMainLMData());
  if (!FState.Contains(TLMTableState::lmtsSelExists) || !main ||
      !main->GetOptions().Contains(lmoAllowSelection) || FOptions.Contains(lmtoNoCellSelect))
    return;
  const int64_t col = int64_t{FSelStartCol} + FSelColOffs, row = int64_t{FSelStartRow} + FSelRowOffs;
  switch (Key) {
    case VK_LEFT:
      if (col <= 0) return;
      --FSelColOffs;
      break;
    case VK_UP:
      if (row <= 0) return;
      --FSelRowOffs;
      break;
    case VK_RIGHT:
      if (col >= GetColCount() - 1) return;
      ++FSelColOffs;
      break;
    case VK_DOWN:
      if (row >= GetRowCount() - 1) return;
      ++FSelRowOffs;
      break;
    default:
      break;
  }
  if (FSelRowOffs != 0 || FSelColOffs != 0)
    FState.Include(TLMTableState::lmtsSelExists);
  else if (FStoredInplace.Stored)
    FState.Exclude(TLMTableState::lmtsSelExists);
  UpdateCellSelectionFlags();
  main->Invalidate();
  if (FState.Contains(TLMTableState::lmtsSelExists)) return;
  // Shrunk back to the cell it started in: the cell's editor comes back as it was.
  RestoreInplace();
  FStoredInplace.Stored = false;
}

// ---- Dragging a rule ----

void TLMTableItemInfo::StartRuleDrag(TCustomLMFormattedData& Main, int32_t No, int32_t At,
                                     bool Vertical) {
  DRNo = No;
  DRCoord = At;
  DRDelta -= At;
  Main.AssignXorDrawing(ResizeLineDrawing(*this));
  Main.SetMouseCapture(this, MyLeft, MyTop);
  Main.SetCursor(AsShown(Main, Vertical ? crHSplit : crVSplit));
  // Only the editor this drag closes comes back after it, not one a cell selection left
  // stored.
  FStoredInplace.Stored = false;
  SaveInplace();
}

void TLMTableItemInfo::XorDrawingResizeLine(TObject* Sender, TShiftState, int X, int Y) {
  auto* doc = dynamic_cast<TCustomLMFormattedData*>(Sender);
  TLMStyle* style = doc ? doc->GetLMStyle() : nullptr;
  if (!style) return;
  // The control's canvas takes the window's device context outside painting.
  auto* control = dynamic_cast<TCustomControl*>(doc->GetParentControl());
  if (!control || !control->HandleAllocated()) return;
  TCanvas* canvas = &control->GetCanvas();
  // X and Y are the document's upright coordinates, as the document's canvas takes them (a
  // turned document's canvas turns them onto the window).
  const bool vertical = FState.Contains(TLMTableState::lmtsVerticalDraggedRule);
  int64_t d = 0;
  if (DRMin != -1)
    d = vertical ? int64_t{MyLeft} - doc->GetHOffs() : int64_t{MyTop} - doc->GetVOffs();
  // The line never goes before the start of the column (row) it resizes, nor past the
  // window's edge, where the drop stops too.
  const int64_t least = int64_t{DRMin} + d;
  const int64_t here = vertical ? X : Y;
  const int64_t at = std::clamp(here, least, std::max(least, FarthestShown(*doc, vertical)));
  TPen& pen = canvas->GetPen();
  pen.SetMode(TPenMode::pmNot);
  pen.SetWidth(1);
  pen.SetStyle(TPenStyle::psSolid);
  canvas->GetBrush().SetStyle(TBrushStyle::bsClear);
  TLMGraphicInterface& gi = style->GetGraphicInterface();
  if (vertical)
    gi.DrawTableResizeVLine(*canvas, SaturateToInt32(at), 0, doc->GetHeightRot());
  else
    gi.DrawTableResizeHLine(*canvas, 0, doc->GetWidthRot(), SaturateToInt32(at));
  pen.SetMode(TPenMode::pmCopy);
}

void TLMTableItemInfo::MouseCaptureCancelled(TPersistent*) { RestoreInplace(); }

bool TLMTableItemInfo::StoreInplace() {
  TCustomLMFormattedData* doc = GetInplaceData();
  if (!doc) return false;
  FStoredInplace.Row = FInplaceRow;
  FStoredInplace.Col = FInplaceCol;
  doc->GetSelectionBoundsEx(FStoredInplace.StartNo, FStoredInplace.StartOffs, FStoredInplace.EndNo,
                            FStoredInplace.EndOffs, false);
  const TLMInteractionState* i = doc->MadeInteraction();
  FStoredInplace.PartialSelected = i ? i->FPartialSelectedItem : nullptr;
  return true;
}

void TLMTableItemInfo::SaveInplace() {
  if (!StoreInplace()) return;
  FStoredInplace.Stored = true;
  CloseInplaceEditor(true);
}

void TLMTableItemInfo::UpdateStoredInplaceSelection() {
  if (FStoredInplace.Stored && GetInplaceData() && FStoredInplace.Row == FInplaceRow &&
      FStoredInplace.Col == FInplaceCol)
    StoreInplace();
}

void TLMTableItemInfo::RestoreInplace() {
  if (!FStoredInplace.Stored) return;
  TLMInplaceOpening how;
  how.CaretAtStart = true;
  CreateInplace(-1, FStoredInplace.Row, FStoredInplace.Col, how, true);
  int32_t row = -1, col = -1;
  if (!GetEditedCell(row, col) || row != FStoredInplace.Row || col != FStoredInplace.Col) return;
  FStoredInplace.Stored = false;
  if (TCustomLMFormattedData* doc = GetInplaceData()) {
    const int32_t last = doc->GetItemCount() - 1;
    // The cell kept its items across the drag; a stored place past them goes to the end.
    const auto clampNo = [&](int32_t& No, int32_t& Offs) {
      if (No <= last) return;
      No = last;
      Offs = doc->GetOffsAfterItem(last);
    };
    clampNo(FStoredInplace.StartNo, FStoredInplace.StartOffs);
    clampNo(FStoredInplace.EndNo, FStoredInplace.EndOffs);
    if (last >= 0 && FStoredInplace.StartNo >= 0 && FStoredInplace.EndNo >= 0)
      doc->SetSelectionBounds(FStoredInplace.StartNo, FStoredInplace.StartOffs,
                              FStoredInplace.EndNo, FStoredInplace.EndOffs);
    // The item that was partly selected (a table in the cell) is so again, when it is still
    // one of the cell's.
    if (TCustomLMItemInfo* partial = std::exchange(FStoredInplace.PartialSelected, nullptr);
        partial && doc->GetItemNo(partial) >= 0)
      doc->SetPartialSelectedItem(partial);
    doc->Invalidate();
  }
}

// ---- Resizing by best sizes ----

void TLMTableItemInfo::ResizeCol(int32_t Index, int32_t Width, bool ChangeTableWidth) {
  const int32_t cols = GetColCount(), rows = GetRowCount();
  if (Index < 0 || Index >= cols || Fmt->ColStarts.Count() != cols) return;
  const TLMStyle* style = GetTableStyle();
  const TLMTableMetrics m = GetMetrics(true);
  const bool last = Index == cols - 1;
  const auto toUnits = [&](int64_t px) {
    return style ? style->PixelsToUnits(SaturateToInt32(px)) : SaturateToInt32(px);
  };
  // The cells that end at column Index from the left (merged ones).
  const auto endsHere = [&](int32_t r, int32_t c, const TLMTableCellData* cell) {
    return cell->FColSpan > 1 && c < Index && c + cell->FColSpan - 1 == Index && r >= 0;
  };
  int64_t right = int64_t{Fmt->ColStarts.Get(Index)} + Width;
  const bool percentCol = FRows->IsPercentCol(Index);
  const int32_t itemNo = BeginResize();
  InTableUndoGroup(lmutResize, [&] {
    if (percentCol) {
      const int64_t W = last ? Width - (m.BWX + m.BHS + m.CBWX) / 2 : Width - (m.CBWX + m.CHS / 2);
      right += W - Width;
      const int64_t free = int64_t{Fmt->FWidth} - GetHorzBordersWidth();
      // A table no wider than its fixed part: one percent, as for any non-negative share.
      const auto percent = [&](int64_t w) -> int32_t {
        const int64_t p = free > 0 ? (-w * 100) / free : 0;
        return p >= 0 ? -1 : SaturateToInt32(p);
      };
      const int32_t P = percent(W);
      bool single = false;
      for (int32_t r = 0; r < rows; ++r)
        if (TLMTableCellData* cell = FRows->GetCell(r, Index); cell && cell->FColSpan == 1) {
          SetCellBestWidthEx(itemNo, P, r, Index);
          single = true;
        }
      for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < Index; ++c)
          if (TLMTableCellData* cell = FRows->GetCell(r, c); cell && endsHere(r, c, cell))
            SetCellBestWidthEx(itemNo, single ? 0 : percent(right - cell->FLeft), r, c);
    } else {
      const auto setCol = [&](int32_t Col, int64_t W, bool IsNext) {
        const int64_t d0 = W - 2 * m.HP;
        if (IsNext) {
          const int64_t R = Col + 1 < cols
                                ? Fmt->ColStarts.Get(Col + 1) - (m.CBWX + (m.CHS + 1) / 2)
                                : Fmt->FWidth - (m.BWX + m.BHS + m.CBWX) / 2;
          W = R - Fmt->ColStarts.Get(Col - 1) - (m.CHS + 1) / 2 - W - m.CBWX;
        }
        int64_t w =
            W - 2 * m.HP - (Col + 1 < cols ? m.CBWX + m.CHS / 2 : (m.BWX + m.BHS + m.CBWX + 1) / 2);
        w = std::max<int64_t>(w, 1);
        for (int32_t r = 0; r < rows; ++r)
          if (TLMTableCellData* cell = FRows->GetCell(r, Col); cell && cell->FColSpan == 1)
            SetCellBestWidthEx(itemNo, toUnits(w), r, Col);
        if (!IsNext)
          for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < Col; ++c)
              if (TLMTableCellData* cell = FRows->GetCell(r, c); cell && endsHere(r, c, cell))
                SetCellBestWidthEx(itemNo,
                                   toUnits(std::max<int64_t>(
                                       1, int64_t{cell->FWidth} - Fmt->ColWidths.Get(Col) + d0)),
                                   r, c);
      };
      setCol(Index, Width, false);
      if (!ChangeTableWidth && !last && !FRows->IsPercentCol(Index + 1))
        setCol(Index + 1, Width, true);
    }
  });
  Fmt->FWidth = 0;
  FState.Include(TLMTableState::lmtsModified);
  ForgetMinWidths();
  EndResize(itemNo, 1, Index);
}

void TLMTableItemInfo::ResizeRow(int32_t Index, int32_t Height) {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  if (Index < 0 || Index >= rows || Fmt->RowStarts.Count() != rows) return;
  const TLMStyle* style = GetTableStyle();
  const TLMTableMetrics m = GetMetrics(true);
  const bool last = Index == rows - 1;
  const int64_t less = last ? (m.BWY + m.BVS + m.CBWY + 1) / 2 : m.CVS / 2 + m.CBWY;
  const int64_t H = std::max<int64_t>(0, Height - 2 * m.VP - less);
  const int64_t bottom = int64_t{Fmt->RowStarts.Get(Index)} + Height - 2 * m.VP - less;
  const auto toUnits = [&](int64_t px) {
    return style ? style->PixelsToUnits(SaturateToInt32(px)) : SaturateToInt32(px);
  };
  const int32_t itemNo = BeginResize();
  InTableUndoGroup(lmutResize, [&] {
    bool single = false;
    for (int32_t c = 0; c < cols; ++c)
      if (TLMTableCellData* cell = FRows->GetCell(Index, c); cell && cell->FRowSpan == 1) {
        SetCellBestHeightEx(itemNo, toUnits(H), Index, c);
        single = true;
      }
    for (int32_t r = 0; r < Index; ++r)
      for (int32_t c = 0; c < cols; ++c)
        if (TLMTableCellData* cell = FRows->GetCell(r, c);
            cell && cell->FRowSpan > 1 && r + cell->FRowSpan - 1 == Index)
          SetCellBestHeightEx(
              itemNo, single ? 0 : toUnits(std::max<int64_t>(0, bottom - cell->FTop)), r, c);
  });
  Fmt->FWidth = 0;
  FState.Include(TLMTableState::lmtsModified);
  EndResize(itemNo, 0, Index);
}

// ---- Chosen cell ----

void TLMTableItemInfo::ValidateChosenCell() {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  if (ChosenCellRow < 0 || ChosenCellCol < 0 || ChosenCellRow >= rows || ChosenCellCol >= cols) {
    ChosenCellRow = ChosenCellCol = -1;
    return;
  }
  int32_t mr = -1, mc = -1;
  if (FRows->GetMainCell(ChosenCellRow, ChosenCellCol, mr, mc)) {
    ChosenCellRow = mr;
    ChosenCellCol = mc;
  } else {
    ChosenCellRow = ChosenCellCol = -1;
  }
}

void TLMTableItemInfo::ChooseCell(int32_t Row, int32_t Col) {
  ValidateChosenCell();
  if (Row == ChosenCellRow && Col == ChosenCellCol) return;
  if (Row < 0 || Col < 0 || Row >= GetRowCount() || Col >= GetColCount()) return;
  TLMTableCellData* cell = FRows->GetCell(Row, Col);
  if (!cell) return;
  int32_t s1 = -1, o1 = 0, s2 = -1, o2 = 0;
  cell->GetSelectionBounds(s1, o1, s2, o2, false);
  if (auto* main = Formatted(GetMainLMData())) {
    const int32_t itemNo = main->GetItemNo(this);
    if (itemNo >= 0) main->SetSelectionBounds(itemNo, 1, itemNo, 1);
    main->AssignChosenLMData(cell, this);
    // A selection made elsewhere in the document leaves the cell through DeselectPartial.
    main->SetPartialSelectedItem(this);
  }
  ChosenCellRow = Row;
  ChosenCellCol = Col;
  if (FState.Contains(TLMTableState::lmtsInserted) && IsInEditor()) EditCell(Row, Col);
  if (s1 >= 0)
    if (auto* current = Formatted(cell->GetLMData());
        current && s1 < current->GetItemCount() && s2 < current->GetItemCount()) {
      current->SetSelectionBounds(s1, o1, s2, o2);
      current->Invalidate();
    }
}

void TLMTableItemInfo::CleanUpChosen() {
  ValidateChosenCell();
  if (ChosenCellRow >= 0)
    if (TLMTableCellData* cell = FRows->GetCell(ChosenCellRow, ChosenCellCol))
      if (auto* current = Formatted(cell->GetLMData())) current->Deselect(nullptr, false);
  ChosenCellRow = ChosenCellCol = -1;
  CloseInplaceEditor(true);
}

void TLMTableItemInfo::UnassignChosenCell() {
  ValidateChosenCell();
  if (ChosenCellRow >= 0)
    if (auto* main = Formatted(GetMainLMData()))
      main->UnassignChosenLMData(FRows->GetCell(ChosenCellRow, ChosenCellCol));
  ChosenCellRow = ChosenCellCol = -1;
}

bool TLMTableItemInfo::ChosenCellHasSelection() {
  ValidateChosenCell();
  if (ChosenCellRow < 0) return false;
  TLMTableCellData* cell = FRows->GetCell(ChosenCellRow, ChosenCellCol);
  return cell && cell->SelectionExists(false, false);
}

bool TLMTableItemInfo::IsInsideMainSelection() const {
  auto* main = Formatted(GetMainLMData());
  if (!main) return false;
  if (main->State.Contains(lmstCompletelySelected)) return true;
  int32_t s1 = -1, o1 = 0, s2 = -1, o2 = 0;
  main->GetSelectionBounds(s1, o1, s2, o2, true);
  if (s1 < 0 || s2 < 0) return false;
  const int32_t me = main->GetItemNo(const_cast<TLMTableItemInfo*>(this));
  if (me < 0) return false;
  return (s1 < me || (s1 == me && o1 == 0)) && (s2 > me || (s2 == me && o2 == 1));
}

void TLMTableItemInfo::ChooseSubLMData(TLMStoreSubLMData* StoreState) {
  if (auto* s = dynamic_cast<TLMTableStoreSubLMData*>(StoreState)) ChooseCell(s->Row, s->Col);
}

void TLMTableItemInfo::ResetSubCoords() {
  auto* main = Formatted(GetMainLMData());
  if (!main) return;
  const int32_t itemNo = main->GetItemNo(this);
  int32_t l = 0, t = 0;
  if (itemNo >= 0 && main->GetItemClientCoords(itemNo, l, t)) {
    MyClientLeft = l;
    MyClientTop = t;
  }
}

TPersistent* TLMTableItemInfo::GetSubLMDataAt(int32_t X, int32_t Y, bool ReturnClosest) {
  int32_t row = -1, col = -1;
  if (!FindCellAt(X, Y, row, col, ReturnClosest)) return nullptr;
  // An edited cell's content is in its editor.
  TLMTableCellData* cell = FRows->GetCell(row, col);
  return cell ? cell->GetLMData() : nullptr;
}

// ---- Walks over cells ----

bool TLMTableItemInfo::GetCellTo(int32_t Row, int32_t Col, TLMCellDirection Dir, int32_t& NewRow,
                                 int32_t& NewCol, bool Quiet, bool CanAddRow) {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  // Only a walk in reading order that runs out beeps: an arrow that finds no cell leaves the
  // table, which is no refusal.
  const auto fail = [&] {
    if (!Quiet && (Dir == lmcdNext || Dir == lmcdPrev)) SystemBeep();
    return false;
  };
  if (rows == 0 || cols == 0 || Row < 0 || Col < 0 || Row >= rows || Col >= cols) return fail();
  int32_t mr = -1, mc = -1;
  const TLMTableCellData* cell = FRows->GetMainCell(Row, Col, mr, mc);
  if (!cell) return fail();
  int32_t r = Row, c = Col;
  switch (Dir) {
    case lmcdNext:
    case lmcdPrev: {
      const int32_t step = Dir == lmcdNext ? 1 : -1;
      // From the slot itself: a covered last slot walks back to the cell covering it.
      int64_t i = int64_t{Row} * cols + Col + step;
      for (; i >= 0 && i < int64_t{rows} * cols; i += step) {
        r = static_cast<int32_t>(i / cols);
        c = static_cast<int32_t>(i % cols);
        if (FRows->GetCell(r, c)) {
          NewRow = r;
          NewCol = c;
          return true;
        }
      }
      if (Dir == lmcdNext && CanAddRow && AppendRowForWalk())
        return GetCellTo(Row, Col, Dir, NewRow, NewCol, Quiet, false);
      return fail();
    }
    case lmcdLeft:
      // Past a row's first cell the walk goes on at the end of the row above.
      if (mc == 0) return Row > 0 && GetCellTo(Row, Col, lmcdPrev, NewRow, NewCol, true, false);
      c = mc - 1;
      break;
    case lmcdRight:
      if (int64_t{mc} + cell->FColSpan >= cols)
        return int64_t{mr} + cell->FRowSpan < rows &&
               GetCellTo(Row, Col, lmcdNext, NewRow, NewCol, true, false);
      c = mc + cell->FColSpan;
      break;
    case lmcdUp:
      r = mr - 1;
      break;
    case lmcdDown:
      r = mr + cell->FRowSpan;
      break;
    case lmcdDocTop:
    case lmcdDocBottom:
      return false;
  }
  if (r < 0 || c < 0 || r >= rows || c >= cols) return fail();
  if (!FRows->GetMainCell(r, c, NewRow, NewCol)) return fail();
  return true;
}

TPersistent* TLMTableItemInfo::GetSubLMData(std::unique_ptr<TLMStoreSubLMData>& StoreState,
                                            TLMSubLMDataPos Position) {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  if (rows == 0 || cols == 0) {
    StoreState.reset();
    return nullptr;
  }
  int32_t r = -1, c = -1;
  switch (Position) {
    case lmdFirst:
      if (!FRows->GetCell(0, 0)) return nullptr;
      StoreState = std::make_unique<TLMTableStoreSubLMData>(0, 0);
      return FRows->GetCell(0, 0);
    case lmdLast:
      r = rows - 1;
      c = cols - 1;
      if (!FRows->GetCell(r, c) && !GetCellTo(r, c, lmcdPrev, r, c, true)) return nullptr;
      StoreState = std::make_unique<TLMTableStoreSubLMData>(r, c);
      return FRows->GetCell(r, c);
    case lmdChosenUp:
    case lmdChosenDown: {
      StoreState.reset();
      int32_t top = 0, left = 0, colCount = 0, rowCount = 0;
      if (GetNormalizedSelectionBounds(true, top, left, colCount, rowCount)) {
        r = Position == lmdChosenUp ? top + rowCount - 1 : top;
        c = Position == lmdChosenUp ? left + colCount - 1 : left;
        int32_t mr = -1, mc = -1;
        if (!FRows->GetMainCell(r, c, mr, mc)) return nullptr;
        StoreState = std::make_unique<TLMTableStoreSubLMData>(mr, mc);
        return FRows->GetCell(mr, mc);
      }
      ValidateChosenCell();
      if (ChosenCellRow < 0) return nullptr;
      StoreState = std::make_unique<TLMTableStoreSubLMData>(ChosenCellRow, ChosenCellCol);
      return FRows->GetCell(ChosenCellRow, ChosenCellCol);
    }
    case lmdNext:
    case lmdPrev: {
      auto* s = dynamic_cast<TLMTableStoreSubLMData*>(StoreState.get());
      if (!s) return nullptr;
      if (!GetCellTo(s->Row, s->Col, Position == lmdNext ? lmcdNext : lmcdPrev, r, c, true))
        return nullptr;
      s->Row = r;
      s->Col = c;
      return FRows->GetCell(r, c);
    }
  }
  return nullptr;
}

// ---- Hyperlinks and focus ----

void TLMTableItemInfo::BuildJumps(int32_t& StartJumpNo) {
  TCustomLMData* main = GetMainLMData();
  const int32_t rows = GetRowCount(), cols = GetColCount();
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c)
      if (TLMTableCellData* cell = FRows->GetCell(r, c)) {
        cell->FFirstJumpNo = main ? main->FFirstJumpNo : 0;
        // The edited cell's links are the editor's, numbered in their place among the cells'.
        if (TCustomLMFormattedData* data = cell->GetInplaceData()) {
          data->FFirstJumpNo = cell->FFirstJumpNo;
          data->BuildJumps(StartJumpNo);
          continue;
        }
        cell->BuildJumps(StartJumpNo);
      }
}

bool TLMTableItemInfo::MoveFocus(bool GoForward, TPersistent*& TopLevelLMData,
                                 int32_t& TopLevelItemNo) {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  if (rows == 0 || cols == 0) return false;
  int32_t r = FocusedCellRow, c = FocusedCellCol;
  if (r < 0 || c < 0 || r >= rows || c >= cols || !FRows->GetCell(r, c)) {
    r = -1;
    c = -1;
  }
  bool fresh = false;
  if (r < 0) {
    fresh = true;
    if (GoForward) {
      r = 0;
      c = 0;
    } else {
      r = rows - 1;
      c = cols - 1;
      if (!FRows->GetCell(r, c) && !GetCellTo(r, c, lmcdPrev, r, c, true)) return false;
    }
  }
  for (;;) {
    TLMTableCellData* cell = FRows->GetCell(r, c);
    if (fresh) cell->SetFocusedItemNo(-1);
    TCustomLMFormattedData* top = nullptr;
    int32_t topItem = -1;
    const int32_t next =
        cell->GetNextFocusedItem(cell->Interaction().FocusedItemNo, GoForward, top, topItem);
    cell->SetFocusedItemNo(next);
    if (next >= 0) {
      FocusedCellRow = r;
      FocusedCellCol = c;
      if (top) {
        TopLevelLMData = top;
        TopLevelItemNo = topItem;
      }
      return true;
    }
    if (!GetCellTo(r, c, GoForward ? lmcdNext : lmcdPrev, r, c, true)) break;
    fresh = true;
  }
  FocusedCellRow = FocusedCellCol = -1;
  return false;
}

void TLMTableItemInfo::ClearFocus() {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  if (FocusedCellRow >= 0 && FocusedCellCol >= 0 && FocusedCellRow < rows && FocusedCellCol < cols)
    if (TLMTableCellData* cell = FRows->GetCell(FocusedCellRow, FocusedCellCol))
      cell->ClearFocus();
  FocusedCellRow = FocusedCellCol = -1;
}

bool TLMTableItemInfo::GetCellWhichOwnsControl(TControl* Control, int32_t& Row, int32_t& Col,
                                               int32_t& ItemNo) {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c)
      if (TLMTableCellData* cell = FRows->GetCell(r, c)) {
        const int32_t i = cell->FindControlItemNo(Control);
        if (i >= 0) {
          Row = r;
          Col = c;
          ItemNo = i;
          return true;
        }
      }
  return false;
}

bool TLMTableItemInfo::OwnsControl(TControl* AControl) {
  int32_t r = -1, c = -1, i = -1;
  return GetCellWhichOwnsControl(AControl, r, c, i);
}

bool TLMTableItemInfo::AdjustFocusToControl(TControl* Control, TPersistent*& TopLevelLMData,
                                            int32_t& TopLevelItemNo) {
  int32_t r = -1, c = -1, i = -1;
  if (!GetCellWhichOwnsControl(Control, r, c, i)) return false;
  TLMTableCellData* cell = FRows->GetCell(r, c);
  FocusedCellRow = r;
  FocusedCellCol = c;
  cell->SetFocusedItemNo(i);
  TCustomLMItemInfo* item = cell->GetItem(i);
  item->AdjustFocusToControl(Control, TopLevelLMData, TopLevelItemNo);
  if (item->GetBoolValue(lmbpImmediateControlOwner)) {
    TopLevelItemNo = i;
    TopLevelLMData = cell;
  }
  return true;
}

void TLMTableItemInfo::SetFocusedCell(int32_t Row, int32_t Col, TPersistent* TopLevelLMData,
                                      int32_t TopLevelItemNo) {
  FocusedCellRow = Row;
  FocusedCellCol = Col;
  if (auto* main = Formatted(GetMainLMData()))
    if (const int32_t itemNo = main->GetItemNo(this); itemNo >= 0)
      main->AdjustFocus(itemNo, TopLevelLMData, TopLevelItemNo);
}

// ---- Other item answers ----

int32_t TLMTableItemInfo::GetSoftPageBreakDY(int32_t Data) {
  if (Data >= 0 && Data < Fmt->RowStarts.Count()) return Fmt->RowStarts.Get(Data);
  return Fmt->FHeight;
}

void TLMTableItemInfo::ClearSoftPageBreaks() {
  const int32_t rows = GetRowCount(), cols = GetColCount();
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c)
      if (TLMTableCellData* cell = FRows->GetCell(r, c)) cell->ClearSoftPageBreaks();
}

void TLMTableItemInfo::Hiding() {
  TLMFullLineItemInfo::Hiding();
  const int32_t rows = GetRowCount(), cols = GetColCount();
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c)
      if (TLMTableCellData* cell = FRows->GetCell(r, c)) cell->Hiding();
  DetachFromDocument();
}

int32_t TLMTableItemInfo::GetTopLevelItemNo() {
  TCustomLMData* doc = GetMainLMData();
  int32_t result = doc ? doc->GetItemNo(this) : -1;
  // Each document up the tree names the item that holds it.
  for (int depth = 0; doc && depth < 10000; ++depth) {
    int32_t parentItem = -1;
    TLMStoreSubLMData* location = nullptr;
    doc->GetParentInfo(parentItem, location);
    delete location;
    if (parentItem < 0) break;
    result = parentItem;
    doc = doc->GetAbsoluteParentData();
  }
  return result;
}

// ---- A sub-document chosen inside a cell ----

void TLMTableCellData::AssignChosenLMData(TCustomLMData* LMData, TCustomLMItemInfo* Item) {
  if (TLMTableItemInfo* table = GetTable()) {
    int32_t row = -1, col = -1;
    if (table->GetCellPosition(this, row, col)) table->ChooseCell(row, col);
  }
  if (LMData != FChosenLMData) UnassignChosenLMData(FChosenLMData);
  FChosenLMData = LMData;
  FChosenItem = Item;
}

void TLMTableCellData::ResetSubCoords() {
  TLMItemFormattedData::ResetSubCoords();
  if (TLMTableItemInfo* table = GetTable()) {
    if (auto* parent = Formatted(table->GetMainLMData())) parent->ResetSubCoords();
    table->ResetSubCoords();
  }
}

void TLMTableCellData::AdjustFocus(int32_t NewFocusedItemNo, TPersistent* TopLevelLMData,
                                   int32_t TopLevelItemNo) {
  TLMItemFormattedData::AdjustFocus(NewFocusedItemNo, TopLevelLMData, TopLevelItemNo);
  int32_t row = -1, col = -1;
  if (TLMTableItemInfo* table = GetTable(); table && table->GetCellPosition(this, row, col))
    table->SetFocusedCell(row, col, TopLevelLMData, TopLevelItemNo);
}

void TLMTableCellData::UnassignChosenLMData(TCustomLMData* LMData) {
  TLMItemFormattedData::UnassignChosenLMData(LMData);
  if (State.Contains(lmstUnAssigningChosen) || !FChosenLMData || LMData != FChosenLMData) return;
  State.Include(lmstUnAssigningChosen);
  const TLMScopeExit done([&] { State.Exclude(lmstUnAssigningChosen); });
  if (auto* chosen = Formatted(FChosenLMData)) chosen->Deselect(nullptr, false);
  FChosenLMData = nullptr;
  if (TCustomLMItemInfo* item = FChosenItem) {
    FChosenItem = nullptr;
    item->CleanUpChosen();
  }
}

}  // namespace lectara
