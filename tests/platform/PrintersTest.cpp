// The platform printer object: its list, the default printer and choosing by index or name;
// print jobs through a recording device; putting another printer object in place.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Printers.h"
#include "platform/SysUtils.h"

namespace lectara {
namespace {

// Makes a reader that reports a fixed set of printers, so the tests do not depend on the machine.
// It captures its arguments by value and can be called long after they are gone. "Laser" gets the
// driver "drv-Laser" and the port "port-Laser". The default name is not checked against the list,
// which lets a test describe a default that does not exist.
TPrinter::TSystemReader Machine(std::vector<std::wstring> names, std::wstring defaultName) {
  return [=] {
    TPrinterSystemState s;
    for (const auto& n : names) s.Printers.push_back({n, L"drv-" + n, L"port-" + n});
    s.DefaultPrinter = defaultName;
    return s;
  };
}

// Runs the call and returns the message of the EPrinter it raises, or an empty string if it raises
// nothing. Exceptions of other types pass through and fail the test.
std::wstring ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EPrinter& e) {
    return e.Message();
  }
  return L"";
}

constexpr wchar_t kNoDefault[] = L"There is no default printer currently selected";
constexpr wchar_t kInvalid[] = L"Printer selected is not valid";

TEST(PrinterTest, ListDefaultAndChoice) {
  TPrinter printer(Machine({L"Laser", L"Ink Jet", L"PDF"}, L"ink jet"));
  EXPECT_EQ(printer.GetPrinters(), (std::vector<std::wstring>{L"Laser", L"Ink Jet", L"PDF"}));
  EXPECT_EQ(printer.GetPrinterIndex(), 1) << "the default printer, found case-insensitively";
  EXPECT_EQ(printer.IndexOfPrinter(L"pdf"), 2);
  EXPECT_EQ(printer.IndexOfPrinter(L"Plotter"), -1);
  printer.SetPrinterIndex(2);
  EXPECT_EQ(printer.GetPrinterIndex(), 2);
  // -1 is not an error: it goes back to the default printer, here index 1.
  printer.SetPrinterIndex(-1);
  EXPECT_EQ(printer.GetPrinterIndex(), 1);
  // With three printers the valid indexes are 0 to 2, plus -1 for the default. 3 and -2 are the
  // nearest values outside.
  for (int bad : {3, -2, 100}) {
    EXPECT_EQ(ErrorOf([&] { printer.SetPrinterIndex(bad); }), kInvalid) << bad;
    EXPECT_EQ(printer.GetPrinterIndex(), 1) << "a refused choice keeps the current printer";
  }
}

TEST(PrinterTest, NoPrinterOrNoDefaultRaises) {
  struct Row {
    std::vector<std::wstring> names;
    std::wstring defaultName;
  };
  // No printers at all, a printer without a default, and a default that names no listed printer
  // must all end in the same message.
  const Row rows[] = {{{}, L""}, {{L"Laser"}, L""}, {{L"Laser"}, L"Gone"}};
  for (const Row& r : rows) {
    TPrinter printer(Machine(r.names, r.defaultName));
    EXPECT_EQ(ErrorOf([&] { printer.GetPrinterIndex(); }), kNoDefault);
    EXPECT_EQ(ErrorOf([&] { printer.SetPrinterIndex(-1); }), kNoDefault);
    std::wstring device, driver, port;
    HGLOBAL mode = nullptr;
    EXPECT_EQ(ErrorOf([&] { printer.GetPrinter(device, driver, port, mode); }), kNoDefault);
  }
  // A printer chosen explicitly needs no default.
  TPrinter printer(Machine({L"Laser"}, L""));
  printer.SetPrinterIndex(0);
  EXPECT_EQ(printer.GetPrinterIndex(), 0);
}

// A printer the spooler does not know cannot give its device mode.
TEST(PrinterTest, PrinterUnknownToTheSpoolerIsNotValid) {
  // The reader lists this printer and makes it the default, so choosing it works and the message
  // is not the one about a missing default.
  TPrinter printer(Machine({L"No Such Printer Here"}, L"No Such Printer Here"));
  std::wstring device, driver, port;
  HGLOBAL mode = nullptr;
  EXPECT_EQ(ErrorOf([&] { printer.GetPrinter(device, driver, port, mode); }), kInvalid);
}

TEST(PrinterTest, RefreshReadsTheMachineAgain) {
  int reads = 0;
  TPrinter printer([&] {
    ++reads;
    TPrinterSystemState s;
    // Each read yields a new name, P1 and then P2, so the name shows which read an answer came
    // from. Asking twice without Refresh must give P1 both times.
    s.Printers.push_back({L"P" + std::to_wstring(reads), L"d", L"p"});
    s.DefaultPrinter = s.Printers[0].Name;
    return s;
  });
  EXPECT_EQ(printer.GetPrinters().front(), L"P1");
  EXPECT_EQ(printer.GetPrinters().front(), L"P1");
  printer.Refresh();
  EXPECT_EQ(printer.GetPrinters().front(), L"P2");
  EXPECT_EQ(reads, 2);
}

