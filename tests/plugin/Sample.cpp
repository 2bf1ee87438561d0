// The committed sample document is what the sample maker writes today.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "document/LMMarkerItem.h"
#include "document/LMRootData.h"
#include "plugin/PluginHost.h"
#include "styles/LMStyle.h"
#include "tools/SampleDocument.h"

namespace lectara::test {
namespace {

// Reads the committed file in binary mode, since text mode would change line ends on Windows, and
// compares it with bytes built in this process.
TEST(PluginSample, MadeAgainItHasTheCommittedBytes) {
  std::ifstream in(std::filesystem::path(SamplePath()), std::ios::binary);
  ASSERT_TRUE(in) << "samples/sample.lmf is missing";
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string committed((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
  const std::string made = tools::SampleLMFBytes();
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(made.size(), committed.size());
  // Compared inside EXPECT_TRUE so that a failure doesn't print both documents whole; the size
  // check before it shows the lengths.
  EXPECT_TRUE(made == committed) << "run make-sample to write samples/sample.lmf again";
  // It starts with the version record the detect string looks for.
  EXPECT_EQ(committed.substr(0, 4), "-8 1");
}

TEST(PluginSample, ItsListsAreBulletedAndNumberedMarkers) {
  const std::string bytes = tools::SampleLMFBytes();
  TLMStyle style(nullptr);
  TLMRootLMData doc;
  // Set before loading. The style is declared before the document and so outlives it.
  doc.Settings().Style = &style;
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position at the end, so loading without this would find nothing to read.
  stream.SetPosition(0);
  TColor color = clNone;
  ASSERT_TRUE(doc.LoadLMFFromStream(stream, color, nullptr, nullptr, nullptr, nullptr));
  std::vector<std::wstring> markers;
  for (int32_t i = 0; i < doc.GetItemCount(); ++i)
    if (const auto* marker = dynamic_cast<const TLMMarkerItemInfo*>(doc.GetItem(i)))
      markers.push_back(std::to_wstring(marker->ListNo) + L":" + marker->DisplayString);
  // Bullets show their character, not a number; numbers count from 1.
  const std::vector<std::wstring> expected = {L"0:",   L"0:",   L"0:",  L"0:",
                                              L"1:1.", L"1:2.", L"1:3."};
  // Compares number, text and order together: "1:2." is a marker with ListNo 1 that shows "2.".
  EXPECT_EQ(markers, expected);
}

}  // namespace
}  // namespace lectara::test
