// The host's print command in the test process: the plug-in's print steps on a viewer opened
// as ListLoadW opens it, with the real printer's device contexts but a recording device for
// the pages, and a print dialog whose answer the test sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/open/BenchContent.h"
#include "bench/open/BenchLMF.h"
#include "bench/paginate/BenchPrintPath.h"
#include "common/HostileInput.h"
#include "platform/Dialogs.h"
#include "platform/Printers.h"
#include "plugin/Lectara.Print.h"
#include "plugin/Lectara.Viewers.h"
#include "plugin/PluginDocuments.h"
#include "plugin/PluginHost.h"
#include "plugin/listplug.h"
#include "printing/PtblLM.h"
#include "viewer/Lumetra.h"

namespace lectara::test {
namespace {

// Answers as the test says and records what it was offered.
class TAnsweringDialog : public TPrintDialog {
 public:
  // By default the dialog is confirmed with all pages and one copy. From and To reach the print
  // code whatever Range is, so a test of prPageNums sets both.
  bool Confirm = true;
  TPrintRange Range = prAllPages;
  int32_t From = 0, To = 0, CopiesChosen = 1;
  // Runs inside Execute, after the offer is recorded and before the answer is given. Tests use it
  // to change the printer or close the viewer while the print command is waiting.
  std::function<void()> WhileShown;

  // Counts over the whole test, while the Offered values below hold just the latest showing.
  int Shown = 0;
  int32_t OfferedMin = 0, OfferedMax = 0, OfferedFrom = 0, OfferedTo = 0;
  HWND OwnerSeen = nullptr;

  // The offer is copied first because FromPage and ToPage carry both the offer and the answer. A
  // cancel returns before the answer is written, so these fields then keep what the caller put
  // there.
  bool Execute(HWND Owner) override {
    ++Shown;
    OwnerSeen = Owner;
    OfferedMin = MinPage;
    OfferedMax = MaxPage;
    OfferedFrom = FromPage;
    OfferedTo = ToPage;
    if (WhileShown) WhileShown();
    if (!Confirm) return false;
    PrintRange = Range;
    FromPage = From;
    ToPage = To;
    Copies = CopiesChosen;
    return true;
  }
};

// A device whose jobs fail to start.
class TFailingDevice : public TRecordingPrinterDevice {
 public:
  // The page size is the fixture's, so the failing start is the one difference from the usual
  // device.
  TFailingDevice() : TRecordingPrinterDevice(2479, 3508) {}
  // Throws before any page exists; the print command has to turn the exception into its answer 1.
  HDC StartJob(TPrinter&, const std::wstring&) override { throw EPrinter(L"out of paper"); }
};

// The length of the longest text drawn on a recorded page.
int CALLBACK LongestText(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM p) {
  // nChars counts characters or glyph indices alike, so the length holds even where the record's
  // text can't be read as letters.
  if (r->iType == EMR_EXTTEXTOUTW) {
    auto& longest = *reinterpret_cast<int*>(p);
    longest = std::max(longest, static_cast<int>(
                                    reinterpret_cast<const EMREXTTEXTOUTW*>(r)->emrtext.nChars));
  }
  // A nonzero answer goes on to the next record; 0 would end the enumeration here.
  return 1;
}

class PrintCommand : public ::testing::Test {
 protected:
  // A failed ASSERT leaves SetUp at once and the test body is skipped, but TearDown still runs, so
  // the handles not yet made must stay null.
  void SetUp() override {
    ASSERT_FALSE(Printer().GetPrinters().empty())
        << "no printer: the LectaraPDF queue is missing (scripts/test.sh sets it up)";
    Host = ::CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(Host, nullptr);
    // The viewers open in this child, one level below Host, so a dialog owned by the direct parent
    // can be told from one owned by the top-level window.
    Pane = ::CreateWindowExW(0, L"STATIC", L"pane", WS_CHILD, 0, 0, 400, 300, Host, nullptr,
                             nullptr, nullptr);
    TestPrinter = std::make_unique<TPrinter>();
    auto device = std::make_unique<TRecordingPrinterDevice>(2479, 3508);
    // Taken before the move, which empties the local pointer. A test that sets another device must
    // also point Device to it if it reads the recorded pages.
    Device = device.get();
    TestPrinter->SetDevice(std::move(device));
  }
  void TearDown() override {
    // The viewer goes before Host, because destroying Host destroys Pane and the windows in it. A
    // test that closes the viewer itself sets Viewer to null, or it would be closed a second time
    // here.
    if (Viewer) CloseViewer(Viewer);
    if (Host) ::DestroyWindow(Host);
  }
  // Opens a document of Pages pages, each a heading after a page break: "Page" and n times
// "x", so that a page's heading tells its number also when it is drawn as glyphs (4 + n).
  void Open(int pages, const std::wstring& name = L"lectara-print-doc.lmf") {
    File = std::make_unique<TTempFile>(name);
    File->Write(DocumentBytes([&](TCustomLMData& doc) {
      // Page 3 gets "Pagexxx", 7 characters, which PrintedPages turns back into 7 - 4 = 3.
      for (int p = 1; p <= pages; ++p) {
        doc.AddNL(L"Page" + std::wstring(static_cast<size_t>(p), L'x'), 0, 0);
        // The break goes on the item just added. Page 1 needs none, so n headings with n - 1
        // breaks make n pages.
        if (p > 1) doc.GetItem(doc.GetItemCount() - 1)->SetPageBreakBefore(true);
      }
    }));
    Viewer = OpenViewer(Pane, File->Path().c_str(), 0);
    ASSERT_NE(Viewer, nullptr);
  }
  // Passes the fixture's printer and dialog, so what was offered and recorded can be read
  // afterwards. The file path serves as the source of the job's title.
  int32_t Print(const wchar_t* printer = nullptr, const RECT* margins = nullptr) {
    return PrintViewerDocument(Viewer, File ? File->Path().c_str() : nullptr, printer, margins,
                               *TestPrinter, Dialog);
  }
  // The heading each recorded page shows (0 for none).
  std::vector<int> PrintedPages() {
    std::vector<int> out;
    for (auto& page : Device->Pages) {
      int longest = 0;
      ::EnumEnhMetaFile(nullptr, page.Get(), LongestText, &longest, nullptr);
      // Takes off the 4 characters of "Page". A page with no text gives 0 - 4, raised to 0. This
      // relies on a heading being drawn as one text record.
      out.push_back(std::max(longest - 4, 0));
    }
    return out;
  }

