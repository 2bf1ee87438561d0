// The hidden printable viewer of a print job: pagination with footnotes and endnotes, the
// drawing of one page and the loops that send pages to the printer.
#include "printing/PtblLM.h"

#include <algorithm>
#include <functional>

#include "document/CLMData.LayoutInfo.h"
#include "platform/Printers.h"
#include "printing/LMNote.h"
#include "styles/LMStyle.h"

namespace lectara {

namespace {

// DrawPage lets go of the main data's printer canvas after each page, and a page drawn without
// one makes a printer canvas of its own: a printer device context made and freed for every
// page, which the spooler's driver makes slowly (its set-up read again each time). The pages
// of one job that find none share one such canvas instead, measuring as each would have.
class TJobPrinterCanvas {
 public:
  explicit TJobPrinterCanvas(TCustomMainPtblLMData& M) : FM(M) {}
  ~TJobPrinterCanvas() {
    // The main data must let go of the shared canvas before it is freed, or it would keep a
    // dangling pointer. A canvas that came from elsewhere is left in place.
    if (FM.PrinterCanvas() == FCanvas) FM.PrinterCanvas() = nullptr;
    if (FCanvas) FM.DonePrinterCanvas(FCanvas);
  }
  TJobPrinterCanvas(const TJobPrinterCanvas&) = delete;
  TJobPrinterCanvas& operator=(const TJobPrinterCanvas&) = delete;
  // Gives the main data the shared canvas for the next page when it has none.
  void Lend() {
    // A canvas already in place wins, such as the printer's own one on the first page of a job.
    // The shared one is made at the first page that finds none, so a job of one page need not make
    // it.
    if (FM.PrinterCanvas()) return;
    if (!FCanvas) FCanvas = FM.InitPrinterCanvas();
    FM.PrinterCanvas() = FCanvas;
  }

 private:
  TCustomMainPtblLMData& FM;
  TCanvas* FCanvas = nullptr;
};

}  // namespace

TClass TCustomPrintableLM::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TCustomPrintableLM, TCustomLumetra>("TCustomPrintableLM");
  return &meta;
}

TClass TPrintableLM::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TPrintableLM, TCustomPrintableLM>("TPrintableLM");
  return &meta;
}

// ---- Note lists ----

TLMEndnoteList::TLMEndnoteList(TCustomPrintableLM* AOwner)
    : FOwner(AOwner), Pages(std::make_unique<TLMEndnotePageList>()) {}

TLMEndnoteList::~TLMEndnoteList() {
  // The page records go first, as they name the notes by their index in this list.
  Pages.reset();
  Clear();
}

void TLMEndnoteList::PostFormat() {
  // This comes out as the last main page, where the first endnote may begin: with 5 main pages and
  // 3 records PagesCount is 5 + 3 - 1 = 7, and 7 - 3 + 1 = 5.
  int32_t p = FOwner->PagesCount() - Pages->Count() + 1;
  for (int i = 0; i < Count(); ++i) {
    TLMEndnotePtblLMData* doc = GetItems(i);
    const int32_t start = doc->FromNewPage ? p + 1 : p;
    doc->PostFormat(start);
    // The next note starts on the page where this one ends, unless it was moved to a new page: a
    // note of 2 pages that starts on page 5 ends on page 6.
    p = start + doc->GetPageCount() - 1;
  }
}

