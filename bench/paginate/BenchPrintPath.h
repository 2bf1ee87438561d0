// The pagination benchmark's path through the plug-in: an LMF file opened as ListLoadW opens it
// and paginated as ListPrintW paginates it, on a printer object that lists the system's
// printers and keeps the printed pages as enhanced metafiles with the current printer's page
// size and resolution. The plug-in's tests check that it paginates as the print command does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Printers.h"
#include "platform/Win32.h"

namespace lectara {
class TLumetra;
}  // namespace lectara

namespace lectara::bench {

// The host's margins of the lister host's print step: 20 mm each, in tenths of a millimetre.
inline constexpr RECT HostMargins{200, 200, 200, 200};

// A printer object for the benchmark: the system's printers with the default one current, and
// a recording device with that printer's page size whose metafiles refer to that printer's
// context (or the screen's when there is none). Device is the recording device it holds.
class TBenchPrinter {
 public:
  TBenchPrinter();
  ~TBenchPrinter();
  TBenchPrinter(const TBenchPrinter&) = delete;
  TBenchPrinter& operator=(const TBenchPrinter&) = delete;
  // False when the system lists no printer: nothing can be paginated as the plug-in does.
  bool Usable() const { return FUsable; }
  TPrinter& Printer() { return *FPrinter; }
  TRecordingPrinterDevice& Device() { return *FDevice; }
  // The printer's information context the recorded pages refer to.
  HDC Reference() const { return FReference; }
  // Jobs go to the printer itself through the spooler (true) or to the recording device.
  void UseSpooler(bool Value);
  bool UsesSpooler() const { return FSpooler; }
  // The printer's name and its resolution and page size in device pixels.
  std::wstring Name;
  int32_t Dpi = 0, PageWidth = 0, PageHeight = 0;

 private:
  std::unique_ptr<TPrinter> FPrinter;
  TRecordingPrinterDevice* FDevice = nullptr;
  HDC FReference = nullptr;
  bool FUsable = false;
  bool FSpooler = false;
};

// The viewer ListLoadW makes for File inside Parent (no flags), loaded, not yet formatted: the
// caller formats it (Format), as ListLoadW does next.
std::unique_ptr<TLumetra> LoadAsLister(HWND Parent, const std::wstring& File);

}  // namespace lectara::bench
