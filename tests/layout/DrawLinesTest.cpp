// Draw items: the class a paragraph and item get, text access to a fragment, lazy deletion,
// the floating walks and fitting a line between floating boxes.
#include <gtest/gtest.h>

#include <memory>

#include "LayoutTestHelpers.h"
#include "layout/DLines.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// A floating item stand-in.
class TFloatingItem : public TLMNonTextItemInfo {
 public:
  explicit TFloatingItem(TPersistent* data) : TLMNonTextItemInfo(data) { StyleNo = -3; }
  bool GetBoolValue(TLMItemBoolProperty prop) const override {
    return prop == lmbpFloating || TLMNonTextItemInfo::GetBoolValue(prop);
  }
};

struct TClassCase {
  TLMAlignment Alignment;
  TLMLineSpacingType SpacingType;
  int32_t Spacing;
  bool Floating;
  bool Marker;
  int32_t ExpectedKind;
};

TEST(DrawItemClass, ChosenByAlignmentSpacingFloatingAndMarker) {
  const TClassCase cases[] = {
      {lmaLeft, lmlsPercent, 100, false, false, 0},
      {lmaCenter, lmlsSpaceBetween, 0, false, false, 0},
      {lmaRight, lmlsPercent, 100, false, false, 0},
      {lmaJustify, lmlsPercent, 100, false, false, 1},
      {lmaDistribute, lmlsSpaceBetween, 0, false, false, 1},
      {lmaLeft, lmlsPercent, 100, false, true, 1},
      {lmaLeft, lmlsPercent, 150, false, false, 2},
      {lmaJustify, lmlsSpaceBetween, 4, false, true, 2},
      {lmaLeft, lmlsLineHeightAtLeast, 0, false, false, 3},
      {lmaJustify, lmlsLineHeightExact, 20, false, true, 3},
      {lmaLeft, lmlsPercent, 100, true, false, 4},
      {lmaJustify, lmlsLineHeightExact, 20, true, false, 4},
  };
  TTestFormattedData data;
  TParaInfo para(nullptr);
  for (const TClassCase& c : cases) {
    para.SetAlignment(c.Alignment);
    para.SetLineSpacingType(c.SpacingType);
    para.SetLineSpacing(c.Spacing);
    std::unique_ptr<TCustomLMItemInfo> item;
    if (c.Floating)
      item = std::make_unique<TFloatingItem>(&data);
    else
      item = NewObject(&data, false, c.Marker ? -11 : -3);
    std::unique_ptr<TLMDrawLineInfo> d(data.GetStandardDrawLineInfoClass(item.get(), &para)());
    EXPECT_EQ(d->GetKindCode(), c.ExpectedKind)
        << int(c.Alignment) << ' ' << int(c.SpacingType) << ' ' << c.Spacing << ' ' << c.Floating
        << ' ' << c.Marker;
  }
}

TEST(DrawItemClass, VirtualsAnswerTheirKindsFields) {
  std::unique_ptr<TLMDrawLineInfo> plain(
      CreateDrawLineInfoEx(DrawLineInfoClassOfKind(0), 1, 2, 30, 40, 5, true));
  EXPECT_EQ(plain->Left, 1);
  EXPECT_EQ(plain->Top, 2);
  EXPECT_EQ(plain->GetTextWidth(), 30);
  EXPECT_EQ(plain->ItemNo, 5);
  EXPECT_TRUE(plain->FromNewLine);
  plain->SetExtraSpaceAbove(9);
  plain->SetSpaceCount(9);
  EXPECT_EQ(plain->GetExtraSpaceAbove(), 0);
  EXPECT_EQ(plain->GetSpaceCount(), 0);

  TLMFloatingDrawLineInfo floating;
  floating.SetData(10, 20, 0, false);
  floating.SetSize(5, 5);
  floating.FloatLeft = 100;
  floating.FloatTop = 50;
  floating.FloatWidth = 30;
  floating.FloatHeight = 40;
  floating.SetExtraSpaceAbove(3);
  floating.SetExtraSpaceBelow(4);
  EXPECT_EQ(floating.GetObjectLeft(), 100);
  EXPECT_EQ(floating.GetObjectTop(), 50);
  EXPECT_EQ(floating.GetObjectWidth(), 30);
  EXPECT_EQ(floating.GetObjectHeight(), 40);
  EXPECT_EQ(floating.GetFloatRight(), 130);
  EXPECT_EQ(floating.GetFloatBottom(), 90);
  EXPECT_EQ(floating.GetExtraSpaceAbove(), 3);
  EXPECT_EQ(floating.GetExtraSpaceBelow(), 4);
}

