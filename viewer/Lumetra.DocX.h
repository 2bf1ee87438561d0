// The DocX package writer as the viewer sees it: the writers' layer installs it when it
// starts. Unset, the viewer answers that it cannot write DocX.
#pragma once

#include "platform/Classes.h"

namespace lectara {

class TCustomLumetra;

using TLMSaveDocXPackageFunc = bool (*)(TCustomLumetra& Viewer, TStream& Stream,
                                        bool SelectionOnly);
extern TLMSaveDocXPackageFunc LMSaveDocXPackage;

}  // namespace lectara
