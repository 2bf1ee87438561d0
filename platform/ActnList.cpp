// The standard edit actions' classes.
#include "platform/ActnList.h"

namespace lectara {

// Gives the action base and the six edit actions their run-time class references, each a
// function-local static built on the first call and carrying its parent class.
TClass TBasicAction::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TBasicAction, TComponent>("TBasicAction");
  return &meta;
}

// The parent is fixed to TBasicAction, so an edit action's class reference leads back to it.
#define LECTARA_EDIT_ACTION_CLASS(T)                                          \
  TClass T::StaticClass() {                                                   \
    static const TMetaClass meta = TMetaClass::Make<T, TBasicAction>(#T);     \
    return &meta;                                                             \
  }
LECTARA_EDIT_ACTION_CLASS(TEditCut)
LECTARA_EDIT_ACTION_CLASS(TEditCopy)
LECTARA_EDIT_ACTION_CLASS(TEditPaste)
LECTARA_EDIT_ACTION_CLASS(TEditDelete)
LECTARA_EDIT_ACTION_CLASS(TEditUndo)
LECTARA_EDIT_ACTION_CLASS(TEditSelectAll)
#undef LECTARA_EDIT_ACTION_CLASS

}  // namespace lectara
