// The formatted document data: life cycle, formatting results, selection, hyperlink ranges,
// merging of adjacent items and the operations left to derived data.
#include <gtest/gtest.h>

#include <cstring>

#include "LayoutTestHelpers.h"
#include "layout/LMFontCache.h"
#include "platform/SysUtils.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Checks the state a document gets from formatting: the draw items laid out for its items, the
// selection held as draw-item numbers and offsets, hover and focus, and Normalize, which merges
// adjacent items. A typical test adds items, calls FormatOnePerItem so that draw items and items
// share their numbers, runs one operation and reads the fields back. Counters and lists in the
// test data show which events were raised. Draw-item numbers lose their meaning once the draw
// items go, so several tests check that both are reset together.
TEST(FormattedData, StartsUnformattedAndWithoutSelection) {
  TTestFormattedData data;
  EXPECT_EQ(data.DrawItems->Count(), 0);
  EXPECT_EQ(data.FSelStartNo, -1);
  EXPECT_EQ(data.FSelEndNo, -1);
  EXPECT_EQ(data.DocumentWidth, -1);
  EXPECT_EQ(data.TextWidth, -1);
  EXPECT_EQ(data.DocumentHeight, 0);
  EXPECT_EQ(data.LastItemFormatted, -1);
  EXPECT_EQ(data.Interaction().FocusedItemNo, -1);
  // A never-formatted data, cleared, has the height of its margins.
  data.ClearTemporal();
  EXPECT_EQ(data.DocumentHeight, 12);
  EXPECT_EQ(data.LastItemFormatted, -1);
}

// The transient fields are first given values other than their reset values, so a reset left out
// of ClearTemporal shows up as a failure. The items must survive, because a later format builds
// new draw items from them.
TEST(FormattedData, ClearTemporalDropsResultsAndKeepsItemsAndSelection) {
  TTestFormattedData data;
  data.AddText("one");
  data.AddText("two");
  data.FormatOnePerItem();
  data.SelectAll();
  data.nJmps = 3;
  data.EditInteraction().LastJumpDIMovedAboveFirst = 0;
  data.EditInteraction().LastDIMovedAbove = 1;
  data.EditInteraction().FClickedDrawItemNo = 1;
  data.EditInteraction().FSelectingInfo = std::make_unique<TLMSelectingInfo>();
  data.State.Include(lmstMakingSelection).Include(lmstDrawHover).Include(lmstLineSelection);
  data.ClearTemporal();
  EXPECT_EQ(data.DrawItems->Count(), 0);
  EXPECT_EQ(data.GetItemCount(), 2);
  EXPECT_EQ(data.nJmps, 0);
  EXPECT_EQ(data.Interaction().LastJumpDIMovedAboveFirst, -1);
  EXPECT_EQ(data.Interaction().LastDIMovedAbove, -1);
  EXPECT_EQ(data.Interaction().FClickedDrawItemNo, -1);
  EXPECT_EQ(data.Interaction().FSelectingInfo, nullptr);
  EXPECT_FALSE(data.State.Contains(lmstMakingSelection));
  EXPECT_FALSE(data.State.Contains(lmstDrawHover));
  EXPECT_FALSE(data.State.Contains(lmstLineSelection));
  EXPECT_EQ(data.DocumentHeight, 12);
  // SelectAll left the end at draw item 1, the second of two. That number now points past an empty
  // draw-item list, so a caller that drops the formatting must also deselect or set the selection
  // again.
  EXPECT_EQ(data.FSelEndNo, 1);  // the selection fields are the caller's
  // Clearing the hover this way raises no event.
  EXPECT_TRUE(data.MouseMoves.empty());
}

TEST(FormattedData, ClearDropsItemsSelectionAndSoftPageBreaks) {
  TTestFormattedData data;
  data.AddText("one");
  data.FormatOnePerItem();
  data.SelectAll();
  data.EditInteraction().FSoftPageBreaks = std::make_unique<TLMSoftPageBreakList>();
  bool clearingDuringEvent = false;
  // The handler samples the state while Clear is still running, since the flag is already gone
  // when Clear returns. It also proves that Clear deselects, and so raises the selection event,
  // inside the clearing state.
  data.OnSelect = [&] { clearingDuringEvent = data.State.Contains(lmstClearing); };
  data.Clear();
  EXPECT_TRUE(clearingDuringEvent);
  EXPECT_FALSE(data.State.Contains(lmstClearing));
  EXPECT_EQ(data.GetItemCount(), 0);
  EXPECT_EQ(data.DrawItems->Count(), 0);
  EXPECT_EQ(data.FSelStartNo, -1);
  EXPECT_EQ(data.Interaction().FSoftPageBreaks, nullptr);
  // A state already set stays set.
  data.State.Include(lmstClearing);
  // Clear puts back the value the flag had on entry instead of just removing it. A Clear run
  // inside a longer clearing operation therefore does not end the outer one's state early.
  data.Clear();
  EXPECT_TRUE(data.State.Contains(lmstClearing));
}

