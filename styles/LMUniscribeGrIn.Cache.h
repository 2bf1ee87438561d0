// The measuring caches of the Uniscribe graphic interface: the last string analysis, kept so
// that measuring a part of the same text needs no new analysis, and the widths of words per
// font, so that text made of words already seen needs none at all; both answer only where an
// analysis would provably give the same widths. Both serve the one GUI thread that formats
// and paints: nothing here is locked.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/LMFlatMap.h"
#include "platform/Types.h"
#include "styles/LMUniscribe.h"

namespace lectara {

class TLMWineMeasurer;

// What decides the advances of a text besides the text: the font as selected and the device's
// resolution and kind (not the device handle: equal fonts on equal devices measure alike).
struct TLMFontKey {
  LOGFONTW Font{};
  int DpiX = 0;
  int DpiY = 0;
  int Technology = 0;
  bool operator==(const TLMFontKey& Other) const;
};

// Scripts whose text the analysis draws in a fallback font when the font lacks their glyphs,
// and which need no complex shaping: a text of them is measured from the widths of its words
// when, for each of these scripts, the font has all of the text's characters of it or none
// (so that every run of script falls back as a whole, to the font the analysis takes for that
// script and this font, whatever else the text holds). Bits of a mask.
enum TLMFallbackScript : uint8_t {
  fsGreek = 1,
  fsCyrillic = 2,
  fsHan = 4,
  fsHiragana = 8,
  fsKatakana = 16,
  fsCJKSymbol = 32,  // punctuation and full-width forms: missing, only after missing text
  // With fallback: letters or digits in the font itself, which its own runs draw (an
  // analysis is as high as its highest run's font).
  fsInFont = 64,
};
constexpr int FallbackMaskCount = 128;
// The fallback script of C; 0 for all other characters.
uint8_t FallbackScriptOf(wchar_t C);

// Facts per font, found with short analyses: the width of a character analysed alone, and
// whether two characters analysed together stay two glyphs of those widths (no kerning, no
// ligature between them), and whether the font has a character's glyph. Fonts are forgotten
// least recently used first, within a bound on the facts kept.
class TLMFontFacts {
 public:
  struct TFacts {
    TLMFontKey Key;
    uint32_t Id = 0;  // never reused, so that words of a forgotten font are never found
    // The height an analysis gives in this font, by the mask of the fallback scripts the text
    // needs (the fallback fonts may be higher); -1: not known yet; -2: analyses disagreed.
    std::array<int32_t, FallbackMaskCount> Heights = UnknownHeights();
    // By character, or by pair (the first character in the high half). Flat: real text fills
    // them to their bound, and a node-based map's block per fact cost several times the fact.
    TLMFlatMap32<int32_t> Alone;  // -1: the analysis failed
    TLMFlatMap32<bool> Pairs;     // found by analyses
    // Pairs seen clean inside analysed texts (NoteCleanPair): given up first when the facts
    // reach their bound, since learning notes them again without analyses.
    TLMFlatMap32<bool> Noted;
    TLMFlatMap32<bool> Missing;    // of fallback scripts' characters only
    TLMFlatMap32<int32_t> Plain;  // PlainWidth's answers
  };

  // The facts of Key's font, made the most recently used; valid until the next call of Get.
  TFacts& Get(const TLMFontKey& Key);
  int32_t WidthAlone(TFacts& F, HDC DC, wchar_t C);
  bool CleanPair(TFacts& F, HDC DC, wchar_t A, wchar_t B);
  // Notes a pair seen clean inside an analysed text, so that it needs no analysis of its own:
  // both characters have there the widths they have alone, on glyphs of their own.
  void NoteCleanPair(TFacts& F, wchar_t A, wchar_t B);
  // Whether the font lacks C's glyph, for characters of the fallback scripts.
  bool IsMissing(TFacts& F, HDC DC, wchar_t C);
  // C's width alone where the pair test may place it beside its neighbours: the font has its
  // glyph, it needs no complex shaping and a kept word may hold it; -1 for other characters.
  int32_t PlainWidth(TFacts& F, HDC DC, wchar_t C);
  // The mask of the fallback scripts Text[0, Length) needs in F's font, or -1 when its fallback
  // is not one the caches follow: a missing character of no fallback script, a fallback script
  // of which the font has some of the text's characters and lacks others, or a missing symbol
  // that goes with characters the font has (spaces apart). Glyphs: the text's glyph indices in the font (0xFFFF
  // where it has none), or nullptr to ask the facts.
  int FallbackMask(TFacts& F, HDC DC, const wchar_t* Text, int Length, const WORD* Glyphs);

