// The panel: a raised or sunken box with a centred caption that holds other controls.
#pragma once

#include <string>

#include "platform/Controls.h"

namespace lectara {

// Keeps a container's look in a few fields that painting and window creation read. Bevels and
// alignment affect painting alone, while the border style becomes part of the window's creation
// parameters. The caption has no field of its own and goes through the control's text.
enum class TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
// The names follow the order of the enumerators; a new enumerator needs its name at the same
// place.
LECTARA_ENUM_NAMES(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace")

class TPanel : public TCustomControl {
  LECTARA_CLASS(TPanel)
 public:
  explicit TPanel(TComponent* owner = nullptr);

  std::wstring GetCaption() const { return GetText(); }
  void SetCaption(const std::wstring& value) { SetText(value); }
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TBevelCut GetBevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut value);
  TBevelCut GetBevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut value);
  // Pixels of each bevel, 1..255.
  int GetBevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int value);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;

 private:
  TAlignment FAlignment = TAlignment::taCenter;
  TBevelCut FBevelInner = TBevelCut::bvNone;
  TBevelCut FBevelOuter = TBevelCut::bvRaised;
  int FBevelWidth = 1;
  TBorderStyle FBorderStyle = TBorderStyle::bsNone;
};

}  // namespace lectara
