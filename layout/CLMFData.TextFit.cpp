// Text fitting: how many of the remaining characters of a text item fit into the width left on
// the line, found with few measurements, never cutting just before a soft hyphen or inside a
// grapheme cluster; and the measuring of fragments on a formatting canvas that may enlarge
// text.
#include <algorithm>

#include "foundation/LMProfile.h"
#include "foundation/LMUni.Clusters.h"
#include "foundation/LMUni.h"
#include "layout/LMFontCache.h"
#include "layout/LMLineBreaker.h"
#include "styles/LMGrIn.h"

namespace lectara {

TSize TLMLineBreaker::MeasureRaw(const void* Str, int32_t Count, bool Unicode, bool BiDi) const {
  if (Count <= 0 || !FState.Canvas) return TSize{0, 0};
  const TSize size =
      FStyle.GetGraphicInterface().TextSize(*FState.Canvas, Str, Count, Unicode, BiDi);
  return TSize{UnscaleFromFormatCanvas(size.cx, FState.ScaledCanvas),
               UnscaleFromFormatCanvas(size.cy, FState.ScaledCanvas)};
}

TSize TLMLineBreaker::MeasureText(int32_t Count) const {
  if (Count <= 0 || !FState.Canvas) return TSize{0, 0};
  profile::Count(profile::pcFragmentMeasure);
  const TSize size =
      FStyle.GetGraphicInterface().TextSize(*FState.Canvas, TextAt(FPos), Count, FUnicode, FBiDi);
  return TSize{UnscaleFromFormatCanvas(size.cx, FState.ScaledCanvas),
               UnscaleFromFormatCanvas(size.cy, FState.ScaledCanvas)};
}

// Size is the measured size (formatting-canvas units); the answer adds the width of a soft
// hyphen that would end the line.
int32_t TLMLineBreaker::FitWidth(int32_t Count, TSize& Size) const {
  profile::Count(profile::pcFitMeasure);
  Size =
      FStyle.GetGraphicInterface().TextSize(*FState.Canvas, TextAt(FPos), Count, FUnicode, FBiDi);
  int64_t width = Size.cx;
  if (FUnicode && Count > 0 && CharAt(FPos + Count - 1) == UNI_SOFT_HYPHEN && FState.TextStyleInfo)
    width += FState.TextStyleInfo->HyphenWidthFC;
  return SaturateToInt32(width);
}

int32_t TLMLineBreaker::WholeCharacters(int32_t a) const {
  if (!FDoubleByte) return a;
  // A fragment starts at a character: the walk from it tells lead bytes from trail bytes.
  int32_t end = 0;
  while (end < a) {
    const auto byte = static_cast<BYTE>((*FRaw)[static_cast<size_t>(FPos + end)]);
    const int32_t step = ::IsDBCSLeadByteEx(FCodePage, byte) && end + 1 < FN ? 2 : 1;
    if (end + step > a) break;
    end += step;
  }
  return end;
}

int32_t TLMLineBreaker::ExtendToCluster(int32_t a) const {
  if (!FUnicode) {
    const int32_t whole = WholeCharacters(a);
    return whole < a ? std::min(whole + 2, FN) : a;
  }
  const auto* text = static_cast<const wchar_t*>(TextAt(FPos));
  const std::wstring_view view(text, static_cast<size_t>(FN));
  while (a > 0 && a < FN && !IsClusterBoundary(view, static_cast<size_t>(a))) ++a;
  return a;
}

int32_t TLMLineBreaker::PrevCluster(int32_t a) const {
  const auto* text = static_cast<const wchar_t*>(TextAt(FPos));
  return static_cast<int32_t>(PrevClusterBoundary(std::wstring_view(text, static_cast<size_t>(FN)),
                                                  static_cast<size_t>(a)));
}

int32_t TLMLineBreaker::FitLimit() const {
  int32_t limit = FN;
  if (FState.MaxLength > 0 && FState.MaxLength - FState.CharsOnLine < limit && Wrapping())
    limit = std::max(0, FState.MaxLength - FState.CharsOnLine);
  return limit;
}

int32_t TLMLineBreaker::FitCount(int32_t Avail) {
  const profile::TProfileScope timed(profile::ppFitCount);
  FKeptCount = -1;
  if (!FState.Canvas) return 0;
  TLMGraphicInterface& gi = FStyle.GetGraphicInterface();
  const bool scaled = FState.ScaledCanvas;
  const int32_t W = ScaleToFormatCanvas(Avail, scaled);
  // A style whose "X" measures nothing (a size of 0, a damaged font) counts as 1 pixel wide.
  const int32_t average =
      std::max(1, FState.TextStyleInfo ? FState.TextStyleInfo->AverageCharWidth : 1);
  if (TextFitMode == 1 ||
      (TextFitMode == 0 && gi.PreferMaxFit(*FState.Canvas, FBiDi, scaled, FN, W / average)))
    return FitByMaxFit(W, FitLimit());
  const int32_t limit = FitLimit();
  if (!Wrapping()) return limit;
  if (limit <= 0) return 0;

  // The doubling probe: from twice the average characters that fill the width.
  TSize size{};
  // Rounded as MulDiv rounds (to the nearest, halves up); W is never negative here.
  const int64_t estimate =
      std::max<int64_t>(10, (int64_t{std::max(W, 0)} * 2 + average / 2) / average);
  int32_t hi = static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(limit, estimate)));
  int32_t hiWidth = 0;
  int32_t measuredCount = -1;
  for (;;) {
    hiWidth = FitWidth(hi, size);
    measuredCount = hi;
    if (hiWidth >= W) break;
    if (hi == limit) break;
    hi = static_cast<int32_t>(std::min<int64_t>(int64_t{hi} * 2, limit));
  }
  int32_t answer;
  if (hiWidth > W || hiWidth < 0) {
    // Interpolation between 0 characters (width 0) and hi.
    int32_t lo = 0, loWidth = 0;
    TSize loSize{0, 0};
    bool loMeasured = true;  // 0 characters need no measuring
    while (lo + 1 < hi) {
      if (hiWidth == loWidth) ++hiWidth;
      int64_t m =
          lo + MulDivTrunc(int64_t{hi} - lo, int64_t{W} - loWidth, int64_t{hiWidth} - loWidth);
      m = std::clamp<int64_t>(m, lo + 1, hi - 1);
      TSize mSize{};
      const int32_t mWidth = FitWidth(static_cast<int32_t>(m), mSize);
      measuredCount = static_cast<int32_t>(m);
      if (mWidth == W) {
        lo = hi = static_cast<int32_t>(m);
        loWidth = hiWidth = mWidth;
        loSize = mSize;
        loMeasured = true;
      } else if (mWidth < W && mWidth > 0) {
        lo = static_cast<int32_t>(m);
        loWidth = mWidth;
        loSize = mSize;
        loMeasured = true;
      } else {
        hi = static_cast<int32_t>(m);
        hiWidth = mWidth;
      }
    }
    answer = lo;
    size = loSize;
    measuredCount = loMeasured ? lo : -1;
    // Never cut just before a soft hyphen.
    if (FUnicode && answer > 0 && answer < FN && CharAt(FPos + answer) == UNI_SOFT_HYPHEN) {
      --answer;
      measuredCount = -1;
    }
  } else {
    // The probe met the width exactly, or everything up to the limit fits.
    answer = hi;
  }
  // Never inside a grapheme cluster, nor between the two bytes of a character: the whole of
  // it where it fits.
  if (!FUnicode || WindowsIsNT) {
    const int32_t extended = ExtendToCluster(answer);
    if (extended != answer) {
      TSize extSize{};
      if (FitWidth(extended, extSize) <= W) {
        answer = extended;
        size = extSize;
        measuredCount = extended;
      } else {
        answer = FUnicode ? PrevCluster(extended) : WholeCharacters(answer);
        measuredCount = -1;
      }
    }
  }
  if (measuredCount != answer && answer > 0) {
    FitWidth(answer, size);
    measuredCount = answer;
  }
  FKeptSize =
      TSize{UnscaleFromFormatCanvas(size.cx, scaled), UnscaleFromFormatCanvas(size.cy, scaled)};
  FKeptCount = answer > 0 && measuredCount == answer ? answer : -1;
  return answer;
}

