// What an item moving into an undo list may ask of the record that takes it; the editing layer's
// undo records answer.
#pragma once

#include "platform/Persistent.h"

namespace lectara {

// An undo record an item moves into: it names the document that owns the record's list (the
// outermost editor's, also for a cell edited in place, whose own document goes when it closes).
class ILMUndoRecord {
 public:
  virtual TPersistent* GetUndoListOwnerDocument() const = 0;

 protected:
  ~ILMUndoRecord() = default;
};

}  // namespace lectara
