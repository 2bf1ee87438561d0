// What the LMF and plain-text writers ask of item kinds that live in other units (list markers,
// endnotes): hooks that those units install when they start. Unset hooks mean the document
// has no such items. Internal to the document's writers and the units that install them.
#pragma once

#include <cstdint>
#include <vector>

#include "document/CLMData.h"
#include "document/LMItem.h"

namespace lectara {

class TLMMarkerList;

// List markers as the LMF writer sees them.
struct TLMFMarkerHooks {
  // The class of list markers (style number -11); FindPrevItemOfClass looks for it.
  TCustomLMItemInfoClass MarkerClass = nullptr;
  // The marker's list style and level.
  void (*GetListLevel)(const TCustomLMItemInfo& Marker, int32_t& ListNo, int32_t& Level) = nullptr;
  // The marker's numbering fixed for a page save: StartFrom := Counter, Reset := True; the old
  // values are answered so that RestoreNumbering can put them back.
  void (*FixNumbering)(TCustomLMItemInfo& Marker, int32_t& OldStartFrom, bool& OldReset) = nullptr;
  void (*RestoreNumbering)(TCustomLMItemInfo& Marker, int32_t StartFrom, bool Reset) = nullptr;
  // The marker's index in its document tree's marker list; -1 when it is not listed.
  int32_t (*GetIndexInList)(const TCustomLMItemInfo& Marker) = nullptr;
  // The state of the list's first Count markers: a text line with CR LF, or with Binary a
  // 4-byte length and the binary state.
  void (*SaveList)(TLMMarkerList& List, TStream& Stream, int32_t Count, bool Binary) = nullptr;
};
extern TLMFMarkerHooks LMFMarkerHooks;

// The documents of the endnotes of LMData in note order (hidden ones included), for the text
// writer; unset while no note items exist.
using TLMEndnoteDocumentsFunc = void (*)(TCustomLMData& LMData, std::vector<TCustomLMData*>& Docs);
extern TLMEndnoteDocumentsFunc LMEndnoteDocuments;

}  // namespace lectara
