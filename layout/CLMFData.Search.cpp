// Text search in a formatted document: item by item on the items' raw text, as UTF-16 or as
// 8-bit text, optionally across the items of one line, descending into sub-documents.
#include "layout/CLMFData.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/LMItem.h"
#include "foundation/LMUni.h"
#include "platform/Win32.h"

namespace lectara {

namespace {

// Items with this style have no text of their own but are searched as a single tab character. The
// other items with a negative style are searched through the documents they hold.
constexpr int32_t TabStyleNo = -12;

bool IsUnicodeItem(const TCustomLMItemInfo* Item) {
  return Item->ItemOptions.Contains(TLMItemOption::lmioUnicode);
}

// What a search needs of its encoding: UTF-16 code units (wchar_t) or 8-bit characters.
template <class Ch>
struct TSearchEncoding;

template <>
struct TSearchEncoding<wchar_t> {
  using S = std::wstring;
  // The pattern's bytes are taken as UTF-16 as they stand, so the caller must pass s in the
  // encoding that its Unicode flag names.
  static S Pattern(const TLMRawByteString& s) { return RawBytesToUnicodeString(s); }
  static S FromItem(TCustomLMData& D, int32_t ItemNo, const TLMRawByteString& Raw) {
    if (IsUnicodeItem(D.GetItem(ItemNo))) return RawBytesToUnicodeString(Raw);
    return D.GetItemTextExW(ItemNo, Raw);
  }
  // The length in the item's own units of text given in the search's encoding.
  static int32_t ToItemUnits(TCustomLMData& D, int32_t ItemNo, const S& Text) {
    if (IsUnicodeItem(D.GetItem(ItemNo))) return static_cast<int32_t>(Text.size());
    // An item not stored as Unicode counts its offsets in bytes of its code page. One UTF-16 unit
    // may take two bytes there, so the length is measured on the converted text.
    return static_cast<int32_t>(
        RawUnicodeToAnsi(D.GetItemCodePage(ItemNo), UnicodeStringToRawBytes(Text)).size());
  }
  // Folding works in place and keeps the length, so a position found in folded text also holds in
  // the unfolded text.
  static void Fold(S& Text) {
    // Without the NT family UTF-16 text is compared as it is.
    if (WindowsIsNT && !Text.empty())
      ::CharUpperBuffW(Text.data(), static_cast<DWORD>(Text.size()));
  }
  static bool IsDelimiter(TCustomLMData& D, wchar_t Ch, TLMCodePage) { return D.IsDelimiterW(Ch); }
  static size_t Find(const S& Text, const S& Pattern, size_t From) {
    // Also ends the search when the caller has stepped past the last occurrence. The index
    // returned counts from the start of Text, not from From.
    if (From >= Text.size()) return S::npos;
    const wchar_t* p = FindWideSubstring(Text.data() + From, Pattern.data(),
                                         static_cast<int32_t>(Text.size() - From),
                                         static_cast<int32_t>(Pattern.size()));
    return p ? static_cast<size_t>(p - Text.data()) : S::npos;
  }
  // UTF-16 stops at a rejected occurrence that ends the text.
  static constexpr bool StopAtEnd = true;
};

template <>
struct TSearchEncoding<char> {
  using S = std::string;
  static S Pattern(const TLMRawByteString& s) { return s; }
  static S FromItem(TCustomLMData& D, int32_t ItemNo, const TLMRawByteString& Raw) {
    // A Unicode item comes out in the document's default code page, while an 8-bit item keeps its
    // bytes in its own. CodePageOf follows the same split when it picks the code page for
    // delimiters.
    if (IsUnicodeItem(D.GetItem(ItemNo))) return RawUnicodeToAnsi(D.GetDefaultCodePage(), Raw);
    return Raw;
  }
  static int32_t ToItemUnits(TCustomLMData& D, int32_t ItemNo, const S& Text) {
    if (!IsUnicodeItem(D.GetItem(ItemNo))) return static_cast<int32_t>(Text.size());
    // Takes the 8-bit text back to UTF-16 through the code page that FromItem used. Two bytes of a
    // double-byte character then count as the one unit they fill in the item.
    return static_cast<int32_t>(
        RawBytesToUnicodeString(AnsiToRawUnicode(D.GetDefaultCodePage(), Text)).size());
  }
  static void Fold(S& Text) {
    if (!Text.empty()) ::CharUpperBuffA(Text.data(), static_cast<DWORD>(Text.size()));
  }
  static bool IsDelimiter(TCustomLMData& D, char Ch, TLMCodePage CodePage) {
    return D.IsDelimiterA(Ch, CodePage);
  }
  static size_t Find(const S& Text, const S& Pattern, size_t From) {
    // std::string::find reports an empty pattern as found at From, which would be a match of no
    // length.
    if (Pattern.empty() || From >= Text.size()) return S::npos;
    return Text.find(Pattern, From);
  }
  static constexpr bool StopAtEnd = false;
};

// One search call over one document.
template <class Ch>
class TSearcher {
  using E = TSearchEncoding<Ch>;
  using S = typename E::S;

