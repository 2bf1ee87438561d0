// What the print-job tests share: the A4 printer stand-in (PrinterStandIn.h) with a recording
// device that keeps every page as an enhanced metafile, a source viewer with its style sheet,
// the printable viewer of the job, and the records of a page's metafile.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Printers.h"
#include "platform/SysUtils.h"
#include "printing/LMNote.h"
#include "printing/LMSidenote.h"
#include "printing/PrinterStandIn.h"
#include "printing/PtblLM.h"
#include "styles/LMStyle.h"
#include "styles/LMWinGrIn.h"
#include "viewer/Lumetra.h"

namespace lectara::jobtest {

// One record of a page's metafile: its type, the text drawn and the point it names (and the
// colour a text colour record sets).
struct TRec {
  DWORD Type;
  std::wstring Text;
  POINT Pt;
  COLORREF Colour = 0;
};

inline int CALLBACK CollectRecord(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM p) {
  auto& recs = *reinterpret_cast<std::vector<TRec>*>(p);
  TRec rec{r->iType, {}, {0, 0}};
  if (r->iType == EMR_EXTTEXTOUTW) {
    const auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(r);
    rec.Text.assign(
        reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(r) + t->emrtext.offString),
        t->emrtext.nChars);
    rec.Pt = {t->emrtext.ptlReference.x, t->emrtext.ptlReference.y};
  } else if (r->iType == EMR_SETTEXTCOLOR) {
    rec.Colour = reinterpret_cast<const EMRSETTEXTCOLOR*>(r)->crColor & 0xFFFFFF;
  } else if (r->iType == EMR_MOVETOEX || r->iType == EMR_LINETO) {
    const POINTL& pt = reinterpret_cast<const EMRLINETO*>(r)->ptl;
    rec.Pt = {pt.x, pt.y};
  }
  recs.push_back(rec);
  return 1;
}

inline std::vector<TRec> RecordsOf(HENHMETAFILE page) {
  std::vector<TRec> out;
  ::EnumEnhMetaFile(nullptr, page, CollectRecord, &out, nullptr);
  return out;
}

// The texts drawn on a page, in record order.
inline std::vector<std::wstring> TextsOf(HENHMETAFILE page) {
  std::vector<std::wstring> out;
  for (const TRec& r : RecordsOf(page))
    if (r.Type == EMR_EXTTEXTOUTW) out.push_back(r.Text);
  return out;
}

// A one-level decimal list ("1.", 32 pixels in) whose markers are in Font's face and size, in
// Colour.
inline void AddDecimalList(TLMStyle& Style, const TFontInfo& Font, TColor Colour = clBlack) {
  TFont font;
  font.SetName(Font.GetFontName());
  font.SetSize(Font.GetSize());
  font.SetColor(Colour);
  TLMListLevel* level = Style.GetListStyles().Add()->GetLevels().Add();
  level->SetListType(lmlstDecimal);
  level->SetFont(&font);
  level->SetFormatString(L"%0:s.");
  level->SetStartFrom(1);
  level->SetLeftIndent(32);
}

// Index of the first record drawing Text (-1 when none).
inline int IndexOfText(const std::vector<TRec>& recs, const std::wstring& text) {
  for (size_t i = 0; i < recs.size(); ++i)
    if (recs[i].Type == EMR_EXTTEXTOUTW && recs[i].Text == text) return static_cast<int>(i);
  return -1;
}
inline const TRec* FindText(const std::vector<TRec>& recs, const std::wstring& text) {
  const int i = IndexOfText(recs, text);
  return i < 0 ? nullptr : &recs[static_cast<size_t>(i)];
}

// The lines drawn on a page: (from, to) of each move with the line that follows it.
inline std::vector<std::pair<POINT, POINT>> LinesOf(const std::vector<TRec>& recs) {
  std::vector<std::pair<POINT, POINT>> out;
  for (size_t i = 0; i < recs.size(); ++i) {
    if (recs[i].Type != EMR_MOVETOEX) continue;
    for (size_t k = i + 1; k < recs.size() && recs[k].Type != EMR_MOVETOEX; ++k)
      if (recs[k].Type == EMR_LINETO) {
        out.push_back({recs[i].Pt, recs[k].Pt});
        break;
      }
  }
  return out;
}

// A printer stand-in in the library's place, a source viewer and a print job over it.
struct TJobFixture {
  TJobFixture() {
    TestPrinter = std::make_unique<TPrinter>([] {
      TPrinterSystemState s;
      s.Printers.push_back({L"Test", L"drv", L"port"});
      s.DefaultPrinter = L"Test";
      return s;
    });
    auto device = std::make_unique<TRecordingPrinterDevice>(PageWidth, PageHeight);
    Device = device.get();
    TestPrinter->SetDevice(std::move(device));
    OldPrinter = SetPrinter(TestPrinter.get());
    Style = new TLMStyle(&Source);
    TFontInfos& fonts = Style->GetTextStyles();
    for (int i = 0; i < fonts.Count(); ++i) fonts.Items(i)->SetUnicode(false);
    auto gi = std::make_unique<TTestPrinterGI>();
    GI = gi.get();
    Style->SetGraphicInterface(std::move(gi));
    Source.SetStyle(Style);
    Source.SetLeftMargin(0);
    Source.SetRightMargin(0);
    Source.SetTopMargin(0);
    Source.SetBottomMargin(0);
    NewJob();
  }
  ~TJobFixture() {
    Job.reset();
    for (auto& d : HeaderDocs) d.reset();
    SetPrinter(nullptr);
  }

  void NewJob() {
    Job.reset();
    Job = std::make_unique<TPrintableLM>();
    Job->PrintData().AssignSource(&Source);
    Job->FMargins->SetAll(20);
  }
  TLumetraLMData& Doc() { return *Source.LMData; }
  TPrintableLMData& Data() { return Job->PrintData(); }

  // Paragraphs named Prefix1, Prefix2, ... one line each.
  void AddLines(int count, const std::wstring& prefix = L"Line") {
    for (int i = 1; i <= count; ++i) Doc().AddNL(prefix + std::to_wstring(i), 0, 0);
  }
  // The height of one line of text on the printer canvas.
  int32_t LineHeight() {
    NewJob();
    Doc().AddNL(L"Probe", 0, 0);
    Job->PaginateJob();
    const int32_t h = Data().DrawItems->Count() > 0 ? Data().DrawItems->Get(0)->Height : 0;
    Doc().Clear();
    NewJob();
    return h;
  }
  // A header or footer document with these paragraphs (owned by the fixture).
  TCustomLMData* HeaderDoc(const std::vector<std::wstring>& lines) {
    auto viewer = std::make_unique<TLumetra>(nullptr);
    viewer->SetStyle(Style);
    viewer->SetLeftMargin(0);
    viewer->SetRightMargin(0);
    for (const auto& l : lines) viewer->LMData->AddNL(l, 0, 0);
    HeaderDocs.push_back(std::move(viewer));
    return HeaderDocs.back()->LMData.get();
  }
  HENHMETAFILE Page(size_t i) { return Device->Pages.at(i).Get(); }

  TLumetra Source{nullptr};
  TLMStyle* Style = nullptr;
  TTestPrinterGI* GI = nullptr;
  std::unique_ptr<TPrinter> TestPrinter;
  TRecordingPrinterDevice* Device = nullptr;
  TPrinter* OldPrinter = nullptr;
  std::vector<std::unique_ptr<TLumetra>> HeaderDocs;
  std::unique_ptr<TPrintableLM> Job;
};

}  // namespace lectara::jobtest
