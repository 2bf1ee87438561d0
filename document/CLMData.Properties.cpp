// Reading and changing one item by its index: tags, paragraph flags, extra properties, and
// the text style an item is really drawn in (paragraph default and style templates).
#include "document/CLMData.h"

#include <limits>

#include "document/LMItem.Picture.h"
#include "document/LMItemSides.h"
#include "document/LMSeqItem.h"
#include "foundation/LMStr.h"
#include "styles/LMStyle.Templates.h"

namespace lectara {

namespace {

// Gives access to single items by index and works out which text style an item is drawn in. Most
// setters change the item directly, while the extra property setters also refresh what depends on
// the value, such as picture limits, animation and sequence numbers. Style queries go through
// ResolveStyle, which replaces the MaxInt marker by the paragraph's default and then adapts the
// style to the paragraph's template. That last step can add a text style to the shared style sheet
// and change the item's stored style number, so even a query such as GetItemStyle may modify the
// document.
constexpr int32_t MaxInt = std::numeric_limits<int32_t>::max();

}  // namespace

void TCustomLMData::CheckItemClass(int32_t ItemNo, TClass RequiredClass) const {
  // Callers cast the item with static_cast after this check, so it has to raise an error for a
  // missing item as well as for one of the wrong class.
  const TCustomLMItemInfo* item = GetItem(ItemNo);
  if (!item || !item->InheritsFrom(RequiredClass)) RaiseLMError(TLMMessage::ItemInfoKind);
}

void TCustomLMData::CheckItemIndex(int32_t Index) const {
  if (Index < 0 || Index >= GetItemCount()) RaiseLMError(TLMMessage::ItemIndexOutOfBounds);
}

void TCustomLMData::SetItemTag(int32_t ItemNo, const TLMTag& ATag) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  if (!AreTagsEqual(item->GetTag(), ATag)) item->SetTag(ATag);
}

TLMTag TCustomLMData::GetItemTag(int32_t ItemNo) const { return GetItem(ItemNo)->GetTag(); }

int32_t TCustomLMData::GetItemStyle(int32_t ItemNo) { return GetActualStyle(GetItem(ItemNo)); }

int32_t TCustomLMData::GetItemPara(int32_t ItemNo) const { return GetItem(ItemNo)->ParaNo; }

// This is also true for an item placed after a line break inside a paragraph; IsParaStart is the
// stricter test that rules out lmioBR.
bool TCustomLMData::IsFromNewLine(int32_t ItemNo) const {
  return !GetItem(ItemNo)->ItemOptions.Contains(TLMItemOption::lmioSameAsPrev);
}

bool TCustomLMData::IsParaStart(int32_t ItemNo) const {
  const TLMItemOptions options = GetItem(ItemNo)->ItemOptions;
  return !options.Contains(TLMItemOption::lmioSameAsPrev) &&
         !options.Contains(TLMItemOption::lmioBR);
}

int32_t TCustomLMData::FindControlItemNo(TControl* Control) const {
  for (int32_t i = 0; i < GetItemCount(); ++i)
    if (GetItem(i)->OwnsControl(Control)) return i;
  return -1;
}

bool TCustomLMData::RemoveCheckpoint(int32_t ItemNo) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  // The answer has to be taken before the checkpoint is freed, as it tells whether there was one
  // to remove.
  const bool had = item->GetCheckpoint() != nullptr;
  FreeItemCheckpoint(item);
  return had;
}

void TCustomLMData::SetCheckpointInfo(int32_t ItemNo, const TLMTag& ATag, const std::wstring& AName,
                                      bool ARaiseEvent) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  // An existing checkpoint is updated in place, so pointers to it stay valid; a new one is
  // inserted only when the item has none.
  if (TLMCPInfo* cp = item->GetCheckpoint()) {
    cp->Tag = ATag;
    cp->Name = AName;
    cp->RaiseEvent = ARaiseEvent;
  } else {
    InsertCheckpoint(ItemNo, ATag, AName, ARaiseEvent);
  }
}

