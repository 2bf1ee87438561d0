// Opening a document in a viewer as the plug-in does, timed phase by phase, and the peak memory
// of one open measured in a child run of the benchmark program.
#include "bench/open/BenchViewerOpen.h"

#include <algorithm>
#include <memory>

#include "bench/open/BenchTimer.h"
#include "layout/DLines.h"
#include "plugin/Lectara.Startup.h"
#include "plugin/Lectara.Viewers.h"
#include "plugin/listplug.h"
#include "tables/LMTable.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

namespace lectara::bench {

namespace {

// Same-style stretches of text: the text items.
uint64_t CountStretches(TLumetra& viewer) {
  uint64_t n = 0;
  TCustomLMData& data = *viewer.LMData;
  for (int32_t i = 0; i < data.GetItemCount(); ++i)
    if (data.GetItem(i)->StyleNo >= 0) ++n;
  return n;
}

// The floor of measuring: each same-style stretch measured once by GetTextExtentExPointW in its
// style's font, the fonts applied outside the timing.
double MeasureStretchesByExtents(TLumetra& viewer, TLMStyle& style) {
  TCustomLMData& data = *viewer.LMData;
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  double seconds = 0;
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    int32_t lastStyle = -1;
    for (int32_t i = 0; i < data.GetItemCount(); ++i) {
      const int32_t styleNo = data.GetItem(i)->StyleNo;
      if (styleNo < 0) continue;
      const std::wstring text = data.GetItemTextW(i);
      if (styleNo != lastStyle) {
        style.ApplyStyle(canvas, styleNo, TLMBiDiMode{}, false, false, nullptr, false, false);
        canvas.RequiredState(TCanvasStates{TCanvasState::csHandleValid, TCanvasState::csFontValid});
        lastStyle = styleNo;
      }
      TBenchTimer timer;
      SIZE size{};
      int fit = 0;
      ::GetTextExtentExPointW(dc, text.c_str(), static_cast<int>(text.size()), 0, &fit, nullptr,
                              &size);
      seconds += timer.Seconds();
    }
    canvas.SetHandle(static_cast<HDC>(nullptr));
  }
  ::DeleteDC(dc);
  return seconds;
}

void TakeMeasuring(TLumetra& viewer, OpenTimes& times) {
  TLMStyle* style = viewer.GetStyle();
  auto* gi = style ? dynamic_cast<TLMUniscribeGraphicInterface*>(&style->GetGraphicInterface())
                   : nullptr;
  if (!gi) return;
  times.HasMeasuring = true;
  times.Analyses = gi->GetAnalysisCount();
  times.Checks = gi->GetCheckAnalysisCount();
  times.WineMeasured = gi->GetWineMeasureCount();
  times.Words = gi->GetWordWidthStats();
  times.Stretches = CountStretches(viewer);
  times.ExtentFloor = MeasureStretchesByExtents(viewer, *style);
}

// FNV-1a, so that a change of layout shows in the output.
struct THash {
  uint64_t H = 1469598103934665603ull;
  void Mix(int64_t v) {
    for (int i = 0; i < 8; ++i) {
      H ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFF;
      H *= 1099511628211ull;
    }
  }
  void Mix(TLMDrawLines* items) {
    if (!items) return;
    for (int i = 0; i < items->Count(); ++i) {
      const TLMDrawLineInfo* d = items->Get(i);
      Mix(d->ItemNo), Mix(d->Offs), Mix(d->Length), Mix(d->Left), Mix(d->Top), Mix(d->Width),
          Mix(d->Height), Mix(d->FromNewLine), Mix(d->FromNewPara);
    }
  }
};

// The draw items' places.
uint64_t HashDrawItems(TLumetra& viewer, int32_t& count) {
  THash h;
  count = viewer.LMData->DrawItems->Count();
  h.Mix(viewer.LMData->DrawItems);
  return h.H;
}

// Every table cell's place and draw items, nested tables included, in item, row and column
// order: the layout inside tables, which the document's own draw items do not show.
void HashCells(TCustomLMData& Data, THash& h) {
  for (int32_t i = 0; i < Data.GetItemCount(); ++i) {
    auto* table = dynamic_cast<TLMTableItemInfo*>(Data.GetItem(i));
    if (!table) continue;
    for (int32_t r = 0; r < table->GetRowCount(); ++r)
      for (int32_t c = 0; c < table->GetColCount(); ++c)
        if (TLMTableCellData* cell = table->GetCells(r, c)) {
          h.Mix(cell->FLeft), h.Mix(cell->FTop), h.Mix(cell->FWidth), h.Mix(cell->FHeight);
          h.Mix(cell->DrawItems);
          HashCells(*cell, h);
        }
  }
}


}  // namespace

