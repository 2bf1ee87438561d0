// The RTF import builder's tables: a table item per RTF table, its column grid collected from
// the cell boundaries of all rows, cells merged where they span grid columns or where RTF
// merges them, each cell's content moved in from a scratch row, and the table-wide widths,
// paddings and borders derived at its end.
#include <algorithm>
#include <cmath>

#include "document/CLMData.LMFReader.h"
#include "foundation/LMFuncs.Units.h"
#include "rtfreader/LMRTFProps.h"

namespace lectara {

namespace {

// More grid columns than any real table has; a boundary beyond joins the nearest column.
constexpr size_t kMaxGridColumns = 256;

int32_t RoundDiv(int64_t sum, int64_t count) {
  return count > 0 ? SaturateToInt32(static_cast<int64_t>(std::nearbyint(static_cast<double>(sum) / count))) : 0;
}

// The grid index of X: the first position at least X - 1; the count when there is none.
int32_t GridIndex(const std::vector<int32_t>& grid, int32_t X) {
  const int64_t x = int64_t{X} - 1;
  return static_cast<int32_t>(std::lower_bound(grid.begin(), grid.end(), x,
                                               [](int32_t p, int64_t v) { return p < v; }) -
                              grid.begin());
}

// Adds X to the grid unless a position lies within 1 twip of it or the grid is full (then X
// joins the nearest column); answers its grid index.
int32_t InsertGridPosition(std::vector<int32_t>& grid, int32_t X) {
  const int32_t k = GridIndex(grid, X);
  if (k < static_cast<int32_t>(grid.size()) && int64_t{grid[static_cast<size_t>(k)]} <= int64_t{X} + 1) return k;
  if (grid.size() > kMaxGridColumns) {
    if (k == 0) return 0;
    if (k == static_cast<int32_t>(grid.size())) return k - 1;
    return int64_t{X} - grid[static_cast<size_t>(k - 1)] <= int64_t{grid[static_cast<size_t>(k)]} - X ? k - 1 : k;
  }
  grid.insert(grid.begin() + k, X);
  return k;
}

// Two best widths side by side: lengths add up, and so do percentages; a cell left to the
// layout (0), or lengths beside percentages, keep the first.
int32_t AddedBestWidths(int32_t A, int32_t B) {
  if (A > 0 && B > 0) return SaturateToInt32(int64_t{A} + B);
  if (A < 0 && B < 0) return std::max(A + B, -100);
  return A;
}

bool HasBorder(const TLMRTFParaBorder& b, TLMRTFSide s) {
  const TLMRTFBorderSide* side = b.FindSide(s);
  return side && side->BorderType != rtf_brdr_None;
}

// The colour of side A of a border, or of side B where A has none; clNone where neither has
// a border or the side names no colour.
TColor SideColor(const TLMRTFParaBorder& b, TLMRTFSide A, TLMRTFSide B) {
  const TLMRTFSide s = HasBorder(b, A) ? A : B;
  if (!HasBorder(b, s)) return clNone;
  const TColor c = b.FindSide(s)->Color;
  return c == rtfNoColor ? clNone : c;
}

// A merge the grid cannot take (covered cells in the way) is left out: the row keeps the
// cells it has.
void TryMerge(TLMTableItemInfo& t, int32_t Row, int32_t Col, int32_t ColSpan, int32_t RowSpan) {
  if (ColSpan < 1 || RowSpan < 1 || (ColSpan == 1 && RowSpan == 1)) return;
  // A row is made with its cells' spans: the merge is there already.
  if (const TLMTableCellData* cell = t.GetCells(Row, Col);
      cell && cell->FColSpan == ColSpan && cell->FRowSpan == RowSpan)
    return;
  try {
    t.MergeCells(Row, Col, ColSpan, RowSpan, true);
  } catch (const Exception&) {
  }
}

}  // namespace

TLMRTFBuilder::TTableSubDataInfo::TTableSubDataInfo() = default;
TLMRTFBuilder::TTableSubDataInfo::~TTableSubDataInfo() = default;

void TLMRTFBuilder::EmptyCell(TLMTableCellData* Cell) {
  if (!Cell) return;
  TLMBooleanRect none(false);
  Cell->SetVisibleBorders(none);
  Cell->Clear();
  FStylesInUse = true;
  Cell->AddNL(L"", GetEmptyCellTextStyleNo(), GetTableParaNo(lmaLeft, 0));
}

// ---- Events ---------------------------------------------------------------------------------

void TLMRTFBuilder::DoTable(TLMRTFTableEventKind Kind, bool& Processed) {
  Processed = true;
  if (!TablesExhausted && CellsMade > CellBudget) {
    TablesExhausted = true;
    EndTablesTo(NoteTableBase());
  }
  if (Kind == lmf_tbl_TableStart) {
    // Starts past the budget, or of tables nested beyond what is open, make no table: the
    // text goes on as paragraphs of the document or cell that holds it.
    if (TablesExhausted)
      ++IgnoredTableStarts;
    else
      StartTable();
    return;
  }
  if (Kind == lmf_tbl_TableEnd || Kind == lmf_tbl_TableForcedEnd) {
    if (IgnoredTableStarts > 0) {
      --IgnoredTableStarts;
      return;
    }
    if (TableFrames.size() <= NoteTableBase()) return;
    Processed = EndTable(Kind == lmf_tbl_TableForcedEnd);
    return;
  }
  // Cell and row ends outside any table (damaged or cut RTF), or in a note outside the
  // note's own tables, end nothing.
  if (TableFrames.size() <= NoteTableBase() || IgnoredTableStarts > 0) return;
  TTableSubDataInfo& f = *TableFrames.back();
  const bool hidden = Reader->RTFState().CharProps().Hidden;
  // A cell's reference that no note took over is settled before the cell's items move.
  SettleStrayReferenceIn(CurrentLMData);
  if (Kind == lmf_tbl_CellEnd) {
    if (!hidden) f.Hidden = false;
    if (f.IsLastRow) {
      // A row marked as the last one was followed by another: that row starts a new table,
      // taking the content already read for it.
      f.IsLastRow = false;
      std::unique_ptr<TLMTableItemInfo> scratch;
      EndTable(true, &scratch);
      StartTable();
      if (scratch) {
        TableFrames.back()->lastrow = std::move(scratch);
        CurrentLMData = TableFrames.back()->lastrow->GetCells(0, 0);
      }
    }
    TTableSubDataInfo& g = *TableFrames.back();
    if (CurrentLMData->GetItemCount() == 0) {
      DoNewText(TLMAnsiString(), rtf_ts_NewPara);
      DoUpdateMarker();
    }
    ++CurrentCol;
    if (CurrentCol >= g.lastrow->GetColCount()) {
      // A row of more cells than a table may have: its text and the rest go on as paragraphs.
      if (g.lastrow->GetColCount() >= LMTableMaxSlots) {
        TablesExhausted = true;
        EndTablesTo(NoteTableBase());
        return;
      }
      g.lastrow->InsertCols(g.lastrow->GetColCount(), 1, -1);
    }
    ++CellsMade;
    CurrentLMData = g.lastrow->GetCells(0, CurrentCol);
    CurrentLMData->Clear();
    return;
  }
  // Row end.
  FinishRow();
  if (TableFrames.size() <= NoteTableBase())
    return;  // the row went past the budget and ended the tables
  TTableSubDataInfo& g = *TableFrames.back();
  if (!hidden) g.Hidden = false;
  g.RowFinished = true;
  ++CurrentRow;
  CurrentCol = 0;
  // A page break met in a cell of the row waits for what follows: it moves to the new row.
  bool breakInRow = false;
  for (int32_t c = 0; PageBreak && c < g.lastrow->GetColCount(); ++c)
    breakInRow = breakInRow || PageBreakLMData == g.lastrow->GetCells(0, c);
  ReuseScratchRow(*g.lastrow);
  if (breakInRow) PageBreakLMData = g.lastrow->GetCells(0, 0);
  const TLMRTFRowProperties* R = Reader->RTFState().FindRowProps();
  g.IsLastRow = R && R->LastRow;
  CurrentLMData = g.lastrow->GetCells(0, 0);
  CurrentLMData->Clear();
}

void TLMRTFBuilder::StartTable() {
  auto f = std::make_unique<TTableSubDataInfo>();
  f->BookmarkName = std::move(FBookmarkName);
  FBookmarkName.clear();
  f->lastrow = std::make_unique<TLMTableItemInfo>(1, 1, CurrentLMData);
  f->lastrow->BeforeLoading(lmlfRTF);
  ++CellsMade;
  f->PrevLMData = CurrentLMData;
  f->RTFParaStyleTemplate = FRTFParaStyleTemplate;
  f->ParaStyleTemplate = FParaStyleTemplate;
  f->ParentRow = CurrentRow;
  f->ParentCol = CurrentCol;
  CurrentRow = CurrentCol = 0;
  CurrentLMData = f->lastrow->GetCells(0, 0);
  CurrentLMData->Clear();
  TableFrames.push_back(std::move(f));
}

void TLMRTFBuilder::EndTablesTo(size_t Depth) {
  while (TableFrames.size() > Depth) EndTable(true);
}

void TLMRTFBuilder::EndLeftoverTables() {
  if (TableFrames.empty()) return;
  if (ErrorCode == rtf_ec_OK || ErrorCode == rtf_ec_UnmatchedBrace) {
    try {
      EndTablesTo(0);
    } catch (...) {
    }
  }
  while (!TableFrames.empty()) TableFrames.pop_back();
}

bool TLMRTFBuilder::EndTable(bool Forced, std::unique_ptr<TLMTableItemInfo>* KeepScratch) {
  if (!Forced && !TableFrames.back()->RowFinished) return false;
  SettleStrayReferenceIn(CurrentLMData);
  std::unique_ptr<TTableSubDataInfo> f = std::move(TableFrames.back());
  TableFrames.pop_back();
  // A page break met in the last cell belongs to what follows the table.
  const bool breakInCell = PageBreak && PageBreakLMData == CurrentLMData;
  if (breakInCell) PageBreak = false;
  CurrentLMData = f->PrevLMData;
  FRTFParaStyleTemplate = f->RTFParaStyleTemplate;
  FParaStyleTemplate = f->ParaStyleTemplate;
  CurrentRow = f->ParentRow;
  CurrentCol = f->ParentCol;
  if (f->table && f->table->GetRowCount() > 0 && f->table->GetColCount() > 0) {
    FinalizeTable(*f);
    std::unique_ptr<TLMTableItemInfo> table = std::move(f->table);
    // Rows merged down into the rows above them hold nothing of their own.
    table->DeleteEmptyRows();
    SlotsPlaced += int64_t{table->GetRowCount()} * table->GetColCount();
    // Rows that agree on their alignment align the table; the grid's left edge indents it.
    const TLMAlignment alignment = f->AlignmentEqual ? static_cast<TLMAlignment>(f->Alignment) : lmaLeft;
    table->ParaNo = GetTableParaNo(alignment, f->HRules.empty() ? 0 : f->HRules.front());
    if (f->Hidden) table->SetExtraIntProperty(lmepHidden, 1);
    std::wstring bookmark = std::move(FBookmarkName);
    FBookmarkName = std::move(f->BookmarkName);
    const bool savedBreak = PageBreak;
    TCustomLMData* savedBreakData = PageBreakLMData;
    // A break pending before the table started is the table's own.
    InsertReadItem({}, std::move(table), rtf_ts_NewPara);
    if (!savedBreak || savedBreakData != CurrentLMData) {
      PageBreak = savedBreak;
      PageBreakLMData = savedBreakData;
    }
    FBookmarkName = std::move(bookmark);
  }
  if (breakInCell) {
    PageBreak = true;
    PageBreakLMData = CurrentLMData;
  }
  if (KeepScratch) {
    *KeepScratch = std::move(f->lastrow);
  } else if (!f->RowFinished && f->lastrow) {
    // Content of a row that never ended: kept as paragraphs after the table, cell by cell.
    IgnoreLists = true;
    try {
      PlaceScratchContent(*f->lastrow);
    } catch (...) {
      IgnoreLists = false;
      throw;
    }
    IgnoreLists = false;
    LastMarkerIndex = -1;
    LastNoteRefIndex = -1;
  }
  return true;
}

void TLMRTFBuilder::PlaceScratchContent(TLMTableItemInfo& Scratch) {
  for (int32_t c = 0; c < Scratch.GetColCount(); ++c) {
    TLMTableCellData* cell = Scratch.GetCells(0, c);
    if (!cell) continue;
    const int32_t count = cell->GetItemCount();
    // The items leave the cell one by one; its list forgets them only when all have moved,
    // and any still in it when something fails are freed with the cell.
    int32_t detached = 0;
    try {
      for (int32_t i = 0; i < count; ++i) {
        TCustomLMItemInfo* item = cell->GetItem(i);
        // The bookmark moves with the item as a name; the cell's checkpoint goes with the cell.
        if (TLMCPInfo* cp = item->GetCheckpoint()) {
          FBookmarkName = cp->Name;
          cell->FreeItemCheckpoint(item);
        }
        const TLMRTFPosition position =
            item->GetSameAsPrev() ? rtf_ts_ContinuePara : item->GetBR() ? rtf_ts_NewLine : rtf_ts_NewPara;
        TLMRawByteString text = cell->GetItemTextR(i);
        cell->FItems->SetObject(i, nullptr);
        ++detached;
        InsertReadItem(std::move(text), std::unique_ptr<TCustomLMItemInfo>(item), position);
      }
    } catch (...) {
      for (int32_t i = 0; i < detached; ++i) cell->FItems->Delete(0);
      throw;
    }
    cell->FItems->Clear();
    cell->Clear();
  }
}

// The scratch row's cells were drained into the table: the next row is read into them again,
// so that a tall table makes no scratch row of its own per row. What was read before names
// none of them as the document it was read in.
void TLMRTFBuilder::ReuseScratchRow(TLMTableItemInfo& Scratch) {
  for (int32_t c = 0; c < Scratch.GetColCount(); ++c) {
    TLMTableCellData* cell = Scratch.GetCells(0, c);
    if (!cell) continue;
    if (FRaisedRun.Data == cell) FRaisedRun = {};
    if (FPendingReference.Data == cell) FPendingReference = {};
    if (LastMarkerLMData == cell) LastMarkerPartLeft = true;
    cell->Clear();
  }
}

// ---- Rows -----------------------------------------------------------------------------------

int32_t TLMRTFBuilder::AddGridPosition(TTableSubDataInfo& f, int32_t X) {
  std::vector<int32_t>& grid = f.HRules;
  const size_t before = grid.size();
  const int32_t k = InsertGridPosition(grid, X);
  TLMTableItemInfo* t = f.table.get();
  if (!t || before < 2 || grid.size() == before) return k;
  const int32_t rows = t->GetRowCount();
  if (k == 0 || k == static_cast<int32_t>(before)) {
    // A column left or right of the whole grid: empty in every row so far.
    const int32_t col = k == 0 ? 0 : t->GetColCount();
    t->InsertCols(col, 1, -1);
    for (int32_t r = 0; r < rows; ++r) EmptyCell(t->GetCells(r, col));
    return k;
  }
  // The position splits column k - 1: its cells in the rows so far span both halves.
  t->InsertCols(k, 1, -1);
  for (int32_t r = 0; r < rows;) {
    int32_t mr = r, mc = k - 1;
    TLMTableCellData* main = t->GetCells(r, k) ? t->GetRows().GetMainCell(r, k - 1, mr, mc) : nullptr;
    if (!main) {
      ++r;
      continue;
    }
    TLMTableCellData* added = t->GetCells(r, k);
    if (added) added->Clear();
    TryMerge(*t, mr, mc, main->FColSpan + 1, main->FRowSpan);
    r = std::max(r + 1, mr + main->FRowSpan);
  }
  return k;
}

int32_t TLMRTFBuilder::CellBestWidth(TTableSubDataInfo& f, const TLMRTFCellProperties& C,
                                     const TLMRTFRowProperties& R, int32_t GridWidthTw) {
  // Widths: twips above 0, fiftieths of a percent below (kept as a negative percentage); the
  // engine's own words give the percentage itself.
  const TLMStyle* st = Style();
  if (R.LumetraSpecial) return C.BestWidth > 0 ? st->TwipsToUnits(BoundedTwips(C.BestWidth)) : std::max(C.BestWidth, -100);
  // Once a cell has declared its width, the cells after it (in later rows too) keep to what
  // they declare: one declaring none is left to the layout.
  if (C.BestWidth != 0) f.Word2000 = true;
  if (!f.Word2000) return st->TwipsToUnits(BoundedTwips(GridWidthTw));
  return C.BestWidth > 0 ? st->TwipsToUnits(BoundedTwips(ScaledToRow(C.BestWidth))) : std::max(C.BestWidth / 50, -100);
}

void TLMRTFBuilder::SetCellProperties(TTableSubDataInfo& f, TLMTableCellData& Cell,
                                      const TLMRTFCellProperties& C, const TLMRTFRowProperties& R,
                                      int32_t WidthTw) {
  const TLMStyle* st = Style();
  ++f.CellCount;
  Cell.SetColor(C.Color == rtfNoColor ? clNone : C.Color);
  if (R.LumetraSpecial)
    Cell.SetBestHeight(std::max(0, st->TwipsToUnits(BoundedTwips(C.BestHeightTw))));
  else if (R.HeightTw > 0)
    Cell.SetBestHeight(st->TwipsToUnits(BoundedTwips(R.HeightTw)));
  bool sides[4] = {};
  for (int s = 0; s < 4; ++s) {
    sides[s] = HasBorder(C.Border, static_cast<TLMRTFSide>(s));
    if (sides[s]) {
      f.CellBorderWidthTw += std::max(0, C.Border.FindSide(static_cast<TLMRTFSide>(s))->WidthTw);
      ++f.CellBorderCount;
    }
  }
  TLMBooleanRect visible(false);
  visible.SetValues(sides[rtf_side_Left], sides[rtf_side_Top], sides[rtf_side_Right], sides[rtf_side_Bottom]);
  Cell.SetVisibleBorders(visible);
  Cell.SetBorderColor(SideColor(C.Border, rtf_side_Left, rtf_side_Top));
  Cell.SetBorderLightColor(SideColor(C.Border, rtf_side_Right, rtf_side_Bottom));
  if (Cell.FBorderColor != Cell.FBorderLightColor && Cell.FBorderColor != clNone && Cell.FBorderLightColor != clNone)
    f.CellFlatBorder = false;
  Cell.SetBestWidth(CellBestWidth(f, C, R, WidthTw));
  Cell.SetRotation(C.TextFlow == rtf_ctf_TopDown ? lmrot90 : C.TextFlow == rtf_ctf_BottomUp ? lmrot270 : lmrotNone);
  Cell.SetVAlign(C.VAlign == rtf_val_Bottom ? lmcBottom : C.VAlign == rtf_val_Center ? lmcMiddle : lmcTop);
}

void TLMRTFBuilder::AddRowSpacing(TTableSubDataInfo& f, const TLMRTFRowProperties& R, int32_t Row) {
  // Only spacing given in twips counts; a negative one is taken as not given.
  auto used = [&R](TLMRTFSide s) { return R.GetUseSpacing(s) && R.GetSpacingTw(s) >= 0; };
  const bool top = used(rtf_side_Top), bottom = used(rtf_side_Bottom);
  TLMBooleanRect& visible = *f.table->GetVisibleBorders();
  bool l = true, t = true, r = true, b = true;
  visible.GetValues(l, t, r, b);
  if (top && Row > 0) {
    f.VSpacingTw += R.GetSpacingTw(rtf_side_Top);
  } else if (top) {
    // Room above the table: its own border stands apart from the cells' where the row has one.
    f.VBorderSpacing1Tw = R.GetSpacingTw(rtf_side_Top);
    f.UseBorderVSpacing = true;
    l = HasBorder(R.Border, rtf_side_Left);
    t = HasBorder(R.Border, rtf_side_Top);
    r = HasBorder(R.Border, rtf_side_Right);
  }
  b = HasBorder(R.Border, rtf_side_Bottom);
  visible.SetValues(l, t, r, b);
  if (Row > 0) {
    // Between two rows: this row's top spacing and the bottom spacing of the row above.
    if (f.UsePrevBottomSpacing) f.VSpacingTw += f.VBorderSpacing2Tw;
    f.UseCellVSpacing = f.UseCellVSpacing || top || f.UsePrevBottomSpacing;
  }
  f.UsePrevBottomSpacing = bottom;
  if (bottom) f.VBorderSpacing2Tw = R.GetSpacingTw(rtf_side_Bottom);
  for (TLMRTFSide s : {rtf_side_Left, rtf_side_Right}) {
    if (used(s)) {
      f.UseHSpacing = true;
      f.HSpacingTw += R.GetSpacingTw(s);
    } else {
      // The row gap is the room beside the text; what padding takes of it is not spacing.
      f.HSpacingTw += std::max<int64_t>(0, int64_t{R.GapHTw} - (R.GetUsePadding(s) ? R.GetPaddingTw(s) : 0));
    }
  }
}

void TLMRTFBuilder::FitRowToTextWidth(std::vector<int32_t>& Pos) {
  FRowScale = {1, 1};
  // No page the format describes is wider than 22 inches; rows beyond it were laid out for a
  // screen (HTML tables written with boundaries up to 45 inches) and would stand outside every
  // window and page. They are brought to the text width, each cell keeping its share.
  constexpr int64_t kWidestPageTw = 22 * 1440;
  if (Pos.size() < 2 || Pos.back() <= kWidestPageTw) return;
  const TLMRTFDocProperties& dp = Reader->DocProps();
  int64_t text = int64_t{dp.PaperWidthTw} - dp.LeftMarginTw - dp.RightMarginTw;
  if (dp.PaperWidthTw <= 0 || dp.PaperWidthTw > kWidestPageTw || text < 1440) text = 12240 - 2 * 1800;
  const int64_t left = Pos.front(), span = int64_t{Pos.back()} - left;
  if (span <= text) return;
  FRowScale = {text, span};
  std::vector<std::pair<int32_t, int32_t>>& fitted = TableFrames.back()->FittedBoundaries;
  const auto earlier = [&fitted](int64_t Given) -> const std::pair<int32_t, int32_t>* {
    const auto it = std::lower_bound(fitted.begin(), fitted.end(), Given - 1,
                                     [](const auto& e, int64_t x) { return e.first < x; });
    return it != fitted.end() && it->first <= Given + 1 ? &*it : nullptr;
  };
  std::vector<std::pair<int32_t, int32_t>> added;
  int64_t before = Pos.front();  // the previous position as the row gave it
  for (size_t i = 1; i < Pos.size(); ++i) {
    const int32_t given = Pos[i];
    int64_t p = left + (int64_t{given} - left) * text / span;
    // A boundary an earlier row had (within the twip that makes two boundaries one) goes where
    // it went there.
    const std::pair<int32_t, int32_t>* known = earlier(given);
    if (known) p = known->second;
    // A cell of no width stays one.
    const int64_t least = i > 1 && given <= before + 1 ? Pos[i - 1] : int64_t{Pos[i - 1]} + 2;
    before = given;
    Pos[i] = static_cast<int32_t>(std::max<int64_t>(p, least));
    if (!known) added.emplace_back(given, Pos[i]);
  }
  if (added.empty()) return;
  fitted.insert(fitted.end(), added.begin(), added.end());
  std::sort(fitted.begin(), fitted.end());
}

bool TLMRTFBuilder::RowFitsSlots(const TTableSubDataInfo& f, const std::vector<int32_t>& Pos) {
  std::vector<int32_t>& grid = FGridScratch;
  grid = f.HRules;
  for (int32_t x : Pos) InsertGridPosition(grid, x);
  const int64_t rows = (f.table ? int64_t{f.table->GetRowCount()} : 0) + 1;
  const int64_t own = rows * std::max<int64_t>(static_cast<int64_t>(grid.size()) - 1, 1);
  if (own > LMTableMaxSlots) return false;
  // Tables still open around this one hold their slots too: they are placed after it.
  int64_t open = own;
  for (const auto& frame : TableFrames)
    if (frame.get() != &f && frame->table)
      open += int64_t{frame->table->GetRowCount()} * frame->table->GetColCount();
  return open <= LMFMaxTableSlotsPerLoad - SlotsPlaced;
}

void TLMRTFBuilder::FinishRow() {
  TTableSubDataInfo& f = *TableFrames.back();
  static const TLMRTFRowProperties kNoRow;
  const TLMRTFRowProperties* found = Reader->RTFState().FindRowProps();
  const TLMRTFRowProperties& R = found ? *found : kNoRow;
  TLMTableItemInfo& scratch = *f.lastrow;
  // Cells read: those ended by "\cell", and the open one when it holds something.
  TCustomLMData* open = scratch.GetCells(0, std::min(CurrentCol, scratch.GetColCount() - 1));
  // An empty paragraph after a table is the one RTF needs to end a cell with: a cell end makes
  // none of it (DoNewText), and neither does a row end that comes without one.
  if (const int32_t count = open ? open->GetItemCount() : 0;
      count >= 2 && IsFullWidth(open->GetItem(count - 2)) &&
      open->GetItem(count - 1)->StyleNo >= 0 && !open->GetItem(count - 1)->GetSameAsPrev() &&
      !open->GetItem(count - 1)->GetCheckpoint() && open->GetItemTextR(count - 1).empty())
    open->DeleteItems(count - 1, 1);
  const int32_t read = std::min(CurrentCol + (open && open->GetItemCount() > 0 ? 1 : 0), scratch.GetColCount());
  const int32_t declared = static_cast<int32_t>(R.CellProps.size());
  // Cells ended beyond the declared ones get columns only for what they hold: writers end
  // a stray empty cell now and then, and it must not widen the grid.
  int32_t n = declared;
  for (int32_t i = declared; i < read; ++i) {
    TCustomLMData* extra = scratch.GetCells(0, i);
    if (extra && (extra->GetItemCount() > 1 ||
                  (extra->GetItemCount() == 1 &&
                   (extra->GetItem(0)->StyleNo < 0 || !extra->GetItemTextR(0).empty()))))
      n = i + 1;
  }
  if (n == 0) return;
  // The row's positions: its left edge, then each cell's right boundary. Damaged rows get a
  // valid sequence: boundaries at least 2 twips apart, missing ones 1440 twips wide.
  std::vector<int32_t>& pos = FRowPositions;
  pos.clear();
  // Positions far beyond any page are brought within +-1e9 twips first, so that the steps of
  // 2 twips never run out of range.
  auto bounded = [](int64_t v) { return std::clamp<int64_t>(v, -1000000000, 1000000000); };
  int64_t left = bounded(R.LeftTw);
  // A first boundary left of the row's edge (damaged) moves the edge; one on the edge, or
  // within a twip of it (a first cell of no width), moves right to 2 twips from it below, as
  // every other boundary keeps 2 twips from the one before: the row's edge stays where the
  // other rows have theirs.
  if (declared > 0 && left > bounded(R.CellProps[0].RightBoundaryTw))
    left = bounded(R.CellProps[0].RightBoundaryTw) - 10;
  pos.push_back(static_cast<int32_t>(left));
  for (int32_t i = 0; i < n; ++i) {
    const int64_t b = i < declared ? bounded(R.CellProps[static_cast<size_t>(i)].RightBoundaryTw) : int64_t{pos.back()} + 1440;
    // A cell of no width after another (its boundary within 1 twip of the one before) keeps
    // it: it joins that cell, and is no column of its own on any load.
    const int64_t least = i > 0 && b >= int64_t{pos.back()} - 1 ? pos.back() : int64_t{pos.back()} + 2;
    pos.push_back(SaturateToInt32(std::max<int64_t>(b, least)));
  }
  FitRowToTextWidth(pos);
  // The budget counts the cells a row brings (its own and at most two empty ones around
  // them); the grid's columns are bounded apart. A row that would pass it, or take its table
  // or the read past the slots an LMF load takes, ends every open table as at the end of the
  // input.
  if (CellsMade + n + 2 > CellBudget || !RowFitsSlots(f, pos)) {
    TablesExhausted = true;
    EndTablesTo(NoteTableBase());
    return;
  }
  // A later row that starts right of the whole grid so far: what lies before it is the gap
  // between the columns above and this row's first cell.
  const bool beyondGrid = f.table && GridIndex(f.HRules, pos[0]) == static_cast<int32_t>(f.HRules.size());
  std::vector<int32_t>& index = FRowIndex;
  index.assign(pos.size(), 0);
  for (size_t i = 0; i < pos.size(); ++i) {
    // In a later row, the first cell of a horizontal merge ends at the grid's next position
    // (or at the next cell's boundary, when that comes first): the merged cells after it
    // extend it to where the merge ends, and its own boundary splits no column.
    if (i > 0 && f.table && i - 1 < static_cast<size_t>(declared) &&
        R.CellProps[i - 1].HMerge == rtf_cm_First) {
      const size_t at = static_cast<size_t>(GridIndex(f.HRules, pos[i - 1]));
      int64_t b = i + 1 < pos.size() ? int64_t{pos[i + 1]} : int64_t{pos[i]};
      if (at + 1 < f.HRules.size()) b = std::min<int64_t>(b, f.HRules[at + 1]);
      pos[i] = static_cast<int32_t>(std::max<int64_t>(b, pos[i - 1]));
    }
    AddGridPosition(f, pos[i]);
  }
  for (size_t i = 0; i < pos.size(); ++i) index[i] = std::min(GridIndex(f.HRules, pos[i]), static_cast<int32_t>(f.HRules.size()) - 1);
  const int32_t cols = static_cast<int32_t>(f.HRules.size()) - 1;
  if (cols < 1) return;
  if (!f.table) {
    f.table = std::make_unique<TLMTableItemInfo>(1, cols, f.PrevLMData);
    TLMTableItemInfo& t = *f.table;
    t.BeforeLoading(lmlfRTF);
    t.SetColor(clNone);
    t.SetBorderStyle(lmtbRaisedColor);
    t.SetCellBorderStyle(lmtbLoweredColor);
    t.SetCellBorderColor(clWindowText);
    t.SetBorderColor(clWindowText);
    t.SetBorderLightColor(clWindowText);
    t.SetCellBorderLightColor(clWindowText);
  } else {
    // The row's cells as the grid places them, each made once with its span: the columns a
    // cell spans get no cells of their own to be merged away.
    std::vector<int32_t>& starts = FRowStarts;
    starts.clear();
    int32_t at = index[0];
    if (at > 0) starts.push_back(0);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t k = index[static_cast<size_t>(i) + 1];
      if (k <= at) continue;
      starts.push_back(at);
      at = k;
    }
    if (at < cols) starts.push_back(at);
    if (f.table->GetColCount() == cols)
      f.table->AppendRowOfSpans(starts);
    else
      f.table->InsertRows(f.table->GetRowCount(), 1, -1);
  }
  CellsMade += n + 2;
  TLMTableItemInfo& t = *f.table;
  const int32_t row = t.GetRowCount() - 1;
  const TLMStyle* st = Style();

