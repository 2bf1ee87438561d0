// Benchmark of printing a large document as the plug-in prints it: the 1 MB and 10 MB
// documents of bench/open saved as LMF, opened as ListLoadW opens them and paginated as
// ListPrintW paginates them (its job, the host's 20 mm margins, the default printer's
// resolution and page size), then every page printed to a recording printer (enhanced
// metafiles that refer to that printer). Prints the times of the viewer's own (screen)
// formatting, of the printer formatting, of the splitting alone, of drawing the middle page
// and of printing every page, the page count, the heap growth of the copy against that of the
// viewer's formatting and the file size, and the print against the pagination.
//   bench_paginate.exe [--runs N] [--only 0|1] [--queue] [--profile [--symbols NM.txt]]
//                      [--no-word-glyphs]
//   bench_paginate.exe --write-print-document DIR [--pages N]
// --profile samples printing the pages of the 10 MB document (--only 0: of the 1 MB one).
// --no-word-glyphs draws every text from an analysis, none from the glyphs of known words (the
// drawing before those glyphs were kept, for measuring side by side).
// --queue prints to the default printer itself through the spooler instead (cups-pdf writes
// the PDFs "lectara-bench-paginate*.pdf" into its output folder).
// --write-print-document writes the benchmark's content cut to about N pages (100 by default)
// as the plug-in prints them into DIR as print.lmf, print.rtf and print.docx (our writers),
// and prints the page count.
#include <algorithm>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/open/BenchContent.h"
#include "bench/open/BenchHeap.h"
#include "bench/open/BenchLMF.h"
#include "bench/open/BenchProfile.h"
#include "bench/open/BenchTimer.h"
#include "bench/paginate/BenchPrintPath.h"
#include "platform/Win32.h"
#include "plugin/Lectara.Print.h"
#include "plugin/Lectara.Startup.h"
#include "printing/PtblLM.h"
#include "styles/LMUniscribeGrIn.h"
#include "styles/LMWinGrIn.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

using namespace lectara;
using namespace lectara::bench;

