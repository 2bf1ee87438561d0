// Image lists: equally sized images drawn by index, kept in a common-controls image list.
#pragma once

#include <cstdint>

#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/Persistent.h"

namespace lectara {

// A component, so that whoever keeps a reference can ask to hear of its end
// (FreeNotification).
class TCustomImageList : public TComponent {
 public:
  // Images of Width x Height pixels, 32 bits per pixel with a mask.
  TCustomImageList(int Width, int Height, TComponent* Owner = nullptr);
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

  // Draws image Index with its mask at (X, Y) on any canvas, a metafile canvas included;
  // disabled images are drawn greyed. Nothing for an index outside the list.
  void Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled = true) const;
  // Image becomes a 24-bit bitmap of the list's size holding image Index drawn on white; False (the
  // bitmap untouched) for an index outside the list.
  bool GetBitmap(int Index, TBitmap& Image) const;
  // Icon becomes image Index with its mask as an icon of the list's size; False (the icon
  // untouched) for an index outside the list or when the system refuses.
  bool GetIcon(int Index, TIcon& Icon) const;

  // A number for the owner's use (documents store it to find the list again); wider than the
  // component's own Tag, which it hides.
  int64_t Tag = 0;

 private:
  int FWidth;
  int FHeight;
  HIMAGELIST FHandle;
};

}  // namespace lectara