void TLMEndnoteList::DrawPage(int32_t PageNo, int32_t, int32_t, int32_t Index, TCanvas& Canvas,
                              bool Preview, bool Correction) {
  // Index counts from the last main page, which is record 0, so record 1 is the first page that
  // holds endnotes alone.
  if (Index < 0 || Index >= Pages->Count()) return;
  const TLMEndnotePage* r = Pages->GetItems(Index);
  int32_t e = r->Index;
  // An index of -1 marks a last main page on which no endnote found room; nothing is drawn there.
  if (e < 0 || e >= Count()) return;
  TLMEndnotePtblLMData* doc = GetItems(e);
  TCustomMainPtblLMData& main = FOwner->MainData();
  // A separator goes above the first endnote of all and above the first one on each later page. It
  // is short where the notes begin below the main text and full width at the top of a page.
  if (Index == 0 || r->Page > 1 || doc->FromNewPage) {
    const int32_t offset = r->Page > 1 ? doc->NextStartAt : doc->StartAt;
    FOwner->DrawNoteSeparatorAbove(PageNo, main.GetTmpMForPage(PageNo).Top + main.TmpTMPix + offset,
                                   Canvas, r->Page > 1 || doc->FromNewPage);
  }
  doc->DrawPage(r->Page, PageNo, Canvas, Preview, Correction);
  // A note that goes on to the next page has used up this one, so no other note can follow it
  // here.
  if (doc->GetPageCount() > r->Page) return;
  // A record names just the first note of its page. The others are found by walking on until a
  // note was moved to a new page, or until one continues on the next page and so ends this one.
  for (++e; e < Count(); ++e) {
    doc = GetItems(e);
    if (doc->FromNewPage) return;
    doc->DrawPage(1, PageNo, Canvas, Preview, Correction);
    if (doc->GetPageCount() > 1) return;
  }
}

void TLMFootnoteList::SortByFootnotes() {
  std::vector<TLMFootnotePtblLMData*> all;
  for (int i = 0; i < Count(); ++i) all.push_back(GetItems(i));
  std::stable_sort(all.begin(), all.end(), [](auto* a, auto* b) {
    // The order is that of the item addresses, not of the document; it serves the binary search in
    // FindByFootnote. std::less is used because the plain < gives no guaranteed order for pointers
    // to unrelated objects.
    return std::less<const TLMFootnoteItemInfo*>()(a->Footnote, b->Footnote);
  });
  for (int i = 0; i < Count(); ++i) Put(i, all[static_cast<size_t>(i)]);
}

// A lower-bound search that relies on SortByFootnotes having run after the last Add. The final
// test tells a hit from the place where the footnote would stand, and a miss gives null.
TLMFootnotePtblLMData* TLMFootnoteList::FindByFootnote(const TLMFootnoteItemInfo* Footnote) const {
  const std::less<const TLMFootnoteItemInfo*> less;
  int lo = 0, hi = Count();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (less(GetItems(mid)->Footnote, Footnote))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < Count() && GetItems(lo)->Footnote == Footnote ? GetItems(lo) : nullptr;
}

// ---- The printable viewer ----

TCustomPrintableLM::TCustomPrintableLM(TComponent* AOwner)
    : TCustomPrintableLM(AOwner, [](TCustomLumetra* v) { return new TCustomMainPtblLMData(v); }) {}

// The data class arrives as a function because a virtual call made in the base constructor would
// not reach a derived class.
TCustomPrintableLM::TCustomPrintableLM(TComponent* AOwner,
                                       std::function<TLumetraLMData*(TCustomLumetra*)> MakeData)
    : TCustomLumetra(AOwner, MakeData) {
  SetUp();
}

void TCustomPrintableLM::SetUp() {
  SetVisible(false);
  Flags.Exclude(lmflUseJumps).Exclude(lmflCanUseCustomPPI).Exclude(lmflCanProcessGetText);
  Flags.Include(lmflShareContents).Include(lmflAllowCustomDrawItems).Include(lmflPrinting);
  // The viewer's own vertical margins are zero, as the page margins are kept in the main data.
  SetTopMargin(0);
  SetBottomMargin(0);
  SetBorderStyle(TBorderStyle::bsNone);
}

TCustomPrintableLM::~TCustomPrintableLM() {
  Destroying();
  // The note documents were made with pointers to this viewer and its main data, so they are freed
  // while both still exist.
  FreeNotesLists();
}

void TCustomPrintableLM::CreateParams(TCreateParams& Params) {
  TCustomLumetra::CreateParams(Params);
  // The window becomes a popup instead of a child, since a child window cannot be created without
  // a parent.
  Params.Style = (Params.Style & ~static_cast<DWORD>(WS_CHILD)) | WS_POPUP;
}

void TCustomPrintableLM::FreeNotesLists() {
  FEndnotes.reset();
  FFootnotes.reset();
}

TLMFootnotePtblLMData* TCustomPrintableLM::GetFootnoteLMData(
    const TLMFootnoteItemInfo* Footnote) const {
  // Null comes back both for an unknown footnote and when the job has no footnote list, which is
  // the case until PrepareFootnotes has found a first note.
  return FFootnotes ? FFootnotes->FindByFootnote(Footnote) : nullptr;
}

