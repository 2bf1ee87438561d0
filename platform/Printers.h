// The platform's printer object: the installed printers and the one chosen for printing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/TypInfo.h"
#include "platform/Win32.h"

namespace lectara {

// Page orientation of printing and of a document's page set-up.
enum TPrinterOrientation : uint8_t { poPortrait, poLandscape };
LECTARA_ENUM_NAMES(TPrinterOrientation, "poPortrait", "poLandscape")

struct TPrinterInfo {
  std::wstring Name;  // the device name
  std::wstring Driver;
  std::wstring Port;
};

// What the system reports: the installed printers and the default printer's name (empty
// when there is none).
struct TPrinterSystemState {
  std::vector<TPrinterInfo> Printers;
  std::wstring DefaultPrinter;
};

class TPrinter {
 public:
  using TSystemReader = std::function<TPrinterSystemState()>;

  // Reads the spooler's local and connected printers.
  TPrinter();
  // Reads the printers from another source (tests stand in a machine with printers).
  explicit TPrinter(TSystemReader reader);
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;
  ~TPrinter();

  // Device names, read on first use and again after Refresh.
  const std::vector<std::wstring>& GetPrinters();
  void Refresh();
  // 0-based position of a device name in GetPrinters (case-insensitive), -1 when not listed.
  int IndexOfPrinter(const std::wstring& Name);

  // The current printer: the default printer until another one is chosen. Raises EPrinter
  // "There is no default printer currently selected" when there is none.
  int GetPrinterIndex();
  // -1 chooses the default printer; an index outside GetPrinters raises EPrinter "Printer
  // selected is not valid".
  void SetPrinterIndex(int Value);

  // Device name, driver, port and device-mode block of the current printer. The block is a
  // movable global memory handle holding a DEVMODEW, owned by this object and valid until
  // another printer is chosen; nullptr when the driver gives none. Raises EPrinter as
  // GetPrinterIndex does, and "Printer selected is not valid" when the spooler does not
  // know the printer.
  void GetPrinter(std::wstring& Device, std::wstring& Driver, std::wstring& Port,
                  HGLOBAL& DeviceMode);

 private:
  void Load();
  void SetToDefaultPrinter();
  void LoadDeviceMode(const std::wstring& Device);

  struct TFreeGlobal {
    void operator()(HGLOBAL h) const { ::GlobalFree(h); }
  };

  TSystemReader FReader;
  bool FLoaded = false;
  TPrinterSystemState FState;
  std::vector<std::wstring> FNames;
  int FPrinterIndex = -1;
  bool FDeviceModeLoaded = false;
  TOwnedHandle<HGLOBAL, TFreeGlobal> FDeviceMode;
};

// The one printer object of the library, made on first use.
TPrinter& Printer();

}  // namespace lectara
