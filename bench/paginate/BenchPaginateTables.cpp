// Benchmark of paginating tables on the print path: a print job on a 600-dpi A4 printer
// stand-in paginates a table of 10,000 cells (2,500 rows of 4 cells, each split over pages
// between rows), the same table at half the rows, the same text as plain paragraphs, and about
// 1 MB of mostly small tables (merged cells, colours, some nested) against its text, and the
// table at 25,000 rows (100,000 cells) for the growth per cell.
// Prints the best times with each document's allocations and heap peak, the ratios the targets
// name, and a hash of each document's pages and table parts (page starts, each part's rows, row
// starts, cut lines and heights, each cell copy's pages), which a change to the speed of
// pagination must leave as it was. A first pagination of the largest table is not counted: it
// grows the process heap, which every later one then finds grown.
//   bench_paginate_tables.exe [--runs N] [--profile [--rows R] [--symbols NM.txt]]
// --profile samples N paginations of the 2,500-row table (R rows; 0: the 1 MB table mix) instead
// (NM.txt: `nm -C` of the program, for function names).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/open/BenchFigure.h"
#include "bench/open/BenchHeap.h"
#include "bench/open/BenchProfile.h"
#include "bench/open/BenchTableDocs.h"
#include "bench/open/BenchTimer.h"
#include "platform/Printers.h"
#include "plugin/Lectara.Startup.h"
#include "printing/PtblLM.h"
#include "tables/LMTable.Print.h"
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
  uint64_t Hash = 0;
};

enum class TDoc { Table, Text, Mix, MixText };

// FNV-1a over the integers that say where pages and parts break.
struct THash {
  uint64_t Value = 1469598103934665603ull;
  void Add(int64_t v) {
    for (int k = 0; k < 8; ++k) {
      Value ^= static_cast<uint64_t>(v >> (8 * k)) & 0xFF;
      Value *= 1099511628211ull;
    }
  }
};

void HashPages(THash& H, TCustomMultiPagePtblLMData& D);

void HashList(THash& H, const TLMIntegerList* L) {
  H.Add(L ? L->Count() : -1);
  for (int i = 0; L && i < L->Count(); ++i) H.Add(L->Get(i));
}

// The pages of D and the parts of its tables, the tables' cell copies with them.
void HashPages(THash& H, TCustomMultiPagePtblLMData& D) {
  H.Add(D.Pages ? D.Pages->Count() : -1);
  for (int i = 0; D.Pages && i < D.Pages->Count(); ++i) {
    const TLMPageInfo* p = D.Pages->GetItem(i);
    for (int64_t v : {p->StartY, p->StartDrawItemNo, p->StartPart, p->StartY2, p->DocumentHeight})
      H.Add(v);
  }
  for (int n = 0; n < D.DrawItems->Count(); ++n) {
    auto* T = dynamic_cast<TLMTablePrintInfo*>(D.DrawItems->Get(n));
    if (!T) continue;
    H.Add(n);
    H.Add(T->PartCount());
    for (int k = 0; k < T->PartCount(); ++k) {
      const TLMTablePrintPart* P = T->TablePart(k);
      if (!P) {
        H.Add(-1);
        continue;
      }
      HashList(H, &P->FRowIndices);
      HashList(H, &P->FRowStarts);
      HashList(H, P->FTableTopCutLine.get());
      HashList(H, P->FTableBottomCutLine.get());
      for (int64_t v : {int64_t{P->FRowFinished}, int64_t{P->FHeadingHeight}, int64_t{P->Height}})
        H.Add(v);
    }
    for (auto& cell : T->Cells)
      if (cell) {
        H.Add(cell->EndAt);
        H.Add(cell->CurPageNo);
        HashPages(H, *cell);
      }
  }
}

// A viewer holding one of the documents, and a print job over it.
struct TSource {
  TLumetra Viewer{nullptr};
  TPrintableLM Job;
  explicit TSource(TDoc Doc, int32_t Rows = 0) {
    auto* style = new TLMStyle(&Viewer);
    style->SetGraphicInterface(std::make_unique<TTestPrinterGI>());
    Viewer.SetStyle(style);
    TCustomLMData& doc = *Viewer.LMData;
    const auto text = [](int32_t r, int32_t c) {
      return L"Row " + std::to_wstring(r) + L" cell " + std::to_wstring(c);
    };
    if (Doc == TDoc::Table) {
      auto* table = new TLMTableItemInfo(Rows, 4, &doc);
      table->SetPrintOptions(TLMTablePrintOptions{lmtoRowsSplit});
      table->SetHeadingRowCount(1);
      for (int32_t r = 0; r < Rows; ++r)
        for (int32_t c = 0; c < 4; ++c) {
          table->GetCells(r, c)->Clear();
          table->GetCells(r, c)->AddNL(text(r, c), 0, 0);
        }
      doc.AddItem(L"", table);
    } else if (Doc == TDoc::Text) {
      for (int32_t r = 0; r < Rows; ++r)
        for (int32_t c = 0; c < 4; ++c) doc.AddNL(text(r, c), 0, c == 0 ? 0 : -1);
    } else {
      // Both documents are made, the same every time; the other one is dropped.
      TLumetra other(nullptr);
      TTableRandom rnd;
      if (Doc == TDoc::Mix)
        AddTableMix(doc, *other.LMData, 1'000'000, rnd);
      else
        AddTableMix(*other.LMData, doc, 1'000'000, rnd);
    }
    Job.PrintData().AssignSource(&Viewer);
    Job.FMargins->SetAll(20);
  }
};