void TCustomPrintableLM::ApplyLayoutInfo(TLMLayoutInfo* Layout) {
  TCustomLumetra::ApplyLayoutInfo(Layout);
  if (!Layout) return;
  // When the layout begins inside a paragraph, the list number and level of its marker are taken
  // over. The other branch resets both to -1, so nothing is left from a layout applied earlier.
  if (Layout->FirstParaAborted != 0) {
    LMData->State.Include(lmstFirstParaAborted);
    LMData->FFirstParaListNo = Layout->FirstMarkerListNo;
    LMData->FFirstParaLevel = Layout->FirstMarkerLevel;
  } else {
    LMData->State.Exclude(lmstFirstParaAborted);
    LMData->FFirstParaListNo = -1;
    LMData->FFirstParaLevel = -1;
  }
  if (Layout->LastParaAborted != 0)
    LMData->State.Include(lmstLastParaAborted);
  else
    LMData->State.Exclude(lmstLastParaAborted);
}

void TCustomPrintableLM::InitFormatPages() {
  // PrepareFootnotes makes a new list only if the source has footnotes, so without this step the
  // notes of the previous run would remain.
  FreeNotesLists();
  MainData().InitFormatPages();
}

void TCustomPrintableLM::PrepareFootnotes() {
  TCustomMainPtblLMData& M = MainData();
  TLMStyle* style = GetStyle();
  TCanvas* canvas = M.PrinterCanvas();
  if (!style || !canvas) return;
  TLMGraphicInterface& gi = style->GetGraphicInterface();
  const wchar_t dash[] = L"-";
  // The gap for the separator is the height of a dash in the canvas's font. It is set before the
  // early return for a source without footnotes, because endnotes use the same gap and line width.
  FNoteSeparatorHeight = gi.TextSizeBasic(*canvas, dash, 1, true, false).cy;
  // The line is one screen pixel thick, converted to printer pixels so that it stays visible on
  // paper.
  FNoteLineWidth = ScreenToDeviceY(1, M.PrnSad);
  TCustomLMData* source = M.GetSourceLMDataForPrintingEx();
  TLMFootnoteItemInfo* note = source ? GetFirstFootnoteInData(source, true) : nullptr;
  if (!note) return;
  FFootnotes = std::make_unique<TLMFootnoteList>(this);
  // Notes are laid out in the width between the normal margins. If the margins take up the whole
  // page the width becomes 0 and the note is left unformatted.
  const int64_t width = int64_t{M.GetPageWidth()} - M.TmpMNormal.Left - int64_t{M.TmpMNormal.Right};
  for (; note; note = static_cast<TLMFootnoteItemInfo*>(
                   GetNextNote(source, note, TLMFootnoteItemInfo::ItemClass(), true))) {
    auto* doc = new TLMFootnotePtblLMData(this, note->GetDocument(), &M, note);
    FFootnotes->Add(doc);
    // With these settings a note paints no background of its own, and that of the page shows
    // through.
    doc->ParentDrawsBack = true;
    doc->Transparent = true;
    doc->FColor = clNone;
    doc->Left = M.TmpMNormal.Left;
    doc->Width = SaturateToInt32(std::max<int64_t>(width, 0));
    // This position is provisional; CalcFootnotesCoords sets the real one when the notes of a page
    // are known.
    doc->Top = 0;
    doc->Height = 1;
    if (doc->Width > 0) doc->Format(false, false);
  }
  // Sorting once after the last Add is enough, and FindByFootnote depends on it.
  FFootnotes->SortByFootnotes();
}

int32_t TCustomPrintableLM::FormatPages() { return MainData().FormatPages(); }

