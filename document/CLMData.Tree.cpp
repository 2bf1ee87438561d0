// The document's place in the tree of documents (parents, roots, sub-documents), merging of
// adjacent items, RTF reading entry points, hidden items, paragraph navigation, bidirectional
// modes, rotation, enumeration and the comparison of positions.
#include "document/CLMData.Tree.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "document/LMItem.NonText.h"
#include "document/LMRootData.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.Clusters.h"
#include "foundation/LMUni.h"
#include "platform/Beep.h"
#include "platform/ClassCast.h"
#include "platform/SysUtils.Paths.h"
#include "platform/Win32.h"

namespace lectara {

namespace {

// Two rules hang on this number: CanConcateItems keeps an empty text that directly follows a
// marker, and IsHiddenItem hides a marker that has nothing visible after it on its line.
constexpr int32_t MarkerStyleNo = -11;

// GetParentInfo hands out its location as a raw pointer that the caller must free, so it is
// wrapped here at once. parentItemNo is overwritten with the number of the item that holds data,
// or -1 where the base GetParentInfo answers.
std::unique_ptr<TLMStoreSubLMData> TakeParentInfo(TCustomLMData& data, int32_t& parentItemNo) {
  TLMStoreSubLMData* location = nullptr;
  data.GetParentInfo(parentItemNo, location);
  return std::unique_ptr<TLMStoreSubLMData>(location);
}

// A StyleNo of 0 or more marks a text item. Without that test a non-text item whose ItemText is
// empty would count as empty text, and ConcateItems would destroy it.
bool IsEmptyTextItem(const TCustomLMItemInfo* item) {
  return item->StyleNo >= 0 && item->ItemText.empty();
}

int32_t RotationDegrees(TLMDocRotation rotation) {
  switch (rotation) {
    case lmrot90:
      return 90;
    case lmrot180:
      return 180;
    case lmrot270:
      return 270;
    default:
      return 0;
  }
}

void SimpleConcateIn(TCustomLMData& data, int32_t first, int32_t last, int32_t depth);

void SimpleConcateSubDocsIn(TCustomLMData& data, int32_t itemNo, int32_t depth) {
  // depth is 0 in the document where the merge started and grows by one per level, so documents 64
  // levels down are still merged and whatever lies below them stays as it is.
  if (depth >= LMMaxSubDocNesting) return;
  ForEachSubDocument(*data.GetItem(itemNo), false, [depth](TCustomLMData& sub) {
    SimpleConcateIn(sub, 0, sub.GetItemCount() - 1, depth + 1);
    return true;
  });
}

void SimpleConcateIn(TCustomLMData& data, int32_t first, int32_t last, int32_t depth) {
  // Callers may pass a range that sticks out, such as the first = -1 that LoadRTF gives for a
  // document that was empty; it is cut to the items there are.
  if (first < 0) first = 0;
  if (last > data.GetItemCount() - 1) last = data.GetItemCount() - 1;
  // The walk runs backwards because a merge deletes an item, and then only indexes already visited
  // shift. With mergeable texts "a", "b", "c", i = 2 leaves "bc" at 1, and i = 1 then joins it
  // into "abc" at 0.
  for (int32_t i = last; i > first; --i) {
    SimpleConcateSubDocsIn(data, i, depth);
    TCustomLMItemInfo* item1 = data.GetItem(i - 1);
    TCustomLMItemInfo* item2 = data.GetItem(i);
    if (data.CanConcateItems(i - 1, item1, item2, false, true))
      data.ConcateItems(i - 1, item1, item2);
  }
  // The loop stops above first, so the sub-documents of that item are done here. The test keeps an
  // empty document, where last is -1, from being asked for an item it does not have.
  if (first <= last) SimpleConcateSubDocsIn(data, first, depth);
}

// An item is reported first, then the items of its sub-documents, then the next item. One template
// serves EnumItems and EnumItemsW, which differ in the types of the callback and of userData2.
// userData1 is the same variable on every level, so a callback can count across the tree.
template <class Proc, class Str>
bool EnumItemsIn(TCustomLMData& data, const Proc& proc, int32_t& userData1, const Str& userData2,
                 int32_t depth) {
  bool continueEnum = true;
  for (int32_t i = 0; i < data.GetItemCount(); ++i) {
    proc(&data, i, userData1, userData2, continueEnum);
    if (!continueEnum) return false;
    if (depth >= LMMaxSubDocNesting) continue;
    const bool completed = ForEachSubDocument(*data.GetItem(i), false, [&](TCustomLMData& sub) {
      return EnumItemsIn(*sub.GetLMData(), proc, userData1, userData2, depth + 1);
    });
    if (!completed) return false;
  }
  return continueEnum;
}

// Whether the item's own look hides it, without the marker rule.
bool IsHiddenByItself(TCustomLMData& data, TCustomLMItemInfo* item) {
  if (item->StyleNo >= 0) {
    TFontInfo* style = TextStyleOrNull(data.GetLMStyle(), data.GetActualStyle(item));
    return style && style->GetOptions().Contains(lmteoHidden);
  }
  // Asked of every item of every pass: the class reference answers where a dynamic_cast
  // compares type names.
  auto* nonText = ClassCast<TLMNonTextItemInfo>(item);
  return nonText && nonText->Hidden;
}

}  // namespace

// ---- Helpers shared by the tree's walkers ----

bool ForEachSubDocument(TCustomLMItemInfo& Item, bool Backwards,
                        const std::function<bool(TCustomLMData& SubData)>& Visit) {
  // This is the cursor of the walk: GetSubLMData gets it by reference on every step and goes on
  // from what the step before left in it. It is freed at the end, also when Visit stops the walk
  // early.
  std::unique_ptr<TLMStoreSubLMData> position;
  TPersistent* sub = Item.GetSubLMData(position, Backwards ? lmdLast : lmdFirst);
  while (sub) {
    if (auto* data = ClassCast<TCustomLMData>(sub); data && !Visit(*data)) return false;
    sub = Item.GetSubLMData(position, Backwards ? lmdPrev : lmdNext);
  }
  return true;
}

bool ForEachHeldDocument(TCustomLMItemInfo& Item,
                         const std::function<bool(TCustomLMData& Data)>& Visit) {
  if (!ForEachSubDocument(Item, false, Visit)) return false;
  auto* text = ClassCast<TCustomLMData>(Item.GetTextDocument());
  return !text || Visit(*text);
}

TFontInfo* TextStyleOrNull(TLMStyle* LMStyle, int32_t StyleNo) {
  if (!LMStyle || StyleNo < 0 || StyleNo >= LMStyle->GetTextStyles().Count()) return nullptr;
  return LMStyle->GetTextStyles().Items(StyleNo);
}

TParaInfo* ParaStyleOrNull(TLMStyle* LMStyle, int32_t ParaNo) {
  if (!LMStyle || ParaNo < 0 || ParaNo >= LMStyle->GetParaStyles().Count()) return nullptr;
  return LMStyle->GetParaStyles().Items(ParaNo);
}

// ---- Tree ----

int32_t TCustomLMData::GetAbsoluteRootItemNo(int32_t ItemNo) {
  TCustomLMData* data = this;
  // Each level replaces ItemNo with the number of the parent's item that holds the document. For
  // item 4 of a cell inside item 7 of the root the answer is 7; without a parent ItemNo comes back
  // unchanged. The bound ends the climb even if the parents form a ring.
  for (int32_t level = 0; level < LMMaxSubDocNesting; ++level) {
    TCustomLMData* parent = data->GetAbsoluteParentData();
    if (!parent) break;
    TakeParentInfo(*data, ItemNo);
    data = parent;
  }
  return ItemNo;
}

TCustomLMData* TCustomLMData::GetTopLevelChosenLMData() {
  TCustomLMData* data = this;
  for (int32_t level = 0; level < LMMaxSubDocNesting; ++level) {
    TCustomLMData* chosen = data->GetChosenLMData();
    if (!chosen) break;
    data = chosen;
  }
  return data;
}

void TCustomLMData::Beep() {
  if (TLMStyle* style = GetLMStyle(); style && style->GetUseSound()) SystemBeep();
}

// ---- Notifying items ----

void TCustomLMData::Inserting(TCustomLMData* LMData, bool Safe) {
  // Each item is handed the text it holds, which it may change in place: no copy per item.
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    TCustomLMItemInfo* item = GetItem(i);
    item->Inserting(LMData, item->ItemText, Safe);
  }
}

