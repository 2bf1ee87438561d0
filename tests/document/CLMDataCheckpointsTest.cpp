// Checkpoints of a document (lookup, navigation, numbering, order in the chain, errors) and
// the save helpers: scope, bounds and progress.
#include <gtest/gtest.h>

#include <vector>

#include "document/CLMDataTestHelpers.h"
#include "foundation/LMStr.h"

namespace lectara {
namespace {

using test::Append;
using test::ExpectLumetraError;
using test::NewNonTextItem;

// Each item opens a paragraph of its own in style 0, with its index as text, so item numbers and
// texts agree in a document that starts empty.
void AddItems(TCustomLMData& data, int count) {
  for (int i = 0; i < count; ++i) data.AddNL(std::to_wstring(i), 0, 0);
}

// Walks the document with the public navigation calls and not the links themselves, so a
// checkpoint still waiting for its item appears too, at the end.
std::vector<std::wstring> ChainNames(const TCustomLMData& data) {
  std::vector<std::wstring> names;
  for (TCheckpointData cp = data.GetFirstCheckpoint(); cp; cp = data.GetNextCheckpoint(cp))
    names.push_back(cp->Name);
  return names;
}

TEST(CLMDataCheckpointsTest, AOnlyPendingCheckpointIsFirstLastAndNumberZero) {
  TCustomLMData data;
  // The document has no items, so the checkpoint has nothing to attach to and waits in NotAddedCP.
  data.AddNamedCheckpointExTag(L"p", false, L"");
  TCheckpointData pending = data.NotAddedCP;
  EXPECT_EQ(data.GetFirstCheckpoint(), pending);
  EXPECT_EQ(data.GetLastCheckpoint(), pending);
  EXPECT_EQ(data.GetCheckpointByNo(0), pending);
  // -1 tells the caller that no item carries this checkpoint yet. It still has a number, namely
  // the count of attached checkpoints before it, here 0.
  EXPECT_EQ(data.GetCheckpointItemNo(pending), -1);
  EXPECT_EQ(data.GetCheckpointNo(pending), 0);
  EXPECT_EQ(data.GetNextCheckpoint(pending), nullptr);
  EXPECT_EQ(data.GetPrevCheckpoint(pending), nullptr);
  EXPECT_EQ(data.FindCheckpointByName(L"p"), pending);
}

TEST(CLMDataCheckpointsTest, ThePendingCheckpointComesAfterTheChain) {
  TCustomLMData data;
  AddItems(data, 2);
  data.InsertCheckpoint(0, L"ta", L"a", false);
  data.InsertCheckpoint(1, L"tb", L"b", true);
  data.AddNamedCheckpointExTag(L"p", false, L"tp");
  EXPECT_EQ(ChainNames(data), std::vector<std::wstring>({L"a", L"b", L"p"}));
  // LastCP is the last attached checkpoint, while GetLastCheckpoint also counts the waiting one.
  // Navigation joins the two in both directions.
  EXPECT_EQ(data.GetNextCheckpoint(data.LastCP), data.NotAddedCP);
  EXPECT_EQ(data.GetPrevCheckpoint(data.NotAddedCP), data.LastCP);
  EXPECT_EQ(data.GetLastCheckpoint(), data.NotAddedCP);
  EXPECT_EQ(data.GetCheckpointByNo(2), data.NotAddedCP);
  // The attached checkpoints have numbers 0 and 1, so the waiting one gets 2.
  EXPECT_EQ(data.GetCheckpointNo(data.NotAddedCP), 2);
  EXPECT_EQ(data.FindCheckpointByTag(L"tp"), data.NotAddedCP);
  EXPECT_EQ(data.FindCheckpointByTag(L"tb"), data.LastCP);
  TLMTag tag;
  std::wstring name;
  bool raise = false;
  // raise starts as false and item 1 was given true, so the check below proves that the flag is
  // written.
  data.GetCheckpointInfo(data.LastCP, tag, name, raise);
  EXPECT_EQ(tag, L"tb");
  EXPECT_EQ(name, L"b");
  EXPECT_TRUE(raise);
}

TEST(CLMDataCheckpointsTest, AttachedCheckpointsKeepItemOrder) {
  TCustomLMData data;
  AddItems(data, 9);
  // The order 3, 7, 5, 1, 8 is chosen to reach each kind of insertion: into an empty chain, at its
  // end, in the middle and at its head.
  data.InsertCheckpoint(3, L"", L"three", false);
  data.InsertCheckpoint(7, L"", L"seven", false);
  data.InsertCheckpoint(5, L"", L"five", false);
  data.InsertCheckpoint(1, L"", L"one", false);
  data.InsertCheckpoint(8, L"", L"eight", false);
  EXPECT_EQ(ChainNames(data),
            std::vector<std::wstring>({L"one", L"three", L"five", L"seven", L"eight"}));
  EXPECT_EQ(data.GetCheckpointNo(data.FindCheckpointByName(L"five")), 2);
  EXPECT_EQ(data.GetCheckpointByNo(3)->Name, L"seven");
  EXPECT_EQ(data.GetCheckpointItemNo(data.FindCheckpointByName(L"seven")), 7);
  EXPECT_EQ(data.GetItemCheckpoint(5)->Name, L"five");
  EXPECT_EQ(data.GetItemCheckpoint(4), nullptr);
  // The search is strictly before the item. Item 5 has a checkpoint itself, yet the answer is the
  // one on item 3, and for item 1 there is nothing earlier.
  EXPECT_EQ(data.FindCheckpointBeforeItem(5)->Name, L"three");
  EXPECT_EQ(data.FindCheckpointBeforeItem(1), nullptr);
  // The document has nine items. A number past its end is accepted and gives the last checkpoint.
  EXPECT_EQ(data.FindCheckpointBeforeItem(100)->Name, L"eight");
  // Back links agree with the forward ones.
  EXPECT_EQ(data.GetPrevCheckpoint(data.FindCheckpointByName(L"five"))->Name, L"three");
}

TEST(CLMDataCheckpointsTest, NamesAreCaseSensitive) {
  TCustomLMData data;
  AddItems(data, 1);
  data.InsertCheckpoint(0, L"", L"Intro", false);
  EXPECT_EQ(data.FindCheckpointByName(L"intro"), nullptr);
  EXPECT_NE(data.FindCheckpointByName(L"Intro"), nullptr);
}

TEST(CLMDataCheckpointsTest, ErrorsLeaveTheChainAsItWas) {
  TCustomLMData data;
  AddItems(data, 2);
  data.InsertCheckpoint(0, L"", L"a", false);
  // A second document supplies a checkpoint that is real but belongs elsewhere. The lookups have
  // to find it missing from their own chain, as a null test would let it pass.
  TCustomLMData other;
  AddItems(other, 1);
  other.InsertCheckpoint(0, L"", L"foreign", false);

  ExpectLumetraError([&] { data.GetNextCheckpoint(nullptr); }, L"Parameter can't be NIL");
  ExpectLumetraError([&] { data.GetCheckpointNo(nullptr); }, L"Parameter can't be NIL");
  // With one checkpoint the valid numbers end at 0, so 1 is the first one refused. The message
  // appends the number after a dash, hence the two dashes for -1 below.
  ExpectLumetraError([&] { data.GetCheckpointByNo(1); }, L"Invalid checkpoint index - 1");
  ExpectLumetraError([&] { data.GetCheckpointByNo(-1); }, L"Invalid checkpoint index - -1");
  ExpectLumetraError([&] { data.GetCheckpointNo(other.FirstCP); }, L"Invalid checkpoint data");
  ExpectLumetraError([&] { data.GetCheckpointItemNo(other.FirstCP); }, L"Invalid checkpoint data");
  // An item holds at most one checkpoint. The refusal must come before anything is linked or
  // counted, which the last two checks confirm.
  ExpectLumetraError([&] { data.InsertCheckpoint(0, L"", L"again", false); },
                     L"Checkpoint already exists");
  EXPECT_EQ(data.CPCount, 1);
  EXPECT_EQ(ChainNames(data), std::vector<std::wstring>({L"a"}));
}

TEST(CLMDataCheckpointsTest, ANumberPastTheChainIsRefusedWhateverTheCountSays) {
  TCustomLMData data;
  AddItems(data, 2);
  data.InsertCheckpoint(0, L"", L"a", false);
  data.InsertCheckpoint(1, L"", L"b", false);
  data.CPCount = 5;  // a count that no longer matches the chain
  EXPECT_EQ(data.GetCheckpointByNo(1)->Name, L"b");
  // 3 is below the false count of 5 but past the two checkpoints that exist. The walk itself must
  // notice the end of the chain instead of relying on CPCount.
  ExpectLumetraError([&] { data.GetCheckpointByNo(3); }, L"Invalid checkpoint index - 3");
  // Puts the true count back, so that clean-up of the document works with matching values.
  data.CPCount = 2;
}

// ---- Save helpers ----

TEST(CLMDataSaveTest, ProgressIsReportedAboveAThousandItemsOnChangesOnly) {
  TLMRootLMData root;
  std::vector<std::pair<TLMProgressStage, int>> reports;
  root.Settings().OnProgress = [&](TLMLongOperation op, TLMProgressStage stage, uint8_t percent) {
    EXPECT_EQ(op, lmloLMFWrite);
    reports.push_back({stage, percent});
  };
  // A value other than 0 shows that the initialiser resets the counter even when it answers false
  // and reporting stays off.
  int32_t progress = 7;
  EXPECT_FALSE(root.SaveProgressInit(progress, 1000, lmloLMFWrite));
  EXPECT_EQ(progress, 0);
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(root.SaveProgressInit(progress, 1001, lmloLMFWrite));
  // 20 of 1001 is 1.998 percent and is reported as 2, so the percentage is not simply cut off.
  // progress holds the last value reported; 21 calls therefore give just the reports 1 and 2, and
  // 0 is not repeated.
  for (int32_t i = 0; i <= 20; ++i) root.SaveProgressRun(progress, i, 1001, lmloLMFWrite);
  root.SaveProgressRun(progress, 1001, 1001, lmloLMFWrite);
  root.SaveProgressDone(lmloLMFWrite);
  const std::vector<std::pair<TLMProgressStage, int>> expected = {{lmpstgStarting, 0},
                                                                  {lmpstgRunning, 1},
                                                                  {lmpstgRunning, 2},
                                                                  {lmpstgRunning, 100},
                                                                  {lmpstgEnding, 0}};
  EXPECT_EQ(reports, expected);

  TLMRootLMData silent;  // no handler: never on
  EXPECT_FALSE(silent.SaveProgressInit(progress, 5000, lmloTextWrite));
}

TEST(CLMDataSaveTest, ScopeAndBoundsOfAWholeDocument) {
  TCustomLMData data;
  EXPECT_EQ(data.GetLMFSaveScope(true), lmfss_Selection);
  EXPECT_EQ(data.GetLMFSaveScope(false), lmfss_Full);
  data.State.Include(lmstSavingPage);
  EXPECT_EQ(data.GetLMFSaveScope(false), lmfss_FullInPage);
  // Asking for the selection takes precedence over the page state, which changes only the scope of
  // a full save.
  EXPECT_EQ(data.GetLMFSaveScope(true), lmfss_Selection);

  // Each output starts at 9, so a bound that GetSaveBounds failed to set would show up.
  int32_t first = 9, last = 9, startOffs = 9, endOffs = 9;
  TLMMultiDrawItemPart* startPart = nullptr;
  TLMMultiDrawItemPart* endPart = nullptr;
  TCustomLMItemInfo* selected = nullptr;
  data.GetSaveBounds(lmfss_Full, first, last, startOffs, endOffs, startPart, endPart, selected);
  EXPECT_EQ(first, 0);  // nothing to save: the last item comes before the first
  EXPECT_EQ(last, -1);

  Append(data, NewNonTextItem(&data, 0));
  data.AddNL(L"abc", 0, 0);
  data.GetSaveBounds(lmfss_Selection, first, last, startOffs, endOffs, startPart, endPart,
                     selected);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(startOffs, 0);
  // Text offsets count from 1, so the end of "abc" lies after its third character, at 4. The range
  // starts at 0, in front of the non-text item that comes first.
  EXPECT_EQ(endOffs, 4);
  EXPECT_EQ(startPart, nullptr);
  EXPECT_EQ(endPart, nullptr);
  EXPECT_EQ(selected, nullptr);
}

}  // namespace
}  // namespace lectara
