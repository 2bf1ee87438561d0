// The caret of the editing data: the caret stops of the caret's screen line, the system
// caret, and the selection end, current styles and hyperlink highlight that follow it.
#include "editor/LMELMData.h"

#include <algorithm>
#include <string_view>

#include "editor/LMEdit.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.Clusters.h"
#include "platform/ClassCast.h"
#include "styles/LMStyle.h"

namespace lectara {

namespace {

constexpr int32_t ListMarkerStyleNo = -11;
constexpr int32_t NoStopMatched = 100000;
constexpr int32_t CaretWidth = 1;
constexpr int32_t MaxCaretHeight = 1000;

// For each character of a draw item's text whether a caret stop may stand before it: never
// inside a cluster of UTF-16 text, never between the lead and trail byte of double-byte text.
std::vector<bool> CaretStopStarts(const TLMRawByteString& Text, bool Unicode,
                                  TLMCodePage CodePage) {
  if (Unicode)
    return ClusterStarts(
        std::wstring_view(reinterpret_cast<const wchar_t*>(Text.data()), Text.size() / 2));
  std::vector<bool> starts(Text.size(), false);
  for (size_t i = 0; i < Text.size();) {
    starts[i] = true;
    const bool lead = ::IsDBCSLeadByteEx(CodePage, static_cast<BYTE>(Text[i])) != FALSE;
    i += lead && i + 1 < Text.size() ? 2 : 1;
  }
  return starts;
}

}  // namespace

// Asked by every change, caret move and record: the class walk, not a dynamic_cast.
TCustomLumetraEdit* TLMEditLMData::Editor() const {
  return ClassCast<TCustomLumetraEdit>(Control());
}

void TLMEditLMData::OnChangeCaretLine(int32_t DLOffs) {
  CharEnds.clear();
  const int32_t count = DrawItems->Count();
  if (CaretDrawItemNo < 0) return;
  if (CaretDrawItemNo >= count) CaretDrawItemNo = count - 1;
  if (CaretDrawItemNo < 0) return;
  CaretOffs = NoStopMatched;
  int32_t first = 0, last = 0;
  GetLineDrawItemRange(CaretDrawItemNo, first, last);
  // The caret never stands before a line's list marker.
  if (first < last && GetItem(DrawItems->Get(first)->ItemNo)->StyleNo == ListMarkerStyleNo) {
    if (CaretDrawItemNo == first) {
      CaretDrawItemNo = first + 1;
      DLOffs = GetOffsBeforeDrawItem(CaretDrawItemNo) - 2;
    }
    ++first;
  }
  bool scaled = false;
  TCanvas* canvas = HitTestCanvas(scaled);
  TLMStyle* style = GetLMStyle();
  const auto add = [&](int32_t X, int32_t DrawItemNo, int32_t Offset, bool Match) {
    CharEnds.push_back(TLMCharPos{X, DrawItemNo, Offset});
    if (Match) CaretOffs = static_cast<int32_t>(CharEnds.size()) - 1;
  };
  for (int32_t i = first; i <= last; ++i) {
    const TLMDrawLineInfo* d = DrawItems->Get(i);
    TCustomLMItemInfo* item = GetItem(d->ItemNo);
    const bool rtl = GetParaBiDiMode(item->ParaNo) == lmbdRightToLeft;
    const bool isCaret = i == CaretDrawItemNo;
    const bool beforeCaret = i + 1 == CaretDrawItemNo;
    const int32_t right = static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(d->Left) + d->Width, INT32_MIN, INT32_MAX));
    std::vector<int32_t> pcp;
    if (item->StyleNo >= 0 && canvas && style) pcp = CaretPositions(*canvas, i, scaled);
    if (pcp.size() < 2) {
      // A non-text item, or a text draw item without characters: a stop before it (only at
      // the line start) and one after it.
      if (i == first && item->StyleNo < 0) add(rtl ? right : d->Left, i, 0, isCaret && DLOffs < 0);
      add(rtl ? d->Left : right, i, 1,
          (isCaret && DLOffs >= -1) || (beforeCaret && DLOffs < 0) ||
              (isCaret && item->StyleNo >= 0));
      continue;
    }
    const int32_t n = static_cast<int32_t>(pcp.size()) - 1;
    const bool unicode = item->ItemOptions.Contains(TLMItemOption::lmioUnicode);
    const std::vector<bool> starts =
        CaretStopStarts(DrawItems->GetString(i, *FItems), unicode,
                        unicode ? TLMCodePage{} : GetStyleCodePage(GetActualStyle(item)));
    const int32_t left = d->Left + d->GetSpaceAtLeft();
    for (int32_t k = i == first ? 0 : 1; k <= n; ++k) {
      const bool stop = k == 0 || k == n || (static_cast<size_t>(k) < starts.size() && starts[k]);
      if (!stop) {
        // A position inside a character selects the stop before it: inside the first
        // character of a draw item after the line's first, that is the previous draw item's
        // end stop, which stands for this one's start.
        if (isCaret && k == DLOffs + 1 && !CharEnds.empty() &&
            (CharEnds.back().DrawItemNo == i || CharEnds.back().DrawItemNo == i - 1))
          CaretOffs = static_cast<int32_t>(CharEnds.size()) - 1;
        continue;
      }
      const bool match = (isCaret && k == 0 && DLOffs < 0) || (isCaret && k == DLOffs + 1) ||
                         (beforeCaret && k == n && DLOffs < 0) ||
                         (isCaret && k == n && DLOffs > n - 2);
      add(left + pcp[static_cast<size_t>(k)], i, k + 1, match);
    }
  }
}

