// Mouse handling of a formatted document: the draw item under the mouse, hyperlink hover and
// clicks, selecting by dragging (characters, words, paragraphs, lines), shift-click, the
// right-click collapse, double clicks and the word under a point.
#include "layout/CLMFData.h"

#include <algorithm>
#include <memory>

#include "document/LMItem.h"
#include "foundation/LMUni.h"
#include "platform/Controls.h"
#include "platform/Win32.h"

namespace lectara {

namespace {

// Shown over a selection that can be dragged.
constexpr TCursor ArrowCursor = -2;
// Stands for "no cursor chosen": hover code starts with it and compares afterwards to see whether
// a handler picked one.
constexpr TCursor NoCursor = -1;

// Removes the flag from the state on leaving.
struct TSelectionBounds {
  // A snapshot of the selection taken before a change and compared after it, so handlers and
  // repainting run just when something moved. Direction counts: the same range with its ends
  // swapped is not equal.
  int32_t StartNo, StartOffs, EndNo, EndOffs;
  friend bool operator==(const TSelectionBounds&, const TSelectionBounds&) = default;
};

bool HasLeft(TShiftState Shift) { return Shift.Contains(TShiftStateFlag::ssLeft); }
bool HasShift(TShiftState Shift) { return Shift.Contains(TShiftStateFlag::ssShift); }
bool HasDouble(TShiftState Shift) { return Shift.Contains(TShiftStateFlag::ssDouble); }

}  // namespace

// ---- Words ----

namespace {

// Whether character Index (1-based) of draw item DrawItemNo's text is a delimiter; False
// outside the text.
bool DrawItemCharIsDelimiter(TCustomLMFormattedData& D, int32_t DrawItemNo, int32_t Index) {
  // DrawItemNo must be valid; the item behind it is checked. Index counts within the draw item, so
  // in one that begins at character 11 of its item, index 3 tests character 13.
  const TLMDrawLineInfo* dli = D.DrawItems->Get(DrawItemNo);
  if (dli->ItemNo < 0 || dli->ItemNo >= D.GetItemCount()) return false;
  TCustomLMItemInfo* item = D.GetItem(dli->ItemNo);
  if (Index < 1 || Index > dli->Length) return false;
  return D.IsDelimiterInText(item->ItemText, dli->Offs + Index - 1, item->ItemOptions,
                             D.GetItemCodePage(dli->ItemNo));
}

}  // namespace

// An offset names the gap before the character with that number, so both neighbours must belong to
// the word. In "one two" offset 2 is inside a word, while offset 4, between the "e" and the space,
// is not.
bool TCustomLMFormattedData::IsDrawItemPosInWord(int32_t DrawItemNo, int32_t DrawItemOffs) {
  if (DrawItemNo < 0 || DrawItemNo >= DrawItems->Count()) return false;
  const TLMDrawLineInfo* dli = DrawItems->Get(DrawItemNo);
  if (dli->ItemNo < 0 || dli->ItemNo >= GetItemCount() || GetItem(dli->ItemNo)->StyleNo < 0)
    return false;
  // Both ends of the draw item are ruled out first, since there one neighbour lies outside the
  // text and DrawItemCharIsDelimiter would answer false for it.
  if (!(GetOffsBeforeDrawItem(DrawItemNo) < DrawItemOffs &&
        DrawItemOffs < GetOffsAfterDrawItem(DrawItemNo)))
    return false;
  return !DrawItemCharIsDelimiter(*this, DrawItemNo, DrawItemOffs - 1) &&
         !DrawItemCharIsDelimiter(*this, DrawItemNo, DrawItemOffs);
}

// Call this just for a position IsDrawItemPosInWord accepts. In "one two" offset 6 gives 5 and 8:
// the start of the word and the gap after its last character. The search stays in one draw item,
// so a word broken over two lines yields the part on this line.
void TCustomLMFormattedData::GetWordBoundsInDrawItem(int32_t DrawItemNo, int32_t DrawItemOffs,
                                                     int32_t& WordOffs1, int32_t& WordOffs2) {
  const int32_t length = DrawItems->Get(DrawItemNo)->Length;
  WordOffs1 = DrawItemOffs - 1;
  while (WordOffs1 > 1 && !DrawItemCharIsDelimiter(*this, DrawItemNo, WordOffs1 - 1)) --WordOffs1;
  WordOffs2 = DrawItemOffs;
  while (WordOffs2 <= length && !DrawItemCharIsDelimiter(*this, DrawItemNo, WordOffs2)) ++WordOffs2;
}

bool TCustomLMFormattedData::FindWordAtR(TLMRawByteString& Word, int32_t X, int32_t Y,
                                         int32_t& StyleNo, int32_t& ItemNo, int32_t& Offs,
                                         TCustomLMFormattedData*& LMData) {
  // Adds the scroll offsets to turn a point of the control into one of the document before the
  // search starts.
  return FindWordAtR_(Word, X + GetHOffs(), Y + GetVOffs(), StyleNo, ItemNo, Offs, LMData, true);
}

bool TCustomLMFormattedData::FindWordAtR_(TLMRawByteString& Word, int32_t X, int32_t Y,
                                          int32_t& StyleNo, int32_t& ItemNo, int32_t& Offs,
                                          TCustomLMFormattedData*& LMData,
                                          bool CoordRelativeToControl) {
  LMData = this;
  RotateCoordsFromScreenToDoc(X, Y, !CoordRelativeToControl, false);
  int32_t No = -1, DOffs = 0;
  // Answers false when no item is found. True means an item was found, even if the word is empty,
  // so callers must look at Word and StyleNo too.
  FindDrawItemForSel(X, Y, No, DOffs, true, false, true, false);
  if (No < 0 || No >= DrawItems->Count()) return false;
  DrawItem2Item(No, DOffs, ItemNo, Offs);
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return false;
  TCustomLMItemInfo* item = GetItem(ItemNo);
  const TLMDrawLineInfo* dli = DrawItems->Get(No);
  // When the item holds a nested document at this point, the search goes on there and LMData ends
  // up as the innermost one. ItemNo and Offs then count within that document.
  if (auto* sub = dynamic_cast<TCustomLMFormattedData*>(
          item->GetSubLMDataAt(X - dli->Left, Y - dli->Top, false))) {
    int32_t ox = 0, oy = 0, sx = 0, sy = 0;
    GetOriginEx(ox, oy);
    sub->GetOriginEx(sx, sy);
    // The point is moved by the difference of the two origins: x 75 with origins 10 and 60 becomes
    // 25. The last argument is false because the point is no longer relative to the control.
    return sub->FindWordAtR_(Word, X + ox - sx, Y + oy - sy, StyleNo, ItemNo, Offs, LMData, false);
  }
  LMData = this;
  Word = item->ItemText;
  StyleNo = item->StyleNo;
  // A non-text item has no words: the caller gets its whole text and recognises the case by the
  // negative style.
  if (StyleNo < 0) return true;
  const TLMItemOptions options = item->ItemOptions;
  const int32_t length = RawTextLength(Word, options);
  const TLMCodePage cp = GetItemCodePage(ItemNo);
  auto delim = [&](int32_t k) { return IsDelimiterInText(Word, k, options, cp); };
  // After the last character there is no character after the caret: the word is the one
  // that ends there, none after a delimiter.
  if (Offs > length) {
    // A caret after a closing delimiter gives an empty word and leaves Offs after the last
    // character.
    if (length == 0 || delim(length)) {
      Offs = length + 1;
      Word.clear();
      return true;
    }
    Offs = length;
  } else if (Offs < 1) {
    Offs = 1;
  } else if (delim(Offs)) {
    // A caret right before a delimiter finds no word, even when one ends there.
    Word.clear();
    return true;
  }
  while (Offs > 1 && !delim(Offs - 1)) --Offs;
  // Offs is at the first character of the word by now and h counts its characters. For "one two"
  // and a caret at 6, Offs goes back to 5 and h grows to 3, which copies "two".
  int32_t h = 1;
  while (Offs + h - 1 < length && !delim(Offs + h)) ++h;
  Word = RawTextCopy(item->ItemText, Offs, h, options);
  return true;
}

// The selection is set in the document that holds the word, which may be a nested one, since the
// offsets are valid there alone.
void TCustomLMFormattedData::SelectWordAt(int32_t X, int32_t Y) {
  if (!GetOptions().Contains(lmoAllowSelection)) return;
  TLMRawByteString word;
  int32_t style = 0, itemNo = -1, offs = 0;
  TCustomLMFormattedData* data = nullptr;
  if (!FindWordAtR(word, X, Y, style, itemNo, offs, data)) return;
  // For a non-text item offsets 0 and 1 are the places before and after it, so it is selected
  // whole. A word of 3 characters at 5 is selected from 5 to 8.
  if (style < 0)
    data->SetSelectionBounds(itemNo, 0, itemNo, 1);
  else
    data->SetSelectionBounds(itemNo, offs, itemNo,
                             offs + RawTextLength(word, data->GetItem(itemNo)->ItemOptions));
  Invalidate();
}

// ---- The selection and positions ----

bool TCustomLMFormattedData::GetSelectionBoundsCoords(int32_t& X1, int32_t& Top1, int32_t& Bottom1,
                                                      int32_t& X2, int32_t& Top2,
                                                      int32_t& Bottom2) {
  ResetSubCoords();
  int32_t S = -1, E = -1, SO = 0, EO = 0;
  GetSelBounds(S, E, SO, EO, true);
  // When there is no selection, or it points past the draw items, the coordinates are left as the
  // caller had them.
  if (S < 0 || E < 0 || S >= DrawItems->Count() || E >= DrawItems->Count()) return false;
  GetCoordsOfDrawItem(S, SO, X1, Top1, Bottom1);
  GetCoordsOfDrawItem(E, EO, X2, Top2, Bottom2);
  return true;
}

bool TCustomLMFormattedData::DrawItem_InsideSelection(int32_t DrawItemNo, int32_t DrawItemOffs,
                                                      bool IncludeBorders) {
  // Positions are compared by draw item first and offset second. For a selection from item 2
  // offset 5 to item 4 offset 3, the point (3, 1) is inside either way, while (2, 5) is inside
  // just with IncludeBorders.
  if (!SelectionExists(false, false)) return false;
  int32_t S = -1, E = -1, SO = 0, EO = 0;
  GetSelBounds(S, E, SO, EO, true);
  if (S < 0) return false;
  auto before = [](int32_t n1, int32_t o1, int32_t n2, int32_t o2) {
    return n1 < n2 || (n1 == n2 && o1 < o2);
  };
  if (IncludeBorders)
    return !before(DrawItemNo, DrawItemOffs, S, SO) && !before(E, EO, DrawItemNo, DrawItemOffs);
  return before(S, SO, DrawItemNo, DrawItemOffs) && before(DrawItemNo, DrawItemOffs, E, EO);
}

bool TCustomLMFormattedData::ExpandSelectionToParagraph(bool OnlyIfMultiple) {
  // Answers false and changes nothing when there is no selection or it is empty.
  if (FSelStartNo < 0 || FSelEndNo < 0) return false;
  if (FSelStartNo == FSelEndNo && FSelStartOffs == FSelEndOffs) return false;
  const int32_t lo = std::min(FSelStartNo, FSelEndNo), hi = std::max(FSelStartNo, FSelEndNo);
  if (OnlyIfMultiple) {
    bool multiple = false;
    // The selection touches several paragraphs when one starts after its first draw item. The
    // first draw item itself is not tested, as its paragraph is selected anyway.
    for (int32_t i = lo + 1; i <= hi && !multiple; ++i) multiple = IsDrawItemParaStart(i);
    if (!multiple) return false;
  }
  int32_t first = lo;
  while (first > 0 && !IsDrawItemParaStart(first)) --first;
  int32_t last = hi;
  while (last + 1 < DrawItems->Count() && !IsDrawItemParaStart(last + 1)) ++last;
  // The direction is read before any field is written, and the references below map start and end
  // onto it. A selection made upwards so keeps its moving end at the top.
  const bool forward = IsForwardSelection();
  int32_t& startNo = forward ? FSelStartNo : FSelEndNo;
  int32_t& startOffs = forward ? FSelStartOffs : FSelEndOffs;
  int32_t& endNo = forward ? FSelEndNo : FSelStartNo;
  int32_t& endOffs = forward ? FSelEndOffs : FSelStartOffs;
  startNo = first;
  startOffs = GetOffsBeforeDrawItem(first);
  endNo = last;
  endOffs = GetOffsAfterDrawItem(last);
  return true;
}

// ---- Mouse ----

bool TCustomLMFormattedData::CanStartDragging() {
  // Nested documents leave dragging to the root that holds them; with no other root the answer is
  // false.
  TCustomLMFormattedData* root = GetFormattedOtherRoot();
  return root && root->CanStartDragging();
}

void TCustomLMFormattedData::DoGetItemCursor(TCustomLMData* LMData, int32_t ItemNo,
                                             TCursor& Cursor) {
  if (TCustomLMFormattedData* root = GetFormattedOtherRoot())
    root->DoGetItemCursor(LMData, ItemNo, Cursor);
}

void TCustomLMFormattedData::GetSelStart(int32_t& DINo, int32_t& DIOffs) {
  // The answer is ignored; the call comes first because MouseDown counts on an empty selection
  // being dropped before the start is read.
  SelectionExists(true, false);
  DINo = FSelStartNo;
  DIOffs = FSelStartOffs;
}

// The press point travels to the absolute root in its orientation (the root keeps it in its
// own document coordinates).
void TCustomLMFormattedData::InitDragging(int32_t X, int32_t Y) {
  if (TCustomLMFormattedData* root = GetFormattedOtherRoot()) {
    RotateCoordsFromDocToScreen(X, Y, lmtrbAbsRoot);
    root->InitDragging(X, Y);
  }
}

bool TCustomLMFormattedData::IsDragDistanceReached(int32_t X, int32_t Y) {
  TCustomLMFormattedData* root = GetFormattedOtherRoot();
  // Without another root there is nobody who knows the press point, so no drag begins.
  if (!root) return false;
  RotateCoordsFromDocToScreen(X, Y, lmtrbAbsRoot);
  return root->IsDragDistanceReached(X, Y);
}

void TCustomLMFormattedData::BeginOleDrag() {
  if (TCustomLMFormattedData* root = GetFormattedOtherRoot()) root->BeginOleDrag();
}

void TCustomLMFormattedData::DoDrag() {
  State.Exclude(lmstStartingDragDrop);
  State.Include(lmstCanDragDropDeleteSelection);
}

// Does nothing here. It is called after a release has fixed the selection and before the handlers
// hear of it, which is the place for a last adjustment.
void TCustomLMFormattedData::AdjustMouseUpSelection() {}

// Takes document coordinates with the scroll offsets already added, and tests against the left
// margin after undoing any rotation.
bool TCustomLMFormattedData::IsAboveLineSelectMargin(int32_t X, int32_t Y) {
  RotateCoordsFromScreenToDoc(X, Y, false, false);
  return X < GetLeftMargin();
}

void TCustomLMFormattedData::UpdateLastDIMovedAbove(int32_t X, int32_t Y, int32_t HOffs,
                                                    int32_t VOffs) {
  // While an item holds the mouse the remembered draw item is frozen, so moves and the release
  // keep going to the same one.
  if (Interaction().FCaptureMouseItem) return;
  int32_t x = X + HOffs, y = Y + VOffs;
  RotateCoordsFromScreenToDoc(x, y, false, false);
  // Most moves stay within the same draw item, and this test spares them the search. The number is
  // checked against the count first, because the document may have been formatted anew since.
  if (Interaction().LastDIMovedAbove >= 0 && Interaction().LastDIMovedAbove < DrawItems->Count()) {
    const TLMDrawLineInfo* d = DrawItems->Get(Interaction().LastDIMovedAbove);
    // 64 bits: a draw item may reach the end of the coordinates (an oversized picture).
    const int64_t top = int64_t{d->Top} - d->GetExtraSpaceAbove();
    if (x >= d->Left && x < int64_t{d->Left} + d->Width && y >= top &&
        y < int64_t{d->Top} + d->Height)
      return;
  }
  EditInteraction().LastDIMovedAbove = GetDrawItemAtPos(x, y);
  // A draw item whose item is gone (the document changed since formatting) counts as none.
  if (Interaction().LastDIMovedAbove >= 0 &&
      (Interaction().LastDIMovedAbove >= DrawItems->Count() ||
       DrawItems->Get(Interaction().LastDIMovedAbove)->ItemNo >= GetItemCount()))
    EditInteraction().LastDIMovedAbove = -1;
}

// With FromStart any old end is dropped and the line at the start is selected. Otherwise the
// present range grows to whole lines at both ends.
void TCustomLMFormattedData::ExpandSelectionToLines(bool FromStart) {
  if (FSelStartNo < 0 || FSelStartNo >= DrawItems->Count()) return;
  if (FromStart) {
    FSelEndNo = FSelStartNo;
    FSelEndOffs = FSelStartOffs;
  }
  if (FSelEndNo < 0 || FSelEndNo >= DrawItems->Count()) return;
  // Draw item 0 counts as a line start even without the flag, which stops the search there.
  auto lineStart = [&](int32_t no) {
    while (no > 0 && !DrawItems->Get(no)->FromNewLine) --no;
    return no;
  };
  auto lineEnd = [&](int32_t no) {
    while (no + 1 < DrawItems->Count() && !DrawItems->Get(no + 1)->FromNewLine) ++no;
    return no;
  };
  if (FromStart || IsForwardSelection()) {
    FSelStartNo = lineStart(FSelStartNo);
    FSelStartOffs = GetOffsBeforeDrawItem(FSelStartNo);
    FSelEndNo = lineEnd(FSelEndNo);
    FSelEndOffs = GetOffsAfterDrawItem(FSelEndNo);
  } else {
    FSelStartNo = lineEnd(FSelStartNo);
    FSelStartOffs = GetOffsAfterDrawItem(FSelStartNo);
    FSelEndNo = lineStart(FSelEndNo);
    FSelEndOffs = GetOffsBeforeDrawItem(FSelEndNo);
  }
}

// Moves the end of the selection to the point and tells whether the bounds changed. The state left
// by MouseDown in FSelectingInfo decides how: none means by characters, otherwise by paragraphs or
// words.
bool TCustomLMFormattedData::ExtendSelectionTo(int32_t X, int32_t Y) {
  const TSelectionBounds before{FSelStartNo, FSelStartOffs, FSelEndNo, FSelEndOffs};
  int32_t No = -1, Offs = 0;
  FindDrawItemForSel(X, Y, No, Offs, false, false, false, false);
  if (No < 0) return false;
  TLMSelectingInfo* info = Interaction().FSelectingInfo.get();
  if (!info) {
    FSelEndNo = No;
    FSelEndOffs = Offs;
  } else if (info->SWordState == lmsesParaMode) {
    // The start is taken from the press each time, because the previous move may have pushed it to
    // the start of a paragraph. Dragging back into a single paragraph thus returns to a selection
    // by characters.
    info->DrawItemENo = No;
    info->DrawItemEOffs = Offs;
    FSelStartNo = info->DrawItemSNo;
    FSelStartOffs = info->DrawItemSOffs;
    FSelEndNo = No;
    FSelEndOffs = Offs;
    ExpandSelectionToParagraph(true);
  } else {
    // Tells whether the moving end may jump to a word border; it may not while the mouse is still
    // in the word where the press was.
    bool maySnap = false;
    switch (info->SWordState) {
      case lmsesInWord:
        // On leaving the pressed word its far border becomes the start, so the whole word is
        // selected. For a word from 5 to 8 pressed at 6, dragging up starts the selection at 8 and
        // dragging down at 5.
        if (info->IsAboveSWord(No, Offs)) {
          info->SWordState = lmsesOutsideWord;
          FSelStartNo = info->DrawItemSNo;
          FSelStartOffs = info->DrawItemSWordOffs2;
        } else if (info->IsBelowSWord(No, Offs)) {
          info->SWordState = lmsesOutsideWord;
          FSelStartNo = info->DrawItemSNo;
          FSelStartOffs = info->DrawItemSWordOffs1;
        }
        maySnap = info->SWordState == lmsesOutsideWord;
        break;
      case lmsesOutsideWord:
        // Coming back into the pressed word restores the exact press position. From then on the
        // start no longer snaps, which lets a part of the word be selected.
        if (info->IsInSWord(No, Offs)) {
          FSelStartNo = info->DrawItemSNo;
          FSelStartOffs = info->DrawItemSOffs;
          info->SWordState = lmsesFreeMode;
        } else {
          maySnap = true;
        }
        break;
      default:
        // In the free mode the start stays where it is, but the end can still snap to words.
        maySnap = true;
        break;
    }
    int32_t endOffs = Offs;
    if (maySnap && IsDrawItemPosInWord(No, Offs)) {
      int32_t W1 = 0, W2 = 0;
      GetWordBoundsInDrawItem(No, Offs, W1, W2);
      bool snap = true;
      // The mouse is still in the word the end last snapped to, so the question is whether to keep
      // snapping.
      if (info->IsEWord(No, W1, W2)) {
        if (info->EWordState == lmsesFreeMode) {
          snap = false;
        } else if (info->IsEFreeStateNeeded(No, Offs)) {
          // The word stays free from here on and the end follows single characters until the mouse
          // reaches another word.
          info->EWordState = lmsesFreeMode;
          snap = false;
        } else {
          info->DrawItemEOffs = Offs;
        }
      } else {
        // A word not seen before is snapped to whole; its borders are kept so that the next move
        // can recognise it.
        info->EWordState = lmsesInWord;
        info->DrawItemENo = No;
        info->DrawItemEWordOffs1 = W1;
        info->DrawItemEWordOffs2 = W2;
        info->DrawItemEOffs = Offs;
      }
      // The end takes the border farther from the start: for a word from 5 to 8 that is 5 when it
      // lies above the pressed word and 8 otherwise.
      if (snap) endOffs = info->IsAboveSWord(No, Offs) ? W1 : W2;
    } else if (maySnap) {
      // Between words the remembered word is forgotten, so entering it again counts as entering a
      // new one and snaps.
      info->EWordState = lmsesInWord;
      info->DrawItemEWordOffs1 = -1;
      info->DrawItemEWordOffs2 = -1;
    }
    FSelEndNo = No;
    FSelEndOffs = endOffs;
  }
  return before != TSelectionBounds{FSelStartNo, FSelStartOffs, FSelEndNo, FSelEndOffs};
}

// Moves the end alone and then widens both ends to whole lines, which also flips the start to the
// other side of its line when the drag changes direction.
bool TCustomLMFormattedData::ExtendLineSelectionTo(int32_t X, int32_t Y) {
  const TSelectionBounds before{FSelStartNo, FSelStartOffs, FSelEndNo, FSelEndOffs};
  int32_t No = -1, Offs = 0;
  FindDrawItemForSel(X, Y, No, Offs, false, false, false, false);
  if (No < 0) return false;
  FSelEndNo = No;
  FSelEndOffs = Offs;
  ExpandSelectionToLines(false);
  // Widening to paragraphs comes after the lines and takes effect just when the selection covers
  // more than one paragraph.
  if (TLMStyle* style = GetLMStyle(); style && style->GetSelectionMode() == lmsmParagraph)
    ExpandSelectionToParagraph(true);
  return before != TSelectionBounds{FSelStartNo, FSelStartOffs, FSelEndNo, FSelEndOffs};
}

namespace {

// The hyperlink hover for the draw item under the mouse; True on a hyperlink.
bool UpdateJumpHover(TCustomLMFormattedData& D, int32_t DrawItemNo, int32_t Old,
                     bool JumpsJustBuilt) {
  // Old is the draw item of the previous move, -1 for none. Nothing happens unless the absolute
  // root has hyperlinks switched on.
  TCustomLMData* root = D.GetAbsoluteRootData();
  if (!root || !root->GetFlags().Contains(lmflUseJumps)) return false;
  TLMStyle* style = D.GetLMStyle();
  TCustomLMItemInfo* item = nullptr;
  if (DrawItemNo >= 0) item = D.GetItem(D.DrawItems->Get(DrawItemNo)->ItemNo);
  if (item && item->GetBoolValueEx(lmbpJump, style)) {
    TCursor cursor = item->StyleNo < 0
                         ? item->GetHypertextCursor(style)
                         : style->GetTextStyles().Items(D.GetActualStyle(item))->GetJumpCursor();
    D.SetCursor(cursor);
    // Still on the same link: the cursor is set again, but no handler runs and nothing is
    // repainted. JumpsJustBuilt forces the full path, as the link numbers may be new.
    if (DrawItemNo == Old && !JumpsJustBuilt) return true;
  } else if (DrawItemNo == Old && !JumpsJustBuilt) {
    return false;
  }
  if (Old >= 0 && Old < D.DrawItems->Count()) {
    const int32_t oldItem = D.DrawItems->Get(Old)->ItemNo;
    // A link item broken over two lines has two draw items; moving between them does not count as
    // leaving it.
    if (oldItem < D.GetItemCount() &&
        (DrawItemNo < 0 || D.DrawItems->Get(DrawItemNo)->ItemNo != oldItem))
      D.GetItem(oldItem)->MouseLeave();
  }
  const bool jump = item && item->GetBoolValueEx(lmbpJump, style);
  // The handler gets the item's link number plus the document's first one, so number 2 in a
  // document starting at 10 is reported as 12. It gets -1 once when a link is left.
  if (jump)
    D.DoLMMouseMove(item->GetJumpID() + D.FFirstJumpNo);
  else if (D.Interaction().LastJumpDIMovedAboveFirst >= 0)
    D.DoLMMouseMove(-1);
  // The old highlight must be invalidated before the range below is overwritten, otherwise its
  // place could not be found any more.
  D.InvalidateHighlightedJump();
  // The range begins as the one draw item under the mouse and is widened by
  // ExpandJumpDrawItemRange before the new highlight is invalidated.
  D.EditInteraction().LastJumpDIMovedAboveFirst = jump ? DrawItemNo : -1;
  D.EditInteraction().LastJumpDIMovedAboveLast = D.Interaction().LastJumpDIMovedAboveFirst;
  if (jump) {
    D.ExpandJumpDrawItemRange();
    D.State.Include(lmstDrawHover);
    D.InvalidateHighlightedJump();
  } else {
    D.State.Exclude(lmstDrawHover);
  }
  return jump;
}

void ClearItemHint(TCustomLMFormattedData& D) {
  // Asks for the hint of item -1, that is, of no item.
  if (D.GetOptions().Contains(lmoShowItemHints))
    D.SetControlHint(D.GetItemHint(&D, -1, std::wstring()));
}

// The item under the mouse gets the move; True when handled (cursor set).
bool MoveOverItem(TCustomLMFormattedData& D, TShiftState Shift, int32_t X, int32_t Y,
                  bool CheckJumps, bool JumpsJustBuilt) {
  // Must be read before UpdateLastDIMovedAbove overwrites it; the hyperlink code needs the
  // previous draw item to end its hover.
  const int32_t Old = D.Interaction().LastDIMovedAbove;
  const int32_t HOffs = D.GetHOffs(), VOffs = D.GetVOffs();
  D.UpdateLastDIMovedAbove(X, Y, HOffs, VOffs);
  const int32_t no = D.Interaction().LastDIMovedAbove;
  if (no < 0) {
    // Passing -1 ends the hover of a link the mouse has just left.
    if (CheckJumps) UpdateJumpHover(D, -1, Old, JumpsJustBuilt);
    if (!D.State.Contains(lmstMakingSelection)) ClearItemHint(D);
    return false;
  }
  const TLMDrawLineInfo* dli = D.DrawItems->Get(no);
  int32_t x = X + HOffs, y = Y + VOffs;
  D.RotateCoordsFromScreenToDoc(x, y, false, false);
  TCustomLMItemInfo* item = D.GetItem(dli->ItemNo);
  // On a link the item still hears of the move, but its answer is ignored, because the link's
  // cursor is already set.
  if (CheckJumps && UpdateJumpHover(D, no, Old, JumpsJustBuilt)) {
    item->MouseMove(Shift, x - dli->Left, y - dli->Top, dli->ItemNo, &D);
    return true;
  }
  bool handled = item->MouseMove(Shift, x - dli->Left, y - dli->Top, dli->ItemNo, &D);
  // The cursor is settled in order: link, the item itself, a selection that can be dragged, then
  // the handler. When all decline, the false answer makes MouseMove set the normal cursor.
  if (!handled && !HasShift(Shift) && D.CanStartDragging()) {
    int32_t qNo = -1, qOffs = 0;
    D.FindDrawItemForSel(x, y, qNo, qOffs, true, false, true, false);
    if (qNo >= 0 && D.DrawItem_InsideSelection(qNo, qOffs, true)) {
      D.SetCursor(ArrowCursor);
      handled = true;
    }
  }
  if (!handled) {
    TCursor cursor = NoCursor;
    D.DoGetItemCursor(&D, dli->ItemNo, cursor);
    if (cursor != NoCursor) {
      D.SetCursor(cursor);
      handled = true;
    }
  }
  return handled;
}

}  // namespace

void TCustomLMFormattedData::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TCustomLMData* root = GetAbsoluteRootData();
  // The flag is read and cleared together, so it affects one move: the first after the links were
  // rebuilt.
  const bool JumpsJustBuilt = root && root->State.Contains(lmstJumpsJustBuilt);
  if (root) root->State.Exclude(lmstJumpsJustBuilt);
  TLMStyle* style = GetLMStyle();
  if (!style) return;
  // The left button was released without this document hearing of it, so the selecting is ended
  // here and the selection stays as it is.
  if (State.Contains(lmstMakingSelection) && !HasLeft(Shift)) {
    State.Exclude(lmstMakingSelection);
    EditInteraction().FSelectingInfo.reset();
  }
  // Cleared before anything is repainted and drawn again at the new point at the end of the
  // method.
  ClearXorDrawing();
  const int32_t HOffs = GetHOffs(), VOffs = GetVOffs();
  if (!Interaction().FCaptureMouseItem) {
    // A press inside the selection becomes a drag once the mouse has moved far enough.
    if (root && root->State.Contains(lmstStartingDragDrop) &&
        IsDragDistanceReached(X + HOffs, Y + VOffs)) {
      // The drag takes over, so neither the selection nor the hover is updated for this move.
      BeginOleDrag();
      return;
    }
    if (State.Contains(lmstMakingSelection)) {
      const TSelectionBounds saved{FSelStartNo, FSelStartOffs, FSelEndNo, FSelEndOffs};
      int32_t x = X, y = Y;
      // Unless the coordinates are known to be right, a point outside the view is pulled to its
      // edge: x -20 becomes 0. The selection then follows the mouse along the border.
      if (!GetFlags().Contains(lmflMouseXYAlwaysCorrect)) {
        y = std::clamp(y, 0, std::max(GetHeight(), 0));
        x = std::clamp(x, 0, std::max(GetWidth(), 0));
      }
      if (!State.Contains(lmstLineSelection)) {
        if (ExtendSelectionTo(x + HOffs, y + VOffs) &&
            saved != TSelectionBounds{FSelStartNo, FSelStartOffs, FSelEndNo, FSelEndOffs}) {
          DoOnSelection(true);
          Refresh();
        }
      } else if (ExtendLineSelectionTo(x + HOffs, y + VOffs)) {
        ExpandSelectionToLines(false);
        // ExtendLineSelectionTo has reported a change, but the bounds are compared with the
        // snapshot once more after the widening, so an unchanged selection is not repainted.
        if (saved != TSelectionBounds{FSelStartNo, FSelStartOffs, FSelEndNo, FSelEndOffs}) {
          DoOnSelection(false);
          Refresh();
        }
      }
    }
    // The line cursor over the left margin takes precedence over items and links there. It is not
    // offered while selecting, nor in right-to-left documents, whose lines do not begin at that
    // side.
    if (style->GetLineSelectCursor() != NoCursor && !State.Contains(lmstMakingSelection) &&
        GetBiDiMode() != lmbdRightToLeft && IsAboveLineSelectMargin(X + HOffs, Y + VOffs) &&
        GetOptions().Contains(lmoAllowSelection)) {
      ClearItemHint(*this);
      SetCursor(style->GetLineSelectCursor());
    } else if (!MoveOverItem(*this, Shift, X, Y, true, JumpsJustBuilt)) {
      SetCursor(GetNormalCursor());
    }
  } else if (!MoveOverItem(*this, Shift, X, Y, false, JumpsJustBuilt)) {
    // While an item holds the mouse, links are not tested, and the item that was under the mouse
    // when it was taken keeps getting the moves.
    SetCursor(GetNormalCursor());
  }
  XorDrawingEx(X, Y);
}

