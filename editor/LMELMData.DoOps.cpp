// The elementary editing operations: each makes one change of the items, of an item or of the
// editor's properties and records the record that takes it back. None opens a group,
// reformats or moves the caret; callers do that.
#include "editor/LMELMData.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <typeinfo>

#include "document/CLMData.Renumbering.h"
#include "document/LMItem.Control.h"
#include "document/LMItem.Rect.h"
#include "document/LMMarkerItem.h"
#include "editor/LMUndo.Records.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "platform/Controls.h"
#include "platform/Graphics.h"
#include "platform/TypInfo.h"
#include "styles/LMStyle.Templates.h"
#include "styles/LMStyle.h"
#include "viewer/Lumetra.h"

namespace lectara {

namespace {
// The width rule: a full reformat unless the width stayed, or stays inside the document's
// width having been inside it before.
bool WidthRule(int32_t W1, int32_t W2, int32_t D) {
  if (W1 == W2) return false;
  return !(W2 <= D && W1 < D);
}

// The record an item insertion at ItemNo joins: the last record of the group that records now
// when that is an item insertion whose items ItemNo lies among or right after; nullptr
// otherwise (or when nothing records).
TLMUndoInsertItemInfo* InsertionJoined(TLMEditLMData& Data, int32_t ItemNo) {
  TLMUndoList* list = Data.GetUndoList();
  TLMUndoInfos* group = list ? list->Last() : nullptr;
  if (!group || group->Count() == 0 || group->IsLoneTyping()) return nullptr;
  TLMUndoInfo* last = group->GetInfo(group->Count() - 1);
  if (typeid(*last) != typeid(TLMUndoInsertItemInfo)) return nullptr;
  auto* run = static_cast<TLMUndoInsertItemInfo*>(last);
  if (run->ItemNo < 0 || run->Count <= 0 || ItemNo < run->ItemNo ||
      int64_t{ItemNo} > int64_t{run->ItemNo} + run->Count ||
      int64_t{run->ItemNo} + run->Count > Data.GetItemCount())
    return nullptr;
  return run;
}

// The lines that continue a line after items in front of them go or come. When a line's
// leading items leave, the rest joins the line before (the paragraph before, a list marker's
// line) and takes its first item's indents or marker; when items starting a line come in
// before them, they part from it again and take their own. The document may widen or narrow
// though no item that came or went was the widest: the line before the place and the lines
// from the rest down to its paragraph's end are measured before the change and after it (the
// items that come or go have their own width questions, and are not measured again here).
class TMovingLines {
 public:
  // Items First..Last about to leave.
  static TMovingLines Leaving(TLMEditLMData& Data, int32_t First, int32_t Last) {
    TMovingLines lines;
    if (First <= 0 || Last + 1 >= Data.GetItemCount() || Data.IsFromNewLineNonHidden(Last + 1))
      return lines;
    for (int32_t i = First; i <= Last; ++i)
      if (Data.IsFromNewLineNonHidden(i)) {
        lines.Measure(Data, First - 1, Last + 1);
        break;
      }
    return lines;
  }
  // Items about to come in at ItemNo, one of them starting a line when StartsLine.
  static TMovingLines Parting(TLMEditLMData& Data, int32_t ItemNo, bool StartsLine) {
    TMovingLines lines;
    if (StartsLine && ItemNo > 0 && ItemNo < Data.GetItemCount() &&
        !Data.IsFromNewLineNonHidden(ItemNo))
      lines.Measure(Data, ItemNo - 1, ItemNo);
    return lines;
  }
  // After the change, which added Added items (removed: negative) before the lines.
  bool WidthChanges(TLMEditLMData& Data, int32_t Added) const {
    if (FBefore < 0) return false;
    const int32_t last = Data.GetItemCount() - 1;
    const int32_t rest = std::clamp(FRest + Added, FBefore + 1, last);
    return WidthRule(FWidth, Width(Data, FBefore, rest, std::clamp(FTo + Added, rest, last)),
                     Data.DocumentWidth);
  }

 private:
  void Measure(TLMEditLMData& Data, int32_t Before, int32_t Rest) {
    // Nothing is laid out in part where layout is skipped: the document is laid out whole.
    if (LayoutSkipped(Data)) return;
    FBefore = Before;
    FRest = Rest;
    FTo = Data.GetParaEndItemNo(Rest);
    FWidth = Width(Data, Before, Rest, FTo);
  }
  // The line of Before and the lines from Rest to To; the items between them alone are left
  // out (a long selection's).
  static int32_t Width(TLMEditLMData& Data, int32_t Before, int32_t Rest, int32_t To) {
    if (Rest == Before + 1) return Data.CalculateParaSectionsMinWidthDef(Before, To);
    return std::max(Data.CalculateParaSectionsMinWidthDef(Before, Before),
                    Data.CalculateParaSectionsMinWidthDef(Rest, To));
  }
  int32_t FBefore = -1, FRest = -1, FTo = -1, FWidth = 0;
};

// Whether every item of FirstItemNo..LastItemNo has the paragraph style ParaNo already.
bool AllOfParaNo(TLMEditLMData& Data, int32_t FirstItemNo, int32_t LastItemNo, int32_t ParaNo) {
  for (int32_t i = FirstItemNo; i <= LastItemNo; ++i)
    if (Data.GetItem(i)->ParaNo != ParaNo) return false;
  return true;
}
}  // namespace

TCustomLMItemInfo* TLMEditLMData::CheckedItem(int32_t ItemNo, bool Text) {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) RaiseLMError(TLMMessage::UndoError);
  TCustomLMItemInfo* item = GetItem(ItemNo);
  if (!item || (Text && item->StyleNo < 0)) RaiseLMError(TLMMessage::UndoError);
  // UTF-16 text of odd length (a damaged file) has no character positions to check against.
  if (Text && item->ItemOptions.Contains(TLMItemOption::lmioUnicode) && item->ItemText.size() % 2)
    RaiseLMError(TLMMessage::UndoError);
  return item;
}

void TLMEditLMData::StoreText(int32_t ItemNo, TLMRawByteString Text) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  ItemAction(lmiaTextModifying, item, Text, this);
  SetItemTextR(ItemNo, Text);
}

int32_t TLMEditLMData::GetParaEndItemNo(int32_t ItemNo) {
  while (ItemNo + 1 < GetItemCount() && !IsParaStartNonHidden(ItemNo + 1)) ++ItemNo;
  return ItemNo;
}

void TLMEditLMData::WidenToWholeParas(int32_t FirstItemNo, int32_t LastItemNo, int32_t& FirstDI,
                                      int32_t& LastDI) {
  if (DrawItems->Count() == 0 || FirstItemNo < 0 || LastItemNo >= GetItemCount()) return;
  int32_t first = 0, last = 0;
  ExpandToParasNonHidden(FirstItemNo, LastItemNo, first, last);
  int32_t di = -1;
  Item2FirstDrawItem(first, di);
  if (di >= 0) FirstDI = std::min(FirstDI, di);
  Item2LastDrawItem(last, di);
  LastDI = std::max(LastDI, di);
  // An item that shows nothing maps to a neighbour's draw item: whole paragraphs again.
  GetParaBoundsEx(FirstDI, LastDI, FirstDI, LastDI, false);
}

int32_t TLMEditLMData::MarkerOrItem(int32_t ItemNo) {
  // Only an item that continues the marker's paragraph hands its flags to the marker: an item
  // that starts a paragraph owns them, whatever ends the paragraph before (a marker alone, or
  // a marker just put in front of it and not yet joined to it).
  if (ItemNo > 0 && GetItem(ItemNo)->GetSameAsPrev() &&
      GetItem(ItemNo - 1)->StyleNo == TLMMarkerItemInfo::MarkerStyleNo)
    return ItemNo - 1;
  return ItemNo;
}

// ---- Items in and out ----

void TLMEditLMData::Do_InsertItem(int32_t ItemNo, TLMRawByteString& s, TCustomLMItemInfo* item,
                                  bool FromUndo, bool& FullReformat) {
  FullReformat = false;
  if (!item || ItemNo < 0 || ItemNo > GetItemCount()) RaiseLMError(TLMMessage::UndoError);
  int32_t end = -1;
  if (item->CanBeBorderStart() && ItemNo < GetItemCount() && !GetItem(ItemNo)->CanBeBorderStart())
    end = GetParaEndItemNo(ItemNo);
  if (TLMUndoInsertItemInfo* run = InsertionJoined(*this, ItemNo)) {
    run->Join(ItemNo, end);
  } else {
    Record<TLMUndoInsertItemInfo>(lmuInsertItem, [&](TLMUndoInsertItemInfo& r) {
      r.ItemNo = ItemNo;
      r.LastAffectedItemNo = end;
    });
  }
  TLMCPInfo* cp = item->GetCheckpoint();
  if (cp) {
    item->SetCheckpoint(nullptr);
    cp->ItemInfo = nullptr;
  }
  const TMovingLines parting = TMovingLines::Parting(*this, ItemNo, !item->GetSameAsPrev());
  PlaceItem(ItemNo, s, item, FromUndo);
  // The lines after an item put back by undo keep their styles: its removal left them as
  // they were, even or not.
  if (end >= 0 && !FromUndo && !AllOfParaNo(*this, ItemNo + 1, end + 1, item->ParaNo)) {
    bool full = false;
    Do_Para(ItemNo + 1, end + 1, item->ParaNo, full);
    FullReformat = FullReformat || full;
  }
  FullReformat = FullReformat || parting.WidthChanges(*this, 1);
  if (cp) Do_AddCP(ItemNo, cp);
}

void TLMEditLMData::PlaceItem(int32_t ItemNo, TLMRawByteString& s, TCustomLMItemInfo* item,
                              bool FromUndo) {
  item->Inserting(this, s, true);
  FItems->InsertObject(ItemNo, s, item);
  ItemPlaced(ItemNo, item, FromUndo);
}

