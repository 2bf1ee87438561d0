// Text with long runs of combining marks through the plug-in: Wine's shaping corrupted the
// heap on such text, and every path of the viewer reaches it (formatting, painting, selection,
// search and copy), with and without word wrap.
#include <algorithm>
#include <numeric>

#include "common/MarkRunLines.h"
#include "plugin/PluginDocuments.h"
#include "plugin/PluginHost.h"

namespace lectara::test {
namespace {

using MarkRunsTest = PluginHostTest;

TEST_F(MarkRunsTest, OpenPaintSelectSearchAndCopy) {
  const std::vector<std::wstring> lines = MarkRunLines();
  TTempFile file(L"lectara-mark-runs.lmf");
  file.Write(DocumentBytes([&](TCustomLMData& doc) {
    for (const std::wstring& line : lines) doc.AddNL(line, 0, 0);
  }));
  const std::wstring all =
      std::accumulate(lines.begin() + 1, lines.end(), lines.front(),
                      [](const std::wstring& a, const std::wstring& b) { return a + L"\r\n" + b; });
  for (const int32_t showFlags : {0, 1}) {  // without and with word wrap
    SCOPED_TRACE(showFlags);
    ASSERT_NE(FHost->Open(file.Path(), showFlags), nullptr);
    FHost->Resize(360, 300);
    FHost->Pump();
    const tools::TScreenshot shot = FHost->Screenshot();
    EXPECT_NE(std::count(shot.Pixels.begin(), shot.Pixels.end(), shot.Pixels.front()),
              static_cast<std::ptrdiff_t>(shot.Pixels.size()))
        << "nothing painted";
    // The word after the longest run is found, selected and copied.
    SetClipboardText(L"sentinel");
    ASSERT_EQ(FHost->Search(L"end7", 0), 0);
    FHost->Pump();
    EXPECT_EQ(FHost->SendCommand(1, 0), 0);
    EXPECT_EQ(ClipboardText(), L"end7");
    EXPECT_EQ(FHost->SendCommand(3, 0), 0);  // select all
    FHost->Pump();
    EXPECT_EQ(FHost->SendCommand(1, 0), 0);
    EXPECT_EQ(ClipboardText(), all);
    FHost->Close();
  }
}

}  // namespace
}  // namespace lectara::test
