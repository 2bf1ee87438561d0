// The editing control: a viewer whose document data is an editing document data. So far
// only its construction and its undo limit; keys, the caret and commands build on it.
#pragma once

#include <cstdint>

#include "viewer/Lumetra.h"

namespace lectara {

class TLMEditLMData;

class TCustomLumetraEdit : public TCustomLumetra {
  LECTARA_CLASS(TCustomLumetraEdit)
 public:
  explicit TCustomLumetraEdit(TComponent* AOwner = nullptr);
  ~TCustomLumetraEdit() override;

  // The document changed since it was loaded, cleared or saved.
  bool Modified = false;

  TLMEditLMData& EditData() const;
  // The number of groups Undo can take back: -1 unlimited, 0 no recording. Lowering it drops
  // nothing at once; the oldest groups go when the next one is opened.
  int32_t GetUndoLimit() const;
  void SetUndoLimit(int32_t Value);
};

class TLumetraEdit : public TCustomLumetraEdit {
  LECTARA_CLASS(TLumetraEdit)
 public:
  explicit TLumetraEdit(TComponent* AOwner = nullptr) : TCustomLumetraEdit(AOwner) {}
  ~TLumetraEdit() override { Destroying(); }
};

}  // namespace lectara
