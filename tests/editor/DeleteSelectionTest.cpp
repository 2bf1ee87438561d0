// Deleting the selection: what remains and where the caret stands, the partial layout against
// a full one, one undo group that gives the start's bytes back, refusals that change nothing,
// and a drop position that follows the text after the selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditScript.h"
#include "styles/LMStyle.ParaStyles.h"

namespace lectara::edittest {
namespace {

// Items: 0 "alpha beta" | 1 " bold"(1); 2 "gamma delta"; 3 "epsilon" (paragraph style 1) |
// 4 " tail"(1).
struct TDoc {
  TDoc() {
    TLMEditLMData& d = F.Data();
    d.AddNL(L"alpha beta", 0, 0);
    d.AddNL(L" bold", 1, -1);
    d.AddNLWTag(L"gamma delta", 0, 0, L"kept tag");
    d.AddNL(L"epsilon", 0, 1);
    d.AddNL(L" tail", 1, -1);
    F.Format();
    d.SetCaretToItemPos(0, 1);
    Start = F.Lmf();
  }
  std::string Text() { return ItemsText(F.Data()); }
  bool Delete(int32_t S, int32_t SO, int32_t E, int32_t EO) {
    F.Data().SetSelectionBounds(S, SO, E, EO);
    F.Data().SetCurTextStyleNo(0);
    return F.Data().DeleteSelection_();
  }
  TEditFixture F;
  std::string Start;
};

TEST(DeleteSelection, WhatRemainsAndWhereTheCaretStands) {
  const struct {
    const char* Name;
    int32_t S, SO, E, EO;
    const char* Text;
    int32_t CaretItem, CaretOffs;
  } cases[] = {
      {"inside one item", 0, 3, 0, 7, "albeta/ bold|gamma delta|epsilon/ tail", 0, 3},
      {"a whole item after another", 1, 1, 1, 6, "alpha beta|gamma delta|epsilon/ tail", 0, 11},
      // The tag of "gamma delta" keeps the two halves apart as items.
      {"across a paragraph end: the rest joins", 0, 3, 2, 3, "al/mma delta|epsilon/ tail", 0, 3},
      {"a paragraph end alone", 1, 6, 2, 1, "alpha beta/ bold/gamma delta|epsilon/ tail", 1, 6},
      {"a whole paragraph and the start of the next", 2, 1, 3, 3,
       "alpha beta/ bold|silon/ tail", 2, 1},
      {"a whole one-item paragraph", 2, 1, 2, 12, "alpha beta/ bold||epsilon/ tail", 2, 1},
      {"a whole two-item paragraph", 3, 1, 4, 6, "alpha beta/ bold|gamma delta|", 3, 1},
      {"everything", 0, 1, 4, 6, "", 0, 1},
  };
  for (const auto& c : cases) {
    TDoc t;
    ASSERT_TRUE(t.Delete(c.S, c.SO, c.E, c.EO)) << c.Name;
    EXPECT_EQ(t.Text(), c.Text) << c.Name;
    EXPECT_EQ(t.F.Data().GetCurItemNo(), c.CaretItem) << c.Name;
    EXPECT_EQ(t.F.Data().GetOffsetInCurItem(), c.CaretOffs) << c.Name;
    EXPECT_FALSE(t.F.Data().SelectionExists(false, false)) << c.Name;
    t.F.ExpectPartialEqualsFull(c.Name);
    t.F.ExpectOneGroupUndoneAndRedone(t.Start, c.Name);
  }
}

// The rest of a paragraph joined to the one before takes its style down to its end, past a
// line break: that line is laid out again too (paragraph style 1 has spacing after it).
TEST(DeleteSelection, AJoinRestylesTheLinesAfterALineBreak) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"first paragraph", 0, 1);
  d.AddNL(L"second paragraph", 0, 0);
  d.AddNL(L"after the break", 0, 0);
  d.GetItem(2)->SetBR(true);
  d.AddNL(L"third paragraph", 0, 0);
  f.Format();
  const std::string start = f.Lmf();
  d.SetSelectionBounds(0, 6, 1, 8);
  ASSERT_TRUE(d.DeleteSelection_());
  EXPECT_EQ(ItemsText(d), "firstparagraph/after the break|third paragraph");
  EXPECT_EQ(d.GetItem(1)->ParaNo, 1);
  f.ExpectPartialEqualsFull("joined");
  f.ExpectOneGroupUndoneAndRedone(start, "joined");
}

