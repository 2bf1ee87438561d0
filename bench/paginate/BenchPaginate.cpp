// Benchmark of pagination on the path of printing a large document: the 1 MB and 10 MB
// documents of bench/open paginated by the print component (TLMPrint.FormatPages) on a
// 600-dpi A4 printer with 20 mm margins, and the middle page drawn into an enhanced metafile.
// Prints the times of the viewer's own (screen) formatting, of the printer formatting, of the
// splitting alone and of drawing one page, the page count, and the heap growth of the copy
// against that of the viewer's formatting and the file size.
//   bench_paginate.exe [--runs N]
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/open/BenchContent.h"
#include "bench/open/BenchHeap.h"
#include "bench/open/BenchLMF.h"
#include "bench/open/BenchTimer.h"
#include "platform/Win32.h"
#include "plugin/Lectara.Startup.h"
#include "printing/PtblLM.h"
#include "styles/LMWinGrIn.h"
#include "tests/printing/PrinterStandIn.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

using namespace lectara;
using namespace lectara::bench;

namespace {

constexpr uint32_t Seed = 20261212;  // bench/open's documents

struct TFigures {
  double Screen = 0, Printer = 0, Split = 0, Draw = 0;
  int32_t Pages = 0;
  int64_t FileBytes = 0, ViewerHeap = 0, CopyHeap = 0;
};

TFigures RunOnce(int64_t targetBytes, HWND host) {
  TFigures r;
  TLumetra viewer(nullptr);
  auto* style = new TLMStyle(&viewer);
  // An A4 printer at 600 dpi that prints to the paper's edges.
  auto printer = std::make_unique<jobtest::TTestPrinterGI>();
  printer->Unprintable = 0;
  style->SetGraphicInterface(std::move(printer));
  viewer.SetStyle(style);
  viewer.SetParentWindow(host);
  viewer.SetBounds(0, 0, 800, 600);
  viewer.GetHandle();
  BuildDocument(GenerateContent(targetBytes * 10 / 28, Seed), *viewer.LMData, *style);
  {
    TMemoryStream lmf;
    viewer.LMData->SaveLMFToStream(lmf, false, clNone, nullptr, nullptr, true);
    r.FileBytes = lmf.GetSize();
  }
  int64_t before = ReadHeapCounters().Live;
  TBenchTimer screen;
  viewer.Format();
  r.Screen = screen.Seconds();
  r.ViewerHeap = ReadHeapCounters().Live - before;

  // The print component over the viewer; its formatting events split the time of the printer
  // formatting (from the start to the first page's progress) and of the splitting (to the end).
  TLMPrint job;
  job.AssignSource(&viewer);
  TBenchTimer clock;
  double started = 0, splitting = 0, finished = 0;
  job.OnFormatting = [&](TObject*, int32_t page, TLMPrintingStep step) {
    if (step == lmpsStarting) started = clock.Seconds();
    if (step == lmpsProceeding && page == 0 && splitting == 0) splitting = clock.Seconds();
    if (step == lmpsFinished) finished = clock.Seconds();
  };
  before = ReadHeapCounters().Live;
  r.Pages = job.FormatPages();
  r.Printer = splitting - started;
  r.Split = finished - splitting;
  r.CopyHeap = ReadHeapCounters().Live - before;

  HDC dc = ::CreateCompatibleDC(nullptr);
  HDC emf = ::CreateEnhMetaFileW(dc, nullptr, nullptr, nullptr);
  std::unique_ptr<TCanvas> page(TLMWinGraphicInterface::CreateCanvasOnPrinterDC(emf));
  page->GetFont().SetPixelsPerInch(jobtest::Dpi);
  const int32_t middle = std::max(1, r.Pages / 2);
  TBenchTimer draw;
  job.PrintViewer().DrawPage(middle, *page, false, false);
  r.Draw = draw.Seconds();
  // The metafile is closed first; the canvas then finds its device context gone.
  if (HENHMETAFILE mf = ::CloseEnhMetaFile(emf)) ::DeleteEnhMetaFile(mf);
  page.reset();
  ::DeleteDC(dc);
  return r;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int32_t runs = 1;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::wstring(argv[i]) == L"--runs") runs = std::max(1, _wtoi(argv[i + 1]));
  if (!EnsureLibraryStarted()) {
    std::printf("the library did not start\n");
    return 1;
  }
  HWND host = ::CreateWindowExW(0, L"STATIC", L"bench", WS_OVERLAPPEDWINDOW, 0, 0, 820, 640,
                                nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  std::printf("%-6s %8s %9s %8s %8s %6s %10s %10s\n", "size", "screen s", "printer s", "split s",
              "draw s", "pages", "copy/view", "copy/file");
  const int64_t sizes[] = {1'000'000, 10'000'000};
  TFigures best[2];
  for (int s = 0; s < 2; ++s) {
    for (int run = 0; run < runs; ++run) {
      const TFigures f = RunOnce(sizes[s], host);
      if (run == 0 || f.Printer + f.Split + f.Draw < best[s].Printer + best[s].Split + best[s].Draw)
        best[s] = f;
    }
    const TFigures& f = best[s];
    std::printf("%-6s %8.3f %9.3f %8.3f %8.4f %6d %10.2f %10.2f\n", s == 0 ? "1 MB" : "10 MB",
                f.Screen, f.Printer, f.Split, f.Draw, f.Pages,
                f.ViewerHeap > 0 ? static_cast<double>(f.CopyHeap) / f.ViewerHeap : 0.0,
                f.FileBytes > 0 ? static_cast<double>(f.CopyHeap) / f.FileBytes : 0.0);
  }
  std::printf(
      "\nTargets: split / printer formatting <= 0.10 (1 MB %.3f, 10 MB %.3f); copy heap <= "
      "1.5 x the viewer's formatting; middle page draws alike at 1 and 10 MB "
      "(%.4f s, %.4f s); 10 MB about 10 x 1 MB (printer %.1f x, split %.1f x)\n",
      best[0].Split / std::max(best[0].Printer, 1e-9),
      best[1].Split / std::max(best[1].Printer, 1e-9), best[0].Draw, best[1].Draw,
      best[1].Printer / std::max(best[0].Printer, 1e-9),
      best[1].Split / std::max(best[0].Split, 1e-9));
  if (host) ::DestroyWindow(host);
  return 0;
}
