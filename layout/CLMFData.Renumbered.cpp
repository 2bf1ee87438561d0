// Laying out again only the list paragraphs whose new numbers change their lines.
#include "layout/CLMFData.Renumbered.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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
  TMeasuredMarkers(TCustomLMFormattedData& Data, int32_t First, int32_t Last)
      : FData(Data), FFirst(First), FLast(Last) {}
  const TLMMarkerMeasure* Find(const TMeasureKey& Key) {
    if (!FBuilt) Build();
    const auto found = FMeasures.find(Key);
    return found == FMeasures.end() ? nullptr : found->second;
  }

 private:
  void Build() {
    FBuilt = true;
    for (int32_t i = FFirst; i <= FLast; ++i) {
      TCustomLMItemInfo* item = FData.GetItem(i);
      if (item->StyleNo != TLMMarkerItemInfo::MarkerStyleNo) continue;
      auto* marker = dynamic_cast<TLMMarkerItemInfo*>(item);
      // Only markers laid out now, whose measures are the layout's own, and only those whose
      // text moved on (the texts of the others are seldom asked for).
      if (!marker || !marker->FMeasured.Valid || marker->FMeasured.Text == marker->DisplayString ||
          marker->DrawItemNo < 0 || marker->DrawItemNo >= FData.DrawItems->Count() ||
          FData.DrawItems->Get(marker->DrawItemNo)->ItemNo != i)
        continue;
      const TLMMarkerItemInfo::TMeasured& m = marker->FMeasured;
      FMeasures.emplace(TMeasureKey{m.Level, m.RightToLeft, m.Text}, &m.Measure);
    }
  }
  TCustomLMFormattedData& FData;
  int32_t FFirst, FLast;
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

}  // namespace

void RelayoutRenumbered(TCustomLMFormattedData& Data, int32_t First, int32_t Last) {
  const int32_t count = Data.GetItemCount();
  if (count == 0 || Data.DrawItems->Count() == 0) return;
  TCanvas* canvas = Data.GetFormatCanvas();
  if (!canvas || !Data.GetLMStyle()) return;
  First = std::clamp(First, 0, count - 1);
  Last = std::clamp(Last, First, count - 1);
  Data.ExpandToParasNonHidden(First, Last, First, Last);
  std::vector<std::pair<int32_t, int32_t>> runs;
  {
    // Measured as the layout measures: on the format canvas, transformed as for formatting.
    TLMStoreDocTransform transform;
    Data.PrepareTransform(*canvas, transform, 0, 0, lmtrbAbsRoot, -1);
    const TLMScopeExit restore([&] { Data.RestoreTransform(*canvas, transform); });
    TLMScreenAndDevice sad;
    Data.GetSADForFormatting(*canvas, sad);
    TMeasuredMarkers known(Data, First, Last);
    for (int32_t i = First; i <= Last; ++i) {
      TCustomLMItemInfo* item = Data.GetItem(i);
      // Text items carry no number.
      if (item->StyleNo >= 0) continue;
      bool changed = false;
      if (item->StyleNo == TLMMarkerItemInfo::MarkerStyleNo) {
        auto* marker = dynamic_cast<TLMMarkerItemInfo*>(item);
        changed = !marker || MeasuresOtherwise(Data, i, *marker, *canvas, sad, known);
      } else {
        changed = dynamic_cast<TLMSeqItemInfo*>(item) != nullptr;
      }
      if (!changed) continue;
      int32_t s = i, e = i;
      Data.ExpandToParasNonHidden(i, i, s, e);
      if (!runs.empty() && s <= runs.back().second + 1)
        runs.back().second = std::max(runs.back().second, e);
      else
        runs.emplace_back(s, e);
      i = std::max(i, e);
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
  // From the last up: a run laid out moves the draw items below it, not those above.
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    int32_t s = -1, e = -1;
    Data.Item2FirstDrawItem(run->first, s);
    Data.Item2LastDrawItem(run->second, e);
    if (s < 0 || e < s) continue;
    Data.FormatParasExact(s, e, 0, true);
  }
}

}  // namespace lectara
