// The document's adders and typed accessors of list markers, sequences, labels, page fields,
// bullets, hotspots and breaks.
#include "document/CLMData.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "document/CLMData.Renumbering.h"

#include "document/LMItem.Break.h"
#include "document/LMMarkerItem.h"
#include "document/LMSeqItem.h"
#include "platform/ClassCast.h"
#include "platform/Collections.h"

namespace lectara {

// ---- Breaks ----

void TCustomLMData::AddBreakExTag(TLMStyleLength Width, TLMBreakStyle Style, TColor Color,
                                  const TLMTag& Tag) {
  auto item = std::make_unique<TLMBreakItemInfo>(this, Width, Style, Color);
  item->ParaNo = 0;
  item->SetTag(Tag);
  AddOwnedItem(TLMRawByteString(), std::move(item), true);
}

void TCustomLMData::AddBreakEx(TLMStyleLength Width, TLMBreakStyle Style, TColor Color) {
  AddBreakExTag(Width, Style, Color, TLMTag());
}

void TCustomLMData::AddBreakTag(const TLMTag& Tag) { AddBreakExTag(1, lmbsLine, clNone, Tag); }

void TCustomLMData::AddBreak() { AddBreakTag(TLMTag()); }

void TCustomLMData::SetBreakInfo(int32_t ItemNo, TLMStyleLength AWidth, TLMBreakStyle AStyle,
                                 TColor AColor, const TLMTag& ATag) {
  CheckItemClass(ItemNo, TLMBreakItemInfo::StaticClass());
  auto* item = static_cast<TLMBreakItemInfo*>(GetItem(ItemNo));
  item->LineWidth = AWidth;
  item->Style = AStyle;
  item->Color = AColor;
  SetItemTag(ItemNo, ATag);
}

void TCustomLMData::GetBreakInfo(int32_t ItemNo, TLMStyleLength& AWidth, TLMBreakStyle& AStyle,
                                 TColor& AColor, TLMTag& ATag) const {
  CheckItemClass(ItemNo, TLMBreakItemInfo::StaticClass());
  const auto* item = static_cast<const TLMBreakItemInfo*>(GetItem(ItemNo));
  AWidth = item->LineWidth;
  AStyle = item->Style;
  AColor = item->Color;
  ATag = item->GetTag();
}

// ---- The tree's numbered lists (sequences, list markers) ----

namespace {

// Moves the flags that belong to a paragraph's start (a page break before it, clearing the
// floating boxes) from the item that started it to the one that starts it now.
void MoveParagraphStartFlags(TCustomLMItemInfo& From, TCustomLMItemInfo& To) {
  To.SetPageBreakBefore(From.GetPageBreakBefore());
  To.SetClearLeft(From.GetClearLeft());
  To.SetClearRight(From.GetClearRight());
  From.SetPageBreakBefore(false);
  From.SetClearLeft(false);
  From.SetClearRight(false);
}

// The document whose renumbering is put off, and the first entry of each of its tree's lists
// to renumber then (INT32_MAX: none).
struct TDeferred {
  TCustomLMData* Data = nullptr;
  int32_t MarkersFrom = std::numeric_limits<int32_t>::max();
  int32_t SeqFrom = std::numeric_limits<int32_t>::max();
  // The lists (list style numbers) of the markers that entered or left: only they count
  // otherwise now, each list numbering apart from the others.
  std::vector<int32_t> MarkerLists;
};
TDeferred Deferred;

void NoteDeferred(const TLMMarkerItemInfo& Marker) {
  std::vector<int32_t>& lists = Deferred.MarkerLists;
  if (std::find(lists.begin(), lists.end(), Marker.ListNo) == lists.end())
    lists.push_back(Marker.ListNo);
}
void NoteDeferred(const TLMSeqItemInfo&) {}

// The first entry to renumber later for List, when renumbering it is put off; nullptr otherwise.
int32_t* DeferredFrom(TLMMarkerList* List) {
  return Deferred.Data && List == Deferred.Data->GetMarkers(false) ? &Deferred.MarkersFrom : nullptr;
}
int32_t* DeferredFrom(TLMSeqList* List) {
  return Deferred.Data && List == Deferred.Data->GetSeqList(false) ? &Deferred.SeqFrom : nullptr;
}

// Puts Item into the tree's List after the nearest earlier listed item of its kind (FindPrev
// of the index before it) and renumbers from there.
template <class TItem, class TItemList, class TFindPrev>
void InsertIntoTreeList(TCustomLMData& data, TItem* item, TItemList* list, TFindPrev findPrev) {
  if (!list || item->GetIndexInList(list) >= 0) return;
  auto* prev = static_cast<TItem*>(findPrev());
  if (prev && prev->GetIndexInList(list) < 0) prev = nullptr;
  const int32_t index = list->InsertAfter(item, prev);
  if (int32_t* from = DeferredFrom(list)) {
    *from = std::min(*from, index);
    NoteDeferred(*item);
    return;
  }
  list->RecalcCounters(index, data.GetLMStyle(), false);
}

// Takes Item out of List. Answers whether the list is empty now (its owner destroys it);
// otherwise, unless the document is being cleared, renumbers from the first later entry that
// counts with Item (SameCount): the entry now at its index may count on its own.
template <class TItem, class TItemList, class TSameCount>
bool RemoveFromTreeList(TCustomLMData& data, TItem* item, TItemList* list, bool clearing,
                        TSameCount sameCount) {
  const int32_t index = item->GetIndexInList(list);
  if (index < 0) return false;
  int32_t* from = DeferredFrom(list);
  // Renumbering put off starts here at the latest: the entries after it moved up one.
  if (from) {
    *from = std::min(*from, index);
    NoteDeferred(*item);
  }
  list->DeleteEntry(index);
  item->FCachedIndexInList = -1;
  if (list->Count() == 0) return true;
  if (clearing || from) return false;
  for (int32_t i = index; i < list->Count(); ++i)
    if (sameCount(*list->Item(i))) {
      list->RecalcCounters(i, data.GetLMStyle(), false);
      break;
    }
  return false;
}

}  // namespace

// ---- Sequences ----

void TCustomLMData::AddSeqInList(int32_t ItemNo) {
  auto* item = ClassCast<TLMSeqItemInfo>(GetItem(ItemNo));
  if (!item) return;
  InsertIntoTreeList(*this, item, GetSeqList(true), [&] { return FindPrevSeqItem(ItemNo - 1); });
}

void TCustomLMData::DeleteSeqFromList(TCustomLMItemInfo* Item, bool Clearing) {
  auto* item = ClassCast<TLMSeqItemInfo>(Item);
  TLMSeqList* list = item ? GetSeqList(false) : nullptr;
  if (!list) return;
  const TLMUnicodeString key = SeqNameKey(item->SeqName);
  if (RemoveFromTreeList(*this, item, list, Clearing,
                         [&](const TLMSeqItemInfo& e) { return SeqNameKey(e.SeqName) == key; }))
    DestroySeqList();
}

TCustomLMItemInfo* TCustomLMData::FindPrevSeqItem(int32_t Index) {
  return FindPrevItemOfClass(Index, TLMSeqItemInfo::ItemClass());
}

int32_t TCustomLMData::FindLastSeqOfNames(int32_t Index, TStringList* Names) {
  TLMSeqList* list = GetSeqList(false);
  if (!list || !Names) return -1;
  for (int32_t i = list->Count() - 1; i > Index && i >= 0; --i) {
    int found = -1;
    if (Names->Find(list->Item(i)->SeqName, found)) return i;
  }
  return -1;
}

// ---- List markers ----

void TCustomLMData::AddMarkerInList(int32_t ItemNo) {
  // The kind first: most items are text, and a failed cast costs more than a compare.
  TCustomLMItemInfo* any = GetItem(ItemNo);
  if (any->StyleNo != TLMMarkerItemInfo::MarkerStyleNo) return;
  auto* item = dynamic_cast<TLMMarkerItemInfo*>(any);
  if (!item) return;
  InsertIntoTreeList(*this, item, GetMarkers(true), [&] { return FindPrevMarker(ItemNo - 1); });
}

void TCustomLMData::DeleteMarkerFromList(TCustomLMItemInfo* Item, bool Clearing) {
  if (!Item || Item->StyleNo != TLMMarkerItemInfo::MarkerStyleNo) return;
  auto* item = dynamic_cast<TLMMarkerItemInfo*>(Item);
  if (!item) return;
  TLMMarkerList* list = GetMarkers(false);
  if (list && RemoveFromTreeList(*this, item, list, Clearing, [&](const TLMMarkerItemInfo& e) {
        return e.ListNo == item->ListNo;
      }))
    DestroyMarkers();
}

TCustomLMItemInfo* TCustomLMData::FindPrevMarker(int32_t Index) {
  return FindPrevItemOfClass(Index, TLMMarkerItemInfo::ItemClass());
}

int32_t TCustomLMData::FindLastMarkerOfLists(int32_t Index, TLMIntegerList* ListNos) {
  TLMMarkerList* list = GetMarkers(false);
  if (!list || !ListNos) return -1;
  for (int32_t i = list->Count() - 1; i > Index && i >= 0; --i)
    if (ListNos->IndexOf(list->Item(i)->ListNo) >= 0) return i;
  return -1;
}

int32_t TCustomLMData::SetListMarkerInfo(int32_t AItemNo, int32_t AListNo, int32_t AListLevel,
                                         int32_t AStartFrom, int32_t AParaNo, bool AUseStartFrom) {
  int32_t position = GetItemCount();
  if (AItemNo >= 0 && AItemNo < GetItemCount()) {
    position = GetFirstParaItem(AItemNo);
    if (GetItem(position)->GetBoolValue(lmbpFullWidth)) return -1;
  }
  TCustomLMItemInfo* existing = position < GetItemCount() ? GetItem(position) : nullptr;
  if (auto* marker = dynamic_cast<TLMMarkerItemInfo*>(existing)) {
    marker->ListNo = AListNo;
    marker->Level = AListLevel;
    marker->StartFrom = AStartFrom;
    marker->Reset = AUseStartFrom;
    if (TLMMarkerList* list = GetMarkers(false))
      list->RecalcCounters(marker->GetIndexInList(list), GetLMStyle(), true);
    return position;
  }
  auto marker =
      std::make_unique<TLMMarkerItemInfo>(this, AListNo, AListLevel, AStartFrom, AUseStartFrom);
  TLMRawByteString text;
  marker->Inserting(this, text, true);
  if (existing) {
    // The marker starts the paragraph now: the flags of the paragraph's start go with it.
    MoveParagraphStartFlags(*existing, *marker);
    existing->SetSameAsPrev(true);
    marker->ParaNo = existing->ParaNo;
  } else if (AParaNo >= 0) {
    marker->ParaNo = AParaNo;
  } else {
    marker->ParaNo = GetItemCount() > 0 ? GetItem(GetItemCount() - 1)->ParaNo : 0;
  }
  FItems->InsertObject(position, TLMRawByteString(), marker.get());
  TLMMarkerItemInfo* inserted = marker.release();
  inserted->Inserted(this, position);
  AddMarkerInList(position);
  return position;
}

int32_t TCustomLMData::GetListMarkerInfo(int32_t AItemNo, int32_t& AListNo, int32_t& AListLevel,
                                         int32_t& AStartFrom, bool& AUseStartFrom) {
  if (AItemNo < 0 || AItemNo >= GetItemCount()) return -1;
  const int32_t first = GetFirstParaItem(AItemNo);
  const auto* marker = dynamic_cast<const TLMMarkerItemInfo*>(GetItem(first));
  if (!marker) return -1;
  AListNo = marker->ListNo;
  AListLevel = marker->Level;
  AStartFrom = marker->StartFrom;
  AUseStartFrom = marker->Reset;
  return first;
}

void TCustomLMData::RemoveListMarker(int32_t ItemNo) {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return;
  const int32_t first = GetFirstParaItem(ItemNo);
  TCustomLMItemInfo* marker = GetItem(first);
  if (!dynamic_cast<TLMMarkerItemInfo*>(marker)) return;
  TCustomLMItemInfo* next = first + 1 < GetItemCount() ? GetItem(first + 1) : nullptr;
  if (next) {
    next->SetSameAsPrev(false);
    MoveParagraphStartFlags(*marker, *next);
  }
  DeleteItems(first, 1);
}

void TCustomLMData::RecalcMarker(int32_t AItemNo, bool AllowCreateList) {
  if (AItemNo < 0 || AItemNo >= GetItemCount()) return;
  auto* marker = dynamic_cast<TLMMarkerItemInfo*>(GetItem(AItemNo));
  if (!marker) return;
  TLMMarkerList* list = GetMarkers(AllowCreateList);
  if (list) list->RecalcCounters(marker->GetIndexInList(list), GetLMStyle(), true);
}

// ---- Put-off renumbering ----

TLMDeferredRenumbering::TLMDeferredRenumbering(TCustomLMData& Data)
    : FData(&Data), FOwner(Deferred.Data == nullptr) {
  if (FOwner) {
    Deferred = TDeferred{};
    Deferred.Data = &Data;
  }
}

TLMDeferredRenumbering::~TLMDeferredRenumbering() {
  if (!FOwner) return;
  const TDeferred done = std::move(Deferred);
  Deferred = TDeferred{};
  try {
    if (TLMMarkerList* markers = FData->GetMarkers(false); markers && done.MarkersFrom < markers->Count())
      markers->RecalcCounters(done.MarkersFrom, FData->GetLMStyle(), done.MarkerLists);
    if (TLMSeqList* seqs = FData->GetSeqList(false); seqs && done.SeqFrom < seqs->Count())
      seqs->RecalcCounters(done.SeqFrom, FData->GetLMStyle(), true);
  } catch (...) {
    // Numbering only computes display strings; a failure leaves the old ones.
  }
}

}  // namespace lectara
