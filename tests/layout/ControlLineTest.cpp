// A line of control characters formats in about the time of a line of letters: under Wine
// each analysis of such text searched every font for each character. Measured as a ratio.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "FormatTestHelpers.h"
#include "styles/LMUniscribe.h"
#include "styles/LMUniscribeGrIn.h"

using namespace lectara;
using namespace lectara::test;

namespace {

constexpr wchar_t kFace[] = L"Liberation Sans";

// Seconds to format one line of Length characters C at 800 px, the best of three.
double FormatLineSeconds(wchar_t c, int32_t length, bool unicode) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    TFormatData data;
    data.Style->SetGraphicInterface(std::make_unique<TLMUniscribeGraphicInterface>());
    TFontInfo* font = data.Style->GetTextStyles().Items(0);
    font->SetUnicode(unicode);
    font->SetFontName(kFace);
    if (unicode)
      data.AddNL(std::wstring(static_cast<size_t>(length), c), 0, 0);
    else
      data.AddNLR(TLMRawByteString(static_cast<size_t>(length), static_cast<char>(c)), 0, 0);
    const auto start = std::chrono::steady_clock::now();
    data.FormatAt(800);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

class ControlLine : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UniscribeLoaded()) GTEST_SKIP() << "no Uniscribe on this system";
  }
};

TEST_F(ControlLine, FormatsInAboutTheTimeOfALineOfLetters) {
  for (const bool unicode : {false, true}) {
    const double controls = FormatLineSeconds(L'\x11', 4000, unicode);
    const double letters = FormatLineSeconds(L'a', 4000, unicode);
    std::printf("%s: 4,000 controls %.4f s, 4,000 letters %.4f s\n", unicode ? "UTF-16" : "8-bit",
                controls, letters);
    // The floor of a millisecond keeps a ratio of two very short times meaningful.
    EXPECT_LT(controls, 5 * std::max(letters, 0.001)) << (unicode ? "UTF-16" : "8-bit");
  }
}

// Every control character keeps the width the analysis gives it (the font's default glyph for
// most, nothing for line ends, separators and C1), however it is measured now.
TEST_F(ControlLine, ControlsMeasureAsTheirAnalysis) {
  TFormatData data;
  TCanvas& canvas = data.Bitmap.GetCanvas();
  canvas.GetFont().SetName(kFace);
  canvas.GetFont().SetHeight(-16);
  TLMUniscribeGraphicInterface gi;
  std::vector<std::wstring> texts;
  for (wchar_t c = 1; c < 0xA0; c = c == 0x1F ? 0x7F : c + 1) texts.push_back(std::wstring(3, c));
  for (const std::wstring& text : texts) {
    const int n = static_cast<int>(text.size());
    canvas.RequiredState({TCanvasState::csHandleValid, TCanvasState::csFontValid});
    SCRIPT_STRING_ANALYSIS ssa = nullptr;
    ASSERT_EQ(lectara::ScriptStringAnalyse(canvas.GetHandle(), text.data(), n, n * 2 + 16, -1,
                                           SSA_GLYPHS | SSA_FALLBACK, -1, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, &ssa),
              S_OK);
    const int32_t analysed = lectara::ScriptString_pSize(ssa)->cx;
    lectara::ScriptStringFree(&ssa);
    EXPECT_EQ(gi.TextSizeBasic(canvas, text.data(), n, true, false).cx, analysed)
        << std::hex << static_cast<int>(text[0]);
    int fit = -1;
    TSize size;
    gi.GetTextExtentExPoint(canvas, text.data(), n, analysed / 2, true, false, nullptr, fit, size);
    EXPECT_LE(size.cx, analysed / 2);
    EXPECT_GE(fit, 0);
  }
}

}  // namespace