// The exception leaves through Deselect and then Clear, and both must restore their flags on the
// way out. A leftover lmstDeselecting would turn later Deselect calls into no-ops. The document is
// empty here, so Clear raises the event even with nothing selected.
TEST(FormattedData, ClearRestoresTheStateWhenAnEventFails) {
  TTestFormattedData data;
  data.OnSelect = [] { throw Exception("from the selection event"); };
  EXPECT_THROW(data.Clear(), Exception);
  EXPECT_FALSE(data.State.Contains(lmstClearing));
  EXPECT_FALSE(data.State.Contains(lmstDeselecting));
}

TEST(FormattedData, SelectAllSelectsEveryDrawItem) {
  TTestFormattedData data;
  data.SelectAll();  // no items: nothing, no event
  EXPECT_EQ(data.FSelStartNo, -1);
  EXPECT_EQ(data.SelectEvents, 0);
  data.AddText("hello");
  data.AddOwned(NewObject(&data, false), false);
  data.FormatOnePerItem();
  data.SelectAll();
  // Text offsets count from 1, so the selection starts at offset 1 of "hello", and the position
  // after its five characters is 6. A picture has only two positions, 0 before it and 1 after it.
  EXPECT_EQ(data.FSelStartNo, 0);
  EXPECT_EQ(data.FSelStartOffs, 1);
  EXPECT_EQ(data.FSelEndNo, 1);
  EXPECT_EQ(data.FSelEndOffs, 1);  // after a picture
  EXPECT_EQ(data.SelectEvents, 1);
  EXPECT_EQ(data.SelectionNotices, 1);
  EXPECT_EQ(data.GetOffsAfterDrawItem(0), 6);
  EXPECT_EQ(data.GetOffsBeforeDrawItem(1), 0);
}

TEST(FormattedData, SelectAllOfOnlyHiddenItemsSelectsNothing) {
  TTestFormattedData data;
  const int32_t hidden = AddHiddenTextStyle(*data.Style);
  data.AddText("secret", 0, hidden);
  data.AddOwned(NewObject(&data, true), false);
  // Formatting left no draw item: every item is hidden.
  data.SelectAll();
  EXPECT_EQ(data.FSelStartNo, -1);
  EXPECT_EQ(data.FSelEndNo, -1);
  EXPECT_EQ(data.SelectEvents, 0);
}

// Deselect raises the event while lmstDeselecting is set, and a call that finds the flag set
// returns at once. Without that guard this handler would call itself without end, as it deselects
// each time it runs.
TEST(FormattedData, DeselectInsideItsOwnEventDoesNothing) {
  TTestFormattedData data;
  data.AddText("abc");
  data.FormatOnePerItem();
  data.SelectAll();
  int nested = 0;
  data.OnSelect = [&] {
    ++nested;
    // The 0 written here survives the outer call too, which shows that Deselect resets the
    // selection fields before it raises the event and does not touch them afterwards.
    data.FSelStartNo = 0;  // a handler that selects again is not undone by a nested call
    data.Deselect(nullptr, true);
  };
  data.Deselect(nullptr, true);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(data.FSelStartNo, 0);
  EXPECT_FALSE(data.State.Contains(lmstDeselecting));
}

// An item that records focus and partial-selection calls.
class TFocusItem : public TLMNonTextItemInfo {
 public:
  explicit TFocusItem(TPersistent* data) : TLMNonTextItemInfo(data) { StyleNo = -5; }
  int Cleared = 0, Deselected = 0;
  void ClearFocus() override { ++Cleared; }
  void DeselectPartial() override { ++Deselected; }
};

