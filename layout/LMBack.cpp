// The background of a document area: a picture placed by a background style over the colour
// the caller gives. So far what documents keep and ask of it; its painting comes with layout.
#include "layout/LMBack.h"

namespace lectara {

TLMBackground::TLMBackground(TImageKind image) {
  if (image == TImageKind::EmptyBitmap) FImage = std::make_unique<TBitmap>();
}

TLMBackground::~TLMBackground() = default;

TLMItemBackgroundStyle TLMBackground::GetItemBackStyle() const {
  switch (Style) {
    case bsNoBitmap:
      return lmbsColor;
    case bsStretched:
      return lmbsStretched;
    case bsTiled:
    case bsTiledAndScrolled:
      return lmbsTiled;
    default:
      return lmbsCentered;
  }
}

void TLMBackground::SetItemBackStyle(TLMItemBackgroundStyle value) {
  static constexpr TBackgroundStyle styles[] = {bsNoBitmap, bsStretched, bsTiled, bsCentered};
  Style = styles[value];
}

}  // namespace lectara
