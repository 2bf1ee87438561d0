// Item operations that ask their document: item actions, hints, text styles through the
// document, word painters on typing, hyperlinks and printing draw items.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/CLMData.h"
#include "document/LMItem.h"
#include "document/LMRootData.h"
#include "styles/LMStyle.h"

namespace lectara {
namespace {

// A root document shown by a control, as layout's formatted documents are.
class TFakeFormattedLMData : public TLMRootLMData, public ILMItemFormattedData {
 public:
  // The overrides only write down what they are told, so a test can check both the values and the
  // number of calls.
  void DoJump(int32_t JumpNo) override { Jumps.push_back(JumpNo); }
  TCanvas* GetFormatCanvasEx(TCanvas* DefCanvas) override { return DefCanvas; }
  void SetCursor(TCursor) override {}
  void SetControlHint(const std::wstring& Hint) override { Hints.push_back(Hint); }
  bool GetForceFieldHighlight() override { return false; }
  bool AllowAnimation() override { return true; }
  void DoCurrentTextStyleConversion(int32_t&, int32_t, int32_t, int32_t, bool) override {}
  TLMDrawLineInfoClass GetStandardDrawLineInfoClass(TCustomLMItemInfo*, TParaInfo*) override {
    // The answer is a factory and not an object: each call makes a new draw item, and the caller
    // has to take it over.
    return []() { return new TLMDrawLineInfo(); };
  }

  std::vector<int32_t> Jumps;
  std::vector<std::wstring> Hints;
};

// The item pointer serves for comparison and isn't owned. The text is a copy taken during the
// call, so it still holds what the handler saw after the item has changed.
struct Action {
  TLMItemAction action;
  TCustomLMItemInfo* item;
  TLMRawByteString text;
};

class LMItemDocumentTest : public ::testing::Test {
 protected:
  LMItemDocumentTest() : Style(nullptr) {
    Doc.Settings().Style = &Style;
    // The handler holds a pointer to the fixture and runs whenever the document announces
    // something, including while it is destroyed.
    Doc.Settings().OnItemAction = [this](TLMItemAction a, TCustomLMItemInfo* item,
                                         TLMRawByteString& text, TCustomLMData*) {
      Actions.push_back({a, item, text});
    };
  }

  // Answers the first text style that is a link, or -1. Callers insist on a number above 0,
  // because they use style 0 as the plain style or as the fallback and the two must differ.
  int JumpStyle() {
    for (int i = 0; i < Style.GetTextStyles().Count(); ++i)
      if (Style.GetTextStyles().Items(i)->GetJump()) return i;
    return -1;
  }

