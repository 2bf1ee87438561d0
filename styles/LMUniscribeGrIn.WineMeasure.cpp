// Measuring text under Wine through Uniscribe's lower-level calls with kept script caches and
// fallback fonts (see the header for why the results are those of Wine's analysis).
#include "styles/LMUniscribeGrIn.WineMeasure.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "foundation/LMProfile.h"
#include "styles/LMUniscribeGrIn.Wine.h"

namespace lectara {

namespace {

// Fallback faces of Wine's table; index 0 is "no fallback font" (the item stays in its font).
constexpr const wchar_t* kFaces[] = {
    L"",        L"Microsoft Sans Serif", L"Sylfaen",  L"Mangal",       L"Vrinda",
    L"Raavi",   L"Shruti",               L"Kalinga",  L"Latha",        L"Gautami",
    L"Tunga",   L"Kartika",              L"DaunPenh", L"SimSun",       L"Iskoola Pota",
    L"DokChampa", L"Nyala"};
enum : uint8_t { fnNone, fnSansSerif, fnSylfaen, fnMangal, fnVrinda, fnRaavi, fnShruti,
                 fnKalinga, fnLatha, fnGautami, fnTunga, fnKartika, fnDaunPenh, fnSimSun,
                 fnIskoolaPota, fnDokChampa, fnNyala };

// A character of each script the measurer follows, with the face Wine 8's table gives that
// script (its scriptInformation): the script's number is learnt from the library itself by
// itemizing the character, so that it is never guessed.
struct TScriptSample {
  wchar_t Char;
  uint8_t Face;  // index in kFaces
};
constexpr TScriptSample kSamples[] = {
    {L'a', fnSansSerif},     {L'1', fnSansSerif},     {L'#', fnSansSerif},
    {L'.', fnSansSerif},     {0x2212, fnSansSerif},   {L' ', fnNone},
    {0x0001, fnNone},        {0x0300, fnNone},        {0x2070, fnNone},
    {0x03B1, fnSansSerif},   {0x0410, fnSansSerif},   {0x0531, fnSylfaen},
    {0x10D0, fnSylfaen},     {0x05D0, fnSansSerif},   {0x20AA, fnSansSerif},
    {0x0628, fnSansSerif},   {0x0661, fnSansSerif},   {0x0E01, fnSansSerif},
    {0x0E51, fnSansSerif},   {0x0E3F, fnSansSerif},   {0x0915, fnMangal},
    {0x0967, fnMangal},      {0x0995, fnVrinda},      {0x09E7, fnVrinda},
    {0x09F2, fnVrinda},      {0x0A15, fnRaavi},       {0x0A67, fnRaavi},
    {0x0A95, fnShruti},      {0x0AE7, fnShruti},      {0x0AF1, fnShruti},
    {0x0B15, fnKalinga},     {0x0B67, fnKalinga},     {0x0B95, fnLatha},
    {0x0BE7, fnLatha},       {0x0C15, fnGautami},     {0x0C67, fnGautami},
    {0x0C95, fnTunga},       {0x0CE7, fnTunga},       {0x0D15, fnKartika},
    {0x0D67, fnKartika},     {0x1780, fnDaunPenh},    {0x17E1, fnDaunPenh},
    {0x4E2D, fnSimSun},      {0x3042, fnSimSun},      {0x30A2, fnSimSun},
    {0xAC00, fnNone},        {0x3001, fnNone},        {0x0D85, fnIskoolaPota},
    {0x0E81, fnDokChampa},   {0x0ED1, fnDokChampa},   {0x06F0, fnSansSerif},
    {0x1200, fnNyala}};

constexpr DWORD kAnalysisFlags = SSA_GLYPHS | SSA_FALLBACK;
// Fonts whose caches are kept.
constexpr size_t kMaxFonts = 16;
// Items of a text beyond which it goes to the analysis (which itemizes as far as it needs).
constexpr int kMaxItems = 255;
// A width no item writes: marks where ScriptGetLogicalWidths stopped writing.
constexpr int kUnwritten = INT_MIN;

bool FallbackRedirected() {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Uniscribe\\Fallback", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(key);
  return true;
}

bool AllBound() {
  return ScriptItemize && ScriptShape && ScriptPlace && ScriptGetCMap && ScriptCacheGetHeight &&
         ScriptFreeCache && ScriptGetLogicalWidths && ScriptGetProperties && ScriptStringAnalyse;
}

}  // namespace

TLMWineMeasurer::~TLMWineMeasurer() { Clear(); }

void TLMWineMeasurer::Release(TFont& F) {
  // Caches made by a library since released are dropped, never handed back to it.
  const bool live = UniscribeLoaded() && UniscribeGeneration() == FGeneration && ScriptFreeCache;
  for (TFallback& b : F.Fallbacks) {
    if (live && b.Cache) ScriptFreeCache(&b.Cache);
    if (b.Font) ::DeleteObject(b.Font);
  }
  F.Fallbacks.clear();
  if (live && F.Cache) ScriptFreeCache(&F.Cache);
  F.Cache = nullptr;
}

void TLMWineMeasurer::Clear() {
  for (TFont& f : FFonts) Release(f);
  FFonts.clear();
}

bool TLMWineMeasurer::Ready() {
  if (!UniscribeLoaded()) return false;
  if (FGeneration == UniscribeGeneration()) return FReady;
  Clear();
  FGeneration = UniscribeGeneration();
  FReady = false;
  FFaceOf.fill(0);
  FFallbackDraws.clear();
  if (WineVersion().empty() || !AllBound() || FallbackRedirected()) return false;
  if (ScriptGetProperties(&FProperties, &FPropertyCount) != S_OK || !FProperties) return false;
  // Characters of no script (unassigned ones) have no fallback face.
  FFaceOf[SCRIPT_UNDEFINED] = fnNone + 1;
  // A script with two samples of different faces is not followed.
  std::array<uint8_t, ScriptCount> conflict{};
  for (const TScriptSample& s : kSamples) {
    SCRIPT_ITEM items[3]{};
    int count = 0;
    SCRIPT_CONTROL control{};
    SCRIPT_STATE state{};
    if (ScriptItemize(&s.Char, 1, 2, &control, &state, items, &count) != S_OK || count != 1)
      continue;
    const size_t script = items[0].a.eScript;
    if (script >= static_cast<size_t>(FPropertyCount) || conflict[script]) continue;
    const uint8_t face = static_cast<uint8_t>(s.Face + 1);
    if (FFaceOf[script] != 0 && FFaceOf[script] != face) {
      FFaceOf[script] = 0;
      conflict[script] = 1;
      continue;
    }
    FFaceOf[script] = face;
  }
  FReady = true;
  return true;
}

bool TLMWineMeasurer::FallbackDraws(wchar_t C) {
  if (!Ready()) return false;
  if (FFallbackDraws.empty()) FFallbackDraws.assign(0x10000, 0);
  uint8_t& known = FFallbackDraws[C];
  if (known != 0) return known == 1;
  known = 2;
  SCRIPT_ITEM items[3]{};
  int count = 0;
  SCRIPT_CONTROL control{};
  SCRIPT_STATE state{};
  if (ScriptItemize(&C, 1, 2, &control, &state, items, &count) != S_OK || count != 1) return false;
  const size_t script = items[0].a.eScript;
  if (script >= static_cast<size_t>(FPropertyCount) || FFaceOf[script] <= fnNone + 1) return false;
  HDC dc = ::CreateCompatibleDC(nullptr);
  if (!dc) return false;
  LOGFONTW lf{};
  lf.lfHeight = -16;
  lf.lfCharSet = FProperties[script]->bCharSet;
  ::lstrcpynW(lf.lfFaceName, kFaces[FFaceOf[script] - 1], LF_FACESIZE);
  if (HFONT font = ::CreateFontIndirectW(&lf)) {
    HGDIOBJ old = ::SelectObject(dc, font);
    WORD glyph = 0xFFFF;
    if (::GetGlyphIndicesW(dc, &C, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR && glyph != 0xFFFF)
      known = 1;
    ::SelectObject(dc, old);
    ::DeleteObject(font);
  }
  ::DeleteDC(dc);
  return known == 1;
}

TLMWineMeasurer::TFont* TLMWineMeasurer::FontFor(const TLMFontKey& Key, HDC DC) {
  for (auto it = FFonts.begin(); it != FFonts.end(); ++it) {
    if (it->Key == Key) {
      if (it != FFonts.begin()) FFonts.splice(FFonts.begin(), FFonts, it);
      return &FFonts.front();
    }
    // Wine finds a cache by the LOGFONT alone: one kept for another device would measure
    // this one's text.
    if (std::memcmp(&it->Key.Font, &Key.Font, sizeof(Key.Font)) == 0) {
      Release(*it);
      FFonts.erase(it);
      break;
    }
  }
  if (FFonts.size() >= kMaxFonts) {
    Release(FFonts.back());
    FFonts.pop_back();
  }
  TFont& f = FFonts.emplace_front();
  f.Key = Key;
  // Without OpenType tables Wine's fallback test differs from its shaping's: not followed.
  f.Sfnt = ::GetFontData(DC, 0x64616568 /* 'head' */, 0, nullptr, 0) != GDI_ERROR;
  LONG height = 0;
  if (ScriptCacheGetHeight(DC, &f.Cache, &height) != S_OK) f.Sfnt = false;
  return &f;
}

TLMWineMeasurer::TFallback* TLMWineMeasurer::FallbackFor(TFont& F, int Script) {
  const BYTE charset = FProperties[Script]->bCharSet;
  const int face = FFaceOf[static_cast<size_t>(Script)] - 1;
  for (TFallback& b : F.Fallbacks)
    if (b.Charset == charset && b.Face == face) return b.Font ? &b : nullptr;
  TFallback& b = F.Fallbacks.emplace_back();
  b.Charset = charset;
  b.Face = face;
  // As Wine builds it: the font's LOGFONT, the script's character set, the face copied over
  // the start of the old name.
  LOGFONTW lf = F.Key.Font;
  lf.lfCharSet = charset;
  ::lstrcpynW(lf.lfFaceName, kFaces[face], LF_FACESIZE);
  b.Font = ::CreateFontIndirectW(&lf);
  return b.Font ? &b : nullptr;
}

bool TLMWineMeasurer::Compute(TFont& F, HDC DC, const wchar_t* Str, int Length,
                              std::vector<int32_t>& Widths, TSize& Size) {
  FItems.resize(kMaxItems + 1);
  int count = 0;
  SCRIPT_CONTROL control{};
  SCRIPT_STATE state{};
  if (ScriptItemize(Str, Length, kMaxItems, &control, &state, FItems.data(), &count) != S_OK ||
      count <= 0)
    return false;
  for (int i = 0; i < count; ++i) {
    const size_t script = FItems[static_cast<size_t>(i)].a.eScript;
    if (script >= static_cast<size_t>(FPropertyCount) || F.States[script] == ssRefused)
      return false;
  }
  // Room for the widths an item writes past its end.
  Widths.assign(static_cast<size_t>(Length) * 2 + 16, 0);
  size_t next = 0;
  int64_t width = 0;
  LONG height = 0;
  for (int i = 0; i < count; ++i) {
    SCRIPT_ANALYSIS a = FItems[static_cast<size_t>(i)].a;
    const int pos = FItems[static_cast<size_t>(i)].iCharPos;
    const int chars = FItems[static_cast<size_t>(i) + 1].iCharPos - pos;
    if (chars <= 0 || pos < 0 || pos + chars > Length) return false;
    const auto maxGlyphs = static_cast<int>(1.5 * chars + 16);
    FGlyphs.resize(static_cast<size_t>(std::max(maxGlyphs, chars)));
    FClusters.resize(static_cast<size_t>(chars));
    FAttributes.resize(static_cast<size_t>(maxGlyphs));
    FAdvances.resize(static_cast<size_t>(maxGlyphs));
    FOffsets.resize(static_cast<size_t>(maxGlyphs));
    const wchar_t* text = Str + pos;
    SCRIPT_CACHE* cache = &F.Cache;
    HGDIOBJ restore = nullptr;
    int glyphs = 0;
    bool shaped = false;
    bool fallback = false;
    if (!a.fNoGlyphIndex) {
      if (ScriptGetCMap(DC, cache, text, chars, 0, FGlyphs.data()) != S_OK) {
        fallback = true;
      } else {
        SCRIPT_ANALYSIS shapedAs = a;
        const HRESULT hr = ScriptShape(DC, cache, text, chars, maxGlyphs, &shapedAs, FGlyphs.data(),
                                       FClusters.data(), FAttributes.data(), &glyphs);
        if (hr == USP_E_SCRIPT_NOT_IN_FONT) {
          fallback = true;
        } else if (hr != S_OK) {
          return false;
        } else {
          a = shapedAs;
          shaped = true;
        }
      }
    }
    if (fallback) {
      const size_t script = a.eScript;
      if (FFaceOf[script] == 0) return false;
      if (FFaceOf[script] > 1) {
        TFallback* b = FallbackFor(F, static_cast<int>(script));
        if (!b) return false;
        cache = &b->Cache;
        restore = ::SelectObject(DC, b->Font);
        if (!restore) return false;
      }
    }
    HRESULT hr = S_OK;
    if (!shaped) {
      // A fallback font without the script's required features gets no glyphs from Wine's
      // shaping, which then leaves the analysis's zeroed buffers as they are: one glyph 0 per
      // character, with zero attributes, in the clusters it has set already; the analysis
      // places them all the same.
      std::fill(FGlyphs.begin(), FGlyphs.end(), WORD{0});
      std::fill(FAttributes.begin(), FAttributes.end(), SCRIPT_VISATTR{});
      hr = ScriptShape(DC, cache, text, chars, maxGlyphs, &a, FGlyphs.data(), FClusters.data(),
                       FAttributes.data(), &glyphs);
      if (hr == USP_E_SCRIPT_NOT_IN_FONT) {
        std::fill(FGlyphs.begin(), FGlyphs.end(), WORD{0});
        glyphs = chars;
        hr = S_OK;
      }
    }
    ABC abc{};
    if (hr == S_OK)
      hr = ScriptPlace(DC, cache, FGlyphs.data(), glyphs, FAttributes.data(), &a, FAdvances.data(),
                       FOffsets.data(), &abc);
    LONG itemHeight = 0;
    if (hr == S_OK) hr = ScriptCacheGetHeight(DC, cache, &itemHeight);
    if (restore) ::SelectObject(DC, restore);
    if (hr != S_OK || glyphs <= 0 || glyphs > maxGlyphs) return false;
    FItemWidths.assign(static_cast<size_t>(chars) * 2 + 16, kUnwritten);
    ScriptGetLogicalWidths(&a, chars, glyphs, FAdvances.data(), FClusters.data(),
                           FAttributes.data(), FItemWidths.data());
    for (size_t k = 0; k < FItemWidths.size() && FItemWidths[k] != kUnwritten; ++k)
      if (next < Widths.size()) Widths[next++] = FItemWidths[k];
    for (int g = 0; g < glyphs; ++g) width += FAdvances[static_cast<size_t>(g)];
    height = std::max(height, itemHeight);
  }
  Widths.resize(static_cast<size_t>(Length));
  Size = TSize{static_cast<int32_t>(width), static_cast<int32_t>(height)};
  for (int i = 0; i < count; ++i) {
    const size_t script = FItems[static_cast<size_t>(i)].a.eScript;
    if (F.States[script] != ssNew) continue;
    if (!SameAsAnalysis(DC, Str, Length, Widths, Size)) {
      for (int k = 0; k < count; ++k) {
        TScriptState& s = F.States[FItems[static_cast<size_t>(k)].a.eScript];
        if (s == ssNew) s = ssRefused;
      }
      return false;
    }
    for (int k = 0; k < count; ++k) F.States[FItems[static_cast<size_t>(k)].a.eScript] = ssSame;
    break;
  }
  return true;
}

bool TLMWineMeasurer::SameAsAnalysis(HDC DC, const wchar_t* Str, int Length,
                                     const std::vector<int32_t>& Widths, const TSize& Size) {
  ++FCompared;
  profile::Count(profile::pcTextAnalysis);
  SCRIPT_STRING_ANALYSIS ssa = nullptr;
  const int glyphs = static_cast<int>(std::ceil(Length * 1.5 + 16));
  if (ScriptStringAnalyse(DC, Str, Length, glyphs, -1, kAnalysisFlags, -1, nullptr, nullptr,
                          nullptr, nullptr, nullptr, &ssa) != S_OK ||
      !ssa)
    return false;
  bool same = false;
  const SIZE* size = ScriptString_pSize(ssa);
  const int* out = ScriptString_pcOutChars(ssa);
  if (size && out && *out == Length && size->cx == Size.cx && size->cy == Size.cy) {
    std::vector<int32_t> widths(static_cast<size_t>(Length) * 2 + 16, 0);
    ScriptStringGetLogicalWidths(ssa, widths.data());
    same = std::equal(Widths.begin(), Widths.end(), widths.begin());
  }
  ScriptStringFree(&ssa);
  return same;
}

bool TLMWineMeasurer::Measure(const TLMFontKey& Key, HDC DC, const wchar_t* Str, int Length,
                              std::vector<int32_t>& Widths, TSize& Size) {
  if (!Enabled || !Str || Length <= 0 || !DC || !Ready()) return false;
  const profile::TProfileScope timed(profile::ppWineMeasure);
  // What the analysis itself would refuse goes its way.
  if (NeedsGdiForWineMarks(Str, Length)) return false;
  TFont* f = FontFor(Key, DC);
  if (!f || !f->Sfnt || !f->Cache) return false;
  if (!Compute(*f, DC, Str, Length, Widths, Size)) return false;
  ++FMeasured;
  profile::Count(profile::pcWineMeasure);
  return true;
}

void TLMWineMeasurer::TGlyphRun::Clear() {
  Items.clear();
  Glyphs.clear();
  Advances.clear();
  Offsets.clear();
}

bool TLMWineMeasurer::Itemize(const wchar_t* Str, int Length, std::vector<SCRIPT_ITEM>& Items,
                              int& Count) {
  Count = 0;
  if (!Enabled || !Str || Length <= 0 || !Ready()) return false;
  Items.resize(kMaxItems + 1);
  // Without control and state no embedding levels are resolved, which costs Wine more than the
  // rest of the itemizing: the same items as the analysis's for text without right-to-left
  // characters, whose levels are all even and then dropped.
  return ScriptItemize(Str, Length, kMaxItems, nullptr, nullptr, Items.data(), &Count) == S_OK &&
         Count > 0;
}

bool TLMWineMeasurer::DrawsPlainly(const TLMFontKey& Key, HDC DC, const SCRIPT_ITEM* Items,
                                   int Count) {
  if (!Ready()) return false;
  TFont* f = FontFor(Key, DC);
  if (!f || !f->Sfnt || !f->Cache) return false;
  for (int i = 0; i < Count; ++i) {
    const SCRIPT_ANALYSIS& a = Items[i].a;
    const size_t script = a.eScript;
    if (script >= static_cast<size_t>(FPropertyCount) || a.fRTL || a.fLayoutRTL ||
        a.fLogicalOrder || a.fNoGlyphIndex || a.s.uBidiLevel != 0 ||
        FProperties[script]->fComplex || FProperties[script]->fControl ||
        f->States[script] == ssRefused)
      return false;
  }
  return true;
}

bool TLMWineMeasurer::ShapeAlone(const TLMFontKey& Key, HDC DC, const SCRIPT_ANALYSIS& A,
                                 const wchar_t* Str, int Length, TShapedPiece& Out) {
  if (!Str || Length <= 0 || !DC || !Ready()) return false;
  TFont* f = FontFor(Key, DC);
  if (!f || !f->Sfnt || !f->Cache) return false;
  const profile::TProfileScope timed(profile::ppWineMeasure);
  const auto maxGlyphs = static_cast<int>(1.5 * Length + 16);
  FGlyphs.resize(static_cast<size_t>(std::max(maxGlyphs, Length)));
  FClusters.resize(static_cast<size_t>(Length));
  FAttributes.resize(static_cast<size_t>(maxGlyphs));
  FAdvances.resize(static_cast<size_t>(maxGlyphs));
  FOffsets.resize(static_cast<size_t>(maxGlyphs));
  // A character without a glyph sends the analysis's item to a fallback font.
  if (ScriptGetCMap(DC, &f->Cache, Str, Length, 0, FGlyphs.data()) != S_OK) return false;
  SCRIPT_ANALYSIS a = A;
  int glyphs = 0;
  if (ScriptShape(DC, &f->Cache, Str, Length, maxGlyphs, &a, FGlyphs.data(), FClusters.data(),
                  FAttributes.data(), &glyphs) != S_OK ||
      glyphs <= 0 || glyphs > maxGlyphs || std::memcmp(&a, &A, sizeof a) != 0)
    return false;
  // Left to right: the first character starts the first glyph, and clusters never go back.
  if (FClusters[0] != 0) return false;
  for (int c = 1; c < Length; ++c)
    if (FClusters[static_cast<size_t>(c)] < FClusters[static_cast<size_t>(c) - 1]) return false;
  ABC abc{};
  if (ScriptPlace(DC, &f->Cache, FGlyphs.data(), glyphs, FAttributes.data(), &a,
                  FAdvances.data(), FOffsets.data(), &abc) != S_OK)
    return false;
  FItemWidths.assign(static_cast<size_t>(Length) * 2 + 16, kUnwritten);
  ScriptGetLogicalWidths(&a, Length, glyphs, FAdvances.data(), FClusters.data(),
                         FAttributes.data(), FItemWidths.data());
  const auto n = static_cast<size_t>(glyphs);
  Out.Glyphs.assign(FGlyphs.begin(), FGlyphs.begin() + n);
  Out.Advances.assign(FAdvances.begin(), FAdvances.begin() + n);
  Out.Offsets.assign(FOffsets.begin(), FOffsets.begin() + n);
  Out.Widths.assign(FItemWidths.begin(), FItemWidths.begin() + Length);
  return std::none_of(Out.Widths.begin(), Out.Widths.end(),
                      [](int32_t w) { return w == kUnwritten; });
}

bool TLMWineMeasurer::Draw(const TLMFontKey& Key, HDC DC, int X, int Y, const TGlyphRun& Run) {
  if (Run.Items.empty() || !DC || !ScriptTextOut || !Ready()) return false;
  TFont* f = FontFor(Key, DC);
  if (!f || !f->Sfnt || !f->Cache) return false;
  for (const TGlyphRun::TItem& item : Run.Items) {
    const auto first = static_cast<size_t>(item.First);
    // ScriptStringOut hands on a rectangle of which only the left is set: metafiles record it.
    const RECT bounds{X + item.X, 0, 0, 0};
    const HRESULT hr = ScriptTextOut(DC, &f->Cache, X + item.X, Y, 0, &bounds, &item.Analysis,
                                     nullptr, 0, Run.Glyphs.data() + first, item.Count,
                                     Run.Advances.data() + first, nullptr,
                                     Run.Offsets.data() + first);
    // As ScriptStringOut, the first failure ends the drawing.
    if (FAILED(hr)) return &item != &Run.Items.front();
  }
  return true;
}

}  // namespace lectara
