// Draw items: the kinds a line breaker makes, the owning list of a formatted document with
// its lazy deletion of a range, text access to a fragment's characters, the formatting stream
// of draw items, and the floating boxes that lines are fitted between.
#pragma once

#include <algorithm>
#include <cstdint>

#include "document/LMItem.h"
#include "foundation/LMClasses.h"
#include "platform/Classes.h"

namespace lectara {

// ---- Kinds of draw items ----

// Draw items of justified and distributed lines, and of list markers.
class TLMJustifyDrawLineInfo : public TLMDrawLineInfo {
 public:
  static TLMDrawLineInfo* Create() { return new TLMJustifyDrawLineInfo; }

  int32_t FTextWidth = 0;          // pixels, before justification widened the fragment
  int32_t FSpaceCount = 0;         // spaces that took extra width; -100: spread over characters
  int32_t FLeftNoExpandIndex = 0;  // 1-based character that takes no extra space; 0 none
  int32_t FRightNoExpandIndex = 0;

  int32_t GetTextWidth() const override { return FTextWidth; }
  int32_t GetSpaceCount() const override { return FSpaceCount; }
  int32_t GetKindCode() const override { return 1; }
  int32_t GetLeftNoExpandIndex() const override { return FLeftNoExpandIndex; }
  int32_t GetRightNoExpandIndex() const override { return FRightNoExpandIndex; }
  void SetLeftNoExpandIndex(int32_t value) override { FLeftNoExpandIndex = value; }
  void SetRightNoExpandIndex(int32_t value) override { FRightNoExpandIndex = value; }
  void SetSpaceCount(int32_t value) override { FSpaceCount = value; }
  void SetTextWidth(int32_t value) override { FTextWidth = value; }

  void WriteRecord(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
};

// Lines whose spacing adds room below them (percent or space between, not neutral).
class TLMSimpleLineHeightDrawLineInfo : public TLMJustifyDrawLineInfo {
 public:
  static TLMDrawLineInfo* Create() { return new TLMSimpleLineHeightDrawLineInfo; }

  int32_t FExtraSpaceBelow = 0;  // pixels

  int32_t GetExtraSpaceBelow() const override { return FExtraSpaceBelow; }
  void SetExtraSpaceBelow(int32_t value) override { FExtraSpaceBelow = value; }
  int32_t GetKindCode() const override { return 2; }

  void WriteRecord(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
};

// Lines of an at-least or exact line height.
class TLMComplexLineHeightDrawLineInfo : public TLMSimpleLineHeightDrawLineInfo {
 public:
  static TLMDrawLineInfo* Create() { return new TLMComplexLineHeightDrawLineInfo; }

  int32_t FExtraSpaceAbove = 0;  // pixels

  int32_t GetExtraSpaceAbove() const override { return FExtraSpaceAbove; }
  void SetExtraSpaceAbove(int32_t value) override { FExtraSpaceAbove = value; }
  int32_t GetKindCode() const override { return 3; }

  void WriteRecord(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
};

enum TLMDItemFloatingType : uint8_t { lmdifLeft = 0, lmdifRight = 1 };

// Items that float beside the text: painted in the floating box, not at their flow place.
class TLMFloatingDrawLineInfo : public TLMComplexLineHeightDrawLineInfo {
 public:
  static TLMDrawLineInfo* Create() { return new TLMFloatingDrawLineInfo; }

  int32_t FloatLeft = 0;  // pixels, document coordinates
  int32_t FloatTop = 0;
  int32_t FloatWidth = 0;
  int32_t FloatHeight = 0;
  TLMDItemFloatingType FloatType = lmdifLeft;

  int32_t GetFloatRight() const { return FloatLeft + FloatWidth; }
  int32_t GetFloatBottom() const { return FloatTop + FloatHeight; }
  int32_t GetObjectHeight() const override { return FloatHeight; }
  int32_t GetObjectLeft() const override { return FloatLeft; }
  int32_t GetObjectTop() const override { return FloatTop; }
  int32_t GetObjectWidth() const override { return FloatWidth; }
  int32_t GetKindCode() const override { return 4; }

