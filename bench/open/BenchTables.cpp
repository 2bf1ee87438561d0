// Documents with tables against the same text without them: a table of 1,000 rows x 10 columns
// with a merged heading row, about 1 MB of mostly small tables (merged cells, colours, some
// nested), each with its text as paragraphs, and the cells from 10,000 to 100,000. Load times
// and allocations, then open, format, first paint, reformats and peak memory in a viewer.
#include "BenchTables.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "BenchFiles.h"
#include "BenchHeap.h"
#include "BenchProfile.h"
#include "BenchTableDocs.h"
#include "BenchTimer.h"
#include "BenchViewerOpen.h"
#include "document/LMRootData.h"
#include "tables/LMTable.h"

namespace lectara::bench {

namespace {

// Fills Data with Build's items, saves it, and answers the file's path.
std::wstring Save(const std::wstring& Folder, const wchar_t* Name,
                  const std::function<void(TLMRootLMData&)>& Build) {
  const std::wstring path = Folder + L"\\" + Name + L".lmf";
  TLMStyle style(nullptr);
  TLMRootLMData data;
  data.Settings().Style = &style;
  Build(data);
  data.SaveLMF(path, false, clNone, nullptr, nullptr, true);
  return path;
}

struct TLoad {
  double Seconds = 1e9;
  int64_t Allocations = 0;  // of one load
};

TLoad BestLoad(const std::wstring& Path, int Runs) {
  TLoad best;
  for (int i = 0; i < Runs; ++i) {
    TLMStyle style(nullptr);
    TLMRootLMData data;
    data.Settings().Style = &style;
    TColor color = clNone;
    const int64_t before = ReadHeapCounters().Allocations;
    const TBenchTimer timer;
    const bool ok = data.LoadLMF(Path, color, nullptr, nullptr);
    const double s = timer.Seconds();
    best.Allocations = ReadHeapCounters().Allocations - before;
    if (!ok) std::printf("  %ls did not load\n", Path.c_str());
    best.Seconds = std::min(best.Seconds, s);
  }
  return best;
}

// A table document and its text without tables, opened in a viewer.
struct TOpened {
  TOpened(const char* AName, std::wstring APath) : Name(AName), Path(std::move(APath)) {}
  const char* Name;
  std::wstring Path;
  OpenTimes Times;
  bool HasMemory = false;
  MemoryFigures Memory;
  double Total() const { return Times.Load + Times.Format + Times.Paint; }
};

void Open(HWND host, const TPaintTarget& target, const std::wstring& tiny, int Runs, TOpened& o) {
  o.Times.MeasureReformats = true;
  for (int i = 0; i < Runs; ++i) TimeOneOpen(host, o.Path, target, o.Times, false);
  o.HasMemory = MemoryOfChild(o.Path, tiny, o.Memory);
}

void PrintFigure(const char* name, double value, bool atMost, double goal) {
  const bool met = atMost ? value <= goal : value >= goal;
  std::printf("  %-52s %8.3f  %s %-5g %s\n", name, value, atMost ? "at most " : "at least", goal,
              met ? "met" : "NOT MET");
}

}  // namespace

void RunTableLoads(const std::wstring& Folder, int Runs, bool Profile,
                   const std::wstring& SymbolsPath) {
  TTableRandom rnd;
  TLMStyle bigTextStyle(nullptr);
  TLMRootLMData bigText;
  bigText.Settings().Style = &bigTextStyle;
  const std::wstring big = Save(Folder, L"tables-1000x10", [&](TLMRootLMData& d) {
    AddWordTable(d, 1000, 10, rnd, &bigText);
  });
  const std::wstring bigAsText = Folder + L"\\tables-1000x10-as-text.lmf";
  bigText.SaveLMF(bigAsText, false, clNone, nullptr, nullptr, true);
  const std::wstring huge = Save(Folder, L"tables-10000x10", [&](TLMRootLMData& d) {
    AddWordTable(d, 10000, 10, rnd);
  });
  TLMStyle plainStyle(nullptr);
  TLMRootLMData plain;
  plain.Settings().Style = &plainStyle;
  const std::wstring mix = Save(Folder, L"tables-mix-1mb", [&](TLMRootLMData& d) {
    AddTableMix(d, plain, 1'000'000, rnd);
  });
  const std::wstring text = Folder + L"\\tables-mix-as-text.lmf";
  plain.SaveLMF(text, false, clNone, nullptr, nullptr, true);
  const std::wstring tiny = Save(Folder, L"tables-tiny", [](TLMRootLMData& d) {
    d.AddNL(L"tiny", 0, 0);
  });

  // The small documents first: after the 100,000 cells the heap holds many free blocks that
  // would slow the allocations of what is measured after them.
  const TLoad mix1 = BestLoad(mix, Runs), text1 = BestLoad(text, Runs);
  const TLoad big1 = BestLoad(big, Runs), huge1 = BestLoad(huge, Runs);
  const double tBig = big1.Seconds, tHuge = huge1.Seconds, tMix = mix1.Seconds,
               tText = text1.Seconds;
  std::printf("Tables (load, best of %d):\n", Runs);
  std::printf("  1,000 x 10 table (10,000 cells, %lld bytes): %.3fs, %lld allocations\n",
              static_cast<long long>(FileSize(big)), tBig,
              static_cast<long long>(big1.Allocations));
  std::printf("  10,000 x 10 table (100,000 cells, %lld bytes): %.3fs (%.1f x the 10,000 cells)\n",
              static_cast<long long>(FileSize(huge)), tHuge, tBig > 0 ? tHuge / tBig : 0.0);
  std::printf("  mostly tables (%lld bytes): %.3fs, %lld allocations; the same text without "
              "tables (%lld bytes): %.3fs, %lld allocations (%.2f x the time)\n",
              static_cast<long long>(FileSize(mix)), tMix,
              static_cast<long long>(mix1.Allocations), static_cast<long long>(FileSize(text)),
              tText, static_cast<long long>(text1.Allocations), tText > 0 ? tMix / tText : 0.0);
  // Enough loads for the sampler's millisecond ticks to tell the costs apart.
  if (Profile) {
    ProfileOpen([&] { BestLoad(mix, 100); }, SymbolsPath);
    return;
  }

  // Opened as the plug-in opens them, at 800 pixels, word wrap on.
  HWND host = MakeHostWindow();
  const TPaintTarget target;
  {
    OpenTimes warm;  // fonts and the library's first-use costs out of the first figure
    TimeOneOpen(host, tiny, target, warm, false);
  }
  TOpened opened[] = {{"1,000 x 10 table", big},   {"  its text", bigAsText},
                      {"1 MB mostly tables", mix}, {"  its text", text},
                      {"10,000 x 10 table", huge}};
  for (TOpened& o : opened) Open(host, target, tiny, Runs, o);
  ::DestroyWindow(host);
  std::printf("\nTables opened in a viewer at %d pixels, word wrap on, one core, best of %d; a "
              "resize to %d pixels and a reformat at it; peak memory of one open above the "
              "process before it, MB (C++ heap peak)\n",
              ClientWidth, Runs, ReformatWidth);
  std::printf("  %-20s %10s %8s %8s %8s %8s %8s %8s %16s\n", "document", "LMF bytes", "load",
              "format", "paint", "total", "resize", "reformat", "peak memory");
  for (const TOpened& o : opened) {
    char mem[40] = "n/a";
    if (o.HasMemory)
      std::snprintf(mem, sizeof(mem), "%.2f (%.2f)", Megabytes(o.Memory.Peak),
                    Megabytes(o.Memory.HeapPeak));
    std::printf("  %-20s %10lld %7.3fs %7.3fs %7.3fs %7.3fs %7.3fs %7.3fs %16s\n", o.Name,
                static_cast<long long>(FileSize(o.Path)), o.Times.Load, o.Times.Format,
                o.Times.Paint, o.Total(), o.Times.Resize, o.Times.Reformat, mem);
  }
  const TOpened &t10k = opened[0], &x10k = opened[1], &tMixO = opened[2], &xMix = opened[3],
                &t100k = opened[4];
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  const auto memRatio = [&](const TOpened& a, const TOpened& b) {
    return a.HasMemory && b.HasMemory
               ? ratio(static_cast<double>(a.Memory.Peak), static_cast<double>(b.Memory.Peak))
               : 0.0;
  };
  std::printf("\n  Figure%*s measured    target\n", 48, "");
  PrintFigure("10,000 cells: open + format + first paint, s", t10k.Total(), true, 0.5);
  PrintFigure("10,000 cells: time / the same text", ratio(t10k.Total(), x10k.Total()), true, 2);
  PrintFigure("10,000 cells: peak memory / the same text", memRatio(t10k, x10k), true, 2);
  PrintFigure("1 MB mostly tables: time / the same text", ratio(tMixO.Total(), xMix.Total()),
              true, 2);
  PrintFigure("1 MB mostly tables: peak memory / the same text", memRatio(tMixO, xMix), true, 2);
  PrintFigure("100,000 cells / 10,000 cells: time, per cell", ratio(t100k.Total(), t10k.Total()) / 10,
              true, 1.25);
  PrintFigure("100,000 cells / 10,000 cells: peak memory, per cell", memRatio(t100k, t10k) / 10,
              true, 1.25);
  std::printf("  (per cell: 1 is linear growth)\n");
}

}  // namespace lectara::bench
