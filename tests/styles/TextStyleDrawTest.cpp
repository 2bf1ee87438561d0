// Drawing a text style's run through a recording graphic interface: plain and positioned
// output, underline kinds, the hidden-text mark, special-character marks, the reference
// canvas path and the left space.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RecordingGraphicInterface.h"
#include "styles/LMStyle.h"

namespace lectara {
namespace {

using test::TCountedGlyphData;
using test::TRecordingGraphicInterface;

// A piece of ink: a pen line (one pixel tall) or a filled rectangle, in its colour.
struct Piece {
  int left, top, right, bottom;
  TColor color;
};

class TDrawRecorder : public TRecordingGraphicInterface {
 public:
  // Outline metrics of the pretend font, pixels.
  bool HasMetrics = true;
  int Ascent = 20;
  int UnderscoreSize = 2;
  int UnderscorePosition = -3;  // above the baseline is positive
  int TmHeight = 0, SubscriptHeight = 0, SuperscriptHeight = 0;
  uint32_t GetOutlineTextMetrics(TCanvas&, uint32_t, OUTLINETEXTMETRICW* POTM) override {
    if (!HasMetrics) return 0;
    if (POTM) {
      *POTM = OUTLINETEXTMETRICW{};
      POTM->otmTextMetrics.tmAscent = Ascent;
      POTM->otmTextMetrics.tmHeight = TmHeight;
      POTM->otmptSubscriptSize.y = SubscriptHeight;
      POTM->otmptSuperscriptSize.y = SuperscriptHeight;
      POTM->otmsUnderscoreSize = static_cast<UINT>(UnderscoreSize);
      POTM->otmsUnderscorePosition = UnderscorePosition;
    }
    return sizeof(OUTLINETEXTMETRICW);
  }
  bool DoesTextOutSupportSpacing(int, bool BiDi) override { return !BiDi; }

  struct Out {
    int x, y;
    std::wstring text;
    TColor color;
    bool underlined;
  };
  std::vector<Out> Outs;
  void TextOut(TCanvas& Canvas, int X, int Y, const void* Str, int Length, bool Unicode,
               bool ForMetafile) override {
    TRecordingGraphicInterface::TextOut(Canvas, X, Y, Str, Length, Unicode, ForMetafile);
    std::wstring text;
    for (int i = 0; i < Length; ++i) text += CharAt(Str, Unicode, i);
    Outs.push_back({X, Y, text, Canvas.GetFont().GetColor(),
                    Canvas.GetFont().GetStyle().Contains(TFontStyle::fsUnderline)});
  }

  std::vector<Piece> Pieces;
  void LineTo(TCanvas& Canvas, int X, int Y) override {
    Pieces.push_back(
        {std::min(Pen.X, X), Pen.Y, std::max(Pen.X, X), Pen.Y + 1, Canvas.GetPen().GetColor()});
    TRecordingGraphicInterface::LineTo(Canvas, X, Y);
  }
  void FillRect(TCanvas& Canvas, const TRect& R) override {
    TRecordingGraphicInterface::FillRect(Canvas, R);
    Pieces.push_back({R.Left, R.Top, R.Right, R.Bottom, Canvas.GetBrush().GetColor()});
  }
};

class TextStyleDraw : public ::testing::Test {
 protected:
  static constexpr int kLeft = 10, kTop = 5, kWidth = 200, kHeight = 30;
  TLMStyle FSheet{nullptr};
  TCanvas FCanvas;
  TDrawRecorder FGI;
  TFontInfo& FStyle = *FSheet.GetTextStyles().Items(0);

