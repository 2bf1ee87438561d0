// Restyling the selection: paragraph styles and text styles, through the editor's conversion
// rule, recorded for undo and laid out again.
#include <algorithm>
#include <memory>
#include <vector>

#include "editor/LMEdit.h"
#include "editor/LMELMData.h"
#include "editor/LMUndo.Records.h"
#include "foundation/LMScopeExit.h"
#include "foundation/LMUni.h"
#include "platform/Collections.h"
#include "styles/LMStyle.h"
#include "styles/LMStyle.ParaStyles.h"

namespace lectara {

// ---- The conversion rule ----

int32_t TLMEditLMData::ConvertedStyleNo(int32_t StyleNo, int32_t ParaStyleNo, int32_t UserData,
                                        bool AppliedToText, bool ParaStyle) {
  int32_t result = StyleNo;
  if (!FCurStyleConversion) return result;
  TCustomLumetraEdit* editor = Editor();
  TObject* sender = editor ? static_cast<TObject*>(editor->GetRootEditor()) : this;
  FCurStyleConversion(sender, StyleNo, ParaStyleNo, UserData, AppliedToText, result);
  TLMStyle* sheet = GetLMStyle();
  if (!sheet || result == StyleNo) return result;
  // An answer that names no style leaves the style as it was: a later lookup would read
  // past the sheet.
  if (ParaStyle)
    return result >= 0 && result < sheet->GetParaStyles().Count() ? result : StyleNo;
  return result == LMDefaultParaTextStyle ||
                 (result >= 0 && result < sheet->GetTextStyles().Count())
             ? result
             : StyleNo;
}

TCustomLMItemInfo* TLMEditLMData::InsertTextItemFrom(TLMRawByteString s, int32_t ItemNo,
                                                     const TLMTag& Tag, TCustomLMItemInfo* Source,
                                                     bool SameAsPrev, bool BR,
                                                     bool& FullReformat) {
  std::unique_ptr<TCustomLMItemInfo> item(CreateTextItemFrom(Tag, Source, SameAsPrev, BR));
  Do_InsertItem(ItemNo, s, item.get(), false, FullReformat);
  return item.release();
}

// ---- Paragraph styles ----

void TLMEditLMData::ApplyParaStyle(int32_t ParaStyleNo, TLMEStyleConversionType ConvType,
                                   bool Recursive, bool CallOnChange) {
  if (TCustomLMItemInfo* partial = Interaction().FPartialSelectedItem) {
    partial->ApplyStyleConversionToSubLMDatas(ParaStyleNo, true, ConvType);
    return;
  }
  if (GetItemCount() == 0 || DrawItems->Count() == 0) return;
  int32_t sDI = 0, eDI = 0, sDO = 0, eDO = 0;
  const bool selected = SelectionExists(false, false);
  if (selected) {
    GetSelBounds(sDI, eDI, sDO, eDO, true);
  } else {
    if (CaretDrawItemNo < 0 || CaretOffs < 0 || CaretOffs >= static_cast<int32_t>(CharEnds.size()))
      return;
    const TLMCharPos& stop = CharEnds[static_cast<size_t>(CaretOffs)];
    sDI = eDI = stop.DrawItemNo;
    sDO = eDO = stop.Offset;
  }
  int32_t first = DrawItems->Get(sDI)->ItemNo, last = DrawItems->Get(eDI)->ItemNo;
  int32_t subFirst = first, subLast = last;
  if (selected) {
    int32_t item = 0, offs = 0;
    DrawItem2Item(sDI, sDO, item, offs);
    if (subFirst < subLast && offs >= GetOffsAfterItem(item)) ++subFirst;
    DrawItem2Item(eDI, eDO, item, offs);
    if (subLast > subFirst && offs <= GetOffsBeforeItem(item)) --subLast;
  }
  int32_t caretItem = -1, caretItemOffs = 0;
  if (CaretDrawItemNo >= 0 && CaretOffs >= 0 && CaretOffs < static_cast<int32_t>(CharEnds.size())) {
    const TLMCharPos& stop = CharEnds[static_cast<size_t>(CaretOffs)];
    DrawItem2Item(stop.DrawItemNo, stop.Offset, caretItem, caretItemOffs);
  }
  int32_t selS = 0, selE = 0, selSO = 0, selEO = 0;
  StoreSelBounds(selS, selE, selSO, selEO, false);
  ExpandToParasNonHidden(first, last, first, last);
  bool full = false, changed = false;
  if (ConvType == lmscParaStyle) {
    changed = Do_Para(first, last, ParaStyleNo, full);
  } else {
    TLMIntegerList list;
    list.SetCapacity(last - first + 1);
    for (int32_t i = first; i <= last; ++i) {
      const int32_t para = GetItem(i)->ParaNo;
      list.Add(ConvertedStyleNo(para, para, ParaStyleNo, false, true));
    }
    changed = Do_ParaList(first, list, full);
  }
  if (Recursive)
    for (int32_t i = subFirst; i <= subLast; ++i)
      GetItem(i)->ApplyStyleConversionToSubLMDatas(ParaStyleNo, false, ConvType);
  if (changed) {
    int32_t startDI = 0, endDI = 0, dummy = 0;
    Item2DrawItem(first, GetOffsBeforeItem(first), startDI, dummy, lmdpBetterBelow);
    Item2DrawItem(last, GetOffsAfterItem(last), endDI, dummy, lmdpBetterBelow);
    DestroyResizer();
    State.Include(lmstInvalidSelection);
    {
      const TLMScopeExit valid([this] { State.Exclude(lmstInvalidSelection); });
      if (full || startDI < 0 || endDI < 0)
        Format(false, false);
      else
        FormatParas(startDI, endDI, 0);
    }
    if (selS >= 0 && selE >= 0) RestoreSelBounds(selS, selE, selSO, selEO);
    if (caretItem >= 0) {
      int32_t di = 0, dOffs = 0;
      Item2DrawItem(caretItem, caretItemOffs, di, dOffs, lmdpBetterBelow);
      if (di >= 0) {
        CaretDrawItemNo = di;
        OnChangeCaretLine(dOffs - 2);
      }
    }
  }
  ChangeCaret(false, true, false, true);
  DoAfterFormatAndCaretPositioning(true);
  if (CallOnChange) Change();
  Invalidate();
}

// ---- Text styles ----

namespace {

// The UTF-16 code unit Index (1-based) of raw Unicode text; 0 outside it.
uint16_t UnitAt(const TLMRawByteString& Text, int32_t Index) {
  if (Index < 1) return 0;
  const size_t at = static_cast<size_t>(Index - 1) * 2;
  if (at + 2 > Text.size()) return 0;
  return static_cast<uint16_t>(static_cast<uint8_t>(Text[at]) |
                               (static_cast<uint8_t>(Text[at + 1]) << 8));
}

// One walk over the selection of ApplyStyleConversion_: the selection bounds as item
// positions, kept up to date while items are split and joined.
struct TTextStyleWalk {
  TLMEditLMData& D;
  int32_t UserData;
  TLMEStyleConversionType ConvType;
  bool Recursive;
  bool ClearTags;
  int32_t S = 0, SO = 0, E = 0, EO = 0;
  int32_t ItemsAdded = 0;
  // The records whose width rule takes the widths this command measures.
  TLMUndoStyleNosInfo* Styled = nullptr;
  TLMUndoJoinedItemsInfo* Joined = nullptr;

