// The graphic interface over Uniscribe's ScriptString functions: complex scripts, font
// fallback and reordering for all text, with the GDI operations wherever an analysis fails.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "styles/LMUniscribe.h"
#include "styles/LMUniscribeGrIn.Cache.h"
#include "styles/LMUniscribeGrIn.MarkText.h"
#include "styles/LMUniscribeGrIn.WineMeasure.h"
#include "styles/LMUniscribeGrIn.WordGlyphs.h"
#include "styles/LMWinGrIn.h"

namespace lectara {

// In data made by TLMUniscribeGraphicInterface, PDX holds one advance per character in
// logical order and PXL/PXR one left and right x per character.
class TLMUniscribeGlyphDXData : public TCustomLMGlyphDXData {
 public:
  TLMUniscribeGlyphDXData() = default;
  TLMUniscribeGlyphDXData(const TLMUniscribeGlyphDXData&) = delete;
  TLMUniscribeGlyphDXData& operator=(const TLMUniscribeGlyphDXData&) = delete;
  ~TLMUniscribeGlyphDXData() override;

  // The analysis PDX was read from, kept while PDX holds its own logical widths (nothing
  // spread over them, no character extra): drawing that text with those advances on the same
  // device context in the same font is drawing this analysis, so the text is not analysed a
  // second time. Under Wine, text whose widths came from known words keeps instead the glyphs
  // of those words (Run, in the font Key), which draw as that analysis would. What it was made
  // for tells TextOutWithDX whether it still applies.
  struct TKept {
    SCRIPT_STRING_ANALYSIS Analysis = nullptr;
    TLMWineMeasurer::TGlyphRun Run;
    TLMFontKey Key;
    HDC DC = nullptr;
    HGDIOBJ Font = nullptr;
    LOGFONTW LogFont{};  // a font made again under the same handle is another font
    bool RightToLeft = false;
    std::string Text;            // the text's bytes
    std::vector<int32_t> PDX;    // the advances as they were handed out
  };
  TKept Kept;
};

// Without the library (or when it refuses a text: Wine refuses all 8-bit text) every
// operation is the GDI one.
class TLMUniscribeGraphicInterface : public TLMWinGraphicInterface {
 public:
  TLMUniscribeGraphicInterface() { FFontFacts.SetWineMeasurer(&FWine); }

  void TextOut(TCanvas& Canvas, int X, int Y, const void* Str, int Length, bool Unicode,
               bool ForMetafile) override;
  TSize TextSizeBasic(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
                      bool BiDi) override;
  // Fills PCoords through the GDI operation: the analysis gives no prefix extents.
  void GetTextExtentExPoint(TCanvas& Canvas, const void* Str, int Length, int MaxExtent,
                            bool Unicode, bool BiDi, int32_t* PCoords, int& Fit,
                            TSize& Size) override;
  std::unique_ptr<TCustomLMGlyphDXData> GetGlyphDX(TCanvas& Canvas, const void* Str, int Length,
                                                   int SpaceCount, int ExtraSpaceWidth,
                                                   bool Unicode, bool BiDi, bool NeedDX,
                                                   bool NeedCoords, int LeftNoExpIndex,
                                                   int RightNoExpIndex) override;
  void TextOutWithDX(TCanvas& Canvas, int X, int Y, const void* Str, int Length, bool Unicode,
                     bool ForMetafile, const TCustomLMGlyphDXData& Data) override;
  int GetExpandableCharCount(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
                             bool BiDi) override;
  void GetOutermostNonExpandableCharacters(TCanvas& Canvas, const void* Str, int Length,
                                           bool Unicode, bool BiDi, bool Left, bool Right,
                                           int& LeftIndex, int& RightIndex) override;
  bool GetCaretPositions(TCanvas& Canvas, const void* Str, int Length, int SpaceCount,
                         int ExtraSpaceWidth, bool Unicode, bool BiDi, int32_t* PCP,
                         int LeftNoExpIndex, int RightNoExpIndex) override;
  bool DoesTextOutSupportSpacing(int Length, bool BiDi) override;
  bool PreferMaxFit(TCanvas& Canvas, bool BiDi, bool UseFormatCanvas, int Length,
                    int EstimFit) override;

  // Measurements answered without a new analysis: from the last one or from known words.
  uint64_t GetReusedAnalysisCount() const {
    return FLastAnalysis.Hits() + FWordWidths.Stats().Hits;
  }
  // Analyses of text made (the short ones of the caches' checks apart).
  uint64_t GetAnalysisCount() const { return FAnalyses; }
  uint64_t GetCheckAnalysisCount() const { return FFontFacts.Checks(); }
  // Texts measured under Wine by the lower-level calls instead of an analysis.
  uint64_t GetWineMeasureCount() const { return FWine.Measured(); }
  const TLMWordWidthCache::TStats& GetWordWidthStats() const { return FWordWidths.Stats(); }
  // Texts drawn from the glyphs of known words instead of an analysis.
  uint64_t GetWordGlyphRunCount() const { return FWordGlyphRuns; }
  const TLMWordGlyphCache::TStats& GetWordGlyphStats() const { return FWordGlyphs.Stats(); }

