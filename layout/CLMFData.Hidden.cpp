// Hidden items and the document's structure as the reader sees it, and the final widths of
// page-dependent items before a page is printed.
#include "layout/CLMFData.h"

#include "document/LMItem.NonText.h"
#include "styles/LMStyle.Sheet.h"

namespace lectara {

namespace {

constexpr int32_t MarkerStyleNo = -11;

}  // namespace

TCustomLMFormattedData::TParaWalkScope::TParaWalkScope(TCustomLMFormattedData& Data) : FData(Data) {
  TParaWalkFacts& facts = Data.FParaWalk;
  if (facts.Depth++ > 0 || !RememberParaWalks) return;
  // Found before the facts are in force. A text item hides itself only through a hidden
  // text style (a style number the sheet lacks answers the sheet's fallback style, a copy of
  // style 0 until it is made): without one only the other items are asked, which keeps a
  // pass over a small part of a long document from resolving every item's style.
  const bool showsHidden = Data.ShowsHiddenText();
  // A partial pass lays out a few paragraphs of a document that may be long: asking its items
  // one by one costs less than looking at every item of the document first.
  TCustomLMData* root = Data.GetAbsoluteRootData();
  const bool partial = root && root->State.Contains(lmstFormattingPart);
  bool noneHides = !partial;
  if (!showsHidden && !partial) {
    bool hiddenStyles = true;
    if (TLMStyle* sheet = Data.GetLMStyle()) {
      TFontInfos& text = sheet->GetTextStyles();
      hiddenStyles =
          text.HasInvalidItem() && text.GetInvalidItem()->GetOptions().Contains(lmteoHidden);
      for (int i = 0; i < text.Count() && !hiddenStyles; ++i)
        hiddenStyles = text.Items(i)->GetOptions().Contains(lmteoHidden);
    }
    for (int32_t i = 0; i < Data.GetItemCount() && noneHides; ++i) {
      TCustomLMItemInfo* item = Data.GetItem(i);
      if (hiddenStyles || item->StyleNo < 0) noneHides = !Data.IsItemObjectHiddenInView(item);
    }
  }
  facts.ShowsHidden = showsHidden;
  facts.NoneHidesItself = noneHides;
  facts.Active = true;
}

TCustomLMFormattedData::TParaWalkScope::~TParaWalkScope() {
  if (--FData.FParaWalk.Depth == 0) FData.FParaWalk = TParaWalkFacts{};
}

bool TCustomLMFormattedData::ShowsHiddenText() {
  if (FParaWalk.Active) return FParaWalk.ShowsHidden;
  return GetOptions().Contains(lmoShowHiddenText);
}

bool TCustomLMFormattedData::CanShowSpecialCharacters() {
  return GetOptions().Contains(lmoShowSpecialCharacters) &&
         !State.Contains(lmstNoSpecialCharacters);
}

bool TCustomLMFormattedData::ShowsSoftHyphenMarks() {
  return CanShowSpecialCharacters() && ShownSpecialCharacters.Contains(lmscSoftHyphen);
}

bool TCustomLMFormattedData::IsItemHiddenInView(int32_t ItemNo) {
  if (FParaWalk.Active && FParaWalk.NoneHidesItself) {
    if (FParaWalk.ShowsHidden) return false;
    // Then only a list marker with nothing after it on its line is hidden.
    return GetItem(ItemNo)->StyleNo == MarkerStyleNo &&
           (ItemNo + 1 >= GetItemCount() || !GetItem(ItemNo + 1)->GetSameAsPrev());
  }
  return !ShowsHiddenText() && IsHiddenItem(ItemNo);
}

bool TCustomLMFormattedData::IsItemObjectHiddenInView(TCustomLMItemInfo* Item) {
  if (ShowsHiddenText() || !Item) return false;
  if (Item->StyleNo < 0) {
    const auto* nonText = dynamic_cast<const TLMNonTextItemInfo*>(Item);
    return nonText && nonText->Hidden;
  }
  TLMStyle* sheet = GetLMStyle();
  if (!sheet) return false;
  // Items of a damaged file may name a style the sheet lacks: the fallback style answers.
  return sheet->GetTextStyles().Items(GetActualStyle(Item))->GetOptions().Contains(lmteoHidden);
}

bool TCustomLMFormattedData::IsItemHiddenUpToLineEnd(int32_t ItemNo) {
  if (!IsItemHiddenInView(ItemNo)) return false;
  for (int32_t i = ItemNo + 1; i < GetItemCount() && !IsFromNewLine(i); ++i)
    if (!IsItemHiddenInView(i)) return false;
  return true;
}

int32_t TCustomLMFormattedData::GetPrevNonHiddenItem(int32_t ItemNo) {
  int32_t i = ItemNo - 1;
  while (i >= 0 && IsItemHiddenInView(i)) --i;
  return i < 0 ? -1 : i;
}

int32_t TCustomLMFormattedData::GetNextNonHiddenItem(int32_t ItemNo) {
  int32_t i = ItemNo + 1;
  while (i < GetItemCount() && IsItemHiddenInView(i)) ++i;
  return i < GetItemCount() ? i : -1;
}

int32_t TCustomLMFormattedData::GetFirstNonHiddenItem() { return GetNextNonHiddenItem(-1); }

int32_t TCustomLMFormattedData::GetLastNonHiddenItem() {
  return GetPrevNonHiddenItem(GetItemCount());
}

int32_t TCustomLMFormattedData::GetParaNoNonHidden(int32_t ItemNo) {
  const int32_t own = GetItem(ItemNo)->ParaNo;
  if (ShowsHiddenText() || IsItemHiddenInView(ItemNo)) return own;
  // A line's end is asked after the item that wrapped it: a little below the item asked
  // before. With no paragraph start between the two, the walk from it is the same walk.
  if (FParaWalk.Active && FParaWalk.ParaNoAsked > ItemNo &&
      FParaWalk.ParaNoAsked - ItemNo <= 16) {
    bool start = false;
    for (int32_t i = ItemNo + 1; i <= FParaWalk.ParaNoAsked && !start; ++i) start = IsParaStart(i);
    if (!start) return FParaWalk.ParaNo < 0 ? own : FParaWalk.ParaNo;
  }
  const bool remembered =
      FParaWalk.Active && FParaWalk.ParaNoAsked >= 0 && FParaWalk.ParaNoAsked <= ItemNo;
  const int32_t found = WalkToParaNo(ItemNo, remembered ? FParaWalk.ParaNoAsked : -1);
  if (FParaWalk.Active) {
    FParaWalk.ParaNoAsked = ItemNo;
    FParaWalk.ParaNo = found;
  }
  return found < 0 ? own : found;
}

// The paragraph style found walking down from visible item ItemNo, -1 when the walk ends
// without a paragraph start. Past StopAt (a visible item asked before) the walk goes on as
// that item's did, so its answer stands.
int32_t TCustomLMFormattedData::WalkToParaNo(int32_t ItemNo, int32_t StopAt) {
  for (int32_t i = ItemNo; i >= 0; --i) {
    if (IsItemHiddenInView(i)) continue;
    // The paragraph may have begun in hidden text just after the previous visible item.
    if (i < ItemNo && IsParaStart(i + 1)) return GetItem(i + 1)->ParaNo;
    if (IsParaStart(i)) return GetItem(i)->ParaNo;
    if (i == StopAt) return FParaWalk.ParaNo;
  }
  return -1;
}

int32_t TCustomLMFormattedData::GetParaNoNonHiddenDef(int32_t ItemNo, int32_t Default) {
  const int32_t own = GetItem(ItemNo)->ParaNo;
  if (ShowsHiddenText() || IsItemHiddenInView(ItemNo) || IsParaStart(ItemNo)) return own;
  const int32_t prev = GetPrevNonHiddenItem(ItemNo);
  if (prev < 0) return own;
  return IsParaStart(prev + 1) ? GetItem(prev + 1)->ParaNo : Default;
}

bool TCustomLMFormattedData::StartsInView(int32_t ItemNo, bool CountBR) {
  const auto starts = [&](int32_t i) { return CountBR ? IsFromNewLine(i) : IsParaStart(i); };
  const bool result = starts(ItemNo);
  if (result || ShowsHiddenText() || IsItemHiddenInView(ItemNo)) return result;
  const int32_t prev = GetPrevNonHiddenItem(ItemNo);
  // Only hidden items before it, or a full-width item (a break, a table) ending its line.
  if (prev < 0 || GetItem(prev)->GetBoolValue(lmbpFullWidth)) return true;
  return starts(prev + 1);
}

bool TCustomLMFormattedData::IsParaStartNonHidden(int32_t ItemNo) {
  return StartsInView(ItemNo, false);
}

bool TCustomLMFormattedData::IsFromNewLineNonHidden(int32_t ItemNo) {
  return StartsInView(ItemNo, true);
}

bool TCustomLMFormattedData::IsNextParaStartNonHidden(int32_t ItemNo) {
  const int32_t next = GetNextNonHiddenItem(ItemNo);
  return next < 0 || IsParaStartNonHidden(next);
}

bool TCustomLMFormattedData::IsNextFromNewLineNonHidden(int32_t ItemNo) {
  const int32_t next = GetNextNonHiddenItem(ItemNo);
  return next < 0 || IsFromNewLineNonHidden(next);
}

int32_t TCustomLMFormattedData::FirstItemInView(int32_t ItemNo, bool CountBR) {
  const int k = CountBR ? 1 : 0;
  const int32_t asked = FParaWalk.Active ? FParaWalk.FirstAsked[k] : -1;
  const int32_t stopAt = asked >= 0 && asked <= ItemNo ? asked : -1;
  // A hidden item that starts a paragraph (or line) in the item list starts nothing the reader
  // sees unless the item after it does; the walk passes over it.
  int32_t i = ItemNo;
  while (i > 0 && i != stopAt && (IsItemHiddenInView(i) || !StartsInView(i, CountBR))) --i;
  // From the item asked before, the walk went on to its answer.
  if (i == stopAt) i = FParaWalk.First[k];
  if (FParaWalk.Active && ItemNo >= 0) {
    FParaWalk.FirstAsked[k] = ItemNo;
    FParaWalk.First[k] = i;
  }
  return i;
}

int32_t TCustomLMFormattedData::GetFirstParaItemNonHidden(int32_t ItemNo) {
  return FirstItemInView(ItemNo, false);
}

int32_t TCustomLMFormattedData::GetFirstLineItemNonHidden(int32_t ItemNo) {
  return FirstItemInView(ItemNo, true);
}

void TCustomLMFormattedData::ExpandInView(int32_t First, int32_t Last, int32_t& NewFirst,
                                          int32_t& NewLast, bool CountBR) {
  const auto continues = [&](int32_t i) {
    return IsItemHiddenInView(i) || !StartsInView(i, CountBR);
  };
  NewFirst = First;
  while (NewFirst > 0 && continues(NewFirst)) --NewFirst;
  NewLast = Last + 1;
  while (NewLast < GetItemCount() && continues(NewLast)) ++NewLast;
  --NewLast;
}

void TCustomLMFormattedData::ExpandToParasNonHidden(int32_t First, int32_t Last, int32_t& NewFirst,
                                                    int32_t& NewLast) {
  ExpandInView(First, Last, NewFirst, NewLast, false);
}

void TCustomLMFormattedData::ExpandToLinesNonHidden(int32_t First, int32_t Last, int32_t& NewFirst,
                                                    int32_t& NewLast) {
  ExpandInView(First, Last, NewFirst, NewLast, true);
}

// ---- Printing widths ----

void TCustomLMFormattedData::AdjustItemsPrintingWidth(int32_t FirstDrawItemNo,
                                                      int32_t LastDrawItemNo, int32_t FirstItemPart,
                                                      int32_t PageNo, int32_t PageCount) {
  for (int32_t d = FirstDrawItemNo; d <= LastDrawItemNo; ++d) {
    TLMDrawLineInfo* drawItem = DrawItems->Get(d);
    TCustomLMItemInfo* item = GetItem(drawItem->ItemNo);
    if (item->StyleNo >= 0) continue;
    if (item->GetBoolValueEx(lmbpHasPrintingWidth, GetLMStyle()))
      ChangeDItemWidth(d,
                       item->GetFinalPrintingWidth(GetCanvas(), drawItem, this, PageNo, PageCount));
    int32_t part = -1;
    if (d == FirstDrawItemNo)
      part = FirstItemPart;
    else if (d == LastDrawItemNo && DrawItemHasPartsOnPage(drawItem))
      part = 0;
    item->AdjustSubitemsDIWidth(PageNo, PageCount, part, drawItem);
  }
}

void TCustomLMFormattedData::AdjustAllItemsPrintingWidth(int32_t PageNo, int32_t PageCount) {
  AdjustItemsPrintingWidth(0, DrawItems->Count() - 1, -1, PageNo, PageCount);
}

}  // namespace lectara
