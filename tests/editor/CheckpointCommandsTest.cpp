// The editor's smaller commands: checkpoints placed, replaced and removed as undo steps, text
// search from the selection, the caret's line selected, and the text-flow flags of a section.
#include <gtest/gtest.h>

#include <string>

#include "EditScript.h"
#include "foundation/LMStr.h"
#include "platform/SysUtils.h"

namespace lectara::edittest {
namespace {

// "Alpha beta" / "gamma" | marker "listed" | "last": caret places for the checkpoint commands.
struct TCommandsDoc {
  // The items are 0 "Alpha beta", 1 "gamma", 2 the marker, 3 "listed" and 4 "last"; a paragraph
  // number of -1 continues the paragraph of the item before. Start is taken last, after
  // formatting, because the tests compare the document with it once their steps are undone.
  TCommandsDoc() {
    TLMEditLMData& d = F.Data();
    d.AddNL(L"Alpha beta", 0, 0);
    d.AddNL(L"gamma", 1, -1);
    d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
    d.AddNL(L"listed", 0, -1);
    d.AddNL(L"last", 0, 0);
    F.Format();
    Start = F.Lmf();
  }
  TLMEditLMData& D() { return F.Data(); }
  TEditFixture F;
  std::string Start;
};

// Gives "-" for an item without a checkpoint, so one comparison covers both presence and name. A
// test must therefore not name a checkpoint "-".
std::wstring CheckpointName(TCustomLumetraEdit& Editor, int32_t ItemNo) {
  TCheckpointData cp = Editor.GetItemCheckpoint(ItemNo);
  if (!cp) return L"-";
  TLMTag tag;
  std::wstring name;
  bool raise = false;
  Editor.GetCheckpointInfo(cp, tag, name, raise);
  return name;
}

TEST(CheckpointCommands, InsertCheckpointPutsItOnTheItemAfterTheCaret) {
  const struct {
    const char* Name;
    // Offsets count from 1 and mean the place before a character: in "Alpha beta" 4 lies between
    // "Alp" and "ha", and 11 is the end, one past its 10 characters.
    int32_t ItemNo, Offs;
    const char* Items;  // after the command
    int32_t Holder;     // the item with the checkpoint
  } rows[] = {
      {"inside a text item", 0, 4, "Alp/ha beta/gamma|M/listed|last", 1},
      {"at an item's end", 0, 11, "Alpha beta/gamma|M/listed|last", 1},
      {"at an item's start", 1, 1, "Alpha beta/gamma|M/listed|last", 1},
      {"before a list marker", 1, 6, "Alpha beta/gamma|M/listed|last", 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TCommandsDoc t;
    t.D().SetCaretToItemPos(row.ItemNo, row.Offs);
    t.F.Editor->InsertCheckpoint(L"tag", L"here", true);
    EXPECT_EQ(ItemsText(t.D()), row.Items);
    EXPECT_EQ(CheckpointName(*t.F.Editor, row.Holder), L"here");
    // The caret waits at the start of the item that holds it (the same place as the end of
    // the item before, in its line).
    const int32_t caretItem = t.F.Editor->GetCurItemNo();
    const int32_t caretOffs = t.F.Editor->GetOffsetInCurItem();
    const bool atStart = caretItem == row.Holder && caretOffs == t.D().GetOffsBeforeItem(row.Holder);
    // The second place counts only while the holder continues the line of the item before; at a
    // new line, the end of that item would be a different place on the screen.
    const bool atEndBefore = caretItem == row.Holder - 1 && !t.D().IsFromNewLine(row.Holder) &&
                             caretOffs == t.D().GetOffsAfterItem(caretItem);
    EXPECT_TRUE(atStart || atEndBefore) << caretItem << ":" << caretOffs;
    // In the first row the text item is split as well, yet the step carries the checkpoint's kind
    // and one undo group takes back both changes.
    EXPECT_EQ(t.F.Editor->UndoAction(), lmutAddCheckpoint);
    t.F.ExpectPartialEqualsFull(row.Name);
    t.F.ExpectOneGroupUndoneAndRedone(t.Start, row.Name);
  }
}

TEST(CheckpointCommands, AtTheDocumentsEndNothingChangesNorIsRecorded) {
  // After the last item, and before a list marker that is the last item.
  for (const bool endMarker : {false, true}) {
    SCOPED_TRACE(endMarker ? "before a last marker" : "after the last item");
    TCommandsDoc t;
    if (endMarker) {
      t.D().AddItem(L"", new TLMMarkerItemInfo(&t.D(), 0, 0, 0, false));
      t.F.Format();
      // The extra marker changes the document, so the state to compare with is taken again.
      t.Start = t.F.Lmf();
    }
    // Both runs put the caret at the end of item 4, "last": 5 items less 1, or 6 items less 2.
    const int32_t last = t.D().GetItemCount() - (endMarker ? 2 : 1);
    t.D().SetCaretToItemPos(last, t.D().GetOffsAfterItem(last));
    EXPECT_THROW(t.F.Editor->InsertCheckpoint(L"", L"late", false), EAbort);
    EXPECT_TRUE(t.F.Lmf() == t.Start) << "changed";
    EXPECT_EQ(t.D().UndoList->Count(), 0);
    // InsertCheckpoint leaves by an exception here, so the group count must be back at zero on
    // that way out too; otherwise later edits would fall into a group still open.
    EXPECT_EQ(t.D().UndoList->GroupModeCount, 0);
  }
}

TEST(CheckpointCommands, ReplacingACheckpointIsOneStepOfItsOwnKind) {
  TCommandsDoc t;
  TCustomLumetraEdit& e = *t.F.Editor;
  e.SetCheckpointInfoEd(1, L"t1", L"first", false);
  EXPECT_EQ(e.UndoAction(), lmutAddCheckpoint);
  const std::string withFirst = t.F.Lmf();
  // Item 1 already has a checkpoint, so the same call is now recorded as a modification, and one
  // Undo brings back "first" instead of leaving the item without any.
  e.SetCheckpointInfoEd(1, L"t2", L"second", true);
  EXPECT_EQ(e.UndoAction(), lmutModifyCheckpoint);
  EXPECT_EQ(CheckpointName(e, 1), L"second");
  t.D().Undo();
  EXPECT_EQ(CheckpointName(e, 1), L"first");
  EXPECT_TRUE(t.F.Lmf() == withFirst);
  // Removing: one step; an item without one records nothing.
  e.RemoveCheckpointEd(1);
  EXPECT_EQ(e.UndoAction(), lmutRemoveCheckpoint);
  EXPECT_EQ(CheckpointName(e, 1), L"-");
  // Item 1 has just lost its checkpoint and item 0 still has its none: neither call below may add
  // an empty step that the user would have to undo.
  const int32_t groups = t.D().UndoList->Count();
  e.RemoveCheckpointEd(1);
  e.RemoveCheckpointEd(0);
  EXPECT_EQ(t.D().UndoList->Count(), groups);
}

TEST(CheckpointCommands, TheCheckpointAtTheCaretIsAtAnItemsEdge) {
  TCommandsDoc t;
  TCustomLumetraEdit& e = *t.F.Editor;
  e.SetCheckpointInfoEd(0, L"", L"zero", false);
  e.SetCheckpointInfoEd(1, L"", L"one", false);
  // The third row is the less obvious one: offset 11 is the end of item 0, and the answer is the
  // checkpoint of item 1, which starts there. Offsets inside the text, 4 and 3, give null.
  const struct {
    int32_t ItemNo, Offs;
    const wchar_t* AtCaret;
  } rows[] = {{0, 1, L"zero"}, {0, 4, nullptr}, {0, 11, L"one"}, {1, 1, L"one"}, {1, 3, nullptr}};
  for (const auto& row : rows) {
    t.D().SetCaretToItemPos(row.ItemNo, row.Offs);
    TCheckpointData cp = e.GetCheckpointAtCaret();
    if (!row.AtCaret) {
      EXPECT_EQ(cp, nullptr) << row.ItemNo << ":" << row.Offs;
      // The caret's item's own, whatever the offset.
      EXPECT_NE(e.GetCurrentCheckpoint(), nullptr);
      continue;
    }
    // A fatal check, because the checkpoint is handed to GetCheckpointInfo just below.
    ASSERT_NE(cp, nullptr) << row.ItemNo << ":" << row.Offs;
    TLMTag tag;
    std::wstring name;
    bool raise = false;
    e.GetCheckpointInfo(cp, tag, name, raise);
    EXPECT_EQ(name, row.AtCaret);
  }
  // The caret is in item 0 but at its end, so the checkpoint removed is that of item 1, and item 0
  // keeps "zero".
  t.D().SetCaretToItemPos(0, 11);
  e.RemoveCheckpointAtCaret();
  EXPECT_EQ(CheckpointName(e, 1), L"-");
  EXPECT_EQ(CheckpointName(e, 0), L"zero");
}

TEST(CheckpointCommands, SearchStartsFromTheSelectionWithItsOptions) {
  const struct {
    // In "Alpha alpha ALPHA" the words lie at 1 to 6, 7 to 12 and 13 to 18. "Alpha" with its case
    // is not found downwards, since its one match is the selected word and the search does not
    // start over from the top. "alp" matches at 7 to 10 unless whole words are asked for.
    TLMESearchOptions Options;
    const wchar_t* Text;
    bool Found;
    int32_t From, To;  // the selection after a match, in item 0
  } rows[] = {
      {TLMESearchOptions{lmseoDown}, L"alpha", true, 7, 12},
      {TLMESearchOptions{lmseoDown, lmseoMatchCase}, L"ALPHA", true, 13, 18},
      {TLMESearchOptions{lmseoDown, lmseoMatchCase}, L"Alpha", false, 0, 0},
      {TLMESearchOptions{lmseoDown, lmseoWholeWord}, L"alp", false, 0, 0},
      {TLMESearchOptions{lmseoDown}, L"alp", true, 7, 10},
      {TLMESearchOptions{}, L"alpha", true, 1, 6},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(row.Text)));
    TEditFixture f;
    f.Data().AddNL(L"Alpha alpha ALPHA", 0, 0);
    f.Format();
    // The caret after the first word (down) or before the second (up).
    f.Data().SetSelectionBounds(0, 1, 0, 6);
    if (!row.Options.Contains(lmseoDown)) f.Data().SetSelectionBounds(0, 12, 0, 7);
    // A match is one new selection, told once.
    int selections = 0;
    // Attached after the selection is set up, so that only what SearchText does is counted; a
    // search without a match must not report a selection.
    f.Editor->OnSelect = [&](TObject*) { ++selections; };
    EXPECT_EQ(f.Editor->SearchText(row.Text, row.Options), row.Found);
    EXPECT_EQ(selections, row.Found ? 1 : 0);
    if (!row.Found) continue;
    int32_t sNo = 0, sOffs = 0, eNo = 0, eOffs = 0;
    f.Editor->GetSelectionBounds(sNo, sOffs, eNo, eOffs, true);
    EXPECT_EQ(sOffs, row.From);
    EXPECT_EQ(eOffs, row.To);
  }
  // The 8-bit form.
  TEditFixture f;
  f.Data().AddNL(L"one two", 0, 0);
  f.Format();
  f.Data().SetSelectionBounds(0, 1, 0, 1);
  EXPECT_TRUE(f.Editor->SearchTextA("two", TLMESearchOptions{lmseoDown}));
}

TEST(CheckpointCommands, SelectCurrentLineSelectsTheCaretsScreenLine) {
  TEditFixture f(120);
  f.Data().AddNL(L"one two three four five six seven eight", 0, 0);
  f.Format();
  TLMEditLMData& d = f.Data();
  // The text must wrap into at least three pieces, so that the second line is neither the first
  // nor the last.
  ASSERT_GT(d.DrawItems->Count(), 2);
  // The caret in the second screen line.
  const TLMDrawLineInfo* second = d.DrawItems->Get(1);
  ASSERT_TRUE(second->FromNewLine);
  // One character into the line, because its first offset is also the end of the line above and
  // would leave open which of the two is meant.
  d.SetCaretToItemPos(0, second->Offs + 1);
  f.Editor->SelectCurrentLine();
  int32_t sNo = 0, sOffs = 0, eNo = 0, eOffs = 0;
  f.Editor->GetSelectionBounds(sNo, sOffs, eNo, eOffs, true);
  EXPECT_EQ(sOffs, second->Offs);
  EXPECT_EQ(eOffs, second->Offs + second->Length);
}

TEST(CheckpointCommands, ClearTextFlowChangesTheFirstSectionOnly) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"first", 0, 0);
  d.AddNL(L"second", 0, 0);
  d.AddNL(L"third", 0, 0);
  f.Format();
  const std::string start = f.Lmf();
  // The selection runs over all three paragraphs, so the loop below shows that the command goes by
  // the selection's start and not by its whole range.
  d.SetSelectionBounds(0, 3, 2, 2);
  f.Editor->ClearTextFlow(true, true);
  EXPECT_TRUE(d.GetItem(0)->GetClearLeft());
  EXPECT_TRUE(d.GetItem(0)->GetClearRight());
  for (int32_t i : {1, 2}) {
    EXPECT_FALSE(d.GetItem(i)->GetClearLeft());
    EXPECT_FALSE(d.GetItem(i)->GetClearRight());
  }
  EXPECT_EQ(f.Editor->UndoAction(), lmutTextFlow);
  f.ExpectOneGroupUndoneAndRedone(start, "text flow");
}

