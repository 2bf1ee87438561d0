// The platform's printer object: the installed printers and the one chosen for printing.
#include "platform/Printers.h"

#include "platform/StrUtils.h"
#include "platform/SysUtils.h"

namespace lectara {

namespace {

constexpr wchar_t kNoDefaultPrinter[] = L"There is no default printer currently selected";
constexpr wchar_t kInvalidPrinter[] = L"Printer selected is not valid";

std::wstring OrEmpty(const wchar_t* s) { return s ? std::wstring(s) : std::wstring(); }

TPrinterSystemState ReadSpooler() {
  TPrinterSystemState state;
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0;
  DWORD count = 0;
  ::EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &count);
  if (needed > 0) {
    // PRINTER_INFO_2W records followed by their strings; aligned for the records' pointers.
    std::vector<PRINTER_INFO_2W> buffer(needed / sizeof(PRINTER_INFO_2W) + 1);
    if (::EnumPrintersW(flags, nullptr, 2, reinterpret_cast<BYTE*>(buffer.data()),
                        static_cast<DWORD>(buffer.size() * sizeof(PRINTER_INFO_2W)), &needed,
                        &count)) {
      for (DWORD i = 0; i < count && i < buffer.size(); ++i)
        state.Printers.push_back({OrEmpty(buffer[i].pPrinterName), OrEmpty(buffer[i].pDriverName),
                                  OrEmpty(buffer[i].pPortName)});
    }
  }
  DWORD size = 0;
  ::GetDefaultPrinterW(nullptr, &size);
  if (size > 0) {
    std::wstring name(size, L'\0');
    if (::GetDefaultPrinterW(name.data(), &size)) state.DefaultPrinter = name.c_str();
  }
  return state;
}

}  // namespace

TPrinter::TPrinter() : FReader(ReadSpooler) {}

TPrinter::TPrinter(TSystemReader reader) : FReader(std::move(reader)) {}

TPrinter::~TPrinter() = default;

void TPrinter::Load() {
  if (FLoaded) return;
  FState = FReader();
  FNames.clear();
  for (const TPrinterInfo& p : FState.Printers) FNames.push_back(p.Name);
  FLoaded = true;
}

const std::vector<std::wstring>& TPrinter::GetPrinters() {
  Load();
  return FNames;
}

void TPrinter::Refresh() {
  FLoaded = false;
  FPrinterIndex = -1;
  FDeviceMode.Reset();
  FDeviceModeLoaded = false;
}

int TPrinter::IndexOfPrinter(const std::wstring& Name) {
  Load();
  for (size_t i = 0; i < FNames.size(); ++i)
    if (AnsiSameText(FNames[i], Name)) return static_cast<int>(i);
  return -1;
}

void TPrinter::SetToDefaultPrinter() {
  Load();
  const int index = FState.DefaultPrinter.empty() ? -1 : IndexOfPrinter(FState.DefaultPrinter);
  if (index < 0) throw EPrinter(kNoDefaultPrinter);
  if (index != FPrinterIndex) {
    FDeviceMode.Reset();
    FDeviceModeLoaded = false;
  }
  FPrinterIndex = index;
}

int TPrinter::GetPrinterIndex() {
  if (FPrinterIndex < 0) SetToDefaultPrinter();
  return FPrinterIndex;
}

void TPrinter::SetPrinterIndex(int Value) {
  Load();
  if (Value == -1) {
    SetToDefaultPrinter();
    return;
  }
  if (Value < 0 || Value >= static_cast<int>(FNames.size())) throw EPrinter(kInvalidPrinter);
  if (Value == FPrinterIndex) return;
  FPrinterIndex = Value;
  FDeviceMode.Reset();
  FDeviceModeLoaded = false;
}

void TPrinter::LoadDeviceMode(const std::wstring& Device) {
  if (FDeviceModeLoaded) return;
  HANDLE printer = nullptr;
  std::wstring name = Device;
  if (!::OpenPrinterW(name.data(), &printer, nullptr)) throw EPrinter(kInvalidPrinter);
  const LONG size = ::DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
  if (size > 0) {
    TOwnedHandle<HGLOBAL, TFreeGlobal> block(::GlobalAlloc(GHND, static_cast<SIZE_T>(size)));
    if (void* p = block ? ::GlobalLock(block.Get()) : nullptr) {
      const LONG ok = ::DocumentPropertiesW(nullptr, printer, name.data(),
                                            static_cast<DEVMODEW*>(p), nullptr, DM_OUT_BUFFER);
      ::GlobalUnlock(block.Get());
      if (ok == IDOK) FDeviceMode = std::move(block);
    }
  }
  ::ClosePrinter(printer);
  FDeviceModeLoaded = true;
}

void TPrinter::GetPrinter(std::wstring& Device, std::wstring& Driver, std::wstring& Port,
                          HGLOBAL& DeviceMode) {
  const TPrinterInfo& info = FState.Printers.at(static_cast<size_t>(GetPrinterIndex()));
  LoadDeviceMode(info.Name);
  Device = info.Name;
  Driver = info.Driver;
  Port = info.Port;
  DeviceMode = FDeviceMode.Get();
}

TPrinter& Printer() {
  static TPrinter printer;
  return printer;
}

}  // namespace lectara