 public:
  TSearcher(TCustomLMFormattedData& AData, bool ADown, bool AMatchCase, bool AWholeWord,
            bool AMultiItem, const TLMRawByteString& s)
      : D(AData),
        Down(ADown),
        MatchCase(AMatchCase),
        WholeWord(AWholeWord),
        MultiItem(AMultiItem),
        Pattern(E::Pattern(s)) {
    // The pattern is folded once here and each item's text in ItemText. Both need the same
    // folding, or a search that ignores case would miss matches.
    if (!MatchCase) E::Fold(Pattern);
  }

  bool PatternEmpty() const { return Pattern.empty(); }
  bool PatternIsTab() const { return Pattern.size() == 1 && Pattern[0] == Ch('\t'); }

  // An item's characters in the search's encoding, folded.
  S ItemText(int32_t ItemNo, const TLMRawByteString& Raw) {
    S text = E::FromItem(D, ItemNo, Raw);
    if (!MatchCase) E::Fold(text);
    return text;
  }
  TLMCodePage CodePageOf(int32_t ItemNo) {
    TCustomLMItemInfo* item = D.GetItem(ItemNo);
    return IsUnicodeItem(item) || item->StyleNo < 0 ? D.GetDefaultCodePage()
                                                    : D.GetItemCodePage(ItemNo);
  }

  // The 1-based position of the match in Text, 0 for none.
  int32_t Match(const S& Text, TLMCodePage CodePage) {
    if (Down) return MatchForward(Text, CodePage);
    // The last occurrence: the forward match repeated on the rest after each match's start.
    int32_t result = 0, offset = 0;
    // Each round cuts the text through the first character of the match, so overlapping matches
    // count too. For "aa" in "aaa" the first round gives 1 and leaves "aa", the second gives 1 + 1
    // = 2 and leaves "a", which ends the loop with 2.
    S rest = Text;
    for (;;) {
      const int32_t p = MatchForward(rest, CodePage);
      if (p == 0) break;
      result = offset + p;
      offset += p;
      rest.erase(0, static_cast<size_t>(p));
    }
    return result;
  }

  // A match in a text of one item back in the item's own units (a 1-based offset from the
  // start of Text, and a length).
  void ToItem(int32_t ItemNo, const S& Text, int32_t& Pos, int32_t& Len) {
    Len = E::ToItemUnits(D, ItemNo, Pattern);
    // The characters before the match are converted and counted. With a match at 3 behind two
    // characters of two bytes each, an 8-bit item searched as UTF-16 gets 1 + 4 = 5.
    Pos = 1 + E::ToItemUnits(D, ItemNo, Text.substr(0, static_cast<size_t>(Pos - 1)));
  }

  int32_t PatternLength() const { return static_cast<int32_t>(Pattern.size()); }

  // ---- The run of one line's items (multi-item) ----
  struct TPart {
    int32_t ItemNo;
    S Text;
  };
  std::vector<TPart> Run;  // in document order
  // Offset in the run's first item at which its part begins: above 1 when a downward search starts
  // inside a text item, 0 for a tab.
  int32_t RunFirstOffs = 0;

  void Append(int32_t ItemNo, S Text, int32_t FirstOffs) {
    if (Run.empty()) RunFirstOffs = FirstOffs;
    Run.push_back({ItemNo, std::move(Text)});
  }
  // The new part becomes the first of the run, so its offset replaces the stored one, whereas
  // Append sets the offset just for an empty run.
  void Prepend(int32_t ItemNo, S Text, int32_t FirstOffs) {
    Run.insert(Run.begin(), {ItemNo, std::move(Text)});
    RunFirstOffs = FirstOffs;
  }

