// The platform's printer object: the installed printers and the one chosen for printing.
#pragma once

#include <functional>
#include <memory>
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

class TPrinter;

// The document calls of a print job, between the printer object and the device: the real one
// prints through the spooler, a recording one keeps every page as an enhanced metafile.
class TPrinterDevice {
 public:
  virtual ~TPrinterDevice() = default;
  // Starts a job and its first page on Printer's current printer; answers the device context
  // pages are drawn on (owned by the device until EndJob). Raises EPrinter when none is made.
  virtual HDC StartJob(TPrinter& Printer, const std::wstring& Title) = 0;
  // Ends the current page and starts the next; answers the context of the new page.
  virtual HDC NextPage() = 0;
  // Ends the last page and the job, and releases the context.
  virtual void EndJob() = 0;
  // The printable area of the current printer in device pixels (HORZRES, VERTRES).
  virtual TSize GetPageSize(TPrinter& Printer) = 0;
  // The copy count of the current printer's device mode.
  virtual int GetCopies(TPrinter& Printer) = 0;
  virtual void SetCopies(TPrinter& Printer, int Value) = 0;
};

// The spooler's device: CreateDCW with the printer's device mode, StartDocW, StartPage,
// EndPage, EndDoc.
std::unique_ptr<TPrinterDevice> MakeSpoolerPrinterDevice();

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
  // Chooses the listed printer Device (case-insensitive; an unlisted name keeps the current
  // printer) and gives it a copy of Mode (nullptr keeps its device mode): a print dialog's
  // answer.
  void ApplyChoice(const std::wstring& Device, const DEVMODEW* Mode);

  // ---- Print jobs ----
  // The name the spooler shows for the next job.
  const std::wstring& GetTitle() const { return FTitle; }
  void SetTitle(const std::wstring& Value) { FTitle = Value; }
  int GetCopies();
  void SetCopies(int Value);
  // Raises EPrinter "Printing in progress" when a job is running.
  void BeginDoc();
  // Both raise EPrinter "Printer is not printing" outside a job.
  void NewPage();
  void EndDoc();
  bool Printing() const { return FPrinting; }
  // 1-based number of the page being drawn; 0 outside a job.
  int GetPageNumber() const { return FPageNumber; }
  // The canvas of the job's current page; it has no device context outside a job.
  TCanvas& GetCanvas() { return *FCanvas; }
  int GetPageWidth();
  int GetPageHeight();
  // The device that carries out jobs (the spooler's until another is given; not while
  // printing).
  void SetDevice(std::unique_ptr<TPrinterDevice> Device);
  TPrinterDevice& GetDevice() { return *FDevice; }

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
  std::unique_ptr<TPrinterDevice> FDevice;
  std::unique_ptr<TCanvas> FCanvas;
  std::wstring FTitle;
  bool FPrinting = false;
  int FPageNumber = 0;
};

// The library's current printer object: the one made on first use, or the one SetPrinter put
// in its place.
TPrinter& Printer();
// Puts Value (not owned; nullptr: the library's own again) in place of the current printer
// object and answers the one it replaces.
TPrinter* SetPrinter(TPrinter* Value);

// A device that prints nothing: it records the document calls and keeps every page as an
// enhanced metafile, for tests and previews of what a job sends.
class TRecordingPrinterDevice : public TPrinterDevice {
 public:
  struct TFreeMetafile {
    void operator()(HENHMETAFILE h) const { ::DeleteEnhMetaFile(h); }
  };
  using TPage = TOwnedHandle<HENHMETAFILE, TFreeMetafile>;

  TRecordingPrinterDevice(int PageWidth, int PageHeight) : FPageSize{PageWidth, PageHeight} {}
  ~TRecordingPrinterDevice() override;

  HDC StartJob(TPrinter& Printer, const std::wstring& Title) override;
  HDC NextPage() override;
  void EndJob() override;
  TSize GetPageSize(TPrinter&) override { return FPageSize; }
  int GetCopies(TPrinter&) override { return Copies; }
  void SetCopies(TPrinter&, int Value) override;

  // "StartJob", "NextPage", "EndJob", "SetCopies N", in call order.
  std::vector<std::string> Calls;
  std::vector<std::wstring> Titles;  // one per job
  std::vector<int> CopiesAtStart;    // the copy count when each job started
  std::vector<TPage> Pages;          // every finished page of every job
  int Copies = 1;
  // The reference context of the pages' metafiles (a memory context of the screen when
  // nullptr).
  HDC ReferenceDC = nullptr;

 private:
  void ClosePage();
  HDC NextPageDC();
  TSize FPageSize;
  HDC FPageDC = nullptr;
};

}  // namespace lectara
