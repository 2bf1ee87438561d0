// Printable copies of a document: the copy itself, its pages and what it asks its print job.
#include "printing/PtLMData.h"

#include <algorithm>

#include "printing/LMNote.h"
#include "printing/PtblLM.h"
#include "styles/LMFuncs.GraphicInterface.h"
#include "viewer/Lumetra.h"

namespace lectara {

// ---- Footnote and sidenote lists of a page ----

int TLMFootnoteRefList::GetFootnoteIndex(const TLMFootnoteItemInfo* Footnote) const {
  // Searches from the end, so if a footnote is listed twice the later entry is found. Returns -1
  // when it is absent.
  for (int i = Count() - 1; i >= 0; --i)
    if (Get(i)->Footnote == Footnote) return i;
  return -1;
}

// Removes at most one entry, the one GetFootnoteIndex finds, and does nothing for a footnote not
// in the list.
void TLMFootnoteRefList::DeleteByFootnote(const TLMFootnoteItemInfo* Footnote) {
  const int i = GetFootnoteIndex(Footnote);
  if (i >= 0) Delete(i);
}

// Orders the entries by footnote counter; entries with equal counters keep their order. Every
// entry must have a Footnote, since it is read without a test.
void TLMFootnoteRefList::Sort() {
  // The pointers are sorted in a separate vector and then written back over the same slots, so the
  // list never changes its length.
  std::vector<TLMFootnotePtblLMData*> all;
  for (int i = 0; i < Count(); ++i) all.push_back(Get(i));
  std::stable_sort(all.begin(), all.end(),
                   [](auto* a, auto* b) { return a->Footnote->Counter < b->Footnote->Counter; });
  for (int i = 0; i < Count(); ++i) Put(i, all[static_cast<size_t>(i)]);
}

TLMSidenotePtblLMData* TLMSidenoteList::GetItems(int Index) const {
  // The cast is unchecked, so nothing but sidenote copies may be put into this list.
  return static_cast<TLMSidenotePtblLMData*>(Get(Index));
}

void TLMSidenoteList::SetItems(int Index, TLMSidenotePtblLMData* Value) { Put(Index, Value); }

// ---- Pages ----

TClass TLMPageInfo::StaticClass() {
  // The static local is built on the first call and shared afterwards, so the returned pointer
  // stays valid and the same.
  static const TMetaClass meta = TMetaClass::Make<TLMPageInfo, TCollectionItem>("TLMPageInfo", {});
  return &meta;
}

TLMPageInfo::~TLMPageInfo() = default;

// Copies the page's start position, its height and its footnote references. The sidenote list of
// this page is left as it was. Sources of another class go to the base class.
void TLMPageInfo::Assign(const TPersistent* Source) {
  const auto* page = dynamic_cast<const TLMPageInfo*>(Source);
  if (!page) {
    TCollectionItem::Assign(Source);
    return;
  }
  StartY = page->StartY;
  StartDrawItemNo = page->StartDrawItemNo;
  StartPart = page->StartPart;
  StartY2 = page->StartY2;
  DocumentHeight = page->DocumentHeight;
  // The old list is dropped first, so a source page without footnotes leaves this one without a
  // list too. The new list is separate but holds the same document pointers.
  FootnoteLMDataList.reset();
  if (page->FootnoteLMDataList) {
    FootnoteLMDataList = std::make_unique<TLMFootnoteRefList>();
    for (int i = 0; i < page->FootnoteLMDataList->Count(); ++i)
      FootnoteLMDataList->Add(page->FootnoteLMDataList->Get(i));
  }
}

TLMPageCollection::TLMPageCollection() : TCollection(TLMPageInfo::StaticClass()) {}

// ---- The printable copy ----

TCustomPrintableLMData::TCustomPrintableLMData(TCustomLumetra* Viewer, TCustomLMData* Source)
    : TLumetraLMData(Viewer, TLMItemsOwnership::ShareItems), FSource(Source) {
  // The copy shows the source's own items instead of duplicating them, so the source must outlive
  // it.
  ShareItemsFrom(Source);
}

TCustomPrintableLMData::~TCustomPrintableLMData() {
  // The draw items go while the items they name still exist; the items stay the source's.
  ClearTemporal();
}

TLMFlags TCustomPrintableLMData::GetFlags() {
  TLMFlags flags = TLumetraLMData::GetFlags();
  // These flags tell the shared layout code that it works for print and may create custom draw
  // items.
  flags.Include(lmflPrinting);
  flags.Include(lmflAllowCustomDrawItems);
  return flags;
}

// The printer canvas is the copy's own canvas: text is measured on it unscaled.
TCanvas* TCustomPrintableLMData::GetFormatCanvasEx(TCanvas* DefCanvas) {
  if (InitPrinterCanvas()) return DefCanvas;
  return TLumetraLMData::GetFormatCanvasEx(DefCanvas);
}

// InitPrinterCanvas is virtual, so rectangles and endnotes give the main copy's canvas here.
// Without a printer canvas the normal one is used.
TCanvas* TCustomPrintableLMData::GetCanvas() {
  if (TCanvas* canvas = InitPrinterCanvas()) return canvas;
  return TLumetraLMData::GetCanvas();
}

bool TCustomPrintableLMData::IgnorePageBreaks() { return false; }

// The trivial methods from here on are defaults for a copy that is a single page at the origin
// with nothing painted around it; derived classes override those they need.
TLMBackground* TCustomPrintableLMData::GetPageBackground() { return nullptr; }
int32_t TCustomPrintableLMData::GetDrawOffsetY(int32_t, int32_t) { return 0; }
int32_t TCustomPrintableLMData::GetDrawOffsetY2(int32_t, int32_t) { return 0; }
int32_t TCustomPrintableLMData::GetPrintableAreaTop(int32_t) { return 0; }
int32_t TCustomPrintableLMData::GetRotatedCellVOffset() { return 0; }
void TCustomPrintableLMData::PaintBeforeItems(TCanvas&, int32_t, bool, bool, bool) {}
void TCustomPrintableLMData::PaintAfterItems(TCanvas&, int32_t, bool, bool) {}
void TCustomPrintableLMData::ValidatePageNo(int32_t) {}
TLMColorMode TCustomPrintableLMData::GetPrintColorMode() { return lmcmPrinterColor; }
void TCustomPrintableLMData::ReportJumpRect(TCustomLMData*, int32_t, const TRect&) {}
void TCustomPrintableLMData::ReportCheckpointPos(TCustomLMData*, int32_t, int32_t, int32_t) {}
// This default accepts any page number; TCustomMultiPagePtblLMData narrows it to the pages that
// exist.
bool TCustomPrintableLMData::PageExists(int32_t) { return true; }

// Without pages, all draw items belong to the one page, whatever number is asked for. Part -1
// selects no particular part of the first item, and an empty document gives EndNo = -1.
void TCustomPrintableLMData::GetDrawItemsRange(int32_t, int32_t& StartNo, int32_t& EndNo,
                                               int32_t& Part) {
  StartNo = 0;
  EndNo = DrawItems->Count() - 1;
  Part = -1;
}

int32_t TCustomPrintableLMData::GetPrintableAreaLeft(int32_t) { return 0; }
int32_t TCustomPrintableLMData::GetContentHeightForPage(int32_t) { return GetHeight(); }

// Run after formatting, once the page count is known, because the widths of page-number items
// depend on it.
void TCustomPrintableLMData::PostFormat(int32_t GlobalPageNo) {
  AdjustPageItemsWidth(1, GetDispPageNo(GlobalPageNo), PagesCount());
}

bool TCustomPrintableLMData::IgnoreFootnotes() { return false; }
bool TCustomPrintableLMData::AvoidMetafiles() { return false; }
TCustomLMData* TCustomPrintableLMData::GetSourceLMDataForPrinting() { return FSource; }
TCustomLMData* TCustomPrintableLMData::GetSourceLMDataForPrintingEx() {
  return GetSourceLMDataForPrinting();
}

// Covers the whole document by default. DrawPageSidenotes uses this range to leave out boxes whose
// anchors are not printed.
void TCustomPrintableLMData::GetPrintableItemsRange(int32_t& MinItemNo, int32_t& MaxItemNo) {
  MinItemNo = 0;
  MaxItemNo = GetItemCount() - 1;
}

TCanvas* TCustomPrintableLMData::InitPrinterCanvas() { return FPrinterCanvas; }
void TCustomPrintableLMData::DonePrinterCanvas(TCanvas*) {}

// ---- The print job ----

TCustomPrintableLM* TCustomPrintableLMData::GetPrintableViewer() const {
  return dynamic_cast<TCustomPrintableLM*>(Control());
}

// Found through the viewer on each call, not stored, so the result follows the viewer's current
// document. It is null when the viewer is not a print viewer or holds another kind of document,
// and callers test for that.
TCustomMainPtblLMData* TCustomPrintableLMData::GetMainPrintData() const {
  TCustomPrintableLM* viewer = GetPrintableViewer();
  return viewer ? dynamic_cast<TCustomMainPtblLMData*>(viewer->LMData.get()) : nullptr;
}

TComponent* TCustomPrintableLMData::GetPrintComponent() {
  TCustomPrintableLM* viewer = GetPrintableViewer();
  return viewer ? dynamic_cast<TComponent*>(viewer->Job.Component) : nullptr;
}

int32_t TCustomPrintableLMData::GetPrintStartAt() {
  TCustomPrintableLM* viewer = GetPrintableViewer();
  return viewer ? viewer->Job.StartAt : 0;
}

void TCustomPrintableLMData::SetPrintEndAt(int32_t Value) {
  if (TCustomPrintableLM* viewer = GetPrintableViewer()) viewer->Job.EndAt = Value;
}

bool TCustomPrintableLMData::MetafileCompatibility() {
  TCustomPrintableLM* viewer = GetPrintableViewer();
  return viewer && viewer->Job.MetafileCompatibility;
}

int32_t TCustomPrintableLMData::GetDispPageNo(int32_t PageNo) {
  TCustomPrintableLM* viewer = GetPrintableViewer();
  // Turns a position in the job into the number shown: with PageNoFromNumber = 5, page 1 shows 5
  // and page 3 shows 7. The sum is made in 64 bits and saturated.
  return viewer ? SaturateToInt32(int64_t{PageNo} + viewer->Job.PageNoFromNumber - 1) : PageNo;
}

// Inside a print job the viewer's total counts, so a header or note shows the pages of the whole
// job. Otherwise a multi-page copy counts its own pages and any other copy is one page.
int32_t TCustomPrintableLMData::PagesCount() {
  if (TCustomPrintableLM* viewer = GetPrintableViewer();
      viewer && dynamic_cast<TCustomMainPtblLMData*>(viewer->LMData.get()))
    return viewer->PagesCount();
  auto* multi = dynamic_cast<TCustomMultiPagePtblLMData*>(this);
  return multi ? multi->GetPageCount() : 1;
}

TLMFootnotePtblLMData* TCustomPrintableLMData::GetFootnoteLMData(TLMFootnoteItemInfo* Footnote) {
  TCustomPrintableLM* viewer = GetPrintableViewer();
  return viewer ? viewer->GetFootnoteLMData(Footnote) : nullptr;
}

int32_t TCustomPrintableLMData::GetNoteSeparatorHeight() {
  TCustomPrintableLM* viewer = GetPrintableViewer();
  return viewer ? viewer->GetNoteSeparatorHeight() : 0;
}

// Acts for the main copy alone. Notes, boxes and headers share the same viewer, and without the
// comparison they would place footnotes too.
void TCustomPrintableLMData::CalcPageFootnotes(TLMFootnoteRefList* References, int32_t PageNo) {
  TCustomPrintableLM* viewer = GetPrintableViewer();
  TCustomMainPtblLMData* main = GetMainPrintData();
  if (viewer && main && dynamic_cast<TCustomMainPtblLMData*>(this) == main)
    viewer->CalcFootnotesCoords(References, PageNo);
}

// Adjusts the items of one page, using the number and total to be displayed.
void TCustomPrintableLMData::AdjustPageItemsWidth(int32_t PageNo, int32_t DisplayPageNo,
                                                  int32_t PageCount) {
  int32_t startNo = -1, endNo = -1, part = -1;
  GetDrawItemsRange(PageNo, startNo, endNo, part);
  // GetDrawItemsRange reports -1 for a page that does not exist or a document without draw items,
  // and there is nothing to adjust then.
  if (startNo < 0 || endNo < 0) return;
  AdjustItemsPrintingWidth(startNo, endNo, part, DisplayPageNo, PageCount);
}

TLMScreenAndDevice TCustomPrintableLMData::GetPrinterSaD() {
  TLMScreenAndDevice sad;
  if (TCanvas* canvas = GetFormatCanvas()) GetSADForFormatting(*canvas, sad);
  // One unusable value replaces all four, so both axes convert one to one and later divisions by a
  // resolution cannot meet a zero.
  if (sad.ppixScreen <= 0 || sad.ppiyScreen <= 0 || sad.ppixDevice <= 0 || sad.ppiyDevice <= 0)
    sad.ppixScreen = sad.ppiyScreen = sad.ppixDevice = sad.ppiyDevice = 96;
  return sad;
}

// ---- Pages of a multi-page copy ----

TCustomMultiPagePtblLMData::~TCustomMultiPagePtblLMData() = default;

// A copy without a page collection counts as one page, while an empty collection counts as none.
int32_t TCustomMultiPagePtblLMData::GetPageCount() { return Pages ? Pages->Count() : 1; }

int32_t TCustomMultiPagePtblLMData::GetDrawOffsetY(int32_t PageNo, int32_t) {
  return Pages && PageExists(PageNo) ? GetPage(PageNo)->StartY : 0;
}

int32_t TCustomMultiPagePtblLMData::GetDrawOffsetY2(int32_t PageNo, int32_t) {
  return Pages && PageExists(PageNo) ? GetPage(PageNo)->StartY2 : 0;
}

// Pages outside 1..count do not exist (a page number below 1 included).
bool TCustomMultiPagePtblLMData::PageExists(int32_t PageNo) {
  // A copy without a page collection consists of page 1 alone.
  if (!Pages) return PageNo == 1;
  return PageNo >= 1 && PageNo <= Pages->Count();
}

void TCustomMultiPagePtblLMData::GetDrawItemsRange(int32_t PageNo, int32_t& StartNo, int32_t& EndNo,
                                                   int32_t& Part) {
  if (!Pages) {
    TCustomPrintableLMData::GetDrawItemsRange(PageNo, StartNo, EndNo, Part);
    return;
  }
  if (!PageExists(PageNo)) {
    // Part is left as the caller set it, so check the item numbers before using it.
    StartNo = EndNo = -1;
    return;
  }
  const TLMPageInfo* page = GetPage(PageNo);
  StartNo = page->StartDrawItemNo;
  // StartPart counts from 1 while Part counts from 0. A StartPart of 0 becomes -1, the value the
  // version without pages returns.
  Part = page->StartPart - 1;
  if (PageNo == Pages->Count()) {
    EndNo = DrawItems->Count() - 1;
  } else {
    const TLMPageInfo* next = GetPage(PageNo + 1);
    // A page ends just before the item that starts the next one, unless that item is split and its
    // first parts are still on this page. If the next page starts at item 7, this one ends at 6
    // when StartPart is 1 and at 7 when it is 2.
    EndNo = next->StartDrawItemNo - 1;
    if (next->StartPart > 1) ++EndNo;
  }
}

void TCustomMultiPagePtblLMData::PostFormat(int32_t GlobalPageNo) {
  if (!Pages) {
    TCustomPrintableLMData::PostFormat(GlobalPageNo);
    return;
  }
  // The copy's pages follow one another from GlobalPageNo: with GlobalPageNo = 4, its pages 1 and
  // 2 are adjusted as pages 4 and 5 of the job.
  for (int32_t i = 1; i <= Pages->Count(); ++i)
    AdjustPageItemsWidth(i, GetDispPageNo(GlobalPageNo + i - 1), PagesCount());
}

// True for an item that is divided into parts, such as one that can continue on the next page;
// ordinary draw items fail the cast.
bool TCustomMultiPagePtblLMData::DrawItemHasPartsOnPage(TLMDrawLineInfo* DrawItem) {
  auto* multi = dynamic_cast<TLMMultiDrawItemInfo*>(DrawItem);
  return multi && multi->PartCount() > 0;
}

// The following hooks do nothing or return neutral values, so a derived copy overrides those that
// matter to it, as the endnote copy does with AdjustLastPageEndAt.
void TCustomMultiPagePtblLMData::DoFormattingProgress(int32_t, TLMPrintingStep) {}
int32_t TCustomMultiPagePtblLMData::GetFirstPageStartAt() { return 0; }
int32_t TCustomMultiPagePtblLMData::GetNextPageStartAt() { return 0; }
void TCustomMultiPagePtblLMData::SetLastPageEndAt(int32_t) {}
void TCustomMultiPagePtblLMData::AdjustLastPageEndAt(int32_t) {}
bool TCustomMultiPagePtblLMData::MayLeavePageEmpty() { return true; }

// The page keeps ownership of the list. Null means there are no pages, no such page or no boxes on
// it, and DrawPageSidenotes treats these alike.
TLMSidenoteList* TCustomMultiPagePtblLMData::GetSidenoteList(int32_t PageNo) {
  if (!Pages || !PageExists(PageNo)) return nullptr;
  return GetPage(PageNo)->Sidenotes.get();
}

// ---- Page-number fields ----

namespace {

// Answers a page-number field in either mode. An object that is not a printable copy gets a count
// of 1 and its page number back unchanged.
int32_t PrintPageInfo(TPersistent* LMData, int32_t PageNo, bool Count) {
  auto* data = dynamic_cast<TCustomPrintableLMData*>(LMData);
  if (!data) return Count ? 1 : PageNo;
  return Count ? data->PagesCount() : data->GetDispPageNo(PageNo);
}

}  // namespace

// Must run before page fields are laid out for print, since the fields reach the print job through
// this function pointer. Calling it again does no harm.
void InstallPrintPageInfoHook() { LMPrintPageInfoHook = PrintPageInfo; }

}  // namespace lectara
