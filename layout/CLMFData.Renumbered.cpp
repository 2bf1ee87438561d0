// Laying out again only the list paragraphs whose new numbers change their lines.
#include "layout/CLMFData.Renumbered.h"

#include <algorithm>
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

// Whether the marker at ItemNo would lay out otherwise now: its measure is what the layout
// takes from it (the box, the descent of its line, the shift of its drawing).
bool MeasuresOtherwise(TCustomLMFormattedData& Data, int32_t ItemNo, TLMMarkerItemInfo& Marker,
                       TCanvas& Canvas, const TLMScreenAndDevice& SaD) {
  const int32_t di = Marker.DrawItemNo;
  if (di < 0 || di >= Data.DrawItems->Count()) return !Data.IsHiddenItem(ItemNo);
  TLMDrawLineInfo* d = Data.DrawItems->Get(di);
  if (d->ItemNo != ItemNo) return true;
  const TLMMarkerMeasure m = Marker.MeasureMarker(Canvas, &Data, &SaD, false, d->GetSpaceAtLeft());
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
    for (int32_t i = First; i <= Last; ++i) {
      TCustomLMItemInfo* item = Data.GetItem(i);
      // Text items carry no number.
      if (item->StyleNo >= 0) continue;
      bool changed = false;
      if (item->StyleNo == TLMMarkerItemInfo::MarkerStyleNo) {
        auto* marker = dynamic_cast<TLMMarkerItemInfo*>(item);
        changed = !marker || MeasuresOtherwise(Data, i, *marker, *canvas, sad);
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
