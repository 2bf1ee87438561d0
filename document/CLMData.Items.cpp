// The document's items: adding them with the paragraph rules, their text in and out of the
// Unicode rule, deleting and clearing, and the checkpoint chain primitives.
#include "document/CLMData.h"

#include <limits>

#include "document/CLMData.ThumbnailCache.h"
#include "document/CLMData.Tree.h"
#include "document/LMItem.NonText.h"
#include "document/LMItem.Tab.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMFuncs.Symbol.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "platform/ClassCast.h"

namespace lectara {

namespace {

constexpr int32_t MaxInt = std::numeric_limits<int32_t>::max();

// Tells how the bytes of ItemText are to be read: UTF-16 code units when the flag is set,
// otherwise text in the item's code page. Text and flag must change together.
bool IsUnicodeItem(const TCustomLMItemInfo* Item) {
  return Item->ItemOptions.Contains(TLMItemOption::lmioUnicode);
}

}  // namespace

// ---- Checkpoint chain ----

int32_t TCustomLMData::AddNamedCheckpointExTag(const std::wstring& CpName, bool RaiseEvent,
                                               const TLMTag& Tag) {
  // One checkpoint at most can wait for an item. A second request before the next item is added
  // drops its name, event flag and tag, and returns the number of the waiting one. With CPCount at
  // 3, the first call returns 3 and leaves 4; a repeated call returns 4 - 1 = 3.
  if (NotAddedCP) return CPCount - 1;
  auto cp = std::make_unique<TLMCPInfo>();
  cp->Name = CpName;
  cp->RaiseEvent = RaiseEvent;
  cp->Tag = Tag;
  NotAddedCP = cp.release();
  return CPCount++;
}

// Links CP after PrevCP, or at the head when PrevCP is null, and gives it to Item. CP is a
// reference and ends as null, so a caller passing NotAddedCP has nothing pending afterwards.
// Without a checkpoint this does nothing.
void TCustomLMData::SetCP(TCustomLMItemInfo* Item, TLMCPInfo*& PrevCP, TLMCPInfo*& CP) {
  if (!CP) return;
  // PrevCP may be LastCP itself: read both before the chain changes.
  TLMCPInfo* const prev = PrevCP;
  TLMCPInfo* const cp = CP;
  // In an empty chain both prev and LastCP are null, so the new checkpoint counts as last and
  // becomes FirstCP and LastCP at once. A null prev with a filled chain inserts at the head and
  // leaves LastCP alone.
  const bool wasLast = prev == LastCP;
  cp->Prev = prev;
  if (prev) {
    cp->Next = prev->Next;
    prev->Next = cp;
  } else {
    cp->Next = FirstCP;
    FirstCP = cp;
  }
  if (cp->Next) cp->Next->Prev = cp;
  if (wasLast) LastCP = cp;
  cp->ItemInfo = Item;
  Item->SetCheckpoint(cp);
  CP = nullptr;
}

// Takes the checkpoint out of the chain without freeing it. The ends move only if they really
// point at cp, so a checkpoint that was never linked, such as a pending one, leaves FirstCP and
// LastCP untouched.
void TCustomLMData::UnlinkCheckpoint(TLMCPInfo* cp, bool DecCPCount) {
  if (!cp) return;
  if (cp->Prev)
    cp->Prev->Next = cp->Next;
  else if (FirstCP == cp)
    FirstCP = cp->Next;
  if (cp->Next)
    cp->Next->Prev = cp->Prev;
  else if (LastCP == cp)
    LastCP = cp->Prev;
  cp->Prev = nullptr;
  cp->Next = nullptr;
  cp->ItemInfo = nullptr;
  if (DecCPCount) --CPCount;
}

void TCustomLMData::FreeCheckpoint(TLMCPInfo*& cp, bool AdjustLinks, bool DecCPCount) {
  if (!cp) return;
  TLMCPInfo* doomed = cp;
  // The count is left alone here, since DecCPCount is handled once at the end; passing it on as
  // well would subtract the checkpoint twice.
  if (AdjustLinks) UnlinkCheckpoint(doomed, false);
  cp = nullptr;
  delete doomed;
  if (DecCPCount) --CPCount;
}

void TCustomLMData::FreeItemCheckpoint(TCustomLMItemInfo* Item) {
  TLMCPInfo* cp = Item->GetCheckpoint();
  if (!cp) return;
  // The item lets go of the pointer first, so it never refers to a freed checkpoint.
  Item->SetCheckpoint(nullptr);
  FreeCheckpoint(cp, true, true);
}

// ---- Adding ----

int32_t LandingParaNo(TCustomLMData& Data, int32_t ParaNo) {
  // Foretells the paragraph AdjustItemPara will choose, without touching the document, so that
  // text can be converted before its item exists. The two must stay in step: if the last item has
  // ParaNo 2 and is not full width, -1 gives 2 in both; after a full-width item, or in an empty
  // document, both give 0.
  if (ParaNo != -1) return ParaNo;
  const int32_t count = Data.GetItemCount();
  if (count == 0) return 0;
  TCustomLMItemInfo* last = Data.GetItem(count - 1);
  return last->GetBoolValue(lmbpFullWidth) ? 0 : last->ParaNo;
}

// Resolves ParaNo -1, "continue the paragraph", into a real number and sets the paragraph flags.
// It must run once per item: after a continuing item has received, say, ParaNo 2, a second run
// would take that 2 for a request to start a paragraph and remove lmioSameAsPrev. That is why
// callers which have already run it pass AdjustPara as False.
void TCustomLMData::AdjustItemPara(TCustomLMItemInfo* Item) {
  int32_t count = GetItemCount();
  if (Item->ParaNo == -1 && count > 0) {
    TCustomLMItemInfo* last = GetItem(count - 1);
    if (!last->GetBoolValue(lmbpFullWidth)) {
      Item->SetSameAsPrev(true);
      Item->ParaNo = last->ParaNo;
      return;
    }
  }
  if (count > 0 && GetItem(count - 1)->StyleNo == -11) {
    // A list marker starts a paragraph of its own style: an empty text item keeps it company,
    // so that the item starts a paragraph after it.
    AddNLR(TLMRawByteString(), 0, -1);
    ++count;
  }
  Item->ItemOptions.Exclude(TLMItemOption::lmioSameAsPrev);
  // The first item and full-width items carry no lmioBR. Any other item that starts here carries
  // it if it already had it, or if FAllowNewPara is off, in which case a requested new paragraph
  // becomes a line break.
  const bool br = !(count == 0 || Item->GetBoolValue(lmbpFullWidth) ||
                    (!Item->ItemOptions.Contains(TLMItemOption::lmioBR) && FAllowNewPara));
  if (br)
    Item->ItemOptions.Include(TLMItemOption::lmioBR);
  else
    Item->ItemOptions.Exclude(TLMItemOption::lmioBR);
  if (Item->ParaNo == -1) Item->ParaNo = 0;
}

// The single point where the adding methods here reach FItems. Text must already be in the item's
// encoding, and no conversion is done.
void TCustomLMData::AddItemR(const TLMRawByteString& Text, TCustomLMItemInfo* Item,
                             bool AdjustPara) {
  if (AdjustPara) AdjustItemPara(Item);
  if (Item->GetCheckpoint()) {
    // The item gives up its own checkpoint: the document keeps only checkpoints it made. One
    // that outlives its item's deletion stays so (a cell's text moved to its editor and back).
    std::unique_ptr<TLMCPInfo> own(Item->GetCheckpoint());
    Item->SetCheckpoint(nullptr);
    // A checkpoint already waiting in NotAddedCP wins over the item's own, whose data is then
    // dropped. Persistent is copied only when the waiting one was made from the item's own just
    // now; otherwise it would alter an unrelated checkpoint.
    const bool made = !NotAddedCP;
    AddNamedCheckpointExTag(own->Name, own->RaiseEvent, own->Tag);
    if (made) NotAddedCP->Persistent = own->Persistent;
  }
  SetCP(Item, LastCP, NotAddedCP);
  Item->UpdatePaletteInfo(GetDoInPaletteMode(), false, GetLMPalette(), GetLMLogPalette());
  TLMRawByteString text = Text;
  // Inserting runs before the item has a place in the list, Inserted once its index is known.
  // Inserting receives False while Clear is running.
  Item->Inserting(this, text, !State.Contains(lmstClearing));
  const int index = FItems->AddObject(text, Item);
  Item->Inserted(this, index);
}

void TCustomLMData::AddItemAsIsR(const TLMRawByteString& Text, TCustomLMItemInfo* Item) {
  AddItemR(Text, Item, false);
}

// AddItemR takes a bare pointer and may throw before or after the list accepts the item. The
// unique_ptr therefore keeps the item until the outcome is known, which avoids both a leak and a
// double delete.
void TCustomLMData::AddOwnedItem(const TLMRawByteString& Text,
                                 std::unique_ptr<TCustomLMItemInfo> Item, bool AdjustPara) {
  TCustomLMItemInfo* item = Item.get();
  try {
    AddItemR(Text, item, AdjustPara);
  } catch (...) {
    // Once in the list, the item is the document's; before, it is still ours to free.
    if (GetItemNo(item) >= 0) Item.release();
    throw;
  }
  Item.release();
}

void TCustomLMData::AddItem(const std::wstring& Text, TCustomLMItemInfo* Item) {
  // Settled before the conversion, since the code page is that of the actual style, which the
  // paragraph can influence. AddItemR then gets False so that the rules are not applied again.
  AdjustItemPara(Item);
  const TLMRawByteString raw =
      UnicodeStringToRawText(Text, IsUnicodeItem(Item), GetItemCodePage2(Item));
  AddItemR(raw, Item, false);
  DoOnAddSpecialItem(GetItemCount() - 1);
}

std::unique_ptr<TCustomLMItemInfo> TCustomLMData::NewTextItem(int32_t StyleNo, int32_t ParaNo,
                                                              const TLMTag& Tag) {
  std::unique_ptr<TCustomLMItemInfo> item = GetDefaultTextItemClass()->Create(this);
  // Negative numbers belong to non-text items, so a negative request is stored as MaxInt, a style
  // left open for GetActualStyle to resolve.
  item->StyleNo = StyleNo < 0 ? MaxInt : StyleNo;
  item->ParaNo = ParaNo;
  item->SetTag(Tag);
  // Can itself add an empty text item when the last item is a list marker, so the item count may
  // grow before the new item is added.
  AdjustItemPara(item.get());
  return item;
}

bool TCustomLMData::IsUnicodeTextStyle(int32_t StyleNo) {
  TLMStyle* style = GetLMStyle();
  // Expects a resolved style number. The MaxInt placeholder has to go through GetActualStyle or
  // GetActualStyleEx first, or it would be used as an index into the text styles.
  return style && StyleNo >= 0 && style->GetTextStyles().Items(StyleNo)->GetUnicode();
}

// Takes s as already encoded for the style the item will resolve to: the style decides the
// lmioUnicode flag, and the bytes are not converted to match it.
void TCustomLMData::AddNLRTag(const TLMRawByteString& s, int32_t StyleNo, int32_t ParaNo,
                              const TLMTag& Tag) {
  std::unique_ptr<TCustomLMItemInfo> item = NewTextItem(StyleNo, ParaNo, Tag);
  const int32_t actual = GetActualStyle(item.get());
  const bool unicode = IsUnicodeTextStyle(actual);
  if (unicode) item->ItemOptions.Include(TLMItemOption::lmioUnicode);
  if (KeepsTabs())
    AddTextKeepingTabs(s, std::move(item), unicode, Tag);
  else
    AddOwnedItem(ReplaceTabs(s, actual, false), std::move(item), false);
}

namespace {

// Byte offset of the first tab at or after From in raw text (UTF-16 code units when Unicode),
// npos when there is none.
size_t FindTab(const TLMRawByteString& s, bool Unicode, size_t From) {
  if (!Unicode) return s.find('\t', From);
  // Steps by whole code units, because the bytes 09 00 can also straddle two characters: U+0941
  // U+0100 is stored as 41 09 00 01, which holds no tab.
  for (size_t i = From; i + 1 < s.size(); i += 2)
    if (s[i] == '\t' && s[i + 1] == '\0') return i;
  return TLMRawByteString::npos;
}

}  // namespace

// Splits the text at its tabs into text items and tab items. "A", tab, tab, "B" gives four items:
// A, tab, tab, B. First has already been through the paragraph rules and carries its Unicode flag.
void TCustomLMData::AddTextKeepingTabs(const TLMRawByteString& s,
                                       std::unique_ptr<TCustomLMItemInfo> First, bool Unicode,
                                       const TLMTag& Tag) {
  size_t tab = FindTab(s, Unicode, 0);
  // Without a tab item kind the tabs stay in the text, as the plain-text readers keep them.
  if (tab == TLMRawByteString::npos || !TabItemsExist()) {
    AddOwnedItem(s, std::move(First), false);
    return;
  }
  // Read now because First is moved away below, while later pieces and the tab items still need
  // the style.
  const int32_t styleNo = First->StyleNo;
  const size_t unit = Unicode ? 2 : 1;
  // The first item added takes the place First was given; every later one continues its
  // paragraph. Empty pieces (around a leading, doubled or final tab) add nothing.
  std::unique_ptr<TCustomLMItemInfo> placed = std::move(First);
  size_t start = 0;
  for (;;) {
    const size_t end = tab == TLMRawByteString::npos ? s.size() : tab;
    if (end > start) {
      std::unique_ptr<TCustomLMItemInfo> text = std::move(placed);
      if (!text) {
        text = NewTextItem(styleNo, -1, Tag);
        if (Unicode) text->ItemOptions.Include(TLMItemOption::lmioUnicode);
      }
      AddOwnedItem(s.substr(start, end - start), std::move(text), false);
    }
    // Tested after the piece is added, so the text behind the last tab is not lost.
    if (tab == TLMRawByteString::npos) break;
    std::unique_ptr<TCustomLMItemInfo> item = CreateItemByStyleNo(TLMTabItemInfo::TabStyleNo, this);
    item->SetAssociatedTextStyleNo(styleNo);
    item->SetTag(Tag);
    // Still set only when the text begins with a tab. The tab item then takes over the paragraph
    // number and flags worked out for First, which is discarded unused. The rules must not run
    // again here, hence False.
    if (placed) {
      item->ParaNo = placed->ParaNo;
      for (const TLMItemOption option : {TLMItemOption::lmioSameAsPrev, TLMItemOption::lmioBR})
        if (placed->ItemOptions.Contains(option)) item->ItemOptions.Include(option);
      placed.reset();
      AddOwnedItem(TLMRawByteString(), std::move(item), false);
    } else {
      // Text or a tab has gone in before, so -1 with the paragraph rules on continues that
      // paragraph.
      item->ParaNo = -1;
      AddOwnedItem(TLMRawByteString(), std::move(item), true);
    }
    start = tab + unit;
    tab = FindTab(s, Unicode, start);
  }
}

void TCustomLMData::AddNLR(const TLMRawByteString& s, int32_t StyleNo, int32_t ParaNo) {
  AddNLRTag(s, StyleNo, ParaNo, TLMTag());
}

void TCustomLMData::AddNLATag(const TLMAnsiString& s, int32_t StyleNo, int32_t ParaNo,
                              const TLMTag& Tag) {
  // Done before the lookup so that GetActualStyleEx sees the same placeholder NewTextItem will
  // store; otherwise the encoding could be chosen for a different style than the item gets.
  if (StyleNo < 0) StyleNo = MaxInt;
  // The encoding is that of the style the item gets in the paragraph it lands in: text that
  // continues a paragraph converted for another paragraph's style would be unreadable.
  const int32_t actual = GetActualStyleEx(StyleNo, LandingParaNo(*this, ParaNo));
  if (IsUnicodeTextStyle(actual))
    AddNLRTag(AnsiToRawUnicode(GetStyleCodePage(actual), s), StyleNo, ParaNo, Tag);
  else
    AddNLRTag(s, StyleNo, ParaNo, Tag);
}

// The counterpart of AddNLATag for UTF-16 bytes: they pass unchanged to a Unicode style and are
// converted to the style's code page for any other.
void TCustomLMData::AddNLWTagRaw(const TLMRawByteString& s, int32_t StyleNo, int32_t ParaNo,
                                 const TLMTag& Tag) {
  if (StyleNo < 0) StyleNo = MaxInt;
  const int32_t actual = GetActualStyleEx(StyleNo, LandingParaNo(*this, ParaNo));
  if (IsUnicodeTextStyle(actual))
    AddNLRTag(s, StyleNo, ParaNo, Tag);
  else
    AddNLRTag(RawUnicodeToAnsi(GetStyleCodePage(actual), s), StyleNo, ParaNo, Tag);
}

void TCustomLMData::AddNLWTag(const TLMUnicodeString& s, int32_t StyleNo, int32_t ParaNo,
                              const TLMTag& Tag) {
  AddNLWTagRaw(UnicodeStringToRawBytes(s), StyleNo, ParaNo, Tag);
}

void TCustomLMData::AddNLTag(const std::wstring& s, int32_t StyleNo, int32_t ParaNo,
                             const TLMTag& Tag) {
  AddNLWTag(s, StyleNo, ParaNo, Tag);
}

void TCustomLMData::AddNL(const std::wstring& s, int32_t StyleNo, int32_t ParaNo) {
  AddNLWTag(s, StyleNo, ParaNo, TLMTag());
}

void TCustomLMData::AddFmt(const std::wstring& FormatStr, std::initializer_list<TVarRec> Args,
                           int32_t StyleNo, int32_t ParaNo) {
  AddNLTag(Format(FormatStr, Args), StyleNo, ParaNo, TLMTag());
}

// Unlike AddNLRTag, leaves tabs in the text as they are: they become neither spaces nor tab items.
// Text must be in the encoding of the resolved style.
void TCustomLMData::AddRawTextItem(const TLMRawByteString& Text, int32_t StyleNo, int32_t ParaNo,
                                   const TLMTag& Tag) {
  std::unique_ptr<TCustomLMItemInfo> item = NewTextItem(StyleNo, ParaNo, Tag);
  if (IsUnicodeTextStyle(GetActualStyle(item.get())))
    item->ItemOptions.Include(TLMItemOption::lmioUnicode);
  AddOwnedItem(Text, std::move(item), false);
}

void TCustomLMData::AddAnsiTextItem(const TLMAnsiString& Text, int32_t StyleNo, int32_t ParaNo,
                                    const TLMTag& Tag) {
  if (StyleNo < 0) StyleNo = MaxInt;
  // The code page comes from the paragraph the text lands in.
  const int32_t actual = GetActualStyleEx(StyleNo, LandingParaNo(*this, ParaNo));
  if (IsUnicodeTextStyle(actual))
    AddRawTextItem(AnsiToRawUnicode(GetStyleCodePage(actual), Text), StyleNo, ParaNo, Tag);
  else
    AddRawTextItem(Text, StyleNo, ParaNo, Tag);
}

// ---- Item text ----

int32_t TCustomLMData::ItemLength(int32_t ItemNo) {
  const TCustomLMItemInfo* item = GetItem(ItemNo);
  // A non-text item counts as one position, whatever its ItemText holds.
  if (item->StyleNo < 0) return 1;
  return RawTextLength(item->ItemText, item->ItemOptions);
}

int32_t TCustomLMData::GetOffsBeforeItem(int32_t ItemNo) const {
  // Offsets are caret positions. A text item of three characters runs from 1 to 4, and an empty
  // one has only 1; a non-text item has 0 before it and 1 after it.
  return GetItem(ItemNo)->StyleNo < 0 ? 0 : 1;
}

int32_t TCustomLMData::GetOffsAfterItem(int32_t ItemNo) {
  if (GetItem(ItemNo)->StyleNo < 0) return 1;
  return ItemLength(ItemNo) + 1;
}

// Decodes SourceStr as if it were the text of this item, so it may be a fragment but must be in
// the item's format. The Unicode flag is tested before the symbol charset, because only
// single-byte symbol text needs moving into the private use range.
TLMUnicodeString TCustomLMData::GetItemTextExW(int32_t ItemNo, const TLMRawByteString& SourceStr) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  if (item->StyleNo < 0) return RawTextToUnicodeString(SourceStr, false, GetItemCodePage(ItemNo));
  if (IsUnicodeItem(item)) return RawBytesToUnicodeString(SourceStr);
  if (IsSymbolCharset(ItemNo))
    return RawBytesToUnicodeString(AnsiToPrivateUseRawUnicode(SourceStr));
  return RawTextToUnicodeString(SourceStr, false, GetItemCodePage(ItemNo));
}

