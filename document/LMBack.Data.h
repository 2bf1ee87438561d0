// The data of a document area's background: the style that places the picture and the picture
// itself, which the LMF reader and writer load and save. Painting it, its thumbnails and its
// palette copy belong to the layout's TLMBackground, built on this.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Graphics.h"

namespace lectara {

enum TBackgroundStyle : uint8_t {
  bsNoBitmap,
  bsStretched,
  bsTiled,
  bsTiledAndScrolled,
  bsCentered,
  bsTopLeft,
  bsTopRight,
  bsBottomLeft,
  bsBottomRight
};

// How tables and cells see a background style.
enum TLMItemBackgroundStyle : uint8_t { lmbsColor, lmbsStretched, lmbsTiled, lmbsCentered };

// The styles that leave part of the area uncovered, so the colour is filled under them.
constexpr bool IsColorFillStyle(TBackgroundStyle s) { return ((0x01F1u >> s) & 1) != 0; }
// The same without bsNoBitmap: one copy of the picture somewhere in the area.
constexpr bool IsPartialStyle(TBackgroundStyle s) { return ((0x01F0u >> s) & 1) != 0; }

class TLMBackgroundData : public TObject {
 public:
  enum class TImageKind : uint8_t { NoImage, EmptyBitmap };
  // With EmptyBitmap, Image starts as an empty bitmap (for readers to load into).
  explicit TLMBackgroundData(TImageKind image = TImageKind::NoImage);
  TLMBackgroundData(const TLMBackgroundData&) = delete;
  TLMBackgroundData& operator=(const TLMBackgroundData&) = delete;
  ~TLMBackgroundData() override;

  TBackgroundStyle Style = bsNoBitmap;

  // The picture, owned; nullptr when there is none. Setting it directly leaves whatever was
  // made from the old one (the layout's thumbnail or palette copy) as it is.
  TGraphic* GetImage() const { return FImage.get(); }
  void SetImage(std::unique_ptr<TGraphic> image) { FImage = std::move(image); }
  // Image as a bitmap; nullptr when there is none or it is of another class.
  TBitmap* GetBitmap() const { return dynamic_cast<TBitmap*>(FImage.get()); }

  TLMItemBackgroundStyle GetItemBackStyle() const;
  void SetItemBackStyle(TLMItemBackgroundStyle value);

  // No picture, or an empty one.
  bool EmptyImage() const { return !FImage || FImage->GetEmpty(); }
  // Nothing to draw but the colour: no picture style and no picture (another style with an
  // empty picture still counts as set).
  bool Empty() const { return Style == bsNoBitmap && EmptyImage(); }
  bool Visible() const { return Style != bsNoBitmap && !EmptyImage(); }
  // A picture that does not move with the document must be repainted whole on scrolling.
  bool ScrollRequiresFullRedraw() const {
    return !EmptyImage() && Style != bsNoBitmap && Style != bsTiledAndScrolled;
  }
  // Whether what lies behind the area shows through: a transparent picture, or one copy that
  // leaves the rest of the area uncovered.
  bool IsSemitransparent() const;

 protected:
  // Through the graphic handler when there is one, which knows transparency by picture kind.
  static bool IsTransparentGraphic(const TGraphic& g);

  std::unique_ptr<TGraphic> FImage;
};

}  // namespace lectara