int32_t TLMLineBreaker::FitByMaxFit(int32_t W, int32_t Limit) {
  FKeptCount = -1;
  if (!Wrapping()) return Limit;
  if (Limit <= 0) return 0;
  int fit = 0;
  TSize size{};
  FStyle.GetGraphicInterface().MaxFit(*FState.Canvas, TextAt(FPos), Limit, W, FUnicode, FBiDi, fit,
                                      size);
  fit = WholeCharacters(std::clamp(fit, 0, Limit));
  const int32_t measured = fit;
  if (FUnicode) {
    const int32_t avail = UnscaleFromFormatCanvas(W, FState.ScaledCanvas);
    if (fit > 0 && CharAt(FPos + fit - 1) == UNI_SOFT_HYPHEN && FState.TextStyleInfo &&
        int64_t{UnscaleFromFormatCanvas(size.cx, FState.ScaledCanvas)} +
                FState.TextStyleInfo->HyphenWidth >
            avail)
      --fit;
    if (fit > 0 && fit < FN && CharAt(FPos + fit) == UNI_SOFT_HYPHEN) --fit;
    if (WindowsIsNT) fit = ExtendToCluster(fit);
  }
  FKeptSize = TSize{UnscaleFromFormatCanvas(size.cx, FState.ScaledCanvas),
                    UnscaleFromFormatCanvas(size.cy, FState.ScaledCanvas)};
  FKeptCount = fit > 0 && fit == measured ? fit : -1;
  return fit;
}

}  // namespace lectara
