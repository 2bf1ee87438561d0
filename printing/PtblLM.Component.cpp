// The print component: the owner of a print job's hidden viewer, with margins in any unit,
// headers and footers, pagination, previews and printing.
#include <cmath>

#include "document/CLMData.LayoutInfo.h"
#include "document/LMDocParams.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMScopeExit.h"
#include "platform/Filer.h"
#include "printing/PtblLM.h"
#include "styles/LMGrIn.h"
#include "styles/LMStyle.h"

namespace lectara {

TClass TCustomLMPrint::StaticClass() {
  using C = TCustomLMPrint;
  using P = TPublished<C>;
  // The last value of each entry agrees with what the constructor puts into the job, for example
  // -1 for MaxPrintedItemNo and 1 for PageNoFromNumber, so a change to one side needs the same
  // change to the other. The table is a function-local static: it is built on the first call and
  // its address stays valid.
  static const TMetaClass meta = TMetaClass::Make<C, TComponent>(
      "TCustomLMPrint",
      {P::Bool("PreviewCorrection", &C::GetPreviewCorrection, &C::SetPreviewCorrection, true),
       P::Int("MinPrintedItemNo", &C::GetMinPrintedItemNo, &C::SetMinPrintedItemNo, 0),
       P::Int("MaxPrintedItemNo", &C::GetMaxPrintedItemNo, &C::SetMaxPrintedItemNo, -1),
       P::Bool("IgnorePageBreaks", &C::GetIgnorePageBreaks, &C::SetIgnorePageBreaks, false),
       P::Int("PageNoFromNumber", &C::GetPageNoFromNumber, &C::SetPageNoFromNumber, 1),
       P::Bool("MetafileCompatibility", &C::GetMetafileCompatibility,
               &C::SetMetafileCompatibility, false),
       P::Bool("TransparentBackground", &C::GetTransparentBackground,
               &C::SetTransparentBackground, false),
       P::Enum("ColorMode", &C::GetColorMode, &C::SetColorMode, lmcmPrinterColor)});
  return &meta;
}

TClass TLMPrint::StaticClass() {
  using C = TLMPrint;
  using P = TPublished<C>;
  // Margins is published as an object: the lambda hands out the address of the viewer's own
  // rectangle, and no setter goes with it. The lengths here are plain numbers that get their
  // meaning from Units.
  static const TMetaClass meta = TMetaClass::Make<C, TCustomLMPrint>(
      "TLMPrint",
      {P::Bool("ClipMargins", &C::GetClipMargins, &C::SetClipMargins, false),
       P::Enum("FixMarginsMode", &C::GetFixMarginsMode, &C::SetFixMarginsMode, lmfmmAutoCorrect),
       P::Object("Margins", [](const C& c) -> TPersistent* { return &c.Margins(); }),
       P::Float("FooterY", &C::GetFooterY, &C::SetFooterY, 10),
       P::Float("HeaderY", &C::GetHeaderY, &C::SetHeaderY, 10),
       P::Enum("Units", &C::GetUnits, &C::SetUnits, TLMUnits::lmuMillimeters),
       P::Bool("MirrorMargins", &C::GetMirrorMargins, &C::SetMirrorMargins, false),
       P::Bool("FacingPages", &C::GetFacingPages, &C::SetFacingPages, false),
       P::Bool("TitlePage", &C::GetTitlePage, &C::SetTitlePage, false)});
  return &meta;
}

// ---- Control images ----

bool TCustomPrintableLM::GetControlImage(TControl& Control, std::unique_ptr<TBitmap>& Image) {
  // The back pointer is set by the constructor of TCustomLMPrint. A viewer without such a
  // component, or a component without a handler, answers false and leaves Image as it was.
  auto* component = dynamic_cast<TCustomLMPrint*>(Job.Component);
  if (!component || !component->OnPrintComponent) return false;
  // Image is emptied before the handler runs, so true means that the handler was asked, not that
  // it supplied a picture: one that does nothing leaves a null Image.
  Image.reset();
  component->OnPrintComponent(component, &Control, Image);
  return true;
}

void InstallControlImagePrinter() {
  // For a viewer that is not a printable one the cast gives null, so callers of the hook must be
  // ready for that.
  LMControlImagePrinterOf = [](TLMScroller* Viewer) -> ILMControlImagePrinter* {
    return dynamic_cast<TCustomPrintableLM*>(Viewer);
  };
}

// ---- TCustomLMPrint ----

TCustomLMPrint::TCustomLMPrint(TComponent* AOwner, std::unique_ptr<TCustomPrintableLM> Viewer)
    : TComponent(AOwner), lm(std::move(Viewer)) {
  // GetControlImage finds its way from the viewer to the component's events through this pointer.
  lm->Job.Component = this;
  lm->Job.MinPrintedItemNo = 0;
  // -1 stands for no upper limit: LastPageNo looks at this value only when it is 0 or more.
  lm->Job.MaxPrintedItemNo = -1;
  lm->Job.PageNoFromNumber = 1;
  lm->Job.PreviewCorrection = true;
  lm->MainData().ColorMode = lmcmPrinterColor;
}

TCustomLMPrint::~TCustomLMPrint() {
  Destroying();
  // The viewer is freed here rather than with the members, because its job points back to this
  // component, which is still whole at this point.
  lm.reset();
}

int32_t TCustomLMPrint::GetDispPageNo(int32_t PageNo) const {
  // Page 1 carries the number PageNoFromNumber: with 5, page 1 shows 5 and page 3 shows 3 + 5 - 1
  // = 7. The sum is made in 64 bits and saturated, so extreme start numbers do not wrap.
  return SaturateToInt32(int64_t{PageNo} + GetPageNoFromNumber() - 1);
}

// Gives -1 when the main data finds no page for the position; the local page, count and owning
// data that the search also yields are dropped.
int32_t TCustomLMPrint::GetPageNo(TCustomLMData* LMData, int32_t ItemNo,
                                  int32_t OffsetInItem) const {
  TCustomMainPtblLMData& M = lm->MainData();
  int32_t page = -1, local = 0, count = 0;
  TCustomPrintableLMData* where = nullptr;
  if (!M.GetPageNo(LMData, ItemNo, OffsetInItem, M.GetSourceLMDataForPrintingEx(), page, local,
                   count, where))
    return -1;
  return page;
}

void TCustomLMPrint::GetFirstItemOnPage(int32_t PageNo, int32_t& ItemNo,
                                        int32_t& OffsetInItem) const {
  int32_t extra = -1;
  GetFirstItemOnPageEx(PageNo, ItemNo, OffsetInItem, extra);
}

void TCustomLMPrint::GetFirstItemOnPageEx(int32_t PageNo, int32_t& ItemNo, int32_t& OffsetInItem,
                                          int32_t& ExtraData) const {
  TCustomMainPtblLMData& M = lm->MainData();
  // Pages count from 1. Any other number, and every number before the first pagination, gives -1
  // in all three results.
  if (PageNo >= 1 && PageNo <= M.Pages->Count()) {
    M.GetFirstItemOnPageEx(PageNo, ItemNo, OffsetInItem, ExtraData);
    return;
  }
  ItemNo = OffsetInItem = ExtraData = -1;
}

bool TCustomLMPrint::IsComplexSoftPageBreak(int32_t PageNo) const {
  TCustomMainPtblLMData& M = lm->MainData();
  // The range test must stay in front: the short circuit keeps a page number without a page away
  // from the main data.
  return PageNo >= 1 && PageNo <= M.Pages->Count() && M.IsComplexSoftPageBreak(PageNo);
}

void TCustomLMPrint::AssignComplexSoftPageBreakToItem(int32_t PageNo,
                                                      TCustomLMFormattedData* LMData) const {
  TCustomMainPtblLMData& M = lm->MainData();
  if (PageNo >= 1 && PageNo <= M.Pages->Count())
    M.AssignComplexSoftPageBreakToItem(PageNo, LMData);
}

bool TCustomLMPrint::SavePageAsLMF(TStream& Stream, int32_t PageNo) {
  // The layout is owned here and lives until the save returns; the main data gets a plain pointer
  // to it.
  std::unique_ptr<TLMLayoutInfo> layout = lm->CreateLayoutInfo();
  return lm->MainData().SavePageAsLMF(Stream, PageNo, lm->GetColor(),
                                      &lm->GetBackgroundObject(), layout.get());
}

bool TCustomLMPrint::SaveFromPageAsLMF(TStream& Stream, int32_t FirstPageNo) {
  std::unique_ptr<TLMLayoutInfo> layout = lm->CreateLayoutInfo();
  return lm->MainData().SaveFromPageAsLMF(Stream, FirstPageNo, lm->GetColor(),
                                          &lm->GetBackgroundObject(), layout.get());
}

void TCustomLMPrint::GetMinimalMargins(TRect& MarginsRect, bool ScreenResolution) const {
  TCustomMainPtblLMData& M = lm->MainData();
  // PhysM is in printer pixels. With ScreenResolution the left and right sides are converted by
  // the horizontal resolution and the top and bottom by the vertical one, since the two may differ
  // on a printer.
  MarginsRect = M.PhysM;
  if (!ScreenResolution) return;
  MarginsRect.Left = DeviceToScreenX(MarginsRect.Left, M.PrnSad);
  MarginsRect.Right = DeviceToScreenX(MarginsRect.Right, M.PrnSad);
  MarginsRect.Top = DeviceToScreenY(MarginsRect.Top, M.PrnSad);
  MarginsRect.Bottom = DeviceToScreenY(MarginsRect.Bottom, M.PrnSad);
}

int32_t TCustomLMPrint::Preview100PercentWidth() const {
  TCustomMainPtblLMData& M = lm->MainData();
  // The viewer's width is the page without its margins, in printer pixels, so both margins are
  // added before the sum is converted to screen pixels. Adding first also means that rounding
  // happens once.
  return DeviceToScreenX(SaturateToInt32(int64_t{lm->GetWidth()} + M.TmpMNormal.Left +
                                         M.TmpMNormal.Right),
                         M.PrnSad);
}

int32_t TCustomLMPrint::Preview100PercentHeight() const {
  TCustomMainPtblLMData& M = lm->MainData();
  return DeviceToScreenY(SaturateToInt32(int64_t{lm->GetHeight()} + M.TmpMNormal.Top +
                                         M.TmpMNormal.Bottom),
                         M.PrnSad);
}

void TCustomLMPrint::DrawPreview(int32_t pgNo, TCanvas& Canvas, const TRect& PageRect) {
  if (!lm->GetStyle()) return;
  HDC dc = Canvas.GetHandle();
  const int oldMode = ::GetMapMode(dc);
  // The white fill is done only in MM_TEXT, where PageRect is in plain pixels. It has to come
  // before the mapping below, under which the same numbers would mean printer pixels.
  if (oldMode == MM_TEXT) {
    Canvas.GetBrush().SetColor(0xFFFFFF);
    Canvas.GetPen().SetColor(0xFFFFFF);
    Canvas.FillRect(PageRect);
  }
  TCustomMainPtblLMData& M = lm->MainData();
  // One logical unit becomes one printer pixel: the window extent is the whole page with margins
  // and the viewport is PageRect, so a page is drawn with the coordinates used for printing and
  // GDI scales it. The mapping mode is set first because MM_TEXT ignores new extents. The old
  // values are kept for the guard below.
  SIZE oldWindowExt{}, oldViewportExt{};
  POINT oldViewportOrg{};
  ::SetMapMode(dc, MM_ANISOTROPIC);
  ::SetWindowExtEx(
      dc, SaturateToInt32(int64_t{lm->GetWidth()} + M.TmpMNormal.Left + M.TmpMNormal.Right),
      SaturateToInt32(int64_t{lm->GetHeight()} + M.TmpMNormal.Top + M.TmpMNormal.Bottom),
      &oldWindowExt);
  ::SetViewportExtEx(dc, PageRect.Right - PageRect.Left, PageRect.Bottom - PageRect.Top,
                     &oldViewportExt);
  ::SetViewportOrgEx(dc, PageRect.Left, PageRect.Top, &oldViewportOrg);
  TFont& font = Canvas.GetFont();
  const int oldPpi = font.GetPixelsPerInch();
  // Font sizes must be worked out at the printer's vertical resolution, as the logical units are
  // printer pixels now; at screen resolution the text would come out too small for its layout on a
  // finer printer.
  font.SetPixelsPerInch(M.PrnSad.ppiyDevice);
  // The guard also runs when drawing throws. The mapping mode is put back last, since the extents
  // can be set only while the anisotropic mode is still in force.
  TLMScopeExit restore([&] {
    font.SetPixelsPerInch(oldPpi);
    ::SetViewportOrgEx(dc, oldViewportOrg.x, oldViewportOrg.y, nullptr);
    ::SetViewportExtEx(dc, oldViewportExt.cx, oldViewportExt.cy, nullptr);
    ::SetWindowExtEx(dc, oldWindowExt.cx, oldWindowExt.cy, nullptr);
    ::SetMapMode(dc, oldMode);
  });
  // A number without a page leaves the canvas without page contents. The mapping is undone in
  // either case.
  if (pgNo >= 1 && pgNo <= PagesCount())
    lm->DrawPage(pgNo, Canvas, true, GetPreviewCorrection());
}

void TCustomLMPrint::DrawMarginsRect(TCanvas& Canvas, const TRect& PageRect, int32_t PageNo) {
  TLMStyle* style = lm->GetStyle();
  TCustomMainPtblLMData& M = lm->MainData();
  if (!style) return;
  // The margins are those of this very page, which can differ from TmpMNormal, for instance when
  // they are mirrored.
  const TRect& m = M.GetTmpMForPage(PageNo);
  const int64_t W = lm->GetWidth();
  const int64_t H = M.GetContentHeightForPage(PageNo);
  const int64_t L = M.GetPrintableAreaLeft(PageNo);
  const int64_t pageW = W + m.Left + m.Right, pageH = H + m.Top + m.Bottom;
  // Before the first pagination there is no page to scale to (the divisors are 0).
  if (pageW <= 0 || pageH <= 0) return;
  const int64_t w = PageRect.Right - PageRect.Left, h = PageRect.Bottom - PageRect.Top;
  // Scales a length a from a page of size c to a target of size b, rounded to the nearest pixel.
  // With W = 4000 and margins of 400 the page is 4800 wide; on a PageRect of 600 the left edge is
  // 400 * 600 / 4800 = 50 and the right one 4400 * 600 / 4800 = 550. Each edge is scaled from the
  // page's origin, so rounding errors do not add up.
  const auto share = [](int64_t a, int64_t b, int64_t c) {
    return SaturateToInt32(static_cast<int64_t>(std::llround(static_cast<double>(a) * b / c)));
  };
  style->GetGraphicInterface().Rectangle(
      Canvas, PageRect.Left + share(L, w, pageW), PageRect.Top + share(m.Top, h, pageH),
      PageRect.Left + share(L + W, w, pageW), PageRect.Top + share(H + m.Top, h, pageH));
}

void TCustomLMPrint::Clear() {
  lm->LMData->Clear();
  // PagesCount adds the endnote pages as long as their list exists, so the lists must go together
  // with the contents.
  lm->FreeNotesLists();
  Ready = false;
}

// ---- TLMPrint ----

TLMPrint::TLMPrint(TComponent* AOwner) : TCustomLMPrint(AOwner, std::make_unique<TPrintableLM>()) {
  // The units come first, so that the 20 below means millimetres.
  SetUnits(TLMUnits::lmuMillimeters);
  Margins().SetAll(20);
  BindEvents();
}

TLMPrint::~TLMPrint() { Destroying(); }

// The job raises the component's events, so that handlers set after construction are seen.
void TLMPrint::BindEvents() {
  TLMPrintJobSettings& job = lm->Job;
  // The two progress events pass on the sender they were raised with, which is the viewer when
  // DoPrinting raises them. The two paint events further down name this component instead.
  job.OnFormatting = [this](TObject* s, int32_t p, TLMPrintingStep st) {
    if (OnFormatting) OnFormatting(s, p, st);
  };
  job.OnSendingToPrinter = [this](TObject* s, int32_t p, TLMPrintingStep st) {
    if (OnSendingToPrinter) OnSendingToPrinter(s, p, st);
  };
  job.OnPagePrepaint = [this](TObject*, int32_t p, TCanvas& c, bool pv, const TRect& pr,
                              const TRect& ar) {
    if (!OnPagePrepaint) return;
    // The handler works on copies, so changes it makes to the rectangles do not reach the job.
    TRect page = pr, area = ar;
    OnPagePrepaint(this, p, c, pv, page, area);
  };
  job.OnPagePostpaint = [this](TObject*, int32_t p, TCanvas& c, bool pv, const TRect& pr,
                               const TRect& ar) {
    if (!OnPagePostpaint) return;
    TRect page = pr, area = ar;
    OnPagePostpaint(this, p, c, pv, page, area);
  };
}

int32_t TLMPrint::LengthMM(TLMLength Value) const {
  // nearbyint follows the current rounding mode, by default to nearest with halves to even: 12.7
  // gives 13 and 12.5 gives 12. The clamp is needed because casting a double outside the int32
  // range is undefined.
  const double mm = std::nearbyint(ConvertLength(Value, GetUnits(), TLMUnits::lmuMillimeters));
  return static_cast<int32_t>(std::clamp(mm, -2147483648.0, 2147483647.0));
}

TLMLength TLMPrint::MMLength(int32_t Value) const {
  // Nothing is rounded here, so the stored length keeps its fraction in the component's units.
  return ConvertLength(Value, TLMUnits::lmuMillimeters, GetUnits());
}

int32_t TLMPrint::GetLeftMarginMM() const { return LengthMM(Margins().GetLeft()); }
void TLMPrint::SetLeftMarginMM(int32_t v) { Margins().SetLeft(MMLength(v)); }
int32_t TLMPrint::GetRightMarginMM() const { return LengthMM(Margins().GetRight()); }
void TLMPrint::SetRightMarginMM(int32_t v) { Margins().SetRight(MMLength(v)); }
int32_t TLMPrint::GetTopMarginMM() const { return LengthMM(Margins().GetTop()); }
void TLMPrint::SetTopMarginMM(int32_t v) { Margins().SetTop(MMLength(v)); }
int32_t TLMPrint::GetBottomMarginMM() const { return LengthMM(Margins().GetBottom()); }
void TLMPrint::SetBottomMarginMM(int32_t v) { Margins().SetBottom(MMLength(v)); }
int32_t TLMPrint::GetHeaderYMM() const { return LengthMM(GetHeaderY()); }
void TLMPrint::SetHeaderYMM(int32_t v) { SetHeaderY(MMLength(v)); }
int32_t TLMPrint::GetFooterYMM() const { return LengthMM(GetFooterY()); }
void TLMPrint::SetFooterYMM(int32_t v) { SetFooterY(MMLength(v)); }

void TLMPrint::AssignSource(TCustomLumetra* PrintMe) {
  // The source is kept as a plain pointer and not owned. It must stay alive until Clear or another
  // AssignSource replaces it, as FormatPages calls into it.
  FPrintMe = PrintMe;
  PrintData().AssignSource(PrintMe);
  if (!PrintMe) return;
  TLumetraLMData& data = PrintData();
  // The flag is held while the background setters run. It is taken away again only if it was clear
  // on entry, so a caller that had set it already keeps it, also when a setter throws.
  const bool skipping = data.State.Contains(lmstSkipFormatting);
  data.State.Include(lmstSkipFormatting);
  TLMScopeExit leave([&] {
    if (!skipping) data.State.Exclude(lmstSkipFormatting);
  });
  lm->SetBackgroundBitmap(PrintMe->GetBackgroundBitmap());
  lm->SetBackgroundStyle(PrintMe->GetBackgroundStyle());
}

void TLMPrint::AssignDocParameters(const TLMDocParameters& DocParameters) {
  const TLMUnits from = DocParameters.GetUnits(), to = GetUnits();
  // The lengths are converted into the units this component has now; Units itself is not taken
  // over from the parameters.
  const auto c = [&](TLMLength v) { return ConvertLength(v, from, to); };
  Margins().SetLeft(c(DocParameters.GetLeftMargin()));
  Margins().SetRight(c(DocParameters.GetRightMargin()));
  Margins().SetTop(c(DocParameters.GetTopMargin()));
  Margins().SetBottom(c(DocParameters.GetBottomMargin()));
  SetHeaderY(c(DocParameters.GetHeaderY()));
  SetFooterY(c(DocParameters.GetFooterY()));
  SetMirrorMargins(DocParameters.GetMirrorMargins());
  SetFacingPages(DocParameters.GetFacingPages());
  SetTitlePage(DocParameters.GetTitlePage());
}

void TLMPrint::SetHeader(TCustomLMData* LMData, TLMHFType HeaderType) {
  // Headers and footers share one setter in the print data; the last argument is true for a header
  // and false for a footer.
  PrintData().SetHeaderOrFooter(LMData, HeaderType, true);
}

void TLMPrint::SetFooter(TCustomLMData* LMData, TLMHFType FooterType) {
  PrintData().SetHeaderOrFooter(LMData, FooterType, false);
}

int32_t TLMPrint::FormatPages(TLMDisplayOptions) {
  if (FPrintMe) FPrintMe->LMData->DoBeforeSaving();
  // The number runs from 0 to 9999 and then starts again at 0, so two paginations in a row have
  // different numbers.
  FormattingID = FormattingID >= 9999 ? 0 : FormattingID + 1;
  const int32_t pages = lm->PaginateJob();
  // A pagination without a printer canvas has dropped the pages of the one before.
  Ready = lm->IsDestinationReady();
  // 0 is returned when there is no printer canvas to measure with; Ready is false then too.
  return Ready ? pages : 0;
}

void TLMPrint::Print(const std::wstring& Title, int32_t Copies, bool Collate) {
  PrintViewer().Print(Title, Copies, Collate);
}

void TLMPrint::PrintPages(int32_t firstPgNo, int32_t lastPgNo, const std::wstring& Title,
                          int32_t Copies, bool Collate) {
  PrintViewer().PrintPages(firstPgNo, lastPgNo, Title, Copies, Collate);
}

void TLMPrint::ContinuousPrint() { PrintViewer().ContinuousPrint(); }

void TLMPrint::MakeScaledPreview(int32_t pgNo, TBitmap& bmp) {
  DrawPreview(pgNo, bmp.GetCanvas(), Rect(0, 0, bmp.GetWidth(), bmp.GetHeight()));
}

void TLMPrint::MakePreview(int32_t pgNo, TBitmap& bmp) {
  const int32_t w = Preview100PercentWidth(), h = Preview100PercentHeight();
  // A bitmap that already has the right size is not resized, which spares the work when one bitmap
  // serves for page after page.
  if (bmp.GetWidth() != w) bmp.SetWidth(w);
  if (bmp.GetHeight() != h) bmp.SetHeight(h);
  MakeScaledPreview(pgNo, bmp);
}

namespace {
// The offsets DX and DY are added to the position in 64 bits and then saturated. A page without
// the header or footer gives an empty rectangle.
TRect RectOf(TLMHeaderFooterLMData* hf) {
  if (!hf) return TRect{};
  return Bounds(SaturateToInt32(int64_t{hf->Left} + hf->DX), SaturateToInt32(int64_t{hf->Top} + hf->DY),
                hf->Width, hf->DocumentHeight);
}
}  // namespace

TRect TLMPrint::GetHeaderRect(int32_t PageNo) {
  // Header is tested before the page is asked for its own variant, so the result is empty both
  // when no header is set at all and when this page shows none.
  return PrintData().Header ? RectOf(PrintData().GetHeaderForPage(PageNo)) : TRect{};
}

TRect TLMPrint::GetFooterRect(int32_t PageNo) {
  return PrintData().Footer ? RectOf(PrintData().GetFooterForPage(PageNo)) : TRect{};
}

void TLMPrint::Clear() {
  TCustomLMPrint::Clear();
  PrintData().ClearHeaderFooterSidenotes();
  // With the pointer gone, a later FormatPages no longer calls into the former source.
  FPrintMe = nullptr;
  PrintData().AssignSource(nullptr);
}

void TLMPrint::ConvertToUnits(TLMUnits AUnits) {
  if (AUnits == GetUnits()) return;
  Margins().ConvertToUnits(GetUnits(), AUnits);
  SetHeaderY(ConvertLength(GetHeaderY(), GetUnits(), AUnits));
  SetFooterY(ConvertLength(GetFooterY(), GetUnits(), AUnits));
  // The units change last, because the conversions above read GetUnits() as the unit to convert
  // from. Converting 20 mm to centimetres stores 2, and the page looks the same.
  SetUnits(AUnits);
}

void TLMPrint::DefineProperties(TFiler& Filer) {
  TCustomLMPrint::DefineProperties(Filer);
  // Streams of older versions carry whole millimetres; they are read and never written.
  const std::pair<const char*, void (TLMPrint::*)(int32_t)> legacy[] = {
      {"LeftMarginMM", &TLMPrint::SetLeftMarginMM},  {"RightMarginMM", &TLMPrint::SetRightMarginMM},
      {"TopMarginMM", &TLMPrint::SetTopMarginMM},    {"BottomMarginMM", &TLMPrint::SetBottomMarginMM},
      {"HeaderYMM", &TLMPrint::SetHeaderYMM},        {"FooterYMM", &TLMPrint::SetFooterYMM}};
  // The null writer and the false make these names read-only. Each value passes through its
  // setter, which converts from millimetres into the units in force at the moment of reading. The
  // init capture of set copies the member pointer, as the lambda outlives the loop step.
  for (const auto& [name, set] : legacy)
    Filer.DefineProperty(
        name, [this, set = set](TReader& r) { (this->*set)(r.ReadInteger()); }, nullptr, false);
}

}  // namespace lectara