  TLMStyle& Sheet() { return *D.GetLMStyle(); }
  bool IsUnicodeStyle(int32_t StyleNo) {
    TFontInfos& text = Sheet().GetTextStyles();
    return StyleNo >= 0 && StyleNo < text.Count() && text.Items(StyleNo)->GetUnicode();
  }
  bool SplitProtected(TCustomLMItemInfo* Item) {
    TFontInfos& text = Sheet().GetTextStyles();
    const int32_t s = D.GetActualStyle(Item);
    return s >= 0 && s < text.Count() &&
           text.Items(s)->GetProtection().Contains(lmprStyleSplitProtect);
  }
  // The new style of text item ItemNo; its own StyleNo when unchanged.
  int32_t NewStyleOf(int32_t ItemNo) {
    TCustomLMItemInfo* item = D.GetItem(ItemNo);
    const int32_t actual = D.GetActualStyle(item);
    return D.ConvertedStyleNo(actual, item->ParaNo, UserData, true);
  }
  // Raw text of an item in actual style Old, in the form an item of actual style New holds.
  TLMRawByteString Converted(const TLMRawByteString& Text, int32_t Old, int32_t New) {
    const bool oldUnicode = IsUnicodeStyle(Old), newUnicode = IsUnicodeStyle(New);
    if (oldUnicode && !newUnicode) return RawUnicodeToAnsi(D.GetStyleCodePage(New), Text);
    if (!oldUnicode && newUnicode)
      return AnsiToRawUnicode(D.GetStyleCodePage(Old), std::string_view(Text.data(), Text.size()));
    return Text;
  }
  TLMTag NewItemTag(TCustomLMItemInfo* Old) { return ClearTags ? TLMTag() : CopyTag(Old->GetTag()); }
  // Item ItemNo (text) takes NewStyle, its text converted when it changes between 8-bit and
  // UTF-16. The text is stored in the form the item's Unicode flag holds at that moment.
  void SetStyle(int32_t ItemNo, int32_t NewStyle) {
    TCustomLMItemInfo* item = D.GetItem(ItemNo);
    if (ClearTags) D.Do_Tag(ItemNo, TLMTag(), false);
    const int32_t oldActual = D.GetActualStyle(item);
    const int32_t newActual = D.GetActualStyleEx(NewStyle, item->ParaNo);
    const bool oldUnicode = IsUnicodeStyle(oldActual), newUnicode = IsUnicodeStyle(newActual);
    const TLMRawByteString text = Converted(item->ItemText, oldActual, newActual);
    if (oldUnicode && !newUnicode) {
      D.Do_StyleNo(ItemNo, NewStyle);
      D.Do_ChangeTextR(ItemNo, text);
    } else {
      D.Do_ChangeTextR(ItemNo, text);
      D.Do_StyleNo(ItemNo, NewStyle);
    }
  }
  // Batch: a new style that keeps the text's encoding goes into it, to be set and recorded
  // with the others at once.
  void ConvertItem(int32_t ItemNo, std::vector<std::pair<int32_t, int32_t>>* Batch = nullptr) {
    TCustomLMItemInfo* item = D.GetItem(ItemNo);
    if (item->StyleNo < 0) {
      item->ApplyStyleConversion(&D, ItemNo, UserData, ConvType, Recursive);
      return;
    }
    const int32_t style = NewStyleOf(ItemNo);
    if (style == item->StyleNo) return;
    if (Batch && IsUnicodeStyle(D.GetActualStyle(item)) ==
                     IsUnicodeStyle(D.GetActualStyleEx(style, item->ParaNo))) {
      if (ClearTags) D.Do_Tag(ItemNo, TLMTag(), false);
      Batch->emplace_back(ItemNo, style);
      return;
    }
    SetStyle(ItemNo, style);
  }
  // Gives the new item at ItemNo what started the line at the old one, after it: its
  // checkpoint, page break and clear flags; the old item then continues the new one's line.
  void HandOverLineStart(int32_t ItemNo) {
    TCustomLMItemInfo* old = D.GetItem(ItemNo + 1);
    if (TLMCPInfo* cp = old->GetCheckpoint()) {
      std::unique_ptr<TLMCPInfo> copy = cp->CreateCopy(false);
      D.Do_AddCP(ItemNo, copy.get());
      copy.release();
      D.Do_DeleteCP(ItemNo + 1);
    }
    const bool pageBreak = old->GetPageBreakBefore(), left = old->GetClearLeft(),
               right = old->GetClearRight();
    bool full = false;
    D.Do_NewLine(ItemNo + 1, true, -1, full);
    // Flags the old item held itself (a list marker before it holds its own).
    if (!D.GetItem(ItemNo)->GetSameAsPrev()) {
      if (pageBreak) D.Do_PageBreak(ItemNo, true);
      if (left || right) D.Do_ClearTextFlow(ItemNo, left, right);
    }
  }
  // The selection covers characters 1 .. EO - 1 of item E.
  void HeadSplit() {
    const int32_t style = NewStyleOf(E);
    TCustomLMItemInfo* item = D.GetItem(E);
    if (style == item->StyleNo) return;
    const int32_t oldActual = D.GetActualStyle(item);
    const TLMRawByteString head = RawTextCopy(item->ItemText, 1, EO - 1, item->ItemOptions);
    D.Do_DeleteSubstring(E, 1, EO - 1);
    if (head.empty()) return;
    bool full = false;
    D.InsertTextItem(Converted(head, oldActual, D.GetActualStyleEx(style, item->ParaNo)), E,
                     NewItemTag(item), item->ParaNo, style, item->GetSameAsPrev(), item->GetBR(),
                     full);
    HandOverLineStart(E);
    ++ItemsAdded;
    EO = D.GetOffsAfterItem(E);
  }
  // The selection covers characters SO .. the end of item S.
  void TailSplit(bool OnlyItem) {
    const int32_t style = NewStyleOf(S);
    TCustomLMItemInfo* item = D.GetItem(S);
    if (style == item->StyleNo) return;
    const int32_t oldActual = D.GetActualStyle(item);
    const int32_t length = RawTextLength(item->ItemText, item->ItemOptions);
    const TLMRawByteString tail =
        RawTextCopy(item->ItemText, SO, length - SO + 1, item->ItemOptions);
    D.Do_DeleteSubstring(S, SO, length - SO + 1);
    if (tail.empty()) return;
    bool full = false;
    D.InsertTextItem(Converted(tail, oldActual, D.GetActualStyleEx(style, item->ParaNo)), S + 1,
                     NewItemTag(item), item->ParaNo, style, true, false, full);
    ++ItemsAdded;
    SO = D.GetOffsAfterItem(S);
    if (OnlyItem) {
      E = S + 1;
      EO = D.GetOffsAfterItem(E);
    } else {
      ++E;
    }
  }
  // The selection covers characters SO .. EO - 1 of item S, inside it.
  void MiddleSplit() {
    const int32_t style = NewStyleOf(S);
    TCustomLMItemInfo* item = D.GetItem(S);
    if (style == item->StyleNo) return;
    const int32_t length = RawTextLength(item->ItemText, item->ItemOptions);
    const TLMRawByteString head = RawTextCopy(item->ItemText, 1, SO - 1, item->ItemOptions);
    const TLMRawByteString tail =
        RawTextCopy(item->ItemText, EO, length - EO + 1, item->ItemOptions);
    int32_t k = S;
    bool full = false;
    if (!head.empty()) {
      D.InsertTextItemFrom(head, k, CopyTag(item->GetTag()), item, item->GetSameAsPrev(),
                           item->GetBR(), full);
      HandOverLineStart(k);
      ++ItemsAdded;
      ++k;
    }
    if (!tail.empty()) {
      D.InsertTextItemFrom(tail, k + 1, CopyTag(item->GetTag()), item, true, false, full);
      ++ItemsAdded;
      D.Do_DeleteSubstring(k, EO, length - EO + 1);
    }
    if (!head.empty()) D.Do_DeleteSubstring(k, 1, SO - 1);
    SetStyle(k, style);
    if (k > S) {
      SO = D.GetOffsAfterItem(S);
    } else {
      SO = D.GetOffsBeforeItem(S);
    }
    E = k;
    EO = D.GetOffsAfterItem(k);
  }
  // A bound inside a surrogate pair moves outward to the pair's edge: a split there would
  // leave half a character in each item.
  void KeepPairsWhole() {
    const auto inside = [&](int32_t ItemNo, int32_t Offs) {
      TCustomLMItemInfo* item = D.GetItem(ItemNo);
      if (item->StyleNo < 0 || !item->ItemOptions.Contains(TLMItemOption::lmioUnicode))
        return false;
      return IsHighSurrogate(UnitAt(item->ItemText, Offs - 1)) &&
             IsLowSurrogate(UnitAt(item->ItemText, Offs));
    };
    if (inside(S, SO)) --SO;
    if (inside(E, EO)) ++EO;
  }