TLMUnicodeString TCustomLMData::GetItemTextW(int32_t ItemNo) {
  return GetItemTextExW(ItemNo, GetItemTextR(ItemNo));
}

std::wstring TCustomLMData::GetItemText(int32_t ItemNo) { return GetItemTextW(ItemNo); }

std::wstring TCustomLMData::GetItemTextEx(int32_t ItemNo, TLMCodePage /*CodePage*/) {
  return GetItemTextW(ItemNo);
}

TLMAnsiString TCustomLMData::GetItemTextExA(int32_t ItemNo, TLMCodePage CodePage) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  const TLMRawByteString& raw = item->ItemText;
  // Text that is not Unicode comes back byte for byte; CodePage has no effect on it.
  if (item->StyleNo < 0 || !IsUnicodeItem(item)) return raw;
  if (IsSymbolCharset(ItemNo)) {
    // Symbol fonts keep their glyphs at U+F000..U+F0FF: those give their byte back.
    const TLMUnicodeString w = RawBytesToUnicodeString(raw);
    TLMAnsiString result;
    for (wchar_t ch : w) {
      if (ch >= 0xF000 && ch <= 0xF0FF)
        result += static_cast<char>(ch & 0xFF);
      else
        result += RawUnicodeToAnsi(LMSystemAnsiCodePage, UnicodeStringToRawBytes({&ch, 1}));
    }
    // The loop leaves bytes in the system code page, so a requested page needs a second conversion
    // by way of UTF-16. Zero keeps the bytes as collected.
    if (CodePage != 0)
      result = RawUnicodeToAnsi(CodePage, AnsiToRawUnicode(LMSystemAnsiCodePage, result));
    return result;
  }
  return RawUnicodeToAnsi(CodePage, raw);
}

