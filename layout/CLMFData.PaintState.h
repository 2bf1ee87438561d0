// What one call of PaintTo shares between its layers (private to the painting units): the
// canvases, the shifts from document to canvas coordinates, the normalised selection, the
// painted range and the text style last applied.
#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/LMFuncs.Units.h"
#include "layout/CLMFData.h"

namespace lectara {

// Sums of draw-item coordinates: a damaged document may lay out an item up to the end of the
// integer range (a picture's border of 2^30 pixels), and what follows it starts there.
inline int32_t SumSat(int64_t A, int64_t B, int64_t C = 0) { return SaturateToInt32(A + B + C); }
inline int32_t RightOf(const TLMDrawLineInfo* D) { return SumSat(D->Left, D->Width); }
inline int32_t BottomOf(const TLMDrawLineInfo* D, int32_t Extra = 0) {
  return SumSat(D->Top, D->Height, Extra);
}

struct TLMPaintState {
  TLMPaintState(TCustomLMFormattedData& AData, TCanvas& ACanvas, TLMStyle& AStyle)
      : Data(AData), Canvas(ACanvas), Style(AStyle), GI(AStyle.GetGraphicInterface()) {}

  TCustomLMFormattedData& Data;
  TCanvas& Canvas;
  TCanvas* FormatCanvas = nullptr;  // text was measured there; Canvas when it is the same
  TLMStyle& Style;
  TLMGraphicInterface& GI;

  // Arguments of the call.
  bool StrictTop = false, StrictBottom = false, InplaceOnMainCanvas = false, PrintMode = false;
  bool UseWordPainters = false, ForMetafile = false;
  int32_t ExtraXOffs = 0, ExtraYOffs = 0, MinDItemNo = 0, MaxDItemNo = 0;
  TLMPaintItemPart* MinItemPart = nullptr;
  TLMPaintItemPart* MaxItemPart = nullptr;

  TRect ClipRect;  // its size, at (0, 0)
  TRect DocClip;   // the clip rectangle in document coordinates
  bool UseClip = false;
  int32_t XShift = 0, YShift = 0;  // a document point (x, y) is drawn at (x - XShift, y - YShift)
  int32_t SelStartNo = -1, SelStartOffs = 0, SelEndNo = -1, SelEndOffs = 0;
  TLMTextDrawStates TextStates;
  TLMItemDrawStates ItemStates;
  int32_t LastStyleNo = -1;
  TLMBiDiMode LastBiDiMode = lmbdUnspecified;
  TLMBiDiMode ItemBiDiMode = lmbdUnspecified;
  bool ShowSpecial = false;
  bool ShowSoftHyphenMarks = false;  // ShowSpecial, and soft hyphens are among the marked
  bool PlaceholderPending = false;
  bool LineSelection = false;  // selection backgrounds span the screen line
  int32_t FirstDI = 0, LastDI = -1, FirstParaNo = 0;
  int32_t LineTop = 0, LineBottom = 0;

  bool IsScaled() const { return FormatCanvas != &Canvas; }
  int32_t Count() const { return Data.DrawItems->Count(); }
  TLMDrawLineInfo* DI(int32_t i) const { return Data.DrawItems->Get(i); }
  // A draw item whose item is in the list; a stale or damaged layout may name others.
  bool Valid(int32_t i) const {
    if (i < 0 || i >= Count()) return false;
    const int32_t itemNo = DI(i)->ItemNo;
    return itemNo >= 0 && itemNo < Data.GetItemCount();
  }
  TCustomLMItemInfo* ItemOf(int32_t i) const { return Data.GetItem(DI(i)->ItemNo); }
  // The first draw item of the screen line that holds draw item i.
  int32_t LineStartOf(int32_t i) const {
    while (i > 0 && !DI(i)->FromNewLine) --i;
    return i;
  }
  // The extent of the screen line starting at k: smallest Top, largest bottom with the extra
  // space below.
  void LineExtent(int32_t k, int32_t& Top, int32_t& Bottom) const {
    Data.DrawItems->LineExtent(
        k, Count() - 1, [&](int32_t j) { return DI(j)->Top; },
        [&](int32_t j) { return BottomOf(DI(j), DI(j)->GetExtraSpaceBelow()); }, Top, Bottom);
  }
  int32_t LineTopOf(int32_t i) const {
    int32_t top = 0, bottom = 0;
    LineExtent(LineStartOf(i), top, bottom);
    return top;
  }
  // The paragraph of draw item i's item given the previous draw item's paragraph.
  int32_t NextParaNo(int32_t i, int32_t ParaNo) const {
    return i > FirstDI ? Data.GetParaNoNonHiddenDef(DI(i)->ItemNo, ParaNo) : ParaNo;
  }
};

// The layers of backgrounds and marks (CLMFData.ParaLayer.cpp).
void PaintParagraphBackgrounds(TLMPaintState& S);
void PaintTextBackgrounds(TLMPaintState& S);
void PaintSoftPageBreaks(TLMPaintState& S);
// The explicit page-break and checkpoint marks before draw item i.
void PaintItemStartMarks(TLMPaintState& S, int32_t i);
void PaintEndCheckpoint(TLMPaintState& S);
// The pilcrow or line-break sign (and paragraph-property marks) after draw item i.
void PaintLineEndMark(TLMPaintState& S, int32_t i, int32_t ParaNo);

}  // namespace lectara
