// Text drawn with the advances GetGlyphDX handed out reuses the analysis they came from: what a
// metafile records (the glyphs, their places, the fonts) must be what drawing them through a
// fresh analysis records, in every script and with fallback faces, and advances that were
// changed (spread spaces, character extra) are never drawn from the kept analysis.
//
// The records are compared, not the pixels of playing them: Wine's playback of one and the same
// metafile now and then leaves a mark or a ligature out, depending on what was drawn before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "styles/LMUniscribeGrIn.h"

namespace lectara {
namespace {

int Len(const std::wstring& s) { return static_cast<int>(s.size()); }

class UniscribeKeptAnalysis : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UniscribeLoaded()) GTEST_SKIP() << "usp10.dll is not loaded";
  }
  struct TRecorded {
    // The metafile's records; a font's as its logical font, since Wine leaves the rest of the
    // record (the full name and style after their first character) as it found the memory.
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
      result.Records.emplace_back(bits.data() + at, bits.data() + at + kept);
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
};

TEST_F(UniscribeKeptAnalysis, DrawsWhatAFreshAnalysisOfTheSameAdvancesDraws) {
  const TRow rows[] = {
      {L"Latin", L"Liberation Serif", L"Printed pages, word by word.", true},
      {L"ligature letters", L"DejaVu Sans", L"office affine fjord", true},
      {L"combining marks", L"DejaVu Sans", L"e\u0301 a\u0308\u0301 o\u0323", true},
      {L"Cyrillic and punctuation", L"DejaVu Sans", L"\u201C\u041A\u043D\u0438\u0433\u0430\u201D \u2013 \u2022", true},
      {L"Hebrew", L"DejaVu Sans", L"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", false},
      {L"Arabic", L"DejaVu Sans", L"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645", false},
      {L"mixed directions", L"DejaVu Sans", L"abc \u05D0\u05D1\u05D2 123 def", false},
      {L"Georgian", L"DejaVu Sans", L"\u10E5\u10D0\u10E0\u10D7\u10E3\u10DA\u10D8", false},
      {L"a face without the script", L"Liberation Sans", L"\u0915\u093F\u0924\u093E\u092C", false},
      {L"one character", L"Liberation Sans", L"x", true},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::wstring& text = row.Text;
    bool kept = false;
    const auto reused = Recorded(row.Face, [&](TCanvas& canvas) {
      auto data = FUni.GetGlyphDX(canvas, text.data(), Len(text), 0, 0, true, false, true, false,
                                  -1, -1);
      const auto* uni = dynamic_cast<const TLMUniscribeGlyphDXData*>(data.get());
      kept = uni && uni->Kept.Analysis;
      FUni.TextOutWithDX(canvas, 10, 20, text.data(), Len(text), true, false, *data);
    });
    const auto fresh = Recorded(row.Face, [&](TCanvas& canvas) {
      auto data = FUni.GetGlyphDX(canvas, text.data(), Len(text), 0, 0, true, false, true, false,
                                  -1, -1);
      TLMUniscribeGlyphDXData copy;
      copy.PDX = data->PDX;  // the same advances, without the analysis they came from
      FUni.TextOutWithDX(canvas, 10, 20, text.data(), Len(text), true, false, copy);
    });
    EXPECT_EQ(kept, row.Kept);
    ASSERT_TRUE(fresh.Drawn) << "nothing was drawn";
    EXPECT_TRUE(reused == fresh);
  }
}

TEST_F(UniscribeKeptAnalysis, ChangedAdvancesAreAnalysedAgain) {
  const std::wstring text = L"two words here";
  // Spaces spread over and a character extra change the advances: nothing is kept.
  Recorded(L"Liberation Sans", [&](TCanvas& canvas) {
    auto spread = FUni.GetGlyphDX(canvas, text.data(), Len(text), 2, 40, true, false, true, false,
                                  -1, -1);
    EXPECT_EQ(static_cast<const TLMUniscribeGlyphDXData&>(*spread).Kept.Analysis, nullptr);
    FUni.SetTextCharacterExtra(canvas, 3);
    auto extra = FUni.GetGlyphDX(canvas, text.data(), Len(text), 0, 0, true, false, true, false,
                                 -1, -1);
    EXPECT_EQ(static_cast<const TLMUniscribeGlyphDXData&>(*extra).Kept.Analysis, nullptr);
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