TLMAnsiString TCustomLMData::GetItemTextA(int32_t ItemNo) {
  return GetItemTextExA(ItemNo, GetItemCodePage(ItemNo));
}

TLMRawByteString TCustomLMData::GetTextInItemFormatA(int32_t ItemNo, const TLMAnsiString& s) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  if (item->StyleNo < 0 || !IsUnicodeItem(item)) return s;
  return AnsiToRawUnicode(GetItemCodePage(ItemNo), s);
}

TLMRawByteString TCustomLMData::GetTextInItemFormatW(int32_t ItemNo, const TLMUnicodeString& s) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  const TLMRawByteString raw = UnicodeStringToRawBytes(s);
  // A non-text item takes the ANSI route even if its Unicode flag is set, matching GetItemTextExW,
  // which reads such text through the code page.
  if (item->StyleNo >= 0 && IsUnicodeItem(item)) return raw;
  return RawUnicodeToAnsi(GetItemCodePage(ItemNo), raw);
}

void TCustomLMData::SetItemTextW(int32_t ItemNo, const TLMUnicodeString& s) {
  // The item's flag stays as it is and the string is converted to suit it. ItemTextChanged
  // follows, once the new text is in place.
  FItems->SetItem(ItemNo, GetTextInItemFormatW(ItemNo, s));
  ItemTextChanged(ItemNo);
}

