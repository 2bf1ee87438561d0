// Under Wine, text measured through Uniscribe's lower-level calls with kept caches and fallback
// fonts has exactly the logical widths and size that ScriptStringAnalyse gives it, for the
// scripts of real text in fonts that have their glyphs and fonts that lack them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "styles/LMUniscribeGrIn.Wine.h"
#include "styles/LMUniscribeGrIn.WineMeasure.h"

namespace lectara {
namespace {

struct TScriptText {
  const char* Name;
  const wchar_t* Text;
};

const TScriptText kTexts[] = {
    {"Latin", L"The quick brown fox, (jumps) over 42 lazy dogs; caf\u00E9 na\u00EFve."},
    {"Ligatures", L"office affine fluffy AVATAR Wave"},
    {"Cyrillic", L"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440, \u0444\u0430\u0439\u043B."},
    {"Greek", L"\u03B1\u03BB\u03C6\u03B1 \u03BA\u03CC\u03C3\u03BC\u03B5 \u1F00\u03C1\u03C7\u03AE"},
    {"Han", L"\u4E2D\u6587\u6587\u4EF6\u3002\u8BBE\u7F6E\uFF08\u9009\u9879\uFF09"},
    {"Kana", L"\u65E5\u672C\u8A9E\u306E\u30D5\u30A1\u30A4\u30EB\u3067\u3059\u3002"},
    {"Hangul", L"\uD55C\uAD6D\uC5B4 \uD30C\uC77C\uC744 \uC5C6\uC2B5\uB2C8\uB2E4."},
    {"Arabic", L"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 \u0661\u0662"},
    // A mark closing a right-to-left cluster at an item's end: Wine writes the widths after
    // it one place further on.
    {"ArabicMarkBeforeLatin", L"\u067E\u0631\u0648\u0646\u062F\u0647\u0654 ICNS \u0631\u0627"},
    {"Persian", L"\u0646\u0645\u06CC\u200C\u062A\u0648\u0627\u0646 \u06F1\u06F2\u06F3"},
    {"Hebrew", L"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD (\u05E7\u05D5\u05D1\u05E5)"},
    {"Devanagari", L"\u0928\u092E\u0938\u094D\u0924\u0947 \u092B\u093C\u093E\u0907\u0932 \u0967\u0968"},
    {"Bengali", L"\u09AB\u09BE\u0987\u09B2 \u0996\u09C1\u09B2\u09C1\u09A8"},
    {"Gurmukhi", L"\u0A2B\u0A3E\u0A08\u0A32 \u0A16\u0A4B\u0A32\u0A4B"},
    {"Gujarati", L"\u0AAB\u0ABE\u0A87\u0AB2 \u0A96\u0ACB\u0AB2\u0ACB"},
    {"Tamil", L"\u0B95\u0BCB\u0BAA\u0BCD\u0BAA\u0BC1 \u0BA4\u0BBF\u0BB1"},
    {"Thai", L"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E44\u0E1F\u0E25\u0E4C"},
    {"Armenian", L"\u0556\u0561\u0575\u056C \u0562\u0561\u0581\u0565\u056C"},
    {"Georgian", L"\u10E4\u10D0\u10D8\u10DA\u10D8\u10E1 \u10D2\u10D0\u10EE\u10E1\u10DC\u10D0"},
    {"Khmer", L"\u17AF\u1780\u179F\u17B6\u179A \u17E1\u17E2"},
    {"Ethiopic", L"\u1230\u120B\u121D \u12D3\u1208\u121D"},
    {"Mixed", L"GNU \u0444\u0430\u0439\u043B \u4E2D\u6587 \u05E9\u05DC\u05D5\u05DD 2026 \u0928\u092E"},
    {"Controls", L"a\x0001\x0002 b\u00AD\u200B c"},
};

const wchar_t* const kFaces[] = {L"Liberation Sans", L"DejaVu Sans", L"Liberation Serif",
                                 L"Liberation Mono"};

// A memory device holding a font, released when the test ends.
class TFontDC {
 public:
  TFontDC(const wchar_t* Face, int Height, int Weight) {
    FDC = ::CreateCompatibleDC(nullptr);
    LOGFONTW lf{};
    lf.lfHeight = Height;
    lf.lfWeight = Weight;
    ::lstrcpynW(lf.lfFaceName, Face, LF_FACESIZE);
    FFont = ::CreateFontIndirectW(&lf);
    FOld = ::SelectObject(FDC, FFont);
  }
  ~TFontDC() {
    ::SelectObject(FDC, FOld);
    ::DeleteObject(FFont);
    ::DeleteDC(FDC);
  }
  HDC Get() const { return FDC; }

