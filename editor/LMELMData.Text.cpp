// Text inserted at the caret: split into paragraphs, line breaks, page breaks and tab items,
// the first piece put where the caret stands and the rest after it as one undo record, then
// joined with the text around.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "document/LMItem.Tab.h"
#include "document/LMMarkerItem.h"
#include "editor/LMELMData.h"
#include "foundation/LMFuncs.Markup.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMStr.h"
#include "foundation/LMUni.TextFiles.h"
#include "foundation/LMUni.h"
#include "platform/Classes.h"
#include "styles/LMStyle.h"

namespace lectara {

// What a text insertion keeps from one piece to the next.
struct TLMTextInsertion {
  // Whether each piece takes the current tag when it has none and its style may keep it.
  bool AutoTag = false;
  bool First = true;
  // A break has been read but not applied: it takes effect on the next piece placed, which is why
  // an empty piece after a break still gets an item.
  bool NewLinePending = false;
  // The kind of the pending break: true starts a paragraph, false a line break inside the same
  // paragraph.
  bool ParaBreak = true;
  bool PageBreakPending = false;
  // The placed pieces fill FirstItem..LastItem without gaps; both stay -1 until the caret accepts
  // the first piece.
  int32_t FirstItem = -1, LastItem = -1;
  // Net items added to the document, the caret item's split included.
  int32_t ItemsAdded = 0;
  // The list marker starting the paragraph the first piece went into, or -1. It stays valid
  // because later pieces go in behind it.
  int32_t MarkerItem = -1;
  bool FullReformat = false;
  // The caret item's whole text before the first piece split it, empty when nothing was split.
  // FinishTextInsertion hands it to the text-edit handler as the old text.
  TLMRawByteString SplitText;
  // Draw-item numbers, not item numbers, of the caret's paragraph, taken before anything is
  // inserted.
  int32_t ParaStart = -1, ParaEnd = -1;
};

namespace {

// A missing style sheet or a number outside its text styles counts as 8-bit, so callers need not
// check either.
bool IsUnicodeStyle(TLMStyle* Style, int32_t StyleNo) {
  return Style && StyleNo >= 0 && StyleNo < Style->GetTextStyles().Count() &&
         Style->GetTextStyles().Items(StyleNo)->GetUnicode();
}

}  // namespace

bool TLMEditLMData::InsertMarkerCopy(int32_t ItemNo, int32_t Index, bool& FullReformat,
                                     bool Undoable, bool SkipHidden) {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return false;
  // Any item of the paragraph will do as ItemNo, since the marker is looked up at the paragraph's
  // first item.
  const int32_t first = GetFirstParaItem(ItemNo);
  auto* marker = dynamic_cast<TLMMarkerItemInfo*>(GetItem(first));
  if (!marker || (SkipHidden && IsItemHiddenInView(first))) return false;
  std::unique_ptr<TCustomLMItemInfo> clone = marker->CreateClone(this, false);
  auto* copy = static_cast<TLMMarkerItemInfo*>(clone.get());
  copy->DeleteProtect = false;
  copy->Hidden = false;
  copy->Reset = false;
  TLMRawByteString s = marker->ItemText;
  if (Undoable) {
    TCustomLMItemInfo* item = clone.get();
    Do_InsertItem(Index, s, item, false, FullReformat);
    // The copy is given up after Do_InsertItem returns: a bad Index raises with nothing changed,
    // and the copy must then still be freed here.
    clone.release();
    return true;
  }
  // The unrecorded path repeats by hand what placing an item takes: Inserting before it enters the
  // list, Inserted and the document's own steps after, then the entry in the marker list.
  // FullReformat is left as it was.
  clone->Inserting(this, s, true);
  FItems->InsertObject(Index, s, clone.get());
  TCustomLMItemInfo* item = clone.release();
  item->Inserted(this, Index);
  DoOnAddSpecialItem(Index);
  AddMarkerInList(Index);
  return true;
}

bool TLMEditLMData::InsertTextSegment(TCustomLMItemInfo* item, TLMRawByteString s,
                                      TLMTextInsertion& T) {
  // The piece belongs to this method from here on, so a raise before it enters the item list frees
  // it.
  std::unique_ptr<TCustomLMItemInfo> owned(item);
  if (T.PageBreakPending) {
    owned->SetPageBreakBefore(true);
    T.PageBreakPending = false;
  }
  if (T.First) {
    // InsertSomethingAtCaret takes the item over whether it accepts it or not, and sets info to
    // nullptr when it freed it; hence the release before the call and the test of info after it.
    TCustomLMItemInfo* info = owned.release();
    int32_t itemNo = -1, added = 0, newList = -1;
    bool full = false;
    if (!InsertSomethingAtCaret(info, s, T.SplitText, T.AutoTag, true, itemNo, added, full,
                                newList, false) ||
        !info) {
      Beep();
      return false;
    }
    T.FullReformat = T.FullReformat || full;
    T.FirstItem = T.LastItem = itemNo;
    T.ItemsAdded += added;
    // Looked up after the insertion, when the item numbers are final. A marker found here is
    // copied for each new paragraph the text makes, so text inserted into a list item yields
    // further list items.
    const int32_t paraFirst = GetFirstParaItem(itemNo);
    T.MarkerItem = GetItem(paraFirst)->StyleNo == TLMMarkerItemInfo::MarkerStyleNo ? paraFirst : -1;
    T.First = false;
    T.NewLinePending = false;
    return true;
  }
  // What this piece places goes right after the last item placed, and is counted by what
  // the list gained, also when a hook raises part-way: a failure records exactly that.
  const int32_t countBefore = GetItemCount();
  const TLMScopeExit count([&] {
    const int32_t placed = GetItemCount() - countBefore;
    T.LastItem += placed;
    T.ItemsAdded += placed;
  });
  const int32_t at = T.LastItem + 1;
  TCustomLMItemInfo* previous = GetItem(at - 1);
  // Three cases share this branch: a piece continuing the line, one after a line break, and a new
  // paragraph without a marker. The first two take the previous item's paragraph style; the third
  // keeps the one it was created with.
  if (!T.NewLinePending || !T.ParaBreak || T.MarkerItem < 0) {
    owned->SetSameAsPrev(!T.NewLinePending);
    if (T.NewLinePending && !T.ParaBreak) owned->SetBR(true);
    if (!T.NewLinePending || !T.ParaBreak) owned->ParaNo = previous->ParaNo;
  } else {
    bool full = false;
    InsertMarkerCopy(T.MarkerItem, at, full, false, false);
    T.FullReformat = T.FullReformat || full;
    // The copied marker starts the paragraph, so the text item continues the marker's line and
    // takes its paragraph style.
    owned->SetSameAsPrev(true);
    owned->ParaNo = GetItem(at + GetItemCount() - countBefore - 1)->ParaNo;
  }
  // The first piece gets its tag through InsertSomethingAtCaret; the later ones bypass that call
  // and are tagged here.
  if (T.AutoTag && owned->GetTag().empty() && CanKeepTag(owned->StyleNo, FCurTagStyleNo))
    owned->SetTag(FCurTag);
  // Recorded later, with the others, as one record.
  const int32_t itemNo = at + GetItemCount() - countBefore;
  owned->Inserting(this, s, true);
  FItems->InsertObject(itemNo, s, owned.get());
  TCustomLMItemInfo* placed = owned.release();
  placed->Inserted(this, itemNo);
  DoOnAddSpecialItem(itemNo);
  T.NewLinePending = false;
  return true;
}

// Records the pieces, joins them with their neighbours, lays out and places the caret. Nothing
// here begins an undo sequence: that is the caller's part, as GetUndoList answers nullptr while
// UndoDest is udNone.
void TLMEditLMData::FinishTextInsertion(TLMTextInsertion& T, bool CaretBefore) {
  int32_t F = T.FirstItem, L = T.LastItem;
  int32_t caretOffs = 0, spellOffs = 0;
  try {
    // The first piece is left out because it went in through InsertSomethingAtCaret. With F = 4
    // and L = 7 the record covers the three items 5 to 7.
    if (L > F) {
      TLMUndoInsertItemsInfo* ui = Do_InsertItems_1(F + 1, L - F);
      bool full = false;
      Do_InsertItems_2(F + 1, L - F, ui, full);
      T.FullReformat = T.FullReformat || full;
    }
    caretOffs = CaretBefore ? 1 : GetOffsAfterItem(L);
    // The join on the right comes first because it leaves F and L valid; the join on the left
    // moves both down by one.
    if (L + 1 < GetItemCount() && CanConcateItems(L, GetItem(L), GetItem(L + 1), false, false)) {
      const TLMRawByteString old = !T.SplitText.empty() ? T.SplitText : GetItem(L + 1)->ItemText;
      Do_Concate(L);
      if (GetItem(L)->StyleNo < 0) {
        // When a single inserted item will also be joined on its left, the handler is not called
        // yet: it hears once, after that join, of the finished text.
        if (!CaretBefore) caretOffs = 0;
      } else if (!(F == L && F > 0 &&
                   CanConcateItems(F - 1, GetItem(F - 1), GetItem(F), false, false))) {
        CallItemTextEdit(old, L);
      }
      --T.ItemsAdded;
    } else if (!T.SplitText.empty()) {
      // The caret's item was split and its right half stays an item of its own, so that half is
      // reported as changed against the full old text.
      CallItemTextEdit(T.SplitText, L + 1);
    }
    if (F > 0 && CanConcateItems(F - 1, GetItem(F - 1), GetItem(F), false, false)) {
      TCustomLMItemInfo* before = GetItem(F - 1);
      const int32_t length =
          before->StyleNo >= 0 ? RawTextLength(before->ItemText, before->ItemOptions) : 0;
      // The caret's item is about to be appended to the one before it, so its offset grows by that
      // text's length. With "ab" before and the caret in front of the insertion, offset 1 becomes
      // 3. With several pieces and the caret after them, it stands in another item and keeps its
      // offset.
      if (before->StyleNo >= 0 && (CaretBefore || F == L)) caretOffs += length;
      spellOffs = length;
      const TLMRawByteString old = !T.SplitText.empty() ? T.SplitText : before->ItemText;
      Do_Concate(F - 1);
      if (GetItem(F - 1)->StyleNo >= 0)
        CallItemTextEdit(old, F - 1);
      else if (CaretBefore || F == L)
        caretOffs = 1;
      // Each join takes one item out, and Reformat_ needs the net count to match the old draw
      // items to the new item numbers.
      --T.ItemsAdded;
      --L;
      --F;
    } else if (!T.SplitText.empty() && F > 0) {
      CallItemTextEdit(T.SplitText, F - 1);
    }
  } catch (...) {
    // The application's text-edit handler raised after the records were made: they stay in
    // the group, and the layout must not be the one of the items before the insertion.
    Format(false, false);
    Invalidate();
    throw;
  }
  F = std::clamp(F, 0, GetItemCount() - 1);
  L = std::clamp(L, F, GetItemCount() - 1);
  int32_t widest = 0;
  // A piece whose minimal width exceeds the document's would widen the document, which laying out
  // the caret's paragraphs alone cannot do.
  for (int32_t i = F; i <= L; ++i) widest = std::max(widest, CalculateMinItemWidthPlusEx(i));
  if (widest > DocumentWidth) T.FullReformat = true;
  Reformat_(T.FullReformat, T.ParaStart, T.ParaEnd, T.ItemsAdded);
  const int32_t caretItem = CaretBefore ? F : L;
  int32_t di = -1, dOffs = 0;
  Item2DrawItem(caretItem,
                std::clamp(caretOffs, GetOffsBeforeItem(caretItem), GetOffsAfterItem(caretItem)),
                di, dOffs, lmdpBetterBelow);
  if (di >= 0) {
    CaretDrawItemNo = di;
    // OnChangeCaretLine looks for the stop at its argument plus 2, so the draw-item offset is
    // passed less 2.
    OnChangeCaretLine(dOffs - 2);
  }
  ChangeCaret(false, true, false, true);
  // After a partial layout, the numbers of markers further down may have changed width; a full
  // layout has already covered them.
  if (!T.FullReformat &&
      GetItem(GetFirstParaItem(F))->StyleNo == TLMMarkerItemInfo::MarkerStyleNo)
    UpdateRangeAfterMarkersOrSeq(F, L);
  // Spelling is checked again from the first inserted character: offset 3 after a join with "ab"
  // before it, offset 1 without a join.
  LaterSetBackLiveSpellingTo(F, spellOffs + 1, true);
  DoAfterFormatAndCaretPositioning(true);
}

namespace {

// The separators of a text and what they do: CR and LF (one break with the other right
// after it), paragraph breaks, line breaks, form feeds and, when tabs become items, tabs.
enum class TSep { None, CR, LF, Para, Line, FormFeed, Tab };

}  // namespace

namespace {

// Splits Text at its separators and inserts the pieces (ToItemText makes an item's text of
// one); False when the first piece was refused.
template <typename Char, typename ToItemTextFn>
bool InsertSplitText(TLMEditLMData& D, const std::basic_string<Char>& Text, bool AutoTag,
                     bool CaretBefore, bool Wide, const ToItemTextFn& ToItemText) {
  TLMStyle* style = D.GetLMStyle();
  TLMTextInsertion T;
  T.AutoTag = AutoTag;
  // Must be read before the first piece goes in, while the draw items still match the item list.
  if (D.CaretDrawItemNo >= 0 && D.CaretDrawItemNo < D.DrawItems->Count())
    D.GetParaBoundsEx(D.CaretDrawItemNo, D.CaretDrawItemNo, T.ParaStart, T.ParaEnd, true);
  // With a positive SpacesInTab a tab is no separator: it stays in its piece, and ToItemText turns
  // it into spaces.
  const bool tabItems = !style || style->GetSpacesInTab() <= 0;
  const bool pageBreaks = D.GetFlags().Contains(lmflRoot);
  TSep pending = TSep::None;
  size_t segStart = 0;
  bool stopped = false;
  const auto newItem = [&] {
    return D.CreateTextItem(TLMTag(), D.FCurParaStyleNo, D.FCurTextStyleNo, false, false);
  };
  const auto segment = [&](size_t end) {
    const std::basic_string<Char> piece = Text.substr(segStart, end - segStart);
    // An empty piece is dropped only inside a line. After a break it becomes an empty item, so "a"
    // followed by LF ends with a new empty paragraph; the first piece is placed even when empty,
    // so that later ones have an item to follow.
    if (piece.empty() && !T.NewLinePending && !T.First) return true;
    return D.InsertTextSegment(newItem(), ToItemText(piece), T);
  };
  const auto classify = [&](Char c) {
    // A negative 8-bit char becomes a huge number in this cast and so matches no separator.
    switch (static_cast<uint32_t>(c)) {
      case 13: return TSep::CR;
      case 10: return TSep::LF;
      case 12: return TSep::FormFeed;
      case 9: return tabItems ? TSep::Tab : TSep::None;
      case 11: return Wide ? TSep::Line : TSep::None;
      case 0x2028: return Wide ? TSep::Line : TSep::None;
      case 0x2029: return Wide ? TSep::Para : TSep::None;
      default: return TSep::None;
    }
  };
  try {
    for (size_t i = 0; i < Text.size() && !stopped; ++i) {
      const TSep sep = classify(Text[i]);
      // The second half of a CR LF or LF CR pair is swallowed here. "a CR LF b" gives one break,
      // while CR CR gives two, because after a CR the pending character is LF.
      if (pending != TSep::None && sep == pending) {
        segStart = i + 1;
        pending = TSep::None;
        continue;
      }
      if (sep == TSep::None) {
        pending = TSep::None;
        continue;
      }
      // The text before the separator is placed first, using up the previous break, before this
      // separator sets a new one.
      if (!segment(i)) {
        stopped = true;
        break;
      }
      segStart = i + 1;
      pending = TSep::None;
      switch (sep) {
        case TSep::Tab: {
          // The preceding segment call has already applied any break, so the tab continues its
          // line; InsertTextSegment takes ownership of the item.
          auto* tab = new TLMTabItemInfo(&D);
          tab->SetTextStyleNo(D.FCurTextStyleNo);
          tab->ParaNo = D.FCurParaStyleNo;
          if (!D.InsertTextSegment(tab, TLMRawByteString(), T)) stopped = true;
          T.NewLinePending = false;
          break;
        }
        case TSep::LF:
          T.NewLinePending = true;
          T.ParaBreak = true;
          pending = TSep::CR;
          break;
        case TSep::CR:
          T.NewLinePending = true;
          T.ParaBreak = true;
          pending = TSep::LF;
          break;
        case TSep::Para:
          T.NewLinePending = true;
          T.ParaBreak = true;
          break;
        case TSep::Line:
          T.NewLinePending = true;
          T.ParaBreak = false;
          break;
        case TSep::FormFeed:
          // Outside a root document the page break is dropped and the form feed acts as a plain
          // break.
          T.PageBreakPending = pageBreaks;
          T.NewLinePending = true;
          if (!Wide) T.ParaBreak = true;
          break;
        case TSep::None:
          break;
      }
    }
    if (!stopped) stopped = !segment(Text.size());
  } catch (...) {
    // Whatever was placed gets its record and a layout before the failure passes on.
    if (T.FirstItem >= 0) {
      T.FullReformat = true;
      D.FinishTextInsertion(T, CaretBefore);
    }
    throw;
  }
  // Only the first piece can be refused (the caret's place): then nothing was placed.
  if (T.FirstItem >= 0) D.FinishTextInsertion(T, CaretBefore);
  return !stopped;
}

}  // namespace


void TLMEditLMData::InsertTextA_(const TLMAnsiString& text, bool AutoTag, bool CaretBefore,
                                 TLMCodePage CodePage) {
  if (text.empty()) {
    Invalidate();
    return;
  }
  TLMStyle* style = GetLMStyle();
  const int32_t actual = GetActualCurStyleNo();
  const uint32_t codePage = CodePage ? CodePage : GetStyleCodePage(actual);
  const bool unicode = IsUnicodeStyle(style, actual);
  const int spaces = style ? style->GetSpacesInTab() : 0;
  InsertSplitText(*this, text, AutoTag, CaretBefore, false,
                        [&](const std::string& piece) -> TLMRawByteString {
                          // Tabs are expanded while the piece is still 8-bit; then a Unicode style
                          // gets UTF-16 bytes, and any other style the bytes unchanged.
                          const TLMAnsiString expanded = spaces > 0 ? ReplaceTabsA(piece, spaces) : piece;
                          return unicode ? AnsiToRawUnicode(codePage, expanded) : expanded;
                        });
}

void TLMEditLMData::InsertTextW_(const TLMRawByteString& text, bool AutoTag, bool CaretBefore) {
  if (text.size() % 2 != 0) RaiseLMError(TLMMessage::UnicodeOperation);
  std::wstring wide(text.size() / 2, L'\0');
  if (!text.empty()) std::memcpy(wide.data(), text.data(), text.size());
  if (!wide.empty()) {
    wchar_t* p = wide.data();
    // The call moves p past a byte order mark, and the distance it moved is cut off the front. The
    // test for empty text follows, so text holding just a mark inserts nothing.
    SkipUTF16ByteOrderMark(p, static_cast<int32_t>(wide.size()));
    wide.erase(0, static_cast<size_t>(p - wide.data()));
  }
  if (wide.empty()) {
    Invalidate();
    return;
  }
  TLMStyle* style = GetLMStyle();
  const int32_t actual = GetActualCurStyleNo();
  const bool unicode = IsUnicodeStyle(style, actual);
  const uint32_t codePage = GetStyleCodePage(actual);
  const int spaces = style ? style->GetSpacesInTab() : 0;
  InsertSplitText(*this, wide, AutoTag, CaretBefore, true,
                           [&](const std::wstring& piece) -> TLMRawByteString {
                             TLMRawByteString raw = UnicodeStringToRawBytes(piece);
                             // Works on UTF-16 bytes, so it has to come before the conversion to
                             // the style's code page.
                             if (spaces > 0) raw = ReplaceTabsRawUnicode(raw, spaces);
                             return unicode ? raw : RawUnicodeToAnsi(codePage, raw);
                           });
}

bool TLMEditLMData::InsertTextFromStream(TStream& Stream, bool OEM, bool AutoTag,
                                         TLMCodePage CodePage) {
  try {
    // Reads from the stream's current position to its end; nothing left counts as success.
    const int64_t rest = Stream.GetSize() - Stream.GetPosition();
    if (rest <= 0) return true;
    TLMAnsiString text(static_cast<size_t>(rest), '\0');
    Stream.ReadBuffer(text.data(), static_cast<int32_t>(rest));
    ReplaceNullChars(text);
    if (OEM) text = OemTextToAnsi(text);
    InsertTextA_(text, AutoTag, false, CodePage);
    return true;
  } catch (...) {
    // False does not mean an unchanged document: when a later piece raises, InsertSplitText
    // records and lays out those already placed before passing the failure on.
    return false;
  }
}

bool TLMEditLMData::InsertTextFromStreamW(TStream& Stream, bool AutoTag) {
  try {
    const int64_t rest = Stream.GetSize() - Stream.GetPosition();
    if (rest <= 0) return true;
    TLMRawByteString text(static_cast<size_t>(rest), '\0');
    Stream.ReadBuffer(text.data(), static_cast<int32_t>(rest));
    // An odd byte count raises in InsertTextW_ before anything is placed, and so comes back as
    // False.
    InsertTextW_(text, AutoTag, false);
    return true;
  } catch (...) {
    return false;
  }
}

bool TLMEditLMData::InsertTextFromFile(const std::wstring& FileName, bool OEM, bool AutoTag,
                                       TLMCodePage CodePage) {
  try {
    // Other programs may read the file meanwhile but not write to it; a file that cannot be opened
    // raises and gives False.
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    return InsertTextFromStream(stream, OEM, AutoTag, CodePage);
  } catch (...) {
    return false;
  }
}

bool TLMEditLMData::InsertTextFromFileW(const std::wstring& FileName, bool AutoTag) {
  try {
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    return InsertTextFromStreamW(stream, AutoTag);
  } catch (...) {
    return false;
  }
}

}  // namespace lectara
