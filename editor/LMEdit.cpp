// The editing control's construction and its undo limit.
#include "editor/LMEdit.h"

#include "editor/LMELMData.h"

namespace lectara {

TClass TCustomLumetraEdit::StaticClass() {
  static const TMetaClass meta =
      TMetaClass::Make<TCustomLumetraEdit, TCustomLumetra>("TCustomLumetraEdit");
  return &meta;
}

TClass TLumetraEdit::StaticClass() {
  static const TMetaClass meta = TMetaClass::Make<TLumetraEdit, TCustomLumetraEdit>("TLumetraEdit");
  return &meta;
}

TCustomLumetraEdit::TCustomLumetraEdit(TComponent* AOwner)
    : TCustomLumetra(AOwner, [](TCustomLumetra* v) { return new TLMEditLMData(v); }) {
  SetUndoLimit(-1);
}

TCustomLumetraEdit::~TCustomLumetraEdit() { Destroying(); }

TLMEditLMData& TCustomLumetraEdit::EditData() const {
  return static_cast<TLMEditLMData&>(*LMData);
}

int32_t TCustomLumetraEdit::GetUndoLimit() const { return EditData().UndoList->Limit; }

void TCustomLumetraEdit::SetUndoLimit(int32_t Value) { EditData().UndoList->Limit = Value; }

}  // namespace lectara
