// Linear character positions over a document tree.
#include "layout/LMLinear.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "document/LMItem.h"
#include "foundation/LMUni.h"
#include "layout/CLMFData.h"

namespace lectara {

// Translates between positions in a tree of documents (document, item, offset) and one running
// character count, and reads text or moves a selection by such counts. The walks recurse through
// ItemSubDocuments and have to agree on what an item, a line break and a sub-document count, so a
// change to LinearItemLength must be matched in LinearToPosition and TLinearRangeReader.
// PositionToLinear counts the first line break of the root while LinearToPosition and the reader
// do not; GetLinearSelection subtracts one break to bridge the two. They share
// LinearLineBreakLength, so a position computed under one value is off under another.
int32_t LinearLineBreakLength = 1;
wchar_t LinearNonTextChar = L' ';

namespace {

constexpr int32_t TabStyleNo = -12;

// The text is as long as the count for the values 1 and 2 only.
std::wstring LineBreakText() { return LinearLineBreakLength == 1 ? L"\r" : L"\r\n"; }

}  // namespace

std::vector<TCustomLMData*> ItemSubDocuments(TCustomLMItemInfo* Item) {
  std::vector<TCustomLMData*> docs;
  if (!Item) return docs;
  std::unique_ptr<TLMStoreSubLMData> store;
  TPersistent* doc = Item->GetSubLMData(store, lmdFirst);
  // A bound keeps a faulty item that hands out the same document forever from hanging us.
  while (doc && docs.size() < 1000000) {
    // PositionToLinear compares these pointers with its target, so what matters is the document
    // GetLMData returns, not the object the item handed out.
    if (auto* data = dynamic_cast<TCustomLMData*>(doc)) docs.push_back(data->GetLMData());
    doc = Item->GetSubLMData(store, lmdNext);
  }
  return docs;
}

int32_t ItemOffsetToLinear(TCustomLMData* LMData, int32_t ItemNo, int32_t Count) {
  TCustomLMItemInfo* item = LMData->GetItem(ItemNo);
  if (item->StyleNo < 0 || item->ItemOptions.Contains(TLMItemOption::lmioUnicode)) return Count;
  const TLMRawByteString& raw = item->ItemText;
  if (Count <= 0) return Count;
  const auto bytes = static_cast<size_t>(std::min<int64_t>(Count, int64_t(raw.size())));
  // Decodes just the bytes before the offset and counts the UTF-16 units: in a double-byte code
  // page, 3 bytes holding a two-byte and a one-byte character give 2.
  return static_cast<int32_t>(LMData->GetItemTextExW(ItemNo, raw.substr(0, bytes)).size());
}

int32_t LinearToItemOffset(TCustomLMData* LMData, int32_t ItemNo, int32_t Count) {
  TCustomLMItemInfo* item = LMData->GetItem(ItemNo);
  if (item->StyleNo < 0 || item->ItemOptions.Contains(TLMItemOption::lmioUnicode)) return Count;
  if (Count <= 0) return Count;
  const TLMUnicodeString w = LMData->GetItemTextW(ItemNo);
  const auto chars = static_cast<size_t>(std::min<int64_t>(Count, int64_t(w.size())));
  // The reverse way: the leading UTF-16 units are encoded in the item's code page and the bytes
  // counted, so a double-byte and a single-byte character give 3.
  const TLMAnsiString ansi = RawUnicodeToAnsi(LMData->GetItemCodePage(ItemNo),
                                              UnicodeStringToRawBytes(w.substr(0, chars)));
  return static_cast<int32_t>(ansi.size());
}

int32_t LinearItemLength(TCustomLMData* LMData, int32_t ItemNo) {
  TCustomLMItemInfo* item = LMData->GetItem(ItemNo);
  int32_t length = LMData->IsFromNewLine(ItemNo) ? LinearLineBreakLength : 0;
  if (item->StyleNo >= 0) return length + static_cast<int32_t>(LMData->GetItemTextW(ItemNo).size());
  const std::vector<TCustomLMData*> subs = ItemSubDocuments(item);
  if (subs.empty()) return length + 1;
  // Each sub-document brings its own first line break. With breaks of 1, an item on a new line
  // holding "ab" and "c" counts 1 + (1 + 2) + (1 + 1) + 1 = 7.
  for (TCustomLMData* sub : subs) length += LinearDocumentLength(sub);
  return length + LinearLineBreakLength;
}

int32_t LinearDocumentLength(TCustomLMData* LMData) {
  int32_t length = 0;
  for (int32_t i = 0; i < LMData->GetItemCount(); ++i) length += LinearItemLength(LMData, i);
  return length;
}

bool PositionToLinear(TCustomLMData* Walked, TCustomLMData* Target, int32_t ItemNo, int32_t Offs,
                      int32_t& Linear) {
  Linear = 0;
  if (Walked == Target) {
    if (ItemNo < 0 || ItemNo >= Walked->GetItemCount()) return false;
    for (int32_t i = 0; i < ItemNo; ++i) Linear += LinearItemLength(Walked, i);
    const bool newLine = Walked->IsFromNewLine(ItemNo);
    if (Walked->GetItem(ItemNo)->StyleNo >= 0) {
      if (newLine) Linear += LinearLineBreakLength;
      // Text offsets start at 1, so Offs - 1 units lie before the position: offset 3 in "abc" adds
      // 2.
      Linear += ItemOffsetToLinear(Walked, ItemNo, Offs - 1);
    } else if (Offs > 0) {
      // The item's length already includes the line break before it, so newLine must not be added
      // again.
      Linear += LinearItemLength(Walked, ItemNo);
    } else if (newLine) {
      Linear += LinearLineBreakLength;
    }
    return true;
  }
  for (int32_t i = 0; i < Walked->GetItemCount(); ++i) {
    const std::vector<TCustomLMData*> subs = ItemSubDocuments(Walked->GetItem(i));
    if (subs.empty()) {
      Linear += LinearItemLength(Walked, i);
      continue;
    }
    if (Walked->IsFromNewLine(i)) Linear += LinearLineBreakLength;
    for (TCustomLMData* sub : subs) {
      int32_t counted = 0;
      const bool found = PositionToLinear(sub, Target, ItemNo, Offs, counted);
      // Added in both cases: a sub-document without the target leaves its whole length in counted,
      // the one with it just the part before the position.
      Linear += counted;
      if (found) return true;
    }
    Linear += LinearLineBreakLength;
  }
  return false;
}

bool LinearToPosition(TCustomLMData* Walked, int32_t& Linear, TCustomLMData*& LMData,
                      int32_t& ItemNo, int32_t& Offs) {
  for (int32_t i = 0; i < Walked->GetItemCount(); ++i) {
    const std::vector<TCustomLMData*> subs = ItemSubDocuments(Walked->GetItem(i));
    if (!subs.empty()) {
      if (i > 0 && Walked->IsFromNewLine(i)) {
        Linear -= LinearLineBreakLength;
        if (Linear == 0) {
          LMData = Walked, ItemNo = i, Offs = 0;
          return true;
        }
      }
      for (TCustomLMData* sub : subs) {
        // The recursive call leaves out the first line break of sub, so it is taken off here.
        Linear -= LinearLineBreakLength;
        if (LinearToPosition(sub, Linear, LMData, ItemNo, Offs)) return true;
      }
      Linear -= LinearLineBreakLength;
      if (Linear == 0) {
        LMData = Walked, ItemNo = i, Offs = 1;
        return true;
      }
      continue;
    }
    int32_t C = LinearItemLength(Walked, i);
    if (i == 0) C -= LinearLineBreakLength;
    // On a tie the earlier item wins. For "abc" and "de" on two lines, 3 gives offset 4 in "abc";
    // 4 leaves 1 for the second item, its break uses that up, and the result is offset 1 in "de".
    if (C >= Linear) {
      if (i > 0 && Walked->IsFromNewLine(i)) Linear -= LinearLineBreakLength;
      LMData = Walked;
      ItemNo = i;
      Offs = Walked->GetItem(i)->StyleNo >= 0 ? LinearToItemOffset(Walked, i, Linear) + 1 : Linear;
      // Linear is negative here when the position lies before the start or inside a two-character
      // break; the clamp then gives the item's first offset.
      Offs = std::clamp(Offs, Walked->GetOffsBeforeItem(i), Walked->GetOffsAfterItem(i));
      return true;
    }
    Linear -= C;
  }
  return false;
}

namespace {

// Walks a document appending the characters of a range. P counts down the characters before
// the range, then those still to take.
class TLinearRangeReader {
 public:
  TLinearRangeReader(int32_t start, int32_t length) : P(start), Length(length) {}

