// The platform printer object: its list, the default printer and choosing by index or name.
#include <gtest/gtest.h>

#include "platform/Printers.h"
#include "platform/SysUtils.h"

namespace lectara {
namespace {

TPrinter::TSystemReader Machine(std::vector<std::wstring> names, std::wstring defaultName) {
  return [=] {
    TPrinterSystemState s;
    for (const auto& n : names) s.Printers.push_back({n, L"drv-" + n, L"port-" + n});
    s.DefaultPrinter = defaultName;
    return s;
  };
}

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
  printer.SetPrinterIndex(-1);
  EXPECT_EQ(printer.GetPrinterIndex(), 1);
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

}  // namespace
}  // namespace lectara