  // Members are destroyed in reverse order, so Doc goes first. Style has to stay declared before
  // it, since the document's settings point to it.
  TLMStyle Style;
  std::vector<Action> Actions;  // outlives Doc, which is heard while it clears
  TFakeFormattedLMData Doc;
};

TEST_F(LMItemDocumentTest, InsertingAndInsertedAnnounceTheItem) {
  TLMTextItemInfo item(nullptr);
  TLMRawByteString text = "abc";
  item.Inserting(&Doc, text, false);
  item.Inserted(&Doc, 0);
  item.Inserting(nullptr, text, false);  // no document: nothing to tell
  item.Inserted(nullptr, 0);
  // Four calls leave two records: the two calls without a document add none. Inserting passes the
  // text on, while Inserted reports an empty one.
  ASSERT_EQ(Actions.size(), 2u);
  EXPECT_EQ(Actions[0].action, lmiaInserting);
  EXPECT_EQ(Actions[0].item, &item);
  EXPECT_EQ(Actions[0].text, "abc");
  EXPECT_EQ(Actions[1].action, lmiaInserted);
  EXPECT_EQ(Actions[1].text, "");
}

TEST_F(LMItemDocumentTest, MovingToUndoListAnnouncesTheTextAndDropsPainters) {
  auto* item = new TLMTextItemInfo(nullptr);
  Doc.AddItemR("words", item);
  // Adding the item has its own announcements. They are dropped here so that the count below
  // covers the move alone.
  Actions.clear();
  item->AddMisspelling(1, 5);
  item->ItemState.Include(TLMItemState::lmisSpellChecked);
  item->MovingToUndoList(0, &Doc, nullptr);
  ASSERT_EQ(Actions.size(), 1u);
  EXPECT_EQ(Actions[0].action, lmiaMovingToUndoList);
  EXPECT_EQ(Actions[0].text, "words");
  // Marks hold positions in the text as it was, so the item leaves for the undo list without them.
  // The checked flag goes too, which lets the text be checked again when it returns.
  EXPECT_EQ(item->GetWordPaintList(), nullptr);
  EXPECT_FALSE(item->ItemState.Contains(TLMItemState::lmisSpellChecked));
}

TEST_F(LMItemDocumentTest, MouseMoveShowsTheItemHintOnlyWhenAsked) {
  auto* item = new TLMTextItemInfo(nullptr);
  item->SetHint(L"item hint");
  Doc.AddItemR("x", item);
  Doc.Settings().Options.Exclude(lmoShowItemHints);
  EXPECT_FALSE(item->MouseMove({}, 1, 1, 0, &Doc));
  EXPECT_TRUE(Doc.Hints.empty());

  Doc.Settings().Options.Include(lmoShowItemHints);
  EXPECT_FALSE(item->MouseMove({}, 1, 1, 0, &Doc));
  // The handler receives the item's hint as a starting value and may change it. The item is the
  // first in the document, so "item hint" becomes "item hint #0".
  Doc.Settings().OnItemHint = [](TCustomLMData*, int32_t ItemNo, std::wstring& Hint) {
    Hint += L" #" + std::to_wstring(ItemNo);
  };
  item->MouseMove({}, 1, 1, 0, &Doc);
  EXPECT_EQ(Doc.Hints, (std::vector<std::wstring>{L"item hint", L"item hint #0"}));

  // A document that no control shows has no hint to set; the answer is the same.
  TLMRootLMData plain;
  plain.Settings().Options.Include(lmoShowItemHints);
  EXPECT_FALSE(item->MouseMove({}, 1, 1, 0, &plain));
}

TEST_F(LMItemDocumentTest, ActualTextStyleThroughTheDocument) {
  const int jump = JumpStyle();
  ASSERT_GT(jump, 0);
  TLMTextItemInfo item(nullptr);
  item.ParaNo = 0;
  item.StyleNo = 3;
  EXPECT_EQ(item.GetActualTextStyleNo(&Doc), 3);
  item.StyleNo = LMDefaultParaTextStyle;
  // The chain has two links: the item points to its paragraph's default, and the paragraph names
  // the text style. With -1 the paragraph names none, and style 0 is the last resort.
  Style.GetParaStyles().Items(0)->SetDefStyleNo(jump);
  EXPECT_EQ(item.GetActualTextStyleNo(&Doc), jump);
  Style.GetParaStyles().Items(0)->SetDefStyleNo(-1);
  EXPECT_EQ(item.GetActualTextStyleNo(&Doc), 0);
  EXPECT_EQ(item.StyleNo, LMDefaultParaTextStyle);  // asking changes nothing

  TCustomLMItemInfo nonText(nullptr);  // no associated style: negative as it is
  nonText.StyleNo = -12;
  EXPECT_EQ(nonText.GetActualTextStyleNo(&Doc), -1);
  TLMRootLMData noStyle;
  // The item still asks for the paragraph's default here, but without a style collection there is
  // no paragraph to look up, so the answer is 0.
  EXPECT_EQ(item.GetActualTextStyleNo(&noStyle), 0);
}

TEST_F(LMItemDocumentTest, TypingNextToAMarkedWord) {
  // "dog cat": "cat" marked at 5..7.
  struct Row {
    const char* what;
    const wchar_t* textAfter;
    int32_t index;
    wchar_t ch;
    int32_t start;  // 0: mark deleted
    bool answer;
  };
  // Positions count from 1, and textAfter already contains the typed character at index. A
  // character that touches the word deletes the mark, one typed earlier moves it (5 becomes 6),
  // and one beyond the next space leaves it alone. The answer is True when the typing touches the
  // marked word, even for the space that ends it and keeps the mark.
  const Row rows[] = {
      {"letter right after the word", L"dog cats", 8, L's', 0, true},
      {"space right after the word", L"dog cat ", 8, L' ', 5, true},
      {"letter at the start of the text", L"xdog cat", 1, L'x', 6, false},
      {"letter right before the word", L"dog xcat", 5, L'x', 0, true},
      {"letter inside the word", L"dog caat", 6, L'a', 0, true},
      {"letter after the next space", L"dog cat x", 9, L'x', 5, false},
  };
  for (const Row& r : rows) {
    TLMTextItemInfo item(nullptr);
    item.AddMisspelling(5, 3);
    EXPECT_EQ(item.AdjustWordPaintersOnInsert(r.index, r.textAfter, r.ch, &Doc), r.answer)
        << r.what;
    if (r.start == 0) {
      EXPECT_EQ(item.GetWordPaintList(), nullptr) << r.what;
    } else {
      ASSERT_NE(item.GetWordPaintList(), nullptr) << r.what;
      EXPECT_EQ(item.GetWordPaintList()->GetPainter(0)->StartOffs, r.start) << r.what;
      EXPECT_EQ(item.GetWordPaintList()->GetPainter(0)->Length, 3) << r.what;
    }
  }
  // After an apostrophe the word goes on: the mark of "don" (1..3) goes when "t" follows "don'".
  TLMTextItemInfo item(nullptr);
  // The mark ends at 3, the apostrophe is at 4 and the new letter at 5. The letter isn't next to
  // the mark, so the apostrophe has to count as part of the word.
  item.AddMisspelling(1, 3);
  EXPECT_TRUE(item.AdjustWordPaintersOnInsert(5, L"don't", L't', &Doc));
  EXPECT_EQ(item.GetWordPaintList(), nullptr);
  TLMTextItemInfo plain(nullptr);
  EXPECT_FALSE(plain.AdjustWordPaintersOnInsert(1, L" ", L' ', &Doc));  // no painters
}

TEST_F(LMItemDocumentTest, ExecuteJumpsWithTheGlobalNumberOnlyFromLinks) {
  const int jump = JumpStyle();
  ASSERT_GT(jump, 0);
  // Style 0 is made a plain style explicitly, so that the first Execute has a jump number but no
  // link to go with it.
  Style.GetTextStyles().Items(0)->SetJump(false);
  Doc.FFirstJumpNo = 100;
  TLMTextItemInfo item(nullptr);
  item.SetJumpID(5);
  item.ParaNo = 0;
  item.StyleNo = 0;
  item.Execute(&Doc);
  EXPECT_TRUE(Doc.Jumps.empty());
  item.StyleNo = LMDefaultParaTextStyle;  // a link through the paragraph's default style
  Style.GetParaStyles().Items(0)->SetDefStyleNo(jump);
  item.Execute(&Doc);
  // The document receives its first number plus the item's own: 100 + 5 = 105.
  EXPECT_EQ(Doc.Jumps, (std::vector<int32_t>{105}));
  TLMRootLMData plain;  // not a formatted document: nothing to jump in
  plain.Settings().Style = &Style;
  item.Execute(&plain);
  item.Execute(nullptr);
  EXPECT_EQ(Doc.Jumps.size(), 1u);
}

TEST_F(LMItemDocumentTest, PrintingDrawItemComesFromTheFormattedDocument) {
  TCustomLMItemInfo item(nullptr);
  std::unique_ptr<TLMDrawLineInfo> dli = item.CreatePrintingDrawItem(&Doc, nullptr, nullptr);
  ASSERT_NE(dli, nullptr);
  dli->Width = 40;
  EXPECT_EQ(item.GetFinalPrintingWidth(nullptr, dli.get(), &Doc, 1, 1), 40);
  EXPECT_EQ(dli->GetSpaceAtLeft(), 0);
  // The base draw item ignores the value, so the space stays 0. It refuses to split as well, which
  // the False answers below check.
  dli->SetSpaceAtLeft(9);
  EXPECT_EQ(dli->GetSpaceAtLeft(), 0);
  TList* notes = nullptr;
  int32_t maxHeight = 0;
  EXPECT_FALSE(dli->InitSplit(nullptr, false));
  EXPECT_FALSE(dli->CanSplitFirst(10, nullptr, true, false, false, false));
  EXPECT_FALSE(dli->SplitAt(10, nullptr, true, notes, maxHeight, false, false));
  TLMRootLMData plain;
  EXPECT_EQ(item.CreatePrintingDrawItem(&plain, nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace lectara