// The press first goes to the item and the handler, either of which can take it over; after that a
// link is remembered, a drag prepared or a selection begun. MouseMove and MouseUp carry on from
// the state left here.
void TCustomLMFormattedData::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X,
                                       int32_t Y) {
  LiveSpellingCheckCurrentItem();
  const int32_t HOffs = GetHOffs(), VOffs = GetVOffs();
  UpdateLastDIMovedAbove(X, Y, HOffs, VOffs);
  // Kept until MouseUp sets it back to -1.
  EditInteraction().FClickedDrawItemNo = Interaction().LastDIMovedAbove;
  auto focusControl = [&] {
    // The second press of a double click leaves the focus alone, as the first one has already set
    // it.
    if (HasDouble(Shift)) return;
    if (TWinControl* control = GetParentControl(); control && control->HandleAllocated())
      ::SetFocus(control->GetHandle());
  };
  int32_t ClickedItemNo = -1;
  TCustomLMItemInfo* clicked = nullptr;
  if (Interaction().LastDIMovedAbove < 0) {
    DestroyInplaceEditor();
    focusControl();
  } else {
    const TLMDrawLineInfo* dli = DrawItems->Get(Interaction().LastDIMovedAbove);
    ClickedItemNo = dli->ItemNo;
    clicked = GetItem(ClickedItemNo);
    // Pressing the item that is partially selected or chosen keeps its inner selection; pressing
    // another one drops it.
    if (clicked != Interaction().FPartialSelectedItem && clicked != GetChosenItem()) {
      DeselectPartiallySelectedItem(nullptr);
      focusControl();
    }
    // An open editor survives just a press on the item that owns it.
    if (TControl* editor = GetInplaceEditor(); editor && !clicked->OwnsInplaceEditor(editor)) {
      DestroyInplaceEditor();
      focusControl();
    }
    int32_t x = X + HOffs, y = Y + VOffs;
    RotateCoordsFromScreenToDoc(x, y, false, false);
    clicked->MouseDown(Button, Shift, x - dli->Left, y - dli->Top, ClickedItemNo, this);
  }
  if (!GetInplaceEditor() && IsAssignedLMMouseDown()) {
    // The handler runs now (it may take the press over) and may free the control: nothing of
    // it is touched then.
    const TMessageScope watch(GetParentControl());
    DoLMMouseDown(Button, Shift, ClickedItemNo, X, Y);
    if (watch.Freed()) return;
  }
  EditInteraction().LastJumpDIDowned = -1;
  TCustomLMData* root = GetAbsoluteRootData();
  // Remembers the link as pressed. MouseUp follows it just when the button is released over the
  // same draw item, so dragging off a link cancels it.
  if (clicked && root && root->GetFlags().Contains(lmflUseJumps) &&
      clicked->GetBoolValueEx(lmbpJump, GetLMStyle()))
    EditInteraction().LastJumpDIDowned = Interaction().LastDIMovedAbove;
  if (Interaction().FCaptureMouseItem || GetInplaceEditor()) {
    if (Interaction().LastDIMovedAbove >= 0) {
      // The item or its editor handles the mouse now, so the document's own selection shrinks to a
      // single position at that draw item and no dragging selection begins.
      FSelStartNo = FSelEndNo = Interaction().LastDIMovedAbove;
      FSelStartOffs = FSelEndOffs = 1;
      DoOnSelection(true);
    }
    return;
  }
  if (Button != TMouseButton::mbLeft || HasDouble(Shift) ||
      (root && root->State.Contains(lmstStartingDragDrop)))
    return;
  // In the single-click mode the double-click handler runs on the press already. DblClickAt leaves
  // it out in that mode unless double clicks select words.
  if (GetOptions().Contains(lmoSingleClick) && IsAssignedLMDblClick()) {
    TLMRawByteString word;
    int32_t style = 0, itemNo = -1, offs = 0;
    TCustomLMFormattedData* data = nullptr;
    if (FindWordAtR(word, X, Y, style, itemNo, offs, data)) DoLMDblClick(word, style);
  }
  if (!GetOptions().Contains(lmoAllowSelection) || !HasLeft(Shift)) return;
  State.Exclude(lmstLineSelection);
  DeselectPartiallySelectedItem(nullptr);
  // An empty selection is dropped here, so Shift extends only a real one.
  int32_t selStartNo = -1, selStartOffs = 0;
  // Read before the fields below are overwritten; a start of -1 means Shift has nothing to extend.
  GetSelStart(selStartNo, selStartOffs);
  const int32_t px = X + HOffs, py = Y + VOffs;
  int32_t PNo = -1, POffs = 0;
  FindDrawItemForSel(px, py, PNo, POffs, false, false, false, false);
  // A press on the selection itself may start dragging it, leaving the selection alone.
  if (PNo >= 0 && !HasShift(Shift) && DrawItem_InsideSelection(PNo, POffs, true) &&
      !IsAboveLineSelectMargin(px, py)) {
    // A second search with another flag must also land in the selection before a drag is prepared.
    int32_t QNo = -1, QOffs = 0;
    FindDrawItemForSel(px, py, QNo, QOffs, true, false, false, false);
    if (QNo >= 0 && DrawItem_InsideSelection(QNo, QOffs, true) && CanStartDragging()) {
      // The flag is kept at the absolute root, where MouseMove and MouseUp look for it. The
      // selection is not touched yet: if the mouse never moves far enough, MouseUp collapses it as
      // for a plain click.
      if (root) root->State.Include(lmstStartingDragDrop);
      InitDragging(px, py);
      return;
    }
  }
  // With Shift the old start stays and just the end moves to the press.
  const bool keepStart = HasShift(Shift) && selStartNo >= 0;
  FSelEndNo = PNo;
  FSelEndOffs = POffs;
  if (!keepStart) {
    FSelStartNo = PNo;
    FSelStartOffs = POffs;
  }
  TLMStyle* style = GetLMStyle();
  // No position was found, so later moves must not extend a selection.
  if (PNo == -1) {
    State.Exclude(lmstMakingSelection);
  } else {
    State.Include(lmstMakingSelection);
    // State from an earlier selection would make the first move snap to the wrong word.
    EditInteraction().FSelectingInfo.reset();
    if (style && style->GetLineSelectCursor() != NoCursor && GetBiDiMode() != lmbdRightToLeft &&
        IsAboveLineSelectMargin(px, py) && !HasShift(Shift)) {
      State.Include(lmstLineSelection);
      // The line under the press is selected at once; later moves extend it line by line.
      ExpandSelectionToLines(true);
    } else if (style && (style->GetSelectionMode() == lmsmWord ||
                         style->GetSelectionMode() == lmsmParagraph)) {
      EditInteraction().FSelectingInfo = std::make_unique<TLMSelectingInfo>();
      // The start is FSelStartNo rather than the pressed position, because with Shift the two
      // differ and words are judged from the old start.
      Interaction().FSelectingInfo->DrawItemSNo = FSelStartNo;
      Interaction().FSelectingInfo->DrawItemSOffs = FSelStartOffs;
      Interaction().FSelectingInfo->DrawItemEOffs = FSelStartOffs;
      if (style->GetSelectionMode() == lmsmParagraph) {
        Interaction().FSelectingInfo->InitE(lmsesParaMode);
        // A Shift-click may span several paragraphs already, so the widening is not left to the
        // next move.
        if (HasShift(Shift)) ExtendSelectionTo(px, py);
      } else if (IsDrawItemPosInWord(FSelStartNo, FSelStartOffs)) {
        // The borders of the starting word are stored for ExtendSelectionTo, which tests against
        // them whether the mouse has left the word.
        GetWordBoundsInDrawItem(FSelStartNo, FSelStartOffs,
                                Interaction().FSelectingInfo->DrawItemSWordOffs1,
                                Interaction().FSelectingInfo->DrawItemSWordOffs2);
        Interaction().FSelectingInfo->InitE(lmsesInWord);
      } else {
        // The press was not inside a word, so there is no starting word to complete.
        Interaction().FSelectingInfo->InitE(lmsesFreeMode);
      }
    }
  }
  DoOnSelection(!State.Contains(lmstMakingSelection));
  Invalidate();
}

