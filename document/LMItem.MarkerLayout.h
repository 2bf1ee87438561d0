// What layout asks of a list marker item (style number -11): the list level it stands for.
// The marker item class implements it; layout finds it by casting the item.
#pragma once

namespace lectara {

class TLMStyle;
class TLMListLevel;

class ILMListMarkerLayout {
 public:
  // The marker's level in the style sheet's list styles; nullptr when its list or level does
  // not exist.
  virtual TLMListLevel* GetLevelInfo(const TLMStyle* LMStyle) const = 0;

 protected:
  ~ILMListMarkerLayout() = default;
};

}  // namespace lectara
