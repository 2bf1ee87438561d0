// Indents and list-marker widths: the list level of a paragraph, the three indents of a line
// and the room that a paragraph section's indents and list marker need.
#include "layout/CLMFData.h"

#include "document/LMItem.MarkerLayout.h"
#include "document/LMItem.NonText.h"
#include "document/LMMarkerItem.h"
#include "styles/LMStyle.ListStyles.h"

namespace lectara {

namespace {

constexpr int32_t ListMarkerStyleNo = -11;

// The level of a list marker item, nullptr for other items or a marker without a level.
TLMListLevel* MarkerLevel(TCustomLMFormattedData& Data, int32_t ItemNo) {
  if (ItemNo < 0 || ItemNo >= Data.GetItemCount()) return nullptr;
  TCustomLMItemInfo* item = Data.GetItem(ItemNo);
  if (item->StyleNo != ListMarkerStyleNo) return nullptr;
  auto* marker = dynamic_cast<ILMListMarkerLayout*>(item);
  return marker ? marker->GetLevelInfo(Data.GetLMStyle()) : nullptr;
}

// The level of list ListNo, its last level when Level is too high; nullptr for a negative or
// unknown list.
// The level inherited by a first paragraph that continues from an earlier page.
TLMListLevel* InheritedLevel(TCustomLMFormattedData& Data, int32_t FirstParaItemNo) {
  if (FirstParaItemNo != Data.GetFirstNonHiddenItem() || !Data.State.Contains(lmstFirstParaAborted))
    return nullptr;
  int32_t listNo = -1, level = -1;
  if (!Data.GetFirstParaListNoAndLevel(listNo, level)) return nullptr;
  return GetListLevelClamped(Data.GetLMStyle(), listNo, level);
}

}  // namespace

TLMListLevel* TCustomLMFormattedData::GetParaListLevel(int32_t ItemNo) {
  const int32_t p = GetFirstParaItemNonHidden(ItemNo);
  if (TLMListLevel* level = MarkerLevel(*this, p)) return level;
  return InheritedLevel(*this, p);
}

void TCustomLMFormattedData::GetLineIndents(int32_t ItemNo, bool IsFirstLine,
                                            int32_t& FirstParaItemNo, int32_t& LeftIndent,
                                            int32_t& RightIndent, int32_t& FirstIndent) {
  if (FirstParaItemNo < 0) FirstParaItemNo = GetFirstParaItemNonHidden(ItemNo);
  TLMStyle* style = GetLMStyle();
  const int32_t paraNo = FirstParaItemNo >= 0 && FirstParaItemNo < GetItemCount()
                             ? GetItemPara(FirstParaItemNo)
                             : GetParaNoNonHidden(ItemNo);
  TParaInfo* para = style->GetParaStyles().Items(paraNo);
  const bool rtl = GetParaBiDiMode(paraNo) == lmbdRightToLeft;
  FirstIndent = 0;
  const bool aborted =
      State.Contains(lmstFirstParaAborted) && FirstParaItemNo == GetFirstNonHiddenItem();
  if (aborted) IsFirstLine = false;
  TLMListLevel* level = MarkerLevel(*this, FirstParaItemNo);
  if (!level && aborted) level = InheritedLevel(*this, FirstParaItemNo);
  const int32_t lineStart = GetFirstLineItemNonHidden(ItemNo);
  const bool afterBreak =
      lineStart >= 0 && lineStart < GetItemCount() && GetItem(lineStart)->GetBR();
  const auto setSides = [&](int32_t listSide) {
    if (rtl) {
      RightIndent = listSide;
      LeftIndent = para->GetLeftIndent();
    } else {
      LeftIndent = listSide;
      RightIndent = para->GetRightIndent();
    }
  };
  if (level) {
    // The marker line starts where the marker goes; the other lines at the text position.
    setSides(IsFirstLine && !afterBreak ? level->GetMarkerIndent() : level->GetLeftIndent());
    return;
  }
  LeftIndent = para->GetLeftIndent();
  RightIndent = para->GetRightIndent();
  if (IsFirstLine && !afterBreak && !GetItem(ItemNo)->GetBoolValue(lmbpFullWidth))
    FirstIndent = para->GetFirstIndent();
}

int32_t TCustomLMFormattedData::GetParaIndentsWidth(int32_t ItemNo, int32_t& FirstParaItemNo,
                                                    const TLMScreenAndDevice* SaD, TCanvas* Canvas,
                                                    bool IncludeNegativeFirstIndent) {
  TLMStyle* style = GetLMStyle();
  const int32_t paraNo = GetParaNoNonHidden(ItemNo);
  TParaInfo* para = style->GetParaStyles().Items(paraNo);
  if (FirstParaItemNo < 0) FirstParaItemNo = GetFirstParaItemNonHidden(ItemNo);
  const auto dev = [&](TLMStyleLength v) { return style->GetAsDevicePixelsX(v, SaD); };
  int64_t w = 0;
  if (TLMListLevel* level = GetParaListLevel(FirstParaItemNo)) {
    w = dev(level->GetLeftIndent());
    const int32_t first = dev(level->GetFirstIndent());
    if (first > 0 || IncludeNegativeFirstIndent) w += first;
    if (FirstParaItemNo >= 0 && GetItem(FirstParaItemNo)->StyleNo == ListMarkerStyleNo) {
      int64_t markerWidth = GetItem(FirstParaItemNo)->GetMinWidth(SaD, Canvas, this);
      if (level->GetMarkerAlignment() == lmmaRight)
        markerWidth = 0;
      else if (level->GetMarkerAlignment() == lmmaCenter)
        markerWidth /= 2;
      const int64_t needed = dev(level->GetMarkerIndent()) + markerWidth;
      if (needed > w) w = needed;
    }
    w += GetParaBiDiMode(paraNo) == lmbdRightToLeft ? dev(para->GetLeftIndent())
                                                    : dev(para->GetRightIndent());
  } else {
    w = int64_t{dev(para->GetLeftIndent())} + dev(para->GetRightIndent());
    const int32_t first = dev(para->GetFirstIndent());
    if ((first > 0 || IncludeNegativeFirstIndent) && !GetItem(ItemNo)->GetBoolValue(lmbpFullWidth))
      w += first;
  }
  return SaturateToInt32(w);
}

}  // namespace lectara