  // Searches the run; a match is selected. The run is emptied when nothing matches.
  bool SearchRun() {
    if (Run.empty()) return false;
    S text;
    for (const TPart& part : Run) text += part.Text;
    // The run may join items of several code pages, so delimiters are judged by the document's
    // default one.
    const int32_t P = Match(text, D.GetDefaultCodePage());
    if (P == 0) {
      Run.clear();
      return false;
    }
    const int32_t L = PatternLength();
    int32_t startItem = -1, startOffs = 0, endItem = -1, endOffs = 0;
    int32_t B = 1;
    for (size_t k = 0; k < Run.size(); ++k) {
      const auto len = static_cast<int32_t>(Run[k].Text.size());
      // Finds the parts holding the match's two ends; B is the 1-based position of part k in the
      // joined text. For "bc" in "ab" + "cde", P = 2 and L = 2: the start is offset 2 of part 0,
      // and the end is 4 - 3 + 1 = 2 in part 1.
      if (startItem < 0 && P < B + len) {
        startItem = static_cast<int32_t>(k);
        startOffs = P - B + 1;
      }
      // With <= here and < above, a match that ends where a part ends stays in that part, while
      // one that starts on such a border belongs to the next part.
      if (endItem < 0 && P + L <= B + len) {
        endItem = static_cast<int32_t>(k);
        endOffs = P + L - B + 1;
      }
      B += len;
    }
    if (startItem < 0 || endItem < 0) {
      Run.clear();
      return false;
    }
    // PartOffsetToItem reads Run, as do the item numbers below, so the run may be cleared only
    // after these lines.
    startOffs = PartOffsetToItem(static_cast<size_t>(startItem), startOffs);
    endOffs = PartOffsetToItem(static_cast<size_t>(endItem), endOffs);
    const int32_t si = Run[static_cast<size_t>(startItem)].ItemNo;
    const int32_t ei = Run[static_cast<size_t>(endItem)].ItemNo;
    Run.clear();
    Select(si, startOffs, ei, endOffs);
    return true;
  }

  // The selection is made in the document that Edit returns if it is a formatted one, else in D.
  // An upward search asks for an inverted selection.
  void Select(int32_t StartItemNo, int32_t StartOffs, int32_t EndItemNo, int32_t EndOffs) {
    auto* target = dynamic_cast<TCustomLMFormattedData*>(D.Edit());
    if (!target) target = &D;
    target->SrchSelectIt(StartItemNo, StartOffs, EndItemNo, EndOffs, !Down);
  }

 private:
  bool IsDelim(Ch C, TLMCodePage CodePage) { return E::IsDelimiter(D, C, CodePage); }

  // Returns the 1-based position of the first accepted occurrence, or 0. For whole words the ends
  // of Text count as delimiters: "cat" in "concat cat" is rejected at index 3, the search goes on
  // from 6, and index 7 gives 8, provided the space is a delimiter.
  int32_t MatchForward(const S& Text, TLMCodePage CodePage) {
    const size_t n = Pattern.size();
    size_t from = 0;
    for (;;) {
      const size_t idx = E::Find(Text, Pattern, from);
      if (idx == S::npos) return 0;
      if (!WholeWord) return static_cast<int32_t>(idx) + 1;
      const bool before = idx == 0 || IsDelim(Text[idx - 1], CodePage);
      const bool after = idx + n >= Text.size() || IsDelim(Text[idx + n], CodePage);
      if (before && after) return static_cast<int32_t>(idx) + 1;
      if (idx + n >= Text.size() && E::StopAtEnd) return 0;
      // Steps over the whole rejected occurrence. The pattern must not be empty, or the loop would
      // stay in place; TDocumentSearch::Run turns such a pattern away beforehand.
      from = idx + n;
    }
  }