// The two arguments are checked apart: the first names an item whose partial selection is to be
// kept, the second says whether the selection event is raised. Focus is dropped in both calls,
// whichever item is passed.
TEST(FormattedData, DeselectClearsFocusAndThePartialSelection) {
  TTestFormattedData data;
  auto* item = static_cast<TFocusItem*>(data.AddOwned(std::make_unique<TFocusItem>(&data), true));
  data.EditInteraction().FocusedItemNo = 0;
  data.EditInteraction().FPartialSelectedItem = item;
  data.State.Include(lmstMakingSelection);
  data.Deselect(item, false);  // the given item keeps its inner selection
  EXPECT_EQ(item->Cleared, 1);
  EXPECT_EQ(item->Deselected, 0);
  EXPECT_EQ(data.Interaction().FocusedItemNo, -1);
  EXPECT_FALSE(data.State.Contains(lmstMakingSelection));
  EXPECT_EQ(data.SelectEvents, 0);
  // There is one item, so 5 is out of range, and using it as an index would read past the list.
  // Cleared stays at 1, which shows that only the stored number is reset.
  data.EditInteraction().FocusedItemNo = 5;  // outside the items: forgotten without a call
  data.Deselect(nullptr, true);
  EXPECT_EQ(item->Cleared, 1);
  EXPECT_EQ(item->Deselected, 1);
  EXPECT_EQ(data.Interaction().FPartialSelectedItem, nullptr);
  EXPECT_EQ(data.Interaction().FocusedItemNo, -1);
  EXPECT_EQ(data.SelectEvents, 1);
}

TEST(FormattedData, ClearJumpsTellsOfLeavingAHoveredLink) {
  TTestFormattedData data;
  data.ClearJumps(true);
  EXPECT_TRUE(data.MouseMoves.empty());
  // First and Last hold the range of draw items of the hovered link, here 2 to 3. The first call,
  // with no link hovered, raised nothing; this one reports -1, meaning no link, exactly once.
  data.EditInteraction().LastJumpDIMovedAboveFirst = 2;
  data.EditInteraction().LastJumpDIMovedAboveLast = 3;
  data.EditInteraction().LastJumpDIDowned = 2;
  data.State.Include(lmstDrawHover);
  data.ClearJumps(true);
  EXPECT_EQ(data.MouseMoves, std::vector<int32_t>{-1});
  EXPECT_FALSE(data.State.Contains(lmstDrawHover));
  EXPECT_EQ(data.Interaction().LastJumpDIMovedAboveFirst, -1);
  EXPECT_EQ(data.Interaction().LastJumpDIMovedAboveLast, -1);
  EXPECT_EQ(data.Interaction().LastJumpDIDowned, -1);
}

// The range grows from the hovered draw item in both directions while the neighbour's tag is
// equal. Hovering 2 reaches back to 1 and stops before 3, whose tag is "b". Item 4 also has tag
// "a" but stays alone, because "b" lies between. The numbers -1 and 9 name no draw item and come
// back unchanged in both fields.
TEST(FormattedData, HyperlinkRangeSpansItemsWithEqualTags) {
  TTestFormattedData data;
  const char* tags[] = {"", "a", "a", "b", "a", ""};
  for (const char* t : tags) {
    data.AddText("x");
    data.GetItem(data.GetItemCount() - 1)->SetTag(TLMTag(t, t + std::strlen(t)));
  }
  data.FormatOnePerItem();
  const struct {
    int Hovered, First, Last;
  } cases[] = {{2, 1, 2}, {1, 1, 2}, {3, 3, 3}, {4, 4, 4}, {0, 0, 0}, {-1, -1, -1}, {9, 9, 9}};
  for (const auto& c : cases) {
    data.EditInteraction().LastJumpDIMovedAboveFirst = c.Hovered;
    data.ExpandJumpDrawItemRange();
    EXPECT_EQ(data.Interaction().LastJumpDIMovedAboveFirst, c.First) << c.Hovered;
    EXPECT_EQ(data.Interaction().LastJumpDIMovedAboveLast, c.Last) << c.Hovered;
  }
}

// The option asks for the characters and the state vetoes them, so both have to be checked; the
// state wins while the option is still set.
TEST(FormattedData, SpecialCharactersShowUnlessBlocked) {
  TTestFormattedData data;
  EXPECT_FALSE(data.CanShowSpecialCharacters());
  data.Options.Include(lmoShowSpecialCharacters);
  EXPECT_TRUE(data.CanShowSpecialCharacters());
  data.State.Include(lmstNoSpecialCharacters);
  EXPECT_FALSE(data.CanShowSpecialCharacters());
}

// A document inside another (an item's sub-document) asks its outermost document.
class TSubData : public TTestFormattedData {
 public:
  // Not owned. The tests declare the root before the sub-document, so it is destroyed after it and
  // the pointer stays valid throughout.
  TCustomLMData* Root = nullptr;
  TCustomLMData* GetAbsoluteRootData() override { return Root; }
  TCustomLMData* GetRootData() override { return Root; }
};

class TEditingRoot : public TTestFormattedData {
 public:
  bool Allow = true;
  bool AllowChanging() override { return Allow; }
};

