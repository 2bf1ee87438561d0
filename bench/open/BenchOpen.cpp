// Benchmark of opening large LMF documents: generates about 1 MB, 10 MB and 50 MB documents
// from one seed, times LMF loading, formatting and the first paint through the plug-in's own
// open path, cross-checks a whole open through the built DLL, measures the peak memory in a
// child run, compares with the system's rich-edit control reading the same content as RTF
// (1 MB and 10 MB), counts the text measuring's analyses and word widths, and formats a line
// of control characters against a line of letters.
//
//   bench_open.exe [--runs N] [--out FOLDER] [--dll PATH]
//   bench_open.exe --profile [--symbols NM-LISTING] [--out FOLDER] [--opens N] [--mb M]
//     (profile of one 10 MB open; of N opens, for more samples; of the M MB document)
//   --no-word-widths with either: every text measured by a Uniscribe analysis
//   --word-cap-kb N with either: the word-width cache's bound, KB (512 by default)
//   --no-wine-measure with either: under Wine too, no text measured by the lower-level calls
//   bench_open.exe --real-only [--runs N] [--real-text FILE] [--no-rich-edit]   (the real-text
//     opens and the rich-edit control's, with their text measuring and layout hashes)
//   bench_open.exe --tables [--runs N] [--out FOLDER] [--load-only] [--profile [--symbols NM-LISTING]
//                  [--document D]]
//     (load times of table documents, then their opens in a viewer unless --load-only; with
//     --profile a profile of the small tables' loads instead, --document 0 of the 1,000 x 10
//     table's); --no-plain-blocks loads every cell through the general LMF reader
//   bench_open.exe --tables --speed [--runs N] [--profile [--symbols NM-LISTING] [--document D]]
//     (the table targets' opens alone: the 1,000 x 10 table against its text and the rich-edit
//     control, an 800 x 2 table against its phrases as paragraphs; --profile samples opens of
//     the 1,000 x 10 table, --document 2 of the 800 x 2 table)
//   bench_open.exe --catalogue [--runs N] [--catalogue-file RTF] [--profile [--symbols NM-LISTING]]
//     (the multi-script catalogue that bench/open/catalogue.sh makes, build\bench\catalogue.rtf by
//     default: our open against the rich-edit control's, alternated; --profile samples N opens)
//   bench_open.exe --rtf [--runs N] [--profile]   (RTF loads only; a full run ends with them too)
//   bench_open.exe --rtf-tables [--runs N] [--profile [--symbols NM-LISTING]]   (RTF table
//     loads only; --rtf ends with them too; --profile samples the 40,000-cell table's load)
//   bench_open.exe --rtf-wide [--runs N] [--profile [--symbols NM-LISTING] [--document T]]
//     (the RTF reader's growth on tables of 256 columns: time per row at 1,000 to 4,000 rows
//     and for 1 to 4 tables in one load; --profile samples a load of T such tables, 1 by
//     default; --rtf ends with it too)
//   bench_open.exe --memory [--out FOLDER]   (the memory table only)
//   bench_open.exe --child FILE TINYFILE   (internal: one open for the memory figure)
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/open/BenchChild.h"
#include "bench/open/BenchContent.h"
#include "bench/open/BenchFigure.h"
#include "bench/open/BenchFiles.h"
#include "bench/open/BenchLMF.h"
#include "bench/open/BenchMemory.h"
#include "bench/open/BenchProfile.h"
#include "bench/open/BenchRealText.h"
#include "bench/open/BenchRTF.h"
#include "bench/open/BenchRTFLoad.h"
#include "bench/open/BenchRichEdit.h"
#include "bench/open/BenchTimer.h"
#include "bench/open/BenchViewerOpen.h"
#include "document/LMRootData.h"
#include "layout/DLines.h"
#include "platform/Win32.h"
#include "plugin/Lectara.Startup.h"
#include "BenchTables.h"
#include "plugin/Lectara.Viewers.h"
#include "plugin/listplug.h"
#include "styles/LMUniscribeGrIn.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

using namespace lectara;
using namespace lectara::bench;

