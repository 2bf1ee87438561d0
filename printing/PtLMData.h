// Printable copies of a document: laid out a second time on the printer canvas, sharing the
// items of the document they print, split into pages and drawn page by page. Coordinates are
// printer pixels; page numbers are 1-based everywhere.
#pragma once

#include <cstdint>
#include <memory>

#include "document/LMItem.Rect.h"
#include "document/LMRootData.h"
#include "foundation/LMFuncs.Draw.h"
#include "layout/LMBack.h"
#include "platform/Collections.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

class TLMFootnoteItemInfo;
class TLMEndnoteItemInfo;
class TLMSidenoteItemInfo;
class TCustomPrintableLM;
class TCustomMainPtblLMData;
enum TLMHorizontalAnchor : uint8_t;
enum TLMVerticalAnchor : uint8_t;
class TLMFootnotePtblLMData;
class TLMSidenotePtblLMData;
class TCustomPrintableLMData;

// Progress of pagination and of sending pages to the printer.
enum TLMPrintingStep : uint8_t { lmpsStarting, lmpsProceeding, lmpsFinished };
// What margins inside the printer's unprintable border become: moved in (the text keeping its
// width) or kept as they are.
enum TLMFixMarginsMode : uint8_t { lmfmmAutoCorrect, lmfmmIgnore };
LECTARA_ENUM_NAMES(TLMFixMarginsMode, "lmfmmAutoCorrect", "lmfmmIgnore")
// The colour modes as the print component streams them.
LECTARA_ENUM_NAMES(TLMColorMode, "lmcmColor", "lmcmPrinterColor", "lmcmGrayScale",
                   "lmcmBlackAndWhite", "lmcmBlackOnWhite")

// The printable documents of the footnotes referenced on one page, in reference order. The
// documents belong to the printable viewer's footnote list: this list never frees them.
class TLMFootnoteRefList : public TList {
 public:
  TLMFootnotePtblLMData* Get(int Index) const {
    return static_cast<TLMFootnotePtblLMData*>(TList::Get(Index));
  }
  int Add(TLMFootnotePtblLMData* Data) { return TList::Add(Data); }
  void Put(int Index, TLMFootnotePtblLMData* Data) { TList::Put(Index, Data); }
  // The index of the document of that footnote item, -1 when it is not listed; an item placed
  // twice answers its later entry.
  int GetFootnoteIndex(const TLMFootnoteItemInfo* Footnote) const;
  void DeleteByFootnote(const TLMFootnoteItemInfo* Footnote);
  // Ascending by the footnotes' numbers.
  void Sort();
};

// The sidenote and text-box documents placed on one page; owned.
class TLMSidenoteList : public TLMList {
 public:
  TLMSidenotePtblLMData* GetItems(int Index) const;
  void SetItems(int Index, TLMSidenotePtblLMData* Value);
};

// One page of a paginated printable document.
class TLMPageInfo : public TCollectionItem {
  LECTARA_CLASS(TLMPageInfo)
 public:
  explicit TLMPageInfo(TCollection* Collection) : TCollectionItem(Collection) {}
  ~TLMPageInfo() override;

  // Document Y where the page begins: the top of its first line less the space before.
  int32_t StartY = 0;
  int32_t StartDrawItemNo = 0;
  // 0: the page begins with a whole draw item; else the 1-based part of the split draw item
  // StartDrawItemNo that begins the page (1: the item begins here).
  int32_t StartPart = 0;
  // For a page beginning with a part: the document Y that stands for the top of that part.
  int32_t StartY2 = 0;
  // Height of the content placed on the page.
  int32_t DocumentHeight = 0;
  std::unique_ptr<TLMFootnoteRefList> FootnoteLMDataList;
  std::unique_ptr<TLMSidenoteList> Sidenotes;

  // From another page: the five integers and a new footnote list of the same documents; the
  // sidenotes stay this page's own.
  void Assign(const TPersistent* Source) override;
};

class TLMPageCollection : public TCollection {
 public:
  TLMPageCollection();
  TLMPageInfo* Add() { return static_cast<TLMPageInfo*>(TCollection::Add()); }
  TLMPageInfo* GetItem(int Index) const {
    return static_cast<TLMPageInfo*>(TCollection::GetItem(Index));
  }
  void SetItem(int Index, const TLMPageInfo* Value) { TCollection::SetItem(Index, Value); }
};

