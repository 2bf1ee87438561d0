// Laying out again the list paragraphs that took new numbers after an edit.
#include "layout/CLMFData.Renumbered.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "document/CLMData.Tree.h"
#include "document/LMMarkerItem.h"
#include "document/LMSeqItem.h"
#include "layout/CLMFData.Width.h"
#include "layout/CLMFData.h"

namespace lectara {

namespace {

// Item's number among Data's items from From on, read from its draw item; -1 when the layout
// does not place it there (not laid out, or an item of another document).
int32_t LaidOutItemNo(TCustomLMFormattedData& Data, int32_t From, const TCustomLMItemInfo* Item) {
  const int32_t di = Item->DrawItemNo;
  if (di < 0 || di >= Data.DrawItems->Count()) return -1;
  const int32_t n = Data.DrawItems->Get(di)->ItemNo;
  return n >= From && n < Data.GetItemCount() && Data.GetItem(n) == Item ? n : -1;
}

// The document Entry names as its own.
TPersistent* DocumentOf(const TLMMarkerItemInfo* Entry) { return Entry->FLMData; }
TPersistent* DocumentOf(const TLMSeqItemInfo* Entry) { return Entry->FParentLMData; }

// Tells the documents that items of Data from First to Last hold (a table's cells, also
// nested) and that show entries of List that their numbers changed, so that laying out their
// holder lays them out again: a holder keeps the layouts of the documents it holds while their
// content stays.
template <class TEntryList>
void TellHolders(TCustomLMFormattedData& Data, TEntryList* List, int32_t First, int32_t Last) {
  if (!List) return;
  // Each sub-document's holder among Data's items; -1 for one Data does not hold.
  std::unordered_map<TCustomLMData*, int32_t> holders;
  const auto holderOf = [&](TCustomLMData* sub) {
    const auto [found, added] = holders.emplace(sub, -1);
    if (!added) return found->second;
    TCustomLMData* doc = sub;
    for (int depth = 0; doc && doc != &Data && depth <= LMMaxSubDocNesting; ++depth) {
      int32_t owner = -1;
      TLMStoreSubLMData* location = nullptr;
      doc->GetParentInfo(owner, location);
      delete location;
      TCustomLMData* parent = doc->GetAbsoluteParentData();
      if (parent == &Data) found->second = owner;
      doc = owner < 0 ? nullptr : parent;
    }
    return found->second;
  };
  for (int32_t k = 0; k < List->Count(); ++k) {
    auto* entry = List->Item(k);
    // Most entries are Data's own: a compare tells them, a cast only the others.
    TPersistent* named = DocumentOf(entry);
    if (!named || named == static_cast<TPersistent*>(&Data)) continue;
    auto* doc = dynamic_cast<TCustomLMData*>(named);
    if (!doc) continue;
    const int32_t holder = holderOf(doc);
    if (holder < First || holder > Last) continue;
    if (auto* sub = dynamic_cast<TCustomLMFormattedData*>(doc)) sub->NumbersChanged();
  }
}

}  // namespace

int32_t FindLaidOutItemOrHolder(TCustomLMFormattedData& Data, int32_t From,
                                TCustomLMItemInfo* Item) {
  if (!Item) return -1;
  const int32_t n = LaidOutItemNo(Data, std::max(From, 0), Item);
  return n >= 0 ? n : Data.FindItemOrHolder(From, Item);
}

bool PrepareRenumberedRange(TCustomLMFormattedData& Data, int32_t& First, int32_t& Last) {
  const int32_t count = Data.GetItemCount();
  if (count == 0) return false;
  First = std::clamp(First, 0, count - 1);
  Last = std::clamp(Last, First, count - 1);
  Data.ExpandToParasNonHidden(First, Last, First, Last);
  // A holder keeps the layouts of the documents it holds while their content stays, and a new
  // number is no change of their content: told, they are laid out again with their holder.
  TellHolders(Data, Data.GetMarkers(false), First, Last);
  TellHolders(Data, Data.GetSeqList(false), First, Last);
  // A number of another width changes the minimal width of its paragraph, and the widest
  // paragraph gives the document its width: a part laid out would keep the old width.
  return DocumentWidthChangesWith(Data, {{First, Last}});
}

void RelayoutRenumberedRange(TCustomLMFormattedData& Data, int32_t First, int32_t Last) {
  if (Data.GetItemCount() == 0 || Data.DrawItems->Count() == 0) return;
  if (PrepareRenumberedRange(Data, First, Last)) {
    Data.Format(false, false);
    Data.Invalidate();
    return;
  }
  int32_t s = -1, e = -1;
  Data.Item2FirstDrawItem(First, s);
  Data.Item2LastDrawItem(Last, e);
  if (s < 0 || e < s) return;
  // An item that shows nothing (a list marker alone on its line) maps to the next draw item,
  // which may lie inside a paragraph beyond the range: the pass lays out whole paragraphs.
  Data.AdjustDrawItemsForFormatParas(s, e, 0);
  Data.FormatParasExact(s, e, 0, true);
}

}  // namespace lectara
