// The layout of a text that Wine's analysis must not take, made from Uniscribe's lower-level
// calls in the canvas's reading order (see the header for why).
#include "styles/LMUniscribeGrIn.MarkText.h"

#include <algorithm>

namespace lectara {

namespace {

// A script cache of one layout, freed with it.
class TLayoutCache {
 public:
  TLayoutCache() = default;
  TLayoutCache(const TLayoutCache&) = delete;
  TLayoutCache& operator=(const TLayoutCache&) = delete;
  ~TLayoutCache() {
    if (FCache && ScriptFreeCache) ScriptFreeCache(&FCache);
  }
  SCRIPT_CACHE* Get() { return &FCache; }

 private:
  SCRIPT_CACHE FCache = nullptr;
};

}  // namespace

bool TLMMarkTextLayout::Available() {
  return ScriptItemize && ScriptShape && ScriptLayout && ScriptCPtoX && ScriptGetLogicalWidths &&
         ScriptFreeCache;
}

void TLMMarkTextLayout::Clear() {
  FItems.clear();
  FGlyphs.clear();
  FAdvances.clear();
  FClusters.clear();
  FWidths.clear();
  FLeading.clear();
  FTrailing.clear();
  FWidth = 0;
}

bool TLMMarkTextLayout::Make(HDC DC, const wchar_t* Str, int Length, bool RightToLeft) {
  Clear();
  const auto fail = [this] {
    Clear();
    return false;
  };
  if (!Available() || !DC || !Str || Length <= 0) return false;
  const auto length = static_cast<size_t>(Length);
  // An item holds a character at least; one more entry marks the end.
  std::vector<SCRIPT_ITEM> items(length + 2);
  SCRIPT_CONTROL control{};
  SCRIPT_STATE state{};
  state.uBidiLevel = RightToLeft ? 1 : 0;
  int count = 0;
  if (ScriptItemize(Str, Length, Length + 1, &control, &state, items.data(), &count) != S_OK ||
      count <= 0 || count > Length)
    return false;
  std::vector<BYTE> levels(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) levels[static_cast<size_t>(i)] = items[i].a.s.uBidiLevel;
  std::vector<int> visualToLogical(static_cast<size_t>(count), -1);
  if (ScriptLayout(count, levels.data(), visualToLogical.data(), nullptr) != S_OK) return fail();

  TLayoutCache cache;
  FClusters.assign(length, 0);
  FWidths.assign(length, 0);
  FLeading.assign(length, 0);
  FTrailing.assign(length, 0);
  std::vector<SCRIPT_VISATTR> attributes;
  std::vector<ABC> abc;
  std::vector<int> widths;
  for (int v = 0; v < count; ++v) {
    const int i = visualToLogical[static_cast<size_t>(v)];
    if (i < 0 || i >= count) return fail();
    TItem item;
    item.Analysis = items[i].a;
    item.FirstChar = items[i].iCharPos;
    item.CharCount = items[i + 1].iCharPos - item.FirstChar;
    if (item.FirstChar < 0 || item.CharCount <= 0 || item.FirstChar + item.CharCount > Length)
      return fail();
    item.FirstGlyph = static_cast<int>(FGlyphs.size());
    item.X = FWidth;
    const wchar_t* chars = Str + item.FirstChar;
    WORD* clusters = FClusters.data() + item.FirstChar;
    // As the analysis does: a buffer of 1.5 glyphs a character and 16 more, grown when the
    // shaping asks for more; a script the font lacks is shaped as no script, in its glyphs.
    int room = item.CharCount * 3 / 2 + 16;
    HRESULT hr;
    for (;;) {
      FGlyphs.resize(static_cast<size_t>(item.FirstGlyph + room));
      attributes.resize(static_cast<size_t>(room));
      hr = ScriptShape(DC, cache.Get(), chars, item.CharCount, room, &item.Analysis,
                       FGlyphs.data() + item.FirstGlyph, clusters, attributes.data(),
                       &item.GlyphCount);
      if (hr == USP_E_SCRIPT_NOT_IN_FONT && item.Analysis.eScript != SCRIPT_UNDEFINED) {
        item.Analysis.eScript = SCRIPT_UNDEFINED;
      } else if (hr == E_OUTOFMEMORY && room < 4 * item.CharCount + 64) {
        room *= 2;
      } else {
        break;
      }
    }
    if (hr != S_OK || item.GlyphCount <= 0 || item.GlyphCount > room) return fail();
    FGlyphs.resize(static_cast<size_t>(item.FirstGlyph + item.GlyphCount));
    // The font's own advances, as Wine's GDI draws the glyphs it shaped.
    abc.resize(static_cast<size_t>(item.GlyphCount));
    if (!::GetCharABCWidthsI(DC, 0, static_cast<UINT>(item.GlyphCount),
                             FGlyphs.data() + item.FirstGlyph, abc.data()))
      return fail();
    for (const ABC& a : abc) {
      FAdvances.push_back(a.abcA + static_cast<int>(a.abcB) + a.abcC);
      FWidth += FAdvances.back();
    }
    const int* advances = FAdvances.data() + item.FirstGlyph;
    // Room for a right-to-left cluster counted past the item's end, as Wine writes it.
    widths.assign(static_cast<size_t>(item.CharCount) * 2 + 16, 0);
    if (ScriptGetLogicalWidths(&item.Analysis, item.CharCount, item.GlyphCount, advances, clusters,
                               attributes.data(), widths.data()) != S_OK)
      return fail();
    for (int c = 0; c < item.CharCount; ++c) {
      const auto at = static_cast<size_t>(item.FirstChar + c);
      FWidths[at] = widths[static_cast<size_t>(c)];
      int leading = 0, trailing = 0;
      if (ScriptCPtoX(c, FALSE, item.CharCount, item.GlyphCount, clusters, attributes.data(),
                      advances, &item.Analysis, &leading) != S_OK ||
          ScriptCPtoX(c, TRUE, item.CharCount, item.GlyphCount, clusters, attributes.data(),
                      advances, &item.Analysis, &trailing) != S_OK)
        return fail();
      FLeading[at] = item.X + leading;
      FTrailing[at] = item.X + trailing;
    }
    FItems.push_back(item);
  }
  return true;
}

void TLMMarkTextLayout::Draw(HDC DC, int X, int Y, UINT Options, const int32_t* Widths) const {
  int32_t x = X;
  std::vector<int> advances;
  for (const TItem& item : FItems) {
    const auto first = static_cast<size_t>(item.FirstGlyph);
    advances.assign(FAdvances.begin() + static_cast<std::ptrdiff_t>(first),
                    FAdvances.begin() + static_cast<std::ptrdiff_t>(first) + item.GlyphCount);
    // What a character gained or lost goes to the first glyph of its cluster.
    if (Widths)
      for (int c = item.FirstChar; c < item.FirstChar + item.CharCount; ++c) {
        const WORD g = FClusters[static_cast<size_t>(c)];
        if (g < advances.size())
          advances[g] += Widths[static_cast<size_t>(c)] - FWidths[static_cast<size_t>(c)];
      }
    ::ExtTextOutW(DC, x, Y, Options | ETO_GLYPH_INDEX, nullptr,
                  reinterpret_cast<const wchar_t*>(FGlyphs.data() + first),
                  static_cast<UINT>(item.GlyphCount), advances.data());
    for (int a : advances) x += a;
  }
}

}  // namespace lectara
