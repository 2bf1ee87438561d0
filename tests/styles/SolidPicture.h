// A small one-colour picture for tests of styles that hold pictures.
#pragma once

#include <memory>

#include "platform/Graphics.h"

namespace lectara::testing_pictures {

// A 24-bit bitmap of Width x Height pixels filled with Color, in a picture.
inline std::unique_ptr<TPicture> SolidPicture(int width, int height, TColor color) {
  auto bitmap = std::make_unique<TBitmap>(width, height, TPixelFormat::pf24bit);
  bitmap->GetCanvas().GetBrush().SetColor(color);
  bitmap->GetCanvas().FillRect(TRect{0, 0, width, height});
  auto picture = std::make_unique<TPicture>();
  picture->SetGraphic(std::move(bitmap));
  return picture;
}

}  // namespace lectara::testing_pictures
