// BackSpace and Delete without a selection: the character, word, item, list marker or
// paragraph boundary next to the caret goes, each key press as one undo group. Delete is
// BackSpace one caret stop further on.
#include "editor/LMELMData.h"

#include <algorithm>
#include <memory>

#include "document/LMMarkerItem.h"
#include "editor/LMEdit.h"
#include "foundation/LMFuncs.Tags.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMUni.h"
#include "platform/Collections.h"
#include "styles/LMStyle.h"

namespace lectara {

namespace {

// UTF-16 code unit Index (1-based) of raw text.
uint16_t UnitAt(const TLMRawByteString& Text, int32_t Index) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(Text.data()) + 2 * (Index - 1);
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// The list numbers and sequences after items that go are laid out again with their new
// numbers.
struct TRenumbering {
  int32_t From = -1, LastMarker = -1, LastSeq = -1;
  std::unique_ptr<TLMIntegerList> ListNos;
  std::unique_ptr<TStringList> SeqNames;
  void Prepare(TLMEditLMData& D, int32_t First, int32_t Last) {
    D.PrepareForUpdateRangeAfterMarkersOrSeq(First, Last, true, From, LastMarker, LastSeq, ListNos,
                                             SeqNames);
  }
  void Update(TLMEditLMData& D, int32_t ItemNo) {
    if (D.GetItemCount() == 0) return;
    D.UpdateAfterMarkersOrSeq(D.GetFirstParaItem(std::clamp(ItemNo, 0, D.GetItemCount() - 1)),
                              LastMarker, LastSeq, ListNos.get(), SeqNames.get());
  }
};

// One key press: the caret's line, the paragraphs it may change, and the steps of the key.
class TDeleteKeys {
 public:
  explicit TDeleteKeys(TLMEditLMData& Data) : D(Data) {}

  // The key as a whole: a group it opened and left empty (the key was refused) goes again,
  // so that Undo never takes back nothing.
  template <class TKey>
  bool Run(TKey Key) {
    bool changed = false;
    {
      // A hook of a deleted item may free the editor, and the list with it.
      const TMessageScope watch(D.GetParentControl());
      const TLMScopeExit drop([&] {
        if (FOpened && !watch.Freed()) D.UndoList->PopIfEmpty();
      });
      changed = Key();
    }
    return changed;
  }

  bool BackSpace(bool Ctrl, bool MultiDelete, bool FromNextLine, int32_t ForceDeleteCount);
  bool Delete(bool Ctrl, bool MovedFromLineEnd);

 private:
  TLMEditLMData& D;
  // The draw items laid out again after the change: whole paragraphs, those of the caret line
  // alone for a change inside a text item, else past line breaks (a paragraph start that
  // changes restyles every line of its paragraph).
  int32_t FFirst = 0, FLast = 0, FWholeFirst = 0, FWholeLast = 0;
  bool FOpened = false;

  void OpenGroup() {
    D.BeginUndoSequence(lmutDelete, true);
    FOpened = true;
  }

