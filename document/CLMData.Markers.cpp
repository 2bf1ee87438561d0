// The document's adders and typed accessors of list markers, sequences, labels, page fields,
// bullets, hotspots and breaks.
#include "document/CLMData.h"

#include <memory>

#include "document/LMItem.Break.h"
#include "document/LMSeqItem.h"
#include "platform/Collections.h"

namespace lectara {

// ---- Breaks ----

void TCustomLMData::AddBreakExTag(TLMStyleLength Width, TLMBreakStyle Style, TColor Color,
                                  const TLMTag& Tag) {
  auto item = std::make_unique<TLMBreakItemInfo>(this, Width, Style, Color);
  item->ParaNo = 0;
  item->Tag = Tag;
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
  ATag = item->Tag;
}

// ---- Sequences ----

void TCustomLMData::AddSeqInList(int32_t ItemNo) {
  auto* item = dynamic_cast<TLMSeqItemInfo*>(GetItem(ItemNo));
  if (!item) return;
  TLMSeqList* list = GetSeqList(true);
  if (!list || list->IndexOf(item) >= 0) return;
  auto* prev = static_cast<TLMSeqItemInfo*>(FindPrevSeqItem(ItemNo - 1));
  if (prev && prev->GetIndexInList(list) < 0) prev = nullptr;
  const int32_t index = list->InsertAfter(item, prev);
  list->RecalcCounters(index, GetLMStyle(), false);
}

void TCustomLMData::DeleteSeqFromList(TCustomLMItemInfo* Item, bool Clearing) {
  auto* item = dynamic_cast<TLMSeqItemInfo*>(Item);
  if (!item) return;
  TLMSeqList* list = GetSeqList(false);
  if (!list) return;
  const int32_t index = item->GetIndexInList(list);
  if (index < 0) return;
  list->Delete(index);
  item->FCachedIndexInList = -1;
  if (list->Count() == 0) {
    DestroySeqList();
    return;
  }
  if (Clearing) return;
  // Renumber the deleted item's own sequence: the entry now at its index may count in
  // another name, whose numbers the deletion did not change.
  const TLMUnicodeString key = SeqNameKey(item->SeqName);
  for (int32_t i = index; i < list->Count(); ++i)
    if (SeqNameKey(list->Item(i)->SeqName) == key) {
      list->RecalcCounters(i, GetLMStyle(), false);
      break;
    }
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

}  // namespace lectara
