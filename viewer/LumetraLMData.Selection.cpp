// The viewer's data and the selection: its touch handles painted over the document, and the
// selection's rectangle asked of an in-place editor first.
#include "viewer/LumetraLMData.h"

#include <algorithm>

#include "viewer/Lumetra.h"

namespace lectara {

void TLumetraLMData::PaintSelectionHandles(TCustomLMFormattedData* LMData, TCanvas& Canvas,
                                           int32_t XShift, int32_t YShift, int32_t FirstDI,
                                           int32_t LastDI, bool InplaceOnMainCanvas) {
  if (!IsRoot()) {
    TLMControlData::PaintSelectionHandles(LMData, Canvas, XShift, YShift, FirstDI, LastDI,
                                          InplaceOnMainCanvas);
    return;
  }
  TLMSelectionHandles* handles = FSelectionHandles.get();
  if (!handles || !LMData || handles->LMData != LMData) return;
  // A document painted onto its parent's canvas shows only the ends among its painted items.
  const auto painted = [&](int32_t no) {
    return !InplaceOnMainCanvas || (FirstDI <= no && no <= LastDI);
  };
  const bool draw1 = painted(std::min(LMData->FSelStartNo, LMData->FSelEndNo));
  const bool draw2 = painted(std::max(LMData->FSelStartNo, LMData->FSelEndNo));
  handles->Draw(Canvas, XShift, YShift, LMData->GetLMStyle(), draw1, draw2);
}

TRect TLumetraLMData::GetSelectionRect() {
  if (auto* editor = dynamic_cast<TCustomLumetra*>(GetInplaceEditor());
      editor && editor->LMData && editor->LMData.get() != this)
    return editor->LMData->GetSelectionRect();
  return TLMControlData::GetSelectionRect();
}

}  // namespace lectara