namespace {

constexpr uint32_t Seed = 20261212;

struct GeneratedDocument {
  std::wstring LmfPath, RtfPath;
  int64_t LmfBytes = 0, Characters = 0;
};

GeneratedDocument Generate(const std::wstring& folder, const wchar_t* name,
                           const BenchContent& content, bool linksAsFields) {
  GeneratedDocument g;
  g.Characters = content.CharacterCount();
  g.LmfPath = folder + L"\\" + name + L".lmf";
  g.RtfPath = folder + L"\\" + name + L".rtf";
  {
    TLMStyle style(nullptr);
    TLMRootLMData data;
    data.Settings().Style = &style;
    BuildDocument(content, data, style);
    data.SaveLMF(g.LmfPath, false, clNone, nullptr, nullptr, true);
  }
  const std::string rtf = ContentToRTF(content, linksAsFields);
  WriteWholeFile(g.RtfPath, rtf.data(), rtf.size());
  g.LmfBytes = FileSize(g.LmfPath);
  return g;
}

// A document of one line of Count characters C in an 8-bit text style.
std::wstring GenerateLine(const std::wstring& folder, const wchar_t* name, char C, int32_t Count) {
  const std::wstring path = folder + L"\\" + name + L".lmf";
  TLMStyle style(nullptr);
  TLMRootLMData data;
  data.Settings().Style = &style;
  data.AddNLR(std::string(static_cast<size_t>(Count), C), 0, 0);
  data.SaveLMF(path, false, clNone, nullptr, nullptr, true);
  return path;
}

struct SizeResult {
  const wchar_t* Name;
  GeneratedDocument Doc;
  OpenTimes Ours;
  double Dll = -1;
  bool HasMemory = false;
  MemoryFigures Memory;
  int64_t Peak() const { return HasMemory ? Memory.Peak : -1; }
  RichEditRun RichEdit;
  std::vector<ScriptRunCount> Runs;  // real text only
  double Total() const { return Ours.Load + Ours.Format + Ours.Paint; }
};

// The memory of one open per document: the working set (C++ heap) above the base at the end of
// each phase and the peak, the allocations, and the C++ heap per item after loading and per
// draw item made by formatting.
void PrintMemoryTable(const MemoryFigures* tiny, const std::vector<SizeResult>& results) {
  std::printf(
      "\nMemory of one open above the working set before loading, MB: working set "
      "(C++ heap) at the end of each phase; bytes of C++ heap per item (load) and per draw "
      "item (format)\n");
  std::printf("%-10s %16s %16s %16s %16s %11s %9s %7s %10s %7s\n", "size", "load", "format",
              "paint", "peak", "allocations", "items", "B/item", "draw items", "B/draw");
  const auto printMemory = [](const wchar_t* name, const MemoryFigures& m) {
    char cells[OpenPhaseCount + 1][40];
    for (int i = 0; i < OpenPhaseCount; ++i)
      std::snprintf(cells[i], sizeof(cells[i]), "%.2f (%.2f)", Megabytes(m.WorkingSet[i]),
                    Megabytes(m.Heap[i]));
    std::snprintf(cells[OpenPhaseCount], sizeof(cells[OpenPhaseCount]), "%.2f (%.2f)",
                  Megabytes(m.Peak), Megabytes(m.HeapPeak));
    const auto per = [](int64_t bytes, int64_t count) {
      return count > 0 ? static_cast<double>(bytes) / static_cast<double>(count) : 0.0;
    };
    std::printf("%-10ls %16s %16s %16s %16s %11lld %9lld %7.1f %10lld %7.1f\n", name, cells[0],
                cells[1], cells[2], cells[3], static_cast<long long>(m.Allocations),
                static_cast<long long>(m.Items), per(m.Heap[0], m.Items),
                static_cast<long long>(m.DrawItems), per(m.Heap[1] - m.Heap[0], m.DrawItems));
  };
  if (tiny) printMemory(L"tiny", *tiny);
  for (const SizeResult& r : results)
    if (r.HasMemory) printMemory(r.Name, r.Memory);
}

// Only the memory table, of the generated 1 MB and 10 MB documents and of the real text when
// there is some: for working on memory without the timings.
int RunMemoryOnly(const std::wstring& folder, const std::wstring& realText, bool linksAsFields) {
  const GeneratedDocument tiny =
      Generate(folder, L"open-tiny", GenerateSampler(Seed), linksAsFields);
  std::vector<SizeResult> results;
  const int64_t targets[] = {1'000'000, 10'000'000};
  const wchar_t* names[] = {L"1 MB", L"10 MB"};
  const wchar_t* files[] = {L"open-1mb", L"open-10mb"};
  const wchar_t* realNames[] = {L"real 1 MB", L"real 10 MB"};
  const wchar_t* realFiles[] = {L"real-1mb", L"real-10mb"};
  for (size_t i = 0; i < 2; ++i) {
    SizeResult& r = results.emplace_back();
    r.Name = names[i];
    r.Doc = Generate(folder, files[i], GenerateContent(targets[i] * 10 / 28, Seed), linksAsFields);
  }
  for (size_t i = 0; i < 2; ++i) {
    RealTextDocument real;
    if (!MakeRealTextDocument(realText, targets[i], folder, realFiles[i], real)) break;
    SizeResult& r = results.emplace_back();
    r.Name = realNames[i];
    r.Doc.LmfPath = real.LmfPath;
    r.Doc.LmfBytes = real.LmfBytes;
  }
  for (SizeResult& r : results) r.HasMemory = MemoryOfChild(r.Doc.LmfPath, tiny.LmfPath, r.Memory);
  MemoryFigures fixed;
  const bool hasFixed = MemoryOfChild(tiny.LmfPath, tiny.LmfPath, fixed);
  PrintMemoryTable(hasFixed ? &fixed : nullptr, results);
  std::printf("\npeak memory / file size:");
  for (const SizeResult& r : results)
    if (r.Peak() >= 0)
      std::printf("  %ls %.2f", r.Name,
                  static_cast<double>(r.Peak()) / static_cast<double>(r.Doc.LmfBytes));
  std::printf("\n");
  return 0;
}

}  // namespace