// The item-text-edit event hears of every text item whose text the deletion cut, with its old
// text, and of an emptied paragraph's item; a tag the handler gives is part of the deletion's
// undo group.
TEST(DeleteSelection, TheTextEditEventHearsOfEveryTextItemCut) {
  struct TEvent {
    int32_t Item;
    std::string Old, Now;
    bool operator==(const TEvent&) const = default;
  };
  const struct {
    const char* Name;
    int32_t S, SO, E, EO;
    std::vector<TEvent> Events;
  } cases[] = {
      {"inside one item", 0, 3, 0, 7, {{0, "alpha beta", "albeta"}}},
      {"across a paragraph end: the end item, then the start item", 0, 3, 2, 3,
       {{2, "gamma delta", "mma delta"}, {0, "alpha beta", "al"}}},
      {"a whole one-item paragraph: its empty item", 2, 1, 2, 12, {{2, "gamma delta", ""}}},
      {"a whole item after another: none", 1, 1, 1, 6, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TDoc t;
    std::vector<TEvent> seen;
    t.F.Editor->OnItemTextEdit = [&](TCustomLumetraEdit*, const TLMRawByteString& Old,
                                     TCustomLMData* D, int32_t Item, TLMTag& Tag, int32_t&) {
      seen.push_back({Item, Old, D->GetItemTextR(Item)});
      if (Item == 0) Tag = L"edited";
    };
    ASSERT_TRUE(t.Delete(c.S, c.SO, c.E, c.EO));
    EXPECT_EQ(seen, c.Events);
    t.F.ExpectOneGroupUndoneAndRedone(t.Start, c.Name);
  }
}

TEST(DeleteSelection, AnEmptiedParagraphKeepsItsStyleAndTheCurrentItemsTag) {
  TDoc t;
  ASSERT_TRUE(t.Delete(3, 1, 4, 6));
  TCustomLMItemInfo* empty = t.F.Data().GetItem(3);
  EXPECT_EQ(empty->ParaNo, 1);
  EXPECT_EQ(empty->StyleNo, 0);
  EXPECT_TRUE(empty->GetTag().empty());
  // The caret end of the selection is in the current text style: its tag stays.
  TDoc u;
  ASSERT_TRUE(u.Delete(2, 1, 2, 12));
  EXPECT_EQ(u.F.Data().GetItem(2)->GetTag(), TLMTag(L"kept tag"));
}

TEST(DeleteSelection, ARefusalChangesNothing) {
  TDoc t;
  t.F.Editor->OnDeleting = [](TObject*, bool& allow) { allow = false; };
  EXPECT_FALSE(t.Delete(0, 3, 2, 3));
  EXPECT_EQ(t.F.Lmf(), t.Start);
  EXPECT_EQ(t.F.Data().UndoList->Count(), 0);
  // Nothing selected: nothing to do, and that is no refusal.
  t.F.Editor->OnDeleting = nullptr;
  t.F.Data().SetSelectionBounds(0, 2, 0, 2);
  EXPECT_TRUE(t.F.Data().DeleteSelection_());
  EXPECT_EQ(t.F.Lmf(), t.Start);
}

TEST(DeleteSelection, ADropPositionInsideRefusesAndOneAfterFollowsItsText) {
  TDoc t;
  TLMEditLMData& d = t.F.Data();
  d.CreateDragDropCaretInfo();
  TLMDragDropCaretInfo* drop = d.GetDragDropCaretInfo();
  ASSERT_NE(drop, nullptr);
  drop->LMData = &d;
  drop->ItemNo = 0;
  drop->ItemOffs = 5;
  EXPECT_FALSE(t.Delete(0, 3, 2, 3));
  EXPECT_EQ(t.F.Lmf(), t.Start);
  // After the selection, in the item whose start goes: the same character ("l" of "delta").
  drop->ItemNo = 2;
  drop->ItemOffs = 9;
  ASSERT_TRUE(t.Delete(0, 3, 2, 3));
  ASSERT_EQ(t.Text(), "al/mma delta|epsilon/ tail");
  EXPECT_EQ(drop->ItemNo, 1);
  EXPECT_EQ(drop->ItemOffs, 7);
  // Further on: the same item, counted anew.
  drop->ItemNo = 2;
  drop->ItemOffs = 3;
  ASSERT_TRUE(t.Delete(1, 1, 1, 3));
  EXPECT_EQ(drop->ItemNo, 2);
  EXPECT_EQ(drop->ItemOffs, 3);
  // A drop joined to the item before by the deletion: its offset grows by what comes before.
  TDoc u;
  TLMEditLMData& e = u.F.Data();
  e.CreateDragDropCaretInfo();
  TLMDragDropCaretInfo* joined = e.GetDragDropCaretInfo();
  joined->LMData = &e;
  joined->ItemNo = 1;
  joined->ItemOffs = 4;  // " bo|ld"
  e.GetItem(1)->StyleNo = 0;
  ASSERT_TRUE(u.Delete(0, 4, 0, 11));
  ASSERT_EQ(u.Text(), "alp bold|gamma delta|epsilon/ tail");
  EXPECT_EQ(joined->ItemNo, 0);
  EXPECT_EQ(joined->ItemOffs, 7);
  d.ReleaseDragDropCaretInfo();
  EXPECT_EQ(d.GetDragDropCaretInfo(), nullptr);
}

TEST(DeleteSelection, TheCurrentTextStyleSurvives) {
  TDoc t;
  t.F.Data().SetSelectionBounds(1, 2, 1, 4);
  t.F.Data().SetCurTextStyleNo(0);
  ASSERT_TRUE(t.F.Data().DeleteSelection_());
  EXPECT_EQ(t.F.Data().FCurTextStyleNo, 0);
}

// The application's handler raises while an item leaves the document: the deletion stops
// part-way and the failure passes on. What went is recorded as it went (undo gives the start's
// bytes back) and the document is laid out as it now is.
TEST(DeleteSelection, AFailurePartWayLeavesASoundLayoutAndAnUndoableGroup) {
  const struct {
    const char* Name;
    int32_t Refused;  // the item whose leaving raises
    int32_t S, SO, E, EO;
  } cases[] = {
      {"a middle item of several", 2, 1, 3, 4, 3},
      {"the last middle item", 3, 1, 3, 4, 3},
      {"a whole end item", 4, 1, 3, 4, 8},
      {"the start item taken whole", 1, 1, 1, 1, 5},
  };
  for (const auto& c : cases) {
    TEditFixture f;
    TLMEditLMData& d = f.Data();
    for (const wchar_t* word : {L"alpha", L"beta", L"gamma", L"delta", L"epsilon", L"zeta"})
      d.AddNL(word, 0, 0);
    f.Format();
    const std::string start = f.Lmf();
    TCustomLMItemInfo* refused = d.GetItem(c.Refused);
    f.Editor->OnItemAction = [&](TObject*, TLMItemAction Action, TCustomLMItemInfo* Item,
                                 TLMRawByteString&, TCustomLMData*) {
      if (Action == lmiaMovingToUndoList && Item == refused) throw ELumetraError(L"refused");
    };
    d.SetSelectionBounds(c.S, c.SO, c.E, c.EO);
    EXPECT_THROW(d.DeleteSelection_(), ELumetraError) << c.Name;
    f.Editor->OnItemAction = nullptr;
    EXPECT_EQ(d.GetItemNo(refused), c.Refused) << c.Name;
    f.ExpectPartialEqualsFull(std::string(c.Name) + ", failed");
    while (d.UndoList->Count() > 0) d.Undo();
    EXPECT_EQ(f.Lmf(), start) << c.Name;
    f.ExpectPartialEqualsFull(std::string(c.Name) + ", undone");
  }
}

}  // namespace
}  // namespace lectara::edittest