// Pagination's draw items split across pages through the three operations.
class TSplittingDrawItem : public TLMComplexLineHeightDrawLineInfo {
 public:
  int SplitCalls = 0;
  bool InitSplit(const TLMScreenAndDevice*, bool) override { return true; }
  bool CanSplitFirst(int32_t Y, const TLMScreenAndDevice*, bool, bool, bool, bool) override {
    return Y > 10;
  }
  bool SplitAt(int32_t Y, const TLMScreenAndDevice*, bool, TList*&, int32_t& MaxHeight, bool,
               bool) override {
    ++SplitCalls;
    MaxHeight = Y;
    return true;
  }
};

TEST(DrawItemClass, SplittingIsOpenToPaginationsDrawItems) {
  TLMJustifyDrawLineInfo plain;
  TSplittingDrawItem split;
  TList* notes = nullptr;
  int32_t maxHeight = 0;
  for (TLMDrawLineInfo* d :
       {static_cast<TLMDrawLineInfo*>(&plain), static_cast<TLMDrawLineInfo*>(&split)}) {
    const bool splits = d == &split;
    EXPECT_EQ(d->InitSplit(nullptr, false), splits);
    EXPECT_EQ(d->CanSplitFirst(20, nullptr, true, false, false, false), splits);
    EXPECT_EQ(d->SplitAt(30, nullptr, true, notes, maxHeight, false, false), splits);
  }
  EXPECT_EQ(split.SplitCalls, 1);
  EXPECT_EQ(maxHeight, 30);
  EXPECT_EQ(split.GetKindCode(), 3);
}

// ---- Text access ----

class DrawItemText : public ::testing::TestWithParam<bool> {};

TEST_P(DrawItemText, FragmentTextStaysInsideTheItem) {
  const bool unicode = GetParam();
  TTestFormattedData data;
  data.AddText("abcdefgh");
  TCustomLMItemInfo* item = data.GetItem(0);
  const auto raw = [&](const std::string& s) {
    return unicode ? UnicodeStringToRawBytes(std::wstring(s.begin(), s.end()))
                   : TLMRawByteString(s.begin(), s.end());
  };
  if (unicode) {
    item->ItemOptions.Include(TLMItemOption::lmioUnicode);
    item->ItemText = raw("abcdefgh");
  }
  TLMDrawLines lines;
  TLMDrawLineInfo* d = CreateDrawLineInfoEx(DrawLineInfoClassOfKind(0), 0, 0, 10, 10, 0, true);
  lines.Add(d);
  struct {
    int32_t Offs, Length, Start, Count;
    const char *Whole, *Right, *Sub;
  } const cases[] = {
      {3, 4, 2, 2, "cdef", "def", "de"},
      {3, 4, 3, 10, "cdef", "ef", "ef"},  // the sub-string is cut at the fragment's end
      {6, 10, 2, 2, "fgh", "gh", "gh"},   // the fragment reaches past the text
      {-2, 5, 1, 3, "ab", "ab", ""},      // it starts before the text
      {20, 3, 1, 3, "", "", ""},          // it lies wholly after the text
      {2, 3, 0, 2, "bcd", "bcd", "b"},    // a start before the fragment reads from its start
  };
  const TLMItemList& items = *data.FItems;
  for (const auto& c : cases) {
    d->Offs = c.Offs;
    d->Length = c.Length;
    EXPECT_EQ(lines.GetString(0, items), raw(c.Whole)) << c.Offs << ' ' << c.Length;
    EXPECT_EQ(lines.GetRightString(0, items, c.Start), raw(c.Right)) << c.Offs << ' ' << c.Start;
    EXPECT_EQ(lines.GetSubString(0, items, c.Start, c.Count), raw(c.Sub))
        << c.Offs << ' ' << c.Start << ' ' << c.Count;
  }
}

INSTANTIATE_TEST_SUITE_P(EightBitAndUtf16, DrawItemText, ::testing::Bool());