void TCustomLMData::SetItemText(int32_t ItemNo, const std::wstring& s) { SetItemTextW(ItemNo, s); }

void TCustomLMData::SetItemTextA(int32_t ItemNo, const TLMAnsiString& s) {
  FItems->SetItem(ItemNo, GetTextInItemFormatA(ItemNo, s));
  ItemTextChanged(ItemNo);
}

TLMRawByteString TCustomLMData::ReplaceTabs(const TLMRawByteString& s, int32_t StyleNo,
                                            bool UnicodeDef) {
  // Without a style sheet a tab becomes 8 spaces and UnicodeDef tells the encoding. With a sheet
  // both come from it, and UnicodeDef is ignored.
  int spaces = 8;
  bool unicode = UnicodeDef;
  if (TLMStyle* style = GetLMStyle()) {
    spaces = style->GetSpacesInTab();
    unicode = IsUnicodeTextStyle(StyleNo);
  }
  // A sheet that gives a tab no spaces keeps it: replacing it by nothing would lose it.
  if (spaces <= 0) return s;
  return unicode ? ReplaceTabsRawUnicode(s, spaces) : ReplaceTabsA(s, spaces);
}

// ---- Code pages ----

bool TCustomLMData::TabItemsExist() {
  // Probes by creating a tab item, which is destroyed at the end of the expression.
  // AddTextKeepingTabs relies on this before it uses a created tab item without a null check.
  return CreateItemByStyleNo(TLMTabItemInfo::TabStyleNo, this) != nullptr;
}