void TCustomLMData::SetParagraphStyleToAll(int32_t ParaNo) {
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    TCustomLMItemInfo* item = GetItem(i);
    // Items whose actual style is -1 keep their paragraph number. ParaNo is stored without a range
    // check.
    if (GetActualStyle(item) != -1) item->ParaNo = ParaNo;
  }
}

// ---- Merging ----

bool TCustomLMData::CanConcateItems(int32_t /*ItemNo*/, TCustomLMItemInfo* Item1,
                                    TCustomLMItemInfo* Item2, bool IgnoreParaBoundary,
                                    bool AllowNonText) {
  if (!Item1 || !Item2) return false;
  if (!AllowNonText && (Item1->StyleNo < 0 || Item2->StyleNo < 0)) return false;
  const bool sameLine = IgnoreParaBoundary || Item2->GetSameAsPrev();
  const bool empty1 = IsEmptyTextItem(Item1);
  // After a marker an empty text does not count as empty here, so the test for non-text items
  // further down refuses the pair and the text stays behind its marker.
  const bool empty2 = IsEmptyTextItem(Item2) && Item1->StyleNo != MarkerStyleNo;
  if ((empty1 || empty2) && sameLine) {
    // The merge destroys the empty item: an empty Item2 with its checkpoint, or an empty
    // Item1 whose checkpoint moves to Item2 only when Item2 has none. An anchor must never
    // go with the item it sits on.
    if (IsEmptyTextItem(Item2)) return Item2->GetCheckpoint() == nullptr;
    return !(Item1->GetCheckpoint() && Item2->GetCheckpoint());
  }
  if (Item1->StyleNo < 0 || Item2->StyleNo < 0) return false;
  if (Item1->StyleNo != Item2->StyleNo || !sameLine) return false;
  // Raw texts are joined byte for byte, so both must be in the same encoding.
  if (Item1->ItemOptions.Contains(TLMItemOption::lmioUnicode) !=
      Item2->ItemOptions.Contains(TLMItemOption::lmioUnicode))
    return false;
  TLMStyle* style = GetLMStyle();
  TFontInfo* style1 = TextStyleOrNull(style, GetActualStyle(Item1));
  TFontInfo* style2 = TextStyleOrNull(style, GetActualStyle(Item2));
  // With a style sheet, both texts need a style from it, since encoding and protection are read
  // from the styles. Without a sheet those checks fall away.
  if (style && (!style1 || !style2)) return false;
  if (style1 && style2 && style1->GetUnicode() != style2->GetUnicode()) return false;
  // The merge destroys Item2, so its hint and tag must equal those of Item1 and it may hold no
  // checkpoint. A checkpoint on Item1 is no obstacle, because Item1 stays.
  if (Item1->GetHint() != Item2->GetHint() || Item1->GetTag() != Item2->GetTag() || Item2->GetCheckpoint()) return false;
  if (Item1->ItemText.empty() || Item2->ItemText.empty()) return true;
  if (!style1) return true;
  const TLMProtectOptions protection = style1->GetProtection();
  return !protection.Contains(lmprModifyProtect) && !protection.Contains(lmprConcateProtect);
}