  bool HasCaret() const {
    return D.DrawItems->Count() > 0 && D.CaretDrawItemNo >= 0 && D.CaretOffs >= 0 &&
           D.CaretOffs < static_cast<int32_t>(D.CharEnds.size());
  }
  const TLMDrawLineInfo* DI(int32_t DrawItemNo) const { return D.DrawItems->Get(DrawItemNo); }
  TCustomLMItemInfo* Item(int32_t ItemNo) const { return D.GetItem(ItemNo); }
  bool IsMarker(int32_t ItemNo) const {
    return ItemNo >= 0 && ItemNo < D.GetItemCount() &&
           Item(ItemNo)->StyleNo == TLMMarkerItemInfo::MarkerStyleNo;
  }
  bool IsEmptyText(int32_t ItemNo) const {
    return Item(ItemNo)->StyleNo >= 0 && Item(ItemNo)->ItemText.empty();
  }
  bool IsFullWidth(int32_t ItemNo) const { return Item(ItemNo)->GetBoolValue(lmbpFullWidth); }
  // The item directly follows a list marker on its line.
  bool FollowsMarker(int32_t ItemNo) const {
    return ItemNo > 0 && IsMarker(ItemNo - 1) && Item(ItemNo)->GetSameAsPrev();
  }
  bool Refuse() {
    D.Beep();
    return false;
  }
  // The editor's consent to the change (it beeps when it refuses); the typing state is set
  // around the question for a deletion of characters.
  bool Allowed(bool KeyPress) {
    TCustomLumetraEdit* editor = D.Editor();
    if (!editor) return true;
    if (!KeyPress) return editor->BeforeChange(false);
    D.State.Include(lmstKeyPress);
    const TLMScopeExit done([this] { D.State.Exclude(lmstKeyPress); });
    return editor->BeforeChange(false);
  }
  // The paragraphs of the caret line, with those around it where a boundary may go.
  void RememberBounds(bool Around) {
    D.GetParaBoundsEx(D.CharEnds.front().DrawItemNo, D.CharEnds.back().DrawItemNo, FFirst, FLast,
                      Around);
    FWholeFirst = FFirst;
    FWholeLast = FLast;
    D.WidenToWholeParas(DI(FFirst)->ItemNo, DI(FLast)->ItemNo, FWholeFirst, FWholeLast);
  }
  void Reformat(bool Full, int32_t ItemsAdded) {
    D.Reformat_(Full, FWholeFirst, FWholeLast, ItemsAdded);
  }
  void ReformatInItem(bool Full) { D.Reformat_(Full, FFirst, FLast, 0); }
  // The caret at an item position; with ApplyPara the caret's paragraph takes the current
  // paragraph style, which placing the caret took from the item at it (after a join, the
  // second paragraph's first item when it still starts a line).
  void CaretTo(int32_t ItemNo, int32_t Offs, bool ApplyPara) {
    ItemNo = std::clamp(ItemNo, 0, D.GetItemCount() - 1);
    // The selection stays collapsed at the caret (its old draw items are gone).
    D.Deselect(nullptr, false);
    D.SetCaretToItemPos(ItemNo,
                        std::clamp(Offs, D.GetOffsBeforeItem(ItemNo), D.GetOffsAfterItem(ItemNo)));
    if (ApplyPara) D.ApplyParaStyle(D.FCurParaStyleNo, lmscParaStyle, false, false);
  }
  int32_t Width(int32_t ItemNo) { return D.CalculateMinItemWidthPlusEx(ItemNo); }
  bool IsDelimiter(int32_t ItemNo, int32_t Index) {
    TCustomLMItemInfo* item = Item(ItemNo);
    return D.IsDelimiterInText(item->ItemText, Index, item->ItemOptions, D.GetItemCodePage(ItemNo));
  }
  bool IsSpace(int32_t ItemNo, int32_t Index) {
    TCustomLMItemInfo* item = Item(ItemNo);
    return RawTextIsSpaceAt(item->ItemText, Index, item->ItemOptions);
  }

  // The last stop of the screen line before the caret's, the first of the one after it.
  void ToPrevLineEnd() {
    D.CaretDrawItemNo = D.CharEnds.front().DrawItemNo - 1;
    D.OnChangeCaretLine(D.GetOffsAfterDrawItem(D.CaretDrawItemNo) - 2);
    D.CaretOffs = static_cast<int32_t>(D.CharEnds.size()) - 1;
  }
  void ToNextLineStart() {
    D.CaretDrawItemNo = D.CharEnds.back().DrawItemNo + 1;
    D.OnChangeCaretLine(D.GetOffsBeforeDrawItem(D.CaretDrawItemNo) - 2);
    D.CaretOffs = 0;
  }