void TCustomLMData::SetGrouped(int32_t ItemNo, bool Grouped) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  if (Grouped)
    item->ItemOptions.Include(TLMItemOption::lmioGroupWithNext);
  else
    item->ItemOptions.Exclude(TLMItemOption::lmioGroupWithNext);
}

bool TCustomLMData::GetPageBreaksBeforeItems(int32_t Index) const {
  CheckItemIndex(Index);
  return GetItem(Index)->GetPageBreakBefore();
}

void TCustomLMData::SetPageBreaksBeforeItems(int32_t Index, bool Value) {
  CheckItemIndex(Index);
  // A list marker starts its paragraph, so the break goes on the marker.
  if (Index > 0 && GetActualStyle(GetItem(Index - 1)) == -11) --Index;
  // Index may have moved back by one here: for a marker at 6 and text at 7, a request for 7 sets
  // the break on 6.
  GetItem(Index)->SetPageBreakBefore(Value);
}

bool TCustomLMData::GetClearLeft(int32_t Index) const {
  CheckItemIndex(Index);
  return GetItem(Index)->GetClearLeft();
}

bool TCustomLMData::GetClearRight(int32_t Index) const {
  CheckItemIndex(Index);
  return GetItem(Index)->GetClearRight();
}

void TCustomLMData::SetClearLeft(int32_t Index, bool Value) {
  CheckItemIndex(Index);
  GetItem(Index)->SetClearLeft(Value);
}

void TCustomLMData::SetClearRight(int32_t Index, bool Value) {
  CheckItemIndex(Index);
  GetItem(Index)->SetClearRight(Value);
}

// ---- Extra properties ----

bool TCustomLMData::GetItemExtraIntProperty(int32_t ItemNo, TLMExtraItemProperty Prop,
                                            int32_t& Value) {
  return GetItem(ItemNo)->GetExtraIntProperty(Prop, Value);
}

bool TCustomLMData::SetItemExtraIntProperty(int32_t ItemNo, TLMExtraItemProperty Prop,
                                            int32_t Value) {
  // Going through the Ex variant gives named properties the same follow-up work on pictures,
  // animators and sequences.
  return SetItemExtraIntPropertyEx(ItemNo, Prop, Value);
}

bool TCustomLMData::GetItemExtraIntPropertyEx(int32_t ItemNo, int32_t Prop, int32_t& Value) {
  return GetItem(ItemNo)->GetExtraIntPropertyEx(Prop, Value);
}

bool TCustomLMData::SetItemExtraIntPropertyEx(int32_t ItemNo, int32_t Prop, int32_t Value) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  const bool accepted = item->SetExtraIntPropertyEx(Prop, Value);
  // A picture's sides get the limits in this document's units, as when read from a file.
  if (auto* picture = dynamic_cast<TLMGraphicItemInfo*>(item);
      picture && (Prop == lmepImageWidth || Prop == lmepImageHeight))
    ClampPictureSides(*picture, GetLMStyle());
  // A width or height refreshes the animator even if the item did not accept the value, whereas
  // the animation interval does so only when accepted.
  if (Prop == lmepImageWidth || Prop == lmepImageHeight ||
      (Prop == lmepAnimationInterval && accepted))
    item->UpdateAnimator(this);
  // For sequence items, 300 and 301 affect the counters of later items too, so the list is
  // recalculated from this one on; 302 changes just this item's own display string.
  if (auto* seq = dynamic_cast<TLMSeqItemInfo*>(item)) {
    if (Prop == 300 || Prop == 301)
      RenumberSequenceFrom(seq);
    else if (Prop == 302)
      seq->CalcDisplayString(GetSeqList(false));
  }
  return accepted;
}

void TCustomLMData::RenumberSequenceFrom(TLMSeqItemInfo* Item) {
  // The false argument asks for the list without insisting on one, so a null result has to be
  // handled: there is then nothing to renumber.
  TLMSeqList* list = GetSeqList(false);
  if (!list) return;
  const int32_t index = Item->GetIndexInList(list);
  // A negative index means the item is not in the list. Otherwise counting restarts at this item,
  // and the entries before it keep their values.
  if (index >= 0) list->RecalcCounters(index, GetLMStyle(), true);
}

