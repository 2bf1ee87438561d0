// Text drawn with the advances GetGlyphDX handed out reuses the analysis they came from, or
// under Wine, where the text is made of known words, the glyphs of those words: what a metafile
// records (the glyphs, their places, the fonts) must be what drawing them through a fresh
// analysis records, in every script and with fallback faces, and advances that were changed
// (spread spaces, character extra) are never drawn from what was kept.
//
// The records are compared, not the pixels of playing them: Wine's playback of one and the same
// metafile now and then leaves a mark or a ligature out, depending on what was drawn before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "styles/LMUniscribeGrIn.Wine.h"
#include "styles/LMUniscribeGrIn.h"

namespace lectara {
namespace {

int Len(const std::wstring& s) { return static_cast<int>(s.size()); }

const TLMUniscribeGlyphDXData* Uni(const TCustomLMGlyphDXData& Data) {
  return dynamic_cast<const TLMUniscribeGlyphDXData*>(&Data);
}
// Whether Data draws from what GetGlyphDX kept: an analysis, or the glyphs of known words.
bool KeptToDraw(const TCustomLMGlyphDXData& Data) {
  const auto* uni = Uni(Data);
  return uni && (uni->Kept.Analysis || !uni->Kept.Run.Items.empty());
}

class UniscribeKeptAnalysis : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UniscribeLoaded()) GTEST_SKIP() << "usp10.dll is not loaded";
  }
  void TearDown() override { TLMUniscribeGraphicInterface::UseWordGlyphs = true; }
  struct TRecorded {
    // The metafile's records; a font's as its logical font, since Wine leaves the rest of the
    // record (the full name and style after their first character) as it found the memory, and
    // a text's without the rectangle's sides but the left, which Wine's ScriptStringOut leaves
    // unset (an unclipped text's rectangle is not used).
    std::vector<std::vector<BYTE>> Records;
    bool Drawn = false;  // its playback set some pixel
    bool operator==(const TRecorded& Other) const { return Records == Other.Records; }
  };
  // What drawing through Draw on a metafile canvas in Face records.
  template <class F>
  TRecorded Recorded(const wchar_t* face, F draw) {
    constexpr int width = 700, height = 90;
    HDC screen = ::GetDC(nullptr);
    HDC emf = ::CreateEnhMetaFileW(screen, nullptr, nullptr, nullptr);
    HENHMETAFILE mf = nullptr;
    {
      std::unique_ptr<TCanvas> canvas(TLMWinGraphicInterface::CreateCanvasOnPrinterDC(emf));
      canvas->GetFont().SetName(face);
      canvas->GetFont().SetHeight(-40);
      canvas->GetBrush().SetStyle(TBrushStyle::bsClear);
      draw(*canvas);
      mf = ::CloseEnhMetaFile(emf);
    }
    ::ReleaseDC(nullptr, screen);
    TBitmap bmp(width, height, TPixelFormat::pf32bit);
    bmp.GetCanvas().GetBrush().SetColor(clWhite);
    bmp.GetCanvas().FillRect(Rect(0, 0, width, height));
    // Played at its own size: the reference frame is the device's pixels.
    ENHMETAHEADER header{};
    ::GetEnhMetaFileHeader(mf, sizeof header, &header);
    const RECT at{header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1,
                  header.rclBounds.bottom + 1};
    ::PlayEnhMetaFile(bmp.GetCanvas().GetHandle(), mf, &at);
    TRecorded result;
    const UINT size = ::GetEnhMetaFileBits(mf, 0, nullptr);
    std::vector<BYTE> bits(size);
    ::GetEnhMetaFileBits(mf, size, bits.data());
    ::DeleteEnhMetaFile(mf);
    for (size_t at = 0; at + sizeof(EMR) <= bits.size();) {
      const auto* record = reinterpret_cast<const EMR*>(bits.data() + at);
      if (record->nSize < sizeof(EMR) || record->nSize > bits.size() - at) break;
      size_t kept = record->nSize;
      if (record->iType == EMR_EXTCREATEFONTINDIRECTW)
        kept = std::min(kept, offsetof(EMREXTCREATEFONTINDIRECTW, elfw) + sizeof(LOGFONTW));
      std::vector<BYTE>& r = result.Records.emplace_back(bits.data() + at, bits.data() + at + kept);
      if (record->iType == EMR_EXTTEXTOUTW && kept >= sizeof(EMREXTTEXTOUTW)) {
        auto* text = reinterpret_cast<EMREXTTEXTOUTW*>(r.data());
        text->emrtext.rcl.top = text->emrtext.rcl.right = text->emrtext.rcl.bottom = 0;
      }
      at += record->nSize;
    }
    ::GdiFlush();
    const uint32_t background = *static_cast<const uint32_t*>(bmp.GetScanLine(0));
    for (int y = 0; y < height && !result.Drawn; ++y) {
      const auto* row = static_cast<const uint32_t*>(bmp.GetScanLine(y));
      result.Drawn = std::any_of(row, row + width, [&](uint32_t p) { return p != background; });
    }
    return result;
  }
  TLMUniscribeGraphicInterface FUni;
};

