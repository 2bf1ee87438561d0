// The records' answers to the group's undo: what they ask to reformat, the items they touch
// and add, the terminators' item-number handoff, and what records free when groups drop.
#include <gtest/gtest.h>

#include <string>

#include "EditScript.h"
#include "common/HostileInput.h"
#include "editor/LMUndo.Records.h"
#include "platform/StdCtrls.h"

namespace lectara::edittest {
namespace {

TEST(Records, AMarginChangeReformatsTheWholeDocumentAColourChangeNothing) {
  TLMUndoEditorIntProp margin;
  margin.Prop = lmipLeftMargin;
  TLMUndoEditorIntProp colour;
  colour.Prop = lmipColor;
  int32_t s = -1, e = -1;
  EXPECT_TRUE(margin.RequiresFormat());
  EXPECT_TRUE(margin.RequiresFullReformat2(nullptr));
  EXPECT_FALSE(margin.SetItemsRange(s, e, nullptr));  // no range: the whole document
  EXPECT_FALSE(colour.RequiresFormat());
  EXPECT_FALSE(colour.RequiresFullReformat2(nullptr));
  TLMUndoEditorIntProp background;
  background.Prop = lmipBackgroundStyle;
  EXPECT_FALSE(background.RequiresFormat());
  TLMUndoTagInfo tag;
  EXPECT_FALSE(tag.RequiresFormat());
}

TEST(Records, ItemRangesAndItemsAdded) {
  int32_t s = -1, e = -1;
  TLMUndoItemNoInfo none;
  EXPECT_FALSE(none.SetItemsRange(s, e, nullptr));
  TLMUndoItemNoInfo one;
  one.ItemNo = 4;
  ASSERT_TRUE(one.SetItemsRange(s, e, nullptr));
  EXPECT_EQ(s, 4);
  EXPECT_EQ(e, 4);
  one.LastAffectedItemNo = 9;
  ASSERT_TRUE(one.SetItemsRange(s, e, nullptr));
  EXPECT_EQ(e, 9);
  TLMUndoDeleteItemInfo deleted;
  EXPECT_EQ(deleted.ItemsAdded(), 1);
  TLMUndoInsertItemInfo inserted;
  EXPECT_EQ(inserted.ItemsAdded(), -1);
  TLMUndoInsertItemsInfo many;
  many.Count = 7;
  EXPECT_EQ(many.ItemsAdded(), -7);
  TLMUndoParaListInfo paras;
  paras.StartItemNo = 2;
  paras.List.Add(0);
  paras.List.Add(1);
  ASSERT_TRUE(paras.SetItemsRange(s, e, nullptr));
  EXPECT_EQ(s, 2);
  EXPECT_EQ(e, 4);
}

TEST(Records, TheOpeningTerminatorTakesTheItemNumberOfTheClosingOne) {
  TEditFixture f;
  f.BuildMixed();
  f.Format();
  TLMEditLMData& d = f.Data();
  int32_t table = -1;
  for (int32_t i = 0; i < d.GetItemCount(); ++i)
    if (dynamic_cast<TLMTableItemInfo*>(d.GetItem(i))) table = i;
  ASSERT_GE(table, 0);
  d.BeginUndoSequence(lmutModifyItem, true);
  d.Do_ItemModifyTerminator(table, true);
  ASSERT_NE(d.Do_ModifyItemIntProperty(table, nullptr, "BorderWidth", 3, true, true, nullptr),
            nullptr);
  d.Do_ItemModifyTerminator(table, false);
  d.Change();
  TLMUndoInfos* group = d.UndoList->Last();
  ASSERT_EQ(group->Count(), 3);
  // As if the item had been replaced inside the bracket and the opening one named another.
  static_cast<TLMUndoModifyItemTerminator*>(group->GetInfo(0))->ItemNo = 0;
  d.Undo();
  TLMUndoInfos* redo = d.RedoList->Last();
  ASSERT_EQ(redo->Count(), 3);
  auto* closing = dynamic_cast<TLMUndoModifyItemTerminator*>(redo->GetInfo(2));
  ASSERT_NE(closing, nullptr);
  EXPECT_FALSE(closing->Opening);
  EXPECT_EQ(closing->ItemNo, table);
  d.Redo();
  EXPECT_EQ(static_cast<TLMTableItemInfo*>(d.GetItem(table))->GetTableBorderWidth(), 3);
}

TEST(Records, ItemsControlsAndCheckpointsAreFreedOnceWhenGroupsDrop) {
  // Run twice: the first run may fill lasting caches (a control's class, a font).
  for (int run = 0; run < 2; ++run) {
  const int64_t before = test::LiveAllocations;
  {
    TEditFixture f;
    TLMEditLMData& d = f.Data();
    d.AddNamedCheckpointExTag(L"first", false, L"tag");
    d.AddNL(L"with a checkpoint", 0, 0);
    auto* button = new TButton();
    button->SetCaption(L"OK");
    d.AddControlEx("button", button, 0, lmvaMiddle);
    d.AddPictureExTag("pic", SmallPicture(8, 8), 0, lmvaBaseline, L"");
    d.AddNL(L"last", 0, 0);
    f.Format();
    f.Editor->SetUndoLimit(1);
    bool full = false;
    d.BeginUndoSequence(lmutDelete, true);
    d.Do_DeleteItems(0, 1, full);
    d.Change();
    d.BeginUndoSequence(lmutDelete, true);
    d.Do_DeleteItem(0, full);  // the picture
    d.Change();
    EXPECT_EQ(d.UndoList->Count(), 1);  // the first group went with its items
    d.BeginUndoSequence(lmutDelete, true);
    d.Do_ChangeTextR(0, "changed");
    d.Change();
    EXPECT_EQ(d.GetItemCount(), 1);
    EXPECT_EQ(d.CPCount, 0);
    f.Format();
  }
  if (run == 1) {
    EXPECT_EQ(test::LiveAllocations, before);
  }
  }
}

}  // namespace
}  // namespace lectara::edittest
