// What items hear from the document that adds, inserts, deletes and clears them: the order
// of the item actions at the root, the Safe and Clearing flags, and the delimiters of the
// root when typing next to a marked word.
#include <gtest/gtest.h>

#include <vector>

#include "document/CLMDataTestHelpers.h"

namespace lectara {
namespace {

using test::Append;

// Records what the document tells it, then does what every item does.
class TRecordingItem : public TCustomLMItemInfo {
 public:
  explicit TRecordingItem(TPersistent* LMData) : TCustomLMItemInfo(LMData) { StyleNo = -3; }
  void Inserting(TPersistent* LMData, TLMRawByteString& Text, bool Safe) override {
    SafeFlags.push_back(Safe);
    TCustomLMItemInfo::Inserting(LMData, Text, Safe);
  }
  void Inserted(TPersistent* LMData, int32_t ItemNo) override {
    InsertedAt.push_back(ItemNo);
    TCustomLMItemInfo::Inserted(LMData, ItemNo);
  }
  void UpdateAnimator(TPersistent* LMData) override { AnimatorUpdates.push_back(LMData); }
  // Pictures know an animation interval; this item takes any value but a negative one.
  bool SetExtraIntProperty(TLMExtraItemProperty Prop, int32_t Value) override {
    return Prop == lmepAnimationInterval && Value >= 0;
  }
  void UpdatePaletteInfo(TLMPaletteAction PaletteAction, bool ForceRecreateCopy, HPALETTE,
                         LOGPALETTE*) override {
    PaletteActions.push_back(PaletteAction);
    EXPECT_FALSE(ForceRecreateCopy);
  }

