// The viewer's hyperlink look-ups, answered by its document data.
#include "viewer/Lumetra.h"

#include "viewer/LumetraLMData.h"

namespace lectara {

void TCustomLumetra::GetJumpPointLocation(int32_t id, TCustomLMFormattedData*& ALMData,
                                          int32_t& AItemNo) {
  LMData->GetJumpPointLocation(id, ALMData, AItemNo);
}

}  // namespace lectara
