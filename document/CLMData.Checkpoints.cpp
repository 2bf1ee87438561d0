// Checkpoints of a document: lookup, navigation, attaching to items and keeping the chain in
// item order; and the save helpers (scope, bounds, progress, paragraph HTML code).
#include "document/CLMData.h"

#include <algorithm>

#include "foundation/LMStr.h"

namespace lectara {

namespace {

// Keeps the document's checkpoints in a doubly linked chain from FirstCP to LastCP, ordered by
// item number, with NotAddedCP standing outside it as the final one. Lookups and navigation walk
// the chain and treat NotAddedCP separately. InsertCheckpoint hangs a new checkpoint on its item
// and lets UpdateCPPos link it, after the cached ItemNo values have been refreshed. The remaining
// helpers choose the scope of a save and report its progress in percent.
void CheckNotNil(const TLMCPInfo* cp) {
  if (!cp) RaiseLMError(TLMMessage::ParameterNil);
}

}  // namespace

TCheckpointData TCustomLMData::FindCheckpointByName(const std::wstring& Name) const {
  for (TLMCPInfo* cp = FirstCP; cp; cp = cp->Next)
    if (cp->Name == Name) return cp;
  // NotAddedCP is not linked into the chain and needs its own test. Coming second, it loses to a
  // linked checkpoint of the same name.
  if (NotAddedCP && NotAddedCP->Name == Name) return NotAddedCP;
  return nullptr;
}

TCheckpointData TCustomLMData::FindCheckpointByTag(const TLMTag& Tag) const {
  for (TLMCPInfo* cp = FirstCP; cp; cp = cp->Next)
    if (AreTagsEqual(cp->Tag, Tag)) return cp;
  if (NotAddedCP && AreTagsEqual(NotAddedCP->Tag, Tag)) return NotAddedCP;
  return nullptr;
}

TCheckpointData TCustomLMData::GetCheckpointByNo(int32_t No) const {
  if (No < 0 || No >= CPCount) RaiseLMError(TLMMessage::InvalidCheckpointIndex, {No});
  // CPCount includes NotAddedCP, which takes the highest number: with two linked checkpoints and
  // this one, CPCount is 3 and number 2 returns it.
  if (NotAddedCP && No == CPCount - 1) return NotAddedCP;
  // CPCount is trusted only as far as the chain goes.
  TLMCPInfo* cp = FirstCP;
  for (int32_t i = 0; cp && i < No; ++i) cp = cp->Next;
  if (!cp) RaiseLMError(TLMMessage::InvalidCheckpointIndex, {No});
  return cp;
}

TCheckpointData TCustomLMData::GetFirstCheckpoint() const { return FirstCP ? FirstCP : NotAddedCP; }

TCheckpointData TCustomLMData::GetLastCheckpoint() const {
  return NotAddedCP ? NotAddedCP : LastCP;
}

TCheckpointData TCustomLMData::GetNextCheckpoint(TCheckpointData CheckpointData) const {
  CheckNotNil(CheckpointData);
  if (CheckpointData == NotAddedCP) return nullptr;
  if (CheckpointData->Next) return CheckpointData->Next;
  // After the last linked checkpoint comes NotAddedCP, or null if there is none.
  return NotAddedCP;
}

TCheckpointData TCustomLMData::GetPrevCheckpoint(TCheckpointData CheckpointData) const {
  CheckNotNil(CheckpointData);
  // LastCP is null when the chain is empty, so the result can be null here too.
  if (CheckpointData == NotAddedCP) return LastCP;
  return CheckpointData->Prev;
}

TCheckpointData TCustomLMData::GetItemCheckpoint(int32_t ItemNo) const {
  return GetItem(ItemNo)->GetCheckpoint();
}

int32_t TCustomLMData::GetCheckpointItemNo(TCheckpointData CheckpointData) const {
  CheckNotNil(CheckpointData);
  // This checkpoint belongs to no item yet, which -1 reports without raising an error.
  if (CheckpointData == NotAddedCP) return -1;
  // The number is looked up from the item itself, because the cached ItemNo goes stale when items
  // are inserted or deleted before it.
  const int32_t itemNo = GetItemNo(CheckpointData->ItemInfo);
  if (itemNo < 0) RaiseLMError(TLMMessage::InvalidCheckpointData);
  return itemNo;
}

int32_t TCustomLMData::GetCheckpointNo(TCheckpointData CheckpointData) const {
  CheckNotNil(CheckpointData);
  int32_t no = 0;
  for (TLMCPInfo* cp = FirstCP; cp; cp = cp->Next, ++no)
    if (cp == CheckpointData) return no;
  // By now no equals the length of the chain, so after three linked checkpoints NotAddedCP gets
  // number 3, matching GetCheckpointByNo.
  if (CheckpointData == NotAddedCP) return no;
  RaiseLMError(TLMMessage::InvalidCheckpointData);
}

void TCustomLMData::GetCheckpointInfo(TCheckpointData CheckpointData, TLMTag& Tag,
                                      std::wstring& Name, bool& RaiseEvent) const {
  CheckNotNil(CheckpointData);
  Tag = CheckpointData->Tag;
  Name = CheckpointData->Name;
  RaiseEvent = CheckpointData->RaiseEvent;
}

void TCustomLMData::InsertCheckpoint(int32_t ItemNo, const TLMTag& Tag, const std::wstring& Name,
                                     bool RaiseEvent) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  // An item carries at most one checkpoint; a second is refused before anything is allocated or
  // changed.
  if (item->GetCheckpoint()) RaiseLMError(TLMMessage::CheckpointExists);
  auto cp = std::make_unique<TLMCPInfo>();
  cp->Tag = Tag;
  cp->Name = Name;
  cp->RaiseEvent = RaiseEvent;
  cp->ItemInfo = item;
  // The item takes ownership here; the chain only links to the checkpoint through raw pointers.
  item->SetCheckpoint(cp.release());
  // Must precede UpdateCPPos, whose refresh stops after CPCount checkpoints. With an old
  // checkpoint on item 5 and the new one on item 2, a count of 1 would end the scan at item 2 and
  // leave the old number stale.
  ++CPCount;
  UpdateCPPos(item->GetCheckpoint(), ItemNo);
}

