// The text-style properties as a set: masks of style templates, ignore lists of comparisons,
// selections of partial copies and the record of a style's hand-made changes.
#pragma once

#include <cstdint>

#include "foundation/LMTypes.h"

namespace lectara {

// Bit n of the set is value n; the set is stored in 64 bits.
enum TLMFontInfoProperty : uint8_t {
  lmfiFontName,
  lmfiSize,
  lmfiCharset,
  lmfiUnicode,
  lmfiBold,
  lmfiItalic,
  lmfiUnderline,
  lmfiStrikeout,
  lmfiOverline,
  lmfiAllCaps,
  lmfiSubSuperScriptType,
  lmfiVShift,
  lmfiColor,
  lmfiBackColor,
  lmfiJump,
  lmfiHoverBackColor,
  lmfiHoverColor,
  lmfiHoverUnderline,
  lmfiJumpCursor,
  lmfiNextStyleNo,
  lmfiProtection,
  lmfiCharScale,
  lmfiBaseStyleNo,
  lmfiBiDiMode,
  lmfiCharSpacing,
  lmfiHTMLCode,
  lmfiRTFCode,
  lmfiDocXCode,
  lmfiHidden,
  lmfiUnderlineType,
  lmfiUnderlineColor,
  lmfiHoverUnderlineColor,
  lmfiCustom,
  lmfiCustom2,
  lmfiCustom3,
  lmfiCustom4,
  lmfiCustom5,
};
using TLMFontInfoProperties = TLMSet<TLMFontInfoProperty>;

inline constexpr TLMFontInfoProperties AllTextStyleProperties =
    TLMFontInfoProperties::FromBits(0x1FFFFFFFFF);

}  // namespace lectara