// One open as ListLoadW does it (the viewer the plug-in sets up, then its LoadLMF and Format),
// then the first paint of the client area into the target through the viewer's buffered
// painting. afterPhase, when given, is called at the end of each phase, the viewer still open.
void TimeOneOpen(HWND host, const std::wstring& file, const TPaintTarget& target, OpenTimes& best,
                 bool hash, const std::function<void(OpenPhase)>& afterPhase) {
  std::unique_ptr<TLumetra> viewer = NewPluginViewer(host, lcp_wraptext);
  // RTF as the plug-in opens it (the multi-script catalogue), LMF otherwise.
  const bool rtf = file.size() > 4 && (file.compare(file.size() - 4, 4, L".rtf") == 0 ||
                                       file.compare(file.size() - 4, 4, L".RTF") == 0);
  TBenchTimer load;
  if (rtf)
    viewer->LoadRTF(file);
  else
    viewer->LoadLMF(file);
  best.Load = std::min(best.Load, load.Seconds());
  if (afterPhase) afterPhase(OpenPhase::Loaded);
  TBenchTimer format;
  viewer->Format();
  best.Format = std::min(best.Format, format.Seconds());
  if (afterPhase) afterPhase(OpenPhase::Formatted);
  TBenchTimer paint;
  viewer->PaintTo_(target.DC(), 0, 0);
  best.Paint = std::min(best.Paint, paint.Seconds());
  if (afterPhase) afterPhase(OpenPhase::Painted);
  best.Items = viewer->LMData->GetItemCount();
  best.DrawItems = viewer->LMData->DrawItems ? viewer->LMData->DrawItems->Count() : 0;
  if (hash) {
    best.DumpHash = HashDrawItems(*viewer, best.DrawItems);
    THash cells;
    HashCells(*viewer->LMData, cells);
    best.CellHash = cells.H;
    TakeMeasuring(*viewer, best);
  }
  if (best.MeasureReformats) {
    TBenchTimer resize;
    viewer->SetBounds(0, 0, ReformatWidth, ClientHeight);  // its WM_SIZE reformats
    best.Resize = std::min(best.Resize, resize.Seconds());
    TBenchTimer reformat;
    viewer->Reformat();
    best.Reformat = std::min(best.Reformat, reformat.Seconds());
  }
}

// A whole open through the built DLL, as the host makes it, and a forced paint.
double TimeDllOpen(const std::wstring& dll, HWND host, const std::wstring& file, int32_t runs) {
  HMODULE lib = ::LoadLibraryW(dll.c_str());
  if (!lib) return -1;
  using ListLoadWProc = HWND(__stdcall*)(HWND, const wchar_t*, int32_t);
  using ListCloseWindowProc = void(__stdcall*)(HWND);
  auto load =
      reinterpret_cast<ListLoadWProc>(reinterpret_cast<void*>(::GetProcAddress(lib, "ListLoadW")));
  auto close = reinterpret_cast<ListCloseWindowProc>(
      reinterpret_cast<void*>(::GetProcAddress(lib, "ListCloseWindow")));
  double best = -1;
  if (load && close)
    for (int32_t r = 0; r < runs; ++r) {
      TBenchTimer t;
      HWND wnd = load(host, file.c_str(), lcp_wraptext);
      if (!wnd) break;
      ::SetWindowPos(wnd, nullptr, 0, 0, ClientWidth, ClientHeight, SWP_NOZORDER);
      ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      const double s = t.Seconds();
      close(wnd);
      best = best < 0 ? s : std::min(best, s);
    }
  ::FreeLibrary(lib);
  return best;
}

// The child run: the peak working set of one open, format and paint, above what the process
// held just before loading, after opening a tiny document once (library and font pages) and
// with the paint target made (it stands for the window's screen, which the host provides).
int ChildRun(const std::wstring& file, const std::wstring& tiny) {
  if (!EnsureLibraryStarted()) return 2;
  HWND host = MakeHostWindow();
  TPaintTarget target;
  OpenTimes ignored;
  TimeOneOpen(host, tiny, target, ignored, false);
  TMemoryProbe probe;
  TimeOneOpen(host, file, target, ignored, false, [&](OpenPhase phase) { probe.After(phase); });
  MemoryFigures figures = probe.Finish();
  figures.Items = ignored.Items;
  figures.DrawItems = ignored.DrawItems;
  std::fputs(MemoryFiguresToLine(figures).c_str(), stdout);
  return 0;
}

// Runs this program as the child and reads its answer; False when it gives none.
bool MemoryOfChild(const std::wstring& file, const std::wstring& tiny, MemoryFigures& figures) {
  return MemoryOfChild(L"--child \"" + file + L"\" \"" + tiny + L"\"", figures);
}

double Megabytes(int64_t bytes) { return static_cast<double>(bytes) / 1048576.0; }

}  // namespace lectara::bench
