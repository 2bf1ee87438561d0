// Styles in use: which styles deleting unused styles keeps (through items, cells, default,
// base and next styles), how references are renumbered, damaged links, and adding styles.
#include <gtest/gtest.h>

#include <vector>

#include "TestGridItem.h"
#include "document/CLMDataTestHelpers.h"

namespace lectara {
namespace {

using test::TTreeTestRoot;

// A style sheet of six text styles (sizes 10..15) and three paragraph styles (space before
// 0..2), none standard, so that only use keeps them.
class StylesInUseTest : public testing::Test {
 protected:
  // Clearing first makes a style's index match its mark: text style i has size 10 + i and
  // paragraph style i has space before i. The tests depend on this to tell which styles survive
  // once the indexes have shifted.
  void SetUp() override {
    TFontInfos& text = Text();
    text.Clear();
    for (int i = 0; i < 6; ++i) {
      TFontInfo* style = text.Add();
      style->SetStandard(false);
      style->SetSize(10 + i);
      style->SetUnicode(false);
    }
    TParaInfos& para = Para();
    para.Clear();
    for (int i = 0; i < 3; ++i) {
      TParaInfo* style = para.Add();
      style->SetStandard(false);
      style->SetSpaceBefore(i);
    }
  }

  TFontInfos& Text() { return Root.Style->GetTextStyles(); }
  TParaInfos& Para() { return Root.Style->GetParaStyles(); }
  // Identifies the surviving styles after renumbering. A result of {10, 14} means that the old
  // styles 0 and 4 are left and now sit at indexes 0 and 1.
  std::vector<int32_t> TextSizes() {
    std::vector<int32_t> sizes;
    for (int i = 0; i < Text().Count(); ++i) sizes.push_back(Text().Items(i)->GetSize());
    return sizes;
  }
  std::vector<int32_t> ParaSpaces() {
    std::vector<int32_t> spaces;
    for (int i = 0; i < Para().Count(); ++i) spaces.push_back(Para().Items(i)->GetSpaceBefore());
    return spaces;
  }

