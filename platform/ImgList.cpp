// Image lists: equally sized images drawn by index, kept in a common-controls image list.
#include "platform/ImgList.h"

#include <cstring>
#include <vector>

namespace lectara {

namespace {

bool IsMetafileDC(HDC DC) {
  const DWORD type = ::GetObjectType(DC);
  return type == OBJ_ENHMETADC || type == OBJ_METADC;
}

// Draws image Index into a metafile's device context as pixels: its mask (white where it is
// transparent) ANDed, then its colours (black where transparent) ORed, which is what the list
// draws transparently. Wine's image list leaves four GDI objects in a metafile's recording for
// each image it draws there, and a blit from a memory device context two; pixels handed over
// as DIBs leave none.
void DrawIntoMetafile(HIMAGELIST List, int Index, HDC Target, int X, int Y, int W, int H) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = W;
  info.bmiHeader.biHeight = H;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const size_t pixels = static_cast<size_t>(W) * static_cast<size_t>(H);
  std::vector<uint32_t> mask(pixels), colours(pixels);
  void* bits = nullptr;
  HBITMAP dib = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib) return;
  HDC memory = ::CreateCompatibleDC(nullptr);
  if (!memory) {
    ::DeleteObject(dib);
    return;
  }
  HGDIOBJ old = ::SelectObject(memory, dib);
  ::PatBlt(memory, 0, 0, W, H, WHITENESS);
  ::ImageList_DrawEx(List, Index, memory, 0, 0, W, H, CLR_NONE, CLR_NONE, ILD_MASK);
  ::GdiFlush();
  std::memcpy(mask.data(), bits, pixels * sizeof(uint32_t));
  ::PatBlt(memory, 0, 0, W, H, BLACKNESS);
  ::ImageList_DrawEx(List, Index, memory, 0, 0, W, H, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
  ::GdiFlush();
  std::memcpy(colours.data(), bits, pixels * sizeof(uint32_t));
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::DeleteObject(dib);
  ::StretchDIBits(Target, X, Y, W, H, 0, 0, W, H, mask.data(), &info, DIB_RGB_COLORS, SRCAND);
  ::StretchDIBits(Target, X, Y, W, H, 0, 0, W, H, colours.data(), &info, DIB_RGB_COLORS,
                  SRCPAINT);
}

}  // namespace

TCustomImageList::TCustomImageList(int Width, int Height, TComponent* Owner)
    : TComponent(Owner),
      FWidth(Width),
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
  if (Enabled && IsMetafileDC(Canvas.GetHandle())) {
    DrawIntoMetafile(FHandle, Index, Canvas.GetHandle(), X, Y, FWidth, FHeight);
    return;
  }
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
