// The hidden printable viewer that holds a print job: the main text laid out on the printer
// canvas and split into pages, the footnotes and endnotes of the job, the drawing of one page
// and the loops that send pages to the printer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/LMClasses.h"
#include "document/LMItem.Control.h"
#include "printing/PtLMData.h"
#include "viewer/Lumetra.h"

namespace lectara {

class TLMEndnoteItemInfo;
class TCustomPrintableLM;

// Sender, the page completed (0 at the start and the end), the step.
using TLMPrintingEvent =
    std::function<void(TObject* Sender, int32_t PageCompleted, TLMPrintingStep Step)>;
// Sender, the page, the canvas, whether it is a preview, the page and the text area.
using TLMPagePaintEvent =
    std::function<void(TObject* Sender, int32_t PageNo, TCanvas& Canvas, bool Preview,
                       const TRect& PageRect, const TRect& PrintAreaRect)>;

// What the print component decides for a job; the defaults are those of a job it has not
// changed. Offsets are printer pixels from the top of the content area.
struct TLMPrintJobSettings {
  TObject* Component = nullptr;  // the Sender of the page-paint events; the viewer when nullptr
  int32_t MinPrintedItemNo = 0;
  int32_t MaxPrintedItemNo = -1;  // negative: to the last item
  int32_t PageNoFromNumber = 1;
  int32_t StartAt = 0;
  int32_t EndAt = 0;  // where the content of the last page ends
  bool IgnorePageBreaks = false;
  bool IgnoreEndnotes = false;
  bool MetafileCompatibility = false;
  bool ClipMargins = false;
  bool PreviewCorrection = true;
  TLMFixMarginsMode FixMarginsMode = lmfmmAutoCorrect;
  TLMPrintingEvent OnFormatting;
  TLMPrintingEvent OnSendingToPrinter;
  TLMPagePaintEvent OnPagePrepaint;
  TLMPagePaintEvent OnPagePostpaint;
};

// One page on which endnotes print: the endnote document whose part begins its endnote output
// (an index of the endnote list, -1: none) and which page of that document it is (1-based).
class TLMEndnotePage : public TObject {
 public:
  TLMEndnotePage(int32_t AIndex, int32_t APage) : Index(AIndex), Page(APage) {}
  int32_t Index;
  int32_t Page;
};

// Record 0 stands for the last page of the main text, record k for the k-th page after it.
class TLMEndnotePageList : public TLMList {
 public:
  TLMEndnotePage* GetItems(int Index) const { return static_cast<TLMEndnotePage*>(Get(Index)); }
  void SetItems(int Index, TLMEndnotePage* Value) { Put(Index, Value); }
};

// The endnote documents of a job in document order, owned, with their page records.
class TLMEndnoteList : public TLMList {
 public:
  explicit TLMEndnoteList(TCustomPrintableLM* AOwner);
  ~TLMEndnoteList() override;

  TLMEndnotePtblLMData* GetItems(int Index) const {
    return static_cast<TLMEndnotePtblLMData*>(Get(Index));
  }
  void SetItems(int Index, TLMEndnotePtblLMData* Value) { Put(Index, Value); }
  // Draws the endnote part of global page PageNo; Index = PageNo - the main pages. The two
  // global values are accepted and not used.
  void DrawPage(int32_t PageNo, int32_t GlobalPageCount, int32_t GlobalFirstPageNumber,
                int32_t Index, TCanvas& Canvas, bool Preview, bool Correction);
  // Gives the page-number fields of every endnote the global numbers of its pages.
  void PostFormat();

