// The last string analysis of the Uniscribe graphic interface, kept so that measuring a part
// of the same text needs no new analysis where the part's widths are provably the same.
//
// A part has the widths it has inside the whole when nothing shapes across its cuts: no
// character of the text needs complex shaping, the font has every glyph (no fallback font
// for a run), no glyph spans a cut, and the characters on each side of a cut, analysed in
// pairs, neither kern nor join. A part also starts with a letter or digit, so that its runs
// of script are those of the whole.
#include "styles/LMUniscribeGrIn.Cache.h"

#include <cmath>
#include <cstring>

#include "foundation/LMProfile.h"

namespace lectara {

namespace {

constexpr DWORD kAnalysisFlags = SSA_GLYPHS | SSA_FALLBACK;
constexpr size_t kMaxFonts = 16;

bool IsSurrogate(wchar_t C) { return C >= 0xD800 && C <= 0xDFFF; }

// Widths and glyph order of a short text analysed on its own; false when it is not analysed
// into one glyph per character.
bool AnalyseShort(HDC DC, const wchar_t* S, int Length, int32_t* Widths) {
  profile::Count(profile::pcTextAnalysis);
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
    UINT order[2] = {0, 1};
    ScriptStringGetLogicalWidths(ssa, Widths);
    ok = Length < 2 || (ScriptStringGetOrder(ssa, order) == S_OK && order[0] != order[1]);
  }
  ScriptStringFree(&ssa);
  return ok;
}

}  // namespace

bool TLMAnalysisCache::TKey::operator==(const TKey& Other) const {
  return DC == Other.DC && DpiX == Other.DpiX && DpiY == Other.DpiY &&
         std::memcmp(&Font, &Other.Font, sizeof(Font)) == 0;
}

bool TLMAnalysisCache::MakeKey(HDC DC, bool RightToLeftReading, TKey& Key) {
  if (!DC || RightToLeftReading || !ScriptIsComplex) return false;
  if (::GetMapMode(DC) != MM_TEXT || ::GetGraphicsMode(DC) != GM_COMPATIBLE) return false;
  HGDIOBJ font = ::GetCurrentObject(DC, OBJ_FONT);
  Key = TKey{};
  if (!font || ::GetObjectW(font, sizeof(Key.Font), &Key.Font) != sizeof(Key.Font)) return false;
  Key.DC = DC;
  Key.DpiX = ::GetDeviceCaps(DC, LOGPIXELSX);
  Key.DpiY = ::GetDeviceCaps(DC, LOGPIXELSY);
  return true;
}

void TLMAnalysisCache::Clear() {
  FValid = false;
  FText.clear();
  FPtr = nullptr;
  FWidths.clear();
  FOrder.clear();
}

void TLMAnalysisCache::Store(const TKey& Key, HDC DC, const wchar_t* Str, int Length,
                             SCRIPT_STRING_ANALYSIS Analysis) {
  Clear();
  if (!Analysis || !Str || Length <= 0 || !ScriptIsComplex) return;
  const int* out = ScriptString_pcOutChars(Analysis);
  const SIZE* size = ScriptString_pSize(Analysis);
  if (!out || *out != Length || !size) return;
  if (ScriptIsComplex(Str, Length, SIC_COMPLEX) != S_FALSE) return;
  const auto n = static_cast<size_t>(Length);
  std::vector<WORD> glyphs(n);
  if (::GetGlyphIndicesW(DC, Str, Length, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
    return;
  for (WORD g : glyphs)
    if (g == 0xFFFF) return;
  FWidths.assign(n, 0);
  FOrder.assign(n, 0);
  if (ScriptStringGetLogicalWidths(Analysis, FWidths.data()) != S_OK ||
      ScriptStringGetOrder(Analysis, FOrder.data()) != S_OK)
    return Clear();
  int64_t sum = 0;
  for (int32_t w : FWidths) sum += w;
  // The size of a part is taken as the sum of its widths: only where the whole's is so.
  if (sum != size->cx) return Clear();
  FKey = Key;
  FText.assign(Str, n);
  FPtr = Str;
  FWidth = size->cx;
  FHeight = size->cy;
  FValid = true;
}

TLMAnalysisCache::TFontFacts& TLMAnalysisCache::Facts(const TKey& Key) {
  for (TFontFacts& f : FFacts)
    if (f.Key == Key) return f;
  if (FFacts.size() >= kMaxFonts) FFacts.clear();
  FFacts.push_back(TFontFacts{Key, {}, {}});
  return FFacts.back();
}

int32_t TLMAnalysisCache::WidthAlone(TFontFacts& F, HDC DC, wchar_t C) {
  const auto found = F.Alone.find(C);
  if (found != F.Alone.end()) return found->second;
  int32_t w = -1;
  if (!AnalyseShort(DC, &C, 1, &w)) w = -1;
  F.Alone.emplace(C, w);
  return w;
}

bool TLMAnalysisCache::CleanPair(TFontFacts& F, HDC DC, wchar_t A, wchar_t B) {
  const uint32_t pairKey = (uint32_t{A} << 16) | B;
  const auto found = F.Pairs.find(pairKey);
  if (found != F.Pairs.end()) return found->second;
  const int32_t a = WidthAlone(F, DC, A);
  const int32_t b = WidthAlone(F, DC, B);
  const wchar_t pair[2] = {A, B};
  int32_t widths[2] = {-1, -1};
  const bool clean =
      a >= 0 && b >= 0 && AnalyseShort(DC, pair, 2, widths) && widths[0] == a && widths[1] == b;
  F.Pairs.emplace(pairKey, clean);
  return clean;
}

bool TLMAnalysisCache::CleanCut(TFontFacts& F, HDC DC, int Pos) {
  const int n = static_cast<int>(FText.size());
  const wchar_t before = FText[Pos - 1];
  const wchar_t after = FText[Pos];
  if (IsSurrogate(before) || IsSurrogate(after)) return false;
  if (FOrder[Pos - 1] == FOrder[Pos]) return false;
  if (FWidths[Pos - 1] != WidthAlone(F, DC, before) || FWidths[Pos] != WidthAlone(F, DC, after))
    return false;
  if (!CleanPair(F, DC, before, after)) return false;
  if (Pos >= 2 && !CleanPair(F, DC, FText[Pos - 2], before)) return false;
  if (Pos + 1 < n && !CleanPair(F, DC, after, FText[Pos + 1])) return false;
  return true;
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
  TFontFacts& facts = Facts(Key);
  if (offset > 0 && !CleanCut(facts, DC, static_cast<int>(offset))) return false;
  if (end < n && !CleanCut(facts, DC, static_cast<int>(end))) return false;
  int64_t sum = 0;
  for (size_t i = offset; i < end; ++i) sum += FWidths[i];
  Widths = FWidths.data() + offset;
  Size = TSize{static_cast<int32_t>(sum), FHeight};
  ++FHits;
  profile::Count(profile::pcAnalysisReused);
  return true;
}

}  // namespace lectara
