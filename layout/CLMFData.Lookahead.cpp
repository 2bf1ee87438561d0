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

// The walk to the next break opportunity after an item, one item at a time, so that a
// caller can stop it once the answer no longer matters. The answer never lies before the
// lower bound, which only moves forward as the walk goes on.
class TLMBreakWalk {
 public:
  TLMBreakWalk(TCustomLMFormattedData& Data, int32_t ItemNo) : FData(Data), FNext(ItemNo + 1) {
    profile::Count(profile::pcLookahead);
    const int32_t offs = Data.GetOffsAfterItem(ItemNo);
    const TCustomLMItemInfo* start = Data.GetItem(ItemNo);
    const bool startText = start->StyleNo >= 0;
    FCandItem = FCurItem = ItemNo;
    FCandOffs = FCurOffs = offs;
    FObjectFlag = !startText;
    FUtf16Flag = startText && IsUnicodeItem(start);
    if (startText && !IsUnicodeItem(start)) {
      if (!start->ItemText.empty() && start->ItemText.back() == ' ') Answer(ItemNo, offs);
    } else if (startText) {
      GetLastCharBeforeItem(Data, ItemNo, FC, FSpaces);
    }
  }

  bool Done() const { return FDone; }
  // The break: the item and the offset in it after which the line may end.
  int32_t Item() const { return FItem; }
  int32_t Offs() const { return FOffs; }
  // No item before this one holds the answer.
  int32_t LowerBoundItem() const { return FHaveCandidate ? FCandItem : FCurItem; }

  // Walks the next item; the answer may be known after it.
  void Step();
  void Run() {
    while (!FDone) Step();
  }

 private:
  TCustomLMFormattedData& FData;
  int32_t FNext;
  bool FDone = false;
  int32_t FItem = -1, FOffs = 0;
  wchar_t FC = 0;
  bool FSpaces = false;
  bool FHaveCandidate = true;
  int32_t FCandItem = 0, FCandOffs = 0;
  int32_t FCurItem = 0, FCurOffs = 0;
  bool FObjectFlag = false;
  bool FUtf16Flag = false;

  void Answer(int32_t I, int32_t O) {
    FItem = I;
    FOffs = O;
    FDone = true;
  }
  void AnswerCandidate() {
    if (FHaveCandidate)
      Answer(FCandItem, FCandOffs);
    else
      Answer(FCurItem, FCurOffs);
  }
};

void TLMBreakWalk::Step() {
  if (FDone) return;
  const int32_t i = FNext++;
  profile::Count(profile::pcLookaheadItems);
  if (i >= FData.GetItemCount() ||
      (!FData.IsItemHiddenInView(i) && FData.IsFromNewLineNonHidden(i))) {
    AnswerCandidate();
    return;
  }
  if (FData.IsItemHiddenInView(i)) return;
  const TCustomLMItemInfo* item = FData.GetItem(i);
  if (item->StyleNo < 0) {
    if (!item->GetBoolValue(lmbpKeepWithPrior)) {
      AnswerCandidate();
      return;
    }
    FHaveCandidate = true;
    FCandItem = FCurItem = i;
    FCandOffs = FCurOffs = 1;
    FObjectFlag = true;
    return;
  }
  if (FObjectFlag) {
    AnswerCandidate();
    return;
  }
  const TLMRawByteString& raw = item->ItemText;
  const bool unicode = IsUnicodeItem(item);
  const int32_t length = unicode ? RawUnicodeLength(raw) : static_cast<int32_t>(raw.size());
  if (length > 0 && unicode) {
    if (!FUtf16Flag) {
      if (RawCharAt(raw, 0) == L' ') {
        Answer(FCurItem, FCurOffs);
        return;
      }
      FC = L'A';
      FSpaces = false;
    }
    wchar_t last = 0;
    const int32_t h = FindLineBreakForward(raw, FC, FSpaces, last);
    if (h < 0) {
      AnswerCandidate();
      return;
    }
    if (last == 0) {
      Answer(i, h + 1);
      return;
    }
    if (last == L' ') {
      if (FC == 0) {
        Answer(FCurItem, FCurOffs);
        return;
      }
      if (!FHaveCandidate) {
        FHaveCandidate = true;
        FCandItem = FCurItem;
        FCandOffs = FCurOffs;
      }
      FSpaces = true;
    } else {
      FHaveCandidate = true;
      FCandItem = i;
      FCandOffs = h + 1;
      FC = last;
      FSpaces = h < length;
    }
  } else if (length > 0) {
    if (FSpaces && FHaveCandidate) {
      AnswerCandidate();
      return;
    }
    const int32_t h = PosA(" ", raw);
    if (h == 1) {
      Answer(FCurItem, FCurOffs);
      return;
    }
    if (h > 1) {
      Answer(i, h);
      return;
    }
    FSpaces = false;
    FHaveCandidate = false;
  }
  FCurItem = i;
  FCurOffs = length + 1;
  FUtf16Flag = unicode;
  FObjectFlag = false;
}

}  // namespace