struct TRow {
  const wchar_t* Name;
  const wchar_t* Face;
  std::wstring Text;
  bool Kept;  // drawn from the kept analysis: scripts drawn a glyph per character
  // Under Wine, once its words are known, drawn from their glyphs: text the font draws itself.
  bool Words;
};

const TRow Rows[] = {
    {L"Latin", L"Liberation Serif", L"Printed pages, word by word.", true, true},
    {L"ligature letters", L"DejaVu Sans", L"office affine fjord", true, true},
    {L"combining marks", L"DejaVu Sans", L"e\u0301 a\u0308\u0301 o\u0323", true, false},
    {L"Cyrillic and punctuation", L"DejaVu Sans",
     L"\u201C\u041A\u043D\u0438\u0433\u0430\u201D \u2013 \u2022", true, true},
    {L"Hebrew", L"DejaVu Sans", L"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", false, false},
    {L"Arabic", L"DejaVu Sans", L"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645", false, false},
    {L"mixed directions", L"DejaVu Sans", L"abc \u05D0\u05D1\u05D2 123 def", false, false},
    {L"Georgian", L"DejaVu Sans", L"\u10E5\u10D0\u10E0\u10D7\u10E3\u10DA\u10D8", false, false},
    {L"a face without the script", L"Liberation Sans", L"\u0915\u093F\u0924\u093E\u092C", false,
     false},
    {L"one character", L"Liberation Sans", L"x", true, true},
    // Items of their own (digits, signs) placed one after the other.
    {L"words, digits and signs", L"Liberation Serif",
     L"Chapter 12: 3.5 % of 1,024 items (see p. 7) \u2013 \u00A7 4.2, \u00BD \u20AC 9.99", true,
     true},
    {L"Greek and Latin", L"DejaVu Serif", L"\u039B\u03CC\u03B3\u03BF\u03C2 logos 42", true, true},
    {L"Latin and Cyrillic, monospaced", L"Liberation Mono",
     L"text \u0442\u0435\u043A\u0441\u0442 text", true, true},
    {L"arrows and signs", L"Liberation Sans", L"\u2190 \u2192 \u2211 \u221E", true, true},
    {L"symbols the face lacks", L"Liberation Serif", L"\u2654 \u2658 \u265E", false, false},
    {L"Armenian the face lacks", L"Liberation Sans", L"word \u0531\u0532\u0533 word", false, false},
    {L"a symbol font", L"D050000L", L"some words", true, true},
    {L"spaces in a row", L"Liberation Sans", L"two  spaced   words ", true, true},
};