// Joins the items at ItemNo and ItemNo + 1, a pair that CanConcateItems must have accepted, for
// nothing is checked again here. Whichever branch runs, one item is left and it stands at ItemNo.
// The other one is taken out of the list before it is destroyed.
void TCustomLMData::ConcateItems(int32_t ItemNo, TCustomLMItemInfo* Item1,
                                 TCustomLMItemInfo* Item2) {
  if (IsEmptyTextItem(Item2)) {
    FItems->Delete(ItemNo + 1);
    DestroyItem(Item2, false);
    return;
  }
  if (IsEmptyTextItem(Item1)) {
    Item2->AssignParaProperties(*Item1);
    if (!Item2->GetCheckpoint() && Item1->GetCheckpoint()) {
      // Neighbours in the list, so the chain keeps its order; only the item changes.
      TLMCPInfo* cp = Item1->GetCheckpoint();
      // The checkpoint is unhooked from Item1 first, so that destroying Item1 below cannot take it
      // along; then both directions of the link are set to Item2.
      Item1->SetCheckpoint(nullptr);
      cp->ItemInfo = Item2;
      Item2->SetCheckpoint(cp);
    }
    FItems->Delete(ItemNo);
    DestroyItem(Item1, false);
    return;
  }
  FItems->SetItem(ItemNo, GetItemTextR(ItemNo) + GetItemTextR(ItemNo + 1));
  FItems->Delete(ItemNo + 1);
  DestroyItem(Item2, false);
}

