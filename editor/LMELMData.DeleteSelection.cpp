// Deleting the selection as one undo group: what remains is joined, the paragraphs that held
// the selection are laid out again and the caret stands where the selection was.
#include <algorithm>
#include <exception>
#include <memory>

#include "document/LMMarkerItem.h"
#include "editor/LMELMData.h"
#include "foundation/LMScopeExit.h"
#include "platform/Collections.h"
#include "styles/LMStyle.h"
#include "styles/LMStyle.ParaStyles.h"

namespace lectara {

namespace {

// An index outside the list gives false, so callers can pass startNo - 1 or endNo + 1 unchecked.
bool IsMarker(TCustomLMData& D, int32_t ItemNo) {
  return ItemNo >= 0 && ItemNo < D.GetItemCount() &&
         D.GetItem(ItemNo)->StyleNo == TLMMarkerItemInfo::MarkerStyleNo;
}

// (Item, Offs) before (Item2, Offs2); the end of one item and the start of the next count as
// one place.
bool Before(TCustomLMData& D, int32_t Item, int32_t Offs, int32_t Item2, int32_t Offs2) {
  if (Item == Item2) return Offs < Offs2;
  // With adjacent items the answer is false when the first position is at its item's end and the
  // second at its item's start: nothing lies between them.
  if (Item + 1 == Item2)
    return !(Offs >= D.GetOffsAfterItem(Item) && Offs2 <= D.GetOffsBeforeItem(Item2));
  return Item < Item2;
}

}  // namespace

// A drop position after the selection, kept on the same item while the deletion changes the
// items before it: counted from the end of the list.
struct TDropFollower {
  TLMDragDropCaretInfo* Info = nullptr;
  int32_t FromEnd = 0;
  void Take(TLMDragDropCaretInfo* I, TCustomLMData& D) {
    Info = I;
    // With 10 items and a position on item 7 this is 3; once four items before it have gone, 6 - 3
    // finds it again on item 3. It holds as long as nothing is added or removed after that item.
    FromEnd = D.GetItemCount() - I->ItemNo;
  }
  bool On(TCustomLMData& D, int32_t ItemNo) const {
    return Info && D.GetItemCount() - FromEnd == ItemNo;
  }
  // Characters before it in its item went (Count < 0) or came.
  void Shift(TCustomLMData& D, int32_t ItemNo, int32_t Count) {
    // Text offsets start at 1, hence the lower limit. Offset 8 becomes 5 when three characters
    // before it go.
    if (On(D, ItemNo)) Info->ItemOffs = std::max(Info->ItemOffs + Count, 1);
  }
  void Place(TCustomLMData& D) {
    // Until this runs Info->ItemNo still holds the number from before the deletion, so it belongs
    // after the last change of the item list.
    if (Info) Info->ItemNo = D.GetItemCount() - FromEnd;
  }
};

void TLMEditLMData::Reformat_(bool FullFormat, int32_t StartDrawItem, int32_t EndDrawItem,
                              int32_t ItemsAdded) {
  // The document width is compared only when the caller asks for a full format. StartDrawItem and
  // EndDrawItem are numbers of the layout made before the change, and ItemsAdded is negative when
  // items went.
  if (DrawItems->Count() == 0 || (FullFormat && DocumentWidthChanges())) {
    Format(false, false);
    Invalidate();
    return;
  }
  FormatParas(StartDrawItem, EndDrawItem, ItemsAdded);
}

// Returns false, with a beep, only where the deletion is refused; having nothing to delete returns
// true. Every refusal comes before the undo group is opened, so a refused call leaves no empty
// group behind.
bool TLMEditLMData::DeleteSelection_() {
  if (!SelectionExists(true, false)) {
    TCustomLMItemInfo* partial = Interaction().FPartialSelectedItem;
    if (!partial) return true;
    if (!partial->CanDeletePartiallySelected()) {
      Beep();
      return false;
    }
    partial->DeletePartiallySelected();
    return true;
  }
  if (!CanDelete() || GetChosenLMData()) {
    Beep();
    return false;
  }
  int32_t startNo = 0, endNo = 0, startOffs = 0, endOffs = 0;
  StoreSelBounds(startNo, endNo, startOffs, endOffs, true);
  if (startNo < 0 || endNo < startNo || endNo >= GetItemCount()) return true;
  TDropFollower drop;
  // The info is shared by the whole document tree, so a position in another sub-document is
  // ignored here.
  if (TLMDragDropCaretInfo* info = GetDragDropCaretInfo(); info && info->LMData == this &&
                                                            info->ItemNo >= 0 &&
                                                            info->ItemNo < GetItemCount()) {
    const bool afterStart = !Before(*this, info->ItemNo, info->ItemOffs, startNo, startOffs) &&
                            !(info->ItemNo == startNo && info->ItemOffs == startOffs);
    const bool beforeEnd = Before(*this, info->ItemNo, info->ItemOffs, endNo, endOffs);
    // A drop position strictly inside the selection would lose its place with the text, so the
    // deletion is refused. One at either edge is allowed.
    if (afterStart && beforeEnd) {
      Beep();
      return false;
    }
    if (afterStart) drop.Take(info, *this);
  }
  // The steps read the current text style for an empty item they may insert and can change it when
  // they move the caret; notify puts it back after success and failure alike.
  const int32_t savedTextStyle = FCurTextStyleNo;
  BeginUndoSequence(lmutDelete, true);
  const auto notify = [&] {
    FCurTextStyleNo = savedTextStyle;
    DoAfterFormatAndCaretPositioning(true);
    Change();
    DoSelect();
  };
  try {
    DeleteSelectionSteps(startNo, startOffs, endNo, endOffs, drop);
  } catch (...) {
    // A failure part-way leaves its records in the group and a layout of the old items: the
    // document is laid out whole before anything reads it.
    Format(false, false);
    Invalidate();
    notify();
    throw;
  }
  notify();
  return true;
}

// Brings the bounds to the form that the steps and the checkpoint forecast both expect; the two
// must use the same bounds or their answers drift apart.
void TLMEditLMData::DeletionBounds(int32_t& StartNo, int32_t& StartOffs, int32_t& EndNo,
                                   int32_t& EndOffs) {
  // The start of an item that continues a line is the same place as the end of the item before, so
  // the earlier item becomes the start and this one can go like any item after it.
  if (StartNo > 0 && GetItem(StartNo)->GetSameAsPrev() && StartOffs <= GetOffsBeforeItem(StartNo)) {
    --StartNo;
    StartOffs = GetOffsAfterItem(StartNo);
  }
  // A marker at the start is kept by starting behind it. This also undoes the step above: with a
  // marker at 4, a start at the beginning of item 5 goes to the end of 4 and back to 5.
  if (IsMarker(*this, StartNo) && StartNo + 1 < GetItemCount()) {
    ++StartNo;
    StartOffs = GetOffsBeforeItem(StartNo);
  }
  // Moving the end past a marker puts the marker among the items before the end item, which are
  // deleted whole.
  if (IsMarker(*this, EndNo) && EndNo + 1 < GetItemCount()) {
    ++EndNo;
    EndOffs = GetOffsBeforeItem(EndNo);
  }
  if (EndNo < StartNo) {
    EndNo = StartNo;
    EndOffs = StartOffs;
  }
}

// Finds the item whose persistent checkpoint the start item should inherit, or -1. The first one
// found wins, and the search stops at a paragraph start before looking at that item's own
// checkpoint.
int32_t TLMEditLMData::DeletionCheckpointSource(int32_t StartNo, int32_t EndNo, int32_t EndOffs) {
  if (HasPersistentCheckpoint(StartNo)) return -1;
  for (int32_t i = StartNo + 1; i < EndNo; ++i) {
    if (IsParaStart(i)) return -1;
    if (HasPersistentCheckpoint(i)) return i;
  }
  // The end item gives up its checkpoint only when it is deleted whole; trimmed at the front, it
  // stays and keeps it.
  if (EndNo > StartNo && EndOffs >= GetOffsAfterItem(EndNo) && !IsParaStart(EndNo) &&
      HasPersistentCheckpoint(EndNo))
    return EndNo;
  return -1;
}

// Foretells, without changing the document, whether the steps would drop a persistent checkpoint.
// The bounds are copies, so adjusting them does not reach the caller. Its cases follow the
// branches of DeleteSelectionSteps, and a change there needs the same change here.
bool TLMEditLMData::DeletionLosesPersistentCheckpoint(int32_t StartNo, int32_t StartOffs,
                                                      int32_t EndNo, int32_t EndOffs) {
  DeletionBounds(StartNo, StartOffs, EndNo, EndOffs);
  if (!HasPersistentCheckpoint(StartNo) && DeletionCheckpointSource(StartNo, EndNo, EndOffs) < 0)
    return false;
  const bool single = StartNo == EndNo;
  if (StartOffs > GetOffsBeforeItem(StartNo) || (single && EndOffs < GetOffsAfterItem(StartNo)))
    return false;  // the start item stays
  const int32_t count = GetItemCount();
  const bool partialEnd = !single && EndOffs < GetOffsAfterItem(EndNo);
  // The item after the start item once the end and the middle have gone.
  const int32_t next = single ? StartNo + 1 : partialEnd ? EndNo : EndNo + 1;
  const bool paraEnd = !partialEnd && (next >= count || !GetItem(next)->GetSameAsPrev());
  // A paragraph emptied whole keeps it on its empty item.
  if (paraEnd && (!GetItem(StartNo)->GetSameAsPrev() || IsMarker(*this, StartNo - 1))) return false;
  // The follower takes over the paragraph start and the checkpoint with it, unless it may not
  // start a paragraph or already has one.
  if (next < count && IsParaStart(StartNo))
    return !(StartNo == 0 || !IsProtected(next, lmprParaStartProtect)) ||
           HasPersistentCheckpoint(next);
  if (next < count && !IsParaStart(next) && !HasPersistentCheckpoint(next)) return false;
  // What is left is the item before, which can take the checkpoint only if it exists, belongs to
  // the same paragraph and has none.
  return StartNo == 0 || IsParaStart(StartNo) || HasPersistentCheckpoint(StartNo - 1);
}

void TLMEditLMData::DeleteSelectionSteps(int32_t startNo, int32_t startOffs, int32_t endNo,
                                         int32_t endOffs, TDropFollower& drop) {
  int32_t sDI = 0, eDI = 0, sDO = 0, eDO = 0;
  // The draw items to lay out again are worked out while the selection and the old layout still
  // stand; Deselect and the deletions below would take both away.
  GetSelBounds(sDI, eDI, sDO, eDO, true);
  int32_t firstDI = 0, lastDI = 0;
  GetParaBoundsEx(sDI, eDI, firstDI, lastDI, false);
  WidenToWholeParas(startNo, endNo, firstDI, lastDI);
  TLMTag keptTag;
  if (FSelEndNo >= 0 && FSelEndNo < DrawItems->Count()) {
    TCustomLMItemInfo* caretEnd = GetItem(DrawItems->Get(FSelEndNo)->ItemNo);
    if (caretEnd->StyleNo == FCurTextStyleNo) keptTag = caretEnd->GetTag();
  }
  Deselect(nullptr, false);
  DeletionBounds(startNo, startOffs, endNo, endOffs);
  int32_t renumberFrom = -1, lastMarker = -1, lastSeq = -1;
  std::unique_ptr<TLMIntegerList> listNos;
  std::unique_ptr<TStringList> seqNames;
  // Gathers what the renumbering at the end needs while the markers and sequence items of the
  // range are still in the list.
  PrepareForUpdateRangeAfterMarkersOrSeq(startNo, endNo, true, renumberFrom, lastMarker, lastSeq,
                                         listNos, seqNames);
  // The source item is deleted below, so its checkpoint has to move first.
  if (const int32_t source = DeletionCheckpointSource(startNo, endNo, endOffs); source >= 0)
    Do_MoveCP(source, startNo);
  bool full = false;
  int32_t deleted = 0;
  int32_t widest = 0;
  // Measured before anything goes: if one of these items was as wide as the document, the document
  // may become narrower and Reformat_ is asked for a full format.
  for (int32_t i = startNo; i <= endNo; ++i)
    widest = std::max(widest, CalculateMinItemWidthPlusEx(i));
  bool partialEnd = false;
  bool paraEnd = false;
  int32_t from = startOffs, to = endOffs;
  if (startNo == endNo) {
    paraEnd = endNo + 1 >= GetItemCount() || !GetItem(endNo + 1)->GetSameAsPrev();
  } else {
    if (endOffs < GetOffsAfterItem(endNo)) {
      if (GetItem(endNo)->StyleNo >= 0 && endOffs > 1) {
        const TLMRawByteString oldText = GetItem(endNo)->ItemText;
        // Offsets count from 1, so an end offset of 4 removes the three characters in front of it.
        // The rest of the item stays.
        Do_DeleteSubstring(endNo, 1, endOffs - 1);
        drop.Shift(*this, endNo, -(endOffs - 1));
        CallItemTextEdit(oldText, endNo);
      }
      partialEnd = true;
    } else {
      // Read before the end item is deleted, since afterwards endNo + 1 would name a different
      // item.
      paraEnd = endNo + 1 >= GetItemCount() || !GetItem(endNo + 1)->GetSameAsPrev();
      Do_DeleteItem(endNo, full);
      ++deleted;
    }
    if (endNo - 1 >= startNo + 1) {
      // Working from the back keeps the lower numbers valid. For items 3 to 6, item 6 goes first
      // and then 4 and 5, which makes deleted 3.
      Do_DeleteItems(startNo + 1, endNo - 1, full);
      deleted += endNo - 1 - startNo;
    }
    to = GetOffsAfterItem(startNo);
  }
  int32_t caretNo = startNo, caretOffs = from;
  TCustomLMItemInfo* start = GetItem(startNo);
  const bool whole = from <= GetOffsBeforeItem(startNo) && to >= GetOffsAfterItem(startNo);
  if (whole) {
    // Behind a list marker the item itself continues a line, yet it is the first content of its
    // paragraph.
    const bool startsPara = !start->GetSameAsPrev() || IsMarker(*this, startNo - 1);
    if (paraEnd && startsPara) {
      // The paragraph's whole content goes: an empty item keeps its place, style and tag.
      const int32_t paraNo = start->ParaNo;
      const bool sameAsPrev = start->GetSameAsPrev(), br = start->GetBR();
      const bool wasText = start->StyleNo >= 0;
      const TLMRawByteString oldText = start->ItemText;
      std::unique_ptr<TLMCPInfo> cp;
      // Copied before the item goes, because deleting it takes its checkpoint away. The copy is
      // released only once Do_AddCP has taken it, so an exception there still frees it. One item
      // out and one in leave deleted unchanged.
      if (HasPersistentCheckpoint(startNo)) cp = start->GetCheckpoint()->CreateCopy(false);
      Do_DeleteItem(startNo, full);
      InsertEmptyTextItem(startNo, keptTag, paraNo, FCurTextStyleNo, sameAsPrev, br);
      if (cp) {
        Do_AddCP(startNo, cp.get());
        cp.release();
      }
      if (wasText) CallItemTextEdit(oldText, startNo);
      caretOffs = 1;
    } else {
      // The item that takes over the paragraph start takes its persistent checkpoint too.
      const int32_t next = startNo + 1;
      if (HasPersistentCheckpoint(startNo) && IsParaStart(startNo) && next < GetItemCount() &&
          (startNo == 0 || !IsProtected(next, lmprParaStartProtect)) &&
          !HasPersistentCheckpoint(next))
        Do_MoveCP(startNo, next);
      else
        MovePersistentCheckpoint(startNo, false);
      // Both flags are read while the item is still in the document; after Do_DeleteItem the
      // number startNo names the item that followed.
      const bool startedLine = !start->GetSameAsPrev();
      const bool br = start->GetBR();
      Do_DeleteItem(startNo, full);
      ++deleted;
      if (startedLine && startNo < GetItemCount()) {
        // An item that may not start a paragraph joins the one before instead.
        if (startNo == 0 || !IsProtected(startNo, lmprParaStartProtect)) {
          Do_NewLine(startNo, false, -1, full);
          Do_BR(startNo, br, full);
        }
        caretOffs = GetOffsBeforeItem(startNo);
      } else if (startNo > 0) {
        caretNo = startNo - 1;
        caretOffs = GetOffsAfterItem(caretNo);
        // The remainder of an end item that began its own line is joined to the line where the
        // selection started.
        if (partialEnd && startNo < GetItemCount() && !GetItem(startNo)->GetSameAsPrev())
          Do_NewLine(startNo, true, -1, full);
      } else {
        caretNo = 0;
        caretOffs = GetOffsBeforeItem(0);
      }
    }
  } else {
    if (start->StyleNo >= 0 && to > from) {
      const TLMRawByteString oldText = start->ItemText;
      Do_DeleteSubstring(startNo, from, to - from);
      drop.Shift(*this, startNo, -(to - from));
      CallItemTextEdit(oldText, startNo);
    }
    caretOffs = from;
    if (startNo + 1 < GetItemCount()) {
      const bool nextStartsLine = !GetItem(startNo + 1)->GetSameAsPrev();
      // Nothing may continue the line of a full-width item, so its follower is made to start one.
      // Otherwise the follower is joined only if it is the remainder of the end item; a paragraph
      // wholly after the selection stays separate.
      if (start->GetBoolValue(lmbpFullWidth)) {
        if (!nextStartsLine) Do_NewLine(startNo + 1, false, -1, full);
      } else if (partialEnd && nextStartsLine) {
        Do_NewLine(startNo + 1, true, -1, full);
      }
    }
  }
  if (caretNo + 1 < GetItemCount() &&
      CanConcateItems(caretNo, GetItem(caretNo), GetItem(caretNo + 1), false, false)) {
    // A drop position on the second item keeps its count from the end; its offset grows by
    // what now stands before it.
    const bool dropJoins = drop.On(*this, caretNo + 1);
    const bool firstEmpty = GetItem(caretNo)->StyleNo >= 0 && GetItem(caretNo)->ItemText.empty();
    const bool secondEmpty =
        GetItem(caretNo + 1)->StyleNo >= 0 && GetItem(caretNo + 1)->ItemText.empty();
    const int32_t lengthBefore = GetOffsAfterItem(caretNo) - 1;
    Do_Concate(caretNo);
    // Joining "abc" with an item that holds the drop position at offset 2 gives 2 + 3 = 5. If the
    // first item was empty the second one survives, and its offset is already right.
    if (dropJoins && !firstEmpty)
      drop.Info->ItemOffs = secondEmpty ? GetOffsAfterItem(caretNo) : drop.Info->ItemOffs + lengthBefore;
    ++deleted;
  }
  drop.Place(*this);
  // The marks from the caret on belonged to text that may be gone: the words there are asked
  // again, and the item is no longer passed as checked.
  LaterSetBackLiveSpellingTo(caretNo, caretOffs, true);
  // firstDI and lastDI belong to the old layout; the negative count tells how many items have gone
  // since.
  Reformat_(full || widest >= DocumentWidth, firstDI, lastDI, -deleted);
  if (caretNo >= GetItemCount()) caretNo = GetItemCount() - 1;
  // With no items left caretNo is -1, and both the caret and the renumbering are skipped.
  if (caretNo >= 0) {
    SetCaretToItemPos(caretNo, std::clamp(caretOffs, GetOffsBeforeItem(caretNo),
                                          GetOffsAfterItem(caretNo)));
    ApplyParaStyle(GetItem(GetFirstParaItem(caretNo))->ParaNo, lmscParaStyle, false, false);
    UpdateAfterMarkersOrSeq(GetFirstParaItem(std::min(startNo, GetItemCount() - 1)), lastMarker,
                            lastSeq, listNos.get(), seqNames.get());
  }
}

// ---- The drop caret ----

TLMDragDropCaretInfo* TLMEditLMData::GetDragDropCaretInfo() {
  // Only the root holds the info, so a sub-document asks its root. The comparison with this
  // prevents endless recursion, and a root that is no editor data gives nullptr.
  if (!GetFlags().Contains(lmflRoot)) {
    auto* root = dynamic_cast<TLMEditLMData*>(GetAbsoluteRootData());
    return root && root != this ? root->GetDragDropCaretInfo() : nullptr;
  }
  return FDragDropCaretInfo.get();
}

void TLMEditLMData::CreateDragDropCaretInfo() {
  if (!FDragDropCaretInfo) FDragDropCaretInfo = std::make_unique<TLMDragDropCaretInfo>();
  // Each call needs one ReleaseDragDropCaretInfo; the last release frees the object, and pointers
  // from GetDragDropCaretInfo end with it.
  ++FDragDropCaretInfo->RefCount;
}

void TLMEditLMData::ReleaseDragDropCaretInfo() {
  if (!FDragDropCaretInfo) return;
  if (--FDragDropCaretInfo->RefCount <= 0) FDragDropCaretInfo.reset();
}

}  // namespace lectara
