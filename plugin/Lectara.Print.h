// The host's print command: the shown document paginated on a printer, the print dialog with
// the page range, and the pages printed.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

namespace lectara {

class TPrinter;
class TPrintDialog;

// Whole millimetres of a host margin in tenths of a millimetre: halves to the even
// neighbour, negative values 0, above a metre a metre.
int32_t HostMarginMM(int32_t tenths);

// Prints the document of the viewer ListLoadW made for listWin on Printer (the printer named,
// or the default one for a null or unlisted name) after asking Dialog. Margins are tenths of a
// millimetre (left, top, right, bottom; null: the component's own). Answers 0 once the dialog
// was shown and the choice carried out (printed or cancelled), 1 when nothing could be done:
// no such viewer, an empty document, no printer or no pages, the viewer closed while the
// dialog showed, or an error while printing. Raises nothing.
int32_t PrintViewerDocument(HWND listWin, const wchar_t* fileToPrint, const wchar_t* defPrinter,
                            const RECT* margins, TPrinter& Printer, TPrintDialog& Dialog) noexcept;

}  // namespace lectara