  TCustomPrintableLM* FOwner;
  std::unique_ptr<TLMEndnotePageList> Pages;
};

// The footnote documents of a job, owned, ordered by footnote item identity once filled.
class TLMFootnoteList : public TLMList {
 public:
  explicit TLMFootnoteList(TCustomPrintableLM* AOwner) : FOwner(AOwner) {}
  TLMFootnotePtblLMData* GetItems(int Index) const {
    return static_cast<TLMFootnotePtblLMData*>(Get(Index));
  }
  void SetItems(int Index, TLMFootnotePtblLMData* Value) { Put(Index, Value); }
  void SortByFootnotes();
  // The document of that footnote item, nullptr when there is none.
  TLMFootnotePtblLMData* FindByFootnote(const TLMFootnoteItemInfo* Footnote) const;

  TCustomPrintableLM* FOwner;
};

// A viewer that is never shown: its document data is the main printable data of a print job.
class TCustomPrintableLM : public TCustomLumetra, public ILMControlImagePrinter {
  LECTARA_CLASS(TCustomPrintableLM)
 public:
  // The print component's OnPrintComponent handler, when it has one.
  bool GetControlImage(TControl& Control, std::unique_ptr<TBitmap>& Image) override;
  explicit TCustomPrintableLM(TComponent* AOwner = nullptr);
  ~TCustomPrintableLM() override;

  TLMPrintJobSettings Job;

  TCustomMainPtblLMData& MainData() const { return static_cast<TCustomMainPtblLMData&>(*LMData); }
  int32_t GetNoteSeparatorHeight() const { return FNoteSeparatorHeight; }
  int32_t GetNoteLineWidth() const { return FNoteLineWidth; }
  TLMEndnoteList* GetEndnotes() const { return FEndnotes.get(); }
  TLMFootnoteList* GetFootnotes() const { return FFootnotes.get(); }

  void FreeNotesLists();
  TLMFootnotePtblLMData* GetFootnoteLMData(const TLMFootnoteItemInfo* Footnote) const;
  void ApplyLayoutInfo(TLMLayoutInfo* Layout) override;

  // ---- Pagination, in the order the print component calls it ----
  void InitFormatPages();
  bool IsDestinationReady() const { return MainData().FIsDestinationReady; }
  // Footnote documents of the source, formatted on the printer canvas.
  void PrepareFootnotes();
  // The main pages.
  int32_t FormatPages();
  // Footnotes of short pages move up under their text.
  void AdjustFootnotePositions();
  // The endnotes after the text; answers the pages they add. EndAt: where the text of the last
  // page ends, and afterwards where the last endnote ends.
  int32_t FormatEndnotes(bool IgnoreEndnotes, int32_t& EndAt);
  void FinalizeFormatPages();
  // All of it in that order, with the job's settings (boxes of the main text placed, endnotes
  // post-formatted); answers the page count.
  int32_t PaginateJob();

  // Main pages plus the pages the endnotes add.
  int32_t PagesCount() const;
  int32_t FirstPageNo() const;
  int32_t LastPageNo() const;

  // ---- Pages ----
  // Places the footnote documents of page PageNo at its bottom, last one lowest.
  void CalcFootnotesCoords(TLMFootnoteRefList* References, int32_t PageNo);
  // Draws global page PageNo (nothing outside FirstPageNo..LastPageNo).
  void DrawPage(int32_t PageNo, TCanvas& Canvas, bool Preview, bool Correction);
  // The grey line above notes at Y (printer pixels): a third of the text width (on the right
  // for right-to-left text) unless FullSize.
  void DrawNoteSeparatorAbove(int32_t PageNo, int32_t Y, TCanvas& Canvas, bool FullSize);

 protected:
  // Makes the viewer around data of the job's kind (data is made by the caller with this
  // viewer).
  TCustomPrintableLM(TComponent* AOwner, std::function<TLumetraLMData*(TCustomLumetra*)> MakeData);
  void Paint() override {}
  void CreateParams(TCreateParams& Params) override;

  int32_t FNoteSeparatorHeight = 0;
  int32_t FNoteLineWidth = 0;
  std::unique_ptr<TLMEndnoteList> FEndnotes;
  std::unique_ptr<TLMFootnoteList> FFootnotes;