TEST(CheckpointCommands, SplittingAndPageBreaksAreUndoSteps) {
  TCommandsDoc t;
  TCustomLumetraEdit& e = *t.F.Editor;
  t.D().SetCaretToItemPos(0, 6);
  e.SplitAtCaret();
  EXPECT_EQ(ItemsText(t.D()), "Alpha/ beta/gamma|M/listed|last");
  t.F.ExpectOneGroupUndoneAndRedone(t.Start, "split");
  // The check before leaves the split redone. It is undone here so that "last" is item 4 again and
  // the document equals Start, which the comparisons below need.
  t.D().Undo();
  t.D().RedoList->Clear();
  t.D().SetCaretToItemPos(4, 1);
  e.InsertPageBreak();
  EXPECT_TRUE(t.D().GetItem(4)->GetPageBreakBefore());
  const std::string withBreak = t.F.Lmf();
  e.RemoveCurrentPageBreak();
  EXPECT_FALSE(t.D().GetItem(4)->GetPageBreakBefore());
  EXPECT_EQ(e.UndoAction(), lmutRemovePageBreak);
  // The first Undo brings the break back, the second takes its insertion back, so inserting and
  // removing are two separate steps.
  t.D().Undo();
  EXPECT_TRUE(t.F.Lmf() == withBreak);
  t.D().Undo();
  EXPECT_TRUE(t.F.Lmf() == t.Start) << "changed";
  // A read-only editor: nothing.
  e.SetReadOnly(true);
  // The caret stands where the same split worked above, so it is the read-only state that stops
  // it. The commands return quietly, without an exception.
  t.D().SetCaretToItemPos(0, 6);
  e.SplitAtCaret();
  e.InsertPageBreak();
  e.ClearTextFlow(true, false);
  e.SetCurrentCheckpointInfo(L"", L"ro", false);
  EXPECT_TRUE(t.F.Lmf() == t.Start) << "changed";
}

}  // namespace
}  // namespace lectara::edittest
