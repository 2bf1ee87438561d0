// Laying out again only the list paragraphs whose new numbers change their lines.
#include "layout/CLMFData.Renumbered.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/CLMData.Tree.h"
#include "document/LMMarkerItem.h"
#include "document/LMSeqItem.h"
#include "foundation/LMScopeExit.h"
#include "layout/CLMFData.Width.h"
#include "layout/CLMFData.h"

namespace lectara {

namespace {

// Paragraph runs (items, inclusive) at most laid out one by one; more are laid out as one
// stretch, as every paragraph between them would be.
constexpr size_t MaxRuns = 64;

// An entry of one of the tree's numbered lists and the item of the document it is.
template <class TEntry>
struct TListed {
  int32_t ItemNo;
  TEntry* Entry;
};

// Items at most looked at for the first listed one of a range, and entries at most searched
// for among its items, before the range is walked item by item instead.
constexpr int32_t MaxProbe = 256;
constexpr int32_t MaxMisses = 16;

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

// The entries of List (the tree's markers or sequences, in document order) that are items of
// Data from First to Last, in order, found from the list rather than by walking the range:
// after a renumbering most of the range is text, and the list names the few items that carry
// a number. An entry is found through its draw item where the layout placed it, else by
// looking for it among the range's items. Entries in sub-documents (a table's cells) are not
// Data's items and are passed over, as a walk over Data's items passes them over. False when
// the entries cannot be told apart cheaply (no listed item near First, or many entries not
// found): the caller walks the range then.
// Where it finds a listed item in the range, it also narrows Holders (the list's indices, end
// excluded; all of the list otherwise) to where entries of documents that the range's items
// hold (a table's cells) can stand: the list is in document order, so they come after Data's
// last entry before the range and before its first entry after it.
template <class TEntry, class TEntryList, class TAsEntry>
bool FindListed(TCustomLMFormattedData& Data, TEntryList* List, int32_t First, int32_t Last,
                TAsEntry AsEntry, std::vector<TListed<TEntry>>& Found,
                std::pair<int32_t, int32_t>& Holders) {
  Found.clear();
  Holders = {0, List ? List->Count() : 0};
  if (!List || List->Count() == 0) return true;
  TEntry* first = nullptr;
  int32_t pos = First;
  for (; pos <= Last && !first; ++pos) {
    if (pos - First >= MaxProbe) return false;
    first = AsEntry(Data.GetItem(pos));
  }
  if (!first) return true;
  --pos;
  const int32_t index = first->GetIndexInList(List);
  if (index < 0) return false;
  int32_t misses = 0;
  int32_t end = List->Count();
  for (int32_t k = index; k < List->Count(); ++k) {
    TEntry* entry = List->Item(k);
    int32_t n = LaidOutItemNo(Data, 0, entry);
    if (n > Last) {
      end = k;
      break;
    }
    if (n >= 0 && n < pos) return false;  // not in document order
    if (n < 0) {
      for (int32_t j = pos; j <= Last && n < 0; ++j)
        if (Data.GetItem(j) == entry) n = j;
      if (n < 0) {
        if (++misses > MaxMisses) return false;
        continue;
      }
    }
    Found.push_back({n, entry});
    pos = n;
  }
  // The items from First up to the first listed one hold no entry of Data's: back to Data's
  // entry before them, the entries are of other documents.
  int32_t begin = index;
  while (begin > 0 && DocumentOf(List->Item(begin - 1)) != static_cast<TPersistent*>(&Data))
    --begin;
  Holders = {begin, end};
  return true;
}

// The same by walking every item of the range.
template <class TEntry, class TAsEntry>
void WalkListed(TCustomLMFormattedData& Data, int32_t First, int32_t Last, TAsEntry AsEntry,
                std::vector<TListed<TEntry>>& Found) {
  Found.clear();
  for (int32_t i = First; i <= Last; ++i)
    if (TEntry* entry = AsEntry(Data.GetItem(i))) Found.push_back({i, entry});
}

// A marker's measure by what it is a function of: the text, the level (its font, alignment
// and gap) and the paragraph's direction, on the one format canvas.
struct TMeasureKey {
  const TLMListLevel* Level;
  bool RightToLeft;
  std::wstring_view Text;
  bool operator==(const TMeasureKey&) const = default;
};
struct TMeasureKeyHash {
  size_t operator()(const TMeasureKey& k) const {
    return std::hash<std::wstring_view>()(k.Text) ^
           (std::hash<const void*>()(k.Level) * 2 + (k.RightToLeft ? 1 : 0));
  }
};

// The measures the last layout took of the markers of a range, by what they measured: after a
// renumbering, most new texts are texts other markers of their level showed then. Valid while
// the layout is current but for the new numbers (no style, zoom or canvas change since), which
// is what a renumbering after an edit finds.
class TMeasuredMarkers {
 public:
  TMeasuredMarkers(TCustomLMFormattedData& Data, const std::vector<TListed<TLMMarkerItemInfo>>& Markers)
      : FData(Data), FMarkers(Markers) {}
  const TLMMarkerMeasure* Find(const TMeasureKey& Key) {
    if (!FBuilt) Build();
    const auto found = FMeasures.find(Key);
    return found == FMeasures.end() ? nullptr : found->second;
  }

