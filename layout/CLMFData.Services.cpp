// Smaller services of a formatted document: the piece of an item that shows a position, the
// mouse position, the whole height, and the protection queries that tell an editor what it
// may change, insert or split.
#include "layout/CLMFData.h"

#include "document/CLMData.Tree.h"
#include "document/LMItem.NonText.h"
#include "foundation/LMFuncs.Draw.h"
#include "styles/LMStyle.ParaStyles.h"

namespace lectara {

// Answers small queries from the items, the draw items and the styles. GetItemPart numbers the
// pieces of one item from 0, and gives -1 when the position has none. The protection queries build
// on each other: CanInsertHere checks the paragraph, then asks IsSticking at an item's border or
// IsProtected inside it, and IsSticking asks IsProtected about the items beside the gap. An item
// number out of range gives false from each of them.
int32_t TCustomLMFormattedData::GetItemPart(int32_t ItemNo, int32_t OffsetInItem,
                                            bool PreferPartAfter) {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return -1;
  int32_t dNo = -1, dOffs = 0;
  Item2DrawItem(ItemNo, OffsetInItem, dNo, dOffs, lmdpStrict);
  if (dNo < 0 || dNo >= DrawItems->Count()) return -1;
  // Where an item is split, one offset is both the end of a piece and the start of the next. If
  // the next piece starts at offset 11 and 11 is asked for, this moves on to it.
  if (PreferPartAfter && dNo + 1 < DrawItems->Count()) {
    const TLMDrawLineInfo* next = DrawItems->Get(dNo + 1);
    if (next->ItemNo == ItemNo && next->Offs == OffsetInItem) ++dNo;
  }
  int32_t part = 0;
  // If draw items 7, 8 and 9 show the item and dNo is 9, two steps back give part 2.
  for (int32_t i = dNo - 1; i >= 0 && DrawItems->Get(i)->ItemNo == ItemNo; --i) ++part;
  return part;
}

void TCustomLMFormattedData::GetMouseClientCoords(TControl* Control, int32_t& X, int32_t& Y) {
  if (ILMMagnaraInterface* mga = GetMagnaraInterface();
      mga && mga->GetMouseClientCoords(Control, X, Y))
    return;
  const TPoint client = Control->ScreenToClient(GetCursorPosSafe());
  X = client.X;
  Y = client.Y;
}

int32_t TCustomLMFormattedData::GetFullDocumentHeight() { return DocumentHeight; }

TLMSelectionHandles* TCustomLMFormattedData::GetSelectionHandles() {
  // The comparison with this keeps the root from calling itself without end; the root gets null
  // here.
  auto* root = dynamic_cast<TCustomLMFormattedData*>(GetAbsoluteRootData());
  return root && root != this ? root->GetSelectionHandles() : nullptr;
}

bool TCustomLMFormattedData::IsProtected(int32_t ItemNo, TLMProtectOption Option) {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return false;
  TCustomLMItemInfo* item = GetItem(ItemNo);
  // A non-text item carries its own delete flag. When it is not set, the text style below still
  // decides.
  if (Option == lmprDeleteProtect && item->StyleNo < 0)
    if (auto* nonText = dynamic_cast<TLMNonTextItemInfo*>(item); nonText && nonText->DeleteProtect)
      return true;
  TLMStyle* style = GetLMStyle();
  if (!style) return false;
  const int32_t styleNo = item->StyleNo >= 0 ? GetActualStyle(item) : GetActualTextStyle(item);
  TFontInfos& texts = style->GetTextStyles();
  if (styleNo < 0 || styleNo >= texts.Count()) return false;
  return texts.Items(styleNo)->GetProtection().Contains(Option);
}

bool TCustomLMFormattedData::IsParaProtected(int32_t ParaNo, TLMParaOption Option) {
  TLMStyle* style = GetLMStyle();
  if (!style || ParaNo < 0 || ParaNo >= style->GetParaStyles().Count()) return false;
  return style->GetParaStyles().Items(ParaNo)->GetOptions().Contains(Option);
}

bool TCustomLMFormattedData::IsItemParaProtected(int32_t ItemNo) {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return false;
  return IsParaProtected(GetParaNoNonHidden(ItemNo), lmpaoReadOnly);
}

// FirstItemNo is the item before the gap: with 3 items, -1 is the gap above the first, 0 and 1 lie
// between items, and 2 is the gap after the last.
bool TCustomLMFormattedData::IsSticking(int32_t FirstItemNo, bool NoSound) {
  const int32_t count = GetItemCount();
  bool sticks = false;
  if (count == 0 || FirstItemNo < -1 || FirstItemNo >= count) {
    sticks = false;
  } else if (FirstItemNo == -1) {
    sticks = IsProtected(0, lmprStickToTop);
  } else if (FirstItemNo == count - 1) {
    sticks = IsProtected(FirstItemNo, lmprStickToBottom);
  } else {
    // Both neighbours must carry the same option; lmprSticking on one and lmprSticking2 on the
    // other do not hold together.
    for (TLMProtectOption o : {lmprSticking, lmprSticking2, lmprSticking3})
      if (IsProtected(FirstItemNo, o) && IsProtected(FirstItemNo + 1, o)) sticks = true;
  }
  if (sticks && !NoSound) Beep();
  return sticks;
}

bool TCustomLMFormattedData::CanInsertHere(int32_t ItemNo, int32_t Offs) {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return false;
  if (IsItemParaProtected(ItemNo)) return false;
  // For item 0 this asks about gap -1, the top of the document.
  if (Offs <= GetOffsBeforeItem(ItemNo)) return !IsSticking(ItemNo - 1, true);
  if (Offs >= GetOffsAfterItem(ItemNo)) return !IsSticking(ItemNo, true);
  // Reached only strictly inside the item, so modify protection does not stop an insertion at its
  // borders.
  return !IsProtected(ItemNo, lmprModifyProtect);
}

}  // namespace lectara
