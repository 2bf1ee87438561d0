// The undo records that the layers above the document keep (notes, tables), and the small
// interface through which an edited document records them. The editor implements the
// interface and owns the lists; a document without an editor records nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Classes.h"

namespace lectara {

class TCustomLMData;

// What a record undoes.
enum TLMUndoAction : uint8_t {
  lmuUndefined,
  lmuModifyItem,
};

// The kind of an undo group (the caption and the caret rules of the group).
enum TLMUndoType : uint8_t {
  lmutUndefined,
  lmutModifyItem,
  lmutResize,
  lmutTable,
  lmutTableCell,
};

// One undo record. It undoes itself and, before restoring, records its opposite into the
// list the editing document records into at that moment, so one class serves undo and redo.
class TLMUndoInfo : public TObject {
 public:
  TLMUndoInfo() = default;
  TLMUndoInfo(const TLMUndoInfo&) = delete;
  TLMUndoInfo& operator=(const TLMUndoInfo&) = delete;

  TLMUndoAction Action = lmuUndefined;
  // The list that holds the record (not owned; set by the list that takes it).
  TObject* OwnerList = nullptr;
  // The document that owns that list (not owned; set with the list).
  TCustomLMData* OwnerLMData = nullptr;

  virtual void Undo(TCustomLMData* LMData);
  virtual bool RequiresFormat();
  virtual bool RequiresFullReformat1(TCustomLMData* LMData);
  virtual bool RequiresFullReformat2(TCustomLMData* LMData);
  virtual bool RequiresFormattedDocBefore();
  TCustomLMData* GetUndoListOwnerLMData() const { return OwnerLMData; }
};

// A record about one item, found again by its index in the document (never by the object,
// which the undo list may have replaced).
class TLMUndoItemNoInfo : public TLMUndoInfo {
 public:
  TLMUndoItemNoInfo() { Action = lmuModifyItem; }

  int32_t ItemNo = -1;

  virtual bool RequiresRepagination();
};

// How an edited document records: asked of a document's GetUndoRecorder, which answers
// nullptr unless an editor edits it.
class ILMUndoRecorder {
 public:
  ILMUndoRecorder() = default;
  ILMUndoRecorder(const ILMUndoRecorder&) = delete;
  ILMUndoRecorder& operator=(const ILMUndoRecorder&) = delete;
  virtual ~ILMUndoRecorder() = default;

  // Whether a list records now: the undo list while editing (unless undo is off), the redo
  // list while undoing, none otherwise.
  virtual bool IsRecording() = 0;
  // Adds the record to the last group of the list that records now; raises "Can't modify
  // empty undo list" without a group.
  virtual void AddInfo(std::unique_ptr<TLMUndoInfo> Info) = 0;
  // Opens a new undo group of that type (finalizing the previous one first when asked).
  virtual void BeginUndoSequence(TLMUndoType UndoType, bool AllowFinalize) = 0;
  // Marks the document changed.
  virtual void Change() = 0;
};

}  // namespace lectara
