// RTF documents printed on the PDF queue "LectaraPDF": one with a header and a footer, read
// into viewers and printed with them, and one of several scripts and missing faces;
// tests/rtfreader/check_print_pdf.py runs these tests with the jobs' titles and reads the
// pages of the PDFs back (ctest: rtfreader_print_pdf).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "document/LMFieldItems.h"
#include "platform/Printers.h"
#include "printing/PtblLM.h"
#include "rtfreader/LMRTFProps.h"
#include "viewer/ViewerTestHelpers.h"

namespace lectara::test {
namespace {

TEST(RTFPrintedHeaderFooter, EveryPageShowsTheHeaderAndTheFooter) {
  const char* title = std::getenv("LECTARA_PRINT_TITLE");
  if (!title) GTEST_SKIP() << "printed by rtfreader_print_pdf, which reads the PDF back";
  TPrinter& printer = Printer();
  const int queue = printer.IndexOfPrinter(L"LectaraPDF");
  ASSERT_GE(queue, 0) << "the LectaraPDF queue is missing (scripts/test.sh sets it up)";
  printer.SetPrinterIndex(queue);

  TViewerFixture F, header, footer;
  auto& props = static_cast<TLMRTFBuilder&>(F.V().GetRTFReadProperties());
  props.TextStyleMode = props.ParaStyleMode = lmrsAddIfNeeded;
  props.SetHeader(&header.Data(), lmhftNormal);
  props.SetFooter(&footer.Data(), lmhftNormal);
  const std::string path = std::string(LECTARA_TEST_DATA) + "/header-footer.rtf";
  ASSERT_EQ(F.Data().LoadRTF(std::wstring(path.begin(), path.end())), rtf_ec_OK);
  F.V().Format();

  TLMPrint print;
  print.AssignSource(&F.V());
  print.SetHeader(&header.Data(), lmhftNormal);
  print.SetFooter(&footer.Data(), lmhftNormal);
  ASSERT_EQ(props.HeaderYMM, 13);
  print.SetHeaderYMM(props.HeaderYMM);
  print.SetFooterYMM(props.FooterYMM);
  ASSERT_EQ(print.FormatPages(), 3);
  for (int32_t page = 1; page <= 3; ++page) {
    EXPECT_FALSE(print.GetHeaderRect(page).IsEmpty()) << page;
    EXPECT_FALSE(print.GetFooterRect(page).IsEmpty()) << page;
  }
  print.Print(std::wstring(title, title + std::char_traits<char>::length(title)), 1, false);
  EXPECT_FALSE(printer.Printing()) << "the job was ended";
}

// A man page as LibreOffice writes it to RTF with a footer of page numbers ("page" and a PAGE
// field; data/real/make-real-fixtures.sh), read into a viewer with header and footer targets
// as for printing: the footer holds the number, and every page has room for it. The numbers
// are the document's own: LibreOffice prints none where the RTF defines no footer.
void LoadManPage(TViewerFixture& F, TViewerFixture& Header, TViewerFixture& Footer) {
  auto& props = static_cast<TLMRTFBuilder&>(F.V().GetRTFReadProperties());
  props.TextStyleMode = props.ParaStyleMode = lmrsAddIfNeeded;
  props.SetHeader(&Header.Data(), lmhftNormal);
  props.SetFooter(&Footer.Data(), lmhftNormal);
  const std::string path = std::string(LECTARA_TEST_DATA) + "/real/man-page.rtf";
  ASSERT_EQ(F.Data().LoadRTF(std::wstring(path.begin(), path.end())), rtf_ec_OK);
  F.V().Format();
}

TEST(RTFPrintedPageNumbers, AManPagesFooterNumbersEveryPage) {
  TViewerFixture F, header, footer;
  LoadManPage(F, header, footer);
  int numbers = 0;
  for (int i = 0; i < footer.Data().GetItemCount(); ++i)
    numbers += dynamic_cast<TLMPageNumberItemInfo*>(footer.Data().GetItem(i)) != nullptr;
  EXPECT_EQ(numbers, 1);
  EXPECT_EQ(footer.Data().GetItemTextW(0), L"lectara-demo(1) page ");
  EXPECT_EQ(header.Data().GetItemCount(), 0);
  TLMPrint print;
  print.AssignSource(&F.V());
  print.SetFooter(&footer.Data(), lmhftNormal);
  const int32_t pages = print.FormatPages();
  EXPECT_GE(pages, 3);
  for (int32_t page = 1; page <= pages; ++page) EXPECT_FALSE(print.GetFooterRect(page).IsEmpty()) << page;
}

TEST(RTFPrintedPageNumbers, PrintedManPage) {
  const char* title = std::getenv("LECTARA_PRINT_TITLE");
  if (!title) GTEST_SKIP() << "printed by rtfreader_print_pdf, which reads the PDF back";
  TPrinter& printer = Printer();
  const int queue = printer.IndexOfPrinter(L"LectaraPDF");
  ASSERT_GE(queue, 0) << "the LectaraPDF queue is missing (scripts/test.sh sets it up)";
  printer.SetPrinterIndex(queue);
  TViewerFixture F, header, footer;
  LoadManPage(F, header, footer);
  TLMPrint print;
  print.AssignSource(&F.V());
  print.SetFooter(&footer.Data(), lmhftNormal);
  auto& props = static_cast<TLMRTFBuilder&>(F.V().GetRTFReadProperties());
  print.SetFooterYMM(props.FooterYMM);
  ASSERT_GE(print.FormatPages(), 3);
  print.Print(std::wstring(title, title + std::char_traits<char>::length(title)), 1, false);
  EXPECT_FALSE(printer.Printing()) << "the job was ended";
}

// LibreOffice's RTF of several scripts and of faces this machine lacks, printed: the pages show
// the missing faces replaced by ones of their families.
TEST(RTFPrintedScripts, ScriptsAndMissingFaces) {
  const char* title = std::getenv("LECTARA_PRINT_TITLE");
  if (!title) GTEST_SKIP() << "printed by rtfreader_print_pdf, which reads the PDF back";
  TPrinter& printer = Printer();
  const int queue = printer.IndexOfPrinter(L"LectaraPDF");
  ASSERT_GE(queue, 0) << "the LectaraPDF queue is missing (scripts/test.sh sets it up)";
  printer.SetPrinterIndex(queue);
  TViewerFixture F;
  auto& props = static_cast<TLMRTFBuilder&>(F.V().GetRTFReadProperties());
  props.TextStyleMode = props.ParaStyleMode = lmrsAddIfNeeded;
  const std::string path = std::string(LECTARA_TEST_DATA) + "/real/scripts.rtf";
  ASSERT_EQ(F.Data().LoadRTF(std::wstring(path.begin(), path.end())), rtf_ec_OK);
  F.V().Format();
  TLMPrint print;
  print.AssignSource(&F.V());
  ASSERT_EQ(print.FormatPages(), 1);
  print.Print(std::wstring(title, title + std::char_traits<char>::length(title)), 1, false);
  EXPECT_FALSE(printer.Printing()) << "the job was ended";
}

}  // namespace
}  // namespace lectara::test