bool TCustomLMData::GetItemExtraStrProperty(int32_t ItemNo, TLMExtraItemStrProperty Prop,
                                            std::wstring& Value) {
  return GetItem(ItemNo)->GetExtraStrProperty(Prop, Value);
}

bool TCustomLMData::SetItemExtraStrProperty(int32_t ItemNo, TLMExtraItemStrProperty Prop,
                                            const std::wstring& Value) {
  return GetItem(ItemNo)->SetExtraStrProperty(Prop, Value);
}

bool TCustomLMData::GetItemExtraStrPropertyEx(int32_t ItemNo, int32_t Prop, std::wstring& Value) {
  return GetItem(ItemNo)->GetExtraStrPropertyEx(Prop, Value);
}

bool TCustomLMData::SetItemExtraStrPropertyEx(int32_t ItemNo, int32_t Prop,
                                              const std::wstring& Value) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  const bool accepted = item->SetExtraStrPropertyEx(Prop, Value);
  // The string properties use their own numbering: here 300 renumbers from this item on and 301
  // rebuilds only its display string, unlike the integer properties of the same numbers.
  if (auto* seq = dynamic_cast<TLMSeqItemInfo*>(item)) {
    if (Prop == 300)
      RenumberSequenceFrom(seq);
    else if (Prop == 301)
      seq->CalcDisplayString(GetSeqList(false));
  }
  return accepted;
}

// ---- Actual styles ----

int32_t TCustomLMData::ParaDefaultTextStyle(int32_t ParaNo) {
  TLMStyle* style = GetLMStyle();
  if (!style) return 0;
  const int32_t def = style->GetParaStyles().Items(ParaNo)->GetDefStyleNo();
  // A negative default means the paragraph style names no text style, and style 0 stands in for
  // it.
  return def >= 0 ? def : 0;
}

int32_t TCustomLMData::ResolveStyle(int32_t StyleNo, int32_t ParaNo) {
  // MaxInt has to be replaced first, because the template step uses StyleNo as an index into the
  // text styles. Negative numbers belong to non-text items and pass through unchanged.
  if (StyleNo == MaxInt) StyleNo = ParaDefaultTextStyle(ParaNo);
  if (StyleNo >= 0) StyleNo = GetStyleFromStyleTemplate(StyleNo, ParaNo);
  return StyleNo;
}

int32_t TCustomLMData::GetActualStyle(TCustomLMItemInfo* Item) {
  const int32_t own = Item->StyleNo;
  if (own < 0) return own;
  const int32_t actual = ResolveStyle(own, Item->ParaNo);
  // An adapted style is handed over for storing in the item, so later calls can start from it. An
  // item holding MaxInt is left alone; storing a number there would cut its link to the
  // paragraph's default.
  if (actual != own && own != MaxInt) ModifyStyleNoByTemplate(Item, actual);
  return actual;
}

int32_t TCustomLMData::GetActualTextStyle(TCustomLMItemInfo* Item) {
  // A non-text item may still carry a text style for its own drawing, as a tab does. If it has
  // none, the negative number is returned as it is.
  const int32_t own = Item->StyleNo < 0 ? Item->GetAssociatedTextStyleNo() : Item->StyleNo;
  if (own < 0) return own;
  const int32_t actual = ResolveStyle(own, Item->ParaNo);
  if (actual != own && own != MaxInt) ModifyStyleNoByTemplate(Item, actual);
  return actual;
}

int32_t TCustomLMData::GetActualStyleEx(int32_t StyleNo, int32_t ParaNo) {
  if (StyleNo < 0) return StyleNo;
  return ResolveStyle(StyleNo, ParaNo);
}

