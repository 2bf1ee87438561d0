// Tables across pages: the print draw item of a table with one printable document per cell,
// the page parts it is cut into (rows, repeated heading rows, cells continuing over pages) and
// the look-ups from positions inside cells to parts and page coordinates. Printer pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/LMFontCache.h"
#include "printing/PtLMData.h"
#include "tables/LMTable.h"

namespace lectara {

class TLMTablePrintInfo;

// The pagination cursor of a printable cell document before its last page: one step of undo.
struct TLMPageFormatSaveRec {
  int32_t DrawItemNo = 0, StartAt = 0, StartY = 0, Y = 0, EndAt = 0, PagesCount = 0;
  bool Splitting = false;
};

// What every printable copy of a table's cells asks its print job: the printer canvas, the
// printer's record and the style sheet, the same for all of them. While the table lays its
// copies out or paginates them it asks once; a field left unset is asked by each copy.
struct TLMCellJobAnswers {
  TCanvas* PrinterCanvas = nullptr;
  TLMStyle* Style = nullptr;
  bool HasSad = false;
  TLMScreenAndDevice Sad{};
};

// The printable copy of one cell: shares the cell's items, is laid out at the printer's
// resolution in its column's width and is paginated one page per table part that shows it.
class TCellPtblLMData : public TRectPtblLMData {
 public:
  TCellPtblLMData(TCustomLumetra* Viewer, TLMTableCellData* ACell,
                  TCustomPrintableLMData* ParentPrintData);

  TLMTableCellData* Cell;  // not owned
  // The cursor the page formatter advances.
  int32_t DrawItemNo = 0, StartAt = 0, StartY = 0, Y = 0;
  int32_t CurPageNo = 0;  // pages formatted so far
  int32_t EndAt = 0;      // content height on the last page
  bool Splitting = false;
  TLMPageFormatSaveRec PrevPageInfo;

  void SetLastPageEndAt(int32_t Value) override { EndAt = Value; }

  // One more page of at most AMaxHeight; false (nothing done) once the content is placed.
  bool FormatNextPage(int32_t& AMaxHeight, TLMFootnoteRefList*& FootnoteLMDataList,
                      bool FootnotesChangeHeight);
  // A copy never paginated that FormatNextPage(AMaxHeight) would place whole on one page, with
  // nothing to decide: true with the EndAt that page would leave, no page formed.
  bool FitsWholeUnpaginated(int32_t AMaxHeight, int32_t& ContentEnd);
  void UnformatLastPage(TLMFootnoteRefList*& FootnoteLMDataList,
                        int32_t& ReleasedHeightAfterFootnotes, bool FootnotesChangeHeight);
  void ResetPages(TLMFootnoteRefList*& FootnoteLMDataList, int32_t& ReleasedHeightAfterFootnotes,
                  bool FootnotesChangeHeight, bool InHeader);
  bool Finished();
  void ReleasePageObjects(int32_t FromIndex, TLMFootnoteRefList*& FootnoteLMDataList, bool All,
                          bool InHeader, int32_t& Height, bool FootnotesChangeHeight);
  // The height of the content page PageNo shows (the whole document before pagination).
  int32_t ShownContentHeight(int32_t PageNo);
  bool HasPages() const { return Pages && Pages->Count() > 0; }

  // The print draw item that holds the copy (not owned); its job answers while it has them.
  TLMTablePrintInfo* Owner = nullptr;
  TCanvas* InitPrinterCanvas() override;
  void GetSADForFormatting(TCanvas& Canvas, TLMScreenAndDevice& SaD) override;
  TLMStyle* GetLMStyle() override;

 private:
  const TLMCellJobAnswers* JobAnswers() const;
};

// One page part of a table: the rows it shows and where each starts, in the coordinates of the
// print layout; the first row's cells that continue from an earlier page carry their page.
class TLMTablePrintPart : public TLMMultiDrawItemPart {
 public:
  TLMTablePrintPart(TLMTableItemInfo* ATable, TLMTablePrintInfo* AOwner);

  // Per column: 0 the cell was finished earlier, 1 it starts here, n > 1 its page n shows
  // here. nullptr on a part that begins with a whole row.
  std::unique_ptr<TLMIntegerList> FTableTopCutLine;
  // The same for the next part, which takes it over; nullptr when the part ends a row.
  std::unique_ptr<TLMIntegerList> FTableBottomCutLine;
  TLMIntegerList FRowStarts;   // top of each row, then the bottom of the last
  TLMIntegerList FRowIndices;  // parallel: the row starting there
  bool FRowFinished = true;
  int32_t FHeadingHeight = 0;
  TLMTableItemFormattingInfo* FFmtRef = nullptr;  // not owned
  TLMTableItemInfo* FTable;                       // not owned

