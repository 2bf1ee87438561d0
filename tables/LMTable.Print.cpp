// Tables across pages: printable cell documents, cutting the print layout of a table into page
// parts, the footnotes of cells, and locating cells on parts. Printer pixels throughout.
#include "tables/LMTable.Print.h"

#include <algorithm>
#include <climits>

#include "layout/LMFontCache.h"
#include "printing/LMNote.h"
#include "styles/LMStyle.h"

namespace lectara {

namespace {

// Sums and differences of pixel heights are formed in int64_t and narrowed here, so huge heights
// stop at the int32_t limits instead of wrapping round to the other sign.
int32_t Sat(int64_t v) { return SaturateToInt32(v); }

TLMMultiDrawItemInfo* AsMulti(TLMDrawLineInfo* d) { return dynamic_cast<TLMMultiDrawItemInfo*>(d); }

// The heights the cell documents may be formatted into: never below one pixel, so that a page
// that leaves nothing still places a line and the cursor advances.
constexpr int32_t MinFormatHeight = 1;

// A height passed to a whole-cell format: all of a cell fits.
constexpr int32_t WholeCellHeight = 268435455;

// The room the footnotes of one cell's copy take on a page: each note's height, and the
// separator's when the page had none yet.
void DecHeightByFootnotesOfCell(TCellPtblLMData& D, int32_t& Height, bool& ThisPageHasFootnotes) {
  // The separator is charged once per page, tracked by the flag the caller passes along. With
  // Height 1000, notes of 40 and 30 and a separator of 10, Height goes 960, 950, 920 and the flag
  // ends true. Nothing stops Height from going below zero, so callers must be ready for a negative
  // room.
  if (!D.DrawItems || D.IgnoreFootnotes()) return;
  for (int32_t n = 0; n < D.DrawItems->Count(); ++n) {
    TLMDrawLineInfo* d = D.DrawItems->Get(n);
    if (auto* note = dynamic_cast<TLMFootnoteItemInfo*>(D.GetItem(d->ItemNo))) {
      if (TLMFootnotePtblLMData* F = D.GetFootnoteLMData(note))
        Height = Sat(int64_t{Height} - F->GetNoteHeight());
      if (!ThisPageHasFootnotes) {
        Height = Sat(int64_t{Height} - D.GetNoteSeparatorHeight());
        ThisPageHasFootnotes = true;
      }
    }
    // Items that can themselves split, such as a table inside the cell, count their own notes with
    // the same Height and flag, so a separator paid here is not paid again inside them.
    if (TLMMultiDrawItemInfo* m = AsMulti(d)) m->DecHeightByFootnotes(Height, ThisPageHasFootnotes);
  }
}

}  // namespace

// ---- Printable cell documents ----

TCellPtblLMData::TCellPtblLMData(TCustomLumetra* Viewer, TLMTableCellData* ACell,
                                 TCustomPrintableLMData* ParentPrintData)
    : TRectPtblLMData(Viewer, ACell ? ACell->GetCellLMData() : nullptr, ParentPrintData),
      Cell(ACell) {}

// Null unless a TLMCellJobAnswersScope is open on the owning table. The three overrides below then
// fall back to the base class, so a cell copy also works outside a split.
const TLMCellJobAnswers* TCellPtblLMData::JobAnswers() const {
  return Owner ? Owner->CellJobAnswers : nullptr;
}

TCanvas* TCellPtblLMData::InitPrinterCanvas() {
  const TLMCellJobAnswers* a = JobAnswers();
  return a && a->PrinterCanvas ? a->PrinterCanvas : TRectPtblLMData::InitPrinterCanvas();
}

// The shared record is taken only when HasSad is set, because a scope can be open without having
// found a filled record. Otherwise the cell works out its own from the canvas.
void TCellPtblLMData::GetSADForFormatting(TCanvas& Canvas, TLMScreenAndDevice& SaD) {
  if (const TLMCellJobAnswers* a = JobAnswers(); a && a->HasSad) {
    SaD = a->Sad;
    return;
  }
  TRectPtblLMData::GetSADForFormatting(Canvas, SaD);
}

TLMStyle* TCellPtblLMData::GetLMStyle() {
  const TLMCellJobAnswers* a = JobAnswers();
  return a && a->Style ? a->Style : TRectPtblLMData::GetLMStyle();
}

// Scopes may nest: when answers are already in place the constructor returns without setting FSet,
// so the inner destructor leaves the outer scope's answers alone. A table with no cell copies gets
// no answers.
TLMCellJobAnswersScope::TLMCellJobAnswersScope(TLMTablePrintInfo& Info) : FInfo(Info) {
  if (Info.CellJobAnswers) return;
  TCellPtblLMData* D = nullptr;
  for (const auto& cell : Info.Cells)
    if ((D = cell.get())) break;
  if (!D) return;
  // The answers a copy of this table's cells gets whichever cell it copies: the job's main
  // copy gives the canvas and the record when it has them, and every cell of the table takes
  // its style sheet from the document that holds the table.
  if (TCustomMainPtblLMData* main = D->GetMainPrintData();
      main && static_cast<TCustomPrintableLMData*>(main) != D) {
    FAnswers.PrinterCanvas = main->PrinterCanvas();
    // A resolution of zero means the main copy has not filled its record yet. Passing it on would
    // have the cells format at no resolution, so HasSad is left alone and they ask the base class.
    if (main->PrnSad.ppiyDevice > 0) {
      FAnswers.HasSad = true;
      FAnswers.Sad = main->PrnSad;
    }
  }
  // The qualified call goes straight to the base class and past the override that would read the
  // answers being built here.
  FAnswers.Style = D->TRectPtblLMData::GetLMStyle();
  // The table now points into this scope object, so the pointer is good only while the scope
  // lives. The destructor has to clear it before the object goes away.
  Info.CellJobAnswers = &FAnswers;
  FSet = true;
}

TLMCellJobAnswersScope::~TLMCellJobAnswersScope() {
  if (FSet) FInfo.CellJobAnswers = nullptr;
}

// DrawItemNo is the next item to place, so reaching the item count means the whole content is
// placed. A document with no items counts as finished from the start, and FormatNextPage therefore
// never makes a page for it.
bool TCellPtblLMData::Finished() {
  return !DrawItems || DrawItems->Count() == 0 || DrawItemNo >= DrawItems->Count();
}

// Places the next page of the cell from the stored cursor (DrawItemNo, StartAt, StartY, Y,
// Splitting), which the base formatter moves on. Returns false, with nothing changed, once the
// content is finished. AMaxHeight comes back lower by what the formatter took off its height, and
// callers compare it with the earlier value to learn whether footnotes used room.
bool TCellPtblLMData::FormatNextPage(int32_t& AMaxHeight, TLMFootnoteRefList*& FootnoteLMDataList,
                                     bool FootnotesChangeHeight) {
  if (Finished()) return false;
  if (!Pages) {
    Pages = std::make_unique<TLMPageCollection>();
    CurPageNo = 0;
  }
  // The state before this page, for UnformatLastPage. There is only one such record and this line
  // overwrites it, so one page can be taken back, not several in a row.
  PrevPageInfo = {DrawItemNo, StartAt, StartY, Y, EndAt, Pages->Count(), Splitting};
  // A page of no room still takes one line: the formatter places at least that much.
  int32_t h = std::clamp(AMaxHeight, MinFormatHeight, WholeCellHeight);
  const int32_t h0 = h;
  TCustomMultiPagePtblLMData::FormatNextPage(DrawItemNo, StartAt, StartY, Y, Splitting, h,
                                             FootnoteLMDataList, FootnotesChangeHeight);
  // The formatter hands the footnotes found to the page it filled; a cell's footnotes belong
  // to the table's page, whose list the caller holds.
  for (int i = Pages->Count() - 1; i >= 0 && i >= Pages->Count() - 2; --i)
    if (TLMPageInfo* page = Pages->GetItem(i); page->FootnoteLMDataList) {
      // The list changes owner: released by the page, it now belongs to the caller's pointer,
      // through which ReleasePageObjects may delete it. If the page kept it too, it would be
      // deleted twice.
      if (!FootnoteLMDataList)
        FootnoteLMDataList = page->FootnoteLMDataList.release();
      else
        page->FootnoteLMDataList.reset();
    }
  // Only the formatter's own deduction is passed on, not the difference made by the clamp. With
  // AMaxHeight -20, h starts at 1; if the formatter leaves h at -39 it took 40, and AMaxHeight
  // becomes -60.
  AMaxHeight = Sat(int64_t{AMaxHeight} - (int64_t{h0} - h));
  ++CurPageNo;
  return true;
}

// Asks whether the whole content fits without forming a page, leaving Pages and the cursor alone.
// It declines when pages exist or there is nothing to place; MeasureCell then takes the ordinary
// path through FormatNextPage.
bool TCellPtblLMData::FitsWholeUnpaginated(int32_t AMaxHeight, int32_t& ContentEnd) {
  if (Pages || Finished()) return false;
  return WholeFitsFirstPage(std::clamp(AMaxHeight, MinFormatHeight, WholeCellHeight), ContentEnd);
}

// Takes the footnotes of a range of items off the page's list and undoes the pages of items that
// split. With FootnotesChangeHeight the room of the removed notes, and of the separator when the
// list empties, is added back to Height. It reads the cursor, so it has to run before the callers
// reset or restore it.
void TCellPtblLMData::ReleasePageObjects(int32_t FromIndex, TLMFootnoteRefList*& FootnoteLMDataList,
                                         bool All, bool InHeader, int32_t& Height,
                                         bool FootnotesChangeHeight) {
  if (!DrawItems || DrawItems->Count() == 0) return;
  const int32_t count = DrawItems->Count();
  int32_t from = InHeader ? 0 : FromIndex;
  // Without Splitting, DrawItemNo is the next item and not yet placed, so the range ends one
  // before it. With Splitting that item is partly placed and belongs to the range. Heading cells
  // take the whole range, as AddFootnotesOfRows lists their notes without moving a cursor.
  int32_t to = InHeader ? count - 1 : (Splitting ? DrawItemNo : DrawItemNo - 1);
  from = std::max(from, 0);
  to = std::min(to, count - 1);
  for (int32_t n = from; n <= to; ++n) {
    TLMDrawLineInfo* d = DrawItems->Get(n);
    if (TLMMultiDrawItemInfo* m = AsMulti(d)) {
      TList* list = FootnoteLMDataList;
      // Items after the first of the range began on the page being undone and are reset entirely.
      // The first may have begun on an earlier page, so while it is still splitting it gives up
      // only its last page.
      if (All || n > from)
        m->ResetPages(list, Height, FootnotesChangeHeight);
      else if (n == from && Splitting && n == to)
        m->UnformatLastPage(list, Height, FootnotesChangeHeight);
      FootnoteLMDataList = static_cast<TLMFootnoteRefList*>(list);
    }
    if (!FootnoteLMDataList || IgnoreFootnotes()) continue;
    auto* note = dynamic_cast<TLMFootnoteItemInfo*>(GetItem(d->ItemNo));
    if (!note) continue;
    TLMFootnotePtblLMData* F = GetFootnoteLMData(note);
    // Only a note still on the list gives its height back, so undoing the same range twice does
    // not return the room twice.
    if (!F || FootnoteLMDataList->IndexOf(F) < 0) continue;
    if (FootnotesChangeHeight) Height = Sat(int64_t{Height} + F->GetNoteHeight());
    FootnoteLMDataList->Remove(F);
    if (FootnoteLMDataList->Count() == 0) {
      // An empty list is never kept: a null pointer stands for a page without footnotes, and
      // SplitAt tests it to decide whether the separator still has to be paid. The separator's
      // room goes back together with the last note.
      delete FootnoteLMDataList;
      FootnoteLMDataList = nullptr;
      if (FootnotesChangeHeight) Height = Sat(int64_t{Height} + GetNoteSeparatorHeight());
    }
  }
}

void TCellPtblLMData::ResetPages(TLMFootnoteRefList*& FootnoteLMDataList,
                                 int32_t& ReleasedHeightAfterFootnotes, bool FootnotesChangeHeight,
                                 bool InHeader) {
  // This comes before the cursor is cleared, since the range of items to release is worked out
  // from DrawItemNo and Splitting. Cleared first, the range would be empty for a body cell and its
  // footnotes would stay on the page.
  ReleasePageObjects(0, FootnoteLMDataList, true, InHeader, ReleasedHeightAfterFootnotes,
                     FootnotesChangeHeight);
  Pages.reset();
  DrawItemNo = 0;
  StartAt = StartY = Y = EndAt = 0;
  Splitting = false;
  CurPageNo = 0;
  PrevPageInfo = {};
}

void TCellPtblLMData::UnformatLastPage(TLMFootnoteRefList*& FootnoteLMDataList,
                                       int32_t& ReleasedHeightAfterFootnotes,
                                       bool FootnotesChangeHeight) {
  if (!Pages) return;
  // With one page formed there is no earlier page to return to, so the copy goes back to the state
  // without pages, where Pages is null.
  if (CurPageNo <= 1) {
    ResetPages(FootnoteLMDataList, ReleasedHeightAfterFootnotes, FootnotesChangeHeight, false);
    return;
  }
  // Both ends of the undone page are needed here: its first item from PrevPageInfo and its last
  // from the current cursor. The cursor is therefore restored only afterwards.
  ReleasePageObjects(PrevPageInfo.DrawItemNo, FootnoteLMDataList, false, false,
                     ReleasedHeightAfterFootnotes, FootnotesChangeHeight);
  DrawItemNo = PrevPageInfo.DrawItemNo;
  StartAt = PrevPageInfo.StartAt;
  StartY = PrevPageInfo.StartY;
  Y = PrevPageInfo.Y;
  EndAt = PrevPageInfo.EndAt;
  Splitting = PrevPageInfo.Splitting;
  while (Pages->Count() > std::max(PrevPageInfo.PagesCount, 0)) Pages->Delete(Pages->Count() - 1);
  --CurPageNo;
}

// A page number outside the pages formed falls back to the height of the whole document, which is
// what a copy that was never paginated shows.
int32_t TCellPtblLMData::ShownContentHeight(int32_t PageNo) {
  if (Pages && PageNo >= 1 && PageNo <= Pages->Count()) return GetPage(PageNo)->DocumentHeight;
  return DocumentHeight;
}

// ---- Parts ----

TLMTablePrintPart::TLMTablePrintPart(TLMTableItemInfo* ATable, TLMTablePrintInfo* AOwner)
    : TLMMultiDrawItemPart(AOwner), FFmtRef(&AOwner->Fmt), FTable(ATable) {}

// A cut line holds one number per column: 0 for a cell that finished on an earlier part, 1 for one
// that starts here, and above 1 for the page of its copy where it continues. Without a cut line,
// or for a column outside it, the cell starts at page 1.
int32_t TLMTablePrintPart::TopPageOf(int32_t Col) const {
  if (!FTableTopCutLine || Col < 0 || Col >= FTableTopCutLine->Count()) return 1;
  return FTableTopCutLine->Get(Col);
}

// Makes the row start below the cell at least the cell's top plus Height; a start is only ever
// raised. From starts {0}, a cell 50 high over two rows gives {0,0,50}. A cell 30 high in the
// first row gives {0,30,50}, and one 40 high in the second row gives {0,30,70}.
void TLMTablePrintPart::UpdateRowStarts(int32_t Index, int32_t RowSpan, int32_t Height,
                                        int32_t& MaxRowStart) {
  if (FRowStarts.Count() > 0 && Index >= 0 && Index < FRowStarts.Count())
    Height = Sat(int64_t{Height} + FRowStarts.Get(Index));
  // The lists need an entry for the row just below the cell, as the bottom of a row is the start
  // of the next. New entries repeat the last start, so a row has no height until a cell gives it
  // one, and FRowIndices grows in step.
  const int64_t need = int64_t{Index} + std::max(RowSpan, 1) + 1;
  while (FRowStarts.Count() < need) {
    FRowStarts.Add(FRowStarts.Count() > 0 ? FRowStarts.Get(FRowStarts.Count() - 1) : 0);
    FRowIndices.Add(FRowIndices.Count() > 0 ? FRowIndices.Get(FRowIndices.Count() - 1) + 1 : 0);
  }
  const int32_t k = Index + std::max(RowSpan, 1);
  if (FRowStarts.Get(k) < Height) {
    FRowStarts.Put(k, Height);
    MaxRowStart = std::max(MaxRowStart, Height);
  }
}

// The break above this part is complex when at least one cell continues from an earlier page, that
// is, when the table was cut through a row and not between two rows.
bool TLMTablePrintPart::IsComplexSoftPageBreak(TLMDrawLineInfo*) const {
  if (!FTableTopCutLine) return false;
  for (int i = 0; i < FTableTopCutLine->Count(); ++i)
    if (FTableTopCutLine->Get(i) > 1) return true;
  return false;
}

void TLMTablePrintPart::AssignSoftPageBreaksToItem(TLMDrawLineInfo* DrawItem,
                                                   TCustomLMItemInfo* Item) {
  if (!FTableTopCutLine || !FTable || static_cast<TCustomLMItemInfo*>(FTable) != Item) return;
  auto* owner = dynamic_cast<TLMTablePrintInfo*>(DrawItem);
  if (!owner) return;
  const int32_t row = FirstRow();
  if (row < 0 || row >= FTable->GetRowCount()) return;
  for (int32_t c = 0; c < FTableTopCutLine->Count() && c < FTable->GetColCount(); ++c) {
    const int32_t page = FTableTopCutLine->Get(c);
    if (page <= 1) continue;
    // The cell may be merged down from a row above the part. Its copy and its break belong to the
    // main cell, so that one is looked up first.
    int32_t mr = -1, mc = -1;
    TLMTableCellData* cell = FTable->GetRows().GetMainCell(row, c, mr, mc);
    TCellPtblLMData* doc = owner->CellDoc(mr, mc);
    if (cell && doc) cell->AssignSoftPageBreak(doc, page);
  }
}

// ---- The print draw item ----

TLMTablePrintInfo::TLMTablePrintInfo(TLMTableItemInfo* ATable, const TLMScreenAndDevice& ASad)
    : sad(ASad), FTable(ATable) {
  if (FTable->CanUseHeadingRowCount())
    FHeadingRowCount = std::min(std::max(FTable->GetHeadingRowCount(), 0), FTable->GetRowCount());
}

TLMTablePrintInfo::~TLMTablePrintInfo() {
  // Parts first: they refer to the layout.
  FPartsList.Clear();
  CellFontCache.reset();
}

// The copies lie row by row: with 3 columns, row 2 and column 1 are at index 7. Positions outside
// the table give null, which callers have to check; the index is formed in 64 bits so that it
// cannot wrap.
TCellPtblLMData* TLMTablePrintInfo::CellDoc(int32_t Row, int32_t Col) const {
  const int32_t cols = FTable->GetColCount();
  if (Row < 0 || Col < 0 || Col >= cols) return nullptr;
  const int64_t i = int64_t{Row} * cols + Col;
  if (i >= static_cast<int64_t>(Cells.size())) return nullptr;
  return Cells[static_cast<size_t>(i)].get();
}

// Null both for an index out of range and for the placeholder at the end of the list while a split
// is under way.
TLMTablePrintPart* TLMTablePrintInfo::TablePart(int32_t Index) const {
  if (Index < 0 || Index >= PartCount()) return nullptr;
  return static_cast<TLMTablePrintPart*>(GetPart(Index));
}

TLMTablePrintInfo::TMetrics TLMTablePrintInfo::Metrics() const {
  const TLMStyle* style = FTable->GetTableStyle();
  // Borders and padding are held at 0 or above, while spacing may be negative and is held between
  // -32767 and 32767. The limits keep the sums made from these values small. Without a table style
  // the length is used as it stands.
  const auto y = [&](TLMStyleLength v, bool spacing) {
    const int64_t px = style ? style->GetAsDevicePixelsY(v, &sad) : v;
    return Sat(spacing ? std::clamp<int64_t>(px, -32767, 32767) : std::clamp<int64_t>(px, 0, 32767));
  };
  const auto x = [&](TLMStyleLength v) {
    const int64_t px = style ? style->GetAsDevicePixelsX(v, &sad) : v;
    return Sat(std::clamp<int64_t>(px, 0, 32767));
  };
  TMetrics m;
  m.BW = y(FTable->GetTableBorderWidth(), false);
  m.BVS = y(FTable->GetBorderVSpacing(), true);
  m.CBW = y(FTable->GetCellBorderWidth(), false);
  m.CVP = y(FTable->GetCellVPadding(), false);
  m.CHP = x(FTable->GetCellHPadding());
  m.CVS = y(FTable->GetCellVSpacing(), true);
  return m;
}

bool TLMTablePrintInfo::ShowsHeading(int32_t PartIndex) const {
  const TLMTablePrintPart* P = TablePart(PartIndex);
  return P && P->FHeadingHeight > 0;
}

void TLMTablePrintInfo::AdjustCellsPrintingWidth(int32_t Part, int32_t PageNo, int32_t PageCount) {
  const auto adjust = [&](TCellPtblLMData* D) {
    if (D && D->DrawItems && D->DrawItems->Count() > 0)
      D->AdjustItemsPrintingWidth(0, D->DrawItems->Count() - 1, -1, PageNo, PageCount);
  };
  // A negative Part, or a table without parts, means the table is printed whole, so the cells are
  // adjusted without regard to rows.
  if (Part < 0 || PartCount() == 0) {
    for (const auto& D : Cells) adjust(D.get());
    return;
  }
  const TLMTablePrintPart* P = TablePart(Part);
  if (!P) return;  // a part the pages name but the list no longer holds
  const int32_t rows = FTable->GetRowCount(), cols = FTable->GetColCount();
  const int32_t first = std::clamp(P->FirstRow(), 0, rows);
  const int32_t last = std::min(P->LastRow(), rows - 1);
  // A part repeats only heading rows above its own first row. With two heading rows and a part
  // starting at row 1, one heading row is adjusted here and row 1 is left to the loop below.
  const int32_t heading = P->FHeadingHeight > 0 ? std::min(FHeadingRowCount, first) : 0;
  for (int32_t r = 0; r < heading; ++r)
    for (int32_t c = 0; c < cols; ++c) adjust(CellDoc(r, c));
  for (int32_t r = first; r <= last; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      // A position covered by a cell merged from above has no cell of its own, so the main cell's
      // copy is adjusted instead. The test mc == c does this once, at the main cell's own column,
      // and not again for the other columns it spans.
      int32_t mr = r, mc = c;
      // The first row also shows the cells merged into it from earlier rows.
      if (r == first && !FTable->GetCells(r, c) && FTable->GetRows().GetMainCell(r, c, mr, mc) &&
          mc == c && mr < r)
        adjust(CellDoc(mr, mc));
      else
        adjust(CellDoc(r, c));
    }
}

// Refuses tables that may not split, have no body row, have no columns or are not laid out.
// Otherwise it adds the null placeholder, which marks that a part is still to come; SplitAt puts
// the real part in its place.
bool TLMTablePrintInfo::InitSplit(const TLMScreenAndDevice*, bool) {
  const bool splittable = FTable->GetPrintOptions().Contains(lmtoRowsSplit) ||
                          FTable->HasPageBreakRows(-1, -1);
  const int32_t rows = FTable->GetRowCount();
  if (!splittable || FHeadingRowCount >= rows || rows == 0 || FTable->GetColCount() == 0)
    return false;
  if (Fmt.RowStarts.Count() != rows) return false;  // not laid out for printing
  AddPart(nullptr);
  return true;
}

// A trial for the first body row: tells whether it could begin in the height Y, without making a
// part. It needs the placeholder from InitSplit, whose checks also ensure that a body row exists.
bool TLMTablePrintInfo::CanSplitFirst(int32_t Y, const TLMScreenAndDevice* ASad, bool FirstOnPage,
                                      bool PageHasFootnotes, bool FootnotesChangeHeight, bool) {
  if (PartCount() == 0) return false;
  const TLMCellJobAnswersScope answers(*this);
  const TMetrics m = Metrics();
  const TLMScreenAndDevice& s = ASad ? *ASad : sad;
  const int32_t headRows =
      FTable->GetPrintOptions().Contains(lmtoContinue) ? 0 : FHeadingRowCount;
  int64_t T = int64_t{Fmt.RowStarts.Get(headRows)} - m.CBW;
  if (FootnotesChangeHeight && headRows > 0) {
    // The count starts at 0 and goes down, so h is negative: a note of 40 and a separator of 10
    // give -50. Subtracting it moves the top of the body 50 lower.
    int32_t h = 0;
    DecHeightByFootnotesOfRows(h, PageHasFootnotes, headRows);
    T -= h;
  }
  int32_t avail = Sat(int64_t{Y} - (m.BW + m.BVS) - T - (int64_t{m.CVP} + 2 * m.CBW));
  const int32_t a0 = avail;
  const int32_t row = FHeadingRowCount, cols = FTable->GetColCount();
  // Visits the cells shown in the row once each, merged ones through their main cell, by jumping
  // past the columns the cell spans. It stops at the first cell for which fn returns false.
  const auto forCells = [&](auto&& fn) {
    for (int32_t c = 0; c < cols;) {
      int32_t mr = -1, mc = -1;
      TLMTableCellData* cell = FTable->GetRows().GetMainCell(row, c, mr, mc);
      if (!cell) {
        ++c;
        continue;
      }
      if (!fn(cell, CellDoc(mr, mc))) return false;
      c = mc + std::max(cell->GetColSpan(), 1);
    }
    return true;
  };
  if (FootnotesChangeHeight) {
    // This pass runs through the whole row even after a failure, because avail has to end up
    // lowered by the footnotes of the cells together. Once room was taken the flag is set, so the
    // separator is not charged again.
    bool failed = false;
    forCells([&](TLMTableCellData* cell, TCellPtblLMData* D) {
      if (D && !cell->IsVerticalText()) {
        const int32_t before = avail;
        if (!D->CanPlaceFirstPageHere(avail, FirstOnPage, s, PageHasFootnotes, true))
          failed = true;
        if (avail != before) PageHasFootnotes = true;
      } else if (D) {
        // Turned text has no lines to place here, but its footnotes need their room as an
        // upright cell's do.
        DecHeightByFootnotesOfCell(*D, avail, PageHasFootnotes);
      }
      return true;
    });
    if (failed) return false;
    if (avail == a0) return true;
  }
  const TLMStyle* style = FTable->GetTableStyle();
  // Cells tested early in the first pass saw more room than is left now, so they are tested again
  // against the final avail. Footnotes are switched off here, as their room is already taken, and
  // each test works on its own copy of avail.
  return forCells([&](TLMTableCellData* cell, TCellPtblLMData* D) {
    const int64_t best = style ? style->GetAsDevicePixelsY(cell->GetBestHeight(), &sad) : 0;
    // At the top of a page a fixed height that is too tall is accepted, since another page would
    // offer no more room; MeasureCell cuts it to the page.
    if (!FirstOnPage && best + m.CVP + 2 * m.CBW - 1 > avail) return false;
    int32_t a = avail;
    return !(D && !cell->IsVerticalText() && !D->CanPlaceFirstPageHere(a, FirstOnPage, s, false, false));
  });
}

// The state of one SplitAt.
struct TLMTablePrintInfo::TSplitRun {
  TLMTablePrintPart* P = nullptr;
  // A reference to the list pointer in SplitAt, because formatting or resetting a cell may create
  // or delete the list and the next cell must see the result.
  TLMFootnoteRefList*& Footnotes;
  bool FirstOnPage;
  bool FootnotesChangeHeight;
  // The table row whose footnotes last made the part start again. The footnotes of rows up to this
  // one are already taken out of Y and must not be charged a second time.
  int32_t LastRestart = -1;
  // The position in the part's own lists, not a row of the table: 0 is the first row the part
  // shows.
  int32_t RowIndex = 0;
  TMetrics M;
};

// Only cells whose main row is at or above the part's first row can have finished earlier. In a
// lower row the same column holds another cell, which the cut line says nothing about.
bool TLMTablePrintInfo::CellFinishedEarlier(const TLMTablePrintPart& P, int32_t MRow, int32_t MCol,
                                            int32_t FirstRow) const {
  return P.FTableTopCutLine && MRow <= FirstRow && MCol >= 0 &&
         MCol < P.FTableTopCutLine->Count() && P.FTableTopCutLine->Get(MCol) == 0;
}

// Gives the cell's outer height on this part, padding and borders included, and lowers Avail by
// the footnotes found. A cell that starts here (PageNo 1) is measured and put back as it was. A
// continuing cell (PageNo above 1) keeps the page formed, and if content remains it marks the
// part's last row as unfinished.
int32_t TLMTablePrintInfo::MeasureCell(TSplitRun& S, int32_t MRow, int32_t MCol, int32_t PageNo,
                                       int32_t& Avail, bool Compensate) {
  TLMTableCellData* cell = FTable->GetCells(MRow, MCol);
  const int32_t ov = S.M.Overhead();
  const TLMStyle* style = FTable->GetTableStyle();
  int64_t H = style ? style->GetAsDevicePixelsY(cell->GetBestHeight(), &sad) : 0;
  // A fixed height taller than a whole page is cut to the page; no height goes below 0.
  if (H + ov - 1 > Avail && S.RowIndex == 0 && S.FirstOnPage) H = int64_t{Avail} - ov + 1;
  H = std::max<int64_t>(H, 0);
  if (PageNo >= 1 && cell->UsesContentHeight()) {
    TCellPtblLMData* D = CellDoc(MRow, MCol);
    int64_t E = 0;
    if (!D) {
      E = ScreenToDeviceY(cell->GetHeight(), sad);
    } else {
      const int32_t A = Avail;
      // Room for the footnotes of rows up to LastRestart already came off Y when the part started
      // again, so for them formatting leaves the height alone.
      const bool fch = S.FootnotesChangeHeight && MRow > S.LastRestart;
      int32_t whole = 0;
      if (PageNo == 1 && D->FitsWholeUnpaginated(Avail, whole)) {
        // A cell that plainly fits needs no page formed and undone to say so.
        E = whole;
      } else {
        D->FormatNextPage(Avail, S.Footnotes, fch);
        if (PageNo == 1) {
          // An unfinished cell reports more than the room, which makes its row the break row.
          // Avail is Y less the row start and ov, so the row would end at Y + 99, past the Y - 1
          // that SplitAt tests.
          E = D->Finished() ? D->EndAt : int64_t{Avail} + 100;
          // Undoing the trial page must not touch Avail: its drop tells SplitAt that footnotes
          // took room. The reset also takes this cell's notes off the list, so they have to be
          // handed over again later.
          int32_t ignored = Avail;
          D->ResetPages(S.Footnotes, ignored, false, false);
        } else if (D->Finished()) {
          E = D->EndAt;
        } else {
          E = Avail;
          S.P->FRowFinished = false;
        }
      }
      // An earlier cell of the row paid for the separator, but its reset emptied the list, so this
      // cell paid again. With notes of 30 and 40 and a separator of 10, the cells take 40 and 50;
      // giving 10 back leaves 80, the true total.
      if (Compensate && Avail != A) Avail = Sat(int64_t{Avail} + D->GetNoteSeparatorHeight());
    }
    H = std::max(H, E);
  } else if (PageNo == 1 && cell->IsVerticalText() && S.FootnotesChangeHeight &&
             MRow > S.LastRestart) {
    // Turned text is printed whole, and no page of it is formed here that would find its
    // footnotes: their room is taken now, so that the part starts again lower, as for upright
    // text, and the pass over whole cells then hands them to this page.
    if (TCellPtblLMData* D = CellDoc(MRow, MCol)) {
      // Compensate also means that an earlier cell of this row paid for the separator, although
      // the list is null again.
      bool hasFootnotes = S.Footnotes != nullptr || Compensate;
      DecHeightByFootnotesOfCell(*D, Avail, hasFootnotes);
    }
  }
  // A height cut to the page ends exactly on it: with Avail 500, ov 20 and a fixed height of 900,
  // H becomes 481 and the result is 481 + 20 - 1 = 500.
  return Sat(H + ov - 1);
}

// Gives one page holding the whole content to the cells that have none yet, and so puts their
// footnotes on the page's list, from which measuring had taken them. Cells with pages are passed
// over, since another call would move their cursor on. Heights stay as they are, because the
// caller has already reckoned with the notes.
void TLMTablePrintInfo::FormatWholeCells(TSplitRun& S, int32_t FromRow, int32_t ToRow) {
  const int32_t rows = FTable->GetRowCount(), cols = FTable->GetColCount();
  if (ToRow >= rows) ToRow = rows - 1;
  int32_t height = WholeCellHeight;
  for (int32_t r = std::max(FromRow, 0); r <= ToRow; ++r)
    for (int32_t c = cols - 1; c >= 0; --c) {
      int32_t mr = -1, mc = -1;
      if (!FTable->GetRows().GetMainCell(r, c, mr, mc)) continue;
      if (!CellFinishedEarlier(*S.P, mr, mc, FromRow))
        if (TCellPtblLMData* D = CellDoc(mr, mc); D && !D->HasPages())
          D->FormatNextPage(height, S.Footnotes, false);
      c = mc;
    }
}

// Makes one part for a page with Y of room and returns true while the table goes on, leaving a
// null placeholder for the next call. Rows are taken while they fit; when a row's footnotes use
// room, the part starts again with a lower Y. The row that no longer fits is then either cut
// through its cells or moved whole. MaxHeight is lowered by the room the footnotes took.
bool TLMTablePrintInfo::SplitAt(int32_t Y, const TLMScreenAndDevice* ASad, bool FirstOnPage,
                                TList*& FootnoteLMDataList, int32_t& MaxHeight,
                                bool FootnotesChangeHeight, bool IgnorePageBreaks) {
  const int32_t rows = FTable->GetRowCount(), cols = FTable->GetColCount();
  if (rows == 0 || cols == 0 || Fmt.RowStarts.Count() != rows) return false;
  const TLMCellJobAnswersScope answers(*this);
  const TLMScreenAndDevice& s = ASad ? *ASad : sad;
  TLMFootnoteRefList* footnotes = static_cast<TLMFootnoteRefList*>(FootnoteLMDataList);
  // Writes the list pointer back on every way out of the method. The cells may have created or
  // deleted the list, and a caller left with the old pointer would lose the notes or use a deleted
  // list.
  struct TGiveBack {
    TList*& Out;
    TLMFootnoteRefList*& In;
    ~TGiveBack() { Out = In; }
  } giveBack{FootnoteLMDataList, footnotes};
  TSplitRun S{nullptr, footnotes, FirstOnPage, FootnotesChangeHeight, -1, 0, Metrics()};
  const int32_t ov = S.M.Overhead(), bo = S.M.BottomOverhead();
  // The previous part.
  TLMTablePrintPart* prev = nullptr;
  // Normally the last entry is the placeholder and the part before it is the previous one. With
  // fewer than two entries this is the table's first part.
  if (PartCount() >= 2) {
    prev = TablePart(PartCount() - 1);
    if (!prev) prev = TablePart(PartCount() - 2);
  }
  int32_t firstRow = FHeadingRowCount;
  if (prev) {
    // A row cut by the page is shown again: if the previous part ended in row 4, this one starts
    // at row 4 when that row is unfinished and at row 5 when it is complete.
    firstRow = prev->LastRow() + (prev->FRowFinished ? 1 : 0);
    if (firstRow >= rows) return false;
  }
  // Heading rows: left out of the first part with lmtoContinue, and out of any part where they
  // leave no room at all for the contents of a body row (a heading as tall as the page would
  // otherwise fill every page, each pushing one more line of the body below the paper). On
  // the first part they are then printed as the table's first body rows.
  int32_t headRows =
      FTable->GetPrintOptions().Contains(lmtoContinue) && !prev ? 0 : FHeadingRowCount;
  const auto topOf = [&](int32_t h) { return Sat(int64_t{Fmt.RowStarts.Get(h)} - S.M.CBW); };
  if (headRows > 0) {
    // With Y 600, bo 10, the heading ending at 580 and ov 20, room is -10, so the heading is
    // dropped from this part. A heading that leaves even one pixel stays.
    const int64_t room = int64_t{Y} - bo - topOf(headRows) - ov;
    if (room <= 0) {
      if (!prev) firstRow = 0;
      headRows = 0;
    }
  }
  const int32_t topStart = topOf(headRows);
  // Heading-row footnotes count on the table's first page only.
  if (!prev && headRows > 0) {
    // h comes back zero or negative, so adding it lowers both MaxHeight and Y by the room of the
    // notes.
    int32_t h = 0;
    AddFootnotesOfRows(footnotes, h, FootnotesChangeHeight, headRows);
    MaxHeight = Sat(int64_t{MaxHeight} + h);
    Y = Sat(int64_t{Y} + h);
  }
  Y = Sat(int64_t{Y} - bo);
  // Taken after the heading footnotes, whose room has already come off MaxHeight. Y0 - Y at the
  // end is then only what the body rows' footnotes took, and nothing is counted twice.
  const int32_t Y0 = Y;
  // The part takes the placeholder's place.
  auto* P = new TLMTablePrintPart(FTable, this);
  S.P = P;
  // Zero when headRows is 0. ShowsHeading and the saving of a page read this height as the sign of
  // whether the part prints its heading.
  P->FHeadingHeight = Fmt.RowStarts.Get(headRows) - Fmt.RowStarts.Get(0);
  if (PartCount() > 0 && GetPart(PartCount() - 1) == nullptr)
    PutPart(PartCount() - 1, P);
  else
    AddPart(P);
  AddPart(nullptr);
  // The state both at the start and after a restart: one entry, the top of the first row.
  // FRowStarts and FRowIndices must keep the same length, and the last start serves as the bottom
  // of the last row.
  const auto restartLists = [&] {
    P->FRowStarts.Clear();
    P->FRowIndices.Clear();
    P->FRowStarts.Add(topStart);
    P->FRowIndices.Add(firstRow);
    P->FRowFinished = true;
  };
  restartLists();
  int32_t maxRowStart = 0;
  // The line where the previous part ended is the line where this one begins. It is moved, not
  // copied, so the previous part is left without it until UnformatLastPage hands it back.
  if (prev) P->FTableTopCutLine = std::move(prev->FTableBottomCutLine);
  const auto deletePlaceholder = [&] {
    if (PartCount() > 0 && GetPart(PartCount() - 1) == nullptr)
      FPartsList.Delete(PartCount() - 1);
  };
  const auto nextHasBreak = [&](int32_t r) {
    return r + 1 < rows && !IgnorePageBreaks && FTable->GetRows().GetRow(r + 1)->FPageBreakBefore;
  };
  // Rows while they fit.
  int32_t row = firstRow;
  S.RowIndex = 0;
  while (row < rows) {
    int32_t avail = Sat(int64_t{Y} - P->FRowStarts.Get(S.RowIndex) - ov);
    const int32_t avail0 = avail;
    // In the first row of a continued part the cut line gives the page, and a cell merged from
    // above is reached through its main cell. Columns marked 0 are skipped: those of cells
    // finished earlier, and the further columns of a cell that spans several. Elsewhere a covered
    // position has no cell and is skipped for that.
    const auto columnCell = [&](int32_t c, int32_t& pageNo, int32_t& mr, int32_t& mc) {
      pageNo = 1;
      mr = row;
      mc = c;
      if (S.RowIndex == 0 && P->FTableTopCutLine) {
        pageNo = P->TopPageOf(c);
        if (pageNo >= 1 && !FTable->GetRows().GetMainCell(row, c, mr, mc)) pageNo = 0;
      }
      return pageNo > 0 && FTable->GetCells(mr, mc) != nullptr;
    };
    for (int32_t c = 0; c < cols; ++c) {
      int32_t pageNo = 1, mr = row, mc = c;
      if (!columnCell(c, pageNo, mr, mc)) continue;
      // True when an earlier cell of this row took footnote room but its reset left the list
      // empty, so the next cell with a note would pay for the separator again.
      const bool compensate = row > S.LastRestart && !footnotes && avail != avail0;
      const int32_t h = MeasureCell(S, mr, mc, pageNo, avail, compensate);
      // Only the rows still to come count towards the span: a cell from row 3 spanning four rows,
      // in a part starting at row 5, spans 4 - 2 = 2 rows here.
      P->UpdateRowStarts(S.RowIndex, FTable->GetCells(mr, mc)->GetRowSpan() - (row - mr), h,
                         maxRowStart);
      if (row <= S.LastRestart) avail = avail0;
    }
    if (row > S.LastRestart && avail != avail0) {
      // Footnotes of this row's cells took room: the part starts again, lower.
      for (int32_t c = 0; c < cols; ++c) {
        int32_t pageNo = 1, mr = row, mc = c;
        if (!columnCell(c, pageNo, mr, mc)) continue;
        // A continuing cell keeps the page it formed while being measured, so that page is taken
        // back before the row is measured again. Cells that start here hold no pages at this
        // point, and the call returns at once for them.
        if (TCellPtblLMData* D = CellDoc(mr, mc)) D->UnformatLastPage(footnotes, avail, false);
      }
      avail = std::max(avail, 0);
      // With avail0 400 and avail 320 the footnotes took 80, so the part is laid out again with Y
      // 80 lower.
      Y = Sat(int64_t{Y} - (int64_t{avail0} - avail));
      // This is what ends the loop: a row at or above LastRestart cannot cause another restart, so
      // the part starts again at most once for a row.
      S.LastRestart = row;
      row = firstRow;
      S.RowIndex = 0;
      restartLists();
      maxRowStart = 0;
      continue;
    }
    // The row is the last to consider when it is the table's last and continues on another page,
    // when a forced break follows it, when its bottom reaches the page's end, or when a merged
    // cell reaching further down does.
    const bool last =
        (!P->FRowFinished && row == rows - 1) || nextHasBreak(row) ||
        (S.RowIndex + 1 < P->FRowStarts.Count() &&
         P->FRowStarts.Get(S.RowIndex + 1) >= Y - 1) ||
        (S.RowIndex > 0 && maxRowStart >= Y - 1);
    if (last) {
      // Drops the bottom of the break row and keeps its top as the last entry. If it is at
      // RowIndex 3, the index becomes 2 and four entries stay, 0 to 3, the last being where the
      // break row starts.
      --S.RowIndex;
      while (P->FRowStarts.Count() > S.RowIndex + 2) {
        P->FRowStarts.Delete(P->FRowStarts.Count() - 1);
        P->FRowIndices.Delete(P->FRowIndices.Count() - 1);
      }
      break;
    }
    ++row;
    ++S.RowIndex;
  }
  P->Height = Sat(int64_t{P->FRowStarts.Get(P->FRowStarts.Count() - 1)} + bo);
  // Every remaining row fits.
  if (P->FRowFinished && row >= rows) {
    // Measuring took the notes off the list again, so after a restart the cells are formatted for
    // good to hand them over. If footnote room was counted and no restart happened, none was
    // taken, and cells without pages stay that way.
    if (S.LastRestart >= 0 || !FootnotesChangeHeight) {
      FormatWholeCells(S, firstRow, rows - 1);
      MaxHeight = Sat(int64_t{MaxHeight} - (int64_t{Y0} - Y));
    }
    deletePlaceholder();
    return false;
  }
  // The break row.
  if (P->FRowStarts.Count() > 1) S.FirstOnPage = false;
  int32_t avail = Sat(int64_t{Y} - P->FRowStarts.Get(P->FRowStarts.Count() - 1) - ov);
  const int32_t avail0 = avail;
  // A break row that is first on the part has to start here whatever its size; moved on, it would
  // leave an empty part and meet the same choice on the next page.
  bool canStart = true;
  // May the break row start below complete rows?
  if (P->FRowStarts.Count() > 1) {
    const TLMStyle* style = FTable->GetTableStyle();
    const bool hasFootnotes = footnotes != nullptr;
    const auto pass = [&](bool stopAtFirst) {
      for (int32_t c = 0; c < cols;) {
        int32_t mr = -1, mc = -1;
        TLMTableCellData* cell = FTable->GetRows().GetMainCell(row, c, mr, mc);
        if (!cell) {
          ++c;
          continue;
        }
        // Only cells that begin in the break row decide. One merged from above is already partly
        // shown and can be cut wherever the page ends.
        if (mr == row) {
          const int64_t best = style ? style->GetAsDevicePixelsY(cell->GetBestHeight(), &sad) : 0;
          if (best + ov - 1 > avail) canStart = false;
          if (TCellPtblLMData* D = CellDoc(mr, mc))
            if (!D->CanPlaceFirstPageHere(avail, S.FirstOnPage, s, hasFootnotes,
                                          row > S.LastRestart))
              canStart = false;
          if (stopAtFirst && !canStart) return;
        }
        c = mc + std::max(cell->GetColSpan(), 1);
      }
    };
    // The first pass visits the whole row, so that avail ends up lowered by the footnotes of its
    // cells. The second tests again with that smaller room, as cells tested early saw more than is
    // left, and it may stop at the first failure.
    if (FootnotesChangeHeight) pass(false);
    if (canStart && (avail != avail0 || !FootnotesChangeHeight)) pass(true);
  }
  // The break row moves whole to the next page.
  if (!canStart) --row;
  // Cells of the break row: finished here or continuing.
  P->FTableBottomCutLine = std::make_unique<TLMIntegerList>(cols, 0);
  // The lowest bottom among the cells that finish on this part. It becomes the bottom of the break
  // row if no cell continues.
  int64_t E = 0;
  for (int32_t c = cols - 1; c >= 0; --c) {
    int32_t mr = -1, mc = -1;
    TLMTableCellData* cell = FTable->GetRows().GetMainCell(row, c, mr, mc);
    if (!cell) continue;
    if (!CellFinishedEarlier(*P, mr, mc, firstRow)) {
      // 1 is the starting value, meaning that the next part shows the column from page 1. It turns
      // into the next page number if the cell continues, or 0 if it is done.
      P->FTableBottomCutLine->Put(mc, 1);
      TCellPtblLMData* D = CellDoc(mr, mc);
      // The list position of the cell's top. With four entries, a cell beginning in the break row
      // gives 3 and one from two rows above gives 1. When the break row moved on, row is already
      // one less but its top is still listed, hence the further step back. A cell from before the
      // part is held at 0.
      int32_t k = P->FRowStarts.Count() - (row - mr) - 1;
      if (!canStart) --k;
      k = std::max(k, 0);
      if (D) {
        int32_t A = Sat(int64_t{Y} - P->FRowStarts.Get(k) - ov);
        if (!D->HasPages() && cell->UsesContentHeight()) D->FormatNextPage(A, footnotes, false);
      }
      if (D && D->HasPages() && !D->Finished()) {
        // CurPageNo pages of the copy are formed, so after two of them the next part shows page 3.
        P->FTableBottomCutLine->Put(mc, D->CurPageNo + 1);
        P->FRowFinished = false;
      } else {
        const TLMStyle* style = FTable->GetTableStyle();
        const int64_t content =
            cell->UsesContentHeight() && D
                ? D->EndAt
                : (style ? style->GetAsDevicePixelsY(cell->GetBestHeight(), &sad) : 0);
        // A fixed height taller than the rest of the page is cut to the page.
        const int64_t bottom = std::min<int64_t>(P->FRowStarts.Get(k) + std::max<int64_t>(content, 0) + ov, Y);
        E = std::max(E, bottom);
        // When the break row moved whole, a finished cell that ends above it keeps its 1, which
        // then stands for the cell starting below it in that column. A 0 would make the next part
        // skip that cell.
        if (canStart || int64_t{mr} + cell->GetRowSpan() > int64_t{row} + 1)
          P->FTableBottomCutLine->Put(mc, 0);
      }
    }
    c = mc;
  }
  if (S.LastRestart >= 0 || !FootnotesChangeHeight) {
    FormatWholeCells(S, firstRow, row);
    MaxHeight = Sat(int64_t{MaxHeight} - (int64_t{Y0} - Y));
  }
  // A row cut here ends with its lowest cell, or at the page's end if something continues. When
  // the break row moved on, the last entry, its former top, already serves as the bottom of the
  // last complete row.
  if (canStart) {
    P->FRowStarts.Add(Sat(P->FRowFinished ? E : Y));
    P->FRowIndices.Add(row);
    P->Height = Sat(int64_t{P->FRowStarts.Get(P->FRowStarts.Count() - 1)} + bo);
  }
  bool more = true;
  // No cell continues, so the next part starts with a fresh row and needs no cut line. If this was
  // also the last row of the table, the placeholder goes and the split is over.
  if (P->FRowFinished) {
    P->FTableBottomCutLine.reset();
    if (row >= rows - 1) {
      deletePlaceholder();
      more = false;
    }
  } else {
    // Something continues, so the last row is stretched to the end of the page, also when that
    // entry was the top of a row that moved on.
    P->FRowStarts.Put(P->FRowStarts.Count() - 1, Y);
    P->Height = Sat(int64_t{Y} + bo);
  }
  // Cells merged across the break may continue, but the last row shown is complete as a row.
  // Setting the flag makes the next part start at the following row, while the cut line still
  // tells it where those cells go on.
  if (!canStart) P->FRowFinished = true;
  // A part never goes below its own top: rows and boxes keep non-negative heights.
  for (int i = 1; i < P->FRowStarts.Count(); ++i)
    if (P->FRowStarts.Get(i) < P->FRowStarts.Get(i - 1))
      P->FRowStarts.Put(i, P->FRowStarts.Get(i - 1));
  P->Height = std::max(P->Height, 1);
  return more;
}

// ---- Undoing pagination ----

void TLMTablePrintInfo::ResetPages(TList*& FootnoteLMDataList, int32_t& ReleasedHeightAfterFootnotes,
                                   bool FootnotesChangeHeight) {
  auto* list = static_cast<TLMFootnoteRefList*>(FootnoteLMDataList);
  // Without parts no cell cursor belongs to a split, and only the table's footnotes have to leave
  // the page's list.
  if (PartCount() == 0) {
    if (list) RemoveFootnotesOfRows(list, FTable->GetRowCount());
  } else {
    const int32_t cols = FTable->GetColCount();
    // The index divided by the column count gives the row, as in CellDoc. Heading cells are
    // released over all their items, since their notes were listed without forming pages.
    for (size_t i = 0; i < Cells.size(); ++i)
      if (TCellPtblLMData* D = Cells[i].get())
        D->ResetPages(list, ReleasedHeightAfterFootnotes, FootnotesChangeHeight,
                      cols > 0 && static_cast<int32_t>(i / static_cast<size_t>(cols)) < FHeadingRowCount);
    FPartsList.Clear();
  }
  FootnoteLMDataList = list;
}

void TLMTablePrintInfo::UnformatLastPage(TList*& FootnoteLMDataList,
                                         int32_t& ReleasedHeightAfterFootnotes,
                                         bool FootnotesChangeHeight) {
  // Cell methods work on the typed list pointer and may delete the list, so the result has to be
  // stored back in the caller's pointer before returning.
  auto* list = static_cast<TLMFootnoteRefList*>(FootnoteLMDataList);
  if (PartCount() == 0) {
    if (list) RemoveFootnotesOfRows(list, FTable->GetRowCount());
    FootnoteLMDataList = list;
    return;
  }
  // The last entry may be the placeholder, which shows nothing; the part to undo is the last real
  // one.
  int32_t idx = PartCount() - 1;
  while (idx >= 0 && !GetPart(idx)) --idx;
  if (idx < 0) return;
  TLMTablePrintPart* P = TablePart(idx);
  const int32_t first = P->FirstRow(), lastRow = P->LastRow();
  const int32_t cols = FTable->GetColCount();
  if (P->FTableTopCutLine)
    for (int32_t c = 0; c < cols && c < P->FTableTopCutLine->Count(); ++c) {
      // Entries of 0 belong to cells that finished earlier and put nothing on this part, so their
      // pages must stay. The others give up one page only, because earlier parts still show the
      // ones before.
      if (P->FTableTopCutLine->Get(c) <= 0) continue;
      int32_t mr = -1, mc = -1;
      if (!FTable->GetRows().GetMainCell(first, c, mr, mc) || mc != c) continue;
      if (TCellPtblLMData* D = CellDoc(mr, mc))
        D->UnformatLastPage(list, ReleasedHeightAfterFootnotes, FootnotesChangeHeight);
    }
  // Rows below the first began on this part, so their cells lose their pages altogether.
  for (int32_t r = first + 1; r <= lastRow; ++r)
    for (int32_t c = 0; c < cols; ++c)
      if (TCellPtblLMData* D = CellDoc(r, c))
        D->ResetPages(list, ReleasedHeightAfterFootnotes, FootnotesChangeHeight,
                      r < FHeadingRowCount);
  // The part handed its bottom cut line to nobody yet when it was the last one: the part
  // before it gets back the cut line it gave away.
  if (idx > 0)
    if (TLMTablePrintPart* before = TablePart(idx - 1); before && P->FTableTopCutLine)
      before->FTableBottomCutLine = std::move(P->FTableTopCutLine);
  // The cut line was moved out before this, as deleting the part would destroy it. A placeholder
  // behind the part stays in the list for the next SplitAt.
  FPartsList.Delete(idx);
  FootnoteLMDataList = list;
}

// ---- Footnotes of cells ----

void TLMTablePrintInfo::AddFootnotesOfRows(TLMFootnoteRefList*& List, int32_t& Height,
                                           bool FootnotesChangeHeight, int32_t N) {
  const int32_t cols = FTable->GetColCount();
  for (int32_t r = 0; r < N; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      TCellPtblLMData* D = CellDoc(r, c);
      if (!D || !D->DrawItems || D->IgnoreFootnotes()) continue;
      for (int32_t n = 0; n < D->DrawItems->Count(); ++n) {
        TLMDrawLineInfo* d = D->DrawItems->Get(n);
        if (auto* note = dynamic_cast<TLMFootnoteItemInfo*>(D->GetItem(d->ItemNo))) {
          TLMFootnotePtblLMData* F = D->GetFootnoteLMData(note);
          // A note already on the list is passed over, so neither its height nor the separator is
          // charged twice.
          if (F && !(List && List->IndexOf(F) >= 0)) {
            // Ties the drawn mark and the note's document together in both directions, so that the
            // note can find the cell copy and the item it belongs to.
            if (auto* fd = dynamic_cast<TLMFootnoteDrawItem*>(d)) {
              fd->DocumentLMData = F;
              F->FootnoteItemLMData = D;
              F->FootnoteDItemNo = n;
            }
            if (FootnotesChangeHeight) Height = Sat(int64_t{Height} - F->GetNoteHeight());
            // The list is made with the first note, and that is also when the separator takes its
            // room. A table without footnotes leaves the pointer null.
            if (!List) {
              List = new TLMFootnoteRefList;
              if (FootnotesChangeHeight)
                Height = Sat(int64_t{Height} - D->GetNoteSeparatorHeight());
            }
            List->Add(F);
          }
        }
        if (TLMMultiDrawItemInfo* m = AsMulti(d)) {
          // The nested call takes a TList*& and may create the list, so it works on a local
          // pointer that is then copied back.
          TList* l = List;
          m->AddAllFootnotes(l, Height, FootnotesChangeHeight);
          List = static_cast<TLMFootnoteRefList*>(l);
        }
      }
    }
}

void TLMTablePrintInfo::RemoveFootnotesOfRows(TLMFootnoteRefList*& List, int32_t N) {
  const int32_t cols = FTable->GetColCount();
  // The loops also stop when List turns null: the last note has gone, the list is deleted and
  // there is nothing left to look for.
  for (int32_t r = 0; r < N && List; ++r)
    for (int32_t c = 0; c < cols && List; ++c) {
      TCellPtblLMData* D = CellDoc(r, c);
      if (!D || !D->DrawItems) continue;
      for (int32_t n = 0; n < D->DrawItems->Count() && List; ++n) {
        TLMDrawLineInfo* d = D->DrawItems->Get(n);
        if (auto* note = dynamic_cast<TLMFootnoteItemInfo*>(D->GetItem(d->ItemNo))) {
          TLMFootnotePtblLMData* F = D->GetFootnoteLMData(note);
          if (F && List->IndexOf(F) >= 0) {
            List->Remove(F);
            if (List->Count() == 0) {
              delete List;
              List = nullptr;
            }
          }
        }
        if (TLMMultiDrawItemInfo* m = AsMulti(d)) {
          TList* l = List;
          // Only the list matters here. Heights are not given back, so the nested call gets a
          // throwaway variable and false.
          int32_t unused = 0;
          m->RemoveAllFootnotes(l, unused, false);
          List = static_cast<TLMFootnoteRefList*>(l);
        }
      }
    }
}

void TLMTablePrintInfo::DecHeightByFootnotesOfRows(int32_t& Height, bool& ThisPageHasFootnotes,
                                                   int32_t N) {
  const int32_t cols = FTable->GetColCount();
  for (int32_t r = 0; r < N; ++r)
    for (int32_t c = 0; c < cols; ++c)
      if (TCellPtblLMData* D = CellDoc(r, c)) DecHeightByFootnotesOfCell(*D, Height, ThisPageHasFootnotes);
}

void TLMTablePrintInfo::AddAllFootnotes(TList*& FootnoteLMDataList, int32_t& Height,
                                        bool FootnotesChangeHeight) {
  auto* list = static_cast<TLMFootnoteRefList*>(FootnoteLMDataList);
  AddFootnotesOfRows(list, Height, FootnotesChangeHeight, FTable->GetRowCount());
  FootnoteLMDataList = list;
}

void TLMTablePrintInfo::RemoveAllFootnotes(TList*& FootnoteLMDataList, int32_t&, bool) {
  auto* list = static_cast<TLMFootnoteRefList*>(FootnoteLMDataList);
  RemoveFootnotesOfRows(list, FTable->GetRowCount());
  FootnoteLMDataList = list;
}

void TLMTablePrintInfo::DecHeightByFootnotes(int32_t& Height, bool& ThisPageHasFootnotes) {
  DecHeightByFootnotesOfRows(Height, ThisPageHasFootnotes, FTable->GetRowCount());
}

// ---- Locating cells on parts ----

bool TLMTablePrintInfo::GetPartNo(TCustomLMData* LMData, int32_t ItemNo, int32_t OffsInItem,
                                  int32_t& PartNo, int32_t& LocalPageNo, int32_t& LocalPageCount,
                                  TCustomLMData*& PtLMData) {
  // Searches the cells until one of their copies contains the position, then turns the cell's page
  // into a part of the table. PartNo -1 with a result of true means the position was found but no
  // part shows it yet.
  PartNo = -1;
  const int32_t rows = FTable->GetRowCount(), cols = FTable->GetColCount();
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      TLMTableCellData* cell = FTable->GetCells(r, c);
      TCellPtblLMData* D = CellDoc(r, c);
      if (!cell || !D) continue;
      int32_t cellPage = -1;
      TCustomPrintableLMData* shown = nullptr;
      if (!D->GetPageNo(LMData, ItemNo, OffsInItem, cell, cellPage, LocalPageNo, LocalPageCount,
                        shown))
        continue;
      PtLMData = shown;
      // Parts made so far, without the placeholder of a split under way.
      int32_t parts = PartCount();
      while (parts > 0 && !GetPart(parts - 1)) --parts;
      if (parts == 0) {
        PartNo = -1;
        return true;
      }
      if (r < FHeadingRowCount) {
        PartNo = 0;
        LocalPageCount = parts;
        // The first part has no heading with lmtoContinue, so the heading is first met on part 1:
        // three parts give PartNo 1 and a count of 2. With a single part the count is 0, PartNo
        // becomes -1 and the result is false.
        if (FTable->GetPrintOptions().Contains(lmtoContinue)) {
          PartNo = 1;
          --LocalPageCount;
        }
        if (PartNo >= parts) PartNo = -1;
        return LocalPageCount > 0;
      }
      for (int32_t k = 0; k < parts; ++k) {
        const TLMTablePrintPart* P = TablePart(k);
        const int32_t F = P->FirstRow();
        // Parts come in row order, so the first one starting below the row means that the part
        // before it shows the row.
        if (F > r) {
          PartNo = std::max(k - 1, 0);
          return true;
        }
        if (F == r) {
          const int32_t top = P->TopPageOf(c);
          // Part k shows page top of this cell, and later pages follow one to a part: for k 1, top
          // 2 and page 4 the part is 1 + 4 - 2 = 3. A top of 0, or one beyond the page sought,
          // means an earlier part showed it.
          PartNo = top > 0 && top <= cellPage ? k + cellPage - top : std::max(k - 1, 0);
          // A page of the cell past the parts made belongs to the last part.
          PartNo = std::clamp(PartNo, 0, parts - 1);
          return true;
        }
      }
      PartNo = parts - 1;
      return true;
    }
  return false;
}

