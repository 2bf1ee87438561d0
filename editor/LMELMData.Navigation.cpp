// The caret navigation keys of the editing data: Home, End, the arrows, Page Up and Page Down,
// with Ctrl (words, paragraphs, the document's ends) and Shift (the selection end follows).
#include <algorithm>

#include "editor/LMELMData.h"
#include "foundation/LMFuncs.Units.h"
#include "foundation/LMUni.h"
#include "styles/LMStyle.h"

namespace lectara {

namespace {
constexpr int32_t ListMarkerStyleNo = -11;
constexpr int32_t NoX = INT32_MAX;
}  // namespace

// ---- Steps shared by the keys ----

bool TLMEditLMData::HasCaretStop() const {
  const int32_t count = DrawItems->Count();
  return count > 0 && CaretOffs >= 0 && CaretOffs < static_cast<int32_t>(CharEnds.size()) &&
         CharEnds.front().DrawItemNo >= 0 && CharEnds.back().DrawItemNo < count;
}

bool TLMEditLMData::IsMarkerDrawItem(int32_t DrawItemNo) const {
  return GetItem(DrawItems->Get(DrawItemNo)->ItemNo)->StyleNo == ListMarkerStyleNo;
}

void TLMEditLMData::SetCaretLine(int32_t DrawItemNo, int32_t DrawItemOffs) {
  CaretDrawItemNo = DrawItemNo;
  OnChangeCaretLine(DrawItemOffs - 2);
}

void TLMEditLMData::MoveCaretToItemPos(int32_t ItemNo, int32_t Offs, bool Forward) {
  int32_t drawItemNo = -1, drawItemOffs = 0;
  Item2DrawItem(ItemNo, Offs, drawItemNo, drawItemOffs, lmdpBetterBelow);
  if (drawItemNo < 0) return;
  if (IsMarkerDrawItem(drawItemNo)) {
    if (Forward && drawItemNo + 1 < DrawItems->Count()) {
      ++drawItemNo;
      drawItemOffs = GetOffsBeforeDrawItem(drawItemNo);
    } else if (!Forward && drawItemNo > 0) {
      --drawItemNo;
      drawItemOffs = GetOffsAfterDrawItem(drawItemNo);
    }
  }
  SetCaretLine(drawItemNo, drawItemOffs);
}

void TLMEditLMData::UpdateSelectionEnd() {
  if (!HasCaretStop()) return;
  const TLMCharPos& p = CharEnds[static_cast<size_t>(CaretOffs)];
  FSelEndNo = p.DrawItemNo;
  FSelEndOffs = p.Offset;
}

void TLMEditLMData::FinishCaretMove(bool Shift) {
  if (Shift) UpdateSelectionEnd();
  ChangeCaret(false, true, false, false);
}

bool TLMEditLMData::PassKeyToPartiallySelectedItem(uint16_t Key) {
  TCustomLMItemInfo* item = Interaction().FPartialSelectedItem;
  if (!item) return false;
  item->KeyDown(Key, true);
  return true;
}

bool TLMEditLMData::MoveParagraphWise(bool Shift, bool Forward) {
  if (!Shift) return false;
  TLMStyle* style = GetLMStyle();
  if (!style || style->GetSelectionMode() != lmsmParagraph || !IsMultiParagraphSelection())
    return false;
  if (Forward)
    MoveCaretToTheEndOfTheNextParagraph(Shift);
  else
    MoveCaretToTheBeginningOfThePrevParagraph(Shift);
  return true;
}

// ---- The remembered X of vertical moves ----

int32_t TLMEditLMData::GetUpDownMovingX() {
  auto* root = dynamic_cast<TLMEditLMData*>(GetAbsoluteRootData());
  if (!root || root == this) return FUpDownMovingX;
  if (root->FUpDownMovingX == NoX) return NoX;
  int32_t left = 0, top = 0;
  GetOriginEx(left, top);
  const int32_t x = SaturateToInt32(int64_t{root->FUpDownMovingX} - left);
  return x == NoX ? NoX - 1 : x;
}

void TLMEditLMData::SetUpDownMovingX(int32_t X) {
  auto* root = dynamic_cast<TLMEditLMData*>(GetAbsoluteRootData());
  // No x is no x in every document: moved by a sub-document's origin it would be a real one
  // (or an overflow).
  if (X == NoX) {
    ResetUpDownMovingX();
    return;
  }
  if (!root || root == this) {
    FUpDownMovingX = X;
    return;
  }
  // Across a turned sub-document an X of the root means nothing here.
  if (IsRotationUsed()) {
    root->FUpDownMovingX = NoX;
    return;
  }
  int32_t left = 0, top = 0;
  GetOriginEx(left, top);
  const int32_t x = SaturateToInt32(int64_t{X} + left);
  root->FUpDownMovingX = x == NoX ? NoX - 1 : x;
}

void TLMEditLMData::ResetUpDownMovingX() {
  auto* root = dynamic_cast<TLMEditLMData*>(GetAbsoluteRootData());
  (root ? root : this)->FUpDownMovingX = NoX;
}

int32_t TLMEditLMData::RememberedX() {
  int32_t x = GetUpDownMovingX();
  if (x == NoX) {
    x = CharEnds[static_cast<size_t>(CaretOffs)].X;
    SetUpDownMovingX(x);
  }
  return x;
}

// ---- Words ----

namespace {
// Whether a word starts at character I (I > 1) of a text item, where Ctrl+Right stops: the
// character is no space, and the one before it is a space or of the other kind (a word after
// delimiters, a delimiter after a word). A space counts as a space whether the delimiters hold
// it or not, so the spaces after a word go with it, as on every editor of the platform.
template <class TDelimiter, class TSpace>
bool WordStartsAt(int32_t I, const TDelimiter& Delimiter, const TSpace& Space) {
  if (Space(I)) return false;
  return Space(I - 1) || Delimiter(I - 1) != Delimiter(I);
}

// Whether Ctrl+Left and Ctrl+BackSpace stop before character I (I > 1): a word starts there
// after delimiters, or a delimiter that is no space follows a word there. Delimiters after
// a space are passed over with it, so "foo (bar" goes back from "bar" to "foo".
template <class TDelimiter, class TSpace>
bool WordStopBackAt(int32_t I, const TDelimiter& Delimiter, const TSpace& Space) {
  const bool before = Delimiter(I - 1), here = Delimiter(I);
  return (before && !here) || (!before && here && !Space(I));
}
}  // namespace

int32_t TLMEditLMData::WordCharsBackFrom(int32_t ItemNo, int32_t P) {
  TCustomLMItemInfo* item = GetItem(ItemNo);
  const TLMRawByteString& text = item->ItemText;
  const TLMItemOptions options = item->ItemOptions;
  const TLMCodePage codePage = GetItemCodePage(ItemNo);
  const auto delimiter = [&](int32_t i) { return IsDelimiterInText(text, i, options, codePage); };
  const auto space = [&](int32_t i) { return RawTextIsSpaceAt(text, i, options); };
  int32_t n = 1;
  for (int32_t q = P - 1; q >= 1 && !WordStopBackAt(q + 1, delimiter, space); --q) ++n;
  return n;
}

namespace {
// How many characters Ctrl+Right passes from the caret before character C (1-based, C > 1) of
// a text item of Length characters: up to the next word's start, the item's end without one.
template <class TDelimiter, class TSpace>
int32_t WordCharsForwardFrom(int32_t C, int32_t Length, const TDelimiter& Delimiter,
                             const TSpace& Space) {
  int32_t n = 0;
  for (int32_t i = C; i <= Length && !WordStartsAt(i, Delimiter, Space); ++i) ++n;
  return n;
}
}  // namespace

// ---- Home and End ----

bool TLMEditLMData::OnHomePress(bool Shift, bool Ctrl) {
  if (!HasCaretStop()) return Ctrl;
  if (Ctrl) SetCaretLine(0, GetOffsBeforeDrawItem(0));
  if (CharEnds.empty()) return Ctrl;
  CaretOffs = 0;
  FinishCaretMove(Shift);
  return Ctrl;
}

bool TLMEditLMData::OnEndPress(bool Shift, bool Ctrl) {
  if (!HasCaretStop()) return Ctrl;
  if (Ctrl) {
    const int32_t last = DrawItems->Count() - 1;
    SetCaretLine(last, GetOffsAfterDrawItem(last));
  }
  if (CharEnds.empty()) return Ctrl;
  CaretOffs = static_cast<int32_t>(CharEnds.size()) - 1;
  FinishCaretMove(Shift);
  return Ctrl;
}

// ---- Left and Right ----

bool TLMEditLMData::OnLeftPress(bool Shift, bool Ctrl) {
  if (!HasCaretStop() || (Shift && PassKeyToPartiallySelectedItem(VK_LEFT)) ||
      MoveParagraphWise(Shift, false))
    return false;
  const TLMCharPos stop = CharEnds[static_cast<size_t>(CaretOffs)];
  int32_t itemNo = -1, itemOffs = 0;
  DrawItem2Item(stop.DrawItemNo, stop.Offset, itemNo, itemOffs);
  if (itemNo < 0) return false;
  TCustomLMItemInfo* item = GetItem(itemNo);
  const int32_t before = item->StyleNo >= 0 ? itemOffs - 1 : 0;
  if (Ctrl && before > 0) {
    // Placed by its item position: the word may start on a line above.
    MoveCaretToItemPos(itemNo, before - WordCharsBackFrom(itemNo, before) + 1, false);
  } else if (CaretOffs == 0) {
    int32_t prev = stop.DrawItemNo - 1;
    if (prev >= 0 && IsMarkerDrawItem(prev)) --prev;
    if (prev < 0) {
      FinishCaretMove(Shift);
      return true;
    }
    SetCaretLine(prev, GetOffsAfterDrawItem(prev));
  } else if (!Shift && !Ctrl && item->EnterItem(lmedRight, 0)) {
    // The item (a table) has the caret now; this data's stays.
    return false;
  } else {
    --CaretOffs;
  }
  FinishCaretMove(Shift);
  return false;
}

bool TLMEditLMData::OnRightPress(bool Shift, bool Ctrl) {
  if (!HasCaretStop() || (Shift && PassKeyToPartiallySelectedItem(VK_RIGHT)) ||
      MoveParagraphWise(Shift, true))
    return false;
  const int32_t lastStop = static_cast<int32_t>(CharEnds.size()) - 1;
  // Past the line's last stop: the start of the next line (a wrapped item's next line starts
  // where this one ended, so no character is passed); False at the document's end.
  const auto toNextLine = [this]() {
    int32_t next = CharEnds.back().DrawItemNo + 1;
    if (next >= DrawItems->Count()) return false;
    if (IsMarkerDrawItem(next) && next + 1 < DrawItems->Count()) ++next;
    SetCaretLine(next, GetOffsBeforeDrawItem(next));
    return true;
  };
  if (Ctrl) {
    if (CaretOffs < lastStop) {
      ++CaretOffs;
    } else if (!toNextLine()) {
      FinishCaretMove(Shift);
      return true;
    }
    const TLMCharPos stop = CharEnds[static_cast<size_t>(CaretOffs)];
    int32_t itemNo = -1, c = 0;
    DrawItem2Item(stop.DrawItemNo, stop.Offset, itemNo, c);
    if (itemNo >= 0 && GetItem(itemNo)->StyleNo >= 0 && c > 1) {
      TCustomLMItemInfo* item = GetItem(itemNo);
      const TLMRawByteString& text = item->ItemText;
      const TLMItemOptions options = item->ItemOptions;
      const TLMCodePage codePage = GetItemCodePage(itemNo);
      const int32_t n = WordCharsForwardFrom(
          c, RawTextLength(text, options),
          [&](int32_t i) { return IsDelimiterInText(text, i, options, codePage); },
          [&](int32_t i) { return RawTextIsSpaceAt(text, i, options); });
      if (n > 0) MoveCaretToItemPos(itemNo, c + n, true);
    }
  } else if (CaretOffs == lastStop) {
    if (!toNextLine()) {
      FinishCaretMove(Shift);
      return true;
    }
  } else {
    const int32_t next = CharEnds[static_cast<size_t>(CaretOffs) + 1].DrawItemNo;
    if (!Shift && GetItem(DrawItems->Get(next)->ItemNo)->EnterItem(lmedLeft, 0)) return false;
    ++CaretOffs;
  }
  FinishCaretMove(Shift);
  return false;
}

// ---- Up and Down ----

bool TLMEditLMData::OnFirstOrLastLine(bool Shift, bool Ctrl, bool Up) {
  const int32_t edgeStop = Up ? 0 : static_cast<int32_t>(CharEnds.size()) - 1;
  if (!Shift || CaretOffs == edgeStop) {
    if (Ctrl) {
      if (Up)
        MoveCaretByParagraphUp(Shift);
      else
        MoveCaretByParagraphDown(Shift);
    } else {
      ScrollTo(Up ? 0 : DocumentHeight, true);
    }
    return true;
  }
  // Shift: the selection grows to the line's edge.
  CaretOffs = edgeStop;
  FinishCaretMove(Shift);
  return true;
}

void TLMEditLMData::MoveCaretToPoint(int32_t X, int32_t Y, bool Shift, bool Ctrl,
                                     TLMEnterDirection From) {
  int32_t no = -1, offs = 0;
  FindDrawItemForSel(X, Y, no, offs, false, false, true, false);
  if (no < 0) return;
  const TLMDrawLineInfo* d = DrawItems->Get(no);
  if (!Shift && !Ctrl && X >= d->Left && static_cast<int64_t>(X) < int64_t{d->Left} + d->Width &&
      GetItem(d->ItemNo)->EnterItem(From, X - d->Left))
    return;
  SetCaretLine(no, offs);
  FinishCaretMove(Shift);
}

bool TLMEditLMData::OnUpPress(bool Shift, bool Ctrl) {
  if (!HasCaretStop()) return false;
  if (Shift && PassKeyToPartiallySelectedItem(VK_UP)) return false;
  const int32_t x = Ctrl ? CharEnds[static_cast<size_t>(CaretOffs)].X : RememberedX();
  const int32_t lineFirst = CharEnds.front().DrawItemNo;
  if (lineFirst == 0) return OnFirstOrLastLine(Shift, Ctrl, true);
  if (MoveParagraphWise(Shift, false)) return false;
  if (Ctrl) {
    MoveCaretByParagraphUp(Shift);
    return false;
  }
  int32_t target = lineFirst - 1;
  if (IsMarkerDrawItem(target)) {
    // The line's own list marker: the line above lies before it.
    if (target == 0) return OnFirstOrLastLine(Shift, Ctrl, true);
    --target;
  }
  const TLMDrawLineInfo* d = DrawItems->Get(target);
  MoveCaretToPoint(x, d->Height >= 2 ? d->Top + 1 : d->Top, Shift, Ctrl, lmedBottom);
  return false;
}

bool TLMEditLMData::OnDownPress(bool Shift, bool Ctrl) {
  if (!HasCaretStop()) return false;
  if (Shift && PassKeyToPartiallySelectedItem(VK_DOWN)) return false;
  const int32_t x = Ctrl ? CharEnds[static_cast<size_t>(CaretOffs)].X : RememberedX();
  const int32_t target = CharEnds.back().DrawItemNo + 1;
  if (target >= DrawItems->Count()) return OnFirstOrLastLine(Shift, Ctrl, false);
  if (MoveParagraphWise(Shift, true)) return false;
  if (Ctrl) {
    MoveCaretByParagraphDown(Shift);
    return false;
  }
  const TLMDrawLineInfo* d = DrawItems->Get(target);
  const int32_t y = (d->Height >= 2 ? d->Top + 1 : d->Top) - d->GetExtraSpaceAbove();
  MoveCaretToPoint(x, y, Shift, Ctrl, lmedTop);
  return false;
}

// ---- Paragraph moves ----

void TLMEditLMData::MoveCaretByParagraphUp(bool Shift) {
  int32_t i = CharEnds[static_cast<size_t>(CaretOffs)].DrawItemNo;
  if (CaretOffs == 0) {
    --i;
    if (i >= 0 && IsMarkerDrawItem(i)) --i;
    i = std::max(i, 0);
  }
  while (i > 0 && !IsDrawItemParaStart(i)) --i;
  SetCaretLine(i, GetOffsBeforeDrawItem(i));
  FinishCaretMove(Shift);
}

void TLMEditLMData::MoveCaretByParagraphDown(bool Shift) {
  const int32_t count = DrawItems->Count();
  int32_t i = CharEnds[static_cast<size_t>(CaretOffs)].DrawItemNo + 1;
  while (i < count && !IsDrawItemParaStart(i)) ++i;
  if (i < count)
    SetCaretLine(i, GetOffsBeforeDrawItem(i));
  else
    SetCaretLine(count - 1, GetOffsAfterDrawItem(count - 1));
  FinishCaretMove(Shift);
}

void TLMEditLMData::MoveCaretToTheBeginningOfThePrevParagraph(bool Select) {
  if (!HasCaretStop()) return;
  int32_t i = CharEnds[static_cast<size_t>(CaretOffs)].DrawItemNo;
  while (i > 0 && !IsDrawItemParaStart(i)) --i;
  if (i > 0) --i;
  while (i > 0 && !IsDrawItemParaStart(i)) --i;
  SetCaretLine(i, GetOffsBeforeDrawItem(i));
  FinishCaretMove(Select);
}

void TLMEditLMData::MoveCaretToTheEndOfTheNextParagraph(bool Select) {
  if (!HasCaretStop()) return;
  const int32_t last = DrawItems->Count() - 1;
  int32_t i = CharEnds[static_cast<size_t>(CaretOffs)].DrawItemNo;
  while (i < last && !IsDrawItemParaStart(i + 1)) ++i;
  if (i < last) ++i;
  while (i < last && !IsDrawItemParaStart(i + 1)) ++i;
  SetCaretLine(i, GetOffsAfterDrawItem(i));
  FinishCaretMove(Select);
}

// ---- Page Up and Page Down ----

namespace {
// The smallest top (less the space above) of the draw items of a line.
int32_t LineTop(TCustomLMFormattedData& Data, int32_t First, int32_t Last) {
  int64_t top = INT64_MAX;
  for (int32_t i = First; i <= Last; ++i) {
    const TLMDrawLineInfo* d = Data.DrawItems->Get(i);
    top = std::min<int64_t>(top, int64_t{d->Top} - d->GetExtraSpaceAbove());
  }
  return static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX));
}
}  // namespace