namespace lectara::edittest {
namespace {

// A persistent checkpoint on a paragraph's first item is never lost with it: deleted from the
// paragraph's start into the next paragraph, the checkpoint goes to the item that now starts
// the paragraph; where no item could hold it (the item after may not start a paragraph), the
// deletion is refused and changes nothing.
TEST(DeleteSelection, APersistentCheckpointOutlivesItsParagraphStart) {
  const struct {
    const char* Name;
    bool SecondItem;         // " more" after "Heading" in its paragraph
    bool ProtectedBody;      // "body text" may not start a paragraph
    int32_t EndNo, EndOffs;  // the selection runs from "Heading"'s start
    const char* Text;        // afterwards ("" refused)
    int32_t CheckpointItem;
  } rows[] = {
      {"into the next paragraph", false, false, 2, 3, "intro|dy text", 1},
      {"a second item in the heading", true, false, 3, 3, "intro|dy text", 1},
      {"the whole next paragraph", false, false, 2, 10, "intro|", 1},
      {"only the heading's text", true, false, 1, 8, "intro| more|body text", 1},
      {"the next item may not start a paragraph", false, true, 2, 3, "", -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    TEditFixture f;
    f.ProtectStyles(TLMProtectOptions{lmprParaStartProtect});
    TLMEditLMData& d = f.Data();
    d.AddNL(L"intro", 0, 0);
    d.AddNamedCheckpointExTag(L"anchor", false, L"");
    d.AddNL(L"Heading", 0, 0);
    d.GetItem(1)->GetCheckpoint()->Persistent = true;
    if (r.SecondItem) d.AddNL(L" more", 0, -1);
    d.AddNL(L"body text", r.ProtectedBody ? 3 : 0, 0);
    f.Format();
    const std::string start = f.Lmf();
    d.SetSelectionBounds(1, 1, r.EndNo, r.EndOffs);
    const bool refused = *r.Text == 0;
    EXPECT_EQ(d.CanDelete(), !refused);
    EXPECT_EQ(d.DeleteSelection_(), !refused);
    if (refused) {
      EXPECT_EQ(f.Lmf(), start);
      EXPECT_EQ(d.UndoList->Count(), 0);
      continue;
    }
    EXPECT_EQ(ItemsText(d), r.Text);
    ASSERT_LT(r.CheckpointItem, d.GetItemCount());
    const TLMCPInfo* cp = d.GetItem(r.CheckpointItem)->GetCheckpoint();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->Name, L"anchor");
    EXPECT_TRUE(cp->Persistent);
    EXPECT_TRUE(d.IsParaStart(r.CheckpointItem));
    f.ExpectPartialEqualsFull(r.Name);
    f.ExpectOneGroupUndoneAndRedone(start, r.Name);
  }
}

}  // namespace
}  // namespace lectara::edittest