  // A cut before Text[Pos] (0 < Pos < Length) of a text analysed with the logical widths
  // Widths leaves both sides with the widths they have in the whole, as far as the pair test
  // can tell (the glyph order is the caller's to check).
  bool CleanCut(TFacts& F, HDC DC, const wchar_t* Text, const int32_t* Widths, int Length,
                int Pos);
  // Short analyses made for the facts.
  uint64_t Checks() const { return FChecks; }
  // Under Wine, the measurer that stands in for the short analyses where it can.
  void SetWineMeasurer(TLMWineMeasurer* Route) { FRoute = Route; }

 private:
  static std::array<int32_t, FallbackMaskCount> UnknownHeights() {
    std::array<int32_t, FallbackMaskCount> h{};
    h.fill(-1);
    return h;
  }
  size_t Entries() const;
  bool AnalyseShort(TFacts& F, HDC DC, const wchar_t* S, int Length, int32_t* Widths);
  // Keeps the facts within their bound before one more is added to F.
  void MakeRoom(TFacts& F);
  std::list<TFacts> FFonts;  // most recently used first
  uint32_t FNextId = 1;
  uint64_t FChecks = 0;
  TLMWineMeasurer* FRoute = nullptr;
  std::vector<int32_t> FRouteWidths;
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
  // MakeKey that asks the font and the device (five calls into the system per measurement)
  // only when the device or the font selected into it is not the last call's: a font's
  // description and a device's resolution never change, and a handle names one object at a
  // time, as the kept analysis relies on too.
  bool KeyOf(HDC DC, bool RightToLeftReading, TKey& Key);

  // Widths (Length logical widths) and Size of Str[0, Length) when it is an unchanged part
  // of the kept text whose analysis would give the same widths; the device holds Key's font.
  bool Find(const TKey& Key, HDC DC, const wchar_t* Str, int Length, const int32_t*& Widths,
            TSize& Size);
  // Keeps Analysis (of Str[0, Length) on DC, without clipping or given advances) when no
  // character needs complex shaping and the font has a glyph for each or falls back in a way
  // the caches follow (TLMFontFacts::FallbackMask); else keeps nothing.
  void Store(const TKey& Key, HDC DC, const wchar_t* Str, int Length,
             SCRIPT_STRING_ANALYSIS Analysis);
  // The same for the logical widths and size of a text measured as an analysis would (under
  // Wine, whose analyses give each glyph its own place in the order).
  void StoreMeasured(const TKey& Key, HDC DC, const wchar_t* Str, int Length,
                     const int32_t* Widths, TSize Size);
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
  // The fallback scripts the kept text needs (TLMFontFacts::FallbackMask).
  int Fallback() const { return FFallback; }
  // A cut before the kept text's character Pos (0 < Pos < length) leaves both sides with
  // the widths they have in the whole.
  bool CleanCut(TLMFontFacts::TFacts& F, HDC DC, int Pos);
  // Nothing shapes across a cut before the kept text's character Pos: no glyph spans it and
  // the characters on its sides neither kern nor join (what a cut between whole words needs).
  bool CleanBoundary(TLMFontFacts::TFacts& F, HDC DC, int Pos);