// Callback for EnumEnhMetaFile: appends the string of each wide text record to the vector passed
// through p and skips other records.
int CALLBACK CollectText(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM p) {
  if (r->iType == EMR_EXTTEXTOUTW) {
    const auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(r);
    const auto* chars =
        reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(r) + t->emrtext.offString);
    // The length comes from nChars, as the text in a record need not end in a null.
    reinterpret_cast<std::vector<std::wstring>*>(p)->emplace_back(chars, t->emrtext.nChars);
  }
  // Zero would stop the enumeration at this record.
  return 1;
}

// The text drawn into a page metafile, in record order.
std::vector<std::wstring> TextsOf(HENHMETAFILE page) {
  std::vector<std::wstring> texts;
  ::EnumEnhMetaFile(nullptr, page, CollectText, &texts, nullptr);
  return texts;
}

TEST(PrinterJobTest, PagesOfAJobAreRecordedWithTitleAndCopies) {
  TPrinter printer(Machine({L"Laser"}, L"Laser"));
  auto owned = std::make_unique<TRecordingPrinterDevice>(4725, 6780);
  // Taken before the pointer is moved into the printer, so the test can still read what was
  // recorded. It stays valid only while the printer keeps this device.
  TRecordingPrinterDevice& device = *owned;
  printer.SetDevice(std::move(owned));
  EXPECT_EQ(printer.GetPageWidth(), 4725);
  EXPECT_EQ(printer.GetPageHeight(), 6780);
  printer.SetCopies(3);
  EXPECT_EQ(printer.GetCopies(), 3);
  printer.SetTitle(L"Report");
  EXPECT_FALSE(printer.Printing());
  printer.BeginDoc();
  EXPECT_TRUE(printer.Printing());
  bool first = true;
  for (const std::wstring text : {L"one", L"two", L"three"}) {
    // BeginDoc already opens the first page, so three texts need only two NewPage calls. Calling
    // it before the first text would leave a blank page in front.
    if (!first) printer.NewPage();
    first = false;
    ::TextOutW(printer.GetCanvas().GetHandle(), 10, 10, text.c_str(),
               static_cast<int>(text.size()));
  }
  EXPECT_EQ(printer.GetPageNumber(), 3);
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());
  EXPECT_FALSE(printer.GetCanvas().HandleAllocated());
  // The copies set before BeginDoc must reach the device before the job starts.
  EXPECT_EQ(device.Calls, (std::vector<std::string>{"SetCopies 3", "StartJob", "NextPage",
                                                    "NextPage", "EndJob"}));
  EXPECT_EQ(device.Titles, std::vector<std::wstring>{L"Report"});
  EXPECT_EQ(device.CopiesAtStart, std::vector<int>{3});
  ASSERT_EQ(device.Pages.size(), 3u);
  EXPECT_EQ(TextsOf(device.Pages[0].Get()), std::vector<std::wstring>{L"one"});
  EXPECT_EQ(TextsOf(device.Pages[2].Get()), std::vector<std::wstring>{L"three"});
}

TEST(PrinterJobTest, DocumentCallsOutOfOrderRaise) {
  TPrinter printer(Machine({L"Laser"}, L"Laser"));
  printer.SetDevice(std::make_unique<TRecordingPrinterDevice>(100, 100));
  EXPECT_EQ(ErrorOf([&] { printer.NewPage(); }), L"Printer is not currently printing");
  EXPECT_EQ(ErrorOf([&] { printer.EndDoc(); }), L"Printer is not currently printing");
  printer.BeginDoc();
  EXPECT_EQ(ErrorOf([&] { printer.BeginDoc(); }), L"Printing in progress");
  // The device cannot be exchanged during a job, not even for null.
  EXPECT_EQ(ErrorOf([&] { printer.SetDevice(nullptr); }), L"Printing in progress");
  printer.EndDoc();
}

TEST(PrinterJobTest, SetPrinterSwapsTheLibrarysPrinterAndAnswersTheOldOne) {
  TPrinter& own = Printer();
  TPrinter standIn(Machine({L"Stand-in"}, L"Stand-in"));
  EXPECT_EQ(SetPrinter(&standIn), &own);
  EXPECT_EQ(&Printer(), &standIn);
  EXPECT_EQ(Printer().GetPrinters(), std::vector<std::wstring>{L"Stand-in"});
  // Null puts the library's own printer back. This must happen before standIn goes out of scope,
  // or Printer() would refer to a destroyed object.
  EXPECT_EQ(SetPrinter(nullptr), &standIn);
  EXPECT_EQ(&Printer(), &own);
}

}  // namespace
}  // namespace lectara