// The multi-script catalogue (bench/open/catalogue.sh: a table of about 1,000 rows of short
// cells in many scripts, LibreOffice's RTF). Its first open is what a reader waits for: the
// process has opened documents before (a small one here, and the rich-edit control a small RTF),
// but nothing of this document's scripts and faces is known yet. So each sample is a child run
// of this program (--catalogue-child ours|rich FILE), the two sides alternated; then, in this
// process, the best of the opens that follow the first. With Profile the sampled profile of the
// first open (in this process, after the small document) and runs - 1 more instead.
namespace {

// An open's draw items, layout hashes and text measuring, on one line.
void PrintOpenCounts(const OpenTimes& o) {
  const auto n = [](uint64_t v) { return static_cast<unsigned long long>(v); };
  std::printf(
      "%d draw items; layout hash %016llx, cells %016llx; text measuring: analyses %llu, under "
      "Wine by the lower-level calls %llu, checks %llu, word hits %llu, misses %llu\n",
      o.DrawItems, n(o.DumpHash), n(o.CellHash), n(o.Analyses), n(o.WineMeasured), n(o.Checks),
      n(o.Words.Hits), n(o.Words.Misses));
}

const char CatalogueTiny[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 tiny\\par}";

// The small document and the control opened once: what every first open would share.
void WarmUp(HWND host, const TPaintTarget& target, const std::wstring& folder, bool RichEdit) {
  if (RichEdit) {
    TimeRichEditStreamIn(CatalogueTiny, 1);
    return;
  }
  const GeneratedDocument tiny = Generate(folder, L"open-tiny", GenerateSampler(Seed), true);
  OpenTimes ignored;
  TimeOneOpen(host, tiny.LmfPath, target, ignored, false);
}

}  // namespace

// The child run: one first open of File by our viewer (Side "ours") or by the control ("rich");
// "ours-new" and "rich-new" without the small document opened before (the process's very
// first, the library's and the fonts' first use in it included). Prints its seconds.
int CatalogueChild(const std::wstring& Side, const std::wstring& File, const std::wstring& folder) {
  if (!EnsureLibraryStarted()) return 2;
  HWND host = MakeHostWindow();
  const TPaintTarget target;
  const bool rich = Side.rfind(L"rich", 0) == 0;
  if (Side.find(L"-new") == std::wstring::npos) WarmUp(host, target, folder, rich);
  double seconds = -1;
  if (rich) {
    const RichEditRun r = TimeRichEdit(File, ClientWidth, ClientHeight, 1);
    if (r.Ok) seconds = r.Seconds;
  } else {
    OpenTimes o;
    TimeOneOpen(host, File, target, o, false);
    seconds = o.Load + o.Format + o.Paint;
  }
  std::printf("seconds %.6f\n", seconds);
  ::DestroyWindow(host);
  FreeOpenViewers();
  return 0;
}

int RunCatalogue(const std::wstring& file, const std::wstring& folder, int32_t runs, bool Profile,
                 const std::wstring& symbols) {
  if (::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::printf("No catalogue %ls: bash bench/open/catalogue.sh makes it.\n", file.c_str());
    return 1;
  }
  HWND host = MakeHostWindow();
  const TPaintTarget target;
  if (Profile) {
    WarmUp(host, target, folder, false);
    std::printf("profile of the catalogue's first open and %d more\n", runs - 1);
    OpenTimes first, later;
    ProfileOpen(
        [&] {
          TimeOneOpen(host, file, target, first, true);
          for (int32_t n = 1; n < runs; ++n) TimeOneOpen(host, file, target, later, false);
        },
        symbols);
    std::printf("the first open: load %.3fs, format %.3fs, paint %.3fs; ", first.Load, first.Format,
                first.Paint);
    PrintOpenCounts(first);
    ::DestroyWindow(host);
    FreeOpenViewers();
    return 0;
  }
  // First opens, each in a child run of its own: after a small document, and as the process's
  // first.
  std::vector<double> firstOurs, firstRich, newOurs, newRich;
  const std::wstring quoted = L" \"" + file + L"\" --out \"" + folder + L"\"";
  for (int32_t run = 0; run < runs; ++run)
    for (const bool rich : {run % 2 == 1, run % 2 == 0})
      for (const bool fresh : {false, true}) {
        const std::wstring side = std::wstring(rich ? L"rich" : L"ours") + (fresh ? L"-new" : L"");
        const std::string out = RunSelfAsChild(L"--catalogue-child " + side + quoted);
        const size_t at = out.find("seconds ");
        const double s = at == std::string::npos ? -1 : std::atof(out.c_str() + at + 8);
        if (s > 0)
          (fresh ? (rich ? newRich : newOurs) : (rich ? firstRich : firstOurs)).push_back(s);
      }
  // Opens after the first, here.
  WarmUp(host, target, folder, false);
  OpenTimes ours;
  double rich = 1e300;
  RichEditRun richRun;
  for (int32_t run = 0; run < runs; ++run) {
    TimeOneOpen(host, file, target, ours, run == 0);
    richRun = TimeRichEdit(file, ClientWidth, ClientHeight, 1);
    if (richRun.Ok) rich = std::min(rich, richRun.Seconds);
  }
  ::DestroyWindow(host);
  FreeOpenViewers();
  const auto median = [](std::vector<double> v) { return MedianMilliseconds(std::move(v)) / 1000; };
  const double total = ours.Load + ours.Format + ours.Paint;
  std::printf(
      "Multi-script catalogue %ls (%lld bytes), opened in a viewer at %d pixels, word "
      "wrap on, one core\n",
      file.c_str(), static_cast<long long>(FileSize(file)), ClientWidth);
  std::printf(
      "  first opens (a child run each, alternated, median of %zu and %zu): ours %.4fs, "
      "rich edit %.4fs; as the process's first document: ours %.4fs, rich edit %.4fs\n",
      firstOurs.size(), firstRich.size(), median(firstOurs), median(firstRich), median(newOurs),
      median(newRich));
  std::printf(
      "  later opens (best of %d): ours load %.4fs, format %.4fs, paint %.4fs, total "
      "%.4fs; rich edit %.4fs\n",
      runs, ours.Load, ours.Format, ours.Paint, total, richRun.Ok ? rich : 0.0);
  std::printf("  %d items, ", ours.Items);
  PrintOpenCounts(ours);
  if (!richRun.Ok || firstRich.empty() || firstOurs.empty()) {
    std::printf("  rich edit: %ls\n", richRun.Error.c_str());
    return 1;
  }
  std::printf("\n  Figure%*s measured    target\n", 52, "");
  PrintFigure("catalogue, first open: open+format+paint / rich edit",
              median(firstOurs) / median(firstRich), true, 1);
  PrintFigure("catalogue, later opens: open+format+paint / rich edit", total / rich, true, 1);
  if (!newOurs.empty() && !newRich.empty())
    PrintFigure("catalogue, a new process's first document / rich edit",
                median(newOurs) / median(newRich), true, 1);
  return 0;
}

