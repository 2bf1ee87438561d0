// The RTF tables interface: what a writer without a style sheet answers.
#include <gtest/gtest.h>

#include "foundation/LMFuncs.Rtf.h"

namespace lectara {
namespace {

// A table kind that implements only the font and colour tables.
class FontsAndColoursOnly : public TCustomLMRTFTables {
 public:
  void ClearColors() override {}
  void ClearFonts() override {}
  void AddColor(TColor) override {}
  int32_t AddFontFromStyle(const TCustomLMFontInfo&) override { return 0; }
  int32_t AddFontFromStyleEx(const TCustomLMFontInfo&, TLMFontInfoProperties, bool) override {
    return -1;
  }
  int32_t AddFont(const TFont&) override { return 0; }
  int32_t GetColorIndex(TColor) override { return 0; }
  int32_t GetFontStyleIndex(const TCustomLMFontInfo&) override { return 0; }
  int32_t GetFontIndex(const TFont&) override { return 0; }
};

TEST(RTFTables, StyleSheetMapDefaultsToAbsent) {
  FontsAndColoursOnly tables;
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