// A document laid out on the printer canvas that prints the items of another document. It is
// attached to a hidden printable viewer (its control), which gives it the style sheet and the
// page size; it never owns or frees an item.
class TCustomPrintableLMData : public TLumetraLMData, public ILMPrintedBackdrop {
 public:
  // Source: the document whose items are printed (its item list is shared).
  TCustomPrintableLMData(TCustomLumetra* Viewer, TCustomLMData* Source);
  ~TCustomPrintableLMData() override;

  // ---- Fields ----
  std::unique_ptr<TBitmap> FBackgroundBmp;  // while a page is drawn, else nullptr
  TLMDrawLineInfo* FDrawItem = nullptr;     // while a page is drawn, not owned
  int32_t FItemTop = 0;                     // canvas Y of the object being drawn
  bool ParentDrawsBack = false;
  // The canvas the copy is laid out on (the printer's); not owned. nullptr: the viewer's.
  TCanvas* FPrinterCanvas = nullptr;

  bool ItemsAreShared() const { return GetItemsShared(); }
  TCustomLMData* GetSource() const { return FSource; }

  // ---- What the copy answers as a printed document ----
  TLMFlags GetFlags() override;
  TCanvas* GetFormatCanvasEx(TCanvas* DefCanvas) override;
  TCanvas* GetCanvas() override;
  bool IgnorePageBreaks() override;

  // ---- Virtual operations ----
  virtual TLMBackground* GetPageBackground();
  virtual int32_t GetDrawOffsetY(int32_t PageNo, int32_t GlobalPageNo);
  virtual int32_t GetDrawOffsetY2(int32_t PageNo, int32_t GlobalPageNo);
  virtual int32_t GetPrintableAreaTop(int32_t PageNo);
  virtual int32_t GetRotatedCellVOffset();
  virtual void PaintBeforeItems(TCanvas& Canvas, int32_t GlobalPageNo, bool Preview,
                                bool Correction, bool FirstItemPrintable);
  virtual void PaintAfterItems(TCanvas& Canvas, int32_t GlobalPageNo, bool Preview,
                               bool LastItemPrintable);
  virtual void ValidatePageNo(int32_t PageNo);
  virtual TLMColorMode GetPrintColorMode();
  virtual void ReportJumpRect(TCustomLMData* SourceData, int32_t ItemNo, const TRect& R);
  virtual void ReportCheckpointPos(TCustomLMData* SourceData, int32_t ItemNo, int32_t X, int32_t Y);
  virtual bool PageExists(int32_t PageNo);
  // StartNo, EndNo: the draw items of the page; Part: the part of StartNo the page begins
  // with, 0-based, -1 for a whole draw item. A page that does not exist: -1, -1.
  virtual void GetDrawItemsRange(int32_t PageNo, int32_t& StartNo, int32_t& EndNo, int32_t& Part);
  virtual int32_t GetPrintableAreaLeft(int32_t PageNo);
  virtual void DrawPage(int32_t PageNo, int32_t GlobalPageNo, TCanvas& Canvas, bool Preview,
                        bool Correction);
  // Left, Top: screen pixels of the page area (relative to the drawn item with RelativeToItem).
  void DrawBackToBitmap(int32_t Left, int32_t Top, TBitmap& bmp, const TLMScreenAndDevice& sad,
                        int32_t ItemBackgroundLayer, bool RelativeToItem, bool AllowBitmaps,
                        bool ParentAllowBitmaps, int32_t PageNo) override;
  virtual int32_t GetContentHeightForPage(int32_t PageNo);
  virtual void PostFormat(int32_t GlobalPageNo);

  // ---- Dynamic operations ----
  virtual bool IgnoreFootnotes();
  virtual bool AvoidMetafiles();
  virtual TCustomLMData* GetSourceLMDataForPrinting();
  virtual TCustomLMData* GetSourceLMDataForPrintingEx();
  virtual void GetPrintableItemsRange(int32_t& MinItemNo, int32_t& MaxItemNo);
  virtual TCanvas* InitPrinterCanvas();
  virtual void DonePrinterCanvas(TCanvas* Canvas);

