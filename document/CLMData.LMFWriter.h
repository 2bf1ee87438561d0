// What the plain-text writer asks of item kinds that live in upper layers (endnotes, tables): hooks
// that those units install when they start. Unset hooks mean the document
// has no such items. Internal to the document's writers and the units that install them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/CLMData.h"
#include "document/LMItem.h"

namespace lectara {

// The documents of the endnotes of LMData in note order (hidden ones included), for the text
// writer; unset while no note items exist.
using TLMEndnoteDocumentsFunc = void (*)(TCustomLMData& LMData, std::vector<TCustomLMData*>& Docs);
extern TLMEndnoteDocumentsFunc LMEndnoteDocuments;

// Writes the text of Item as its AsText answers it straight into Stream and answers True, for
// items of long text (tables), which then need not build it whole first; False leaves the
// item to AsText. Unset while no such item kind exists.
using TLMSaveItemTextFunc = bool (*)(TCustomLMItemInfo& Item, TStream& Stream, int32_t LineWidth,
                                     const std::wstring& Path, bool TextOnly, bool Unicode,
                                     TLMCodePage CodePage);
extern TLMSaveItemTextFunc LMSaveItemText;

}  // namespace lectara