  // Test-only switch: off, no text is measured from the widths of known words, so that tests
  // can compare the layout with and without them.
  static inline bool UseWordWidths = true;
  // Off (tests, and bench_paginate --no-word-glyphs to measure against), no text is drawn from
  // the glyphs of known words.
  static inline bool UseWordGlyphs = true;

 private:
  // One string analysis, freed when the holder goes.
  class TStringAnalysis {
   public:
    TStringAnalysis() = default;
    TStringAnalysis(const TStringAnalysis&) = delete;
    TStringAnalysis& operator=(const TStringAnalysis&) = delete;
    ~TStringAnalysis() { Free(); }
    void Free();
    SCRIPT_STRING_ANALYSIS Get() const { return FHandle; }
    explicit operator bool() const { return FHandle != nullptr; }
    SCRIPT_STRING_ANALYSIS* Receive() {
      Free();
      return &FHandle;
    }
    // Hands the analysis over to the caller, who frees it with ScriptStringFree.
    SCRIPT_STRING_ANALYSIS Release() {
      SCRIPT_STRING_ANALYSIS handle = FHandle;
      FHandle = nullptr;
      return handle;
    }

   private:
    SCRIPT_STRING_ANALYSIS FHandle = nullptr;
  };

  // Under Wine: the advances of Str[0, Length) from known words instead of an analysis, with
  // the words' glyphs kept to draw it where they are its own widths; nullptr where the words
  // do not tell them, or where the text is to be drawn from a kept analysis.
  std::unique_ptr<TLMUniscribeGlyphDXData> GlyphDXFromWords(TCanvas& Canvas, const void* Str,
                                                            int Length, int SpaceCount,
                                                            int ExtraSpaceWidth, bool Unicode,
                                                            int CharExtra, int LeftNoExpIndex,
                                                            int RightNoExpIndex);
  // Run := the glyphs of Str[0, Length) (of the logical widths Widths; a text drawn alike with
  // its own widths, so without right-to-left characters) assembled from the
  // glyphs of its words, each item's words and runs of spaces shaped alone; false when an
  // item is not drawn plainly in the font or a word's widths alone are not its widths here.
  bool GlyphsFromWords(const TLMAnalysisCache::TKey& Key, const wchar_t* Str, int Length,
                       const int32_t* Widths, TLMWineMeasurer::TGlyphRun& Run);
  // Makes Data's kept drawing one of the text Str on Canvas's context and font.
  void KeepFor(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
               TLMUniscribeGlyphDXData& Data);
  // Hands Analysis (of the text Str on Canvas's context and font) to Data to draw with.
  void Keep(TCanvas& Canvas, const void* Str, int Length, bool Unicode, TStringAnalysis& Analysis,
            TLMUniscribeGlyphDXData& Data);
  // Under Wine: draws Str[0, Length) transparently from the glyphs of its known words, as an
  // analysis of it would draw it (a text drawn alike with its own widths, without a character
  // extra); false when the words do not tell it or the brush is not clear. Painting then
  // makes no analysis of each text it draws.
  bool WordsTextOut(TCanvas& Canvas, int X, int Y, const void* Str, int Length, bool Unicode);
  // Under Wine: whether Str[0, Length) is text drawn a glyph per character, left to right,
  // whose known words tell its characters' widths (in FWordWidthsOut, under Key).
  bool PlainWidthsFromWords(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
                            int CharExtra, TLMAnalysisCache::TKey& Key);
  // Under Wine: the caret stops of Str[0, Length) (PCP, Length + 1 of them) and each
  // character's edges from the widths of its known words, for text drawn a glyph per character
  // left to right, as its analysis places them; false when the words do not tell them. The
  // caret's line then makes no analysis on each move.
  bool CaretStopsFromWords(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
                           int CharExtra, int32_t* PCP, std::vector<int32_t>& Left,
                           std::vector<int32_t>& Right);
  // Draws Data's kept analysis when it is of this text, context and font and Data's advances
  // are still its own; false when it does not apply.
  bool KeptTextOut(TCanvas& Canvas, int X, int Y, const void* Str, int Length, bool Unicode,
                   const TLMUniscribeGlyphDXData& Data);
  // Out holds nothing when the analysis fails. RequiredWidth -1: none.
  void Analyse(TCanvas& Canvas, const void* Str, int Length, bool Unicode, uint32_t ExtraFlags,
               int RequiredWidth, const int32_t* PDX, TStringAnalysis& Out);
  // With PDX nullptr and a CharExtra, in two passes: the second gets the first one's logical
  // widths plus CharExtra at every character start.
  void AnalyseWithCharExtra(TCanvas& Canvas, const void* Str, int Length, bool Unicode,
                            int CharExtra, int RequiredWidth, const int32_t* PDX,
                            TStringAnalysis& Out);
  // Key of the measuring cache for Unicode text measured on Canvas without character extra;
  // false when the cache does not apply.
  bool MeasuringKey(TCanvas& Canvas, bool Unicode, int CharExtra, TLMAnalysisCache::TKey& Key);
  // Size of Str[0, Length) from known words (their widths in FWordWidthsOut); false when a
  // word is not known.
  bool MeasureFromWords(const TLMAnalysisCache::TKey& Key, const void* Str, int Length,
                        TSize& Size);
  // Under Wine: learns the words Pieces of Str from texts of their own, a text per run of
  // pieces close together (a measurement costs more per call than per character); false when
  // a text could not be measured.
  bool LearnPieces(const TLMAnalysisCache::TKey& Key, const wchar_t* Str,
                   const std::vector<TLMWordWidthCache::TPiece>& Pieces);
  // Under Wine: Size of Str[0, Length) (its widths in FWineWidths) measured as the analysis
  // would measure it, and kept for the measuring caches; false where the analysis must do it.
  bool MeasureByWine(const TLMAnalysisCache::TKey& Key, TCanvas& Canvas, const void* Str,
                     int Length, TSize& Size);
  // Keeps an analysis of Str[0, Length) for the measuring caches.
  void KeepAnalysis(const TLMAnalysisCache::TKey& Key, TCanvas& Canvas, const void* Str,
                    int Length, const TStringAnalysis& Analysis);
  bool GetAnalysedTextSize(TCanvas& Canvas, const void* Str, int Length, bool Unicode, TSize& Size);
  bool GetAnalysedTextExtentExPoint(TCanvas& Canvas, const void* Str, int Length, int MaxExtent,
                                    bool Unicode, int& Fit, TSize& Size);
  // Draws on the screen through an analysis with the advances PDX (nullptr: natural ones,
  // with the character extra CharExtra); false when no analysis could be made.
  bool AnalysedTextOut(TCanvas& Canvas, int X, int Y, const void* Str, int Length, bool Unicode,
                       const int32_t* PDX, int CharExtra);

