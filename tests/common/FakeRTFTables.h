// RTF tables for tests: colour indexes handed out in order of first request (from 1), every
// font and style index 0.
#pragma once

#include <map>

#include "foundation/LMFuncs.Rtf.h"

namespace lectara::test {

class FakeRTFTables : public TCustomLMRTFTables {
 public:
  void ClearColors() override { FColors.clear(); }
  void ClearFonts() override {}
  void AddColor(TColor color) override { GetColorIndex(color); }
  int32_t AddFontFromStyle(const TCustomLMFontInfo&) override { return 0; }
  int32_t AddFontFromStyleEx(const TCustomLMFontInfo&, TLMFontInfoProperties, bool) override {
    return 0;
  }
  int32_t AddFont(const TFont&) override { return 0; }
  int32_t GetColorIndex(TColor color) override {
    return FColors.emplace(color, static_cast<int32_t>(FColors.size()) + 1).first->second;
  }
  int32_t GetFontStyleIndex(const TCustomLMFontInfo&) override { return 0; }
  int32_t GetFontIndex(const TFont&) override { return 0; }

 private:
  std::map<TColor, int32_t> FColors;
};

}  // namespace lectara::test
