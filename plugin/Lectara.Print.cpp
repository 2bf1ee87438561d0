// The host's print command: the ten steps from the viewer's lookup to the printed pages, run
// on a printer object and a print dialog the caller gives (the library's own and the system's
// dialog for the host; stand-ins for the tests).
#include "plugin/Lectara.Print.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/Dialogs.h"
#include "platform/Printers.h"
#include "plugin/Lectara.Viewers.h"
#include "printing/PtblLM.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

namespace lectara {

namespace {

std::wstring TitleOf(const wchar_t* fileName) {
  if (!fileName) return {};
  const std::wstring name = fileName;
  const size_t slash = name.find_last_of(L"\\/:");
  return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

// What the pages were formatted for: the printer, its paper and orientation.
struct TPrinterChoice {
  int Index = -1;
  int Width = 0, Height = 0;  // device pixels
  short Paper = 0, PaperLength = 0, PaperWidth = 0, Orientation = 0;
  bool operator==(const TPrinterChoice&) const = default;
};

TPrinterChoice ChoiceOf(TPrinter& printer) {
  TPrinterChoice c;
  try {
    c.Index = printer.GetPrinterIndex();
    c.Width = printer.GetPageWidth();
    c.Height = printer.GetPageHeight();
    std::wstring device, driver, port;
    HGLOBAL block = nullptr;
    printer.GetPrinter(device, driver, port, block);
    if (const auto* mode = block ? static_cast<const DEVMODEW*>(::GlobalLock(block)) : nullptr) {
      c.Paper = mode->dmPaperSize;
      c.PaperLength = mode->dmPaperLength;
      c.PaperWidth = mode->dmPaperWidth;
      c.Orientation = mode->dmOrientation;
      ::GlobalUnlock(block);
    }
  } catch (const Exception&) {
  }
  return c;
}

// The dialog's page fields are 16-bit.
constexpr int32_t MaxDialogPage = 0xFFFF;

}  // namespace

// Clamped so that the conversions to the component's units and to printer pixels stay in range.
int32_t HostMarginMM(int32_t tenths) {
  return static_cast<int32_t>(std::nearbyint(std::clamp(tenths, 0, 10000) / 10.0));
}

TLMPrint* NewHostPrintJob(TLumetra& viewer, const RECT* margins) {
  auto job = std::make_unique<TLMPrint>(&viewer);
  if (margins) {
    job->SetLeftMarginMM(HostMarginMM(margins->left));
    job->SetRightMarginMM(HostMarginMM(margins->right));
    job->SetTopMarginMM(HostMarginMM(margins->top));
    job->SetBottomMarginMM(HostMarginMM(margins->bottom));
  }
  job->AssignSource(&viewer);
  return job.release();
}

int32_t PrintViewerDocument(HWND listWin, const wchar_t* fileToPrint, const wchar_t* defPrinter,
                            const RECT* margins, TPrinter& printer, TPrintDialog& dialog) noexcept {
  TLumetra* viewer = nullptr;
  TLMPrint* job = nullptr;
  try {
    viewer = FindPluginViewer(listWin);
    if (!viewer || viewer->LMData->GetItemCount() == 0) return 1;
    TPrinterInPlace inPlace(printer);
    // No printer at all, or none by that name and no default one: nothing can be printed.
    if (printer.GetPrinters().empty()) return 1;
    printer.SetPrinterIndex(defPrinter ? printer.IndexOfPrinter(defPrinter) : -1);

    job = NewHostPrintJob(*viewer, margins);
    if (job->FormatPages() <= 0 || job->PagesCount() <= 0) {
      delete job;
      return 1;
    }
    const int32_t pages = std::min(job->PagesCount(), MaxDialogPage);
    dialog.PrinterObject = &printer;
    dialog.Options = {poPageNums};
    dialog.MinPage = 1;
    dialog.MaxPage = pages;
    dialog.FromPage = 1;
    dialog.ToPage = pages;
    const TPrinterChoice before = ChoiceOf(printer);
    // Owned by the host's top-level window, which it disables while it shows.
    HWND owner = ::GetAncestor(listWin, GA_ROOT);
    const bool confirmed = dialog.Execute(owner);
    // Closing the lister while the dialog showed freed the viewer and the job with it.
    if (FindPluginViewer(listWin) != viewer) return 1;
    if (confirmed) {
      if (!(ChoiceOf(printer) == before) && job->FormatPages() <= 0) {
        delete job;
        return 1;
      }
      const std::wstring title = TitleOf(fileToPrint);
      const int32_t copies = std::max(dialog.Copies, 1);
      if (dialog.PrintRange == prAllPages)
        job->Print(title, copies, false);
      else if (dialog.PrintRange == prPageNums)
        job->PrintPages(dialog.FromPage, dialog.ToPage, title, copies, false);
    }
    delete job;
    return 0;
  } catch (...) {
    try {
      if (job && viewer && FindPluginViewer(listWin) == viewer) delete job;
    } catch (...) {
    }
    return 1;
  }
}

}  // namespace lectara