  // A 1-based offset inside a part of the run as an offset of its item.
  int32_t PartOffsetToItem(size_t k, int32_t Offs) {
    const TPart& part = Run[k];
    int32_t result = Offs;
    if (D.GetItem(part.ItemNo)->StyleNo >= 0)
      result =
          1 + E::ToItemUnits(D, part.ItemNo, part.Text.substr(0, static_cast<size_t>(Offs - 1)));
    // The first part adds the offset at which it begins: from 5, offset 2 becomes 6. A tab has
    // offsets 0 and 1 instead of 1 and 2; as first part it gets this from RunFirstOffs = 0,
    // elsewhere from the subtraction below.
    if (k == 0)
      result += RunFirstOffs - 1;
    else if (D.GetItem(part.ItemNo)->StyleNo < 0)
      result -= 1;
    return result;
  }

  TCustomLMFormattedData& D;
  bool Down, MatchCase, WholeWord, MultiItem;
  S Pattern;
};

// The search of one document (algorithm of SearchTextR from the start item on).
template <class Ch>
class TDocumentSearch {
 public:
  TDocumentSearch(TCustomLMFormattedData& AData, bool ADown, bool AMatchCase, bool AWholeWord,
                  bool AFromStart, bool AUnicode, bool AMultiItem, bool ASmartStart,
                  const TLMRawByteString& As)
      : D(AData),
        Down(ADown),
        MatchCase(AMatchCase),
        WholeWord(AWholeWord),
        FromStart(AFromStart),
        Unicode(AUnicode),
        MultiItem(AMultiItem),
        SmartStart(ASmartStart),
        s(As),
        Srch(AData, ADown, AMatchCase, AWholeWord, AMultiItem, As) {}

  // Searches the documents inside the chosen item first, then the rest of the start item, then the
  // items beyond it in the search direction. Returns true as soon as a match is selected. A
  // document without draw items gives no match.
  bool Run() {
    if (Srch.PatternEmpty() || D.GetItemCount() == 0 || !D.DrawItems || D.DrawItems->Count() == 0)
      return false;
    TCustomLMItemInfo* chosen = nullptr;
    if (!FromStart) {
      chosen = D.GetChosenItem();
      if (!chosen) chosen = D.Interaction().FPartialSelectedItem;
      if (chosen) {
        std::unique_ptr<TLMStoreSubLMData> store;
        TPersistent* sub = chosen->GetSubLMData(store, Down ? lmdChosenDown : lmdChosenUp);
        if (sub && SearchSubDocuments(chosen, sub, store)) return true;
      }
    }
    int32_t strt = -1, offs = 0;
    D.SrchStart(Down, FromStart, SmartStart, strt, offs);
    const int32_t count = D.GetItemCount();
    if (strt < 0 || strt >= count) return false;
    int32_t i = strt;
    TCustomLMItemInfo* start = D.GetItem(strt);
    // The documents in the chosen item have just been searched without a match, so the search goes
    // on with its neighbour. A start item that is hidden or not text is left to the loops, which
    // begin at it.
    if (chosen && start == chosen) {
      i = Down ? strt + 1 : strt - 1;
      if (i < 0 || i >= count) return false;
    } else if (start->StyleNo >= 0 && !D.IsItemHiddenInView(strt)) {
      const TLMRawByteString& raw = start->ItemText;
      const TLMItemOptions options = start->ItemOptions;
      // Downward the part runs from offs to the item's end, upward from its beginning to just
      // before offs. With length 10 and offs 4 these are characters 4 to 10 and 1 to 3.
      const int32_t length = RawTextLength(raw, options);
      const int32_t firstOffs = Down ? std::max(offs, 1) : 1;
      TLMRawByteString part =
          Down ? RawTextCopy(raw, firstOffs, std::max(length - firstOffs + 1, 0), options)
               : RawTextCopy(raw, 1, std::clamp(offs - 1, 0, length), options);
      auto text = Srch.ItemText(strt, part);
      if (MultiItem) {
        // Only opens the run: the match may reach into later or earlier items of the line, so the
        // loops search it once the line is complete.
        Srch.Append(strt, std::move(text), firstOffs);
      } else if (int32_t pos = Srch.Match(text, Srch.CodePageOf(strt)); pos > 0) {
        int32_t len = 0;
        Srch.ToItem(strt, text, pos, len);
        // pos counts from the start of the part, so the part's own offset is added: with firstOffs
        // 5, pos 3 and len 2 the selection goes from 7 to 9.
        Srch.Select(strt, firstOffs + pos - 1, strt, firstOffs + pos + len - 1);
        return true;
      }
      i = Down ? strt + 1 : strt - 1;
    }
    return Down ? LoopDown(i) : LoopUp(i, strt);
  }

