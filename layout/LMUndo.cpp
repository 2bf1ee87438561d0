// Undo records' base answers, the typing records, groups and the undo and redo lists.
#include "layout/LMUndo.h"

#include <algorithm>

#include "document/LMMarkerItem.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "layout/CLMFData.Renumbered.h"
#include "layout/CLMFData.h"

namespace lectara {

namespace {
ILMUndoRecorder* RecorderOf(TCustomLMFormattedData* LMData) {
  return LMData ? LMData->GetUndoRecorder() : nullptr;
}

// The item a record names, checked: "Undo error" for a number outside the document (a record
// replayed on a document that changed under it).
TCustomLMItemInfo* CheckedItem(TCustomLMFormattedData* LMData, int32_t ItemNo) {
  if (!LMData || ItemNo < 0 || ItemNo >= LMData->GetItemCount())
    RaiseLMError(TLMMessage::UndoError);
  return LMData->GetItem(ItemNo);
}
}  // namespace

// ---- Record base ----

bool TLMUndoInfo::RequiresFullReformat1(TCustomLMFormattedData*) { return false; }
bool TLMUndoInfo::RequiresFullReformat2(TCustomLMFormattedData*) { return false; }
bool TLMUndoInfo::RequiresFormat() { return true; }
bool TLMUndoInfo::RequiresSuperFormat() { return false; }
bool TLMUndoInfo::RequiresRepagination(TCustomLMFormattedData*) { return false; }
bool TLMUndoInfo::RequiresFormattedDocBefore() { return false; }
bool TLMUndoInfo::ChangesStyles() { return false; }
void TLMUndoInfo::Undo(TCustomLMFormattedData*) {}
bool TLMUndoInfo::SetItemsRange(int32_t&, int32_t&, TCustomLMFormattedData*) { return false; }
int32_t TLMUndoInfo::ItemsAdded() { return 0; }
bool TLMUndoInfo::OnlyRenumbered() { return false; }
bool TLMUndoInfo::UsedUp() { return true; }

TCustomLMFormattedData* TLMUndoInfo::GetUndoListOwnerLMData() const {
  return FUndoList ? FUndoList->FLMData : nullptr;
}

TPersistent* TLMUndoInfo::GetUndoListOwnerDocument() const { return GetUndoListOwnerLMData(); }

bool TLMUndoItemNoInfo::SetItemsRange(int32_t& StartItem, int32_t& EndItem,
                                      TCustomLMFormattedData*) {
  if (ItemNo < 0) return false;
  StartItem = ItemNo;
  EndItem = LastAffectedItemNo >= 0 ? LastAffectedItemNo : ItemNo;
  return true;
}

// ---- Width rule, freeing owned items ----

bool WidthChangeRequiresFullReformat(int32_t ItemNo, int32_t OldWidth,
                                     TCustomLMFormattedData* LMData) {
  if (!LMData || ItemNo < 0 || ItemNo >= LMData->GetItemCount()) return true;
  const int32_t w = LMData->CalculateMinItemWidthPlusEx(ItemNo);
  if (OldWidth == w) return false;
  return !(OldWidth < LMData->DocumentWidth && w <= LMData->DocumentWidth);
}

void FreeUndoItem(TCustomLMItemInfo* Item, TCustomLMFormattedData* LMData) {
  if (!Item) return;
  if (LMData) {
    TLMRawByteString none;
    LMData->ItemAction(lmiaDestroying, Item, none, nullptr);
    LMData->ControlAction(LMData, lmcaDestroyInUndoList, -1, Item);
  }
  Item->SetTag(TLMTag());
  // The checkpoint left the document's chain with the item: it is freed here, not unlinked.
  if (TLMCPInfo* cp = Item->GetCheckpoint()) {
    Item->SetCheckpoint(nullptr);
    cp->Tag = TLMTag();
    delete cp;
  }
  if (LMData)
    LMData->DestroyItem(Item, true);
  else
    delete Item;
}

// ---- Typing records ----

namespace {
// The item of a typing record, checked as the text operations check theirs: a text item
// whose Unicode flag matches the record. Characters Index..Index+Count-1 must lie inside it.
TCustomLMItemInfo* CheckedTypingItem(TCustomLMFormattedData* LMData, int32_t ItemNo,
                                     bool Unicode) {
  TCustomLMItemInfo* item = CheckedItem(LMData, ItemNo);
  if (item->StyleNo < 0 || item->ItemOptions.Contains(TLMItemOption::lmioUnicode) != Unicode)
    RaiseLMError(TLMMessage::UndoError);
  return item;
}
}  // namespace

bool TLMUndoTypingInfo::RequiresFullReformat2(TCustomLMFormattedData* LMData) {
  return WidthChangeRequiresFullReformat(ItemNo, OldWidth, LMData);
}

void TLMUndoTypingInfo::Undo(TCustomLMFormattedData* LMData) {
  TCustomLMItemInfo* item = CheckedTypingItem(LMData, ItemNo, Unicode);
  ILMUndoRecorder* recorder = RecorderOf(LMData);
  TLMRawByteString text = item->ItemText;
  const int32_t last = Index + Length - 1;  // the last typed character
  if (Length <= 0 || Index < 1 || last > RawTextLength(text, item->ItemOptions))
    RaiseLMError(TLMMessage::UndoError);
  OldWidth = LMData->CalculateMinItemWidthPlusEx(ItemNo);
  TLMRawByteString removed = RawTextCopy(text, last, 1, item->ItemOptions);
  RawTextDelete(text, last, 1, item->ItemOptions);
  --Length;
  LMData->SetItemTextR(ItemNo, text);
  if (recorder && recorder->GetRedoStack())
    recorder->GetRedoStack()->AddUntyping(removed, ItemNo, Index + Length + 1);
}

bool TLMRedoTypingInfo::RequiresFullReformat2(TCustomLMFormattedData* LMData) {
  return WidthChangeRequiresFullReformat(ItemNo, OldWidth, LMData);
}

void TLMRedoTypingInfo::Undo(TCustomLMFormattedData* LMData) {
  TCustomLMItemInfo* item = CheckedTypingItem(LMData, ItemNo, Unicode);
  ILMUndoRecorder* recorder = RecorderOf(LMData);
  const size_t unit = Unicode ? 2 : 1;
  if (s.empty() || s.size() % unit != 0) RaiseLMError(TLMMessage::UnicodeOperation);
  const int32_t n = static_cast<int32_t>(s.size() / unit);
  TLMRawByteString text = item->ItemText;
  const int32_t at = Index - n;
  if (at < 1 || at > RawTextLength(text, item->ItemOptions) + 1)
    RaiseLMError(TLMMessage::UndoError);
  OldWidth = LMData->CalculateMinItemWidthPlusEx(ItemNo);
  RawTextInsert(s.substr(s.size() - unit), text, at, item->ItemOptions);
  s.resize(s.size() - unit);
  LMData->SetItemTextR(ItemNo, text);
  if (recorder && recorder->GetUndoStack())
    recorder->GetUndoStack()->AddTyping(ItemNo, at, Unicode);
}

// ---- Property records ----

namespace {
int32_t ItemMinWidth(TCustomLMFormattedData* LMData, int32_t ItemNo) {
  CheckedItem(LMData, ItemNo);
  return LMData->CalculateMinItemWidthPlusEx(ItemNo);
}

ILMUndoRecorder& CheckedRecorder(TCustomLMFormattedData* LMData) {
  ILMUndoRecorder* recorder = RecorderOf(LMData);
  if (!recorder) RaiseLMError(TLMMessage::UndoError);
  return *recorder;
}
}  // namespace

bool TLMUndoModifyItemProps::RequiresFullReformat1(TCustomLMFormattedData* LMData) {
  if (!(AffectSize && AffectWidth)) return false;
  OldW = ItemMinWidth(LMData, ItemNo);
  return OldW >= LMData->DocumentWidth;
}

bool TLMUndoModifyItemProps::RequiresFullReformat2(TCustomLMFormattedData* LMData) {
  if (!(AffectSize && AffectWidth)) return false;
  const int32_t w = ItemMinWidth(LMData, ItemNo);
  return w != OldW && w > LMData->DocumentWidth;
}

void TLMUndoModifyItemProps::SetOppositeUndoInfoProps(TLMUndoModifyItemProps*) {}

void TLMUndoModifyItemTerminator::Undo(TCustomLMFormattedData* LMData) {
  CheckedRecorder(LMData).Do_ItemModifyTerminator(ItemNo, !Opening);
}

void TLMUndoModifyItemIntProperty::Undo(TCustomLMFormattedData* LMData) {
  TLMUndoModifyItemProps* r = CheckedRecorder(LMData).Do_ModifyItemIntProperty(
      ItemNo, SubObject, PropertyName, Value, AffectSize, AffectWidth, GetOppositeClass());
  if (r) SetOppositeUndoInfoProps(r);
}

void TLMUndoModifyItemStrProperty::Undo(TCustomLMFormattedData* LMData) {
  TLMUndoModifyItemProps* r = CheckedRecorder(LMData).Do_ModifyItemStrProperty(
      ItemNo, SubObject, PropertyName, Value, GetOppositeClass());
  if (r) SetOppositeUndoInfoProps(r);
}

void TLMUndoModifyItemIntProperties::Undo(TCustomLMFormattedData* LMData) {
  TLMUndoModifyItemProps* r = CheckedRecorder(LMData).Do_ModifyItemIntProperties(
      ItemNo, SubObject, PropList, AffectSize, AffectWidth, GetOppositeClass());
  if (r) SetOppositeUndoInfoProps(r);
}

// ---- Nested list ----

TLMCompositeUndo::TLMCompositeUndo() = default;
TLMCompositeUndo::~TLMCompositeUndo() = default;

bool TLMCompositeUndo::SetItemsRange(int32_t& StartItem, int32_t& EndItem,
                                     TCustomLMFormattedData*) {
  StartItem = EndItem = ItemNo;
  return true;
}

void TLMCompositeUndo::Undo(TCustomLMFormattedData* LMData) {
  if (UndoList) UndoList->Undo(LMData);
}

bool TLMCompositeUndo::UsedUp() { return !UndoList || UndoList->Count() == 0; }

// ---- Groups ----

bool TLMUndoInfos::IsLoneTyping() const {
  return Count() == 1 && GetInfo(0)->Action == lmuTyping;
}

void TLMUndoInfos::Undo(TCustomLMFormattedData* LMData, bool Reformat) {
  CheckedRecorder(LMData).BeginRedoSequence(UndoType, Caption);
  PerformUndo(LMData, Reformat);
}

void TLMUndoInfos::Redo(TCustomLMFormattedData* LMData, bool Reformat) {
  CheckedRecorder(LMData).BeginNamedUndoSequence(UndoType, Caption, true);
  PerformUndo(LMData, Reformat);
}

bool TLMUndoInfos::CanDelete() { return Count() == 0 || GetInfo(0)->UsedUp(); }

void TLMUndoInfos::ChangeUndoList(TLMUndoList* UndoList) {
  for (int i = 0; i < Count(); ++i) GetInfo(i)->FUndoList = UndoList;
}

void TLMUndoInfos::PerformUndo(TCustomLMFormattedData* LMData, bool Reformat) {
  ILMUndoRecorder& recorder = CheckedRecorder(LMData);
  TCustomLMData* root = LMData->GetAbsoluteRootData();
  // A group undone inside a record of an outer group (a table's cells) leaves the adaptation
  // off for the outer group's later records.
  const bool adjustmentOff = root->State.Contains(lmstNoStyleTemplateAdustment);
  root->State.Include(lmstNoStyleTemplateAdustment);
  TLMScopeExit clearFlag([root, adjustmentOff] {
    if (!adjustmentOff) root->State.Exclude(lmstNoStyleTemplateAdustment);
  });
  if (Count() == 0) return;
  LMData->Deselect(nullptr, true);
  // The range the records touch. Records are undone from the last, each on the document
  // as the later ones left it, and each names items in that numbering. So the range is kept
  // in the numbering of the moment (lo..hi, holding every change so far): nothing before lo
  // has changed and everything after hi has moved by the items added so far, which gives the
  // same range before the group and after it.
  const int32_t count = LMData->GetItemCount();
  int64_t lo = INT64_MAX, hi = -1, added = 0;
  // Items that only took new numbers: they join the range, and are also kept apart (in the
  // numbering after the group, widened where a later record adds or removes items before their
  // end) for what new numbers need besides their layout.
  int64_t renumberedLo = INT64_MAX, renumberedHi = -1;
  bool unplaced = false;  // items added or removed by a record that names no range
  bool format = false, styles = false, super = false;
  for (int i = Count() - 1; i >= 0; --i) {
    TLMUndoInfo* info = GetInfo(i);
    if (!format) format = info->RequiresFormat();
    if (!styles) styles = info->ChangesStyles();
    if (!super) super = info->RequiresSuperFormat();
    int32_t s = 0, e = 0;
    const int32_t a = info->ItemsAdded();
    if (!info->SetItemsRange(s, e, LMData)) {
      // No range, and items come or go, or every line moves (a margin): the whole document.
      if (a != 0 || info->RequiresFullReformat1(LMData)) unplaced = true;
    } else {
      if (info->OnlyRenumbered()) {
        renumberedLo = std::min<int64_t>(renumberedLo, s);
        renumberedHi = std::max<int64_t>({renumberedHi, s, e});
      }
      int64_t last = std::max(e, s);
      // Removed items lie from s on, whatever the record reports.
      if (a < 0) last = std::max(last, int64_t{s} - a - 1);
      lo = std::min<int64_t>(lo, s);
      hi = std::max(hi, last) + a;
      if (a != 0 && renumberedHi >= 0 && s <= renumberedHi) {
        renumberedLo = std::min<int64_t>(renumberedLo, s);
        renumberedHi = std::max<int64_t>(renumberedHi + a, s);
      }
    }
    added += a;
  }
  // Before the group: lo..hi - added. No range at all covers the whole document.
  int32_t startNo = 0, endNo = count - 1;
  if (lo != INT64_MAX && !unplaced) {
    startNo = SaturateToInt32(std::clamp<int64_t>(lo, 0, std::max(count - 1, 0)));
    endNo = SaturateToInt32(std::clamp<int64_t>(hi - added, startNo, std::max(count - 1, 0)));
  }
  const int32_t itemsAdded = SaturateToInt32(added);
  // After the group the same items end here (removed items leave at least the first).
  const int32_t lastAfter = SaturateToInt32(std::max<int64_t>(int64_t{endNo} + added, startNo));
  int32_t startDI = -1, endDI = -1;
  const bool formatted = LMData->DrawItems->Count() > 0;
  if (formatted) {
    int32_t offs = 0;
    if (startNo >= 0 && startNo < LMData->GetItemCount())
      LMData->Item2DrawItem(startNo, 1, startDI, offs, lmdpBetterBelow);
    if (endNo >= 0 && endNo < LMData->GetItemCount())
      LMData->Item2DrawItem(endNo, 1, endDI, offs, lmdpBetterBelow);
    if (startDI < 0) startDI = 0;
    if (endDI < 0) endDI = LMData->DrawItems->Count() - 1;
    if (endDI < startDI) std::swap(startDI, endDI);
    LMData->GetParaBoundsEx(startDI, endDI, startDI, endDI, true);
  }
  int32_t level = 0, saved = 0;
  bool full = false;
  // Nothing of a document whose layout is skipped is laid out after the group: the width rule
  // would measure for nothing.
  const bool measures =
      !LMData->State.Contains(lmstSkipFormatting) || LMData->State.Contains(lmstFormatting);
  // A layout made part-way for a record (see below) while earlier records were still to be
  // undone: the draw items found above belong to the layout before it.
  bool laidOutPartWay = false;
  // Whether a record undone so far gave the sheet other styles.
  bool stylesUndone = false;
  for (int i = Count() - 1; i >= 0; --i) {
    TLMUndoInfo* info = GetInfo(i);
    if (level == 0 && measures) full = format && (full || info->RequiresFullReformat1(LMData));
    if (auto* t = dynamic_cast<TLMUndoModifyItemTerminator*>(info)) {
      if (!t->Opening) {
        if (level == 0) saved = t->ItemNo;
        ++level;
      } else {
        --level;
        if (level == 0) t->ItemNo = saved;
      }
    }
    if (info->RequiresFormattedDocBefore()) {
      // Laid out as a full format lays it out, text adapted to its paragraph's template: what
      // measures otherwise without (a tab in its paragraph's default style) is not laid out
      // again after the group. The records after this one find the adaptation off again.
      root->State.Exclude(lmstNoStyleTemplateAdustment);
      const TLMScopeExit offAgain([root] { root->State.Include(lmstNoStyleTemplateAdustment); });
      // Nothing measured in the styles a later record of the group took back may be kept (a
      // table's cells).
      LMData->Format(stylesUndone, false);
      // What the records undone after this one change must still be laid out, and the range
      // found before names draw items of the old layout: the group ends with a full format.
      // Undone last, the record leaves nothing to lay out.
      laidOutPartWay = i > 0;
      format = laidOutPartWay && format;
    }
    info->Undo(LMData);
    stylesUndone = stylesUndone || info->ChangesStyles();
    if (level == 0 && measures) full = format && (full || info->RequiresFullReformat2(LMData));
  }
  int32_t s = startNo, e = lastAfter;
  LMData->AdjustInItemsRange(s);
  LMData->AdjustInItemsRange(e);
  if (LMData->GetItemCount() > 0) {
    LMData->ExpandToLinesNonHidden(s, e, s, e);
    for (int32_t i = std::max(s, 0); i <= e && i < LMData->GetItemCount(); ++i)
      LMData->GetItem(i)->ClearLiveSpellingResult();
  }
  recorder.LaterSetBackLiveSpellingTo(s, 0, false);
  clearFlag.Dismiss();
  if (!adjustmentOff) root->State.Exclude(lmstNoStyleTemplateAdustment);
  if (Reformat && format) {
    // New numbers: the documents their items hold are laid out again with them, and where
    // they change the document's width it is laid out whole.
    // The markers the width check measures are measured again by the layout.
    const TLMMarkerMeasureMemo memo;
    int32_t first = SaturateToInt32(std::max<int64_t>(renumberedLo, 0)),
            last = SaturateToInt32(renumberedHi);
    const bool renumberedWidth =
        formatted && renumberedHi >= 0 && PrepareRenumberedRange(*LMData, first, last);
    // Styles changed lay out every line (and the tables' cells) again while the document's
    // width may stay: a part would keep what the old styles measured.
    if (!formatted || laidOutPartWay || renumberedWidth ||
        (full && (styles || LMData->DocumentWidthChanges())))
      LMData->Format(styles, false);  // nothing measured before the styles may be kept
    else if (renumberedHi < 0)
      LMData->FormatParas(startDI, endDI, itemsAdded);
    else {
      // Laid out as the renumbering lays them out, measuring anew: a cell that shows a number
      // would keep what its old number measured.
      LMData->AdjustDrawItemsForFormatParas(startDI, endDI, itemsAdded);
      LMData->FormatParasExact(startDI, endDI, itemsAdded, true);
    }
  }
  if ((Reformat || !format) && !LMData->GetInplaceEditor() && CaretItemNo >= 0 && CaretItemNo < LMData->GetItemCount() &&
      LMData->DrawItems->Count() > 0 && LMData->GetItem(CaretItemNo)->DrawItemNo >= 0)
    LMData->DoSetSelectionBounds(CaretItemNo, CaretOffs, CaretItemNo, CaretOffs, false);
  LMData->Invalidate();
  if (super)
    if (auto* abs = dynamic_cast<TCustomLMFormattedData*>(root); abs && abs != LMData)
      abs->Format(false, false);
  recorder.DoAfterFormatAndCaretPositioning(true);
  if (styles) recorder.CallStyleChangeEvents();
}

// ---- Lists ----

bool TLMUndoList::BeginItem(TLMUndoType UndoType, const std::wstring& Caption,
                            int32_t CaretItemNo, int32_t CaretOffs) {
  if (Limit == 0) return false;
  TLMUndoInfos* last = Last();
  if (GroupModeCount > 0 && last && !last->IsLoneTyping()) return true;
  // The oldest group goes when the list is exactly full: a limit lowered below the number of
  // groups already recorded drops none of them, now or later.
  if (Limit > 0 && Count() == Limit) Delete(0);
  std::wstring caption = Caption;
  last = Last();
  if (last && last->Count() == 0) {
    CaretItemNo = last->CaretItemNo;
    CaretOffs = last->CaretOffs;
    caption = last->Caption;
    Delete(Count() - 1);
  }
  auto group = std::make_unique<TLMUndoInfos>();
  group->UndoType = UndoType;
  group->Caption = std::move(caption);
  group->CaretItemNo = CaretItemNo;
  group->CaretOffs = CaretOffs;
  Add(group.get());
  group.release();
  return true;
}

void TLMUndoList::EndItem() {
  if (TLMUndoInfos* last = Last(); last && last->Count() == 0) Delete(Count() - 1);
}

TLMUndoType TLMUndoList::CurrentUndoType() const {
  return Last() ? Last()->UndoType : lmutNone;
}

std::wstring TLMUndoList::CurrentUndoCaption() const {
  return Last() ? Last()->Caption : std::wstring();
}

void TLMUndoList::AddTyping(int32_t CaretItemNo, int32_t CaretOffs, bool Unicode) {
  if (Limit == 0) return;
  if (TLMUndoInfos* last = Last(); last && last->Count() == 0) Delete(Count() - 1);
  if (TLMUndoInfos* last = Last(); last && last->Count() > 0) {
    auto* t = dynamic_cast<TLMUndoTypingInfo*>(last->GetInfo(0));
    if (t && t->ItemNo == CaretItemNo && t->Index + t->Length == CaretOffs) {
      ++t->Length;
      ++last->CaretOffs;
      return;
    }
  }
  BeginItem(lmutTyping, std::wstring(), CaretItemNo, CaretOffs);
  auto info = std::make_unique<TLMUndoTypingInfo>();
  info->ItemNo = CaretItemNo;
  info->Index = CaretOffs;
  info->Length = 1;
  info->Unicode = Unicode;
  AddInfo(std::move(info));
}

void TLMUndoList::AddUntyping(const TLMRawByteString& c, int32_t CaretItemNo, int32_t CaretOffs) {
  const bool unicode = c.size() > 1;
  if (TLMUndoInfos* last = Last(); last && last->Count() == 0) Delete(Count() - 1);
  if (TLMUndoInfos* last = Last(); last && last->Count() > 0) {
    auto* r = dynamic_cast<TLMRedoTypingInfo*>(last->GetInfo(0));
    if (r && r->ItemNo == CaretItemNo) {
      if (unicode && r->s.size() % 2 != 0) RaiseLMError(TLMMessage::UnicodeOperation);
      const int32_t n = static_cast<int32_t>(unicode ? r->s.size() / 2 : r->s.size());
      if (r->Index - n == CaretOffs) {
        r->s += c;
        --last->CaretOffs;
        return;
      }
    }
  }
  BeginItem(lmutTyping, std::wstring(), CaretItemNo, CaretOffs);
  auto info = std::make_unique<TLMRedoTypingInfo>();
  info->ItemNo = CaretItemNo;
  info->Index = CaretOffs;
  info->s = c;
  info->Unicode = unicode;
  AddInfo(std::move(info));
}

TLMUndoInfo* TLMUndoList::AddInfo(std::unique_ptr<TLMUndoInfo> Info) {
  TLMUndoInfos* last = Last();
  if (!last) RaiseLMError(TLMMessage::EmptyUndoList);
  if (last->IsLoneTyping()) RaiseLMError(TLMMessage::IncorrectUndoAdding);
  Info->FUndoList = this;
  last->Add(Info.get());
  return Info.release();
}

void TLMUndoList::AddInfoIfPossible(std::unique_ptr<TLMUndoInfo> Info) {
  TLMUndoInfos* last = Last();
  if (!last || last->IsLoneTyping()) return;
  AddInfo(std::move(Info));
}

void TLMUndoList::AddInfos(std::unique_ptr<TLMUndoInfos> Infos) {
  Infos->ChangeUndoList(this);
  Add(Infos.get());
  Infos.release();
}

void TLMUndoList::PopIfEmpty() {
  if (TLMUndoInfos* last = Last(); last && GroupModeCount <= 0 && last->Count() == 0)
    Delete(Count() - 1);
}

// Calls nest; an end without its start is counted too, so the next start only balances it.
void TLMUndoList::SetUndoGroupMode(bool GroupUndo) { GroupModeCount += GroupUndo ? 1 : -1; }

void TLMUndoList::Undo(TCustomLMFormattedData* LMData) { UndoOrRedo(LMData, false); }
void TLMUndoList::Redo(TCustomLMFormattedData* LMData) { UndoOrRedo(LMData, true); }

void TLMUndoList::UndoOrRedo(TCustomLMFormattedData* LMData, bool Redo) {
  TLMUndoInfos* group = Last();
  if (!group) RaiseLMError(TLMMessage::UndoBufferEmpty);
  ILMUndoRecorder* recorder = RecorderOf(LMData);
  // Only the editing document's own lists end its recording; a nested list's group is a
  // step inside the outer group.
  if (recorder && recorder->GetUndoStack() != this && recorder->GetRedoStack() != this)
    recorder = nullptr;
  try {
    if (Redo)
      group->Redo(LMData, FReformatLock <= 0);
    else
      group->Undo(LMData, FReformatLock <= 0);
    // The group's own list: a nested list may have been undone through the document.
    const int index = IndexOf(group);
    if (index >= 0) {
      if (group->CanDelete()) {
        Delete(index);
      } else if (dynamic_cast<TLMUndoTypingInfo*>(group->GetInfo(0))) {
        --group->CaretOffs;
      } else {
        ++group->CaretOffs;
      }
    }
  } catch (...) {
    // A half-undone group cannot be applied again: its opposite records already sit in the
    // other list. Both lists go; the document stays as it is, laid out anew.
    if (recorder) recorder->EndUndoRedo(true);
    throw;
  }
  if (recorder) recorder->EndUndoRedo(false);
}

}  // namespace lectara
