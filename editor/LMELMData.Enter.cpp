// The Enter key of the editing data: the paragraph (with Shift, the line) ends at the caret;
// and the styles a new paragraph and the text typed into it take.
#include <algorithm>
#include <memory>

#include "document/LMMarkerItem.h"
#include "editor/LMELMData.h"
#include "foundation/LMFuncs.Tags.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.h"
#include "platform/Collections.h"
#include "styles/LMStyle.h"
#include "styles/LMStyle.ParaStyles.h"
#include "styles/LMStyle.Templates.h"

namespace lectara {

namespace {

// Handles the Enter key by cutting the item list at the caret and laying the affected paragraphs
// out again. OnEnterPress_ checks paragraph protection, opens an undo sequence and picks a path:
// the edge of a line adds an empty text item, while a caret inside a line breaks the text or the
// items there. The inside paths fill a TLMEnterSplit, and FinishEnter then uses it to reformat and
// place the caret; the edge path does the same itself. Draw item bounds have to be taken before
// the items change, since formatting still matches the old list at that point.
bool IsMarker(const TCustomLMItemInfo* Item) {
  return Item && Item->StyleNo == TLMMarkerItemInfo::MarkerStyleNo;
}

// The draw items laid out again after a split at ItemNo, taken before the change: the
// paragraphs of draw items FirstDI..LastDI, and the whole paragraph of ItemNo past its line
// breaks, whose later lines take the style of the paragraph they now belong to.
void SplitBounds(TLMEditLMData& D, int32_t FirstDI, int32_t LastDI, int32_t ItemNo,
                 int32_t& First, int32_t& Last) {
  D.GetParaBoundsEx(FirstDI, LastDI, First, Last, false);
  D.WidenToWholeParas(ItemNo, ItemNo, First, Last);
}

}  // namespace

// ---- The styles after a paragraph end ----

int32_t TLMEditLMData::GetNextParaNo(int32_t ParaNo) {
  // With templates on, the next style is built from the current one; otherwise its stored next
  // number is used if it is in range. Without a usable next style the paragraph keeps its own,
  // except that a read-only style gives way to 0. For example, with 4 styles, style 2 with next 3
  // gives 3, and with next -1 it gives 2, or 0 if style 2 is read-only.
  TLMStyle* sheet = GetLMStyle();
  if (!sheet) return ParaNo;
  TParaInfos& paras = sheet->GetParaStyles();
  if (ParaNo < 0 || ParaNo >= paras.Count()) return 0;
  TParaInfo* para = paras.Items(ParaNo);
  if (UseStyleTemplates()) {
    TLMStyleTemplateCollection& templates = sheet->GetStyleTemplates();
    const TLMStyleTemplate* own = templates.FindItemById(para->GetStyleTemplateId());
    if (own && own->GetNext() && own->GetNext() != own) {
      std::unique_ptr<TCollectionItem> made(sheet->GetParaStyleClass()->NewItem(nullptr));
      if (auto* copy = dynamic_cast<TParaInfo*>(made.get())) {
        copy->Assign(para);
        // This runs while the copy still holds the values of its present template; once the next
        // template is applied, that comparison would be lost.
        TLMStyleTemplate::UpdateModifiedParaStyleProperties(own, *copy);
        TLMStyleTemplate::ApplyToParaStyle(own->GetNext(), *copy);
        return GetOrAddParaStyle(*copy);
      }
    }
  } else if (const int32_t next = para->GetNextParaNo(); next >= 0 && next < paras.Count()) {
    return next;
  }
  return para->GetOptions().Contains(lmpaoReadOnly) ? 0 : ParaNo;
}

// Gives the text style for what is typed next. A negative StyleNo means the current style. Without
// templates a next style is followed just from the current one: with current style 2, StyleNo 1
// gives 2, while StyleNo 2 with next 5 gives 5 if that style exists. With templates, ordinary text
// that stays on its line keeps its style, and other cases get a style built for the target
// paragraph template.
int32_t TLMEditLMData::GetNextStyleNo(int32_t StyleNo, int32_t ParaNo, bool NewLine) {
  if (StyleNo < 0) StyleNo = FCurTextStyleNo;
  TLMStyle* sheet = GetLMStyle();
  if (!sheet) return StyleNo;
  TFontInfos& texts = sheet->GetTextStyles();
  if (StyleNo < 0 || StyleNo >= texts.Count()) return FCurTextStyleNo;
  TFontInfo* text = texts.Items(StyleNo);
  if (!UseStyleTemplates()) {
    if (StyleNo != FCurTextStyleNo) return FCurTextStyleNo;
    const int32_t next = text->GetNextStyleNo();
    return next >= 0 && next < texts.Count() ? next : FCurTextStyleNo;
  }
  if (!text->GetJump() && !NewLine) return StyleNo;
  TLMStyleTemplateCollection& templates = sheet->GetStyleTemplates();
  const TLMStyleTemplate* own = templates.FindItemById(text->GetStyleTemplateId());
  const TLMStyleTemplate* paraTemplate = templates.FindItemById(text->GetParaStyleTemplateId());
  const TLMStyleTemplate* target = paraTemplate;
  if (NewLine) {
    if (paraTemplate && paraTemplate->GetNext()) target = paraTemplate->GetNext();
    TParaInfos& paras = sheet->GetParaStyles();
    // Target still equals paraTemplate when there is no next template or when it names itself. A
    // read-only paragraph then leads to paragraph style 0, matching the fallback in GetNextParaNo,
    // so the text takes that style's template.
    if (target == paraTemplate && ParaNo >= 0 && ParaNo < paras.Count() &&
        paras.Items(ParaNo)->GetOptions().Contains(lmpaoReadOnly) && paras.Count() > 0)
      target = templates.FindItemById(paras.Items(0)->GetStyleTemplateId());
  }
  std::unique_ptr<TCollectionItem> made(sheet->GetTextStyleClass()->NewItem(nullptr));
  auto* copy = dynamic_cast<TFontInfo*>(made.get());
  if (!copy) return StyleNo;
  copy->Assign(text);
  TLMStyleTemplate::UpdateModifiedTextStyleProperties(own, *copy, paraTemplate);
  // A hyperlink ends with its text: what follows takes the templates alone.
  const bool link = copy->GetJump();
  copy->SetJump(false);
  TLMStyleTemplate::ApplyToTextStyle(link ? nullptr : own, *copy, target);
  copy->SetParaStyleTemplateId(target ? target->GetId() : -1);
  return GetOrAddTextStyle(*copy);
}

// ---- Enter ----

bool TLMEditLMData::OnEnterPress_(bool Shift, bool Recursive) {
  if (DrawItems->Count() == 0 || CaretOffs < 0 || CaretOffs >= static_cast<int32_t>(CharEnds.size()))
    return false;
  // The caret is an index into CharEnds, so the draw item and then the item are derived from its
  // stop. The range check above has to come first.
  CaretDrawItemNo = CharEnds[static_cast<size_t>(CaretOffs)].DrawItemNo;
  const int32_t itemNo = DrawItems->Get(CaretDrawItemNo)->ItemNo;
  const int32_t paraNo = GetItem(itemNo)->ParaNo;
  const bool readOnly = IsParaProtected(paraNo, lmpaoReadOnly);
  if (IsParaProtected(paraNo, lmpaoDoNotWantReturns) || (Shift && readOnly)) {
    Beep();
    return false;
  }
  const bool lineStart = IsCaretAtLineStart(false), lineEnd = IsCaretAtLineEnd(false);
  bool result = false;
  if (lineStart || lineEnd) {
    // A read-only paragraph may get a neighbour but not be cut. Enter therefore passes at the
    // paragraph's own start or end, and beeps at the edge of a line wrapped in its middle.
    if (readOnly) {
      const bool paraStart = IsCaretAtLineStart(true), paraEnd = IsCaretAtLineEnd(true);
      if ((lineStart && !paraStart && !paraEnd) || (lineEnd && !paraEnd && !paraStart)) {
        Beep();
        return false;
      }
    }
    // Refusals above return before the sequence opens. From here on, even a refused break runs
    // through to EndItem, which keeps the two calls paired.
    BeginUndoSequence(lmutMiscTyping, true);
    result = EnterAtLineEdge(itemNo, Shift, Recursive);
  } else if (readOnly) {
    Beep();
    return false;
  } else {
    BeginUndoSequence(lmutMiscTyping, true);
    TLMEnterSplit split;
    // Measured before the split, while the section is still whole.
    const int32_t minWidth = CalculateParaSectionMinWidthDef(itemNo);
    const bool noWrap = IsParaProtected(paraNo, lmpaoNoWrap) || !GetWordWrap();
    const int32_t offs = GetOffsetInCurItem();
    // The offset picks what is cut. For a text of five characters with offsets 1 to 6, offset 1
    // breaks before the item, 3 cuts the text, and 6 breaks before the item that follows on the
    // line.
    if (offs > GetOffsBeforeItem(itemNo)) {
      result = offs < GetOffsAfterItem(itemNo) ? SplitTextAtCaret(itemNo, offs, Shift, split)
                                              : SplitAfterCaretItem(Shift, split);
    } else {
      result = SplitBeforeItem(itemNo, Shift, split);
    }
    // The split helpers return false before changing any item, so there is nothing to reformat in
    // that case.
    if (result) {
      // An unwrapped section at least as wide as the document may be what sets its width, so
      // cutting it can change the layout everywhere. A section 900 wide in a document 900 wide
      // asks for a full reformat; one 400 wide does not by this test.
      split.FullReformat = split.FullReformat || (noWrap && minWidth >= DocumentWidth);
      FinishEnter(split);
    }
  }
  UndoList->EndItem();
  return result;
}

// ---- Inside a line ----

bool TLMEditLMData::RefusesBreakBefore(int32_t ItemNo) {
  // A break falls between two items, so both sides have a say: the item's own paragraph start
  // protection, and whether the item before it sticks.
  if (!IsProtected(ItemNo, lmprParaStartProtect) && !IsSticking(ItemNo - 1, true)) return false;
  Beep();
  return true;
}

void TLMEditLMData::BreakBeforeItem(int32_t ItemNo, bool Shift, TLMEnterSplit& Split) {
  bool full = false;
  Split.CaretItemNo = ItemNo;
  if (Shift) {
    Do_NewLine(ItemNo, false, -1, full);
    // Do_BR takes the same flag variable, so the first answer is saved before the second call.
    Split.FullReformat = Split.FullReformat || full;
    Do_BR(ItemNo, true, full);
  } else if (InsertMarkerCopy(ItemNo, ItemNo, full, true, true)) {
    // The copy starts the new paragraph; the item goes on after it.
    LaterSetBackLiveSpellingTo(ItemNo, 0, false);
    Split.ItemsAdded = 1;
    Split.MarkerNo = ItemNo;
  } else {
    Do_NewLine(ItemNo, false, -1, full);
  }
  Split.FullReformat = Split.FullReformat || full;
}

// Cuts one text item in two: the left part stays in place and the tail goes into a new item after
// it. Non-text items and protected texts are refused before anything changes.
bool TLMEditLMData::SplitTextAtCaret(int32_t ItemNo, int32_t Offs, bool Shift,
                                     TLMEnterSplit& Split) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  if (item->StyleNo < 0 || IsProtected(ItemNo, lmprParaStartProtect) ||
      IsProtected(ItemNo, lmprModifyProtect)) {
    Beep();
    return false;
  }
  SplitBounds(*this, CharEnds.front().DrawItemNo, CharEnds.back().DrawItemNo, ItemNo,
              Split.FirstDrawItem, Split.LastDrawItem);
  const TLMRawByteString oldText = item->ItemText;
  const int32_t length = RawTextLength(oldText, item->ItemOptions);
  // Offsets count from 1 and the tail is copied before the deletion. With "abcde" and Offs 3, the
  // count is 5 - 3 + 1 = 3, so "cde" moves and "ab" stays.
  TLMRawByteString tail = RawTextCopy(oldText, Offs, length - Offs + 1, item->ItemOptions);
  Do_DeleteSubstring(ItemNo, Offs, -1);
  std::unique_ptr<TCustomLMItemInfo> right(CreateEmptyTextItemCopy(item));
  right->SetSameAsPrev(false);
  CallItemTextEdit(oldText, ItemNo);
  int32_t at = ItemNo + 1;
  Split.ItemsAdded = 1;
  bool full = false;
  if (Shift) {
    right->SetBR(true);
  } else if (InsertMarkerCopy(ItemNo, ItemNo + 1, full, true, true)) {
    // The marker copy now begins the paragraph and the text continues it. Splitting item 4 puts
    // the marker at 5 and the tail at 6; without a marker the tail is at 5.
    right->SetSameAsPrev(true);
    Split.MarkerNo = ItemNo + 1;
    Split.ItemsAdded = 2;
    ++at;
  }
  Split.FullReformat = full;
  TCustomLMItemInfo* placed = right.get();
  Do_InsertItem(at, tail, placed, false, full);
  // Ownership is given up after the insertion returns, so an exception thrown before that still
  // frees the item.
  right.release();
  Split.FullReformat = Split.FullReformat || full;
  CallItemTextEdit(oldText, at);
  LaterSetBackLiveSpellingTo(ItemNo, 0, false);
  Split.CaretItemNo = at;
  return true;
}

