// Thumbnails: the classes that get them, their size cap, and the two-pass resampling filter
// (Mitchell-Netravali, B = C = 1/3) over 24-bit pixels, in single precision.
#include "layout/LMThumbMaker.h"

#include <algorithm>
#include <cmath>

#include "platform/Imaging.h"

namespace lectara {

namespace {

std::unique_ptr<TLMResamplingThumbnailMaker> TheThumbnailMaker;

// The Mitchell-Netravali kernel with B = C = 1/3, radius 2.
double MitchellKernel(double x) {
  const double ax = std::fabs(x);
  if (ax < 1) return ((7 * ax - 12) * x * x + 16.0 / 3) / 6;
  if (ax < 2) return ((((-7.0 / 3) * ax + 12) * ax - 20) * ax + 32.0 / 3) / 6;
  return 0;
}

// The source index of filter tap J on an axis of Count pixels: mirrored about the first pixel
// (not repeated) before it and about the edge (last pixel repeated) after it; -1 drops it.
int32_t MirroredIndex(int64_t j, int32_t count) {
  if (j < 0) return -j < count ? static_cast<int32_t>(-j) : -1;
  if (j < count) return static_cast<int32_t>(j);
  const int64_t p = 2 * int64_t(count) - 1 - j;
  return p >= 0 ? static_cast<int32_t>(p) : -1;
}

uint8_t ClampChannel(float v) {
  if (v > 255) return 255;
  if (v < 0) return 0;
  return static_cast<uint8_t>(std::nearbyintf(v));
}

uint8_t* Row(TBitmap& bmp, int32_t y) { return static_cast<uint8_t*>(bmp.GetScanLine(y)); }

}  // namespace

TWPMatrix ResampleContributors(int32_t SrcCount, int32_t DstCount, int32_t Radius) {
  TWPMatrix result(static_cast<size_t>(std::max(DstCount, 0)));
  if (SrcCount <= 0 || DstCount <= 0) return result;
  // Every value is stored in single precision after being computed in double precision.
  const float s = SrcCount > 1 ? static_cast<float>((double(DstCount) - 1) / (double(SrcCount) - 1))
                               : static_cast<float>(double(DstCount) / SrcCount);
  const float f = double(s) >= 1e-20 ? static_cast<float>(1 / double(s))
                                     : static_cast<float>(double(SrcCount) / 2);
  if (DstCount == 1 && SrcCount > 1) {
    // The scale is 0 and the filter would give no weight at all: take the centre instead.
    if (SrcCount % 2 == 1)
      result[0].push_back({SrcCount / 2, 1.0f});
    else
      result[0] = {{SrcCount / 2 - 1, 0.5f}, {SrcCount / 2, 0.5f}};
    return result;
  }
  const bool shrinking = s < 1;
  const float h = shrinking ? static_cast<float>(double(f) * Radius) : static_cast<float>(Radius);
  for (int32_t i = 0; i < DstCount; ++i) {
    std::vector<TWeightedPixel>& list = result[static_cast<size_t>(i)];
    list.reserve(static_cast<size_t>(std::trunc(2 * double(h) + 1)));
    const float c = static_cast<float>(double(i) * double(f));
    const auto first = static_cast<int64_t>(std::floor(double(c) - double(h)));
    const auto last = static_cast<int64_t>(std::ceil(double(c) + double(h)));
    for (int64_t j = first; j <= last; ++j) {
      float w;
      if (shrinking) {
        const float x = static_cast<float>(std::fabs((double(c) - double(j)) * double(s)));
        w = static_cast<float>(MitchellKernel(x) * double(s));
      } else {
        const float x = static_cast<float>(std::fabs(double(c) - double(j)));
        w = static_cast<float>(MitchellKernel(x));
      }
      if (w == 0) continue;
      const int32_t p = MirroredIndex(j, SrcCount);
      if (p >= 0) list.push_back({p, w});
    }
  }
  return result;
}

void ResampleBitmap(TBitmap& Src, TBitmap& Dst, int32_t Radius) {
  const int32_t sw = Src.GetWidth(), sh = Src.GetHeight();
  const int32_t dw = Dst.GetWidth(), dh = Dst.GetHeight();
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  if (Src.GetPixelFormat() != TPixelFormat::pf24bit ||
      Dst.GetPixelFormat() != TPixelFormat::pf24bit)
    throw EInvalidGraphicOperation("Resampling needs 24-bit bitmaps");
  ::GdiFlush();  // drawing still queued by GDI must reach the pixels first
  TBitmap between(dw, sh, TPixelFormat::pf24bit);
  std::vector<float> sums(static_cast<size_t>(dw) * 3);

  const TWPMatrix columns = ResampleContributors(sw, dw, Radius);
  for (int32_t y = 0; y < sh; ++y) {
    const uint8_t* from = Row(Src, y);
    uint8_t* to = Row(between, y);
    for (int32_t i = 0; i < dw; ++i) {
      float b = 0, g = 0, r = 0;
      for (const TWeightedPixel& c : columns[static_cast<size_t>(i)]) {
        const uint8_t* px = from + 3 * static_cast<size_t>(c.Pixel);
        b += c.Weight * px[0];
        g += c.Weight * px[1];
        r += c.Weight * px[2];
      }
      to[3 * i] = ClampChannel(b);
      to[3 * i + 1] = ClampChannel(g);
      to[3 * i + 2] = ClampChannel(r);
    }
  }

  // Row by row of the destination; each pixel still sums its contributors in list order.
  const TWPMatrix rows = ResampleContributors(sh, dh, Radius);
  for (int32_t j = 0; j < dh; ++j) {
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (const TWeightedPixel& c : rows[static_cast<size_t>(j)]) {
      const uint8_t* from = Row(between, c.Pixel);
      for (size_t k = 0; k < sums.size(); ++k) sums[k] += c.Weight * from[k];
    }
    uint8_t* to = Row(Dst, j);
    for (size_t k = 0; k < sums.size(); ++k) to[k] = ClampChannel(sums[k]);
  }
}

TLMResamplingThumbnailMaker::TLMResamplingThumbnailMaker()
    : FClassList{TBitmap::StaticClass(), TJPEGImage::StaticClass(), TWICImage::StaticClass()} {}

void TLMResamplingThumbnailMaker::AllowThumbnailsFor(TClass Cls) {
  if (!IsAllowedFor(Cls)) FClassList.push_back(Cls);
}

void TLMResamplingThumbnailMaker::DisallowThumbnailsFor(TClass Cls) { std::erase(FClassList, Cls); }

bool TLMResamplingThumbnailMaker::IsAllowedFor(TClass Cls) const {
  return std::find(FClassList.begin(), FClassList.end(), Cls) != FClassList.end();
}

void TLMResamplingThumbnailMaker::AdjustThumbnailSize(int32_t& Width, int32_t& Height) {
  const int32_t longer = Width > Height ? Width : Height;
  if (longer <= MaxThumbnailSize) return;
  const double m = MaxThumbnailSize;
  // A very thin picture would round to nothing on its short side.
  Width = std::max(1, static_cast<int32_t>(std::nearbyint(double(Width) / longer * m)));
  Height = std::max(1, static_cast<int32_t>(std::nearbyint(double(Height) / longer * m)));
}

std::unique_ptr<TBitmap> TLMResamplingThumbnailMaker::MakeThumbnail(TGraphic& Gr, int32_t Width,
                                                                    int32_t Height) {
  if (!IsAllowedFor(Gr.ClassType())) return nullptr;
  const int32_t gw = Gr.GetWidth(), gh = Gr.GetHeight();
  if (gw <= 0 || gh <= 0 || Width <= 0 || Height <= 0) return nullptr;
  if (auto* bmp = dynamic_cast<TBitmap*>(&Gr); bmp && bmp->GetTransparent()) return nullptr;
  if (gw == Width && gh == Height) return nullptr;
  const int32_t m = MaxThumbnailSize;
  if ((gw > m || gh > m) && (Width > m || Height > m) && gw < Width && gh < Height) return nullptr;
  // The 24-bit copy of the source, rows padded to 4 bytes.
  const int64_t sourceBytes = (int64_t(gw) * 3 + 3) / 4 * 4 * gh;
  if (sourceBytes > MaxSourceBytes) return nullptr;
  AdjustThumbnailSize(Width, Height);
  try {
    TBitmap src;
    try {
      src.Assign(&Gr);
      src.SetPixelFormat(TPixelFormat::pf24bit);
    } catch (...) {
      // A picture a bitmap cannot take over is drawn into one instead.
      src.SetPixelFormat(TPixelFormat::pf24bit);
      src.SetSize(gw, gh);
      src.GetCanvas().Draw(0, 0, Gr);
    }
    auto result = std::make_unique<TBitmap>(Width, Height, TPixelFormat::pf24bit);
    ResampleBitmap(src, *result, 2);
    return result;
  } catch (...) {
    return nullptr;
  }
}

void CreateGlobalThumbnailMaker() {
  TheThumbnailMaker = std::make_unique<TLMResamplingThumbnailMaker>();
  GlobalThumbnailMaker = TheThumbnailMaker.get();
}

void FreeGlobalThumbnailMaker() {
  GlobalThumbnailMaker = nullptr;
  TheThumbnailMaker.reset();
}

}  // namespace lectara