namespace {

// Collapses the selection at the document point (OnlyOutside: only when the point lies
// outside it).
void CollapseSelectionAt(TCustomLMFormattedData& D, int32_t X, int32_t Y, bool OnlyOutside) {
  // Serves both a click on the selection that did not become a drag and the right click.
  int32_t S = -1, E = -1, SO = 0, EO = 0;
  D.GetSelBounds(S, E, SO, EO, true);
  int32_t P = -1, PO = 0;
  D.FindDrawItemForSel(X, Y, P, PO, false, false, false, false);
  // The borders count as inside. For a selection from (2, 5) to (4, 3) the point (2, 4) is outside
  // and (2, 5) is not; with no selection any position found is outside.
  const bool outside =
      P >= 0 && (S < 0 || P < S || (P == S && PO < SO) || P > E || (P == E && PO > EO));
  if (!((P != -1 && !OnlyOutside) || outside)) return;
  D.FSelStartNo = D.FSelEndNo = P;
  D.FSelStartOffs = D.FSelEndOffs = PO;
  D.AdjustMouseUpSelection();
  D.DoOnSelection(true);
  // The selection is a single position here unless AdjustMouseUpSelection widened it, so the test
  // comes after that call.
  if (D.SelectionExists(false, false)) D.ChooseMe();
  D.DoSelect();
  D.Refresh();
}

}  // namespace