// The real-text documents alone: our open and the rich-edit control's, with the text measuring
// of the open, side by side in one run.
// Without the rich-edit control (RichEdit false) the opens alone, for alternating two builds.
int RunRealTextOnly(const std::wstring& folder, const std::wstring& realText, int32_t runs,
                    bool RichEdit) {
  HWND host = MakeHostWindow();
  const TPaintTarget target;
  const int64_t targets[] = {1'000'000, 10'000'000};
  const wchar_t* names[] = {L"real-1mb", L"real-10mb"};
  std::printf("%-8s %8s %8s %8s %8s %9s %8s %9s %9s %9s %9s %s\n", "size", "load", "format",
              "paint", "total", "rich edit", "ratio", "analyses", "wine", "checks", "word hits",
              "evictions layout hash");
  for (size_t i = 0; i < 2; ++i) {
    RealTextDocument real;
    if (!MakeRealTextDocument(realText, targets[i], folder, names[i], real)) {
      std::printf("No real text in %ls.\n", realText.c_str());
      return 1;
    }
    OpenTimes o;
    for (int32_t run = 0; run < runs; ++run) TimeOneOpen(host, real.LmfPath, target, o, run == 0);
    const RichEditRun rich =
        RichEdit ? TimeRichEdit(real.TextPath, ClientWidth, ClientHeight, runs, true) : RichEditRun{};
    const double total = o.Load + o.Format + o.Paint;
    std::printf("%-8ls %7.3fs %7.3fs %7.3fs %7.3fs %8.3fs %8.2f %9llu %9llu %9llu %9llu %9llu %016llx\n",
                names[i], o.Load, o.Format, o.Paint, total, rich.Ok ? rich.Seconds : 0.0,
                rich.Ok ? rich.Seconds / total : 0.0, static_cast<unsigned long long>(o.Analyses),
                static_cast<unsigned long long>(o.WineMeasured),
                static_cast<unsigned long long>(o.Checks),
                static_cast<unsigned long long>(o.Words.Hits),
                static_cast<unsigned long long>(o.Words.Evictions),
                static_cast<unsigned long long>(o.DumpHash));
  }
  ::DestroyWindow(host);
  FreeOpenViewers();
  return 0;
}

