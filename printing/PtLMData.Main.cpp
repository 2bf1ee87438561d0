// The main text of a print job: page geometry and margins in printer pixels, headers and
// footers for normal, first and even pages, pagination and what each page draws around the
// text.
#include "printing/PtLMData.h"

#include <algorithm>

#include "document/LMMarkerItem.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "platform/Printers.h"
#include "platform/SysUtils.h"
#include "printing/LMNote.h"
#include "printing/LMSidenote.h"
#include "printing/PtblLM.h"
#include "styles/LMFuncs.GraphicInterface.h"
#include "styles/LMStyle.h"

namespace lectara {

namespace {

// Lists each header and footer kind once, so loops over it visit all three sets of margins and all
// six header and footer slots. A kind added to the enum must be added here too, or the geometry
// code will skip it.
constexpr TLMHFType AllKinds[] = {lmhftNormal, lmhftFirstPage, lmhftEvenPages};

// Geometry sums are computed in 64 bits and narrowed here, so huge margins or page sizes end at
// the 32-bit limits instead of wrapping to the opposite sign.
int32_t Sat(int64_t v) { return SaturateToInt32(v); }

}  // namespace

// ---- The main text ----

TCustomMainPtblLMData::TCustomMainPtblLMData(TCustomLumetra* Viewer)
    : TCustomMultiPagePtblLMData(Viewer, nullptr) {
  Pages = std::make_unique<TLMPageCollection>();
}

TCustomMainPtblLMData::~TCustomMainPtblLMData() {
  if (FOwnsPrinterCanvas) DonePrinterCanvas(FPrinterCanvas);
  FreePrevMarkers();
}

// The markers read into the list belong to it (no document holds them).
void TCustomMainPtblLMData::FreePrevMarkers() {
  if (FPrevMarkers) FPrevMarkers->FreeMarkers();
  FPrevMarkers.reset();
}

// Only a canvas this object created is handed to DonePrinterCanvas; a borrowed one is merely
// forgotten. Both fields are reset in either case, so calling this twice in a row does no harm.
void TCustomMainPtblLMData::ReleasePrinterCanvas() {
  if (FOwnsPrinterCanvas) DonePrinterCanvas(FPrinterCanvas);
  FOwnsPrinterCanvas = false;
  FPrinterCanvas = nullptr;
}

// Returns true only when this very call created the canvas, which tells the caller that releasing
// it is its job. False covers two cases: a canvas was already present, or none could be created.
bool TCustomMainPtblLMData::AcquirePrinterCanvas() {
  if (FPrinterCanvas) return false;
  FPrinterCanvas = InitPrinterCanvas();
  FOwnsPrinterCanvas = FPrinterCanvas != nullptr;
  return FOwnsPrinterCanvas;
}

// The viewer's notes lists are freed along with the pages, so that no notes from a dropped
// pagination outlive it.
void TCustomMainPtblLMData::ClearPages() {
  Pages->Clear();
  if (auto* viewer = GetPrintableViewer()) viewer->FreeNotesLists();
}

// Runs the first stage of pagination: gets a printer canvas, measures the device, then lays the
// text out at printer resolution. The canvas stays held on success because later stages still use
// it; FinalizeFormatPages releases it.
void TCustomMainPtblLMData::InitFormatPages() {
  DoFormattingProgress(0, lmpsStarting);
  ReleasePrinterCanvas();
  FPrinterCanvas = InitPrinterCanvas();
  FOwnsPrinterCanvas = FPrinterCanvas != nullptr;
  FIsDestinationReady = FPrinterCanvas != nullptr;
  if (!FPrinterCanvas) {
    // Pages of an earlier pagination would name draw items that no longer exist.
    ClearTemporal();
    ClearPages();
    return;
  }
  try {
    // Must come before the width calculation and Format: it fills PrnSad, which converts between
    // screen and device pixels, and an override may also resize the control to the printable
    // width.
    PrepareDeviceMetrics();
    TCustomLumetra* viewer = Control();
    // The control's width is in printer pixels while its margins are in screen pixels, so the
    // width is converted first. With a 600 dpi printer, a 96 dpi screen and a width of 4800, that
    // gives 768 screen pixels, less the two margins.
    viewer->SetMaxTextWidth(DeviceToScreenX(viewer->GetWidth(), PrnSad) - viewer->GetLeftMargin() -
                            viewer->GetRightMargin());
    Format(false, false);
  } catch (...) {
    // A failed layout leaves the same state as having no printer: no canvas, destination not
    // ready, no draw items and no pages. The exception still reaches the caller.
    ReleasePrinterCanvas();
    FIsDestinationReady = false;
    ClearTemporal();
    ClearPages();
    throw;
  }
}

void TCustomMainPtblLMData::PrepareDeviceMetrics() {
  FillScreenAndDevice(PrnSad, *FPrinterCanvas, GetLMStyle()->GetGraphicInterface());
  // The source document's own top and bottom margins are kept in screen pixels and scaled here.
  // They apply inside the content area of every page, on top of the page margins.
  TmpTMPix = ScreenToDeviceY(FTopMarginPix, PrnSad);
  TmpBMPix = ScreenToDeviceY(FBottomMarginPix, PrnSad);
}

// Checks all three page kinds, even those the job may not use, because a page height below one
// pixel would leave no space to place a line. The subtraction is done in 64 bits so extreme
// margins cannot wrap into a positive height.
bool TCustomMainPtblLMData::HasRoomForText() {
  if (Control()->GetWidth() < 1) return false;
  for (TLMHFType kind : AllKinds) {
    const int32_t h = kind == lmhftNormal      ? ContentHeightNormal
                      : kind == lmhftFirstPage ? ContentHeightFirstPage
                                               : ContentHeightEvenPages;
    if (int64_t{h} - TmpTMPix - TmpBMPix < 1) return false;
  }
  return true;
}

// Returns the page count. Old pages are dropped first, so an empty document or a page without room
// gives 0 and an empty collection rather than stale pages.
int32_t TCustomMainPtblLMData::FormatPages() {
  Pages->Clear();
  if (DrawItems->Count() == 0 || !HasRoomForText()) return 0;
  TCustomMultiPagePtblLMData::FormatPages(true);
  return Pages->Count();
}

// Runs after pagination. Sidenotes and footnotes are post-formatted with the number of the page
// they landed on, so the page collection must be complete by now. The canvas is released only
// after that, and the final progress call reports the total page count.
void TCustomMainPtblLMData::FinalizeFormatPages() {
  PostFormat(1);
  for (int32_t p = 1; p <= Pages->Count(); ++p) {
    TLMPageInfo* page = GetPage(p);
    if (page->Sidenotes)
      for (int i = 0; i < page->Sidenotes->Count(); ++i)
        page->Sidenotes->GetItems(i)->PostFormat(p);
    if (page->FootnoteLMDataList)
      for (int i = 0; i < page->FootnoteLMDataList->Count(); ++i)
        page->FootnoteLMDataList->Get(i)->PostFormat(p);
  }
  ReleasePrinterCanvas();
  DoFormattingProgress(Pages->Count(), lmpsFinished);
}

// Returns a reference to the stored margins, not a copy: PrepareDeviceMetrics enlarges them
// through it to make room for headers and footers.
TRect& TCustomMainPtblLMData::GetTmpM(TLMHFType HFType) {
  switch (HFType) {
    case lmhftFirstPage:
      return TmpMFirstPage;
    case lmhftEvenPages:
      return TmpMEvenPages;
    default:
      return TmpMNormal;
  }
}

// The first-page test comes before the even-page test, so it wins if an override ever makes both
// true for one page. Margins, content heights and the choice of header and footer all go through
// this function and therefore agree.
TLMHFType TCustomMainPtblLMData::GetPageKind(int32_t PageNo) {
  if (IsFirstPageKind(PageNo)) return lmhftFirstPage;
  if (IsEvenPageKind(PageNo)) return lmhftEvenPages;
  return lmhftNormal;
}

TRect& TCustomMainPtblLMData::GetTmpMForPage(int32_t PageNo) {
  return GetTmpM(GetPageKind(PageNo));
}

int32_t TCustomMainPtblLMData::GetContentHeightForPage(int32_t PageNo) {
  switch (GetPageKind(PageNo)) {
    case lmhftFirstPage:
      return ContentHeightFirstPage;
    case lmhftEvenPages:
      return ContentHeightEvenPages;
    default:
      return ContentHeightNormal;
  }
}

// The height left for text on a page once the document's own margins are taken off. A content
// height of 3000 with scaled margins of 40 and 60 gives 2900.
int32_t TCustomMainPtblLMData::GetSplitHeightForPage(int32_t PageNo) {
  return Sat(int64_t{GetContentHeightForPage(PageNo)} - TmpTMPix - TmpBMPix);
}

// At this level every page is of the normal kind; descendants override these two tests to bring in
// title and facing pages.
bool TCustomMainPtblLMData::IsFirstPageKind(int32_t) { return false; }
bool TCustomMainPtblLMData::IsEvenPageKind(int32_t) { return false; }

// Creates the list on first use, so the result is never null. The caller must not delete it: this
// object owns both the list and the markers in it.
TLMMarkerList* TCustomMainPtblLMData::GetPrevMarkers() {
  if (!FPrevMarkers) FPrevMarkers = std::make_unique<TLMMarkerList>();
  return FPrevMarkers.get();
}

void TCustomMainPtblLMData::Clear() {
  TCustomMultiPagePtblLMData::Clear();
  FreePrevMarkers();
}

// A transparent job reports no color, so the background color is not taken from the inherited
// lookup.
TColor TCustomMainPtblLMData::GetColor() {
  return Transparent ? clNone : TCustomMultiPagePtblLMData::GetColor();
}

// Once PrnSad has been filled from a printer, its resolutions are used for all formatting,
// whatever canvas is passed in. A device resolution of zero means it is not filled yet, and the
// inherited measurement is used.
void TCustomMainPtblLMData::GetSADForFormatting(TCanvas& Canvas, TLMScreenAndDevice& SaD) {
  if (PrnSad.ppiyDevice > 0) {
    SaD = PrnSad;
    return;
  }
  TCustomMultiPagePtblLMData::GetSADForFormatting(Canvas, SaD);
}

// When the first paragraph was cut off, its list number and level can no longer be read from the
// items, so the saved values are used. A negative list number means the paragraph was not in a
// list.
bool TCustomMainPtblLMData::GetFirstParaListNoAndLevel(int32_t& ListNo, int32_t& Level) {
  if (!State.Contains(lmstFirstParaAborted))
    return TCustomMultiPagePtblLMData::GetFirstParaListNoAndLevel(ListNo, Level);
  ListNo = FFirstParaListNo;
  Level = FFirstParaLevel;
  return ListNo >= 0;
}

TCanvas* TCustomMainPtblLMData::GetFormatCanvasEx(TCanvas* DefCanvas) {
  return FPrinterCanvas ? DefCanvas : TLumetraLMData::GetFormatCanvasEx(DefCanvas);
}

bool TCustomMainPtblLMData::IgnorePageBreaks() {
  auto* viewer = GetPrintableViewer();
  return viewer && viewer->Job.IgnorePageBreaks;
}

TLMBackground* TCustomMainPtblLMData::GetPageBackground() { return Control()->Background.get(); }

// The offset is subtracted from item positions, so subtracting the page margin and the document's
// top margin moves the text down by both. The first page moves further by StartAt, the height
// already used above the text. Margins follow GlobalPageNo, while the StartAt test uses PageNo.
int32_t TCustomMainPtblLMData::GetDrawOffsetY(int32_t PageNo, int32_t GlobalPageNo) {
  int32_t y = TCustomMultiPagePtblLMData::GetDrawOffsetY(PageNo, GlobalPageNo) -
              GetTmpMForPage(GlobalPageNo).Top - TmpTMPix;
  if (PageNo == 1) y -= GetFirstPageStartAt();
  return y;
}

int32_t TCustomMainPtblLMData::GetDrawOffsetY2(int32_t PageNo, int32_t GlobalPageNo) {
  int32_t y = TCustomMultiPagePtblLMData::GetDrawOffsetY2(PageNo, GlobalPageNo) -
              GetTmpMForPage(GlobalPageNo).Top - TmpTMPix;
  if (PageNo == 1) y -= GetFirstPageStartAt();
  return y;
}

void TCustomMainPtblLMData::PaintBeforeItems(TCanvas& Canvas, int32_t GlobalPageNo, bool Preview,
                                             bool, bool) {
  if (GlobalPageNo <= Pages->Count())
    DrawPageSidenotes(this, Canvas, GlobalPageNo, GlobalPageNo, Preview, lmpitBelowText, false);
}

// Draws what lies over the text: footnotes first, then the separator above the first footnote,
// then the sidenotes meant to be above the text. Page numbers outside the pagination draw nothing.
void TCustomMainPtblLMData::PaintAfterItems(TCanvas& Canvas, int32_t GlobalPageNo, bool Preview,
                                            bool) {
  if (GlobalPageNo < 1 || GlobalPageNo > Pages->Count()) return;
  TLMFootnoteRefList* notes = GetPage(GlobalPageNo)->FootnoteLMDataList.get();
  auto* viewer = GetPrintableViewer();
  if (notes && notes->Count() > 0) {
    const bool correction = viewer ? viewer->Job.PreviewCorrection : true;
    for (int i = 0; i < notes->Count(); ++i)
      if (ReferenceIsPrinted(notes->Get(i)))
        notes->Get(i)->DrawPage(1, GlobalPageNo, Canvas, Preview, correction);
    if (viewer && ReferenceIsPrinted(notes->Get(0)))
      viewer->DrawNoteSeparatorAbove(GlobalPageNo, notes->Get(0)->Top, Canvas, false);
  }
  DrawPageSidenotes(this, Canvas, GlobalPageNo, GlobalPageNo, Preview, lmpitAboveText, false);
}

// Whether the reference of a footnote lies in the printed item range.
bool TCustomMainPtblLMData::ReferenceIsPrinted(TLMFootnotePtblLMData* Note) {
  TCustomPrintableLMData* where = Note->FootnoteItemLMData;
  // A note whose reference can't be located counts as printed, so it is not lost from the page.
  if (!where || Note->FootnoteDItemNo < 0 || Note->FootnoteDItemNo >= where->DrawItems->Count())
    return true;
  // Item numbers inside a nested container such as a table cell are local to it. They are mapped
  // to the number of the top-level item holding them, because the printed range is given in
  // top-level numbers.
  const int32_t itemNo = where->DrawItems->Get(Note->FootnoteDItemNo)->ItemNo;
  TCustomLMData* source = where->GetSourceLMDataForPrinting();
  const int32_t rootNo = source ? source->GetAbsoluteRootItemNo(itemNo) : itemNo;
  int32_t minNo = 0, maxNo = -1;
  GetPrintableItemsRange(minNo, maxNo);
  return rootNo >= minNo && rootNo <= maxNo;
}

void TCustomMainPtblLMData::ValidatePageNo(int32_t PageNo) {
  if (PageNo <= 0 || PageNo > Pages->Count()) RaiseLMError(TLMMessage::InvalidPrintPage);
}

void TCustomMainPtblLMData::DrawPage(int32_t PageNo, int32_t GlobalPageNo, TCanvas& Canvas,
                                     bool Preview, bool Correction) {
  if (PageNo > 0)
    TCustomMultiPagePtblLMData::DrawPage(PageNo, GlobalPageNo, Canvas, Preview, Correction);
}

int32_t TCustomMainPtblLMData::GetFirstPageStartAt() {
  auto* viewer = GetPrintableViewer();
  return viewer ? viewer->Job.StartAt : 0;
}

void TCustomMainPtblLMData::SetLastPageEndAt(int32_t Value) {
  if (auto* viewer = GetPrintableViewer()) viewer->Job.EndAt = Value;
}

// With a single page, text starts at StartAt, so the end position must include that offset:
// StartAt 500 and a text end of 300 give 800. With more pages the last one starts at its own top
// and needs no change.
void TCustomMainPtblLMData::AdjustLastPageEndAt(int32_t PageCount) {
  auto* viewer = GetPrintableViewer();
  if (viewer && PageCount == 1) viewer->Job.EndAt += viewer->Job.StartAt;
}

// A negative MaxPrintedItemNo stands for "through the last item". For an empty document the
// maximum becomes -1, below the minimum, so the range holds nothing.
void TCustomMainPtblLMData::GetPrintableItemsRange(int32_t& MinItemNo, int32_t& MaxItemNo) {
  auto* viewer = GetPrintableViewer();
  MinItemNo = viewer ? viewer->Job.MinPrintedItemNo : 0;
  MaxItemNo = viewer ? viewer->Job.MaxPrintedItemNo : -1;
  if (MaxItemNo < 0) MaxItemNo = GetItemCount() - 1;
}

// ---- The main text with the printer's page and the job's margins ----

TPrintableLMData::TPrintableLMData(TCustomLumetra* Viewer) : TCustomMainPtblLMData(Viewer) {}

// Headers and footers were built with a pointer to this object as their parent, so they are
// destroyed here while it is still intact. A clip region still saved from painting is a GDI handle
// and has to be deleted by hand.
TPrintableLMData::~TPrintableLMData() {
  Footer.reset();
  Header.reset();
  FirstPageHeader.reset();
  FirstPageFooter.reset();
  EvenPagesHeader.reset();
  EvenPagesFooter.reset();
  if (Rgn) ::DeleteObject(Rgn);
}

// Makes this object print another viewer's document: the items are shared, and margins, style,
// color and text direction are copied to the internal control. The source viewer must outlive its
// use here, since only pointers to it are kept.
void TPrintableLMData::AssignSource(TCustomLumetra* Viewer) {
  FSourceViewer = Viewer;
  if (!Viewer) return;
  TCustomLumetra* own = Control();
  ShareItemsFrom(Viewer->LMData.get());
  FSource = Viewer->LMData.get();
  const bool skipping = State.Contains(lmstSkipFormatting);
  // Each setter below could otherwise trigger a reformat with half-copied settings. The earlier
  // state of the flag is remembered, so a caller that had already turned formatting off keeps it
  // off.
  State.Include(lmstSkipFormatting);
  TLMScopeExit leave([&] {
    if (!skipping) State.Exclude(lmstSkipFormatting);
  });
  own->SetLeftMargin(Viewer->GetLeftMargin());
  own->SetRightMargin(Viewer->GetRightMargin());
  // Vertical margins are zeroed on the control and kept separately because they repeat on each
  // page; left on the control they would apply to the document as a whole.
  own->SetTopMargin(0);
  own->SetBottomMargin(0);
  FTopMarginPix = Viewer->GetTopMargin();
  FBottomMarginPix = Viewer->GetBottomMargin();
  own->SetStyle(Viewer->GetStyle());
  own->SetColor(Viewer->GetColor());
  own->SetBiDiMode(Viewer->GetBiDiMode());
}

// Returns the address of the owning slot, so callers can replace the content as well as read it.
// The slot itself may hold null when that header or footer is not set.
std::unique_ptr<TLMHeaderFooterLMData>* TPrintableLMData::GetHeaderOrFooter(TLMHFType HFType,
                                                                            bool IsHeader) {
  switch (HFType) {
    case lmhftNormal:
      return IsHeader ? &Header : &Footer;
    case lmhftFirstPage:
      return IsHeader ? &FirstPageHeader : &FirstPageFooter;
    case lmhftEvenPages:
      return IsHeader ? &EvenPagesHeader : &EvenPagesFooter;
  }
  return nullptr;
}

// The old header or footer is destroyed first, so passing null simply removes it. The new one is
// not laid out here; that happens in PrepareDeviceMetrics on the next pagination.
void TPrintableLMData::SetHeaderOrFooter(TCustomLMData* LMData, TLMHFType HFType, bool IsHeader) {
  std::unique_ptr<TLMHeaderFooterLMData>* slot = GetHeaderOrFooter(HFType, IsHeader);
  if (!slot) return;
  slot->reset();
  if (!LMData) return;
  *slot = std::make_unique<TLMHeaderFooterLMData>(Control(), LMData, this);
  (*slot)->Kind = HFType;
  if (auto* formatted = dynamic_cast<TCustomLMFormattedData*>(LMData)) {
    (*slot)->FLeftMargin = formatted->GetLeftMargin();
    (*slot)->FRightMargin = formatted->GetRightMargin();
  }
}

void TPrintableLMData::ClearHeaderFooterSidenotes() {
  for (TLMHFType kind : AllKinds)
    for (bool isHeader : {true, false})
      if (auto& hf = *GetHeaderOrFooter(kind, isHeader)) hf->Sidenotes.reset();
}

TLMHeaderFooterLMData* TPrintableLMData::GetHeaderForPage(int32_t PageNo) {
  return GetHeaderOrFooter(GetPageKind(PageNo), true)->get();
}

TLMHeaderFooterLMData* TPrintableLMData::GetFooterForPage(int32_t PageNo) {
  return GetHeaderOrFooter(GetPageKind(PageNo), false)->get();
}

bool TPrintableLMData::IsFirstPageKind(int32_t PageNo) {
  auto* viewer = dynamic_cast<TPrintableLM*>(Control());
  return PageNo == 1 && viewer && viewer->FTitlePage;
}

bool TPrintableLMData::IsEvenPageKind(int32_t PageNo) {
  auto* viewer = dynamic_cast<TPrintableLM*>(Control());
  return viewer && viewer->FFacingPages && PageNo % 2 == 0;
}

int32_t TPrintableLMData::GetPageWidth() { return Printer().GetPageWidth(); }
int32_t TPrintableLMData::GetPageHeight() { return Printer().GetPageHeight(); }

// The platform printer raises when there is none; for pagination that is no canvas.
TCanvas* TPrintableLMData::InitPrinterCanvas() {
  TLMStyle* style = GetLMStyle();
  if (!style) return nullptr;
  try {
    return style->GetGraphicInterface().CreatePrinterCanvas();
  } catch (const EPrinter&) {
    return nullptr;
  }
}

void TPrintableLMData::DonePrinterCanvas(TCanvas* Canvas) {
  if (GetLMStyle()) delete Canvas;
}

TCustomLMData* TPrintableLMData::GetSourceLMDataForPrintingEx() {
  return FSourceViewer ? FSourceViewer->LMData.get() : this;
}

TLMMarkerList* TPrintableLMData::GetMarkers(bool AllowCreate) {
  return FSourceViewer ? FSourceViewer->LMData->GetMarkers(AllowCreate)
                       : TCustomMainPtblLMData::GetMarkers(AllowCreate);
}

void TPrintableLMData::DoFormattingProgress(int32_t PageCompleted, TLMPrintingStep Step) {
  auto* viewer = GetPrintableViewer();
  if (viewer && viewer->Job.OnFormatting) viewer->Job.OnFormatting(viewer, PageCompleted, Step);
}

// With mirrored margins, even pages start at the mirrored left margin. Only the left edge moves;
// the width stays the same because the two side margins just change places.
int32_t TPrintableLMData::GetPrintableAreaLeft(int32_t PageNo) {
  auto* viewer = dynamic_cast<TPrintableLM*>(Control());
  if (viewer && viewer->FMirrorMargins && PageNo % 2 == 0) return TmpLMMir;
  return GetTmpMForPage(PageNo).Left;
}

// Computes the page geometry in a fixed order: unprintable edges, margins, headers, footers,
// content heights, control size, then sidenotes. Each step reads results of the ones before it, so
// they can't be reordered freely.
void TPrintableLMData::PrepareDeviceMetrics() {
  TCustomMainPtblLMData::PrepareDeviceMetrics();
  TCanvas& canvas = *FPrinterCanvas;
  canvas.GetFont().SetPixelsPerInch(PrnSad.ppiyDevice);
  TLMGraphicInterface& gi = GetLMStyle()->GetGraphicInterface();
  const int32_t dpiY = gi.GetDeviceCaps(canvas, LOGPIXELSY);
  const int32_t dpiX = gi.GetDeviceCaps(canvas, LOGPIXELSX);
  const int64_t W = GetPageWidth(), H = GetPageHeight();
  auto* viewer = dynamic_cast<TPrintableLM*>(Control());
  const TLMUnits units = viewer ? viewer->FUnits : TLMUnits::lmuMillimeters;
  const auto px = [&](TLMLength v, int32_t dpi) -> int64_t {
    return LengthToPixels(v, units, dpi);
  };
  TLMUnitsRect none;
  const TLMUnitsRect& margins = viewer && viewer->FMargins ? *viewer->FMargins : none;

  // PhysM holds the paper edges the printer can't reach. The right and bottom ones are what
  // remains: paper 5100 wide, printable width 4900 and left offset 100 leave 100 on the right.
  PhysM.Left = gi.GetDeviceCaps(canvas, PHYSICALOFFSETX);
  PhysM.Top = gi.GetDeviceCaps(canvas, PHYSICALOFFSETY);
  PhysM.Right = Sat(gi.GetDeviceCaps(canvas, PHYSICALWIDTH) - (W + PhysM.Left));
  PhysM.Bottom = Sat(gi.GetDeviceCaps(canvas, PHYSICALHEIGHT) - (H + PhysM.Top));

  // Margins are set from the paper edge, but drawing coordinates start at the printable area, so
  // the unprintable strip is subtracted. A 300 pixel margin with a 100 pixel strip becomes 200; a
  // margin smaller than the strip becomes negative.
  TmpMNormal = Rect(Sat(px(margins.GetLeft(), dpiX) - PhysM.Left),
                    Sat(px(margins.GetTop(), dpiY) - PhysM.Top),
                    Sat(px(margins.GetRight(), dpiX) - PhysM.Right),
                    Sat(px(margins.GetBottom(), dpiY) - PhysM.Bottom));
  TmpLMMir = Sat(px(margins.GetRight(), dpiX) - PhysM.Left);
  const TLMFixMarginsMode fix = viewer ? viewer->Job.FixMarginsMode : lmfmmAutoCorrect;
  if (fix == lmfmmAutoCorrect) {
    TRect& M = TmpMNormal;
    // A left margin inside the unprintable strip is moved to zero and the shift is taken from the
    // right margin, which keeps the text width. Left -20 and right 100 become 0 and 80, both
    // adding up to 80. The top and bottom margins work the same way.
    if (M.Left < 0) {
      M.Right = Sat(int64_t{M.Right} + M.Left);
      M.Left = 0;
    }
    if (M.Top < 0) {
      M.Bottom = Sat(int64_t{M.Bottom} + M.Top);
      M.Top = 0;
    }
    M.Right = std::max(M.Right, 0);
    M.Bottom = std::max(M.Bottom, 0);
    TmpLMMir = std::max(TmpLMMir, 0);
  }
  // Copied after the correction and before headers and footers are placed, so each kind starts
  // from the same margins and then grows only by its own header and footer.
  TmpMFirstPage = TmpMNormal;
  TmpMEvenPages = TmpMNormal;

  const auto place = [&](TLMHeaderFooterLMData& hf, const TRect& M) {
    hf.Left = M.Left;
    hf.Width = Sat(W - (int64_t{M.Left} + M.Right));
    hf.Height = 1;
    if (hf.Width < 1) {
      // No room to lay it out: it shows nothing and takes no room.
      hf.ClearTemporal();
      hf.DocumentHeight = 0;
      return;
    }
    // Layout at the final width gives DocumentHeight, which the loops below need to work out how
    // much room to reserve.
    hf.Format(false, false);
  };
  for (TLMHFType kind : AllKinds) {
    TLMHeaderFooterLMData* header = GetHeaderOrFooter(kind, true)->get();
    if (!header) continue;
    TRect& M = GetTmpM(kind);
    header->Top = Sat(std::max<int64_t>(px(HeaderY, dpiY) - PhysM.Top, 0));
    place(*header, M);
    const int64_t bottom = int64_t{header->Top} + header->DocumentHeight;
    // The top margin grows only if the header reaches below it: a header at 50 that is 200 high
    // ends at 250, so a margin of 180 becomes 250 while one of 400 stays.
    if (M.Top < bottom) M.Top = Sat(bottom);
  }
  for (TLMHFType kind : AllKinds) {
    TLMHeaderFooterLMData* footer = GetHeaderOrFooter(kind, false)->get();
    if (!footer) continue;
    TRect& M = GetTmpM(kind);
    // The footer's position depends on its height, which is known only after layout, so it is laid
    // out at zero and moved afterwards.
    footer->Top = 0;
    place(*footer, M);
    // The distance from the bottom of the printable area to the footer's top. With FooterY 150, a
    // strip of 50 and a height of 200 this is 300, so on a 3000 pixel page the footer starts at
    // 2700 and the bottom margin is at least 300.
    const int64_t h = px(FooterY, dpiY) - PhysM.Bottom + footer->DocumentHeight;
    footer->Top = Sat(H - h);
    if (M.Bottom < h) M.Bottom = Sat(h);
  }
  ContentHeightNormal = Sat(H - (int64_t{TmpMNormal.Top} + TmpMNormal.Bottom));
  ContentHeightFirstPage = Sat(H - (int64_t{TmpMFirstPage.Top} + TmpMFirstPage.Bottom));
  ContentHeightEvenPages = Sat(H - (int64_t{TmpMEvenPages.Top} + TmpMEvenPages.Bottom));
  {
    const bool skipping = State.Contains(lmstSkipFormatting);
    State.Include(lmstSkipFormatting);
    TLMScopeExit leave([&] {
      if (!skipping) State.Exclude(lmstSkipFormatting);
    });
    TCustomLumetra* own = Control();
    // The normal margins give the width for all page kinds, since headers and footers change only
    // the top and bottom ones. Formatting is held back while resizing because InitFormatPages
    // formats explicitly afterwards.
    own->SetBounds(own->GetLeft(), own->GetTop(),
                   Sat(std::max<int64_t>(W - (int64_t{TmpMNormal.Left} + TmpMNormal.Right), 0)),
                   std::max(ContentHeightNormal, 0));
  }
  for (TLMHFType kind : AllKinds)
    for (bool isHeader : {true, false})
      if (TLMHeaderFooterLMData* hf = GetHeaderOrFooter(kind, isHeader)->get()) {
        // Sidenotes are rebuilt from scratch on each pass, after all header and footer positions
        // and content heights are final.
        hf->Sidenotes.reset();
        PlaceSidenotesOnPages(hf, this, kind);
      }
}

void TPrintableLMData::DrawHeaderOrFooter(TLMHeaderFooterLMData* HF, TCanvas& Canvas,
                                          int32_t PageNo, bool Preview, bool Correction,
                                          bool PostFormat) {
  if (!HF) return;
  // Set again for each page because the same header object is drawn on many pages, and with
  // mirrored margins its left edge differs between odd and even ones.
  HF->Left = GetPrintableAreaLeft(PageNo);
  DrawPageSidenotes(HF, Canvas, 1, PageNo, Preview, lmpitBelowText, true);
  if (PostFormat) HF->PostFormat(PageNo);
  HF->DrawPage(1, PageNo, Canvas, Preview, Correction);
  DrawPageSidenotes(HF, Canvas, 1, PageNo, Preview, lmpitAboveText, true);
}

// Gives the rectangles passed to the page events. PageRect starts at zero and is rebuilt by adding
// the margins to the text area; PrintAreaRect is the text area alone, shifted on mirrored pages.
void TPrintableLMData::PageRects(int32_t PageNo, TRect& PageRect, TRect& PrintAreaRect) {
  const TRect& M = GetTmpMForPage(PageNo);
  const int32_t content = GetContentHeightForPage(PageNo);
  PrintAreaRect =
      Bounds(GetPrintableAreaLeft(PageNo), GetPrintableAreaTop(PageNo), GetWidth(), content);
  PageRect = Rect(0, 0, Sat(int64_t{M.Left} + M.Right + GetWidth()),
                  Sat(int64_t{M.Top} + M.Bottom + content));
}

void TPrintableLMData::PaintBeforeItems(TCanvas& Canvas, int32_t GlobalPageNo, bool Preview,
                                        bool Correction, bool FirstItemPrintable) {
  auto* viewer = GetPrintableViewer();
  TRect pageRect, areaRect;
  PageRects(GlobalPageNo, pageRect, areaRect);
  if (viewer && viewer->Job.OnPagePrepaint)
    viewer->Job.OnPagePrepaint(viewer->Job.Component ? viewer->Job.Component : viewer, GlobalPageNo,
                               Canvas, Preview, pageRect, areaRect);
  // Headers, footers and the sidenotes below the text are drawn before clipping is set, because
  // they may lie outside the text area and would be cut off.
  if (FirstItemPrintable) {
    DrawHeaderOrFooter(GetHeaderForPage(GlobalPageNo), Canvas, GlobalPageNo, Preview, Correction,
                       true);
    DrawHeaderOrFooter(GetFooterForPage(GlobalPageNo), Canvas, GlobalPageNo, Preview, Correction,
                       false);
  }
  TCustomMainPtblLMData::PaintBeforeItems(Canvas, GlobalPageNo, Preview, Correction,
                                          FirstItemPrintable);
  if (viewer && viewer->Job.ClipMargins) {
    // Any region saved earlier is put back first; otherwise the call below would overwrite Rgn and
    // lose it.
    RestoreClip(Canvas);
    GetLMStyle()->GetGraphicInterface().IntersectClipRectEx(
        Canvas, areaRect.Left, areaRect.Top, areaRect.Right, areaRect.Bottom, Rgn, RgnValid);
    FClipCanvas = &Canvas;
  }
}

void TPrintableLMData::PaintAfterItems(TCanvas& Canvas, int32_t GlobalPageNo, bool Preview,
                                       bool LastItemPrintable) {
  // Clipping ends before footnotes and upper sidenotes are drawn, so only the text itself is
  // confined to the text area.
  RestoreClip(Canvas);
  auto* viewer = GetPrintableViewer();
  const auto post = [&] {
    if (!LastItemPrintable || !viewer || !viewer->Job.OnPagePostpaint) return;
    TRect pageRect, areaRect;
    PageRects(GlobalPageNo, pageRect, areaRect);
    viewer->Job.OnPagePostpaint(viewer->Job.Component ? viewer->Job.Component : viewer,
                                GlobalPageNo, Canvas, Preview, pageRect, areaRect);
  };
  try {
    TCustomMainPtblLMData::PaintAfterItems(Canvas, GlobalPageNo, Preview, LastItemPrintable);
  } catch (...) {
    // The post-paint event is still raised when drawing the notes fails, so a handler that pairs
    // it with the pre-paint event is not left half done.
    post();
    throw;
  }
  post();
}

void TPrintableLMData::RestoreClip(TCanvas& Canvas) {
  if (!Rgn) return;
  TCanvas& canvas = FClipCanvas ? *FClipCanvas : Canvas;
  // The fields are cleared before the region is restored, so a second call, such as the one on
  // leaving DrawPage, finds nothing to do. The canvas that was clipped takes precedence over the
  // one passed in.
  HRGN rgn = Rgn;
  const bool valid = RgnValid;
  Rgn = nullptr;
  RgnValid = false;
  FClipCanvas = nullptr;
  if (TLMStyle* style = GetLMStyle())
    style->GetGraphicInterface().RestoreClipRgn(canvas, rgn, valid);
  else
    ::DeleteObject(rgn);
}

// A page whose items raise leaves neither the canvas clipped nor the saved region behind.
void TPrintableLMData::DrawPage(int32_t PageNo, int32_t GlobalPageNo, TCanvas& Canvas, bool Preview,
                                bool Correction) {
  // On a normal page PaintAfterItems has already restored the clip and this does nothing; it
  // matters when an exception skips that step.
  TLMScopeExit restore([&] { RestoreClip(Canvas); });
  TCustomMainPtblLMData::DrawPage(PageNo, GlobalPageNo, Canvas, Preview, Correction);
}

// ---- Headers and footers ----

TLMHeaderFooterLMData::TLMHeaderFooterLMData(TCustomLumetra* Viewer,
                                             TCustomLMData* SourceDataForPrinting,
                                             TCustomPrintableLMData* ParentPrintData)
    : TRectPtblLMData(Viewer, SourceDataForPrinting, ParentPrintData) {
  // With no color of its own, a header or footer does not paint a background over what is already
  // on the page.
  FColor = clNone;
}

TLMHeaderFooterLMData::~TLMHeaderFooterLMData() { Sidenotes.reset(); }

// A header or footer is laid out as a single page, so its sidenotes exist only under page number
// 1, whichever page of the job is being drawn.
TLMSidenoteList* TLMHeaderFooterLMData::GetSidenoteList(int32_t PageNo) {
  return PageNo == 1 ? Sidenotes.get() : nullptr;
}

}  // namespace lectara
