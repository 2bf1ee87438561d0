// The Uniscribe graphic interface measures parts of the text it measured last from that
// analysis: every answer equals the one of a new analysis, and the analysis is reused only
// for the same device font and unchanged text cut where nothing shapes across the cut.
#include <gtest/gtest.h>

#include <cwchar>
#include <ostream>
#include <string>

#include "WinCanvasFixture.h"
#include "styles/LMUniscribeGrIn.h"

namespace lectara {
namespace {

using test::WinCanvasTest;

enum class TReuse { Yes, No, Either };  // Either: depends on the font's kerning

struct TCacheCase {
  const char* Name;
  const wchar_t* Face;  // font of the first measuring
  const wchar_t* Text;
  int From, Length;         // the part measured next; Length -1: to the end
  const wchar_t* NextFace;  // nullptr: the same font
  int NextHeight;           // 0: the same height
  int ChangeAt;             // >= 0: the character there is replaced in place before
  TReuse Reuse;
};

const TCacheCase kCases[] = {
    {"SameTextAgain", L"Arial", L"Lorem ipsum dolor sit amet", 0, -1, nullptr, 0, -1, TReuse::Yes},
    {"PrefixEndingInASpace", L"Arial", L"Lorem ipsum dolor sit amet", 0, 12, nullptr, 0, -1,
     TReuse::Yes},
    {"RestOfTheLine", L"Arial", L"Lorem ipsum dolor sit amet", 12, -1, nullptr, 0, -1, TReuse::Yes},
    {"PartInTheMiddle", L"Arial", L"Lorem ipsum dolor sit amet", 6, 11, nullptr, 0, -1,
     TReuse::Yes},
    {"SameTextOtherHeight", L"Arial", L"Lorem ipsum dolor sit amet", 0, -1, nullptr, -30, -1,
     TReuse::No},
    {"SameTextOtherFace", L"Arial", L"Lorem ipsum dolor sit amet", 0, -1, L"DejaVu Serif", 0, -1,
     TReuse::No},
    {"PrefixOfOtherFace", L"Arial", L"Lorem ipsum dolor sit amet", 0, 12, L"DejaVu Serif", 0, -1,
     TReuse::No},
    {"ChangedInPlaceSamePointer", L"Arial", L"Lorem ipsum dolor sit amet", 0, 12, nullptr, 0, 3,
     TReuse::No},
    {"ChangedBeyondThePart", L"Arial", L"Lorem ipsum dolor sit amet", 0, 12, nullptr, 0, 20,
     TReuse::Yes},
    {"ComplexScriptPrefix", L"Arial", L"abc \x05E9\x05DC\x05D5\x05DD def", 0, 4, nullptr, 0, -1,
     TReuse::No},
    {"CombiningMarkPrefix", L"Arial", L"cafe\x0301 noir", 0, 4, nullptr, 0, -1, TReuse::No},
    {"KerningPairAcrossTheCut", L"Arial", L"AVATAR Wave", 0, 1, nullptr, 0, -1, TReuse::Either},
    {"LigatureAcrossTheCut", L"DejaVu Sans", L"office affine", 0, 3, nullptr, 0, -1,
     TReuse::Either},
    {"RestAfterALigature", L"DejaVu Sans", L"office affine", 3, -1, nullptr, 0, -1, TReuse::Either},
    // Not from the last analysis, but from the words it taught: without fallback every run of
    // script is drawn in the font itself, so a word may start with a sign.
    {"PartStartingWithPunctuation", L"Arial", L"one, (two) three", 4, 7, nullptr, 0, -1,
     TReuse::Yes},
};

void PrintTo(const TCacheCase& c, std::ostream* os) { *os << c.Name; }

class UniscribeMeasuringCacheTest : public WinCanvasTest,
                                    public ::testing::WithParamInterface<TCacheCase> {
 protected:
  void SetUp() override {
    WinCanvasTest::SetUp();
    if (!UniscribeLoaded()) GTEST_SKIP() << "usp10.dll is not loaded";
  }
};

TEST_P(UniscribeMeasuringCacheTest, AnswersAsANewAnalysis) {
  const TCacheCase& c = GetParam();
  const int whole = static_cast<int>(std::wcslen(c.Text));
  const int length = c.Length < 0 ? whole - c.From : c.Length;
  std::wstring text;
  // Measures the whole text, then changes the text or the font as the case says.
  auto prepare = [&](TLMUniscribeGraphicInterface& gi) {
    text = c.Text;
    FCanvas.GetFont().SetName(c.Face);
    FCanvas.GetFont().SetHeight(-24);
    gi.TextSizeBasic(FCanvas, text.data(), whole, true, false);
    ASSERT_EQ(gi.GetReusedAnalysisCount(), 0u);
    // A letter that needs complex shaping: text holding it is never measured from the widths
    // of characters or words, so only the kept analysis could answer it (and must not).
    if (c.ChangeAt >= 0) text[static_cast<size_t>(c.ChangeAt)] = L'\x05D0';
    if (c.NextFace) FCanvas.GetFont().SetName(c.NextFace);
    if (c.NextHeight) FCanvas.GetFont().SetHeight(c.NextHeight);
  };
  auto checkReuse = [&](const TLMUniscribeGraphicInterface& gi) {
    if (c.Reuse == TReuse::Yes) {
      EXPECT_EQ(gi.GetReusedAnalysisCount(), 1u);
    } else if (c.Reuse == TReuse::No) {
      EXPECT_EQ(gi.GetReusedAnalysisCount(), 0u);
    }
  };

  {
    TLMUniscribeGraphicInterface warm;
    prepare(warm);
    const TSize size = warm.TextSizeBasic(FCanvas, text.data() + c.From, length, true, false);
    EXPECT_EQ(size, TLMUniscribeGraphicInterface().TextSizeBasic(FCanvas, text.data() + c.From,
                                                                 length, true, false));
    checkReuse(warm);
    // Limits inside the part, just below its width, on it and past it.
    for (int limit : {size.cx / 3, size.cx - 1, size.cx, size.cx + 50}) {
      SCOPED_TRACE(limit);
      TLMUniscribeGraphicInterface fitting;
      prepare(fitting);
      int fit = -1, expectedFit = -1;
      TSize fitSize, expectedSize;
      fitting.GetTextExtentExPoint(FCanvas, text.data() + c.From, length, limit, true, false,
                                   nullptr, fit, fitSize);
      TLMUniscribeGraphicInterface().GetTextExtentExPoint(FCanvas, text.data() + c.From, length,
                                                          limit, true, false, nullptr, expectedFit,
                                                          expectedSize);
      EXPECT_EQ(fit, expectedFit);
      EXPECT_EQ(fitSize, expectedSize);
      checkReuse(fitting);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, UniscribeMeasuringCacheTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class FontFactsTest : public WinCanvasTest {
 protected:
  void SetUp() override {
    WinCanvasTest::SetUp();
    if (!UniscribeLoaded()) GTEST_SKIP() << "usp10.dll is not loaded";
  }
};

// Pairs seen clean in learnt text (far more of them than of checked pairs in text of Han)
// make room first: the pairs found by analyses, each of which cost one, stay known.
TEST_F(FontFactsTest, NotedPairsGiveWayBeforeCheckedOnes) {
  TLMAnalysisCache::TKey key;
  ASSERT_TRUE(TLMAnalysisCache::MakeKey(DC(), false, key));
  TLMFontFacts facts;
  const std::wstring letters = L"abcdefghijklmnopqrstuvwxyz";
  auto checkAll = [&] {
    for (wchar_t a : letters)
      for (wchar_t b : letters) facts.CleanPair(facts.Get(key.Font), DC(), a, b);
  };
  checkAll();
  const uint64_t checks = facts.Checks();
  ASSERT_GT(checks, letters.size() * letters.size());
  // Far past the bound on the facts kept.
  for (uint32_t i = 0; i < 100000; ++i)
    facts.NoteCleanPair(facts.Get(key.Font), static_cast<wchar_t>(0x4E00 + i % 300),
                        static_cast<wchar_t>(0x4E00 + i / 300));
  checkAll();
  EXPECT_EQ(facts.Checks(), checks);
}

}  // namespace
}  // namespace lectara