  // ---- What the copy asks its print job (the defaults when it is not part of one) ----
  // The printable viewer of the job this copy belongs to; nullptr outside a job.
  TCustomPrintableLM* GetPrintableViewer() const;
  // That viewer's main printable data; nullptr outside a job.
  TCustomMainPtblLMData* GetMainPrintData() const;
  virtual TComponent* GetPrintComponent();
  virtual int32_t GetPrintStartAt();
  virtual void SetPrintEndAt(int32_t Value);
  virtual bool MetafileCompatibility();
  virtual int32_t GetDispPageNo(int32_t PageNo);
  virtual int32_t PagesCount();
  virtual TLMFootnotePtblLMData* GetFootnoteLMData(TLMFootnoteItemInfo* Footnote);
  virtual int32_t GetNoteSeparatorHeight();
  virtual void CalcPageFootnotes(TLMFootnoteRefList* References, int32_t PageNo);

  // Page-number fields of the page's draw items take the width of what they print there.
  void AdjustPageItemsWidth(int32_t PageNo, int32_t DisplayPageNo, int32_t PageCount);
  // The screen-and-device record of the printer canvas.
  TLMScreenAndDevice GetPrinterSaD();

 protected:
  // What every DrawBackToBitmap begins with: the bitmap's origin moved to the current draw item
  // when RelativeToItem, and that item's paragraph style; nullptr when there is nothing to draw.
  const TParaInfo* BackToBitmapStart(int32_t& Left, int32_t& Top, const TLMScreenAndDevice& sad,
                                     bool RelativeToItem, int32_t PageNo);
  TCustomLMData* FSource;  // not owned

 private:
  void DrawPageBackground(TCanvas& Canvas, int32_t GlobalPageNo, bool Preview,
                          TLMColorMode ColorMode);
};

// A printable document that can be split into pages. Pages nullptr: one page.
class TCustomMultiPagePtblLMData : public TCustomPrintableLMData, public ILMSoftPageBreakSource {
 public:
  using TCustomPrintableLMData::TCustomPrintableLMData;
  ~TCustomMultiPagePtblLMData() override;

  int32_t StreamSavePage = 0;
  std::unique_ptr<TLMPageCollection> Pages;

  TLMPageInfo* GetPage(int32_t PageNo) const { return Pages->GetItem(PageNo - 1); }
  int32_t GetPageCount() override;

  int32_t GetDrawOffsetY(int32_t PageNo, int32_t GlobalPageNo) override;
  int32_t GetDrawOffsetY2(int32_t PageNo, int32_t GlobalPageNo) override;
  bool PageExists(int32_t PageNo) override;
  void GetDrawItemsRange(int32_t PageNo, int32_t& StartNo, int32_t& EndNo, int32_t& Part) override;
  void PostFormat(int32_t GlobalPageNo) override;

  // ---- Dynamic operations of splitting ----
  virtual void DoFormattingProgress(int32_t PageCompleted, TLMPrintingStep Step);
  virtual int32_t GetFirstPageStartAt();
  virtual int32_t GetNextPageStartAt();
  virtual void SetLastPageEndAt(int32_t Value);
  virtual void AdjustLastPageEndAt(int32_t PageCount);
  virtual bool MayLeavePageEmpty();
  virtual TLMSidenoteList* GetSidenoteList(int32_t PageNo);
  // The height splitting may fill on page PageNo of this document.
  virtual int32_t GetSplitHeightForPage(int32_t PageNo) { return GetContentHeightForPage(PageNo); }

