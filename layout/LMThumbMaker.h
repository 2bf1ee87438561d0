// Thumbnails: resampled 24-bit copies of pictures at the size they are shown, made once instead
// of letting the device stretch the picture at every paint.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/LMItem.Picture.h"
#include "platform/Graphics.h"

namespace lectara {

// One contributor of a destination position: a source pixel index along one axis and its
// weight.
struct TWeightedPixel {
  int32_t Pixel;
  float Weight;
};

// Contributors of each destination position of one axis (the used count is the entry's size).
using TWPMatrix = std::vector<std::vector<TWeightedPixel>>;

// Contributors of DstCount positions resampled from SrcCount source positions with the
// Mitchell-Netravali filter of that radius (source pixels; 2 is used). Single precision, so
// that every build computes the same weights. A one-pixel destination from a longer source
// samples the source's centre.
TWPMatrix ResampleContributors(int32_t SrcCount, int32_t DstCount, int32_t Radius);

// Makes the thumbnails of the classes it allows (exact classes, not their descendants), at
// most MaxThumbnailSize pixels on the longer side.
class TLMResamplingThumbnailMaker : public TLMThumbnailMaker {
 public:
  // Bitmaps, JPEG and WIC images get thumbnails from the start.
  TLMResamplingThumbnailMaker();

  // The longest side a thumbnail may have.
  int32_t MaxThumbnailSize = 3000;
  // The largest 24-bit copy of a source picture (bytes) that is made for resampling; a larger
  // picture gets no thumbnail and the device stretches it.
  int64_t MaxSourceBytes = int64_t(256) << 20;

  void AllowThumbnailsFor(TClass Cls);
  void DisallowThumbnailsFor(TClass Cls);
  bool IsAllowedFor(TClass Cls) const override;
  // Fits the pair into MaxThumbnailSize, keeping the proportions; neither side drops below 1.
  void AdjustThumbnailSize(int32_t& Width, int32_t& Height) override;
  // A new 24-bit bitmap of Gr at (about) Width x Height, or nullptr when the picture gets no
  // thumbnail: a class not allowed, an empty picture or request, a transparent bitmap, the
  // picture's own size, enlarging an oversized picture to an oversized size, a source above
  // MaxSourceBytes, or a failure while converting or resampling.
  std::unique_ptr<TBitmap> MakeThumbnail(TGraphic& Gr, int32_t Width, int32_t Height) override;

 private:
  std::vector<TClass> FClassList;
};

// Fills Dst (24 bits per pixel, at its own size) with Src (24 bits per pixel) resampled: one
// horizontal pass into a bitmap of Dst's width and Src's height, then one vertical pass.
void ResampleBitmap(TBitmap& Src, TBitmap& Dst, int32_t Radius);

// The library's thumbnail maker, installed as the document layer's GlobalThumbnailMaker at
// start-up.
void CreateGlobalThumbnailMaker();
void FreeGlobalThumbnailMaker();

}  // namespace lectara