void TCustomLMData::UpdateCPPos(TLMCPInfo* cp, int32_t ItemNo) {
  if (ItemNo == -1 || !cp) return;
  // The comparisons below rely on ItemNo, so the linked checkpoints get their current numbers
  // first.
  UpdateCheckpointItemNos();
  cp->Prev = nullptr;
  cp->Next = nullptr;
  cp->ItemNo = ItemNo;
  if (!FirstCP) {
    FirstCP = cp;
    LastCP = cp;
    return;
  }
  if (ItemNo < FirstCP->ItemNo) {
    cp->Next = FirstCP;
    FirstCP->Prev = cp;
    FirstCP = cp;
    return;
  }
  if (ItemNo >= LastCP->ItemNo) {
    cp->Prev = LastCP;
    LastCP->Next = cp;
    LastCP = cp;
    return;
  }
  // Somewhere inside: after the last checkpoint whose successor lies further on.
  TLMCPInfo* after = FirstCP;
  while (after->Next && after->Next->ItemNo <= ItemNo) after = after->Next;
  // Both ends were handled above, so after has a successor. In a chain at items 1, 4 and 9, a
  // checkpoint for item 5 goes between 4 and 9. after->Next is overwritten last because the lines
  // before it still need the old successor.
  cp->Prev = after;
  cp->Next = after->Next;
  if (after->Next) after->Next->Prev = cp;
  after->Next = cp;
}

void TCustomLMData::UpdateCheckpointItemNos() {
  if (CPCount == 0) return;
  int32_t seen = 0;
  for (int32_t i = 0; i < GetItemCount() && seen < CPCount; ++i) {
    if (TLMCPInfo* cp = GetItem(i)->GetCheckpoint()) {
      cp->ItemNo = i;
      ++seen;
    }
  }
}

TLMCPInfo* TCustomLMData::FindCheckpointBeforeItem(int32_t Index) {
  UpdateCheckpointItemNos();
  // Only checkpoints strictly before Index count: with checkpoints at 1, 4 and 9, Index 4 gives
  // the one at 1, and Index 1 gives null.
  if (!FirstCP || FirstCP->ItemNo >= Index) return nullptr;
  TLMCPInfo* cp = FirstCP;
  while (cp->Next && cp->Next->ItemNo < Index) cp = cp->Next;
  return cp;
}

// ---- Saving ----

TLMAnsiString TCustomLMData::GetParaHTMLCode2(TCustomLMData* LMData, int32_t ItemNo, bool ParaStart,
                                              bool CSSVersion, TLMSaveOptions Options,
                                              TLMStyle* LMStyle) {
  return UnicodeToSaveString(GetParaHTMLCode(LMData, ItemNo, ParaStart, CSSVersion), Options,
                             LMStyle);
}

TLMFSaveScope TCustomLMData::GetLMFSaveScope(bool SelectionOnly) {
  // A selection takes precedence, even while the root document is in the page saving state.
  if (SelectionOnly) return lmfss_Selection;
  if (GetAbsoluteRootData()->State.Contains(lmstSavingPage)) return lmfss_FullInPage;
  return lmfss_Full;
}

bool TCustomLMData::SaveProgressInit(int32_t& Progress, int32_t Max, TLMLongOperation Operation) {
  Progress = 0;
  // Exactly 1000 steps still count as too few to report. The result tells whether the starting
  // notice was sent.
  const bool on = Max > 1000 && IsAssignedOnProgress();
  if (on) DoProgress(Operation, lmpstgStarting, 0);
  return on;
}

void TCustomLMData::SaveProgressRun(int32_t& Progress, int32_t Position, int32_t Max,
                                    TLMLongOperation Operation) {
  if (Max <= 0) return;
  // Position 500 of 2000 gives 25; the clamp keeps a position beyond Max at 100, so the cast to
  // uint8_t below loses nothing.
  const int32_t percent = std::clamp(::MulDiv(Position, 100, Max), 0, 100);
  // Only a changed percentage is reported, so many positions within the same percent cause one
  // event. Since Progress starts at 0, a first value of 0 is not sent.
  if (percent != Progress) {
    Progress = percent;
    DoProgress(Operation, lmpstgRunning, static_cast<uint8_t>(percent));
  }
}

void TCustomLMData::SaveProgressDone(TLMLongOperation Operation) {
  DoProgress(Operation, lmpstgEnding, 0);
}

}  // namespace lectara
