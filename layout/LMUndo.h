// Undo records, their groups and the undo and redo lists, and the interface through which
// records and lists reach the editing document that owns them. The lists live here, below
// the editor, because tables and notes derive records from these classes and keep nested
// lists; the editor implements ILMUndoRecorder and holds the records of its own operations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/LMUndoRecord.h"
#include "foundation/LMClasses.h"
#include "foundation/LMTypes.h"

namespace lectara {

class TCustomLMFormattedData;
class TCustomLMItemInfo;
class TLMUndoList;
class TLMUndoInfos;
class TLMUndoModifyItemProps;

// The kind of a group: what the Undo command names and how the editor treats it.
enum TLMUndoType : uint8_t {
  lmutNone,
  lmutDelete,
  lmutInsert,
  lmutPara,
  lmutMiscTyping,
  lmutInsertPageBreak,
  lmutRemovePageBreak,
  lmutTyping,
  lmutTag,
  lmutStyleNo,
  lmutAddCheckpoint,
  lmutRemoveCheckpoint,
  lmutModifyCheckpoint,
  lmutModifyItem,
  lmutToHypertext,
  lmutFromHypertext,
  lmutTextFlow,
  lmutList,
  lmutProperty,
  lmutLayout,
  lmutBackground,
  lmutStyleTemplate,
  lmutSubDoc,
  lmutResize,
  lmutTableCell,
  lmutTableRow,
  lmutTable,
  lmutTableInsertRows,
  lmutTableInsertCols,
  lmutTableDeleteRows,
  lmutTableDeleteCols,
  lmutTableMerge,
  lmutTableSplit,
  lmutCustom,
};

// The elementary kind of a record. The lists read it only to recognise typing records.
enum TLMUndoAction : uint8_t {
  lmuMisc,
  lmuDeleteItem,
  lmuDeleteItems,
  lmuDeleteSubstring,
  lmuInsertItem,
  lmuInsertItems,
  lmuInsertSubstring,
  lmuNewLine,
  lmuBR,
  lmuPara,
  lmuPageBreak,
  lmuTyping,
  lmuTag,
  lmuStyleNo,
  lmuCheckpoint,
  lmuModifyItem,
  lmuChangeText,
  lmuChangeVAlign,
  lmuChangeListMarker,
  lmuProperty,
};

// One elementary change that can be taken back. Undo never restores state itself: it calls
// the editing operation that makes the opposite change, which records the opposite record
// into the list the current sequence chose. LMData is the edited document.
class TLMUndoInfo : public TObject, public ILMUndoRecord {
 public:
  TLMUndoInfo() = default;
  TLMUndoInfo(const TLMUndoInfo&) = delete;
  TLMUndoInfo& operator=(const TLMUndoInfo&) = delete;

  TLMUndoAction Action = lmuMisc;
  TLMUndoList* FUndoList = nullptr;  // the list that holds the record, not owned

  // Asked before and after Undo: the change may reach the document's width.
  virtual bool RequiresFullReformat1(TCustomLMFormattedData* LMData);
  virtual bool RequiresFullReformat2(TCustomLMFormattedData* LMData);
  virtual bool RequiresFormat();
  virtual bool RequiresSuperFormat();
  virtual bool RequiresRepagination(TCustomLMFormattedData* LMData);
  virtual bool RequiresFormattedDocBefore();
  virtual bool ChangesStyles();
  virtual void Undo(TCustomLMFormattedData* LMData);
  // The items the change touched (0-based, inclusive); False: no range.
  virtual bool SetItemsRange(int32_t& StartItem, int32_t& EndItem, TCustomLMFormattedData* LMData);
  // Items the undo adds (negative: removes).
  virtual int32_t ItemsAdded();
  // Whether the items of SetItemsRange only took new list or sequence numbers: the group's
  // undo lays them out with the rest of its range, and tells the documents they hold that
  // show numbers.
  virtual bool OnlyRenumbered();
  // Whether a group starting with this record is used up after one Undo or Redo: only the
  // typing records (one character at a time) and nested lists can hold more.
  virtual bool UsedUp();
  // The root document of the list's owner (where owned items are freed); nullptr outside a list.
  TCustomLMFormattedData* GetUndoListOwnerLMData() const;
  TPersistent* GetUndoListOwnerDocument() const override;
};

// A factory of records: the class a property record's undo makes.
using TLMUndoInfoClass = std::unique_ptr<TLMUndoModifyItemProps> (*)();
template <class T>
std::unique_ptr<TLMUndoModifyItemProps> MakeUndoInfo() {
  return std::make_unique<T>();
}

// A record of one item, found again by its index, never by the object (undo may have put
// another object there).
class TLMUndoItemNoInfo : public TLMUndoInfo {
 public:
  int32_t ItemNo = -1;
  int32_t LastAffectedItemNo = -1;