  int32_t FirstRow() const { return FRowIndices.Count() > 0 ? FRowIndices.Get(0) : 0; }
  // The part's last row (the entry before the final bottom).
  int32_t LastRow() const {
    return FRowIndices.Count() >= 2 ? FRowIndices.Get(FRowIndices.Count() - 2) : FirstRow();
  }
  // The page of the cell in column Col shown by the part's first row (1 without a cut line).
  int32_t TopPageOf(int32_t Col) const;

  void UpdateRowStarts(int32_t Index, int32_t RowSpan, int32_t Height, int32_t& MaxRowStart);

  int32_t GetSoftPageBreakInfo() const override { return FirstRow(); }
  bool IsComplexSoftPageBreak(TLMDrawLineInfo* DrawItem) const override;
  void AssignSoftPageBreaksToItem(TLMDrawLineInfo* DrawItem, TCustomLMItemInfo* Item) override;
};

// The draw item of a table in a printable document: the table laid out at the printer's
// resolution with printable copies of its cells, cut into one part per page.
class TLMTablePrintInfo : public TLMMultiDrawItemInfo {
 public:
  TLMTablePrintInfo(TLMTableItemInfo* ATable, const TLMScreenAndDevice& ASad);
  ~TLMTablePrintInfo() override;

  TLMScreenAndDevice sad{};
  TLMTableItemInfo* FTable;  // not owned
  int32_t FHeadingRowCount = 0;
  TLMTableItemFormattingInfo Fmt;
  // Row-major, one slot per grid slot: the printable copy of the cell whose main slot it is.
  std::vector<std::unique_ptr<TCellPtblLMData>> Cells;
  // The font metrics cache the copies share while the table lays them out; empty otherwise.
  std::unique_ptr<TLMFontInfoCache> CellFontCache;
  // The copies' job answers while the table lays them out or paginates them; nullptr otherwise.
  const TLMCellJobAnswers* CellJobAnswers = nullptr;

  TCellPtblLMData* CellDoc(int32_t Row, int32_t Col) const;
  // The part with that index, nullptr for an index outside the list or the placeholder.
  TLMTablePrintPart* TablePart(int32_t Index) const;

  // The size is the print layout's, set by the table; the formatter's size is ignored.
  void SetSize(int32_t, int32_t) override {}

  bool InitSplit(const TLMScreenAndDevice* ASad, bool IgnorePageBreaks) override;
  bool CanSplitFirst(int32_t Y, const TLMScreenAndDevice* ASad, bool FirstOnPage,
                     bool PageHasFootnotes, bool FootnotesChangeHeight,
                     bool IgnorePageBreaks) override;
  bool SplitAt(int32_t Y, const TLMScreenAndDevice* ASad, bool FirstOnPage,
               TList*& FootnoteLMDataList, int32_t& MaxHeight, bool FootnotesChangeHeight,
               bool IgnorePageBreaks) override;
  void ResetPages(TList*& FootnoteLMDataList, int32_t& ReleasedHeightAfterFootnotes,
                  bool FootnotesChangeHeight) override;
  void UnformatLastPage(TList*& FootnoteLMDataList, int32_t& ReleasedHeightAfterFootnotes,
                        bool FootnotesChangeHeight) override;
  void AddAllFootnotes(TList*& FootnoteLMDataList, int32_t& Height,
                       bool FootnotesChangeHeight) override;
  void DecHeightByFootnotes(int32_t& Height, bool& ThisPageHasFootnotes) override;
  void RemoveAllFootnotes(TList*& FootnoteLMDataList, int32_t& Height,
                          bool FootnotesChangeHeight) override;
  bool GetPartNo(TCustomLMData* LMData, int32_t ItemNo, int32_t OffsInItem, int32_t& PartNo,
                 int32_t& LocalPageNo, int32_t& LocalPageCount, TCustomLMData*& PtLMData) override;
  bool GetSubDocCoords(TLMStoreSubLMData* Location, int32_t Part, TRect& InnerCoords,
                       TRect& OuterCoords, TPoint& Origin) override;
  int32_t GetLocalPageNoFor(TLMStoreSubLMData* Location, int32_t Part) override;
  TCustomLMData* GetPrintableLMDataFor(TLMStoreSubLMData* Location) override;

