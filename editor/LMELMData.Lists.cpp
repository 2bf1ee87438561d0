// List paragraphs: list markers put on, taken off and shifted in level over the selected
// paragraphs as one undo step, with the numbering after them laid out again.
#include <algorithm>
#include <memory>

#include "document/LMMarkerItem.h"
#include "editor/LMELMData.h"
#include "foundation/LMScopeExit.h"
#include "platform/Collections.h"
#include "styles/LMStyle.ListStyles.h"
#include "styles/LMStyle.ParaStyles.h"

namespace lectara {

struct TLMEditLMData::TLMListPass {
  int32_t StartNo = 0, EndNo = 0;  // items, widened to whole paragraphs
  int32_t ItemsAdded = 0;
  int32_t SelStartNo = -1, SelStartOffs = 0, SelEndNo = -1, SelEndOffs = 0;
  // Lists whose marker width varies with the number, among the markers taken off or put on.
  TLMIntegerList ListNos;
};

namespace {

// The number of levels of list ListNo; 0 for a number that names no list.
int32_t LevelCount(TLMStyle& Sheet, int32_t ListNo) {
  TLMListInfos& lists = Sheet.GetListStyles();
  if (ListNo < 0 || ListNo >= lists.Count()) return 0;
  return lists.Items(ListNo)->GetLevels().Count();
}

}  // namespace

void TLMEditLMData::ApplyListStyle_(int32_t AListNo, int32_t AListLevel, int32_t AStartFrom,
                                    bool AUseStartFrom, TLMParaListOperation Operation,
                                    TLMListPass& Pass) {
  TLMStyle& sheet = *GetLMStyle();
  TLMListInfos& lists = sheet.GetListStyles();
  bool full = false;
  // A selection point on ItemNo or after it moves by Delta items.
  const auto shift = [&Pass](int32_t ItemNo, int32_t Delta) {
    if (Pass.SelStartNo >= ItemNo) Pass.SelStartNo += Delta;
    if (Pass.SelEndNo >= ItemNo) Pass.SelEndNo += Delta;
  };
  // The marker at ItemNo goes; a selection point on it goes to the start of what follows it.
  const auto deleteMarker = [&](int32_t ItemNo) {
    Do_DeleteItem(ItemNo, full);
    --Pass.ItemsAdded;
    --Pass.EndNo;
    if (Pass.SelStartNo == ItemNo) Pass.SelStartOffs = GetOffsBeforeItem(ItemNo);
    if (Pass.SelEndNo == ItemNo) Pass.SelEndOffs = GetOffsBeforeItem(ItemNo);
    shift(ItemNo + 1, -1);
  };
  int32_t lastHandled = -1;
  for (int32_t i = Pass.EndNo; i >= Pass.StartNo; --i) {
    if (!IsParaStart(i)) continue;
    TCustomLMItemInfo* first = GetItem(i);
    if (first->GetBoolValue(lmbpFullWidth) || IsParaProtected(first->ParaNo, lmpaoReadOnly))
      continue;
    auto* old = first->StyleNo == TLMMarkerItemInfo::MarkerStyleNo
                    ? static_cast<TLMMarkerItemInfo*>(first)
                    : nullptr;
    // The paragraph's start flags stay with the paragraph, whichever item starts it.
    const int32_t paraNo = first->ParaNo;
    const bool pageBreak = first->GetPageBreakBefore();
    const bool clearLeft = first->GetClearLeft(), clearRight = first->GetClearRight();
    int32_t oldListNo = -1, oldLevel = -1, oldStartFrom = 0;
    bool oldReset = false, oldDeleteProtect = false, hadMarker = false, alone = false;
    std::unique_ptr<TLMCPInfo> oldCheckpoint;
    TLMTag oldTag;
    if (old) {
      if (Operation == lmplopRemove && IsProtected(i, lmprDeleteProtect)) continue;
      if (Operation == lmplopLevel &&
          (old->Level < 0 || old->ListNo < 0 || LevelCount(sheet, old->ListNo) == 0))
        continue;
      if (old->ListNo >= 0 && old->ListNo < lists.Count() &&
          lists.Items(old->ListNo)->HasVariableWidth()) {
        Pass.ListNos.AddUnique(old->ListNo);
      }
      if (Operation == lmplopRemove) {
        // A marker alone in its paragraph leaves the paragraph as an empty line.
        if (i + 1 >= GetItemCount() || IsParaStart(i + 1)) {
          TLMRawByteString empty;
          TCustomLMItemInfo* text = CreateTextItem(
              TLMTag(), old->ParaNo, GetActualStyleEx(LMDefaultParaTextStyle, old->ParaNo), true,
              false);
          shift(i + 1, 1);
          Do_InsertItem(i + 1, empty, text, false, full);
          ++Pass.ItemsAdded;
          ++Pass.EndNo;
        }
        if (!MovePersistentCheckpoint(i, false)) continue;
        deleteMarker(i);
        // The item after the marker takes over the paragraph start the marker had.
        Do_NewLine(i, false, -1, full);
        Do_PageBreak(i, pageBreak);
        Do_ClearTextFlow(i, clearLeft, clearRight);
        lastHandled = i;
        continue;
      }
      hadMarker = true;
      alone = i + 1 >= GetItemCount() || IsParaStart(i + 1);
      oldListNo = old->ListNo;
      oldLevel = old->Level;
      oldStartFrom = old->StartFrom;
      oldReset = old->Reset;
      if (TLMCPInfo* cp = old->GetCheckpoint()) oldCheckpoint = cp->CreateCopy(false);
      oldTag = old->GetTag();
      oldDeleteProtect = old->DeleteProtect;
      deleteMarker(i);
      lastHandled = i;
    } else if (Operation != lmplopChange || IsSticking(i - 1, true)) {
      continue;
    } else {
      // The item hands its start flags to the marker put in front of it: the join below takes
      // its page break, the text flow goes here.
      Do_ClearTextFlow(i, false, false);
    }
    int32_t listNo = AListNo, level = 0, startFrom = AStartFrom;
    bool reset = AUseStartFrom && i == Pass.StartNo;
    if (Operation == lmplopLevel) {
      listNo = oldListNo;
      level = oldLevel + AListLevel;
      startFrom = oldStartFrom;
      reset = oldReset;
    } else {
      level = AListLevel >= 0 ? AListLevel : hadMarker ? oldLevel : 0;
    }
    level = std::clamp(level, 0, std::max(LevelCount(sheet, listNo) - 1, 0));
    auto marker = std::make_unique<TLMMarkerItemInfo>(this, listNo, level, startFrom, reset);
    if (hadMarker) {
      marker->SetCheckpoint(oldCheckpoint.release());
      marker->SetTag(oldTag);
      marker->DeleteProtect = oldDeleteProtect;
    }
    marker->SetPageBreakBefore(pageBreak);
    marker->SetClearLeft(clearLeft);
    marker->SetClearRight(clearRight);
    marker->ParaNo = paraNo;
    shift(i, 1);
    ++Pass.EndNo;
    TLMRawByteString s;
    TCustomLMItemInfo* placed = marker.release();
    Do_InsertItem(i, s, placed, false, full);
    // A marker alone in its paragraph stays alone: the paragraph after it is its own.
    if (!alone) Do_NewLine(i + 1, true, placed->ParaNo, full);
    ++Pass.ItemsAdded;
    // Later markers of this list are numbered anew, and may change width.
    if (listNo < lists.Count() && lists.Items(listNo)->HasVariableWidth())
      Pass.ListNos.AddUnique(listNo);
    lastHandled = i;
  }
  if (lastHandled >= 0 && lastHandled < GetItemCount())
    LaterSetBackLiveSpellingTo(lastHandled, 0, false);
}

void TLMEditLMData::ApplyListStyle(int32_t AListNo, int32_t AListLevel, int32_t AStartFrom,
                                   bool AUseStartFrom, bool /*ARecursive*/,
                                   TLMParaListOperation Operation) {
  TLMStyle* sheet = GetLMStyle();
  if (!sheet || GetItemCount() == 0 || DrawItems->Count() == 0) return;
  // A list that does not exist, or has no level a marker could take, makes no markers.
  if (Operation == lmplopChange && LevelCount(*sheet, AListNo) == 0) {
    Beep();
    return;
  }
  TLMListPass pass;
  BeginUndoSequence(lmutList, true);
  SetUndoGroupMode(true);
  {
    const TLMScopeExit grouped([this] { SetUndoGroupMode(false); });
    int32_t endOffs = 0, startOffs = 0;
    GetSelectionBoundsEx(pass.StartNo, startOffs, pass.EndNo, endOffs, true);
    GetSelectionBoundsEx(pass.SelStartNo, pass.SelStartOffs, pass.SelEndNo, pass.SelEndOffs,
                         false);
    if (pass.StartNo < 0 || pass.EndNo < 0) return;
    int32_t firstDI = -1, lastDI = -1, di1 = -1, di2 = -1;
    Item2FirstDrawItem(pass.StartNo, di1);
    Item2FirstDrawItem(pass.EndNo, di2);
    if (di1 < 0 || di2 < 0) return;
    GetParaBoundsEx(di1, di2, firstDI, lastDI, true);
    ExpandToPara(pass.StartNo, pass.EndNo, pass.StartNo, pass.EndNo);
    // Draw-item bounds stop at line breaks; the marker goes in front of the whole paragraph.
    WidenToWholeParas(pass.StartNo, pass.EndNo, firstDI, lastDI);
    const int32_t oldWidth = CalculateParaSectionsMinWidthDef(pass.StartNo, pass.EndNo);
    ApplyListStyle_(AListNo, AListLevel, AStartFrom, AUseStartFrom, Operation, pass);
    const int32_t newWidth =
        pass.EndNo >= pass.StartNo ? CalculateParaSectionsMinWidthDef(pass.StartNo, pass.EndNo)
                                   : oldWidth;
    const bool full =
        !(oldWidth == newWidth || (DocumentWidth >= newWidth && oldWidth < DocumentWidth));
    State.Include(lmstInvalidSelection);
    {
      const TLMScopeExit valid([this] { State.Exclude(lmstInvalidSelection); });
      Reformat_(full, firstDI, lastDI, pass.ItemsAdded);
    }
    const int32_t count = GetItemCount();
    pass.SelStartNo = std::clamp(pass.SelStartNo, 0, count - 1);
    pass.SelEndNo = std::clamp(pass.SelEndNo, 0, count - 1);
    RestoreSelBounds(pass.SelStartNo, pass.SelEndNo, pass.SelStartOffs, pass.SelEndOffs, false);
    if (FSelEndNo >= 0) {
      CaretDrawItemNo = FSelEndNo;
      OnChangeCaretLine(FSelEndOffs - 2);
      ChangeCaret(false, true, false, false);
    }
  }
  // The markers renumbered lie after the last marker the range still holds.
  int32_t lastMarkerIndex = -1;
  if (auto* marker = static_cast<TLMMarkerItemInfo*>(FindPrevMarker(pass.EndNo)))
    lastMarkerIndex = marker->GetIndexInList(GetMarkers(false));
  UpdateAfterMarkersOrSeq(pass.EndNo, lastMarkerIndex, -1, &pass.ListNos, nullptr);
  DoAfterFormatAndCaretPositioning(true);
  Change();
  Invalidate();
}

}  // namespace lectara
