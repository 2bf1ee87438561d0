// Benchmark of paginating tables on the print path: a print job on a 600-dpi A4 printer
// stand-in paginates a table of 10,000 cells (2,500 rows of 4 cells, each split over pages
// between rows), the same table at half the rows, and the same text as plain paragraphs.
// Prints the best times with each document's allocations and heap peak, and the two ratios the
// targets name. A first pagination of the largest table is not counted: it grows the process
// heap, which every later one then finds grown.
//   bench_paginate_tables.exe [--runs N] [--profile [--symbols NM.txt]]
// --profile samples one pagination of the 2,500-row table instead (NM.txt: `nm -C` of the
// program, for function names).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/open/BenchHeap.h"
#include "bench/open/BenchProfile.h"
#include "bench/open/BenchTimer.h"
#include "platform/Printers.h"
#include "plugin/Lectara.Startup.h"
#include "printing/PtblLM.h"
#include "tables/LMTable.h"
#include "tests/printing/PrinterStandIn.h"
#include "viewer/Lumetra.h"

using namespace lectara;
using namespace lectara::bench;
using lectara::jobtest::PageHeight;
using lectara::jobtest::PageWidth;
using lectara::jobtest::TTestPrinterGI;

namespace {

struct TFigures {
  double Seconds = 0;
  int32_t Pages = 0;
  int64_t Allocations = 0, PeakBytes = 0;  // made by the pagination; above the document
};

// Rows of 4 cells as a table, or the same texts as paragraphs. Profile: a sampler watches the
// pagination.
TFigures RunOnce(int32_t Rows, bool AsTable, const std::wstring* Profile = nullptr) {
  TLumetra source(nullptr);
  auto* style = new TLMStyle(&source);
  style->SetGraphicInterface(std::make_unique<TTestPrinterGI>());
  source.SetStyle(style);
  TCustomLMData& doc = *source.LMData;
  const auto text = [](int32_t r, int32_t c) {
    return L"Row " + std::to_wstring(r) + L" cell " + std::to_wstring(c);
  };
  if (AsTable) {
    auto* table = new TLMTableItemInfo(Rows, 4, &doc);
    table->SetPrintOptions(TLMTablePrintOptions{lmtoRowsSplit});
    table->SetHeadingRowCount(1);
    for (int32_t r = 0; r < Rows; ++r)
      for (int32_t c = 0; c < 4; ++c) {
        table->GetCells(r, c)->Clear();
        table->GetCells(r, c)->AddNL(text(r, c), 0, 0);
      }
    doc.AddItem(L"", table);
  } else {
    for (int32_t r = 0; r < Rows; ++r)
      for (int32_t c = 0; c < 4; ++c) doc.AddNL(text(r, c), 0, c == 0 ? 0 : -1);
  }
  TPrintableLM job;
  job.PrintData().AssignSource(&source);
  job.FMargins->SetAll(20);
  TFigures f;
  const HeapCounters before = ReadHeapCounters();
  ResetHeapPeak();
  TBenchTimer timer;
  if (Profile)
    ProfileOpen([&] { f.Pages = job.PaginateJob(); }, *Profile);
  else
    f.Pages = job.PaginateJob();
  f.Seconds = timer.Seconds();
  const HeapCounters after = ReadHeapCounters();
  f.Allocations = after.Allocations - before.Allocations;
  f.PeakBytes = after.Peak - before.Live;
  return f;
}

TFigures Best(int32_t Rows, bool AsTable, int32_t Runs) {
  TFigures best;
  for (int32_t k = 0; k < Runs; ++k) {
    const TFigures f = RunOnce(Rows, AsTable);
    if (k == 0 || f.Seconds < best.Seconds) best = f;
  }
  return best;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int32_t runs = 3;
  bool profile = false;
  std::wstring symbols;
  for (int i = 1; i < argc; ++i) {
    const std::wstring a = argv[i];
    if (a == L"--profile") profile = true;
    if (i + 1 >= argc) continue;
    if (a == L"--runs") runs = std::max(1, _wtoi(argv[i + 1]));
    if (a == L"--symbols") symbols = argv[i + 1];
  }
  if (!EnsureLibraryStarted()) {
    std::printf("the library did not start\n");
    return 1;
  }
  TPrinter printer([] {
    TPrinterSystemState s;
    s.Printers.push_back({L"Bench", L"drv", L"port"});
    s.DefaultPrinter = L"Bench";
    return s;
  });
  printer.SetDevice(std::make_unique<TRecordingPrinterDevice>(PageWidth, PageHeight));
  TPrinter* old = SetPrinter(&printer);
  if (profile) {
    RunOnce(2500, true, &symbols);
    SetPrinter(old);
    return 0;
  }
  RunOnce(2500, true);
  const TFigures table = Best(2500, true, runs);
  const TFigures half = Best(1250, true, runs);
  const TFigures text = Best(2500, false, runs);
  std::printf("%-26s %9s %6s %12s %9s\n", "document", "seconds", "pages", "allocations",
              "peak MB");
  const auto row = [](const char* name, const TFigures& f) {
    std::printf("%-26s %9.3f %6d %12lld %9.2f\n", name, f.Seconds, f.Pages,
                static_cast<long long>(f.Allocations), f.PeakBytes / 1048576.0);
  };
  row("table 2500 x 4", table);
  row("table 1250 x 4", half);
  row("same text, no table", text);
  std::printf("\nTargets: table / text <= 2 (%.2f); 2500 / 1250 rows about 2 (%.2f)\n",
              table.Seconds / std::max(text.Seconds, 1e-9),
              table.Seconds / std::max(half.Seconds, 1e-9));
  SetPrinter(old);
  return 0;
}
