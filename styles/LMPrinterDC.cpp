// The device context of the current printer, a service of printing that the graphic
// interface needs before the printing layer exists.
#include "styles/LMPrinterDC.h"

#include <string>

#include "platform/Printers.h"

namespace lectara {

HDC GetPrinterDC() {
  std::wstring device;
  std::wstring driver;
  std::wstring port;
  HGLOBAL deviceMode = nullptr;
  Printer().GetPrinter(device, driver, port, deviceMode);
  auto* mode = deviceMode ? static_cast<const DEVMODEW*>(::GlobalLock(deviceMode)) : nullptr;
  HDC dc = ::CreateDCW(driver.c_str(), device.c_str(), port.empty() ? nullptr : port.c_str(), mode);
  if (mode) ::GlobalUnlock(deviceMode);
  return dc;
}

}  // namespace lectara