 private:
  bool LoopDown(int32_t i) {
    const int32_t count = D.GetItemCount();
    for (; i < count; ++i) {
      if (D.IsItemHiddenInView(i)) continue;
      // An item that starts a line closes the run of the line before, so the run is searched
      // before VisitItem adds the item. The last line has no such follower and is searched after
      // the loop.
      if (MultiItem && D.IsFromNewLineNonHidden(i) && Srch.SearchRun()) return true;
      if (VisitItem(i)) return true;
    }
    return MultiItem && Srch.SearchRun();
  }

  bool LoopUp(int32_t i, int32_t strt) {
    // The start item is already in the run and is not visited by the loop. If it begins its line,
    // the run is complete and must be searched before items of the line above are prepended.
    if (MultiItem && !Srch.Run.empty() && D.IsFromNewLineNonHidden(strt) && Srch.SearchRun())
      return true;
    for (; i >= 0; --i) {
      if (D.IsItemHiddenInView(i)) continue;
      if (VisitItem(i)) return true;
      // Going up, a line is complete once its first item has been prepended, so the check comes
      // after the visit, the reverse of LoopDown.
      if (MultiItem && (i == 0 || D.IsFromNewLineNonHidden(i)) && Srch.SearchRun()) return true;
    }
    return false;
  }

  // One item of the loops: True when a match was selected.
  bool VisitItem(int32_t i) {
    TCustomLMItemInfo* item = D.GetItem(i);
    if (item->StyleNo >= 0) {
      auto text = Srch.ItemText(i, item->ItemText);
      if (MultiItem) {
        Down ? Srch.Append(i, std::move(text), 1) : Srch.Prepend(i, std::move(text), 1);
        return false;
      }
      int32_t pos = Srch.Match(text, Srch.CodePageOf(i));
      if (pos == 0) return false;
      int32_t len = 0;
      Srch.ToItem(i, text, pos, len);
      Srch.Select(i, pos, i, pos + len);
      return true;
    }
    if (item->StyleNo == TabStyleNo) {
      if (MultiItem) {
        typename TSearchEncoding<Ch>::S tab(1, Ch('\t'));
        Down ? Srch.Append(i, tab, 0) : Srch.Prepend(i, tab, 0);
        return false;
      }
      if (!Srch.PatternIsTab()) return false;
      Srch.Select(i, 0, i, 1);
      return true;
    }
    // An item that is neither text nor tab breaks the run, so no match spans it. The text gathered
    // so far is nearer to the start of the search and is searched before the item's own documents.
    if (MultiItem && Srch.SearchRun()) return true;
    std::unique_ptr<TLMStoreSubLMData> store;
    TPersistent* sub = item->GetSubLMData(store, Down ? lmdFirst : lmdLast);
    return sub && SearchSubDocuments(item, sub, store);
  }

  // Goes through the item's documents in the search direction, with Store keeping the place
  // between calls. SearchTextR recurses, so deeper nesting is covered; as the calls return after a
  // match, each level chooses the sub-document it was found in.
  bool SearchSubDocuments(TCustomLMItemInfo* Item, TPersistent* Sub,
                          std::unique_ptr<TLMStoreSubLMData>& Store) {
    // A bound keeps an item that hands out documents forever from hanging the search.
    for (int guard = 0; Sub && guard < 1000000; ++guard) {
      if (auto* data = dynamic_cast<TCustomLMFormattedData*>(Sub)) {
        if (data->SearchTextR(Down, MatchCase, WholeWord, FromStart, Unicode, MultiItem, SmartStart,
                              s)) {
          Item->ChooseSubLMData(Store.get());
          return true;
        }
      }
      Sub = Item->GetSubLMData(Store, Down ? lmdNext : lmdPrev);
    }
    return false;
  }

