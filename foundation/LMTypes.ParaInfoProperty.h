// The paragraph-style properties as a set: masks of style templates, ignore lists of
// comparisons, selections of partial copies and the record of a style's hand-made changes.
#pragma once

#include <cstdint>

#include "foundation/LMTypes.h"

namespace lectara {

// Bit n of the set is value n; the set is stored in 64 bits. Border and background parts
// have one value each, so that a template can take a single side of an offset.
enum TLMParaInfoProperty : uint8_t {
  lmpiFirstIndent,
  lmpiLeftIndent,
  lmpiRightIndent,
  lmpiSpaceBefore,
  lmpiSpaceAfter,
  lmpiAlignment,
  lmpiLastLineAlignment,
  lmpiNextParaNo,
  lmpiDefStyleNo,
  lmpiLineSpacing,
  lmpiLineSpacingType,
  lmpiBackground_Color,
  lmpiBackground_BO_Left,
  lmpiBackground_BO_Top,
  lmpiBackground_BO_Right,
  lmpiBackground_BO_Bottom,
  lmpiBorder_Color,
  lmpiBorder_Style,
  lmpiBorder_Width,
  lmpiBorder_InternalWidth,
  lmpiBorder_BO_Left,
  lmpiBorder_BO_Top,
  lmpiBorder_BO_Right,
  lmpiBorder_BO_Bottom,
  lmpiBorder_Vis_Left,
  lmpiBorder_Vis_Top,
  lmpiBorder_Vis_Right,
  lmpiBorder_Vis_Bottom,
  lmpiNoWrap,
  lmpiReadOnly,
  lmpiStyleProtect,
  lmpiDoNotWantReturns,
  lmpiKeepLinesTogether,
  lmpiKeepWithNext,
  lmpiTabs,
  lmpiBiDiMode,
  lmpiOutlineLevel,
  lmpiCustom,
  lmpiCustom2,
  lmpiCustom3,
  lmpiCustom4,
  lmpiCustom5,
};
using TLMParaInfoProperties = TLMSet<TLMParaInfoProperty>;

inline constexpr TLMParaInfoProperties AllParaStyleProperties =
    TLMParaInfoProperties::FromBits(0x3FFFFFFFFFF);

}  // namespace lectara