void TCustomPrintableLM::AdjustFootnotePositions() {
  TCustomMainPtblLMData& M = MainData();
  for (int32_t p = 1; p <= M.GetPageCount() && M.Pages->Count() > 0; ++p) {
    TLMPageInfo* page = M.GetPage(p);
    TLMFootnoteRefList* notes = page->FootnoteLMDataList.get();
    if (!notes || notes->Count() == 0) continue;
    // The lowest place the first note may take: the end of the page's text plus the separator gap.
    // With a top margin of 400, no further top space, 5000 of text and a gap of 80, it is 5480.
    const int64_t y0 =
        int64_t{M.GetTmpMForPage(p).Top} + M.TmpTMPix + page->DocumentHeight + FNoteSeparatorHeight;
    const int64_t shift = y0 - notes->Get(0)->Top;
    // Notes that already clear the text stay at the bottom of the page. Otherwise all move down by
    // the same amount: with 5480 as the limit, tops of 5400 and 5600 become 5480 and 5680.
    if (shift <= 0) continue;
    for (int i = 0; i < notes->Count(); ++i)
      notes->Get(i)->Top = SaturateToInt32(notes->Get(i)->Top + shift);
  }
}

// EndAt comes in as the end of the main text on the last page and goes out as the end of the last
// endnote. The result is the number of pages added after the main ones.
int32_t TCustomPrintableLM::FormatEndnotes(bool IgnoreEndnotes, int32_t& EndAt) {
  TCustomMainPtblLMData& M = MainData();
  if (M.Pages->Count() == 0) return 0;
  int32_t n = M.Pages->Count();
  // The height usable on a page, worked out for each page because margins may differ between
  // pages.
  const auto fullOf = [&](int32_t page) {
    const TRect& m = M.GetTmpMForPage(page);
    return SaturateToInt32(int64_t{M.GetPageHeight()} -
                           (int64_t{M.TmpTMPix} + M.TmpBMPix + m.Top + m.Bottom));
  };
  int32_t full = fullOf(n);
  const TLMFootnoteRefList* lastNotes = M.GetPage(n)->FootnoteLMDataList.get();
  const bool lastHasNotes = lastNotes && lastNotes->Count() > 0;
  int32_t avail = full;
  // Footnotes on the last main page take room from the endnotes, which must end above the
  // separator of the first footnote.
  if (lastHasNotes)
    avail = SaturateToInt32(int64_t{lastNotes->Get(0)->Top} - FNoteSeparatorHeight -
                            M.GetTmpMForPage(n).Top - (int64_t{M.TmpTMPix} + M.TmpBMPix));
  TCustomLMData* source = M.GetSourceLMDataForPrintingEx();
  TLMEndnoteItemInfo* note =
      IgnoreEndnotes || !source ? nullptr : GetFirstEndnoteInData(source, false);
  if (!note) {
    // Footnotes reach down to the bottom margin, so a last page that has them counts as full.
    if (lastHasNotes) EndAt = full;
    return 0;
  }
  if (TLMStyle* style = GetStyle(); style && M.PrinterCanvas())
    style->ApplyStyle(*M.PrinterCanvas(), 0, lmbdUnspecified, false, false, nullptr, false, false);
  int32_t y = SaturateToInt32(int64_t{EndAt} + FNoteSeparatorHeight);
  FEndnotes = std::make_unique<TLMEndnoteList>(this);
  TLMEndnotePageList& records = *FEndnotes->Pages;
  // The record of the last main page waits until it is known whether the first endnote fits there.
  auto pending = std::make_unique<TLMEndnotePage>(0, 1);
  for (; note; note = static_cast<TLMEndnoteItemInfo*>(
                   GetNextNote(source, note, TLMEndnoteItemInfo::ItemClass(), false))) {
    auto doc = std::make_unique<TLMEndnotePtblLMData>(this, note);
    doc->Format(false, false);
    int32_t room = SaturateToInt32(int64_t{avail} - y);
    // A note whose beginning does not fit below the previous one starts on a new page, with just
    // the separator gap above it.
    if (!doc->CanPlaceFirstPageHere(room, false, M.PrnSad, false, false)) {
      ++n;
      full = fullOf(n);
      avail = full;
      y = FNoteSeparatorHeight;
      doc->FromNewPage = true;
      if (pending) {
        // This happens for the first note alone, as the record is handed over after it. The record
        // with -1 stays in the list so that record 0 keeps standing for the last main page.
        pending->Index = pending->Page = -1;
        records.Add(pending.release());
      }
      // The note is added to the list at the end of the loop, so the present count is the index it
      // will get.
      pending = std::make_unique<TLMEndnotePage>(FEndnotes->Count(), 1);
    }
    if (pending) records.Add(pending.release());
    doc->StartAt = y;
    doc->NextStartAt = FNoteSeparatorHeight;
    doc->FirstPageAvailable = avail;
    doc->FirstGlobalPage = n;
    doc->FormatPages(false);
    // Each further page of a long note gets a record of its own, so the records match the pages
    // one to one.
    for (int32_t part = 2; part <= doc->GetPageCount(); ++part) {
      ++n;
      records.Add(new TLMEndnotePage(FEndnotes->Count(), part));
    }
    // The next note begins on the last page of this one, so the room is measured anew for that
    // page.
    if (doc->GetPageCount() > 1) {
      full = fullOf(n);
      avail = full;
    }
    y = doc->EndAt;
    FEndnotes->Add(doc.release());
  }
  EndAt = y;
  // Record 0 shares the last main page and adds none. If note 0 starts there and runs on to a
  // second page, where note 1 also fits, the records are (0,1) and (0,2) and the result is 1.
  return records.Count() - 1;
}