void TLMEditLMData::ItemPlaced(int32_t ItemNo, TCustomLMItemInfo* item, bool FromUndo) {
  item->Inserted(this, ItemNo);
  DoOnAddSpecialItem(ItemNo);
  if (FromUndo) item->MovingFromUndoList(ItemNo, this);
  item->UpdatePaletteInfo(GetDoInPaletteMode(), false, GetLMPalette(), GetLMLogPalette());
}

void TLMEditLMData::Do_DeleteItem(int32_t ItemNo, bool& FullReformat) {
  TCustomLMItemInfo* item = CheckedItem(ItemNo);
  FullReformat = CalculateMinItemWidthPlusEx(ItemNo) == DocumentWidth;
  const TMovingLines joining = TMovingLines::Leaving(*this, ItemNo, ItemNo);
  if (item->GetCheckpoint()) Do_DeleteCP(ItemNo);
  if (TLMUndoList* list = GetUndoList()) {
    auto info = std::make_unique<TLMUndoDeleteItemInfo>();
    info->Action = lmuDeleteItem;
    info->ItemNo = ItemNo;
    TLMUndoDeleteItemInfo* record = list->Add(std::move(info));
    record->s = item->ItemText;
    try {
      item->MovingToUndoList(ItemNo, this, record);
    } catch (const EControlFreed&) {
      // The application freed the editor, and the document with it.
      throw;
    } catch (...) {
      // The item stays in the document, so the record that would bring it back goes: a record
      // and the document owning one item would both free it.
      TLMUndoInfos* group = list->Last();
      group->Delete(group->Count() - 1);
      throw;
    }
    record->Item = item;
    // Recorded: the item leaves the document also when the hook below raises.
    const TLMScopeExit remove([&] { FItems->Delete(ItemNo); });
    DoOnDeleteSpecialItem(item, false);
  } else {
    FreeItem(ItemNo, false);
    FItems->Delete(ItemNo);
  }
  FullReformat = FullReformat || joining.WidthChanges(*this, -1);
}

TLMUndoInsertItemsInfo* TLMEditLMData::Do_InsertItems_1(int32_t ItemNo, int32_t Count) {
  if (Count == 0) return nullptr;
  TLMUndoList* list = GetUndoList();
  if (!list) return nullptr;
  auto info = std::make_unique<TLMUndoInsertItemsInfo>();
  info->Action = lmuInsertItems;
  info->ItemNo = ItemNo;
  info->Count = Count;
  return list->Add(std::move(info));
}