  void SetUp() override {
    FCanvas.GetFont().SetColor(clBlack);
    FCanvas.GetBrush().SetStyle(TBrushStyle::bsClear);
  }
  static TLMRawByteString Raw(const std::wstring& text) {
    return TLMRawByteString(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  }
  void Draw(const std::wstring& text, TLMTextDrawStates state = {}, int textWidth = kWidth,
            int spaceCount = 0, bool printing = false, bool previewCorrection = false,
            TCanvas* ref = nullptr, int spaceAtLeft = 0) {
    FStyle.Draw(Raw(text), FCanvas, 0, spaceAtLeft, kLeft, kTop, kWidth, kHeight, textWidth,
                spaceCount, FSheet, state, printing, previewCorrection, false, lmcmColor,
                lmbdUnspecified, ref, FGI, -1, -1);
  }
  // The pieces of ink, without the background fills.
  std::vector<Piece> Lines() const {
    std::vector<Piece> out;
    for (const Piece& p : FGI.Pieces)
      if (p.bottom - p.top < kHeight) out.push_back(p);
    return out;
  }
  // The distinct [top, bottom) bands the lines occupy.
  std::vector<std::pair<int, int>> Bands() const {
    std::vector<std::pair<int, int>> bands;
    for (const Piece& p : Lines())
      if (std::find(bands.begin(), bands.end(), std::pair{p.top, p.bottom}) == bands.end())
        bands.push_back({p.top, p.bottom});
    std::sort(bands.begin(), bands.end());
    return bands;
  }
};

TEST_F(TextStyleDraw, SubSuperScriptHeightFromTheOutlineMetricsOrTheFontHeight) {
  const struct {
    TLMSubSuperScriptType Type;
    bool HasMetrics;
    int TmHeight, FontHeight, Expected;
  } cases[] = {
      {lmsssNormal, true, 30, -30, 0},
      {lmsssSubscript, true, 30, -30, 12},     // the subscript size
      {lmsssSuperScript, true, 30, -30, 14},   // the superscript size
      {lmsssSubscript, true, 50, -50, 16},     // at least tmHeight div 3
      {lmsssSuperScript, true, 47, -47, 15},   // 47 div 3
      {lmsssSubscript, false, 30, -30, 20},    // two thirds of the font height
      {lmsssSuperScript, false, 30, -31, 21},  // 20.67 rounded
      {lmsssSubscript, false, 30, 29, 19},     // a cell height counts the same
  };
  for (const auto& c : cases) {
    FGI.HasMetrics = c.HasMetrics;
    FGI.TmHeight = c.TmHeight;
    FGI.SubscriptHeight = 12;
    FGI.SuperscriptHeight = 14;
    FCanvas.GetFont().SetHeight(c.FontHeight);
    FStyle.SetSubSuperScriptType(c.Type);
    EXPECT_EQ(FStyle.GetSubSuperScriptHeight(FCanvas, FGI), c.Expected)
        << c.Type << " " << c.HasMetrics << " " << c.TmHeight << " " << c.FontHeight;
  }
}

TEST_F(TextStyleDraw, PlainRunIsOneTextOut) {
  Draw(L"plain text");
  EXPECT_EQ(FGI.Drawn, std::vector<std::string>{"TextOut"});
  EXPECT_TRUE(FGI.GlyphCalls.empty());
  ASSERT_EQ(FGI.Outs.size(), 1u);
  EXPECT_EQ(FGI.Outs[0].x, kLeft);
  EXPECT_EQ(FGI.Outs[0].text, L"plain text");
  EXPECT_TRUE(Lines().empty());
}

TEST_F(TextStyleDraw, CharacterExtraGoesPositionedOnlyWhereTextOutCannotSpaceBidiText) {
  FGI.CharExtra[&FCanvas] = 2;
  Draw(L"abc");
  EXPECT_EQ(FGI.Drawn, std::vector<std::string>{"TextOut"});
  FGI.Drawn.clear();
  FStyle.SetBiDiMode(lmbdRightToLeft);
  Draw(L"abc");
  EXPECT_EQ(FGI.Drawn, std::vector<std::string>{"TextOutWithDX"});
  EXPECT_EQ(TCountedGlyphData::Live, 0);
}

TEST_F(TextStyleDraw, JustifiedRunFillsItsBackgroundAndSpreadsTheExtraWidth) {
  FCanvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
  FCanvas.GetBrush().SetColor(clYellow);
  Draw(L"a b c", {}, 150, 2);
  ASSERT_EQ(FGI.GlyphCalls.size(), 1u);
  EXPECT_EQ(FGI.GlyphCalls[0].extra, kWidth - 150);
  EXPECT_EQ(FGI.GlyphCalls[0].spaceCount, 2);
  EXPECT_EQ(FGI.Drawn, std::vector<std::string>{"TextOutWithDX"});
  ASSERT_EQ(FGI.Fills.size(), 1u);
  EXPECT_EQ(FGI.Fills[0].rect, Rect(kLeft, kTop, kLeft + kWidth, kTop + kHeight));
  EXPECT_EQ(FGI.Fills[0].pen, TPenStyle::psClear);
  EXPECT_EQ(FGI.Fills[0].color, clYellow);
  EXPECT_EQ(FCanvas.GetBrush().GetStyle(), TBrushStyle::bsClear);
  EXPECT_EQ(TCountedGlyphData::Live, 0);
}

TEST_F(TextStyleDraw, PreviewCorrectionThatChangesNothingDeclinesToPlainOutput) {
  FGI.DefaultWidth = 10;
  // Printing asks for positions; the measured 50 pixels fill the run, nothing to spread.
  FStyle.Draw(Raw(L"abcde"), FCanvas, 0, 0, kLeft, kTop, 50, kHeight, 50, 0, FSheet, {}, true, true,
              false, lmcmColor, lmbdUnspecified, nullptr, FGI, -1, -1);
  EXPECT_EQ(FGI.Drawn, std::vector<std::string>{"TextOut"});
  EXPECT_EQ(FGI.GlyphCalls.size(), 1u);
  EXPECT_EQ(TCountedGlyphData::Live, 0);
}

TEST_F(TextStyleDraw, ReferenceCanvasMeasuresScaledAndRestoresTheTransformOnFailure) {
  TCanvas ref;
  FGI.ThrowOnDraw = true;
  EXPECT_THROW(Draw(L"abc", {}, 180, 0, true, false, &ref), Exception);
  ASSERT_EQ(FGI.GlyphCalls.size(), 1u);
  EXPECT_EQ(FGI.GlyphCalls[0].canvas, &ref);
  EXPECT_EQ(FGI.GlyphCalls[0].extra, (kWidth - 180) * FormatCanvasScale);
  EXPECT_EQ(FGI.DrawnOn, std::vector<TCanvas*>{&FCanvas});
  EXPECT_EQ(FGI.WindowExt, (TSize{1, 1}));  // the scaled extent was put back
  EXPECT_EQ(TCountedGlyphData::Live, 0);

  // The drawing canvas given as its own reference is no reference.
  FGI.ThrowOnDraw = false;
  FGI.GlyphCalls.clear();
  Draw(L"abc", {}, kWidth, 0, false, false, &FCanvas);
  EXPECT_TRUE(FGI.GlyphCalls.empty());
}

// Only a canvas in the advanced mode can be turned: an upright one (the compatible mode, the
// only one the engine leaves unturned canvases in) is drawn on without asking for its
// transform, which would cost a call into the system for every run.
TEST_F(TextStyleDraw, AnUprightCanvasIsNotAskedForItsTransform) {
  Draw(L"abc");
  EXPECT_EQ(FGI.TransformQueries, 0);
  ASSERT_EQ(FGI.Outs.size(), 1u);
  EXPECT_EQ(FGI.Outs[0].y, kTop);
  // Scaled, not turned: asked, and the text still goes out from its top.
  FGI.Advanced = true;
  FGI.World = XFORM{2, 0, 0, 2, 0, 0};
  Draw(L"abc");
  EXPECT_GT(FGI.TransformQueries, 0);
  ASSERT_EQ(FGI.Outs.size(), 2u);
  EXPECT_EQ(FGI.Outs[1].y, kTop);
}

TEST_F(TextStyleDraw, UnderlinedStyleDrawsItsOwnLineUnderTheBaseline) {
  FStyle.SetStyle({TFontStyle::fsUnderline});
  FStyle.SetUnderlineColor(clRed);
  FCanvas.GetFont().SetStyle({TFontStyle::fsUnderline});
  Draw(L"abc");
  ASSERT_EQ(FGI.Outs.size(), 1u);
  EXPECT_FALSE(FGI.Outs[0].underlined);  // the font's own underline was off while drawing
  EXPECT_TRUE(FCanvas.GetFont().GetStyle().Contains(TFontStyle::fsUnderline));
  const auto lines = Lines();
  ASSERT_FALSE(lines.empty());
  const int baseline = kTop + FGI.Ascent;
  for (const Piece& p : lines) {
    EXPECT_GT(p.top, baseline);
    EXPECT_EQ(p.bottom - p.top, FGI.UnderscoreSize);
    EXPECT_EQ(p.color, clRed);
  }
  EXPECT_EQ(lines.front().left, kLeft);
  EXPECT_EQ(lines.back().right, kLeft + kWidth);

  // Hovered, the hover underline colour wins; selected, the font's colour.
  FGI.Pieces.clear();
  FStyle.SetHoverUnderlineColor(clBlue);
  Draw(L"abc", {lmtsHover});
  EXPECT_EQ(Lines().front().color, clBlue);
  FGI.Pieces.clear();
  Draw(L"abc", {lmtsSelected, lmtsHover});
  EXPECT_EQ(Lines().front().color, clBlack);
}

TEST_F(TextStyleDraw, EachUnderlineKindHasItsBandsThicknessAndBreaks) {
  struct Row {
    TLMUnderlineType type;
    int bands;      // 1, or 2 for the double line
    int thickness;  // in underscore sizes (thick kinds double)
    bool broken;    // made of several pieces
  };
  const Row rows[] = {
      {lmutNormal, 1, 1, false},
      {lmutThick, 1, 2, false},
      {lmutDouble, 2, 0, false},
      {lmutDotted, 1, 1, true},
      {lmutThickDotted, 1, 2, true},
      {lmutDashed, 1, 1, true},
      {lmutThickDashed, 1, 2, true},
      {lmutLongDashed, 1, 1, true},
      {lmutThickLongDashed, 1, 2, true},
      {lmutDashDotted, 1, 1, true},
      {lmutThickDashDotted, 1, 2, true},
      {lmutDashDotDotted, 1, 1, true},
      {lmutThickDashDotDotted, 1, 2, true},
  };
  FStyle.SetStyle({TFontStyle::fsUnderline});
  const int y = kTop + FGI.Ascent + FGI.UnderscoreSize / 2 - FGI.UnderscorePosition;
  std::vector<size_t> pieces(std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(static_cast<int>(rows[i].type));
    FGI.Pieces.clear();
    FStyle.SetUnderlineType(rows[i].type);
    FCanvas.GetFont().SetStyle({TFontStyle::fsUnderline});
    Draw(L"abc");
    const auto bands = Bands();
    ASSERT_EQ(static_cast<int>(bands.size()), rows[i].bands);
    if (rows[i].bands == 1) {
      EXPECT_EQ(bands[0].second - bands[0].first, rows[i].thickness * FGI.UnderscoreSize);
      EXPECT_LE(bands[0].first, y);
      EXPECT_GE(bands[0].second, y);
    } else {
      // Two thinner lines, one underscore size above and below the underline position.
      EXPECT_EQ(bands[0].first + bands[1].first, 2 * y);
      EXPECT_EQ(bands[1].first - bands[0].first, 2 * FGI.UnderscoreSize);
    }
    pieces[i] = Lines().size();
    EXPECT_EQ(pieces[i] > static_cast<size_t>(rows[i].bands), rows[i].broken);
    for (const Piece& p : Lines()) {
      EXPECT_GE(p.left, kLeft);
      EXPECT_LE(p.right, kLeft + kWidth);
    }
  }
  // Dots come more often than dashes, dashes more often than long dashes.
  EXPECT_GT(pieces[3], pieces[5]);
  EXPECT_GT(pieces[5], pieces[7]);
}

TEST_F(TextStyleDraw, DoubleUnderlineOfOnePixelIsTwoLinesTwoPixelsApart) {
  FGI.UnderscoreSize = 1;
  FStyle.SetStyle({TFontStyle::fsUnderline});
  FStyle.SetUnderlineType(lmutDouble);
  FCanvas.GetFont().SetStyle({TFontStyle::fsUnderline});
  Draw(L"abc");
  const int y = kTop + FGI.Ascent - FGI.UnderscorePosition;
  const auto bands = Bands();
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0], (std::pair{y - 1, y}));
  EXPECT_EQ(bands[1], (std::pair{y + 1, y + 2}));
}

TEST_F(TextStyleDraw, HiddenTextGetsOnlySparseDotsInTheFontColour) {
  for (const bool underlined : {false, true}) {
    SCOPED_TRACE(underlined);
    FGI.Pieces.clear();
    FStyle.SetOptions({lmteoHidden});
    FStyle.SetStyle(underlined ? TFontStyles{TFontStyle::fsUnderline} : TFontStyles{});
    FStyle.SetUnderlineColor(clRed);
    FCanvas.GetFont().SetStyle(FStyle.GetStyle());
    FCanvas.GetFont().SetColor(clGreen);
    Draw(L"abc");
    const auto lines = Lines();
    ASSERT_GT(lines.size(), 10u);
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].right - lines[i].left, 1);
      EXPECT_EQ(lines[i].bottom - lines[i].top, 1);
      EXPECT_EQ(lines[i].color, clGreen);
      if (i > 0) {
        EXPECT_EQ(lines[i].left - lines[i - 1].left, 3);
      }
    }
    // The font is left as it came: the mark is no reason to underline what follows.
    EXPECT_EQ(FCanvas.GetFont().GetStyle().Contains(TFontStyle::fsUnderline), underlined);
  }
}