  if (R.Heading) t.SetHeadingRowCount(t.GetRowCount());
  t.GetRows().GetRow(row)->FKeepTogether = R.KeepTogether;
  if (row == 0) {
    f.Alignment = R.Alignment;
    f.AlignmentDefined = R.AlignmentDefined;
    f.AlignmentEqual = R.AlignmentDefined;
  } else if (!R.AlignmentDefined || R.Alignment != f.Alignment) {
    f.AlignmentEqual = false;
  }
  for (int s = 0; s < 4; ++s)
    if (HasBorder(R.Border, static_cast<TLMRTFSide>(s))) {
      f.BorderWidthTw += std::max(0, R.Border.FindSide(static_cast<TLMRTFSide>(s))->WidthTw);
      ++f.BorderCount;
    }
  // The row's border colours are the table's: its left and top sides the light colour, its
  // right and bottom sides the dark one, as a raised border is drawn and written. Sides that
  // name no colour keep what the table has.
  if (const TColor light = SideColor(R.Border, rtf_side_Left, rtf_side_Top); light != clNone)
    t.SetBorderLightColor(light);
  if (const TColor dark = SideColor(R.Border, rtf_side_Right, rtf_side_Bottom); dark != clNone)
    t.SetBorderColor(dark);
  for (TLMRTFSide s : {rtf_side_Left, rtf_side_Right})
    if (R.GetUsePadding(s)) f.CellHPaddingTw += R.GetPaddingTw(s);
  for (TLMRTFSide s : {rtf_side_Top, rtf_side_Bottom})
    if (R.GetUsePadding(s)) f.CellVPaddingTw += R.GetPaddingTw(s);
  f.CellHPaddingCount += 2;
  f.CellVPaddingCount += 2;
  AddRowSpacing(f, R, row);
  if (R.LumetraSpecial) {
    f.BestWidth = R.BestWidth;
    f.LumetraSpecial = true;
  } else if (const int32_t w = R.BestWidth > 0 ? ScaledToRow(R.BestWidth) : R.BestWidth;
             (f.BestWidth <= 0 && w < f.BestWidth) || (f.BestWidth >= 0 && w > f.BestWidth)) {
    f.BestWidth = w;
  }

