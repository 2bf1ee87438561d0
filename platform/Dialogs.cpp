// The print dialog over PrintDlgW, opened on and applied back to a printer object.
#include "platform/Dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Printers.h"

namespace lectara {

namespace {

// Runs the system print dialog in one pass: printer state goes into two global memory blocks, the
// dialog edits them, and the result is applied back. Execute first builds a DEVNAMES block and a
// copy of the device mode, then fills the dialog structure from its own fields. TGlobalBlock owns
// each handle and frees it when Execute returns. The fields and the printer object change only
// after the user confirms.
struct TGlobalBlock {
  HGLOBAL Handle = nullptr;
  TGlobalBlock() = default;
  TGlobalBlock(const TGlobalBlock&) = delete;
  TGlobalBlock& operator=(const TGlobalBlock&) = delete;
  ~TGlobalBlock() {
    if (Handle) ::GlobalFree(Handle);
  }
};

// A DEVNAMES block naming the printer: driver, device and port, each zero-terminated.
HGLOBAL MakeDevNames(const std::wstring& Driver, const std::wstring& Device,
                     const std::wstring& Port) {
  // Offsets count characters, not bytes. The 8-byte header takes 4 of them, so an 8-letter driver
  // name starts at 4 and the device name at 13.
  const size_t head = sizeof(DEVNAMES) / sizeof(wchar_t);
  const size_t chars = head + Driver.size() + Device.size() + Port.size() + 3;
  // The offsets are 16-bit, so a longer block is refused rather than letting them wrap.
  if (chars > 0xFFFF) return nullptr;
  HGLOBAL block = ::GlobalAlloc(GHND, chars * sizeof(wchar_t));
  auto* names = block ? static_cast<DEVNAMES*>(::GlobalLock(block)) : nullptr;
  if (!names) {
    if (block) ::GlobalFree(block);
    return nullptr;
  }
  auto* text = reinterpret_cast<wchar_t*>(names);
  size_t at = head;
  const auto put = [&](const std::wstring& s) {
    const WORD offset = static_cast<WORD>(at);
    std::copy(s.begin(), s.end(), text + at);
    // GHND zero-filled the block, so stepping one past the text leaves its terminator in place.
    at += s.size() + 1;
    return offset;
  };
  names->wDriverOffset = put(Driver);
  names->wDeviceOffset = put(Device);
  names->wOutputOffset = put(Port);
  names->wDefault = 0;
  ::GlobalUnlock(block);
  return block;
}

// A copy of the printer object's device mode for the dialog to change.
HGLOBAL CopyDeviceMode(HGLOBAL Mode) {
  if (!Mode) return nullptr;
  const SIZE_T size = ::GlobalSize(Mode);
  const void* from = ::GlobalLock(Mode);
  if (!from) return nullptr;
  HGLOBAL block = ::GlobalAlloc(GHND, size);
  if (void* to = block ? ::GlobalLock(block) : nullptr) {
    std::memcpy(to, from, size);
    ::GlobalUnlock(block);
  }
  ::GlobalUnlock(Mode);
  return block;
}

WORD Page16(int32_t Page) { return static_cast<WORD>(std::clamp<int32_t>(Page, 0, 0xFFFF)); }

}  // namespace

bool TPrintDialog::Execute(HWND Owner) {
  TPrinter& printer = PrinterObject ? *PrinterObject : Printer();
  TGlobalBlock devNames, devMode;
  // A printer object that knows no printer still shows the system's default one.
  try {
    std::wstring device, driver, port;
    HGLOBAL mode = nullptr;
    printer.GetPrinter(device, driver, port, mode);
    devNames.Handle = MakeDevNames(driver, device, port);
    devMode.Handle = CopyDeviceMode(mode);
  } catch (const Exception&) {
  }
  PRINTDLGW pd{};
  pd.lStructSize = sizeof(pd);
  pd.hwndOwner = Owner;
  pd.hDevMode = devMode.Handle;
  pd.hDevNames = devNames.Handle;
  pd.Flags = PD_NOWARNING;
  if (!Options.Contains(poPageNums)) pd.Flags |= PD_NOPAGENUMS;
  if (!Options.Contains(poSelection)) pd.Flags |= PD_NOSELECTION;
  if (!Options.Contains(poPrintToFile)) pd.Flags |= PD_HIDEPRINTTOFILE;
  // A range is preselected only when its option enables it; otherwise the dialog opens on all
  // pages.
  if (PrintRange == prPageNums && Options.Contains(poPageNums)) pd.Flags |= PD_PAGENUMS;
  if (PrintRange == prSelection && Options.Contains(poSelection)) pd.Flags |= PD_SELECTION;
  if (Collate) pd.Flags |= PD_COLLATE;
  pd.nMinPage = Page16(MinPage);
  // std::clamp below needs low <= high. With MinPage 5 and MaxPage 3 the upper limit becomes 5,
  // and both page fields then clamp to 5.
  pd.nMaxPage = std::max(Page16(MaxPage), pd.nMinPage);
  pd.nFromPage = std::clamp(Page16(FromPage), pd.nMinPage, pd.nMaxPage);
  pd.nToPage = std::clamp(Page16(ToPage), pd.nMinPage, pd.nMaxPage);
  pd.nCopies = static_cast<WORD>(std::clamp(Copies, 1, 0xFFFF));
  const BOOL ok = ::PrintDlgW(&pd);
  // The dialog may have replaced the blocks it was given.
  devMode.Handle = pd.hDevMode;
  devNames.Handle = pd.hDevNames;
  // Both handles are taken back before this test, so the blocks the dialog left are freed on
  // Cancel too.
  if (!ok) return false;
  FromPage = pd.nFromPage;
  ToPage = pd.nToPage;
  Copies = std::max<int32_t>(pd.nCopies, 1);
  Collate = (pd.Flags & PD_COLLATE) != 0;
  PrintRange = (pd.Flags & PD_PAGENUMS)   ? prPageNums
               : (pd.Flags & PD_SELECTION) ? prSelection
                                           : prAllPages;
  const auto* names =
      devNames.Handle ? static_cast<const DEVNAMES*>(::GlobalLock(devNames.Handle)) : nullptr;
  if (names) {
    // The name is copied out because the pointer must not be used after the unlock.
    const std::wstring device = reinterpret_cast<const wchar_t*>(names) + names->wDeviceOffset;
    ::GlobalUnlock(devNames.Handle);
    auto* mode = devMode.Handle ? static_cast<DEVMODEW*>(::GlobalLock(devMode.Handle)) : nullptr;
    if (mode) {
      // The copies are ours to repeat: a driver that also made them would multiply them.
      mode->dmCopies = 1;
    }
    // The mode stays locked during the call, and is null when there is no device mode to lock.
    printer.ApplyChoice(device, mode);
    if (mode) ::GlobalUnlock(devMode.Handle);
  }
  return true;
}

}  // namespace lectara