TEST(DrawItemText, OddByteUtf16TextReadsOnlyWholeCharacters) {
  TTestFormattedData data;
  data.AddText("abcde");
  TCustomLMItemInfo* item = data.GetItem(0);
  item->ItemOptions.Include(TLMItemOption::lmioUnicode);  // 5 bytes: 2 characters and a half
  TLMDrawLines lines;
  TLMDrawLineInfo* d = CreateDrawLineInfoEx(DrawLineInfoClassOfKind(0), 0, 0, 10, 10, 0, true);
  d->Offs = 1;
  d->Length = 3;
  lines.Add(d);
  EXPECT_EQ(lines.GetString(0, *data.FItems), TLMRawByteString("abcd"));
}

// ---- Lazy deletion ----

TEST(DrawLinesLazyDeletion, MarkedSlotsAreReusedAndRemovedInOneMove) {
  TLMDrawLines lines;
  for (int i = 0; i < 10; ++i)
    lines.Add(CreateDrawLineInfoEx(DrawLineInfoClassOfKind(0), 0, i, 1, 1, i, true));
  lines.MarkForDelete(5, 7);
  EXPECT_EQ(lines.Count(), 10);
  EXPECT_EQ(lines.Get(5), nullptr);
  EXPECT_EQ(lines.Get(7), nullptr);

  lines.Insert(5, CreateDrawLineInfoEx(DrawLineInfoClassOfKind(0), 0, 0, 1, 1, 50, true));
  EXPECT_EQ(lines.Count(), 10);
  EXPECT_EQ(lines.Get(5)->ItemNo, 50);
  EXPECT_EQ(lines.GetStartDeletedIndex(), 6);
  EXPECT_EQ(lines.GetDeletedCount(), 2);

  // The slot just before the range joins it (the freshly inserted one here).
  lines.Delete(5);
  EXPECT_EQ(lines.GetStartDeletedIndex(), 5);
  EXPECT_EQ(lines.GetDeletedCount(), 3);

  lines.DeleteMarked();
  EXPECT_EQ(lines.Count(), 7);
  EXPECT_EQ(lines.GetDeletedCount(), 0);
  std::string order;
  for (int i = 0; i < lines.Count(); ++i) order += std::to_string(lines.Get(i)->ItemNo) + ' ';
  EXPECT_EQ(order, "0 1 2 3 4 8 9 ");

  // Without a marked range the list inserts and deletes plainly.
  lines.Insert(0, CreateDrawLineInfoEx(DrawLineInfoClassOfKind(0), 0, 0, 1, 1, 77, true));
  lines.Delete(1);
  EXPECT_EQ(lines.Count(), 7);
  EXPECT_EQ(lines.Get(0)->ItemNo, 77);
  EXPECT_EQ(lines.Get(1)->ItemNo, 1);
  lines.DeleteMarked();
  EXPECT_EQ(lines.Count(), 7);
}

TEST(DrawLinesLazyDeletion, ARefillPastTheMarkedRangeKeepsTheOrderAndLeavesNoSlots) {
  // A paste lays out far more draw items than the range it replaces: the list opens more
  // empty slots as the refill needs them and drops the unused ones at the end.
  for (const int extra : {1, 15, 16, 17, 200, 1000}) {
    TLMDrawLines lines;
    for (int i = 0; i < 300; ++i)
      lines.Add(CreateDrawLineInfoEx(DrawLineInfoClassOfKind(0), 0, i, 1, 1, i, true));
    lines.MarkForDelete(100, 101);
    for (int k = 0; k < 2 + extra; ++k)
      lines.Insert(100 + k, CreateDrawLineInfoEx(DrawLineInfoClassOfKind(0), 0, 0, 1, 1, 1000 + k, true));
    lines.DeleteMarked();
    ASSERT_EQ(lines.Count(), 300 + extra) << extra;
    for (int i = 0; i < lines.Count(); ++i) {
      ASSERT_NE(lines.Get(i), nullptr) << extra << " at " << i;
      const int want = i < 100 ? i : i < 102 + extra ? 1000 + i - 100 : i - extra;
      ASSERT_EQ(lines.Get(i)->ItemNo, want) << extra << " at " << i;
    }
    // The refill is over: a later insertion is a plain one.
    lines.Insert(0, CreateDrawLineInfoEx(DrawLineInfoClassOfKind(0), 0, 0, 1, 1, 77, true));
    EXPECT_EQ(lines.Count(), 301 + extra);
    EXPECT_EQ(lines.GetDeletedCount(), 0);
  }
}

// ---- Floating boxes ----

TLMFloatingDrawLineInfo* NewBox(TLMDItemFloatingType type, int left, int top, int width,
                                int height) {
  auto* box = new TLMFloatingDrawLineInfo;
  box->FloatType = type;
  box->FloatLeft = left;
  box->FloatTop = top;
  box->FloatWidth = width;
  box->FloatHeight = height;
  return box;
}

