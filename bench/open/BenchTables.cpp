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

#include "BenchFigure.h"
#include "BenchFiles.h"
#include "BenchHeap.h"
#include "BenchProfile.h"
#include "BenchRichEdit.h"
#include "BenchTableDocs.h"
#include "BenchTimer.h"
#include "BenchViewerOpen.h"
#include "document/LMRootData.h"
#include "tables/LMTable.h"

namespace lectara::bench {

namespace {

// Fills Data with Build's items, saves it, and answers the file's path; with AlsoRTF the same
// document as our RTF writer writes it goes beside it (extension .rtf).
std::wstring Save(const std::wstring& Folder, const wchar_t* Name,
                  const std::function<void(TLMRootLMData&)>& Build, bool AlsoRTF = false) {
  const std::wstring path = Folder + L"\\" + Name + L".lmf";
  TLMStyle style(nullptr);
  TLMRootLMData data;
  data.Settings().Style = &style;
  Build(data);
  data.SaveLMF(path, false, clNone, nullptr, nullptr, true);
  if (AlsoRTF) data.SaveRTF(Folder + L"\\" + Name + L".rtf", false, clNone, nullptr);
  return path;
}

// Builds a table document with Build, which also fills the plain document with the same text
// as paragraphs; saves both (the plain one as Name-as-text) and answers their paths.
std::pair<std::wstring, std::wstring> SaveWithText(
    const std::wstring& Folder, const wchar_t* Name,
    const std::function<void(TLMRootLMData&, TLMRootLMData&)>& Build, bool AlsoRTF = false) {
  TLMStyle plainStyle(nullptr);
  TLMRootLMData plain;
  plain.Settings().Style = &plainStyle;
  const std::wstring tables =
      Save(Folder, Name, [&](TLMRootLMData& d) { Build(d, plain); }, AlsoRTF);
  const std::wstring text = Folder + L"\\" + Name + L"-as-text.lmf";
  plain.SaveLMF(text, false, clNone, nullptr, nullptr, true);
  return {tables, text};
}

struct TLoad {
  double Seconds = 1e9;
  int64_t Allocations = 0;  // of one load
  int64_t Bytes = 0;        // C++ heap held by the loaded document
  int64_t Cells = 0;        // table cells, nested ones included
};

int64_t CountCells(TCustomLMData& Data) {
  int64_t cells = 0;
  for (int32_t i = 0; i < Data.GetItemCount(); ++i)
    if (auto* table = dynamic_cast<TLMTableItemInfo*>(Data.GetItem(i)))
      for (int32_t r = 0; r < table->GetRowCount(); ++r)
        for (int32_t c = 0; c < table->GetColCount(); ++c)
          if (TLMTableCellData* cell = table->GetCells(r, c)) cells += 1 + CountCells(*cell);
  return cells;
}

TLoad BestLoad(const std::wstring& Path, int Runs) {
  TLoad best;
  for (int i = 0; i < Runs; ++i) {
    TLMStyle style(nullptr);
    TLMRootLMData data;
    data.Settings().Style = &style;
    TColor color = clNone;
    const HeapCounters before = ReadHeapCounters();
    const TBenchTimer timer;
    const bool ok = data.LoadLMF(Path, color, nullptr, nullptr);
    const double s = timer.Seconds();
    const HeapCounters after = ReadHeapCounters();
    best.Allocations = after.Allocations - before.Allocations;
    best.Bytes = after.Live - before.Live;
    if (!ok) std::printf("  %ls did not load\n", Path.c_str());
    best.Seconds = std::min(best.Seconds, s);
    if (i == 0) best.Cells = CountCells(data);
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

}  // namespace

// The opens the table targets compare, each document opened in turn in every run so that a
// busy machine's swings fall on all of them alike: the 1,000 x 10 table and its text, the
// same table as our RTF in the rich-edit control, and 1,600 phrases as an 800 x 2 table and
// as paragraphs. With Profile, then samples opens of the 1,000 x 10 table (ProfileDocument
// 0), of the 800 x 2 table (2), of its phrases as paragraphs (3) or of the big table's text (4).
void RunTableSpeed(const std::wstring& Folder, int Runs, bool Profile,
                   const std::wstring& SymbolsPath, int ProfileDocument) {
  TTableRandom rnd;  // the loads' sequence: the same 1,000 x 10 table as theirs
  const auto [big, bigAsText] = SaveWithText(
      Folder, L"tables-1000x10",
      [&](TLMRootLMData& d, TLMRootLMData& text) { AddWordTable(d, 1000, 10, rnd, &text); },
      true);
  const std::wstring richRtf = Folder + L"\\tables-1000x10.rtf";
  TTableRandom phraseRnd;
  const auto [phrases, phrasesAsText] = SaveWithText(
      Folder, L"tables-800x2",
      [&](TLMRootLMData& d, TLMRootLMData& text) { AddPhraseTable(d, 800, 2, phraseRnd, text); });
  const std::wstring tiny = Save(Folder, L"tables-tiny", [](TLMRootLMData& d) {
    d.AddNL(L"tiny", 0, 0);
  });
  HWND host = MakeHostWindow();
  const TPaintTarget target;
  {
    OpenTimes warm;  // fonts and the library's first-use costs out of the first figure
    TimeOneOpen(host, tiny, target, warm, false);
  }
  if (Profile) {
    const std::wstring* const documents[] = {&big, &big, &phrases, &phrasesAsText, &bigAsText};
    const std::wstring& path = *documents[std::clamp(ProfileDocument, 0, 4)];
    OpenTimes first;
    TimeOneOpen(host, path, target, first, true);
    std::printf("Profile of %d opens of %ls (one: load %.3fs, format %.3fs, paint %.3fs)\n",
                std::max(Runs, 5), path.c_str(), first.Load, first.Format, first.Paint);
    std::fflush(stdout);
    OpenTimes ignored;
    ProfileOpen(
        [&] {
          for (int i = 0; i < std::max(Runs, 5); ++i)
            TimeOneOpen(host, path, target, ignored, false);
        },
        SymbolsPath);
    ::DestroyWindow(host);
    return;
  }
  TOpened opened[] = {{"1,000 x 10 table", big},
                      {"  its text", bigAsText},
                      {"800 x 2 phrases", phrases},
                      {"  its text", phrasesAsText}};
  double rich = 1e300;
  RichEditRun richRun;
  for (int i = 0; i < Runs; ++i) {
    for (TOpened& o : opened) TimeOneOpen(host, o.Path, target, o.Times, i == 0);
    richRun = TimeRichEdit(richRtf, ClientWidth, ClientHeight, 1);
    if (richRun.Ok) rich = std::min(rich, richRun.Seconds);
  }
  ::DestroyWindow(host);
  std::printf("\nTable speed: opened in a viewer at %d pixels, word wrap on, one core, best of %d "
              "(the documents in turn in each run)\n",
              ClientWidth, Runs);
  std::printf("  %-18s %10s %8s %8s %8s %8s  %-16s %s\n", "document", "LMF bytes", "load",
              "format", "paint", "total", "layout hash", "cells hash");
  for (const TOpened& o : opened)
    std::printf("  %-18s %10lld %7.3fs %7.3fs %7.3fs %7.3fs  %016llx %016llx\n", o.Name,
                static_cast<long long>(FileSize(o.Path)), o.Times.Load, o.Times.Format,
                o.Times.Paint, o.Total(), static_cast<unsigned long long>(o.Times.DumpHash),
                static_cast<unsigned long long>(o.Times.CellHash));
  if (richRun.Ok)
    std::printf("  rich edit (%ls) on the 1,000 x 10 table as our RTF (%lld bytes): stream in, lay "
                "out, paint %.3fs\n",
                richRun.ClassName.c_str(), static_cast<long long>(FileSize(richRtf)), rich);
  else
    std::printf("  rich edit: %ls\n", richRun.Error.c_str());
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  const TOpened &t10k = opened[0], &x10k = opened[1], &t1600 = opened[2], &x1600 = opened[3];
  std::printf("\n  Figure%*s measured    target\n", 52, "");
  PrintFigure("800 x 2 cells: format / the same strings as paragraphs",
              ratio(t1600.Times.Format, x1600.Times.Format), true, 2);
  if (richRun.Ok)
    PrintFigure("10,000 cells: open+format+paint / rich edit, same table",
                ratio(t10k.Total(), rich), true, 1);
  PrintFigure("10,000 cells: open+format+paint / the same text", ratio(t10k.Total(), x10k.Total()),
              true, 2);
  PrintFigure("10,000 cells: load / the same text (in a viewer)",
              ratio(t10k.Times.Load, x10k.Times.Load), true, 2);
  std::fflush(stdout);
}

void RunTableLoads(const std::wstring& Folder, int Runs, bool Profile, bool LoadOnly,
                   const std::wstring& SymbolsPath, int ProfileDocument) {
  TTableRandom rnd;
  const auto [big, bigAsText] = SaveWithText(
      Folder, L"tables-1000x10",
      [&](TLMRootLMData& d, TLMRootLMData& text) { AddWordTable(d, 1000, 10, rnd, &text); });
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
  const TLoad big1 = BestLoad(big, Runs), bigText1 = BestLoad(bigAsText, Runs);
  const TLoad huge1 = BestLoad(huge, Runs);
  std::printf("Tables (load, best of %d; allocations and heap held of one load)\n", Runs);
  std::printf("  %-22s %9s %7s %8s %10s %6s %8s %7s\n", "document", "LMF bytes", "cells", "load",
              "allocs", "/cell", "heap MB", "KB/cell");
  const auto row = [](const char* name, const std::wstring& path, const TLoad& l) {
    const double cells = static_cast<double>(std::max<int64_t>(l.Cells, 1));
    std::printf("  %-22s %9lld %7lld %7.3fs %10lld %6.1f %8.2f %7.2f\n", name,
                static_cast<long long>(FileSize(path)), static_cast<long long>(l.Cells), l.Seconds,
                static_cast<long long>(l.Allocations), l.Cells ? l.Allocations / cells : 0.0,
                Megabytes(l.Bytes), l.Cells ? l.Bytes / cells / 1024 : 0.0);
  };
  row("1,000 x 10 table", big, big1);
  row("  its text", bigAsText, bigText1);
  row("10,000 x 10 table", huge, huge1);
  row("1 MB mostly tables", mix, mix1);
  row("  its text", text, text1);
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("\n  Load figure%*s measured    target\n", 47, "");
  PrintFigure("10,000 cells: load time / the same text", ratio(big1.Seconds, bigText1.Seconds),
              true, 2);
  PrintFigure("1 MB mostly tables: load time / the same text", ratio(mix1.Seconds, text1.Seconds),
              true, 2);
  PrintFigure("100,000 cells / 10,000 cells: load time, per cell",
              ratio(huge1.Seconds, big1.Seconds) / 10, true, 1.25);
  std::printf("  (per cell: 1 is linear growth)\n");
  // Enough loads for the sampler's millisecond ticks to tell the costs apart.
  if (Profile) {
    ProfileOpen([&] { BestLoad(ProfileDocument == 0 ? big : mix, 100); }, SymbolsPath);
    return;
  }
  if (LoadOnly) return;
  std::fflush(stdout);
  RunTableSpeed(Folder, Runs, false, SymbolsPath, ProfileDocument);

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
  const auto memRatio = [&](const TOpened& a, const TOpened& b) {
    return a.HasMemory && b.HasMemory
               ? ratio(static_cast<double>(a.Memory.Peak), static_cast<double>(b.Memory.Peak))
               : 0.0;
  };
  std::printf("\n  Figure%*s measured    target\n", 52, "");
  PrintFigure("10,000 cells: open + format + first paint, s", t10k.Total(), true, 0.5);
  PrintFigure("10,000 cells: time / the same text", ratio(t10k.Total(), x10k.Total()), true, 2);
  PrintFigure("10,000 cells: peak memory / the same text", memRatio(t10k, x10k), true, 2);
  PrintFigure("1 MB mostly tables: time / the same text", ratio(tMixO.Total(), xMix.Total()),
              true, 2);
  PrintFigure("1 MB mostly tables: peak memory / the same text", memRatio(tMixO, xMix), true, 2);
  PrintFigure("100,000 cells / 10,000 cells: time, per cell", ratio(t100k.Total(), t10k.Total()) / 10,
              true, 1.25);
  PrintFigure("100,000 cells / 10,000 cells: format, per cell",
              ratio(t100k.Times.Format, t10k.Times.Format) / 10, true, 1.25);
  PrintFigure("100,000 cells / 10,000 cells: peak memory, per cell", memRatio(t100k, t10k) / 10,
              true, 1.25);
  std::printf("  (per cell: 1 is linear growth)\n");
}

}  // namespace lectara::bench
