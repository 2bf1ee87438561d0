// Helpers of the animation tests: a formatted document that keeps its own animator list and
// may be shown by a control, and pictures made by test code.
#pragma once

#include <memory>

#include "common/TestGifs.h"
#include "document/LMItem.Picture.h"
#include "layout/LMAnimate.h"
#include "layout/LayoutTestHelpers.h"
#include "platform/Classes.h"
#include "platform/Imaging.h"
#include "platform/Win32.h"

namespace lectara::test {

// Answers animation questions as a viewer's data does, with its animator list.
class TAnimatedData : public TTestFormattedData {
 public:
  ~TAnimatedData() override {
    Animators.Clear();
    Clear();
  }
  TLMAnimatorList Animators;
  bool Allow = true;
  TWinControl* Control = nullptr;
  int32_t HOffs = 0, VOffs = 0;
  TColor Color = clNone;

  bool AllowAnimation() override { return Allow; }
  void InsertAnimator(TLMAnimator*& Animator) override { Animators.Add(Animator); }
  void ResetAniBackground() override { Animators.ResetBackground(); }
  TWinControl* GetParentControl() override { return Control; }
  int32_t GetHOffs() override { return HOffs; }
  int32_t GetVOffs() override { return VOffs; }
  TColor GetColor() override { return Color; }

  // A picture item of the document, in a paragraph of its own.
  TLMGraphicItemInfo* AddPicture(std::unique_ptr<TGraphic> image, int32_t width = 0,
                                 int32_t height = 0, int32_t interval = 0) {
    auto item = std::make_unique<TLMGraphicItemInfo>(this);
    item->ImageWidth = width;
    item->ImageHeight = height;
    item->Interval = interval;
    auto* raw = static_cast<TLMGraphicItemInfo*>(AddOwned(std::move(item), true));
    raw->SetImage(std::move(image), this);
    return raw;
  }
};

// A bitmap of cols x rows tiles of w x h; tile n is filled with TileColor(n).
inline TColor TileColor(int n) { return static_cast<TColor>(0x102030 * (n + 1) & 0xFFFFFF); }
inline std::unique_ptr<TBitmap> MakeStrip(int cols, int rows, int w, int h, int extraWidth = 0) {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(cols * w + extraWidth, rows * h);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      bmp->GetCanvas().GetBrush().SetColor(TileColor(r * cols + c));
      bmp->GetCanvas().FillRect(Bounds(c * w, r * h, w, h));
    }
  return bmp;
}

inline TColor PixelAt(TBitmap& bmp, int x, int y) {
  return static_cast<TColor>(::GetPixel(bmp.GetCanvas().GetHandle(), x, y));
}

}  // namespace lectara::test
