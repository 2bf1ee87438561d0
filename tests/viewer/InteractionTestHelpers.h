// Helpers of the interaction tests: draw items laid out by hand (one per item, items of a line
// side by side), so selection, search and copy run on a known layout without line breaking.
#pragma once

#include "layout/CLMFData.h"
#include "viewer/ViewerTestHelpers.h"

namespace lectara::test {

constexpr int32_t HandLineHeight = 20;
constexpr int32_t HandItemWidth = 60;

// One draw item per item: a new line for every item that starts one, 60 pixels a piece.
inline void LayOutByHand(TCustomLMFormattedData& data) {
  data.DrawItems->Clear();
  const int32_t x0 = data.GetLeftMargin();
  int32_t x = x0, y = data.GetTopMargin() - HandLineHeight;
  for (int32_t i = 0; i < data.GetItemCount(); ++i) {
    const bool newLine = data.IsFromNewLine(i);
    if (newLine) {
      x = x0;
      y += HandLineHeight;
    }
    TLMDrawLineInfo* d = CreateDrawLineInfoEx(DrawLineInfoClassOfKind(0), x, y, HandItemWidth,
                                              HandLineHeight, i, newLine);
    d->FromNewPara = data.IsParaStart(i);
    d->Offs = data.GetItem(i)->StyleNo >= 0 ? 1 : 0;
    d->Length = data.GetItem(i)->StyleNo >= 0 ? data.ItemLength(i) : 1;
    data.GetItem(i)->DrawItemNo = i;
    data.DrawItems->Add(d);
    x += HandItemWidth;
  }
  data.LastItemFormatted = data.GetItemCount() - 1;
  data.DocumentHeight = y + HandLineHeight + data.GetBottomMargin();
  data.SetDocumentAreaSize(300, data.DocumentHeight, true);
}

struct TSelection {
  int32_t StartItem, StartOffs, EndItem, EndOffs;
  friend bool operator==(const TSelection&, const TSelection&) = default;
};
inline std::ostream& operator<<(std::ostream& os, const TSelection& s) {
  return os << '(' << s.StartItem << ':' << s.StartOffs << ", " << s.EndItem << ':' << s.EndOffs
            << ')';
}
// The selection as stored (not normalized): anchor first.
inline TSelection SelectionOf(TCustomLMFormattedData& data) {
  TSelection s{};
  data.GetSelectionBounds(s.StartItem, s.StartOffs, s.EndItem, s.EndOffs, false);
  return s;
}

}  // namespace lectara::test
