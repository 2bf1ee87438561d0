// Break opportunities across items: where the next line break may fall after an item, and the
// line breaker's two questions built on it (does the rest up to that break still fit; may the
// line break before the current item).
#include <algorithm>

#include "document/LMItem.NonText.h"
#include "foundation/LMProfile.h"
#include "foundation/LMUni.LineBreak.h"
#include "layout/LMFontCache.h"
#include "layout/LMLineBreaker.h"
#include "styles/LMGrIn.h"

namespace lectara {

namespace {

bool IsUnicodeItem(const TCustomLMItemInfo* Item) {
  return Item->ItemOptions.Contains(TLMItemOption::lmioUnicode);
}

wchar_t RawCharAt(const TLMRawByteString& Raw, int32_t Index) {
  return static_cast<wchar_t>(static_cast<unsigned char>(Raw[2 * Index]) |
                              (static_cast<unsigned char>(Raw[2 * Index + 1]) << 8));
}

int32_t RawUnicodeLength(const TLMRawByteString& Raw) {
  return static_cast<int32_t>(Raw.size() / 2);
}

// The last non-space character of UTF-16 text up to and including ItemNo, walking back over
// visible UTF-16 text items; Spaces tells that spaces follow it.
void GetLastCharBeforeItem(TCustomLMFormattedData& Data, int32_t ItemNo, wchar_t& C, bool& Spaces) {
  C = 0;
  Spaces = false;
  for (int32_t i = ItemNo; i >= 0; --i) {
    if (Data.IsItemHiddenInView(i)) continue;
    const TCustomLMItemInfo* item = Data.GetItem(i);
    if (item->StyleNo < 0 || !IsUnicodeItem(item)) return;
    const TLMRawByteString& raw = item->ItemText;
    for (int32_t k = RawUnicodeLength(raw) - 1; k >= 0; --k) {
      const wchar_t ch = RawCharAt(raw, k);
      if (ch != L' ') {
        C = ch;
        return;
      }
      Spaces = true;
    }
    if (Data.IsFromNewLineNonHidden(i)) return;
  }
}

}  // namespace

void TCustomLMFormattedData::FindNextLineBreak(int32_t& ItemNo, int32_t& Offs) {
  profile::Count(profile::pcLookahead);
  Offs = GetOffsAfterItem(ItemNo);
  const TCustomLMItemInfo* start = GetItem(ItemNo);
  const bool startText = start->StyleNo >= 0;
  wchar_t c = 0;
  bool spaces = false;
  if (startText && !IsUnicodeItem(start)) {
    if (!start->ItemText.empty() && start->ItemText.back() == ' ') return;
  } else if (startText) {
    GetLastCharBeforeItem(*this, ItemNo, c, spaces);
  }
  bool haveCandidate = true;
  int32_t candItem = ItemNo, candOffs = Offs;
  bool objectFlag = !startText;
  bool utf16Flag = startText && IsUnicodeItem(start);
  int32_t curItem = ItemNo, curOffs = Offs;
  const auto answer = [&](int32_t i, int32_t o) {
    ItemNo = i;
    Offs = o;
  };
  const auto answerCandidate = [&] {
    if (haveCandidate)
      answer(candItem, candOffs);
    else
      answer(curItem, curOffs);
  };
  for (int32_t i = curItem + 1;; ++i) {
    profile::Count(profile::pcLookaheadItems);
    if (i >= GetItemCount() || (!IsItemHiddenInView(i) && IsFromNewLineNonHidden(i))) {
      answerCandidate();
      return;
    }
    if (IsItemHiddenInView(i)) continue;
    const TCustomLMItemInfo* item = GetItem(i);
    if (item->StyleNo >= 0) {
      if (objectFlag) {
        answerCandidate();
        return;
      }
      const TLMRawByteString& raw = item->ItemText;
      const bool unicode = IsUnicodeItem(item);
      const int32_t length = unicode ? RawUnicodeLength(raw) : static_cast<int32_t>(raw.size());
      if (length > 0 && unicode) {
        if (!utf16Flag) {
          if (RawCharAt(raw, 0) == L' ') {
            answer(curItem, curOffs);
            return;
          }
          c = L'A';
          spaces = false;
        }
        wchar_t last = 0;
        const int32_t h = FindLineBreakForward(raw, c, spaces, last);
        if (h < 0) {
          answerCandidate();
          return;
        }
        if (last == 0) {
          answer(i, h + 1);
          return;
        }
        if (last == L' ') {
          if (c == 0) {
            answer(curItem, curOffs);
            return;
          }
          if (!haveCandidate) {
            haveCandidate = true;
            candItem = curItem;
            candOffs = curOffs;
          }
          spaces = true;
        } else {
          haveCandidate = true;
          candItem = i;
          candOffs = h + 1;
          c = last;
          spaces = h < length;
        }
      } else if (length > 0) {
        if (spaces && haveCandidate) {
          answerCandidate();
          return;
        }
        const int32_t h = PosA(" ", raw);
        if (h == 1) {
          answer(curItem, curOffs);
          return;
        }
        if (h > 1) {
          answer(i, h);
          return;
        }
        spaces = false;
        haveCandidate = false;
      }
      curItem = i;
      curOffs = length + 1;
      utf16Flag = unicode;
      objectFlag = false;
    } else {
      if (!item->GetBoolValue(lmbpKeepWithPrior)) {
        answerCandidate();
        return;
      }
      haveCandidate = true;
      candItem = i;
      candOffs = 1;
      curItem = i;
      curOffs = 1;
      objectFlag = true;
    }
  }
}

// ---- The line breaker's questions ----

bool TLMLineBreaker::RestFitsUpToNextBreak(int32_t Width) {
  const profile::TProfileScope timed(profile::ppLookahead);
  if (!Wrapping()) return true;
  const bool isText = FItem->StyleNo >= 0;
  const int32_t avail = std::max(0, FState.LineWidth - FState.CurX);
  int64_t budget = ScaleToFormatCanvas(avail, FState.ScaledCanvas) -
                   int64_t{ScaleToFormatCanvas(Width, FState.ScaledCanvas)};
  const int32_t maxLength = FState.MaxLength;
  int64_t count = int64_t{FState.CharsOnLine} + (isText ? FN : 1);
  int32_t j = FItemNo, o = 0;
  FData.FindNextLineBreak(j, o);
  if (j <= FItemNo) return isText || budget >= 0;
  if (FData.GetOffsBeforeItem(j) >= o) {
    --j;
    o = FData.GetOffsAfterItem(j);
  }
  const auto restoreStyle = [&] {
    if (isText && ItemTextStyle() != FState.TextStyleNo) SelectItemStyle();
  };
  if (j == FItemNo && isText && FUnicode && FN > 0 && CharAt(FPos + FN - 1) == UNI_SOFT_HYPHEN &&
      FState.TextStyleInfo) {
    budget -= FState.TextStyleInfo->HyphenWidthFC;
    if (budget < 0) return false;
  }
  const TParaInfo* para = ParaStyle();
  for (int32_t i = FItemNo + 1; i <= j; ++i) {
    if (i == j && o <= FData.GetOffsBeforeItem(j)) break;
    if (FData.IsItemHiddenInView(i)) continue;
    TCustomLMItemInfo* item = FData.GetItem(i);
    if (item->StyleNo < 0) {
      if (maxLength > 0 && ++count > maxLength) {
        restoreStyle();
        return false;
      }
      std::unique_ptr<TLMDrawLineInfo> temp;
      if (FData.GetFlags().Contains(lmflAllowCustomDrawItems))
        temp =
            item->CreatePrintingDrawItem(&FData, ParaStyleOf(FData.GetParaNoNonHidden(i)), &FSaD);
      if (!temp)
        temp.reset(
            FData.GetStandardDrawLineInfoClass(item, ParaStyleOf(FData.GetParaNoNonHidden(i)))());
      int32_t hShift = 0, desc = 0;
      const int64_t docWidth = int64_t{FData.TextWidth} - DevX(para->GetLeftIndent()) -
                               DevX(para->GetRightIndent()) - DevX(para->GetFirstIndent());
      item->OnDocWidthChange(
          SaturateToInt32(docWidth), temp.get(), FData.GetFlags().Contains(lmflPrinting), &FCanvas,
          &FData, &FSaD, hShift, desc, FState.NoCaching, FState.Reformatting, FState.ScaledCanvas);
      if (item->GetBoolValue(lmbpDrawingChangesFont)) {
        FState.TextStyleNo = -1;
        if (FState.FontInfoCache) FState.FontInfoCache->LastTextStyle = -1;
      }
      int32_t w = 0;
      auto* nonText = dynamic_cast<TLMNonTextItemInfo*>(item);
      if (item->GetBoolValueEx(lmbpActualPrintSize, &FStyle))
        w = temp->Width;
      else if (nonText && FData.GetFlags().Contains(lmflPrinting))
        w = nonText->GetWidthEx(&FStyle, &FSaD);
      else if (nonText)
        w = nonText->GetWidth(&FStyle);
      budget -= ScaleToFormatCanvas(w, FState.ScaledCanvas);
    } else {
      FData.SelectTextStyle(FState, FSaD, FData.GetActualStyle(item),
                            FData.GetParaBiDiMode(FState.ParaStyleNo));
      const bool unicode = IsUnicodeItem(item);
      TLMRawByteString raw = item->ItemText;
      if (i == j) raw = RawTextCopy(raw, 1, o - 1, item->ItemOptions);
      const TLMRawByteString display =
          DisplayTextOf(FData, FData.GetActualStyle(item), raw, unicode, i == j);
      const int32_t length = RawTextLength(display, item->ItemOptions);
      count += length;
      if (maxLength > 0 && count > maxLength) {
        restoreStyle();
        return false;
      }
      if (FState.Canvas && length > 0) profile::Count(profile::pcLookaheadMeasure);
      if (FState.Canvas && length > 0)
        budget -= FStyle.GetGraphicInterface()
                      .TextSize(*FState.Canvas, display.data(), length, unicode,
                                FData.GetItemBiDiMode(i) != lmbdUnspecified)
                      .cx;
    }
    if (budget < 0) {
      restoreStyle();
      return false;
    }
  }
  restoreStyle();
  // An object must fit by itself as well.
  return isText || budget >= 0;
}

bool TLMLineBreaker::CanBreakBeforeItem() {
  if (WrapMode() != lmWrapNormal) return true;
  if (FItemNo == 0 || FData.IsFromNewLineNonHidden(FItemNo)) return true;
  const int32_t prev = FData.GetPrevNonHiddenItem(FItemNo);
  if (prev < 0 || FData.GetItem(prev)->StyleNo < 0) return true;
  int32_t j = prev, o = 0;
  FData.FindNextLineBreak(j, o);
  if (j < FItemNo) return true;
  return j == FItemNo && FData.GetOffsBeforeItem(FItemNo) >= o;
}

}  // namespace lectara