  // Lengths of the table in printer pixels.
  struct TMetrics {
    int32_t BW = 0, BVS = 0, CBW = 0, CVP = 0, CHP = 0, CVS = 0;
    int32_t Overhead() const { return 2 * (CVP + CBW) + CVS; }
    int32_t BottomOverhead() const { return BW + BVS - CVS; }
  };
  TMetrics Metrics() const;
  // The vertical-alignment offset of the cell at (Row, Col) shown with page PageNo in a box of
  // visible content height V.
  int32_t VAlignOffset(int32_t Row, int32_t Col, int32_t PageNo, int32_t V) const;
  // Whether part PartIndex shows the heading rows.
  bool ShowsHeading(int32_t PartIndex) const;
  // Sets the printing widths (page-number fields) of the cells part Part shows on page PageNo:
  // its heading rows and rows, every cell when Part is -1 (the table whole on one page). Each
  // page thus walks only its own cells.
  void AdjustCellsPrintingWidth(int32_t Part, int32_t PageNo, int32_t PageCount);

 private:
  struct TSplitRun;
  int32_t MeasureCell(TSplitRun& S, int32_t MRow, int32_t MCol, int32_t PageNo, int32_t& Avail,
                      bool Compensate);
  void FormatWholeCells(TSplitRun& S, int32_t FromRow, int32_t ToRow);
  bool CellFinishedEarlier(const TLMTablePrintPart& P, int32_t MRow, int32_t MCol,
                           int32_t FirstRow) const;
  void AddFootnotesOfRows(TLMFootnoteRefList*& List, int32_t& Height, bool FootnotesChangeHeight,
                          int32_t N);
  void RemoveFootnotesOfRows(TLMFootnoteRefList*& List, int32_t N);
  void DecHeightByFootnotesOfRows(int32_t& Height, bool& ThisPageHasFootnotes, int32_t N);
};

// Gives the copies of Info the answers of its print job for one layout or pagination step;
// an inner scope leaves the outer one's answers in place.
class TLMCellJobAnswersScope {
 public:
  explicit TLMCellJobAnswersScope(TLMTablePrintInfo& Info);
  ~TLMCellJobAnswersScope();
  TLMCellJobAnswersScope(const TLMCellJobAnswersScope&) = delete;
  TLMCellJobAnswersScope& operator=(const TLMCellJobAnswersScope&) = delete;

 private:
  TLMTablePrintInfo& FInfo;
  TLMCellJobAnswers FAnswers;
  bool FSet = false;
};

// ---- Saving a printed page part as LMF (LMTable.Print.LMF.cpp) ----

// Restricts Info to the rows of Part (heading rows first when the part shows them); false when
// Part is no page part of Table.
bool SetupPagePartSave(const TLMTableItemInfo& Table, TLMMultiDrawItemPart* Part,
                       TLMTableStreamSaveInfo& Info);
// The "colwidths" value of the part Info saves: the print layout's horizontal resolution, the
// printed table width and each printed column width (device pixels); empty without a part.
std::wstring PagePartColWidths(const TLMTableStreamSaveInfo& Info);
// The heading rows a body written with Info holds before its rectangle's rows.
int32_t SavedHeadingRows(const TLMTableItemInfo& Table, const TLMTableStreamSaveInfo& Info);
// The page and printable copy saved for the cell whose main slot is (MRow, MCol), written in
// row R of a page part: the part's top cut line in its first row, else page 1.
void SelectPrintedCellPage(TLMTableStreamSaveInfo& Info, int32_t R, int32_t MRow, int32_t MCol,
                           bool Heading);
// What a cell's "Data" holds while Info is written: the whole cell document (no page part, or a
// copy never paginated), one page of its printable copy (no bytes when its content ended on an
// earlier page: it reads back as an empty cell), or no "Data" (a page the copy does not have).
enum class TLMCellPageSave : uint8_t { Whole, Page, Nothing };
TLMCellPageSave CellPageSave(const TLMTableStreamSaveInfo* Info);
// The sub-document block of that page of the printable copy.
void WriteCellPage(TStream& Stream, const TLMTableStreamSaveInfo& Info);

// A cell at Row merged over Span rows of Rows needs Shortfall more than they give: the rows of
// the span in which no cell ends within it take it, or all of its rows when there are none,
// each in proportion to its height. Heights[k] is the height of row First + k. The screen's
// layout and the printed one share it.
void ShareMergedShortfall(const TLMTableRows& Rows, std::vector<int64_t>& Heights, int32_t First,
                          int32_t Row, int32_t Span, int64_t Shortfall);

}  // namespace lectara
