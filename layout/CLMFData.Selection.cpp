// The selection of a formatted document: kept as draw-item positions, read and set as item
// positions.
#include "layout/CLMFData.h"

#include <utility>

namespace lectara {

namespace {

// Callers speak in item numbers and offsets, while the FSel fields hold draw-item numbers and
// offsets, so the code here converts both ways. Reading runs from GetSelectionBounds through
// StoreSelBounds and GetSelBounds to DrawItem2Item. Setting runs through DoSetSelectionBounds,
// which moves the ends off list markers, converts them with RestoreSelBounds, clamps the offsets
// and then reports the change. The stored start may lie after the stored end, and only the copies
// handed out are put in order.
constexpr int32_t ListMarkerStyleNo = -11;

}  // namespace

void TCustomLMFormattedData::GetSelBounds(int32_t& StartNo, int32_t& EndNo, int32_t& StartOffs,
                                          int32_t& EndOffs, bool Normalize) {
  StartNo = FSelStartNo;
  EndNo = FSelEndNo;
  StartOffs = FSelStartOffs;
  EndOffs = FSelEndOffs;
  if (!Normalize) return;
  if (StartNo > EndNo) {
    std::swap(StartNo, EndNo);
    // Each offset belongs to its draw item and has to move with it: stored ends (5, 3) and (2, 7)
    // come back as (2, 7) and (5, 3).
    std::swap(StartOffs, EndOffs);
  } else if (StartNo == EndNo && StartOffs > EndOffs) {
    std::swap(StartOffs, EndOffs);
  }
}

void TCustomLMFormattedData::StoreSelBounds(int32_t& StartNo, int32_t& EndNo, int32_t& StartOffs,
                                            int32_t& EndOffs, bool Normalize) {
  int32_t sNo, eNo, sOffs, eOffs;
  GetSelBounds(sNo, eNo, sOffs, eOffs, Normalize);
  StartOffs = sOffs;
  EndOffs = eOffs;
  // Ordering has already been done on the draw-item positions, so each end is converted on its
  // own.
  DrawItem2Item(sNo, sOffs, StartNo, StartOffs);
  DrawItem2Item(eNo, eOffs, EndNo, EndOffs);
}

void TCustomLMFormattedData::GetSelectionBounds(int32_t& StartItemNo, int32_t& StartItemOffs,
                                                int32_t& EndItemNo, int32_t& EndItemOffs,
                                                bool Normalize) {
  StoreSelBounds(StartItemNo, EndItemNo, StartItemOffs, EndItemOffs, Normalize);
}

void TCustomLMFormattedData::GetSelectionBoundsEx(int32_t& StartItemNo, int32_t& StartItemOffs,
                                                  int32_t& EndItemNo, int32_t& EndItemOffs,
                                                  bool Normalize) {
  GetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs, Normalize);
}

// The ends are stored in the order given, so a backward selection stays backward.
void TCustomLMFormattedData::RestoreSelBounds(int32_t StartNo, int32_t EndNo, int32_t StartOffs,
                                              int32_t EndOffs, bool PreferLineBeginning) {
  Item2DrawItem(StartNo, StartOffs, FSelStartNo, FSelStartOffs, lmdpBetterBelow);
  Item2DrawItem(EndNo, EndOffs, FSelEndNo, FSelEndOffs, lmdpBetterBelow);
  if (!PreferLineBeginning) return;
  ShiftPosToTheNewLine(FSelStartNo, FSelStartOffs);
  ShiftPosToTheNewLine(FSelEndNo, FSelEndOffs);
}

void TCustomLMFormattedData::DoSetSelectionBounds(int32_t StartItemNo, int32_t StartItemOffs,
                                                  int32_t EndItemNo, int32_t EndItemOffs,
                                                  bool PreferLineBeginning) {
  DeselectPartiallySelectedItem(nullptr);
  DestroyInplaceEditor();
  // Both numbers must be non-negative here because offMarker indexes the items without a lower
  // bound check of its own.
  if (StartItemNo >= 0 && EndItemNo >= 0) {
    // A selection never starts or ends on a list marker: the paragraph's text does.
    const auto offMarker = [&](int32_t& itemNo, int32_t& offs) {
      // A marker that is the last item has no item to move on to, so the position stays. With a
      // marker at item 4, any offset in it becomes the offset before item 5.
      if (itemNo + 1 < GetItemCount() && GetItemStyle(itemNo) == ListMarkerStyleNo) {
        ++itemNo;
        offs = GetOffsBeforeItem(itemNo);
      }
    };
    offMarker(StartItemNo, StartItemOffs);
    offMarker(EndItemNo, EndItemOffs);
  }
  RestoreSelBounds(StartItemNo, EndItemNo, StartItemOffs, EndItemOffs, PreferLineBeginning);
  // Works on the fields just written, and comes before the two notifications so that they find the
  // final offsets.
  ClampSelectionOffsets();
  DoOnSelection(true);
  DoSelect();
}

void TCustomLMFormattedData::SetSelectionBounds(int32_t StartItemNo, int32_t StartItemOffs,
                                                int32_t EndItemNo, int32_t EndItemOffs) {
  LiveSpellingCheckCurrentItem();
  DoSetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs, false);
}

void TCustomLMFormattedData::SetSelectionBoundsDown(int32_t StartItemNo, int32_t StartItemOffs,
                                                    int32_t EndItemNo, int32_t EndItemOffs) {
  LiveSpellingCheckCurrentItem();
  // True sends both converted ends through ShiftPosToTheNewLine, which SetSelectionBounds leaves
  // out.
  DoSetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs, true);
}

void TCustomLMFormattedData::ClampSelectionOffsets() {
  if (FSelStartNo < 0 || FSelEndNo < 0) return;
  const auto clamp = [&](int32_t no, int32_t& offs) {
    // For a draw item with border offsets 1 and 6, an offset of 0 becomes 1 and an offset of 9
    // becomes 6.
    offs = std::max(offs, GetOffsBeforeDrawItem(no));
    offs = std::min(offs, GetOffsAfterDrawItem(no));
  };
  clamp(FSelStartNo, FSelStartOffs);
  clamp(FSelEndNo, FSelEndOffs);
}

bool TCustomLMFormattedData::IsForwardSelection() {
  // Two ends at the same position count as forward.
  return FSelStartNo < FSelEndNo || (FSelStartNo == FSelEndNo && FSelEndOffs >= FSelStartOffs);
}

}  // namespace lectara