 private:
  void SetUp();
};

// The printable viewer of the print component: a TPrintableLMData job with margins in Units,
// and the printing loops.
class TPrintableLM : public TCustomPrintableLM {
  LECTARA_CLASS(TPrintableLM)
 public:
  explicit TPrintableLM(TComponent* AOwner = nullptr);
  ~TPrintableLM() override;

  TPrintableLMData& PrintData() const { return static_cast<TPrintableLMData&>(*LMData); }

  bool FMirrorMargins = false;
  bool FFacingPages = false;
  bool FTitlePage = false;
  std::unique_ptr<TLMUnitsRect> FMargins;
  TLMUnits FUnits = TLMUnits::lmuMillimeters;

  // Pages firstPgNo..lastPgNo (clamped to the printable pages) as one job of the platform
  // printer; Copies times each, collated or page by page.
  void PrintPages(int32_t firstPgNo, int32_t lastPgNo, const std::wstring& Title, int32_t Copies,
                  bool Collate);
  void Print(const std::wstring& Title, int32_t Copies, bool Collate);
  // Every page into the job the caller has begun.
  void ContinuousPrint();
  void DoPrinting(int32_t PageCompleted, TLMPrintingStep Step);
};

// ---- The print component ----

class TLMDocParameters;
class TCustomLMPrint;

enum TLMDisplayOption : uint8_t { lmdoImages, lmdoComponents, lmdoBullets };
using TLMDisplayOptions = TSet<TLMDisplayOption>;

// Sender, the page, the canvas, whether it is a preview, the page and the text area (printer
// pixels; the handler may change them).
using TLMPagePrepaintEvent = std::function<void(TObject* Sender, int32_t PageNo, TCanvas& Canvas,
                                                bool Preview, TRect& PageRect,
                                                TRect& PrintAreaRect)>;
// Sender, the control being printed, the image the handler makes (owned by the caller once
// set; nullptr prints nothing for the control).
using TLMPrintComponentEvent = std::function<void(TCustomLMPrint* Sender, TControl* PrintMe,
                                                  std::unique_ptr<TBitmap>& ComponentImage)>;

// What an application creates to paginate, preview and print a viewer's document: the owner
// of the hidden printable viewer that holds the job. Page numbers are 1-based.
class TCustomLMPrint : public TComponent, public ILMSoftPageBreakComponent {
  LECTARA_CLASS(TCustomLMPrint)
 public:
  // The main text's pagination, for viewers that mark where pages start.
  ILMSoftPageBreakSource* GetSoftPageBreakSource() override { return &lm->MainData(); }
  ~TCustomLMPrint() override;

  TCustomPrintableLM& Viewer() const { return *lm; }

  // ---- Properties of the job ----
  bool GetPreviewCorrection() const { return lm->Job.PreviewCorrection; }
  void SetPreviewCorrection(bool v) { lm->Job.PreviewCorrection = v; }
  int32_t GetMinPrintedItemNo() const { return lm->Job.MinPrintedItemNo; }
  void SetMinPrintedItemNo(int32_t v) { lm->Job.MinPrintedItemNo = v; }
  int32_t GetMaxPrintedItemNo() const { return lm->Job.MaxPrintedItemNo; }
  void SetMaxPrintedItemNo(int32_t v) { lm->Job.MaxPrintedItemNo = v; }
  bool GetIgnorePageBreaks() const { return lm->Job.IgnorePageBreaks; }
  void SetIgnorePageBreaks(bool v) { lm->Job.IgnorePageBreaks = v; }
  int32_t GetPageNoFromNumber() const { return lm->Job.PageNoFromNumber; }
  void SetPageNoFromNumber(int32_t v) { lm->Job.PageNoFromNumber = v; }
  bool GetMetafileCompatibility() const { return lm->Job.MetafileCompatibility; }
  void SetMetafileCompatibility(bool v) { lm->Job.MetafileCompatibility = v; }
  bool GetTransparentBackground() const { return lm->MainData().Transparent; }
  void SetTransparentBackground(bool v) { lm->MainData().Transparent = v; }
  TLMColorMode GetColorMode() const { return lm->MainData().ColorMode; }
  void SetColorMode(TLMColorMode v) { lm->MainData().ColorMode = v; }
  int32_t GetStartAt() const { return lm->Job.StartAt; }
  int32_t GetEndAt() const { return lm->Job.EndAt; }
  TLMPrintComponentEvent OnPrintComponent;