TEST(FormattedData, ChangingAndHintsGoToTheAbsoluteRoot) {
  TEditingRoot root;
  TSubData sub;
  sub.Root = &root;
  EXPECT_TRUE(sub.AllowChanging());
  root.Allow = false;
  EXPECT_FALSE(sub.AllowChanging());
  sub.Flags.Include(lmflRoot);
  // The root allows changes again, so the false below can come only from the lmflRoot flag: a
  // document marked as root answers for itself and does not ask upwards.
  root.Allow = true;
  EXPECT_FALSE(sub.AllowChanging());
  // Passing the question on to itself would recurse without end, so a document whose absolute root
  // is itself has to answer false directly.
  TSubData orphan;  // its own root: nothing to ask
  orphan.Root = &orphan;
  EXPECT_FALSE(orphan.AllowChanging());
  TCustomLMFormattedData& asBase = sub;
  // The qualified name switches off virtual dispatch, so the base implementation runs whatever the
  // test class overrides. It passes the hint on, and the text arrives in the root's Hint.
  asBase.TCustomLMFormattedData::SetControlHint(L"tip");
  EXPECT_EQ(root.Hint, L"tip");
}

TEST(FormattedData, OnlyTheCachesOwnerDestroysIt) {
  TTestFormattedData owner;
  TSubData other;
  other.Root = &owner;
  // A plain root makes no cache, so a sub-document finds none.
  EXPECT_EQ(other.GetFontInfoCache(nullptr, nullptr), nullptr);
  TBitmap bitmap(4, 4, TPixelFormat::pf32bit);
  // The first argument is the owner that DestroyFontInfoCache compares with the document it is
  // called on. The pointer goes in by reference: other leaves it alone, while owner destroys the
  // cache and sets it to null.
  TLMFontInfoCache* cache = new TLMFontInfoCacheLowResource(
      &owner, owner.Style.get(), &bitmap.GetCanvas(), &bitmap.GetCanvas(), false);
  TLMFontInfoCache* ref = cache;
  other.DestroyFontInfoCache(ref);
  EXPECT_EQ(ref, cache);
  owner.DestroyFontInfoCache(ref);
  EXPECT_EQ(ref, nullptr);
}

// The bare data: every operation left to derived data raises the abstract-call error.
class TBareData : public TCustomLMFormattedData {};

TEST(FormattedData, AbstractOperationsRaise) {
  TBareData data;
  EXPECT_THROW(data.GetAreaWidth(), EAbstractError);
  EXPECT_THROW(data.GetTopMargin(), EAbstractError);
  EXPECT_THROW(data.GetWidth(), EAbstractError);
  EXPECT_THROW(data.ScrollTo(0, false), EAbstractError);
  EXPECT_THROW(data.IsAssignedJump(), EAbstractError);
  EXPECT_THROW(data.DoJump(1), EAbstractError);
  EXPECT_THROW(data.GetNormalCursor(), EAbstractError);
  EXPECT_THROW(data.ClearTemporal(), EAbstractError);  // it asks for the margins
  // Neutral answers of the rest.
  EXPECT_EQ(data.GetHOffs(), 0);
  EXPECT_FALSE(data.AllowAnimation());
  EXPECT_EQ(data.GetFormatCanvasEx(nullptr), nullptr);
  int32_t style = 7;
  // The style number is passed by reference, so the 7 still there afterwards shows that the base
  // conversion leaves it alone.
  data.DoCurrentTextStyleConversion(style, 0, 0, 0, true);
  EXPECT_EQ(style, 7);
  // Items reach it through their interface.
  ILMItemFormattedData* asItemsSee = &data;
  EXPECT_FALSE(asItemsSee->GetForceFieldHighlight());
}

// ---- Merging adjacent items ----

TEST(Normalize, JoinsTextOfOneStyleInAParagraph) {
  TTestFormattedData data;
  data.AddText("ab");
  // A paragraph number of -1 makes the item continue the paragraph before it. Only such a pair may
  // merge: "ab" and "cd" become "abcd", while "ef" has the same style but starts its own
  // paragraph.
  data.AddText("cd", -1);
  data.AddText("ef");  // a new paragraph stays
  data.Normalize();
  ASSERT_EQ(data.GetItemCount(), 2);
  EXPECT_EQ(data.GetItemTextR(0), TLMRawByteString("abcd"));
  EXPECT_EQ(data.GetItemTextR(1), TLMRawByteString("ef"));
}