bool TLMEditLMData::IsCharOffsAtTheLineStartAndItemStart(int32_t Offs) {
  if (Offs != 0 || CharEnds.empty()) return false;
  const TLMCharPos& p = CharEnds[0];
  return p.Offset <= GetOffsBeforeDrawItem(p.DrawItemNo) &&
         (DrawItems->Get(p.DrawItemNo)->Offs <= 1 ||
          GetItem(DrawItems->Get(p.DrawItemNo)->ItemNo)->StyleNo < 0);
}

bool TLMEditLMData::IsCharOffsAtTheLineEndAndItemEnd(int32_t Offs) {
  if (CharEnds.empty() || Offs != static_cast<int32_t>(CharEnds.size()) - 1) return false;
  const TLMCharPos& p = CharEnds[static_cast<size_t>(Offs)];
  const TLMDrawLineInfo* d = DrawItems->Get(p.DrawItemNo);
  int32_t itemNo = -1, itemOffs = 0;
  DrawItem2Item(p.DrawItemNo, p.Offset, itemNo, itemOffs);
  return itemNo >= 0 && itemOffs >= GetOffsAfterItem(d->ItemNo);
}

bool TLMEditLMData::IsCaretAtLineStart(bool ParaOnly) {
  if (CaretOffs != 0 || CharEnds.empty()) return false;
  const TLMCharPos& stop = CharEnds[0];
  int32_t itemNo = -1, offs = 0;
  DrawItem2Item(stop.DrawItemNo, stop.Offset, itemNo, offs);
  if (itemNo < 0 || offs > GetOffsBeforeItem(itemNo)) return false;
  // A line that begins with a list marker starts at the marker, which has no stop.
  if (!IsFromNewLineNonHidden(itemNo) && stop.DrawItemNo > 0) {
    const int32_t before = DrawItems->Get(stop.DrawItemNo - 1)->ItemNo;
    if (GetItem(before)->StyleNo == ListMarkerStyleNo) itemNo = before;
  }
  return ParaOnly ? IsParaStartNonHidden(itemNo) : IsFromNewLineNonHidden(itemNo);
}

bool TLMEditLMData::IsCaretAtLineEnd(bool ParaOnly) {
  if (CharEnds.empty() || CaretOffs != static_cast<int32_t>(CharEnds.size()) - 1) return false;
  const TLMCharPos& stop = CharEnds[static_cast<size_t>(CaretOffs)];
  CaretDrawItemNo = stop.DrawItemNo;
  int32_t itemNo = -1, offs = 0;
  DrawItem2Item(stop.DrawItemNo, stop.Offset, itemNo, offs);
  if (itemNo < 0 || offs < GetOffsAfterItem(itemNo)) return false;
  if (CaretDrawItemNo + 1 >= DrawItems->Count()) return true;
  const int32_t next = DrawItems->Get(CaretDrawItemNo + 1)->ItemNo;
  return ParaOnly ? IsParaStartNonHidden(next) : IsFromNewLineNonHidden(next);
}