void TLMEditLMData::Do_InsertItems(int32_t ItemNo, TLMItemList& sl, bool FromUndo,
                                   bool& FullReformat) {
  FullReformat = false;
  const int32_t count = sl.Count();
  if (count == 0) return;
  if (ItemNo < 0 || ItemNo > GetItemCount()) RaiseLMError(TLMMessage::UndoError);
  TLMUndoInsertItemsInfo* ui = Do_InsertItems_1(ItemNo, count);
  bool startsLine = false;
  for (int32_t i = 0; i < count && !startsLine; ++i) startsLine = !sl.GetObject(i)->GetSameAsPrev();
  const TMovingLines parting = TMovingLines::Parting(*this, ItemNo, startsLine);
  // Each list marker entering would renumber every later marker of the tree: numbered once,
  // when all are in (nothing here lays out or reads a number).
  const TLMDeferredRenumbering numbering(*this);
  // Every entry is told before any goes in; the ones told go in together, so that the item
  // list's tail moves once for all of them, not once for each.
  int32_t told = 0;
  std::exception_ptr failure;
  try {
    for (; told < count; ++told) {
      TCustomLMItemInfo* item = sl.GetObject(told);
      TLMRawByteString s = item->ItemText;
      item->Inserting(this, s, true);
      item->ItemText = std::move(s);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // Each entry would have gone in at ItemNo in front of the ones before it: entry i ends at
  // ItemNo + told - 1 - i.
  const int32_t tail = FItems->Count() - ItemNo;
  FItems->SetCount(FItems->Count() + told);
  for (int32_t i = tail - 1; i >= 0; --i) FItems->Put(ItemNo + told + i, FItems->Get(ItemNo + i));
  for (int32_t i = 0; i < told; ++i) FItems->Put(ItemNo + told - 1 - i, sl.GetObject(i));
  // Told in the list's order, as if each went in alone: entries 0..entered - 1 are in.
  int32_t entered = 0;
  try {
    for (; entered < told; ++entered) {
      const int32_t at = ItemNo + told - 1 - entered;
      TCustomLMItemInfo* item = GetItem(at);
      item->Inserted(this, at);
      item->UpdatePaletteInfo(GetDoInPaletteMode(), false, GetLMPalette(), GetLMLogPalette());
    }
  } catch (...) {
    // The item whose hook raised stays; those after it, never told, leave again (they lie
    // in front of it), and the list keeps them for its owner, as it keeps the ones never told.
    ++entered;
    FItems->DeleteRange(ItemNo, told - entered);
    failure = std::current_exception();
  }
  // Listed among the tree's numbered items in the document's order: a marker or sequence item
  // finds the ones before it listed.
  for (int32_t at = ItemNo; at < ItemNo + entered; ++at) DoOnAddSpecialItem(at);
  // Items put back by undo are told so once listed, in the document's order, as one item put
  // back is: a marker lists itself then, and told from the last it found the markers before
  // it not listed yet and went to the front of the list (numbering its list wrongly).
  if (FromUndo && !failure) {
    try {
      for (int32_t at = ItemNo; at < ItemNo + entered; ++at)
        GetItem(at)->MovingFromUndoList(at, this);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // What entered belongs to the document and is recorded as entered (one owner for each item).
  sl.DeleteRange(0, entered);
  if (!failure) {
    Do_InsertItems_2(ItemNo, count, ui, FullReformat, FromUndo);
    FullReformat = FullReformat || parting.WidthChanges(*this, count);
    return;
  }
  if (ui) ui->Count = entered;
  bool full = false;
  Do_InsertItems_2(ItemNo, entered, ui, full, FromUndo);
  std::rethrow_exception(failure);
}

void TLMEditLMData::Do_InsertItems_2(int32_t ItemNo, int32_t Count, TLMUndoInsertItemsInfo* ui,
                                     bool& FullReformat, bool FromUndo) {
  FullReformat = false;
  if (Count == 0) return;
  const int32_t last = ItemNo + Count - 1;
  int32_t end = -1;
  if (ItemNo + Count < GetItemCount() && !IsParaStartNonHidden(ItemNo + Count))
    end = GetParaEndItemNo(last);
  if (ui) ui->LastAffectedItemNo = end;
  if (end != -1 && !FromUndo) Do_Para(last, end, GetItem(last)->ParaNo, FullReformat);
  // Checkpoints of the inserted items are recorded, so that undo removes them again.
  for (int32_t i = ItemNo; i <= last; ++i) {
    TCustomLMItemInfo* item = GetItem(i);
    TLMCPInfo* cp = item->GetCheckpoint();
    if (!cp) continue;
    // Detached quietly: the item came in with it, it is in no chain yet.
    item->SetCheckpoint(nullptr);
    cp->ItemInfo = nullptr;
    Do_AddCP(i, cp);
  }
}

void TLMEditLMData::Do_DeleteItems(int32_t StartItemNo, int32_t EndItemNo, bool& FullReformat) {
  FullReformat = false;
  if (EndItemNo < StartItemNo) return;
  if (StartItemNo < 0 || EndItemNo >= GetItemCount()) RaiseLMError(TLMMessage::UndoError);
  FullReformat = CalculateMinItemsWidthPlusEx(StartItemNo, EndItemNo) == DocumentWidth;
  const TMovingLines joining = TMovingLines::Leaving(*this, StartItemNo, EndItemNo);
  for (int32_t i = EndItemNo; i >= StartItemNo; --i)
    if (GetItem(i)->GetCheckpoint()) Do_DeleteCP(i);
  // As for insertion: the markers that leave are renumbered around once, at the end.
  const TLMDeferredRenumbering numbering(*this);
  if (TLMUndoList* list = GetUndoList()) {
    auto info = std::make_unique<TLMUndoDeleteItemsInfo>();
    info->Action = lmuDeleteItems;
    info->StartItemNo = StartItemNo;
    info->EndItemNo = EndItemNo;
    TLMUndoDeleteItemsInfo* record = list->Add(std::move(info));
    // The recorded items (Done..EndItemNo) leave the list in one move, also when a hook
    // raises midway: the list's tail moves once, not once per item. The record then holds
    // only what left, from where it left: the item whose hook raised stays in the document.
    int32_t done = EndItemNo + 1;
    const TLMScopeExit remove([&] {
      FItems->DeleteRange(done, EndItemNo + 1 - done);
      record->StartItemNo = done;
    });
    for (int32_t i = EndItemNo; i >= StartItemNo; --i) {
      TCustomLMItemInfo* item = GetItem(i);
      record->List->AddObject(item->ItemText, item);
      try {
        item->MovingToUndoList(i, this, record);
      } catch (...) {
        record->List->Delete(record->List->Count() - 1);
        throw;
      }
      done = i;
      DoOnDeleteSpecialItem(item, false);
    }
  } else {
    for (int32_t i = EndItemNo; i >= StartItemNo; --i) {
      FreeItem(i, false);
      FItems->Delete(i);
    }
  }
  FullReformat = FullReformat || joining.WidthChanges(*this, StartItemNo - EndItemNo - 1);
}

void TLMEditLMData::Do_ReplaceItem(int32_t ItemNo, TCustomLMItemInfo* item) {
  TCustomLMItemInfo* old = CheckedItem(ItemNo);
  if (!item) RaiseLMError(TLMMessage::UndoError);
  // Recorded first: a list that refuses the record leaves the document as it was.
  auto* record = Record<TLMUndoReplaceItemInfo>(lmuModifyItem, [&](TLMUndoReplaceItemInfo& r) {
    r.ItemNo = ItemNo;
  });
  TLMRawByteString s = old->ItemText;
  const int32_t styleNo = item->StyleNo;
  item->Assign(old);
  item->StyleNo = styleNo;
  item->DrawItemNo = old->DrawItemNo;
  item->SetTag(old->GetTag());
  item->ItemOptions = old->ItemOptions;
  item->SetJumpID(old->GetJumpID());
  if (TLMCPInfo* cp = old->GetCheckpoint()) {
    old->SetCheckpoint(nullptr);
    item->SetCheckpoint(cp);
    cp->ItemInfo = item;
  }
  old->SetTag(TLMTag());
  if (Interaction().FCaptureMouseItem == old) EditInteraction().FCaptureMouseItem = nullptr;
  if (Interaction().FActiveItem == old) EditInteraction().FActiveItem = item;
  if (record) {
    record->Item = old;
    record->s = s;
    old->MovingToUndoList(ItemNo, this, record);
    DoOnDeleteSpecialItem(old, false);
  } else {
    FreeItem(ItemNo, false);
  }
  item->Inserting(this, s, true);
  FItems->SetObject(ItemNo, item);
  FItems->SetItem(ItemNo, s);
  item->Inserted(this, ItemNo);
  DoOnAddSpecialItem(ItemNo);
}

void TLMEditLMData::Do_ModifyItem(int32_t ItemNo, const TLMRawByteString& s,
                                  TCustomLMItemInfo* Item) {
  TCustomLMItemInfo* old = CheckedItem(ItemNo);
  if (!Item) RaiseLMError(TLMMessage::UndoError);
  auto* record = Record<TLMUndoModifyItemInfo>(lmuModifyItem, [&](TLMUndoModifyItemInfo& r) {
    r.ItemNo = ItemNo;
  });
  if (TLMCPInfo* cp = old->GetCheckpoint()) {
    old->SetCheckpoint(nullptr);
    Item->SetCheckpoint(cp);
    cp->ItemInfo = Item;
  }
  Item->ParaNo = old->ParaNo;
  Item->ItemOptions = old->ItemOptions;
  Item->SetJumpID(old->GetJumpID());
  Item->DrawItemNo = old->DrawItemNo;
  Item->TransferProperties(old, this);
  if (Interaction().FActiveItem == old) EditInteraction().FActiveItem = Item;
  if (Interaction().FPartialSelectedItem == old) EditInteraction().FPartialSelectedItem = Item;
  const TLMRawByteString oldText = old->ItemText;
  FItems->SetObject(ItemNo, Item);
  FItems->SetItem(ItemNo, s);
  if (record) {
    record->Item = old;
    record->s = oldText;
    DoOnDeleteSpecialItem(old, false);
    DoOnAddSpecialItem(ItemNo);
  } else {
    TLMRawByteString text = oldText;
    ItemAction(lmiaDestroying, old, text, this);
    ControlAction(this, lmcaDestroy, ItemNo, old);
    DestroyItem(old, false);
    DoOnAddSpecialItem(ItemNo);
  }
}

// ---- Text ----

void TLMEditLMData::Do_InsertSubstring(int32_t ItemNo, int32_t Index, const TLMRawByteString& s) {
  if (s.empty()) return;
  TCustomLMItemInfo* item = CheckedItem(ItemNo, true);
  const TLMItemOptions options = item->ItemOptions;
  const int32_t length = RawTextLength(item->ItemText, options);
  const bool unicode = options.Contains(TLMItemOption::lmioUnicode);
  if (Index < 1 || Index > length + 1 || (unicode && s.size() % 2 != 0))
    RaiseLMError(TLMMessage::UndoError);
  Record<TLMUndoInsertSubstringInfo>(lmuInsertSubstring, [&](TLMUndoInsertSubstringInfo& r) {
    r.ItemNo = ItemNo;
    r.Index = Index;
    r.Length = RawTextLength(s, options);
  });
  TLMRawByteString text = item->ItemText;
  RawTextInsert(s, text, Index, options);
  StoreText(ItemNo, std::move(text));
}

void TLMEditLMData::Do_DeleteSubstring(int32_t ItemNo, int32_t Index, int32_t ALength) {
  TCustomLMItemInfo* item = CheckedItem(ItemNo, true);
  const TLMItemOptions options = item->ItemOptions;
  const int32_t length = RawTextLength(item->ItemText, options);
  if (ALength == -1) ALength = length - Index + 1;
  if (ALength <= 0) return;
  if (Index < 1 || Index > length || int64_t{Index} + ALength - 1 > length)
    RaiseLMError(TLMMessage::UndoError);
  TLMRawByteString text = item->ItemText;
  Record<TLMUndoDeleteSubstringInfo>(lmuDeleteSubstring, [&](TLMUndoDeleteSubstringInfo& r) {
    r.ItemNo = ItemNo;
    r.Index = Index;
    r.s = RawTextCopy(text, Index, ALength, options);
  });
  RawTextDelete(text, Index, ALength, options);
  StoreText(ItemNo, std::move(text));
}

void TLMEditLMData::Do_ChangeTextR(int32_t ItemNo, const TLMRawByteString& s) {
  TCustomLMItemInfo* item = CheckedItem(ItemNo);
  if (item->ItemOptions.Contains(TLMItemOption::lmioUnicode) && s.size() % 2 != 0)
    RaiseLMError(TLMMessage::UndoError);
  if (s == item->ItemText) return;
  Record<TLMUndoChangeTextInfo>(lmuChangeText, [&](TLMUndoChangeTextInfo& r) {
    r.ItemNo = ItemNo;
    r.s = item->ItemText;
  });
  StoreText(ItemNo, s);
}

// ---- Styles ----

void TLMEditLMData::Do_StyleNo(int32_t ItemNo, int32_t StyleNo) {
  TCustomLMItemInfo* item = CheckedItem(ItemNo);
  if (item->StyleNo < 0 || StyleNo < 0 || item->StyleNo == StyleNo) return;
  Record<TLMUndoStyleNoInfo>(lmuStyleNo, [&](TLMUndoStyleNoInfo& r) {
    r.ItemNo = ItemNo;
    r.WasStyleNo = item->StyleNo;
    r.WasUnicode = item->ItemOptions.Contains(TLMItemOption::lmioUnicode);
  });
  SetTextStyleNo(item, StyleNo);
}

TLMUndoStyleNosInfo* TLMEditLMData::Do_StyleNos(
    const std::vector<std::pair<int32_t, int32_t>>& Styles) {
  for (const auto& [itemNo, styleNo] : Styles) {
    const TCustomLMItemInfo* item = CheckedItem(itemNo);
    if (item->StyleNo < 0 || styleNo < 0) RaiseLMError(TLMMessage::UndoError);
  }
  auto* record = Record<TLMUndoStyleNosInfo>(lmuStyleNo, [&](TLMUndoStyleNosInfo& r) {
    r.Styles.reserve(Styles.size());
    for (const auto& [itemNo, styleNo] : Styles)
      r.Styles.emplace_back(itemNo, GetItem(itemNo)->StyleNo);
  });
  for (const auto& [itemNo, styleNo] : Styles) SetTextStyleNo(GetItem(itemNo), styleNo);
  return record;
}

void TLMEditLMData::SetTextStyleNo(TCustomLMItemInfo* item, int32_t StyleNo) {
  TLMStyle* style = GetLMStyle();
  if (style) {
    const bool before = style->GetTextStyles().Items(GetActualStyle(item))->GetUnicode();
    const bool after =
        style->GetTextStyles().Items(GetActualStyleEx(StyleNo, item->ParaNo))->GetUnicode();
    if (before && !after) item->ItemOptions.Exclude(TLMItemOption::lmioUnicode);
    if (!before && after) item->ItemOptions.Include(TLMItemOption::lmioUnicode);
  }
  item->StyleNo = StyleNo;
}

void TLMEditLMData::Do_AssociatedTextStyleNo(int32_t ItemNo, int32_t TextStyleNo) {
  TCustomLMItemInfo* item = CheckedItem(ItemNo);
  if (item->GetAssociatedTextStyleNo() == TextStyleNo) return;
  Record<TLMUndoAssociatedTextStyleNoInfo>(lmuStyleNo, [&](TLMUndoAssociatedTextStyleNoInfo& r) {
    r.ItemNo = ItemNo;
    r.WasStyleNo = item->GetAssociatedTextStyleNo();
  });
  item->SetAssociatedTextStyleNo(TextStyleNo);
}

void TLMEditLMData::ModifyStyleNoByTemplate(TCustomLMItemInfo* Item, int32_t NewStyleNo) {
  UndoDest = udUndo;
  int32_t itemNo = Item ? GetItemNo(Item) : -1;
  // A paste's items after the first wait unrecorded until one record takes them all: their
  // adapted styles go into that record with them, and an item after them is numbered as the
  // undo finds it, once that record has taken them out again.
  if (itemNo >= 0 && FPasteUnrecordedFirst >= 0) {
    const int32_t waiting = std::max(GetItemCount() - FPasteCountAfterFirst, 0);
    if (itemNo >= FPasteUnrecordedFirst + waiting)
      itemNo -= waiting;
    else if (itemNo >= FPasteUnrecordedFirst)
      itemNo = -1;
  }
  if (itemNo >= 0)
    if (TLMUndoList* list = GetUndoList()) {
      std::unique_ptr<TLMUndoStyleNoInfo> info;
      if (Item->StyleNo < 0) {
        info = std::make_unique<TLMUndoAssociatedTextStyleNoInfo>();
        info->WasStyleNo = Item->GetAssociatedTextStyleNo();
      } else {
        info = std::make_unique<TLMUndoStyleNoInfo>();
        info->WasStyleNo = Item->StyleNo;
      }
      info->Action = lmuStyleNo;
      info->ItemNo = itemNo;
      list->AddInfoIfPossible(std::move(info));
    }
  TLumetraLMData::ModifyStyleNoByTemplate(Item, NewStyleNo);
}

namespace {
// The collection of Sheet that Kind names.
TCustomLMInfos& StylesOf(TLMStyle& Sheet, TLMStyleKind Kind) {
  switch (Kind) {
    case TLMStyleKind::Text:
      return Sheet.GetTextStyles();
    case TLMStyleKind::Para:
      return Sheet.GetParaStyles();
    default:
      return Sheet.GetListStyles();
  }
}

// Whether an item of Data (its sub-documents included) uses style Index of collection Kind.
bool StyleUsed(TCustomLMData& Data, TLMStyle& Sheet, TLMStyleKind Kind, int32_t Index) {
  TLMDeleteUnusedStylesData used(true, true, true);
  used.FUsedTextStyles = std::make_unique<TLMIntegerList>(Sheet.GetTextStyles().Count(), 0);
  used.FUsedParaStyles = std::make_unique<TLMIntegerList>(Sheet.GetParaStyles().Count(), 0);
  used.FUsedListStyles = std::make_unique<TLMIntegerList>(Sheet.GetListStyles().Count(), 0);
  used.FInitialized = true;
  Data.DoMarkStylesInUse(&used);
  const TLMIntegerList& list = Kind == TLMStyleKind::Text   ? *used.FUsedTextStyles
                               : Kind == TLMStyleKind::Para ? *used.FUsedParaStyles
                                                            : *used.FUsedListStyles;
  return Index < list.Count() && list.Get(Index) != 0;
}
}  // namespace

void TLMEditLMData::AfterAddStyle(TCustomLMInfo* StyleInfo) {
  TLumetraLMData::AfterAddStyle(StyleInfo);
  TLMStyle* sheet = GetLMStyle();
  if (!sheet || !StyleInfo || UndoList->Limit == 0) return;
  const TCollection* owner = StyleInfo->GetCollection();
  TLMStyleKind kind = TLMStyleKind::Text;
  if (owner == &sheet->GetParaStyles())
    kind = TLMStyleKind::Para;
  else if (owner == &sheet->GetListStyles())
    kind = TLMStyleKind::List;
  else if (owner != &sheet->GetTextStyles())
    return;
  // Only the last style can leave again without renumbering the styles after it.
  const int32_t index = StyleInfo->GetIndex();
  if (index != owner->Count() - 1) return;
  auto info = std::make_unique<TLMUndoAddedStyle>();
  info->Action = lmuMisc;
  info->Kind = kind;
  info->Index = index;
  if (FAddedStylesWait) {
    FAddedStylesWaiting.push_back(std::move(info));
    return;
  }
  UndoList->AddInfoIfPossible(std::move(info));
}

int32_t TLMEditLMData::ResolveTypingStyle() {
  FAddedStylesWait = true;
  const TLMScopeExit stop([this] { FAddedStylesWait = false; });
  return GetActualCurStyleNo();
}

void TLMEditLMData::FileWaitingAddedStyles() {
  std::vector<std::unique_ptr<TLMUndoInfo>> waiting = std::move(FAddedStylesWaiting);
  FAddedStylesWaiting.clear();
  for (std::unique_ptr<TLMUndoInfo>& info : waiting) UndoList->AddInfoIfPossible(std::move(info));
}

void TLMEditLMData::Do_RemoveAddedStyle(TLMStyleKind Kind, int32_t Index, bool Later) {
  TLMStyle* sheet = GetLMStyle();
  if (!sheet) RaiseLMError(TLMMessage::UndoError);
  TCustomLMInfos& styles = StylesOf(*sheet, Kind);
  // A style added after it and kept, or a use no record gives back (an item of a cell or of
  // another document sharing the sheet adapted by its template), keeps it in the sheet.
  // Added after it, a style that waits (the group added both) leaves first and lets it
  // leave then: it waits below.
  const bool belowWaiting =
      Later && std::any_of(FStylesToTakeOut.begin(), FStylesToTakeOut.end(),
                           [&](const TStyleToTakeOut& w) {
                             return w.Kind == Kind && w.Index == Index + 1;
                           });
  if (Index < 0 || (Index != styles.Count() - 1 && !belowWaiting)) return;
  if (belowWaiting || StyleUsed(*this, *sheet, Kind, Index)) {
    if (Later) FStylesToTakeOut.push_back({Kind, Index, GetUndoList()});
    return;
  }
  TakeOutAddedStyle(Kind, Index, GetUndoList());
}

void TLMEditLMData::TakeOutWaitingStyles() {
  const std::vector<TStyleToTakeOut> waiting = std::move(FStylesToTakeOut);
  FStylesToTakeOut.clear();
  TLMStyle* sheet = GetLMStyle();
  if (!sheet) return;
  for (const TStyleToTakeOut& w : waiting)
    if (w.Index == StylesOf(*sheet, w.Kind).Count() - 1 && !StyleUsed(*this, *sheet, w.Kind, w.Index))
      TakeOutAddedStyle(w.Kind, w.Index, w.List);
}

void TLMEditLMData::TakeOutAddedStyle(TLMStyleKind Kind, int32_t Index, TLMUndoList* List) {
  TCustomLMInfos& styles = StylesOf(*GetLMStyle(), Kind);
  TLMUndoAddedStyle* opposite = nullptr;
  if (List) {
    auto info = std::make_unique<TLMUndoAddedStyle>();
    info->Action = lmuMisc;
    info->Kind = Kind;
    info->Index = Index;
    opposite = List->Add(std::move(info));
  }
  std::unique_ptr<TCustomLMInfo> style(static_cast<TCustomLMInfo*>(styles.GetItem(Index)));
  style->SetCollection(nullptr);
  if (opposite) opposite->Style = std::move(style);
  // The current styles named the style only for text still to be typed.
  if (Kind == TLMStyleKind::Text) {
    if (FCurTextStyleNo == Index) FCurTextStyleNo = 0;
    if (FPrevTextStyleNo == Index) FPrevTextStyleNo = 0;
  } else if (Kind == TLMStyleKind::Para && FCurParaStyleNo == Index) {
    FCurParaStyleNo = 0;
  }
}

void TLMEditLMData::Do_RestoreAddedStyle(TLMStyleKind Kind, int32_t Index,
                                         std::unique_ptr<TCustomLMInfo> Style) {
  TLMStyle* sheet = GetLMStyle();
  if (!sheet || !Style) RaiseLMError(TLMMessage::UndoError);
  TCustomLMInfos& styles = StylesOf(*sheet, Kind);
  if (Index != styles.Count()) RaiseLMError(TLMMessage::UndoError);
  Record<TLMUndoAddedStyle>(lmuMisc, [&](TLMUndoAddedStyle& r) {
    r.Kind = Kind;
    r.Index = Index;
  });
  Style.release()->SetCollection(&styles);
}

// ---- Paragraphs and lines ----

bool TLMEditLMData::Do_Para(int32_t FirstItemNo, int32_t EndItemNo, int32_t ParaNo,
                            bool& FullReformat) {
  FullReformat = false;
  if (EndItemNo < FirstItemNo) return false;
  if (FirstItemNo < 0 || EndItemNo >= GetItemCount()) RaiseLMError(TLMMessage::UndoError);
  if (TLMUndoList* list = GetUndoList()) {
    auto info = std::make_unique<TLMUndoParaListInfo>();
    info->Action = lmuPara;
    info->StartItemNo = FirstItemNo;
    for (int32_t i = FirstItemNo; i <= EndItemNo; ++i) info->List.Add(GetItem(i)->ParaNo);
    list->Add(std::move(info));
  }
  // Not measured where nothing is laid out: the document is laid out whole afterwards.
  const bool measured = !LayoutSkipped(*this);
  const int32_t w1 = measured ? CalculateParaSectionsMinWidthDef(FirstItemNo, EndItemNo) : -1;
  TLMStyle* style = GetLMStyle();
  bool changed = false;
  for (int32_t i = FirstItemNo; i <= EndItemNo; ++i) {
    TCustomLMItemInfo* item = GetItem(i);
    if (item->ParaNo == ParaNo) continue;
    const bool protect = style && style->GetParaStyles()
                                      .Items(item->ParaNo)
                                      ->GetOptions()
                                      .Contains(lmpaoStyleProtect);
    if (protect) {
      const bool continues =
          i > 0 && (item->GetSameAsPrev() || item->GetBR()) && GetItem(i - 1)->ParaNo == ParaNo;
      if (!continues) continue;
    }
    item->ParaNo = ParaNo;
    changed = true;
  }
  if (changed && measured) {
    const int32_t w2 = CalculateParaSectionsMinWidthDef(FirstItemNo, EndItemNo);
    FullReformat = w2 > DocumentWidth || w1 >= DocumentWidth;
  }
  return changed;
}

bool TLMEditLMData::Do_ParaList(int32_t FirstItemNo, const TLMIntegerList& ParaList,
                                bool& FullReformat) {
  FullReformat = false;
  const int32_t count = ParaList.Count();
  if (count == 0) return false;
  if (FirstItemNo < 0 || int64_t{FirstItemNo} + count > GetItemCount())
    RaiseLMError(TLMMessage::UndoError);
  const int32_t last = FirstItemNo + count - 1;
  if (TLMUndoList* list = GetUndoList()) {
    auto info = std::make_unique<TLMUndoParaListInfo>();
    info->Action = lmuPara;
    info->StartItemNo = FirstItemNo;
    for (int32_t i = FirstItemNo; i <= last; ++i) info->List.Add(GetItem(i)->ParaNo);
    list->Add(std::move(info));
  }
  const bool measured = !LayoutSkipped(*this);
  const int32_t w1 = measured ? CalculateMinItemsWidthPlusEx(FirstItemNo, last) : -1;
  bool changed = false;
  for (int32_t i = 0; i < count; ++i) {
    TCustomLMItemInfo* item = GetItem(FirstItemNo + i);
    if (item->ParaNo != ParaList[i]) {
      item->ParaNo = ParaList[i];
      changed = true;
    }
  }
  if (changed && measured)
    FullReformat = WidthRule(w1, CalculateMinItemsWidthPlusEx(FirstItemNo, last), DocumentWidth);
  return changed;
}

void TLMEditLMData::Do_NewLine(int32_t ItemNo, bool SameAsPrev, int32_t ParaNo,
                               bool& FullReformat) {
  FullReformat = false;
  TCustomLMItemInfo* item = CheckedItem(ItemNo);
  if (item->GetBoolValue(lmbpFullWidth)) return;
  if (!SameAsPrev && item->CanBeBorderStart()) return;
  // Joining or parting the lines changes the widths of both: a marker's width goes with the
  // item glued to it, and the paragraph's first item gives every line of it its indents (a
  // list level's or the paragraph style's). Measured from the item before down to the end of
  // the item's paragraph, which ends there either way.
  const int32_t widthFrom = ItemNo > 0 ? ItemNo - 1 : ItemNo;
  const int32_t widthTo = GetParaEndItemNo(ItemNo);
  const int32_t widthBefore = CalculateParaSectionsMinWidthDef(widthFrom, widthTo);
  // Joined to the item before, the item gives up its own start flags; an item already joined
  // holds none (those it seems to hold through MarkerOrItem are its marker's).
  if (SameAsPrev && !item->GetSameAsPrev()) {
    bool full = false;
    Do_BR(ItemNo, false, full);
    FullReformat = full;
    Do_PageBreak(ItemNo, false);
    // A continuing item has no line of its own whose start could clear floating boxes; the
    // flags kept would be saved with it and read back without it.
    Do_ClearTextFlow(ItemNo, false, false);
  }
  int32_t end = -1;
  if (ItemNo + 1 < GetItemCount() && !GetItem(ItemNo + 1)->CanBeBorderStart())
    end = GetParaEndItemNo(ItemNo + 1);
  const bool wasSameAsPrev = item->GetSameAsPrev();
  const int32_t wasParaNo = item->ParaNo;
  const int32_t lastAffected = end;
  if (end == -1) end = ItemNo;
  // The paragraph record comes first, so that it is undone last: the undo of this record sets
  // the paragraph style of the whole range again, and only the paragraph record gives every
  // item back its own (a protected paragraph may hold several).
  bool full = false;
  // Where an item of the range has another style than the undo will give the whole range (a
  // protected paragraph may hold several, and an item's own style picks the template its text
  // is adapted to), the styles they have are recorded to come back.
  const auto keepOwnStyles = [&](int32_t UndoParaNo) {
    TLMIntegerList own;
    bool differs = false;
    for (int32_t i = ItemNo; i <= end; ++i) {
      own.Add(GetItem(i)->ParaNo);
      differs = differs || GetItem(i)->ParaNo != UndoParaNo;
    }
    if (differs) Do_ParaList(ItemNo, own, full);
  };
  if (SameAsPrev) {
    if (ItemNo > 0) Do_Para(ItemNo, end, GetItem(ItemNo - 1)->ParaNo, full);
    // The first item joins nothing: the items keep their styles, and the undo, parting the
    // item again, gives the range the item's.
    else keepOwnStyles(wasParaNo);
  } else if (ParaNo != -1) {
    Do_Para(ItemNo, end, ParaNo, full);
  } else if (ItemNo > 0) {
    // Parted without a style, the items keep theirs; joined again by the undo, they take the
    // paragraph's.
    keepOwnStyles(GetItem(ItemNo - 1)->ParaNo);
  }
  FullReformat = FullReformat || full;
  Record<TLMUndoNewLineInfo>(lmuNewLine, [&](TLMUndoNewLineInfo& r) {
    r.ItemNo = ItemNo;
    r.WasSameAsPrev = wasSameAsPrev;
    r.WasParaNo = wasParaNo;
    r.LastAffectedItemNo = lastAffected;
  });
  item->SetSameAsPrev(SameAsPrev);
  FullReformat = FullReformat ||
                 WidthRule(widthBefore, CalculateParaSectionsMinWidthDef(widthFrom, widthTo),
                           DocumentWidth);
}

void TLMEditLMData::Do_BR(int32_t ItemNo, bool BR, bool& FullReformat, bool FromUndo) {
  FullReformat = false;
  TCustomLMItemInfo* item = CheckedItem(ItemNo);
  if (item->GetSameAsPrev() || item->GetBR() == BR || item->GetBoolValue(lmbpFullWidth)) return;
  // A line break ends the page break before the item, as a page break ends a line break:
  // an item holding both would lose its line break when a later page break's undo put the
  // page break back. An undo gives back what was there: a line that starts a page inside its
  // paragraph (pasted text makes one) holds both.
  if (BR && !FromUndo && item->GetPageBreakBefore() && MarkerOrItem(ItemNo) == ItemNo)
    Do_PageBreak(ItemNo, false);
  auto* record = Record<TLMUndoBRInfo>(lmuBR, [&](TLMUndoBRInfo& r) {
    r.ItemNo = ItemNo;
    r.WasBR = item->GetBR();
  });
  // The lines from the item down to its paragraph's end join the paragraph before or leave
  // it, and take its first item's indents (a list level's, the paragraph style's) or their
  // own: measured as for parting lines, from the item before.
  const int32_t endBefore = GetParaEndItemNo(ItemNo);
  const int32_t widthFrom = ItemNo > 0 ? ItemNo - 1 : ItemNo;
  const int32_t w1 = CalculateParaSectionsMinWidthDef(widthFrom, endBefore);
  item->SetBR(BR);
  FullReformat =
      WidthRule(w1, CalculateParaSectionsMinWidthDef(widthFrom, endBefore), DocumentWidth);
  if (record) record->FR = FullReformat;
  // The lines after the item, down to the end of the paragraph it starts, change paragraph
  // (and with it alignment and spacing) either way: undo lays them all out again.
  if (record) record->LastAffectedItemNo = std::max(endBefore, GetParaEndItemNo(ItemNo));
  // Joined to the paragraph before, they take its paragraph style, as a saved file gives it
  // them; recorded, so that undo gives each its own back. Kept apart, a style no save keeps
  // would come back after the next operation that evens out the paragraph (an item put
  // back in front of it). A line break put back by undo leaves the styles as the removal
  // found them, which need not be even (a deletion may have joined lines of another style).
  if (BR && !FromUndo && ItemNo > 0 && !GetItem(ItemNo - 1)->GetBoolValue(lmbpFullWidth)) {
    bool full = false;
    Do_Para(ItemNo, endBefore, GetItem(ItemNo - 1)->ParaNo, full);
    FullReformat = FullReformat || full;
  }
}

void TLMEditLMData::Do_PageBreak(int32_t ItemNo, bool PageBreak, bool FromUndo) {
  CheckedItem(ItemNo);
  const int32_t target = MarkerOrItem(ItemNo);
  TCustomLMItemInfo* item = GetItem(target);
  if (PageBreak == (item->GetSameAsPrev() || item->GetPageBreakBefore())) return;
  // A page break ends the line break, which the page break's record alone could not give back.
  // An undo puts the page break back beside the line break it was taken from.
  const bool keepBR = PageBreak && FromUndo && item->GetBR();
  if (PageBreak && item->GetBR() && !keepBR) {
    bool dropped = false;
    Do_BR(target, false, dropped);
  }
  Record<TLMUndoPageBreakInfo>(lmuPageBreak, [&](TLMUndoPageBreakInfo& r) {
    r.ItemNo = ItemNo;
    r.WasPageBreak = item->GetPageBreakBefore();
  });
  item->SetPageBreakBefore(PageBreak);
  if (keepBR) item->SetBR(true);
}

void TLMEditLMData::Do_ClearTextFlow(int32_t ItemNo, bool Left, bool Right) {
  CheckedItem(ItemNo);
  TCustomLMItemInfo* item = GetItem(MarkerOrItem(ItemNo));
  if (item->GetSameAsPrev() || (item->GetClearLeft() == Left && item->GetClearRight() == Right))
    return;
  Record<TLMUndoClearTextFlowInfo>(lmuPageBreak, [&](TLMUndoClearTextFlowInfo& r) {
    r.ItemNo = ItemNo;
    r.WasClearLeft = item->GetClearLeft();
    r.WasClearRight = item->GetClearRight();
  });
  item->SetClearLeft(Left);
  item->SetClearRight(Right);
}

void TLMEditLMData::Do_Tag(int32_t ItemNo, const TLMTag& Tag, bool) {
  TCustomLMItemInfo* item = CheckedItem(ItemNo);
  if (item->GetTag() == Tag) return;
  Record<TLMUndoTagInfo>(lmuTag, [&](TLMUndoTagInfo& r) {
    r.ItemNo = ItemNo;
    r.WasTag = item->GetTag();
  });
  item->SetTag(Tag);
}

// ---- Checkpoints ----

void TLMEditLMData::Do_AddCP(int32_t ItemNo, TLMCPInfo* Checkpoint) {
  if (ItemNo < -1 || ItemNo >= GetItemCount()) RaiseLMError(TLMMessage::UndoError);
  if ((ItemNo == -1 && NotAddedCP) || (ItemNo >= 0 && GetItem(ItemNo)->GetCheckpoint()))
    RaiseLMError(TLMMessage::CheckpointError);
  if (!Checkpoint) return;
  Record<TLMUndoAddCPInfo>(lmuCheckpoint, [&](TLMUndoAddCPInfo& r) { r.ItemNo = ItemNo; });
  if (ItemNo >= 0) {
    TCustomLMItemInfo* item = GetItem(ItemNo);
    item->SetCheckpoint(Checkpoint);
    Checkpoint->ItemInfo = item;
  } else {
    NotAddedCP = Checkpoint;
    Checkpoint->ItemInfo = nullptr;
  }
  ++CPCount;
  UpdateCPPos(Checkpoint, ItemNo);
}

void TLMEditLMData::Do_DeleteCP(int32_t ItemNo) {
  if (ItemNo < -1 || ItemNo >= GetItemCount()) RaiseLMError(TLMMessage::UndoError);
  TLMCPInfo* cp = ItemNo == -1 ? NotAddedCP : GetItem(ItemNo)->GetCheckpoint();
  if (!cp) RaiseLMError(TLMMessage::CheckpointError);
  if (TLMUndoList* list = GetUndoList()) {
    auto info = std::make_unique<TLMUndoDeleteCPInfo>();
    info->Action = lmuCheckpoint;
    info->ItemNo = ItemNo;
    TLMUndoDeleteCPInfo* record = list->Add(std::move(info));
    if (ItemNo >= 0) UnlinkCheckpoint(cp, true);
    else --CPCount;
    cp->ItemInfo = nullptr;
    record->Checkpoint = cp;
  } else {
    FreeCheckpoint(cp, ItemNo >= 0, true);
  }
  if (ItemNo == -1)
    NotAddedCP = nullptr;
  else
    GetItem(ItemNo)->SetCheckpoint(nullptr);
}

void TLMEditLMData::Do_MoveCP(int32_t SrcItemNo, int32_t DestItemNo) {
  if (SrcItemNo < -1 || SrcItemNo >= GetItemCount()) RaiseLMError(TLMMessage::UndoError);
  TLMCPInfo* src = SrcItemNo == -1 ? NotAddedCP : GetItem(SrcItemNo)->GetCheckpoint();
  if (!src || SrcItemNo == DestItemNo) return;
  if (DestItemNo < -1 || DestItemNo >= GetItemCount()) RaiseLMError(TLMMessage::UndoError);
  if ((DestItemNo == -1 && NotAddedCP) || (DestItemNo >= 0 && GetItem(DestItemNo)->GetCheckpoint()))
    Do_DeleteCP(DestItemNo);
  std::unique_ptr<TLMCPInfo> copy = src->CreateCopy(false);
  Do_AddCP(DestItemNo, copy.get());
  copy.release();
  Do_DeleteCP(SrcItemNo);
}

// ---- Item properties ----

void TLMEditLMData::Do_ChangeVAlign(int32_t ItemNo, TLMVAlign VAlign) {
  auto* item = dynamic_cast<TLMRectItemInfo*>(CheckedItem(ItemNo));
  if (!item) RaiseLMError(TLMMessage::UndoError);
  if (item->VAlign == VAlign) return;
  Record<TLMUndoChangeVAlignInfo>(lmuChangeText, [&](TLMUndoChangeVAlignInfo& r) {
    r.ItemNo = ItemNo;
    r.VAlign = item->VAlign;
  });
  item->VAlign = VAlign;
}

void TLMEditLMData::Do_ExtraIntProperty(int32_t ItemNo, int32_t Prop, int32_t Value) {
  CheckedItem(ItemNo);
  int32_t old = 0;
  if (!GetItemExtraIntPropertyEx(ItemNo, Prop, old) || old == Value) return;
  SetItemExtraIntPropertyEx(ItemNo, Prop, Value);
  // The item holds values to what a file may store: one held to the old value is no change.
  int32_t now = Value;
  if (GetItemExtraIntPropertyEx(ItemNo, Prop, now) && now == old) return;
  Record<TLMUndoExtraIntProperty>(lmuModifyItem, [&](TLMUndoExtraIntProperty& r) {
    r.ItemNo = ItemNo;
    r.Prop = Prop;
    r.OldValue = old;
  });
}

void TLMEditLMData::Do_ExtraStrProperty(int32_t ItemNo, int32_t Prop, const std::wstring& Value) {
  CheckedItem(ItemNo);
  std::wstring old;
  if (!GetItemExtraStrPropertyEx(ItemNo, Prop, old) || old == Value) return;
  Record<TLMUndoExtraStrProperty>(lmuModifyItem, [&](TLMUndoExtraStrProperty& r) {
    r.ItemNo = ItemNo;
    r.Prop = Prop;
    r.OldValue = old;
  });
  SetItemExtraStrPropertyEx(ItemNo, Prop, Value);
}

namespace {
// A published property of that kind of the target: "This property is not valid here"
// otherwise, before anything changes.
const TPropInfo& PublishedProperty(TObject& Target, const std::string& Name, bool String) {
  const TPropInfo* prop = Target.ClassType()->FindProperty(Name);
  const bool ordinal = prop && prop->GetOrd && prop->SetOrd;
  const bool text = prop && prop->GetStr && prop->SetStr;
  if (!prop || (String ? !text : !ordinal)) RaiseLMError(TLMMessage::PropertyNotValidHere);
  return *prop;
}

std::unique_ptr<TLMUndoModifyItemProps> NewPropertyRecord(TLMUndoInfoClass UndoInfoClass,
                                                          int32_t ItemNo, TObject* SubObject) {
  std::unique_ptr<TLMUndoModifyItemProps> info = UndoInfoClass();
  info->Action = lmuModifyItem;
  info->ItemNo = ItemNo;
  info->SubObject = SubObject;
  return info;
}
}  // namespace

TLMUndoModifyItemProps* TLMEditLMData::Do_ModifyItemIntProperty(
    int32_t ItemNo, TObject* SubObject, const std::string& PropertyName, int64_t Value,
    bool AffectSize, bool AffectWidth, TLMUndoInfoClass UndoInfoClass) {
  TCustomLMItemInfo* item = CheckedItem(ItemNo);
  TObject& target = SubObject ? *SubObject : *item;
  const TPropInfo& prop = PublishedProperty(target, PropertyName, false);
  const int64_t old = prop.GetOrd(target);
  if (old == Value) return nullptr;
  TLMUndoModifyItemProps* result = nullptr;
  if (TLMUndoList* list = GetUndoList()) {
    if (!UndoInfoClass) UndoInfoClass = MakeUndoInfo<TLMUndoModifyItemIntProperty>;
    std::unique_ptr<TLMUndoModifyItemProps> info = NewPropertyRecord(UndoInfoClass, ItemNo, SubObject);
    info->AffectSize = AffectSize;
    info->AffectWidth = AffectWidth;
    if (auto* r = dynamic_cast<TLMUndoModifyItemIntProperty*>(info.get())) {
      r->PropertyName = PropertyName;
      r->Value = old;
    }
    result = list->Add(std::move(info));
  }
  item->BeforeUndoChangeProperty();
  prop.SetOrd(target, Value);
  item->AfterUndoChangeProperty();
  return result;
}

TLMUndoModifyItemProps* TLMEditLMData::Do_ModifyItemStrProperty(int32_t ItemNo,
                                                                TObject* SubObject,
                                                                const std::string& PropertyName,
                                                                const std::wstring& Value,
                                                                TLMUndoInfoClass UndoInfoClass) {
  TCustomLMItemInfo* item = CheckedItem(ItemNo);
  TObject& target = SubObject ? *SubObject : *item;
  const TPropInfo& prop = PublishedProperty(target, PropertyName, true);
  const std::wstring old = prop.GetStr(target);
  if (old == Value) return nullptr;
  TLMUndoModifyItemProps* result = nullptr;
  if (TLMUndoList* list = GetUndoList()) {
    if (!UndoInfoClass) UndoInfoClass = MakeUndoInfo<TLMUndoModifyItemStrProperty>;
    std::unique_ptr<TLMUndoModifyItemProps> info = NewPropertyRecord(UndoInfoClass, ItemNo, SubObject);
    if (auto* r = dynamic_cast<TLMUndoModifyItemStrProperty*>(info.get())) {
      r->PropertyName = PropertyName;
      r->Value = old;
    }
    result = list->Add(std::move(info));
  }
  item->BeforeUndoChangeProperty();
  prop.SetStr(target, Value);
  item->AfterUndoChangeProperty();
  return result;
}

TLMUndoModifyItemProps* TLMEditLMData::Do_ModifyItemIntProperties(
    int32_t ItemNo, TObject* SubObject, const TLMPropList& PropList, bool AffectSize,
    bool AffectWidth, TLMUndoInfoClass UndoInfoClass) {
  TCustomLMItemInfo* item = CheckedItem(ItemNo);
  TObject& target = SubObject ? *SubObject : *item;
  // Every name is checked before anything changes.
  for (const auto& [name, value] : PropList) PublishedProperty(target, name, false);
  std::unique_ptr<TLMUndoModifyItemProps> info;
  TLMUndoList* list = GetUndoList();
  if (list) {
    if (!UndoInfoClass) UndoInfoClass = MakeUndoInfo<TLMUndoModifyItemIntProperties>;
    info = NewPropertyRecord(UndoInfoClass, ItemNo, SubObject);
    info->AffectSize = AffectSize;
    info->AffectWidth = AffectWidth;
  }
  auto* record = dynamic_cast<TLMUndoModifyItemIntProperties*>(info.get());
  item->BeforeUndoChangeProperty();
  for (auto it = PropList.rbegin(); it != PropList.rend(); ++it) {
    const TPropInfo& prop = PublishedProperty(target, it->first, false);
    const int64_t old = prop.GetOrd(target);
    if (old == it->second) continue;
    prop.SetOrd(target, it->second);
    if (record) record->PropList.emplace_back(it->first, old);
  }
  item->AfterUndoChangeProperty();
  if (!record || record->PropList.empty()) return nullptr;
  return list->Add(std::move(info));
}

void TLMEditLMData::Do_ItemModifyTerminator(int32_t ItemNo, bool Opening) {
  if (TLMUndoList* list = GetUndoList()) {
    auto info = std::make_unique<TLMUndoModifyItemTerminator>();
    info->ItemNo = ItemNo;
    info->Opening = Opening;
    list->Add(std::move(info));
  }
}

// ---- The editor's properties ----

void TLMEditLMData::Do_SetIntProperty(TLMIntProperty Prop, int32_t Value) {
  TCustomLumetra* control = Control();
  if (!control) RaiseLMError(TLMMessage::UndoError);
  const int32_t old = control->GetIntProperty(Prop);
  if (old == Value) return;
  Record<TLMUndoEditorIntProp>(lmuProperty, [&](TLMUndoEditorIntProp& r) {
    r.Prop = Prop;
    r.OldValue = old;
  });
  control->SetIntProperty(Prop, Value);
}

void TLMEditLMData::Do_SetStrProperty(TLMStrProperty Prop, const std::wstring& Value) {
  TCustomLumetra* control = Control();
  if (!control) RaiseLMError(TLMMessage::UndoError);
  const std::wstring old = control->GetStrProperty(Prop);
  if (old == Value) return;
  Record<TLMUndoEditorStrProp>(lmuProperty, [&](TLMUndoEditorStrProp& r) {
    r.Prop = Prop;
    r.OldValue = old;
  });
  control->SetStrProperty(Prop, Value);
}

void TLMEditLMData::Do_SetFloatProperty(TLMFloatProperty Prop, double Value) {
  TCustomLumetra* control = Control();
  if (!control) RaiseLMError(TLMMessage::UndoError);
  const double old = control->GetFloatProperty(Prop);
  if (std::fabs(old - Value) <= 1e-20) return;
  Record<TLMUndoEditorFloatProp>(lmuProperty, [&](TLMUndoEditorFloatProp& r) {
    r.Prop = Prop;
    r.OldValue = old;
  });
  control->SetFloatProperty(Prop, Value);
}

// ---- Sub-documents, ranges ----

void TLMEditLMData::Do_ChangeSubDoc(TLMMemoryStream& Stream, TCustomLMData* SubDoc) {
  if (!SubDoc) RaiseLMError(TLMMessage::UndoError);
  if (TLMUndoList* list = GetUndoList()) {
    auto info = std::make_unique<TLMUndoChangeSubDoc>();
    info->Action = lmuMisc;
    info->SubDoc = SubDoc;
    info->Stream = std::make_unique<TLMMemoryStream>();
    SubDoc->SaveLMFToStream(*info->Stream, false, clNone, nullptr, nullptr, true);
    list->Add(std::move(info));
  }
  Stream.SetPosition(0);
  TColor color = clNone;
  TLMStyle* style = SubDoc->GetLMStyle();
  SubDoc->LoadLMFFromStream(Stream, color, nullptr, nullptr,
                            style ? &style->GetStyleTemplates() : nullptr, nullptr);
  if (auto* viewerData = dynamic_cast<TLumetraLMData*>(SubDoc); viewerData && viewerData->Control())
    viewerData->Control()->Format();
}

// ---- Sizes, background, style sheet ----

namespace {
// The control of a control item: "Can't get or set this kind of information for this item"
// for any other item.
TControl* ControlOf(TCustomLMItemInfo* Item) {
  auto* controlItem = dynamic_cast<TLMControlItemInfo*>(Item);
  if (!controlItem) RaiseLMError(TLMMessage::ItemInfoKind);
  return controlItem->Control;
}
}  // namespace

void TLMEditLMData::ResizeControl(int32_t ItemNo, int32_t NewWidth, int32_t NewHeight,
                                  bool Reformat) {
  TControl* control = ControlOf(CheckedItem(ItemNo));
  if (!control || (control->GetWidth() == NewWidth && control->GetHeight() == NewHeight)) return;
  const int32_t oldWidth = control->GetWidth(), oldHeight = control->GetHeight();
  {
    ResizingControl = control;
    const TLMScopeExit done([this] { ResizingControl = nullptr; });
    control->SetBounds(control->GetLeft(), control->GetTop(), NewWidth, NewHeight);
  }
  if (Reformat && DrawItems->Count() > 0) ReformatAfterResize(ItemNo, oldWidth, oldHeight, NewWidth);
}

void TLMEditLMData::Do_Resize(int32_t ItemNo, int32_t Width, int32_t Height, bool Reformat) {
  TControl* control = ControlOf(CheckedItem(ItemNo));
  if (!control || (control->GetWidth() == Width && control->GetHeight() == Height)) return;
  Record<TLMUndoResizeInfo>(lmuModifyItem, [&](TLMUndoResizeInfo& r) {
    r.ItemNo = ItemNo;
    r.Width = control->GetWidth();
    r.Height = control->GetHeight();
  });
  ResizeControl(ItemNo, Width, Height, Reformat);
}

void TLMEditLMData::Do_SetBackgroundImage(TGraphic* Graphic) {
  TCustomLumetra* control = Control();
  if (!control) RaiseLMError(TLMMessage::UndoError);
  auto image = std::make_unique<TBitmap>();
  try {
    image->Assign(Graphic);
  } catch (const Exception&) {
    // A graphic that is no bitmap is drawn onto one, on white.
    image = std::make_unique<TBitmap>(Graphic->GetWidth(), Graphic->GetHeight(),
                                      TPixelFormat::pf24bit);
    image->GetCanvas().GetBrush().SetColor(static_cast<TColor>(0xFFFFFF));
    image->GetCanvas().FillRect(TRect{0, 0, Graphic->GetWidth(), Graphic->GetHeight()});
    image->GetCanvas().Draw(0, 0, *Graphic);
  }
  if (TLMUndoList* list = GetUndoList()) {
    auto info = std::make_unique<TLMUndoBackgroundImage>();
    info->Action = lmuProperty;
    auto old = std::make_unique<TBitmap>();
    if (TBitmap* back = control->GetBackgroundBitmap()) old->Assign(back);
    info->OldGraphic = std::move(old);
    list->Add(std::move(info));
  }
  control->SetBackgroundBitmap(image.get());
}

bool TLMEditLMData::Do_ChangeStyleTemplates(const TLMStyleTemplateCollection& NewStyleTemplates) {
  TLMStyle* sheet = GetLMStyle();
  if (!sheet) RaiseLMError(TLMMessage::UndoError);
  // Copied first: the new templates may be the record's own, which the list frees.
  auto copy = std::make_unique<TLMStyleTemplateCollection>(nullptr);
  copy->AssignStyleTemplates(NewStyleTemplates, true);
  Record<TLMUndoStyleTemplate>(lmuMisc, [&](TLMUndoStyleTemplate& r) {
    r.OldStyleTemplates = std::make_unique<TLMStyleTemplateCollection>(nullptr);
    r.OldStyleTemplates->AssignStyleTemplates(sheet->GetStyleTemplates(), true);
  });
  sheet->GetStyleTemplates().AssignStyleTemplates(*copy, true);
  DoStyleTemplatesChange();
  return true;
}

void TLMEditLMData::Do_RememberStyles(TCustomLMData* SubDoc, TLMUndoList* List) {
  if (!List) return;
  TLMStyle* sheet = SubDoc ? SubDoc->GetLMStyle() : nullptr;
  if (!sheet) RaiseLMError(TLMMessage::UndoError);
  auto info = std::make_unique<TLMUndoTextParaStyles>();
  info->Action = lmuMisc;
  info->SubDoc = SubDoc;
  info->OldTextStyles = std::make_unique<TFontInfos>(sheet->GetTextStyleClass(), sheet);
  info->OldTextStyles->Assign(&sheet->GetTextStyles());
  info->OldParaStyles = std::make_unique<TParaInfos>(sheet->GetParaStyleClass(), sheet);
  info->OldParaStyles->Assign(&sheet->GetParaStyles());
  info->OldDefUnicodeStyle = sheet->GetDefUnicodeStyle();
  List->Add(std::move(info));
}

namespace {
// One whole-document style change: Info (when recorded) collects the numbers it replaces.
template <class TInfo, class TChange>
TInfo* ChangeAll(TCustomLMData* SubDoc, TLMUndoList* List, TChange Change) {
  if (!SubDoc) RaiseLMError(TLMMessage::UndoError);
  TInfo* recorded = nullptr;
  if (List) {
    auto info = std::make_unique<TInfo>();
    info->Action = lmuPara;
    info->SubDoc = SubDoc;
    recorded = List->Add(std::move(info));
  }
  int32_t counter = 0;
  Change(recorded ? &recorded->Indices : nullptr, counter);
  return recorded;
}
}  // namespace

void TLMEditLMData::Do_ChangeAllParas(TLMIntegerList* ParaMapList, TCustomLMData* SubDoc,
                                      TLMUndoList* List, TLMIntegerList* NewIndices) {
  auto* info = ChangeAll<TLMUndoChangeAllParasInfo>(
      SubDoc, List, [&](TLMIntegerList* old, int32_t& counter) {
        SubDoc->ChangeParagraphStyles(ParaMapList, NewIndices, old, counter);
      });
  // Read without a change: no list maps them.
  if (info) {
    int32_t counter = 0;
    SubDoc->ChangeTextStyles(nullptr, nullptr, &info->TextStyles, counter);
  }
}

void TLMEditLMData::Do_ChangeAllTextStyles(TLMIntegerList* StyleMapList, TCustomLMData* SubDoc,
                                           TLMUndoList*, TLMIntegerList* NewIndices) {
  ChangeAll<TLMUndoChangeAllTextStyleInfo>(
      SubDoc, GetUndoList(), [&](TLMIntegerList* old, int32_t& counter) {
        SubDoc->ChangeTextStyles(StyleMapList, NewIndices, old, counter);
      });
}

void TLMEditLMData::RememberSubDoc(std::unique_ptr<TLMMemoryStream> Stream,
                                   TCustomLMData* SubDoc) {
  BeginUndoSequence(lmutSubDoc, true);
  Record<TLMUndoChangeSubDoc>(lmuMisc, [&](TLMUndoChangeSubDoc& r) {
    r.SubDoc = SubDoc;
    r.Stream = std::move(Stream);
  });
  Change();
}

void TLMEditLMData::Do_ReformateRange(int32_t StartNo, int32_t EndNo, bool SuperReformat) {
  TLMUndoList* list = GetUndoList();
  if (!list) return;
  auto info = std::make_unique<TLMUndoReformateRange>();
  info->Action = lmuMisc;
  info->ItemNo = StartNo;
  info->LastAffectedItemNo = EndNo;
  info->SuperReformat = SuperReformat;
  list->Add(std::move(info));
}

void TLMEditLMData::Do_Concate(int32_t FirstItemNo) {
  CheckedItem(FirstItemNo);
  CheckedItem(FirstItemNo + 1);
  bool dropped = false;
  TCustomLMItemInfo* first = GetItem(FirstItemNo);
  TCustomLMItemInfo* second = GetItem(FirstItemNo + 1);
  if (second->StyleNo >= 0 && second->ItemText.empty()) {
    Do_DeleteItem(FirstItemNo + 1, dropped);
    return;
  }
  if (first->StyleNo >= 0 && first->ItemText.empty()) {
    if (!first->GetSameAsPrev()) {
      Do_NewLine(FirstItemNo + 1, false, first->ParaNo, dropped);
      Do_BR(FirstItemNo + 1, first->GetBR(), dropped);
      Do_ClearTextFlow(FirstItemNo + 1, first->GetClearLeft(), first->GetClearRight());
    }
    if (TLMCPInfo* cp = first->GetCheckpoint(); cp && !second->GetCheckpoint()) {
      std::unique_ptr<TLMCPInfo> copy = cp->CreateCopy(false);
      Do_AddCP(FirstItemNo + 1, copy.get());
      copy.release();
    }
    Do_DeleteItem(FirstItemNo, dropped);
    return;
  }
  if (first->StyleNo < 0 || second->StyleNo < 0 ||
      first->ItemOptions.Contains(TLMItemOption::lmioUnicode) !=
          second->ItemOptions.Contains(TLMItemOption::lmioUnicode))
    return;
  Do_InsertSubstring(FirstItemNo, RawTextLength(first->ItemText, first->ItemOptions) + 1,
                     second->ItemText);
  if (TLMCPInfo* cp = second->GetCheckpoint(); cp && !first->GetCheckpoint()) {
    std::unique_ptr<TLMCPInfo> copy = cp->CreateCopy(false);
    Do_AddCP(FirstItemNo, copy.get());
    copy.release();
  }
  Do_DeleteItem(FirstItemNo + 1, dropped);
}

namespace {
// Runs that fit the document's Count items: ascending, apart, each with items after its first.
void CheckRuns(const std::vector<TLMJoinRun>& Runs, int32_t Count) {
  int32_t end = -1;
  for (const TLMJoinRun& run : Runs) {
    if (run.Count < 1 || run.First <= end || int64_t{run.First} + run.Count >= Count)
      RaiseLMError(TLMMessage::UndoError);
    end = run.First + run.Count;
  }
}
}  // namespace

TLMUndoJoinedItemsInfo* TLMEditLMData::Do_JoinItems(const std::vector<TLMJoinRun>& Runs) {
  if (Runs.empty()) return nullptr;
  CheckRuns(Runs, GetItemCount());
  for (const TLMJoinRun& run : Runs) {
    const TCustomLMItemInfo* first = CheckedItem(run.First, true);
    for (int32_t i = run.First + 1; i <= run.First + run.Count; ++i) {
      const TCustomLMItemInfo* item = CheckedItem(i, true);
      if (item->ItemText.empty() || item->GetCheckpoint() ||
          item->ItemOptions.Contains(TLMItemOption::lmioUnicode) !=
              first->ItemOptions.Contains(TLMItemOption::lmioUnicode))
        RaiseLMError(TLMMessage::UndoError);
    }
  }
  auto* record = Record<TLMUndoJoinedItemsInfo>(lmuMisc, [](TLMUndoJoinedItemsInfo&) {});
  // The items that go hear it while they still stand at their numbers.
  if (record)
    for (const TLMJoinRun& run : Runs)
      for (int32_t i = run.First + 1; i <= run.First + run.Count; ++i) {
        GetItem(i)->MovingToUndoList(i, this, record);
        DoOnDeleteSpecialItem(GetItem(i), false);
      }
  int32_t gone = 0;
  for (const TLMJoinRun& run : Runs) {
    TCustomLMItemInfo* into = GetItem(run.First);
    size_t size = 0;
    for (int32_t i = run.First; i <= run.First + run.Count; ++i)
      size += GetItem(i)->ItemText.size();
    TLMRawByteString text;
    text.reserve(size);
    for (int32_t i = run.First; i <= run.First + run.Count; ++i) text += GetItem(i)->ItemText;
    StoreText(run.First, std::move(text));
    into->ClearWordPainters(0);
    if (record) record->Runs.push_back({run.First - gone, run.Count});
    gone += run.Count;
  }
  // The items that stay move up over those that went, once; the tail then moves once.
  const int32_t last = Runs.back().First + Runs.back().Count;
  int32_t kept = Runs.front().First;
  size_t r = 0;
  for (int32_t i = Runs.front().First; i <= last; ++i) {
    TCustomLMItemInfo* item = GetItem(i);
    if (i > Runs[r].First) {
      if (record)
        record->List->AddObject(item->ItemText, item);
      else
        FreeItem(i, false);
      if (i == Runs[r].First + Runs[r].Count) ++r;
      continue;
    }
    FItems->SetObject(kept++, item);
  }
  FItems->DeleteRange(kept, last + 1 - kept);
  return record;
}

TLMUndoSplitItemsInfo* TLMEditLMData::Do_SplitJoined(const std::vector<TLMJoinRun>& Runs,
                                                     TLMItemList& Items) {
  if (Runs.empty()) return nullptr;
  const int32_t count = GetItemCount();
  int32_t total = 0, end = -1;
  for (const TLMJoinRun& run : Runs) {
    if (run.Count < 1 || run.First <= end || run.First >= count)
      RaiseLMError(TLMMessage::UndoError);
    end = run.First;
    total += run.Count;
  }
  if (Items.Count() != total) RaiseLMError(TLMMessage::UndoError);
  // Each first item must end with the texts of the items that go back behind it.
  int32_t piece = 0;
  for (const TLMJoinRun& run : Runs) {
    const TCustomLMItemInfo* first = CheckedItem(run.First, true);
    size_t tail = 0;
    for (int32_t k = 0; k < run.Count; ++k) {
      const TCustomLMItemInfo* item = Items.GetObject(piece++);
      if (!item || item->StyleNo < 0 || item->ItemText.empty() ||
          item->ItemOptions.Contains(TLMItemOption::lmioUnicode) !=
              first->ItemOptions.Contains(TLMItemOption::lmioUnicode))
        RaiseLMError(TLMMessage::UndoError);
      tail += item->ItemText.size();
    }
    if (tail >= first->ItemText.size()) RaiseLMError(TLMMessage::UndoError);
    for (size_t at = first->ItemText.size() - tail, k = piece - run.Count; k < size_t(piece); ++k) {
      const TLMRawByteString& text = Items.GetObject(static_cast<int>(k))->ItemText;
      if (first->ItemText.compare(at, text.size(), text) != 0) RaiseLMError(TLMMessage::UndoError);
      at += text.size();
    }
  }
  auto* record = Record<TLMUndoSplitItemsInfo>(lmuMisc, [](TLMUndoSplitItemsInfo&) {});
  piece = 0;
  int32_t added = 0;
  for (const TLMJoinRun& run : Runs) {
    TCustomLMItemInfo* first = GetItem(run.First);
    size_t tail = 0;
    for (int32_t k = 0; k < run.Count; ++k) tail += Items.GetObject(piece++)->ItemText.size();
    StoreText(run.First, first->ItemText.substr(0, first->ItemText.size() - tail));
    first->ClearWordPainters(0);
    if (record) record->Runs.push_back({run.First + added, run.Count});
    added += run.Count;
  }
  // Room for all at once: the items behind the last run move once, each run's items go in
  // behind its first item, walking from the end.
  FItems->SetCount(count + total);
  int32_t write = count + total - 1;
  size_t r = Runs.size();
  for (int32_t i = count - 1; write > i; --i) {
    if (r > 0 && i == Runs[r - 1].First) {
      for (int32_t k = 0; k < Runs[r - 1].Count; ++k)
        FItems->SetObject(write--, Items.GetObject(--piece));
      --r;
    }
    FItems->SetObject(write--, GetItem(i));
  }
  Items.Clear();
  added = 0;
  for (const TLMJoinRun& run : Runs) {
    for (int32_t i = run.First + added + 1; i <= run.First + added + run.Count; ++i) {
      TCustomLMItemInfo* item = GetItem(i);
      TLMRawByteString s = item->ItemText;
      item->Inserting(this, s, true);
      FItems->SetItem(i, s);
      ItemPlaced(i, item, true);
    }
    added += run.Count;
  }
  return record;
}

// ---- New text items ----

TCustomLMItemInfo* TLMEditLMData::CreateTextItem(const TLMTag& Tag, int32_t ParaNo, int32_t StyleNo,
                                                 bool SameAsPrev, bool BR) {
  std::unique_ptr<TCustomLMItemInfo> item = GetDefaultTextItemClass()->Create(this);
  item->StyleNo = StyleNo;
  item->ParaNo = ParaNo;
  if (TLMStyle* style = GetLMStyle();
      style && style->GetTextStyles().Items(GetActualStyleEx(StyleNo, ParaNo))->GetUnicode())
    item->ItemOptions.Include(TLMItemOption::lmioUnicode);
  item->SetSameAsPrev(SameAsPrev);
  item->SetBR(BR);
  item->SetTag(Tag);
  return item.release();
}

TCustomLMItemInfo* TLMEditLMData::CreateTextItemFrom(const TLMTag& Tag, TCustomLMItemInfo* Source,
                                                     bool SameAsPrev, bool BR) {
  std::unique_ptr<TCustomLMItemInfo> item = GetDefaultTextItemClass()->Create(this);
  item->Assign(Source);
  item->StyleNo = Source->StyleNo;
  item->ItemOptions = TLMItemOptions();
  if (TLMStyle* style = GetLMStyle();
      style && style->GetTextStyles().Items(GetActualStyleEx(item->StyleNo, item->ParaNo))->GetUnicode())
    item->ItemOptions.Include(TLMItemOption::lmioUnicode);
  item->SetSameAsPrev(SameAsPrev);
  item->SetBR(BR);
  item->SetTag(Tag);
  return item.release();
}

TCustomLMItemInfo* TLMEditLMData::InsertTextItem(TLMRawByteString s, int32_t ItemNo,
                                                 const TLMTag& Tag, int32_t ParaNo,
                                                 int32_t StyleNo, bool SameAsPrev, bool BR,
                                                 bool& FullReformat) {
  std::unique_ptr<TCustomLMItemInfo> item(CreateTextItem(Tag, ParaNo, StyleNo, SameAsPrev, BR));
  Do_InsertItem(ItemNo, s, item.get(), false, FullReformat);
  return item.release();
}

TCustomLMItemInfo* TLMEditLMData::InsertEmptyTextItem(int32_t ItemNo, const TLMTag& Tag,
                                                      int32_t ParaNo, int32_t StyleNo,
                                                      bool SameAsPrev, bool BR) {
  bool dropped = false;
  return InsertTextItem(TLMRawByteString(), ItemNo, Tag, ParaNo, StyleNo, SameAsPrev, BR, dropped);
}

}  // namespace lectara