void TCustomLMData::SimpleConcate(int32_t First, int32_t Last) {
  SimpleConcateIn(*this, First, Last, 0);
}

void TCustomLMData::MassSimpleConcateAll() { SimpleConcate(0, GetItemCount() - 1); }

void TCustomLMData::SimpleConcateSubDocs(int32_t ItemNo) {
  SimpleConcateSubDocsIn(*this, ItemNo, 0);
}

// ---- Reading RTF ----

TLMRTFErrorCode TCustomLMData::LoadRTF(const std::wstring& FileName) {
  TLMRTFReaderProperties* properties = GetRTFReadProperties();
  if (!properties) return rtf_ec_Assertion;
  const int32_t oldCount = GetItemCount();
  // The file's folder is the base of its relative links for this read only: the base path the
  // application set serves its other reads again afterwards.
  const std::wstring oldBasePath = properties->FBasePath;
  properties->FBasePath = ExtractFilePath(FileName);
  TLMRTFErrorCode result;
  // The base path must be put back when the reader raises too, since the properties outlive this
  // call.
  try {
    result = properties->ReadFromFile(FileName, this, false);
  } catch (...) {
    properties->FBasePath = oldBasePath;
    throw;
  }
  properties->FBasePath = oldBasePath;
  // The range starts one item before the new ones, so that the last old item can merge with the
  // first one read: with 5 old items it begins at 4. The merge also runs when the result is an
  // error code, over whatever was read.
  SimpleConcate(oldCount - 1, GetItemCount() - 1);
  return result;
}

TLMRTFErrorCode TCustomLMData::LoadRTFFromStream(TStream& Stream) {
  TLMRTFReaderProperties* properties = GetRTFReadProperties();
  if (!properties) return rtf_ec_Assertion;
  const int32_t oldCount = GetItemCount();
  const TLMRTFErrorCode result = properties->ReadFromStream(Stream, this, false);
  SimpleConcate(oldCount - 1, GetItemCount() - 1);
  return result;
}

// ---- Hidden items, paragraphs ----

bool TCustomLMData::IsHiddenItem(int32_t ItemNo) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  if (IsHiddenByItself(*this, item)) return true;
  if (item->StyleNo != MarkerStyleNo) return false;
  // A marker shows only when something visible follows it on its line.
  for (int32_t i = ItemNo + 1; i < GetItemCount() && GetItem(i)->GetSameAsPrev(); ++i)
    if (!IsHiddenByItself(*this, GetItem(i))) return false;
  return true;
}

bool TCustomLMData::IsHiddenParaEnd(int32_t FirstItemNo) {
  int32_t first = 0;
  int32_t last = 0;
  ExpandToPara(FirstItemNo, FirstItemNo, first, last);
  return IsHiddenItem(last);
}