void TLMEditLMData::MoveCaretOffMarker(bool Forward, int32_t& Offs) {
  if (CaretDrawItemNo < 0 || CaretDrawItemNo >= DrawItems->Count() ||
      GetItem(DrawItems->Get(CaretDrawItemNo)->ItemNo)->StyleNo != ListMarkerStyleNo)
    return;
  if (Forward || CaretDrawItemNo == 0) {
    if (CaretDrawItemNo + 1 >= DrawItems->Count()) return;
    ++CaretDrawItemNo;
    Offs = GetOffsBeforeDrawItem(CaretDrawItemNo);
  } else {
    --CaretDrawItemNo;
    Offs = GetOffsAfterDrawItem(CaretDrawItemNo);
  }
}

void TLMEditLMData::SetCaretToDrawItemStart(int32_t DrawItemNo) {
  if (DrawItems->Count() == 0) {
    CaretDrawItemNo = -1;
    CaretOffs = -1;
    CharEnds.clear();
    return;
  }
  CaretDrawItemNo = std::clamp(DrawItemNo, 0, DrawItems->Count() - 1);
  int32_t offs = GetOffsBeforeDrawItem(CaretDrawItemNo);
  MoveCaretOffMarker(true, offs);
  OnChangeCaretLine(offs - 2);
}

void TLMEditLMData::SetCaretToItemPos(int32_t ItemNo, int32_t Offs) {
  int32_t drawItemNo = -1, drawOffs = 0;
  Item2DrawItem(ItemNo, Offs, drawItemNo, drawOffs, lmdpBetterBelow);
  if (drawItemNo < 0) return;
  CaretDrawItemNo = drawItemNo;
  MoveCaretOffMarker(true, drawOffs);
  OnChangeCaretLine(drawOffs - 2);
  ChangeCaret(false, true, false, true);
}

TPoint TLMEditLMData::GetCaretDocPoint() {
  if (CaretDrawItemNo < 0 || CaretDrawItemNo >= DrawItems->Count() || CaretOffs < 0 ||
      CaretOffs >= static_cast<int32_t>(CharEnds.size()))
    return TPoint{};
  const TLMDrawLineInfo* d = DrawItems->Get(CaretDrawItemNo);
  return TPoint{CharEnds[static_cast<size_t>(CaretOffs)].X, d->Top - 1};
}

TPoint TLMEditLMData::GetIMEWinCoord() {
  if (CaretDrawItemNo < 0 || CaretDrawItemNo >= DrawItems->Count() || CaretOffs < 0 ||
      CaretOffs >= static_cast<int32_t>(CharEnds.size()))
    return TPoint{};
  int32_t x = CharEnds[static_cast<size_t>(CaretOffs)].X - GetHOffs() - 1;
  int32_t y = DrawItems->Get(CaretDrawItemNo)->Top - GetVOffs() - 1;
  RotateCoordsFromDocToScreen(x, y, lmtrbRoot);
  return TPoint{x, y};
}

namespace {
// Caret faults wait while an undo or a redo runs (GUI thread only).
int CaretFaultHolds = 0;
bool CaretFaultHeld = false;
}  // namespace

// The outermost hold starts afresh: a fault kept by one that ended in an exception is gone
// with it.
TLMEditLMData::TCaretFaultHold::TCaretFaultHold() {
  if (CaretFaultHolds++ == 0) CaretFaultHeld = false;
}
TLMEditLMData::TCaretFaultHold::~TCaretFaultHold() { --CaretFaultHolds; }

void TLMEditLMData::RaiseHeldCaretFault() {
  if (CaretFaultHolds > 0 || !CaretFaultHeld) return;
  CaretFaultHeld = false;
  RaiseLMError(TLMMessage::InvalidCaretPosition);
}

