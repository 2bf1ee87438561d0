// The RTF tables interface: what a writer without a style sheet answers.
#include <gtest/gtest.h>

#include "common/FakeRTFTables.h"
#include "foundation/LMFuncs.Rtf.h"

namespace lectara {
namespace {

TEST(RTFTables, StyleSheetMapDefaultsToAbsent) {
  // A table kind that implements only the font and colour tables.
  test::FakeRTFTables tables;
  TCustomLMRTFTables& base = tables;
  base.ClearStyleSheetMap();
  for (int32_t no : {0, 1, -1, 2147483647}) {
    base.AddStyleSheetMap(no);
    EXPECT_EQ(base.GetStyleSheetIndex(no, false), -1);
    EXPECT_EQ(base.GetStyleSheetIndex(no, true), -1);
  }
}

TEST(RTFTables, FontInfoPropertiesAreStoredInBits) {
  EXPECT_EQ(TLMFontInfoProperties({lmfiFontName, lmfiCharset}).Bits(), 0x5u);
  EXPECT_EQ(TLMFontInfoProperties{lmfiCustom5}.Bits(), uint64_t{1} << 36);
  EXPECT_TRUE(AllTextStyleProperties.Contains(lmfiCustom5));
  EXPECT_EQ((AllTextStyleProperties - TLMFontInfoProperties{lmfiSize}).Contains(lmfiSize), false);
}

}  // namespace
}  // namespace lectara
