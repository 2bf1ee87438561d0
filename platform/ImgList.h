// Image lists: equally sized images drawn by index, kept in a common-controls image list.
#pragma once

#include "platform/Classes.h"
#include "platform/Graphics.h"

namespace lectara {

class TCustomImageList : public TObject {
 public:
  // Images of Width x Height pixels, 32 bits per pixel with a mask.
  TCustomImageList(int Width, int Height);
  TCustomImageList(const TCustomImageList&) = delete;
  TCustomImageList& operator=(const TCustomImageList&) = delete;
  ~TCustomImageList() override;

  HIMAGELIST GetHandle() const { return FHandle; }
  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  int GetCount() const;
  // Appends the image (and its mask: white pixels transparent; nullptr none); answers its
  // 0-based index, -1 when the list refused it.
  int Add(TBitmap& Image, TBitmap* Mask);

  // A number for the owner's use (documents store it to find the list again).
  int32_t Tag = 0;

 private:
  int FWidth;
  int FHeight;
  HIMAGELIST FHandle;
};

}  // namespace lectara
