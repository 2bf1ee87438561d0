// Laying out again the list paragraphs that took new numbers after an edit.
#include "layout/CLMFData.Renumbered.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/CLMData.Tree.h"
#include "document/LMMarkerItem.h"
#include "document/LMSeqItem.h"
#include "layout/CLMFData.Width.h"
#include "layout/CLMFData.h"
#include "platform/ClassCast.h"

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
void TellHolders(TCustomLMFormattedData& Data, TEntryList* List, int32_t First, int32_t Last,
                 std::vector<int32_t>& Holders) {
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
    Holders.push_back(holder);
  }
}

// The paragraphs of Data from First to Last (whole paragraphs) that hold a list marker, a
// numbered sequence item or one of Holders (sorted), as item ranges in order, touching ones
// joined: the others keep their content, and with it their minimal width.
std::vector<std::pair<int32_t, int32_t>> NumberedParas(TCustomLMFormattedData& Data, int32_t First,
                                                       int32_t Last,
                                                       const std::vector<int32_t>& Holders) {
  std::vector<std::pair<int32_t, int32_t>> paras;
  size_t h = 0;
  for (int32_t i = First; i <= Last; ++i) {
    TCustomLMItemInfo* item = Data.GetItem(i);
    while (h < Holders.size() && Holders[h] < i) ++h;
    // The kind first: most items are text, and a cast costs more than a compare.
    const bool numbered = item->StyleNo == TLMMarkerItemInfo::MarkerStyleNo ||
                          (item->StyleNo < 0 && ClassCast<TLMSeqItemInfo>(item)) ||
                          (h < Holders.size() && Holders[h] == i);
    if (!numbered) continue;
    int32_t s = i, e = i;
    Data.ExpandToParasNonHidden(i, i, s, e);
    if (!paras.empty() && s <= paras.back().second + 1)
      paras.back().second = std::max(paras.back().second, e);
    else
      paras.emplace_back(s, e);
    i = std::max(i, e);
  }
  return paras;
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
  std::vector<int32_t> holders;
  TellHolders(Data, Data.GetMarkers(false), First, Last, holders);
  TellHolders(Data, Data.GetSeqList(false), First, Last, holders);
  std::sort(holders.begin(), holders.end());
  // A number of another width changes the minimal width of its paragraph, and the widest
  // paragraph gives the document its width: a part laid out would keep the old width. Only
  // the paragraphs that show numbers can change theirs.
  const std::vector<std::pair<int32_t, int32_t>> paras = NumberedParas(Data, First, Last, holders);
  return !paras.empty() && DocumentWidthChangesWith(Data, paras);
}

void RelayoutRenumberedRange(TCustomLMFormattedData& Data, int32_t First, int32_t Last) {
  if (Data.GetItemCount() == 0 || Data.DrawItems->Count() == 0) return;
  // The markers the width check measures are measured again by the layout.
  const TLMMarkerMeasureMemo memo;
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
