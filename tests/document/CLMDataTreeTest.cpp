// The document tree on a grid of sub-documents: parents and roots, rotation, enumeration,
// position comparison, searches in document order, hidden markers and paragraph helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestGridItem.h"
#include "document/CLMDataTestHelpers.h"
#include "foundation/LMStr.h"

namespace lectara {
namespace {

using test::AppendGrid;
using test::NewMarkerStandIn;
using test::Raw16;
using test::TTestCellData;
using test::TTestCellPosition;
using test::TTestGridItem;
using test::TTreeTestRoot;

// The tests share one tree shape: BuildMain puts eight items in Root, with the grid at item 5, and
// Grid points at that item. Item numbers and counts in the tests follow from this shape, so adding
// an item to BuildMain shifts most of them. Tests that need another tree leave BuildMain out and
// build their own.
class CLMDataTreeTest : public testing::Test {
 protected:
  // Runs once, before the first test of the suite, so the grid item class is registered before a
  // tree is built.
  static void SetUpTestSuite() { TTestGridItem::Register(); }

  // Main document: "a" (0) ... grid at 5 with three cells ... "z" (7).
  void BuildMain() {
    // The five texts take items 0 to 4, which is what puts the grid at 5. Paragraph number 0, not
    // -1, starts a new line for each of them, so they don't merge later.
    for (int i = 0; i < 5; ++i) Root.AddNL(std::wstring(1, wchar_t(L'a' + i)), 0, 0);
    Grid = &AppendGrid(Root, 3);
    for (auto& cell : Grid->Cells) cell->AddNL(L"cell", 0, 0);
    Root.AddNL(L"y", 0, 0);
    Root.AddNL(L"z", 0, 0);
  }