  bool SetItemsRange(int32_t& StartItem, int32_t& EndItem, TCustomLMFormattedData* LMData) override;
};

// The typing records: one keystroke run at one place, undone (and redone) a character at a
// time; they change the item's raw text directly and write into the other list themselves.
class TLMUndoTypingInfo : public TLMUndoItemNoInfo {
 public:
  TLMUndoTypingInfo() { Action = lmuTyping; }
  int32_t Index = 0;   // character offset (1-based) of the first typed character
  int32_t Length = 0;  // characters typed and not yet undone
  int32_t OldWidth = 0;
  bool Unicode = false;

  bool RequiresFullReformat2(TCustomLMFormattedData* LMData) override;
  void Undo(TCustomLMFormattedData* LMData) override;
  bool UsedUp() override { return Length == 0; }
};

class TLMRedoTypingInfo : public TLMUndoItemNoInfo {
 public:
  TLMRedoTypingInfo() { Action = lmuTyping; }
  TLMRawByteString s;  // the removed characters, last typed first
  int32_t Index = 0;   // character offset after the last typed character
  int32_t OldWidth = 0;
  bool Unicode = false;

  bool RequiresFullReformat2(TCustomLMFormattedData* LMData) override;
  void Undo(TCustomLMFormattedData* LMData) override;
  bool UsedUp() override { return s.empty(); }
};

// Records that set published properties of an item (or of SubObject inside it) by name.
class TLMUndoModifyItemProps : public TLMUndoItemNoInfo {
 public:
  int32_t OldW = 0;
  bool AffectWidth = false, AffectSize = false;
  TObject* SubObject = nullptr;

  bool RequiresFormat() override { return AffectSize; }
  bool RequiresFullReformat1(TCustomLMFormattedData* LMData) override;
  bool RequiresFullReformat2(TCustomLMFormattedData* LMData) override;
  // The class of the record the undo of this one makes: its own.
  virtual TLMUndoInfoClass GetOppositeClass() = 0;
  // Copies a subclass's own fields into the opposite record.
  virtual void SetOppositeUndoInfoProps(TLMUndoModifyItemProps* UndoInfo);
};

// Brackets a run of property records: on undo the opening one takes the item number of the
// closing one, whose item may have been replaced inside.
class TLMUndoModifyItemTerminator : public TLMUndoModifyItemProps {
 public:
  TLMUndoModifyItemTerminator() {
    Action = lmuModifyItem;
    AffectWidth = AffectSize = true;
  }
  bool Opening = false;

  TLMUndoInfoClass GetOppositeClass() override { return MakeUndoInfo<TLMUndoModifyItemTerminator>; }
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoModifyItemIntProperty : public TLMUndoModifyItemProps {
 public:
  std::string PropertyName;
  int64_t Value = 0;  // the old value

  TLMUndoInfoClass GetOppositeClass() override {
    return MakeUndoInfo<TLMUndoModifyItemIntProperty>;
  }
  void Undo(TCustomLMFormattedData* LMData) override;
};

class TLMUndoModifyItemStrProperty : public TLMUndoModifyItemProps {
 public:
  std::string PropertyName;
  std::wstring Value;  // the old value

  TLMUndoInfoClass GetOppositeClass() override {
    return MakeUndoInfo<TLMUndoModifyItemStrProperty>;
  }
  void Undo(TCustomLMFormattedData* LMData) override;
};

// Property names with integer values.
using TLMPropList = std::vector<std::pair<std::string, int64_t>>;

class TLMUndoModifyItemIntProperties : public TLMUndoModifyItemProps {
 public:
  TLMPropList PropList;  // names with their old values