void TCustomLMFormattedData::FindNextLineBreak(int32_t& ItemNo, int32_t& Offs) {
  TLMBreakWalk walk(*this, ItemNo);
  walk.Run();
  ItemNo = walk.Item();
  Offs = walk.Offs();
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
  const auto restoreStyle = [&] {
    if (isText && ItemTextStyle() != FState.TextStyleNo) SelectItemStyle();
  };
  const TParaInfo* para = ParaStyle();
  // Takes item i (up to offset O when it is the last one, Last) off the budget; false when
  // the rest no longer fits.
  const auto include = [&](int32_t i, bool Last, int32_t O) {
    if (FData.IsItemHiddenInView(i)) return true;
    TCustomLMItemInfo* item = FData.GetItem(i);
    if (item->StyleNo < 0) {
      if (maxLength > 0 && ++count > maxLength) return false;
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
      if (Last) raw = RawTextCopy(raw, 1, O - 1, item->ItemOptions);
      const TLMRawByteString display =
          DisplayTextOf(FData, FData.GetActualStyle(item), raw, unicode, Last);
      const int32_t length = RawTextLength(display, item->ItemOptions);
      count += length;
      if (maxLength > 0 && count > maxLength) return false;
      if (FState.Canvas && length > 0) {
        profile::Count(profile::pcLookaheadMeasure);
        budget -= FStyle.GetGraphicInterface()
                      .TextSize(*FState.Canvas, display.data(), length, unicode,
                                FData.GetItemBiDiMode(i) != lmbdUnspecified)
                      .cx;
      }
    }
    return budget >= 0;
  };
  // The walk to the break and the measuring go together: an item two before the walk's lower
  // bound comes before the last item of the rest whatever the walk finds, so it is taken at
  // once, and a run of many small items without a break ends the walk as soon as the line is
  // full instead of walking the whole run first.
  TLMBreakWalk walk(FData, FItemNo);
  int32_t taken = FItemNo;
  for (;;) {
    walk.Step();
    if (walk.Done()) break;
    while (taken < walk.LowerBoundItem() - 2)
      if (!include(++taken, false, 0)) {
        restoreStyle();
        return false;
      }
  }
  int32_t j = walk.Item(), o = walk.Offs();
  if (j <= FItemNo) return isText || budget >= 0;
  if (FData.GetOffsBeforeItem(j) >= o) {
    --j;
    o = FData.GetOffsAfterItem(j);
  }
  if (j == FItemNo && isText && FUnicode && FN > 0 && CharAt(FPos + FN - 1) == UNI_SOFT_HYPHEN &&
      FState.TextStyleInfo) {
    budget -= FState.TextStyleInfo->HyphenWidthFC;
    if (budget < 0) return false;
  }
  for (int32_t i = taken + 1; i <= j; ++i) {
    if (i == j && o <= FData.GetOffsBeforeItem(j)) break;
    if (!include(i, i == j, o)) {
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
  // Only a break at or before this item's start answers yes: the walk stops once its lower
  // bound has passed this item.
  TLMBreakWalk walk(FData, prev);
  while (!walk.Done() && walk.LowerBoundItem() <= FItemNo) walk.Step();
  if (!walk.Done()) return false;
  const int32_t j = walk.Item(), o = walk.Offs();
  if (j < FItemNo) return true;
  return j == FItemNo && FData.GetOffsBeforeItem(FItemNo) >= o;
}

}  // namespace lectara