  void WriteRecord(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
};

// Record sizes of the formatting stream per kind, in bytes of this build.
inline constexpr int32_t LMDrawRecordSize1 = LMDrawRecordAlignUp(LMDrawRecordSize0 + 16);
inline constexpr int32_t LMDrawRecordSize2 = LMDrawRecordAlignUp(LMDrawRecordSize1 + 4);
inline constexpr int32_t LMDrawRecordSize3 = LMDrawRecordAlignUp(LMDrawRecordSize2 + 4);
inline constexpr int32_t LMDrawRecordSize4 = LMDrawRecordAlignUp(LMDrawRecordSize3 + 17);
// Offsets of the first field each kind adds.
inline constexpr int32_t LMDrawOffsetExtraSpaceBelow = LMDrawRecordSize1;
inline constexpr int32_t LMDrawOffsetExtraSpaceAbove = LMDrawRecordSize2;
inline constexpr int32_t LMDrawOffsetFloatLeft = LMDrawRecordSize3;
static_assert(LMDrawRecordSize1 == 48);
static_assert(LMDrawOffsetExtraSpaceBelow == 48);
#if defined(_WIN64)
static_assert(LMDrawRecordSize2 == 56 && LMDrawRecordSize3 == 64 && LMDrawRecordSize4 == 88);
static_assert(LMDrawOffsetExtraSpaceAbove == 56 && LMDrawOffsetFloatLeft == 64);
#else
static_assert(LMDrawRecordSize2 == 52 && LMDrawRecordSize3 == 56 && LMDrawRecordSize4 == 76);
static_assert(LMDrawOffsetExtraSpaceAbove == 52 && LMDrawOffsetFloatLeft == 56);
#endif

// The 4-byte little-endian integers of the formatting stream; reading raises EReadError at
// the end of the stream.
void WriteFormattingInt(TStream& Stream, int32_t Value);
int32_t ReadFormattingInt(TStream& Stream);

// Makes a draw item of a class with its place and size (SetData, then SetSize).
TLMDrawLineInfo* CreateDrawLineInfoEx(TLMDrawLineInfoClass AClass, int32_t ALeft, int32_t ATop,
                                      int32_t AWidth, int32_t AHeight, int32_t AItemNo,
                                      bool AFromNewLine);
// The class of a kind code of the formatting stream; nullptr outside 0..4.
TLMDrawLineInfoClass DrawLineInfoClassOfKind(int32_t KindCode);

// ---- The draw items of a document ----

// Draw items in document order, owned. A range can be freed at once and left as empty slots
// (MarkForDelete), refilled one by one (Insert at its start, Delete just before it) and
// removed in one move (DeleteMarked), so the list's tail shifts once per reformatting.
class TLMDrawLines : public TList {
 public:
  TLMDrawLines() = default;
  ~TLMDrawLines() override;

  TLMDrawLineInfo* Get(int Index) const { return static_cast<TLMDrawLineInfo*>(TList::Get(Index)); }
  void Put(int Index, TLMDrawLineInfo* Value) { TList::Put(Index, Value); }
  TLMDrawLineInfo* operator[](int Index) const { return Get(Index); }

  // Frees every draw item, then empties the list.
  void Clear() override;
  // Frees draw items Index1..Index2 (inclusive) and keeps their slots as a marked range.
  void MarkForDelete(int Index1, int Index2);
  // With a marked range the slot at Index (its start) is reused; otherwise an insertion.
  void Insert(int Index, TLMDrawLineInfo* Item);
  // Frees the draw item at Index; with a marked range the slot (just before it) joins it.
  void Delete(int Index);
  // Removes the slots of the marked range in one move.
  void DeleteMarked();
  int GetStartDeletedIndex() const { return FStartDeletedIndex; }
  int GetDeletedCount() const { return FDeletedCount; }

  // The raw text of a text draw item: Length characters of its item's text from Offs (bytes
  // of UTF-16 code units for lmioUnicode items). Only the part inside the item's text.
  TLMRawByteString GetString(int Index, const TLMItemList& AItems) const;
  // From position AStartIndex of the fragment (1-based) to its end.
  TLMRawByteString GetRightString(int Index, const TLMItemList& AItems, int AStartIndex) const;
  // ALength characters from position AStartIndex of the fragment, cut at its end.
  TLMRawByteString GetSubString(int Index, const TLMItemList& AItems, int AStartIndex,
                                int ALength) const;