// The view's height in half steps; a window lower than 2 pixels has no half to step by, and
// the key goes to the document's end at once.
bool TLMEditLMData::OnPgUpPress(bool Shift) {
  if (!HasCaretStop()) return false;
  const int32_t x = RememberedX();
  const int32_t height = GetHeight();
  if (height >= 2) {
    const int64_t step = height / 2;
    const int32_t caret = CharEnds[static_cast<size_t>(CaretOffs)].DrawItemNo;
    int64_t y = int64_t{GetVOffs()} - int64_t{3} * height / 4;
    // With the caret far above the view (the view scrolled away from it) every step up to it
    // finds a draw item after the caret, each measured on its line: the steps below the top
    // of the second line after the caret's are skipped at once.
    int32_t lineFirst = 0, lineLast = 0;
    GetLineDrawItemRange(caret, lineFirst, lineLast);
    for (int32_t k = 0; k < 2 && lineLast + 1 < DrawItems->Count(); ++k)
      GetLineDrawItemRange(lineLast + 1, lineFirst, lineLast);
    if (lineFirst > caret) {
      const int64_t top = LineTop(*this, lineFirst, lineLast);
      if (y > top) y -= step * ((y - top) / step);
    }
    while (y > 0) {
      int32_t no = -1, offs = 0;
      FindDrawItemForSel(x, static_cast<int32_t>(y), no, offs, false, false, true, false);
      if (no < 0) break;
      if (no < caret) {
        SetCaretLine(no, offs);
        FinishCaretMove(Shift);
        return false;
      }
      // Every step that still lies on the line found finds the same draw item: the next
      // step tried is the first above that line.
      int32_t first = 0, last = 0;
      GetLineDrawItemRange(no, first, last);
      const int64_t above = int64_t{LineTop(*this, first, last)} - 1;
      y -= step * std::max<int64_t>(1, (y - above + step - 1) / step);
    }
  }
  OnHomePress(Shift, true);
  return false;
}

