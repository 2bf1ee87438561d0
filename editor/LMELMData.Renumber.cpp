// Renumbering after an edit: list markers whose width varies with their number and numbered
// sequences make later paragraphs change, so those paragraphs are laid out again too.
#include <algorithm>
#include <memory>

#include "document/LMMarkerItem.h"
#include "document/LMSeqItem.h"
#include "editor/LMELMData.h"
#include "layout/CLMFData.Renumbered.h"
#include "platform/Collections.h"
#include "styles/LMStyle.h"

namespace lectara {

// Finds how far an edit's renumbering reaches and lays out that stretch again. One pass over the
// edited paragraphs gathers the variable-width lists and sequence names in them, with the index in
// each document-wide list from which to look on. The second step takes these results, looks up the
// last marker and last sequence item concerned, and reformats from the item after the edited
// paragraphs to the later of the two. For a deletion the gathering has to come first, while the
// items can still be read.
void TLMEditLMData::PrepareForUpdateRangeAfterMarkersOrSeq(
    int32_t StartNo, int32_t EndNo, bool ForDeletion, int32_t& FirstItemNo,
    int32_t& LastMarkerIndex, int32_t& LastSeqIndex, std::unique_ptr<TLMIntegerList>& ListNos,
    std::unique_ptr<TStringList>& SeqNames) {
  ListNos.reset();
  SeqNames.reset();
  // An early return below leaves both collections null, which makes UpdateAfterMarkersOrSeq return
  // without doing anything.
  FirstItemNo = LastMarkerIndex = LastSeqIndex = -1;
  const int32_t count = GetItemCount();
  if (StartNo < 0 || count == 0) return;
  TLMMarkerList* markers = GetMarkers(false);
  TLMSeqList* seqs = GetSeqList(false);
  if (!markers && !seqs) return;
  StartNo = std::clamp(StartNo, 0, count - 1);
  // EndNo is held at or above the clamped StartNo: with 10 items, 12 and 3 become 9 and 9.
  EndNo = std::clamp(EndNo, StartNo, count - 1);
  ExpandToParasNonHidden(StartNo, EndNo, StartNo, EndNo);
  ListNos = std::make_unique<TLMIntegerList>();
  SeqNames = std::make_unique<TStringList>();
  // dupIgnore takes effect only in a sorted string list, so sorting is what keeps each name
  // single.
  SeqNames->SetSorted(true);
  SeqNames->Duplicates = TDuplicates::dupIgnore;
  TLMStyle* style = GetLMStyle();
  const int32_t listCount = style ? style->GetListStyles().Count() : 0;
  // The numbering is taken up again after the last such item, or before the first deleted:
  // only that one's place in its list is asked for.
  TLMMarkerItemInfo* markerFrom = nullptr;
  TLMSeqItemInfo* seqFrom = nullptr;
  for (int32_t i = StartNo; i <= EndNo; ++i) {
    TCustomLMItemInfo* item = GetItem(i);
    if (item->StyleNo == TLMMarkerItemInfo::MarkerStyleNo) {
      auto* marker = static_cast<TLMMarkerItemInfo*>(item);
      // Without a style sheet listCount is 0, so this range test skips every marker before style
      // is dereferenced.
      if (marker->ListNo < 0 || marker->ListNo >= listCount ||
          !style->GetListStyles().Items(marker->ListNo)->HasVariableWidth())
        continue;
      if (ListNos->IndexOf(marker->ListNo) < 0) ListNos->Add(marker->ListNo);
      if (!ForDeletion || !markerFrom) markerFrom = marker;
    } else if (auto* seq = dynamic_cast<TLMSeqItemInfo*>(item)) {
      SeqNames->Add(SeqNameKey(seq->SeqName));
      if (!ForDeletion || !seqFrom) seqFrom = seq;
    }
  }
  if (markers && markerFrom) LastMarkerIndex = markerFrom->GetIndexInList(markers);
  if (seqs && seqFrom) LastSeqIndex = seqFrom->GetIndexInList(seqs);
  if (ForDeletion) {
    // The numbering is taken up again from the item before the deleted ones.
    if (LastMarkerIndex >= 0) --LastMarkerIndex;
    // A first deleted item at index 4 gives 3; one at index 0 gives -1, meaning that nothing
    // precedes it.
    if (LastSeqIndex >= 0) --LastSeqIndex;
  }
  FirstItemNo = EndNo;
}

void TLMEditLMData::UpdateAfterMarkersOrSeq(int32_t FirstItemNo, int32_t LastMarkerIndex,
                                            int32_t LastSeqIndex, TLMIntegerList* ListNos,
                                            TStringList* SeqNames) {
  TLMMarkerList* markers = GetMarkers(false);
  TLMSeqList* seqs = GetSeqList(false);
  if (!markers && !seqs) return;
  const bool lists = ListNos && ListNos->Count() > 0;
  const bool names = SeqNames && SeqNames->Count() > 0;
  if (!lists && !names) return;
  int32_t d = -1, c = -1;
  bool outside = false;
  if (lists && markers) {
    const int32_t index = FindLastMarkerOfLists(LastMarkerIndex, ListNos);
    if (index >= 0) {
      d = FindLaidOutItemOrHolder(*this, FirstItemNo + 1, markers->Item(index));
      outside = d < 0;
    }
  }
  // Once a marker lies outside, everything is formatted below, so the sequence search would add
  // nothing.
  if (!outside && names && seqs) {
    const int32_t index = FindLastSeqOfNames(LastSeqIndex, SeqNames);
    if (index >= 0) {
      c = FindLaidOutItemOrHolder(*this, FirstItemNo + 1, seqs->Item(index));
      outside = c < 0;
    }
  }
  // A target that has no place after FirstItemNo in this document cannot bound a range here, so
  // the root document is formatted whole instead.
  if (outside) {
    if (auto* root = dynamic_cast<TCustomLMFormattedData*>(GetAbsoluteRootData())) {
      root->Format_(true, true, true, 0, nullptr, false, true, false, false, false);
      Do_ReformateRange(-1, -1, true);
      root->Invalidate();
    }
    return;
  }
  // With FirstItemNo 7, d 12 and c -1, items 8 to 12 are taken, then widened to whole paragraphs.
  const int32_t m = std::max(d, c);
  if (m < 0 || FirstItemNo + 1 > m) return;
  int32_t first = 0, last = 0;
  ExpandToParasNonHidden(FirstItemNo + 1, m, first, last);
  Do_ReformateRange(first, last, false);
  RelayoutRenumberedRange(*this, first, last);
}

void TLMEditLMData::UpdateRangeAfterMarkersOrSeq(int32_t StartNo, int32_t EndNo) {
  int32_t firstItemNo = -1, lastMarkerIndex = -1, lastSeqIndex = -1;
  std::unique_ptr<TLMIntegerList> listNos;
  std::unique_ptr<TStringList> seqNames;
  PrepareForUpdateRangeAfterMarkersOrSeq(StartNo, EndNo, false, firstItemNo, lastMarkerIndex,
                                         lastSeqIndex, listNos, seqNames);
  // The collections stay owned here; the callee only borrows them.
  UpdateAfterMarkersOrSeq(firstItemNo, lastMarkerIndex, lastSeqIndex, listNos.get(),
                          seqNames.get());
}

}  // namespace lectara