  // True after a pagination that found a printer canvas; False after Clear or a failed one.
  bool Ready = false;
  // FormatPages calls counted 0..9999.
  int32_t FormattingID = 0;

  // ---- Pages ----
  virtual int32_t GetDispPageNo(int32_t PageNo) const;
  int32_t PagesCount() const { return lm->PagesCount(); }
  int32_t FirstPageNo() const { return lm->FirstPageNo(); }
  int32_t LastPageNo() const { return lm->LastPageNo(); }
  // The page that shows a position of the source document; -1 on no page.
  int32_t GetPageNo(TCustomLMData* LMData, int32_t ItemNo, int32_t OffsetInItem) const;
  void GetFirstItemOnPage(int32_t PageNo, int32_t& ItemNo, int32_t& OffsetInItem) const;
  void GetFirstItemOnPageEx(int32_t PageNo, int32_t& ItemNo, int32_t& OffsetInItem,
                            int32_t& ExtraData) const;
  bool IsComplexSoftPageBreak(int32_t PageNo) const;
  void AssignComplexSoftPageBreakToItem(int32_t PageNo, TCustomLMFormattedData* LMData) const;
  bool SavePageAsLMF(TStream& Stream, int32_t PageNo);
  bool SaveFromPageAsLMF(TStream& Stream, int32_t FirstPageNo);
  // What the printer cannot print on each side: printer pixels, or screen pixels.
  void GetMinimalMargins(TRect& MarginsRect, bool ScreenResolution) const;
  bool IsDestinationReady() const { return lm->IsDestinationReady(); }
  // The page size in screen pixels.
  int32_t Preview100PercentWidth() const;
  int32_t Preview100PercentHeight() const;

  // ---- Previews ----
  // Page pgNo scaled into PageRect of Canvas (a white page outside 1..PagesCount); the
  // canvas's mapping, extents, origin and font resolution are restored, also on an error.
  void DrawPreview(int32_t pgNo, TCanvas& Canvas, const TRect& PageRect);
  // The content area of page PageNo scaled into PageRect, with the canvas's pen and brush;
  // nothing before a pagination.
  void DrawMarginsRect(TCanvas& Canvas, const TRect& PageRect, int32_t PageNo);
  void UpdatePaletteInfo() {}

  virtual void Clear();
  // The viewer whose document is printed (the hidden one here).
  virtual TCustomLumetra* GetSourceLumetra() const { return lm.get(); }
  virtual bool IgnoreEndnotes() const { return false; }

 protected:
  TCustomLMPrint(TComponent* AOwner, std::unique_ptr<TCustomPrintableLM> Viewer);
  std::unique_ptr<TCustomPrintableLM> lm;
};

// The print component with margins, headers and footers, a source viewer, pagination and
// printing. Lengths of Margins, HeaderY and FooterY are in Units.
class TLMPrint : public TCustomLMPrint {
  LECTARA_CLASS(TLMPrint)
 public:
  explicit TLMPrint(TComponent* AOwner = nullptr);
  ~TLMPrint() override;

  TPrintableLM& PrintViewer() const { return static_cast<TPrintableLM&>(*lm); }
  TPrintableLMData& PrintData() const { return PrintViewer().PrintData(); }

