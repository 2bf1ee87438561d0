// Whether the selection may be deleted: protection of the text and paragraph styles, items
// that may not go, and paragraphs that a persistent checkpoint keeps apart.
#include "document/LMItem.NonText.h"
#include "editor/LMEdit.h"
#include "editor/LMELMData.h"
#include "styles/LMStyle.h"
#include "styles/LMStyle.ParaStyles.h"

namespace lectara {

bool TLMEditLMData::HasPersistentCheckpoint(int32_t ItemNo) {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return false;
  const TLMCPInfo* cp = GetItem(ItemNo)->GetCheckpoint();
  return cp && cp->Persistent;
}

// Scans from the paragraph's first item. The i > ItemNo test matters because ItemNo may itself
// start the paragraph and must not end the scan; the next paragraph start does.
bool TLMEditLMData::ParaHasPersistentCheckpoint(int32_t ItemNo) {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return false;
  for (int32_t i = GetFirstParaItem(ItemNo); i < GetItemCount(); ++i) {
    if (i > ItemNo && IsParaStart(i)) break;
    if (HasPersistentCheckpoint(i)) return true;
  }
  return false;
}

// True means the item can go without losing a checkpoint, also when it had none. The move stays
// inside the paragraph and never lands on an item that already holds a persistent one.
// DeleteWholeItem calls this before the item is deleted, while both neighbours still have their
// numbers.
bool TLMEditLMData::MovePersistentCheckpoint(int32_t SrcItemNo, bool Backward) {
  if (!HasPersistentCheckpoint(SrcItemNo)) return true;
  const int32_t next = SrcItemNo + 1;
  if (!Backward && next < GetItemCount() && !IsParaStart(next) && !HasPersistentCheckpoint(next)) {
    Do_MoveCP(SrcItemNo, next);
    return true;
  }
  const int32_t prev = SrcItemNo - 1;
  if (prev < 0 || IsParaStart(SrcItemNo) || HasPersistentCheckpoint(prev)) return false;
  Do_MoveCP(SrcItemNo, prev);
  return true;
}

namespace {

// How much of an end item the selection From..To covers.
enum class TCovered { Nothing, Part, Whole };

// With before 1 and after 6, a selection 3..6 is Part, 1..6 is Whole, and 6..6 is Nothing since it
// is collapsed.
TCovered Covered(TLMEditLMData& D, int32_t ItemNo, int32_t From, int32_t To) {
  const int32_t before = D.GetOffsBeforeItem(ItemNo), after = D.GetOffsAfterItem(ItemNo);
  if (To <= From || From >= after || To <= before) return TCovered::Nothing;
  return From <= before && To >= after ? TCovered::Whole : TCovered::Part;
}

}  // namespace

bool TLMEditLMData::CanDeleteEndItem(int32_t ItemNo, int32_t From, int32_t To) {
  const TCovered covered = Covered(*this, ItemNo, From, To);
  if (covered == TCovered::Nothing) return true;
  // A non-text item cannot lose only some characters, so even partial cover needs the delete
  // right.
  if (GetItem(ItemNo)->StyleNo < 0) return !IsProtected(ItemNo, lmprDeleteProtect);
  if (covered == TCovered::Whole) return !IsProtected(ItemNo, lmprDeleteProtect);
  return !IsProtected(ItemNo, lmprModifyProtect);
}

bool TLMEditLMData::CanDelete() {
  bool result = true;
  if (!SelectionExists(true, false)) {
    TCustomLMItemInfo* partial = Interaction().FPartialSelectedItem;
    if (!partial) return true;
    result = partial->CanDeletePartiallySelected();
    return result && AllowDeleting();
  }
  // With a chosen inner document the answer is wholly its own; the checks below and this object's
  // AllowDeleting are skipped.
  if (TCustomLMData* chosen = GetChosenLMData()) {
    auto* inner = dynamic_cast<TLMEditLMData*>(chosen);
    return inner && inner->CanDelete();
  }
  int32_t startNo = 0, endNo = 0, startOffs = 0, endOffs = 0;
  StoreSelBounds(startNo, endNo, startOffs, endOffs, true);
  if (startNo < 0 || endNo < startNo || endNo >= GetItemCount()) return true;
  // Items strictly between the ends go whole, so delete protection alone decides for them.
  for (int32_t i = startNo + 1; i < endNo; ++i)
    if (IsProtected(i, lmprDeleteProtect)) return false;
  if (startNo == endNo) {
    if (!CanDeleteEndItem(startNo, startOffs, endOffs)) return false;
  } else {
    if (!CanDeleteEndItem(startNo, startOffs, GetOffsAfterItem(startNo))) return false;
    if (!CanDeleteEndItem(endNo, GetOffsBeforeItem(endNo), endOffs)) return false;
  }
  // A protected paragraph may only go from its very start; a selection beginning inside it would
  // alter what remains.
  if (IsItemParaProtected(startNo)) {
    if (!IsParaStart(startNo) || startOffs != GetOffsBeforeItem(startNo)) return false;
    if (startNo == endNo && startOffs == endOffs) return false;
  }
  if (IsItemParaProtected(endNo)) {
    if (endOffs != GetOffsAfterItem(endNo)) return false;
    if (endNo + 1 < GetItemCount() && !IsParaStart(endNo + 1)) return false;
  }
  if (IsParaProtected(FCurParaStyleNo, lmpaoReadOnly)) return false;
  // From the first paragraph start after startNo, boundaries fall inside the deletion. With
  // startNo 2, endNo 6 and starts at 4 and 6, items 4 to 6 are checked, then those from 7 to the
  // end of that paragraph, which would join the first.
  int32_t firstStart = -1;
  for (int32_t i = startNo + 1; i <= endNo && firstStart < 0; ++i)
    if (IsParaStart(i)) firstStart = i;
  if (firstStart >= 0) {
    for (int32_t i = firstStart; i <= endNo; ++i)
      if (HasPersistentCheckpoint(i)) return false;
    for (int32_t i = endNo + 1; i < GetItemCount() && !IsParaStart(i); ++i)
      if (HasPersistentCheckpoint(i)) return false;
  }
  if (DeletionLosesPersistentCheckpoint(startNo, startOffs, endNo, endOffs)) return false;
  return result && AllowDeleting();
}

// Without an editor or a handler the answer stays true.
bool TLMEditLMData::AllowDeleting() {
  bool allow = true;
  if (TCustomLumetraEdit* editor = Editor())
    if (const TLMDeletingEvent event = editor->OnDeleting) event(editor->GetRootEditor(), allow);
  return allow;
}

}  // namespace lectara