TEST(Normalize, EmptyItemOfTheOtherEncodingGivesWayToTheUnicodeOne) {
  TTestFormattedData data;
  data.AddText("");
  TCustomLMItemInfo* wide = data.AddText("x", -1);
  // ItemText holds raw bytes, and this flag tells how to read them, so the two are set together.
  // Joining bytes of two encodings would spoil the text; here one side is empty, so it can simply
  // be dropped.
  wide->ItemOptions.Include(TLMItemOption::lmioUnicode);
  wide->ItemText = UnicodeStringToRawBytes(L"hi");
  data.Normalize();
  ASSERT_EQ(data.GetItemCount(), 1);
  EXPECT_EQ(data.GetItem(0), wide);
  // The removed item was the one that started the paragraph, so the survivor has to take over that
  // role or the document would begin with a continuation.
  EXPECT_TRUE(data.IsParaStart(0));
}

TEST(Normalize, APictureSurvivesAnEmptyTextItemWholeAndStartsTheParagraph) {
  TTestFormattedData data;
  data.AddText("before");
  TCustomLMItemInfo* empty = data.AddText("");
  // Makes the empty item a true paragraph start, not a line break, so the picture must inherit a
  // paragraph start when the item goes. Otherwise the picture would run on in the paragraph of
  // "before".
  empty->SetBR(false);
  TCustomLMItemInfo* picture = data.AddOwned(NewObject(&data, false), false);
  // For a picture this text is a name, not content. Normalize must neither append it to a
  // neighbouring text nor replace it with the empty one.
  picture->ItemText = TLMRawByteString("picture name");
  data.Normalize();
  ASSERT_EQ(data.GetItemCount(), 2);
  EXPECT_EQ(data.GetItem(1), picture);
  EXPECT_EQ(picture->StyleNo, -3);
  EXPECT_EQ(data.GetItemTextR(1), TLMRawByteString("picture name"));
  EXPECT_EQ(data.GetItemTextR(0), TLMRawByteString("before"));
  EXPECT_TRUE(data.IsParaStart(1));
}

TEST(Normalize, AnEmptyTextItemAfterAPictureGoes) {
  TTestFormattedData data;
  TCustomLMItemInfo* picture = data.AddOwned(NewObject(&data, false), true);
  data.AddText("", -1);
  data.Normalize();
  ASSERT_EQ(data.GetItemCount(), 1);
  EXPECT_EQ(data.GetItem(0), picture);
}

TEST(Normalize, AMergeDropsTheFormattingResults) {
  TTestFormattedData data;
  data.AddText("ab");
  data.AddText("cd", -1);
  data.AddText("ef", -1);
  data.FormatOnePerItem();
  // Hover points at draw item 2, which belongs to "ef". After the merge only item 0 is left, so a
  // number kept from before would name an item that no longer exists.
  data.EditInteraction().LastJumpDIMovedAboveFirst = 2;
  data.Normalize();
  ASSERT_EQ(data.GetItemCount(), 1);
  // Nothing is left that names the removed items: what a hit test or a paint would read.
  EXPECT_EQ(data.DrawItems->Count(), 0);
  EXPECT_EQ(data.Interaction().LastJumpDIMovedAboveFirst, -1);
  EXPECT_EQ(data.LastItemFormatted, -1);
  // Without a merge the formatting stays.
  data.FormatOnePerItem();
  data.Normalize();
  EXPECT_EQ(data.DrawItems->Count(), 1);
}

}  // namespace

namespace {

// Items reach the document they lie in through the interface the formatted data implements.
class TJumpData : public TTestFormattedData {
 public:
  std::vector<int32_t> Jumps;
  void DoJump(int32_t id) override { Jumps.push_back(id); }
};

// The link item is handed the document, finds its formatted side through the interface and calls
// DoJump there. The number reported is the document's first jump number plus the item's own: 10 +
// 4 = 14.
TEST(FormattedDataForItems, ItemsFindTheFormattedDocumentTheyLieIn) {
  TJumpData data;
  TFontInfo* link = data.Style->GetTextStyles().Add();
  link->SetUnicode(false);
  link->SetJump(true);
  TCustomLMItemInfo* item = data.AddText("link", 0, data.Style->GetTextStyles().Count() - 1);
  item->SetJumpID(4);
  data.FFirstJumpNo = 10;
  item->Execute(&data);
  EXPECT_EQ(data.Jumps, std::vector<int32_t>{14});

  TParaInfo justified(nullptr);
  justified.SetAlignment(lmaJustify);
  const auto printing = item->CreatePrintingDrawItem(&data, &justified, nullptr);
  ASSERT_NE(printing, nullptr);
  EXPECT_EQ(printing->GetKindCode(), 1);
}

}  // namespace
