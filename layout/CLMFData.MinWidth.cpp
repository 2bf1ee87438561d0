// Minimal widths: how narrow a line, a paragraph section, a range of items or the whole
// document may be laid out without an item sticking out. Widths are device pixels of the
// screen-and-device record given (the items' own defaults without one).
#include "layout/CLMFData.h"

#include <algorithm>

#include "document/LMItem.NonText.h"
#include "foundation/LMUni.h"
#include "styles/LMFuncs.GraphicInterface.h"
#include "styles/LMGrIn.h"

namespace lectara {

namespace {

constexpr int32_t ListMarkerStyleNo = -11;
constexpr int32_t TabStyleNo = -12;

// The paragraph of the item wraps: no lmpaoNoWrap, and word wrap is on.
bool ParaWraps(TCustomLMFormattedData& Data, int32_t ItemNo) {
  return Data.GetWordWrap() && !Data.GetLMStyle()
                                    ->GetParaStyles()
                                    .Items(Data.GetParaNoNonHidden(ItemNo))
                                    ->GetOptions()
                                    .Contains(lmpaoNoWrap);
}

}  // namespace

int32_t TCustomLMFormattedData::CalculateMinLineWidth(int32_t FirstItemNo,
                                                      const TLMScreenAndDevice* SaD,
                                                      TCanvas* Canvas) {
  if (FirstItemNo < 0 || FirstItemNo >= GetItemCount()) return 0;
  int32_t w = 0;
  int32_t used = FirstItemNo;
  if (!ParaWraps(*this, FirstItemNo)) {
    int32_t s = 0, e = 0;
    ExpandToLinesNonHidden(FirstItemNo, FirstItemNo, s, e);
    w = CalculateMinItemsWidthNoWrap(s, e, SaD, Canvas, true);
  } else {
    if (GetItem(FirstItemNo)->StyleNo == ListMarkerStyleNo && FirstItemNo + 1 < GetItemCount())
      used = FirstItemNo + 1;
    w = CalculateMinItemWidthWrap(used, SaD, Canvas, true);
  }
  const int32_t p = GetFirstParaItemNonHidden(used);
  if (!GetParaListLevel(p) && p == FirstItemNo && !IsItemHiddenInView(p) &&
      !GetItem(FirstItemNo)->GetBoolValue(lmbpFullWidth))
    w = SaturateToInt32(
        int64_t{w} +
        GetLMStyle()->GetAsDevicePixelsX(
            GetLMStyle()->GetParaStyles().Items(GetItemPara(p))->GetFirstIndent(), SaD));
  return w;
}

int32_t TCustomLMFormattedData::CalculateParaSectionsMinWidth(int32_t StartItemNo,
                                                              int32_t EndItemNo,
                                                              int32_t& FirstParaItemNo,
                                                              const TLMScreenAndDevice* SaD,
                                                              TCanvas* Canvas) {
  if (GetItemCount() == 0 || EndItemNo < StartItemNo) return 0;
  StartItemNo = std::clamp(StartItemNo, 0, GetItemCount() - 1);
  EndItemNo = std::clamp(EndItemNo, 0, GetItemCount() - 1);
  int32_t s = 0, e = 0;
  ExpandToLinesNonHidden(StartItemNo, EndItemNo, s, e);
  int32_t r = 0;
  for (int32_t i = s; i <= e; ++i) {
    if (IsItemHiddenInView(i)) continue;
    if (IsParaStartNonHidden(i)) FirstParaItemNo = i;
    if (IsFromNewLineNonHidden(i))
      r = std::max(r, CalculateParaSectionMinWidth(i, FirstParaItemNo, SaD, Canvas));
  }
  return r;
}

int32_t TCustomLMFormattedData::CalculateParaSectionsMinWidthDef(int32_t StartItemNo,
                                                                 int32_t EndItemNo) {
  int32_t first = -1;
  return CalculateParaSectionsMinWidth(StartItemNo, EndItemNo, first, nullptr, nullptr);
}

int32_t TCustomLMFormattedData::CalculateParaSectionMinWidth(int32_t StartItemNo,
                                                             int32_t& FirstParaItemNo,
                                                             const TLMScreenAndDevice* SaD,
                                                             TCanvas* Canvas) {
  if (StartItemNo < 0 || StartItemNo >= GetItemCount()) return 0;
  if (!Canvas) Canvas = GetFormatCanvas();
  int32_t s = 0, e = 0;
  ExpandToLinesNonHidden(StartItemNo, StartItemNo, s, e);
  if (ParaWraps(*this, s))
    return CalculateMinItemsWidthPlusWrap(s, e, FirstParaItemNo, SaD, Canvas);
  return SaturateToInt32(
      int64_t{CalculateEmptyParaSectionWidth(s, FirstParaItemNo, SaD, Canvas, true)} +
      CalculateMinItemsWidthNoWrap(s, e, SaD, Canvas, false));
}

int32_t TCustomLMFormattedData::CalculateParaSectionMinWidthDef(int32_t StartItemNo) {
  int32_t first = -1;
  return CalculateParaSectionMinWidth(StartItemNo, first, nullptr, GetFormatCanvas());
}

int32_t TCustomLMFormattedData::CalculateEmptyParaSectionWidth(int32_t ItemNo,
                                                               int32_t& FirstParaItemNo,
                                                               const TLMScreenAndDevice* SaD,
                                                               TCanvas* Canvas,
                                                               bool EventNegativeFirstIndent) {
  ItemNo = GetFirstLineItemNonHidden(ItemNo);
  if (ItemNo < 0 || IsItemHiddenUpToLineEnd(ItemNo)) return 0;
  return GetParaIndentsWidth(ItemNo, FirstParaItemNo, SaD, Canvas, EventNegativeFirstIndent);
}

int32_t TCustomLMFormattedData::CalculateMinItemsWidthNoWrap(int32_t StartItemNo, int32_t EndItemNo,
                                                             const TLMScreenAndDevice* SaD,
                                                             TCanvas* Canvas, bool IgnoreFloating) {
  if (!Canvas) Canvas = GetFormatCanvas();
  TLMStyle* style = GetLMStyle();
  TCanvas* formatCanvas = GetFormatCanvasEx(nullptr);
  const bool scaled = formatCanvas && formatCanvas != GetCanvas();
  int64_t w = 0;
  int64_t floatMax = 0;
  bool tabPending = false;
  int64_t tabStart = 0, tabWidth = 0;
  TLMTabAlign tabAlign = lmtaLeft;
  bool indentsKnown = false;
  TLMScreenAndDevice localSaD;
  const TLMScreenAndDevice* tabSaD = SaD;
  int32_t left = 0, right = 0, origin = 0;
  const auto finishTab = [&] {
    if (!tabPending) return;
    int64_t amount = 0;
    if (tabAlign == lmtaRight)
      amount = w - tabStart;
    else if (tabAlign == lmtaCenter)
      amount = (w - tabStart) / 2;
    amount = std::clamp<int64_t>(amount, 0, tabWidth);
    w -= amount;
    tabPending = false;
  };
  for (int32_t i = StartItemNo; i <= EndItemNo && i < GetItemCount(); ++i) {
    if (i < 0) continue;
    TCustomLMItemInfo* item = GetItem(i);
    if (IsItemHiddenInView(i)) {
      if (!GetItemsShared()) item->DrawItemNo = -1;
      continue;
    }
    if (item->StyleNo >= 0) {
      if (!Canvas) continue;
      const int32_t styleNo = GetActualStyle(item);
      style->GetTextStyles().Items(styleNo)->Apply(
          *Canvas, GetParaBiDiMode(GetParaNoNonHidden(i)), GetFlags().Contains(lmflCanUseCustomPPI),
          GetFlags().Contains(lmflCanUseCustomPPI), nullptr, false, scaled, *style);
      const bool unicode = item->ItemOptions.Contains(TLMItemOption::lmioUnicode);
      const int32_t length = RawTextLength(item->ItemText, item->ItemOptions);
      if (length > 0) {
        const TSize size = style->GetGraphicInterface().TextSize(
            *Canvas, item->ItemText.data(), length, unicode, GetItemBiDiMode(i) != lmbdUnspecified);
        w += UnscaleFromFormatCanvas(size.cx, scaled);
      }
    } else if (item->StyleNo == TabStyleNo) {
      if (!indentsKnown) {
        int32_t first = -1, firstIndent = 0;
        GetLineIndents(StartItemNo, true, first, left, right, firstIndent);
        if (!tabSaD) {
          if (Canvas) GetSADForFormatting(*Canvas, localSaD);
          localSaD.LeftMargin = ScreenToDeviceX(GetLeftMargin(), localSaD);
          localSaD.RightMargin = ScreenToDeviceX(GetRightMargin(), localSaD);
          tabSaD = &localSaD;
        }
        left = style->GetAsDevicePixelsX(left, tabSaD);
        right = style->GetAsDevicePixelsX(right, tabSaD);
        firstIndent = style->GetAsDevicePixelsX(firstIndent, tabSaD);
        origin = SaturateToInt32(int64_t{tabSaD->LeftMargin} + left + firstIndent);
        indentsKnown = true;
      }
      finishTab();
      const int64_t w0 = w;
      int32_t position = 0;
      std::wstring leader;
      TLMTabAlign align = lmtaLeft;
      style->GetNextTab(item->ParaNo, SaturateToInt32(origin + w), *tabSaD, position, leader, align,
                        GetBiDiMode(), left, right);
      w = std::max<int64_t>(w, int64_t{position} - origin);
      tabStart = w;
      tabWidth = w - w0;
      tabAlign = align;
      tabPending = true;
    } else if (!item->GetBoolValue(lmbpFloating)) {
      w += item->GetMinWidth(SaD, Canvas, this);
    } else if (!IgnoreFloating) {
      floatMax = std::max<int64_t>(floatMax, item->GetMinWidth(SaD, Canvas, this));
    }
  }
  finishTab();
  return SaturateToInt32(std::max(w, floatMax));
}

int32_t TCustomLMFormattedData::CalculateMinItemsWidthPlusWrap(int32_t StartItemNo,
                                                               int32_t EndItemNo,
                                                               int32_t& FirstParaItemNo,
                                                               const TLMScreenAndDevice* SaD,
                                                               TCanvas* Canvas) {
  if (EndItemNo < StartItemNo) return 0;
  int64_t indents =
      CalculateEmptyParaSectionWidth(StartItemNo, FirstParaItemNo, SaD, Canvas, false);
  int64_t r = 0;
  for (int32_t i = StartItemNo; i <= EndItemNo && i < GetItemCount(); ++i) {
    if (i < 0) continue;
    if (IsParaStartNonHidden(i) && !IsItemHiddenInView(i)) FirstParaItemNo = i;
    if (IsFromNewLineNonHidden(i) && i != StartItemNo)
      indents = CalculateEmptyParaSectionWidth(i, FirstParaItemNo, SaD, Canvas, false);
    r = std::max(r, indents + CalculateMinItemWidthWrap(i, SaD, Canvas, false));
  }
  return SaturateToInt32(r);
}

int32_t TCustomLMFormattedData::CalculateMinItemWidthWrap(int32_t ItemNo,
                                                          const TLMScreenAndDevice* SaD,
                                                          TCanvas* Canvas, bool IgnoreFloating) {
  if (ItemNo < 0 || ItemNo >= GetItemCount() || IsItemHiddenInView(ItemNo)) return 0;
  TCustomLMItemInfo* item = GetItem(ItemNo);
  int64_t w =
      IgnoreFloating && item->GetBoolValue(lmbpFloating) ? 0 : item->GetMinWidth(SaD, Canvas, this);
  if (item->GetSameAsPrev()) {
    const int32_t prev = GetPrevNonHiddenItem(ItemNo);
    // A marker and the item after it cannot be separated.
    if (prev >= 0 && GetItem(prev)->StyleNo == ListMarkerStyleNo)
      w += GetItem(prev)->GetMinWidth(SaD, Canvas, this);
  }
  return SaturateToInt32(w);
}

int32_t TCustomLMFormattedData::CalculateMinItemWidthPlusEx(int32_t ItemNo) {
  int32_t first = -1;
  return CalculateParaSectionMinWidth(ItemNo, first, nullptr, GetFormatCanvas());
}

int32_t TCustomLMFormattedData::CalculateMinItemsWidthPlusEx(int32_t StartItemNo,
                                                             int32_t EndItemNo) {
  if (EndItemNo < StartItemNo || GetItemCount() == 0) return 0;
  StartItemNo = std::clamp(StartItemNo, 0, GetItemCount() - 1);
  EndItemNo = std::clamp(EndItemNo, 0, GetItemCount() - 1);
  int32_t first = -1;
  int32_t s1 = 0, e1 = 0;
  ExpandToLinesNonHidden(StartItemNo, StartItemNo, s1, e1);
  int32_t a;
  if (!ParaWraps(*this, StartItemNo)) {
    a = CalculateParaSectionMinWidthDef(StartItemNo);
  } else {
    e1 = std::min(e1, EndItemNo);
    a = CalculateMinItemsWidthPlusWrap(StartItemNo, e1, first, nullptr, GetFormatCanvas());
  }
  if (e1 < EndItemNo) {
    int32_t s2 = 0, e2 = 0;
    ExpandToLinesNonHidden(EndItemNo, EndItemNo, s2, e2);
    const int32_t m =
        !ParaWraps(*this, EndItemNo)
            ? CalculateParaSectionMinWidth(EndItemNo, first, nullptr, GetFormatCanvas())
            : CalculateMinItemsWidthPlusWrap(s2, EndItemNo, first, nullptr, GetFormatCanvas());
    a = std::max(a, m);
    if (s2 > e1) a = std::max(a, CalculateParaSectionsMinWidth(e1, s2, first, nullptr, nullptr));
  }
  return a;
}

int32_t TCustomLMFormattedData::CalculateMinDocWidthPlus(int32_t FirstItemNo,
                                                         const TLMScreenAndDevice* SaD,
                                                         TCanvas* Canvas) {
  // Equal resolutions convert nothing: the same as no record.
  if (SaD && SaD->ppixScreen == SaD->ppixDevice && SaD->ppiyScreen == SaD->ppiyDevice)
    SaD = nullptr;
  int32_t first = FirstItemNo;
  return CalculateParaSectionsMinWidth(FirstItemNo, GetItemCount() - 1, first, SaD, Canvas);
}

int32_t TCustomLMFormattedData::CalculateMinWidthAfterInsert(TCustomLMItemInfo* Item,
                                                             int32_t InsertItemNo) {
  int64_t w = IsItemObjectHiddenInView(Item) ? 0 : Item->GetMinWidth(nullptr, nullptr, this);
  if (InsertItemNo >= 0 && InsertItemNo < GetItemCount() && !ParaWraps(*this, InsertItemNo))
    w += CalculateParaSectionMinWidthDef(InsertItemNo);
  return SaturateToInt32(w);
}

}  // namespace lectara