  int32_t CountBack(int32_t ItemNo, int32_t P, bool Ctrl, bool MultiDelete,
                    int32_t ForceDeleteCount);
  int32_t CountForward(int32_t ItemNo, int32_t C);
  bool LineStartRules(int32_t ItemNo);
  // Item First and the next, which starts a paragraph, become one item (Refused: a beep).
  bool MergeAcross(int32_t First, bool Refused);
  bool BeforeCaretRules(int32_t ItemNo, int32_t Offset, bool Ctrl, bool MultiDelete,
                        int32_t ForceDeleteCount);
  // N characters of a text item up to P; the whole item when they are all it has.
  bool DeleteBefore(int32_t ItemNo, int32_t P, int32_t N);
  // The item as a whole, or replaced by an empty text item where it is alone on its line.
  bool DeleteWholeOrEmpty(int32_t ItemNo);
  bool DeleteChars(int32_t ItemNo, int32_t P, int32_t N);
  bool DeleteWholeItem(int32_t ItemNo);
  bool ReplaceByEmptyItem(int32_t ItemNo);
  bool LineEndRules(int32_t A, int32_t B);
  bool DeleteEmptyParagraph(int32_t E, bool Forwards);
  bool ForwardRules(bool Ctrl, bool MovedFromLineEnd);
};

// ---- BackSpace ----

bool TDeleteKeys::BackSpace(bool Ctrl, bool MultiDelete, bool FromNextLine,
                            int32_t ForceDeleteCount) {
  if (!HasCaret()) return false;
  const TLMCharPos stop = D.CharEnds[static_cast<size_t>(D.CaretOffs)];
  D.CaretDrawItemNo = stop.DrawItemNo;
  const TLMDrawLineInfo* d = DI(D.CaretDrawItemNo);
  const int32_t itemNo = d->ItemNo;
  int32_t offset = stop.Offset;
  if (FromNextLine && Item(itemNo)->StyleNo >= 0 && D.CaretDrawItemNo + 1 < D.DrawItems->Count() &&
      DI(D.CaretDrawItemNo + 1)->ItemNo != itemNo)
    offset = D.GetOffsAfterItem(itemNo) - d->Offs + 1;
  if (D.IsItemParaProtected(itemNo)) return Refuse();
  const bool lineStart = D.CaretOffs == 0;
  const bool itemStart = lineStart && D.IsCharOffsAtTheLineStartAndItemStart(0);
  if (itemStart) {
    const int32_t prev = D.GetPrevNonHiddenItem(itemNo);
    if (prev < 0) {
      if (Item(itemNo)->GetPageBreakBefore())
        if (TCustomLumetraEdit* editor = D.Editor()) editor->RemoveCurrentPageBreak();
      return false;
    }
    if (IsFullWidth(itemNo) || (IsFullWidth(prev) && !IsEmptyText(itemNo))) {
      D.OnLeftPress(false, false);
      return false;
    }
  }
  RememberBounds(lineStart);
  const bool afterMarker = D.CaretDrawItemNo > 0 && IsMarker(DI(D.CaretDrawItemNo - 1)->ItemNo);
  const bool continuesLine = !itemStart || Item(itemNo)->GetSameAsPrev();
  if (lineStart && continuesLine && !afterMarker && !FromNextLine &&
      D.CharEnds.front().DrawItemNo > 0) {
    ToPrevLineEnd();
    // A count given goes on with the key (a word Delete counted from a line's end).
    const bool changed = BackSpace(Ctrl, MultiDelete, true, ForceDeleteCount);
    D.ChangeCaret(false, true, false, true);
    return changed;
  }
  OpenGroup();
  if (lineStart) return LineStartRules(itemNo);
  return BeforeCaretRules(itemNo, offset, Ctrl, MultiDelete, ForceDeleteCount);
}

bool TDeleteKeys::LineStartRules(int32_t I) {
  const int32_t prev = D.GetPrevNonHiddenItem(I);
  if (prev < 0) return false;
  bool full = false, more = false;
  // A page break goes first, the paragraphs stay apart.
  const int32_t breakItem = FollowsMarker(I) ? I - 1 : I;
  if (Item(breakItem)->GetPageBreakBefore()) {
    if (!Allowed(false)) return false;
    D.Do_PageBreak(I, false);
    if (TCustomLumetra* control = D.Control())
      control->Reformat();
    else
      D.Format(false, false);
    D.DoAfterFormatAndCaretPositioning(true);
    CaretTo(I, D.GetOffsBeforeItem(I), false);
    D.Invalidate();
    return true;
  }
  // The list marker goes: the paragraph leaves the list.
  if (D.CaretDrawItemNo > 0 && IsMarker(DI(D.CaretDrawItemNo - 1)->ItemNo))
    return DeleteWholeItem(DI(D.CaretDrawItemNo - 1)->ItemNo);
  // An empty paragraph goes.
  if (IsEmptyText(I)) {
    if (D.IsProtected(I, lmprDeleteProtect) || D.IsItemParaProtected(I) ||
        D.HasPersistentCheckpoint(I))
      return Refuse();
    if (!Allowed(false)) return false;
    const int32_t width = Width(I);
    D.Do_DeleteItem(I, full);
    Reformat(full || width >= D.DocumentWidth, -1);
    const int32_t before = D.GetPrevNonHiddenItem(std::min(I, D.GetItemCount()));
    if (before >= 0)
      CaretTo(before, D.GetOffsAfterItem(before), true);
    else
      CaretTo(D.GetFirstNonHiddenItem(),
              D.GetOffsBeforeItem(std::max(D.GetFirstNonHiddenItem(), 0)), true);
    return true;
  }
  // The empty line before goes.
  if (D.CaretDrawItemNo > 0) {
    const int32_t E = DI(D.CaretDrawItemNo - 1)->ItemNo;
    if (E != I && IsEmptyText(E)) {
      const bool markerBefore = FollowsMarker(E);
      if (D.IsProtected(E, lmprDeleteProtect) || D.IsItemParaProtected(E) ||
          D.IsItemParaProtected(I) || D.ParaHasPersistentCheckpoint(E) ||
          (markerBefore && D.ParaHasPersistentCheckpoint(I)))
        return Refuse();
      if (!Allowed(false)) return false;
      TCustomLMItemInfo* empty = Item(E);
      if (!empty->GetSameAsPrev() && !empty->GetBR()) D.Do_BR(I, false, more);
      full = full || more;
      if (markerBefore) D.Do_NewLine(I, true, -1, more);
      full = full || more;
      const int32_t width = Width(E);
      D.Do_DeleteItem(E, more);
      Reformat(full || more || width >= D.DocumentWidth, -1);
      CaretTo(I - 1, D.GetOffsBeforeItem(I - 1), false);
      return true;
    }
  }
  const bool readOnly = D.IsItemParaProtected(prev) || D.IsItemParaProtected(I);
  const bool startProtected = D.IsProtected(I, lmprParaStartProtect);
  // Two text items that can be one: merged.
  if (prev == I - 1 && D.CanConcateItems(prev, Item(prev), Item(I), true, false))
    return MergeAcross(prev, readOnly || startProtected || D.ParaHasPersistentCheckpoint(I));
  // The paragraphs join.
  if (startProtected || readOnly || D.ParaHasPersistentCheckpoint(I)) return Refuse();
  if (!Allowed(false)) return false;
  D.Do_NewLine(I, true, -1, full);
  Reformat(full, 0);
  CaretTo(I, D.GetOffsBeforeItem(I), true);
  return true;
}

bool TDeleteKeys::MergeAcross(int32_t First, bool Refused) {
  if (Refused) return Refuse();
  if (!Allowed(false)) return false;
  const TLMRawByteString oldText = Item(First)->ItemText;
  const int32_t junction = D.GetOffsAfterItem(First);
  const int32_t width = std::max(Width(First), Width(First + 1));
  D.Do_Concate(First);
  D.CallItemTextEdit(oldText, First);
  Reformat(width >= D.DocumentWidth || Width(First) >= D.DocumentWidth, -1);
  CaretTo(First, junction, true);
  return true;
}

bool TDeleteKeys::BeforeCaretRules(int32_t I, int32_t Offset, bool Ctrl, bool MultiDelete,
                                   int32_t ForceDeleteCount) {
  TCustomLMItemInfo* item = Item(I);
  if (item->StyleNo >= 0) {
    const int32_t length = RawTextLength(item->ItemText, item->ItemOptions);
    const int32_t P = DI(D.CaretDrawItemNo)->Offs + Offset - 2;
    if (P >= 1 && P <= length)
      return DeleteBefore(I, P, CountBack(I, P, Ctrl, MultiDelete, ForceDeleteCount));
  }
  return DeleteWholeOrEmpty(I);
}

bool TDeleteKeys::DeleteBefore(int32_t I, int32_t P, int32_t N) {
  if (N != RawTextLength(Item(I)->ItemText, Item(I)->ItemOptions)) return DeleteChars(I, P, N);
  return DeleteWholeOrEmpty(I);
}

bool TDeleteKeys::DeleteWholeOrEmpty(int32_t I) {
  TCustomLMItemInfo* item = Item(I);
  const bool continues = item->GetSameAsPrev() && !IsMarker(I - 1);
  const bool nextContinues = I + 1 < D.GetItemCount() && Item(I + 1)->GetSameAsPrev();
  if (continues || nextContinues) return DeleteWholeItem(I);
  return ReplaceByEmptyItem(I);
}

int32_t TDeleteKeys::CountBack(int32_t I, int32_t P, bool Ctrl, bool MultiDelete,
                               int32_t ForceDeleteCount) {
  TCustomLMItemInfo* item = Item(I);
  const TLMRawByteString& text = item->ItemText;
  const bool unicode = item->ItemOptions.Contains(TLMItemOption::lmioUnicode);
  int32_t n = 1;
  if (Ctrl && ForceDeleteCount > 0) {
    n = ForceDeleteCount;
  } else if (Ctrl) {
    // The word before the caret, with the spaces between it and the caret (as Ctrl+Left).
    n = D.WordCharsBackFrom(I, P);
  } else if (MultiDelete || !unicode) {
    // A whole character: a cluster, or both bytes of a double-byte character.
    n = P - D.PrevCharIndex(text, I, P + 1) + 1;
  } else if (P >= 2 && UnitAt(text, P) >= 0xDC00 && UnitAt(text, P) <= 0xDFFF &&
             UnitAt(text, P - 1) >= 0xD800 && UnitAt(text, P - 1) <= 0xDBFF) {
    // One code unit, which leaves a combining mark's base valid, but never half a pair.
    n = 2;
  }
  return std::clamp(n, 1, P);
}

bool TDeleteKeys::DeleteChars(int32_t I, int32_t P, int32_t N) {
  if (D.IsProtected(I, lmprModifyProtect)) return Refuse();
  if (!Allowed(true)) return false;
  const TLMRawByteString oldText = Item(I)->ItemText;
  const int32_t width = Width(I);
  const int32_t from = P - N + 1;
  D.Do_DeleteSubstring(I, from, N);
  D.CallItemTextEdit(oldText, I);
  if (TCustomLumetraEdit* editor = D.Editor()) editor->AdjustLiveSpellingOnDelete(&D, I, from, N);
  ReformatInItem(width >= D.DocumentWidth);
  CaretTo(I, from, false);
  return true;
}

bool TDeleteKeys::DeleteWholeItem(int32_t X) {
  if (D.IsItemParaProtected(X) || D.IsProtected(X, lmprDeleteProtect)) return Refuse();
  if (!Allowed(false)) return false;
  if (!D.MovePersistentCheckpoint(X, false)) return Refuse();
  int32_t caretNo = X - 1, caretOffs = X > 0 ? D.GetOffsAfterItem(X - 1) : 0;
  TRenumbering renumbering;
  renumbering.Prepare(D, X, X);
  const int32_t width = Width(X);
  TCustomLMItemInfo* item = Item(X);
  const bool sameAsPrev = item->GetSameAsPrev(), br = item->GetBR();
  const bool pageBreak = item->GetPageBreakBefore();
  const bool clearLeft = item->GetClearLeft(), clearRight = item->GetClearRight();
  bool full = false, more = false;
  D.Do_DeleteItem(X, full);
  int32_t added = -1;
  if (X < D.GetItemCount() && Item(X)->GetSameAsPrev()) {
    if (sameAsPrev) {
      if (X > 0 && D.CanConcateItems(X - 1, Item(X - 1), Item(X), false, false)) {
        D.Do_Concate(X - 1);
        added = -2;
      }
    } else {
      // The next item takes over the line the deleted one started.
      D.Do_NewLine(X, false, -1, more);
      full = full || more;
      D.Do_BR(X, br, more);
      full = full || more;
      D.Do_PageBreak(X, pageBreak);
      D.Do_ClearTextFlow(X, clearLeft, clearRight);
      caretNo = X;
      caretOffs = D.GetOffsBeforeItem(X);
    }
  }
  Reformat(full || width >= D.DocumentWidth, added);
  if (caretNo < 0) {
    caretNo = 0;
    caretOffs = D.GetOffsBeforeItem(0);
  }
  CaretTo(caretNo, caretOffs, false);
  renumbering.Update(D, X);
  return true;
}

bool TDeleteKeys::ReplaceByEmptyItem(int32_t X) {
  if (D.IsItemParaProtected(X) || D.IsProtected(X, lmprDeleteProtect)) return Refuse();
  if (!Allowed(false)) return false;
  TCustomLMItemInfo* old = Item(X);
  const bool wasText = old->StyleNo >= 0;
  const TLMRawByteString oldText = old->ItemText;
  // The tag goes with the text style: a tab's or a label's is the one it draws with.
  const int32_t oldStyle = old->StyleNo >= 0 ? old->StyleNo : old->GetAssociatedTextStyleNo();
  const TLMTag tag =
      oldStyle >= 0 && oldStyle == D.FCurTextStyleNo ? CopyTag(old->GetTag()) : TLMTag();
  std::unique_ptr<TCustomLMItemInfo> item(D.CreateTextItem(
      tag, D.FCurParaStyleNo, D.FCurTextStyleNo, old->GetSameAsPrev(), old->GetBR()));
  // The paragraph keeps its page break and text flow with its only item.
  item->SetPageBreakBefore(old->GetPageBreakBefore());
  item->SetClearLeft(old->GetClearLeft());
  item->SetClearRight(old->GetClearRight());
  std::unique_ptr<TLMCPInfo> checkpoint;
  if (const TLMCPInfo* cp = old->GetCheckpoint()) checkpoint = cp->CreateCopy(false);
  // A note or a list marker replaced renumbers the ones after it.
  TRenumbering renumbering;
  renumbering.Prepare(D, X, X);
  const int32_t width = Width(X);
  bool full = false, more = false;
  D.Do_DeleteItem(X, full);
  TLMRawByteString empty;
  D.Do_InsertItem(X, empty, item.get(), false, more);
  item.release();
  if (checkpoint) {
    D.Do_AddCP(X, checkpoint.get());
    checkpoint.release();
  }
  if (wasText) D.CallItemTextEdit(oldText, X);
  Reformat(full || more || width >= D.DocumentWidth, 0);
  CaretTo(X, 1, false);
  renumbering.Update(D, X);
  return true;
}

// ---- Delete ----

bool TDeleteKeys::Delete(bool Ctrl, bool MovedFromLineEnd) {
  if (!HasCaret()) return false;
  const TLMCharPos stop = D.CharEnds[static_cast<size_t>(D.CaretOffs)];
  D.CaretDrawItemNo = stop.DrawItemNo;
  const int32_t itemNo = DI(D.CaretDrawItemNo)->ItemNo;
  if (D.IsItemParaProtected(itemNo)) return Refuse();
  const bool lineEnd = D.IsCharOffsAtTheLineEndAndItemEnd(D.CaretOffs);
  const int32_t next = D.GetNextNonHiddenItem(itemNo);
  if (lineEnd) {
    if (IsFullWidth(itemNo) || (next >= 0 && IsFullWidth(next) && !IsEmptyText(itemNo))) {
      if (next >= 0) D.OnRightPress(false, false);
      return false;
    }
    if (next < 0) return IsEmptyText(itemNo) && BackSpace(false, false, false, 0);
  }
  RememberBounds(lineEnd);
  if (lineEnd && Item(next)->GetSameAsPrev() && !MovedFromLineEnd &&
      D.CharEnds.back().DrawItemNo + 1 < D.DrawItems->Count()) {
    ToNextLineStart();
    const bool changed = Delete(Ctrl, true);
    D.ChangeCaret(false, true, false, true);
    return changed;
  }
  OpenGroup();
  if (lineEnd && !Item(next)->GetSameAsPrev()) return LineEndRules(itemNo, next);
  return ForwardRules(Ctrl, MovedFromLineEnd);
}

bool TDeleteKeys::LineEndRules(int32_t A, int32_t B) {
  if (IsEmptyText(A)) return DeleteEmptyParagraph(A, true);
  if (IsEmptyText(B)) return DeleteEmptyParagraph(B, false);
  const bool readOnly = D.IsItemParaProtected(A) || D.IsItemParaProtected(B);
  const bool startProtected = D.IsProtected(B, lmprParaStartProtect);
  bool full = false, more = false;
  if (B == A + 1 && D.CanConcateItems(A, Item(A), Item(B), true, false))
    return MergeAcross(A, readOnly || startProtected || D.ParaHasPersistentCheckpoint(B));
  const bool marker = IsMarker(B);
  if (readOnly || startProtected || D.ParaHasPersistentCheckpoint(B) ||
      (marker && D.IsProtected(B, lmprDeleteProtect)))
    return Refuse();
  if (!Allowed(false)) return false;
  TRenumbering renumbering;
  renumbering.Prepare(D, B, B);
  int32_t caretNo = B - 1;
  int32_t caretOffs = D.GetOffsAfterItem(caretNo);
  int32_t added = 0;
  D.Do_NewLine(B, true, -1, full);
  if (marker) {
    D.Do_DeleteItem(B, more);
    full = full || more;
    added = -1;
    if (B < D.GetItemCount() && D.CanConcateItems(B - 1, Item(B - 1), Item(B), false, false)) {
      D.Do_Concate(B - 1);
      added = -2;
    }
  }
  Reformat(full, added);
  CaretTo(caretNo, caretOffs, true);
  renumbering.Update(D, caretNo);
  return true;
}

bool TDeleteKeys::DeleteEmptyParagraph(int32_t E, bool Forwards) {
  const int32_t marker = FollowsMarker(E) ? E - 1 : -1;
  if (D.IsProtected(E, lmprDeleteProtect) || D.IsItemParaProtected(E) ||
      D.ParaHasPersistentCheckpoint(E) || (marker >= 0 && D.IsProtected(marker, lmprDeleteProtect)))
    return Refuse();
  if (!Allowed(false)) return false;
  TRenumbering renumbering;
  const int32_t first = marker >= 0 ? marker : E;
  renumbering.Prepare(D, first, E);
  bool full = false, more = false;
  // The line after the paragraph's only line starts the paragraph in its place.
  const bool startsPara = marker >= 0 || (!Item(E)->GetSameAsPrev() && !Item(E)->GetBR());
  if (Forwards && startsPara && E + 1 < D.GetItemCount()) D.Do_BR(E + 1, false, full);
  D.Do_DeleteItem(E, more);
  full = full || more;
  if (marker >= 0) {
    D.Do_DeleteItem(marker, more);
    full = full || more;
  }
  Reformat(full, marker >= 0 ? -2 : -1);
  if (Forwards && first < D.GetItemCount()) {
    const int32_t target = IsMarker(first) && first + 1 < D.GetItemCount() ? first + 1 : first;
    CaretTo(target, D.GetOffsBeforeItem(target), false);
  } else if (first > 0) {
    CaretTo(first - 1, D.GetOffsAfterItem(first - 1), !Forwards);
  } else {
    CaretTo(0, D.GetOffsBeforeItem(0), !Forwards);
  }
  renumbering.Update(D, first);
  return true;
}

int32_t TDeleteKeys::CountForward(int32_t I, int32_t C) {
  const int32_t length = RawTextLength(Item(I)->ItemText, Item(I)->ItemOptions);
  if (C < 1 || C > length) return 0;
  int32_t n = 1;
  for (; C + 1 <= length; ++C, ++n) {
    const bool delim = IsDelimiter(I, C), nextDelim = IsDelimiter(I, C + 1);
    if (delim != nextDelim) break;
    if (delim && IsSpace(I, C) != IsSpace(I, C + 1)) break;
  }
  // The spaces after the word go with it.
  while (C + 1 <= length && IsSpace(I, C + 1)) {
    ++C;
    ++n;
  }
  return n;
}

bool TDeleteKeys::ForwardRules(bool Ctrl, bool MovedFromLineEnd) {
  const TLMCharPos stop = D.CharEnds[static_cast<size_t>(D.CaretOffs)];
  // Ctrl: the word after the caret and the spaces after it.
  if (Ctrl) {
    int32_t itemNo = -1, offs = 0;
    D.DrawItem2Item(stop.DrawItemNo, stop.Offset, itemNo, offs);
    if (itemNo >= 0 && Item(itemNo)->StyleNo >= 0) {
      // The characters go as BackSpace after them would take them; the caret stays.
      const int32_t n = CountForward(itemNo, offs);
      if (n > 0) {
        const bool changed = DeleteBefore(itemNo, offs + n - 1, n);
        D.ChangeCaret(false, true, false, true);
        return changed;
      }
    }
  }
  // The next screen line goes on with what follows the caret.
  if (D.CaretOffs + 1 >= static_cast<int32_t>(D.CharEnds.size())) {
    if (MovedFromLineEnd || D.CharEnds.back().DrawItemNo + 1 >= D.DrawItems->Count()) return false;
    ToNextLineStart();
    const bool changed = Delete(Ctrl, true);
    D.ChangeCaret(false, true, false, true);
    return changed;
  }
  // One stop on, and the character (a whole one) before it goes.
  const TLMDrawLineInfo* d = DI(stop.DrawItemNo);
  const bool move = !MovedFromLineEnd || stop.DrawItemNo == 0 ||
                    DI(stop.DrawItemNo - 1)->ItemNo == d->ItemNo || d->Offs <= 1;
  const int32_t at = D.CaretOffs;
  if (move) {
    ++D.CaretOffs;
    D.CaretDrawItemNo = D.CharEnds[static_cast<size_t>(D.CaretOffs)].DrawItemNo;
  }
  const bool changed = BackSpace(false, true, false, 0);
  // A refused key leaves the caret where it was (the line's stops are those of then).
  if (!changed && at < static_cast<int32_t>(D.CharEnds.size())) {
    const TLMCharPos& old = D.CharEnds[static_cast<size_t>(at)];
    if (old.DrawItemNo == stop.DrawItemNo && old.Offset == stop.Offset) D.CaretOffs = at;
  }
  D.ChangeCaret(false, true, false, true);
  return changed;
}

}  // namespace

bool TLMEditLMData::OnBackSpacePress_(bool Ctrl, bool MultiDelete, bool FromNextLine,
                                      int32_t ForceDeleteCount) {
  TDeleteKeys keys(*this);
  return keys.Run(
      [&] { return keys.BackSpace(Ctrl, MultiDelete, FromNextLine, ForceDeleteCount); });
}

bool TLMEditLMData::OnDeletePress_(bool Ctrl, bool MovedFromLineEnd) {
  TDeleteKeys keys(*this);
  return keys.Run([&] { return keys.Delete(Ctrl, MovedFromLineEnd); });
}

}  // namespace lectara
