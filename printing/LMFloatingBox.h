// The properties of a floating box (a sidenote's or a text box's): its size, border,
// background, inner padding and the vertical alignment of its content, with the padding
// totals that placing and painting the box use.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Types.h"
#include "printing/LMFloatingPos.h"
#include "styles/LMStyle.Borders.h"

namespace lectara {

// Offsets and padding of a box: 10 left and right, 5 above and below.
class TLMBoxPaddingRect : public TLMRect {
  LECTARA_CLASS(TLMBoxPaddingRect)
 public:
  explicit TLMBoxPaddingRect(TPersistent* owner = nullptr);
};

// A box border: single by default; negative offsets count as 0 when it is drawn.
class TLMBoxBorder : public TLMBorder {
  LECTARA_CLASS(TLMBoxBorder)
 public:
  explicit TLMBoxBorder(TPersistent* owner = nullptr);
  bool AllowsNegativeOffsets() const override { return false; }
};

// A box background: the window colour by default; its offsets are the box's inner padding,
// negative ones counting as 0 when it is drawn.
class TLMBoxBackgroundRect : public TLMBackgroundRect {
  LECTARA_CLASS(TLMBoxBackgroundRect)
 public:
  explicit TLMBoxBackgroundRect(TPersistent* owner = nullptr);
  bool AllowsNegativeOffsets() const override { return false; }
};

class TLMBoxProperties : public TCustomLMBoxValues {
  LECTARA_CLASS(TLMBoxProperties)
 public:
  TLMBoxProperties();
  ~TLMBoxProperties() override;

  TLMBoxBorder& GetBorder() const { return *FBorder; }
  void SetBorder(const TLMBoxBorder& Value) { FBorder->Assign(&Value); }
  TLMBoxBackgroundRect& GetBackground() const { return *FBackground; }
  void SetBackground(const TLMBoxBackgroundRect& Value) { FBackground->Assign(&Value); }

  TLMFloatSize Width = 100;
  TLMFloatSize Height = 100;
  TLMBoxWidthType WidthType = lmbwtAbsolute;
  TLMBoxHeightType HeightType = lmbhtAuto;
  TTextLayout VAlign = tlTop;

  void Assign(const TPersistent* Source) override;
  // Absolute sizes, the border and the padding become lengths in NewUnits.
  void ConvertToDifferentUnits(TLMStyleUnits NewUnits, const TLMStyle* Style);

  // The room between the box's edge and its content on each side, in device pixels of Sad
  // (screen pixels without): the padding, or the border's offset plus its lines when that is
  // more; negative lengths count as 0.
  int32_t GetTotalLeftPaddingSaD(const TLMStyle& Style, const TLMScreenAndDevice* Sad) const;
  int32_t GetTotalRightPaddingSaD(const TLMStyle& Style, const TLMScreenAndDevice* Sad) const;
  int32_t GetTotalTopPaddingSaD(const TLMStyle& Style, const TLMScreenAndDevice* Sad) const;
  int32_t GetTotalBottomPaddingSaD(const TLMStyle& Style, const TLMScreenAndDevice* Sad) const;
  int32_t GetTotalLeftPadding(const TLMStyle& Style) const;
  int32_t GetTotalRightPadding(const TLMStyle& Style) const;
  int32_t GetTotalTopPadding(const TLMStyle& Style) const;
  int32_t GetTotalBottomPadding(const TLMStyle& Style) const;
  int32_t GetMinWidth(const TLMStyle& Style) const;
  int32_t GetMinHeight(const TLMStyle& Style) const;
  // The external rectangle moved in by the four totals (screen pixels).
  TRect GetInternalRect(const TRect& External, const TLMStyle& Style) const;

 protected:
  std::span<const TLMBoxValueRow> Rows() const override;
  int32_t GetValue(int32_t Number) const override;
  void StoreValue(int32_t Number, int32_t Value) override;

 private:
  int32_t TotalPadding(TLMRectSide Side, const TLMStyle& Style,
                       const TLMScreenAndDevice* Sad) const;

  std::unique_ptr<TLMBoxBorder> FBorder;
  std::unique_ptr<TLMBoxBackgroundRect> FBackground;
};

}  // namespace lectara
