// The measuring caches of the Uniscribe graphic interface: the last analysis and the widths
// of words per font, each answering only where a new analysis provably gives the same widths.
//
// A part has the widths it has inside the whole when nothing shapes across its cuts: no
// character of the text needs complex shaping, the font has every glyph (no fallback font
// for a run), no glyph spans a cut, and the characters on each side of a cut, analysed in
// pairs, neither kern nor join. A part of the last analysis also starts with a letter or
// digit, so that its runs of script are those of the whole.
//
// Fallback is followed for the scripts that need no complex shaping (Greek, Cyrillic, Han,
// kana): the analysis draws a run of script that the font lacks in the font it takes
// for that script and this font, so a text whose fallback scripts are each wholly missing or
// wholly present has the widths of its words as they were learnt, the pair test at each cut
// telling where a neighbour's run of script took a character into another font.
#include "styles/LMUniscribeGrIn.Cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/LMProfile.h"
#include "foundation/LMUni.LineBreak.h"
#include "foundation/LMUni.h"
#include "styles/LMUniscribeGrIn.WineMeasure.h"

namespace lectara {

uint8_t FallbackScriptOf(wchar_t C) {
  if (C < 0x0370) return 0;
  if (C <= 0x03FF || (C >= 0x1F00 && C <= 0x1FFF)) return fsGreek;
  if (C >= 0x0400 && C <= 0x052F) return fsCyrillic;
  if (C >= 0x3000 && C <= 0x303F) return fsCJKSymbol;
  if (C >= 0x3040 && C <= 0x309F) return fsHiragana;
  if (C >= 0x30A0 && C <= 0x30FF) return fsKatakana;
  if ((C >= 0x3400 && C <= 0x4DBF) || (C >= 0x4E00 && C <= 0x9FFF) || (C >= 0xF900 && C <= 0xFAFF))
    return fsHan;
  if (C >= 0xFF01 && C <= 0xFFEF) return fsCJKSymbol;
  return 0;
}

namespace {

constexpr DWORD kAnalysisFlags = SSA_GLYPHS | SSA_FALLBACK;
// Fonts whose facts are kept, and the facts (characters and pairs) kept over all of them:
// about 48 bytes each.
constexpr size_t kMaxFonts = 64;
constexpr size_t kMaxFacts = 32768;
// Longer words are not kept: they recur rarely, and a text of one huge word must not cost
// its length again per measurement.
constexpr size_t kMaxWordLength = 48;

bool IsSurrogate(wchar_t C) { return C >= 0xD800 && C <= 0xDFFF; }

// Characters a kept word never holds: those the measuring treats apart (invisible ones),
// controls, and the tab, which the formatting places itself.
bool Keepable(wchar_t C) { return C >= 0x20 && C != 0x7F && !IsInvisibleOnAnyWindows(C); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Font facts

bool TLMFontKey::operator==(const TLMFontKey& Other) const {
  return DpiX == Other.DpiX && DpiY == Other.DpiY && Technology == Other.Technology &&
         std::memcmp(&Font, &Other.Font, sizeof(Font)) == 0;
}

size_t TLMFontFacts::Entries() const {
  size_t n = 0;
  for (const TFacts& f : FFonts)
    n += f.Alone.Size() + f.Pairs.Size() + f.Noted.Size() + f.Missing.Size() + f.Plain.Size();
  return n;
}

// Over the bound the noted pairs go first, then the least recently used fonts; the font in use
// only when alone.
void TLMFontFacts::MakeRoom(TFacts& F) {
  if (Entries() >= kMaxFacts)
    for (TFacts& f : FFonts) f.Noted.Clear();
  while (Entries() >= kMaxFacts && FFonts.size() > 1 && &FFonts.back() != &F) FFonts.pop_back();
  if (Entries() >= kMaxFacts) {
    F.Alone.Clear();
    F.Pairs.Clear();
    F.Noted.Clear();
    F.Missing.Clear();
    F.Plain.Clear();
  }
}

TLMFontFacts::TFacts& TLMFontFacts::Get(const TLMFontKey& Key) {
  for (auto it = FFonts.begin(); it != FFonts.end(); ++it)
    if (it->Key == Key) {
      if (it != FFonts.begin()) FFonts.splice(FFonts.begin(), FFonts, it);
      return FFonts.front();
    }
  if (FFonts.size() >= kMaxFonts) FFonts.pop_back();
  FFonts.push_front(TFacts{});
  FFonts.front().Key = Key;
  FFonts.front().Id = FNextId++;
  return FFonts.front();
}

// Widths of a short text analysed on its own; false when it is not analysed into one glyph per
// character.
bool TLMFontFacts::AnalyseShort(TFacts& F, HDC DC, const wchar_t* S, int Length, int32_t* Widths) {
  profile::Count(profile::pcCheckAnalysis);
  if (FRoute) {
    TSize size;
    if (FRoute->Measure(F.Key, DC, S, Length, FRouteWidths, size)) {
      std::copy(FRouteWidths.begin(), FRouteWidths.end(), Widths);
      // Wine's order is its glyphs' (one per character, see the measurer).
      return true;
    }
  }
  SCRIPT_STRING_ANALYSIS ssa = nullptr;
  const HRESULT hr = ScriptStringAnalyse(DC, S, Length, Length * 2 + 16, -1, kAnalysisFlags, -1,
                                         nullptr, nullptr, nullptr, nullptr, nullptr, &ssa);
  if (hr != S_OK || !ssa) {
    if (ssa) ScriptStringFree(&ssa);
    return false;
  }
  bool ok = false;
  const int* out = ScriptString_pcOutChars(ssa);
  if (out && *out == Length) {
    // Wine writes widths and order past the characters on some right-to-left clusters.
    int32_t widths[2 * 2 + 16] = {};
    UINT order[2 * 2 + 16] = {0, 1};
    ScriptStringGetLogicalWidths(ssa, widths);
    std::copy(widths, widths + Length, Widths);
    ok = Length < 2 || (ScriptStringGetOrder(ssa, order) == S_OK && order[0] != order[1]);
  }
  ScriptStringFree(&ssa);
  return ok;
}

int32_t TLMFontFacts::WidthAlone(TFacts& F, HDC DC, wchar_t C) {
  if (const int32_t* found = F.Alone.Find(C)) return *found;
  int32_t w = -1;
  ++FChecks;
  if (!AnalyseShort(F, DC, &C, 1, &w)) w = -1;
  MakeRoom(F);
  F.Alone.Add(C, w);
  return w;
}

bool TLMFontFacts::CleanPair(TFacts& F, HDC DC, wchar_t A, wchar_t B) {
  const uint32_t pairKey = (uint32_t{A} << 16) | B;
  if (const bool* found = F.Pairs.Find(pairKey)) return *found;
  if (F.Noted.Contains(pairKey)) return true;
  const int32_t a = WidthAlone(F, DC, A);
  const int32_t b = WidthAlone(F, DC, B);
  const wchar_t pair[2] = {A, B};
  int32_t widths[2] = {-1, -1};
  bool clean = a >= 0 && b >= 0;
  if (clean) {
    ++FChecks;
    clean = AnalyseShort(F, DC, pair, 2, widths) && widths[0] == a && widths[1] == b;
  }
  MakeRoom(F);
  F.Pairs.Add(pairKey, clean);
  return clean;
}

void TLMFontFacts::NoteCleanPair(TFacts& F, wchar_t A, wchar_t B) {
  const uint32_t pairKey = (uint32_t{A} << 16) | B;
  if (F.Pairs.Contains(pairKey) || F.Noted.Contains(pairKey)) return;
  MakeRoom(F);
  F.Noted.Add(pairKey, true);
}

bool TLMFontFacts::IsMissing(TFacts& F, HDC DC, wchar_t C) {
  if (const bool* found = F.Missing.Find(C)) return *found;
  WORD glyph = 0;
  const bool missing =
      ::GetGlyphIndicesW(DC, &C, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR ||
      glyph == 0xFFFF;
  MakeRoom(F);
  F.Missing.Add(C, missing);
  return missing;
}

int32_t TLMFontFacts::PlainWidth(TFacts& F, HDC DC, wchar_t C) {
  if (const int32_t* found = F.Plain.Find(C)) return *found;
  int32_t w = -1;
  if (Keepable(C) && !IsSurrogate(C) && ScriptIsComplex &&
      ScriptIsComplex(&C, 1, SIC_COMPLEX) == S_FALSE && !IsMissing(F, DC, C))
    w = WidthAlone(F, DC, C);
  MakeRoom(F);
  F.Plain.Add(C, w);
  return w;
}

int TLMFontFacts::FallbackMask(TFacts& F, HDC DC, const wchar_t* Text, int Length,
                               const WORD* Glyphs) {
  // Text before the first fallback script is drawn in the font itself, without asking it.
  if (!Glyphs && std::all_of(Text, Text + Length, [](wchar_t c) { return c < 0x0370; }))
    return 0;
  int present = 0;
  int missing = 0;
  // Characters of no fallback script were found in the font when their words were learnt.
  const auto isMissing = [&](int i, uint8_t script) {
    return Glyphs ? Glyphs[i] == 0xFFFF : script != 0 && IsMissing(F, DC, Text[i]);
  };
  // Of the last character but a space; at the start, of the first that is not a symbol: a
  // symbol there goes with the text after it.
  bool lastMissing = false;
  for (int i = 0; i < Length; ++i) {
    const uint8_t script = FallbackScriptOf(Text[i]);
    if (Text[i] == L' ' || script == fsCJKSymbol) continue;
    lastMissing = isMissing(i, script);
    break;
  }
  for (int i = 0; i < Length; ++i) {
    const uint8_t script = FallbackScriptOf(Text[i]);
    const bool miss = isMissing(i, script);
    if (Glyphs && script != 0 && !IsSurrogate(Text[i])) {
      MakeRoom(F);
      F.Missing.Add(Text[i], miss);
    }
    if (Text[i] == L' ' && !miss) continue;
    if (!miss) {
      if (script != fsCJKSymbol) present |= script;
    } else if (script == 0 || (script == fsCJKSymbol && !lastMissing)) {
      return -1;
    } else {
      missing |= script;
    }
    lastMissing = miss;
  }
  if ((present & missing) != 0) return -1;
  if (missing != 0)
    for (int i = 0; i < Length; ++i)
      if (::IsCharAlphaNumericW(Text[i]) &&
          (Glyphs ? Glyphs[i] != 0xFFFF
                  : FallbackScriptOf(Text[i]) == 0 || !IsMissing(F, DC, Text[i])))
        return missing | fsInFont;
  return missing;
}

bool TLMFontFacts::CleanCut(TFacts& F, HDC DC, const wchar_t* Text, const int32_t* Widths,
                            int Length, int Pos) {
  const wchar_t before = Text[Pos - 1];
  const wchar_t after = Text[Pos];
  if (IsSurrogate(before) || IsSurrogate(after)) return false;
  if (Widths[Pos - 1] != WidthAlone(F, DC, before) || Widths[Pos] != WidthAlone(F, DC, after))
    return false;
  if (!CleanPair(F, DC, before, after)) return false;
  if (Pos >= 2 && !CleanPair(F, DC, Text[Pos - 2], before)) return false;
  if (Pos + 1 < Length && !CleanPair(F, DC, after, Text[Pos + 1])) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The last analysis

bool TLMAnalysisCache::MakeKey(HDC DC, bool RightToLeftReading, TKey& Key) {
  if (!DC || RightToLeftReading || !ScriptIsComplex) return false;
  if (::GetMapMode(DC) != MM_TEXT || ::GetGraphicsMode(DC) != GM_COMPATIBLE) return false;
  HGDIOBJ font = ::GetCurrentObject(DC, OBJ_FONT);
  Key = TKey{};
  if (!font || ::GetObjectW(font, sizeof(Key.Font.Font), &Key.Font.Font) != sizeof(Key.Font.Font))
    return false;
  Key.DC = DC;
  Key.Font.DpiX = ::GetDeviceCaps(DC, LOGPIXELSX);
  Key.Font.DpiY = ::GetDeviceCaps(DC, LOGPIXELSY);
  Key.Font.Technology = ::GetDeviceCaps(DC, TECHNOLOGY);
  return true;
}

bool TLMAnalysisCache::KeyOf(HDC DC, bool RightToLeftReading, TKey& Key) {
  if (!DC || RightToLeftReading || !ScriptIsComplex) return false;
  if (::GetMapMode(DC) != MM_TEXT || ::GetGraphicsMode(DC) != GM_COMPATIBLE) return false;
  HGDIOBJ font = ::GetCurrentObject(DC, OBJ_FONT);
  if (font && font == FLastKeyFont && DC == FLastKey.DC) {
    Key = FLastKey;
    return true;
  }
  if (!MakeKey(DC, false, Key)) return false;
  FLastKey = Key;
  FLastKeyFont = font;
  return true;
}

void TLMAnalysisCache::Clear() {
  FValid = false;
  FText.clear();
  FPtr = nullptr;
  FWidths.clear();
  FOrder.clear();
  FFallback = 0;
}

void TLMAnalysisCache::Store(const TKey& Key, HDC DC, const wchar_t* Str, int Length,
                             SCRIPT_STRING_ANALYSIS Analysis) {
  Clear();
  if (!Analysis || !Str || Length <= 0 || !ScriptIsComplex) return;
  const int* out = ScriptString_pcOutChars(Analysis);
  const SIZE* size = ScriptString_pSize(Analysis);
  if (!out || *out != Length || !size) return;
  if (ScriptIsComplex(Str, Length, SIC_COMPLEX) != S_FALSE) return;
  // Wine writes widths past the characters where a right-to-left cluster ends an item, and an
  // order entry per glyph.
  const auto room = static_cast<size_t>(Length) * 2 + 16;
  FWidths.assign(room, 0);
  FOrder.assign(room, 0);
  if (ScriptStringGetLogicalWidths(Analysis, FWidths.data()) != S_OK ||
      ScriptStringGetOrder(Analysis, FOrder.data()) != S_OK)
    return Clear();
  Keep(Key, DC, Str, Length, TSize{size->cx, size->cy});
}

void TLMAnalysisCache::StoreMeasured(const TKey& Key, HDC DC, const wchar_t* Str, int Length,
                                     const int32_t* Widths, TSize Size) {
  Clear();
  if (!Widths || !Str || Length <= 0 || !ScriptIsComplex) return;
  if (ScriptIsComplex(Str, Length, SIC_COMPLEX) != S_FALSE) return;
  const auto n = static_cast<size_t>(Length);
  FWidths.assign(Widths, Widths + n);
  FOrder.resize(n);
  for (size_t i = 0; i < n; ++i) FOrder[i] = static_cast<UINT>(i);
  Keep(Key, DC, Str, Length, Size);
}

void TLMAnalysisCache::Keep(const TKey& Key, HDC DC, const wchar_t* Str, int Length, TSize Size) {
  const auto n = static_cast<size_t>(Length);
  FWidths.resize(n);
  FOrder.resize(n);
  FGlyphs.resize(n);
  if (::GetGlyphIndicesW(DC, Str, Length, FGlyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) ==
      GDI_ERROR)
    return Clear();
  FFallback = FFacts.FallbackMask(FFacts.Get(Key.Font), DC, Str, Length, FGlyphs.data());
  if (FFallback < 0) return Clear();
  int64_t sum = 0;
  for (int32_t w : FWidths) sum += w;
  // The size of a part is taken as the sum of its widths: only where the whole's is so.
  if (sum != Size.cx) return Clear();
  FKey = Key;
  FText.assign(Str, n);
  FPtr = Str;
  FWidth = Size.cx;
  FHeight = Size.cy;
  FValid = true;
}

bool TLMAnalysisCache::CleanCut(TLMFontFacts::TFacts& F, HDC DC, int Pos) {
  if (FOrder[Pos - 1] == FOrder[Pos]) return false;
  return FFacts.CleanCut(F, DC, FText.data(), FWidths.data(), static_cast<int>(FText.size()), Pos);
}

bool TLMAnalysisCache::CleanBoundary(TLMFontFacts::TFacts& F, HDC DC, int Pos) {
  if (FOrder[Pos - 1] == FOrder[Pos]) return false;
  const wchar_t before = FText[Pos - 1];
  const wchar_t after = FText[Pos];
  return !IsSurrogate(before) && !IsSurrogate(after) && FFacts.CleanPair(F, DC, before, after);
}

bool TLMAnalysisCache::Find(const TKey& Key, HDC DC, const wchar_t* Str, int Length,
                            const int32_t*& Widths, TSize& Size) {
  if (!FValid || Length <= 0 || !Str || !(Key == FKey)) return false;
  // Compared as addresses: the text may lie anywhere.
  const auto start = reinterpret_cast<uintptr_t>(FPtr);
  const auto at = reinterpret_cast<uintptr_t>(Str);
  const size_t n = FText.size();
  if (at < start || (at - start) % sizeof(wchar_t) != 0) return false;
  const size_t offset = (at - start) / sizeof(wchar_t);
  const auto length = static_cast<size_t>(Length);
  if (offset > n || length > n - offset) return false;
  // The text may have changed in place since it was analysed.
  if (std::wmemcmp(FText.data() + offset, Str, length) != 0) return false;
  const size_t end = offset + length;
  if (offset == 0 && end == n) {
    Widths = FWidths.data();
    Size = TSize{FWidth, FHeight};
    ++FHits;
    profile::Count(profile::pcAnalysisReused);
    return true;
  }
  if (!::IsCharAlphaNumericW(Str[0])) return false;
  // A digit or sign at the start of a part may have joined a fallback run before it.
  if (FFallback != 0 && !::IsCharAlphaW(Str[0])) return false;
  TLMFontFacts::TFacts& facts = FFacts.Get(Key.Font);
  // A part that needs fewer fallback fonts than the whole may be lower.
  int32_t height = FHeight;
  if (FFallback != 0) {
    const int part = FFacts.FallbackMask(facts, DC, Str, Length, nullptr);
    if (part != FFallback) height = part < 0 ? -1 : facts.Heights[static_cast<size_t>(part)];
    if (height < 0) return false;
  }
  if (offset > 0 && !CleanCut(facts, DC, static_cast<int>(offset))) return false;
  if (end < n && !CleanCut(facts, DC, static_cast<int>(end))) return false;
  int64_t sum = 0;
  for (size_t i = offset; i < end; ++i) sum += FWidths[i];
  Widths = FWidths.data() + offset;
  Size = TSize{static_cast<int32_t>(sum), height};
  ++FHits;
  profile::Count(profile::pcAnalysisReused);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Word widths

namespace {

// Written without spaces: words end at the line-break opportunities between such characters.
bool WrittenWithoutSpaces(wchar_t C) {
  const uint8_t script = FallbackScriptOf(C);
  return script == fsHan || script == fsHiragana || script == fsKatakana || script == fsCJKSymbol;
}

// The end of the piece of Text[0, Length) that starts at Pos: a space alone, or a word up to
// the next space or the next break opportunity inside text written without spaces.
int PieceEnd(const wchar_t* Text, int Pos, int Length) {
  int end = Pos + 1;
  if (Text[Pos] == L' ') return end;
  for (; end < Length && Text[end] != L' '; ++end)
    if (WrittenWithoutSpaces(Text[end - 1]) && WrittenWithoutSpaces(Text[end]) &&
        GetLineBreakAction(GetLineBreakClass(Text[end - 1]), GetLineBreakClass(Text[end])) ==
            lmlbDirect)
      break;
  return end;
}

}  // namespace

// In text that falls back, a word may start with a letter, or with a symbol the font lacks,
// which goes with the missing text around it (TLMFontFacts::FallbackMask); a digit or sign
// the font has may join a run of script before it and be drawn in that run's font. Elsewhere
// every run is drawn in the font itself.
bool TLMWordWidthCache::StartsFallbackWord(TLMFontFacts::TFacts& F, HDC DC,
                                           std::wstring_view Piece) {
  const wchar_t c = Piece[0];
  if (c == L' ' || ::IsCharAlphaW(c)) return true;
  return FallbackScriptOf(c) == fsCJKSymbol && FFacts.IsMissing(F, DC, c);
}

uint64_t TLMWordWidthCache::EntryBytes(size_t Length) {
  // The map node with its key and value, the list node, and the characters and widths
  // (strings of up to 7 characters hold them inside).
  constexpr uint64_t fixed = sizeof(TMap::value_type) + 32 + 24;
  return fixed + (Length > 7 ? Length * sizeof(wchar_t) + 2 : 0) + Length * sizeof(int32_t);
}

uint64_t TLMWordWidthCache::HashOf(uint32_t Font, std::wstring_view Word) {
  uint64_t h = 1469598103934665603ull ^ Font;
  for (wchar_t c : Word) h = (h ^ static_cast<uint16_t>(c)) * 1099511628211ull;
  h ^= h >> 29;
  return h | 1;
}

void TLMWordWidthCache::Forget(TMap::iterator It) {
  if (FRecent.empty()) return;
  TSlot& slot = SlotOf(HashOf(It->first.Font, It->first.Word));
  if (slot.Hash != 0 && slot.It == It) slot = TSlot{};
}

TLMWordWidthCache::TMap::iterator TLMWordWidthCache::FindExact(uint32_t Font,
                                                               std::wstring_view Word) {
  if (FRecent.empty()) FRecent.resize(kRecentSlots);
  const uint64_t h = HashOf(Font, Word);
  TSlot& slot = SlotOf(h);
  if (slot.Hash == h && slot.It->first.Font == Font && std::wstring_view(slot.It->first.Word) == Word)
    return slot.It;
  const TMap::iterator it = FWords.find(TWordView{Font, Word});
  if (it != FWords.end()) slot = TSlot{h, it};
  return it;
}

void TLMWordWidthCache::Clear() {
  FWords.clear();
  FRecent = {};
  FUse.clear();
  FStats.Words = 0;
  FStats.Bytes = 0;
}

void TLMWordWidthCache::Touch(TMap::iterator It) {
  if (It->second.Use != FUse.begin()) FUse.splice(FUse.begin(), FUse, It->second.Use);
}

void TLMWordWidthCache::Add(uint32_t Font, std::wstring_view Word, const int32_t* Widths) {
  const uint64_t bytes = EntryBytes(Word.size());
  if (bytes > CapBytes) return;
  while (!FUse.empty() && FStats.Bytes + bytes > CapBytes) {
    const TMap::iterator old = FUse.back();
    FStats.Bytes -= EntryBytes(old->first.Word.size());
    Forget(old);
    FWords.erase(old);
    FUse.pop_back();
    --FStats.Words;
    ++FStats.Evictions;
  }
  const auto [it, added] = FWords.emplace(TWordKey{Font, std::wstring(Word)}, TEntry{});
  if (!added) return Touch(it);
  it->second.Widths.assign(Widths, Widths + Word.size());
  FUse.push_front(it);
  it->second.Use = FUse.begin();
  FStats.Bytes += bytes;
  ++FStats.Words;
}

const int32_t* TLMWordWidthCache::Find(TLMFontFacts::TFacts& F, HDC DC, std::wstring_view Piece,
                                       bool Last) {
  if (const TMap::iterator exact = FindExact(F.Id, Piece); exact != FWords.end()) {
    Touch(exact);
    return exact->second.Widths.data();
  }
  // The start of a known word, cut where nothing shapes across: its widths are those the
  // word has there.
  if (!Last) return nullptr;
  const auto it = FWords.lower_bound(TWordView{F.Id, Piece});
  if (it == FWords.end() || it->first.Font != F.Id) return nullptr;
  const std::wstring& word = it->first.Word;
  if (word.size() <= Piece.size() || std::wstring_view(word).substr(0, Piece.size()) != Piece)
    return nullptr;
  if (!FFacts.CleanCut(F, DC, word.data(), it->second.Widths.data(), static_cast<int>(word.size()),
                       static_cast<int>(Piece.size())))
    return nullptr;
  Touch(it);
  return it->second.Widths.data();
}

const int32_t* TLMWordWidthCache::Compose(TLMFontFacts::TFacts& F, HDC DC,
                                          std::wstring_view Piece) {
  FComposed.resize(Piece.size());
  for (size_t i = 0; i < Piece.size(); ++i) {
    const int32_t w = FFacts.PlainWidth(F, DC, Piece[i]);
    if (w < 0 || (i > 0 && !FFacts.CleanPair(F, DC, Piece[i - 1], Piece[i]))) return nullptr;
    FComposed[i] = w;
  }
  return FComposed.data();
}

bool TLMWordWidthCache::Measure(const TLMFontKey& Key, HDC DC, const wchar_t* Str, int Length,
                                std::vector<int32_t>& Widths, int32_t& Height,
                                std::vector<TPiece>* Unknown) {
  if (Unknown) Unknown->clear();
  if (!Str || Length <= 0) return false;
  TLMFontFacts::TFacts& facts = FFacts.Get(Key);
  const int fallback = FFacts.FallbackMask(facts, DC, Str, Length, nullptr);
  if (fallback < 0 || facts.Heights[static_cast<size_t>(fallback)] < 0)
    return ++FStats.Misses, false;
  // Words a text of their own would teach: what Learn keeps from a text that needs no
  // fallback, where the analysis is its own.
  const auto learnable = [&](std::wstring_view Piece) {
    return fallback == 0 && Piece.size() <= kMaxWordLength &&
           std::all_of(Piece.begin(), Piece.end(), Keepable) &&
           ScriptIsComplex(Piece.data(), static_cast<int>(Piece.size()), SIC_COMPLEX) == S_FALSE;
  };
  const auto miss = [&] {
    if (Unknown) Unknown->clear();
    ++FStats.Misses;
    return false;
  };
  Widths.clear();
  int pos = 0;
  while (pos < Length) {
    const int end = PieceEnd(Str, pos, Length);
    const std::wstring_view piece(Str + pos, static_cast<size_t>(end - pos));
    if (fallback != 0 && !StartsFallbackWord(facts, DC, piece)) return miss();
    if (pos > 0 && !FFacts.CleanPair(facts, DC, Str[pos - 1], Str[pos])) return miss();
    const int32_t* w = Find(facts, DC, piece, end == Length);
    if (!w && fallback == 0) w = Compose(facts, DC, piece);
    if (!w) {
      if (!Unknown || !learnable(piece)) return miss();
      Unknown->push_back(TPiece{pos, end});
      Widths.resize(Widths.size() + piece.size());
    } else {
      Widths.insert(Widths.end(), w, w + piece.size());
    }
    pos = end;
  }
  if (Unknown && !Unknown->empty()) return ++FStats.Misses, false;
  Height = facts.Heights[static_cast<size_t>(fallback)];
  ++FStats.Hits;
  return true;
}

void TLMWordWidthCache::Learn(TLMAnalysisCache& Kept, HDC DC) {
  if (!Kept.Valid()) return;
  TLMFontFacts::TFacts& facts = FFacts.Get(Kept.Key().Font);
  // Heights must agree, as the widths do, for a text measured from words: fallback scripts
  // whose analyses disagree are never measured from words.
  int32_t& height = facts.Heights[static_cast<size_t>(Kept.Fallback())];
  if (height == -1) height = Kept.Height();
  if (height != Kept.Height()) {
    if (Kept.Fallback() != 0) height = -2;
    return;
  }
  const std::wstring& text = Kept.Text();
  const int32_t* widths = Kept.Widths().data();
  const int n = static_cast<int>(text.size());
  const bool fallback = Kept.Fallback() != 0;
  auto cleanEdge = [&](int a, int b) {
    // The outer characters have their own widths and none kerns or joins its neighbour
    // inside the word: what a cut beside the word needs of the word's side.
    if (FFacts.WidthAlone(facts, DC, text[a]) != widths[a] ||
        FFacts.WidthAlone(facts, DC, text[b - 1]) != widths[b - 1])
      return false;
    if (b - a >= 2 && (!FFacts.CleanPair(facts, DC, text[a], text[a + 1]) ||
                       !FFacts.CleanPair(facts, DC, text[b - 2], text[b - 1])))
      return false;
    return true;
  };
  if (fallback) {
    // Pairs of missing characters seen side by side with their own widths, on glyphs of their
    // own, need no analysis of their own: text in a fallback font is cut into a word per
    // character or two, and its pairs are too many to analyse one by one.
    const std::vector<UINT>& order = Kept.Order();
    for (int i = 1; i < n; ++i)
      if (order[i - 1] != order[i] && FallbackScriptOf(text[i - 1]) != 0 &&
          FallbackScriptOf(text[i]) != 0 && FFacts.IsMissing(facts, DC, text[i - 1]) &&
          FFacts.IsMissing(facts, DC, text[i]) &&
          FFacts.WidthAlone(facts, DC, text[i - 1]) == widths[i - 1] &&
          FFacts.WidthAlone(facts, DC, text[i]) == widths[i])
        FFacts.NoteCleanPair(facts, text[i - 1], text[i]);
  }
  int pos = 0;
  while (pos < n) {
    const int end = PieceEnd(text.data(), pos, n);
    const std::wstring_view piece(text.data() + pos, static_cast<size_t>(end - pos));
    const int a = pos;
    pos = end;
    if (piece.size() > kMaxWordLength) continue;
    if (fallback && !StartsFallbackWord(facts, DC, piece)) continue;
    if (!std::all_of(piece.begin(), piece.end(), Keepable)) continue;
    const auto found = FindExact(facts.Id, piece);
    if (found != FWords.end()) {
      Touch(found);
      continue;
    }
    if (fallback) {
      if (!cleanEdge(a, end)) continue;
      if (a > 0 && !Kept.CleanCut(facts, DC, a)) continue;
      if (end < n && !Kept.CleanCut(facts, DC, end)) continue;
    } else {
      // Kerning between two letters of a word ("Te" in "Tea") goes with the word wherever it
      // stands: only what crosses the word's ends must be clean, here and wherever it is used
      // (Measure tests the pair at each cut).
      if (a > 0 && !Kept.CleanBoundary(facts, DC, a)) continue;
      if (end < n && !Kept.CleanBoundary(facts, DC, end)) continue;
    }
    Add(facts.Id, piece, widths + a);
  }
}

}  // namespace lectara
