// Opening a document in a viewer as the plug-in does, timed phase by phase, and the peak memory
// of one open measured in a child run of the benchmark program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bench/open/BenchHost.h"
#include "bench/open/BenchMemory.h"
#include "platform/Win32.h"
#include "styles/LMUniscribeGrIn.h"

namespace lectara::bench {

// The other width a reformat is timed at.
inline constexpr int32_t ReformatWidth = 600;

struct OpenTimes {
  double Load = 1e300, Format = 1e300, Paint = 1e300;
  // Set by the caller: after the paint, the viewer made ReformatWidth wide (Resize) and then
  // reformatted at that width (Reformat).
  bool MeasureReformats = false;
  double Resize = 1e300, Reformat = 1e300;
  uint64_t DumpHash = 0;
  uint64_t CellHash = 0;  // with hash: the table cells' places and draw items
  // Of the last open.
  int32_t Items = 0, DrawItems = 0;
  // The text measuring of the hashed open.
  bool HasMeasuring = false;
  uint64_t Analyses = 0, Checks = 0, Stretches = 0;
  uint64_t WineMeasured = 0;  // texts measured under Wine by the lower-level calls
  // Seconds of measuring every same-style stretch once with GetTextExtentExPointW.
  double ExtentFloor = 0;
  TLMWordWidthCache::TStats Words;
};

// The memory bitmap of the client area's size that the first paint goes into: the stand-in
// for the window's screen surface, filled once so that its pages are the process's already.
class TPaintTarget {
 public:
  TPaintTarget() {
    HDC screen = ::GetDC(nullptr);
    FDC = ::CreateCompatibleDC(screen);
    FBitmap = ::CreateCompatibleBitmap(screen, ClientWidth, ClientHeight);
    ::ReleaseDC(nullptr, screen);
    FOld = ::SelectObject(FDC, FBitmap);
    ::PatBlt(FDC, 0, 0, ClientWidth, ClientHeight, WHITENESS);
  }
  ~TPaintTarget() {
    ::SelectObject(FDC, FOld);
    ::DeleteObject(FBitmap);
    ::DeleteDC(FDC);
  }
  TPaintTarget(const TPaintTarget&) = delete;
  TPaintTarget& operator=(const TPaintTarget&) = delete;
  HDC DC() const { return FDC; }

 private:
  HDC FDC = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
};

// One open as ListLoadW does it (an LMF file, or RTF when its name ends so), then the first
// paint into the target; best keeps the least
// time of each phase. With hash, the draw items' hash and the text measuring go into best.
// afterPhase, when given, is called at the end of each phase, the viewer still open.
void TimeOneOpen(HWND host, const std::wstring& file, const TPaintTarget& target, OpenTimes& best,
                 bool hash, const std::function<void(OpenPhase)>& afterPhase = {});

// A whole open through the built DLL, as the host makes it, and a forced paint; -1 when the
// DLL does not load.
double TimeDllOpen(const std::wstring& dll, HWND host, const std::wstring& file, int32_t runs);

// The child run (this program with --child FILE TINYFILE): prints the memory of one open.
int ChildRun(const std::wstring& file, const std::wstring& tiny);

// Runs this program as the child and reads its answer; False when it gives none.
bool MemoryOfChild(const std::wstring& file, const std::wstring& tiny, MemoryFigures& figures);

double Megabytes(int64_t bytes);

}  // namespace lectara::bench
