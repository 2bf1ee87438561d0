// The viewer data's side of mouse handling: the application's item cursors and the press
// point from which a drag of the selection may start.
#include "viewer/LumetraLMData.h"

#include <cstdlib>

#include "platform/Controls.Notify.h"
#include "viewer/Lumetra.h"

namespace lectara {

void TLumetraLMData::DoGetItemCursor(TCustomLMData* LMData, int32_t ItemNo, TCursor& Cursor) {
  if (!IsRoot()) {
    TLMControlData::DoGetItemCursor(LMData, ItemNo, Cursor);
    return;
  }
  RaiseAnswering(*FLumetra, &TCustomLumetra::OnGetItemCursor, FLumetra, LMData, ItemNo, Cursor);
}

void TLumetraLMData::InitDragging(int32_t X, int32_t Y) {
  if (!IsRoot()) {
    TLMControlData::InitDragging(X, Y);
    return;
  }
  FClickX = X;
  FClickY = Y;
}

bool TLumetraLMData::IsDragDistanceReached(int32_t X, int32_t Y) {
  if (!IsRoot()) return TLMControlData::IsDragDistanceReached(X, Y);
  // Half the drag rectangle each way, rounded up (64-bit: the points may be anywhere).
  const int64_t dx = std::llabs(static_cast<int64_t>(X) - FClickX);
  const int64_t dy = std::llabs(static_cast<int64_t>(Y) - FClickY);
  return dx >= (::GetSystemMetrics(SM_CXDRAG) + 1) / 2 ||
         dy >= (::GetSystemMetrics(SM_CYDRAG) + 1) / 2;
}

void TLumetraLMData::BeginOleDrag() {
  if (!IsRoot()) {
    TLMControlData::BeginOleDrag();
    return;
  }
  FLumetra->BeginOleDrag();
}

}  // namespace lectara