  // ---- Splitting (PtLMData.Pages.cpp) ----
  // Fills the current page (the last of Pages) and starts the next; called once per page
  // with the state in the variables (see the loop in FormatPages).
  void FormatNextPage(int32_t& i, int32_t& StartAt, int32_t& StartY, int32_t& Y, bool& Splitting,
                      int32_t& MaxHeight, TLMFootnoteRefList*& FootnoteLMDataList,
                      bool FootnotesChangeHeight);
  // Clears Pages and splits the whole document, MaxHeight(page number) per page.
  void FormatPages(bool FootnotesChangeHeight);
  // Before any page is formatted: whether FormatNextPage with MaxHeight would place the whole
  // document on its first page with nothing for it to decide (no item in parts, floating box,
  // footnote or page break before an item). ContentEnd is then that page's content bottom, the
  // value SetLastPageEndAt receives. Forms no page: a trial that would be undone at once.
  bool WholeFitsFirstPage(int32_t MaxHeight, int32_t& ContentEnd);
  bool CanPlaceFirstPageHere(int32_t& Height, bool ParentIsFirstItemOnPage,
                             const TLMScreenAndDevice& sad, bool ThisPageHasFootnotes,
                             bool FootnotesChangeHeight);
  bool GetPageNo(TCustomLMData* LMData, int32_t ItemNo, int32_t OffsetInItem,
                 TCustomLMData* PrintSourceLMData, int32_t& PageNo, int32_t& LocalPageNo,
                 int32_t& LocalPageCount, TCustomPrintableLMData*& PtLMData);
  void GetFirstItemOnPageEx(int32_t PageNo, int32_t& ItemNo, int32_t& OffsetInItem,
                            int32_t& ExtraData) override;
  bool IsComplexSoftPageBreak(int32_t PageNo) override;
  void AssignComplexSoftPageBreakToItem(int32_t PageNo, TCustomLMFormattedData* LMData) override;
  // False (nothing written) for a page that does not exist.
  bool SavePageAsLMF(TStream& Stream, int32_t PageNo, TColor Color, TLMBackgroundData* Background,
                     TLMLayoutInfo* Layout);
  bool SaveFromPageAsLMF(TStream& Stream, int32_t FirstPageNo, TColor Color,
                         TLMBackgroundData* Background, TLMLayoutInfo* Layout);
  void GetSaveBounds(TLMFSaveScope scope, int32_t& StartItemNo, int32_t& EndItemNo,
                     int32_t& StartOffs, int32_t& EndOffs, TLMMultiDrawItemPart*& StartPart,
                     TLMMultiDrawItemPart*& EndPart, TCustomLMItemInfo*& SelectedItem) override;
  // Rectangles (page coordinates) of the anchor of a floating box: item ItemNo of PtLMData.
  bool GetAnchorObjectCoords(TCustomPrintableLMData* PtLMData, int32_t ItemNo, int32_t CurPageNo,
                             int32_t PageNoInPtLMData, TLMHorizontalAnchor HorObject,
                             TLMVerticalAnchor VertObject, bool RelativeToCell, TRect& HorzRect,
                             TRect& VertRect, bool& FoundHere);

 protected:
  bool DrawItemHasPartsOnPage(TLMDrawLineInfo* DrawItem) override;

 private:
  struct TSplitState;
  bool ChooseBreak(TSplitState& S, bool Multi, bool NotCounted, bool UseBottom);
  int32_t SpaceBefore(int32_t DrawItemNo);
  int32_t SpaceAfter(int32_t DrawItemNo);
  const TParaInfo* ParaOfDrawItem(int32_t DrawItemNo);
  int32_t ContentBottom(int32_t n);
  int32_t LineTop(int32_t n);
  void ClosePage(TLMPageInfo* Page, int32_t Bottom);
  void GivePageFootnotes(int32_t PageNo, TLMFootnoteRefList*& FootnoteLMDataList);
  bool SavePages(TStream& Stream, TLMFSaveScope Scope, int32_t PageNo, TColor Color,
                 TLMBackgroundData* Background, TLMLayoutInfo* Layout);
  TLMScreenAndDevice FSplitSaD{};
};

// A printable document drawn inside a rectangle of a page (a header, a footer, a note, a box,
// a table cell): it shares its source's items, is laid out on the job's printer canvas and
// knows where on the page it goes.
class TRectPtblLMData : public TCustomMultiPagePtblLMData {
 public:
  TRectPtblLMData(TCustomLumetra* Viewer, TCustomLMData* SourceDataForPrinting,
                  TCustomPrintableLMData* ParentPrintData);

  TCustomPrintableLMData* FParentPrintData;  // not owned; nullptr: none
  // Printer pixels of the page: the rectangle, and an offset added to it when drawing.
  int32_t Left = 0, Top = 0, DX = 0, DY = 0, Width = 0, Height = 0;
  int32_t VOffsInRotatedCell = 0;
  bool Transparent = false;
  TColor FColor = clNone;