  // False when the range is complete.
  bool Walk(TCustomLMData* doc) {
    for (int32_t i = 0; i < doc->GetItemCount(); ++i) {
      const bool newLine = i > 0 && doc->IsFromNewLine(i);
      TCustomLMItemInfo* item = doc->GetItem(i);
      const std::vector<TCustomLMData*> subs = ItemSubDocuments(item);
      if (!subs.empty()) {
        if (newLine) LineBreak();
        if (!Checkpoint()) return false;
        for (TCustomLMData* sub : subs) {
          // Stands for the sub-document's first line break, which the nested Walk skips at its
          // item 0.
          LineBreak();
          if (!Walk(sub)) return false;
        }
        LineBreak();
        if (!Checkpoint()) return false;
        continue;
      }
      // Tested before the break is added, so a range that ends here leaves the break out and one
      // that starts here takes it in.
      if (!Checkpoint()) return false;
      if (newLine) {
        LineBreak();
        if (!Checkpoint()) return false;
      }
      if (item->StyleNo < 0) {
        --P;
        if (Started) Result += item->StyleNo == TabStyleNo ? L'\t' : LinearNonTextChar;
        if (!Checkpoint()) return false;
        continue;
      }
      const TLMUnicodeString T = doc->GetItemTextW(i);
      const auto A = static_cast<int32_t>(T.size());
      if (A < P) {
        if (Started) Result += T;
        P -= A;
        continue;
      }
      if (Started) Result.append(T, 0, static_cast<size_t>(std::max(P, 0)));
      // B is how much of the item is used up. For "abcdef" with start 2 and length 3, B is 2,
      // Checkpoint then sets P to 3, and of the 4 characters left "cde" is taken.
      const int32_t B = std::max(P, 0);
      P = 0;
      if (!Checkpoint()) return false;
      // The range began inside this item: its rest, as far as the range goes.
      if (A - B < P) {
        Result.append(T, static_cast<size_t>(B));
        P -= A - B;
      } else {
        Result.append(T, static_cast<size_t>(B), static_cast<size_t>(P));
        P = 0;
        if (!Checkpoint()) return false;
      }
    }
    return true;
  }