int32_t TCustomLMData::GetFirstParaItem(int32_t ItemNo) const {
  while (ItemNo > 0 && !GetItem(ItemNo)->ParaStart(false)) --ItemNo;
  return ItemNo;
}

int32_t TCustomLMData::GetFirstParaSectionItem(int32_t ItemNo) const {
  while (ItemNo > 0 && !GetItem(ItemNo)->ParaStart(true)) --ItemNo;
  return ItemNo;
}

void TCustomLMData::ExpandToPara(int32_t ItemNo1, int32_t ItemNo2, int32_t& FirstItemNo,
                                 int32_t& LastItemNo) const {
  // The start moves back and the end moves forward to the nearest paragraph edges. With paragraphs
  // starting at items 0, 3 and 7, the range 4 to 4 becomes 3 to 6.
  FirstItemNo = GetFirstParaItem(ItemNo1);
  LastItemNo = ItemNo2;
  while (LastItemNo + 1 < GetItemCount() && !GetItem(LastItemNo + 1)->ParaStart(false))
    ++LastItemNo;
}

void TCustomLMData::ExpandToParaSection(int32_t ItemNo1, int32_t ItemNo2, int32_t& FirstItemNo,
                                        int32_t& LastItemNo) const {
  FirstItemNo = GetFirstParaSectionItem(ItemNo1);
  LastItemNo = ItemNo2;
  while (LastItemNo + 1 < GetItemCount() && !GetItem(LastItemNo + 1)->ParaStart(true)) ++LastItemNo;
}

void TCustomLMData::UnifyParagraphParaNo(int32_t ItemNo) {
  // An empty document must leave here, because AdjustInItemsRange would turn ItemNo into 0 and
  // there is no item 0 to ask.
  if (GetItemCount() == 0) return;
  AdjustInItemsRange(ItemNo);
  const int32_t first = GetFirstParaItem(ItemNo);
  const int32_t paraNo = GetItem(first)->ParaNo;
  for (int32_t i = first + 1; i < GetItemCount() && !GetItem(i)->ParaStart(false); ++i)
    GetItem(i)->ParaNo = paraNo;
}

namespace {

// The 1-based index of the character holding byte Index of 8-bit text in a code page whose
// characters may take two bytes: the lead and trail byte are stepped over together, and only
// a walk from the start tells a trail byte from a lead byte.
int32_t DoubleByteCharStart(const TLMRawByteString& S, TLMCodePage CodePage, int32_t Index) {
  // For the bytes A, lead, trail, B and Index 3, start is 1 and then 2; stepping over the pair
  // puts i at 4, past Index, so the answer is 2.
  int32_t start = 1;
  for (int32_t i = 1; i <= Index && i <= static_cast<int32_t>(S.size());) {
    start = i;
    const auto ch = static_cast<BYTE>(S[static_cast<size_t>(i - 1)]);
    const bool lead = ::IsDBCSLeadByteEx(CodePage, ch);
    i += lead && i < static_cast<int32_t>(S.size()) ? 2 : 1;
  }
  return start;
}

}  // namespace