  // ---- Properties ----
  TLMUnitsRect& Margins() const { return *PrintViewer().FMargins; }
  TLMUnits GetUnits() const { return PrintViewer().FUnits; }
  void SetUnits(TLMUnits v) { PrintViewer().FUnits = v; }
  TLMLength GetHeaderY() const { return PrintData().HeaderY; }
  void SetHeaderY(TLMLength v) { PrintData().HeaderY = v; }
  TLMLength GetFooterY() const { return PrintData().FooterY; }
  void SetFooterY(TLMLength v) { PrintData().FooterY = v; }
  bool GetMirrorMargins() const { return PrintViewer().FMirrorMargins; }
  void SetMirrorMargins(bool v) { PrintViewer().FMirrorMargins = v; }
  bool GetFacingPages() const { return PrintViewer().FFacingPages; }
  void SetFacingPages(bool v) { PrintViewer().FFacingPages = v; }
  bool GetTitlePage() const { return PrintViewer().FTitlePage; }
  void SetTitlePage(bool v) { PrintViewer().FTitlePage = v; }
  bool GetClipMargins() const { return lm->Job.ClipMargins; }
  void SetClipMargins(bool v) { lm->Job.ClipMargins = v; }
  TLMFixMarginsMode GetFixMarginsMode() const { return lm->Job.FixMarginsMode; }
  void SetFixMarginsMode(TLMFixMarginsMode v) { lm->Job.FixMarginsMode = v; }
  // Whole millimetres (halves to even) of the lengths above.
  int32_t GetLeftMarginMM() const;
  void SetLeftMarginMM(int32_t v);
  int32_t GetRightMarginMM() const;
  void SetRightMarginMM(int32_t v);
  int32_t GetTopMarginMM() const;
  void SetTopMarginMM(int32_t v);
  int32_t GetBottomMarginMM() const;
  void SetBottomMarginMM(int32_t v);
  int32_t GetHeaderYMM() const;
  void SetHeaderYMM(int32_t v);
  int32_t GetFooterYMM() const;
  void SetFooterYMM(int32_t v);

  // ---- Events (Sender: the hidden viewer for the progress events, this for the paint ones) --
  TLMPrintingEvent OnFormatting;
  TLMPrintingEvent OnSendingToPrinter;
  TLMPagePrepaintEvent OnPagePrepaint;
  TLMPagePrepaintEvent OnPagePostpaint;

  // ---- Operations ----
  void AssignSource(TCustomLumetra* PrintMe);
  void AssignDocParameters(const TLMDocParameters& DocParameters);
  void SetHeader(TCustomLMData* LMData, TLMHFType HeaderType);
  void SetFooter(TCustomLMData* LMData, TLMHFType FooterType);
  // Paginates on the current printer; answers the page count (0 without a printer canvas).
  int32_t FormatPages(TLMDisplayOptions PrintOptions = {lmdoImages, lmdoComponents, lmdoBullets});
  void Print(const std::wstring& Title, int32_t Copies, bool Collate);
  void PrintPages(int32_t firstPgNo, int32_t lastPgNo, const std::wstring& Title, int32_t Copies,
                  bool Collate);
  void ContinuousPrint();
  // Page pgNo at 100 % into bmp (resized to the page's screen size).
  void MakePreview(int32_t pgNo, TBitmap& bmp);
  // Page pgNo scaled to bmp's size.
  void MakeScaledPreview(int32_t pgNo, TBitmap& bmp);
  // Printer pixels of the header (footer) page PageNo uses; empty when none.
  TRect GetHeaderRect(int32_t PageNo);
  TRect GetFooterRect(int32_t PageNo);
  void Clear() override;
  void ConvertToUnits(TLMUnits AUnits);
  TCustomLumetra* GetSourceLumetra() const override { return FPrintMe; }

 protected:
  void DefineProperties(TFiler& Filer) override;

 private:
  void BindEvents();
  int32_t LengthMM(TLMLength Value) const;
  TLMLength MMLength(int32_t Value) const;
  TCustomLumetra* FPrintMe = nullptr;  // not owned
};

// Lets control items printed by a print job's viewer ask its component for their image.
void InstallControlImagePrinter();

}  // namespace lectara
