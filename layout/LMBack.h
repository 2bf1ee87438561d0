// The background of a document area: a picture placed by a background style over the colour
// the caller gives. So far what documents keep and ask of it; its painting comes with layout.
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

class TLMBackground : public TObject {
 public:
  enum class TImageKind : uint8_t { NoImage, EmptyBitmap };
  // With EmptyBitmap, Image starts as an empty bitmap (for readers to load into).
  explicit TLMBackground(TImageKind image = TImageKind::NoImage);
  TLMBackground(const TLMBackground&) = delete;
  TLMBackground& operator=(const TLMBackground&) = delete;
  ~TLMBackground() override;

  TBackgroundStyle Style = bsNoBitmap;

  // The picture, owned; nullptr when there is none.
  TGraphic* GetImage() const { return FImage.get(); }
  void SetImage(std::unique_ptr<TGraphic> image) { FImage = std::move(image); }
  // Image as a bitmap; nullptr when there is none or it is of another class.
  TBitmap* GetBitmap() const { return dynamic_cast<TBitmap*>(FImage.get()); }
  void FreeImage() { FImage.reset(); }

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

 private:
  std::unique_ptr<TGraphic> FImage;
};

}  // namespace lectara