  HWND Host = nullptr, Pane = nullptr, Viewer = nullptr;
  std::unique_ptr<TTempFile> File;
  std::unique_ptr<TPrinter> TestPrinter;
  // Not owned: it points to the device handed to TestPrinter.
  TRecordingPrinterDevice* Device = nullptr;
  TAnsweringDialog Dialog;
};

// Each text a recorded page draws, with where it starts.
int CALLBACK PlacedText(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM p) {
  if (r->iType == EMR_EXTTEXTOUTW) {
    const auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(r);
    // offString counts bytes from the start of the record, so the sum is made on a char pointer
    // before the cast to wchar_t. The text need not end in a null, which is why nChars gives its
    // length.
    const auto* text =
        reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(r) + t->emrtext.offString);
    // A text "Page" starting at x 100, y 200 becomes "100,200 Page", so one string comparison
    // covers both place and content.
    reinterpret_cast<std::vector<std::wstring>*>(p)->push_back(
        std::to_wstring(t->emrtext.ptlReference.x) + L"," +
        std::to_wstring(t->emrtext.ptlReference.y) + L" " + std::wstring(text, t->emrtext.nChars));
  }
  return 1;
}

std::vector<std::vector<std::wstring>> PlacedTexts(TRecordingPrinterDevice& device) {
  std::vector<std::vector<std::wstring>> pages;
  for (auto& page : device.Pages) {
    // The entry is added before the enumeration fills it, so a page without text still counts and
    // two results differ when their page counts do.
    pages.emplace_back();
    ::EnumEnhMetaFile(nullptr, page.Get(), PlacedText, &pages.back(), nullptr);
  }
  return pages;
}

TEST(PrintCommandMargins, TenthsBecomeWholeMillimetres) {
  // Halves go to the even millimetre: 25 tenths are 2.5 and give 2, while 35 are 3.5 and give 4.
  // Negative values give 0, and values above 10000 stay at 1000 mm.
  const std::pair<int32_t, int32_t> rows[] = {{250, 25}, {25, 2},        {35, 4},
                                              {15, 2},   {45, 4},        {0, 0},
                                              {-5, 0},   {INT_MIN, 0},   {10000, 1000},
                                              {10005, 1000}, {INT_MAX, 1000}};
  for (const auto& [tenths, mm] : rows) EXPECT_EQ(HostMarginMM(tenths), mm) << tenths;
}

TEST_F(PrintCommand, AllPagesAfterTheDialogOfferedThem) {
  Open(3);
  EXPECT_EQ(Print(), 0);
  EXPECT_EQ(Dialog.Shown, 1);
  EXPECT_EQ(Dialog.OwnerSeen, Host) << "the host's top-level window owns the dialog";
  EXPECT_EQ(Dialog.OfferedMin, 1);
  EXPECT_EQ(Dialog.OfferedMax, 3);
  EXPECT_EQ(Dialog.OfferedFrom, 1);
  EXPECT_EQ(Dialog.OfferedTo, 3);
  EXPECT_EQ(PrintedPages(), (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(Device->Titles.size(), 1u);
  EXPECT_EQ(Device->Titles[0], L"lectara-print-doc.lmf") << "the name without its folder";
}

// The pagination benchmark measures what the host prints: its document opened as ListLoadW
// opens it and printed as ListPrintW prints it, on the default printer's metrics with the
// lister host's margins, gives the same pages with the same text in the same places.
TEST_F(PrintCommand, TheBenchmarksPagesAreThePrintCommands) {
  bench::TBenchPrinter printer;
  ASSERT_TRUE(printer.Usable());
  // The recording device takes the benchmark printer's page size, since a different size would
  // move the texts and the page breaks.
  auto device = std::make_unique<TRecordingPrinterDevice>(printer.PageWidth, printer.PageHeight);
  // Pages that refer to the printer, as the spooler's pages do.
  device->ReferenceDC = printer.Reference();
  Device = device.get();
  TestPrinter->SetDevice(std::move(device));
  File = std::make_unique<TTempFile>(L"lectara-print-bench.lmf");
  // Headings, lists, links, pictures and justified text over a few pages.
  File->Write(tools::DocumentLMFBytes([](TLMStyle& style, TCustomLMData& doc) {
    // The arguments are constants, and both runs below read the one file written here, so a
    // difference can't come from the content.
    bench::BuildDocument(bench::GenerateContent(12000, 20261212), doc, style);
  }));
  Viewer = OpenViewer(Pane, File->Path().c_str(), 0);
  ASSERT_NE(Viewer, nullptr);
  ASSERT_EQ(Print(nullptr, &bench::HostMargins), 0);
  // Guards the comparison below: two empty results would be equal too, and a single page would
  // test no page break.
  ASSERT_GE(Device->Pages.size(), 3u);
  const auto printed = PlacedTexts(*Device);

  std::unique_ptr<TLumetra> viewer = bench::LoadAsLister(Pane, File->Path());
  viewer->Format();
  // Made before the job and destroyed after the job is deleted, so it covers pagination and
  // printing alike.
  const TPrinterInPlace inPlace(printer.Printer());
  TLMPrint* job = NewHostPrintJob(*viewer, &bench::HostMargins);
  // EXPECT rather than ASSERT, so that a wrong count still reaches the delete of the job, which
  // this test owns.
  EXPECT_EQ(job->FormatPages(), static_cast<int32_t>(printed.size()));
  job->Print(L"bench", 1, false);
  delete job;
  EXPECT_EQ(PlacedTexts(printer.Device()), printed);
}

TEST_F(PrintCommand, RangesAndCopies) {
  struct Row {
    TPrintRange range;
    int32_t from, to, copies;
    std::vector<int> printed;
  };
  // An end past the last page is cut, so 2..9 of 3 pages prints 2 and 3. A reversed range or a
  // selection prints nothing, and three copies repeat each page before the next one.
  const Row rows[] = {{prPageNums, 2, 3, 1, {2, 3}},
                      {prPageNums, 2, 9, 1, {2, 3}},
                      {prPageNums, 3, 2, 1, {}},
                      {prAllPages, 0, 0, 3, {1, 1, 1, 2, 2, 2, 3, 3, 3}},
                      {prSelection, 1, 1, 1, {}}};
  Open(3);
  for (const Row& r : rows) {
    // The device keeps adding to its record, so without clearing it a row would also see the pages
    // of the rows before.
    Device->Pages.clear();
    Device->Titles.clear();
    Dialog.Range = r.range;
    Dialog.From = r.from;
    Dialog.To = r.to;
    Dialog.CopiesChosen = r.copies;
    EXPECT_EQ(Print(), 0);
    EXPECT_EQ(PrintedPages(), r.printed) << r.from << ".." << r.to << " x" << r.copies;
    // With no pages no job is started, though the command still answers 0; the copies share a
    // single job.
    EXPECT_EQ(Device->Titles.size(), r.printed.empty() ? 0u : 1u) << "one job";
  }
  EXPECT_EQ(Device->Copies, 1) << "the printer's copies stay 1: the pages are repeated";
}

TEST_F(PrintCommand, CancelPrintsNothingAndAnswers0) {
  Open(2);
  Dialog.Confirm = false;
  // A cancel answers 0 like a finished print, so the device's empty call list is what shows that
  // nothing was printed.
  EXPECT_EQ(Print(), 0);
  EXPECT_EQ(Dialog.Shown, 1);
  EXPECT_TRUE(Device->Calls.empty());
}

TEST_F(PrintCommand, NothingToPrintAnswers1WithoutADialog) {
  Open(1);
  TTempFile empty(L"lectara-print-empty.lmf");
  empty.Write("");
  HWND emptyViewer = OpenViewer(Pane, empty.Path().c_str(), 0);
  HWND closed = OpenViewer(Pane, File->Path().c_str(), 0);
  // The handle value is kept after the close, to ask for a print on a viewer that is gone.
  CloseViewer(closed);
  // A child of a real viewer that is no viewer itself; the command must not accept it on account
  // of its parent.
  HWND embedded = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 10, 10, Viewer, nullptr,
                                    nullptr, nullptr);
  const RECT margins{0, 0, 0, 0};
  for (HWND wnd : {HWND{}, Host, closed, embedded, emptyViewer}) {
    EXPECT_EQ(PrintViewerDocument(wnd, L"x.lmf", nullptr, &margins, *TestPrinter, Dialog), 1);
  }
  CloseViewer(emptyViewer);
  // The viewer is a good one here, so the empty printer list alone has to cause the 1.
  TPrinter none([] { return TPrinterSystemState{}; });
  EXPECT_EQ(PrintViewerDocument(Viewer, L"x.lmf", nullptr, nullptr, none, Dialog), 1)
      << "no printers";
  EXPECT_EQ(Dialog.Shown, 0);
  EXPECT_TRUE(Device->Calls.empty());
}

TEST_F(PrintCommand, PrinterNamesAndHostileArguments) {
  Open(1);
  const std::wstring longName(10000, L'x');
  const RECT lowest{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
  const RECT highest{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
  struct Row {
    const wchar_t* printer;
    const RECT* margins;
    const wchar_t* file;
    int32_t result;
  };
  // Margins of a metre on every side leave no room for text: no pages, no dialog.
  const Row rows[] = {{L"LectaraPDF", nullptr, L"a.lmf", 0},
                      {L"lectarapdf", &lowest, nullptr, 0},
                      {L"No such printer", nullptr, L"C:\\dir\\b.lmf", 0},
                      {longName.c_str(), nullptr, L"", 0},
                      {nullptr, &highest, L"c.lmf", 1}};
  for (const Row& r : rows) {
    EXPECT_EQ(PrintViewerDocument(Viewer, r.file, r.printer, r.margins, *TestPrinter, Dialog),
              r.result);
    // Checked after each row: neither an unknown name nor one of 10000 characters moves the
    // selection off the installed queue.
    EXPECT_EQ(TestPrinter->GetPrinters()[static_cast<size_t>(TestPrinter->GetPrinterIndex())],
              L"LectaraPDF");
  }
  EXPECT_EQ(Dialog.Shown, 4);
  // Four titles for five rows, as the last starts no job. A null file name gives an empty title
  // just as an empty one does, and a full path is cut to its last part.
  EXPECT_EQ(Device->Titles, (std::vector<std::wstring>{L"a.lmf", L"", L"b.lmf", L""}));
}

TEST_F(PrintCommand, AnotherPaperChosenInTheDialogPaginatesAgain) {
  File = std::make_unique<TTempFile>(L"lectara-print-long.lmf");
  File->Write(DocumentBytes([&](TCustomLMData& doc) {
    for (int i = 1; i <= 150; ++i) doc.AddNL(L"Line" + std::to_wstring(i), 0, 0);
  }));
  Viewer = OpenViewer(Pane, File->Path().c_str(), 0);
  // Runs after OfferedMax was recorded, so that number still counts the portrait pages when the
  // printed ones are compared with it.
  Dialog.WhileShown = [&] {
    std::wstring device, driver, port;
    HGLOBAL block = nullptr;
    TestPrinter->GetPrinter(device, driver, port, block);
    ASSERT_NE(block, nullptr);
    auto* mode = static_cast<DEVMODEW*>(::GlobalLock(block));
    // Copies dmDriverExtra bytes too: the driver's private data follows the public structure, and
    // a plain DEVMODEW copy would lose it.
    std::vector<BYTE> copy(reinterpret_cast<BYTE*>(mode),
                           reinterpret_cast<BYTE*>(mode) + mode->dmSize + mode->dmDriverExtra);
    ::GlobalUnlock(block);
    auto* landscape = reinterpret_cast<DEVMODEW*>(copy.data());
    landscape->dmOrientation = DMORIENT_LANDSCAPE;
    // dmFields tells which members are in use; without this bit the new orientation could be
    // ignored.
    landscape->dmFields |= DM_ORIENTATION;
    TestPrinter->ApplyChoice(device, landscape);
  };
  EXPECT_EQ(Print(), 0);
  EXPECT_GT(static_cast<int32_t>(Device->Pages.size()), Dialog.OfferedMax)
      << "the landscape pages hold fewer lines than the portrait ones offered";
}

TEST_F(PrintCommand, TheViewerClosedWhileTheDialogShows) {
  Open(2);
  Dialog.WhileShown = [&] { CloseViewer(Viewer); };
  // Unlike a cancel this answers 1: the dialog was confirmed, but there is no document left to
  // print.
  EXPECT_EQ(Print(), 1);
  Viewer = nullptr;
  EXPECT_TRUE(Device->Calls.empty());
}

TEST_F(PrintCommand, AnErrorWhilePrintingAnswers1) {
  Open(2);
  TestPrinter->SetDevice(std::make_unique<TFailingDevice>());
  EXPECT_EQ(Print(), 1);
  // The failed start must not leave the printer inside a job.
  EXPECT_FALSE(TestPrinter->Printing());
}

TEST_F(PrintCommand, CancelledPrintsLeakNothing) {
  Open(2);
  Dialog.Confirm = false;
  // The baseline is taken after this run, so that what is made once and kept isn't counted as a
  // leak.
  EXPECT_EQ(Print(), 0);  // caches and fonts of a first run
  HANDLE process = ::GetCurrentProcess();
  const DWORD gdi = ::GetGuiResources(process, GR_GDIOBJECTS);
  const DWORD user = ::GetGuiResources(process, GR_USEROBJECTS);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Print(), 0);
  // One object lost in each of the 50 prints would add 50, far above the 2 allowed.
  EXPECT_LE(::GetGuiResources(process, GR_GDIOBJECTS), gdi + 2);
  EXPECT_LE(::GetGuiResources(process, GR_USEROBJECTS), user);
}

TEST_F(PrintCommand, DamagedSamplesPrintOrAnswer1) {
  std::ifstream in(std::filesystem::path(SamplePath()), std::ios::binary);
  const std::string valid((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(valid.empty());
  const TBytes bytes(valid.begin(), valid.end());
  File = std::make_unique<TTempFile>(L"lectara-print-damaged.lmf");
  // The fixed seed gives the same 12 mutants on each run, so a failure can be repeated.
  TMutator mutator(4242);
  std::string how;
  for (int i = 0; i < 12; ++i) {
    const TBytes mutant = mutator.Mutate(bytes, how);
    SCOPED_TRACE(how);
    File->Write(std::string(mutant.begin(), mutant.end()));
    Viewer = OpenViewer(Pane, File->Path().c_str(), 0);
    // Either answer will do, since a mutant may still load or may hold nothing to print; the test
    // is that the command returns at all.
    const int32_t result = Print();
    EXPECT_TRUE(result == 0 || result == 1);
    CloseViewer(Viewer);
    // Cleared so that TearDown doesn't close the last viewer again.
    Viewer = nullptr;
  }
}

}  // namespace
}  // namespace lectara::test
