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

}  // namespace lectara