  TCustomLMFormattedData& D;
  bool Down, MatchCase, WholeWord, FromStart, Unicode, MultiItem, SmartStart;
  const TLMRawByteString& s;
  TSearcher<Ch> Srch;
};

}  // namespace

// Unicode tells how s is encoded and in which encoding texts are compared, not how items are
// stored: items of the other kind are converted. Nested documents are searched through this same
// method.
bool TCustomLMFormattedData::SearchTextR(bool Down, bool MatchCase, bool WholeWord, bool FromStart,
                                         bool Unicode, bool MultiItem, bool SmartStart,
                                         const TLMRawByteString& s) {
  if (Unicode)
    return TDocumentSearch<wchar_t>(*this, Down, MatchCase, WholeWord, FromStart, Unicode,
                                    MultiItem, SmartStart, s)
        .Run();
  return TDocumentSearch<char>(*this, Down, MatchCase, WholeWord, FromStart, Unicode, MultiItem,
                               SmartStart, s)
      .Run();
}

void TCustomLMFormattedData::SrchStart(bool Down, bool FromStart, bool SmartStart, int32_t& strt,
                                       int32_t& offs) {
  const int32_t count = GetItemCount();
  // Returns without the fallback at the end, so strt may still be out of range here; the caller
  // checks it. Upward, offs is one past the end offset because the characters taken are those
  // before offs.
  if (FromStart) {
    strt = Down ? GetFirstNonHiddenItem() : GetLastNonHiddenItem();
    if (strt >= 0 && strt < count)
      offs = Down ? GetOffsBeforeItem(strt) : GetOffsAfterItem(strt) + 1;
    return;
  }
  if (SelectionExists(true, false)) {
    int32_t S = -1, SO = 0, E = -1, EO = 0;
    // Without SmartStart both directions go on from the end bound E.
    if (!SmartStart) {
      GetSelectionBoundsEx(S, SO, E, EO, false);
      strt = E;
      offs = EO;
    } else {
      GetSelectionBoundsEx(S, SO, E, EO, true);
      // Moves one character into the selection, so the same match is not found again but one
      // overlapping it can be. Downward, SO = 3 gives offs 4; upward, EO = 6 gives 5, which takes
      // characters 1 to 4. A bound at the item's edge moves to the neighbouring item first.
      if (Down) {
        strt = S;
        offs = SO + 1;
        if (S >= 0 && S < count && SO >= GetOffsAfterItem(S) && S + 1 < count) {
          strt = S + 1;
          offs = GetOffsBeforeItem(S + 1) + 1;
        }
      } else {
        strt = E;
        offs = EO - 1;
        if (E >= 0 && E < count && EO <= GetOffsBeforeItem(E) && E > 0) {
          strt = E - 1;
          offs = GetOffsAfterItem(E - 1) - 1;
        }
      }
    }
  } else {
    strt = Down ? GetFirstItemVisible() : GetLastItemVisible();
    if (strt >= 0 && strt < count)
      offs = Down ? GetOffsBeforeItem(strt) : GetOffsAfterItem(strt) + 1;
  }
  // With no item to start from, both directions fall back to item 0. In an empty document offs
  // stays as the caller set it.
  if (strt < 0) {
    strt = 0;
    if (count > 0) offs = Down ? GetOffsBeforeItem(0) : GetOffsAfterItem(0) + 1;
  }
}

void TCustomLMFormattedData::SrchSelectIt(int32_t StartItemNo, int32_t StartOffs, int32_t EndItemNo,
                                          int32_t EndOffs, bool Invert) {
  LiveSpellingCheckCurrentItem();
  DeselectPartiallySelectedItem(nullptr);
  // RestoreSelBounds takes both item numbers first and then both offsets. Inverting swaps each
  // pair, so the selection starts at the match's end.
  if (Invert)
    RestoreSelBounds(EndItemNo, StartItemNo, EndOffs, StartOffs);
  else
    RestoreSelBounds(StartItemNo, EndItemNo, StartOffs, EndOffs);
  // FSelStartNo indexes draw items, not items, and is checked before use. The rectangle shown is
  // that of the draw item where the selection starts.
  if (FSelStartNo >= 0 && FSelStartNo < DrawItems->Count()) {
    const TLMDrawLineInfo* d = DrawItems->Get(FSelStartNo);
    ShowRectangle(d->Left, d->Top, d->Width, d->Height);
  }
  DoOnSelection(true);
  DoSelect();
  Invalidate();
}

}  // namespace lectara