namespace {

constexpr uint32_t Seed = 20261212;  // bench/open's documents

// Saves the benchmark's content of about TargetBytes of LMF to Path; answers the file's size.
int64_t WriteDocument(int64_t targetBytes, const std::wstring& path) {
  TLumetra viewer(nullptr);
  auto* style = new TLMStyle(&viewer);
  viewer.SetStyle(style);
  BuildDocument(GenerateContent(targetBytes * 10 / 28, Seed), *viewer.LMData, *style);
  TFileStream file(path, fmCreate);
  viewer.LMData->SaveLMFToStream(file, false, clNone, nullptr, nullptr, true);
  return file.GetSize();
}

// FNV-1a of every recorded page's metafile records: a change for speed must keep it. The
// header is left out (it holds the picture's frame in the reference device's units), and so are
// the bytes a record leaves undefined: the padding after a text record's text, and whatever
// follows the face name in a font record (its full name and style are not filled in).
struct TPageHash {
  uint64_t Value = 14695981039346656037ull;
  void Add(const void* data, size_t size) {
    for (size_t i = 0; i < size; ++i)
      Value = (Value ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
  }
};

int CALLBACK HashRecord(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM p) {
  auto& hash = *reinterpret_cast<TPageHash*>(p);
  if (r->iType == EMR_HEADER) return 1;
  if (r->iType == EMR_EXTTEXTOUTW) {
    const auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(r);
    const auto* bytes = reinterpret_cast<const uint8_t*>(r);
    hash.Add(&t->emrtext.ptlReference, sizeof t->emrtext.ptlReference);
    hash.Add(&t->emrtext.fOptions, sizeof t->emrtext.fOptions);
    hash.Add(bytes + t->emrtext.offString, t->emrtext.nChars * sizeof(wchar_t));
    if (t->emrtext.offDx)
      hash.Add(bytes + t->emrtext.offDx, t->emrtext.nChars * sizeof(INT));
    return 1;
  }
  if (r->iType == EMR_EXTCREATEFONTINDIRECTW) {
    const auto* f = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(r);
    const LOGFONTW& font = f->elfw.elfLogFont;
    hash.Add(&f->ihFont, sizeof f->ihFont);
    hash.Add(&font, offsetof(LOGFONTW, lfFaceName));
    hash.Add(font.lfFaceName, wcsnlen(font.lfFaceName, LF_FACESIZE) * sizeof(wchar_t));
    return 1;
  }
  hash.Add(r, r->nSize);
  return 1;
}

uint64_t HashPages(TRecordingPrinterDevice& device) {
  TPageHash hash;
  for (const auto& page : device.Pages)
    ::EnumEnhMetaFile(nullptr, page.Get(), HashRecord, &hash, nullptr);
  return hash.Value;
}

struct TFigures {
  double Screen = 0, Printer = 0, Split = 0, Draw = 0, Print = 0;
  double PaginationCpu = 0, PrintCpu = 0;  // processor time of the thread
  int32_t Pages = 0, Printed = 0;
  uint64_t Hash = 0;
  int64_t ViewerHeap = 0, CopyHeap = 0;
};

TFigures RunOnce(const std::wstring& file, HWND host, TBenchPrinter& printer,
                 const std::function<void(const std::function<void()>&)>* profile = nullptr) {
  TFigures r;
  std::unique_ptr<TLumetra> viewer = LoadAsLister(host, file);
  int64_t before = ReadHeapCounters().Live;
  TBenchTimer screen;
  viewer->Format();
  r.Screen = screen.Seconds();
  r.ViewerHeap = ReadHeapCounters().Live - before;

  const TPrinterInPlace inPlace(printer.Printer());
  TLMPrint* job = NewHostPrintJob(*viewer, &HostMargins);
  // The formatting events split the time of the printer formatting (from the start to the
  // first page's progress) and of the splitting (to the end).
  TBenchTimer clock;
  double started = 0, splitting = 0, finished = 0;
  job->OnFormatting = [&](TObject*, int32_t page, TLMPrintingStep step) {
    if (step == lmpsStarting) started = clock.Seconds();
    if (step == lmpsProceeding && page == 0 && splitting == 0) splitting = clock.Seconds();
    if (step == lmpsFinished) finished = clock.Seconds();
  };
  before = ReadHeapCounters().Live;
  const double paginationCpu = ThreadSeconds();
  r.Pages = job->FormatPages();
  r.PaginationCpu = ThreadSeconds() - paginationCpu;
  r.Printer = splitting - started;
  r.Split = finished - splitting;
  r.CopyHeap = ReadHeapCounters().Live - before;

  // The middle page alone, into a metafile of its own.
  {
    HDC emf = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    std::unique_ptr<TCanvas> page(TLMWinGraphicInterface::CreateCanvasOnPrinterDC(emf));
    page->GetFont().SetPixelsPerInch(printer.Dpi);
    TBenchTimer draw;
    job->PrintViewer().DrawPage(std::max(1, r.Pages / 2), *page, false, false);
    r.Draw = draw.Seconds();
    // The metafile is closed first; the canvas then finds its device context gone.
    if (HENHMETAFILE mf = ::CloseEnhMetaFile(emf)) ::DeleteEnhMetaFile(mf);
  }

  // Every page, as the print command prints them after the dialog.
  if (!printer.UsesSpooler()) printer.Device().Pages.clear();
  const auto print = [&] { job->Print(L"lectara-bench-paginate", 1, false); };
  TBenchTimer printing;
  const double printCpu = ThreadSeconds();
  if (profile)
    (*profile)(print);
  else
    print();
  r.Print = printing.Seconds();
  r.PrintCpu = ThreadSeconds() - printCpu;
  if (!printer.UsesSpooler()) {
    r.Printed = static_cast<int32_t>(printer.Device().Pages.size());
    r.Hash = HashPages(printer.Device());
    printer.Device().Pages.clear();
  }
  delete job;
  return r;
}

std::wstring TempPath(const wchar_t* name) {
  return (std::filesystem::temp_directory_path() / name).wstring();
}

// Writes the content cut to about Pages printed pages into Dir as LMF, RTF and DocX.
int WritePrintDocument(const std::wstring& dir, int32_t pages, HWND host, TBenchPrinter& printer) {
  std::filesystem::create_directories(dir);
  const std::wstring lmf = (std::filesystem::path(dir) / L"print.lmf").wstring();
  // The 1 MB document's page count gives the size; one more try corrects it.
  int64_t bytes = 1'000'000;
  int32_t printed = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    WriteDocument(bytes, lmf);
    std::unique_ptr<TLumetra> viewer = LoadAsLister(host, lmf);
    viewer->Format();
    const TPrinterInPlace inPlace(printer.Printer());
    TLMPrint* job = NewHostPrintJob(*viewer, &HostMargins);
    printed = job->FormatPages();
    delete job;
    if (printed <= 0) break;
    if (std::abs(printed - pages) * 50 <= pages) break;  // within 2 %
    bytes = bytes * pages / printed;
  }
  std::unique_ptr<TLumetra> viewer = LoadAsLister(host, lmf);
  {
    TFileStream rtf((std::filesystem::path(dir) / L"print.rtf").wstring(), fmCreate);
    viewer->SaveRTFToStream(rtf, false);
  }
  viewer->SaveDocX((std::filesystem::path(dir) / L"print.docx").wstring(), false);
  std::printf("%d pages as the plug-in prints them on %ls (%d dpi): %ls\n", printed,
              printer.Name.c_str(), printer.Dpi, lmf.c_str());
  return printed > 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int32_t runs = 1, only = -1, pages = 100;
  bool profile = false, queue = false;
  std::wstring symbols, printDir;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == L"--runs" && hasValue) runs = std::max(1, _wtoi(argv[++i]));
    else if (arg == L"--only" && hasValue) only = _wtoi(argv[++i]);
    else if (arg == L"--pages" && hasValue) pages = std::max(1, _wtoi(argv[++i]));
    else if (arg == L"--symbols" && hasValue) symbols = argv[++i];
    else if (arg == L"--write-print-document" && hasValue) printDir = argv[++i];
    else if (arg == L"--profile") profile = true;
    else if (arg == L"--queue") queue = true;
    else if (arg == L"--no-word-glyphs") TLMUniscribeGraphicInterface::UseWordGlyphs = false;
  }
  if (!EnsureLibraryStarted()) {
    std::printf("the library did not start\n");
    return 1;
  }
  TBenchPrinter printer;
  if (!printer.Usable()) {
    std::printf("no printer: the plug-in paginates on the default printer (scripts/setup.sh "
                "sets up the LectaraPDF queue)\n");
    return 1;
  }
  HWND host = ::CreateWindowExW(0, L"STATIC", L"bench", WS_OVERLAPPEDWINDOW, 0, 0, 820, 640,
                                nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!printDir.empty()) {
    const int result = WritePrintDocument(printDir, pages, host, printer);
    if (host) ::DestroyWindow(host);
    return result;
  }
  printer.UseSpooler(queue);
  std::printf("printer %ls: %d dpi, page %d x %d pixels, margins 20 mm; pages printed %s\n",
              printer.Name.c_str(), printer.Dpi, printer.PageWidth, printer.PageHeight,
              queue ? "to the printer through the spooler" : "to the recording printer");
  const int64_t sizes[] = {1'000'000, 10'000'000};
  const wchar_t* names[] = {L"lectara-bench-paginate-1MB.lmf", L"lectara-bench-paginate-10MB.lmf"};
  int64_t fileBytes[2] = {};
  for (int s = 0; s < 2; ++s)
    if (only < 0 || only == s || (profile && s == (only < 0 ? 1 : only)))
      fileBytes[s] = WriteDocument(sizes[s], TempPath(names[s]));

  if (profile) {
    const int s = only == 0 ? 0 : 1;
    const std::function<void(const std::function<void()>&)> sample =
        [&](const std::function<void()>& work) { ProfileOpen(work, symbols); };
    const TFigures f = RunOnce(TempPath(names[s]), host, printer, &sample);
    std::printf("printed %d pages in %.3f s, %.3f s of processor time (pagination %.3f s, %.3f s)\n",
                f.Printed, f.Print, f.PrintCpu, f.Printer + f.Split, f.PaginationCpu);
    if (host) ::DestroyWindow(host);
    return 0;
  }

  std::printf("%-6s %8s %9s %8s %8s %8s %6s %7s %10s %10s  %s\n", "size", "screen s",
              "printer s", "split s", "draw s", "print s", "pages", "printed", "copy/view",
              "copy/file", "printed pages' hash");
  TFigures best[2];
  for (int s = 0; s < 2; ++s) {
    if (only >= 0 && only != s) continue;
    for (int run = 0; run < runs; ++run) {
      const TFigures f = RunOnce(TempPath(names[s]), host, printer);
      if (run == 0 || f.Printer + f.Split < best[s].Printer + best[s].Split) {
        const double print = run == 0 ? f.Print : std::min(f.Print, best[s].Print);
        const double printCpu = run == 0 ? f.PrintCpu : std::min(f.PrintCpu, best[s].PrintCpu);
        const double paginationCpu =
            run == 0 ? f.PaginationCpu : std::min(f.PaginationCpu, best[s].PaginationCpu);
        best[s] = f;
        best[s].Print = print;
        best[s].PrintCpu = printCpu;
        best[s].PaginationCpu = paginationCpu;
      } else {
        best[s].Print = std::min(best[s].Print, f.Print);
        best[s].PrintCpu = std::min(best[s].PrintCpu, f.PrintCpu);
        best[s].PaginationCpu = std::min(best[s].PaginationCpu, f.PaginationCpu);
      }
    }
    const TFigures& f = best[s];
    std::printf("%-6s %8.3f %9.3f %8.3f %8.4f %8.3f %6d %7d %10.2f %10.2f  %016llx\n",
                s == 0 ? "1 MB" : "10 MB", f.Screen, f.Printer, f.Split, f.Draw, f.Print, f.Pages,
                f.Printed, f.ViewerHeap > 0 ? static_cast<double>(f.CopyHeap) / f.ViewerHeap : 0.0,
                fileBytes[s] > 0 ? static_cast<double>(f.CopyHeap) / fileBytes[s] : 0.0,
                static_cast<unsigned long long>(f.Hash));
  }
  const auto ratio = [](double a, double b) { return a / std::max(b, 1e-9); };
  if (only < 0) {
    std::printf(
        "\nTargets: split / printer formatting <= 0.10 (1 MB %.3f, 10 MB %.3f); copy heap <= "
        "1.5 x the viewer's formatting; middle page draws alike at 1 and 10 MB "
        "(%.4f s, %.4f s); 10 MB about 10 x 1 MB (printer %.1f x, split %.1f x)\n",
        ratio(best[0].Split, best[0].Printer), ratio(best[1].Split, best[1].Printer), best[0].Draw,
        best[1].Draw, ratio(best[1].Printer, best[0].Printer), ratio(best[1].Split, best[0].Split));
  }
  for (int s = 0; s < 2; ++s)
    if (only < 0 || only == s)
      std::printf("Print: %s, every page to the %s %.2f x the pagination (target <= 2): %s\n",
                  s == 0 ? "1 MB" : "10 MB", queue ? "spooler" : "recording printer",
                  ratio(best[s].Print, best[s].Printer + best[s].Split),
                  best[s].Print <= 2 * (best[s].Printer + best[s].Split) ? "met" : "NOT MET");
  for (int s = 0; s < 2; ++s)
    if (only < 0 || only == s)
      std::printf("Processor time of the thread, %s: pagination %.3f s, print %.3f s (%.2f x)\n",
                  s == 0 ? "1 MB" : "10 MB", best[s].PaginationCpu, best[s].PrintCpu,
                  ratio(best[s].PrintCpu, best[s].PaginationCpu));
  for (const wchar_t* name : names) {
    std::error_code ignored;
    std::filesystem::remove(TempPath(name), ignored);
  }
  if (host) ::DestroyWindow(host);
  return 0;
}