  // Under Wine: whether Str holds characters the font selected into DC lacks, that Wine's own
  // fallback does not draw either (its table's faces are rarely installed) and that an
  // installed face has. Such text takes the GDI path, which draws it in that face: one rule for
  // screen and printer.
  bool NeedsGdiForGlyphFallback(HDC DC, const void* Str, int Length, bool Unicode);

  // Under Wine, while it lives: the layout of Str[0, Length) on Canvas when the analysis
  // refuses the text for a mark that would begin a shaped item and no character extra is asked
  // (CharExtra), made and used in the face the GDI path would draw it in; Layout() is nullptr
  // for every other text, which keeps its path.
  class TMarkTextScope {
   public:
    TMarkTextScope(TLMUniscribeGraphicInterface& Gi, TCanvas& Canvas, const void* Str, int Length,
                   bool Unicode, int CharExtra);
    TMarkTextScope(const TMarkTextScope&) = delete;
    TMarkTextScope& operator=(const TMarkTextScope&) = delete;
    const TLMMarkTextLayout* Layout() const { return FLayout; }

   private:
    std::optional<TFallbackSelection> FFallback;
    const TLMMarkTextLayout* FLayout = nullptr;
  };
  // The layout of such a text in the font selected now; the last one made is kept for the next
  // call of the same text, font and reading order.
  const TLMMarkTextLayout* MarkTextLayout(TCanvas& Canvas, const wchar_t* Str, int Length);
  // The height GDI gives Str[0, Length): that of its path, which such text took before.
  int32_t MarkTextHeight(TCanvas& Canvas, const void* Str, int Length);

  TLMWineMeasurer FWine;
  std::vector<int32_t> FWineWidths;
  TLMMarkTextLayout FMarkText;
  struct TMarkTextKey {
    HDC DC = nullptr;
    HGDIOBJ Font = nullptr;
    LOGFONTW LogFont{};
    bool RightToLeft = false;
    std::wstring Text;
    bool Made = false;
  } FMarkTextKey;
  TLMFontFacts FFontFacts;
  // The last text measured, kept for measuring its parts.
  TLMAnalysisCache FLastAnalysis{FFontFacts};
  TLMWordWidthCache FWordWidths{FFontFacts};
  std::vector<int32_t> FWordWidthsOut;
  // The words a text missed, and the text of a run of them measured to learn them.
  std::vector<TLMWordWidthCache::TPiece> FUnknownPieces;
  TLMAnalysisCache FPieceAnalysis{FFontFacts};
  uint64_t FAnalyses = 0;
  TLMWordGlyphCache FWordGlyphs;
  unsigned FWordGlyphsGeneration = 0;
  std::vector<SCRIPT_ITEM> FGlyphItems;
  TLMWineMeasurer::TShapedPiece FShapedPiece;
  TLMWineMeasurer::TGlyphRun FWordsRun;  // WordsTextOut's, kept for its arrays
  uint64_t FWordGlyphRuns = 0;
};

}  // namespace lectara