 private:
  TLMFontFacts& FFacts;
  // The last key made by KeyOf, and the font selected then.
  TKey FLastKey;
  HGDIOBJ FLastKeyFont = nullptr;
  bool FValid = false;
  TKey FKey;
  std::wstring FText;
  const wchar_t* FPtr = nullptr;
  std::vector<int32_t> FWidths;
  std::vector<UINT> FOrder;  // glyph of each character
  std::vector<WORD> FGlyphs;
  int32_t FHeight = 0;
  int32_t FWidth = 0;
  int FFallback = 0;
  uint64_t FHits = 0;

  // Keeps the text whose widths and order FWidths and FOrder hold (Length of each).
  void Keep(const TKey& Key, HDC DC, const wchar_t* Str, int Length, TSize Size);
};

// The advances of words per font, learnt from analyses. A measured text is cut at spaces into
// words and spaces, and text of the scripts written without spaces (Han, kana) also at its
// line-break opportunities; when each piece is known and every cut between pieces passes the pair
// test, the text's widths are the pieces' widths side by side, as its own analysis would give.
// In text that needs no fallback, a word not known whose characters are plain
// (TLMFontFacts::PlainWidth) and whose every pair of neighbours passes the pair test has
// the widths of its characters alone, cut between each two as between words.
// A word is learnt only where the analysis it comes from proves its widths its own: the text
// needs no complex shaping and has every glyph in the font, and the cuts around the word are
// clean. The last piece of a text may also be the start of a known word, cut cleanly.
// Text that falls back (TLMFontFacts::FallbackMask) is measured from words only when each
// word starts with a letter or a missing symbol (a digit or sign may join the run of script
// before it and be drawn in its fallback font), and with the height analyses gave for the same
// fallback scripts.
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

  // A piece of a text: Str[Start, End).
  struct TPiece {
    int Start = 0;
    int End = 0;
  };
  // Widths of Str[0, Length) on DC (which holds Key's font) from known words; false when a
  // piece is unknown or a cut unclean. Every piece is looked at, even past a fitting width: a
  // text with one piece that shapes or falls back is analysed whole, and the analysis of such
  // a text may give its other pieces other widths. With Unknown, a text that misses only
  // words that an analysis of their own would teach (the text needs no fallback, every cut is
  // clean, and the missing words need no complex shaping and may be kept) comes back with
  // those words in Unknown, in order; any other miss leaves it empty.
  bool Measure(const TLMFontKey& Key, HDC DC, const wchar_t* Str, int Length,
               std::vector<int32_t>& Widths, int32_t& Height,
               std::vector<TPiece>* Unknown = nullptr);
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
  // The widths of Piece from its characters alone (in FComposed), or nullptr when a character
  // is not plain or a pair of neighbours is not clean.
  const int32_t* Compose(TLMFontFacts::TFacts& F, HDC DC, std::wstring_view Piece);
  // The entry of exactly Word in Font, or the map's end; through the recent table first.
  TMap::iterator FindExact(uint32_t Font, std::wstring_view Word);
  bool StartsFallbackWord(TLMFontFacts::TFacts& F, HDC DC, std::wstring_view Piece);
  void Touch(TMap::iterator It);
  void Add(uint32_t Font, std::wstring_view Word, const int32_t* Widths);
  static uint64_t EntryBytes(size_t Length);

  // Exact look-ups go through a direct-mapped table of recently found entries by a hash of
  // the font and the word: a search of the ordered map (which the starts of words need)
  // costs a dozen string comparisons on scattered nodes for every word of every text.
  struct TSlot {
    uint64_t Hash = 0;  // 0: empty
    TMap::iterator It;
  };
  static constexpr size_t kRecentSlots = 4096;
  static uint64_t HashOf(uint32_t Font, std::wstring_view Word);
  TSlot& SlotOf(uint64_t Hash) { return FRecent[Hash & (kRecentSlots - 1)]; }
  void Forget(TMap::iterator It);

  TLMFontFacts& FFacts;
  TMap FWords;
  std::vector<TSlot> FRecent;  // made at the first look-up: most style sheets measure nothing
  std::list<TMap::iterator> FUse;  // most recently used first
  std::vector<int32_t> FComposed;
  TStats FStats;
};

}  // namespace lectara
