// The platform's common dialogs: the print dialog over the system's PrintDlgW.
#pragma once

#include <cstdint>

#include "platform/Types.h"
#include "platform/Win32.h"

namespace lectara {

class TPrinter;

enum TPrintDialogOption : uint8_t { poPrintToFile, poPageNums, poSelection, poWarning };
using TPrintDialogOptions = TSet<TPrintDialogOption>;
enum TPrintRange : uint8_t { prAllPages, prSelection, prPageNums };

// The system's print dialog, opened on a printer object's current printer. Pages are 1-based;
// the dialog's fields are 16-bit, so page numbers above 65535 show as 65535. Copies come back
// in the dialog's own count (the device mode keeps 1): the caller repeats pages itself.
class TPrintDialog {
 public:
  TPrintDialog() = default;
  TPrintDialog(const TPrintDialog&) = delete;
  TPrintDialog& operator=(const TPrintDialog&) = delete;
  virtual ~TPrintDialog() = default;

  TPrintDialogOptions Options;
  int32_t MinPage = 0, MaxPage = 0, FromPage = 0, ToPage = 0;
  TPrintRange PrintRange = prAllPages;
  int32_t Copies = 1;
  bool Collate = false;

  // The printer object the dialog opens on and applies the user's printer and paper to (the
  // library's current one when nullptr).
  TPrinter* PrinterObject = nullptr;

  // Shows the dialog modal to Owner (nullptr: no owner); True when the user confirmed, with
  // the fields above and the printer object updated. False on Cancel and when the system
  // shows no dialog (no printer installed).
  virtual bool Execute(HWND Owner);
};

}  // namespace lectara