  TLMUndoInfoClass GetOppositeClass() override {
    return MakeUndoInfo<TLMUndoModifyItemIntProperties>;
  }
  void Undo(TCustomLMFormattedData* LMData) override;
};

// A nested list (an in-place cell editor's): one Undo takes one of its groups.
class TLMCompositeUndo : public TLMUndoInfo {
 public:
  TLMCompositeUndo();
  ~TLMCompositeUndo() override;
  int32_t ItemNo = -1;
  bool IsRedo = false;
  std::unique_ptr<TLMUndoList> UndoList;

  bool RequiresFormat() override { return false; }
  bool SetItemsRange(int32_t& StartItem, int32_t& EndItem, TCustomLMFormattedData* LMData) override;
  void Undo(TCustomLMFormattedData* LMData) override;
  bool UsedUp() override;
};

// One group: what one Undo or Redo command takes back or repeats. Owns its records.
class TLMUndoInfos : public TObject, public TLMList {
 public:
  std::wstring Caption;
  TLMUndoType UndoType = lmutNone;
  int32_t CaretItemNo = -1, CaretOffs = -1;  // the caret when the group was opened

  TLMUndoInfo* GetInfo(int Index) const { return static_cast<TLMUndoInfo*>(Get(Index)); }
  void Undo(TCustomLMFormattedData* LMData, bool Reformat);
  void Redo(TCustomLMFormattedData* LMData, bool Reformat);
  bool CanDelete();
  void ChangeUndoList(TLMUndoList* UndoList);
  // Performs the records from the last to the first and reformats what they touched.
  void PerformUndo(TCustomLMFormattedData* LMData, bool Reformat);
  // Exactly one record, a typing one: nothing may join it.
  bool IsLoneTyping() const;
};

// A stack of groups, oldest first. Owns its groups.
class TLMUndoList : public TLMList {
 public:
  explicit TLMUndoList(TCustomLMFormattedData* ALMData) : FLMData(ALMData) {}

  int32_t FReformatLock = 0;
  TCustomLMFormattedData* FLMData;  // the absolute root of the owning editor
  // -1 unlimited, 0 no recording, N > 0: a new group drops the oldest when exactly N are held
  // (a limit lowered below the groups held drops none of them).
  int32_t Limit = -1;
  int32_t GroupModeCount = 0;  // group mode while above 0; an unmatched end counts below 0

  TLMUndoInfos* GetGroup(int Index) const { return static_cast<TLMUndoInfos*>(Get(Index)); }
  TLMUndoInfos* Last() const { return Count() > 0 ? GetGroup(Count() - 1) : nullptr; }
  using TLMList::Add;
  // Opens a group; False only while Limit is 0.
  bool BeginItem(TLMUndoType UndoType, const std::wstring& Caption, int32_t CaretItemNo,
                 int32_t CaretOffs);
  void EndItem();
  TLMUndoType CurrentUndoType() const;
  std::wstring CurrentUndoCaption() const;
  void AddTyping(int32_t CaretItemNo, int32_t CaretOffs, bool Unicode);
  void AddUntyping(const TLMRawByteString& c, int32_t CaretItemNo, int32_t CaretOffs);
  // Appends the record to the last group and answers it. Raises "Can't modify empty undo
  // list" without a group and "Incorrect adding into undo list" into a lone typing group
  // (the record is freed then).
  TLMUndoInfo* AddInfo(std::unique_ptr<TLMUndoInfo> Info);
  template <class T>
  T* Add(std::unique_ptr<T> Info) {
    return static_cast<T*>(AddInfo(std::unique_ptr<TLMUndoInfo>(std::move(Info))));
  }
  // As AddInfo where that would succeed; otherwise the record is freed silently.
  void AddInfoIfPossible(std::unique_ptr<TLMUndoInfo> Info);
  void AddInfos(std::unique_ptr<TLMUndoInfos> Infos);
  void PopIfEmpty();
  // Takes back (or repeats) the last group of this list. On failure both lists of the editing
  // document are emptied and the document formatted whole before the exception passes on.
  void Undo(TCustomLMFormattedData* LMData);
  void Redo(TCustomLMFormattedData* LMData);
  void LockRFR() { ++FReformatLock; }
  void UnlockRFR() { --FReformatLock; }
  // Calls nest; an unmatched False stops at 0, so that later pairs still group.
  void SetUndoGroupMode(bool GroupUndo);

