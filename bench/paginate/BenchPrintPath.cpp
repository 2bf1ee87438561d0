/*
 * Reads the current printer's context and page size once, on construction, and builds each later
 * recording device from them; the printer object owns whichever device is set.
 */
#include "bench/paginate/BenchPrintPath.h"

#include "plugin/Lectara.Print.h"
#include "plugin/Lectara.Viewers.h"
#include "styles/LMPrinterDC.h"
#include "viewer/Lumetra.h"

namespace lectara::bench {

TBenchPrinter::TBenchPrinter() : FPrinter(std::make_unique<TPrinter>()) {
  // FDevice stays null here, so Device() needs Usable() checked first.
  if (FPrinter->GetPrinters().empty()) return;
  FPrinter->SetPrinterIndex(-1);
  const TPrinterInPlace inPlace(*FPrinter);
  Name = FPrinter->GetPrinters()[static_cast<size_t>(FPrinter->GetPrinterIndex())];
  FReference = GetPrinterDC();
  if (!FReference) return;
  Dpi = ::GetDeviceCaps(FReference, LOGPIXELSY);
  PageWidth = ::GetDeviceCaps(FReference, HORZRES);
  PageHeight = ::GetDeviceCaps(FReference, VERTRES);
  // Must follow the reads above, which supply the recording device's size and context.
  UseSpooler(false);
  FUsable = true;
}

void TBenchPrinter::UseSpooler(bool Value) {
  FSpooler = Value;
  if (Value) {
    // Device() has no object to refer to until UseSpooler(false) makes a new one.
    FDevice = nullptr;
    FPrinter->SetDevice(MakeSpoolerPrinterDevice());
    return;
  }
  auto device = std::make_unique<TRecordingPrinterDevice>(PageWidth, PageHeight);
  device->ReferenceDC = FReference;
  FDevice = device.get();
  FPrinter->SetDevice(std::move(device));
}

TBenchPrinter::~TBenchPrinter() {
  // The printer goes before the context, which its recording device may still hold as ReferenceDC.
  FPrinter.reset();
  if (FReference) ::DeleteDC(FReference);
}

std::unique_ptr<TLumetra> LoadAsLister(HWND Parent, const std::wstring& File) {
  std::unique_ptr<TLumetra> viewer = NewPluginViewer(Parent, 0);
  viewer->LoadLMF(File);
  return viewer;
}

}  // namespace lectara::bench
