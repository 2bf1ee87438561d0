// The font metrics cache of one formatting pass: for each text style a canvas with the style's
// font selected and that font's metrics, made on first use.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/LMClasses.h"
#include "foundation/LMFuncs.Draw.h"
#include "platform/Graphics.h"
#include "platform/Win32.h"
#include "styles/LMStyle.h"

namespace lectara {

class TLMGraphicInterface;

// The cached state of one text style. Lengths are pixels of the control (values measured on
// a scaled formatting canvas are unscaled) unless a field says otherwise.
class TLMFontInfoCacheItem : public TObject {
 public:
  TLMBiDiMode LastBiDiMode = lmbdUnspecified;  // paragraph direction last applied to Canvas
  TCanvas* Canvas = nullptr;                   // own canvas (fast) or the formatting canvas
  TEXTMETRICW TextMetric{};
  TLMExtraFontInfo ExtraFontInfo{0};  // ScriptHeight: the sub/superscript font's height
  TFontInfo* FontInfo = nullptr;      // the text style (the fallback style for a bad number)
  int32_t VerticalOffset = 0;         // baseline shift, positive up
  int32_t EmptyLineHeight = 0;        // height of "-"
  int32_t AverageCharWidth = 0;       // width of "X", formatting-canvas units
  int32_t HyphenWidth = 0;            // width of "-"
  int32_t HyphenWidthFC = 0;          // width of "-", formatting-canvas units
  TLMDocRotation Rotation = lmrotNone;
};

// One slot per text style (nullptr until first use), owned; FInvalidItem serves every style
// number outside the style sheet.
class TLMFontInfoCache : public TLMList {
 public:
  // ACanvas: the formatting canvas; ADrawCanvas: the control's. The cache measures scaled
  // when they differ. AData is the document data that may destroy the cache.
  TLMFontInfoCache(TObject* AData, TLMStyle* ALMStyle, TCanvas* ACanvas, TCanvas* ADrawCanvas,
                   bool ACanUseCustomPPI);
  ~TLMFontInfoCache() override;

  void Clear() override;
  // The item of text style Index, ready to measure with.
  virtual TLMFontInfoCacheItem* GetItems(int Index);

  TCanvas* FCanvas;
  TCanvas* FDrawCanvas;
  TLMStyle* FLMStyle;
  bool FCanUseCustomPPI;
  TObject* FOwner;
  std::unique_ptr<TLMFontInfoCacheItem> FInvalidItem;
  // Set by the caller before each request.
  TLMBiDiMode CurParaBiDiMode = lmbdUnspecified;
  bool IgnoreParaBiDiMode = false;  // kept for callers; the cache does not read it
  int LastTextStyle = -1;           // the style selected into the formatting canvas
  TLMDocRotation Rotation = lmrotNone;

  bool IsScaled() const { return FCanvas != FDrawCanvas; }

 protected:
  virtual TLMGraphicInterface& GetGraphicInterface();
  // Grows the slots for styles added to the sheet since; then the existing item (the slot's,
  // or the invalid one for a number outside), nullptr when none is made yet.
  TLMFontInfoCacheItem* FindItem(int Index, bool& Invalid);
  void StoreItem(int Index, bool Invalid, std::unique_ptr<TLMFontInfoCacheItem> Item);
  void ApplyFont(TCanvas& Canvas, int Index, bool IgnoreSubSuperScript);
  // Sub/superscript size and offset, the text metrics and the sizes of "-" and "X".
  void TakeMetrics(TLMFontInfoCacheItem& Item, int Index);
};

// Each text style gets a canvas of its own, its font kept selected.
class TLMFontInfoCacheFast : public TLMFontInfoCache {
 public:
  using TLMFontInfoCache::TLMFontInfoCache;
  ~TLMFontInfoCacheFast() override;

  // Destroys the item canvases first.
  void Clear() override;
  TLMFontInfoCacheItem* GetItems(int Index) override;
};

// All styles share the formatting canvas; the font is selected again only when the style
// asked for differs from LastTextStyle or the paragraph direction changed.
class TLMFontInfoCacheLowResource : public TLMFontInfoCache {
 public:
  using TLMFontInfoCache::TLMFontInfoCache;

  TLMFontInfoCacheItem* GetItems(int Index) override;
};

// The cache a root document makes: the fast variant when formatting is asked to be fast and
// Windows is of the NT family, the low-resource one otherwise.
std::unique_ptr<TLMFontInfoCache> NewFontInfoCache(TObject* AData, TLMStyle* ALMStyle,
                                                   TCanvas* AFormatCanvas, TCanvas* ADrawCanvas,
                                                   bool ACanUseCustomPPI, bool AFastFormatting);

}  // namespace lectara