void TCustomLMFormattedData::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  const int32_t HOffs = GetHOffs(), VOffs = GetVOffs();
  TCustomLMData* root = GetAbsoluteRootData();
  if (Button == TMouseButton::mbLeft && root && root->State.Contains(lmstStartingDragDrop)) {
    // The drag was prepared but never started, so this was a click on the selection, which drops
    // it.
    root->State.Exclude(lmstStartingDragDrop);
    CollapseSelectionAt(*this, X + HOffs, Y + VOffs, false);
  }
  // Taken after that collapse and before the selecting ends below. It tells a click from the end
  // of a drag: links and focus react just when nothing was selected.
  const bool SelWas = SelectionExists(true, true);
  if (!Interaction().FCaptureMouseItem) {
    if (Button == TMouseButton::mbLeft && State.Contains(lmstMakingSelection)) {
      int32_t x = X, y = Y;
      // The same limits as in MouseMove, so the release ends the selection where the last move
      // would have put it.
      if (!GetFlags().Contains(lmflMouseXYAlwaysCorrect)) {
        y = std::clamp(y, 0, std::max(GetHeight(), 0));
        x = std::clamp(x, 0, std::max(GetWidth(), 0));
      }
      if (State.Contains(lmstLineSelection))
        ExtendLineSelectionTo(x + HOffs, y + VOffs);
      else
        ExtendSelectionTo(x + HOffs, y + VOffs);
      // Both flags and the word state are cleared before the handlers run, so they see the
      // selecting as finished.
      State.Exclude(lmstMakingSelection);
      State.Exclude(lmstLineSelection);
      EditInteraction().FSelectingInfo.reset();
      UpdateLastDIMovedAbove(X, Y, HOffs, VOffs);
      AdjustMouseUpSelection();
      DoOnSelection(true);
      if (SelectionExists(false, false)) ChooseMe();
      DoSelect();
      Invalidate();
    } else if (Button == TMouseButton::mbRight && GetOptions().Contains(lmoRClickDeselects)) {
      // A right click within the selection keeps it, so a menu can act on it; one outside moves
      // the caret there.
      CollapseSelectionAt(*this, X + HOffs, Y + VOffs, true);
    }
  }
  // The right button and plain clicks have not updated the draw item for this point yet, so it is
  // done here for all cases.
  UpdateLastDIMovedAbove(X, Y, HOffs, VOffs);
  int32_t ClickedItemNo = -1;
  if (Interaction().LastDIMovedAbove >= 0) {
    const TLMDrawLineInfo* dli = DrawItems->Get(Interaction().LastDIMovedAbove);
    ClickedItemNo = dli->ItemNo;
    int32_t x = X + HOffs, y = Y + VOffs;
    RotateCoordsFromScreenToDoc(x, y, false, false);
    GetItem(ClickedItemNo)
        ->MouseUp(Button, Shift, x - dli->Left, y - dli->Top, ClickedItemNo, this);
  }
  // Tested anew rather than remembered from above, since the item's own MouseUp has run in
  // between.
  if (!Interaction().FCaptureMouseItem) {
    // A click (not the end of a selection) on a link or control gives it the focus, so Tab
    // goes on from there.
    if (!SelWas && ClickedItemNo >= 0 &&
        (Button == TMouseButton::mbLeft || Button == TMouseButton::mbRight)) {
      auto* formattedRoot = dynamic_cast<TCustomLMFormattedData*>(GetRootData());
      TCustomLMItemInfo* item = GetItem(ClickedItemNo);
      if (formattedRoot && formattedRoot->FocusesItemsOnClick() &&
          item->GetBoolValueEx(lmbpAllowsFocus, GetLMStyle())) {
        AdjustFocus(ClickedItemNo, this, ClickedItemNo);
        item->Focusing();
      }
    }
    if (IsAssignedLMMouseUp()) DoLMMouseUp(Button, Shift, ClickedItemNo, X, Y);
    if (Button == TMouseButton::mbRight && IsAssignedLMRightClick()) {
      TLMRawByteString word;
      int32_t styleNo = 0, itemNo = -1, offs = 0;
      TCustomLMFormattedData* wordData = nullptr;
      // The word is looked up in control coordinates, but the handler gets screen coordinates;
      // without a parent control the point is passed on as it is.
      if (FindWordAtR(word, X, Y, styleNo, itemNo, offs, wordData)) {
        TPoint p{X, Y};
        if (TWinControl* control = GetParentControl()) p = control->ClientToScreen(p);
        DoLMRightClick(word, styleNo, p.X, p.Y);
      }
    }
    // A link is followed when pressed and released on the same draw item with the left button and
    // without a selection. The count is checked again because the handlers above may have changed
    // the document.
    if (Button == TMouseButton::mbLeft && Interaction().LastJumpDIDowned >= 0 &&
        Interaction().LastJumpDIDowned == Interaction().LastDIMovedAbove && !SelWas &&
        Interaction().LastJumpDIDowned < DrawItems->Count()) {
      // The absolute root reports the link if it is a formatted document, otherwise this one does.
      // The number is made as in the hover code, so both handlers get the same one for a link.
      auto* formattedRoot = dynamic_cast<TCustomLMFormattedData*>(root);
      if (!formattedRoot) formattedRoot = this;
      if (formattedRoot->IsAssignedJump())
        formattedRoot->DoJump(
            GetItem(DrawItems->Get(Interaction().LastJumpDIDowned)->ItemNo)->GetJumpID() +
            FFirstJumpNo);
    }
  }
  // Cleared on each release that gets this far, so a later one cannot follow an old press.
  EditInteraction().LastJumpDIDowned = -1;
  EditInteraction().FClickedDrawItemNo = -1;
}

