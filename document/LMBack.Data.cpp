// The data of a document area's background: its style as tables see it, and transparency.
#include "document/LMBack.Data.h"

#include "document/LMGrHandler.h"

namespace lectara {

// Holds a background's picture and style, and translates between the nine document styles and the
// four that tables use.
TLMBackgroundData::TLMBackgroundData(TImageKind image) {
  if (image == TImageKind::EmptyBitmap) FImage = std::make_unique<TBitmap>();
}

TLMBackgroundData::~TLMBackgroundData() = default;

bool TLMBackgroundData::IsTransparentGraphic(const TGraphic& g) {
  return GlobalGraphicHandler ? GlobalGraphicHandler->IsTransparent(g) : g.GetTransparent();
}

TLMItemBackgroundStyle TLMBackgroundData::GetItemBackStyle() const {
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

void TLMBackgroundData::SetItemBackStyle(TLMItemBackgroundStyle value) {
  // Indexed by value, so the order must follow TLMItemBackgroundStyle. The round trip loses
  // detail: bsTiledAndScrolled reads as lmbsTiled and comes back as bsTiled, and bsTopLeft comes
  // back as bsCentered.
  static constexpr TBackgroundStyle styles[] = {bsNoBitmap, bsStretched, bsTiled, bsCentered};
  Style = styles[value];
}

bool TLMBackgroundData::IsSemitransparent() const {
  if (EmptyImage()) return false;
  return IsTransparentGraphic(*FImage) || IsPartialStyle(Style);
}

}  // namespace lectara
