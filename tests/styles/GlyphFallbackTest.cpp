// Faces for what a font lacks: the installed faces, the face a missing one is replaced by, and
// text in scripts the selected font lacks measured and drawn in an installed face that has them,
// through both graphic interfaces (screen and printer take the same ones).
#include <gtest/gtest.h>

#include <array>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "WinCanvasFixture.h"
#include "styles/LMFontFaces.h"
#include "styles/LMUniscribeGrIn.Wine.h"
#include "styles/LMUniscribeGrIn.h"

namespace lectara {
namespace {

using test::WinCanvasTest;

const std::wstring kGeorgian = L"Georgian: \u10E5\u10D0\u10E0\u10D7\u10E3\u10DA\u10D8";
const std::wstring kArmenian = L"\u0540\u0561\u0575\u0565\u0580\u0565\u0576";
// "tamaman" ending in fathatan: Wine's Uniscribe is spared it, so GDI draws it.
const std::wstring kMarkLast = L"\u062A\u0645\u0627\u0645\u0627\u064B:";

TEST(InstalledFaces, KnownFacesAndTheFaceForAMissingOne) {
  ASSERT_TRUE(IsFaceInstalled(L"Liberation Sans"));
  EXPECT_TRUE(IsFaceInstalled(L"liberation sans"));
  EXPECT_FALSE(IsFaceInstalled(L"No Such Face At All"));
  struct TCase {
    const wchar_t *Face, *Alt;
    TLMFaceKind Kind;
    const wchar_t* Expected;
  };
  const TCase kCases[] = {
      {L"DejaVu Serif", L"", TLMFaceKind::Sans, L"DejaVu Serif"},
      {L"No Such Face", L"DejaVu Sans Mono", TLMFaceKind::Serif, L"DejaVu Sans Mono"},
      {L"No Such Face", L"Nor This", TLMFaceKind::Serif, L"Liberation Serif"},
      {L"No Such Face", L"", TLMFaceKind::Sans, L"Liberation Sans"},
      {L"No Such Face", L"", TLMFaceKind::Mono, L"Liberation Mono"},
      {L"No Such Face", L"", TLMFaceKind::Unknown, L"No Such Face"},
  };
  for (const TCase& c : kCases)
    EXPECT_EQ(InstalledFaceFor(c.Face, c.Alt, c.Kind), c.Expected) << c.Face << " / " << c.Alt;
}

class GlyphFallbackTest : public WinCanvasTest {
 protected:
  void SetUp() override {
    WinCanvasTest::SetUp();
    if (WineVersion().empty()) GTEST_SKIP() << "Windows links fonts itself";
    FCanvas.GetFont().SetName(L"Liberation Sans");
  }
  // The face GDI gives for the font named Face, as the canvas would select it.
  std::wstring Fallback(const wchar_t* Face, const std::wstring& Text) {
    FCanvas.GetFont().SetName(Face);
    return GlyphFallbackFace(DC(), Text.data(), static_cast<int>(Text.size()));
  }
  // The pixels of Text drawn by Gi at (4, 8) in Face.
  std::vector<uint32_t> Drawn(TLMGraphicInterface& Gi, const wchar_t* Face, const std::wstring& Text) {
    FCanvas.GetFont().SetName(Face);
    Clear();
    Gi.TextOut(FCanvas, 4, 8, Text.data(), static_cast<int>(Text.size()), true, false);
    ::GdiFlush();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kHeight; ++y) {
      const auto* row = static_cast<const uint32_t*>(FBitmap.GetScanLine(y));
      for (int x = 0; x < kWidth; ++x) pixels.push_back(row[x] & 0xFFFFFF);
    }
    return pixels;
  }
  int Width(TLMGraphicInterface& Gi, const wchar_t* Face, const std::wstring& Text) {
    FCanvas.GetFont().SetName(Face);
    return Gi.TextSize(FCanvas, Text.data(), static_cast<int>(Text.size()), true, false).cx;
  }
};

TEST_F(GlyphFallbackTest, TheFaceThatHasWhatTheFontLacks) {
  EXPECT_EQ(Fallback(L"Liberation Sans", L"Plain Latin text, \u00E9t\u00E9"), L"");
  EXPECT_EQ(Fallback(L"Liberation Sans", kGeorgian), L"DejaVu Sans");
  EXPECT_EQ(Fallback(L"Liberation Sans", kArmenian), L"DejaVu Sans");
  EXPECT_EQ(Fallback(L"Liberation Sans", kMarkLast), L"DejaVu Sans");
  // The list marker "white bullet" is in the font itself.
  EXPECT_EQ(Fallback(L"Liberation Sans", L"\u25E6 item"), L"");
  // A monospace font falls back to a monospace face first.
  EXPECT_EQ(Fallback(L"Liberation Mono", kArmenian), L"DejaVu Sans Mono");
  // No installed face has Yi syllables: nothing to fall back to.
  EXPECT_EQ(Fallback(L"Liberation Sans", L"\uA000\uA001"), L"");
  EXPECT_EQ(Fallback(L"DejaVu Sans", kGeorgian), L"");
}

// The GDI path of both interfaces: the text the font lacks is measured and drawn as in the
// face that has it, never as the font's boxes.
TEST_F(GlyphFallbackTest, MeasuredAndDrawnInTheFallbackFace) {
  TLMWinGraphicInterface gdi;
  TLMUniscribeGraphicInterface uniscribe;
  std::vector<TLMGraphicInterface*> interfaces{&gdi};
  if (UniscribeLoaded()) interfaces.push_back(&uniscribe);
  for (TLMGraphicInterface* gi : interfaces) {
    // Through Uniscribe the text Wine's Uniscribe is spared takes the GDI path, and so does text
    // whose script's face in Wine's own fallback table (Sylfaen for Georgian and Armenian) is
    // not installed.
    std::vector<std::wstring> texts{kMarkLast};
    if (gi == &gdi || !IsFaceInstalled(L"Sylfaen")) texts.insert(texts.end(), {kGeorgian, kArmenian});
    for (const std::wstring& text : texts) {
      SCOPED_TRACE(gi == &gdi ? "GDI" : "Uniscribe");
      EXPECT_EQ(Width(*gi, L"Liberation Sans", text), Width(*gi, L"DejaVu Sans", text));
      EXPECT_EQ(Drawn(*gi, L"Liberation Sans", text), Drawn(*gi, L"DejaVu Sans", text));
      // The font's own selection is back after each operation.
      FCanvas.GetFont().SetName(L"Liberation Sans");
      std::array<wchar_t, LF_FACESIZE> face{};
      ::GetTextFaceW(DC(), LF_FACESIZE, face.data());
      EXPECT_STREQ(face.data(), L"Liberation Sans");
    }
  }
  // Boxes are what the font alone gives.
  const std::vector<uint32_t> fallback = Drawn(gdi, L"DejaVu Sans", kGeorgian);
  FCanvas.GetFont().SetName(L"Liberation Sans");
  Clear();
  ::TextOutW(DC(), 4, 8, kGeorgian.data(), static_cast<int>(kGeorgian.size()));
  ::GdiFlush();
  std::vector<uint32_t> boxes;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) boxes.push_back(static_cast<const uint32_t*>(FBitmap.GetScanLine(y))[x] & 0xFFFFFF);
  EXPECT_NE(boxes, fallback);
}

