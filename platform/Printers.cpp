// The platform's printer object: the installed printers and the one chosen for printing.
#include "platform/Printers.h"

#include <algorithm>
#include <cstring>

#include "platform/StrUtils.h"
#include "platform/SysUtils.h"

namespace lectara {

namespace {

// Keeps the installed printers, the chosen one with its device mode, and the state of a running
// print job. The printer list is read when first needed and kept until Refresh; the choice is an
// index into it, with -1 standing for one not yet resolved. The device-mode block belongs to the
// current choice and is dropped when another printer is chosen. BeginDoc, NewPage and EndDoc keep
// the job state and hand the work to a replaceable device, which supplies the contexts the canvas
// draws on. The spooler device calls back into GetPrinter when it needs a context.
constexpr wchar_t kNoDefaultPrinter[] = L"There is no default printer currently selected";
constexpr wchar_t kInvalidPrinter[] = L"Printer selected is not valid";
constexpr wchar_t kPrinting[] = L"Printing in progress";
constexpr wchar_t kNotPrinting[] = L"Printer is not currently printing";
constexpr wchar_t kNoDocument[] = L"The printer could not start the document";

std::wstring OrEmpty(const wchar_t* s) { return s ? std::wstring(s) : std::wstring(); }

// Failures are not raised: when a call fails, its part of the state stays empty.
TPrinterSystemState ReadSpooler() {
  TPrinterSystemState state;
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  // The first call has no buffer and only reports the bytes needed. If that is 1000 and a record
  // takes 136 bytes, the buffer gets 1000 / 136 + 1 = 8 records, or 1088 bytes.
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
    // size counts the terminating null, which c_str() cuts off again; left in, the name would
    // carry an extra character.
    std::wstring name(size, L'\0');
    if (::GetDefaultPrinterW(name.data(), &size)) state.DefaultPrinter = name.c_str();
  }
  return state;
}

}  // namespace

namespace {

// Locks the device mode of the current printer for the lifetime of the object; Mode is
// nullptr when the driver gives none.
struct TLockedDeviceMode {
  explicit TLockedDeviceMode(TPrinter& Printer) {
    Printer.GetPrinter(Device, Driver, Port, Block);
    if (Block) Mode = static_cast<DEVMODEW*>(::GlobalLock(Block));
  }
  // Gives up only the lock; the block itself stays with the printer object.
  ~TLockedDeviceMode() {
    if (Mode) ::GlobalUnlock(Block);
  }
  TLockedDeviceMode(const TLockedDeviceMode&) = delete;
  TLockedDeviceMode& operator=(const TLockedDeviceMode&) = delete;
  HDC CreateDC() const {
    return ::CreateDCW(Driver.c_str(), Device.c_str(), Port.empty() ? nullptr : Port.c_str(), Mode);
  }
  std::wstring Device, Driver, Port;
  HGLOBAL Block = nullptr;
  DEVMODEW* Mode = nullptr;
};

class TSpoolerDevice : public TPrinterDevice {
 public:
  ~TSpoolerDevice() override {
    if (FDC) ::DeleteDC(FDC);
  }
  HDC StartJob(TPrinter& Printer, const std::wstring& Title) override {
    HDC dc = TLockedDeviceMode(Printer).CreateDC();
    if (!dc) throw EPrinter(kInvalidPrinter);
    DOCINFOW info{};
    info.cbSize = sizeof(info);
    info.lpszDocName = Title.c_str();
    // FDC is set only after StartDocW answers a value above 0, so a failed start leaves this
    // device without a job.
    if (::StartDocW(dc, &info) <= 0) {
      ::DeleteDC(dc);
      throw EPrinter(kNoDocument);
    }
    ::StartPage(dc);
    FDC = dc;
    return dc;
  }
  HDC NextPage() override {
    ::EndPage(FDC);
    ::StartPage(FDC);
    return FDC;
  }
  void EndJob() override {
    if (!FDC) return;
    ::EndPage(FDC);
    ::EndDoc(FDC);
    ::DeleteDC(FDC);
    FDC = nullptr;
  }
  // Makes a context of its own, so the size can be asked for outside a job too.
  TSize GetPageSize(TPrinter& Printer) override {
    HDC dc = TLockedDeviceMode(Printer).CreateDC();
    if (!dc) throw EPrinter(kInvalidPrinter);
    const TSize size{::GetDeviceCaps(dc, HORZRES), ::GetDeviceCaps(dc, VERTRES)};
    ::DeleteDC(dc);
    return size;
  }
  int GetCopies(TPrinter& Printer) override {
    TLockedDeviceMode mode(Printer);
    // dmCopies holds a value only when DM_COPIES is set in dmFields; otherwise the answer is 1.
    return mode.Mode && (mode.Mode->dmFields & DM_COPIES) ? mode.Mode->dmCopies : 1;
  }
  // Writes into the printer object's own block, so the next StartJob picks the count up. dmCopies
  // is a short: 40000 becomes 32767 and 0 becomes 1.
  void SetCopies(TPrinter& Printer, int Value) override {
    TLockedDeviceMode mode(Printer);
    if (!mode.Mode) return;
    mode.Mode->dmCopies = static_cast<short>(std::clamp(Value, 1, 32767));
    mode.Mode->dmFields |= DM_COPIES;
  }

 private:
  HDC FDC = nullptr;
};

}  // namespace

std::unique_ptr<TPrinterDevice> MakeSpoolerPrinterDevice() {
  return std::make_unique<TSpoolerDevice>();
}

TPrinter::TPrinter()
    : FReader(ReadSpooler), FDevice(MakeSpoolerPrinterDevice()), FCanvas(new TCanvas) {}

