// Hyperlink numbering: one number per hyperlink item whatever its lines, numbers from a given
// start, sub-documents numbered in document order, draw items left naming removed items.
#include <gtest/gtest.h>

#include "layout/FormatTestHelpers.h"
#include "layout/SubDocumentItem.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Numbers its cells in order, continuing the numbers of the document holding it, as a table.
class TNumberedCellsItem : public TCellsItem {
 public:
  using TCellsItem::TCellsItem;
  void BuildJumps(int32_t& StartJumpNo) override {
    for (auto& cell : Cells) cell->BuildJumps(StartJumpNo);
  }
};

// Adds an 8-bit hyperlink text style; answers its number.
int32_t AddLinkStyle(TLMStyle& Style) {
  TFontInfo* link = Style.GetTextStyles().Add();
  link->SetJump(true);
  link->SetUnicode(false);
  return Style.GetTextStyles().Count() - 1;
}

TEST(Jumps, ALinkWrappedOverThreeLinesKeepsOneNumber) {
  TFormatData data;
  data.AddText("aaaaaaa bbbbbbb ccccccc", 0, 2);  // style 2 is a hyperlink style
  data.AddText("next", -1, 2);                    // an adjacent link: a number of its own
  data.AddText("plain", -1, 0);
  data.AddText("last", -1, 2);
  data.FormatAt(100);
  int32_t linkDrawItems = 0;
  for (int32_t i = 0; i < data.DrawItems->Count(); ++i)
    linkDrawItems += data.DrawItems->Get(i)->ItemNo == 0 ? 1 : 0;
  ASSERT_EQ(linkDrawItems, 3);

  const struct {
    int32_t Start;
    int32_t Ids[3];  // items 0, 1 and 3
  } cases[] = {{5, {5, 6, 7}}, {0, {0, 1, 2}}, {-2, {-2, -1, 0}}};
  for (const auto& c : cases) {
    int32_t next = c.Start;
    data.BuildJumps(next);
    EXPECT_EQ(next, c.Start + 3) << c.Start;
    EXPECT_EQ(data.nJmps, 3);
    EXPECT_EQ(data.GetItem(0)->GetJumpID(), c.Ids[0]) << c.Start;
    EXPECT_EQ(data.GetItem(1)->GetJumpID(), c.Ids[1]) << c.Start;
    EXPECT_EQ(data.GetItem(3)->GetJumpID(), c.Ids[2]) << c.Start;
  }
}

TEST(Jumps, SubDocumentsContinueTheNumbersInDocumentOrder) {
  TTestFormattedData doc;
  const int32_t link = AddLinkStyle(*doc.Style);
  doc.AddText("first", 0, link);
  auto owned = std::make_unique<TNumberedCellsItem>(&doc);
  TNumberedCellsItem* cells = owned.get();
  doc.AddOwned(std::move(owned), true);
  doc.AddText("after", 0, link);
  for (int c = 0; c < 2; ++c) {
    TTestCell& cell = cells->AddCell(&doc);
    const int32_t cellLink = AddLinkStyle(*cell.Style);
    cell.AddText("in", 0, cellLink);
    cell.AddText("more", 0, cellLink);
    cell.FormatOnePerItem();
  }
  doc.FormatOnePerItem();
  // A draw item still naming an item that was removed since formatting counts as none.
  doc.DrawItems->Add(CreateDrawLineInfoEx(DrawLineInfoClassOfKind(0), 0, 40, 50, 10, 7, true));

  int32_t next = 5;
  doc.BuildJumps(next);
  EXPECT_EQ(doc.GetItem(0)->GetJumpID(), 5);
  EXPECT_EQ(cells->Cells[0]->GetItem(0)->GetJumpID(), 6);
  EXPECT_EQ(cells->Cells[0]->GetItem(1)->GetJumpID(), 7);
  EXPECT_EQ(cells->Cells[1]->GetItem(0)->GetJumpID(), 8);
  EXPECT_EQ(cells->Cells[1]->GetItem(1)->GetJumpID(), 9);
  EXPECT_EQ(doc.GetItem(2)->GetJumpID(), 10);
  EXPECT_EQ(next, 11);
  EXPECT_EQ(doc.nJmps, 6);
}

}  // namespace
