// The RTF writer as the document sees it: the writers' layer installs its entry point here
// when it starts, so that every document class reaches it through its own virtual. Unset,
// the document answers that it cannot write RTF.
#pragma once

#include <cstdint>

#include "document/CLMData.h"

namespace lectara {

// The header and footer documents of a save, in destination order: header, footer, first
// page header and footer, even pages header and footer (any may be nullptr).
struct TLMRTFHeaderFooters {
  TCustomLMData* Docs[6] = {};
};

using TLMSaveRTFToStreamFunc = bool (*)(TCustomLMData& LMData, TStream& Stream, bool SelectionOnly,
                                        int32_t Level, TColor Color, TLMBackgroundData* Background,
                                        TLMRTFSavingData& SavingData, TLMRTFDocType DocType,
                                        bool CompleteDocument, bool HiddenParent,
                                        const TLMRTFHeaderFooters& HeaderFooters);
extern TLMSaveRTFToStreamFunc LMSaveRTFToStream;

}  // namespace lectara
