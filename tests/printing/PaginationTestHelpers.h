// What the pagination tests share: a source document in a viewer, a printable copy laid out on
// a canvas of 600 pixels an inch with a fixed page height, footnotes of fixed height, and
// checks of what every pagination must keep.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/LMItem.Picture.h"
#include "platform/Graphics.h"
#include "printing/LMFloatingPos.h"
#include "printing/LMNote.h"
#include "printing/PtLMData.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMStyle.h"
#include "styles/LMWinGrIn.h"
#include "viewer/Lumetra.h"

namespace lectara::pagetest {

constexpr int32_t PrinterDpi = 600;
constexpr int32_t ScreenDpi = 96;

// A printable copy that answers a 600-dpi canvas, a fixed page height and footnotes of a fixed
// height (each footnote its own printable document).
class TTestPtData : public TCustomMultiPagePtblLMData {
 public:
  using TCustomMultiPagePtblLMData::TCustomMultiPagePtblLMData;
  ~TTestPtData() override { ClearTemporal(); }

  int32_t PageHeight = 1000;
  int32_t NoteHeight = 0;  // 0: footnotes are not collected
  int32_t SeparatorHeight = 0;
  bool SourceKeepsTogether = false;
  std::map<TLMFootnoteItemInfo*, std::unique_ptr<TLMFootnotePtblLMData>> Notes;

  void GetSADForFormatting(TCanvas&, TLMScreenAndDevice& sad) override {
    sad.ppixScreen = sad.ppiyScreen = ScreenDpi;
    sad.ppixDevice = sad.ppiyDevice = PrinterDpi;
  }
  int32_t GetContentHeightForPage(int32_t) override { return PageHeight; }
  bool KeepTogether() override { return SourceKeepsTogether; }
  TCustomLMData* GetSourceLMDataForPrinting() override { return nullptr; }
  TLMFootnotePtblLMData* GetFootnoteLMData(TLMFootnoteItemInfo* Footnote) override {
    if (NoteHeight <= 0) return nullptr;
    auto& doc = Notes[Footnote];
    if (!doc) {
      doc = std::make_unique<TLMFootnotePtblLMData>(Control(), FSource, this, Footnote);
      doc->DocumentHeight = NoteHeight;
    }
    return doc.get();
  }
  int32_t GetNoteSeparatorHeight() override { return SeparatorHeight; }

  // ---- Page drawing ----
  TLMColorMode ColorMode = lmcmPrinterColor;
  int32_t MinItemNo = 0;  // items before it are not printed
  int BeforeCalls = 0, AfterCalls = 0;
  bool FirstPrintable = false, LastPrintable = false;
  std::vector<TPoint> Checkpoints;
  TLMColorMode GetPrintColorMode() override { return ColorMode; }
  void GetPrintableItemsRange(int32_t& Min, int32_t& Max) override {
    Min = MinItemNo;
    Max = GetItemCount() - 1;
  }
  void PaintBeforeItems(TCanvas&, int32_t, bool, bool, bool First) override {
    ++BeforeCalls;
    FirstPrintable = First;
  }
  void PaintAfterItems(TCanvas&, int32_t, bool, bool Last) override {
    ++AfterCalls;
    LastPrintable = Last;
  }
  void ReportCheckpointPos(TCustomLMData*, int32_t, int32_t X, int32_t Y) override {
    Checkpoints.push_back({X, Y});
  }
};

// A source document in a viewer without a window, its style sheet, and a hidden printable
// viewer of the page's width whose copy is laid out on a memory canvas of printer resolution.
struct TPrintFixture {
  explicit TPrintFixture(int32_t pageWidth = 1200) {
    Style = new TLMStyle(&Source);
    TFontInfos& fonts = Style->GetTextStyles();
    for (int i = 0; i < fonts.Count(); ++i) fonts.Items(i)->SetUnicode(false);
    Source.SetStyle(Style);
    PrintViewer.SetStyle(Style);
    for (TLumetra* v : {&Source, &PrintViewer}) {
      v->SetLeftMargin(0);
      v->SetRightMargin(0);
      v->SetTopMargin(0);
      v->SetBottomMargin(0);
    }
    PrintViewer.SetBounds(0, 0, pageWidth, 2000);
    HDC dc = ::CreateCompatibleDC(nullptr);
    Canvas.reset(TLMWinGraphicInterface::CreateCanvasOnPrinterDC(dc));
    Canvas->GetFont().SetPixelsPerInch(PrinterDpi);
  }
  ~TPrintFixture() { Data.reset(); }

  TLumetraLMData& Doc() { return *Source.LMData; }

