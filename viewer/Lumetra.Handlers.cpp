// The viewer's handler lists, held by the root control, and the notifications that run them.
#include "viewer/Lumetra.h"

#include "viewer/LumetraLMData.h"

namespace lectara {

// Keeps handler lists on one viewer, the control of the root document, and runs them when
// something happens there or in a viewer nested in it. Registering through a nested viewer
// therefore stores the handler in the root control's list. GetRootControl returns null when there
// is no document data or the root data is not a viewer's, and registering then does nothing.
// Saving and clearing are announced only by a viewer flagged lmflRoot, while style template
// changes and scrolling in a nested viewer are passed on to the root.
TCustomLumetra* TCustomLumetra::GetRootControl() const {
  if (!LMData) return nullptr;
  TCustomLMData* root = LMData->GetRootData();
  auto* data = dynamic_cast<TLumetraLMData*>(root ? root : LMData.get());
  return data ? data->Control() : nullptr;
}

void TCustomLumetra::ExecuteList(const std::shared_ptr<TLMEventHandlerList>& List,
                                 TObject* Sender) {
  // The copy keeps the list alive when a handler unregisters the last entry.
  if (std::shared_ptr<TLMEventHandlerList> keep = List) keep->Execute(Sender);
}

// One use defines a register and unregister pair over one list; Field is looked up in the root
// control, not in this viewer.
#define LECTARA_HANDLER_PAIR(Register, Unregister, Field)                                       \
  void TCustomLumetra::Register(TComponent* Component, TNotifyEvent Event) {                    \
    if (TCustomLumetra* root = GetRootControl())                                                \
      AddHandlerToList(Component, std::move(Event), root->Field);                               \
  }                                                                                             \
  void TCustomLumetra::Unregister(TComponent* Component) {                                      \
    if (TCustomLumetra* root = GetRootControl()) RemoveHandlerFromList(Component, root->Field); \
  }

LECTARA_HANDLER_PAIR(RegisterStyleTemplatesChangeHandler, UnregisterStyleTemplatesChangeHandler,
                     FStyleTemplatesChangeHandlers)
LECTARA_HANDLER_PAIR(RegisterHScrollHandler, UnregisterHScrollHandler, FHScrollHandlers)
LECTARA_HANDLER_PAIR(RegisterVScrollHandler, UnregisterVScrollHandler, FVScrollHandlers)
LECTARA_HANDLER_PAIR(RegisterSaveHandler, UnRegisterSaveHandler, FSaveHandlers)
LECTARA_HANDLER_PAIR(RegisterClearHandler, UnRegisterClearHandler, FClearHandlers)
LECTARA_HANDLER_PAIR(RegisterResizeHandler, UnregisterResizeHandler, FResizeHandlers)

#undef LECTARA_HANDLER_PAIR

void TCustomLumetra::StyleTemplatesChange() {
  TCustomLumetra* root = GetRootControl();
  if (!root) return;
  // The event property gets the viewer that changed as Sender, while the registered handlers below
  // get the root control.
  if (root->OnStyleTemplatesChange) root->OnStyleTemplatesChange(this);
  ExecuteList(root->FStyleTemplatesChangeHandlers, root);
}

void TCustomLumetra::DoBeforeSaving() {
  if (Flags.Contains(lmflRoot)) ExecuteList(FSaveHandlers, this);
}

void TCustomLumetra::DoOnClear() {
  if (Flags.Contains(lmflRoot)) ExecuteList(FClearHandlers, this);
}

void TCustomLumetra::DoVScrolled() {
  // Without document data only the inherited part runs.
  if (LMData) {
    // What now lies under the resting mouse, and the checkpoints scrolled into view.
    SimulateMouseMove();
    LMData->AfterVScroll();
    RefreshView(false);
  }
  TLMScroller::DoVScrolled();
}

void TCustomLumetra::DoHScrolled() {
  if (LMData) {
    SimulateMouseMove();
    RefreshView(false);
  }
  TLMScroller::DoHScrolled();
}

void TCustomLumetra::ExecuteScrolledHandlers(bool Vertical) {
  // Found before any handler runs, because a handler may free this viewer and LMData could not be
  // read afterwards.
  TCustomLumetra* root = LMData ? GetRootControl() : nullptr;
  const TMessageScope scope(this);
  TLMScroller::ExecuteScrolledHandlers(Vertical);
  // Once the viewer is freed no member may be touched, so the scope is asked first.
  if (scope.Freed() || !root) return;
  ExecuteList(Vertical ? root->FVScrollHandlers : root->FHScrollHandlers, root);
}

}  // namespace lectara