// How far the content moves down in a box of height V. For V 100 and content 60, middle gives 20
// and bottom 40; content taller than the box stays at the top. PageNo 0 means the part shows
// nothing of the cell.
int32_t TLMTablePrintInfo::VAlignOffset(int32_t Row, int32_t Col, int32_t PageNo, int32_t V) const {
  TLMTableCellData* cell = FTable->GetCells(Row, Col);
  TCellPtblLMData* D = CellDoc(Row, Col);
  if (!cell || !D || PageNo == 0) return 0;
  const TLMCellVAlign a = cell->GetRealVAlign();
  if (a == lmcTop) return 0;
  const int32_t C = D->ShownContentHeight(std::max(PageNo, 1));
  int64_t off = 0;
  if (a == lmcMiddle)
    off = (int64_t{V} - C) / 2;
  else if (a == lmcBottom)
    off = int64_t{V} - C;
  return Sat(std::max<int64_t>(off, 0));
}

bool TLMTablePrintInfo::GetSubDocCoords(TLMStoreSubLMData* Location, int32_t Part,
                                        TRect& InnerCoords, TRect& OuterCoords, TPoint& Origin) {
  auto* loc = dynamic_cast<TLMTableStoreSubLMData*>(Location);
  if (!loc) return false;
  const int32_t row = loc->Row, col = loc->Col;
  const int32_t rows = FTable->GetRowCount(), cols = FTable->GetColCount();
  if (row < 0 || col < 0 || row >= rows || col >= cols) return false;
  const TLMTablePrintPart* P = Part >= 0 ? TablePart(Part) : nullptr;
  if (Part >= 0 && !P) return false;  // the part is gone
  const int32_t firstRow = P ? P->FirstRow() : 0;
  const int32_t lastRow = P ? P->LastRow() : (cols == 0 ? -1 : rows - 1);
  // Heading rows keep the position they have in the layout, so they are handled before the body
  // rows, whose vertical position depends on the part.
  const int32_t headRows =
      P && P->FHeadingHeight > 0 ? std::min(FTable->GetHeadingRowCount(), firstRow) : 0;
  TCellPtblLMData* D = CellDoc(row, col);
  if (!D) return false;
  const TMetrics m = Metrics();
  InnerCoords = TRect{D->DX, D->DY, Sat(int64_t{D->DX} + D->Width), Sat(int64_t{D->DY} + D->Height)};
  Origin = TPoint{InnerCoords.Left, InnerCoords.Top};
  int32_t V = D->Height;
  const auto outer = [&] {
    OuterCoords = TRect{Sat(int64_t{InnerCoords.Left} - m.CHP), Sat(int64_t{InnerCoords.Top} - m.CVP),
                        Sat(int64_t{InnerCoords.Right} + m.CHP),
                        Sat(int64_t{InnerCoords.Bottom} + m.CVP)};
  };
  if (row < headRows) {
    Origin.Y = Sat(int64_t{Origin.Y} + VAlignOffset(row, col, 1, V));
    outer();
    return true;
  }
  if (row < firstRow || row > lastRow) return false;
  int32_t page = 1;
  if (P) {
    const int32_t i = row - firstRow;
    const int32_t lastIdx = P->FRowStarts.Count() - 1;
    // The last entry of FRowStarts is a bottom and starts no row, so an index there or beyond is
    // not on the part.
    if (i < 0 || i >= lastIdx) return false;
    // The list position below the cell, held at the part's end for a cell that runs past it. With
    // starts {0,50,120}, a cell at index 1 spanning three rows gives min(4, 2) = 2.
    const int32_t j = std::min(i + (row - P->FRowIndices.Get(i)) +
                                   std::max(FTable->GetCells(row, col)->GetRowSpan(), 1),
                               lastIdx);
    // Continuing that example with CVS 4, CBW 1 and CVP 5, V is 120 - 50 - (4 + 2 * 6) = 54, and
    // the content starts at 50 + 5 + 1 = 56.
    V = std::max(0, Sat(int64_t{P->FRowStarts.Get(j)} - P->FRowStarts.Get(i) -
                        (int64_t{m.CVS} + 2 * (int64_t{m.CBW} + m.CVP))));
    const int32_t top = Sat(int64_t{P->FRowStarts.Get(i)} + m.CVP + m.CBW);
    InnerCoords.Top = top;
    InnerCoords.Bottom = Sat(int64_t{top} + V);
    Origin.Y = top;
    // Only the part's first row can show a later page of a cell; cells in lower rows begin on this
    // part.
    page = i == 0 && P->FTableTopCutLine ? P->TopPageOf(col) : 1;
  }
  Origin.Y = Sat(int64_t{Origin.Y} + VAlignOffset(row, col, page, V));
  outer();
  return true;
}

// A negative Part means the table is not split, and its cells are shown from page 1. A result of 0
// means there is no page to show, either because the location or part is unusable or because the
// cell finished on an earlier part.
int32_t TLMTablePrintInfo::GetLocalPageNoFor(TLMStoreSubLMData* Location, int32_t Part) {
  if (Part < 0) return 1;
  auto* loc = dynamic_cast<TLMTableStoreSubLMData*>(Location);
  const TLMTablePrintPart* P = TablePart(Part);
  if (!loc || !P) return 0;  // no part shows it
  if (loc->Row == P->FirstRow() && P->FTableTopCutLine) return P->TopPageOf(loc->Col);
  return 1;
}

// Null for a location that is not in a table or lies outside this one.
TCustomLMData* TLMTablePrintInfo::GetPrintableLMDataFor(TLMStoreSubLMData* Location) {
  auto* loc = dynamic_cast<TLMTableStoreSubLMData*>(Location);
  return loc ? CellDoc(loc->Row, loc->Col) : nullptr;
}

}  // namespace lectara
