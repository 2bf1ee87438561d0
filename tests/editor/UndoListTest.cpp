// The undo and redo lists with records of the test's own: limits, group mode, empty groups,
// typing runs, misuse, where recording goes after an undo, and a failing undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditScript.h"
#include "editor/LMUndo.Records.h"
#include "document/LMItem.Tab.h"
#include "foundation/LMStr.h"

namespace lectara::edittest {
namespace {

// Logs its undo, records itself as its opposite (as real records do through their
// operation) and raises when told to, before or after the opposite is recorded.
class TTestRecord : public TLMUndoInfo {
 public:
  TTestRecord(int AId, std::vector<int>* ALog) : Id(AId), Log(ALog) {}
  int Id;
  std::vector<int>* Log;
  bool Raise = false;
  // Meets a caret stop its line does not have, as a fault of ours would.
  bool LoseCaret = false;
  void Undo(TCustomLMFormattedData* LMData) override {
    Log->push_back(Id);
    if (TLMUndoList* list = EditDataOf(LMData).GetUndoList())
      list->Add(std::make_unique<TTestRecord>(Id, Log));
    if (Raise) throw ELumetraError(L"boom");
    if (LoseCaret) {
      EditDataOf(LMData).CaretOffs = 100000;
      EditDataOf(LMData).ChangeCaret(false, false, false, false);
    }
  }
};

struct TListFixture {
  TListFixture() {
    F.Data().AddNL(L"xy", 0, 0);
    F.Data().AddNL(L"second paragraph", 0, 0);
    F.Format();
  }
  TLMUndoList& U() { return *F.Data().UndoList; }
  TLMUndoList& R() { return *F.Data().RedoList; }
  // A group with one test record.
  void Group(int Id) {
    F.Data().BeginUndoSequence(lmutModifyItem, true);
    if (TLMUndoList* list = F.Data().GetUndoList()) list->Add(std::make_unique<TTestRecord>(Id, &Log));
  }
  TEditFixture F;
  std::vector<int> Log;
};

template <class F>
std::wstring MessageOf(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return L"(nothing raised)";
}

TEST(UndoList, LimitsKeepTheLastGroupsAndALoweredLimitDropsNothing) {
  struct TRow {
    int32_t Limit;
    int Groups;
    int Kept;
  };
  for (const TRow& row : {TRow{-1, 7, 7}, TRow{0, 3, 0}, TRow{3, 4, 3}, TRow{1, 2, 1}}) {
    TListFixture t;
    t.F.Editor->SetUndoLimit(row.Limit);
    for (int i = 0; i < row.Groups; ++i) t.Group(i);
    EXPECT_EQ(t.U().Count(), row.Kept) << "limit " << row.Limit;
    if (row.Limit == 0) {
      EXPECT_EQ(t.F.Data().UndoDest, udNone);
    }
  }
  // Limit 3 holds the last three: undoing them takes back 3, 2 and 1.
  TListFixture t;
  t.F.Editor->SetUndoLimit(3);
  for (int i = 0; i < 4; ++i) t.Group(i);
  while (t.U().Count() > 0) t.F.Data().Undo();
  EXPECT_EQ(t.Log, (std::vector<int>{3, 2, 1}));
  // Lowered below the count: the groups held stay, and the list is never exactly full again.
  TListFixture low;
  for (int i = 0; i < 6; ++i) low.Group(i);
  low.F.Editor->SetUndoLimit(2);
  EXPECT_EQ(low.U().Count(), 6);
  low.Group(6);
  EXPECT_EQ(low.U().Count(), 7);
  for (int i = 0; i < 20; ++i) low.Group(10 + i);
  EXPECT_EQ(low.U().Count(), 27);
  // Lowered to the count itself: the next group drops the oldest one, and so on.
  TListFixture equal;
  for (int i = 0; i < 4; ++i) equal.Group(i);
  equal.F.Editor->SetUndoLimit(4);
  for (int i = 0; i < 3; ++i) equal.Group(10 + i);
  EXPECT_EQ(equal.U().Count(), 4);
  while (equal.U().Count() > 0) equal.F.Data().Undo();
  EXPECT_EQ(equal.Log, (std::vector<int>{12, 11, 10, 3}));
}

TEST(UndoList, HundredThousandGroupsUnderLimitTenKeepTen) {
  TListFixture t;
  t.F.Editor->SetUndoLimit(10);
  for (int i = 0; i < 100000; ++i) t.Group(i);
  EXPECT_EQ(t.U().Count(), 10);
}

TEST(UndoList, GroupModeNestsNeverJoinsALoneTypingGroupAndCountsAnUnmatchedEnd) {
  TListFixture t;
  TLMEditLMData& d = t.F.Data();
  d.SetUndoGroupMode(true);
  d.SetUndoGroupMode(true);
  for (int i = 0; i < 3; ++i) t.Group(i);
  d.SetUndoGroupMode(false);
  t.Group(3);  // still inside the outer pair
  d.SetUndoGroupMode(false);
  EXPECT_EQ(t.U().Count(), 1);
  EXPECT_EQ(t.U().Last()->Count(), 4);
  t.Group(4);
  EXPECT_EQ(t.U().Count(), 2);
  // An unmatched end is counted: the next start only balances it, and the pair after that
  // groups again.
  d.SetUndoGroupMode(false);
  EXPECT_EQ(t.U().GroupModeCount, -1);
  d.SetUndoGroupMode(true);
  t.Group(5);
  t.Group(6);
  EXPECT_EQ(t.U().Count(), 4);
  d.SetUndoGroupMode(true);
  t.Group(7);
  t.Group(8);
  d.SetUndoGroupMode(false);
  d.SetUndoGroupMode(false);
  EXPECT_EQ(t.U().GroupModeCount, -1);
  EXPECT_EQ(t.U().Count(), 4);
  EXPECT_EQ(t.U().Last()->Count(), 3);
  d.SetUndoGroupMode(true);
  // A lone typing group is never joined, even in group mode.
  t.U().Clear();
  d.SetUndoGroupMode(true);
  t.U().AddTyping(0, 3, false);
  t.Group(7);
  t.Group(8);
  d.SetUndoGroupMode(false);
  ASSERT_EQ(t.U().Count(), 2);
  EXPECT_TRUE(t.U().GetGroup(0)->IsLoneTyping());
  EXPECT_EQ(t.U().GetGroup(1)->Count(), 2);
}

TEST(UndoList, AnEmptyGroupIsReplacedAndHandsOnItsCaptionAndCaret) {
  TListFixture t;
  ASSERT_TRUE(t.U().BeginItem(lmutCustom, L"Named", 4, 5));
  ASSERT_TRUE(t.U().BeginItem(lmutInsert, L"ignored", 1, 1));
  ASSERT_EQ(t.U().Count(), 1);
  EXPECT_EQ(t.U().Last()->UndoType, lmutInsert);
  EXPECT_EQ(t.U().Last()->Caption, L"Named");
  EXPECT_EQ(t.U().Last()->CaretItemNo, 4);
  EXPECT_EQ(t.U().Last()->CaretOffs, 5);
  EXPECT_EQ(t.U().CurrentUndoType(), lmutInsert);
  EXPECT_EQ(t.U().CurrentUndoCaption(), L"Named");
  // Opened and closed with nothing in between: the list is as it was.
  t.F.Data().EndUndoSequence();
  EXPECT_EQ(t.U().Count(), 0);
  EXPECT_EQ(t.U().CurrentUndoType(), lmutNone);
}

TEST(UndoList, TypingUndoesAndRedoesOneCharacterAtATime) {
  TListFixture t;
  TLMEditLMData& d = t.F.Data();
  for (int k = 0; k < 3; ++k) {
    TLMRawByteString s = d.GetItemTextR(0);
    s.push_back(static_cast<char>('a' + k));
    d.SetItemTextR(0, s);
    t.U().AddTyping(0, 3 + k, false);
  }
  ASSERT_EQ(t.U().Count(), 1);
  ASSERT_EQ(t.U().Last()->Count(), 1);
  EXPECT_EQ(static_cast<TLMUndoTypingInfo*>(t.U().Last()->GetInfo(0))->Length, 3);
  for (int round = 0; round < 3; ++round) {
    for (const char* expected : {"xyab", "xya", "xy"}) {
      d.Undo();
      EXPECT_EQ(d.GetItemTextR(0), expected);
      t.F.ExpectPartialEqualsFull("typing undo");
    }
    EXPECT_EQ(t.U().Count(), 0);
    ASSERT_EQ(t.R().Count(), 1);
    auto* redo = dynamic_cast<TLMRedoTypingInfo*>(t.R().Last()->GetInfo(0));
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(redo->s, "cba");
    for (const char* expected : {"xya", "xyab", "xyabc"}) {
      d.Redo();
      EXPECT_EQ(d.GetItemTextR(0), expected);
    }
    EXPECT_EQ(t.R().Count(), 0);
    ASSERT_EQ(t.U().Count(), 1);
    EXPECT_EQ(static_cast<TLMUndoTypingInfo*>(t.U().Last()->GetInfo(0))->Length, 3);
  }
  // Elsewhere, a new run.
  t.U().AddTyping(1, 1, false);
  EXPECT_EQ(t.U().Count(), 2);
}

TEST(UndoList, HundredThousandAdjacentKeystrokesMakeOneRecord) {
  TListFixture t;
  for (int k = 0; k < 100000; ++k) t.U().AddTyping(0, 3 + k, false);
  ASSERT_EQ(t.U().Count(), 1);
  ASSERT_EQ(t.U().Last()->Count(), 1);
  EXPECT_EQ(static_cast<TLMUndoTypingInfo*>(t.U().Last()->GetInfo(0))->Length, 100000);
}

TEST(UndoList, CanDeleteAndTheThreeMisuseMessages) {
  TListFixture t;
  EXPECT_EQ(MessageOf([&] { t.F.Data().Undo(); }), L"Undo buffer is empty");
  EXPECT_EQ(MessageOf([&] { t.U().AddInfo(std::make_unique<TTestRecord>(1, &t.Log)); }),
            L"Can't modify empty undo list");
  t.U().AddTyping(0, 3, false);
  EXPECT_EQ(MessageOf([&] { t.U().AddInfo(std::make_unique<TTestRecord>(1, &t.Log)); }),
            L"Incorrect adding into undo list");
  TLMUndoInfos group;
  EXPECT_TRUE(group.CanDelete());
  auto* typing = new TLMUndoTypingInfo();
  typing->Length = 2;
  group.Add(typing);
  EXPECT_FALSE(group.CanDelete());
  typing->Length = 0;
  EXPECT_TRUE(group.CanDelete());
  TLMUndoInfos nested;
  auto* composite = new TLMCompositeUndo();
  composite->UndoList = std::make_unique<TLMUndoList>(nullptr);
  nested.Add(composite);
  EXPECT_TRUE(nested.CanDelete());
  composite->UndoList->BeginItem(lmutTableCell, L"", -1, -1);
  EXPECT_FALSE(nested.CanDelete());
  TLMUndoInfos other;
  other.Add(new TTestRecord(1, &t.Log));
  EXPECT_TRUE(other.CanDelete());
}

TEST(UndoList, AfterUndoNothingRecordsUntilTheNextSequence) {
  TListFixture t;
  t.Group(1);
  t.F.Data().Undo();
  EXPECT_EQ(t.F.Data().UndoDest, udNone);
  EXPECT_EQ(t.F.Data().GetUndoList(), nullptr);
  // An operation that forgets its sequence changes the document without a record.
  t.F.Data().Do_InsertSubstring(0, 1, "q");
  EXPECT_EQ(t.R().Count(), 1);
  EXPECT_EQ(t.R().Last()->Count(), 1);
  EXPECT_EQ(t.U().Count(), 0);
}

TEST(UndoList, ARecordRaisingInUndoEmptiesBothListsAndLeavesALaidOutDocument) {
  TListFixture t;
  t.Group(1);
  t.Group(2);
  t.F.Data().BeginUndoSequence(lmutModifyItem, true);
  t.F.Data().Do_InsertSubstring(1, 1, "new ");
  auto failing = std::make_unique<TTestRecord>(3, &t.Log);
  failing->Raise = true;
  t.U().Add(std::move(failing));
  t.F.Format();
  EXPECT_EQ(MessageOf([&] { t.F.Data().Undo(); }), L"boom");
  EXPECT_EQ(t.U().Count(), 0);
  EXPECT_EQ(t.R().Count(), 0);
  EXPECT_EQ(t.F.Data().UndoDest, udNone);
  EXPECT_FALSE(t.F.Data().GetAbsoluteRootData()->State.Contains(lmstNoStyleTemplateAdustment));
  // The document stays as the failure left it (the text change came after the failing
  // record, so it was not reached) and is laid out whole.
  EXPECT_EQ(t.F.Data().GetItemTextR(1), "new second paragraph");
  t.F.ExpectPartialEqualsFull("after a failed undo");
  EXPECT_EQ(MessageOf([&] { t.F.Data().Undo(); }), L"Undo buffer is empty");
}

// A caret fault met while a group is undone is raised once the group is undone whole and its
// change told: the document is the one before the group and the redo list holds the group,
// which redoes as any other.
TEST(UndoList, ACaretFaultMetInAnUndoIsRaisedOnceTheUndoEnded) {
  TListFixture t;
  int changes = 0;
  t.F.Editor->OnChange = [&changes](TObject*) { ++changes; };
  const std::string start = t.F.Lmf();
  t.F.Data().BeginUndoSequence(lmutModifyItem, true);
  t.F.Data().Do_InsertSubstring(1, 1, "new ");
  auto faulty = std::make_unique<TTestRecord>(3, &t.Log);
  faulty->LoseCaret = true;
  t.U().Add(std::move(faulty));
  t.F.Format();
  const std::string end = t.F.Lmf();
  EXPECT_EQ(MessageOf([&] { t.F.Editor->Undo(); }),
            L"Invalid caret position. Please contact the developer, if you can reproduce this "
            L"problem");
  EXPECT_EQ(t.F.Lmf(), start);
  EXPECT_EQ(t.U().Count(), 0);
  EXPECT_EQ(t.R().Count(), 1);
  EXPECT_EQ(changes, 1);
  t.F.ExpectPartialEqualsFull("after the undo");
  EXPECT_EQ(MessageOf([&] { t.F.Editor->Redo(); }), L"(nothing raised)");
  EXPECT_EQ(t.F.Lmf(), end);
  EXPECT_EQ(t.U().Count(), 1);
  // The data's own Undo ends whole too.
  TLMUndoInfos* group = t.U().Last();
  for (int i = 0; i < group->Count(); ++i)
    if (auto* record = dynamic_cast<TTestRecord*>(group->GetInfo(i))) record->LoseCaret = true;
  EXPECT_EQ(MessageOf([&] { t.F.Data().Undo(); }),
            L"Invalid caret position. Please contact the developer, if you can reproduce this "
            L"problem");
  EXPECT_EQ(t.F.Lmf(), start);
  EXPECT_EQ(t.R().Count(), 1);
}

// Undoing a deletion puts its items back one by one; the application's handler raises as one
// of them enters (before it is in the list, or once it is). What entered is the document's
// alone: the failure's emptied lists free only what stayed out, and the document keeps the
// entered items, laid out.
TEST(UndoList, AHookRaisingAsDeletedItemsComeBackLeavesEachItemOneOwner) {
  const struct {
    const char* Name;
    TLMItemAction Refused;
    const char* After;  // the document's items after the failure
  } cases[] = {
      {"before the item enters", lmiaInserting, "alpha|delta|epsilon|zeta"},
      {"once the item is in", lmiaInserted, "alpha|gamma|delta|epsilon|zeta"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFixture f;
    TLMEditLMData& d = f.Data();
    for (const wchar_t* word : {L"alpha", L"beta", L"gamma", L"delta", L"epsilon", L"zeta"})
      d.AddNL(word, 0, 0);
    f.Format();
    d.BeginUndoSequence(lmutDelete, true);
    bool full = false;
    TCustomLMItemInfo* refused = d.GetItem(2);  // gamma: the third of four to come back
    d.Do_DeleteItems(1, 4, full);
    f.Format();
    std::vector<TCustomLMItemInfo*> freed;
    f.Editor->OnItemAction = [&](TObject*, TLMItemAction Action, TCustomLMItemInfo* Item,
                                 TLMRawByteString&, TCustomLMData*) {
      if (Action == lmiaDestroying) freed.push_back(Item);
      if (Action == c.Refused && Item == refused) throw ELumetraError(L"refused");
    };
    EXPECT_EQ(MessageOf([&] { d.Undo(); }), L"refused");
    f.Editor->OnItemAction = nullptr;
    // Compared as addresses first: a freed item still in the document is not to be read.
    bool twice = false;
    for (int32_t i = 0; i < d.GetItemCount(); ++i)
      for (TCustomLMItemInfo* item : freed) twice = twice || item == d.GetItem(i);
    ASSERT_FALSE(twice) << "an item in the document was freed with the lists";
    EXPECT_EQ(ItemsText(d), c.After);
    EXPECT_EQ(d.UndoList->Count(), 0);
    EXPECT_EQ(d.RedoList->Count(), 0);
    f.ExpectPartialEqualsFull("after a failed undo");
  }
}

TEST(UndoList, LockedReformattingLeavesTheLayoutToTheCaller) {
  TListFixture t;
  t.F.Data().BeginUndoSequence(lmutModifyItem, true);
  t.F.Data().Do_InsertSubstring(1, 1, "a much longer text that wraps onto more lines here ");
  t.F.Data().Change();
  t.F.Format();
  const std::string before = t.F.LayoutText();
  t.U().LockRFR();
  t.F.Data().Undo();
  t.U().UnlockRFR();
  EXPECT_EQ(t.F.Data().GetItemTextR(1), "second paragraph");
  EXPECT_EQ(t.F.LayoutText(), before);
  t.F.Format();
  EXPECT_NE(t.F.LayoutText(), before);
}

// An item that finalizes its undo group by asking the document to finalize again, as a cell
// editor's table may: counted, so that a second entry shows.
class TFinalizingItem : public TLMTabItemInfo {
 public:
  using TLMTabItemInfo::TLMTabItemInfo;
  TLMEditLMData* Data = nullptr;
  int Calls = 0;
  void FinalizeUndoGroup() override {
    ++Calls;
    if (Data) Data->FinalizeUndoGroup();
  }
};

// Where the records of a sequence go, and what opening, closing and clearing leave.
TEST(UndoSequences, WhereRecordsGoAndWhatClearLeaves) {
  {
    SCOPED_TRACE("limit 0: the sequence records nothing, the change is made");
    TListFixture t;
    t.U().Limit = 0;
    t.F.Data().BeginUndoSequence(lmutModifyItem, true);
    EXPECT_EQ(t.F.Data().UndoDest, udNone);
    t.F.Data().UndoDest = udUndo;
    EXPECT_EQ(t.F.Data().GetUndoList(), nullptr);
    t.F.Data().Do_InsertSubstring(0, 1, "q");
    EXPECT_EQ(ItemsText(t.F.Data()), "qxy|second paragraph");
    EXPECT_EQ(t.U().Count(), 0);
    SCOPED_TRACE("limit 0: a redo sequence records all the same");
    t.F.Data().BeginRedoSequence(lmutModifyItem, L"");
    EXPECT_EQ(t.F.Data().UndoDest, udRedo);
    t.F.Data().Do_InsertSubstring(0, 1, "r");
    EXPECT_EQ(t.R().Count(), 1);
  }
  {
    SCOPED_TRACE("a sequence opened and closed with no change leaves the list as it was");
    TListFixture t;
    t.Group(1);
    t.F.Data().EndUndoSequence();
    t.F.Data().BeginUndoSequence(lmutInsert, true);
    t.F.Data().EndUndoSequence();
    EXPECT_EQ(t.U().Count(), 1);
    EXPECT_EQ(t.U().CurrentUndoType(), lmutModifyItem);
  }
  {
    SCOPED_TRACE("finalizing again from inside the item's own finalizing does nothing");
    TListFixture t;
    TLMEditLMData& d = t.F.Data();
    auto* item = new TFinalizingItem(&d);
    item->Data = &d;
    d.AddItem(L"", item);
    t.F.Format();
    d.EditInteraction().FPartialSelectedItem = item;
    d.BeginUndoSequence(lmutModifyItem, true);
    d.EditInteraction().FPartialSelectedItem = nullptr;
    EXPECT_EQ(item->Calls, 1);
    EXPECT_FALSE(d.State.Contains(lmstFinalizingUndo));
  }
  {
    SCOPED_TRACE("clearing empties both lists, marks the editor unmodified and unformatted");
    TListFixture t;
    t.Group(1);
    t.F.Data().Undo();
    t.Group(2);
    t.F.Editor->Modified = true;
    ASSERT_EQ(t.R().Count(), 1);
    t.F.Data().Clear();
    EXPECT_EQ(t.U().Count(), 0);
    EXPECT_EQ(t.R().Count(), 0);
    EXPECT_FALSE(t.F.Editor->Modified);
    EXPECT_TRUE(t.F.Data().State.Contains(lmstEditorUnformatted));
    EXPECT_EQ(t.F.Data().UndoDest, udNone);
  }
}

// Undo of a deleted item brings the same object back, with its checkpoint; redo takes it
// into a record again.
TEST(UndoSequences, ADeletedItemComesBackAsTheSameObjectWithItsCheckpoint) {
  TListFixture t;
  TLMEditLMData& d = t.F.Data();
  d.AddNamedCheckpointExTag(L"here", false, L"");
  d.AddNL(L"third", 0, 0);
  t.F.Format();
  TCustomLMItemInfo* item = d.GetItem(2);
  TLMCPInfo* cp = item->GetCheckpoint();
  ASSERT_NE(cp, nullptr);
  d.BeginUndoSequence(lmutDelete, true);
  bool full = false;
  d.Do_DeleteItem(2, full);
  d.EndUndoSequence();
  ASSERT_EQ(d.GetItemCount(), 2);
  d.Undo();
  ASSERT_EQ(d.GetItemCount(), 3);
  EXPECT_EQ(d.GetItem(2), item);
  ASSERT_NE(item->GetCheckpoint(), nullptr);
  EXPECT_EQ(item->GetCheckpoint()->Name, L"here");
  EXPECT_EQ(item->GetCheckpoint()->ItemInfo, item);
  d.Redo();
  EXPECT_EQ(d.GetItemCount(), 2);
  EXPECT_EQ(d.UndoList->Count(), 1);
}

}  // namespace
}  // namespace lectara::edittest
