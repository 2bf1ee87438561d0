// The host's print command: the shown document paginated on a printer, the print dialog with
// the page range, and the pages printed.
#pragma once

#include <cstdint>

#include "platform/Printers.h"
#include "platform/Win32.h"

namespace lectara {

class TLMPrint;
class TLumetra;
class TPrintDialog;

// Puts a printer object in the library's place while it lives (one print command).
class TPrinterInPlace {
 public:
  explicit TPrinterInPlace(TPrinter& printer) : FOld(SetPrinter(&printer)) {}
  ~TPrinterInPlace() { SetPrinter(FOld); }
  TPrinterInPlace(const TPrinterInPlace&) = delete;
  TPrinterInPlace& operator=(const TPrinterInPlace&) = delete;

 private:
  TPrinter* FOld;
};

// Whole millimetres of a host margin in tenths of a millimetre: halves to the even
// neighbour, negative values 0, above a metre a metre.
int32_t HostMarginMM(int32_t tenths);

// The print job of the host's print command over Viewer's document, not yet paginated: owned
// by Viewer (closing the lister frees it), with the host's margins in tenths of a millimetre
// (left, top, right, bottom; null: the component's own). Whatever measures printing paginates
// this job, so that it lays out what the host prints.
TLMPrint* NewHostPrintJob(TLumetra& Viewer, const RECT* Margins);

// Prints the document of the viewer ListLoadW made for listWin on Printer (the printer named,
// or the default one for a null or unlisted name) after asking Dialog. Margins are tenths of a
// millimetre (left, top, right, bottom; null: the component's own). Answers 0 once the dialog
// was shown and the choice carried out (printed or cancelled), 1 when nothing could be done:
// no such viewer, an empty document, no printer or no pages, the viewer closed while the
// dialog showed, or an error while printing. Raises nothing.
int32_t PrintViewerDocument(HWND listWin, const wchar_t* fileToPrint, const wchar_t* defPrinter,
                            const RECT* margins, TPrinter& Printer, TPrintDialog& Dialog) noexcept;

}  // namespace lectara
