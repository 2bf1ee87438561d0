// What the plain-text writer asks of item kinds that live in upper layers (endnotes): hooks
// that those units install when they start. Unset hooks mean the document
// has no such items. Internal to the document's writers and the units that install them.
#pragma once

#include <cstdint>
#include <vector>

#include "document/CLMData.h"
#include "document/LMItem.h"

namespace lectara {

// The documents of the endnotes of LMData in note order (hidden ones included), for the text
// writer; unset while no note items exist.
using TLMEndnoteDocumentsFunc = void (*)(TCustomLMData& LMData, std::vector<TCustomLMData*>& Docs);
extern TLMEndnoteDocumentsFunc LMEndnoteDocuments;

}  // namespace lectara