int32_t TCustomLMData::GetStyleFromStyleTemplate(int32_t StyleNo, int32_t ParaNo) {
  if (!UseStyleTemplates()) return StyleNo;
  // While this state is set on the root document, styles are used unadapted, which also keeps new
  // ones from being added to the sheet.
  if (GetAbsoluteRootData()->State.Contains(lmstNoStyleTemplateAdustment)) return StyleNo;
  if (ParaNo < 0) return StyleNo;
  TLMStyle* style = GetLMStyle();
  if (!style) return StyleNo;
  TFontInfo* textStyle = style->GetTextStyles().Items(StyleNo);
  const TLMStyleTemplateId paraTemplate =
      style->GetParaStyles().Items(ParaNo)->GetStyleTemplateId();
  // The style fits if it was made for this paragraph template and does not name the same template
  // as its own. For paragraph template 5, a style with own template 7 and paragraph template 5 is
  // returned as is; one with 5 for both goes on to be adapted.
  if (textStyle->GetParaStyleTemplateId() == paraTemplate &&
      !(textStyle->GetStyleTemplateId() > 0 &&
        textStyle->GetStyleTemplateId() == textStyle->GetParaStyleTemplateId()))
    return StyleNo;
  // A free-standing copy, adapted to the paragraph's template and then found or added.
  std::unique_ptr<TCollectionItem> made(style->GetTextStyleClass()->NewItem(nullptr));
  auto* copy = dynamic_cast<TFontInfo*>(made.get());
  if (!copy) return StyleNo;
  copy->Assign(textStyle);
  TLMStyleTemplateCollection& templates = style->GetStyleTemplates();
  // This call needs the templates the copy still refers to, so it must come before the paragraph
  // template id is replaced.
  TLMStyleTemplate::UpdateModifiedTextStyleProperties(
      templates.FindItemById(copy->GetStyleTemplateId()), *copy,
      templates.FindItemById(copy->GetParaStyleTemplateId()));
  copy->SetParaStyleTemplateId(paraTemplate);
  // A template must not count as both the text's and the paragraph's own, so the text one is
  // dropped. With 5 for both, the copy ends up with -1 and 5.
  if (copy->GetStyleTemplateId() == paraTemplate) copy->SetStyleTemplateId(-1);
  TLMStyleTemplate::ApplyToTextStyle(templates.FindItemById(copy->GetStyleTemplateId()), *copy,
                                     templates.FindItemById(copy->GetParaStyleTemplateId()));
  return GetOrAddTextStyle(*copy);
}

int32_t TCustomLMData::GetOrAddTextStyle(const TFontInfo& TextStyle) {
  TLMStyle* style = GetLMStyle();
  if (!style) return -1;
  TFontInfos& styles = style->GetTextStyles();
  const int32_t countBefore = styles.Count();
  const int32_t index = style->FindTextStyle(TextStyle);
  // FindTextStyle appends the style when no equal one exists, so an index equal to the old count
  // marks a new entry. With 4 styles before, a result of 4 is new and 2 is a reused one;
  // AfterAddStyle is called just for the new one.
  if (index == countBefore) AfterAddStyle(styles.Items(index));
  return index;
}

void TCustomLMData::GetTextInfo(int32_t ItemNo, std::wstring& AText, TLMTag& ATag) {
  // Items that are not text raise an error before either output is written.
  if (GetActualStyle(GetItem(ItemNo)) < 0) RaiseLMError(TLMMessage::ItemInfoKind);
  ATag = GetItem(ItemNo)->GetTag();
  AText = GetItemTextW(ItemNo);
}

int32_t TCustomLMData::GetFirstTextStyleNo(bool OnlyWithEmptyTags) {
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    TCustomLMItemInfo* item = GetItem(i);
    const int32_t actual = GetActualStyle(item);
    // Items are checked in document order, and non-text ones are skipped by their negative style.
    // If nothing matches, the result is 0, which cannot be told apart from a real match on style
    // 0.
    if (actual >= 0 && (!OnlyWithEmptyTags || item->GetTag().empty())) return actual;
  }
  return 0;
}

int32_t TCustomLMData::GetFirstParaStyleNo() const {
  return GetItemCount() > 0 ? GetItem(0)->ParaNo : 0;
}

}  // namespace lectara