  TLMStyle* GetLMStyle() override;
  TCustomLMData* GetParentData() override;
  TCustomLMData* GetRootData() override;
  TCustomLMData* GetAbsoluteParentData() override;
  TCustomLMData* GetAbsoluteRootData() override;
  TColor GetColor() override { return FColor; }
  TLMDocRotation GetRotation() override;
  void GetSADForFormatting(TCanvas& Canvas, TLMScreenAndDevice& SaD) override;
  int32_t GetLeftMargin() override { return 0; }
  int32_t GetRightMargin() override { return 0; }
  int32_t GetTopMargin() override { return 0; }
  int32_t GetBottomMargin() override { return 0; }
  int32_t GetMinTextWidth() override { return 0; }
  int32_t GetMaxTextWidth() override { return 0; }
  int32_t GetWidth() const override { return Width; }
  int32_t GetHeight() override { return Height; }
  int32_t GetDrawOffsetY(int32_t PageNo, int32_t GlobalPageNo) override;
  int32_t GetDrawOffsetY2(int32_t PageNo, int32_t GlobalPageNo) override;
  int32_t GetPrintableAreaTop(int32_t) override { return SaturateToInt32(int64_t{Top} + DY); }
  int32_t GetPrintableAreaLeft(int32_t) override { return SaturateToInt32(int64_t{Left} + DX); }
  int32_t GetRotatedCellVOffset() override { return VOffsInRotatedCell; }
  TLMColorMode GetPrintColorMode() override;
  void ReportJumpRect(TCustomLMData* SourceData, int32_t ItemNo, const TRect& R) override;
  void ReportCheckpointPos(TCustomLMData* SourceData, int32_t ItemNo, int32_t X,
                           int32_t Y) override;
  void DrawBackToBitmap(int32_t Left, int32_t Top, TBitmap& bmp, const TLMScreenAndDevice& sad,
                        int32_t ItemBackgroundLayer, bool RelativeToItem, bool AllowBitmaps,
                        bool ParentAllowBitmaps, int32_t PageNo) override;
  bool IgnoreFootnotes() override;
  bool AvoidMetafiles() override;
  TCanvas* InitPrinterCanvas() override;
};

// The printable document of a footnote at the bottom of its page.
class TLMFootnotePtblLMData : public TRectPtblLMData {
 public:
  TLMFootnotePtblLMData(TCustomLumetra* Viewer, TCustomLMData* Source,
                        TCustomPrintableLMData* ParentPrintData, TLMFootnoteItemInfo* AFootnote)
      : TRectPtblLMData(Viewer, Source, ParentPrintData), Footnote(AFootnote) {}

  // Notes inside a note are not collected as footnotes of the page.
  bool IgnoreFootnotes() override { return true; }
  // Printer pixels the footnote takes at the page bottom.
  virtual int32_t GetNoteHeight() { return DocumentHeight; }

  TLMFootnoteItemInfo* Footnote;                         // not owned
  TCustomPrintableLMData* FootnoteItemLMData = nullptr;  // where its reference is printed
  int32_t FootnoteDItemNo = -1;                          // the reference's draw item there
  int32_t IndexOnPage = 0;                               // 1-based among the page's footnotes
};

// The printable document of a sidenote or text box placed on a page.
class TLMSidenotePtblLMData : public TRectPtblLMData {
 public:
  using TRectPtblLMData::TRectPtblLMData;
  bool IgnoreFootnotes() override { return true; }

  TRect FullRect{};                                      // the box's content rectangle on the page
  TLMSidenoteItemInfo* Sidenote = nullptr;               // not owned
  TCustomPrintableLMData* SidenoteItemLMData = nullptr;  // where its anchor was found
  int32_t SidenoteItemNo = -1;                           // the anchor's index in its document
};

// The printable document of an endnote, flowing over whole pages after the main text from an
// offset of its first page. Offsets are printer pixels from the top of the content area.
class TLMEndnotePtblLMData : public TCustomMultiPagePtblLMData {
 public:
  TLMEndnotePtblLMData(TCustomLumetra* Viewer, TLMEndnoteItemInfo* AEndnote);

