// The editor's undo records: what each answers the group's undo, and the opposite operation
// each calls.
#include "editor/LMUndo.Records.h"

#include <algorithm>

#include "document/CLMData.h"
#include "editor/LMELMData.h"
#include "foundation/LMClasses.h"
#include "foundation/LMStr.h"
#include "layout/CLMFData.h"
#include "platform/ClassCast.h"
#include "platform/Graphics.h"
#include "styles/LMStyle.Templates.h"
#include "styles/LMStyle.h"

namespace lectara {

// Every caller gets a reference to an editing document. Any other kind of document, or a null cast
// result, raises the undo error here, before the record has touched anything.
TLMEditLMData& EditDataOf(TCustomLMFormattedData* LMData) {
  auto* data = ClassCast<TLMEditLMData>(LMData);
  if (!data) RaiseLMError(TLMMessage::UndoError);
  return *data;
}

// Gives 0 for an item number outside the document, so a caller comparing against a positive
// document width sees such an item as too narrow to matter instead of reading past the items.
int32_t ItemMinWidthNow(TCustomLMFormattedData* LMData, int32_t ItemNo) {
  if (ItemNo < 0 || ItemNo >= LMData->GetItemCount()) return 0;
  return LMData->CalculateMinItemWidthPlusEx(ItemNo);
}

// True only while formatting is set to be skipped and no formatting is running: once
// lmstFormatting is also set, the answer is false.
bool LayoutSkipped(const TCustomLMFormattedData& LMData) {
  return LMData.State.Contains(lmstSkipFormatting) && !LMData.State.Contains(lmstFormatting);
}

namespace {
// Measures an item that need not be in the document, such as one held by a record, on the
// document's format canvas. A missing item counts as 0 wide.
int32_t MinWidthOf(TCustomLMFormattedData* LMData, TCustomLMItemInfo* Item) {
  TCanvas* canvas = LMData->GetFormatCanvas();
  return Item ? Item->GetMinWidth(nullptr, canvas, LMData) : 0;
}
}  // namespace

// ---- Sub-documents, ranges, alignment ----

TLMUndoChangeSubDoc::TLMUndoChangeSubDoc() = default;
TLMUndoChangeSubDoc::~TLMUndoChangeSubDoc() = default;

// Do_ChangeSubDoc takes the stream by dereference, so a record without one must raise before the
// call.
void TLMUndoChangeSubDoc::Undo(TCustomLMFormattedData* LMData) {
  if (!Stream) RaiseLMError(TLMMessage::UndoError);
  EditDataOf(LMData).Do_ChangeSubDoc(*Stream, SubDoc);
}

void TLMUndoReformateRange::Undo(TCustomLMFormattedData* LMData) {
  EditDataOf(LMData).Do_ReformateRange(ItemNo, LastAffectedItemNo, SuperReformat);
}

void TLMUndoChangeVAlignInfo::Undo(TCustomLMFormattedData* LMData) {
  EditDataOf(LMData).Do_ChangeVAlign(ItemNo, VAlign);
}

// ---- Text ----

void TLMUndoChangeTextInfo::UndoChange(TLMEditLMData& Data) { Data.Do_ChangeTextR(ItemNo, s); }

// The record holds the deleted text and its position, so undoing puts s back at Index. The
// insertion record below needs only a length, since its text is still in the item.
void TLMUndoDeleteSubstringInfo::UndoChange(TLMEditLMData& Data) {
  Data.Do_InsertSubstring(ItemNo, Index, s);
}

void TLMUndoInsertSubstringInfo::UndoChange(TLMEditLMData& Data) {
  Data.Do_DeleteSubstring(ItemNo, Index, Length);
}

// ---- Items ----

TLMUndoItemInfo::~TLMUndoItemInfo() { FreeUndoItem(Item, GetUndoListOwnerLMData()); }

// The record keeps its pointer while Do_ReplaceItem runs and clears it only once the call has
// returned. From then on the item is no longer the record's, and without the clearing the
// destructor would hand an item now in the document to FreeUndoItem.
void TLMUndoReplaceItemInfo::Undo(TCustomLMFormattedData* LMData) {
  TLMEditLMData& data = EditDataOf(LMData);
  if (!Item) RaiseLMError(TLMMessage::UndoError);
  TCustomLMItemInfo* item = Item;
  data.Do_ReplaceItem(ItemNo, item);
  Item = nullptr;
}

// Asked once the deleted item is back in the document, so ItemNo names that item. With a document
// width of 600, an item at least 601 wide asks for a full layout and one of exactly 600 does not,
// because it still fits. A number out of range cannot be measured and takes the full layout.
bool TLMUndoDeleteItemInfo::RequiresFullReformat2(TCustomLMFormattedData* LMData) {
  if (FR) return true;
  if (ItemNo < 0 || ItemNo >= LMData->GetItemCount()) return true;
  return LMData->CalculateMinItemWidthPlusEx(ItemNo) > LMData->DocumentWidth;
}

// FR goes on to the insertion. As with a replaced item, the pointer is cleared after the call so
// that the destructor does not free what the document now holds.
void TLMUndoDeleteItemInfo::Undo(TCustomLMFormattedData* LMData) {
  TLMEditLMData& data = EditDataOf(LMData);
  if (!Item) RaiseLMError(TLMMessage::UndoError);
  TCustomLMItemInfo* item = Item;
  data.Do_InsertItem(ItemNo, s, item, true, FR);
  Item = nullptr;
}

// Asked before the undo, while the document still has the modified item and the record the former
// one. It predicts the minimum width of the surrounding lines after the exchange from their width
// now.
bool TLMUndoModifyItemInfo::RequiresFullReformat1(TCustomLMFormattedData* LMData) {
  if (ItemNo < 0 || ItemNo >= LMData->GetItemCount() || !Item) return true;
  int32_t first = ItemNo, last = ItemNo;
  LMData->ExpandToLinesNonHidden(ItemNo, ItemNo, first, last);
  const int32_t a = LMData->CalculateMinItemsWidthPlusEx(first, last);
  const int32_t wCur = MinWidthOf(LMData, LMData->GetItem(ItemNo));
  const int32_t wOld = MinWidthOf(LMData, Item);
  // The exchange leaves the lines' minimum width as it is, so the document width cannot change
  // through it.
  if (wCur == wOld) return false;
  // Swaps one item's share of the width for the other's, in 64 bits so that the sum cannot
  // overflow. With a = 500, wCur = 200 and wOld = 350, w is 350 + 300 = 650, which exceeds a
  // document width of 600 and asks for a full layout.
  const int64_t w = int64_t{wOld} + (int64_t{a} - wCur);
  // The second test covers shrinking: lines already as wide as the document may be what set its
  // width, so narrowing them may narrow the document too. With a = 600, wCur = 200 and wOld = 100,
  // w is only 500, yet a width of 600 still needs the full layout.
  return w > LMData->DocumentWidth || a >= LMData->DocumentWidth;
}

void TLMUndoModifyItemInfo::Undo(TCustomLMFormattedData* LMData) {
  TLMEditLMData& data = EditDataOf(LMData);
  if (!Item) RaiseLMError(TLMMessage::UndoError);
  TCustomLMItemInfo* item = Item;
  data.Do_ModifyItem(ItemNo, s, item);
  Item = nullptr;
}

TLMUndoItemListInfo::TLMUndoItemListInfo() : List(std::make_unique<TLMItemList>()) {}

// Items still in the list when the record dies are freed with it, each through the document that
// owns the undo list.
TLMUndoItemListInfo::~TLMUndoItemListInfo() {
  TCustomLMFormattedData* owner = GetUndoListOwnerLMData();
  for (int i = 0; List && i < List->Count(); ++i) FreeUndoItem(List->GetObject(i), owner);
}

namespace {
int32_t JoinedCount(const std::vector<TLMJoinRun>& Runs) {
  int32_t count = 0;
  for (const TLMJoinRun& run : Runs) count += run.Count;
  return count;
}

// Whether the first item of a run, with the run joined, is as wide as the document (Apart:
// Runs number the items with the runs apart, while the document has them joined).
bool JoinedAsWideAsDocument(TCustomLMFormattedData* LMData, const std::vector<TLMJoinRun>& Runs,
                            bool Apart) {
  // Counts the items that earlier runs have lost by joining. With runs of First 2, Count 3 and
  // First 8, Count 1, the second run's item stands at 8 - 3 = 5 in the joined document. This needs
  // the runs in ascending order.
  int32_t before = 0;
  for (const TLMJoinRun& run : Runs) {
    if (ItemMinWidthNow(LMData, run.First - before) >= LMData->DocumentWidth) return true;
    if (Apart) before += run.Count;
  }
  return false;
}
}  // namespace

// Undoing a join splits the runs again, so each gives back Count items. The split record answers
// the same sum negated.
int32_t TLMUndoJoinedItemsInfo::ItemsAdded() { return JoinedCount(Runs); }

bool TLMUndoJoinedItemsInfo::SetItemsRange(int32_t& StartItem, int32_t& EndItem,
                                           TCustomLMFormattedData*) {
  // Without runs there is no range to name, and StartItem and EndItem are left as they were.
  if (Runs.empty()) return false;
  StartItem = Runs.front().First;
  EndItem = Runs.back().First;
  return true;
}

bool TLMUndoJoinedItemsInfo::RequiresFullReformat1(TCustomLMFormattedData* LMData) {
  // Split, the items are no wider than joined: only joined items as wide as the document
  // may have set its width.
  FR = Width >= 0 ? Width >= LMData->DocumentWidth : JoinedAsWideAsDocument(LMData, Runs, false);
  return FR;
}

void TLMUndoJoinedItemsInfo::Undo(TCustomLMFormattedData* LMData) {
  // The recorded width passes to the opposite record, so a redo can decide without measuring. No
  // record may come back, and then there is nothing to hand it to.
  if (TLMUndoSplitItemsInfo* split = EditDataOf(LMData).Do_SplitJoined(Runs, *List))
    split->Width = Width;
}

int32_t TLMUndoSplitItemsInfo::ItemsAdded() { return -JoinedCount(Runs); }

bool TLMUndoSplitItemsInfo::SetItemsRange(int32_t& StartItem, int32_t& EndItem,
                                          TCustomLMFormattedData*) {
  if (Runs.empty()) return false;
  StartItem = Runs.front().First;
  // The runs are still apart here, so the last one reaches from its first item over the Count
  // items to be joined to it: First 2 and Count 3 end at item 5.
  EndItem = Runs.back().First + Runs.back().Count;
  return true;
}

bool TLMUndoSplitItemsInfo::RequiresFullReformat2(TCustomLMFormattedData* LMData) {
  // Asked when the runs are joined again while the record still numbers them apart, hence the
  // true, which makes the measuring shift the item numbers.
  return Width >= 0 ? Width >= LMData->DocumentWidth : JoinedAsWideAsDocument(LMData, Runs, true);
}

void TLMUndoSplitItemsInfo::Undo(TCustomLMFormattedData* LMData) {
  if (TLMUndoJoinedItemsInfo* joined = EditDataOf(LMData).Do_JoinItems(Runs)) joined->Width = Width;
}

bool TLMUndoItemRangeInfo::SetItemsRange(int32_t& StartItem, int32_t& EndItem,
                                         TCustomLMFormattedData*) {
  // Named in the numbering before the undo, where the items to come back are not in yet: the
  // undo's pass adds their count itself, so counting them here too would lay out as many of
  // the document's items after them again.
  StartItem = StartItemNo;
  // A value of -1 means that no further item was recorded as affected, and the range shrinks to
  // the start item.
  EndItem = LastAffectedItemNo != -1 ? LastAffectedItemNo : StartItemNo;
  return true;
}

int32_t TLMUndoDeleteItemsInfo::ItemsAdded() { return List->Count(); }

bool TLMUndoDeleteItemsInfo::RequiresFullReformat2(TCustomLMFormattedData* LMData) {
  if (FR) return true;
  // EndItemNo is set by Undo, so the range is meaningful only after it. A range that does not fit
  // the document cannot be measured and takes the full layout.
  if (StartItemNo < 0 || EndItemNo >= LMData->GetItemCount() || EndItemNo < StartItemNo)
    return true;
  return LMData->CalculateMinItemsWidthPlusEx(StartItemNo, EndItemNo) > LMData->DocumentWidth;
}

void TLMUndoDeleteItemsInfo::Undo(TCustomLMFormattedData* LMData) {
  TLMEditLMData& data = EditDataOf(LMData);
  // Read before the list is handed over, so that the end does not depend on what the insertion
  // leaves in it. Three items inserted at 4 give an EndItemNo of 6, which RequiresFullReformat2
  // then measures.
  const int32_t count = List->Count();
  data.Do_InsertItems(StartItemNo, *List, true, FR);
  EndItemNo = StartItemNo + count - 1;
}

bool TLMUndoParaListInfo::SetItemsRange(int32_t& StartItem, int32_t& EndItem,
                                        TCustomLMFormattedData*) {
  StartItem = StartItemNo;
  EndItem = StartItemNo + List.Count();
  return true;
}

void TLMUndoParaListInfo::Undo(TCustomLMFormattedData* LMData) {
  TLMEditLMData& data = EditDataOf(LMData);
  // Items that hold their recorded styles already (a line parted and joined again where no
  // style changed) have nothing to take back. Recorded all the same, the opposite record
  // would be as empty, and a group undone and redone would come back with one more of them
  // each time: a line joined records its paragraph's styles whether or not they change.
  const int32_t count = List.Count();
  // The sum is made in 64 bits so that it cannot overflow. A range outside the document counts as
  // not holding, which keeps the loop below from reading items that do not exist.
  bool holds = StartItemNo >= 0 && int64_t{StartItemNo} + count <= data.GetItemCount();
  for (int32_t i = 0; holds && i < count; ++i)
    holds = data.GetItem(StartItemNo + i)->ParaNo == List[i];
  if (holds) {
    // No paragraph style changes, so this record has no reason to ask for a full layout.
    FR = false;
    return;
  }
  data.Do_ParaList(StartItemNo, List, FR);
}

void TLMUndoStyleNoInfo::UndoChange(TLMEditLMData& Data) {
  Data.Do_StyleNo(ItemNo, WasStyleNo);
  // A negative value means that the Unicode state was not recorded, and the item keeps the one it
  // has. Zero clears the option and a positive value sets it.
  if (WasUnicode < 0) return;
  TLMItemOptions& options = Data.GetItem(ItemNo)->ItemOptions;
  if (WasUnicode)
    options.Include(TLMItemOption::lmioUnicode);
  else
    options.Exclude(TLMItemOption::lmioUnicode);
}

bool TLMUndoStyleNosInfo::SetItemsRange(int32_t& StartItem, int32_t& EndItem,
                                        TCustomLMFormattedData*) {
  if (Styles.empty()) return false;
  // The pairs need not be sorted: they compare by item number first, so the smallest and largest
  // pairs give the ends of the range.
  const auto [lo, hi] = std::minmax_element(Styles.begin(), Styles.end());
  StartItem = lo->first;
  EndItem = hi->first;
  return true;
}

bool TLMUndoStyleNosInfo::RequiresFullReformat2(TCustomLMFormattedData* LMData) {
  // After the undo the range is as wide as it was: the width rule from what it is now.
  if (WidthNow < 0 || WidthWas < 0) return true;
  const int32_t d = LMData->DocumentWidth;
  // With a document width of 600, going from 500 back to 600 needs no full layout, as the range
  // still fits and did not set the width. Going from 600 back to 500 does, since the range may
  // have set it, and so does going from 500 back to 601.
  return WidthNow != WidthWas && !(WidthWas <= d && WidthNow < d);
}

void TLMUndoStyleNosInfo::Undo(TCustomLMFormattedData* LMData) {
  if (TLMUndoStyleNosInfo* redo = EditDataOf(LMData).Do_StyleNos(Styles)) {
    // The widths change places because the redo runs the other way: what this undo restores is
    // what the redo will start from.
    redo->WidthNow = WidthWas;
    redo->WidthWas = WidthNow;
  }
}

void TLMUndoAssociatedTextStyleNoInfo::UndoChange(TLMEditLMData& Data) {
  Data.Do_AssociatedTextStyleNo(ItemNo, WasStyleNo);
}

void TLMUndoNewLineInfo::Undo(TCustomLMFormattedData* LMData) {
  EditDataOf(LMData).Do_NewLine(ItemNo, WasSameAsPrev, WasParaNo, FR);
}

void TLMUndoBRInfo::Undo(TCustomLMFormattedData* LMData) {
  EditDataOf(LMData).Do_BR(ItemNo, WasBR, FR, true);
}

void TLMUndoPageBreakInfo::Undo(TCustomLMFormattedData* LMData) {
  EditDataOf(LMData).Do_PageBreak(ItemNo, WasPageBreak, true);
}

void TLMUndoClearTextFlowInfo::Undo(TCustomLMFormattedData* LMData) {
  EditDataOf(LMData).Do_ClearTextFlow(ItemNo, WasClearLeft, WasClearRight);
}

void TLMUndoExtraIntProperty::UndoChange(TLMEditLMData& Data) {
  Data.Do_ExtraIntProperty(ItemNo, Prop, OldValue);
}

void TLMUndoExtraStrProperty::Undo(TCustomLMFormattedData* LMData) {
  EditDataOf(LMData).Do_ExtraStrProperty(ItemNo, Prop, OldValue);
}

// Asked while the inserted items are still in the document. The test is >=, unlike that for items
// coming back, because items exactly as wide as the document may have set its width, and deleting
// them may narrow it.
bool TLMUndoInsertItemsInfo::RequiresFullReformat1(TCustomLMFormattedData* LMData) {
  const int32_t last = ItemNo + Count - 1;
  if (ItemNo < 0 || Count <= 0 || last >= LMData->GetItemCount()) return true;
  return LMData->CalculateMinItemsWidthPlusEx(ItemNo, last) >= LMData->DocumentWidth;
}

void TLMUndoInsertItemsInfo::Undo(TCustomLMFormattedData* LMData) {
  EditDataOf(LMData).Do_DeleteItems(ItemNo, ItemNo + Count - 1, FR);
}

void TLMUndoInsertItemInfo::Join(int32_t At, int32_t LastAffected) {
  // The lines reached so far move with the items before them, in the numbering after At's.
  if (LastAffectedItemNo >= At) ++LastAffectedItemNo;
  // With LastAffectedItemNo at 7, an insertion at 5 first moves it to 8, and a LastAffected of 6
  // then leaves it there. Join does not check At: since the undo deletes ItemNo to ItemNo + Count
  // - 1, the inserted items must form one unbroken block from ItemNo.
  LastAffectedItemNo = std::max(LastAffectedItemNo, LastAffected);
  ++Count;
}

// A record that Join has extended is judged as a block of items. A single one is measured and
// deleted by the calls for one item.
bool TLMUndoInsertItemInfo::RequiresFullReformat1(TCustomLMFormattedData* LMData) {
  if (Count != 1) return TLMUndoInsertItemsInfo::RequiresFullReformat1(LMData);
  if (ItemNo < 0 || ItemNo >= LMData->GetItemCount()) return true;
  return LMData->CalculateMinItemWidthPlusEx(ItemNo) >= LMData->DocumentWidth;
}

void TLMUndoInsertItemInfo::Undo(TCustomLMFormattedData* LMData) {
  if (Count != 1) return TLMUndoInsertItemsInfo::Undo(LMData);
  EditDataOf(LMData).Do_DeleteItem(ItemNo, FR);
}

void TLMUndoTagInfo::Undo(TCustomLMFormattedData* LMData) {
  EditDataOf(LMData).Do_Tag(ItemNo, WasTag, false);
}

void TLMUndoAddCPInfo::Undo(TCustomLMFormattedData* LMData) {
  EditDataOf(LMData).Do_DeleteCP(ItemNo);
}

// Deletes the checkpoint only if the record still has it: Undo clears the pointer once Do_AddCP
// has taken the checkpoint back.
TLMUndoDeleteCPInfo::~TLMUndoDeleteCPInfo() {
  if (Checkpoint) Checkpoint->Tag = TLMTag();
  delete Checkpoint;
}

void TLMUndoDeleteCPInfo::Undo(TCustomLMFormattedData* LMData) {
  TLMEditLMData& data = EditDataOf(LMData);
  if (!Checkpoint) RaiseLMError(TLMMessage::UndoError);
  data.Do_AddCP(ItemNo, Checkpoint);
  Checkpoint = nullptr;
}

// ---- The editor's properties ----

bool TLMUndoEditorIntProp::RequiresFormat() {
  // Margins, text width limits and the reading direction change where lines break or stand, so
  // they need a new layout. Other properties do not ask for one.
  switch (Prop) {
    case lmipLeftMargin:
    case lmipRightMargin:
    case lmipTopMargin:
    case lmipBottomMargin:
    case lmipMaxTextWidth:
    case lmipMinTextWidth:
    case lmipBiDiMode:
      return true;
    default:
      return false;
  }
}

void TLMUndoEditorIntProp::Undo(TCustomLMFormattedData* LMData) {
  EditDataOf(LMData).Do_SetIntProperty(Prop, OldValue);
}

void TLMUndoEditorStrProp::Undo(TCustomLMFormattedData* LMData) {
  EditDataOf(LMData).Do_SetStrProperty(Prop, OldValue);
}

void TLMUndoEditorFloatProp::Undo(TCustomLMFormattedData* LMData) {
  EditDataOf(LMData).Do_SetFloatProperty(Prop, OldValue);
}

// ---- Sizes, background, style sheet ----

void TLMUndoResizeInfo::UndoChange(TLMEditLMData& Data) {
  Data.Do_Resize(ItemNo, Width, Height, false);
}

TLMUndoBackgroundImage::TLMUndoBackgroundImage() = default;
TLMUndoBackgroundImage::~TLMUndoBackgroundImage() = default;

void TLMUndoBackgroundImage::Undo(TCustomLMFormattedData* LMData) {
  // The graphic is only lent: OldGraphic still owns it after the call and frees its hold when the
  // record dies.
  EditDataOf(LMData).Do_SetBackgroundImage(OldGraphic.get());
}

TLMUndoStyleTemplate::TLMUndoStyleTemplate() = default;
TLMUndoStyleTemplate::~TLMUndoStyleTemplate() = default;

void TLMUndoStyleTemplate::Undo(TCustomLMFormattedData* LMData) {
  if (!OldStyleTemplates) RaiseLMError(TLMMessage::UndoError);
  EditDataOf(LMData).Do_ChangeStyleTemplates(*OldStyleTemplates);
}

TLMUndoTextParaStyles::TLMUndoTextParaStyles() = default;
TLMUndoTextParaStyles::~TLMUndoTextParaStyles() = default;

// The full layout is for the document whose styles are replaced. Any other document on the undo's
// way is only paginated again.
bool TLMUndoTextParaStyles::RequiresFullReformat2(TCustomLMFormattedData* LMData) {
  return LMData == SubDoc;
}

bool TLMUndoTextParaStyles::RequiresRepagination(TCustomLMFormattedData* LMData) {
  return LMData != SubDoc;
}

void TLMUndoTextParaStyles::Undo(TCustomLMFormattedData* LMData) {
  TLMEditLMData& data = EditDataOf(LMData);
  TLMStyle* sheet = SubDoc ? SubDoc->GetLMStyle() : nullptr;
  // A missing SubDoc gives no sheet, so this one test also covers that case, and it comes before
  // anything is recorded or replaced.
  if (!sheet || !OldTextStyles || !OldParaStyles) RaiseLMError(TLMMessage::UndoError);
  // The styles of now become the opposite record before they are replaced.
  data.Do_RememberStyles(SubDoc, data.GetUndoList());
  sheet->SetTextStyles(OldTextStyles.get());
  sheet->SetParaStyles(OldParaStyles.get());
  sheet->SetDefUnicodeStyle(OldDefUnicodeStyle);
  // The undo's own layout reaches SubDoc only when it is the document being undone. When it is
  // another one shown in a control, it is formatted here, or its layout would still be that of the
  // replaced styles.
  if (auto* viewerData = dynamic_cast<TLumetraLMData*>(SubDoc);
      viewerData && SubDoc != LMData && viewerData->Control())
    viewerData->Control()->Format();
}

TLMUndoAddedStyle::TLMUndoAddedStyle() = default;
TLMUndoAddedStyle::~TLMUndoAddedStyle() = default;

void TLMUndoAddedStyle::Undo(TCustomLMFormattedData* LMData) {
  TLMEditLMData& data = EditDataOf(LMData);
  // One record serves both directions: with a Style it puts the style back at Index and gives up
  // its ownership, without one it takes the style at Index out.
  if (Style)
    data.Do_RestoreAddedStyle(Kind, Index, std::move(Style));
  else
    // The editor's own lists wait for the undo's layout; a nested list's step is no undo's end.
    data.Do_RemoveAddedStyle(Kind, Index,
                             FUndoList == data.UndoList.get() || FUndoList == data.RedoList.get());
}

void TLMUndoChangeAllParasInfo::Undo(TCustomLMFormattedData* LMData) {
  TLMEditLMData& data = EditDataOf(LMData);
  // Paragraph styles go back first, by the recorded Indices and with no new mapping given; the
  // text styles follow below.
  data.Do_ChangeAllParas(nullptr, SubDoc, data.GetUndoList(), &Indices);
  // The items are those the change found once every later record is undone; the count tells
  // where an item was adapted from no style of its own (and gives up the restoring).
  TLMIntegerList now;
  int32_t counter = 0;
  // A first pass that changes nothing and only collects the text styles in use now, to be counted
  // against the recorded ones.
  SubDoc->ChangeTextStyles(nullptr, nullptr, &now, counter);
  // The recorded styles are matched to items by position alone, so with 12 recorded and 11 found
  // each style after the gap would land on the wrong item. Nothing is restored then, nor when none
  // were recorded.
  if (TextStyles.Count() == 0 || now.Count() != TextStyles.Count()) return;
  // The counter is the position in the list, moved on by the first pass, so the second must start
  // from 0 again.
  counter = 0;
  SubDoc->ChangeTextStyles(nullptr, &TextStyles, nullptr, counter);
}

// The recorded Indices take the place of a mapping, and the document's current undo list is passed
// along for the opposite record.
void TLMUndoChangeAllTextStyleInfo::Undo(TCustomLMFormattedData* LMData) {
  TLMEditLMData& data = EditDataOf(LMData);
  data.Do_ChangeAllTextStyles(nullptr, SubDoc, data.GetUndoList(), &Indices);
}

}  // namespace lectara
