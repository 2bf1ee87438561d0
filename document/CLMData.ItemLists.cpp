// The lists of special items of a document tree (sequences, list markers, print fields), and
// the searches in document order across
// sub-documents that keep such lists ordered.
#include "document/CLMData.ItemLists.h"

#include <memory>

#include "document/CLMData.Tree.h"
#include "document/LMMarkerItem.h"
#include "document/LMSeqItem.h"

namespace lectara {

// ---- Lists owned by a tree's root ----

TLMTreeOwnedLists::TLMTreeOwnedLists() = default;
// Defined here, where the headers of the list classes are included, because unique_ptr needs the
// complete type to delete its object.
TLMTreeOwnedLists::~TLMTreeOwnedLists() = default;

// With AllowCreate false, null means that no list exists yet. The object keeps ownership, so a
// returned pointer is invalid after DestroySeqList.
TLMSeqList* TLMTreeOwnedLists::GetSeqList(bool AllowCreate) {
  if (!FSeqList && AllowCreate) FSeqList = std::make_unique<TLMSeqList>();
  return FSeqList.get();
}

void TLMTreeOwnedLists::DestroySeqList() { FSeqList.reset(); }

TLMMarkerList* TLMTreeOwnedLists::GetMarkers(bool AllowCreate, TLMMarkerList* PrevMarkers) {
  if (!FMarkers && AllowCreate) {
    FMarkers = std::make_unique<TLMMarkerList>();
    // The link is set only on creation; PrevMarkers is ignored when the list already exists.
    FMarkers->PrevMarkerList = PrevMarkers;
  }
  return FMarkers.get();
}

void TLMTreeOwnedLists::DestroyMarkers() { FMarkers.reset(); }

TLMThumbnailCache* TLMTreeOwnedLists::GetThumbnailCache() {
  if (!FThumbnailCache) FThumbnailCache = std::make_unique<TLMThumbnailCache>();
  return FThumbnailCache.get();
}

TList* TLMTreeOwnedLists::GetPrintFieldList(bool AllowCreate) {
  if (!FPrintFieldList && AllowCreate) FPrintFieldList = std::make_unique<TList>();
  return FPrintFieldList.get();
}

// ---- Registration ----

void TCustomLMData::DoOnAddSpecialItem(int32_t ItemNo) {
  AddSeqInList(ItemNo);
  AddMarkerInList(ItemNo);
  AddPrintFieldInList(ItemNo);
}

void TCustomLMData::DoOnDeleteSpecialItem(TCustomLMItemInfo* Item, bool Clearing) {
  DeleteSeqFromList(Item, Clearing);
  DeleteMarkerFromList(Item, Clearing);
  DeletePrintFieldFromList(Item);
}

void TCustomLMData::AddPrintFieldInList(int32_t ItemNo) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  if (!item->GetBoolValue(lmbpIsPrintField)) return;
  TList* list = GetPrintFieldList(true);
  // The IndexOf test keeps an item from being listed twice if it is registered again.
  if (list && list->IndexOf(item) < 0) list->Add(item);
}

void TCustomLMData::DeletePrintFieldFromList(TCustomLMItemInfo* Item) {
  if (!Item || !Item->GetBoolValue(lmbpIsPrintField)) return;
  // Asks without creating, so that a deletion doesn't build a list just to find it empty.
  TList* list = GetPrintFieldList(false);
  if (!list) return;
  list->Remove(Item);
  // An emptied list is given up at once, and list must not be used after this call.
  if (list->Count() == 0) DestroyPrintFieldList();
}

// ---- Neighbours in document order ----