void TCustomPrintableLM::FinalizeFormatPages() { MainData().FinalizeFormatPages(); }

int32_t TCustomPrintableLM::PaginateJob() {
  if (auto* data = dynamic_cast<TPrintableLMData*>(&MainData())) data->ClearHeaderFooterSidenotes();
  InitFormatPages();
  if (!IsDestinationReady()) return 0;
  // The footnotes are measured before the main text is divided into pages, since the pages have to
  // leave room for them. The endnotes come after the footnotes have their final places, as these
  // limit the room on the last page.
  PrepareFootnotes();
  const int32_t main = FormatPages();
  AdjustFootnotePositions();
  const int32_t extra = main > 0 ? FormatEndnotes(Job.IgnoreEndnotes, Job.EndAt) : 0;
  PlaceSidenotesOnPages(&MainData(), &MainData(), lmhftNormal);
  // PostFormat derives its first page from PagesCount and so needs the finished endnote records.
  if (FEndnotes) FEndnotes->PostFormat();
  FinalizeFormatPages();
  return main + extra;
}

int32_t TCustomPrintableLM::PagesCount() const {
  const int32_t main = MainData().Pages->Count();
  // The first endnote record stands for the last main page, which is already counted.
  return FEndnotes ? main + FEndnotes->Pages->Count() - 1 : main;
}

int32_t TCustomPrintableLM::FirstPageNo() const {
  TCustomMainPtblLMData& M = MainData();
  TCustomLMData* source = M.GetSourceLMDataForPrintingEx();
  if (Job.MinPrintedItemNo <= 0 || !source) return 1;
  // A first item past the end of the document gives a page after the last one, which makes the
  // range to print empty.
  if (Job.MinPrintedItemNo >= source->GetItemCount()) return PagesCount() + 1;
  int32_t page = 0, local = 0, count = 0;
  TCustomPrintableLMData* where = nullptr;
  if (!M.GetPageNo(source, Job.MinPrintedItemNo, source->GetOffsBeforeItem(Job.MinPrintedItemNo),
                   source, page, local, count, where))
    return 1;
  return std::max(page, 1);
}

int32_t TCustomPrintableLM::LastPageNo() const {
  TCustomMainPtblLMData& M = MainData();
  TCustomLMData* source = M.GetSourceLMDataForPrintingEx();
  // The limit counts only if it lies before the last item. Otherwise, or when no page is found for
  // it, printing runs to the last page, endnote pages included.
  if (source && Job.MaxPrintedItemNo >= 0 && Job.MaxPrintedItemNo < source->GetItemCount() - 1) {
    int32_t page = 0, local = 0, count = 0;
    TCustomPrintableLMData* where = nullptr;
    if (M.GetPageNo(source, Job.MaxPrintedItemNo, source->GetOffsAfterItem(Job.MaxPrintedItemNo),
                    source, page, local, count, where) &&
        page > 0)
      return page;
  }
  return PagesCount();
}

