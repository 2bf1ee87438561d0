// Animation of multi-frame GIF pictures: frames composed over what lies behind the item, with
// the GIF's disposal methods and delays.
#pragma once

#include <cstdint>
#include <memory>

#include "layout/LMAnimate.h"

namespace lectara {

class TGIFImage;

class TLMGifImageAnimator : public TLMAnimator {
 public:
  using TLMAnimator::TLMAnimator;
  ~TLMGifImageAnimator() override;

  // ---- Fields ----
  std::unique_ptr<TBitmap> bmp;     // the composed picture at the item's shown size
  std::unique_ptr<TBitmap> bmpsrc;  // what lies behind the item; nullptr for a plain colour
  TColor FBackColor = clWhite;
  int32_t FParaNo = -1;
  int32_t FLastDrawnFrameIndex = -1;  // -1: nothing composed

  int32_t GetFrameCount() override;
  void ResetBackground() override;
  void Reset() override;
  void ChangeFrame() override;
  void Draw(int32_t X, int32_t Y, TCanvas& Canvas, bool Animation) override;
  // The GIF's logical screen.
  TSize GetExportImageSize() override;
  void DrawForExport(TCanvas& Canvas) override;

  // Maps frame Index's descriptor rectangle from the logical screen into R; an empty
  // rectangle for a logical screen of no area.
  void GetFrameRect(TRect& Result, const TRect& R, int32_t Index);

 private:
  TGIFImage* Gif() const;
  // The current frame's time in milliseconds.
  void CalcInterval();
  // Composes frame Index into bmp (at most once a tick each).
  void RenderFrame(int32_t Index);
};

// Frames, less the trailing empty ones, never below 1 while there is a frame.
int32_t GetGifFrameCount(const TGIFImage& Gif);
void MakeGifAnimator(TCustomLMItemInfo* Item, TCustomLMFormattedData* LMData,
                     TLMAnimator*& Animator);
// The factory that was installed before MakeGifAnimator.
extern TLMMakeAnimatorProc PrevMakeAnimatorProc;

// Start-up: chains MakeGifAnimator in front of the factory and registers the GIF class for
// streaming and for HTML output; shut-down restores the chain.
void InstallGifAnimator();
void UninstallGifAnimator();

}  // namespace lectara
