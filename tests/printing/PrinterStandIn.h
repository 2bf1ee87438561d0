// The A4 printer stand-in of the print-job tests and the pagination benchmarks: a canvas on a
// memory context whose device capabilities are those of an A4 printer at 600 dpi with 5 mm it
// cannot print on (or none: Unprintable); every other canvas answers its own. Free of the test framework, so that
// the benchmarks share it.
#pragma once

#include <cstdint>
#include <set>

#include "foundation/LMFuncs.Units.h"
#include "platform/Printers.h"
#include "styles/LMWinGrIn.h"

namespace lectara::jobtest {

constexpr int32_t Dpi = 600;
constexpr int32_t Phys = 118;                             // 5 mm at 600 dpi
constexpr int32_t PaperWidth = 4961, PaperHeight = 7016;  // A4
constexpr int32_t PageWidth = PaperWidth - 2 * Phys, PageHeight = PaperHeight - 2 * Phys;

inline int32_t Mm(double mm) { return LengthToPixels(mm, TLMUnits::lmuMillimeters, Dpi); }

// The printer canvas over the GDI interface or one derived from it.
template <class TBase>
class TTestPrinterGIOver : public TBase {
 public:
  bool NoPrinter = false;
  int Made = 0;
  // Printer pixels at each edge of the paper the printer cannot print on.
  int32_t Unprintable = Phys;
  TCanvas* CreatePrinterCanvas() override {
    if (NoPrinter) throw EPrinter(L"There is no default printer currently selected");
    ++Made;
    HDC dc = ::CreateCompatibleDC(nullptr);
    Printers.insert(dc);
    TCanvas* canvas = TBase::CreateCanvasOnPrinterDC(dc);
    canvas->GetFont().SetPixelsPerInch(Dpi);
    return canvas;
  }
  int GetDeviceCaps(TCanvas& Canvas, int Index) override {
    HDC dc = Canvas.GetHandle();
    if (Printers.count(dc) && ::GetObjectType(dc) == OBJ_MEMDC) {
      switch (Index) {
        case LOGPIXELSX:
        case LOGPIXELSY:
          return Dpi;
        case PHYSICALOFFSETX:
        case PHYSICALOFFSETY:
          return Unprintable;
        case PHYSICALWIDTH:
          return PaperWidth;
        case PHYSICALHEIGHT:
          return PaperHeight;
        case HORZRES:
          return PaperWidth - 2 * Unprintable;
        case VERTRES:
          return PaperHeight - 2 * Unprintable;
      }
    }
    return TBase::GetDeviceCaps(Canvas, Index);
  }
  std::set<HDC> Printers;
};
using TTestPrinterGI = TTestPrinterGIOver<TLMWinGraphicInterface>;

}  // namespace lectara::jobtest