  TLMEndnoteItemInfo* Endnote;  // not owned
  int32_t StartAt = 0;
  int32_t NextStartAt = 0;
  int32_t EndAt = 0;
  bool FromNewPage = false;
  // The height its first page leaves it, and the global page that page is (later pages take
  // the content height of theirs).
  int32_t FirstPageAvailable = 0;
  int32_t FirstGlobalPage = 1;

  TCustomLMData* GetParentData() override;
  TCustomLMData* GetRootData() override;
  TCustomLMData* GetAbsoluteParentData() override;
  TCustomLMData* GetAbsoluteRootData() override;
  TStringList* GetDocProperties() override { return nullptr; }
  void GetSADForFormatting(TCanvas& Canvas, TLMScreenAndDevice& SaD) override;
  TCanvas* InitPrinterCanvas() override;
  int32_t GetDrawOffsetY(int32_t PageNo, int32_t GlobalPageNo) override;
  int32_t GetDrawOffsetY2(int32_t PageNo, int32_t GlobalPageNo) override;
  int32_t GetPrintableAreaTop(int32_t PageNo) override;
  int32_t GetPrintableAreaLeft(int32_t PageNo) override;
  int32_t GetFirstPageStartAt() override { return StartAt; }
  int32_t GetNextPageStartAt() override { return NextStartAt; }
  void SetLastPageEndAt(int32_t Value) override { EndAt = Value; }
  void AdjustLastPageEndAt(int32_t PageCount) override;
  bool MayLeavePageEmpty() override { return false; }
  bool IgnoreFootnotes() override { return true; }
  TCustomLMData* GetSourceLMDataForPrinting() override;
  int32_t GetSplitHeightForPage(int32_t PageNo) override;

 private:
  int32_t StartOffset(int32_t PageNo) const { return PageNo == 1 ? StartAt : NextStartAt; }
};

// The main text of a print job: the printable viewer's document data, laid out on the printer
// canvas inside the page margins and split into pages. Margins are printer pixels measured
// from the edges of the printer's printable area.
class TCustomMainPtblLMData : public TCustomMultiPagePtblLMData {
 public:
  explicit TCustomMainPtblLMData(TCustomLumetra* Viewer);
  ~TCustomMainPtblLMData() override;

  std::unique_ptr<TLMMarkerList> FPrevMarkers;  // created on first request
  void FreePrevMarkers();
  int32_t TmpTMPix = 0, TmpBMPix = 0;           // the source viewer's top and bottom margins
  TLMScreenAndDevice PrnSad{};
  int32_t FTopMarginPix = 0, FBottomMarginPix = 0;  // the same in screen pixels
  bool Transparent = false;
  TRect TmpMNormal{}, TmpMFirstPage{}, TmpMEvenPages{};
  TRect PhysM{};  // what the printer cannot print on each side
  int32_t ContentHeightNormal = 0, ContentHeightFirstPage = 0, ContentHeightEvenPages = 0;
  TLMColorMode ColorMode = lmcmPrinterColor;
  bool FIsDestinationReady = false;

  // The printer canvas the document is laid out and drawn on; nullptr outside formatting and
  // drawing.
  TCanvas*& PrinterCanvas() { return FPrinterCanvas; }

  void InitFormatPages();
  // The number of pages; 0 when there is nothing to print or no room to print it in.
  int32_t FormatPages();
  virtual void FinalizeFormatPages();
  virtual void PrepareDeviceMetrics();

  TRect& GetTmpM(TLMHFType HFType);
  TRect& GetTmpMForPage(int32_t PageNo);
  TLMMarkerList* GetPrevMarkers() override;
  // Whether page PageNo is laid out as the first page, or as an even page.
  virtual bool IsFirstPageKind(int32_t PageNo);
  virtual bool IsEvenPageKind(int32_t PageNo);

  void Clear() override;
  TColor GetColor() override;
  void GetSADForFormatting(TCanvas& Canvas, TLMScreenAndDevice& SaD) override;
  bool GetFirstParaListNoAndLevel(int32_t& ListNo, int32_t& Level) override;
  TCanvas* GetCanvas() override { return FPrinterCanvas; }
  TCanvas* GetFormatCanvasEx(TCanvas* DefCanvas) override;
  bool IgnorePageBreaks() override;