  // The formatting stream: a count, each draw item's kind and record (after each item's first
  // draw item that item's own formatting block), then -2.
  void SaveToStream(TStream& Stream, const TLMItemList& AItems) const;
  // Reads what SaveToStream wrote. A damaged stream raises EReadError and leaves the list
  // empty, with no item naming a draw item that is not there.
  void LoadFromStream(TStream& Stream, const TLMItemList& AItems);

  // The smallest index of a floating draw item on the line of draw item Index (walking back
  // to MinIndex) whose box reaches Bottom (Top of draw item Index unless UseBottom); -1.
  int FindFirstFloatingAboveDrawItem(int Index, int MinIndex, int Bottom, bool UseBottom) const;
  // The floating draw items of the lines up to DItemNo whose box reaches Y - 1, ascending.
  void AssignFloatingCrossingY(int Y, int DItemNo, TLMIntegerList& ResultList) const;
  void AssignFloatingAboveDrawItem(int DItemNo, TLMIntegerList& ResultList) const;

  // The extent of the line that starts at draw item K, up to the next draw item with
  // FromNewLine and not past Last: the smallest TopOf(j) and the largest BottomOf(j) of its
  // draw items j (screen and paper measure a draw item's top and bottom each their own way).
  template <class TopOfFn, class BottomOfFn>
  void LineExtent(int K, int Last, const TopOfFn& TopOf, const BottomOfFn& BottomOf,
                  int32_t& Top, int32_t& Bottom) const {
    Top = TopOf(K);
    Bottom = BottomOf(K);
    for (int j = K + 1; j <= Last && j < Count() && !Get(j)->FromNewLine; ++j) {
      Top = std::min<int32_t>(Top, TopOf(j));
      Bottom = std::max<int32_t>(Bottom, BottomOf(j));
    }
  }

 protected:
  // Walks back from Index - 1 to MinIndex over the draw items of the same line, calling
  // Visit (index, draw item) for each floating one.
  template <class Visit>
  void WalkFloatingBack(int Index, int MinIndex, const Visit& visit) const;

 private:
  int FStartDeletedIndex = -1;
  int FDeletedCount = 0;
};

// ---- Floating boxes near a line ----

// References to floating draw items that a TLMDrawLines owns: removing never frees.
class TLMFloatingDrawItems : public TLMDrawLines {
 public:
  TLMFloatingDrawItems() = default;
  ~TLMFloatingDrawItems() override;

  TLMFloatingDrawLineInfo* GetFloating(int Index) const {
    return static_cast<TLMFloatingDrawLineInfo*>(Get(Index));
  }
  // Empties the list without freeing anything.
  void Clear() override;
  // Removes the reference; the draw item stays with its owner.
  void Delete(int Index) { TList::Delete(Index); }
  // Lazy deletion frees draw items: not for references.
  void MarkForDelete(int Index1, int Index2) = delete;
  void DeleteMarked() = delete;

  void FillFloatingCrossingY(int Y, int DItemNo, const TLMDrawLines& Source);
  void FillFloatingAboveDrawItem(int DItemNo, const TLMDrawLines& Source);
  // The boxes ending above Y (FloatBottom < Y) leave the list / get mark 0.
  void RemoveNonOverlapping(int Y);
  void MarkNonOverlapping(int Y, TLMIntegerList& Marks) const;
  // The lowest FloatBottom; 0 when empty.
  int GetFloatBottom() const;
  // Fits a line between the boxes: Y may move down, LeftIndent and LineWidth narrow.
  // ClearIgnore: boxes ClearLeft and ClearRight do not apply to (nullptr: none).
  void AdjustLineSize(int MinLeftIndent, int MinWidth, int MaxRightSide, int& Y, int& LeftIndent,
                      int& LineWidth, bool AllowDelete, bool ClearLeft, bool ClearRight,
                      const TLMFloatingDrawItems* ClearIgnore);
};

// Null-safe forms (a nil list of floating boxes is common while formatting).
void RemoveNonOverlapping(TLMFloatingDrawItems* List, int Y);
int GetFloatBottom(const TLMFloatingDrawItems* List);

}  // namespace lectara