TFigures RunOnce(TDoc Doc, int32_t Rows = 0) {
  TSource source(Doc, Rows);
  TFigures f;
  const HeapCounters before = ReadHeapCounters();
  ResetHeapPeak();
  TBenchTimer timer;
  f.Pages = source.Job.PaginateJob();
  f.Seconds = timer.Seconds();
  const HeapCounters after = ReadHeapCounters();
  f.Allocations = after.Allocations - before.Allocations;
  f.PeakBytes = after.Peak - before.Live;
  THash h;
  HashPages(h, source.Job.MainData());
  f.Hash = h.Value;
  return f;
}

TFigures Best(TDoc Doc, int32_t Rows, int32_t Runs) {
  TFigures best;
  for (int32_t k = 0; k < Runs; ++k) {
    const TFigures f = RunOnce(Doc, Rows);
    if (k == 0 || f.Seconds < best.Seconds) best = f;
  }
  return best;
}

// Samples Runs paginations of the table of Rows rows (0: the 1 MB table mix), each of a document
// made and freed in turn (as the timed runs do), after one uncounted pagination.
void Profile(int32_t Runs, const std::wstring& Symbols, int32_t Rows) {
  RunOnce(TDoc::Table, 2500);
  ProfileOpen(
      [&] {
        for (int32_t k = 0; k < Runs; ++k)
          TSource(Rows > 0 ? TDoc::Table : TDoc::Mix, Rows).Job.PaginateJob();
      },
      Symbols);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int32_t runs = 3;
  bool profile = false;
  int32_t profileRows = 2500;
  std::wstring symbols;
  for (int i = 1; i < argc; ++i) {
    const std::wstring a = argv[i];
    if (a == L"--profile") profile = true;
    if (i + 1 >= argc) continue;
    if (a == L"--runs") runs = std::max(1, _wtoi(argv[i + 1]));
    if (a == L"--rows") profileRows = std::max(0, _wtoi(argv[i + 1]));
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
    Profile(runs, symbols, profileRows);
    SetPrinter(old);
    return 0;
  }
  RunOnce(TDoc::Table, 2500);
  const TFigures table = Best(TDoc::Table, 2500, runs);
  const TFigures half = Best(TDoc::Table, 1250, runs);
  const TFigures text = Best(TDoc::Text, 2500, runs);
  const TFigures mix = Best(TDoc::Mix, 0, runs);
  const TFigures mixText = Best(TDoc::MixText, 0, runs);
  const TFigures huge = Best(TDoc::Table, 25000, runs);
  std::printf("%-26s %9s %6s %12s %9s  %s\n", "document", "seconds", "pages", "allocations",
              "peak MB", "pages hash");
  const auto row = [](const char* name, const TFigures& f) {
    std::printf("%-26s %9.3f %6d %12lld %9.2f  %016llx\n", name, f.Seconds, f.Pages,
                static_cast<long long>(f.Allocations), f.PeakBytes / 1048576.0,
                static_cast<unsigned long long>(f.Hash));
  };
  row("table 2500 x 4", table);
  row("table 1250 x 4", half);
  row("same text, no table", text);
  row("1 MB of tables", mix);
  row("its text, no tables", mixText);
  row("table 25000 x 4", huge);
  const auto over = [](const TFigures& a, const TFigures& b) {
    return a.Seconds / std::max(b.Seconds, 1e-9);
  };
  std::printf("\n  Figure%*s measured    target\n", 52, "");
  PrintFigure("2,500 rows (10,000 cells): table / the same text", over(table, text), true, 2);
  PrintFigure("1 MB mostly tables: tables / their text", over(mix, mixText), true, 2);
  PrintFigure("2,500 / 1,250 rows: time / 2 (1 is linear)", over(table, half) / 2, true, 1.25);
  PrintFigure("100,000 / 10,000 cells: time, per cell", over(huge, table) / 10, true, 1.25);
  SetPrinter(old);
  return 0;
}
