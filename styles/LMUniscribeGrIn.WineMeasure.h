// Measuring text under Wine through Uniscribe's lower-level calls, with the script caches and
// fallback fonts kept from one measurement to the next, giving exactly the widths and size
// that Wine's ScriptStringAnalyse gives, without its costs per call.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <vector>

#include "platform/Types.h"
#include "styles/LMUniscribe.h"
#include "styles/LMUniscribeGrIn.Cache.h"

namespace lectara {

// Wine's ScriptStringAnalyse (dlls/gdi32/uniscribe/usp10.c of Wine 8) itemizes the text and
// shapes and places each item with a script cache of its own: the cache is found again only
// while another holder keeps it, so each analysis loads the font's tables and glyph widths
// anew. An item that the font cannot draw (a character without a glyph, or a script whose
// required OpenType features the font lacks) is shaped in a fallback font: the font's
// LOGFONT with the script's character set and a face name from the registry
// (HKCU\Software\Wine\Uniscribe\Fallback) or else from Wine's own table, made anew, after a
// registry look-up, for every such item. The size is the sum of the glyph advances and the
// highest item font's height; the logical widths are those ScriptGetLogicalWidths gives per
// item, written one after the other (an item whose right-to-left cluster is counted past its
// end pushes the widths after it along, as Wine does).
//
// The measurer makes the same calls in the same fonts, but keeps the caches and fallback
// fonts per font: same fonts, same caches' contents, same results. It follows only what it
// can tell as Wine does: a font with OpenType tables, scripts whose fallback face it knows
// (learnt at start from characters of each script), no registry redirection of the fallback;
// and for each font and script, its first text is also analysed and compared, the script
// refused for that font on any difference. Everything else goes to the analysis.
class TLMWineMeasurer {
 public:
  TLMWineMeasurer() = default;
  TLMWineMeasurer(const TLMWineMeasurer&) = delete;
  TLMWineMeasurer& operator=(const TLMWineMeasurer&) = delete;
  ~TLMWineMeasurer();

  // Test-only switch: off, every text is measured by an analysis.
  static inline bool Enabled = true;

  // Logical widths (Length of them) and size of Str[0, Length) on DC, which holds Key's
  // font, as an analysis with SSA_GLYPHS | SSA_FALLBACK and no clipping, advances, control or
  // state gives them; false (Widths undefined) when the measurer does not follow the text.
  bool Measure(const TLMFontKey& Key, HDC DC, const wchar_t* Str, int Length,
               std::vector<int32_t>& Widths, TSize& Size);
  // The glyphs of a text as Wine's ScriptStringOut draws its analysis (SSA_GLYPHS |
  // SSA_FALLBACK, no given advances): one ScriptTextOut per item, each where the advances of
  // the items before it end.
  struct TGlyphRun {
    struct TItem {
      SCRIPT_ANALYSIS Analysis{};
      int X = 0;      // where the item starts, from the text's start
      int First = 0;  // its glyphs in the arrays below
      int Count = 0;
    };
    std::vector<TItem> Items;
    std::vector<WORD> Glyphs;
    std::vector<int> Advances;
    std::vector<GOFFSET> Offsets;
    void Clear();
  };
  // A piece of text shaped and placed alone in a font: its glyphs, their advances and
  // offsets, and its characters' logical widths.
  struct TShapedPiece {
    std::vector<WORD> Glyphs;
    std::vector<int> Advances;
    std::vector<GOFFSET> Offsets;
    std::vector<int32_t> Widths;
  };

  // Items of Str[0, Length), a text without right-to-left characters, as the analysis makes
  // them: Count of them in Items, followed by the end; false when the measurer does not follow
  // the text.
  bool Itemize(const wchar_t* Str, int Length, std::vector<SCRIPT_ITEM>& Items, int& Count);
  // Whether the analysis draws the Count items Items of its text in Key's font itself, left to
  // right, as far as their analyses tell: scripts that need no complex shaping and that the
  // measurer was not refused for in this font, no glyph-less or right-to-left item.
  bool DrawsPlainly(const TLMFontKey& Key, HDC DC, const SCRIPT_ITEM* Items, int Count);
  // Shapes and places Str[0, Length) alone as an item A in Key's font on DC, as the analysis
  // shapes an item; false unless the font has every character's glyph, the shaping leaves A
  // as it was and the glyphs run left to right.
  bool ShapeAlone(const TLMFontKey& Key, HDC DC, const SCRIPT_ANALYSIS& A, const wchar_t* Str,
                  int Length, TShapedPiece& Out);
  // Draws Run (of Key's font) at X, Y on DC, which holds that font, transparently, with the
  // calls ScriptStringOut makes for it; false when nothing was drawn.
  bool Draw(const TLMFontKey& Key, HDC DC, int X, int Y, const TGlyphRun& Run);

  // Texts measured, and analyses made to compare a first text of a font and script.
  uint64_t Measured() const { return FMeasured; }
  uint64_t Compared() const { return FCompared; }
  // Releases the kept fonts and caches.
  void Clear();
  // Whether Wine's analysis, falling back for C in a font that lacks it, finds a glyph for it:
  // its table's face for C's script, in the script's character set, as the system maps that
  // font (a face that is not installed maps to a default face, which may lack the script).
  // False where that is not known.
  bool FallbackDraws(wchar_t C);

 private:
  static constexpr size_t ScriptCount = 1024;  // SCRIPT_ANALYSIS::eScript has 10 bits
  enum TScriptState : uint8_t { ssNew, ssSame, ssRefused };
  struct TFallback {
    BYTE Charset = 0;
    int Face = 0;
    HFONT Font = nullptr;
    SCRIPT_CACHE Cache = nullptr;
  };
  struct TFont {
    TLMFontKey Key;
    bool Sfnt = false;
    SCRIPT_CACHE Cache = nullptr;
    std::array<TScriptState, ScriptCount> States{};
    std::list<TFallback> Fallbacks;
  };

  bool Ready();
  TFont* FontFor(const TLMFontKey& Key, HDC DC);
  TFallback* FallbackFor(TFont& F, int Script);
  void Release(TFont& F);
  bool Compute(TFont& F, HDC DC, const wchar_t* Str, int Length, std::vector<int32_t>& Widths,
               TSize& Size);
  bool SameAsAnalysis(HDC DC, const wchar_t* Str, int Length, const std::vector<int32_t>& Widths,
                      const TSize& Size);

  unsigned FGeneration = ~0u;
  bool FReady = false;
  // Per script: index in the faces' table + 1, 0 where the fallback face is not known.
  std::array<uint8_t, ScriptCount> FFaceOf{};
  // Per character: 0 not known yet, 1 Wine's fallback draws it, 2 it does not.
  std::vector<uint8_t> FFallbackDraws;
  const SCRIPT_PROPERTIES** FProperties = nullptr;
  int FPropertyCount = 0;
  std::list<TFont> FFonts;  // most recently used first
  std::vector<SCRIPT_ITEM> FItems;
  std::vector<WORD> FGlyphs, FClusters;
  std::vector<SCRIPT_VISATTR> FAttributes;
  std::vector<int> FAdvances, FItemWidths;
  std::vector<GOFFSET> FOffsets;
  uint64_t FMeasured = 0;
  uint64_t FCompared = 0;
};

}  // namespace lectara