bool TCustomLMData::KeepsTabs() {
  TLMStyle* style = GetLMStyle();
  // Without a sheet the answer is False, in line with ReplaceTabs, which then falls back to 8
  // spaces.
  return style && style->GetSpacesInTab() <= 0;
}

TLMCodePage TCustomLMData::GetDefaultCodePage() {
  TLMStyle* style = GetLMStyle();
  return style ? style->GetDefCodePage() : 0;
}

TLMCodePage TCustomLMData::GetStyleCodePage(int32_t StyleNo) {
  TLMStyle* style = GetLMStyle();
  if (!style) return 0;
  if (StyleNo < 0) return style->GetDefCodePage();
  const TFontCharset charset = style->GetTextStyles().Items(StyleNo)->GetCharset();
  // DEFAULT_CHARSET names no particular code page, so the sheet's default stands in.
  if (charset == DEFAULT_CHARSET) return style->GetDefCodePage();
  return CharsetToCodePage(charset);
}

TLMCodePage TCustomLMData::GetItemCodePage(int32_t ItemNo) {
  return GetItemCodePage2(GetItem(ItemNo));
}

// Takes the item rather than its number, so that AddItem can ask before the item is in the list.
TLMCodePage TCustomLMData::GetItemCodePage2(TCustomLMItemInfo* Item) {
  const int32_t actual = GetActualStyle(Item);
  if (actual < 0) return GetDefaultCodePage();
  return GetStyleCodePage(actual);
}

