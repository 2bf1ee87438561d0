// Text with long runs of combining marks, read by the plain-text loading and printed through
// the recording printer device, through Uniscribe's graphic interface: Wine's shaping
// corrupted the heap on such text, metafile output included.
#include <filesystem>
#include <fstream>

#include "PrintJobTestHelpers.h"
#include "common/MarkRunLines.h"
#include "styles/LMUniscribeGrIn.h"

namespace lectara::jobtest {
namespace {

class MarkRunsPrint : public ::testing::Test, public TJobFixture {
 protected:
  void SetUp() override {
    TFontInfos& fonts = Style->GetTextStyles();
    for (int i = 0; i < fonts.Count(); ++i) fonts.Items(i)->SetUnicode(true);
    Style->SetGraphicInterface(
        std::make_unique<TTestPrinterGIOver<TLMUniscribeGraphicInterface>>());
    GI = nullptr;  // the fixture's own interface is gone
  }
};

TEST_F(MarkRunsPrint, PlainTextWithLongRunsOfMarksLoadsAndPrints) {
  const std::vector<std::wstring> lines = test::MarkRunLines();
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / L"lectara-mark-runs-print.txt";
  {
    std::wstring text = L"\uFEFF";
    for (const std::wstring& line : lines) text += (text.size() > 1 ? L"\r\n" : L"") + line;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(text.data()),
               static_cast<std::streamsize>(text.size() * sizeof(wchar_t)));
  }
  ASSERT_TRUE(Doc().LoadTextW(path.wstring(), 0, 0, false));
  std::filesystem::remove(path);
  EXPECT_EQ(Doc().GetItemCount(), static_cast<int32_t>(lines.size()));
  for (const TLMBiDiMode bidi : {lmbdUnspecified, lmbdRightToLeft}) {
    SCOPED_TRACE(static_cast<int>(bidi));
    Doc().State.Include(lmstSkipFormatting);
    Source.SetBiDiMode(bidi);
    Doc().State.Exclude(lmstSkipFormatting);
    NewJob();
    ASSERT_GE(Job->PaginateJob(), 1);
    const size_t before = Device->Pages.size();
    Job->Print(L"Marks", 1, false);
    ASSERT_GT(Device->Pages.size(), before);
    // Every run of marks reaches the page as characters (a line may wrap before it).
    std::wstring printed;
    for (size_t p = before; p < Device->Pages.size(); ++p)
      for (const std::wstring& t : TextsOf(Page(p))) printed += t + L"\n";
    for (const std::wstring& line : lines)
      EXPECT_NE(printed.find(line.substr(line.find(L' ') + 1, 18)), std::wstring::npos)
          << line.substr(0, 4);
  }
}

}  // namespace
}  // namespace lectara::jobtest