  // Columns left of the row's first cell form one empty cell, as wide as they are: no other
  // cell may give those columns their width (a row right of all rows above it).
  int32_t p = index[0];
  if (p > 0) {
    TryMerge(t, row, 0, p, 1);
    if (TLMTableCellData* lead = t.GetCells(row, 0)) {
      EmptyCell(lead);
      int64_t widthTw = int64_t{f.HRules[static_cast<size_t>(p)]} - f.HRules.front();
      if (beyondGrid) widthTw -= 2 * int64_t{R.GapHTw};
      lead->SetBestWidth(st->TwipsToUnits(BoundedTwips(std::max<int64_t>(widthTw, 0))));
    }
  }
  int32_t prev = -1;  // column of the previous cell of this row
  for (int32_t i = 0; i < n; ++i) {
    const int32_t k = index[static_cast<size_t>(i) + 1];
    static const TLMRTFCellProperties kNoCell;
    const TLMRTFCellProperties& C = i < declared ? R.CellProps[static_cast<size_t>(i)] : kNoCell;
    TCustomLMData* content = i < scratch.GetColCount() ? scratch.GetCells(0, i) : nullptr;
    const bool hasContent = content && i < read && content->GetItemCount() > 0;
    // What a merged-away cell adds to the cell it joins: nothing when it holds only the empty
    // paragraph every ended cell gets.
    const bool addsContent =
        hasContent && (content->GetItemCount() > 1 || content->GetItem(0)->StyleNo < 0 ||
                       !content->GetItemTextR(0).empty());
    auto joinInto = [&](int32_t r, int32_t c) {
      int32_t mr = r, mc = c;
      TLMTableCellData* main = t.GetRows().GetMainCell(r, c, mr, mc);
      if (main && addsContent) main->DrainFrom(content);
    };
    if (k <= p) {  // a cell without width on the grid: its content joins the previous cell
      if (prev >= 0) joinInto(row, prev);
      continue;
    }
    TryMerge(t, row, p, k - p, 1);
    if (C.HMerge == rtf_cm_Merged && prev >= 0 && t.GetCells(row, prev)) {
      // The cell it joins grows by its width as well as by its columns.
      TLMTableCellData* main = t.GetCells(row, prev);
      const int32_t mainWidth = main->FBestWidth, mainSpan = main->FColSpan;
      TryMerge(t, row, prev, k - prev, 1);
      if (main->FColSpan != mainSpan)
        main->SetBestWidth(AddedBestWidths(
            mainWidth, CellBestWidth(f, C, R, f.HRules[static_cast<size_t>(k)] - f.HRules[static_cast<size_t>(p)])));
      joinInto(row, prev);
      p = k;
      continue;
    }
    if (C.VMerge == rtf_cm_Merged && row > 0) {
      int32_t mr = row - 1, mc = p;
      const TLMTableRows::TCellGuess guess = p < static_cast<int32_t>(f.LastRowCover.size())
                                                 ? f.LastRowCover[static_cast<size_t>(p)]
                                                 : TLMTableRows::TCellGuess{};
      TLMTableCellData* above = t.GetRows().GetMainCell(row - 1, p, mr, mc, guess);
      if (above && mc == p && above->FColSpan == k - p && mr + above->FRowSpan == row) {
        if (!t.JoinCellToAbove(row, p, {above, mr, mc}))
          TryMerge(t, mr, mc, above->FColSpan, above->FRowSpan + 1);
        joinInto(mr, mc);
        prev = p;
        p = k;
        continue;
      }
    }
    if (TLMTableCellData* cell = t.GetCells(row, p)) {
      SetCellProperties(f, *cell, C, R, f.HRules[static_cast<size_t>(k)] - f.HRules[static_cast<size_t>(p)]);
      cell->Clear();
      if (hasContent) cell->DrainFrom(content);
    }
    prev = p;
    p = k;
  }
  if (p < cols) {
    TryMerge(t, row, p, cols - p, 1);
    EmptyCell(t.GetCells(row, p));
  }
  // An empty slot of this row keeps the guess of the row above: the cell joined from there.
  f.LastRowCover.resize(static_cast<size_t>(cols));
  for (int32_t c = 0; c < cols; ++c)
    if (TLMTableCellData* cell = t.GetCells(row, c))
      for (int32_t s = c; s < cols && s - c < cell->FColSpan; ++s)
        f.LastRowCover[static_cast<size_t>(s)] = {cell, row, c};
}