bool TCustomLMData::IsSymbolCharset(int32_t ItemNo) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  if (item->StyleNo < 0) return false;
  const int32_t actual = GetActualStyle(item);
  TLMStyle* style = GetLMStyle();
  return style && actual >= 0 && style->GetTextStyles().Items(actual)->IsSymbolCharset();
}

// ---- Deleting and clearing ----

void TCustomLMData::FreeItem(int32_t ItemNo, bool Clearing) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  // An entry whose item was already freed holds null and is skipped.
  if (!item) return;
  TLMRawByteString text = item->ItemText;
  // Both notifications run while the item is whole and still stands at ItemNo, so handlers can
  // look it up by number.
  ItemAction(lmiaDestroying, item, text, this);
  ControlAction(this, lmcaDestroy, ItemNo, item);
  // The entry stays (the caller removes it) but no longer points at a freed item.
  FItems->SetObject(ItemNo, nullptr);
  DestroyItem(item, Clearing);
}

void TCustomLMData::DestroyItem(TCustomLMItemInfo* Item, bool Clearing) {
  if (!Item) return;
  // Ownership is taken first, so the item is freed on leaving the method, after the steps below
  // have used it, even if one of them throws.
  std::unique_ptr<TCustomLMItemInfo> doomed(Item);
  DoOnDeleteSpecialItem(Item, Clearing);
  FreeItemCheckpoint(Item);
  // The cache must never name a freed item.
  if (auto* picture = ClassCast<TLMNonTextItemInfo>(Item); picture && picture->HasThumbnail())
    if (TLMThumbnailCache* cache = GetThumbnailCache()) cache->RemoveThumbnail(picture);
}

