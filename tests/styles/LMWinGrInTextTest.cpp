// The GDI graphic interface's text operations under real GDI: extents and fitting with soft
// hyphens, character placement and its fall-backs, justification, carets and fitting choice.
#include <gtest/gtest.h>

#include <numeric>

#include "RecordingGraphicInterface.h"
#include "WinCanvasFixture.h"

namespace lectara {
namespace {

using test::TPlacementProbe;
using test::TWindowsVersionScope;
using test::WinCanvasTest;

using WinTextExtentTest = WinCanvasTest;

int Len(const std::wstring& s) { return static_cast<int>(s.size()); }

// Two letters, a soft hyphen, two letters: the soft hyphen is invisible and must not count
// against the limit, while the device measures it.
TEST_F(WinTextExtentTest, SoftHyphenDoesNotCountAgainstTheLimit) {
  TLMWinGraphicInterface gi;
  const std::wstring text = L"ab\u00ADcd";
  const int shy = DeviceWidth(L"\u00AD");
  const int whole = DeviceWidth(text);
  ASSERT_GT(shy, 0) << "the device must measure the soft hyphen for this test to mean anything";
  struct Row {
    int limit;
    int fit;
    std::wstring visible;  // what the fitting characters look like
  };
  const Row rows[] = {
      {whole - 1, 5, L"abcd"},  // below the device's width, not below the visible one
      {whole - shy, 5, L"abcd"},       {DeviceWidth(L"abcd") - 1, 4, L"abc"},
      {DeviceWidth(L"ab"), 3, L"ab"},  // the soft hyphen after "ab" fits for nothing
      {DeviceWidth(L"a") - 1, 0, L""}, {TLMGraphicInterface::MaxExtentUnlimited, 5, L"abcd"},
  };
  for (const Row& r : rows) {
    int fit = -1;
    TSize size;
    std::vector<int32_t> coords(text.size(), -1);
    gi.GetTextExtentExPoint(FCanvas, text.data(), Len(text), r.limit, true, false, coords.data(),
                            fit, size);
    EXPECT_EQ(fit, r.fit) << "limit " << r.limit;
    EXPECT_EQ(size.cx, DeviceWidth(r.visible)) << "limit " << r.limit;
    EXPECT_LE(size.cx, r.limit);
    if (r.fit == 5) {
      // Prefix extents lose the soft hyphen's width.
      EXPECT_EQ(coords[1], coords[2]);
      EXPECT_EQ(coords[4], whole - shy);
    }
  }
}

TEST_F(WinTextExtentTest, EightBitSoftHyphenKeepsItsWidth) {
  TLMWinGraphicInterface gi;
  const char text[] =
      "ab\xAD"
      "cd";
  const int visible = DeviceWidth(L"abcd");
  int fit = -1;
  TSize size;
  gi.GetTextExtentExPoint(FCanvas, text, 5, visible, false, false, nullptr, fit, size);
  EXPECT_LT(fit, 5);
  EXPECT_LE(size.cx, visible);
  gi.GetTextExtentExPoint(FCanvas, text, 5, TLMGraphicInterface::MaxExtentUnlimited, false, false,
                          nullptr, fit, size);
  EXPECT_EQ(fit, 5);
  EXPECT_GT(size.cx, visible);
}

// 8-bit text of a double-byte code page, in a face of that code page (WenQuanYi Micro Hei,
// which the set-up installs): the fit counts bytes of whole characters and both bytes of a
// character get its extent, as the line breaker and the caret read them. Wine's own answer
// counted characters of the system's code page ("a", two kana, "b": 4 of the 6 bytes).
TEST_F(WinTextExtentTest, DoubleByteTextFitsWholeCharactersCountedInBytes) {
  TLMWinGraphicInterface gi;
  FCanvas.GetFont().SetName(L"WenQuanYi Micro Hei");
  FCanvas.GetFont().SetCharset(SHIFTJIS_CHARSET);
  ASSERT_EQ(::GetTextCharset(DC()), SHIFTJIS_CHARSET) << "no Shift-JIS face: run scripts/setup.sh";
  const char text[] =
      "a\x82\xA0\x82\xA2"
      "b";
  const int a = DeviceWidth(L"a"), aa = DeviceWidth(L"a\u3042"),
            aai = DeviceWidth(L"a\u3042\u3044");
  const int whole = DeviceWidth(L"a\u3042\u3044b");
  struct Row {
    int limit;
    int fit;
    int width;
  };
  const Row rows[] = {
      {TLMGraphicInterface::MaxExtentUnlimited, 6, whole},
      {whole, 6, whole},
      {aai, 5, aai},
      {aai - 1, 3, aa},
      {aa - 1, 1, a},
      {a - 1, 0, 0},
  };
  for (const Row& r : rows) {
    int fit = -1;
    TSize size;
    std::vector<int32_t> coords(6, -1);
    gi.GetTextExtentExPoint(FCanvas, text, 6, r.limit, false, false, coords.data(), fit, size);
    EXPECT_EQ(fit, r.fit) << "limit " << r.limit;
    EXPECT_EQ(size.cx, r.width) << "limit " << r.limit;
    if (r.fit == 6) {
      EXPECT_EQ(coords, (std::vector<int32_t>{a, aa, aa, aai, aai, whole}));
    }
  }
}

// Outside the NT family text is measured prefix by prefix; for text without invisible
// characters that must agree with the device's own fitting, the size being that of the
// characters that fit.
TEST_F(WinTextExtentTest, PrefixByPrefixAgreesWithTheDevice) {
  TLMWinGraphicInterface gi;
  const std::wstring text = L"Hello, wide world";
  const int limits[] = {0,
                        DeviceWidth(L"H"),
                        DeviceWidth(L"Hello") + 1,
                        DeviceWidth(L"Hello, wide") - 1,
                        DeviceWidth(text),
                        100000};
  for (int limit : limits) {
    int fitNT = -1, fit9x = -1;
    TSize sizeNT, size9x;
    std::vector<int32_t> coordsNT(text.size()), coords9x(text.size());
    gi.GetTextExtentExPoint(FCanvas, text.data(), Len(text), limit, true, false, coordsNT.data(),
                            fitNT, sizeNT);
    {
      TWindowsVersionScope nine(false, false);
      gi.GetTextExtentExPoint(FCanvas, text.data(), Len(text), limit, true, false, coords9x.data(),
                              fit9x, size9x);
    }
    EXPECT_EQ(fit9x, fitNT) << limit;
    EXPECT_EQ(size9x.cx, sizeNT.cx) << limit;
    EXPECT_EQ(size9x.cx, DeviceWidth(text.substr(0, static_cast<size_t>(fitNT)))) << limit;
    for (int i = 0; i < fitNT; ++i) EXPECT_EQ(coords9x[i], coordsNT[i]) << limit << " " << i;
  }
}

TEST_F(WinTextExtentTest, MaxFitOfEmptyTextFitsNothing) {
  TLMWinGraphicInterface gi;
  int fit = -1;
  TSize size{-1, -1};
  gi.MaxFit(FCanvas, L"", 0, 100, true, false, fit, size);
  EXPECT_EQ(fit, 0);
  EXPECT_EQ(size.cx, 0);
}

// ---- Character extra with bidirectional text ----

using WinCharExtraTest = WinCanvasTest;

TEST_F(WinCharExtraTest, BiDiTextGetsTheExtraPerPlacedGlyphAndKeepsTheDeviceSetting) {
  TPlacementProbe gi;
  const std::wstring text = L"abc de";
  const int plain = DeviceWidth(text);
  ::SetTextCharacterExtra(DC(), 3);
  EXPECT_EQ(gi.TextSizeBasic(FCanvas, text.data(), Len(text), true, false).cx, DeviceWidth(text));
  EXPECT_EQ(gi.TextSizeBasic(FCanvas, text.data(), Len(text), true, true).cx,
            plain + 3 * Len(text));
  EXPECT_EQ(gi.GetTextCharacterExtra(FCanvas), 3);
  ASSERT_EQ(gi.Requests.size(), 1u);
  EXPECT_TRUE(gi.Requests[0].dx);
  EXPECT_EQ(gi.Requests[0].count, Len(text));
  // Without a placement no correction is added: the width without any extra.
  gi.Fail = true;
  EXPECT_EQ(gi.TextSizeBasic(FCanvas, text.data(), Len(text), true, true).cx, plain);
  EXPECT_EQ(gi.GetTextCharacterExtra(FCanvas), 3);
}

// ---- Glyph data ----

using WinGlyphDXTest = WinCanvasTest;

TEST_F(WinGlyphDXTest, MeasuringPathGivesAdvancesOrPrefixExtents) {
  TLMWinGraphicInterface gi;
  const std::wstring text = L"Wave";
  auto advances =
      gi.GetGlyphDX(FCanvas, text.data(), Len(text), 0, 50, true, false, true, true, -1, -1);
  auto prefixes =
      gi.GetGlyphDX(FCanvas, text.data(), Len(text), 0, 50, true, false, false, true, -1, -1);
  std::vector<int32_t> expectedPrefix;
  for (size_t i = 1; i <= text.size(); ++i)
    expectedPrefix.push_back(DeviceWidth(text.substr(0, i)));
  EXPECT_EQ(prefixes->PDX, expectedPrefix);
  // SpaceCount 0 spreads nothing, whatever ExtraSpaceWidth says.
  EXPECT_EQ(std::accumulate(advances->PDX.begin(), advances->PDX.end(), 0), DeviceWidth(text));
  for (const auto* d : {advances.get(), prefixes.get()}) {
    ASSERT_EQ(d->PXL.size(), text.size());
    EXPECT_EQ(d->PXL[0], 0);
    for (size_t i = 1; i < text.size(); ++i) EXPECT_EQ(d->PXL[i], d->PXR[i - 1]);
    EXPECT_EQ(d->PXR.back(), DeviceWidth(text));
  }
  EXPECT_TRUE(static_cast<const TLMWinGlyphDXData&>(*advances).PGlyphs.empty());
}

// A positive SpaceCount widens the spaces only; -100 every visible character but the
// named ones; in both cases by exactly the extra width in total.
TEST_F(WinGlyphDXTest, JustificationSpreadsExactlyTheExtraWidth) {
  const std::wstring text = L"one two three";
  struct Row {
    int spaceCount, extra;
    bool bidi;
  };
  const Row rows[] = {{2, 11, false}, {2, -3, false},   {-100, 23, false}, {-100, -7, false},
                      {2, 11, true},  {-100, 23, true}, {1, 5, false}};
  for (const Row& r : rows) {
    TLMWinGraphicInterface gi;
    auto plain =
        gi.GetGlyphDX(FCanvas, text.data(), Len(text), 0, 0, true, false, true, false, -1, -1);
    auto data = gi.GetGlyphDX(FCanvas, text.data(), Len(text), r.spaceCount, r.extra, true, r.bidi,
                              true, true, 0, Len(text) - 1);
    const auto& win = static_cast<const TLMWinGlyphDXData&>(*data);
    const int drawn = win.PGlyphs.empty() ? Len(text) : win.nGlyphs;
    ASSERT_LE(drawn, static_cast<int>(win.PDX.size()));
    const int total = std::accumulate(win.PDX.begin(), win.PDX.begin() + drawn, 0);
    EXPECT_EQ(total, DeviceWidth(text) + r.extra)
        << r.spaceCount << " " << r.extra << " " << r.bidi;
    EXPECT_EQ(data->PXR.size(), text.size());
    if (r.bidi) continue;
    for (size_t i = 0; i < text.size(); ++i) {
      const int grew = data->PDX[i] - plain->PDX[i];
      if (r.spaceCount > 0 && text[i] != L' ') {
        EXPECT_EQ(grew, 0) << i;
      }
      if (r.spaceCount < 0 && (i == 0 || i + 1 == text.size())) {
        EXPECT_EQ(grew, 0) << "no-expansion index " << i;
      }
    }
  }
}

// Under every GDI the placement of several characters is tried first and asked for glyphs
// and order; the data then draws with glyph indexes.
TEST_F(WinGlyphDXTest, BiDiTextIsPlacedWithGlyphsAndOrder) {
  TPlacementProbe gi;
  const std::wstring text = L"abc";
  auto data = gi.GetGlyphDX(FCanvas, text.data(), Len(text), 0, 0, true, true, true, true, -1, -1);
  ASSERT_EQ(gi.Requests.size(), 1u);
  EXPECT_EQ(gi.Requests[0].count, 2 * Len(text) + 16);
  EXPECT_TRUE(gi.Requests[0].order && gi.Requests[0].glyphs && gi.Requests[0].dx);
  const auto& win = static_cast<const TLMWinGlyphDXData&>(*data);
  ASSERT_FALSE(win.PGlyphs.empty());
  EXPECT_GT(win.nGlyphs, 0);
  // Each character has coordinates from the glyph it was placed on; together they cover the
  // text's width.
  ASSERT_EQ(win.POrderRev.size(), text.size());
  int32_t right = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    EXPECT_LE(0, data->PXL[i]);
    EXPECT_LT(data->PXL[i], data->PXR[i]);
    right = std::max(right, data->PXR[i]);
  }
  EXPECT_EQ(right, DeviceWidth(text));
}

// A one-character text always has the order entry 0: the placement cannot prove that it
// reordered, so coordinates come from the measuring path.
TEST_F(WinGlyphDXTest, OneCharacterBiDiTextIsMeasured) {
  TPlacementProbe gi;
  auto data = gi.GetGlyphDX(FCanvas, L"x", 1, 0, 0, true, true, true, true, -1, -1);
  EXPECT_EQ(gi.Requests.size(), 1u);
  EXPECT_TRUE(static_cast<const TLMWinGlyphDXData&>(*data).PGlyphs.empty());
  EXPECT_EQ(data->PXR, std::vector<int32_t>{DeviceWidth(L"x")});
}

// ---- Fall-backs when the placement fails ----

using WinPlacementFallbackTest = WinCanvasTest;

TEST_F(WinPlacementFallbackTest, EveryOperationFallsBackToTheUnreorderedText) {
  const std::wstring text = L"ab cd\u00ADef";
  TLMWinGraphicInterface plain;
  TPlacementProbe failing;
  failing.Fail = true;
  const int n = Len(text);

  // Measured as bidirectional text, the soft hyphen keeps its width in the advances: the
  // glyph data is compared on text without one.
  const std::wstring visible = L"ab cd ef";
  const int m = Len(visible);
  auto expected =
      plain.GetGlyphDX(FCanvas, visible.data(), m, -100, 9, true, false, true, true, -1, -1);
  auto got =
      failing.GetGlyphDX(FCanvas, visible.data(), m, -100, 9, true, true, true, true, -1, -1);
  EXPECT_TRUE(static_cast<const TLMWinGlyphDXData&>(*got).PGlyphs.empty());
  EXPECT_EQ(got->PDX, expected->PDX);
  EXPECT_EQ(got->PXL, expected->PXL);
  EXPECT_EQ(got->PXR, expected->PXR);

  for (int spaceCount : {0, 1, -100}) {
    std::vector<int32_t> carets(text.size() + 1, -5), expectedCarets(text.size() + 1, -6);
    EXPECT_TRUE(failing.GetCaretPositions(FCanvas, text.data(), n, spaceCount, 4, true, true,
                                          carets.data(), -1, -1));
    plain.GetCaretPositions(FCanvas, text.data(), n, spaceCount, 4, true, false,
                            expectedCarets.data(), -1, -1);
    EXPECT_EQ(carets, expectedCarets) << spaceCount;
  }

  EXPECT_EQ(failing.GetExpandableCharCount(FCanvas, text.data(), n, true, true),
            plain.GetExpandableCharCount(FCanvas, text.data(), n, true, false));
  std::vector<int32_t> dx(text.size()), expectedDX(text.size());
  std::vector<uint32_t> order(text.size(), 99);
  failing.GetDXAndOrder(FCanvas, text.data(), n, true, true, dx.data(), order.data());
  plain.GetDXAndOrder(FCanvas, text.data(), n, true, false, expectedDX.data(), nullptr);
  EXPECT_EQ(dx, expectedDX);
  for (int i = 0; i < n; ++i) EXPECT_EQ(order[i], static_cast<uint32_t>(i));
  EXPECT_FALSE(failing.Requests.empty());
}

// ---- Caret positions, expandable characters ----

using WinCaretTest = WinCanvasTest;

TEST_F(WinCaretTest, CaretsFollowThePrefixExtentsAndTheSpreading) {
  TLMWinGraphicInterface gi;
  const std::wstring text = L"ab cd";
  std::vector<int32_t> pcp(text.size() + 1);
  gi.GetCaretPositions(FCanvas, text.data(), Len(text), 0, 0, true, false, pcp.data(), -1, -1);
  for (size_t i = 0; i <= text.size(); ++i) EXPECT_EQ(pcp[i], DeviceWidth(text.substr(0, i))) << i;
  // Ten more over the one space: every caret after the space moves by ten.
  std::vector<int32_t> spread(text.size() + 1);
  gi.GetCaretPositions(FCanvas, text.data(), Len(text), 1, 10, true, false, spread.data(), -1, -1);
  for (size_t i = 0; i <= text.size(); ++i) EXPECT_EQ(spread[i], pcp[i] + (i >= 3 ? 10 : 0)) << i;
  // Placed text (left to right under this font): the same carets.
  std::vector<int32_t> placed(text.size() + 1);
  EXPECT_TRUE(gi.GetCaretPositions(FCanvas, text.data(), Len(text), 0, 0, true, true, placed.data(),
                                   -1, -1));
  EXPECT_EQ(placed, pcp);
}

TEST_F(WinCaretTest, PlacedCaretsGiveTheSoftHyphenNoWidth) {
  TLMWinGraphicInterface gi;
  const std::wstring text = L"ab\u00ADc";
  std::vector<int32_t> pcp(text.size() + 1);
  ASSERT_TRUE(
      gi.GetCaretPositions(FCanvas, text.data(), Len(text), 0, 0, true, true, pcp.data(), -1, -1));
  EXPECT_EQ(pcp[0], 0);
  EXPECT_EQ(pcp[3], pcp[2]);
  EXPECT_EQ(pcp[4], DeviceWidth(L"abc"));
}

// A right-to-left character is entered at its right edge: the caret before it stands at its
// advance, the one after it at its left edge.
TEST_F(WinCaretTest, RightToLeftCharactersAreEnteredAtTheirRightEdge) {
  TLMWinGraphicInterface gi;
  const std::wstring alef = L"\u05D0", bet = L"\u05D1";
  const int wa = gi.TextSizeBasic(FCanvas, alef.data(), 1, true, false).cx;
  const int wb = gi.TextSizeBasic(FCanvas, bet.data(), 1, true, false).cx;
  ASSERT_GT(wa, 0);
  std::vector<int32_t> one(2, -7);
  EXPECT_TRUE(gi.GetCaretPositions(FCanvas, alef.data(), 1, 0, 0, true, true, one.data(), -1, -1));
  EXPECT_EQ(one, (std::vector<int32_t>{wa, 0}));
  // Shown bet first: the text starts at the right end and ends at the left one, the caret
  // between the letters between them.
  const std::wstring both = alef + bet;
  std::vector<int32_t> two(3, -7);
  EXPECT_TRUE(gi.GetCaretPositions(FCanvas, both.data(), 2, 0, 0, true, true, two.data(), -1, -1));
  EXPECT_EQ(two[0], wa + wb);
  EXPECT_EQ(two[2], 0);
  EXPECT_GT(two[1], 0);
  EXPECT_LT(two[1], wa + wb);
}

TEST_F(WinCaretTest, ExpandableCharactersAndTheOutermostOne) {
  TLMWinGraphicInterface gi;
  struct Row {
    std::wstring text;
    bool bidi;
    int expandable;
    int right;
  };
  const Row rows[] = {
      {L"abc", false, 3, 2},
      {L"ab\u00ADc", false, 3, 3},  // the soft hyphen has no advance
      {L"ab\u00AD", false, 2, 1},
      {L"\u00AD\u00AD", false, 0, 1},  // nothing visible: the last character
      {L"a b", true, 3, 2},
      {L"", false, 0, -1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(gi.GetExpandableCharCount(FCanvas, r.text.data(), Len(r.text), true, r.bidi),
              r.expandable)
        << Len(r.text);
    int left = 7, right = 7;
    gi.GetOutermostNonExpandableCharacters(FCanvas, r.text.data(), Len(r.text), true, r.bidi, true,
                                           true, left, right);
    EXPECT_EQ(left, -1);
    EXPECT_EQ(right, r.right);
    gi.GetOutermostNonExpandableCharacters(FCanvas, r.text.data(), Len(r.text), true, r.bidi, true,
                                           false, left, right);
    EXPECT_EQ(right, -1);
  }
}

// ---- Choices that need no device ----

TEST(WinGraphicInterfaceChoiceTest, PreferMaxFitForShortTextsOnTheFormattingCanvas) {
  struct Row {
    bool useFormatCanvas;
    int length, estimFit;
    bool expected;
  };
  const Row rows[] = {
      {true, 5, 0, true},   {true, 6, 0, false}, {true, 6, 1, false},   {true, 11, 2, true},
      {true, 12, 2, false}, {true, 0, 0, true},  {false, 1, 10, false}, {true, 5, -3, true},
  };
  TLMWinGraphicInterface gi;
  TCanvas canvas;
  for (const Row& r : rows)
    for (bool bidi : {false, true})
      EXPECT_EQ(gi.PreferMaxFit(canvas, bidi, r.useFormatCanvas, r.length, r.estimFit), r.expected)
          << r.length << "/" << r.estimFit;
  EXPECT_TRUE(gi.DoesTextOutSupportSpacing(3, false));
  EXPECT_FALSE(gi.DoesTextOutSupportSpacing(3, true));
}

TEST(WinGlyphDataTest, OrdersAndCoordinates) {
  TLMWinGlyphDXData d;
  d.POrder = {2, 0, 1, 7};  // glyph 7 lies beyond the text: not recorded
  EXPECT_TRUE(d.CheckOrder(4));
  EXPECT_TRUE(d.CheckOrder(0));
  d.FillReverseOrder(4);
  EXPECT_EQ(d.POrderRev, (std::vector<uint32_t>{1, 2, 0, TLMWinGlyphDXData::NoCharacter}));
  d.PDX = {5, 6, 7, 8};
  d.FillCoordsBiDi(4);
  EXPECT_EQ(d.PXL, (std::vector<int32_t>{11, 0, 5, -1}));
  EXPECT_EQ(d.PXR, (std::vector<int32_t>{18, 5, 11, -1}));
  d.POrder = {0, 0, 0};
  EXPECT_FALSE(d.CheckOrder(3));

  TLMWinGlyphDXData ltr;
  ltr.PDX = {4, 9, 15};
  ltr.FillCoordsLTR(3);
  EXPECT_EQ(ltr.PXL, (std::vector<int32_t>{0, 4, 9}));
  EXPECT_EQ(ltr.PXR, (std::vector<int32_t>{4, 9, 15}));
  ltr.MakeCharWidthsLTR(3);
  EXPECT_EQ(ltr.PDX, (std::vector<int32_t>{4, 5, 6}));
  ltr.FillCoordsLTR2(3);
  EXPECT_EQ(ltr.PXL, (std::vector<int32_t>{0, 4, 9}));
  EXPECT_EQ(ltr.PXR, (std::vector<int32_t>{4, 9, 15}));
}

}  // namespace
}  // namespace lectara