// What the printer gets through the default interface (a metafile records what a printer's
// driver is handed): text the font lacks, drawn plainly and with the advances the layout
// measured, names a face that has every glyph, and no glyph is the face's default one (a box).
TEST_F(GlyphFallbackTest, PrintedThroughUniscribeInAFaceThatHasTheGlyphs) {
  if (!UniscribeLoaded()) GTEST_SKIP() << "usp10.dll is not loaded";
  TLMUniscribeGraphicInterface uniscribe;
  const std::wstring lines[] = {kGeorgian, kArmenian, L"\u25E6 " + kGeorgian + L" " + kArmenian};
  for (const std::wstring& text : lines) {
    for (const bool withDX : {false, true}) {
      SCOPED_TRACE(withDX ? "with the layout's advances" : "plain");
      HDC screen = ::GetDC(nullptr);
      HDC emf = ::CreateEnhMetaFileW(screen, nullptr, nullptr, nullptr);
      ::ReleaseDC(nullptr, screen);
      HENHMETAFILE mf = nullptr;
      {
        std::unique_ptr<TCanvas> canvas(TLMWinGraphicInterface::CreateCanvasOnPrinterDC(emf));
        canvas->GetFont().SetName(L"Liberation Sans");
        canvas->GetFont().SetHeight(-40);
        const int n = static_cast<int>(text.size());
        if (withDX) {
          auto data = uniscribe.GetGlyphDX(*canvas, text.data(), n, 0, 0, true, false, true,
                                           false, -1, -1);
          uniscribe.TextOutWithDX(*canvas, 10, 20, text.data(), n, true, false, *data);
        } else {
          uniscribe.TextOut(*canvas, 10, 20, text.data(), n, true, false);
        }
        mf = ::CloseEnhMetaFile(emf);
      }
      const UINT size = ::GetEnhMetaFileBits(mf, 0, nullptr);
      std::vector<BYTE> bits(size);
      ::GetEnhMetaFileBits(mf, size, bits.data());
      ::DeleteEnhMetaFile(mf);
      // The fonts by their object slot, the one selected, and each text record's check.
      std::map<DWORD, LOGFONTW> fonts;
      LOGFONTW current{};
      int texts = 0;
      HDC probe = ::CreateCompatibleDC(nullptr);
      for (size_t at = 0; at + sizeof(EMR) <= bits.size();) {
        const auto* record = reinterpret_cast<const EMR*>(bits.data() + at);
        if (record->nSize < sizeof(EMR) || record->nSize > bits.size() - at) break;
        if (record->iType == EMR_EXTCREATEFONTINDIRECTW) {
          const auto* f = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
          fonts[f->ihFont] = f->elfw.elfLogFont;
        } else if (record->iType == EMR_SELECTOBJECT) {
          const auto* sel = reinterpret_cast<const EMRSELECTOBJECT*>(record);
          if (fonts.count(sel->ihObject)) current = fonts[sel->ihObject];
        } else if (record->iType == EMR_EXTTEXTOUTW) {
          const auto* out = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
          const auto count = static_cast<int>(out->emrtext.nChars);
          const auto* chars = reinterpret_cast<const wchar_t*>(bits.data() + at + out->emrtext.offString);
          std::vector<WORD> glyphs(chars, chars + count);
          HFONT font = ::CreateFontIndirectW(&current);
          HGDIOBJ old = ::SelectObject(probe, font);
          ++texts;
          if (!(out->emrtext.fOptions & ETO_GLYPH_INDEX))
            ::GetGlyphIndicesW(probe, chars, count, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
          for (int i = 0; i < count; ++i) {
            if (!(out->emrtext.fOptions & ETO_GLYPH_INDEX) && chars[i] == L' ') continue;
            EXPECT_TRUE(glyphs[i] != 0 && glyphs[i] != 0xFFFF)
                << "a box at " << i << " in the face "
                << std::string(current.lfFaceName, current.lfFaceName + std::wcslen(current.lfFaceName));
          }
          ::SelectObject(probe, old);
          ::DeleteObject(font);
        }
        at += record->nSize;
      }
      ::DeleteDC(probe);
      EXPECT_GT(texts, 0) << "nothing was drawn";
    }
  }
}

}  // namespace
}  // namespace lectara
