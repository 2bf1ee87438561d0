// Laying out again what new list numbers change. After an edit every later paragraph of a
// numbered list may take a new number, but only a marker that now measures otherwise (a wider
// number) or a numbered sequence item (whose text is its number) can change a paragraph's
// lines; every other paragraph stays as a new layout would make it.
#pragma once

#include <cstdint>

namespace lectara {

class TCustomLMFormattedData;
class TCustomLMItemInfo;

// Lays out again the paragraphs of items First..Last (widened to whole paragraphs) that hold a
// list marker measuring otherwise than when it was laid out (or shown without a draw item of
// its own), or a numbered sequence item. Nothing for an unformatted document. A marker's new
// text that it or another marker of its level and direction showed at the last layout takes
// that layout's measure: the layout must be current but for the new numbers (no style, zoom or
// canvas change since it was made).
void RelayoutRenumbered(TCustomLMFormattedData& Data, int32_t First, int32_t Last);

// Lays out again the paragraphs of items First..Last (widened to whole paragraphs) after their
// numbers changed, all of them. The documents their items hold (a table's cells) that show
// numbers are laid out again with them, and the whole document is laid out where the new
// numbers change its width. Nothing for an unformatted document.
void RelayoutRenumberedRange(TCustomLMFormattedData& Data, int32_t First, int32_t Last);

// The number of Item among Data's items from From on, or of the item holding it (a table whose
// cell holds it); -1 when none. Found through Item's draw item where the layout placed it,
// else by searching the items.
int32_t FindLaidOutItemOrHolder(TCustomLMFormattedData& Data, int32_t From, TCustomLMItemInfo* Item);

}  // namespace lectara