bool TLMEditLMData::SplitBeforeItem(int32_t ItemNo, bool Shift, TLMEnterSplit& Split) {
  if (RefusesBreakBefore(ItemNo)) return false;
  SplitBounds(*this, CharEnds.front().DrawItemNo, CharEnds.back().DrawItemNo, ItemNo,
              Split.FirstDrawItem, Split.LastDrawItem);
  BreakBeforeItem(ItemNo, Shift, Split);
  return true;
}

// The caret stands behind its item, so the break belongs before the next draw item's item. If
// there is none, or it already starts a line, nothing is done.
bool TLMEditLMData::SplitAfterCaretItem(bool Shift, TLMEnterSplit& Split) {
  const int32_t next = CaretDrawItemNo + 1;
  if (next >= DrawItems->Count()) return false;
  const int32_t itemNo = DrawItems->Get(next)->ItemNo;
  if (IsFromNewLine(itemNo)) return false;
  if (RefusesBreakBefore(itemNo)) return false;
  SplitBounds(*this, next, next, itemNo, Split.FirstDrawItem, Split.LastDrawItem);
  CaretDrawItemNo = next;
  Split.LastDrawItem = std::max(Split.LastDrawItem, next);
  BreakBeforeItem(itemNo, Shift, Split);
  return true;
}

