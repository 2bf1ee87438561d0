// Animated pictures: the animator of one picture, the per-viewer list that one window timer
// drives, the bitmap-strip animator and the factory hook that picks a picture's animator.
#pragma once

#include <cstdint>
#include <memory>

#include "document/LMItem.Picture.h"
#include "foundation/LMStartup.h"
#include "platform/Classes.h"
#include "platform/Graphics.h"

namespace lectara {

class TCustomLMFormattedData;
class TLMAnimatorList;

// Plays the frames of one picture item. Times are milliseconds; rectangles are pixels.
class TLMAnimator : public ILMPictureAnimator {
 public:
  TLMAnimator(TCustomLMFormattedData* ALMData, TCustomLMItemInfo* AItem);
  // Leaves its list (which stops being active when emptied) and unlinks its item.
  ~TLMAnimator() override;
  TLMAnimator(const TLMAnimator&) = delete;
  TLMAnimator& operator=(const TLMAnimator&) = delete;

  // ---- Fields ----
  TRect FLMLMDataRect{};  // the item's object box in its document's coordinates
  TRect FLMClientRect{};  // the same box in the viewer's client coordinates
  TRect FMGAClientRect{};
  float FZoomPercent = 100.0f;
  TLMAnimatorList* List = nullptr;
  int32_t FrameIndex = 0;  // 0-based
  TCustomLMItemInfo* Item = nullptr;
  int32_t Interval = 0;  // left until the next frame
  bool Moved = false;    // the client box changed at the last UpdateRects
  TCustomLMFormattedData* LMData = nullptr;

  // ---- Virtual operations ----
  virtual int32_t GetFrameCount() = 0;
  // Forgets any saved picture of what lies behind the item.
  virtual void ResetBackground() {}
  // The first frame with its interval.
  virtual void Reset() = 0;
  // The next frame with its full interval.
  virtual void ChangeFrame() = 0;
  // The item's image size.
  TSize GetExportImageSize() override;
  // LMData changes only when given.
  void Update(TPersistent* ALMData, TCustomLMItemInfo* AItem) override;

  void CalcNextFrameIndex();
  // Places the item's box on the client area; True when it shows there. A tick while the
  // viewer's window is not visible counts every item out of view.
  bool UpdateRects();
  // Draws the current frame straight onto the viewer's window.
  void DrawFrame();
  // What lies behind the item: Bitmap (freed when there is none to use) or Color.
  void GetBackground(std::unique_ptr<TBitmap>& Bitmap, TColor& Color);

 protected:
  TLMStyle* GetStyle() const;
  // The draw item that shows Item in the data holding the draw items; nullptr when the draw
  // items no longer show it (not formatted since a change).
  TLMDrawLineInfo* ItemDrawItem() const;
};

// The animators of one viewer; it never owns them.
class TLMAnimatorList : public TList {
 public:
  TLMAnimatorList() = default;
  ~TLMAnimatorList() override;

  bool Active = false;                   // the viewer's timer runs for this list
  int32_t LastMinInterval = 2147483647;  // the period the timer was set to
  int32_t MinInterval = 2147483647;      // the smallest remaining Interval

  TLMAnimator* GetAnimator(int Index) const { return static_cast<TLMAnimator*>(Get(Index)); }
  // Detaches every animator.
  void Clear() override;
  // Detaches and frees every animator.
  void FreeAnimators();
  // Appends (after Reset) unless the list is full: then Item is freed and becomes nullptr.
  void Add(TLMAnimator*& Item);
  void Reset();
  void ResetBackground();
  // One tick of the timer: counts every animator down by MinInterval, advances and draws the
  // frames that are due.
  void TimerEvent();
};

// A bitmap whose equal tiles (the item's image size, row by row) are the frames; the item's
// Interval (hundredths of a second) is every frame's time.
class TLMBitmapAnimator : public TLMAnimator {
 public:
  using TLMAnimator::TLMAnimator;
  int32_t GetFrameCount() override;
  void Reset() override;
  void ChangeFrame() override;
  void Draw(int32_t X, int32_t Y, TCanvas& Canvas, bool Animation) override;
  void DrawForExport(TCanvas& Canvas) override;
  bool ExportIgnoresScale() override { return true; }
};

using TLMMakeAnimatorProc = void (*)(TCustomLMItemInfo* Item, TCustomLMFormattedData* LMData,
                                     TLMAnimator*& Animator);
// The factory hook; start-up installs MakeBitmapAnimator, the GIF unit chains itself in front.
extern TLMMakeAnimatorProc MakeAnimatorProc;
// The number of animators one list accepts.
extern int32_t MaxAnimatorCount;

// The number of tiles of a bitmap picture item: 0 when not a bitmap or the size is 0.
int32_t GetBitmapFrameCount(TCustomLMItemInfo* Item, TLMStyle* LMStyle);
void MakeBitmapAnimator(TCustomLMItemInfo* Item, TCustomLMFormattedData* LMData,
                        TLMAnimator*& Animator);

// Start-up: the bitmap animator becomes the factory (after the graphic handler); the GIF
// animator goes in front of it at the end.
inline constexpr const char* LMStepBitmapAnimator = "bitmap animator";
inline constexpr const char* LMStepGifAnimator = "GIF animator";
// Puts the animators' steps into the start-up list of the layers below.
void InsertAnimatorStartupSteps(TLMStartupSteps& steps);

}  // namespace lectara