void TCustomLMData::DeleteItems(int32_t FirstItemNo, int32_t Count) {
  const int32_t count = GetItemCount();
  if (GetItemsShared() || FirstItemNo >= count || Count <= 0) return;
  // Added in 64 bits, so a huge Count meaning "to the end" cannot overflow. With 10 items, first 8
  // and Count 5, Count becomes 2.
  if (static_cast<int64_t>(FirstItemNo) + Count > count) Count = count - FirstItemNo;
  // Two passes: freeing leaves the entries in place, so item numbers hold steady for the handlers.
  // The second pass deletes at the same index each time because the rest of the list moves down.
  for (int32_t i = FirstItemNo; i < FirstItemNo + Count; ++i) FreeItem(i, false);
  for (int32_t i = 0; i < Count; ++i) FItems->Delete(FirstItemNo);
}

// Deletes from the first checkpoint of that name up to the item before the next named one; unnamed
// checkpoints do not end a section. With "a" at item 2, an unnamed one at 5 and "b" at 9, deleting
// "a" removes items 2 to 8.
void TCustomLMData::DeleteSection(const std::wstring& CpName) {
  if (GetItemsShared()) return;
  TLMCPInfo* cp = FirstCP;
  while (cp && cp->Name != CpName) cp = cp->Next;
  if (!cp) return;
  const int32_t first = GetItemNo(cp->ItemInfo);
  if (first < 0) return;
  TLMCPInfo* next = cp->Next;
  while (next && next->Name.empty()) next = next->Next;
  const int32_t last = next ? GetItemNo(next->ItemInfo) - 1 : GetItemCount() - 1;
  DeleteItems(first, last - first + 1);
}

void TCustomLMData::Clear() {
  // Remembered so that a Clear nested in another one does not switch the flag off while the outer
  // call is still working.
  const bool wasClearing = State.Contains(lmstClearing);
  State.Include(lmstClearing);
  State.Exclude(lmstFirstParaAborted);
  State.Exclude(lmstLastParaAborted);
  FFirstParaListNo = -1;
  FFirstParaLevel = -1;
  // An empty list keeps its room (a document drained, to be filled again).
  if (!GetItemsShared() && GetItemCount() > 0) {
    // The count stays constant during the loop, because FreeItem only empties entries;
    // FItems->Clear then drops them together.
    for (int32_t i = 0; i < GetItemCount(); ++i) FreeItem(i, true);
    FItems->Clear();
  }
  // The waiting checkpoint was counted when it was made but never linked, so the count goes down
  // and the links are left alone.
  FreeCheckpoint(NotAddedCP, false, true);
  FirstCP = nullptr;
  LastCP = nullptr;
  if (TStringList* props = GetDocProperties()) props->Clear();
  if (!wasClearing) State.Exclude(lmstClearing);
}

}  // namespace lectara
