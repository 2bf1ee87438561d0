// The sizes that stored lengths may give an item's content, held where they are read or set:
// damaged files state sides near the int32_t limit, and every sum of them that lays out,
// paints or prints the item must stay inside that range.
#pragma once

#include <cstdint>

#include "styles/LMStyle.h"

namespace lectara {

class TLMGraphicItemInfo;

// The largest side a stored length gives an item's content (a picture's width or height, a
// label's minimal width): 32,767 screen pixels, what a screen can show, as tables hold their
// widths. Held to it, sums of a few of them and the positions they add up to stay far inside
// the int32_t range.
inline constexpr int32_t LMMaxItemSidePixels = 32767;

// Length (any 64-bit value) held to at most LMMaxItemSidePixels in Sheet's units; without a
// sheet, in twips (the larger number of the two units). Values of 0 or less stay: they mean
// "none" or "the picture's own size".
TLMStyleLength ClampItemSide(const TLMStyle* Sheet, int64_t Length);

// A picture item's ImageWidth and ImageHeight held so in the units of Sheet.
void ClampPictureSides(TLMGraphicItemInfo& Picture, const TLMStyle* Sheet);

}  // namespace lectara