void TLMEditLMData::ChangeCaret(bool /*ForceCreate*/, bool ScrollToCaret, bool DontChangeStyle,
                                bool RefreshBefore) {
  if (State.Contains(lmstSkipFormatting)) return;
  if (RefreshBefore) {
    // The handles follow an item laid out anew (or a picture now selected whole), and what
    // waits to be painted is painted before the caret is placed over it.
    UpdateResizer();
    UpdateView();
  }
  TCustomLumetraEdit* editor = Editor();
  TCustomLumetra* control = Control();
  const bool focused = editor ? editor->HasFocus()
                              : control && control->HandleAllocated() && control->Focused();
  if (Interaction().FPartialSelectedItem || (control && control->GetInplaceEditor()) ||
      State.Contains(lmstCompletelySelected)) {
    if (editor) editor->SystemCaret().Hide();
    if (editor) editor->AfterCaretMove();
    return;
  }
  const int32_t count = DrawItems->Count();
  if (CaretDrawItemNo >= count) CaretDrawItemNo = count - 1;
  // While the handles of a resizable item are shown, the item is what the keys act on: no
  // caret blinks beside it, and the selection stays the item's.
  const bool handles = ResizerOnItsDrawItem();
  if (handles && editor) {
    editor->SystemCaret().Hide();
    editor->AfterCaretMove();
  }
  int32_t newHeight = 0;
  TPoint docPoint{};
  const TLMDrawLineInfo* d = nullptr;
  // A stop of a line laid out since names a draw item that may be gone.
  const auto stopShown = [&] {
    if (CaretOffs < 0 || CaretOffs >= static_cast<int32_t>(CharEnds.size())) return false;
    const int32_t no = CharEnds[static_cast<size_t>(CaretOffs)].DrawItemNo;
    return no >= 0 && no < DrawItems->Count();
  };
  if (CaretDrawItemNo >= 0) {
    if (!stopShown()) {
      // A stop the line does not have is a fault of ours: the caret goes back to the
      // document start, where the editor can go on, and the fault is told.
      SetCaretToDrawItemStart(0);
      if (!stopShown()) {
        CaretOffs = CharEnds.empty() ? -1 : 0;
        if (CharEnds.empty()) CaretDrawItemNo = -1;
      }
      if (CaretFaultHolds == 0) RaiseLMError(TLMMessage::InvalidCaretPosition);
      CaretFaultHeld = true;
      if (CaretDrawItemNo < 0) {
        if (editor) editor->AfterCaretMove();
        return;
      }
    }
    const TLMCharPos& p = CharEnds[static_cast<size_t>(CaretOffs)];
    CaretDrawItemNo = p.DrawItemNo;
    d = DrawItems->Get(CaretDrawItemNo);
    if (!handles) {
      if (!SelectionExists(false, false)) {
        FSelStartNo = p.DrawItemNo;
        FSelStartOffs = p.Offset;
      }
      FSelEndNo = p.DrawItemNo;
      FSelEndOffs = p.Offset;
      newHeight = static_cast<int32_t>(
          std::clamp<int64_t>(static_cast<int64_t>(d->Height) + 2, 0, MaxCaretHeight));
    }
    docPoint = TPoint{p.X, d->Top - 1};
  }
  const bool hadCaret = CaretHeight != 0;
  const bool hideReadOnly =
      editor && editor->GetReadOnly() && editor->GetEditorOptions().Contains(lmoHideReadOnlyCaret);
  // The drop caret of a drag over the editor stands where the caret would be shown.
  const bool shows = d && newHeight != 0 && !hideReadOnly && focused && !GetDragDropCaretInfo();
  // A caret that stays is moved (and remade only when its size changes): each remaking is
  // several calls to the window system on every keystroke.
  if (!handles) {
    CaretHeight = 0;
    if (editor && hadCaret && focused && !(shows && editor->GetCustomCaretInterval() <= 0))
      editor->SystemCaret().Destroy();
  }
  if (shows) {
    const int64_t bottom = static_cast<int64_t>(d->Top) + d->Height - GetVOffs();
    TRect r;
    r.Left = static_cast<int32_t>(std::clamp<int64_t>(
        static_cast<int64_t>(docPoint.X) - GetHOffs() - CaretWidth / 2, INT32_MIN, INT32_MAX));
    r.Top = static_cast<int32_t>(std::clamp<int64_t>(bottom - newHeight, INT32_MIN, INT32_MAX));
    r.Right = r.Left + CaretWidth;
    r.Bottom = static_cast<int32_t>(std::clamp<int64_t>(bottom, INT32_MIN, INT32_MAX));
    FCustomCaretRect = r;
    if (editor && editor->GetCustomCaretInterval() <= 0) {
      TRect screen = r;
      RotateRectFromDocToScreen(screen, lmtrbLocal);
      editor->SystemCaret().Show(control->GetHandle(), screen.Left, screen.Top,
                                 screen.Right - screen.Left, screen.Bottom - screen.Top);
    }
    CaretHeight = newHeight;
  }
  if (editor && editor->GetCustomCaretInterval() > 0) {
    if (shows) {
      ActivateCustomCaretTimer();
      DrawCustomCaret();
    } else {
      ClearCustomCaret();
    }
  }
  if (CaretDrawItemNo >= 0) {
    // The item whose styles typing takes: at the very start of an item that continues a
    // line, the one before it.
    int32_t styleItemNo = d->ItemNo;
    int32_t itemNo = -1, itemOffs = 0;
    DrawItem2Item(CaretDrawItemNo, CharEnds[static_cast<size_t>(CaretOffs)].Offset, itemNo,
                  itemOffs);
    if (itemNo > 0 && GetItem(itemNo)->GetSameAsPrev() && itemOffs <= GetOffsBeforeItem(itemNo)) {
      TCustomLMItemInfo* prev = GetItem(itemNo - 1);
      if (prev->StyleNo != ListMarkerStyleNo && !IsItemHiddenInView(itemNo - 1))
        styleItemNo = itemNo - 1;
    }
    SetActiveItem(GetItem(styleItemNo));
    // With a selection, the styles are those of the text at its moving end; a selection made
    // backwards to the start of an item ends on the stop its line shares with the item before.
    if (SelectionExists(false, false) && FSelEndNo >= 0 && FSelEndNo < count) {
      styleItemNo = DrawItems->Get(FSelEndNo)->ItemNo;
      if (!IsForwardSelection() && FSelEndOffs >= GetOffsAfterDrawItem(FSelEndNo) &&
          FSelEndNo + 1 < count) {
        const int32_t next = DrawItems->Get(FSelEndNo + 1)->ItemNo;
        if (GetItem(next)->GetSameAsPrev()) styleItemNo = next;
      }
    }
    TCustomLMItemInfo* styleItem = GetItem(styleItemNo);
    if (!DontChangeStyle) {
      const int32_t oldPara = FCurParaStyleNo;
      int32_t textStyle = styleItem->StyleNo >= 0 ? styleItem->StyleNo : -1;
      if (textStyle < 0 && styleItem->GetBoolValue(lmbpSwitchToAssStyleNo))
        textStyle = styleItem->GetAssociatedTextStyleNo();
      if (editor) {
        const auto protectedAutoSwitch = [&](int32_t s) {
          TLMStyle* st = GetLMStyle();
          return st && s >= 0 && s < st->GetTextStyles().Count() &&
                 st->GetTextStyles().Items(s)->GetProtection().Contains(lmprDoNotAutoSwitch);
        };
        // A damaged document's numbers that name no style are not offered: the editor would
        // refuse them with a beep at every caret move.
        TLMStyle* sheet = GetLMStyle();
        if (sheet && styleItem->ParaNo >= 0 && styleItem->ParaNo < sheet->GetParaStyles().Count())
          editor->SetCurParaStyleNo(styleItem->ParaNo);
        if (textStyle != LMDefaultParaTextStyle &&
            (!sheet || textStyle >= sheet->GetTextStyles().Count()))
          textStyle = -1;
        if (textStyle >= 0) {
          if (protectedAutoSwitch(textStyle)) {
            if (!protectedAutoSwitch(FPrevTextStyleNo)) editor->SetCurTextStyleNo(FPrevTextStyleNo);
          } else {
            editor->SetCurTextStyleNo(textStyle);
            FPrevTextStyleNo = textStyle;
          }
        }
        (void)oldPara;
      } else {
        FCurParaStyleNo = styleItem->ParaNo;
        if (textStyle >= 0) FCurTextStyleNo = FPrevTextStyleNo = textStyle;
      }
    }
    // The hyperlink under the caret is drawn hot.
    if (editor && !editor->GetReadOnly()) {
      TLMStyle* st = GetLMStyle();
      const bool hot = st && styleItem->GetBoolValueEx(lmbpHotColdJump, st) &&
                       !editor->GetEditorOptions().Contains(lmoNoCaretHighlightJumps);
      if (hot) {
        EditInteraction().LastJumpDIMovedAboveFirst = CaretDrawItemNo;
        ExpandJumpDrawItemRange();
        State.Include(lmstDrawHover);
        Invalidate();
      } else if (State.Contains(lmstDrawHover) || Interaction().LastJumpDIMovedAboveFirst >= 0) {
        if (MadeInteraction()) {
          EditInteraction().LastJumpDIMovedAboveFirst = -1;
          EditInteraction().LastJumpDIMovedAboveLast = -1;
        }
        State.Exclude(lmstDrawHover);
        Invalidate();
      }
    }
    if (ScrollToCaret && !handles && CaretHeight != 0 && !Interaction().FCaptureMouseItem)
      ShowRectangle(docPoint.X, docPoint.Y, 5, CaretHeight);
  }
  if (editor) editor->AfterCaretMove();
}