 private:
  void Build() {
    FBuilt = true;
    FMeasures.reserve(FMarkers.size());
    for (const auto& [i, marker] : FMarkers) {
      // Only markers laid out now, whose measures are the layout's own, and only those whose
      // text moved on (the texts of the others are seldom asked for).
      if (!marker->FMeasured.Valid || marker->FMeasured.Text == marker->DisplayString ||
          marker->DrawItemNo < 0 || marker->DrawItemNo >= FData.DrawItems->Count() ||
          FData.DrawItems->Get(marker->DrawItemNo)->ItemNo != i)
        continue;
      const TLMMarkerItemInfo::TMeasured& m = marker->FMeasured;
      FMeasures.emplace(TMeasureKey{m.Level, m.RightToLeft, m.Text}, &m.Measure);
    }
  }
  TCustomLMFormattedData& FData;
  const std::vector<TListed<TLMMarkerItemInfo>>& FMarkers;
  bool FBuilt = false;
  std::unordered_map<TMeasureKey, const TLMMarkerMeasure*, TMeasureKeyHash> FMeasures;
};

// Whether the marker at ItemNo would lay out otherwise now: its measure is what the layout
// takes from it (the box, the descent of its line, the shift of its drawing). A text some
// marker of its level showed at the last layout is not measured again.
bool MeasuresOtherwise(TCustomLMFormattedData& Data, int32_t ItemNo, TLMMarkerItemInfo& Marker,
                       TCanvas& Canvas, const TLMScreenAndDevice& SaD, TMeasuredMarkers& Known) {
  const int32_t di = Marker.DrawItemNo;
  if (di < 0 || di >= Data.DrawItems->Count()) return !Data.IsHiddenItem(ItemNo);
  TLMDrawLineInfo* d = Data.DrawItems->Get(di);
  if (d->ItemNo != ItemNo) return true;
  TMeasureKey key{nullptr, false, Marker.DisplayString};
  Marker.GetMeasureKey(&Data, key.Level, key.RightToLeft);
  const TLMMarkerItemInfo::TMeasured& own = Marker.FMeasured;
  const bool same = own.Valid && TMeasureKey{own.Level, own.RightToLeft, own.Text} == key;
  const TLMMarkerMeasure* known = same ? &own.Measure : Known.Find(key);
  const TLMMarkerMeasure m =
      known ? *known : Marker.MeasureMarker(Canvas, &Data, &SaD, false, d->GetSpaceAtLeft());
  return m.Width != d->Width || m.Height != d->Height || m.SpaceAtLeft != d->GetSpaceAtLeft() ||
         m.Width != Marker.FWidth || m.Height != Marker.FHeight ||
         m.Descent != Marker.FDescent || m.Overhang != Marker.FOverhang;
}

// The items of Data from First to Last that hold, in sub-documents (a table's cells, also
// nested), entries of List whose lines may change: a marker measuring otherwise, or any
// numbered sequence item (Changes tells). Each such sub-document is told its numbers changed,
// so that laying out its holder lays it out again: a holder keeps the layouts of the
// documents it holds while their content stays.
template <class TEntryList, class TChanges>
void FindHolders(TCustomLMFormattedData& Data, TEntryList* List, int32_t First, int32_t Last,
                 std::pair<int32_t, int32_t> Entries, TChanges Changes,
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
  for (int32_t k = std::max(Entries.first, 0); k < std::min(Entries.second, List->Count()); ++k) {
    auto* entry = List->Item(k);
    // Most entries are Data's own: a compare tells them, a cast only the others.
    TPersistent* named = DocumentOf(entry);
    if (!named || named == static_cast<TPersistent*>(&Data)) continue;
    auto* doc = dynamic_cast<TCustomLMData*>(named);
    if (!doc) continue;
    const int32_t holder = holderOf(doc);
    if (holder < First || holder > Last) continue;
    auto* sub = dynamic_cast<TCustomLMFormattedData*>(doc);
    if (!sub || !Changes(*sub, entry)) continue;
    sub->NumbersChanged();
    Holders.push_back(holder);
  }
}

}  // namespace

int32_t FindLaidOutItemOrHolder(TCustomLMFormattedData& Data, int32_t From,
                                TCustomLMItemInfo* Item) {
  if (!Item) return -1;
  const int32_t n = LaidOutItemNo(Data, std::max(From, 0), Item);
  return n >= 0 ? n : Data.FindItemOrHolder(From, Item);
}

void RelayoutRenumberedRange(TCustomLMFormattedData& Data, int32_t First, int32_t Last) {
  const int32_t count = Data.GetItemCount();
  if (count == 0 || Data.DrawItems->Count() == 0) return;
  First = std::clamp(First, 0, count - 1);
  Last = std::clamp(Last, First, count - 1);
  Data.ExpandToParasNonHidden(First, Last, First, Last);
  // A holder keeps the layouts of the documents it holds while their content stays, and a new
  // number is no change of their content: told, they are laid out again with their holder.
  std::vector<int32_t> holders;
  const auto every = [](TCustomLMFormattedData&, auto*) { return true; };
  if (TLMMarkerList* markers = Data.GetMarkers(false))
    FindHolders(Data, markers, First, Last, {0, markers->Count()}, every, holders);
  if (TLMSeqList* seqs = Data.GetSeqList(false))
    FindHolders(Data, seqs, First, Last, {0, seqs->Count()}, every, holders);
  // A number of another width changes the minimal width of its paragraph, and the widest
  // paragraph gives the document its width: a part laid out would keep the old width.
  if (DocumentWidthChangesWith(Data, {{First, Last}})) {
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

void RelayoutRenumbered(TCustomLMFormattedData& Data, int32_t First, int32_t Last) {
  const int32_t count = Data.GetItemCount();
  if (count == 0 || Data.DrawItems->Count() == 0) return;
  TCanvas* canvas = Data.GetFormatCanvas();
  if (!canvas || !Data.GetLMStyle()) return;
  First = std::clamp(First, 0, count - 1);
  Last = std::clamp(Last, First, count - 1);
  Data.ExpandToParasNonHidden(First, Last, First, Last);
  // The markers measured to find what changed are measured again by the width check and the
  // layout of their paragraphs.
  const TLMMarkerMeasureMemo memo;
  std::vector<std::pair<int32_t, int32_t>> runs;
  {
    // Measured as the layout measures: on the format canvas, upright.
    TLMScreenAndDevice sad;
    Data.GetSADForFormatting(*canvas, sad);
    const auto asMarker = [](TCustomLMItemInfo* item) -> TLMMarkerItemInfo* {
      // The kind first: most items are text, and a failed cast costs more than a compare.
      return item->StyleNo == TLMMarkerItemInfo::MarkerStyleNo
                 ? dynamic_cast<TLMMarkerItemInfo*>(item)
                 : nullptr;
    };
    const auto asSeq = [](TCustomLMItemInfo* item) -> TLMSeqItemInfo* {
      return item->StyleNo < 0 && item->StyleNo != TLMMarkerItemInfo::MarkerStyleNo
                 ? dynamic_cast<TLMSeqItemInfo*>(item)
                 : nullptr;
    };
    std::vector<TListed<TLMMarkerItemInfo>> markers;
    std::vector<TListed<TLMSeqItemInfo>> seqs;
    std::pair<int32_t, int32_t> markerHolders, seqHolders;
    if (!FindListed(Data, Data.GetMarkers(false), First, Last, asMarker, markers, markerHolders))
      WalkListed(Data, First, Last, asMarker, markers);
    if (!FindListed(Data, Data.GetSeqList(false), First, Last, asSeq, seqs, seqHolders))
      WalkListed(Data, First, Last, asSeq, seqs);
    // The items whose lines may change, in order: markers measuring otherwise and every
    // numbered sequence item (its text is its number).
    std::vector<int32_t> changed;
    TMeasuredMarkers known(Data, markers);
    for (const auto& [i, marker] : markers)
      if (MeasuresOtherwise(Data, i, *marker, *canvas, sad, known)) changed.push_back(i);
    for (const auto& seq : seqs) changed.push_back(seq.ItemNo);
    // Numbers in documents Data's items hold: their holders are laid out again.
    FindHolders(
        Data, Data.GetMarkers(false), First, Last, markerHolders,
        [&](TCustomLMFormattedData& sub, TLMMarkerItemInfo* marker) {
          const int32_t n = LaidOutItemNo(sub, 0, marker);
          return n < 0 || MeasuresOtherwise(sub, n, *marker, *canvas, sad, known);
        },
        changed);
    FindHolders(
        Data, Data.GetSeqList(false), First, Last, seqHolders,
        [](TCustomLMFormattedData&, TLMSeqItemInfo*) { return true; }, changed);
    std::sort(changed.begin(), changed.end());
    for (const int32_t i : changed) {
      if (!runs.empty() && i <= runs.back().second) continue;
      int32_t s = i, e = i;
      Data.ExpandToParasNonHidden(i, i, s, e);
      if (!runs.empty() && s <= runs.back().second + 1)
        runs.back().second = std::max(runs.back().second, e);
      else
        runs.emplace_back(s, e);
    }
  }
  if (runs.empty()) return;
  // A marker measuring otherwise changes the minimal width of its paragraph, and the widest
  // paragraph gives the document its width: a part laid out keeps the old width.
  if (DocumentWidthChangesWith(Data, runs)) {
    Data.Format(false, false);
    Data.Invalidate();
    return;
  }
  if (runs.size() > MaxRuns) runs = {{runs.front().first, runs.back().second}};
  // The runs as draw items, all found before any is laid out again.
  std::vector<std::pair<int32_t, int32_t>> drawRuns;
  for (const auto& [first, last] : runs) {
    int32_t s = -1, e = -1;
    Data.Item2FirstDrawItem(first, s);
    Data.Item2LastDrawItem(last, e);
    if (s >= 0 && e >= s) drawRuns.emplace_back(s, e);
  }
  Data.FormatParasRuns(drawRuns, true);
}

}  // namespace lectara