  TTreeTestRoot Root;
  // Borrowed from the tree and null until BuildMain has run, so a test that skips BuildMain must
  // not follow it.
  TTestGridItem* Grid = nullptr;
};

TEST_F(CLMDataTreeTest, CellsAnswerTheirParentRootAndPlace) {
  BuildMain();
  TTestCellData& cell = *Grid->Cells[1];
  EXPECT_EQ(cell.GetParentData(), &Root);
  EXPECT_EQ(cell.GetAbsoluteParentData(), &Root);
  EXPECT_EQ(cell.GetRootData(), &Root);
  EXPECT_EQ(cell.GetAbsoluteRootData(), &Root);
  EXPECT_EQ(cell.GetLMStyle(), Root.Style.get());
  EXPECT_FALSE(cell.SupportsPageBreaks());
  // Starts at a value that is no item number, so the check for 5 below also proves that
  // GetParentInfo wrote it.
  int32_t owner = -1;
  TLMStoreSubLMData* location = nullptr;
  cell.GetParentInfo(owner, location);
  // GetParentInfo hands out a raw pointer that the caller has to free. Wrapping it at once frees
  // it even when the ASSERT below leaves the test early.
  std::unique_ptr<TLMStoreSubLMData> position(location);
  EXPECT_EQ(owner, 5);
  ASSERT_NE(dynamic_cast<TTestCellPosition*>(position.get()), nullptr);
  EXPECT_EQ(static_cast<TTestCellPosition*>(position.get())->Index, 1);
  // An item of a cell maps to the root item that holds the grid, so item 0 of the cell gives 5,
  // while an item of the root maps to itself.
  EXPECT_EQ(cell.GetAbsoluteRootItemNo(0), 5);
  EXPECT_EQ(Root.GetAbsoluteRootItemNo(3), 3);
  EXPECT_EQ(Root.GetTopLevelChosenLMData(), &Root);
}

TEST_F(CLMDataTreeTest, ADetachedCellIsItsOwnRootAndHasNoLists) {
  // Built with no document, so the cell has nothing above it to ask: the root is the cell itself,
  // the list lookups give null and item numbers come back unchanged.
  test::TTestGridItem grid(nullptr);
  TTestCellData& cell = grid.AddCell();
  EXPECT_EQ(cell.GetParentData(), nullptr);
  EXPECT_EQ(cell.GetRootData(), &cell);
  EXPECT_EQ(cell.GetPrintFieldList(true), nullptr);
  EXPECT_EQ(cell.GetSeqList(true), nullptr);
  EXPECT_EQ(cell.GetMarkers(true), nullptr);
  EXPECT_EQ(cell.GetAbsoluteRootItemNo(4), 4);
}

TEST_F(CLMDataTreeTest, RealRotationAddsTheRotationsUpToTheRoot) {
  struct RotatedRoot : TTreeTestRoot {
    TLMDocRotation GetRotation() override { return lmrot180; }
  } root;
  TTestGridItem& grid = AppendGrid(root, 1);
  TTestCellData& cell = *grid.Cells[0];
  cell.Rotation = lmrot270;
  // The root's 180 and the cell's 270 make 450 degrees, and one full turn taken off leaves 90.
  EXPECT_EQ(cell.GetRealRotation(true), lmrot90);
  EXPECT_EQ(cell.GetRealRotation(false), lmrot270);  // a sub-document asks only itself
  EXPECT_TRUE(cell.IsVerticalText());
  EXPECT_TRUE(cell.IsReallyVerticalText());
  EXPECT_TRUE(cell.IsRotationUsed());
  cell.Rotation = lmrot180;
  EXPECT_EQ(cell.GetRealRotation(true), lmrotNone);  // 360 degrees is no rotation
  EXPECT_FALSE(Root.IsRotationUsed());
}

TEST_F(CLMDataTreeTest, EnumerationVisitsCellsAfterTheirItemAndStopsAtOnce) {
  BuildMain();
  std::vector<std::pair<TCustomLMData*, int32_t>> visited;
  int32_t counter = 0;
  // The counter goes in by reference and the callback raises it once per visit. The false result
  // tells the caller that the callback ended the walk.
  const bool completed = Root.EnumItems(
      [&](TCustomLMData* data, int32_t itemNo, int32_t& userData1, const std::wstring& userData2,
          bool& continueEnum) {
        EXPECT_EQ(userData2, L"tag");
        ++userData1;
        visited.emplace_back(data, itemNo);
        if (data == Grid->Cells[1].get()) continueEnum = false;
      },
      counter, L"tag");
  EXPECT_FALSE(completed);
  // Items 0..5 of the main document, cell 0, then cell 1 where the callback stopped.
  ASSERT_EQ(visited.size(), 8u);
  // Six items of Root up to and including the grid, then one in cell 0 and one in cell 1. The item
  // that stops the walk is counted too.
  EXPECT_EQ(counter, 8);
  EXPECT_EQ(visited[5], std::make_pair(static_cast<TCustomLMData*>(&Root), 5));
  EXPECT_EQ(visited[6].first, Grid->Cells[0].get());
  EXPECT_EQ(visited.back().first, Grid->Cells[1].get());

  counter = 0;
  EXPECT_TRUE(Root.EnumItemsW(
      [](TCustomLMData*, int32_t, int32_t& n, const TLMUnicodeString&, bool&) { ++n; }, counter,
      L""));
  EXPECT_EQ(counter, 11);  // eight items and one in each of three cells
}

TEST_F(CLMDataTreeTest, PositionsCompareAcrossTheTree) {
  BuildMain();
  TTestCellData& cell0 = *Grid->Cells[0];
  TTestCellData& cell2 = *Grid->Cells[2];
  // A position in a cell ranks by the root item that holds it, here 5, so it comes before item 7.
  // Against item 5 itself the cell is the later one, because a holder precedes its content.
  EXPECT_LT(cell0.ComparePositions(0, &Root, 7), 0);
  EXPECT_GT(cell0.ComparePositions(0, &Root, 5), 0);
  EXPECT_LT(Root.ComparePositions(5, &cell0, 0), 0);
  EXPECT_GT(Root.ComparePositions(6, &cell0, 0), 0);
  // Both cells hang on the same root item, so the order of the cells in the grid decides.
  EXPECT_LT(cell0.ComparePositions(0, &cell2, 0), 0);
  EXPECT_GT(cell2.ComparePositions(0, &cell0, 0), 0);
  EXPECT_EQ(cell2.ComparePositions(0, &cell2, 0), 0);
  EXPECT_EQ(Root.ComparePositions(3, &Root, 3), 0);

  TTreeTestRoot other;
  TTestGridItem& otherGrid = AppendGrid(other, 1);
  // The two trees share no root, so there is no common item to compare at, and the call raises
  // instead of returning an arbitrary order.
  try {
    cell0.ComparePositions(0, otherGrid.Cells[0].get(), 0);
    FAIL() << "positions of unrelated trees compared";
  } catch (const ELumetraError& e) {
    EXPECT_EQ(e.Message(), L"Error when comparing positions in the document");
  }
}

TEST_F(CLMDataTreeTest, PreviousItemOfAClassIsFoundInEarlierCellsAndAboveTheGrid) {
  BuildMain();
  TCustomLMItemInfo* field = test::AppendField(*Grid->Cells[1]);
  const TCustomLMItemInfoClass fieldClass = test::TTestFieldItem::ItemClass();
  // From a later cell, from the main document after the grid, and not from before it.
  EXPECT_EQ(Grid->Cells[2]->FindPrevItemOfClass(0, fieldClass), field);
  // Start number 5 lies past the few items put in this cell, and the search backwards still finds
  // the field in it.
  EXPECT_EQ(Grid->Cells[1]->FindPrevItemOfClass(5, fieldClass), field);
  EXPECT_EQ(Root.FindPrevItemOfClass(7, fieldClass), field);
  EXPECT_EQ(Grid->Cells[0]->FindPrevItemOfClass(0, fieldClass), nullptr);
  EXPECT_EQ(Root.FindPrevItemOfClass(4, fieldClass), nullptr);
  // The grid itself is a non-text item: the nearest one from the end of the document.
  EXPECT_EQ(Root.FindPrevItemOfClass(7, TLMNonTextItemInfo::ItemClass()), Grid);

  // The field is not an item of Root, so the answer is the number of the root item whose subtree
  // holds it, the grid at 5.
  EXPECT_EQ(Root.FindItemOrHolder(0, field), 5);
  // The search runs forward from the given number. Starting at 6 skips the grid at 5, and -1 means
  // not found.
  EXPECT_EQ(Root.FindItemOrHolder(6, field), -1);
  EXPECT_EQ(Root.FindItemOrHolder(0, Root.GetItem(6)), 6);
}

TEST_F(CLMDataTreeTest, SimpleConcateMergesInsideCells) {
  BuildMain();
  // Paragraph number -1 keeps the text on the line of "cell", and both have style 0, so the two
  // can merge into one item.
  Grid->Cells[0]->AddNL(L"more", 0, -1);
  Root.MassSimpleConcateAll();
  ASSERT_EQ(Grid->Cells[0]->GetItemCount(), 1);
  EXPECT_EQ(Grid->Cells[0]->GetItemTextR(0), "cellmore");
  EXPECT_EQ(Root.GetItemCount(), 8);  // items on lines of their own stay apart
}

TEST_F(CLMDataTreeTest, WalksGoNoDeeperThanTheNestingLimit) {
  // Each level: a text item, then a grid whose one cell is the next level.
  const int32_t levels = LMMaxSubDocNesting + 10;
  TCustomLMData* data = &Root;
  std::vector<TCustomLMItemInfo*> texts;
  for (int32_t i = 0; i < levels; ++i) {
    data->AddNL(L"x", 0, 0);
    texts.push_back(data->GetItem(0));
    data = AppendGrid(*data, 1).Cells[0].get();
  }
  int32_t visited = 0;
  EXPECT_TRUE(Root.EnumItems(
      [](TCustomLMData*, int32_t, int32_t& n, const std::wstring&, bool&) { ++n; }, visited, L""));
  // Root is depth 0, so depths 0 to LMMaxSubDocNesting are visited, which is one level more than
  // the constant, with a text and a grid on each.
  EXPECT_EQ(visited, 2 * (LMMaxSubDocNesting + 1));
  EXPECT_EQ(Root.FindItemOrHolder(0, texts[10]), 1);
  // The last text sits at depth LMMaxSubDocNesting + 9, below the deepest level the search enters,
  // so it is reported as absent although it is in the tree.
  EXPECT_EQ(Root.FindItemOrHolder(0, texts.back()), -1);
  Root.MassSimpleConcateAll();
  // After the loop, data is the empty cell under the last grid. Going up from it ends at Root,
  // where the grid is item 1, after the text.
  EXPECT_EQ(data->GetAbsoluteRootItemNo(0), 1);
}

// ---- Hidden markers ----

struct HiddenMarkerCase {
  const char* name;
  std::vector<bool> hiddenAfter;  // items after the marker on its line; true: hidden text
  bool markerHidden;
};

class CLMDataHiddenMarkerTest : public testing::TestWithParam<HiddenMarkerCase> {};

TEST_P(CLMDataHiddenMarkerTest, AMarkerIsHiddenWhenNothingVisibleFollowsOnItsLine) {
  TTreeTestRoot root;
  const int hiddenStyle = root.Style->AddTextStyle();
  // This is a copy, so the changed set has to be stored back with SetOptions before the style
  // counts as hidden.
  auto options = root.Style->GetTextStyles().Items(hiddenStyle)->GetOptions();
  options.Include(lmteoHidden);
  root.Style->GetTextStyles().Items(hiddenStyle)->SetOptions(options);
  test::Append(root, NewMarkerStandIn(&root, 0));
  for (bool hidden : GetParam().hiddenAfter) root.AddNL(L"t", hidden ? hiddenStyle : 0, -1);
  // (A paragraph added right after a lone marker would first give it an empty text.)
  if (!GetParam().hiddenAfter.empty()) root.AddNL(L"next paragraph", 0, 0);
  // With {true, false} the second text on the line is visible, so the marker shows. With {true,
  // true} the only visible text is in the next paragraph, which doesn't count for the marker's
  // line.
  EXPECT_EQ(root.IsHiddenItem(0), GetParam().markerHidden);
}

INSTANTIATE_TEST_SUITE_P(Cases, CLMDataHiddenMarkerTest,
                         testing::Values(HiddenMarkerCase{"AloneOnItsLine", {}, true},
                                         HiddenMarkerCase{"OnlyHiddenText", {true, true}, true},
                                         HiddenMarkerCase{"SomeVisibleText", {true, false}, false},
                                         HiddenMarkerCase{"VisibleText", {false}, false}),
                         [](const testing::TestParamInfo<HiddenMarkerCase>& info) {
                           // The name becomes part of the test's name, so each case needs a unique
                           // one made of letters and digits.
                           return info.param.name;
                         });

TEST(CLMDataHiddenTest, HiddenNonTextItemsAndParagraphEnds) {
  TTreeTestRoot root;
  root.AddNL(L"a", 0, 0);
  auto picture = std::make_unique<TLMNonTextItemInfo>(&root);
  picture->StyleNo = -3;
  // Keeps the picture on the line of "a", so the paragraph that starts at item 0 ends in a hidden
  // item.
  picture->ParaNo = -1;
  picture->Hidden = true;
  root.AddItemR({}, picture.release(), true);
  root.AddNL(L"b", 0, 0);
  EXPECT_TRUE(root.IsHiddenItem(1));
  EXPECT_TRUE(root.IsHiddenParaEnd(0));
  EXPECT_FALSE(root.IsHiddenParaEnd(2));
  // A text item whose style number lies beyond the style sheet is not hidden, not a crash.
  root.GetItem(0)->StyleNo = 999;
  EXPECT_FALSE(root.IsHiddenItem(0));
}

// ---- Paragraphs ----

TEST(CLMDataParagraphTest, NavigationAndUnifyingParagraphStyles) {
  TCustomLMData data;
  data.AddNL(L"a", 0, 1);   // 0: paragraph start
  data.AddNL(L"b", 0, -1);  // 1: same line
  data.AddNL(L"c", 0, -1);
  data.GetItem(2)->SetBR(true);  // 2: new line in the paragraph
  data.AddNL(L"d", 0, -1);       // 3
  data.AddNL(L"e", 0, 2);        // 4: next paragraph
  // Differs from the 1 of its paragraph, so that unifying has something to change.
  data.GetItem(3)->ParaNo = 7;
  EXPECT_EQ(data.GetFirstParaItem(3), 0);
  EXPECT_EQ(data.GetFirstParaSectionItem(3), 2);
  int32_t first = -1;
  int32_t last = -1;
  data.ExpandToPara(1, 2, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3);
  // The two ends grow separately: 3 goes back to the line break at 2, and 1 stays because item 2
  // starts a new section. Given in reverse order, they come back with first above last.
  data.ExpandToParaSection(3, 1, first, last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 1);
  // 100 becomes 4, the last item, which is a paragraph of its own, so item 3 keeps its 7.
  data.UnifyParagraphParaNo(100);  // clamped to the last item: its own paragraph
  EXPECT_EQ(data.GetItem(3)->ParaNo, 7);
  data.UnifyParagraphParaNo(3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(data.GetItem(i)->ParaNo, 1) << i;
  EXPECT_EQ(data.GetItem(4)->ParaNo, 2);
  data.SetParagraphStyleToAll(5);
  EXPECT_EQ(data.GetItem(4)->ParaNo, 5);

  TCustomLMData empty;
  empty.UnifyParagraphParaNo(0);  // nothing to do, nothing raised
}

TEST(CLMDataParagraphTest, CharacterStepsKeepSurrogatePairsTogether) {
  TCustomLMData data;
  // "a", U+1D11E (a surrogate pair), "b".
  const std::wstring text = {L'a', wchar_t(0xD834), wchar_t(0xDD1E), L'b'};
  data.AddNLWTagRaw(Raw16(text), 0, 0, {});
  data.GetItem(0)->ItemOptions.Include(TLMItemOption::lmioUnicode);
  const TLMRawByteString raw = Raw16(text);
  data.SetItemTextR(0, raw);
  // Indexes count 16-bit units from 1, not bytes: "a" is 1, the pair takes 2 and 3, and "b" is 4.
  EXPECT_EQ(data.NextCharIndex(raw, 0, 1), 2);
  EXPECT_EQ(data.NextCharIndex(raw, 0, 2), 4);
  EXPECT_EQ(data.PrevCharIndex(raw, 0, 4), 2);
  // At the first character there is nothing before it, so the index stays at 1.
  EXPECT_EQ(data.PrevCharIndex(raw, 0, 1), 1);
  // Four units are eight bytes, and the added byte makes nine, which is no whole number of UTF-16
  // units.
  EXPECT_THROW(data.NextCharIndex(raw + "x", 0, 1), ELumetraError);

  // A letter and its combining mark are one character; the mark alone follows its base.
  const TLMRawByteString marked = Raw16(std::wstring{L'e', wchar_t(0x0301), L'x'});
  data.SetItemTextR(0, marked);
  EXPECT_EQ(data.NextCharIndex(marked, 0, 1), 3);
  EXPECT_EQ(data.PrevCharIndex(marked, 0, 3), 1);
  // 4 is one past the last unit, a valid start for stepping back, and leads to "x" at 3.
  EXPECT_EQ(data.PrevCharIndex(marked, 0, 4), 3);

  data.GetItem(0)->ItemOptions.Exclude(TLMItemOption::lmioUnicode);
  // With the Unicode option off, the same calls step by single bytes. The item's option decides
  // this, not the string passed in.
  EXPECT_EQ(data.NextCharIndex("abc", 0, 2), 3);
  EXPECT_EQ(data.PrevCharIndex("abc", 0, 2), 1);
}

TEST(CLMDataParagraphTest, OddUnicodeTextIsRefusedAndTheTextKept) {
  TCustomLMData data;
  data.AddNL(L"ab", 0, 0);
  data.GetItem(0)->ItemOptions.Include(TLMItemOption::lmioUnicode);
  data.SetItemTextR(0, Raw16(L"ab"));
  try {
    data.SetItemTextR(0, "abc");
    FAIL() << "odd UTF-16 text stored";
  } catch (const ELumetraError& e) {
    EXPECT_EQ(e.Message(), L"Can't perform Unicode operation");
  }
  // The refused call must leave the earlier text whole, not cut or half replaced.
  EXPECT_EQ(data.GetItemTextR(0), Raw16(L"ab"));
}

TEST(CLMDataParagraphTest, BiDiModesFallBackFromTextStyleToParagraphToDocument) {
  TTreeTestRoot root;
  root.Settings().BiDiMode = lmbdLeftToRight;
  // Text style 1 and paragraph style 0. Neither has a direction yet, so the document's mode is the
  // first answer. The steps below switch between right and left so that each change of source
  // shows.
  root.AddNL(L"a", 1, 0);
  EXPECT_EQ(root.GetItemBiDiMode(0), lmbdLeftToRight);
  root.Style->GetParaStyles().Items(0)->SetBiDiMode(lmbdRightToLeft);
  EXPECT_EQ(root.GetItemBiDiMode(0), lmbdRightToLeft);
  root.Style->GetTextStyles().Items(1)->SetBiDiMode(lmbdLeftToRight);
  EXPECT_EQ(root.GetItemBiDiMode(0), lmbdLeftToRight);
  EXPECT_EQ(root.GetParaBiDiMode(99), lmbdLeftToRight);  // no such paragraph style
}

}  // namespace
}  // namespace lectara