TEST_F(UniscribeKeptAnalysis, DrawsWhatAFreshAnalysisOfTheSameAdvancesDraws) {
  const bool wine = !WineVersion().empty();
  for (const TRow& row : Rows) {
    SCOPED_TRACE(row.Name);
    const std::wstring& text = row.Text;
    bool kept = false;
    TLMUniscribeGraphicInterface::UseWordGlyphs = false;
    const auto reused = Recorded(row.Face, [&](TCanvas& canvas) {
      auto data = FUni.GetGlyphDX(canvas, text.data(), Len(text), 0, 0, true, false, true, false,
                                  -1, -1);
      kept = Uni(*data) && Uni(*data)->Kept.Analysis;
      FUni.TextOutWithDX(canvas, 10, 20, text.data(), Len(text), true, false, *data);
    });
    const auto fresh = Recorded(row.Face, [&](TCanvas& canvas) {
      auto data = FUni.GetGlyphDX(canvas, text.data(), Len(text), 0, 0, true, false, true, false,
                                  -1, -1);
      TLMUniscribeGlyphDXData copy;
      copy.PDX = data->PDX;  // the same advances, without the analysis they came from
      FUni.TextOutWithDX(canvas, 10, 20, text.data(), Len(text), true, false, copy);
    });
    TLMUniscribeGraphicInterface::UseWordGlyphs = true;
    // Measured, as pages are paginated before they print: its words are known. The measurer's
    // kept caches may make Wine's analyses of other scripts differ from those made before, so
    // the words are compared with an analysis made after them.
    Recorded(row.Face, [&](TCanvas& canvas) {
      for (int i = 0; i < 2; ++i) FUni.TextSize(canvas, text.data(), Len(text), true, false);
    });
    bool fromWords = false;
    const uint64_t analyses = FUni.GetAnalysisCount();
    const auto words = Recorded(row.Face, [&](TCanvas& canvas) {
      auto data = FUni.GetGlyphDX(canvas, text.data(), Len(text), 0, 0, true, false, true, false,
                                  -1, -1);
      fromWords = Uni(*data) && !Uni(*data)->Kept.Run.Items.empty();
      FUni.TextOutWithDX(canvas, 10, 20, text.data(), Len(text), true, false, *data);
    });
    EXPECT_EQ(fromWords, wine && row.Words);
    if (fromWords) {
      EXPECT_EQ(FUni.GetAnalysisCount(), analyses);
    }
    const auto freshAfter = Recorded(row.Face, [&](TCanvas& canvas) {
      auto data = FUni.GetGlyphDX(canvas, text.data(), Len(text), 0, 0, true, false, true, false,
                                  -1, -1);
      TLMUniscribeGlyphDXData copy;
      copy.PDX = data->PDX;  // the same advances, without the analysis they came from
      FUni.TextOutWithDX(canvas, 10, 20, text.data(), Len(text), true, false, copy);
    });
    EXPECT_EQ(kept, row.Kept);
    ASSERT_TRUE(fresh.Drawn) << "nothing was drawn";
    EXPECT_TRUE(reused == fresh);
    EXPECT_TRUE(words == freshAfter);
  }
}

// Text drawn without advances (as a paint draws a line's text) is drawn from the glyphs of
// its known words where advances from GetGlyphDX would be: it must record what an analysis
// of it records, and make no analysis.
TEST_F(UniscribeKeptAnalysis, PlainTextOutDrawsWhatItsAnalysisDraws) {
  const bool wine = !WineVersion().empty();
  for (const TRow& row : Rows) {
    SCOPED_TRACE(row.Name);
    const std::wstring& text = row.Text;
    // Known words, as a paint finds them after the layout measured the text.
    Recorded(row.Face, [&](TCanvas& canvas) {
      for (int i = 0; i < 2; ++i) FUni.TextSize(canvas, text.data(), Len(text), true, false);
    });
    const uint64_t runs = FUni.GetWordGlyphRunCount(), analyses = FUni.GetAnalysisCount();
    const auto words = Recorded(row.Face, [&](TCanvas& canvas) {
      FUni.TextOut(canvas, 10, 20, text.data(), Len(text), true, false);
    });
    const bool fromWords = FUni.GetWordGlyphRunCount() != runs;
    EXPECT_EQ(fromWords, wine && row.Words);
    if (fromWords) {
      EXPECT_EQ(FUni.GetAnalysisCount(), analyses);
    }
    TLMUniscribeGraphicInterface::UseWordGlyphs = false;
    const auto analysed = Recorded(row.Face, [&](TCanvas& canvas) {
      FUni.TextOut(canvas, 10, 20, text.data(), Len(text), true, false);
    });
    TLMUniscribeGraphicInterface::UseWordGlyphs = true;
    ASSERT_TRUE(analysed.Drawn) << "nothing was drawn";
    EXPECT_TRUE(words == analysed);
  }
}