  TTreeTestRoot Root;
};

// The items use text styles 3 and 0 and paragraph styles 2 and 0. Paragraph style 0 also keeps its
// default text style 1, while text style 2 goes because only the unused paragraph style 1 names
// it. With 0, 1 and 3 left, text style 3 becomes 2, and paragraph style 2 becomes 1.
TEST_F(StylesInUseTest, ADefaultTextStyleLivesWithItsUsedParagraphStyleOnly) {
  Para().Items(0)->SetDefStyleNo(1);
  Para().Items(1)->SetDefStyleNo(2);  // paragraph style 1 is used by nothing
  Root.AddNL(L"x", 3, 2);
  Root.AddNL(L"y", 0, 0);
  Root.DeleteUnusedStyles(true, true, false);
  EXPECT_EQ(TextSizes(), (std::vector<int32_t>{10, 11, 13}));
  EXPECT_EQ(ParaSpaces(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(Root.GetItem(0)->StyleNo, 2);
  EXPECT_EQ(Root.GetItem(0)->ParaNo, 1);
  EXPECT_EQ(Root.GetItem(1)->StyleNo, 0);
  EXPECT_EQ(Para().Items(0)->GetDefStyleNo(), 1);
}

// Links are followed in a chain: the item uses text style 0, whose next style is 4, whose base
// style is 5. All three stay, so the links 4 and 5 must become 1 and 2.
TEST_F(StylesInUseTest, NextAndBaseStylesOfUsedStylesLive) {
  Text().Items(0)->SetNextStyleNo(4);
  Text().Items(4)->SetBaseStyleNo(5);
  Para().Items(0)->SetNextParaNo(2);
  Root.AddNL(L"x", 0, 0);
  Root.DeleteUnusedStyles(true, true, true);
  EXPECT_EQ(TextSizes(), (std::vector<int32_t>{10, 14, 15}));
  EXPECT_EQ(Text().Items(0)->GetNextStyleNo(), 1);
  EXPECT_EQ(Text().Items(1)->GetBaseStyleNo(), 2);
  EXPECT_EQ(ParaSpaces(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(Para().Items(0)->GetNextParaNo(), 1);
}

// Every link here points past its collection of six text or three paragraph styles. Deleting must
// neither keep a style for such a link nor leave the old number in place, where it could later
// match a newly added style.
TEST_F(StylesInUseTest, LinksBeyondTheirCollectionBecomeMinusOne) {
  Text().Items(0)->SetBaseStyleNo(77);
  Text().Items(0)->SetNextStyleNo(1000);
  Para().Items(0)->SetNextParaNo(50);
  Para().Items(0)->SetBaseStyleNo(9);
  Para().Items(0)->SetDefStyleNo(99);  // a damaged style sheet: no such text style
  Root.AddNL(L"x", 0, 0);
  Root.DeleteUnusedStyles(true, true, false);
  EXPECT_EQ(TextSizes(), (std::vector<int32_t>{10}));
  EXPECT_EQ(Text().Items(0)->GetBaseStyleNo(), -1);
  EXPECT_EQ(Text().Items(0)->GetNextStyleNo(), -1);
  EXPECT_EQ(Para().Items(0)->GetNextParaNo(), -1);
  EXPECT_EQ(Para().Items(0)->GetBaseStyleNo(), -1);
  EXPECT_EQ(Para().Items(0)->GetDefStyleNo(), -1);
}

// The paragraph styles keep their indexes here, so ParaNo must stay 2, while text style 3, the
// sole survivor, becomes 0.
TEST_F(StylesInUseTest, CleaningOnlyTextStylesRenumbersOnlyTextReferences) {
  Root.AddNL(L"x", 3, 2);
  Root.DeleteUnusedStyles(true, false, false);
  EXPECT_EQ(TextSizes(), (std::vector<int32_t>{13}));
  EXPECT_EQ(ParaSpaces(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(Root.GetItem(0)->StyleNo, 0);
  EXPECT_EQ(Root.GetItem(0)->ParaNo, 2);
}

TEST_F(StylesInUseTest, StylesUsedInsideCellsLiveAndAreRenumberedThere) {
  test::TTestGridItem::Register();
  Root.AddNL(L"x", 1, 0);
  // Taken by reference, so the check below sees the number that the deletion wrote into the cell's
  // own item.
  test::TTestCellData& cell = *test::AppendGrid(Root, 2).Cells[1];
  cell.AddNL(L"in cell", 4, 0);
  Root.DeleteUnusedStyles(true, true, false);
  EXPECT_EQ(TextSizes(), (std::vector<int32_t>{11, 14}));
  EXPECT_EQ(cell.GetItem(0)->StyleNo, 1);
  EXPECT_EQ(Root.GetItem(0)->StyleNo, 0);
}

// No item uses style 3; being the default Unicode style is enough to keep it, and it moves to
// index 1 behind style 0.
TEST_F(StylesInUseTest, TheDefaultUnicodeStyleIsKeptAndRenumbered) {
  Root.AddNL(L"x", 0, 0);
  Root.Style->SetDefUnicodeStyle(3);
  Root.DeleteUnusedStyles(true, false, false);
  EXPECT_EQ(TextSizes(), (std::vector<int32_t>{10, 13}));
  EXPECT_EQ(Root.Style->GetDefUnicodeStyle(), 1);

  // Two styles are left at this point, so 40 names none of them.
  Root.Style->SetDefUnicodeStyle(40);
  Root.DeleteUnusedStyles(true, false, false);
  EXPECT_EQ(Root.Style->GetDefUnicodeStyle(), -1);
}

// Unlike a damaged link between styles, an item's number beyond the sheet is not turned into -1.
// It also keeps no style alive, so the text styles end up empty.
TEST_F(StylesInUseTest, ItemStyleNumbersOutsideTheSheetAreLeftAlone) {
  Root.AddNL(L"x", 0, 0);
  Root.GetItem(0)->StyleNo = 600;
  Root.GetItem(0)->ParaNo = 70;
  Root.DeleteUnusedStyles(true, true, true);
  EXPECT_EQ(Root.GetItem(0)->StyleNo, 600);
  EXPECT_EQ(Root.GetItem(0)->ParaNo, 70);
  EXPECT_EQ(Text().Count(), 0);
}

TEST_F(StylesInUseTest, AddingAParagraphStyleRaisesTheEventOnlyForANewOne) {
  int added = 0;
  TCustomLMInfo* addedStyle = nullptr;
  Root.Settings().OnAddStyle = [&](TCustomLMInfo* style) {
    ++added;
    addedStyle = style;
  };
  // The match is by content, not by address: a separate copy of style 1 finds index 1 and raises
  // no event.
  TParaInfo equal(nullptr);
  equal.Assign(Para().Items(1));
  EXPECT_EQ(Root.GetOrAddParaStyle(equal), 1);
  EXPECT_EQ(added, 0);
  TParaInfo fresh(nullptr);
  fresh.Assign(Para().Items(1));
  fresh.SetSpaceBefore(40);
  EXPECT_EQ(Root.GetOrAddParaStyle(fresh), 3);
  EXPECT_EQ(added, 1);
  // The event passes the style that the sheet holds, not the caller's object.
  EXPECT_EQ(addedStyle, Para().Items(3));
  EXPECT_EQ(Root.GetOrAddParaStyle(fresh), 3);
  EXPECT_EQ(added, 1);
}

TEST_F(StylesInUseTest, RemappingAndUnitsReachEveryItem) {
  Root.AddNL(L"x", 1, 2);
  Root.AddNL(L"y", 2, 0);
  // Entry i holds 5 - i, so style 1 becomes 4 and style 2 becomes 3.
  TLMIntegerList textMap;
  for (int32_t v : {5, 4, 3, 2, 1, 0}) textMap.Add(v);
  TLMIntegerList old;
  int32_t index = 0;
  Root.ChangeTextStyles(&textMap, nullptr, &old, index);
  EXPECT_EQ(Root.GetItem(0)->StyleNo, 4);
  EXPECT_EQ(Root.GetItem(1)->StyleNo, 3);
  // The index, passed in as 0, moves on by one for each of the two items, and the old list gains
  // as many entries.
  EXPECT_EQ(index, 2);
  EXPECT_EQ(old.Count(), 2);
}

}  // namespace
}  // namespace lectara
