// Image lists: equally sized images drawn by index, kept in a common-controls image list.
#include "platform/ImgList.h"

namespace lectara {

TCustomImageList::TCustomImageList(int Width, int Height)
    : FWidth(Width),
      FHeight(Height),
      FHandle(::ImageList_Create(Width, Height, ILC_COLOR32 | ILC_MASK, 0, 4)) {}

TCustomImageList::~TCustomImageList() {
  if (FHandle) ::ImageList_Destroy(FHandle);
}

int TCustomImageList::GetCount() const { return FHandle ? ::ImageList_GetImageCount(FHandle) : 0; }

int TCustomImageList::Add(TBitmap& Image, TBitmap* Mask) {
  if (!FHandle) return -1;
  // A bitmap still selected into its canvas's device context cannot be copied from.
  for (TBitmap* b : {&Image, Mask})
    if (b)
      if (auto* canvas = dynamic_cast<TBitmapCanvas*>(&b->GetCanvas())) canvas->FreeContext();
  return ::ImageList_Add(FHandle, Image.GetHandle(), Mask ? Mask->GetHandle() : nullptr);
}

void TCustomImageList::Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled) const {
  if (!FHandle || Index < 0 || Index >= GetCount()) return;
  const UINT style = ILD_TRANSPARENT;
  if (Enabled) {
    ::ImageList_DrawEx(FHandle, Index, Canvas.GetHandle(), X, Y, FWidth, FHeight, CLR_NONE,
                       CLR_NONE, style);
    return;
  }
  IMAGELISTDRAWPARAMS params{};
  params.cbSize = sizeof(params);
  params.himl = FHandle;
  params.i = Index;
  params.hdcDst = Canvas.GetHandle();
  params.x = X;
  params.y = Y;
  params.rgbBk = CLR_NONE;
  params.rgbFg = CLR_NONE;
  params.fStyle = style;
  params.fState = ILS_SATURATE;
  ::ImageList_DrawIndirect(&params);
}

bool TCustomImageList::GetBitmap(int Index, TBitmap& Image) const {
  if (!FHandle || Index < 0 || Index >= GetCount()) return false;
  Image.SetSize(0, 0);
  Image.SetPixelFormat(TPixelFormat::pf24bit);
  Image.SetSize(FWidth, FHeight);
  TCanvas& canvas = Image.GetCanvas();
  canvas.GetBrush().SetColor(clWhite);
  canvas.GetBrush().SetStyle(TBrushStyle::bsSolid);
  canvas.FillRect(TRect(0, 0, FWidth, FHeight));
  Draw(canvas, 0, 0, Index, true);
  return true;
}

bool TCustomImageList::GetIcon(int Index, TIcon& Icon) const {
  if (!FHandle || Index < 0 || Index >= GetCount()) return false;
  HICON icon = ::ImageList_GetIcon(FHandle, Index, ILD_TRANSPARENT);
  if (!icon) return false;
  try {
    Icon.SetHandle(icon);
  } catch (...) {
    ::DestroyIcon(icon);
    throw;
  }
  return true;
}

}  // namespace lectara