  std::wstring Result;

 private:
  // Called wherever P may have run out. The first time, it switches from skipping to taking and
  // reloads P with the length, or with INT32_MAX for a negative one; the second time, the range is
  // complete.
  bool Checkpoint() {
    if (P >= 1) return true;
    if (!Started) {
      Started = true;
      P = Length < 1 ? INT32_MAX : Length;
      return true;
    }
    return false;
  }
  void LineBreak() {
    if (Started) Result += LineBreakText();
    P -= LinearLineBreakLength;
  }

  int32_t P;
  int32_t Length;
  bool Started = false;
};

}  // namespace

std::wstring GetLinearTextRange(TCustomLMData* Root, int32_t RangeStart, int32_t RangeLength) {
  if (RangeLength == 0 || !Root) return {};
  TLinearRangeReader reader(RangeStart, RangeLength);
  // The result of Walk is not needed: if the document ends first, Result holds what was there.
  reader.Walk(Root);
  return reader.Result;
}

void GetLinearSelection(TCustomLMFormattedData* Root, int32_t& SelStart, int32_t& SelLength) {
  SelStart = 0;
  SelLength = 0;
  if (!Root) return;
  TCustomLMData* D = Root;
  // A bound keeps a document that names itself (or a cycle) from hanging us.
  for (int depth = 0; depth < 1000; ++depth) {
    TCustomLMData* chosen = D->GetChosenLMData();
    if (!chosen || chosen == D) break;
    D = chosen;
  }
  auto* F = dynamic_cast<TCustomLMFormattedData*>(D);
  if (!F) return;
  int32_t S = -1, SO = 0, E = -1, EO = 0;
  F->GetSelectionBoundsEx(S, SO, E, EO, false);
  if (S < 0 || E < 0) return;
  int32_t startLinear = 0, endLinear = 0;
  PositionToLinear(Root, F, S, SO, startLinear);
  PositionToLinear(Root, F, E, EO, endLinear);
  // Makes the document's start 0, as LinearToPosition expects. Selecting "bc" in "abc" gives 2 and
  // 4, hence start 1 and length 2.
  SelStart = startLinear - LinearLineBreakLength;
  SelLength = (endLinear - LinearLineBreakLength) - SelStart;
}

void SetLinearSelection(TCustomLMFormattedData* Root, int32_t SelStart, int32_t SelLength) {
  if (!Root) return;
  int32_t n1 = SelStart;
  // Summed in 64 bits, so a huge length saturates instead of overflowing.
  int32_t n2 = static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{SelStart} + SelLength, INT32_MIN, INT32_MAX));
  TCustomLMData *d1 = nullptr, *d2 = nullptr;
  int32_t i1 = -1, o1 = 0, i2 = -1, o2 = 0;
  // Each end needs its own counter, walked from Root, because LinearToPosition uses it up.
  if (!LinearToPosition(Root, n1, d1, i1, o1) || !LinearToPosition(Root, n2, d2, i2, o2) ||
      d1 != d2)
    return;
  auto* target = dynamic_cast<TCustomLMFormattedData*>(d1->Edit());
  if (!target) target = dynamic_cast<TCustomLMFormattedData*>(d1);
  if (!target) return;
  // The ends are passed unsorted, so a negative SelLength puts the second one before the first.
  target->SetSelectionBounds(i1, o1, i2, o2);
  target->Invalidate();
}

}  // namespace lectara
