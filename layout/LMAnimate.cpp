// Animated pictures: animators, the shared animation timer's tick, bitmap strips and the
// animator factory hook.
#include "layout/LMAnimate.h"

#include <algorithm>

#include "document/LMDocumentStartup.h"
#include "layout/CLMFData.h"
#include "layout/LMGifAnimate2007.h"
#include "platform/Controls.h"
#include "platform/Win32.h"
#include "styles/LMGrIn.h"

namespace lectara {

TLMMakeAnimatorProc MakeAnimatorProc = nullptr;
int32_t MaxAnimatorCount = 100000;

namespace {

constexpr int32_t NothingDue = 2147483647;

TCustomLMFormattedData* FormattedRoot(TCustomLMFormattedData* Data) {
  if (!Data) return nullptr;
  auto* root = dynamic_cast<TCustomLMFormattedData*>(Data->GetAbsoluteRootData());
  return root ? root : Data;
}

}  // namespace

// ---- TLMAnimator ----

TLMAnimator::TLMAnimator(TCustomLMFormattedData* ALMData, TCustomLMItemInfo* AItem) {
  Update(ALMData, AItem);
}

TLMAnimator::~TLMAnimator() {
  if (List) {
    List->Remove(this);
    if (List->Count() == 0) List->Active = false;
    List = nullptr;
  }
  if (Item) Item->RemoveLinkToAnimator();
}

void TLMAnimator::Update(TPersistent* ALMData, TCustomLMItemInfo* AItem) {
  if (auto* data = dynamic_cast<TCustomLMFormattedData*>(ALMData)) LMData = data;
  Item = AItem;
}

TSize TLMAnimator::GetExportImageSize() {
  TLMStyle* style = GetStyle();
  if (!Item || !style) return {0, 0};
  return {Item->GetImageWidth(style), Item->GetImageHeight(style)};
}

void TLMAnimator::CalcNextFrameIndex() {
  ++FrameIndex;
  if (FrameIndex >= GetFrameCount()) FrameIndex = 0;
}

TLMStyle* TLMAnimator::GetStyle() const { return LMData ? LMData->GetLMStyle() : nullptr; }

TLMDrawLineInfo* TLMAnimator::ItemDrawItem() const {
  if (!LMData || !Item) return nullptr;
  auto* D = dynamic_cast<TCustomLMFormattedData*>(LMData->GetLMData());
  if (!D || !D->DrawItems) return nullptr;
  const int32_t no = Item->DrawItemNo;
  if (no < 0 || no >= D->DrawItems->Count()) return nullptr;
  TLMDrawLineInfo* dli = D->DrawItems->Get(no);
  // Until the document is formatted again after a change, a draw item may name an item that
  // moved or is gone.
  if (!dli || dli->ItemNo < 0 || dli->ItemNo >= D->GetItemCount() ||
      D->GetItem(dli->ItemNo) != Item)
    return nullptr;
  return dli;
}

bool TLMAnimator::UpdateRects() {
  TLMDrawLineInfo* dli = ItemDrawItem();
  if (!dli) return false;
  FLMLMDataRect =
      Bounds(dli->GetObjectLeft(), dli->Top, dli->GetObjectWidth(), dli->GetObjectHeight());
  // To the absolute root's document coordinates, turned with every turned document on the
  // way (a picture in a cell whose text runs upwards shows turned), then to the viewer's
  // client coordinates.
  TRect R = FLMLMDataRect;
  TCustomLMFormattedData* root = FormattedRoot(LMData);
  int32_t ox = 0, oy = 0;
  if (LMData->IsRotationUsed()) {
    LMData->RotateRectFromDocToScreen(R, lmtrbAbsRoot);
    root->GetOriginEx(ox, oy);
  } else {
    LMData->GetOriginEx(ox, oy);
  }
  R = Bounds(R.Left + ox - root->GetHOffs(), R.Top + oy - root->GetVOffs(), R.Width(), R.Height());
  Moved = R != FLMClientRect;
  FLMClientRect = R;
  auto* control = dynamic_cast<TWinControl*>(root->GetParentControl());
  if (!control || !control->HandleAllocated() || !::IsWindowVisible(control->GetHandle()))
    return false;
  return R.Bottom >= 1 && R.Top < control->GetClientHeight();
}

void TLMAnimator::DrawFrame() {
  TLMDrawLineInfo* dli = ItemDrawItem();
  TLMStyle* style = GetStyle();
  if (!dli || !style) return;
  TCustomLMFormattedData* root = FormattedRoot(LMData);
  auto* control = dynamic_cast<TCustomControl*>(root->GetParentControl());
  if (!control || !control->HandleAllocated()) return;
  if (auto* source = dynamic_cast<TCustomLMFormattedData*>(LMData->GetSourceLMData()))
    source->ResetSubCoords();
  LMData->ResetSubCoords();
  int32_t X = 0, Y = 0;
  LMData->GetOrigin(X, Y);
  TCanvas& canvas = control->GetCanvas();
  TLMStoreDocTransform saved;
  LMData->PrepareTransform(canvas, saved, 0, 0, lmtrbRecursive, -1);
  try {
    X += dli->GetObjectLeft() - root->GetHOffs();
    Y += dli->GetObjectTop() - root->GetVOffs();
    X += style->GetAsPixels(Item->GetBorderWidth());
    Y += style->GetAsPixels(Item->GetBorderHeight());
    Draw(X, Y, canvas, true);
  } catch (...) {
    LMData->RestoreTransform(canvas, saved);
    throw;
  }
  LMData->RestoreTransform(canvas, saved);
}

namespace {

// The picture behind an item of a turned document comes in screen orientation, with one pixel
// more on every side; this turns it back to the document's orientation and drops that frame.
std::unique_ptr<TBitmap> TurnBackground(TBitmap& Screen, TLMDocRotation Rotation) {
  const int32_t wo = Screen.GetWidth(), ho = Screen.GetHeight();
  const bool vertical = Rotation == lmrot90 || Rotation == lmrot270;
  const int32_t wn = (vertical ? ho : wo) - 2, hn = (vertical ? wo : ho) - 2;
  if (wn <= 0 || hn <= 0) return nullptr;
  Screen.SetPixelFormat(TPixelFormat::pf24bit);
  ::GdiFlush();  // drawing still queued by GDI must reach the pixels first
  auto turned = std::make_unique<TBitmap>(wn, hn, TPixelFormat::pf24bit);
  for (int32_t v = 0; v < hn; ++v) {
    auto* to = static_cast<uint8_t*>(turned->GetScanLine(v));
    for (int32_t u = 0; u < wn; ++u) {
      // The screen pixel that shows the document's pixel (u, v).
      int32_t x = u + 1, y = v + 1;
      switch (Rotation) {
        case lmrot90:  // clockwise: the document's top row runs down the right column
          x = wo - 2 - v;
          y = u + 1;
          break;
        case lmrot180:
          x = wo - 2 - u;
          y = ho - 2 - v;
          break;
        case lmrot270:
          x = v + 1;
          y = ho - 2 - u;
          break;
        default:
          break;
      }
      const auto* from = static_cast<const uint8_t*>(Screen.GetScanLine(y)) + 3 * size_t(x);
      std::copy(from, from + 3, to + 3 * size_t(u));
    }
  }
  return turned;
}

}  // namespace

void TLMAnimator::GetBackground(std::unique_ptr<TBitmap>& Bitmap, TColor& Color) {
  if (auto* rect = dynamic_cast<TLMRectItemInfo*>(Item); rect && rect->BackgroundColor != clNone) {
    Color = rect->BackgroundColor;
    Bitmap.reset();
    return;
  }
  TLMDrawLineInfo* dli = ItemDrawItem();
  TLMStyle* style = GetStyle();
  auto* holder = LMData ? dynamic_cast<TCustomLMFormattedData*>(LMData->GetLMData()) : nullptr;
  bool useBitmap = false;
  Color = clNone;
  if (dli && style && holder) {
    // What the document shows behind the item: its paragraph's colour, the document's colour
    // or picture, or, in a cell, the cell's and table's.
    TBitmap* behind = Bitmap.release();
    try {
      holder->GetItemBackground(dli->ItemNo, TRect{}, true, Color, behind, useBitmap,
                                style->GetGraphicInterface(), true, true);
    } catch (...) {
      delete behind;
      throw;
    }
    Bitmap.reset(behind);
  }
  if (!useBitmap) {
    Bitmap.reset();
  } else if (const TLMDocRotation rotation = holder->GetRotation(); rotation != lmrotNone) {
    Bitmap = TurnBackground(*Bitmap, rotation);
  }
  if (Bitmap || Color != clNone) return;
  // Nothing names a colour: the root's shows, else the window's white.
  Color = LMData ? FormattedRoot(LMData)->GetColor() : clNone;
  if (Color == clNone) Color = clWhite;
}

// ---- TLMAnimatorList ----

TLMAnimatorList::~TLMAnimatorList() { TLMAnimatorList::Clear(); }

void TLMAnimatorList::Clear() {
  for (int i = 0; i < Count(); ++i) GetAnimator(i)->List = nullptr;
  TList::Clear();
  Active = false;
}

void TLMAnimatorList::FreeAnimators() {
  // Detached first, so that no animator edits the list while it is walked.
  std::vector<TLMAnimator*> animators;
  for (int i = 0; i < Count(); ++i) {
    GetAnimator(i)->List = nullptr;
    animators.push_back(GetAnimator(i));
  }
  TList::Clear();
  Active = false;
  for (TLMAnimator* a : animators) delete a;
}

void TLMAnimatorList::Add(TLMAnimator*& Item) {
  if (!Item) return;
  if (Count() >= MaxAnimatorCount) {
    delete Item;
    Item = nullptr;
    return;
  }
  Item->Reset();
  MinInterval = std::min(MinInterval, Item->Interval);
  TList::Add(Item);
  Item->List = this;
}

void TLMAnimatorList::Reset() {
  MinInterval = NothingDue;
  for (int i = 0; i < Count(); ++i) {
    GetAnimator(i)->Reset();
    MinInterval = std::min(MinInterval, GetAnimator(i)->Interval);
  }
}

void TLMAnimatorList::ResetBackground() {
  for (int i = 0; i < Count(); ++i) GetAnimator(i)->ResetBackground();
}

void TLMAnimatorList::TimerEvent() {
  const int32_t elapsed = MinInterval;
  MinInterval = NothingDue;
  for (int i = 0; i < Count(); ++i) {
    TLMAnimator* a = GetAnimator(i);
    // Intervals are at most a few hours: no overflow below zero.
    a->Interval = static_cast<int32_t>(std::max<int64_t>(int64_t{a->Interval} - elapsed, -1));
    if (a->Interval <= 0) {
      a->ChangeFrame();
      if (a->UpdateRects())
        a->DrawFrame();
      else
        a->ResetBackground();
    }
    MinInterval = std::min(MinInterval, a->Interval);
  }
}

// ---- TLMBitmapAnimator ----

int32_t GetBitmapFrameCount(TCustomLMItemInfo* Item, TLMStyle* LMStyle) {
  auto* pic = dynamic_cast<TLMGraphicItemInfo*>(Item);
  auto* bmp = pic ? dynamic_cast<TBitmap*>(pic->Image) : nullptr;
  if (!bmp || !LMStyle) return 0;
  const int32_t W = pic->GetImageWidth(LMStyle);
  const int32_t H = pic->GetImageHeight(LMStyle);
  if (W <= 0 || H <= 0) return 0;
  return (bmp->GetWidth() / W) * (bmp->GetHeight() / H);
}

int32_t TLMBitmapAnimator::GetFrameCount() { return GetBitmapFrameCount(Item, GetStyle()); }

void TLMBitmapAnimator::Reset() {
  auto* pic = dynamic_cast<TLMGraphicItemInfo*>(Item);
  Interval = pic ? pic->Interval * 10 : 0;
  FrameIndex = 0;
}

void TLMBitmapAnimator::ChangeFrame() {
  auto* pic = dynamic_cast<TLMGraphicItemInfo*>(Item);
  Interval = pic ? pic->Interval * 10 : 0;
  CalcNextFrameIndex();
}

void TLMBitmapAnimator::Draw(int32_t X, int32_t Y, TCanvas& Canvas, bool /*Animation*/) {
  auto* pic = dynamic_cast<TLMGraphicItemInfo*>(Item);
  TLMStyle* style = GetStyle();
  if (!pic || !style) return;
  // Tiles are cut from the strip itself or from a palette copy of its size; a thumbnail of
  // the whole strip has no tiles of the item's size.
  auto* B = dynamic_cast<TBitmap*>(pic->Image);
  if (auto* copy = dynamic_cast<TBitmap*>(pic->ImageCopy);
      copy && B && copy->GetWidth() == B->GetWidth() && copy->GetHeight() == B->GetHeight())
    B = copy;
  if (!B) return;
  const int32_t W = pic->GetImageWidth(style);
  const int32_t H = pic->GetImageHeight(style);
  if (W <= 0 || H <= 0) return;
  const int32_t Cols = B->GetWidth() / W;
  if (Cols <= 0 || FrameIndex < 0) return;
  const int32_t sx = (FrameIndex % Cols) * W;
  const int32_t sy = (FrameIndex / Cols) * H;
  if (sy + H > B->GetHeight()) return;
  style->GetGraphicInterface().CopyRect(Canvas, Rect(X, Y, X + W, Y + H), B->GetCanvas(),
                                        Rect(sx, sy, sx + W, sy + H));
}

void TLMBitmapAnimator::DrawForExport(TCanvas& Canvas) {
  const int32_t saved = FrameIndex;
  FrameIndex = 0;
  try {
    Draw(0, 0, Canvas, false);
  } catch (...) {
    FrameIndex = saved;
    throw;
  }
  FrameIndex = saved;
}

void MakeBitmapAnimator(TCustomLMItemInfo* Item, TCustomLMFormattedData* LMData,
                        TLMAnimator*& Animator) {
  auto* pic = dynamic_cast<TLMGraphicItemInfo*>(Item);
  if (!pic || pic->Interval <= 0 || !dynamic_cast<TBitmap*>(pic->Image) || !LMData ||
      GetBitmapFrameCount(Item, LMData->GetLMStyle()) <= 1) {
    delete Animator;
    Animator = nullptr;
    return;
  }
  if (Animator && !dynamic_cast<TLMBitmapAnimator*>(Animator)) {
    delete Animator;
    Animator = nullptr;
  }
  if (!Animator) {
    Animator = new TLMBitmapAnimator(LMData, Item);
    LMData->InsertAnimator(Animator);
  } else {
    Animator->Update(LMData, Item);
    Animator->Reset();
  }
}

// ---- Start-up ----

namespace {

// The picture items' hook hands their animator to the layout factory chain.
void LayoutAnimatorFactory(TLMGraphicItemInfo* Item, TPersistent* Data,
                           ILMPictureAnimator*& Animator) {
  auto* data = dynamic_cast<TCustomLMFormattedData*>(Data);
  auto* animator = dynamic_cast<TLMAnimator*>(Animator);
  if (Animator && !animator) {
    delete Animator;
    Animator = nullptr;
  }
  if (!data || !MakeAnimatorProc) {
    delete animator;
    Animator = nullptr;
    return;
  }
  MakeAnimatorProc(Item, data, animator);
  Animator = animator;
}

}  // namespace

void InsertAnimatorStartupSteps(TLMStartupSteps& steps) {
  InsertStartupStepsAfter(steps, LMStepGraphicHandler,
                          {{LMStepBitmapAnimator,
                            [] {
                              MakeAnimatorProc = MakeBitmapAnimator;
                              AnimatorFactory = LayoutAnimatorFactory;
                            },
                            [] {
                              AnimatorFactory = nullptr;
                              MakeAnimatorProc = nullptr;
                            }}});
  steps.push_back({LMStepGifAnimator, InstallGifAnimator, UninstallGifAnimator});
}

}  // namespace lectara