TPrinter::TPrinter(TSystemReader reader)
    : FReader(std::move(reader)), FDevice(MakeSpoolerPrinterDevice()), FCanvas(new TCanvas) {}

TPrinter::~TPrinter() {
  // A job left open is ended, so the spooler does not keep it.
  if (FPrinting) {
    FCanvas->SetHandle(nullptr);
    // An exception leaving a destructor would end the program.
    try {
      FDevice->EndJob();
    } catch (...) {
    }
  }
}

int TPrinter::GetCopies() { return FDevice->GetCopies(*this); }
void TPrinter::SetCopies(int Value) { FDevice->SetCopies(*this, Value); }

// The job state changes only after StartJob returns, so when it raises, the object is still
// outside a job.
void TPrinter::BeginDoc() {
  if (FPrinting) throw EPrinter(kPrinting);
  HDC dc = FDevice->StartJob(*this, FTitle);
  FPrinting = true;
  FPageNumber = 1;
  FCanvas->SetHandle(dc);
  FCanvas->GetFont().SetPixelsPerInch(::GetDeviceCaps(dc, LOGPIXELSY));
}

void TPrinter::NewPage() {
  if (!FPrinting) throw EPrinter(kNotPrinting);
  // The canvas lets go of the old context first, because a device may close it in NextPage, as the
  // recording one does.
  FCanvas->SetHandle(nullptr);
  FCanvas->SetHandle(FDevice->NextPage());
  ++FPageNumber;
}

void TPrinter::EndDoc() {
  if (!FPrinting) throw EPrinter(kNotPrinting);
  FCanvas->SetHandle(nullptr);
  // Cleared before EndJob, so a device that raises there does not leave the object stuck in a job.
  FPrinting = false;
  FPageNumber = 0;
  FDevice->EndJob();
}

int TPrinter::GetPageWidth() { return FDevice->GetPageSize(*this).cx; }
int TPrinter::GetPageHeight() { return FDevice->GetPageSize(*this).cy; }

void TPrinter::SetDevice(std::unique_ptr<TPrinterDevice> Device) {
  if (FPrinting) throw EPrinter(kPrinting);
  FDevice = Device ? std::move(Device) : MakeSpoolerPrinterDevice();
}

// FNames runs parallel to FState.Printers, so one index serves both. FLoaded is set last: a reader
// that raises is tried again at the next call.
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

// Reads nothing itself. The choice is dropped as well, since an old index could mean another
// printer in the new list.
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
  // A default printer that is not in the list raises the same error as having none.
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
  // Choosing the current printer again keeps its device mode, with any copy count set in it.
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
  // Set even when no block was obtained, so a driver that gives none is not asked again for this
  // choice.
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

void TPrinter::ApplyChoice(const std::wstring& Device, const DEVMODEW* Mode) {
  const int index = IndexOfPrinter(Device);
  if (index < 0) return;
  // Must come before the new block is stored, because changing the index discards the device mode.
  SetPrinterIndex(index);
  if (!Mode) return;
  // The driver's private data follows the public part: with dmSize 220 and dmDriverExtra 1000,
  // 1220 bytes are copied.
  const SIZE_T size = SIZE_T{Mode->dmSize} + Mode->dmDriverExtra;
  TOwnedHandle<HGLOBAL, TFreeGlobal> block(::GlobalAlloc(GHND, size));
  void* p = block ? ::GlobalLock(block.Get()) : nullptr;
  if (!p) return;
  std::memcpy(p, Mode, size);
  ::GlobalUnlock(block.Get());
  FDeviceMode = std::move(block);
  // Keeps LoadDeviceMode from replacing this copy with the driver's own settings.
  FDeviceModeLoaded = true;
}

namespace {
TPrinter* CurrentPrinter = nullptr;
}

TPrinter& Printer() {
  if (CurrentPrinter) return *CurrentPrinter;
  static TPrinter printer;
  return printer;
}

TPrinter* SetPrinter(TPrinter* Value) {
  TPrinter* old = &Printer();
  CurrentPrinter = Value;
  return old;
}

// ---- The recording device ----

TRecordingPrinterDevice::~TRecordingPrinterDevice() {
  // A page still open is kept as if it had been finished.
  if (FPageDC) Pages.emplace_back(::CloseEnhMetaFile(FPageDC));
}

void TRecordingPrinterDevice::ClosePage() {
  if (!FPageDC) return;
  // Closing ends the context and yields the metafile, which Pages then owns.
  Pages.emplace_back(::CloseEnhMetaFile(FPageDC));
  FPageDC = nullptr;
}

HDC TRecordingPrinterDevice::StartJob(TPrinter&, const std::wstring& Title) {
  Calls.push_back("StartJob");
  Titles.push_back(Title);
  CopiesAtStart.push_back(Copies);
  return NextPageDC();
}

HDC TRecordingPrinterDevice::NextPage() {
  Calls.push_back("NextPage");
  ClosePage();
  return NextPageDC();
}

HDC TRecordingPrinterDevice::NextPageDC() {
  FPageDC = ::CreateEnhMetaFileW(ReferenceDC, nullptr, nullptr, nullptr);
  if (!FPageDC) throw EPrinter(kNoDocument);
  return FPageDC;
}

void TRecordingPrinterDevice::EndJob() {
  Calls.push_back("EndJob");
  ClosePage();
}

void TRecordingPrinterDevice::SetCopies(TPrinter&, int Value) {
  Calls.push_back("SetCopies " + std::to_string(Value));
  Copies = Value;
}

}  // namespace lectara
