// Standard edit actions: components an application binds to its menu items and buttons. The
// control that should run one is asked through its ExecuteAction, and whether it is enabled
// through its UpdateAction; there is no action list that routes them to the focused control,
// so the application asks the control itself.
#pragma once

#include "platform/Persistent.h"

namespace lectara {

class TBasicAction : public TComponent {
  LECTARA_CLASS(TBasicAction)
 public:
  explicit TBasicAction(TComponent* owner = nullptr) : TComponent(owner) {}
  // What the last UpdateAction that handled the action decided.
  bool Enabled = true;
};

// The actions of the edit menu.
#define LECTARA_EDIT_ACTION(T)                                  \
  class T : public TBasicAction {                               \
    LECTARA_CLASS(T)                                            \
   public:                                                      \
    explicit T(TComponent* owner = nullptr) : TBasicAction(owner) {} \
  };
LECTARA_EDIT_ACTION(TEditCut)
LECTARA_EDIT_ACTION(TEditCopy)
LECTARA_EDIT_ACTION(TEditPaste)
LECTARA_EDIT_ACTION(TEditDelete)
LECTARA_EDIT_ACTION(TEditUndo)
LECTARA_EDIT_ACTION(TEditSelectAll)
#undef LECTARA_EDIT_ACTION

}  // namespace lectara