void TCustomPrintableLM::CalcFootnotesCoords(TLMFootnoteRefList* References, int32_t PageNo) {
  if (!References) return;
  References->Sort();
  TCustomMainPtblLMData& M = MainData();
  // The notes are stacked upwards from the bottom margin, the last one first. With a page height
  // of 7000, a bottom margin of 400 and notes 200 and 300 high, the second gets the top 6300 and
  // the first 6100.
  int64_t y = int64_t{M.GetPageHeight()} - M.GetTmpMForPage(PageNo).Bottom;
  const int32_t left = SaturateToInt32(int64_t{M.GetPrintableAreaLeft(PageNo)} +
                                       ScreenToDeviceX(GetLeftMargin(), M.PrnSad));
  for (int i = References->Count() - 1; i >= 0; --i) {
    TLMFootnotePtblLMData* doc = References->Get(i);
    y -= doc->DocumentHeight;
    doc->Top = SaturateToInt32(y);
    doc->Left = left;
    // Numbers on the page start at 1 and follow the sorted order.
    doc->IndexOnPage = i + 1;
  }
}

void TCustomPrintableLM::DrawNoteSeparatorAbove(int32_t PageNo, int32_t Y, TCanvas& Canvas,
                                                bool FullSize) {
  TLMStyle* style = GetStyle();
  if (!style) return;
  TCustomMainPtblLMData& M = MainData();
  int64_t x = int64_t{M.GetPrintableAreaLeft(PageNo)} + ScreenToDeviceX(GetLeftMargin(), M.PrnSad);
  int64_t w = int64_t{GetWidth()} - ScreenToDeviceX(GetLeftMargin() + GetRightMargin(), M.PrnSad);
  TPen& pen = Canvas.GetPen();
  pen.SetWidth(FNoteLineWidth);
  pen.SetStyle(TPenStyle::psInsideFrame);
  pen.SetColor(0x808080);
  // Y is the top of the note, and the line runs through the middle of the gap above it.
  const int64_t y = int64_t{Y} - FNoteSeparatorHeight / 2;
  // The short separator takes a third of the width, at the side where the text starts: with w =
  // 3000 a right-to-left page moves x by 2000 and draws in the remaining 1000.
  if (!FullSize) {
    if (GetBiDiMode() == lmbdRightToLeft) x += w - w / 3;
    w /= 3;
  }
  TLMGraphicInterface& gi = style->GetGraphicInterface();
  gi.MoveTo(Canvas, SaturateToInt32(x + FNoteSeparatorHeight / 2), SaturateToInt32(y));
  gi.LineTo(Canvas, SaturateToInt32(x + w - FNoteSeparatorHeight), SaturateToInt32(y));
}

void TCustomPrintableLM::DrawPage(int32_t PageNo, TCanvas& Canvas, bool Preview, bool Correction) {
  if (PageNo < FirstPageNo() || PageNo > LastPageNo()) return;
  TCustomMainPtblLMData& M = MainData();
  // A canvas acquired here is released here, but the main data's pointer is cleared in either
  // case. A loop over pages therefore has to supply a canvas again before each page.
  const bool obtained = M.AcquirePrinterCanvas();
  try {
    M.DrawPage(PageNo, PageNo, Canvas, Preview, Correction);
    const int32_t mainPages = M.Pages->Count();
    const int32_t lastItem = M.GetItemCount() - 1;
    // The endnotes follow the last item of the document, so they are left out when the range of
    // items to print does not include it. The last main page is index 0 for them.
    if (FEndnotes && PageNo >= mainPages && lastItem >= Job.MinPrintedItemNo &&
        (Job.MaxPrintedItemNo < 0 || Job.MaxPrintedItemNo >= lastItem))
      FEndnotes->DrawPage(PageNo, PagesCount(), 1, PageNo - mainPages, Canvas, Preview, Correction);
  } catch (...) {
    // The same clean-up as after a normal page, so that a page that failed leaves no canvas
    // pointer behind.
    if (obtained) M.ReleasePrinterCanvas();
    M.PrinterCanvas() = nullptr;
    throw;
  }
  if (obtained) M.ReleasePrinterCanvas();
  M.PrinterCanvas() = nullptr;
}

// ---- The print component's viewer ----

TPrintableLM::TPrintableLM(TComponent* AOwner)
    : TCustomPrintableLM(AOwner, [](TCustomLumetra* v) { return new TPrintableLMData(v); }),
      FMargins(std::make_unique<TLMUnitsRect>()) {}

TPrintableLM::~TPrintableLM() {
  Destroying();
  FMargins.reset();
}

