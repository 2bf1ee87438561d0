// The text item and the item list of a document.
#include "document/LMItem.h"

#include "document/LMFMisc.h"

namespace lectara {

LECTARA_DEFINE_ITEM_CLASS(TLMTextItemInfo, TCustomLMItemInfo)

bool TLMTextItemInfo::ReadLMFHeaderTail(const char*& P, TPersistent*, bool UTF8Strings, bool&) {
  // A null pointer and a line with nothing left after its blanks both count as success, and the
  // hint stays as it was.
  if (!P) return true;
  while (*P == ' ') ++P;
  if (!*P) return true;
  // The header line is zero-terminated; the quoted field stops at its zero.
  std::string_view rest(P);
  TLMRawByteString hint;
  ReadLMFQuotedString(rest, hint);
  // P follows the start of the view, so the caller goes on from wherever the quoted-string reader
  // left it.
  P = rest.data();
  SetHint(LMFStringToUnicode(hint, UTF8Strings));
  return true;
}

bool TLMTextItemInfo::GetBoolValueEx(TLMItemBoolPropertyEx Prop, TLMStyle* LMStyle) {
  switch (Prop) {
    case lmbpJump:
    case lmbpAllowsFocus:
    case lmbpXORFocus:
    case lmbpHotColdJump: {
      if (!LMStyle) return false;
      const int32_t styleNo = GetActualTextStyleNo(LMStyle);
      // Items() answers a fallback style for a number outside the list.
      const bool jump = LMStyle->GetTextStyles().Items(styleNo)->GetJump();
      if (Prop != lmbpHotColdJump) return jump;
      // Both conditions are needed: a jump whose style does not react to hovering answers false
      // here but true for the plain jump query.
      return jump && LMStyle->StyleHoverSensitive(styleNo);
    }
    case lmbpActualPrintSize:
      return true;
    default:
      return TCustomLMItemInfo::GetBoolValueEx(Prop, LMStyle);
  }
}

void TLMTextItemInfo::MarkStylesInUse(TLMDeleteUnusedStylesData& Data) {
  TCustomLMItemInfo::MarkStylesInUse(Data);
  TLMIntegerList* used = Data.FUsedTextStyles.get();
  if (used && StyleNo >= 0 && StyleNo < used->Count()) used->Put(StyleNo, 1);
}

void TLMTextItemInfo::UpdateStyles(TLMDeleteUnusedStylesData& Data) {
  TCustomLMItemInfo::UpdateStyles(Data);
  // The list must hold shifts by now, not flags. With flags 1, 0, 1 the shifts are 1, 0, 2, so
  // style 2 becomes 2 + 1 - 2 = 1, its place once style 1 is gone.
  const TLMIntegerList* shifts = Data.FUsedTextStyles.get();
  if (shifts && StyleNo >= 0 && StyleNo < shifts->Count())
    StyleNo = StyleNo + 1 - shifts->Get(StyleNo);
}

// ---- Item list ----

int TLMItemList::AddObject(const TLMRawByteString& ItemText, TCustomLMItemInfo* Item) {
  if (Item) Item->ItemText = ItemText;
  return Add(Item);
}

void TLMItemList::InsertObject(int Index, TLMRawByteString ItemText, TCustomLMItemInfo* Item) {
  // The index is checked before the item's text changes.
  if (Index < 0 || Index > Count()) Error(Index);
  if (Item) Item->ItemText = std::move(ItemText);
  Insert(Index, Item);
}

int TLMItemList::IndexOfObject(const TCustomLMItemInfo* Item) const { return IndexOf(Item); }

const TLMRawByteString& TLMItemList::GetItem(int Index) const {
  // A static, because the caller gets a reference that must outlive the call even when the slot
  // holds no item.
  static const TLMRawByteString empty;
  const TCustomLMItemInfo* item = GetObject(Index);
  return item ? item->ItemText : empty;
}

void TLMItemList::SetItem(int Index, const TLMRawByteString& Value) {
  // The text lives in the item itself, so for a null slot the value is dropped without an error.
  if (TCustomLMItemInfo* item = GetObject(Index)) item->ItemText = Value;
}

}  // namespace lectara