  TLMBackground* GetPageBackground() override;
  int32_t GetDrawOffsetY(int32_t PageNo, int32_t GlobalPageNo) override;
  int32_t GetDrawOffsetY2(int32_t PageNo, int32_t GlobalPageNo) override;
  int32_t GetPrintableAreaTop(int32_t PageNo) override { return GetTmpMForPage(PageNo).Top; }
  int32_t GetPrintableAreaLeft(int32_t PageNo) override { return GetTmpMForPage(PageNo).Left; }
  void PaintBeforeItems(TCanvas& Canvas, int32_t GlobalPageNo, bool Preview, bool Correction,
                        bool FirstItemPrintable) override;
  void PaintAfterItems(TCanvas& Canvas, int32_t GlobalPageNo, bool Preview,
                       bool LastItemPrintable) override;
  void ValidatePageNo(int32_t PageNo) override;
  TLMColorMode GetPrintColorMode() override { return ColorMode; }
  void DrawPage(int32_t PageNo, int32_t GlobalPageNo, TCanvas& Canvas, bool Preview,
                bool Correction) override;
  int32_t GetContentHeightForPage(int32_t PageNo) override;
  int32_t GetSplitHeightForPage(int32_t PageNo) override;

  void DoFormattingProgress(int32_t, TLMPrintingStep) override {}
  int32_t GetFirstPageStartAt() override;
  void SetLastPageEndAt(int32_t Value) override;
  void AdjustLastPageEndAt(int32_t PageCount) override;
  TCustomLMData* GetSourceLMDataForPrinting() override { return this; }
  virtual int32_t GetPageWidth() { return 0; }
  virtual int32_t GetPageHeight() { return 0; }
  void GetPrintableItemsRange(int32_t& MinItemNo, int32_t& MaxItemNo) override;

  TLMHFType GetPageKind(int32_t PageNo);
  // Whether the reference of a footnote lies in the printed item range.
  bool ReferenceIsPrinted(TLMFootnotePtblLMData* Note);
  // Frees a printer canvas this data made; the reference is cleared either way.
  void ReleasePrinterCanvas();
  // Makes a printer canvas for this data when it has none; answers whether it made one.
  bool AcquirePrinterCanvas();

 protected:
  // The pages and the job's note lists go (their draw items are about to).
  void ClearPages();
  // The text area is at least one printer pixel wide and high on every kind of page.
  bool HasRoomForText();
  bool FOwnsPrinterCanvas = false;
};

class TLMHeaderFooterLMData;

// The main text of a print job with the page geometry of the printer, the margins of the job
// and the six header and footer documents.
class TPrintableLMData : public TCustomMainPtblLMData {
 public:
  explicit TPrintableLMData(TCustomLumetra* Viewer);
  ~TPrintableLMData() override;

  HRGN Rgn = nullptr;  // the clip region saved while the margins clip the text
  bool RgnValid = false;
  int32_t TmpLMMir = 0;  // left margin of mirrored (even) pages
  std::unique_ptr<TLMHeaderFooterLMData> Header, Footer, FirstPageHeader, FirstPageFooter,
      EvenPagesHeader, EvenPagesFooter;
  TLMLength HeaderY = 10, FooterY = 10;  // from the paper's top and bottom edge, in Units

  // Shares the items of Viewer's document and takes its margins (the print job's source).
  void AssignSource(TCustomLumetra* Viewer);
  TCustomLumetra* GetSourceViewer() const { return FSourceViewer; }
  // Puts a header or footer of the kind over LMData (nullptr: none) in its slot.
  void SetHeaderOrFooter(TCustomLMData* LMData, TLMHFType HFType, bool IsHeader);

  TLMHeaderFooterLMData* GetHeaderForPage(int32_t PageNo);
  TLMHeaderFooterLMData* GetFooterForPage(int32_t PageNo);
  std::unique_ptr<TLMHeaderFooterLMData>* GetHeaderOrFooter(TLMHFType HFType, bool IsHeader);
  // Frees the sidenote lists of the headers and footers.
  void ClearHeaderFooterSidenotes();