namespace {

bool IsOfClass(const TCustomLMItemInfo* item, TCustomLMItemInfoClass itemClass) {
  return item->InheritsFrom(itemClass->ClassType());
}

// The last item of itemClass at or before index in data, looking into the sub-documents of
// each item from the last one backwards.
TCustomLMItemInfo* FindBackwardsIn(TCustomLMData& data, int32_t index,
                                   TCustomLMItemInfoClass itemClass, int32_t depth) {
  // An index past the end starts at the last item. A negative one, as for an empty document, skips
  // the loop and gives null.
  if (index > data.GetItemCount() - 1) index = data.GetItemCount() - 1;
  for (int32_t i = index; i >= 0; --i) {
    TCustomLMItemInfo* item = data.GetItem(i);
    if (IsOfClass(item, itemClass)) return item;
    // At the nesting limit the item itself has been tested, but its sub-documents are not entered.
    if (depth >= LMMaxSubDocNesting) continue;
    TCustomLMItemInfo* found = nullptr;
    ForEachSubDocument(*item, true, [&](TCustomLMData& sub) {
      found = FindBackwardsIn(sub, sub.GetItemCount() - 1, itemClass, depth + 1);
      // Returning false stops the walk, so the first hit is not overwritten by a later
      // sub-document.
      return found == nullptr;
    });
    if (found) return found;
  }
  return nullptr;
}

bool HoldsItem(TCustomLMItemInfo& holder, const TCustomLMItemInfo* item, int32_t depth) {
  if (depth >= LMMaxSubDocNesting) return false;
  // The callback returns false on a hit, which makes ForEachSubDocument return false; the negation
  // turns that into "found".
  return !ForEachSubDocument(holder, false, [&](TCustomLMData& sub) {
    TCustomLMData& data = *sub.GetLMData();
    for (int32_t i = 0; i < data.GetItemCount(); ++i) {
      TCustomLMItemInfo* inner = data.GetItem(i);
      if (inner == item || HoldsItem(*inner, item, depth + 1)) return false;
    }
    return true;
  });
}

}  // namespace

TCustomLMItemInfo* TCustomLMData::FindPrevItemOfClass(int32_t Index,
                                                      TCustomLMItemInfoClass ItemClass) {
  if (!ItemClass) return nullptr;
  TCustomLMData* data = this;
  // Each round searches one document, then the owner's earlier sub-documents, then climbs to the
  // parent. The level also serves as the starting depth of the downward search, and its bound ends
  // the climb.
  for (int32_t level = 0; level <= LMMaxSubDocNesting; ++level) {
    if (TCustomLMItemInfo* found = FindBackwardsIn(*data, Index, ItemClass, level)) return found;
    int32_t ownerNo = -1;
    TLMStoreSubLMData* location = nullptr;
    data->GetParentInfo(ownerNo, location);
    // Takes over the location returned by GetParentInfo, so that every exit below frees it.
    std::unique_ptr<TLMStoreSubLMData> position(location);
    TCustomLMData* parent = data->GetAbsoluteParentData();
    if (!parent || ownerNo < 0 || ownerNo >= parent->GetItemCount()) return nullptr;
    // The owner's sub-documents before this one, each from its last item.
    TCustomLMItemInfo* owner = parent->GetItem(ownerNo);
    if (position) {
      // Each call moves position one sub-document back, until null shows that none is left.
      for (TPersistent* sub = owner->GetSubLMData(position, lmdPrev); sub;
           sub = owner->GetSubLMData(position, lmdPrev)) {
        auto* subData = dynamic_cast<TCustomLMData*>(sub);
        if (!subData) continue;
        if (TCustomLMItemInfo* found =
                FindBackwardsIn(*subData, subData->GetItemCount() - 1, ItemClass, level))
          return found;
      }
    }
    data = parent;
    // Continues just before the owner: from a cell of item 5 the search resumes at item 4. For an
    // owner at 0 the index becomes -1, which finds nothing in the parent and lets the climb go on.
    Index = ownerNo - 1;
  }
  return nullptr;
}

int32_t TCustomLMData::FindItemOrHolder(int32_t Index, TCustomLMItemInfo* Item) {
  for (int32_t i = Index < 0 ? 0 : Index; i < GetItemCount(); ++i) {
    TCustomLMItemInfo* item = GetItem(i);
    // Returns the number in this document even when Item lies deeper: for an item inside a table
    // at number 7, the result is 7.
    if (item == Item || HoldsItem(*item, Item, 0)) return i;
  }
  return -1;
}

}  // namespace lectara
