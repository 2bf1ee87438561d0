// The Uniscribe graphic interface under Wine's usp10: analysed measuring and drawing of UTF-16
// text, and the GDI operations for text the library refuses (8-bit) or without the library.
#include <gtest/gtest.h>

#include <numeric>

#include "WinCanvasFixture.h"
#include "styles/LMUniscribeGrIn.h"

namespace lectara {
namespace {

using test::WinCanvasTest;

// The interface takes text lengths as int. They count UTF-16 units, so a soft hyphen counts as one
// although it has no width.
int Len(const std::wstring& s) { return static_cast<int>(s.size()); }

class UniscribeGrInTest : public WinCanvasTest {
 protected:
  // The base class has to prepare the canvas first. Skipping in SetUp keeps the test body from
  // running, so no test below needs its own check that the library was loaded at the start.
  void SetUp() override {
    WinCanvasTest::SetUp();
    if (!UniscribeLoaded()) GTEST_SKIP() << "usp10.dll is not loaded";
  }
  // The interface under test; the GDI one after it supplies the reference results on the same
  // canvas.
  TLMUniscribeGraphicInterface FUni;
  TLMWinGraphicInterface FGdi;
};

// Wine refuses to analyse 8-bit text: the text must still appear, as GDI draws it.
TEST_F(UniscribeGrInTest, EightBitTextIsDrawnByGdiWhenTheAnalysisFails) {
  // The length passed is 3, without the terminator. The first of the two flags after it tells
  // 8-bit text (false) from UTF-16 (true).
  const char text[] = "HIH";
  FGdi.TextOut(FCanvas, 10, 10, text, 3, false, false);
  const std::vector<bool> expected = InkColumns();
  ASSERT_TRUE(AnyInk(expected, 0, kWidth));
  // InkColumns reads whatever is on the canvas, so each drawing needs an empty one to be compared
  // by itself.
  Clear();
  FUni.TextOut(FCanvas, 10, 10, text, 3, false, false);
  EXPECT_EQ(InkColumns(), expected);
  Clear();
  // The advances come from the same interface that then draws with them, so both halves of the
  // fallback have to agree with plain GDI output.
  auto data = FUni.GetGlyphDX(FCanvas, text, 3, 0, 0, false, false, true, false, -1, -1);
  FUni.TextOutWithDX(FCanvas, 10, 10, text, 3, false, false, *data);
  EXPECT_EQ(InkColumns(), expected);
  EXPECT_EQ(FUni.TextSizeBasic(FCanvas, text, 3, false, false),
            FGdi.TextSizeBasic(FCanvas, text, 3, false, false));
  // Three characters have four caret positions, the last being the end of the text. The -9 shows
  // up if that entry is never written.
  std::vector<int32_t> carets(4, -9);
  EXPECT_TRUE(FUni.GetCaretPositions(FCanvas, text, 3, 0, 0, false, false, carets.data(), -1, -1));
  EXPECT_EQ(carets.back(), FGdi.TextSizeBasic(FCanvas, text, 3, false, false).cx);
}

TEST_F(UniscribeGrInTest, UnicodeTextDrawnWithOrWithoutItsAdvancesLooksTheSame) {
  const std::wstring text = L"HIH IH";
  FUni.TextOut(FCanvas, 10, 10, text.data(), Len(text), true, false);
  const std::vector<bool> plain = InkColumns();
  ASSERT_TRUE(AnyInk(plain, 0, kWidth));
  const int width = FUni.TextSizeBasic(FCanvas, text.data(), Len(text), true, false).cx;
  // Ink must not reach past the measured width; one column is left over for the edge of the last
  // glyph.
  EXPECT_FALSE(AnyInk(plain, 10 + width + 1, kWidth));
  auto data =
      FUni.GetGlyphDX(FCanvas, text.data(), Len(text), 0, 0, true, false, true, true, -1, -1);
  // If the analysis quietly fell back to GDI, the ink and width checks could still pass. Only the
  // type of the data shows that Uniscribe did the work.
  ASSERT_NE(dynamic_cast<const TLMUniscribeGlyphDXData*>(data.get()), nullptr);
  EXPECT_EQ(std::accumulate(data->PDX.begin(), data->PDX.end(), 0), width);
  EXPECT_EQ(data->PXR.back(), width);
  Clear();
  FUni.TextOutWithDX(FCanvas, 10, 10, text.data(), Len(text), true, false, *data);
  EXPECT_EQ(InkColumns(), plain);
  // Spread over the space: the same total plus the extra.
  auto spread =
      FUni.GetGlyphDX(FCanvas, text.data(), Len(text), 1, 17, true, false, true, true, -1, -1);
  // The text has a single space, so the whole extra of 17 goes there and appears once in the sum
  // of the advances.
  EXPECT_EQ(std::accumulate(spread->PDX.begin(), spread->PDX.end(), 0), width + 17);
  EXPECT_EQ(spread->PXR.back(), width + 17);
}

// Text takes the background the canvas brush gives now (none under a clear brush), not the
// one a fill before it left in the device.
TEST_F(UniscribeGrInTest, TextBackgroundFollowsTheBrushNotAnEarlierFill) {
  // The leading spaces leave no ink, so the pixel read at x 12, just inside the first cell from x
  // 10, shows the background alone.
  const std::wstring text = L"  H";
  const struct {
    TBrushStyle Style;
    TColor Color;
    uint32_t Background;  // 0x00RRGGBB in the cell before the glyph
  } cases[] = {{TBrushStyle::bsClear, clGray, 0xFFFFFF},
               {TBrushStyle::bsClear, clNone, 0xFFFFFF},
               {TBrushStyle::bsSolid, clYellow, 0xFFFF00}};
  for (TLMGraphicInterface* gi :
       {static_cast<TLMGraphicInterface*>(&FGdi), static_cast<TLMGraphicInterface*>(&FUni)})
    for (const auto& c : cases) {
      Clear();
      FCanvas.GetBrush().SetColor(clGray);
      FCanvas.FillRect(Rect(0, kHeight - 4, 4, kHeight));  // a gray fill selects an opaque brush
      FCanvas.GetBrush().SetColor(c.Color);
      // The style is set after the colour, so the row's style is the one in force when the text is
      // drawn, whatever setting the colour does to the brush.
      FCanvas.GetBrush().SetStyle(c.Style);
      gi->TextOut(FCanvas, 10, 10, text.data(), Len(text), true, false);
      EXPECT_EQ(Pixel(12, 20), c.Background)
          << (gi == &FGdi ? "GDI" : "Uniscribe") << ", brush " << static_cast<int>(c.Style);
    }
}

TEST_F(UniscribeGrInTest, MeasuresAsGdiDoesForPlainText) {
  const std::wstring text = L"Measured alike";
  EXPECT_EQ(FUni.TextSizeBasic(FCanvas, text.data(), Len(text), true, false).cx, DeviceWidth(text));
  // The limits cover an exact fit, one pixel too few for the last letter of a word, and more room
  // than the text needs.
  for (int limit : {DeviceWidth(L"Meas"), DeviceWidth(L"Measured") - 1, 100000}) {
    // The two start values differ, so the comparison fails if neither call writes its result.
    int fitU = -1, fitG = -2;
    TSize sizeU, sizeG;
    FUni.GetTextExtentExPoint(FCanvas, text.data(), Len(text), limit, true, false, nullptr, fitU,
                              sizeU);
    FGdi.GetTextExtentExPoint(FCanvas, text.data(), Len(text), limit, true, false, nullptr, fitG,
                              sizeG);
    EXPECT_EQ(fitU, fitG) << limit;
    EXPECT_LE(sizeU.cx, limit);
  }
  // The soft hyphen does not count against the limit.
  const std::wstring hyphenated = L"ab\u00ADcd";
  // With room for "abcd" all 5 units fit. With room for "abc" the count is 4, because the hyphen
  // between b and c is included at no width.
  for (int limit : {DeviceWidth(L"abcd"), DeviceWidth(L"abc")}) {
    int fit = -1;
    TSize size;
    FUni.GetTextExtentExPoint(FCanvas, hyphenated.data(), 5, limit, true, false, nullptr, fit,
                              size);
    EXPECT_EQ(fit, limit == DeviceWidth(L"abcd") ? 5 : 4) << limit;
    EXPECT_EQ(size.cx, DeviceWidth(limit == DeviceWidth(L"abcd") ? L"abcd" : L"abc")) << limit;
  }
  EXPECT_EQ(FUni.GetExpandableCharCount(FCanvas, text.data(), Len(text), true, false), Len(text));
  // Both start at 5, which is neither expected answer: -1 means there is no such character, and
  // the right one is the last index, 13.
  int left = 5, right = 5;
  FUni.GetOutermostNonExpandableCharacters(FCanvas, text.data(), Len(text), true, false, true, true,
                                           left, right);
  EXPECT_EQ(left, -1) << "left-to-right text has no left outermost character";
  EXPECT_EQ(right, Len(text) - 1);
}

TEST_F(UniscribeGrInTest, SoftHyphenCaretsCoincide) {
  const std::wstring text = L"ab\u00ADcd";
  // One entry more than there are units: entry i is the caret before unit i, and the last is the
  // end of the text. Entries 2 and 3 lie on either side of the hyphen.
  std::vector<int32_t> pcp(text.size() + 1, -1);
  ASSERT_TRUE(FUni.GetCaretPositions(FCanvas, text.data(), Len(text), 0, 0, true, false, pcp.data(),
                                     -1, -1));
  EXPECT_EQ(pcp[0], 0);
  EXPECT_EQ(pcp[2], pcp[3]);
  EXPECT_EQ(pcp[5], DeviceWidth(L"abcd"));
}

TEST_F(UniscribeGrInTest, EmptyTextAndFittingChoice) {
  int fit = -1;
  TSize size;
  // There are 50 pixels of room, but with no characters the fit must be 0, written over the -1.
  FUni.MaxFit(FCanvas, L"", 0, 50, true, false, fit, size);
  EXPECT_EQ(fit, 0);
  EXPECT_EQ(FUni.GetExpandableCharCount(FCanvas, L"", 0, true, false), 0);
  int left = 3, right = 3;
  FUni.GetOutermostNonExpandableCharacters(FCanvas, L"", 0, true, false, true, true, left, right);
  EXPECT_EQ(left, -1);
  EXPECT_EQ(right, -1);
  EXPECT_TRUE(FUni.DoesTextOutSupportSpacing(1, true));
  EXPECT_FALSE(FUni.DoesTextOutSupportSpacing(0, true));

  struct Row {
    int charExtra, length, estimFit;
    bool expected;
  };
  // The rows come in pairs on either side of a limit. Without extra spacing the length must stay
  // below 4 for an estimate of 0 and below 8 for an estimate of 2. Extra spacing of either sign
  // doubles that to 8 and 16.
  const Row rows[] = {{0, 3, 0, true}, {0, 4, 0, false}, {0, 7, 2, true},   {0, 8, 2, false},
                      {2, 7, 0, true}, {2, 8, 0, false}, {-1, 15, 2, true}, {-1, 16, 2, false}};
  for (const Row& r : rows) {
    ::SetTextCharacterExtra(DC(), r.charExtra);
    // The extra spacing is not an argument: PreferMaxFit has to take it from the device context,
    // where the line above put it.
    EXPECT_EQ(FUni.PreferMaxFit(FCanvas, false, false, r.length, r.estimFit), r.expected)
        << r.charExtra << " " << r.length << "/" << r.estimFit;
  }
  ::SetTextCharacterExtra(DC(), 0);
}

// Without the library every operation is the GDI one, silently.
TEST_F(UniscribeGrInTest, WithoutTheLibraryEverythingIsGdi) {
  // This unloads the library for the whole process, so it must be loaded again before the test
  // ends. The results are only collected until then, with no assertion that could return early.
  FreeUsp10();
  const std::wstring text = L"No library";
  FUni.TextOut(FCanvas, 10, 10, text.data(), Len(text), true, false);
  const std::vector<bool> drawn = InkColumns();
  auto data =
      FUni.GetGlyphDX(FCanvas, text.data(), Len(text), 0, 0, true, false, true, true, -1, -1);
  const TSize size = FUni.TextSizeBasic(FCanvas, text.data(), Len(text), true, false);
  LoadUsp10();
  // If the reload failed, the tests that run later would be skipped without a failure, so it is
  // checked here.
  ASSERT_TRUE(UniscribeLoaded());
  EXPECT_TRUE(AnyInk(drawn, 10, 20));
  // The GDI data type shows that the advances came from the fallback and not from an analysis.
  EXPECT_NE(dynamic_cast<const TLMWinGlyphDXData*>(data.get()), nullptr);
  EXPECT_EQ(size.cx, DeviceWidth(text));
}

}  // namespace
}  // namespace lectara
