// The viewer's touch gestures: a pan that starts on a selection handle drags it, every other
// pan scrolls; a table's cell editor hands its gestures to the viewer around it.
#include "viewer/Lumetra.h"

#include "viewer/LumetraLMData.h"

namespace lectara {

void TCustomLumetra::DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) {
  using F = TInteractiveGestureFlag;
  if (!Flags.Contains(lmflRoot)) {
    if (auto* outer = dynamic_cast<TCustomLumetra*>(GetParent())) {
      TGestureEventInfo moved = EventInfo;
      moved.Location.X += FLeft;
      moved.Location.Y += FTop;
      outer->DoGesture(moved, Handled);
    }
    return;
  }
  TLMSelectionHandles* handles = LMData->GetSelectionHandles();
  const bool begin = EventInfo.Flags.Contains(F::gfBegin);
  if (EventInfo.GestureID != igiPan || !handles || !(begin || handles->FDragging) ||
      !handles->LMData) {
    TLMScroller::DoGesture(EventInfo, Handled);
    return;
  }
  bool repaint = false;
  if (!EventInfo.Flags.Contains(F::gfInertia)) {
    // Client to document coordinates of the root, then into the handles' document.
    int32_t x = EventInfo.Location.X + LMData->GetHOffs();
    int32_t y = EventInfo.Location.Y + LMData->GetVOffs();
    handles->LMData->RotateCoordsFromScreenToDocAbs(x, y);
    if (begin) {
      bool upper = false;
      if (!handles->GetHandleAt(x, y, upper)) {
        TLMScroller::DoGesture(EventInfo, Handled);
        return;
      }
      handles->StartDrag(x, y, upper);
      repaint = true;
    } else if (handles->MoveTo(x, y)) {
      repaint = true;
    }
  }
  if (EventInfo.Flags.Contains(F::gfEnd)) {
    handles->EndDrag();
    LMData->DoSelect();
    repaint = true;
  }
  if (repaint) InvalidateWithInplaceEditors();
  Handled = true;
}

}  // namespace lectara