void TLMEditLMData::SetActiveItem(TCustomLMItemInfo* Item) {
  // Items that show the caret's presence (a field highlighted, a picture framed) repaint as
  // the caret comes and goes.
  TLMStyle* style = GetLMStyle();
  if (Item && !(style && Item->GetBoolValueEx(lmbpDisplayActiveState, style))) Item = nullptr;
  const TCustomLMItemInfo* old = Interaction().FActiveItem;
  if (Item == old) return;
  EditInteraction().FActiveItem = Item;
  // The item the caret left may be gone from the document (it is not asked where it was);
  // a floating item draws its anchor line across the text.
  const int32_t no = Item ? Item->DrawItemNo : -1;
  if (old || Item->GetBoolValue(lmbpFloating) || no < 0 || no >= DrawItems->Count() ||
      GetItem(DrawItems->Get(no)->ItemNo) != Item)
    Invalidate();
  else
    InvalidateDrawItem(no, 2, false);
}

void TLMEditLMData::DoOnSelection(bool AllowScrolling) {
  if (TCustomLumetraEdit* editor = Editor()) editor->Selecting();
  const int32_t count = DrawItems->Count();
  if (FSelEndNo >= 0 && FSelEndNo < count) {
    if (GetItem(DrawItems->Get(FSelEndNo)->ItemNo)->StyleNo == ListMarkerStyleNo &&
        FSelEndNo + 1 < count) {
      ++FSelEndNo;
      FSelEndOffs = GetOffsBeforeDrawItem(FSelEndNo);
    }
    CaretDrawItemNo = FSelEndNo;
    OnChangeCaretLine(FSelEndOffs - 2);
  }
  // Also when the selection went: the handles of an item it covered go with it.
  CreateResizer();
  ChangeCaret(false, AllowScrolling, false, false);
  // Animated pictures kept what lay behind them, selected or not.
  ResetAniBackground();
}

void TLMEditLMData::StartShiftMoving() {
  if (SelectionExists(false, false) || CaretOffs < 0 ||
      CaretOffs >= static_cast<int32_t>(CharEnds.size()))
    return;
  const TLMCharPos& p = CharEnds[static_cast<size_t>(CaretOffs)];
  FSelStartNo = FSelEndNo = p.DrawItemNo;
  FSelStartOffs = FSelEndOffs = p.Offset;
}

void TLMEditLMData::EndShiftMoving() {
  if (CaretOffs < 0 || CaretOffs >= static_cast<int32_t>(CharEnds.size())) return;
  const TLMCharPos& p = CharEnds[static_cast<size_t>(CaretOffs)];
  FSelEndNo = p.DrawItemNo;
  FSelEndOffs = p.Offset;
  if (TLMStyle* style = GetLMStyle(); style && style->GetSelectionMode() == lmsmParagraph)
    ExpandSelectionToParagraph(true);
  DoOnSelection(true);
  DoSelect();
}

}  // namespace lectara
