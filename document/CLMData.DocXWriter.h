// The DocX body writer as the document sees it: the writers' layer installs its entry point
// here when it starts. Unset, a document answers that it cannot write DocX.
#pragma once

#include <string>

#include "document/CLMData.h"
#include "document/LMSavingData.h"

namespace lectara {

class TLMCPInfo;

using TLMSaveOOXMLDocumentToStreamFunc = bool (*)(TCustomLMData& LMData, TStream& Stream,
                                                  const std::wstring& Path, bool SelectionOnly,
                                                  bool RootDocument, bool InCell,
                                                  bool HiddenParent, TColor Color,
                                                  TLMBackgroundData* Background,
                                                  TLMDocXSavingData& SavingData);
extern TLMSaveOOXMLDocumentToStreamFunc LMSaveOOXMLDocumentToStream;

// A named checkpoint as a bookmark of its own (start and end at once), its name mapped as
// hyperlink anchors are; empty for a checkpoint without a name. Takes the next bookmark id.
TLMAnsiString GetOOXMLCheckpointStr(const TLMCPInfo* CP, TLMDocXSavingData& SavingData);

}  // namespace lectara