// Owns the boxes; the floating list only refers to them.
struct TBoxes {
  TLMDrawLines Owner;
  TLMFloatingDrawItems List;
  TLMFloatingDrawLineInfo* Add(TLMDItemFloatingType type, int left, int top, int width,
                               int height) {
    TLMFloatingDrawLineInfo* box = NewBox(type, left, top, width, height);
    Owner.Add(box);
    List.Add(box);
    return box;
  }
};

struct TFit {
  int Y, Left, Width;
  friend bool operator==(const TFit&, const TFit&) = default;
};

TFit Fit(TBoxes& boxes, int minWidth, int y, bool allowDelete, bool clearLeft = false,
         bool clearRight = false, const TLMFloatingDrawItems* ignore = nullptr) {
  int left = 0;
  int width = 300;
  boxes.List.AdjustLineSize(0, minWidth, 300, y, left, width, allowDelete, clearLeft, clearRight,
                            ignore);
  return {y, left, width};
}

TEST(FloatingBoxes, LineMovesBelowALeftBoxOnlyWhenTooNarrow) {
  for (bool allowDelete : {true, false}) {
    TBoxes boxes;
    boxes.Add(lmdifLeft, 0, 0, 100, 50);
    EXPECT_EQ(Fit(boxes, 150, 10, allowDelete), (TFit{10, 100, 200})) << allowDelete;
    EXPECT_EQ(Fit(boxes, 250, 10, allowDelete), (TFit{51, 0, 300})) << allowDelete;
    // Moving dropped the box from the list only when deleting was allowed.
    EXPECT_EQ(boxes.List.Count(), allowDelete ? 0 : 1);
    EXPECT_EQ(boxes.Owner.Count(), 1);
  }
}

TEST(FloatingBoxes, RightBoxLeftOfTheLineGivesWidthMinusOne) {
  TBoxes boxes;
  boxes.Add(lmdifLeft, 0, 0, 100, 30);
  boxes.Add(lmdifRight, 50, 0, 40, 80);
  // With MinWidth -5 the line may stay: the right box leaves no room at all.
  EXPECT_EQ(Fit(boxes, -5, 10, false), (TFit{10, 100, -1}));
  // Any MinWidth of 0 or more moves the line below the right box.
  EXPECT_EQ(Fit(boxes, 0, 10, false), (TFit{81, 0, 300}));
}

TEST(FloatingBoxes, ClearLeftAndRightHonourTheIgnoreList) {
  TBoxes boxes;
  TLMFloatingDrawLineInfo* left = boxes.Add(lmdifLeft, 0, 0, 50, 40);
  TLMFloatingDrawLineInfo* right = boxes.Add(lmdifRight, 250, 0, 50, 60);
  EXPECT_EQ(Fit(boxes, 0, 10, false, true, false), (TFit{41, 0, 250}));
  EXPECT_EQ(Fit(boxes, 0, 10, false, false, true), (TFit{61, 0, 300}));
  EXPECT_EQ(Fit(boxes, 0, 10, false, true, true), (TFit{61, 0, 300}));
  TLMFloatingDrawItems ignore;
  ignore.Add(left);
  EXPECT_EQ(Fit(boxes, 0, 10, false, true, false, &ignore), (TFit{10, 50, 200}));
  ignore.Add(right);
  EXPECT_EQ(Fit(boxes, 0, 10, false, true, true, &ignore), (TFit{10, 50, 200}));
}

TEST(FloatingBoxes, AnEarlierBoxReachingFurtherIsClearedFirst) {
  TBoxes boxes;
  boxes.Add(lmdifLeft, 0, 0, 120, 30);  // wider, ends higher
  boxes.Add(lmdifLeft, 0, 0, 60, 90);
  boxes.Add(lmdifRight, 200, 0, 100, 20);  // starts further left, ends higher
  boxes.Add(lmdifRight, 260, 0, 40, 70);
  // The last left box is narrower than an earlier one: move below the earlier one (y 31);
  // there the last right box is overtaken by none: left 60, right 260.
  EXPECT_EQ(Fit(boxes, 0, 10, true), (TFit{31, 60, 200}));
}