void TPrintableLM::DoPrinting(int32_t PageCompleted, TLMPrintingStep Step) {
  if (Job.OnSendingToPrinter) Job.OnSendingToPrinter(this, PageCompleted, Step);
}

void TPrintableLM::PrintPages(int32_t firstPgNo, int32_t lastPgNo, const std::wstring& Title,
                              int32_t Copies, bool Collate) {
  // The wanted pages are cut down to those the item range allows. If none remain, neither a job
  // nor an event is started.
  const int32_t first = std::max(firstPgNo, FirstPageNo());
  const int32_t last = std::min(lastPgNo, LastPageNo());
  if (last < first) return;
  DoPrinting(0, lmpsStarting);
  // No copies starts no job either: a begun job holds a page, which prints as a blank sheet.
  if (Copies < 1) {
    DoPrinting(0, lmpsFinished);
    return;
  }
  TPrinter& printer = Printer();
  TCustomMainPtblLMData& M = MainData();
  TJobPrinterCanvas shared(M);
  int oldCopies = 1;
  bool copiesSet = false;
  // Shared by the normal and the failing way out, so each step checks how far the job got: EndDoc
  // needs a running job, and the number of copies is put back only if it was changed.
  const auto finish = [&] {
    M.ReleasePrinterCanvas();
    if (printer.Printing()) printer.EndDoc();
    if (copiesSet) printer.SetCopies(oldCopies);
    DoPrinting(0, lmpsFinished);
  };
  try {
    printer.SetTitle(Title);
    oldCopies = printer.GetCopies();
    // The loops below repeat the pages themselves. If the printer kept a setting of 3, a job of 3
    // copies would come out as 9.
    printer.SetCopies(1);
    copiesSet = true;
    printer.BeginDoc();
    M.ReleasePrinterCanvas();
    // The first page is measured with the printer's own canvas. DrawPage clears the pointer
    // afterwards, and Lend fills in the shared canvas for the pages that follow.
    M.PrinterCanvas() = &printer.GetCanvas();
    const auto one = [&](int32_t page, bool lastOne) {
      shared.Lend();
      DrawPage(page, printer.GetCanvas(), false, false);
      DoPrinting(page, lmpsProceeding);
      // No new page after the last sheet, as it would come out blank.
      if (!lastOne) printer.NewPage();
    };
    // For pages 1 and 2 in two copies, collated gives 1 2 1 2 and uncollated 1 1 2 2. In both, the
    // last sheet is the last copy of the last page.
    if (Collate) {
      for (int32_t copy = 1; copy <= Copies; ++copy)
        for (int32_t page = first; page <= last; ++page) one(page, copy == Copies && page == last);
    } else {
      for (int32_t page = first; page <= last; ++page)
        for (int32_t copy = 1; copy <= Copies; ++copy) one(page, copy == Copies && page == last);
    }
  } catch (...) {
    // An error raised while cleaning up is swallowed, so that the caller sees the one that stopped
    // the job.
    try {
      finish();
    } catch (...) {
    }
    throw;
  }
  // Standing outside the try block, this call is not repeated by the handler above if it throws.
  finish();
}

void TPrintableLM::Print(const std::wstring& Title, int32_t Copies, bool Collate) {
  PrintPages(FirstPageNo(), LastPageNo(), Title, Copies, Collate);
}

// Neither begins nor ends a printer job: the caller must have one open, and the first page goes on
// its current sheet. This lets several documents go into one job.
void TPrintableLM::ContinuousPrint() {
  TPrinter& printer = Printer();
  TCustomMainPtblLMData& M = MainData();
  TJobPrinterCanvas shared(M);
  try {
    M.ReleasePrinterCanvas();
    M.PrinterCanvas() = &printer.GetCanvas();
    for (int32_t page = 1; page <= PagesCount(); ++page) {
      // The sheet is changed before each page but the first, so the job is left on the last page
      // drawn.
      if (page > 1) printer.NewPage();
      shared.Lend();
      DrawPage(page, printer.GetCanvas(), false, false);
    }
  } catch (...) {
    // The canvas belongs to the printer, so the main data must not keep it after the loop, however
    // the loop ends.
    M.PrinterCanvas() = nullptr;
    throw;
  }
  M.PrinterCanvas() = nullptr;
}

}  // namespace lectara