 private:
  HDC FDC = nullptr;
  HFONT FFont = nullptr;
  HGDIOBJ FOld = nullptr;
};

// The analysis's logical widths (Length of them) and size; false when it fails.
bool Analysed(HDC DC, const std::wstring& Text, std::vector<int32_t>& Widths, TSize& Size) {
  const int n = static_cast<int>(Text.size());
  SCRIPT_STRING_ANALYSIS ssa = nullptr;
  if (ScriptStringAnalyse(DC, Text.c_str(), n, static_cast<int>(std::ceil(n * 1.5 + 16)), -1,
                          SSA_GLYPHS | SSA_FALLBACK, -1, nullptr, nullptr, nullptr, nullptr,
                          nullptr, &ssa) != S_OK)
    return false;
  // Room for what Wine writes past the characters.
  Widths.assign(static_cast<size_t>(n) * 2 + 16, 0);
  ScriptStringGetLogicalWidths(ssa, Widths.data());
  Widths.resize(static_cast<size_t>(n));
  const SIZE* size = ScriptString_pSize(ssa);
  Size = TSize{size->cx, size->cy};
  ScriptStringFree(&ssa);
  return true;
}

class UniscribeWineMeasure : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UniscribeLoaded()) GTEST_SKIP() << "usp10.dll is not loaded";
    if (WineVersion().empty()) GTEST_SKIP() << "the measurer stands in for Wine's analysis only";
  }
};

TEST_F(UniscribeWineMeasure, EveryScriptMeasuresAsTheAnalysis) {
  for (const wchar_t* face : kFaces)
    for (const int weight : {FW_NORMAL, FW_BOLD}) {
      TFontDC dc(face, -13 - (weight == FW_BOLD ? 3 : 0), weight);
      TLMAnalysisCache::TKey key;
      ASSERT_TRUE(TLMAnalysisCache::MakeKey(dc.Get(), false, key));
      TLMWineMeasurer measurer;
      // Twice: the first text of a script is compared by the measurer itself, the later ones
      // only here.
      for (int round = 0; round < 2; ++round)
        for (const TScriptText& t : kTexts) {
          SCOPED_TRACE(testing::Message() << t.Name << " in " << face << " " << weight);
          std::wstring text = t.Text;
          if (round == 1) text = L"x " + text + L" " + text;
          if (NeedsGdiForWineMarks(text.c_str(), static_cast<int>(text.size()))) continue;
          std::vector<int32_t> expected, measured;
          TSize expectedSize, measuredSize;
          ASSERT_TRUE(Analysed(dc.Get(), text, expected, expectedSize));
          ASSERT_TRUE(measurer.Measure(key.Font, dc.Get(), text.c_str(),
                                       static_cast<int>(text.size()), measured, measuredSize));
          EXPECT_EQ(measured, expected);
          EXPECT_EQ(measuredSize.cx, expectedSize.cx);
          EXPECT_EQ(measuredSize.cy, expectedSize.cy);
        }
      EXPECT_EQ(measurer.Measured(), 2 * std::size(kTexts));
    }
}

// The measurer selects fallback fonts into the device for a moment only.
TEST_F(UniscribeWineMeasure, LeavesTheDevicesFontSelected) {
  TFontDC dc(L"Liberation Sans", -13, FW_NORMAL);
  HGDIOBJ before = ::GetCurrentObject(dc.Get(), OBJ_FONT);
  TLMAnalysisCache::TKey key;
  ASSERT_TRUE(TLMAnalysisCache::MakeKey(dc.Get(), false, key));
  TLMWineMeasurer measurer;
  std::vector<int32_t> widths;
  TSize size;
  const std::wstring text = L"abc \u4E2D\u6587 \u0645\u0631\u062D\u0628\u0627 \uD55C\uAD6D";
  ASSERT_TRUE(measurer.Measure(key.Font, dc.Get(), text.c_str(), static_cast<int>(text.size()),
                               widths, size));
  EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_FONT), before);
}

}  // namespace
}  // namespace lectara
