// The last string analysis of the Uniscribe graphic interface, kept so that measuring a part
// of the same text (a prefix fitted on a line, the rest of a paragraph) needs no new analysis
// where the part's analysis provably has the same widths.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Types.h"
#include "styles/LMUniscribe.h"

namespace lectara {

class TLMAnalysisCache {
 public:
  // What decides an analysis besides the text: the device and the font selected into it.
  struct TKey {
    HDC DC = nullptr;
    LOGFONTW Font{};
    int DpiX = 0;
    int DpiY = 0;
    bool operator==(const TKey& Other) const;
  };

  // False when the device's state rules the cache out: a mapping other than MM_TEXT, the
  // advanced graphics mode, right-to-left reading or no font.
  static bool MakeKey(HDC DC, bool RightToLeftReading, TKey& Key);

  // Widths (Length logical widths) and Size of Str[0, Length) when it is an unchanged part
  // of the kept text whose analysis would give the same widths; the device holds Key's font.
  bool Find(const TKey& Key, HDC DC, const wchar_t* Str, int Length, const int32_t*& Widths,
            TSize& Size);
  // Keeps Analysis (of Str[0, Length) on DC, without clipping or given advances) when no
  // character needs complex shaping and the font has a glyph for each; else keeps nothing.
  void Store(const TKey& Key, HDC DC, const wchar_t* Str, int Length,
             SCRIPT_STRING_ANALYSIS Analysis);
  void Clear();
  // Measurements answered from the kept analysis.
  uint64_t Hits() const { return FHits; }

 private:
  // Per font: the width of a character analysed alone, and whether two characters analysed
  // together stay two glyphs of those widths (no kerning, no ligature between them).
  struct TFontFacts {
    TKey Key;
    std::unordered_map<wchar_t, int32_t> Alone;  // -1: the analysis failed
    std::unordered_map<uint32_t, bool> Pairs;
  };

  TFontFacts& Facts(const TKey& Key);
  int32_t WidthAlone(TFontFacts& F, HDC DC, wchar_t C);
  bool CleanPair(TFontFacts& F, HDC DC, wchar_t A, wchar_t B);
  // A cut before the kept text's character Pos (0 < Pos < length) leaves both sides with
  // the widths they have in the whole.
  bool CleanCut(TFontFacts& F, HDC DC, int Pos);

  bool FValid = false;
  TKey FKey;
  std::wstring FText;
  const wchar_t* FPtr = nullptr;
  std::vector<int32_t> FWidths;
  std::vector<UINT> FOrder;  // glyph of each character
  int32_t FHeight = 0;
  int32_t FWidth = 0;
  std::vector<TFontFacts> FFacts;
  uint64_t FHits = 0;
};

}  // namespace lectara