 private:
  void UndoOrRedo(TCustomLMFormattedData* LMData, bool Redo);
};

class TLMRedoList : public TLMUndoList {
 public:
  using TLMUndoList::TLMUndoList;
};

// What records and lists call on the editing document that owns them: asked of a
// document's GetUndoRecorder, which answers nullptr unless an editor edits it.
class ILMUndoRecorder {
 public:
  ILMUndoRecorder() = default;
  ILMUndoRecorder(const ILMUndoRecorder&) = delete;
  ILMUndoRecorder& operator=(const ILMUndoRecorder&) = delete;
  virtual ~ILMUndoRecorder() = default;

  // The list that records now (the undo list while editing unless its limit is 0, the redo
  // list while undoing), nullptr for none: the change is made without a record.
  virtual TLMUndoList* GetUndoList() = 0;
  // The editing document's own two lists.
  virtual TLMUndoList* GetUndoStack() = 0;
  virtual TLMUndoList* GetRedoStack() = 0;
  virtual void BeginUndoSequence(TLMUndoType UndoType, bool AllowFinalize) = 0;
  virtual void BeginNamedUndoSequence(TLMUndoType UndoType, const std::wstring& Caption,
                                      bool AllowFinalize) = 0;
  virtual void BeginRedoSequence(TLMUndoType UndoType, const std::wstring& Caption) = 0;
  virtual void SetUndoGroupMode(bool GroupUndo) = 0;
  virtual void FinalizeUndoGroup() = 0;
  // Marks the document changed and ends the recording of the redo list.
  virtual void Change() = 0;
  virtual void ChangeEx(bool ClearRedo) = 0;
  // The property operations the records of this layer undo through (they record the opposite
  // record, of UndoInfoClass, and answer it; nullptr when nothing was recorded).
  virtual TLMUndoModifyItemProps* Do_ModifyItemIntProperty(int32_t ItemNo, TObject* SubObject,
                                                           const std::string& PropertyName,
                                                           int64_t Value, bool AffectSize,
                                                           bool AffectWidth,
                                                           TLMUndoInfoClass UndoInfoClass) = 0;
  virtual TLMUndoModifyItemProps* Do_ModifyItemStrProperty(int32_t ItemNo, TObject* SubObject,
                                                           const std::string& PropertyName,
                                                           const std::wstring& Value,
                                                           TLMUndoInfoClass UndoInfoClass) = 0;
  virtual TLMUndoModifyItemProps* Do_ModifyItemIntProperties(int32_t ItemNo, TObject* SubObject,
                                                             const TLMPropList& PropList,
                                                             bool AffectSize, bool AffectWidth,
                                                             TLMUndoInfoClass UndoInfoClass) = 0;
  virtual void Do_ItemModifyTerminator(int32_t ItemNo, bool Opening) = 0;
  // Around a change of an item that lays itself out (a table's grid): ModifyData keeps the
  // item's minimal width from before, and the end lays out the item, or the whole document
  // when that width now reaches the document's, keeping the selection.
  virtual void BeginItemModify(int32_t ItemNo, int32_t& ModifyData) = 0;
  virtual void EndItemModify(int32_t ItemNo, int32_t ModifyData) = 0;
  // The consent of the control that edits the document to a change asked from outside its own
  // commands (it beeps when it refuses: read-only, no style sheet, a handler's refusal).
  virtual bool CanChange() { return true; }
  // Whether that control is read-only, asked without the refusal's beep.
  virtual bool IsReadOnly() { return false; }
  // The editor's steps at the end of an undone group.
  virtual void LaterSetBackLiveSpellingTo(int32_t ItemNo, int32_t Offs, bool ClearPrev) = 0;
  virtual void DoAfterFormatAndCaretPositioning(bool FromUndo) = 0;
  virtual void CallStyleChangeEvents() = 0;
  // Undo or Redo ended: nothing records until the next sequence. Failed: both lists are
  // emptied and the document formatted whole (it stays as the failure left it).
  virtual void EndUndoRedo(bool Failed) = 0;
};

// The width rule: False when the item's minimal width did not change, or stays inside the
// document's width and was inside it before.
bool WidthChangeRequiresFullReformat(int32_t ItemNo, int32_t OldWidth,
                                     TCustomLMFormattedData* LMData);
// Frees an item that a record owns, releasing its control, tag and checkpoint.
void FreeUndoItem(TCustomLMItemInfo* Item, TCustomLMFormattedData* LMData);

}  // namespace lectara
