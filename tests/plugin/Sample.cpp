// The committed sample document is what the sample maker writes today.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "plugin/PluginHost.h"
#include "tools/SampleDocument.h"

namespace lectara::test {
namespace {

TEST(PluginSample, MadeAgainItHasTheCommittedBytes) {
  std::ifstream in(std::filesystem::path(SamplePath()), std::ios::binary);
  ASSERT_TRUE(in) << "samples/sample.lmf is missing";
  const std::string committed((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
  const std::string made = tools::SampleLMFBytes();
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(made.size(), committed.size());
  EXPECT_TRUE(made == committed) << "run make-sample to write samples/sample.lmf again";
  // It starts with the version record the detect string looks for.
  EXPECT_EQ(committed.substr(0, 4), "-8 1");
}

}  // namespace
}  // namespace lectara::test