TEST_F(TextStyleDraw, LinesWithoutMetricsSitAtTheBottomOfTheRun) {
  FGI.HasMetrics = false;
  FStyle.SetStyleEx({lmfsOverline});
  FStyle.SetStyle({TFontStyle::fsUnderline});
  FCanvas.GetFont().SetStyle({TFontStyle::fsUnderline});
  Draw(L"abc");
  const auto bands = Bands();
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0].first, kTop);            // the overline on the top edge
  EXPECT_EQ(bands[1].first, kTop + kHeight);  // the underline on the bottom edge
}

TEST_F(TextStyleDraw, SpecialCharacterMarksAreCentredOnTheirCharacters) {
  FGI.Widths[L' '] = 20;
  FGI.Widths[L'\u00A0'] = 30;
  FGI.Widths[L'\u00B7'] = 4;
  FGI.Widths[L'\u00B0'] = 6;
  FSheet.SetSpecialCharactersColor(clGray);
  Draw(L"a b\u00A0c", {lmtsSpecialCharacters});
  ASSERT_EQ(FGI.Outs.size(), 3u);
  EXPECT_EQ(FGI.Outs[1].text, L"\u00B7");
  EXPECT_EQ(FGI.Outs[1].x, kLeft + 10 + (20 - 4) / 2);
  EXPECT_EQ(FGI.Outs[1].color, clGray);
  EXPECT_EQ(FGI.Outs[2].text, L"\u00B0");
  EXPECT_EQ(FGI.Outs[2].x, kLeft + 10 + 20 + 10 + (30 - 6) / 2);
  EXPECT_EQ(FCanvas.GetFont().GetColor(), clBlack);

  // Selected marks keep the font colour; spaces can be left unmarked; printing marks none.
  const TLMSpecialCharacters saved = ShownSpecialCharacters;
  ShownSpecialCharacters.Exclude(lmscSpace);
  FGI.Outs.clear();
  Draw(L"a b\u00A0c", {lmtsSpecialCharacters, lmtsSelected});
  ShownSpecialCharacters = saved;
  ASSERT_EQ(FGI.Outs.size(), 2u);
  EXPECT_EQ(FGI.Outs[1].text, L"\u00B0");
  EXPECT_EQ(FGI.Outs[1].color, clBlack);
  FGI.Outs.clear();
  FGI.Drawn.clear();
  Draw(L"a b", {lmtsSpecialCharacters}, kWidth, 0, true);
  EXPECT_EQ(FGI.Drawn, std::vector<std::string>{"TextOutWithDX"});  // the text, no marks
  EXPECT_EQ(TCountedGlyphData::Live, 0);
}

TEST_F(TextStyleDraw, SpaceAtLeftOfAnEmptySelectedRunTakesTheUnselectedBackground) {
  FStyle.SetBackColor(clYellow);
  TLMTextDrawStates asked;
  FSheet.OnApplyStyleColor = [&](TLMStyle*, TCanvas&, int, TLMTextDrawStates state, TLMColoredParts,
                                 bool&) { asked = state; };
  FCanvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
  FCanvas.GetBrush().SetColor(clHighlight);
  Draw(L"", {lmtsSelected, lmtsControlFocused}, kWidth, 0, false, false, nullptr, 8);
  EXPECT_EQ(asked, (TLMTextDrawStates{lmtsControlFocused}));
  ASSERT_EQ(FGI.Fills.size(), 1u);
  EXPECT_EQ(FGI.Fills[0].rect, Rect(kLeft, kTop, kLeft + 8, kTop + kHeight));
  EXPECT_EQ(FGI.Fills[0].color, clYellow);
}

}  // namespace
}  // namespace lectara