  int32_t GetPageWidth() override;
  int32_t GetPageHeight() override;
  TCanvas* InitPrinterCanvas() override;
  void DonePrinterCanvas(TCanvas* Canvas) override;
  TCustomLMData* GetSourceLMDataForPrintingEx() override;
  TLMMarkerList* GetMarkers(bool AllowCreate) override;
  void DoFormattingProgress(int32_t PageCompleted, TLMPrintingStep Step) override;
  int32_t GetPrintableAreaLeft(int32_t PageNo) override;
  void PaintBeforeItems(TCanvas& Canvas, int32_t GlobalPageNo, bool Preview, bool Correction,
                        bool FirstItemPrintable) override;
  void PaintAfterItems(TCanvas& Canvas, int32_t GlobalPageNo, bool Preview,
                       bool LastItemPrintable) override;
  void PrepareDeviceMetrics() override;
  bool IsFirstPageKind(int32_t PageNo) override;
  bool IsEvenPageKind(int32_t PageNo) override;
  void DrawPage(int32_t PageNo, int32_t GlobalPageNo, TCanvas& Canvas, bool Preview,
                bool Correction) override;

 private:
  void PageRects(int32_t PageNo, TRect& PageRect, TRect& PrintAreaRect);
  TCanvas* FClipCanvas = nullptr;  // the canvas Rgn was saved from
  void DrawHeaderOrFooter(TLMHeaderFooterLMData* HF, TCanvas& Canvas, int32_t PageNo, bool Preview,
                          bool Correction, bool PostFormat);
  void RestoreClip(TCanvas& Canvas);
  TCustomLumetra* FSourceViewer = nullptr;  // not owned
};

// A header or footer of a print job: a rectangle of the pages of its kind, with its own
// margins and its own list of boxes (all on its page 1).
class TLMHeaderFooterLMData : public TRectPtblLMData {
 public:
  TLMHeaderFooterLMData(TCustomLumetra* Viewer, TCustomLMData* SourceDataForPrinting,
                        TCustomPrintableLMData* ParentPrintData);
  ~TLMHeaderFooterLMData() override;

  std::unique_ptr<TLMSidenoteList> Sidenotes;
  int32_t FLeftMargin = 0, FRightMargin = 0, FTopMargin = 0, FBottomMargin = 0;
  TLMHFType Kind = lmhftNormal;

  int32_t GetLeftMargin() override { return FLeftMargin; }
  int32_t GetRightMargin() override { return FRightMargin; }
  int32_t GetTopMargin() override { return FTopMargin; }
  int32_t GetBottomMargin() override { return FBottomMargin; }
  bool IgnoreFootnotes() override { return true; }
  TLMSidenoteList* GetSidenoteList(int32_t PageNo) override;
};

// ---- Sidenotes and text boxes on pages ----

// Places every sidenote and text box of Data on the page of its anchor; MainData owns the
// pages. Data is the main text (HFType unused) or a header or footer of kind HFType.
void PlaceSidenotesOnPages(TCustomMultiPagePtblLMData* Data, TCustomMainPtblLMData* MainData,
                           TLMHFType HFType);
// Places box B (item ItemNo of PtLMData, the data its anchor was found in) on page PageNo.
void PlaceSidenoteOnPage(TCustomMultiPagePtblLMData* Data, TCustomMainPtblLMData* MainData,
                         TLMSidenoteItemInfo* B, int32_t PageNo, int32_t LocalPageNo,
                         TCustomPrintableLMData* PtLMData, int32_t ItemNo);
// Draws the boxes of page PageNo of Data that lie at PositionInText (below or above the text).
void DrawPageSidenotes(TCustomMultiPagePtblLMData* Data, TCanvas& Canvas, int32_t PageNo,
                       int32_t GlobalPageNo, bool Preview, uint8_t PositionInText, bool PostFormat);
// Box geometry for page PageNo in printer pixels (exposed for the tests of file values).
int32_t GetSidenoteBoxWidth(TCustomMainPtblLMData* M, TLMSidenoteItemInfo* B, int32_t PageNo);
int32_t GetSidenoteBoxHeight(TCustomMainPtblLMData* M, TLMSidenoteItemInfo* B, int32_t PageNo);

// Page-number and page-count fields ask the printable copy they are printed by: its display
// number of the page and its page count.
void InstallPrintPageInfoHook();

}  // namespace lectara
