// The hidden printable viewer that holds a print job: the main text laid out on the printer
// canvas and split into pages, the footnotes and endnotes of the job, the drawing of one page
// and the loops that send pages to the printer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/LMClasses.h"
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
class TCustomPrintableLM : public TCustomLumetra {
  LECTARA_CLASS(TCustomPrintableLM)
 public:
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

}  // namespace lectara
