// The Uniscribe graphic interface with a character extra in force, and the characters it leaves
// out of justification at the ends of a left-to-right line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WinCanvasFixture.h"
#include "styles/LMUniscribeGrIn.h"

namespace lectara {
namespace {

using test::WinCanvasTest;

int Len(const std::wstring& s) { return static_cast<int>(s.size()); }
constexpr int SpreadAll = TLMGraphicInterface::SpreadOverAllCharacters;

class UniscribeSpacingTest : public WinCanvasTest {
 protected:
  void SetUp() override {
    WinCanvasTest::SetUp();
    if (!UniscribeLoaded()) GTEST_SKIP() << "usp10.dll is not loaded";
  }
  void TearDown() override {
    if (FCanvas.HandleAllocated()) ::SetTextCharacterExtra(DC(), 0);
    WinCanvasTest::TearDown();
  }
  // The logical widths the library gives the text with no character extra.
  std::vector<int32_t> Widths(const std::wstring& s) {
    ::SetTextCharacterExtra(DC(), 0);
    auto data = FUni.GetGlyphDX(FCanvas, s.data(), Len(s), 0, 0, true, false, true, false, -1, -1);
    return data->PDX;
  }
  // The first column with ink at or after From, or -1.
  int FirstInk(int From) {
    const std::vector<bool> ink = InkColumns();
    for (int x = From; x < kWidth; ++x)
      if (ink[x]) return x;
    return -1;
  }
  TLMUniscribeGraphicInterface FUni;
};

// Every character is widened by the extra, the space among them, in the measurement and in
// the advances it is drawn with.
TEST_F(UniscribeSpacingTest, CharacterExtraWidensEveryCharacter) {
  struct Row {
    std::wstring text;
    int starts;
  };
  const Row rows[] = {{L"HIH", 3}, {L"A B", 3}, {L"Wide words", 10}};
  for (const Row& r : rows) {
    ::SetTextCharacterExtra(DC(), 0);
    const int plain = FUni.TextSizeBasic(FCanvas, r.text.data(), Len(r.text), true, false).cx;
    ::SetTextCharacterExtra(DC(), 5);
    const int wide = FUni.TextSizeBasic(FCanvas, r.text.data(), Len(r.text), true, false).cx;
    // GDI, which may take the text when the library cannot, rounds the whole width once.
    EXPECT_NEAR(wide - plain, 5 * r.starts, 1) << Len(r.text);
    // The glyph data that draws the text agrees with its measurement.
    auto data = FUni.GetGlyphDX(FCanvas, r.text.data(), Len(r.text), 0, 0, true, false, true,
                                false, -1, -1);
    int64_t sum = 0;
    for (int32_t w : data->PDX) sum += w;
    EXPECT_EQ(sum, wide) << Len(r.text);
    EXPECT_EQ(::GetTextCharacterExtra(DC()), 5) << "the canvas keeps its own setting";
  }
}

// Drawn on the screen without advances of its own, the second letter moves by the extra.
TEST_F(UniscribeSpacingTest, TextOutSpreadsTheLettersByTheCharacterExtra) {
  const std::wstring text = L"II";
  int second[2] = {-1, -1};
  for (int pass = 0; pass < 2; ++pass) {
    Clear();
    ::SetTextCharacterExtra(DC(), pass == 0 ? 0 : 5);
    FUni.TextOut(FCanvas, 20, 10, text.data(), Len(text), true, false);
    ::SetTextCharacterExtra(DC(), 0);
    const int first = FirstInk(0);
    ASSERT_GE(first, 0);
    int gap = first;
    const std::vector<bool> ink = InkColumns();
    while (gap < kWidth && ink[gap]) ++gap;
    second[pass] = FirstInk(gap);
    ASSERT_GT(second[pass], gap);
  }
  EXPECT_EQ(second[1] - second[0], 5);
}

// A justified line drawn with its glyph data moves the word after the space by the extra
// width the space was given.
TEST_F(UniscribeSpacingTest, JustifiedTextMovesTheWordAfterTheSpace) {
  const std::wstring text = L"I I";
  struct Row {
    int spaceCount, extra;
  };
  const Row rows[] = {{0, 0}, {1, 30}, {1, 7}, {SpreadAll, 12}};
  int plain = -1;
  for (const Row& r : rows) {
    Clear();
    auto data = FUni.GetGlyphDX(FCanvas, text.data(), Len(text), r.spaceCount, r.extra, true,
                                false, true, false, -1, -1);
    FUni.TextOutWithDX(FCanvas, 20, 10, text.data(), Len(text), true, false, *data);
    const int first = FirstInk(0);
    ASSERT_GE(first, 0);
    const std::vector<bool> ink = InkColumns();
    int gap = first;
    while (gap < kWidth && ink[gap]) ++gap;
    const int second = FirstInk(gap);
    ASSERT_GT(second, gap);
    if (plain < 0) plain = second;
    // Over all characters the second letter gets the share of the first two of three.
    const int moved = r.spaceCount == SpreadAll ? r.extra * 2 / 3 : r.extra;
    EXPECT_EQ(second - plain, moved) << r.spaceCount << " " << r.extra;
  }
}

// The characters that fit are those whose logical widths, each with the extra, stay within
// the limit; the size is theirs.
TEST_F(UniscribeSpacingTest, ExtentWithCharacterExtraFitsBySummedWidths) {
  const std::wstring text = L"HIHIHIH";
  const std::vector<int32_t> w = Widths(text);
  ASSERT_EQ(w.size(), text.size());
  const int extra = 4;
  std::vector<int> prefix{0};
  for (int32_t x : w) prefix.push_back(prefix.back() + x + extra);
  struct Row {
    int limit, fit;
  };
  const Row rows[] = {
      {prefix[3], 3}, {prefix[3] - 1, 2}, {prefix[7], 7}, {prefix[1] - 1, 0}, {prefix[5] + 1, 5}};
  for (const Row& r : rows) {
    ::SetTextCharacterExtra(DC(), extra);
    int fit = -1;
    TSize size;
    FUni.GetTextExtentExPoint(FCanvas, text.data(), Len(text), r.limit, true, false, nullptr, fit,
                              size);
    EXPECT_EQ(fit, r.fit) << r.limit;
    if (r.fit < Len(text)) {
      EXPECT_EQ(size.cx, prefix[r.fit]) << r.limit;
    }
    EXPECT_EQ(::GetTextCharacterExtra(DC()), extra);
  }
}

// A left-to-right line keeps no character at its left end out of the spreading, and at its
// right end the last character that takes room.
TEST_F(UniscribeSpacingTest, OutermostCharactersOfLeftToRightText) {
  struct Row {
    std::wstring text;
    bool left, right;
    int leftIndex, rightIndex;
  };
  const Row rows[] = {
      {L"ab c", true, true, -1, 3},
      {L"ab c", true, false, -1, -1},
      {L"ab c", false, true, -1, 3},
      {L"abc\u200B", true, true, -1, 2},
      {L"x", true, true, -1, 0},
  };
  for (const Row& r : rows) {
    int left = 7, right = 7;
    FUni.GetOutermostNonExpandableCharacters(FCanvas, r.text.data(), Len(r.text), true, false,
                                             r.left, r.right, left, right);
    EXPECT_EQ(left, r.leftIndex) << Len(r.text) << r.left << r.right;
    EXPECT_EQ(right, r.rightIndex) << Len(r.text) << r.left << r.right;
  }
}

}  // namespace
}  // namespace lectara