  std::vector<bool> SafeFlags;
  std::vector<int32_t> InsertedAt;
  std::vector<TPersistent*> AnimatorUpdates;
  std::vector<TLMPaletteAction> PaletteActions;
};

// A document that records which items it destroys and whether it was clearing.
class TRecordingRoot : public TLMRootLMData {
 public:
  void DestroyItem(TCustomLMItemInfo* Item, bool Clearing) override {
    if (Item) Destroyed.push_back(Clearing);
    TLMRootLMData::DestroyItem(Item, Clearing);
  }
  std::vector<bool> Destroyed;
};

struct THeard {
  TLMItemAction Action;
  TLMRawByteString Text;
  friend bool operator==(const THeard&, const THeard&) = default;
};

TEST(DocumentItemActionsTest, AddingIsHeardAtTheRootAndTheTextMayBeChanged) {
  std::vector<THeard> heard;  // outlives the root, which is heard while it clears
  TRecordingRoot root;
  root.Settings().DoInPaletteMode = lmpaCreateCopies;
  root.Settings().OnItemAction = [&](TLMItemAction action, TCustomLMItemInfo*,
                                     TLMRawByteString& text, TCustomLMData* lmData) {
    EXPECT_EQ(lmData, &root);
    heard.push_back({action, text});
    if (action == lmiaInserting) text = "renamed";
  };
  root.AddNL(L"a", 0, 0);
  auto* item = new TRecordingItem(&root);
  root.AddItemR("pic", item);
  EXPECT_EQ(root.GetItemTextR(0), "renamed");
  EXPECT_EQ(root.GetItemTextR(1), "renamed");
  EXPECT_EQ(item->SafeFlags, std::vector<bool>({true}));
  EXPECT_EQ(item->InsertedAt, std::vector<int32_t>({1}));
  EXPECT_EQ(item->AnimatorUpdates, std::vector<TPersistent*>({&root}));
  EXPECT_EQ(item->PaletteActions, std::vector<TLMPaletteAction>({lmpaCreateCopies}));

  root.DeleteItems(1, 1);
  root.Clear();
  const std::vector<THeard> expected = {{lmiaInserting, "a"},        {lmiaInserted, ""},
                                        {lmiaInserting, "pic"},      {lmiaInserted, ""},
                                        {lmiaDestroying, "renamed"}, {lmiaDestroying, "renamed"}};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(root.Destroyed, std::vector<bool>({false, true}));
}

TEST(DocumentItemActionsTest, PictureSizeAndAcceptedIntervalsRebindTheAnimator) {
  TCustomLMData data;
  auto* item = new TRecordingItem(&data);
  data.AddItemR("", item);
  item->AnimatorUpdates.clear();
  struct Row {
    TLMExtraItemProperty prop;
    int32_t value;
    bool accepted;
    bool rebinds;
  };
  for (const Row& row :
       {Row{lmepImageWidth, 10, false, true}, Row{lmepImageHeight, 10, false, true},
        Row{lmepAnimationInterval, -1, false, false}, Row{lmepAnimationInterval, 100, true, true},
        Row{lmepVShift, 3, false, false}}) {
    SCOPED_TRACE(static_cast<int>(row.prop));
    item->AnimatorUpdates.clear();
    EXPECT_EQ(data.SetItemExtraIntProperty(0, row.prop, row.value), row.accepted);
    EXPECT_EQ(item->AnimatorUpdates.size(), row.rebinds ? 1u : 0u);
  }
}

TEST(DocumentItemActionsTest, ARaisingHandlerDoesNotEscapeTheDocumentsDestruction) {
  int destroying = 0;
  {
    TLMRootLMData root;
    root.AddNamedCheckpointExTag(L"a", false, L"");
    root.AddNL(L"a", 0, 0);
    root.AddNL(L"b", 0, 0);
    root.Settings().OnItemAction = [&](TLMItemAction action, TCustomLMItemInfo*, TLMRawByteString&,
                                       TCustomLMData*) {
      if (action != lmiaDestroying) return;
      ++destroying;
      throw Exception("handler failed");
    };
    EXPECT_THROW(root.DeleteItems(0, 1), Exception);
    EXPECT_EQ(root.GetItemCount(), 2);  // nothing was freed
  }
  EXPECT_EQ(destroying, 2);
}

TEST(DocumentItemActionsTest, ItemsAddedWhileClearingAreNotSafe) {
  TLMRootLMData root;
  root.State.Include(lmstClearing);
  auto* item = new TRecordingItem(&root);
  root.AddItemR("", item);
  EXPECT_EQ(item->SafeFlags, std::vector<bool>({false}));
  root.State.Exclude(lmstClearing);
}

TEST(DocumentItemActionsTest, MovingToTheUndoListAnnouncesTheItemsText) {
  std::vector<THeard> heard;  // outlives the root, which is heard while it clears
  TLMRootLMData root;
  root.AddNL(L"words", 0, 0);
  TCustomLMItemInfo* item = root.GetItem(0);
  item->AddMisspelling(1, 5);
  root.Settings().OnItemAction = [&](TLMItemAction action, TCustomLMItemInfo* who,
                                     TLMRawByteString& text, TCustomLMData*) {
    EXPECT_EQ(who, item);
    heard.push_back({action, text});
  };
  item->MovingToUndoList(0, &root, nullptr);
  EXPECT_EQ(heard, std::vector<THeard>({{lmiaMovingToUndoList, "words"}}));
  EXPECT_EQ(item->GetWordPaintList(), nullptr);
}

TEST(DocumentItemActionsTest, DelimitersComeFromTheRootAndTabAlwaysCounts) {
  TCustomLMData bare;
  EXPECT_TRUE(bare.IsDelimiterW(L'\t'));
  EXPECT_FALSE(bare.IsDelimiterW(L' '));
  TLMRootLMData root;
  for (wchar_t ch : {L' ', L'.', L'\u00A0', L'\u2026', L'\u201E', L'\t'}) {
    SCOPED_TRACE(static_cast<int>(ch));
    EXPECT_TRUE(root.IsDelimiterW(ch));
  }
  EXPECT_FALSE(root.IsDelimiterW(L'a'));
  EXPECT_FALSE(root.IsDelimiterW(L'#'));
  EXPECT_TRUE(root.IsDelimiterA('\x85', 1252));  // the ellipsis of that code page
  EXPECT_TRUE(root.IsDelimiterA('\t', 1252));
  EXPECT_FALSE(root.IsDelimiterA('z', 1252));
  root.Settings().Delimiters = L"#";
  EXPECT_TRUE(root.IsDelimiterW(L'#'));
  EXPECT_FALSE(root.IsDelimiterW(L' '));
}

TEST(DocumentItemActionsTest, TypingNextToAMarkedWordAsksTheRootsDelimiters) {
  TLMRootLMData root;
  root.AddNL(L"ab cde", 0, 0);
  TCustomLMItemInfo* item = root.GetItem(0);
  struct Row {
    const wchar_t* delimiters;
    int32_t index;
    const wchar_t* text;  // after the insertion
    bool answer;
    int32_t markStart;  // 0: the mark was deleted
  };
  const Row rows[] = {
      {nullptr, 7, L"ab cdex", true, 0},   // a letter right after the word
      {nullptr, 7, L"ab cde ", true, 4},   // a space ends the word
      {nullptr, 1, L"xab cde", false, 5},  // a letter before the word moves it
      {L"#", 7, L"ab cde#", true, 4},      // the root's own delimiters
      {L"#", 7, L"ab cde ", true, 0},      // no longer a delimiter there
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    root.Settings().Delimiters = row.delimiters ? row.delimiters : LMDefaultDelimiters;
    item->ClearWordPainters(0);
    item->AddMisspelling(4, 3);
    const wchar_t ch = row.text[row.index - 1];
    EXPECT_EQ(item->AdjustWordPaintersOnInsert(row.index, row.text, ch, &root), row.answer);
    int32_t start = 0, length = 0;
    if (row.markStart == 0) {
      EXPECT_EQ(item->GetWordPaintList(), nullptr);
    } else {
      ASSERT_TRUE(item->GetMisspelling(row.markStart, start, length));
      EXPECT_EQ(start, row.markStart);
      EXPECT_EQ(length, 3);
    }
  }
}

}  // namespace
}  // namespace lectara
