// The live-object count of the COM base and the replaceable drag loop.
#include "platform/OleObjects.h"

#include <utility>

namespace lectara {

namespace {

LONG LiveObjects = 0;

// An empty function, the initial state, makes RunDoDragDrop use the system's loop.
TDoDragDropFunc& DragLoop() {
  static TDoDragDropFunc func;
  return func;
}

}  // namespace

// Exchanging 0 for 0 leaves the count as it is; this is an atomic read to match the interlocked
// updates in CountComObject.
int32_t LiveComObjects() { return static_cast<int32_t>(::InterlockedCompareExchange(&LiveObjects, 0, 0)); }

void CountComObject(int32_t delta) { ::InterlockedExchangeAdd(&LiveObjects, delta); }

HRESULT RunDoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect) {
  if (const TDoDragDropFunc& func = DragLoop()) return func(data, source, okEffects, effect);
  return ::DoDragDrop(data, source, okEffects, effect);
}

TDoDragDropFunc SetDoDragDropFunc(TDoDragDropFunc func) {
  return std::exchange(DragLoop(), std::move(func));
}

}  // namespace lectara