  void Run() {
    if (S == E) {
      TCustomLMItemInfo* item = D.GetItem(S);
      const int32_t before = D.GetOffsBeforeItem(S), after = D.GetOffsAfterItem(S);
      if (item->StyleNo < 0)
        item->ApplyStyleConversion(&D, S, UserData, ConvType, Recursive);
      else if (SplitProtected(item) || (SO <= before && EO >= after))
        ConvertItem(S);
      else if (SO > before && EO < after)
        MiddleSplit();
      else if (SO > before)
        TailSplit(true);
      else
        HeadSplit();
      return;
    }
    // An end item of which nothing is selected (the selection ends at its start, or starts
    // at its end) is left as it is: converted whole, a table there would restyle all its
    // cells. The bounds themselves stay, to give the selection back as it was.
    // The last item first, so the numbers of the items before stay.
    if (EO > D.GetOffsBeforeItem(E)) {
      TCustomLMItemInfo* last = D.GetItem(E);
      if (last->StyleNo < 0 || SplitProtected(last) || EO >= D.GetOffsAfterItem(E))
        ConvertItem(E);
      else
        HeadSplit();
    }
    // The items between change no numbers: their styles go in as one record.
    std::vector<std::pair<int32_t, int32_t>> batch;
    for (int32_t i = E - 1; i > S; --i) ConvertItem(i, &batch);
    if (!batch.empty()) Styled = D.Do_StyleNos(batch);
    if (SO < D.GetOffsAfterItem(S)) {
      TCustomLMItemInfo* first = D.GetItem(S);
      if (first->StyleNo < 0 || SplitProtected(first) || SO <= D.GetOffsBeforeItem(S))
        ConvertItem(S);
      else
        TailSplit(false);
    }
  }
  // Runs of equal text items, none empty, join all at once: a restyle of the whole document
  // makes most of its items equal to their neighbours.
  void JoinTextRuns(int32_t From, int32_t To) {
    std::vector<TLMJoinRun> runs;
    for (int32_t i = From + 1; i <= To; ++i) {
      TCustomLMItemInfo* a = D.GetItem(i - 1);
      TCustomLMItemInfo* b = D.GetItem(i);
      if (!b->GetSameAsPrev() || a->ItemText.empty() || b->ItemText.empty() ||
          !D.CanConcateItems(i - 1, a, b, false, false))
        continue;
      if (!runs.empty() && runs.back().First + runs.back().Count == i - 1)
        ++runs.back().Count;
      else
        runs.push_back({i - 1, 1});
    }
    if (runs.empty()) return;
    const auto follow = [&](int32_t& No, int32_t& Offs) {
      int32_t gone = 0;
      for (const TLMJoinRun& run : runs) {
        if (No > run.First + run.Count) {
          gone += run.Count;
          continue;
        }
        if (No > run.First) {
          for (int32_t i = run.First; i < No; ++i) Offs += D.GetOffsAfterItem(i) - 1;
          No = run.First;
        }
        break;
      }
      No -= gone;
    };
    follow(S, SO);
    follow(E, EO);
    for (const TLMJoinRun& run : runs) ItemsAdded -= run.Count;
    Joined = D.Do_JoinItems(runs);
  }
  // Equal neighbours from the item before the selection to the one after it join again.
  void Merge() {
    const int32_t from = std::max(S - 1, 0);
    int32_t to = std::min(E + 1, D.GetItemCount() - 1);
    D.LaterSetBackLiveSpellingTo(from, 0, false);
    JoinTextRuns(from, to);
    // The runs' joins numbered the items after them anew: the item after the selection is
    // still the last (an older number would reach into the paragraphs after it).
    to = std::min(E + 1, D.GetItemCount() - 1);
    // What is left joins a pair at a time: empty items, whose joins carry line starts and
    // checkpoints over.
    for (int32_t i = to; i > from; --i) {
      if (i >= D.GetItemCount()) continue;
      if (!D.GetItem(i)->GetSameAsPrev() ||
          !D.CanConcateItems(i - 1, D.GetItem(i - 1), D.GetItem(i), false, false))
        continue;
      const int32_t lengthBefore = D.GetOffsAfterItem(i - 1) - 1;
      const int32_t countBefore = D.GetItemCount();
      D.Do_Concate(i - 1);
      if (D.GetItemCount() == countBefore) continue;
      --ItemsAdded;
      const auto follow = [&](int32_t& No, int32_t& Offs) {
        if (No == i) {
          No = i - 1;
          Offs += lengthBefore;
        } else if (No > i) {
          --No;
        }
      };
      follow(S, SO);
      follow(E, EO);
    }
  }
};

}  // namespace

void TLMEditLMData::ApplyStyleConversion_(int32_t UserData, TLMEStyleConversionType ConvType,
                                          bool Recursive) {
  if (TCustomLMItemInfo* partial = Interaction().FPartialSelectedItem) {
    partial->ApplyStyleConversionToSubLMDatas(UserData, true, ConvType);
    return;
  }
  TLMStyle* sheet = GetLMStyle();
  if (!sheet) return;
  TCustomLumetraEdit* editor = Editor();
  const auto setCurrent = [&](int32_t Value) {
    if (editor)
      editor->SetCurTextStyleNo(Value);
    else
      FCurTextStyleNo = Value;
  };
  {
    // A template leaves a style's protection as it is: asked of the current style without
    // adapting it, which would add the adapted style to the sheet before the group opens, and
    // the group before (which neither made nor uses it) would take it out on undo.
    TFontInfos& text = sheet->GetTextStyles();
    TCustomLMData* root = GetAbsoluteRootData();
    const bool had = root->State.Contains(lmstNoStyleTemplateAdustment);
    root->State.Include(lmstNoStyleTemplateAdustment);
    const TLMScopeExit restore([root, had] {
      if (!had) root->State.Exclude(lmstNoStyleTemplateAdustment);
    });
    const int32_t actual = GetActualStyleEx(FCurTextStyleNo, FCurParaStyleNo);
    if (!(actual >= 0 && actual < text.Count() &&
          text.Items(actual)->GetProtection().Contains(lmprDoNotAutoSwitch)))
      FPrevTextStyleNo = FCurTextStyleNo;
  }
  const int32_t newCurrent = ConvertedStyleNo(FCurTextStyleNo, FCurParaStyleNo, UserData, false);
  TTextStyleWalk walk{*this, UserData, ConvType, Recursive,
                      editor && editor->GetEditorOptions().Contains(lmoClearTagOnStyleApp)};
  if (!SelectionExists(false, false)) {
    const int32_t itemNo = GetCurItemNo();
    if (itemNo >= 0 && itemNo < GetItemCount() && GetItem(itemNo)->StyleNo >= 0 &&
        GetItem(itemNo)->ItemText.empty()) {
      BeginUndoSequence(lmutStyleNo, true);
      const int32_t before = GetItem(itemNo)->StyleNo;
      walk.ConvertItem(itemNo);
      if (GetItem(itemNo)->StyleNo != before && CaretDrawItemNo >= 0) {
        int32_t first = CaretDrawItemNo, last = CaretDrawItemNo;
        GetParaBoundsEx(CaretDrawItemNo, CaretDrawItemNo, first, last, false);
        FormatParas(first, last, 0);
        SetCaretToItemPos(itemNo, GetOffsBeforeItem(itemNo));
        Change();
      }
    }
    setCurrent(newCurrent);
    return;
  }
  BeginUndoSequence(lmutStyleNo, true);
  int32_t sDI = 0, eDI = 0, sDO = 0, eDO = 0;
  GetSelBounds(sDI, eDI, sDO, eDO, true);
  StoreSelBounds(walk.S, walk.E, walk.SO, walk.EO, true);
  if (walk.S < 0 || walk.E < walk.S || walk.E >= GetItemCount()) return;
  const bool backwards = !IsForwardSelection();
  walk.KeepPairsWhole();
  // Not measured where nothing is laid out: a record without widths lays out whole.
  const bool measured = !LayoutSkipped(*this);
  const int32_t widthBefore = measured ? CalculateParaSectionsMinWidthDef(walk.S, walk.E) : -1;
  int32_t paraStart = sDI, paraEnd = eDI;
  GetParaBoundsEx(sDI, eDI, paraStart, paraEnd, false);
  // The joins after the change reach an item past each end, which may begin or end another
  // paragraph (after a table the selection ends at): laid out with the rest.
  WidenToWholeParas(std::max(walk.S - 1, 0), std::min(walk.E + 1, GetItemCount() - 1), paraStart,
                    paraEnd);
  {
    FItemLayoutWaits = true;
    const TLMScopeExit layoutNow([this] { FItemLayoutWaits = false; });
    walk.Run();
    walk.Merge();
  }
  const int32_t widthAfter = measured ? CalculateParaSectionsMinWidthDef(walk.S, walk.E) : -1;
  if (walk.Styled) {
    walk.Styled->WidthNow = widthAfter;
    walk.Styled->WidthWas = widthBefore;
  }
  if (walk.Joined) walk.Joined->Width = widthAfter;
  const bool full = !(widthBefore == widthAfter ||
                      (widthBefore < DocumentWidth && widthAfter < DocumentWidth));
  State.Include(lmstInvalidSelection);
  {
    const TLMScopeExit valid([this] { State.Exclude(lmstInvalidSelection); });
    Reformat_(full, paraStart, paraEnd, walk.ItemsAdded);
  }
  if (State.Contains(lmstSkipFormatting)) return;
  if (backwards)
    RestoreSelBounds(walk.E, walk.S, walk.EO, walk.SO);
  else
    RestoreSelBounds(walk.S, walk.E, walk.SO, walk.EO);
  const int32_t endNo = backwards ? walk.S : walk.E, endOffs = backwards ? walk.SO : walk.EO;
  int32_t di = 0, dOffs = 0;
  Item2DrawItem(endNo, endOffs, di, dOffs, lmdpBetterBelow);
  if (di >= 0) {
    CaretDrawItemNo = di;
    OnChangeCaretLine(dOffs - 2);
  }
  setCurrent(newCurrent);
  ChangeCaret(false, true, true, true);
  DoAfterFormatAndCaretPositioning(true);
  Change();
  Invalidate();
}

}  // namespace lectara