bool TLMEditLMData::OnPgDownPress(bool Shift) {
  if (!HasCaretStop()) return false;
  const int32_t x = RememberedX();
  const int32_t height = GetHeight();
  if (height >= 2) {
    const int64_t step = height / 2;
    const int32_t caret = CharEnds[static_cast<size_t>(CaretOffs)].DrawItemNo;
    int64_t y = int64_t{GetVOffs()} + int64_t{3} * height / 4;
    // With the caret far below the view every step down to it finds a draw item before the
    // caret: the steps above the top of the line before the caret's are skipped at once.
    int32_t lineFirst = 0, lineLast = 0;
    GetLineDrawItemRange(caret, lineFirst, lineLast);
    if (lineFirst > 0) {
      GetLineDrawItemRange(lineFirst - 1, lineFirst, lineLast);
      const int64_t top = LineTop(*this, lineFirst, lineLast);
      if (top > y) y += step * ((top - y) / step);
    }
    while (y < DocumentHeight) {
      int32_t no = -1, offs = 0;
      FindDrawItemForSel(x, static_cast<int32_t>(y), no, offs, false, false, true, false);
      if (no < 0) break;
      if (no > caret) {
        SetCaretLine(no, offs);
        if (Shift) UpdateSelectionEnd();
        ChangeCaret(false, false, false, false);
        ScrollTo(DrawItems->Get(no)->Top, true);
        return false;
      }
      // As for Page Up: the next step tried is the first on the line below the one found.
      int32_t first = 0, last = 0;
      GetLineDrawItemRange(no, first, last);
      if (last + 1 >= DrawItems->Count()) break;
      int32_t nextFirst = 0, nextLast = 0;
      GetLineDrawItemRange(last + 1, nextFirst, nextLast);
      const int64_t below = LineTop(*this, nextFirst, nextLast);
      y += step * std::max<int64_t>(1, (below - y + step - 1) / step);
    }
  }
  OnEndPress(Shift, true);
  return false;
}

}  // namespace lectara
