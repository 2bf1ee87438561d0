// Taking an item's misspelling marks away while its list of marks stays with it: the
// live-spelling thread does so, since freeing the emptied list would change the item's rare
// fields, which the GUI thread reads while it paints.
#pragma once

namespace lectara {

class TCustomLMItemInfo;

// The item counts as not checked, and its misspelling marks are deleted; other marks stay.
void DeleteMisspellingMarks(TCustomLMItemInfo& Item);

}  // namespace lectara