int RunBenchOpen(int argc, wchar_t** argv) {
  if (argc >= 4 && std::wstring(argv[1]) == L"--child") return ChildRun(argv[2], argv[3]);
  if (argc >= 6 && std::wstring(argv[1]) == L"--catalogue-child")
    return CatalogueChild(argv[2], argv[3], argv[5]);
  int32_t runs = 3;
  int32_t profileOpens = 1;
  int32_t profileMegabytes = 10;
  int32_t profileDocument = 1;
  std::wstring folder = L"build\\bench";
  std::wstring dll = L"build\\win64\\deliverable\\Lectara.wlx64";
  std::wstring symbols;
  std::wstring richEditFile;
  std::wstring realText;
  bool realTextGiven = false;
  bool profileOnly = false;
  bool tablesOnly = false;
  bool loadOnly = false;
  bool speedOnly = false;
  bool rtfOnly = false;
  bool rtfTablesOnly = false;
  bool rtfWideOnly = false;
  bool memoryOnly = false;
  bool realOnly = false;
  bool realRichEdit = true;
  bool extentsOnly = false;
  bool catalogueOnly = false;
  std::wstring catalogue;
  // Flags that only say which part runs or leave something out.
  const std::pair<const wchar_t*, bool*> switches[] = {
      {L"--tables", &tablesOnly},        {L"--load-only", &loadOnly},
      {L"--speed", &speedOnly},          {L"--rtf-tables", &rtfTablesOnly},
      {L"--memory", &memoryOnly},        {L"--rtf-wide", &rtfWideOnly},
      {L"--rtf", &rtfOnly},              {L"--profile", &profileOnly},
      {L"--real-only", &realOnly},       {L"--extents-only", &extentsOnly},
      {L"--catalogue", &catalogueOnly}};
  for (int i = 1; i < argc; ++i) {
    const std::wstring a = argv[i];
    const auto on = std::find_if(std::begin(switches), std::end(switches),
                                 [&](const auto& s) { return a == s.first; });
    if (on != std::end(switches)) {
      *on->second = true;
      continue;
    }
    // Measures every text by analysis, so that the layout hash without the word widths shows.
    if (a == L"--no-word-widths") {
      TLMUniscribeGraphicInterface::UseWordWidths = false;
      continue;
    }
    // Measures every text by Uniscribe's analysis under Wine too (see TLMWineMeasurer).
    if (a == L"--no-wine-measure") {
      TLMWineMeasurer::Enabled = false;
      continue;
    }
    // Loads table cells through the general LMF reader, to compare with the plain blocks'.
    if (a == L"--no-plain-blocks") {
      TCustomLMData::LoadPlainSubDocBlocksDirectly = false;
      continue;
    }
    if (a == L"--no-rich-edit") {
      realRichEdit = false;
      continue;
    }
    if (i + 1 >= argc) break;
    if (a == L"--runs") runs = std::max(1, _wtoi(argv[i + 1]));
    if (a == L"--opens") profileOpens = std::max(1, _wtoi(argv[i + 1]));
    if (a == L"--document") profileDocument = _wtoi(argv[i + 1]);
    if (a == L"--mb") profileMegabytes = std::clamp(_wtoi(argv[i + 1]), 1, 50);
    if (a == L"--word-cap-kb")
      TLMWordWidthCache::CapBytes = static_cast<uint64_t>(std::max(1, _wtoi(argv[i + 1]))) * 1024;
    if (a == L"--out") folder = argv[i + 1];
    if (a == L"--dll") dll = argv[i + 1];
    if (a == L"--rich-edit") richEditFile = argv[i + 1];
    if (a == L"--catalogue-file") catalogue = argv[i + 1];
    if (a == L"--symbols") symbols = argv[i + 1];
    if (a == L"--real-text") {
      realText = argv[i + 1];
      realTextGiven = true;
    }
    ++i;
  }
  if (realText.empty()) realText = folder + L"\\real-text.txt";
  ::SetProcessAffinityMask(::GetCurrentProcess(), 1);
  ::CreateDirectoryW(L"build", nullptr);
  ::CreateDirectoryW(folder.c_str(), nullptr);
  if (!EnsureLibraryStarted()) {
    std::printf("the library did not start\n");
    return 1;
  }
  if (!richEditFile.empty()) {
    const RichEditRun r = TimeRichEdit(richEditFile, ClientWidth, ClientHeight, runs);
    std::printf("rich edit (%ls): %.3fs, %lld characters, %lld lines%ls\n", r.ClassName.c_str(),
                r.Seconds, static_cast<long long>(r.CharacterCount),
                static_cast<long long>(r.LineCount), r.Ok ? L"" : (L"; " + r.Error).c_str());
    return r.Ok ? 0 : 1;
  }
  if (tablesOnly && speedOnly) {
    RunTableSpeed(folder, runs, profileOnly, symbols, profileDocument);
    return 0;
  }
  if (tablesOnly) {
    RunTableLoads(folder, runs, profileOnly, loadOnly, symbols, profileDocument);
    return 0;
  }
  if (rtfTablesOnly) {
    if (profileOnly)
      ProfileRTFTableLoad(symbols);
    else
      RunRTFTableLoads(runs);
    return 0;
  }
  if (rtfWideOnly) {
    RunRTFWideTableGrowth(runs, profileOnly, symbols, profileDocument);
    return 0;
  }
  if (rtfOnly) {
    if (profileOnly)
      ProfileRTFLoad(Seed, symbols);
    else
      RunRTFLoads(runs, Seed);
    return 0;
  }
  if (realOnly) return RunRealTextOnly(folder, realText, runs, realRichEdit);
  if (catalogueOnly)
    return RunCatalogue(catalogue.empty() ? folder + L"\\catalogue.rtf" : catalogue, folder, runs,
                        profileOnly, symbols);
  const bool linksAsFields = RichEditKeepsFieldResults();
  if (memoryOnly) return RunMemoryOnly(folder, realText, linksAsFields);
  if (!linksAsFields)
    std::printf(
        "The rich-edit control drops the text of hyperlink fields: its RTF has the links "
        "as styled text.\n");
  const GeneratedDocument tiny =
      Generate(folder, L"open-tiny", GenerateSampler(Seed), linksAsFields);
  HWND host = MakeHostWindow();
  const TPaintTarget target;
  if (profileOnly) {
    // With --real-text the real text's 10 MB document is profiled instead of the generated one
    // (with --mb 1 its 1 MB document).
    std::wstring lmf;
    if (realTextGiven) {
      RealTextDocument real;
      const bool small = profileMegabytes == 1;
      if (!MakeRealTextDocument(realText, small ? 1'000'000 : 10'000'000, folder,
                                small ? L"real-1mb" : L"real-10mb", real)) {
        std::printf("No real text in %ls.\n", realText.c_str());
        return 1;
      }
      lmf = real.LmfPath;
    } else {
      const int64_t bytes = int64_t{profileMegabytes} * 1'000'000;
      const std::wstring name = L"open-" + std::to_wstring(profileMegabytes) + L"mb";
      lmf = Generate(folder, name.c_str(), GenerateContent(bytes * 10 / 28, Seed), linksAsFields)
                .LmfPath;
    }
    OpenTimes warm;
    TimeOneOpen(host, lmf, target, warm, true);
    std::printf(
        "%d MB: load %.3fs, format %.3fs, paint %.3fs; %d draw items, layout hash %016llx\n",
        realTextGiven && profileMegabytes != 1 ? 10 : profileMegabytes, warm.Load, warm.Format, warm.Paint, warm.DrawItems,
        static_cast<unsigned long long>(warm.DumpHash));
    std::printf("analyses %llu, checks %llu, word hits %llu, misses %llu\n",
                static_cast<unsigned long long>(warm.Analyses),
                static_cast<unsigned long long>(warm.Checks),
                static_cast<unsigned long long>(warm.Words.Hits),
                static_cast<unsigned long long>(warm.Words.Misses));
    OpenTimes ignored;
    ProfileOpen(
        [&] {
          for (int32_t n = 0; n < profileOpens; ++n) TimeOneOpen(host, lmf, target, ignored, false);
        },
        symbols);
    ::DestroyWindow(host);
    FreeOpenViewers();
    return 0;
  }

  if (extentsOnly) {
    // Our 1 MB and 10 MB opens against measuring their same-style stretches once each, alone:
    // quick enough to alternate two builds on a busy machine.
    const int64_t sizes[] = {1'000'000, 10'000'000};
    const wchar_t* files[] = {L"open-1mb", L"open-10mb"};
    for (size_t i = 0; i < 2; ++i) {
      const GeneratedDocument doc =
          Generate(folder, files[i], GenerateContent(sizes[i] * 10 / 28, Seed), linksAsFields);
      OpenTimes ours;
      for (int32_t run = 0; run < runs; ++run) TimeOneOpen(host, doc.LmfPath, target, ours, run == 0);
      const double total = ours.Load + ours.Format + ours.Paint;
      std::printf(
          "%ls: open %.4f s, extents once per stretch %.4f s, ours / extents %.3f; word misses "
          "%llu, layout hash %016llx\n",
          files[i], total, ours.ExtentFloor, ours.ExtentFloor > 0 ? total / ours.ExtentFloor : 0.0,
          static_cast<unsigned long long>(ours.Words.Misses),
          static_cast<unsigned long long>(ours.DumpHash));
    }
    ::DestroyWindow(host);
    FreeOpenViewers();
    return 0;
  }

  std::vector<SizeResult> results(3);
  results[0].Name = L"1 MB";
  results[1].Name = L"10 MB";
  results[2].Name = L"50 MB";
  const int64_t targets[] = {1'000'000, 10'000'000, 50'000'000};
  const wchar_t* names[] = {L"open-1mb", L"open-10mb", L"open-50mb"};
  for (size_t i = 0; i < results.size(); ++i) {
    SizeResult& r = results[i];
    // UTF-16 text items take a little under three bytes of LMF a character.
    r.Doc = Generate(folder, names[i], GenerateContent(targets[i] * 10 / 28, Seed), linksAsFields);
    for (int32_t run = 0; run < runs; ++run)
      TimeOneOpen(host, r.Doc.LmfPath, target, r.Ours, run == 0);
    r.Dll = TimeDllOpen(dll, host, r.Doc.LmfPath, runs);
    r.HasMemory = MemoryOfChild(r.Doc.LmfPath, tiny.LmfPath, r.Memory);
    // The rich-edit control takes minutes over 50 MB; the comparison stops at 10 MB.
    if (i < 2) r.RichEdit = TimeRichEdit(r.Doc.RtfPath, ClientWidth, ClientHeight, runs);
  }
  // A line of control characters against a line of letters of the same length.
  constexpr int32_t lineLength = 4000;
  OpenTimes controls, letters;
  const std::wstring controlFile = GenerateLine(folder, L"line-controls", '\x11', lineLength);
  const std::wstring letterFile = GenerateLine(folder, L"line-letters", 'a', lineLength);
  for (int32_t run = 0; run < runs; ++run) {
    TimeOneOpen(host, controlFile, target, controls, run == 0);
    TimeOneOpen(host, letterFile, target, letters, run == 0);
  }
  // The real text, when bench/open/real-text.sh has gathered it: the same measurements, the
  // rich-edit control reading the same text as plain text.
  const wchar_t* realNames[] = {L"real-1mb", L"real-10mb"};
  for (size_t i = 0; i < 2; ++i) {
    RealTextDocument real;
    if (!MakeRealTextDocument(realText, targets[i], folder, realNames[i], real)) {
      if (i == 0) std::printf("No real text in %ls (bench/open/real-text.sh makes it).\n", realText.c_str());
      break;
    }
    SizeResult& r = results.emplace_back();
    r.Name = i == 0 ? L"real 1 MB" : L"real 10 MB";
    r.Doc.LmfPath = real.LmfPath;
    r.Doc.RtfPath = real.TextPath;
    r.Doc.LmfBytes = real.LmfBytes;
    r.Doc.Characters = real.Characters;
    r.Runs = CountRunsByScript(real.Text);
    std::printf("%ls: %lld bytes of UTF-8 text, %lld characters, %lld paragraphs\n", r.Name,
                static_cast<long long>(real.SourceBytes), static_cast<long long>(real.Characters),
                static_cast<long long>(real.Paragraphs));
    for (int32_t run = 0; run < runs; ++run)
      TimeOneOpen(host, r.Doc.LmfPath, target, r.Ours, run == 0);
    r.Dll = TimeDllOpen(dll, host, r.Doc.LmfPath, runs);
    r.HasMemory = MemoryOfChild(r.Doc.LmfPath, tiny.LmfPath, r.Memory);
    r.RichEdit = TimeRichEdit(r.Doc.RtfPath, ClientWidth, ClientHeight, runs, true);
  }

  std::printf("\nOpening at a client width of %d pixels, word wrap on, one core, best of %d runs\n",
              ClientWidth, runs);
  std::printf("%-10s %10s %8s %8s %8s %8s %9s %10s %10s\n", "size", "LMF bytes", "load", "format",
              "paint", "total", "DLL open", "mem/file", "rich edit");
  for (const SizeResult& r : results) {
    char mem[32] = "n/a";
    if (r.Peak() >= 0 && r.Doc.LmfBytes > 0)
      std::snprintf(mem, sizeof(mem), "%s%.2f", r.Memory.PeakFromPhases ? ">=" : "",
                    static_cast<double>(r.Peak()) / static_cast<double>(r.Doc.LmfBytes));
    char rich[32] = "n/a";
    if (r.RichEdit.Ok) std::snprintf(rich, sizeof(rich), "%.3fs", r.RichEdit.Seconds);
    std::printf("%-10ls %10lld %7.3fs %7.3fs %7.3fs %7.3fs %8.3fs %10s %10s\n", r.Name,
                static_cast<long long>(r.Doc.LmfBytes), r.Ours.Load, r.Ours.Format, r.Ours.Paint,
                r.Total(), r.Dll, mem, rich);
  }
  std::printf("\nTime per MB of file, and the text measuring of one open\n");
  std::printf("%-6s %9s %10s %9s %13s %10s %10s %7s %8s %9s\n", "size", "s/MB", "stretches",
              "analyses", "per stretch", "checks", "word hits", "misses", "words", "evictions");
  for (const SizeResult& r : results) {
    const OpenTimes& o = r.Ours;
    std::printf("%-6ls %9.4f %10llu %9llu %13.3f %10llu %10llu %7llu %8llu %9llu\n", r.Name,
                r.Total() / Megabytes(r.Doc.LmfBytes), static_cast<unsigned long long>(o.Stretches),
                static_cast<unsigned long long>(o.Analyses),
                o.Stretches ? static_cast<double>(o.Analyses) / static_cast<double>(o.Stretches)
                            : 0.0,
                static_cast<unsigned long long>(o.Checks),
                static_cast<unsigned long long>(o.Words.Hits),
                static_cast<unsigned long long>(o.Words.Misses),
                static_cast<unsigned long long>(o.Words.Words),
                static_cast<unsigned long long>(o.Words.Evictions));
  }
  for (const SizeResult& r : results)
    std::printf("%ls: word widths kept %.1f KB\n", r.Name,
                static_cast<double>(r.Ours.Words.Bytes) / 1024.0);
  std::printf("\nOne line of %d characters, 8-bit text: format, analyses (checks)\n", lineLength);
  std::printf("  control characters 0x11  %7.3fs %8llu (%llu)\n", controls.Format,
              static_cast<unsigned long long>(controls.Analyses),
              static_cast<unsigned long long>(controls.Checks));
  std::printf("  letters                  %7.3fs %8llu (%llu)\n", letters.Format,
              static_cast<unsigned long long>(letters.Analyses),
              static_cast<unsigned long long>(letters.Checks));
  for (const SizeResult& r : results) {
    std::printf(
        "%ls: %d draw items, layout hash %016llx; rich edit (%ls) %lld of %lld characters\n",
        r.Name, r.Ours.DrawItems, static_cast<unsigned long long>(r.Ours.DumpHash),
        r.RichEdit.ClassName.c_str(), static_cast<long long>(r.RichEdit.CharacterCount),
        static_cast<long long>(r.Doc.Characters));
    if (r.Peak() < 0) std::printf("%ls: this system reports no peak working set\n", r.Name);
  }
  // The tiny document's open: what an open costs whatever the file (the buffers and window
  // surfaces of the client area).
  MemoryFigures fixed;
  const bool hasFixed = MemoryOfChild(tiny.LmfPath, tiny.LmfPath, fixed);
  PrintMemoryTable(hasFixed ? &fixed : nullptr, results);
  const SizeResult& small = results[0];
  const SizeResult& large = results[1];
  const SizeResult& huge = results[2];
  const double sizeRatio = static_cast<double>(large.Doc.LmfBytes) /
                           static_cast<double>(std::max<int64_t>(1, small.Doc.LmfBytes));
  const double hugeRatio = static_cast<double>(huge.Doc.LmfBytes) /
                           static_cast<double>(std::max<int64_t>(1, large.Doc.LmfBytes));
  // Each figure with its target and whether it is met.
  const auto figure = [](const char* name, double value, const char* unit, bool atMost,
                         double goal) {
    const bool met = atMost ? value <= goal : value >= goal;
    std::printf("%-42s %8.3f%-2s %s %-6g %s\n", name, value, unit, atMost ? "at most " : "at least",
                goal, met ? "met" : "NOT MET");
  };
  std::printf("\nFigure                                     measured    target\n");
  figure("open + format + first paint, 1 MB", small.Total(), " s", true, 0.06);
  figure("open + format + first paint, 10 MB", large.Total(), " s", true, 0.5);
  if (large.RichEdit.Ok) figure("rich edit / ours, 10 MB", large.RichEdit.Seconds / large.Total(), "", false, 8);
  if (small.RichEdit.Ok) std::printf("rich edit / ours, 1 MB                     %8.3f\n", small.RichEdit.Seconds / small.Total());
  if (small.Peak() >= 0)
    figure("peak memory / file size, 1 MB",
           static_cast<double>(small.Peak()) / static_cast<double>(small.Doc.LmfBytes), "", true, 5);
  if (large.Peak() >= 0)
    figure("peak memory / file size, 10 MB",
           static_cast<double>(large.Peak()) / static_cast<double>(large.Doc.LmfBytes), "", true, 3);
  if (huge.Peak() >= 0)
    std::printf("peak memory / file size, 50 MB             %8.3f\n",
                static_cast<double>(huge.Peak()) / static_cast<double>(huge.Doc.LmfBytes));
  for (const SizeResult& r : results)
    if (r.Peak() >= 0 && hasFixed && fixed.Peak >= 0)
      std::printf("  less the tiny document's open, %-6ls   %8.3f\n", r.Name,
                  static_cast<double>(r.Peak() - fixed.Peak) / static_cast<double>(r.Doc.LmfBytes));
  if (large.Ours.Stretches)
    figure("text analyses per stretch, 10 MB",
           static_cast<double>(large.Ours.Analyses) / static_cast<double>(large.Ours.Stretches), "",
           true, 0.2);
  for (const SizeResult* r : {&small, &large})
    if (r->Ours.ExtentFloor > 0)
      figure(r == &small ? "ours / extents once per stretch, 1 MB"
                         : "ours / extents once per stretch, 10 MB",
             r->Total() / r->Ours.ExtentFloor, "", true, 5);
  std::printf("growth 1 MB -> 10 MB per unit of size      %8.3f    close to 1 (linear)\n",
              large.Total() / small.Total() / sizeRatio);
  figure("time 50 MB / time 10 MB", huge.Total() / large.Total(), "", true, 5.5);
  std::printf("  (size 50 MB / size 10 MB                 %8.3f)\n", hugeRatio);
  if (large.RichEdit.Ok && small.RichEdit.Ok)
    std::printf("rich edit growth per unit of size          %8.3f\n",
                large.RichEdit.Seconds / small.RichEdit.Seconds / sizeRatio);
  figure("control line / letter line, format time", controls.Format / letters.Format, "", true, 3);
  figure("control line / letter line, analyses",
         static_cast<double>(controls.Analyses + controls.Checks) /
             static_cast<double>(std::max<uint64_t>(1, letters.Analyses + letters.Checks)),
         "", true, 3);
  for (const SizeResult& r : results) {
    if (r.Runs.empty()) continue;
    std::printf("\n%ls: runs by script (a run: the characters between two changes of script)\n",
                r.Name);
    for (const ScriptRunCount& c : r.Runs)
      if (c.Characters > 0)
        std::printf("  %-11s %9lld runs %11lld characters\n", c.Script,
                    static_cast<long long>(c.Runs), static_cast<long long>(c.Characters));
  }
  for (const SizeResult& r : results)
    if (!r.Runs.empty() && r.RichEdit.Ok)
      std::printf("rich edit / ours, %-10ls            %8.2f\n", r.Name,
                  r.RichEdit.Seconds / r.Total());
  ::DestroyWindow(host);
  FreeOpenViewers();
  RunRTFLoads(runs, Seed);
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  return RunReportingErrors("bench_open", [&] { return RunBenchOpen(argc, argv); });
}
