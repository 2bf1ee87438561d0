// The conversion size bound and whether a picture may be played.
#include "document/LMPictureCheck.h"

namespace lectara {

bool IsConvertibleSize(int64_t Width, int64_t Height) {
  return Width >= 0 && Height >= 0 && Width <= LMMaxConvertSide && Height <= LMMaxConvertSide &&
         Width * Height <= LMMaxConvertPixels;
}

bool IsPlayableGraphic(TGraphic& Graphic) {
  auto* metafile = dynamic_cast<TMetafile*>(&Graphic);
  return !metafile || metafile->GetPlayable();
}

bool IsConvertibleGraphic(TGraphic& Graphic) {
  return IsConvertibleSize(Graphic.GetWidth(), Graphic.GetHeight()) && IsPlayableGraphic(Graphic);
}

}  // namespace lectara
