// The font metrics cache in its two variants.
#include "layout/LMFontCache.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/LMProfile.h"
#include "foundation/LMUni.h"
#include "platform/SysUtils.h"
#include "styles/LMFuncs.GraphicInterface.h"
#include "styles/LMGrIn.h"

namespace lectara {

namespace {

// Measures each text style on first use and hands the stored result back afterwards, either from a
// separate canvas per style or from the one shared formatting canvas. GetItems looks up the slot
// with FindItem, fills an empty one through StoreItem, makes sure the font is selected and calls
// TakeMetrics. Callers set CurParaBiDiMode and Rotation before asking: a new rotation causes fresh
// measuring, a new direction only touches the canvas.
constexpr int MappingModeAnisotropic = 8;

// Halves to the even neighbour.
int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

TLMFontInfoCache::TLMFontInfoCache(TObject* AData, TLMStyle* ALMStyle, TCanvas* ACanvas,
                                   TCanvas* ADrawCanvas, bool ACanUseCustomPPI)
    : FCanvas(ACanvas),
      FDrawCanvas(ADrawCanvas),
      FLMStyle(ALMStyle),
      FCanUseCustomPPI(ACanUseCustomPPI),
      FOwner(AData) {
  SetCount(FLMStyle->GetTextStyles().Count());
}

TLMFontInfoCache::~TLMFontInfoCache() { TLMFontInfoCache::Clear(); }

void TLMFontInfoCache::Clear() {
  TLMList::Clear();
  // The invalid item lives outside the list's slots, so clearing the list does not free it.
  FInvalidItem.reset();
}

TLMFontInfoCacheItem* TLMFontInfoCache::GetItems(int) { AbstractError(); }

TLMGraphicInterface& TLMFontInfoCache::GetGraphicInterface() {
  return FLMStyle->GetGraphicInterface();
}

TLMFontInfoCacheItem* TLMFontInfoCache::FindItem(int Index, bool& Invalid) {
  // Only styles that the sheet really has get a slot: with 5 slots and 7 styles, asking for style
  // 6 grows the list to 7, while style 7 stays outside and is served by FInvalidItem.
  if (Index >= Count() && Index < FLMStyle->GetTextStyles().Count()) SetCount(Index + 1);
  Invalid = Index < 0 || Index >= Count();
  if (Invalid) return FInvalidItem.get();
  return static_cast<TLMFontInfoCacheItem*>(Get(Index));
}

void TLMFontInfoCache::StoreItem(int Index, bool Invalid,
                                 std::unique_ptr<TLMFontInfoCacheItem> Item) {
  if (Invalid)
    FInvalidItem = std::move(Item);
  else
    Put(Index, Item.release());
}

void TLMFontInfoCache::ApplyFont(TCanvas& Canvas, int Index, bool IgnoreSubSuperScript) {
  FLMStyle->ApplyStyle(Canvas, Index, CurParaBiDiMode, FCanUseCustomPPI, FCanUseCustomPPI, nullptr,
                       IgnoreSubSuperScript, IsScaled());
}

// The style's font must already be selected on Item.Canvas, because for a style that is neither
// subscript nor superscript no font is applied here.
void TLMFontInfoCache::TakeMetrics(TLMFontInfoCacheItem& Item, int Index) {
  profile::Count(profile::pcFontCacheMetrics);
  TLMGraphicInterface& gi = GetGraphicInterface();
  TCanvas& canvas = *Item.Canvas;
  const bool scaled = IsScaled();
  const TLMSubSuperScriptType script = Item.FontInfo->GetSubSuperScriptType();
  // Computed afresh each time, so the VShift share below is never added twice.
  Item.VerticalOffset = 0;
  if (script != lmsssNormal) {
    // The size and offset of a subscript or superscript come from the metrics of the full-size
    // font, so that font is selected first. The second ApplyFont below switches to the reduced
    // font, which the remaining measurements must see.
    ApplyFont(canvas, Index, true);
    const std::vector<uint8_t> block = GetOutlineTextMetricsBlock(canvas, gi);
    int32_t height = 0;
    int32_t offset = 0;
    if (block.size() >= sizeof(OUTLINETEXTMETRICW)) {
      OUTLINETEXTMETRICW otm;
      std::memcpy(&otm, block.data(), sizeof(otm));
      if (script == lmsssSubscript) {
        height = otm.otmptSubscriptSize.y;
        // VerticalOffset is positive upwards, so the subscript's downward distance is negated.
        offset = -otm.otmptSubscriptOffset.y;
      } else {
        height = otm.otmptSuperscriptSize.y;
        offset = otm.otmptSuperscriptOffset.y;
        // A superscript never rises above the font's ascent.
        if (offset + height > otm.otmTextMetrics.tmAscent)
          offset = otm.otmTextMetrics.tmAscent - height;
      }
    } else {
      // Without outline metrics the values are estimated from the font height, which may be
      // negative, hence the abs calls. A height of -20 gives a script height of 13 and an offset
      // of -5 for a subscript or 9 for a superscript.
      const int32_t h = canvas.GetFont().GetHeight();
      height = std::abs(RoundEven(2.0 * h / 3.0));
      offset =
          script == lmsssSubscript ? -std::abs(RoundEven(h * 0.25)) : std::abs(RoundEven(h * 0.45));
    }
    Item.ExtraFontInfo.Height = UnscaleFromFormatCanvas(height, scaled);
    Item.VerticalOffset = UnscaleFromFormatCanvas(offset, scaled);
    ApplyFont(canvas, Index, false);
  }
  Item.TextMetric = TEXTMETRICW{};
  gi.GetTextMetrics(canvas, Item.TextMetric);
  const TSize hyphen = gi.TextSize(canvas, "-", 1, false, false);
  Item.HyphenWidth = hyphen.cx;
  // This copy stays in formatting-canvas units; HyphenWidth is converted below when the canvas is
  // scaled.
  Item.HyphenWidthFC = hyphen.cx;
  Item.EmptyLineHeight = hyphen.cy;
  Item.AverageCharWidth = gi.TextSize(canvas, "X", 1, false, false).cx;
  if (scaled) {
    TEXTMETRICW& tm = Item.TextMetric;
    tm.tmHeight = UnscaleFromFormatCanvas(tm.tmHeight, true);
    tm.tmAscent = UnscaleFromFormatCanvas(tm.tmAscent, true);
    Item.EmptyLineHeight = UnscaleFromFormatCanvas(Item.EmptyLineHeight, true);
    Item.HyphenWidth = UnscaleFromFormatCanvas(Item.HyphenWidth, true);
    // The descent is what remains of the converted line height, so rounding cannot make ascent and
    // descent differ from it in sum: a height of 20 with an ascent of 16 leaves 4.
    tm.tmDescent = Item.EmptyLineHeight - tm.tmAscent;
  }
  // The shift is a percentage of the text height and adds to any script offset, so both must be in
  // the same unscaled pixels by now. With a height of 20, a shift of 25 and an offset of -3, the
  // result is 2.
  Item.VerticalOffset += ::MulDiv(Item.TextMetric.tmHeight, Item.FontInfo->GetVShift(), 100);
  Item.Rotation = Rotation;
}

// ---- Fast ----

TLMFontInfoCacheFast::~TLMFontInfoCacheFast() { TLMFontInfoCacheFast::Clear(); }

void TLMFontInfoCacheFast::Clear() {
  TLMGraphicInterface& gi = GetGraphicInterface();
  for (int i = 0; i < Count(); ++i)
    if (auto* item = static_cast<TLMFontInfoCacheItem*>(Get(i))) {
      // The items hold plain pointers to their canvases, so these must be destroyed before the
      // base Clear frees the items.
      gi.DestroyCompatibleCanvas(item->Canvas);
      item->Canvas = nullptr;
    }
  if (FInvalidItem) {
    gi.DestroyCompatibleCanvas(FInvalidItem->Canvas);
    FInvalidItem->Canvas = nullptr;
  }
  TLMFontInfoCache::Clear();
}

TLMFontInfoCacheItem* TLMFontInfoCacheFast::GetItems(int Index) {
  TLMGraphicInterface& gi = GetGraphicInterface();
  bool invalid = false;
  TLMFontInfoCacheItem* item = FindItem(Index, invalid);
  const bool isNew = item == nullptr;
  std::unique_ptr<TLMFontInfoCacheItem> made;
  if (isNew) {
    made = std::make_unique<TLMFontInfoCacheItem>();
    item = made.get();
    item->Canvas = gi.CreateCompatibleCanvas(*FCanvas);
    // Stored at once, so that Clear frees the canvas if measuring fails.
    StoreItem(Index, invalid, std::move(made));
    // The item's canvas takes over the window and viewport extents, so that text measured on it
    // comes out in the same units as on the formatting canvas.
    if (IsScaled() && gi.GetMapMode(*FCanvas) == MappingModeAnisotropic) {
      TSize ext{};
      gi.SetMapMode(*item->Canvas, MappingModeAnisotropic);
      gi.GetWindowExtEx(*FCanvas, ext);
      gi.SetWindowExtEx(*item->Canvas, ext.cx, ext.cy, nullptr);
      gi.GetViewportExtEx(*FCanvas, ext);
      gi.SetViewportExtEx(*item->Canvas, ext.cx, ext.cy, nullptr);
    }
    item->FontInfo = FLMStyle->GetTextStyles().Items(Index);
    ApplyFont(*item->Canvas, Index, true);
    item->LastBiDiMode = CurParaBiDiMode;
  }
  if (isNew || item->Rotation != Rotation) {
    if (gi.IsAdvancedGraphicsMode(*FCanvas)) {
      XFORM xform{};
      gi.GetWorldTransform(*FCanvas, xform);
      // Windows accepts a world transform only in advanced graphics mode, so the mode is set
      // first. Both are set before TakeMetrics so that it measures under the current rotation.
      gi.SetGraphicsMode(*item->Canvas, true);
      gi.SetWorldTransform(*item->Canvas, xform);
    } else {
      gi.SetGraphicsMode(*item->Canvas, false);
    }
    TakeMetrics(*item, Index);
  }
  // A change of direction alone needs no new metrics; it is only applied to the item's canvas. A
  // new item skips this, having just recorded the current mode.
  if (item->LastBiDiMode != CurParaBiDiMode) {
    item->FontInfo->ApplyBiDiMode(*item->Canvas, CurParaBiDiMode, IsScaled(), gi);
    item->LastBiDiMode = CurParaBiDiMode;
  }
  return item;
}

// ---- Low resource ----

TLMFontInfoCacheItem* TLMFontInfoCacheLowResource::GetItems(int Index) {
  bool invalid = false;
  TLMFontInfoCacheItem* item = FindItem(Index, invalid);
  const bool isNew = item == nullptr;
  if (isNew) {
    auto made = std::make_unique<TLMFontInfoCacheItem>();
    item = made.get();
    item->Canvas = FCanvas;
    item->FontInfo = FLMStyle->GetTextStyles().Items(Index);
    StoreItem(Index, invalid, std::move(made));
  }
  // This runs before the early return below because the canvas is shared: even an item measured
  // long ago needs its font selected again if another style was in use since.
  if (Index != LastTextStyle || item->LastBiDiMode != CurParaBiDiMode) {
    item->LastBiDiMode = CurParaBiDiMode;
    ApplyFont(*FCanvas, Index, false);
  }
  if (!isNew && item->Rotation == Rotation) return item;
  TakeMetrics(*item, Index);
  return item;
}

std::unique_ptr<TLMFontInfoCache> NewFontInfoCache(TObject* AData, TLMStyle* ALMStyle,
                                                   TCanvas* AFormatCanvas, TCanvas* ADrawCanvas,
                                                   bool ACanUseCustomPPI, bool AFastFormatting) {
  if (AFastFormatting && WindowsIsNT)
    return std::make_unique<TLMFontInfoCacheFast>(AData, ALMStyle, AFormatCanvas, ADrawCanvas,
                                                  ACanUseCustomPPI);
  return std::make_unique<TLMFontInfoCacheLowResource>(AData, ALMStyle, AFormatCanvas, ADrawCanvas,
                                                       ACanUseCustomPPI);
}

}  // namespace lectara