TEST(FloatingBoxes, EveryMovingPassGoesDown) {
  // A staircase of left boxes, each too wide for the line until the last has passed.
  for (int n = 1; n <= 6; ++n) {
    TBoxes boxes;
    for (int i = 0; i < n; ++i) boxes.Add(lmdifLeft, 0, 0, 280 - i, 10 * (n - i));
    // Each pass moves below the last box still counted, which ends highest.
    const TFit fit = Fit(boxes, 100, 0, false);
    EXPECT_EQ(fit, (TFit{10 * n + 1, 0, 300})) << n;
  }
}

TEST(FloatingBoxes, NilAndEmptyListsAnswerNeutrally) {
  EXPECT_EQ(GetFloatBottom(nullptr), 0);
  RemoveNonOverlapping(nullptr, 10);
  TLMFloatingDrawItems empty;
  EXPECT_EQ(empty.GetFloatBottom(), 0);
  int y = 7, left = 3, width = 100;
  empty.AdjustLineSize(1, 10, 200, y, left, width, true, true, true, nullptr);
  EXPECT_EQ((TFit{y, left, width}), (TFit{7, 1, 199}));
}

TEST(FloatingBoxes, WalksStopAtTheLineStart) {
  TLMDrawLines lines;
  // Line 1: text, a box ending at 40. Line 2 starts with FloatingAboveUsed (the boxes before
  // it still count for it): a box ending at 100, text. Line 3: text.
  lines.Add(CreateDrawLineInfoEx(DrawLineInfoClassOfKind(0), 0, 0, 10, 10, 0, true));
  TLMFloatingDrawLineInfo* a = NewBox(lmdifLeft, 0, 0, 10, 40);
  lines.Add(a);
  TLMDrawLineInfo* second =
      CreateDrawLineInfoEx(DrawLineInfoClassOfKind(0), 0, 20, 10, 10, 2, true);
  second->FloatingAboveUsed = true;
  lines.Add(second);
  TLMFloatingDrawLineInfo* b = NewBox(lmdifRight, 0, 0, 10, 100);
  lines.Add(b);
  lines.Add(CreateDrawLineInfoEx(DrawLineInfoClassOfKind(0), 0, 30, 10, 10, 4, false));
  lines.Add(CreateDrawLineInfoEx(DrawLineInfoClassOfKind(0), 0, 60, 10, 10, 5, true));

  EXPECT_EQ(lines.FindFirstFloatingAboveDrawItem(4, 0, 0, false), 1);
  EXPECT_EQ(lines.FindFirstFloatingAboveDrawItem(4, 2, 0, false), 3);
  EXPECT_EQ(lines.FindFirstFloatingAboveDrawItem(4, 0, 50, true), 3);
  EXPECT_EQ(lines.FindFirstFloatingAboveDrawItem(0, 0, 0, false), -1);
  // From the start of line 3 the walk covers line 2, whose box reaches y 60.
  EXPECT_EQ(lines.FindFirstFloatingAboveDrawItem(5, 0, 0, false), 3);

  TLMIntegerList found;
  lines.AssignFloatingCrossingY(41, 4, found);
  ASSERT_EQ(found.Count(), 2);
  EXPECT_EQ(found.Get(0), 1);
  EXPECT_EQ(found.Get(1), 3);
  TLMIntegerList above;
  lines.AssignFloatingAboveDrawItem(5, above);  // Y 60: only the box ending at 100
  ASSERT_EQ(above.Count(), 1);
  EXPECT_EQ(above.Get(0), 3);

  TLMFloatingDrawItems floating;
  floating.FillFloatingCrossingY(42, 4, lines);
  ASSERT_EQ(floating.Count(), 1);
  EXPECT_EQ(floating.GetFloating(0), b);
  floating.FillFloatingAboveDrawItem(4, lines);  // Y 30: both, at the front, ascending
  ASSERT_EQ(floating.Count(), 3);
  EXPECT_EQ(floating.GetFloating(0), a);
  EXPECT_EQ(floating.GetFloating(1), b);
  EXPECT_EQ(floating.GetFloatBottom(), 100);
  TLMIntegerList marks(3, 1);
  floating.MarkNonOverlapping(50, marks);
  EXPECT_EQ(marks.Get(0), 0);
  EXPECT_EQ(marks.Get(1), 1);
  floating.RemoveNonOverlapping(50);
  EXPECT_EQ(floating.Count(), 2);
  floating.Delete(0);
  floating.Clear();
  EXPECT_EQ(lines.Count(), 6);  // the owner keeps every draw item
}

}  // namespace