// ---- The table's own properties -------------------------------------------------------------

void TLMRTFBuilder::FinalizeTable(TTableSubDataInfo& f) {
  TLMTableItemInfo& t = *f.table;
  const TLMStyle* st = Style();
  auto TTU = [st](int64_t tw) { return st->TwipsToUnits(BoundedTwips(tw)); };
  if (f.CellFlatBorder) t.SetCellBorderStyle(lmtbColor);
  if (t.GetBorderColor() == t.GetBorderLightColor()) t.SetBorderStyle(lmtbColor);
  int32_t hPadding = 0;
  if (UseSingleCellPadding) {
    hPadding = TTU(RoundDiv(f.CellHPaddingTw + f.CellVPaddingTw, f.CellHPaddingCount + f.CellVPaddingCount));
    t.SetCellPadding(hPadding);
  } else {
    hPadding = TTU(RoundDiv(f.CellHPaddingTw, f.CellHPaddingCount));
    t.SetCellHPadding(hPadding);
    t.SetCellVPadding(TTU(RoundDiv(f.CellVPaddingTw, f.CellVPaddingCount)));
  }
  for (int32_t r = 0; r < t.GetRowCount(); ++r)
    for (int32_t c = 0; c < t.GetColCount(); ++c) {
      TLMTableCellData* cell = t.GetCells(r, c);
      if (!cell) continue;
      if (!f.LumetraSpecial && cell->FBestWidth > 2 * int64_t{hPadding})
        cell->SetBestWidth(cell->FBestWidth - 2 * hPadding);
      if (cell->GetItemCount() == 0) {
        FStylesInUse = true;
        cell->AddNL(L"", GetEmptyCellTextStyleNo(), GetTableParaNo(lmaLeft, 0));
      }
    }
  const int64_t gridWidth = f.HRules.size() >= 2 ? int64_t{f.HRules.back()} - f.HRules.front() : 0;
  if (f.LumetraSpecial)
    t.SetBestWidth(f.BestWidth > 0 ? TTU(f.BestWidth) : std::max(f.BestWidth, -100));
  else if (f.BestWidth < 0)
    t.SetBestWidth(std::max(f.BestWidth / 50, -100));
  else if (f.BestWidth == 0)
    t.SetBestWidth(ExplicitTableWidth ? TTU(gridWidth) : 0);
  else if (f.BorderCount == 0)
    t.SetBestWidth(TTU(f.BestWidth));
  else
    t.SetBestWidth(TTU(f.BestWidth - RoundDiv(f.BorderWidthTw, f.BorderCount)));
  auto average = [&](int64_t sum, int64_t count) {
    const int32_t tw = RoundDiv(sum, count);
    int32_t units = TTU(tw);
    if (units == 0 && tw > 4 && st->Units == lmstuPixels) units = 1;
    return units;
  };
  const int32_t cellBorder = f.CellBorderCount > 0 ? average(f.CellBorderWidthTw, f.CellBorderCount) : t.GetCellBorderWidth();
  const int32_t border = f.BorderCount > 0 ? average(f.BorderWidthTw, f.BorderCount) : t.GetBorderWidth();
  t.SetCellBorderWidth(cellBorder);
  t.SetBorderWidth(border);
  // Without spacing the cells touch, and their borders overlap the table's.
  const int32_t rows = t.GetRowCount();
  if (f.UsePrevBottomSpacing) f.UseBorderVSpacing = true;
  t.SetCellVSpacing(f.UseCellVSpacing && rows > 1 ? TTU(RoundDiv(f.VSpacingTw, rows - 1)) : -cellBorder);
  t.SetBorderVSpacing(f.UseBorderVSpacing ? TTU(int64_t{f.VBorderSpacing1Tw} + f.VBorderSpacing2Tw)
                                          : -std::min(cellBorder, border));
  if (f.UseHSpacing) {
    t.SetCellHSpacing(TTU(RoundDiv(f.HSpacingTw, rows)));
    t.SetBorderHSpacing(t.GetCellHSpacing());
  } else {
    t.SetCellHSpacing(-cellBorder);
    t.SetBorderHSpacing(-std::min(cellBorder, border));
  }
  if (!f.UseHSpacing && !f.UseCellVSpacing && !f.UseBorderVSpacing && border == cellBorder) {
    t.SetBorderWidth(0);
    t.SetBorderHSpacing(0);
    t.SetBorderVSpacing(0);
  }
  if (AutoHideTableGridLines) {
    TLMTableOptions o = t.GetOptions();
    o.Include(lmtoHideGridLines);
    t.SetOptions(o);
  }
}

}  // namespace lectara
