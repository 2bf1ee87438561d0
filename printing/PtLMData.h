// Printable copies of a document: laid out a second time on the printer canvas, sharing the
// items of the document they print, split into pages and drawn page by page. Coordinates are
// printer pixels; page numbers are 1-based everywhere.
#pragma once

#include <cstdint>
#include <memory>

#include "document/LMItem.Rect.h"
#include "foundation/LMFuncs.Draw.h"
#include "layout/LMBack.h"
#include "platform/Collections.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

class TLMFootnoteItemInfo;
enum TLMHorizontalAnchor : uint8_t;
enum TLMVerticalAnchor : uint8_t;
class TLMFootnotePtblLMData;
class TLMSidenotePtblLMData;
class TCustomPrintableLMData;

// Progress of pagination and of sending pages to the printer.
enum TLMPrintingStep : uint8_t { lmpsStarting, lmpsProceeding, lmpsFinished };

// The printable documents of the footnotes referenced on one page, in reference order. The
// documents belong to the printable viewer's footnote list: this list never frees them.
class TLMFootnoteRefList : public TList {
 public:
  TLMFootnotePtblLMData* Get(int Index) const {
    return static_cast<TLMFootnotePtblLMData*>(TList::Get(Index));
  }
  int Add(TLMFootnotePtblLMData* Data) { return TList::Add(Data); }
  // The index of the document of that footnote item, -1 when it is not listed.
  int GetFootnoteIndex(const TLMFootnoteItemInfo* Footnote) const;
  void DeleteByFootnote(const TLMFootnoteItemInfo* Footnote);
  // Reference order: by the draw item of the reference.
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

  // ---- What the copy asks its print job (the defaults of a job without a component) ----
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

  // ---- Splitting (PtLMData.Pages.cpp) ----
  // Fills the current page (the last of Pages) and starts the next; called once per page
  // with the state in the variables (see the loop in FormatPages).
  void FormatNextPage(int32_t& i, int32_t& StartAt, int32_t& StartY, int32_t& Y, bool& Splitting,
                      int32_t& MaxHeight, TLMFootnoteRefList*& FootnoteLMDataList,
                      bool FootnotesChangeHeight);
  // Clears Pages and splits the whole document, MaxHeight(page number) per page.
  void FormatPages(bool FootnotesChangeHeight);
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

// The printable document of a footnote on its page. Splitting reads what is declared here.
class TLMFootnotePtblLMData : public TCustomMultiPagePtblLMData {
 public:
  TLMFootnotePtblLMData(TCustomLumetra* Viewer, TCustomLMData* Source,
                        TLMFootnoteItemInfo* AFootnote)
      : TCustomMultiPagePtblLMData(Viewer, Source), Footnote(AFootnote) {}

  bool IgnoreFootnotes() override { return true; }
  // Printer pixels the footnote takes at the page bottom.
  virtual int32_t GetNoteHeight() { return DocumentHeight; }

  TLMFootnoteItemInfo* Footnote;                         // not owned
  TCustomPrintableLMData* FootnoteItemLMData = nullptr;  // where its reference is printed
  int32_t FootnoteDItemNo = -1;                          // the reference's draw item there
  int32_t IndexOnPage = 0;
};

// The printable document of a sidenote or text box placed on a page.
class TLMSidenotePtblLMData : public TCustomMultiPagePtblLMData {
 public:
  using TCustomMultiPagePtblLMData::TCustomMultiPagePtblLMData;
  bool IgnoreFootnotes() override { return true; }
};

// Page-number and page-count fields ask the printable copy they are printed by: its display
// number of the page and its page count.
void InstallPrintPageInfoHook();

}  // namespace lectara
