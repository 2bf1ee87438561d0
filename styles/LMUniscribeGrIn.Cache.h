// The measuring caches of the Uniscribe graphic interface: the last string analysis, kept so
// that measuring a part of the same text needs no new analysis, and the widths of words per
// font, so that text made of words already seen needs none at all; both answer only where an
// analysis would provably give the same widths. Both serve the one GUI thread that formats
// and paints: nothing here is locked.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Types.h"
#include "styles/LMUniscribe.h"

namespace lectara {

// What decides the advances of a text besides the text: the font as selected and the device's
// resolution and kind (not the device handle: equal fonts on equal devices measure alike).
struct TLMFontKey {
  LOGFONTW Font{};
  int DpiX = 0;
  int DpiY = 0;
  int Technology = 0;
  bool operator==(const TLMFontKey& Other) const;
};

// Facts per font, found with short analyses: the width of a character analysed alone, and
// whether two characters analysed together stay two glyphs of those widths (no kerning, no
// ligature between them). Fonts are forgotten least recently used first, within a bound on
// the facts kept.
class TLMFontFacts {
 public:
  struct TFacts {
    TLMFontKey Key;
    uint32_t Id = 0;      // never reused, so that words of a forgotten font are never found
    int32_t Height = -1;  // the height an analysis gives in this font; -1: not known yet
    std::unordered_map<wchar_t, int32_t> Alone;  // -1: the analysis failed
    std::unordered_map<uint32_t, bool> Pairs;
  };

  // The facts of Key's font, made the most recently used; valid until the next call of Get.
  TFacts& Get(const TLMFontKey& Key);
  int32_t WidthAlone(TFacts& F, HDC DC, wchar_t C);
  bool CleanPair(TFacts& F, HDC DC, wchar_t A, wchar_t B);
  // A cut before Text[Pos] (0 < Pos < Length) of a text analysed with the logical widths
  // Widths leaves both sides with the widths they have in the whole, as far as the pair test
  // can tell (the glyph order is the caller's to check).
  bool CleanCut(TFacts& F, HDC DC, const wchar_t* Text, const int32_t* Widths, int Length,
                int Pos);
  // Short analyses made for the facts.
  uint64_t Checks() const { return FChecks; }

 private:
  size_t Entries() const;
  // Keeps the facts within their bound before one more is added to F.
  void MakeRoom(TFacts& F);
  std::list<TFacts> FFonts;  // most recently used first
  uint32_t FNextId = 1;
  uint64_t FChecks = 0;
};

class TLMAnalysisCache {
 public:
  // What decides an analysis besides the text: the device and the font selected into it.
  struct TKey {
    HDC DC = nullptr;
    TLMFontKey Font;
    bool operator==(const TKey& Other) const { return DC == Other.DC && Font == Other.Font; }
  };

  explicit TLMAnalysisCache(TLMFontFacts& Facts) : FFacts(Facts) {}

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

  // The kept analysis, for learning words from it.
  bool Valid() const { return FValid; }
  const TKey& Key() const { return FKey; }
  const std::wstring& Text() const { return FText; }
  const std::vector<int32_t>& Widths() const { return FWidths; }
  const std::vector<UINT>& Order() const { return FOrder; }
  int32_t Height() const { return FHeight; }
  // A cut before the kept text's character Pos (0 < Pos < length) leaves both sides with
  // the widths they have in the whole.
  bool CleanCut(TLMFontFacts::TFacts& F, HDC DC, int Pos);

 private:
  TLMFontFacts& FFacts;
  bool FValid = false;
  TKey FKey;
  std::wstring FText;
  const wchar_t* FPtr = nullptr;
  std::vector<int32_t> FWidths;
  std::vector<UINT> FOrder;  // glyph of each character
  int32_t FHeight = 0;
  int32_t FWidth = 0;
  uint64_t FHits = 0;
};

// The advances of words per font, learnt from analyses. A measured text is cut at spaces into
// words and spaces; when each piece is known and every cut between pieces passes the pair
// test, the text's widths are the pieces' widths side by side, as its own analysis would give.
// A word is learnt only where the analysis it comes from proves its widths its own: the text
// needs no complex shaping and has every glyph in the font, the cuts around the word are clean,
// and the word starts with a letter or digit, so that its runs of script are those of any text
// it stands in. The last piece of a text may also be the start of a known word, cut cleanly.
class TLMWordWidthCache {
 public:
  struct TStats {
    uint64_t Hits = 0;    // texts measured from known words
    uint64_t Misses = 0;  // texts that needed an analysis
    uint64_t Words = 0;   // words (and spaces) kept
    uint64_t Bytes = 0;   // memory they take, estimated
    uint64_t Evictions = 0;
  };

  explicit TLMWordWidthCache(TLMFontFacts& Facts) : FFacts(Facts) {}

  // The bound on the memory of the kept words, bytes.
  static inline uint64_t CapBytes = 512 * 1024;

  // Widths of Str[0, Length) on DC (which holds Key's font) from known words; false when a
  // piece is unknown or a cut unclean. Every piece is looked at, even past a fitting width: a
  // text with one piece that shapes or falls back is analysed whole, and the analysis of such
  // a text may give its other pieces other widths.
  bool Measure(const TLMFontKey& Key, HDC DC, const wchar_t* Str, int Length,
               std::vector<int32_t>& Widths, int32_t& Height);
  // Learns the words of the kept analysis (of Key's font, on DC).
  void Learn(TLMAnalysisCache& Kept, HDC DC);
  void Clear();
  const TStats& Stats() const { return FStats; }

 private:
  struct TWordKey {
    uint32_t Font;
    std::wstring Word;
  };
  struct TWordView {
    uint32_t Font;
    std::wstring_view Word;
  };
  struct TLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      if (a.Font != b.Font) return a.Font < b.Font;
      return std::wstring_view(a.Word) < std::wstring_view(b.Word);
    }
  };
  struct TEntry;
  using TMap = std::map<TWordKey, TEntry, TLess>;
  struct TEntry {
    std::vector<int32_t> Widths;
    std::list<TMap::iterator>::iterator Use;
  };

  // The widths of the piece Str[0, Length) (a word or a space) when known; the last piece of
  // a text (Last) may be a clean start of a known word.
  const int32_t* Find(TLMFontFacts::TFacts& F, HDC DC, std::wstring_view Piece, bool Last);
  void Touch(TMap::iterator It);
  void Add(uint32_t Font, std::wstring_view Word, const int32_t* Widths);
  static uint64_t EntryBytes(size_t Length);

  TLMFontFacts& FFacts;
  TMap FWords;
  std::list<TMap::iterator> FUse;  // most recently used first
  TStats FStats;
};

}  // namespace lectara