// The caret stops of a line whose words are known come from their widths where the text is
// drawn a glyph per character (no analysis on each caret move): they must be where an
// analysis of the text puts them.
TEST_F(UniscribeKeptAnalysis, CaretStopsFromWordsAreTheAnalysisStops) {
  const bool wine = !WineVersion().empty();
  for (const TRow& row : Rows) {
    SCOPED_TRACE(row.Name);
    const std::wstring& text = row.Text;
    const int n = Len(text);
    std::vector<int32_t> words(static_cast<size_t>(n) + 1, -1), analysed = words;
    uint64_t before = 0, after = 0;
    Recorded(row.Face, [&](TCanvas& canvas) {
      for (int i = 0; i < 2; ++i) FUni.TextSize(canvas, text.data(), n, true, false);
      before = FUni.GetAnalysisCount();
      EXPECT_TRUE(
          FUni.GetCaretPositions(canvas, text.data(), n, 0, 0, true, false, words.data(), 0, 0));
      after = FUni.GetAnalysisCount();
      TLMUniscribeGraphicInterface::UseWordGlyphs = false;
      EXPECT_TRUE(
          FUni.GetCaretPositions(canvas, text.data(), n, 0, 0, true, false, analysed.data(), 0, 0));
      TLMUniscribeGraphicInterface::UseWordGlyphs = true;
    });
    EXPECT_EQ(words, analysed);
    if (wine && row.Words) {
      EXPECT_EQ(after, before) << "the stops were found by an analysis";
    }
  }
}

// Text drawn from words is itemized without control and state (no embedding levels resolved):
// for text without right-to-left characters that must give the analysis's own items.
TEST_F(UniscribeKeptAnalysis, ItemsWithoutStateAreTheAnalysisItems) {
  if (!ScriptItemize) GTEST_SKIP() << "ScriptItemize is not exported";
  const std::wstring texts[] = {
      L"Printed pages, word by word.",
      L"Chapter 12: 3.5 % of 1,024 items (see p. 7) \u2013 \u00A7 4.2, \u00BD \u20AC 9.99",
      L"\u039B\u03CC\u03B3\u03BF\u03C2 logos 42 \u0442\u0435\u043A\u0441\u0442",
      L"e\u0301 a\u0308\u0301 o\u0323 \u2190 \u2192 \u2211 \u221E",
      L"  leading and trailing spaces, 1st-2nd (3) [4] {5} \"6\" 'seven' 8/9 10:11 ",
      L"\u201C\u041A\u043D\u0438\u0433\u0430\u201D \u2013 \u2022 #1 @2 $3 +4 =5 <6> 7%",
      L"1234567890",
      L"...",
  };
  for (const std::wstring& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    SCRIPT_ITEM plain[64]{}, analysed[64]{};
    int plainCount = 0, analysedCount = 0;
    SCRIPT_CONTROL control{};
    SCRIPT_STATE state{};
    ASSERT_EQ(ScriptItemize(text.data(), Len(text), 63, nullptr, nullptr, plain, &plainCount), S_OK);
    ASSERT_EQ(ScriptItemize(text.data(), Len(text), 63, &control, &state, analysed, &analysedCount),
              S_OK);
    ASSERT_EQ(plainCount, analysedCount);
    EXPECT_EQ(std::memcmp(plain, analysed, sizeof(SCRIPT_ITEM) * (plainCount + 1)), 0);
  }
}