// Characters are the caret's: clusters of UTF-16 text (the same on every system), and the
// one or two bytes of a character in 8-bit text.
int32_t TCustomLMData::NextCharIndex(const TLMRawByteString& S, int32_t ItemNo,
                                     int32_t Index) const {
  auto& self = const_cast<TCustomLMData&>(*this);
  if (!GetItem(ItemNo)->ItemOptions.Contains(TLMItemOption::lmioUnicode)) {
    const int32_t length = static_cast<int32_t>(S.size());
    if (Index < 1 || Index >= length) return Index + 1;
    const TLMCodePage codePage = self.GetItemCodePage(ItemNo);
    if (!IsDoubleByteCodePage(codePage)) return Index + 1;
    // Index may point into the middle of a character, and counting from its start still lands
    // behind it. With the bytes lead, trail, B, both 1 and 2 give 3.
    const int32_t start = DoubleByteCharStart(S, codePage, Index);
    const auto ch = static_cast<BYTE>(S[static_cast<size_t>(start - 1)]);
    const bool lead = ::IsDBCSLeadByteEx(codePage, ch);
    return std::min(start + (lead ? 2 : 1), length + 1);
  }
  const int32_t length = RawUnicodeCharCount(S);
  if (Index < 1 || Index > length) return Index + 1;
  const std::wstring_view text(reinterpret_cast<const wchar_t*>(S.data()),
                               static_cast<size_t>(length));
  // Cluster offsets count from 0 and caret indexes from 1, hence the two shifts by one. A letter
  // with its combining mark in units 1 and 2 is one cluster, so Index 1 gives 3.
  return static_cast<int32_t>(NextClusterBoundary(text, static_cast<size_t>(Index - 1))) + 1;
}

int32_t TCustomLMData::PrevCharIndex(const TLMRawByteString& S, int32_t ItemNo,
                                     int32_t Index) const {
  auto& self = const_cast<TCustomLMData&>(*this);
  if (!GetItem(ItemNo)->ItemOptions.Contains(TLMItemOption::lmioUnicode)) {
    const int32_t length = static_cast<int32_t>(S.size());
    if (Index <= 1) return Index - 1;
    if (Index > length + 1) return Index - 1;
    const TLMCodePage codePage = self.GetItemCodePage(ItemNo);
    if (!IsDoubleByteCodePage(codePage)) return Index - 1;
    // The character before the caret is the one that holds byte Index - 1. For A, lead, trail, B,
    // Index 4 gives 2.
    return DoubleByteCharStart(S, codePage, Index - 1);
  }
  const int32_t length = RawUnicodeCharCount(S);
  if (Index <= 1) return 1;
  if (Index > length + 1) return Index - 1;
  const std::wstring_view text(reinterpret_cast<const wchar_t*>(S.data()),
                               static_cast<size_t>(length));
  return static_cast<int32_t>(PrevClusterBoundary(text, static_cast<size_t>(Index - 1))) + 1;
}

// ---- Bidirectional text ----

TLMBiDiMode TCustomLMData::GetParaBiDiMode(int32_t ParaNo) {
  TParaInfo* para = ParaStyleOrNull(GetLMStyle(), ParaNo);
  if (para && para->GetBiDiMode() != lmbdUnspecified) return para->GetBiDiMode();
  return GetBiDiMode();
}

TLMBiDiMode TCustomLMData::GetItemBiDiMode(int32_t ItemNo) {
  return GetItemBiDiMode2(GetItem(ItemNo));
}

TLMBiDiMode TCustomLMData::GetItemBiDiMode2(TCustomLMItemInfo* Item) {
  // The text style is asked first, then the paragraph style, then the document. A non-text item
  // joins the first step when it has an associated text style.
  if (Item->StyleNo >= 0 || Item->GetAssociatedTextStyleNo() >= 0) {
    TFontInfo* style = TextStyleOrNull(GetLMStyle(), GetActualTextStyle(Item));
    if (style && style->GetBiDiMode() != lmbdUnspecified) return style->GetBiDiMode();
  }
  return GetParaBiDiMode(Item->ParaNo);
}

// ---- Rotation ----

TLMDocRotation TCustomLMData::GetRealRotation(bool FromAbsRoot) {
  // A document with a parent answers just its own turn unless the caller wants the sum. Where
  // GetParentData gives none, the sum is made in either case.
  if (!FromAbsRoot && GetParentData()) return GetRotation();
  int32_t degrees = RotationDegrees(GetRotation());
  TCustomLMData* data = GetAbsoluteParentData();
  for (int32_t level = 0; data && level < LMMaxSubDocNesting; ++level) {
    degrees += RotationDegrees(data->GetRotation());
    // One subtraction is enough, as the sum is at most 360 + 270 here. A sum of exactly 360 stays
    // and falls to the default case as no rotation. A cell turned 270 in a document turned 180
    // gives 450, so 90.
    if (degrees > 360) degrees -= 360;
    data = data->GetAbsoluteParentData();
  }
  switch (degrees) {
    case 90:
      return lmrot90;
    case 180:
      return lmrot180;
    case 270:
      return lmrot270;
    default:
      return lmrotNone;
  }
}