  // A paragraph style with these options and spacing (style pixels); answers its number.
  int32_t AddParaStyle(TLMParaOptions options, int32_t spaceBefore = 0, int32_t spaceAfter = 0) {
    TParaInfo* p = Style->GetParaStyles().Add();
    p->SetOptions(options);
    p->SetSpaceBefore(spaceBefore);
    p->SetSpaceAfter(spaceAfter);
    return Style->GetParaStyles().Count() - 1;
  }
  // A paragraph of Lines words that each take a line of their own.
  void AddParagraph(int32_t lines, int32_t paraNo = 0) {
    for (int32_t i = 0; i < lines; ++i) {
      if (i == 0)
        Doc().AddNL(L"Line", 0, paraNo);
      else
        Doc().AddNL(L"Line", 0, -1), Doc().GetItem(Doc().GetItemCount() - 1)->SetBR(true);
    }
  }
  // A bitmap picture of Height screen pixels in a paragraph of its own; MinHeightOnPage
  // above 0 lets it split over pages.
  TLMGraphicItemInfo* AddPicture(int32_t height, int32_t minHeightOnPage, int32_t paraNo = 0) {
    auto* bmp = new TBitmap;
    bmp->SetSize(40, height);
    Doc().AddPictureEx("", bmp, paraNo, lmvaBaseline);
    auto* item = static_cast<TLMGraphicItemInfo*>(Doc().GetItem(Doc().GetItemCount() - 1));
    item->SetMinHeightOnPage(minHeightOnPage);
    item->Spacing = 0;
    return item;
  }

  // A new copy of the source, laid out and split into pages.
  TTestPtData& Paginate(int32_t pageHeight, int32_t noteHeight = 0, int32_t separator = 0) {
    Data.reset();
    Data = std::make_unique<TTestPtData>(&PrintViewer, &Doc());
    Data->FPrinterCanvas = Canvas.get();
    Data->PageHeight = pageHeight;
    Data->NoteHeight = noteHeight;
    Data->SeparatorHeight = separator;
    Data->SourceKeepsTogether = KeepTogether;
    Data->Format(false, false);
    Data->FormatPages(true);
    return *Data;
  }

  TLumetra Source{nullptr};
  TLMStyle* Style = nullptr;
  TLumetra PrintViewer{nullptr};
  std::unique_ptr<TCanvas> Canvas;
  std::unique_ptr<TTestPtData> Data;
  bool KeepTogether = false;
};

// "draw item/part" of every page's start, separated by spaces.
inline std::string PageStarts(TCustomMultiPagePtblLMData& D) {
  std::ostringstream out;
  for (int32_t p = 1; p <= D.GetPageCount(); ++p) {
    if (p > 1) out << ' ';
    out << D.GetPage(p)->StartDrawItemNo << '/' << D.GetPage(p)->StartPart;
  }
  return out.str();
}

// The index of the page whose draw-item range holds the line start n; -1 when none.
inline int32_t PageOfDrawItem(TCustomMultiPagePtblLMData& D, int32_t n) {
  for (int32_t p = 1; p <= D.GetPageCount(); ++p) {
    int32_t s = -1, e = -1, part = -1;
    D.GetDrawItemsRange(p, s, e, part);
    if (n >= s && n <= e) return p;
  }
  return -1;
}

// What every pagination keeps: the first page starts at draw item 0; starts never go back and
// repeat only for a later part of a split item; every draw item lies on exactly one page (a
// split item on each page it spans); a page holds no line that ends below its height unless
// that line is the page's first.
inline void ExpectSoundPages(TTestPtData& D) {
  const int32_t pages = D.GetPageCount();
  const int32_t count = D.DrawItems->Count();
  ASSERT_GE(pages, 1);
  EXPECT_EQ(D.GetPage(1)->StartDrawItemNo, 0);
  for (int32_t p = 2; p <= pages; ++p) {
    const TLMPageInfo* a = D.GetPage(p - 1);
    const TLMPageInfo* b = D.GetPage(p);
    EXPECT_LE(a->StartDrawItemNo, b->StartDrawItemNo) << "page " << p;
    if (a->StartDrawItemNo == b->StartDrawItemNo) {
      EXPECT_NE(dynamic_cast<TLMMultiDrawItemInfo*>(D.DrawItems->Get(b->StartDrawItemNo)), nullptr);
      EXPECT_GT(b->StartPart, a->StartPart) << "page " << p;
    }
  }
  for (int32_t n = 0; n < count; ++n) {
    int32_t on = 0;
    for (int32_t p = 1; p <= pages; ++p) {
      int32_t s = -1, e = -1, part = -1;
      D.GetDrawItemsRange(p, s, e, part);
      if (n >= s && n <= e) ++on;
    }
    if (dynamic_cast<TLMMultiDrawItemInfo*>(D.DrawItems->Get(n)))
      EXPECT_GE(on, 1) << "draw item " << n;
    else
      EXPECT_EQ(on, 1) << "draw item " << n;
  }
  for (int32_t p = 1; p <= pages; ++p) {
    int32_t s = -1, e = -1, part = -1;
    D.GetDrawItemsRange(p, s, e, part);
    const TLMPageInfo* page = D.GetPage(p);
    for (int32_t n = s; n <= e; ++n) {
      const TLMDrawLineInfo* d = D.DrawItems->Get(n);
      if (dynamic_cast<const TLMMultiDrawItemInfo*>(d) || n == s) continue;
      bool firstLine = true;
      for (int32_t k = s + 1; k <= n; ++k)
        if (D.DrawItems->Get(k)->FromNewLine) firstLine = false;
      if (firstLine) continue;
      const int32_t base = page->StartPart > 0 ? page->StartY2 : page->StartY;
      EXPECT_LE(d->Top + d->Height - base, D.PageHeight) << "page " << p << " draw item " << n;
    }
  }
}

}  // namespace lectara::pagetest