// An opaque text is drawn through an analysis, as before there were words to draw from; and
// the words' glyphs stay within their bound, the least recently used going first, while every
// text still draws as its analysis would.
TEST_F(UniscribeKeptAnalysis, OpaqueTextAndABoundedCacheDrawAsTheAnalysis) {
  const std::wstring text = L"Opaque words on a page";
  const auto opaque = [&](bool words) {
    TLMUniscribeGraphicInterface::UseWordGlyphs = words;
    return Recorded(L"Liberation Sans", [&](TCanvas& canvas) {
      FUni.TextSize(canvas, text.data(), Len(text), true, false);
      canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
      canvas.GetBrush().SetColor(clYellow);
      auto data = FUni.GetGlyphDX(canvas, text.data(), Len(text), 0, 0, true, false, true, false,
                                  -1, -1);
      FUni.TextOutWithDX(canvas, 10, 20, text.data(), Len(text), true, false, *data);
    });
  };
  EXPECT_TRUE(opaque(true) == opaque(false));
  TLMUniscribeGraphicInterface::UseWordGlyphs = true;

  const uint64_t cap = TLMWordGlyphCache::CapBytes;
  TLMWordGlyphCache::CapBytes = 4096;
  std::vector<std::wstring> lines;
  for (int i = 0; i < 40; ++i) {
    std::wstring line;
    for (int w = 0; w < 6; ++w) {
      line += w ? L" " : L"";
      line += L"word";
      for (int k = i * 6 + w; k > 0; k /= 26) line += static_cast<wchar_t>(L'a' + k % 26);
    }
    lines.push_back(line);
  }
  const auto drawn = [&](bool words) {
    TLMUniscribeGraphicInterface::UseWordGlyphs = words;
    return Recorded(L"Liberation Serif", [&](TCanvas& canvas) {
      int y = 0;
      for (const std::wstring& line : lines) {
        FUni.TextSize(canvas, line.data(), Len(line), true, false);
        auto data = FUni.GetGlyphDX(canvas, line.data(), Len(line), 0, 0, true, false, true,
                                    false, -1, -1);
        FUni.TextOutWithDX(canvas, 10, y += 2, line.data(), Len(line), true, false, *data);
      }
    });
  };
  const auto fromAnalyses = drawn(false);
  const uint64_t runs = FUni.GetWordGlyphRunCount();
  EXPECT_TRUE(drawn(true) == fromAnalyses);
  TLMWordGlyphCache::CapBytes = cap;
  if (WineVersion().empty()) return;
  EXPECT_GT(FUni.GetWordGlyphRunCount(), runs);
  const TLMWordGlyphCache::TStats& stats = FUni.GetWordGlyphStats();
  EXPECT_LE(stats.Bytes, 4096u);
  EXPECT_GT(stats.Evictions, 0u);
}

TEST_F(UniscribeKeptAnalysis, ChangedAdvancesAreAnalysedAgain) {
  const std::wstring text = L"two words here";
  // Spaces spread over and a character extra change the advances: nothing is kept.
  Recorded(L"Liberation Sans", [&](TCanvas& canvas) {
    auto spread = FUni.GetGlyphDX(canvas, text.data(), Len(text), 2, 40, true, false, true, false,
                                  -1, -1);
    EXPECT_FALSE(KeptToDraw(*spread));
    FUni.SetTextCharacterExtra(canvas, 3);
    auto extra = FUni.GetGlyphDX(canvas, text.data(), Len(text), 0, 0, true, false, true, false,
                                 -1, -1);
    EXPECT_FALSE(KeptToDraw(*extra));
    FUni.SetTextCharacterExtra(canvas, 0);
  });
  // Advances a caller changed after they were handed out, another text or another font are
  // drawn as they are now, not as the kept analysis would draw them.
  const auto changed = [&](int variant) {
    return Recorded(L"Liberation Sans", [&](TCanvas& canvas) {
      auto data = FUni.GetGlyphDX(canvas, text.data(), Len(text), 0, 0, true, false, true, false,
                                  -1, -1);
      std::wstring drawn = text;
      if (variant == 0) data->PDX[3] += 30;
      if (variant == 1) drawn[0] = L'T';
      if (variant == 2) canvas.GetFont().SetHeight(-60);
      FUni.TextOutWithDX(canvas, 10, 20, drawn.data(), Len(drawn), true, false, *data);
    });
  };
  const auto fresh = [&](int variant) {
    return Recorded(L"Liberation Sans", [&](TCanvas& canvas) {
      auto data = FUni.GetGlyphDX(canvas, text.data(), Len(text), 0, 0, true, false, true, false,
                                  -1, -1);
      TLMUniscribeGlyphDXData copy;
      copy.PDX = data->PDX;
      std::wstring drawn = text;
      if (variant == 0) copy.PDX[3] += 30;
      if (variant == 1) drawn[0] = L'T';
      if (variant == 2) canvas.GetFont().SetHeight(-60);
      FUni.TextOutWithDX(canvas, 10, 20, drawn.data(), Len(drawn), true, false, copy);
    });
  };
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    EXPECT_TRUE(changed(variant) == fresh(variant));
  }
}

}  // namespace
}  // namespace lectara