void TLMEditLMData::FinishEnter(const TLMEnterSplit& Split) {
  // Formatting comes first because the caret lookup below needs draw items that match the new item
  // list.
  Reformat_(Split.FullReformat, Split.FirstDrawItem, Split.LastDrawItem, Split.ItemsAdded);
  int32_t drawItemNo = -1;
  Item2FirstDrawItem(Split.CaretItemNo, drawItemNo);
  if (drawItemNo >= 0) {
    SetCaretToDrawItemStart(drawItemNo);
    ChangeCaret(false, true, false, false);
  } else {
    SetCaretToItemPos(Split.CaretItemNo, GetOffsBeforeItem(Split.CaretItemNo));
  }
  if (Split.MarkerNo >= 0) UpdateRangeAfterMarkersOrSeq(Split.MarkerNo, Split.MarkerNo);
  DoAfterFormatAndCaretPositioning(true);
}

// ---- At a line's start or end ----

bool TLMEditLMData::EnterAtLineEdge(int32_t ItemNo, bool Shift, bool Recursive) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  // The new item goes before the caret item at a line start, after it at a line end.
  const bool singleStop = CharEnds.size() == 1;
  // At a line start with several caret stops the new item goes in front of ItemNo, so the previous
  // item's sticking counts; otherwise ItemNo's own does.
  if (IsProtected(ItemNo, lmprParaStartProtect) ||
      IsSticking(CaretOffs != 0 || singleStop ? ItemNo : ItemNo - 1, true)) {
    Beep();
    return false;
  }
  int32_t first = ItemNo, last = ItemNo;
  ExpandToParaSection(ItemNo, ItemNo, first, last);
  while (first > 0 && IsItemHiddenInView(first - 1)) --first;
  while (last + 1 < GetItemCount() && IsItemHiddenInView(last + 1)) ++last;
  // A leading marker is left out of the range, so an item inserted at first lands behind it.
  if (first < ItemNo && IsMarker(GetItem(first))) ++first;
  int32_t firstDI = CharEnds.front().DrawItemNo, lastDI = CharEnds.back().DrawItemNo;
  WidenToWholeParas(first, last, firstDI, lastDI);
  // A line break stays inside one paragraph style and begins at the section's start.
  const bool atEnd = CaretOffs == static_cast<int32_t>(CharEnds.size()) - 1;
  // Shift is dropped here rather than refused, so the key makes a paragraph instead. In a section
  // of items 3 to 5, Shift+Enter at the start of a wrapped line beginning with item 4 acts as
  // plain Enter.
  if (Shift && ((atEnd && GetItem(last)->ParaNo != item->ParaNo) || (!atEnd && ItemNo != first)))
    Shift = false;
  // Enter in an empty list item ends the list: the marker goes, then an empty paragraph
  // follows, all in this key's group.
  if (!Shift && !Recursive && item->StyleNo >= 0 && item->ItemText.empty()) {
    const int32_t prev = GetPrevNonHiddenItem(ItemNo);
    if (prev >= 0 && IsMarker(GetItem(prev))) {
      // BackSpace records into this key's group instead of opening its own.
      SetUndoGroupMode(true);
      const TLMScopeExit grouped([this] { SetUndoGroupMode(false); });
      OnBackSpacePress_(false, false, false, 0);
      // Recursive keeps this second pass from entering the same branch again. The outer call
      // returns right after it, because its item pointer and numbers date from before the
      // deletion.
      OnEnterPress_(Shift, true);
      return true;
    }
  }
  // 5., 6. The styles of the new item.
  if (atEnd) SetCurTextStyleNo(GetNextStyleNo(GetActualStyle(item), item->ParaNo, true));
  // The paragraph style changes just when no line break follows the section, that is, when the
  // section closes its paragraph.
  if (!Shift && (last + 1 >= GetItemCount() || !GetItem(last + 1)->GetBR())) {
    if (atEnd)
      SetCurParaStyleNo(GetNextParaNo(item->ParaNo));
    else if (IsParaProtected(item->ParaNo, lmpaoReadOnly))
      SetCurParaStyleNo(0);
  }
  // Typing into a text style protected from modification would be blocked, so the new item takes
  // text style 0 instead.
  bool modifyProtected = false;
  if (TLMStyle* sheet = GetLMStyle()) {
    const int32_t actual = GetActualCurStyleNo();
    TFontInfos& texts = sheet->GetTextStyles();
    modifyProtected = actual >= 0 && actual < texts.Count() &&
                      texts.Items(actual)->GetProtection().Contains(lmprModifyProtect);
  }
  std::unique_ptr<TCustomLMItemInfo> created(CreateTextItem(
      TLMTag(), Shift ? item->ParaNo : FCurParaStyleNo, modifyProtected ? 0 : FCurTextStyleNo,
      false, false));
  bool full = false, any = false;
  const auto note = [&] { any = any || full; };
  if (Shift) {
    if (atEnd) {
      created->SetBR(!item->GetBoolValue(lmbpFullWidth));
    } else {
      // The new item takes over the first line's role, so its flags are read before Do_BR turns
      // the old item into a line after a break.
      created->SetBR(item->GetBR() &&
                     !(ItemNo > 0 && GetItem(ItemNo - 1)->GetBoolValue(lmbpFullWidth)));
      // The new first line keeps the paragraph's page break, which a line break would end.
      if (item->GetPageBreakBefore() && !created->GetBR()) created->SetPageBreakBefore(true);
      Do_BR(first, true, full);
      note();
    }
  }
  if (created->StyleNo == item->StyleNo) {
    created->SetTag(CopyTag(item->GetTag()));
    created->SetHint(item->GetHint());
  }
  TLMEnterSplit split;
  split.ItemsAdded = 1;
  int32_t at = 0;
  if (atEnd) {
    at = last + 1;
    if (!Shift && created->ParaNo == item->ParaNo &&
        InsertMarkerCopy(ItemNo, at, full, true, false)) {
      note();
      created->SetSameAsPrev(true);
      // The marker takes the slot and the text the next one: with last 7, the marker is 8 and the
      // text 9.
      split.MarkerNo = at++;
      split.ItemsAdded = 2;
    }
  } else {
    at = first;
    const bool afterMarker = first > 0 && IsMarker(GetItem(first - 1));
    if (!Shift) {
      if (afterMarker) created->SetSameAsPrev(true);
      // The old text gets a marker copy of its own, and the empty item inserted later at first
      // pushes both down. With first 5 the result is the empty item at 5, the marker at 6 and the
      // old text at 7.
      if (InsertMarkerCopy(first, first, full, true, true)) {
        note();
        Do_NewLine(first + 1, true, -1, full);
        split.MarkerNo = first;
        split.ItemsAdded = 2;
      } else {
        Do_NewLine(first, false, -1, full);
      }
      note();
    } else if (afterMarker) {
      created->SetSameAsPrev(true);
      Do_NewLine(first, false, -1, full);
      note();
      Do_BR(first, true, full);
      note();
    }
  }
  TLMRawByteString empty;
  TCustomLMItemInfo* placed = created.get();
  Do_InsertItem(at, empty, placed, false, full);
  created.release();
  note();
  // At a line end the caret goes to the new item; at a start it stays with the old text, which has
  // moved down by ItemsAdded, so 5 becomes 7 when a marker was added too.
  split.CaretItemNo = atEnd ? at : ItemNo + split.ItemsAdded;
  if (!atEnd && !IsProtected(split.CaretItemNo, lmprModifyProtect)) Do_MoveCP(split.CaretItemNo, at);
  LaterSetBackLiveSpellingTo(at, 0, false);
  split.FirstDrawItem = firstDI;
  split.LastDrawItem = lastDI;
  split.FullReformat = any;
  FinishEnter(split);
  return true;
}

}  // namespace lectara
