// Animation of multi-frame GIF pictures.
#include "layout/LMGifAnimate2007.h"

#include <algorithm>

#include "layout/CLMFData.h"
#include "platform/Imaging.h"
#include "platform/Win32.h"
#include "styles/LMGrIn.h"

namespace lectara {

// Builds each GIF frame on an off-screen bitmap of the displayed size and copies that bitmap to
// the canvas. A frame is drawn over what its predecessors left, so RenderFrame must be called in
// ascending order from frame 0, and Draw replays skipped frames to keep to that. Reset and
// ResetBackground drop the bitmaps, which makes the next Draw rebuild them. MakeGifAnimator
// attaches animators to items and passes other pictures to the procedure installed before it.
TLMMakeAnimatorProc PrevMakeAnimatorProc = nullptr;

namespace {

// The GIF library's shortest and longest frame times, hundredths of a second.
constexpr int32_t MinGifDelay = 3;
constexpr int32_t MaxGifDelay = 1000;
// A delay of 0, or no graphic control extension: a tenth of a second.
constexpr int32_t DefaultGifDelay = 10;

}  // namespace

// Empty frames at the end are not counted, but one frame is kept if there are any: five frames
// with the last two empty count as 3, and a file of empty frames only counts as 1. Empty frames in
// the middle still count.
int32_t GetGifFrameCount(const TGIFImage& Gif) {
  int32_t count = Gif.GetFrameCount();
  if (count == 0) return 0;
  while (count > 1 && Gif.GetFrame(count - 1).Empty) --count;
  return count;
}

TLMGifImageAnimator::~TLMGifImageAnimator() = default;

TGIFImage* TLMGifImageAnimator::Gif() const {
  auto* pic = dynamic_cast<TLMGraphicItemInfo*>(Item);
  return pic ? dynamic_cast<TGIFImage*>(pic->Image) : nullptr;
}

int32_t TLMGifImageAnimator::GetFrameCount() {
  TGIFImage* gif = Gif();
  return gif ? GetGifFrameCount(*gif) : 0;
}

// Unlike Reset, this keeps FrameIndex, so the next Draw fetches the background again and replays
// the frames up to the current one.
void TLMGifImageAnimator::ResetBackground() {
  bmpsrc.reset();
  bmp.reset();
}

void TLMGifImageAnimator::Reset() {
  bmp.reset();
  bmpsrc.reset();
  FrameIndex = 0;
  FLastDrawnFrameIndex = -1;
  CalcInterval();
}

void TLMGifImageAnimator::ChangeFrame() {
  CalcNextFrameIndex();
  CalcInterval();
}

void TLMGifImageAnimator::CalcInterval() {
  int32_t D = DefaultGifDelay;
  TGIFImage* gif = Gif();
  if (gif && FrameIndex >= 0 && FrameIndex < gif->GetFrameCount()) {
    const TDecodedFrame& frame = gif->GetFrame(FrameIndex);
    if (frame.HasGraphicControl && frame.Delay != 0)
      D = std::clamp(frame.Delay, MinGifDelay, MaxGifDelay);
  }
  // Turns hundredths of a second into milliseconds: a delay of 1 is raised to 3 and gives 30,
  // while a delay of 0 gives 100.
  Interval = D * 10;
}

TSize TLMGifImageAnimator::GetExportImageSize() {
  TGIFImage* gif = Gif();
  if (!gif) return TLMAnimator::GetExportImageSize();
  return {gif->GetWidth(), gif->GetHeight()};
}

void TLMGifImageAnimator::GetFrameRect(TRect& Result, const TRect& R, int32_t Index) {
  TGIFImage* gif = Gif();
  const int32_t SW = gif ? gif->GetWidth() : 0;
  const int32_t SH = gif ? gif->GetHeight() : 0;
  if (!gif || SW <= 0 || SH <= 0 || Index < 0 || Index >= gif->GetFrameCount()) {
    // An empty rectangle at the corner of R tells RenderFrame that there is nothing to draw.
    Result = Rect(R.Left, R.Top, R.Left, R.Top);
    return;
  }
  const TDecodedFrame& f = gif->GetFrame(Index);
  // Both edges are scaled from the GIF's origin instead of scaling the width, so frames that touch
  // in the file still touch on screen. For a GIF 100 wide shown 50 wide, a frame at 10 with width
  // 30 runs from 5 to 20.
  Result.Left = R.Left + ::MulDiv(f.Left, R.Width(), SW);
  Result.Top = R.Top + ::MulDiv(f.Top, R.Height(), SH);
  Result.Right = R.Left + ::MulDiv(f.Left + f.Width, R.Width(), SW);
  Result.Bottom = R.Top + ::MulDiv(f.Top + f.Height, R.Height(), SH);
}

void TLMGifImageAnimator::RenderFrame(int32_t Index) {
  TGIFImage* gif = Gif();
  TLMStyle* style = GetStyle();
  if (!gif || !style || !bmp || Index < 0 || Index >= gif->GetFrameCount()) return;
  TLMGraphicInterface& G = style->GetGraphicInterface();
  TCanvas& canvas = bmp->GetCanvas();
  const TRect whole = Rect(0, 0, bmp->GetWidth(), bmp->GetHeight());
  auto restore = [&](const TRect& r) {
    if (bmpsrc) {
      G.CopyRect(canvas, r, bmpsrc->GetCanvas(), r);
    } else {
      canvas.GetBrush().SetColor(FBackColor);
      canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
      G.FillRect(canvas, r);
    }
  };
  // The previous frame's disposal is carried out just before the next one is drawn. Frame 0, or a
  // predecessor without graphic control data, starts from a clean area; a disposal other than
  // gdRestoreBackground leaves the earlier picture in place.
  if (Index < 1 || !gif->GetFrame(Index - 1).HasGraphicControl) {
    restore(whole);
  } else if (gif->GetFrame(Index - 1).Disposal == TGIFDisposal::gdRestoreBackground) {
    TRect prev;
    GetFrameRect(prev, whole, Index - 1);
    restore(prev);
  }
  TRect r;
  GetFrameRect(r, whole, Index);
  if (!r.IsEmpty() && !gif->GetFrame(Index).Empty) gif->DrawFrame(canvas, r, Index);
  // No decoded frame is kept between ticks.
  gif->Dormant(Index);
}

void TLMGifImageAnimator::Draw(int32_t X, int32_t Y, TCanvas& Canvas, bool Animation) {
  TLMStyle* style = GetStyle();
  auto* pic = dynamic_cast<TLMGraphicItemInfo*>(Item);
  if (!style || !pic || !Gif()) return;
  TLMGraphicInterface& G = style->GetGraphicInterface();
  const int32_t W = pic->GetImageWidth(style);
  const int32_t H = pic->GetImageHeight(style);
  if (W <= 0 || H <= 0) return;
  const int32_t count = Gif()->GetFrameCount();
  // The image may have fewer frames than when the index was set, so an index out of range starts
  // over.
  if (FrameIndex < 0 || FrameIndex >= count) FrameIndex = 0;
  if (bmp && Item->ParaNo == FParaNo && !Moved && Animation && bmp->GetWidth() == W &&
      bmp->GetHeight() == H) {
    if (FrameIndex == FLastDrawnFrameIndex) {
      G.DrawGraphic(Canvas, X, Y, *bmp);
      return;
    }
    if (FrameIndex > 0 && FLastDrawnFrameIndex != FrameIndex - 1) {
      // Catches up on skipped frames: if frame 2 was drawn last and 5 is due, 3 and 4 are rendered
      // first. If 6 was last and 2 is due, rendering restarts at 0, which also wipes the old
      // content.
      const int32_t first = FLastDrawnFrameIndex < FrameIndex ? FLastDrawnFrameIndex + 1 : 0;
      for (int32_t i = first; i < FrameIndex; ++i) RenderFrame(i);
    }
  } else {
    bmp = std::make_unique<TBitmap>();
    bmp->SetSize(W, H);
    FParaNo = Item->ParaNo;
    if (Gif()->GetTransparent()) {
      GetBackground(bmpsrc, FBackColor);
      // RenderFrame copies background with the same rectangle on both bitmaps, so one of a
      // different size is dropped and FBackColor is used for filling.
      if (bmpsrc && (bmpsrc->GetWidth() != W || bmpsrc->GetHeight() != H)) bmpsrc.reset();
    } else {
      bmpsrc.reset();
      FBackColor = clWhite;
    }
    // The new bitmap holds nothing yet, so all earlier frames are rendered before the current one.
    for (int32_t i = 0; i < FrameIndex; ++i) RenderFrame(i);
  }
  RenderFrame(FrameIndex);
  FLastDrawnFrameIndex = FrameIndex;
  G.DrawGraphic(Canvas, X, Y, *bmp);
}

void TLMGifImageAnimator::DrawForExport(TCanvas& Canvas) {
  TGIFImage* gif = Gif();
  TLMStyle* style = GetStyle();
  if (!gif || !style) return;
  TLMGraphicInterface& G = style->GetGraphicInterface();
  Canvas.GetBrush().SetColor(clWhite);
  Canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
  G.FillRect(Canvas, Rect(0, 0, gif->GetWidth(), gif->GetHeight()));
  if (gif->GetFrameCount() == 0) return;
  const TDecodedFrame& f = gif->GetFrame(0);
  // Export shows the first frame only, at the GIF's own size, so its rectangle needs no scaling.
  if (!f.Empty) gif->DrawFrame(Canvas, Rect(f.Left, f.Top, f.Left + f.Width, f.Top + f.Height), 0);
  gif->Dormant(0);
}

void MakeGifAnimator(TCustomLMItemInfo* Item, TCustomLMFormattedData* LMData,
                     TLMAnimator*& Animator) {
  auto* pic = dynamic_cast<TLMGraphicItemInfo*>(Item);
  auto* gif = pic ? dynamic_cast<TGIFImage*>(pic->Image) : nullptr;
  if (!gif || !LMData || GetGifFrameCount(*gif) <= 1) {
    if (PrevMakeAnimatorProc) {
      PrevMakeAnimatorProc(Item, LMData, Animator);
    } else {
      delete Animator;
      Animator = nullptr;
    }
    return;
  }
  // An animator of another class cannot play the GIF and is replaced; one of this class is kept,
  // bound to the item again and restarted at frame 0.
  if (Animator && !dynamic_cast<TLMGifImageAnimator*>(Animator)) {
    delete Animator;
    Animator = nullptr;
  }
  if (!Animator) {
    Animator = new TLMGifImageAnimator(LMData, Item);
    LMData->InsertAnimator(Animator);
  } else {
    Animator->Update(LMData, Item);
    Animator->Reset();
  }
}

void InstallGifAnimator() {
  // Call this once before UninstallGifAnimator: the saved procedure must be a different one, since
  // MakeGifAnimator calls it for items it does not handle.
  PrevMakeAnimatorProc = MakeAnimatorProc;
  MakeAnimatorProc = MakeGifAnimator;
}

void UninstallGifAnimator() {
  MakeAnimatorProc = PrevMakeAnimatorProc;
  PrevMakeAnimatorProc = nullptr;
}

}  // namespace lectara
