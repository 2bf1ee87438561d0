// The CSS of a whole style sheet: class scheme, base styles, options and hover rules.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "StyleTestHelpers.h"
#include "styles/LMStyle.h"

using namespace lectara;

namespace {

std::string SheetCSS(const TLMStyle& sheet, TLMSaveCSSOptions options) {
  TMemoryStream s;
  sheet.SaveCSSToStream(s, options);
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

std::string Fixture(const char* name) {
  std::ifstream in(std::string(LECTARA_TEST_DATA) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StyleSheetCSS : public ::testing::Test {
 protected:
  test::TScreenPpiScope FPpi{96};
  TLMStyle FSheet{nullptr};
};

TEST_F(StyleSheetCSS, DefaultSheetMatchesFixture) {
  const std::string css = SheetCSS(FSheet, {});
  EXPECT_EQ(css, Fixture("DefaultSheet.css"));
}

}  // namespace
