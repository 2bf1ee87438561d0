// Insertion at the caret: one item put where the caret stands (splitting a text item), under
// the protection of styles, read-only paragraphs, persistent checkpoints and sticking items;
// and typing, whose characters join one undo step while they follow each other.
#include <algorithm>
#include <memory>

#include "document/CLMData.LMFReader.h"
#include "document/LMMarkerItem.h"
#include "document/LMSeqItem.h"
#include "editor/LMEdit.h"
#include "editor/LMELMData.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "styles/LMStyle.ListStyles.h"
#include "styles/LMStyle.h"
#include "styles/LMStyle.ParaStyles.h"

namespace lectara {

namespace {

bool IsMarkerItem(TCustomLMItemInfo* Item) {
  return Item && Item->StyleNo == TLMMarkerItemInfo::MarkerStyleNo;
}
bool IsFullWidth(TCustomLMItemInfo* Item) { return Item->GetBoolValue(lmbpFullWidth); }
bool HasPersistent(TCustomLMItemInfo* Item) {
  const TLMCPInfo* cp = Item->GetCheckpoint();
  return cp && cp->Persistent;
}

// Info, not yet in the document, continues the line before it: it keeps no flag of a line
// start, those the setters leave (the clearing of floating boxes) included.
void ContinueLine(TCustomLMItemInfo* Info) {
  Info->ItemOptions = SameAsPrevItemOptions(Info->ItemOptions, true);
}

// Info takes over the paragraph start of Item.
void TakeParaStart(TCustomLMItemInfo* Info, TCustomLMItemInfo* Item, int32_t& KeepPara) {
  Info->SetSameAsPrev(false);
  Info->SetBR(Item->GetBR());
  Info->SetPageBreakBefore(Item->GetPageBreakBefore());
  Info->SetClearLeft(Item->GetClearLeft());
  Info->SetClearRight(Item->GetClearRight());
  if (Info->GetBR()) KeepPara = -1;
}

}  // namespace

bool TLMEditLMData::IsSticking(int32_t FirstItemNo, bool NoSound) {
  bool sticking = TLumetraLMData::IsSticking(FirstItemNo, true);
  if (TCustomLumetraEdit* editor = Editor(); !sticking && editor)
    if (const TLMStickingItemsEvent event = editor->OnCheckStickingItems)
      event(editor->GetRootEditor(), this, FirstItemNo, sticking);
  if (sticking && !NoSound) Beep();
  return sticking;
}

bool TLMEditLMData::CanKeepTag(int32_t StyleNo1, int32_t StyleNo2) {
  if (StyleNo1 == StyleNo2) return true;
  TCustomLumetraEdit* editor = Editor();
  if ((editor && editor->GetEditorOptions().Contains(lmoClearTagOnStyleApp)) || StyleNo1 < 0 ||
      StyleNo2 < 0)
    return false;
  TLMStyle* style = GetLMStyle();
  if (!style) return false;
  TFontInfos& texts = style->GetTextStyles();
  if (StyleNo1 >= texts.Count() || StyleNo2 >= texts.Count()) return false;
  return texts.Items(StyleNo1)->GetJump() == texts.Items(StyleNo2)->GetJump() &&
         texts.Items(StyleNo1)->GetProtection() == texts.Items(StyleNo2)->GetProtection();
}

void TLMEditLMData::ClearCurTag() {
  FCurTag.clear();
  FCurTagStyleNo = -1;
}

void TLMEditLMData::AssignCurTag() {
  ClearCurTag();
  const int32_t item = GetCurItemNo();
  if (item < 0 || item >= GetItemCount()) return;
  if (!CanKeepTag(GetItem(item)->StyleNo, FCurTextStyleNo)) return;
  FCurTag = GetItem(item)->GetTag();
  FCurTagStyleNo = FCurTextStyleNo;
}

TCustomLMItemInfo* TLMEditLMData::CreateEmptyTextItemCopy(TCustomLMItemInfo* Source) {
  std::unique_ptr<TCustomLMItemInfo> item = GetDefaultTextItemClass()->Create(this);
  item->Assign(Source);
  item->StyleNo = Source->StyleNo;
  item->ParaNo = Source->ParaNo;
  const TLMItemOptions options = Source->ItemOptions;
  item->ItemOptions = TLMItemOptions();
  if (options.Contains(TLMItemOption::lmioSameAsPrev))
    item->ItemOptions.Include(TLMItemOption::lmioSameAsPrev);
  if (options.Contains(TLMItemOption::lmioUnicode))
    item->ItemOptions.Include(TLMItemOption::lmioUnicode);
  item->SetTag(Source->GetTag());
  return item.release();
}

bool TLMEditLMData::HasItemTextEditEvent() const {
  TCustomLumetraEdit* editor = Editor();
  TCustomLumetraEdit* root = editor ? editor->GetRootEditor() : nullptr;
  return root && root->OnItemTextEdit;
}

namespace {
// The root editor's say on item ItemNo of Data (its tag and actual style to start with);
// False, with nothing asked, without a handler or such an item.
bool AskItemTextEdit(TLMEditLMData& Data, const TLMRawByteString& OldText, int32_t ItemNo,
                     TLMTag& Tag, int32_t& StyleNo) {
  TCustomLumetraEdit* editor = Data.Editor();
  TCustomLumetraEdit* root = editor ? editor->GetRootEditor() : nullptr;
  const TLMItemTextEditEvent event = root ? root->OnItemTextEdit : nullptr;
  if (!event || ItemNo < 0 || ItemNo >= Data.GetItemCount()) return false;
  TCustomLMItemInfo* item = Data.GetItem(ItemNo);
  Tag = item->GetTag();
  StyleNo = Data.GetActualStyle(item);
  event(root, OldText, &Data, ItemNo, Tag, StyleNo);
  return true;
}
}  // namespace

bool TLMEditLMData::CallItemTextEdit(const TLMRawByteString& OldText, int32_t ItemNo) {
  TLMTag tag;
  int32_t style = 0;
  if (!AskItemTextEdit(*this, OldText, ItemNo, tag, style)) return false;
  TCustomLMItemInfo* item = GetItem(ItemNo);
  const bool changed = tag != item->GetTag() || style != item->StyleNo;
  if (changed) {
    Do_Tag(ItemNo, tag, true);
    Do_StyleNo(ItemNo, style);
  }
  return changed;
}

bool TLMEditLMData::CallItemTextEditEx(const TLMRawByteString& OldText, int32_t ItemNo,
                                       TLMUndoType UndoType) {
  TLMTag tag;
  int32_t style = 0;
  if (!AskItemTextEdit(*this, OldText, ItemNo, tag, style)) return false;
  TCustomLMItemInfo* item = GetItem(ItemNo);
  if (tag == item->GetTag() && style == item->StyleNo) return false;
  BeginUndoSequence(UndoType, true);
  Do_Tag(ItemNo, tag, true);
  Do_StyleNo(ItemNo, style);
  return true;
}

// ---- The engine ----

namespace {
// Marker, about to take the place of the empty item ItemNo of Data, joins the numbered list of
// the paragraph before when that list looks the same: its list number then, else -1.
int32_t ContinueListBefore(TLMEditLMData& Data, TLMMarkerItemInfo* Marker, int32_t ItemNo) {
  // The paragraph before is a list item when it begins with a marker of a list.
  if (ItemNo <= 0) return -1;
  const int32_t first = Data.GetFirstParaItem(ItemNo - 1);
  if (!IsMarkerItem(Data.GetItem(first))) return -1;
  const int32_t listNo = static_cast<TLMMarkerItemInfo*>(Data.GetItem(first))->ListNo;
  TLMStyle* style = Data.GetLMStyle();
  if (!style || listNo < 0 || Marker->ListNo < 0 || listNo == Marker->ListNo) return -1;
  const TLMListInfos& lists = style->GetListStyles();
  if (listNo >= lists.Count() || Marker->ListNo >= lists.Count()) return -1;
  // A numbered list that looks as the one before goes on counting with it: list ids are drawn
  // apart for every list style, so they are not compared.
  const TLMListInfo* own = lists.Items(Marker->ListNo);
  if (!own->HasNumbering() || !own->IsSimpleEqual(*lists.Items(listNo), true, true)) return -1;
  Marker->ListNo = listNo;
  return listNo;
}
}  // namespace

bool TLMEditLMData::InsertSomethingAtCaret(TCustomLMItemInfo*& info, TLMRawByteString& s,
                                           TLMRawByteString& SplitText, bool AutoTag,
                                           bool CallTEEvent, int32_t& ItemNo,
                                           int32_t& ItemsAdded, bool& FullReformat,
                                           int32_t& NewListNo, bool InsertingFirst) {
  // info is the caller's until it is in the list; freed here on every refusal.
  const auto drop = [&info] {
    delete info;
    info = nullptr;
  };
  SplitText.clear();
  NewListNo = -1;
  FullReformat = false;
  ItemsAdded = 1;
  if (!LMFItemFits(*this, *info)) {
    drop();
    return false;
  }
  bool result = true;
  TLMStyle* style = GetLMStyle();
  const auto validPara = [&](int32_t p) {
    return style && p >= 0 && p < style->GetParaStyles().Count();
  };
  int32_t keepPara = info->GetSameAsPrev() || !validPara(info->ParaNo) ? -1 : info->ParaNo;
  if (GetItemCount() > 0 && DrawItems->Count() == 0) Format(false, false);
  const bool noDrawItems = DrawItems->Count() == 0 || CaretOffs < 0 ||
                           CaretOffs >= static_cast<int32_t>(CharEnds.size());
  const bool infoIsMarker = IsMarkerItem(info);
  // The caret's item and offset.
  int32_t d = -1, p = 0;
  if (!noDrawItems) {
    const TLMCharPos& stop = CharEnds[static_cast<size_t>(CaretOffs)];
    CaretDrawItemNo = stop.DrawItemNo;
    DrawItem2Item(stop.DrawItemNo, stop.Offset, d, p);
  }
  // The first item of a paste starts a paragraph only when it came as the start of one, and
  // only where the caret stands at the start of a paragraph's text, which it takes over: a
  // paste adds no paragraph break before its first item. Text copied from inside a paragraph,
  // or from a paragraph's start without the break before it, goes on the caret's line; a
  // copy that held that break begins with the empty end of the line before.
  const bool caretAtParaStart =
      d >= 0 && p <= GetOffsBeforeItem(d) &&
      (IsParaStart(d) || (d > 0 && IsMarkerItem(GetItem(d - 1)) && GetItem(d)->GetSameAsPrev()));
  if ((InsertingFirst && !info->GetSameAsPrev() && caretAtParaStart) || noDrawItems || d < 0 ||
      IsFullWidth(info) || HasPersistent(info) || infoIsMarker) {
    info->SetSameAsPrev(false);
    info->ParaNo = FCurParaStyleNo;
  } else {
    ContinueLine(info);
    info->ParaNo = GetItem(d)->ParaNo;
  }
  if (IsParaProtected(info->ParaNo, lmpaoReadOnly)) {
    drop();
    return false;
  }
  if (AutoTag && info->GetTag().empty() && CanKeepTag(info->StyleNo, FCurTagStyleNo))
    info->SetTag(FCurTag);
  bool full = false;
  const auto sameStyleTag = [&](int32_t source) {
    if (AutoTag && info && info->StyleNo >= 0 && info->StyleNo == GetItem(source)->StyleNo)
      info->SetTag(GetItem(source)->GetTag());
  };
  if (d < 0) {
    ItemNo = GetItemCount();
  } else if (TCustomLMItemInfo* D = GetItem(d); D->StyleNo < 0) {
    if (infoIsMarker) {
      drop();
      return true;
    }
    if (p >= GetOffsAfterItem(d)) {
      keepPara = -1;
      ItemNo = d + 1;
      if (IsSticking(d, true)) {
        drop();
        return false;
      }
      if (IsFullWidth(D)) info->SetSameAsPrev(false);
    } else {
      ItemNo = d;
      if (IsSticking(d - 1, true)) {
        drop();
        return false;
      }
      if (D->GetSameAsPrev()) {
        keepPara = -1;
        TCustomLMItemInfo* before = d > 0 ? GetItem(d - 1) : nullptr;
        if (IsMarkerItem(before) &&
            (IsFullWidth(info) || (HasPersistent(info) && HasPersistent(before)))) {
          InsertEmptyTextItem(d, TLMTag(), D->ParaNo, FCurTextStyleNo, true, false);
          ++ItemNo;
          ++ItemsAdded;
        }
      } else {
        TakeParaStart(info, D, keepPara);
        Do_NewLine(d, true, -1, full);
      }
    }
  } else if (D->ItemText.empty()) {
    // An empty text item is replaced by info.
    if (IsSticking(d - 1, true) || IsSticking(d, true)) {
      drop();
      return false;
    }
    TCustomLMItemInfo* before = d > 0 ? GetItem(d - 1) : nullptr;
    if (IsMarkerItem(before) &&
        (IsFullWidth(info) || (InsertingFirst && !info->GetSameAsPrev()) ||
         (HasPersistent(info) && ParaHasPersistentCheckpoint(d)))) {
      ItemNo = d + 1;
    } else {
      if (infoIsMarker)
        NewListNo = ContinueListBefore(*this, static_cast<TLMMarkerItemInfo*>(info), d);
      if (!D->GetSameAsPrev()) {
        info->SetSameAsPrev(false);
        if (!infoIsMarker) info->SetBR(D->GetBR());
        if (info->GetBR()) keepPara = -1;
      }
      info->SetPageBreakBefore(D->GetPageBreakBefore());
      info->SetClearLeft(D->GetClearLeft());
      info->SetClearRight(D->GetClearRight());
      Do_DeleteItem(d, full);
      ItemNo = d;
      --ItemsAdded;
      info->ParaNo = FCurParaStyleNo;
      if (infoIsMarker && d > 0 && IsMarkerItem(GetItem(d - 1))) {
        Do_DeleteItem(d - 1, full);
        --ItemNo;
        --ItemsAdded;
      }
    }
  } else {
    // A text item with text; p is the caret's character position.
    if (infoIsMarker) {
      drop();
      return true;
    }
    TCustomLMItemInfo* before = d > 0 ? GetItem(d - 1) : nullptr;
    const int32_t length = RawTextLength(D->ItemText, D->ItemOptions);
    if (p > 1 || (IsMarkerItem(before) && (IsFullWidth(info) ||
                                           (HasPersistent(info) && HasPersistent(before))))) {
      if (p > length) {
        keepPara = -1;
        ItemNo = d + 1;
        if (IsSticking(d, true)) {
          drop();
          return false;
        }
        sameStyleTag(d);
      } else if (IsProtected(d, lmprModifyProtect)) {
        drop();
        return false;
      } else {
        keepPara = -1;
        ++ItemsAdded;
        LaterSetBackLiveSpellingTo(d, p, false);
        ItemNo = d + 1;
        SplitText = D->ItemText;
        TLMRawByteString tail = RawTextCopy(D->ItemText, p, length - p + 1, D->ItemOptions);
        Do_DeleteSubstring(d, p, -1);
        std::unique_ptr<TCustomLMItemInfo> right(CreateEmptyTextItemCopy(D));
        right->SetSameAsPrev(true);
        if (CallTEEvent) CallItemTextEdit(SplitText, d);
        TCustomLMItemInfo* r = right.get();
        Do_InsertItem(d + 1, tail, r, false, full);
        right.release();
        if (CallTEEvent) {
          CallItemTextEdit(SplitText, d + 1);
          SplitText.clear();
        }
        sameStyleTag(d + 1);
      }
    } else {
      ItemNo = d;
      if (IsSticking(d - 1, true)) {
        drop();
        return false;
      }
      const bool emptyTextFirst = InsertingFirst && info->StyleNo >= 0 && info->ItemText.empty() &&
                                  s.empty() && !info->GetSameAsPrev();
      if (IsFullWidth(info) || D->GetSameAsPrev() || emptyTextFirst) {
        keepPara = -1;
      } else {
        TakeParaStart(info, D, keepPara);
        Do_NewLine(d, true, -1, full);
      }
      sameStyleTag(d);
    }
  }
  if (ItemNo > 0 && IsMarkerItem(GetItem(ItemNo - 1))) ContinueLine(info);
  if (ItemNo == 0) info->SetSameAsPrev(false);
  if (IsFullWidth(info) && ItemNo < GetItemCount()) {
    Do_NewLine(ItemNo, false, -1, full);
    Do_BR(ItemNo, false, full);
  }
  if (info->StyleNo == -1) info->ParaNo = 0;
  {
    TCustomLMData* root = GetAbsoluteRootData();
    const bool had = root->State.Contains(lmstNoStyleTemplateAdustment);
    root->State.Include(lmstNoStyleTemplateAdustment);
    const TLMScopeExit restore([root, had] {
      if (!had) root->State.Exclude(lmstNoStyleTemplateAdustment);
    });
    bool inserted = false;
    try {
      Do_InsertItem(ItemNo, s, info, false, inserted);
    } catch (...) {
      drop();
      throw;
    }
    full = full || inserted;
  }
  // The new item takes the following item's persistent checkpoint only when it brings none of
  // its own (one of any kind): moved there, the one it brings would go. Kept, the following
  // item starts a paragraph again below.
  const int32_t next = ItemNo + 1;
  if (next < GetItemCount() && HasPersistentCheckpoint(next) && !IsParaStart(next) &&
      !info->GetCheckpoint())
    Do_MoveCP(next, ItemNo);
  if (validPara(keepPara) && keepPara != info->ParaNo && info->StyleNo != -1) {
    int32_t first = 0, last = 0;
    ExpandToPara(ItemNo, ItemNo, first, last);
    Do_Para(first, last, keepPara, full);
  }
  if (next < GetItemCount() && !IsParaStart(next) && HasPersistentCheckpoint(next))
    Do_NewLine(next, false, -1, full);
  LaterSetBackLiveSpellingTo(ItemNo, 0, false);
  FullReformat = FullReformat || full;
  return result;
}

bool TLMEditLMData::InsertSomething(TCustomLMItemInfo*& info, TLMRawByteString& s,
                                    TLMRawByteString& SplitText, bool AutoTag, bool CaretBefore,
                                    bool CallTEEvent) {
  SplitText.clear();
  if (info->StyleNo != -1 && !HasPersistent(info)) info->ParaNo = FCurParaStyleNo;
  if (Interaction().FPartialSelectedItem) {
    delete info;
    info = nullptr;
    Beep();
    return false;
  }
  // The caret line as it is now is what will be laid out again, with the rest of its
  // paragraph past line breaks: an item that takes an empty item's place gives the paragraph
  // its own style.
  int32_t firstDI = -1, lastDI = -1;
  if (!CharEnds.empty()) {
    firstDI = CharEnds.front().DrawItemNo;
    lastDI = CharEnds.back().DrawItemNo;
    WidenToWholeParas(DrawItems->Get(firstDI)->ItemNo, DrawItems->Get(lastDI)->ItemNo, firstDI,
                      lastDI);
  }
  int32_t itemNo = -1, added = 0, newListNo = -1;
  bool full = false;
  if (!InsertSomethingAtCaret(info, s, SplitText, AutoTag, CallTEEvent, itemNo, added, full,
                              newListNo, false)) {
    Beep();
    return false;
  }
  if (!info) return true;
  if (firstDI >= 0 && ((!full && CalculateParaSectionMinWidthDef(itemNo) <= DocumentWidth) ||
                       !DocumentWidthChanges())) {
    FormatParas(firstDI, lastDI, added);
    if (dynamic_cast<TLMSeqItemInfo*>(info)) UpdateRangeAfterMarkersOrSeq(itemNo, itemNo);
  } else {
    Format(false, false);
    Invalidate();
  }
  int32_t offs = 0;
  if (CaretBefore)
    offs = info->StyleNo < 0 ? 0 : 1;
  else
    offs = info->StyleNo < 0 ? 1 : RawTextLength(info->ItemText, info->ItemOptions) + 1;
  int32_t di = -1, dOffs = 0;
  Item2DrawItem(itemNo, offs, di, dOffs, lmdpBetterBelow);
  if (di >= 0) {
    CaretDrawItemNo = di;
    OnChangeCaretLine(dOffs - 2);
  }
  ChangeCaret(false, true, false, true);
  DoAfterFormatAndCaretPositioning(true);
  return true;
}

bool TLMEditLMData::InsertStyledText(TLMRawByteString& s, TLMRawByteString& SplitText,
                                     int32_t StyleNo, bool AutoTag, bool CaretBefore) {
  TCustomLMItemInfo* item = CreateTextItem(TLMTag(), FCurParaStyleNo, StyleNo, false, false);
  return InsertSomething(item, s, SplitText, AutoTag, CaretBefore, true);
}

// ---- Typing ----

bool TLMEditLMData::KeyPress(const std::wstring& Key) {
  TLMStyle* style = GetLMStyle();
  if (!style || Interaction().FPartialSelectedItem || !CanDelete() || Key.empty()) {
    Beep();
    return false;
  }
  // Whatever way the typing ends, a style its resolving added is recorded (in the typing's
  // group when it opened one); unless a handler freed the editor, and this document with it.
  const TMessageScope watch(Control());
  const TLMScopeExit file([this, &watch] {
    if (!watch.Freed()) FileWaitingAddedStyles();
  });
  const int32_t actual = ResolveTypingStyle();
  const bool unicode = actual >= 0 && actual < style->GetTextStyles().Count() &&
                       style->GetTextStyles().Items(actual)->GetUnicode();
  TLMRawByteString raw = UnicodeStringToRawBytes(Key);
  if (!unicode) raw = RawUnicodeToAnsi(GetKeyboardCodePage(), raw);
  return InsertTextTyping(raw, Key.front());
}

bool TLMEditLMData::InsertTextTyping(const TLMRawByteString& text, wchar_t Key) {
  TLMStyle* style = GetLMStyle();
  if (!style || Interaction().FPartialSelectedItem || !CanDelete()) {
    Beep();
    return false;
  }
  if (text.empty()) return false;
  PrepareForEdit();
  if (DrawItems->Count() == 0 || CaretOffs < 0 || CaretOffs >= static_cast<int32_t>(CharEnds.size())) {
    Beep();
    return false;
  }
  const TMessageScope watch(Control());
  const TLMScopeExit file([this, &watch] {
    if (!watch.Freed()) FileWaitingAddedStyles();
  });
  const int32_t actual = ResolveTypingStyle();
  const bool unicode = actual >= 0 && actual < style->GetTextStyles().Count() &&
                       style->GetTextStyles().Items(actual)->GetUnicode();
  if (unicode && text.size() % 2 != 0) RaiseLMError(TLMMessage::UnicodeOperation);
  const int32_t length = static_cast<int32_t>(unicode ? text.size() / 2 : text.size());
  CaretDrawItemNo = CharEnds[static_cast<size_t>(CaretOffs)].DrawItemNo;
  int32_t item = -1, p = 0;
  DrawItem2Item(CaretDrawItemNo, CharEnds[static_cast<size_t>(CaretOffs)].Offset, item, p);
  if (item < 0 || IsItemParaProtected(item)) {
    Beep();
    return false;
  }
  int32_t target = -1;
  if (GetItem(item)->StyleNo == FCurTextStyleNo && GetItem(item)->StyleNo >= 0) {
    target = item;
  } else if (p >= GetOffsAfterItem(item) && item + 1 < GetItemCount() &&
             GetItem(item + 1)->GetSameAsPrev() && GetItem(item + 1)->StyleNo == FCurTextStyleNo &&
             GetItem(item + 1)->DrawItemNo >= 0) {
    target = item + 1;
    p = 1;
  }
  if (target >= 0 && IsProtected(target, lmprConcateProtect)) target = -1;
  if (target >= 0 && IsProtected(target, lmprModifyProtect)) {
    if (p > GetOffsBeforeItem(target) && p < GetOffsAfterItem(target)) {
      Beep();
      return false;
    }
    target = -1;
  }
  // An empty item of another paragraph style takes the current one: in an undo group, so
  // that undo gives the style back.
  const bool restyle = target >= 0 && GetItem(target)->ItemText.empty() &&
                       GetItem(target)->ParaNo != FCurParaStyleNo;
  if (target >= 0) {
    TCustomLMItemInfo* I = GetItem(target);
    // A typing group holds its typing alone: a style added for it needs a group of its own.
    if (length < 2 && !restyle && FAddedStylesWaiting.empty()) {
      TLMRawByteString newText = I->ItemText;
      RawTextInsert(text, newText, p, I->ItemOptions);
      bool edited = false;
      if (HasItemTextEditEvent()) {
        const TLMRawByteString old = I->ItemText;
        I->ItemText = newText;
        const TLMScopeExit back([I, &old] { I->ItemText = old; });
        edited = CallItemTextEditEx(old, target, lmutTyping);
      }
      if (edited) {
        Do_InsertSubstring(target, p, text);
        LaterSetBackLiveSpellingTo(target, 0, false);
      } else {
        UndoDest = udUndo;
        UndoList->AddTyping(target, p, I->ItemOptions.Contains(TLMItemOption::lmioUnicode));
        UndoDest = udNone;
        StoreText(target, newText);
        if (TCustomLumetraEdit* editor = Editor())
          editor->AdjustLiveSpellingOnKeyPress(this, target, p, Key);
      }
    } else {
      BeginUndoSequence(lmutMiscTyping, true);
      FileWaitingAddedStyles();
      if (restyle) {
        bool dropped = false;
        int32_t first = 0, last = 0;
        ExpandToPara(target, target, first, last);
        Do_Para(first, last, FCurParaStyleNo, dropped);
      }
      Do_InsertSubstring(target, p, text);
      LaterSetBackLiveSpellingTo(target, 0, false);
    }
    if (CalculateParaSectionMinWidthDef(target) > DocumentWidth && DocumentWidthChanges()) {
      Format(false, false);
      Invalidate();
    } else {
      int32_t firstDI = CharEnds.front().DrawItemNo, lastDI = CharEnds.back().DrawItemNo;
      // The new paragraph style reaches the lines past the paragraph's line breaks too.
      if (restyle) WidenToWholeParas(target, target, firstDI, lastDI);
      FormatParas(firstDI, lastDI, 0);
    }
    // The caret goes after the whole text: after a pair of halves, not between them.
    int32_t di = -1, dOffs = 0;
    Item2DrawItem(target, p + length, di, dOffs, lmdpBetterBelow);
    if (di >= 0) {
      CaretDrawItemNo = di;
      OnChangeCaretLine(dOffs - 2);
    }
    ChangeCaret(false, true, false, false);
    DoAfterFormatAndCaretPositioning(true);
    Change();
    return true;
  }
  if (TCustomLumetraEdit* editor = Editor(); editor && !editor->BeforeChange(false)) return false;
  BeginUndoSequence(lmutMiscTyping, true);
  FileWaitingAddedStyles();
  AssignCurTag();
  TLMRawByteString s = text, split;
  const bool inserted = InsertStyledText(s, split, FCurTextStyleNo, true, false);
  Change();
  Refresh();
  return inserted;
}

}  // namespace lectara
