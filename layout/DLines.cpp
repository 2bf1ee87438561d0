// Draw items, the draw-item list with lazy deletion and its stream, and floating boxes.
#include "layout/DLines.h"

#include <algorithm>
#include <array>
#include <vector>

#include "foundation/LMListSlots.h"
#include "platform/SysUtils.h"

namespace lectara {

// Keeps the fragments of a laid-out document, stores them as a binary stream, and fits lines
// between floating boxes. A draw item's record is built from the base kind outwards, and loading
// follows the same order. TLMDrawLines owns its draw items: MarkForDelete frees a range but keeps
// its slots, Insert and Delete move the edge of that gap, and DeleteMarked closes it. Code that
// reads draw items must not reach an open slot, as it holds null. TLMFloatingDrawItems only
// borrows pointers from such a list, and AdjustLineSize narrows or lowers a line until it clears
// those boxes.
void WriteFormattingInt(TStream& Stream, int32_t Value) { Stream.WriteBuffer(&Value, 4); }

int32_t ReadFormattingInt(TStream& Stream) {
  int32_t v = 0;
  Stream.ReadBuffer(&v, 4);
  return v;
}

namespace {

// The one field a line-height kind adds after its parent's record, then its padding.
void WriteAddedField(TStream& Stream, int32_t Value, int32_t ParentSize, int32_t Size) {
  // The field sits right after the parent's record, so padding starts at ParentSize + 4. With the
  // 64-bit sizes 48 and 56 the field takes bytes 48..51 and padding 52..55; with the 32-bit sizes
  // 48 and 52 there is none.
  WriteFormattingInt(Stream, Value);
  WriteDrawRecordPadding(Stream, ParentSize + 4, Size);
}
int32_t ReadAddedField(TStream& Stream, int32_t ParentSize, int32_t Size) {
  const int32_t v = ReadFormattingInt(Stream);
  ReadDrawRecordPadding(Stream, ParentSize + 4, Size);
  return v;
}

// The kind codes of the formatting stream, by code.
constexpr std::array<TLMDrawLineInfoClass, 5> KindClasses = {
    [] { return new TLMDrawLineInfo; },       &TLMJustifyDrawLineInfo::Create,
    &TLMSimpleLineHeightDrawLineInfo::Create, &TLMComplexLineHeightDrawLineInfo::Create,
    &TLMFloatingDrawLineInfo::Create,
};

// Characters First .. First + Count - 1 (1-based) of raw item text, only the part that lies
// inside the text.
TLMRawByteString CopyInsideText(const TLMRawByteString& Text, bool Unicode, int64_t First,
                                int64_t Count) {
  // Positions count characters while the text is held in bytes, so a Unicode item needs two bytes
  // for each position.
  const int64_t unit = Unicode ? 2 : 1;
  const int64_t chars = static_cast<int64_t>(Text.size()) / unit;
  const int64_t from = std::max<int64_t>(First, 1);
  // Clips both ends in 64 bits. Ten bytes of Unicode text hold 5 characters: First 4 with Count 5
  // gives 4..5, copied as 4 bytes from byte 6. Positions before the text use up Count: First 0
  // with Count 3 gives 1..2.
  const int64_t to = std::min<int64_t>(First + Count - 1, chars);
  if (to < from) return {};
  return Text.substr(static_cast<size_t>((from - 1) * unit),
                     static_cast<size_t>((to - from + 1) * unit));
}

TLMFloatingDrawLineInfo* AsFloating(TLMDrawLineInfo* Item) {
  return dynamic_cast<TLMFloatingDrawLineInfo*>(Item);
}

}  // namespace

// ---- Kinds ----

void TLMJustifyDrawLineInfo::WriteRecord(TStream& Stream) const {
  TLMDrawLineInfo::WriteRecord(Stream);
  // The order of these four fields is part of the stream format and must match LoadFromStream
  // below.
  for (int32_t v : {FTextWidth, FSpaceCount, FLeftNoExpandIndex, FRightNoExpandIndex})
    WriteFormattingInt(Stream, v);
}

void TLMJustifyDrawLineInfo::LoadFromStream(TStream& Stream) {
  TLMDrawLineInfo::LoadFromStream(Stream);
  for (int32_t* v : {&FTextWidth, &FSpaceCount, &FLeftNoExpandIndex, &FRightNoExpandIndex})
    *v = ReadFormattingInt(Stream);
}

void TLMSimpleLineHeightDrawLineInfo::WriteRecord(TStream& Stream) const {
  TLMJustifyDrawLineInfo::WriteRecord(Stream);
  WriteAddedField(Stream, FExtraSpaceBelow, LMDrawRecordSize1, LMDrawRecordSize2);
}

void TLMSimpleLineHeightDrawLineInfo::LoadFromStream(TStream& Stream) {
  TLMJustifyDrawLineInfo::LoadFromStream(Stream);
  // Must name the same two sizes as WriteRecord, or the padding skipped differs from the padding
  // written and every later read is shifted.
  FExtraSpaceBelow = ReadAddedField(Stream, LMDrawRecordSize1, LMDrawRecordSize2);
}

void TLMComplexLineHeightDrawLineInfo::WriteRecord(TStream& Stream) const {
  TLMSimpleLineHeightDrawLineInfo::WriteRecord(Stream);
  WriteAddedField(Stream, FExtraSpaceAbove, LMDrawRecordSize2, LMDrawRecordSize3);
}

void TLMComplexLineHeightDrawLineInfo::LoadFromStream(TStream& Stream) {
  TLMSimpleLineHeightDrawLineInfo::LoadFromStream(Stream);
  FExtraSpaceAbove = ReadAddedField(Stream, LMDrawRecordSize2, LMDrawRecordSize3);
}

void TLMFloatingDrawLineInfo::WriteRecord(TStream& Stream) const {
  TLMComplexLineHeightDrawLineInfo::WriteRecord(Stream);
  for (int32_t v : {FloatLeft, FloatTop, FloatWidth, FloatHeight}) WriteFormattingInt(Stream, v);
  const uint8_t type = FloatType;
  Stream.WriteBuffer(&type, 1);
  // 17 bytes are four 4-byte integers plus the one-byte side. On 64-bit the fields end at 64 + 17
  // = 81 and are padded to 88; on 32-bit they end at 73 and are padded to 76.
  WriteDrawRecordPadding(Stream, LMDrawRecordSize3 + 17, LMDrawRecordSize4);
}

void TLMFloatingDrawLineInfo::LoadFromStream(TStream& Stream) {
  TLMComplexLineHeightDrawLineInfo::LoadFromStream(Stream);
  for (int32_t* v : {&FloatLeft, &FloatTop, &FloatWidth, &FloatHeight})
    *v = ReadFormattingInt(Stream);
  uint8_t type = 0;
  Stream.ReadBuffer(&type, 1);
  // Anything but "right" floats left, as a box of an unknown side is painted.
  FloatType = type == lmdifRight ? lmdifRight : lmdifLeft;
  ReadDrawRecordPadding(Stream, LMDrawRecordSize3 + 17, LMDrawRecordSize4);
}

TLMDrawLineInfo* CreateDrawLineInfoEx(TLMDrawLineInfoClass AClass, int32_t ALeft, int32_t ATop,
                                      int32_t AWidth, int32_t AHeight, int32_t AItemNo,
                                      bool AFromNewLine) {
  // AClass is called unchecked, so a null result of DrawLineInfoClassOfKind must be caught before
  // it gets here. The new draw item belongs to the caller.
  TLMDrawLineInfo* item = AClass();
  item->SetData(ALeft, ATop, AItemNo, AFromNewLine);
  item->SetSize(AWidth, AHeight);
  return item;
}

TLMDrawLineInfoClass DrawLineInfoClassOfKind(int32_t KindCode) {
  if (KindCode < 0 || KindCode >= static_cast<int32_t>(KindClasses.size())) return nullptr;
  // The code is the index into KindClasses, so the table's order has to agree with the GetKindCode
  // values; reordering it would make existing streams load as the wrong kinds.
  return KindClasses[static_cast<size_t>(KindCode)];
}

// ---- TLMDrawLines ----

TLMDrawLines::~TLMDrawLines() { TLMDrawLines::Clear(); }

void TLMDrawLines::Clear() {
  // Slots of a marked range hold null, which delete accepts.
  for (int i = 0; i < Count(); ++i) delete Get(i);
  TList::Clear();
  // The marks are positions in the old list and would misdirect the next Insert if they outlived
  // it.
  FStartDeletedIndex = -1;
  FDeletedCount = 0;
}

void TLMDrawLines::MarkForDelete(int Index1, int Index2) {
  // Both ends are checked before anything is freed.
  CheckIndex(Index1);
  CheckIndex(Index2);
  for (int i = Index1; i <= Index2; ++i) {
    delete Get(i);
    Put(i, nullptr);
  }
  // Only one range is remembered, so an earlier one has to be closed with DeleteMarked first.
  // Marking 5..7 gives start 5 and count 3.
  FStartDeletedIndex = Index1;
  FDeletedCount = Index2 - Index1 + 1;
}

void TLMDrawLines::Insert(int Index, TLMDrawLineInfo* Item) {
  if (FDeletedCount <= 0) {
    // A count of 0 has two meanings: with a start of -1 nothing is marked, while a start of 0 or
    // more means a range was refilled to its end. After marking 5..7 and inserting at 5, 6 and 7,
    // the start is 8, and an insertion at 8 opens new slots.
    if (FStartDeletedIndex < 0 || Index != FStartDeletedIndex) {
      TList::Insert(Index, Item);
      return;
    }
    // A refill that outgrows its marked range (a paste lays out far more lines than the
    // paragraph it went into): more empty slots at once, a part of the list's length, so the
    // tail moves a few times in all rather than once per draw item. DeleteMarked removes
    // what is left over.
    FDeletedCount = std::max(16, Count() / 64);
    // Growth is at least 16 slots; a list of 6400 gets 100.
    InsertEmptySlots(*this, Index, FDeletedCount);
  }
  // While empty slots remain, Index has to equal FStartDeletedIndex: the slot is overwritten
  // without freeing what it held.
  Put(Index, Item);
  ++FStartDeletedIndex;
  --FDeletedCount;
}

void TLMDrawLines::Delete(int Index) {
  delete Get(Index);
  if (FDeletedCount <= 0) {
    TList::Delete(Index);
    return;
  }
  // Index has to be the slot just before the range, so that the range stays contiguous: with start
  // 8 and count 2, deleting 7 leaves start 7 and count 3.
  Put(Index, nullptr);
  --FStartDeletedIndex;
  ++FDeletedCount;
}

void TLMDrawLines::DeleteMarked() {
  // Also a range refilled to its end is done with: no later insertion may reopen it.
  if (FDeletedCount > 0) DeleteRange(FStartDeletedIndex, FDeletedCount);
  FDeletedCount = 0;
  FStartDeletedIndex = -1;
}

TLMRawByteString TLMDrawLines::GetString(int Index, const TLMItemList& AItems) const {
  const TLMDrawLineInfo* d = Get(Index);
  return GetSubString(Index, AItems, 1, d->Length);
}

TLMRawByteString TLMDrawLines::GetRightString(int Index, const TLMItemList& AItems,
                                              int AStartIndex) const {
  const TLMDrawLineInfo* d = Get(Index);
  return GetSubString(Index, AItems, AStartIndex, d->Length - AStartIndex + 1);
}

TLMRawByteString TLMDrawLines::GetSubString(int Index, const TLMItemList& AItems, int AStartIndex,
                                            int ALength) const {
  const TLMDrawLineInfo* d = Get(Index);
  const TCustomLMItemInfo* item = AItems.GetObject(d->ItemNo);
  int64_t count = ALength;
  // Cuts at the fragment's end: in a fragment of 10, start 8 with length 10 becomes 3 characters.
  // The sum is taken in 64 bits so that a large ALength cannot overflow.
  if (int64_t{AStartIndex} + count > int64_t{d->Length} + 1)
    count = int64_t{d->Length} - AStartIndex + 1;
  // The fragment's own bounds first, then the item text's.
  const int64_t first = std::max<int64_t>(AStartIndex, 1);
  // Positions before the fragment use up the count: start -1 with length 5 leaves positions 1..3.
  count -= first - AStartIndex;
  if (!item || count <= 0) return {};
  return CopyInsideText(item->ItemText, item->ItemOptions.Contains(TLMItemOption::lmioUnicode),
                        int64_t{d->Offs} + first - 1, count);
}

// Close any marked range first, since each slot is dereferenced here.
void TLMDrawLines::SaveToStream(TStream& Stream, const TLMItemList& AItems) const {
  WriteFormattingInt(Stream, Count());
  int prevItemNo = -1;
  for (int i = 0; i < Count(); ++i) {
    const TLMDrawLineInfo* d = Get(i);
    d->SaveToStream(Stream);
    // An item's block follows only the first of its consecutive draw items, so an item broken over
    // several lines is not stored repeatedly.
    if (d->ItemNo != prevItemNo) {
      if (TCustomLMItemInfo* item = AItems.GetObject(d->ItemNo))
        item->SaveFormattingToStream(Stream);
      prevItemNo = d->ItemNo;
    }
  }
  WriteFormattingInt(Stream, -2);
}

void TLMDrawLines::LoadFromStream(TStream& Stream, const TLMItemList& AItems) {
  // The caller has emptied the list; whatever is left is freed, not lost.
  Clear();
  // Items whose DrawItemNo has been set, kept so that a failed load can undo it.
  std::vector<TCustomLMItemInfo*> numbered;
  try {
    const int32_t count = ReadFormattingInt(Stream);
    const int64_t left = Stream.GetSize() - Stream.GetPosition();
    // Each draw item takes at least its kind code and the base record.
    if (count < 0 || int64_t{count} * (4 + LMDrawRecordSize0) > left)
      throw EReadError("Stream read error");
    SetCapacity(count);
    TCustomLMItemInfo* lastItem = nullptr;
    int prevItemNo = -1;
    for (int32_t i = 0; i < count;) {
      const int32_t kind = ReadFormattingInt(Stream);
      // -1 introduces the formatting block of the item just read. It is not a draw item, so i
      // stays put. Without an item to receive it, -1 falls through to the kind check and is
      // rejected.
      if (kind == -1 && lastItem) {
        lastItem->LoadFormattingFromStream(Stream);
        continue;
      }
      const TLMDrawLineInfoClass cls = DrawLineInfoClassOfKind(kind);
      if (!cls) throw EReadError("Stream read error");
      // Owned here until it joins the list, so a read error or a bad item number frees it.
      std::unique_ptr<TLMDrawLineInfo> d(cls());
      d->LoadFromStream(Stream);
      if (d->ItemNo < 0 || d->ItemNo >= AItems.Count()) throw EReadError("Stream read error");
      if (d->ItemNo != prevItemNo) {
        lastItem = AItems.GetObject(d->ItemNo);
        if (lastItem) {
          // Count() is the index the draw item gets from Add below, so this has to come first.
          lastItem->DrawItemNo = Count();
          numbered.push_back(lastItem);
        }
        prevItemNo = d->ItemNo;
      }
      Add(d.release());
      ++i;
    }
    int32_t end = ReadFormattingInt(Stream);
    // The loop ends with the last draw item, so a block belonging to that item is still unread and
    // comes before the end mark -2.
    if (end == -1 && lastItem) {
      lastItem->LoadFormattingFromStream(Stream);
      end = ReadFormattingInt(Stream);
    }
    if (end != -2) throw EReadError("Stream read error");
  } catch (...) {
    Clear();
    for (TCustomLMItemInfo* item : numbered) item->DrawItemNo = -1;
    throw;
  }
}

// Stops at the draw item that starts a line, unless that one has FloatingAboveUsed set; then the
// walk goes on into the line before, whose boxes may still reach down. The draw item at Index
// itself is not visited.
template <class Visit>
void TLMDrawLines::WalkFloatingBack(int Index, int MinIndex, const Visit& visit) const {
  for (int i = Index - 1; i >= MinIndex && i >= 0; --i) {
    TLMDrawLineInfo* d = Get(i);
    if (TLMFloatingDrawLineInfo* f = AsFloating(d)) visit(i, f);
    if (d->FromNewLine && !d->FloatingAboveUsed) break;
  }
}

int TLMDrawLines::FindFirstFloatingAboveDrawItem(int Index, int MinIndex, int Bottom,
                                                 bool UseBottom) const {
  if (!UseBottom) Bottom = Get(Index)->Top;
  int result = -1;
  WalkFloatingBack(Index, MinIndex, [&](int i, TLMFloatingDrawLineInfo* f) {
    // The walk runs backwards, so each hit replaces a larger index and the smallest remains.
    if (f->GetFloatBottom() >= Bottom) result = i;
  });
  return result;
}

void TLMDrawLines::AssignFloatingCrossingY(int Y, int DItemNo, TLMIntegerList& ResultList) const {
  WalkFloatingBack(DItemNo, 0, [&](int i, TLMFloatingDrawLineInfo* f) {
    // Inserting at the front turns the backward walk into ascending order.
    if (f->GetFloatBottom() >= Y - 1) ResultList.Insert(0, i);
  });
}

void TLMDrawLines::AssignFloatingAboveDrawItem(int DItemNo, TLMIntegerList& ResultList) const {
  AssignFloatingCrossingY(Get(DItemNo)->Top, DItemNo, ResultList);
}

// ---- TLMFloatingDrawItems ----

TLMFloatingDrawItems::~TLMFloatingDrawItems() { TLMFloatingDrawItems::Clear(); }

// Skips TLMDrawLines::Clear, which would free draw items owned by another list.
void TLMFloatingDrawItems::Clear() { TList::Clear(); }

void TLMFloatingDrawItems::FillFloatingCrossingY(int Y, int DItemNo, const TLMDrawLines& Source) {
  TLMIntegerList found;
  Source.AssignFloatingCrossingY(Y, DItemNo, found);
  // Going from last to first, each inserted at 0, keeps document order and puts the new boxes
  // ahead of those already listed. TList::Insert is called directly because the slot reuse of
  // TLMDrawLines does not apply to references.
  for (int i = found.Count() - 1; i >= 0; --i) TList::Insert(0, Source.Get(found.Get(i)));
}

void TLMFloatingDrawItems::FillFloatingAboveDrawItem(int DItemNo, const TLMDrawLines& Source) {
  FillFloatingCrossingY(Source.Get(DItemNo)->Top, DItemNo, Source);
}

void TLMFloatingDrawItems::RemoveNonOverlapping(int Y) {
  // Runs backwards because Delete shifts the entries after i.
  for (int i = Count() - 1; i >= 0; --i)
    if (GetFloating(i)->GetFloatBottom() < Y) Delete(i);
}

void TLMFloatingDrawItems::MarkNonOverlapping(int Y, TLMIntegerList& Marks) const {
  // Marks needs an entry for each box. Marks are only cleared, never set again, so repeated calls
  // with a growing Y add up.
  for (int i = 0; i < Count(); ++i)
    if (GetFloating(i)->GetFloatBottom() < Y) Marks.Put(i, 0);
}

int TLMFloatingDrawItems::GetFloatBottom() const {
  // Starting from 0 means that boxes ending above 0 also give 0.
  int result = 0;
  for (int i = 0; i < Count(); ++i) result = std::max(result, GetFloating(i)->GetFloatBottom());
  return result;
}

void TLMFloatingDrawItems::AdjustLineSize(int MinLeftIndent, int MinWidth, int MaxRightSide, int& Y,
                                          int& LeftIndent, int& LineWidth, bool AllowDelete,
                                          bool ClearLeft, bool ClearRight,
                                          const TLMFloatingDrawItems* ClearIgnore) {
  std::unique_ptr<TLMIntegerList> marks;
  if (AllowDelete) {
    RemoveNonOverlapping(Y);
  } else {
    // Without AllowDelete the list stays untouched, and a mark of 1 stands for a box that still
    // counts.
    marks = std::make_unique<TLMIntegerList>(Count(), 1);
    MarkNonOverlapping(Y, *marks);
  }
  const auto counted = [&](int i) { return !marks || marks->Get(i) != 0; };
  const auto lastCounted = [&](int from, TLMDItemFloatingType type) {
    for (int i = from; i >= 0; --i)
      if (counted(i) && GetFloating(i)->FloatType == type) return i;
    return -1;
  };
  const auto ignored = [&](TLMFloatingDrawLineInfo* box) {
    return ClearIgnore && ClearIgnore->IndexOf(box) >= 0;
  };
  // Moving below a box: the line starts under it, and boxes ending above no longer count.
  const auto moveBelow = [&](TLMFloatingDrawLineInfo* box) {
    // A counted box ends at Y or lower, so this Y is larger than before and the box itself drops
    // out. Each retry therefore has fewer boxes, which ends the loop.
    Y = box->GetFloatBottom() + 1;
    if (marks)
      MarkNonOverlapping(Y, *marks);
    else
      RemoveNonOverlapping(Y);
  };

  int left = LeftIndent;
  int width = LineWidth;
  for (bool moved = true; moved;) {
    moved = false;
    // Each pass starts again from the caller's values, since narrowing by boxes now passed must
    // not linger.
    left = LeftIndent;
    width = LineWidth;
    const int lastLeft = lastCounted(Count() - 1, lmdifLeft);
    const int lastRight = lastCounted(Count() - 1, lmdifRight);
    // A side without a box falls back to the outer limits: with MinLeftIndent 0, MaxRightSide 500
    // and no boxes, the line gets indent 0 and width 500.
    if (lastLeft < 0) left = MinLeftIndent;
    if (lastRight < 0) width = MaxRightSide - left;
    if (Count() == 0 || (marks && marks->AreAllEqualTo(0))) break;

    if (lastLeft >= 0) {
      TLMFloatingDrawLineInfo* box = GetFloating(lastLeft);
      if (box->GetFloatRight() > left) {
        // Keeps the right edge in place: indent 10 and width 200 beside a box ending at 60 become
        // indent 60 and width 150.
        width -= box->GetFloatRight() - left;
        left = box->GetFloatRight();
      }
      if ((ClearLeft && !ignored(box)) || width < MinWidth) {
        moveBelow(box);
        moved = true;
        continue;
      }
      // The line was fitted to the last left box only. An earlier one reaching further right would
      // still overlap it, so the line goes below that one.
      for (int i = lastCounted(lastLeft - 1, lmdifLeft); i >= 0;
           i = lastCounted(i - 1, lmdifLeft)) {
        if (GetFloating(i)->GetFloatRight() > box->GetFloatRight()) {
          moveBelow(GetFloating(i));
          moved = true;
          break;
        }
      }
      if (moved) continue;
    }
    if (lastRight >= 0) {
      TLMFloatingDrawLineInfo* box = GetFloating(lastRight);
      // From indent 60 and width 150, a right box at 180 cuts the width to 120. A box starting
      // left of the indent leaves no room, and -1 fails any MinWidth of 0 or more.
      if (box->FloatLeft < left + width) width = box->FloatLeft < left ? -1 : box->FloatLeft - left;
      if ((ClearRight && !ignored(box)) || width < MinWidth) {
        moveBelow(box);
        moved = true;
        continue;
      }
      for (int i = lastCounted(lastRight - 1, lmdifRight); i >= 0;
           i = lastCounted(i - 1, lmdifRight)) {
        if (GetFloating(i)->FloatLeft < box->FloatLeft) {
          moveBelow(GetFloating(i));
          moved = true;
          break;
        }
      }
    }
  }
  LeftIndent = left;
  LineWidth = width;
}

void RemoveNonOverlapping(TLMFloatingDrawItems* List, int Y) {
  if (List) List->RemoveNonOverlapping(Y);
}

// A null list gives 0, the same as an empty one.
int GetFloatBottom(const TLMFloatingDrawItems* List) { return List ? List->GetFloatBottom() : 0; }

}  // namespace lectara
