// Laying out again what new list numbers change. After an edit every later paragraph of a
// numbered list may take a new number, and a wider or narrower number changes its paragraph's
// lines; a numbered sequence item's text is its number.
#pragma once

#include <cstdint>

namespace lectara {

class TCustomLMFormattedData;
class TCustomLMItemInfo;

// What items First..Last (widened to whole paragraphs, in place) need besides their layout
// after their numbers changed: the documents they hold (a table's cells) that show numbers are
// told, so that they are laid out again with their holders. True when the new numbers change
// the document's width: the whole document is to be laid out then.
bool PrepareRenumberedRange(TCustomLMFormattedData& Data, int32_t& First, int32_t& Last);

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
