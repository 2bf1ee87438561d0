// Saving the 10 MB benchmark document: LMF (the baseline), RTF and HTML to a file and to a memory
// stream, and copying one paragraph and the whole document with the default copy options.
// Prints the best time of each and the peak C++ heap above the loaded document.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "bench/open/BenchContent.h"
#include "bench/open/BenchHeap.h"
#include "bench/open/BenchLMF.h"
#include "bench/open/BenchProfile.h"
#include "bench/open/BenchTimer.h"
#include "foundation/LMClasses.h"
#include "platform/Win32.h"
#include "plugin/Lectara.Startup.h"
#include "plugin/Lectara.Viewers.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

using namespace lectara;
using namespace lectara::bench;

namespace {

constexpr uint32_t Seed = 20261212;

struct Row {
  double Best = 1e300;
  int64_t Peak = 0;  // bytes above what was held before the run
  bool Ok = true;
};

Row Measure(int32_t Runs, const std::function<bool()>& Step) {
  Row row;
  for (int32_t run = 0; run < Runs; ++run) {
    const int64_t before = ReadHeapCounters().Live;
    ResetHeapPeak();
    TBenchTimer timer;
    row.Ok = Step() && row.Ok;
    row.Best = std::min(row.Best, timer.Seconds());
    row.Peak = std::max(row.Peak, ReadHeapCounters().Peak - before);
  }
  return row;
}

void Print(const char* name, const Row& row) {
  std::printf("%-34s %8.3f s %10.1f KB%s\n", name, row.Best, static_cast<double>(row.Peak) / 1024,
              row.Ok ? "" : "  (failed)");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int32_t runs = 3;
  std::wstring folder = L"build\\bench";
  std::wstring symbols;  // with --profile: `nm -C` of this program
  bool profile = false;
  for (int i = 1; i < argc; ++i) {
    const std::wstring a = argv[i];
    if (a == L"--profile") {
      profile = true;
      continue;
    }
    if (i + 1 >= argc) break;
    if (a == L"--runs") runs = std::max(1, _wtoi(argv[i + 1]));
    if (a == L"--out") folder = argv[i + 1];
    if (a == L"--symbols") symbols = argv[i + 1];
    ++i;
  }
  ::CreateDirectoryW(L"build", nullptr);
  ::CreateDirectoryW(folder.c_str(), nullptr);
  if (!EnsureLibraryStarted()) {
    std::printf("the library did not start\n");
    return 1;
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"LectaraBenchSaveHost";
  ::RegisterClassW(&wc);
  HWND host = ::CreateWindowExW(0, wc.lpszClassName, L"bench", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600,
                                nullptr, nullptr, wc.hInstance, nullptr);
  {
    auto viewer = std::make_unique<TLumetra>(nullptr);
    auto* style = new TLMStyle(viewer.get());
    viewer->SetStyle(style);
    viewer->SetParentWindow(host);
    viewer->SetBounds(0, 0, 780, 560);
    viewer->GetHandle();
    BuildDocument(GenerateContent(10'000'000 * 10 / 28, Seed), *viewer->LMData, *style);
    viewer->Format();
    std::printf("10 MB document: %d items; best of %d runs, peak C++ heap above the document\n",
                viewer->LMData->GetItemCount(), runs);
    if (profile) {
      // Where the time of one RTF save to memory goes.
      ProfileOpen(
          [&] {
            TLMMemoryStream s;
            viewer->SaveRTFToStream(s, false);
          },
          symbols);
      ::DestroyWindow(host);
      return 0;
    }
    const std::wstring lmf = folder + L"\\save-10mb.lmf";
    const std::wstring rtf = folder + L"\\save-10mb.rtf";
    const Row lmfFile = Measure(runs, [&] { return viewer->SaveLMF(lmf, false); });
    const Row rtfFile = Measure(runs, [&] { return viewer->SaveRTF(rtf, false); });
    const Row rtfMemory = Measure(runs, [&] {
      TLMMemoryStream s;
      return viewer->SaveRTFToStream(s, false);
    });
    viewer->LMData->SetSelectionBounds(0, 1, 0, viewer->LMData->GetOffsAfterItem(0));
    const Row copyOne = Measure(runs, [&] { return viewer->CopyDef(); });
    viewer->SelectAll();
    const Row copyAll = Measure(runs, [&] { return viewer->CopyDef(); });
    Print("LMF to a file", lmfFile);
    Print("RTF to a file", rtfFile);
    Print("RTF to a memory stream", rtfMemory);
    Print("copy one paragraph", copyOne);
    Print("copy the whole document", copyAll);
    std::printf(
        "RTF / LMF time: %.2f (target at most 2); RTF file heap - LMF: %.1f KB (target "
        "at most 1024); one-paragraph copy %s 0.1 s\n",
        rtfFile.Best / lmfFile.Best, static_cast<double>(rtfFile.Peak - lmfFile.Peak) / 1024,
        copyOne.Best < 0.1 ? "under" : "NOT under");
    // Both HTML writers, pictures beside the page.
    const std::wstring html = folder + L"\\save-10mb.html";
    const TLMSaveOptions htmlOptions = TLMSaveOptions{lmsoUTF8, lmsoOverrideImages};
    const Row htmlFile =
        Measure(runs, [&] { return viewer->SaveHTML(html, L"bench", L"img", htmlOptions); });
    const Row htmlMemory = Measure(runs, [&] {
      TLMMemoryStream s;
      return viewer->SaveHTMLToStream(s, folder, L"bench", L"img", htmlOptions);
    });
    const Row cssFile = Measure(runs, [&] {
      return viewer->SaveHTMLEx(html, L"bench", L"img", L"", L"", L"", htmlOptions);
    });
    const Row cssMemory = Measure(runs, [&] {
      TLMMemoryStream s;
      return viewer->SaveHTMLToStreamEx(s, folder, L"bench", L"img", L"", L"", L"", htmlOptions);
    });
    Print("HTML to a file", htmlFile);
    Print("HTML to a memory stream", htmlMemory);
    Print("HTML with CSS to a file", cssFile);
    Print("HTML with CSS to a memory stream", cssMemory);
    std::printf(
        "HTML / LMF time: %.2f, with CSS %.2f (target at most 2); file heap - LMF: %.1f KB, "
        "with CSS %.1f KB (target at most 1024)\n",
        htmlFile.Best / lmfFile.Best, cssFile.Best / lmfFile.Best,
        static_cast<double>(htmlFile.Peak - lmfFile.Peak) / 1024,
        static_cast<double>(cssFile.Peak - lmfFile.Peak) / 1024);
  }
  ::DestroyWindow(host);
  FreeOpenViewers();
  return 0;
}