void TCustomLMFormattedData::DblClickAt(const TPoint& p) {
  const TLMOptions options = GetOptions();
  // Nothing to do when double clicks neither select a word nor have a handler to call here; in the
  // single-click mode MouseDown has already called it.
  if (!options.Contains(lmoDblClickSelectsWord) &&
      (options.Contains(lmoSingleClick) || !IsAssignedLMDblClick()))
    return;
  TLMRawByteString word;
  int32_t style = 0, itemNo = -1, offs = 0;
  TCustomLMFormattedData* data = nullptr;
  if (options.Contains(lmoDblClickSelectsWord) && options.Contains(lmoAllowSelection)) {
    if (!FindWordAtR(word, p.X, p.Y, style, itemNo, offs, data)) return;
    if (style < 0)
      data->SetSelectionBounds(itemNo, 0, itemNo, 1);
    else
      data->SetSelectionBounds(itemNo, offs, itemNo,
                               offs + RawTextLength(word, data->GetItem(itemNo)->ItemOptions));
    data->ChooseMe();
    // The press of the double click may have begun a selection by dragging, in this document or in
    // the nested one. Both are stopped, or the next move would change the word just selected.
    data->State.Exclude(lmstMakingSelection);
    State.Exclude(lmstMakingSelection);
    EditInteraction().FSelectingInfo.reset();
    CreateSelectionHandlesAfterTap();
    // Runs after the word is selected, so a handler that looks at the selection finds it there.
    DoLMDblClick(word, style);
    Invalidate();
  } else if (IsAssignedLMDblClick() && FindWordAtR(word, p.X, p.Y, style, itemNo, offs, data)) {
    // Without word selection the handler still gets the word under the mouse, and the selection is
    // left alone.
    DoLMDblClick(word, style);
  }
}

}  // namespace lectara