bool TCustomLMData::IsVerticalText() {
  const TLMDocRotation rotation = GetRotation();
  return rotation == lmrot90 || rotation == lmrot270;
}

bool TCustomLMData::IsReallyVerticalText() {
  const TLMDocRotation rotation = GetRealRotation(true);
  return rotation == lmrot90 || rotation == lmrot270;
}

// Looks for a turn on the way up and does not add them: 90 inside 270 makes no rotation in
// GetRealRotation, yet the answer here is True.
bool TCustomLMData::IsRotationUsed() {
  TCustomLMData* data = this;
  for (int32_t level = 0; data && level <= LMMaxSubDocNesting; ++level) {
    if (data->GetRotation() != lmrotNone) return true;
    data = data->GetAbsoluteParentData();
  }
  return false;
}

// ---- Enumeration and positions ----

bool TCustomLMData::EnumItems(const TLMEnumItemsProc& Proc, int32_t& UserData1,
                              const std::wstring& UserData2) {
  return EnumItemsIn(*this, Proc, UserData1, UserData2, 0);
}

bool TCustomLMData::EnumItemsW(const TLMEnumItemsProcW& Proc, int32_t& UserData1,
                               const TLMUnicodeString& UserData2) {
  return EnumItemsIn(*this, Proc, UserData1, UserData2, 0);
}

int32_t TCustomLMData::ComparePositions(int32_t ItemNo1, TCustomLMData* LMData2, int32_t ItemNo2) {
  if (!LMData2) RaiseLMError(TLMMessage::ParameterNil);
  // Positions climb to the document both lie in: the second walks up from its start for
  // each level the first has climbed. Every stored sub-position is owned here, on every path.
  TCustomLMData* d1 = GetSourceLMData();
  int32_t p1 = ItemNo1;
  std::unique_ptr<TLMStoreSubLMData> s1;
  TCustomLMData* const d2Start = LMData2->GetSourceLMData();
  TCustomLMData* d2 = d2Start;
  int32_t p2 = ItemNo2;
  std::unique_ptr<TLMStoreSubLMData> s2;
  int32_t climbs1 = 0;
  int32_t climbs2 = 0;
  // d1 waits while d2 climbs its chain; if they do not meet, d1 climbs one level and d2 starts
  // over. The first meeting is therefore the innermost common document, and p1 and p2 are then
  // item numbers in it.
  while (d2 != d1) {
    s2 = TakeParentInfo(*d2, p2);
    TCustomLMData* parent2 = d2->GetAbsoluteParentData();
    if (parent2 && ++climbs2 <= LMMaxSubDocNesting) {
      d2 = parent2->GetSourceLMData();
      continue;
    }
    s1 = TakeParentInfo(*d1, p1);
    TCustomLMData* parent1 = d1->GetAbsoluteParentData();
    // Raised when the first chain ends, or passes the depth bound, without meeting the second:
    // there is then no common document to compare in.
    if (!parent1 || ++climbs1 > LMMaxSubDocNesting) RaiseLMError(TLMMessage::ComparePositions);
    d1 = parent1->GetSourceLMData();
    d2 = d2Start;
    p2 = ItemNo2;
    s2.reset();
    climbs2 = 0;
  }
  const int32_t result = p1 - p2;
  if (result != 0) return result;
  // Within one item, a position without a stored place is the item itself and comes before
  // positions inside it. Two such positions are equal.
  if (!s1) return s2 ? -1 : 0;
  if (!s2) return 1;
  return s1->Compare(s2.get());
}

}  // namespace lectara
