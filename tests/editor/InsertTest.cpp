// Insertion at the caret and typing: where the item goes and what it splits, the refusals
// that free the item and change nothing, one undo group that gives the start's bytes back,
// and typed characters that join one undo step.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EditScript.h"
#include "document/LMItem.Picture.h"
#include "document/LMItem.Tab.h"
#include "printing/LMNote.h"
#include "styles/LMStyle.ParaStyles.h"

namespace lectara::edittest {
namespace {

// Text style 3 sticks to its like, 4 may not change; paragraph style 3 is read-only.
// Items: 0 "abcdef"; 1 "second" | 2 "st1"(3) | 3 "st2"(3); 4 "locked"(4); 5 "ro" (read-only).
struct TDoc {
  TDoc() {
    F.ProtectStyles(TLMProtectOptions{lmprSticking});
    TLMEditLMData& d = F.Data();
    d.AddNL(L"abcdef", 0, 0);
    d.AddNL(L"second", 0, 0);
    d.AddNL(L"st1", 3, -1);
    d.AddNL(L"st2", 3, -1);
    d.AddNL(L"locked", 4, 0);
    d.AddNL(L"ro", 0, 3);
    F.Format();
    Start = F.Lmf();
  }
  std::string Text() { return ItemsText(F.Data()); }
  // Item at the caret in one insertion group; the caret's current styles are the plain ones.
  bool Insert(int32_t ItemNo, int32_t Offs, TCustomLMItemInfo* Item) {
    TLMEditLMData& d = F.Data();
    d.SetCaretToItemPos(ItemNo, Offs);
    d.SetCurParaStyleNo(d.GetItem(ItemNo)->ParaNo);
    d.BeginUndoSequence(lmutInsert, true);
    TLMRawByteString s, split;
    const bool result = d.InsertSomething(Item, s, split, false, false, true);
    d.EndUndoSequence();
    return result;
  }
  TCustomLMItemInfo* Tab(int32_t TextStyle = 0) {
    auto* tab = new TLMTabItemInfo(&F.Data());
    tab->SetTextStyleNo(TextStyle);
    return tab;
  }
  TEditFixture F;
  std::string Start;
};

TEST(InsertAtCaret, WhereTheItemGoes) {
  const struct {
    const char* Name;
    int32_t Item, Offs;
    const char* Text;
    int32_t CaretItem, CaretOffs;
  } cases[] = {
      {"inside a text item: split 3, item, 3", 0, 4, "abc/T/def|second/st1/st2|locked|ro", 1, 1},
      {"at a paragraph start: the item starts it", 1, 1, "abcdef|T/second/st1/st2|locked|ro", 1, 1},
      {"at the end of a paragraph", 0, 7, "abcdef/T|second/st1/st2|locked|ro", 1, 1},
      {"at the edge of a modify-protected item", 4, 7, "abcdef|second/st1/st2|locked/T|ro", 5, 1},
  };
  for (const auto& c : cases) {
    TDoc t;
    ASSERT_TRUE(t.Insert(c.Item, c.Offs, t.Tab())) << c.Name;
    EXPECT_EQ(t.Text(), c.Text) << c.Name;
    EXPECT_EQ(t.F.Data().GetCurItemNo(), c.CaretItem) << c.Name;
    EXPECT_EQ(t.F.Data().GetOffsetInCurItem(), c.CaretOffs) << c.Name;
    t.F.ExpectPartialEqualsFull(c.Name);
    t.F.ExpectOneGroupUndoneAndRedone(t.Start, c.Name);
  }
}

TEST(InsertAtCaret, RefusalsFreeTheItemAndChangeNothing) {
  const struct {
    const char* Name;
    int32_t Item, Offs;
    int32_t TabStyle;
  } cases[] = {
      {"between sticking text items", 2, 4, 0},
      {"inside a modify-protected item", 4, 3, 0},
      {"inside a read-only paragraph", 5, 2, 0},
  };
  for (const auto& c : cases) {
    TDoc t;
    EXPECT_FALSE(t.Insert(c.Item, c.Offs, t.Tab(c.TabStyle))) << c.Name;
    EXPECT_EQ(t.F.Lmf(), t.Start) << c.Name;
    EXPECT_EQ(t.F.Data().UndoList->Count(), 0) << c.Name;
  }
}

TEST(InsertAtCaret, NextToANonTextItemThatSticksTheAnswerIsFalse) {
  // "a" | a tab of the sticking style | "st" of that style: nothing comes after the tab.
  TDoc t;
  TLMEditLMData& d = t.F.Data();
  d.Clear();
  d.AddNL(L"a", 0, 0);
  d.AddTab(3, -1);
  d.AddNL(L"st", 3, -1);
  t.F.Format();
  const std::string start = t.F.Lmf();
  EXPECT_FALSE(t.Insert(1, 1, t.Tab()));
  EXPECT_EQ(t.F.Lmf(), start);
  // Before the tab there is room.
  EXPECT_TRUE(t.Insert(0, 2, t.Tab()));
}

TEST(InsertAtCaret, AMarkerIntoTextIsFreedAndTheAnswerIsTrue) {
  TDoc t;
  EXPECT_TRUE(t.Insert(0, 3, new TLMMarkerItemInfo(&t.F.Data(), 0, 0, 0, false)));
  EXPECT_EQ(t.F.Lmf(), t.Start);
}

TEST(InsertAtCaret, APersistentCheckpointMovesOntoTheNewItem) {
  // "one" | "two" with a persistent checkpoint, continuing the line.
  TDoc t;
  TLMEditLMData& d = t.F.Data();
  d.Clear();
  d.AddNL(L"one", 0, 0);
  d.AddNamedCheckpointExTag(L"kept", false, L"");
  d.AddNL(L"two", 1, -1);
  d.GetItem(1)->GetCheckpoint()->Persistent = true;
  t.F.Format();
  const std::string start = t.F.Lmf();
  ASSERT_TRUE(t.Insert(0, 4, t.Tab()));
  ASSERT_EQ(t.Text(), "one/T/two");
  EXPECT_TRUE(d.HasPersistentCheckpoint(1));
  EXPECT_FALSE(d.HasPersistentCheckpoint(2));
  d.Undo();
  EXPECT_EQ(t.F.Lmf(), start);
}

// A picture wider than the document widens it: every paragraph is laid out again, not only
// the one it went into.
TEST(InsertAtCaret, AnItemWiderThanTheDocumentLaysOutEverything) {
  TDoc t;
  const int32_t width = t.F.Data().DocumentWidth;
  auto* picture = new TLMGraphicItemInfo(&t.F.Data(),
                                         std::unique_ptr<TGraphic>(SmallPicture(width + 200, 10)),
                                         lmvaBaseline);
  ASSERT_TRUE(t.Insert(1, 3, picture));
  EXPECT_GT(t.F.Data().DocumentWidth, width);
  t.F.ExpectPartialEqualsFull("a wide picture");
  t.F.ExpectOneGroupUndoneAndRedone(t.Start, "a wide picture");
}

// A note put in before others takes their first number, and they count on from it; undo gives
// the numbers back.
TEST(InsertAtCaret, ANoteBeforeOthersRenumbersThem) {
  TDoc t;
  TLMEditLMData& d = t.F.Data();
  d.Clear();
  d.AddNL(L"abc", 0, 0);
  d.AddItem(L"", new TLMFootnoteItemInfo(&d));
  d.AddNL(L"def", 0, -1);
  d.AddItem(L"", new TLMFootnoteItemInfo(&d));
  t.F.Format();
  const std::string start = t.F.Lmf();
  const auto numbers = [&] {
    std::wstring all;
    for (int32_t i = 0; i < d.GetItemCount(); ++i)
      if (auto* note = dynamic_cast<TLMFootnoteItemInfo*>(d.GetItem(i))) all += note->GetText();
    return all;
  };
  ASSERT_EQ(numbers(), L"12");
  ASSERT_TRUE(t.Insert(0, 2, new TLMFootnoteItemInfo(&d)));
  ASSERT_TRUE(dynamic_cast<TLMFootnoteItemInfo*>(d.GetItem(1)));
  EXPECT_EQ(numbers(), L"123");
  EXPECT_EQ(static_cast<TLMFootnoteItemInfo*>(d.GetItem(1))->GetText(), L"1");
  t.F.ExpectPartialEqualsFull("a note before others");
  d.Undo();
  EXPECT_EQ(numbers(), L"12");
  EXPECT_EQ(t.F.Lmf(), start);
}

// ---- Typing ----

struct TTyping {
  explicit TTyping(int32_t Para = 0) {
    TLMEditLMData& d = F.Data();
    d.AddNL(L"", 0, Para);
    F.Format();
    d.SetCaretToItemPos(0, 1);
    d.SetCurTextStyleNo(0);
    d.SetCurParaStyleNo(0);
    Start = F.Lmf();
  }
  void Type(const std::wstring& Text) {
    for (wchar_t c : Text) F.Data().KeyPress(std::wstring(1, c));
  }
  TEditFixture F;
  std::string Start;
};

TEST(Typing, AWordIsOneItemAndOneStep) {
  TTyping t;
  t.Type(L"Hello");
  TLMEditLMData& d = t.F.Data();
  EXPECT_EQ(d.GetItemCount(), 1);
  EXPECT_EQ(d.GetItemText(0), L"Hello");
  EXPECT_EQ(d.GetCurItemNo(), 0);
  EXPECT_EQ(d.GetOffsetInCurItem(), 6);
  EXPECT_EQ(d.UndoList->Count(), 1);
  t.F.ExpectPartialEqualsFull("typed");
  // Undo takes the step back a character at a time.
  d.Undo();
  EXPECT_EQ(d.GetItemText(0), L"Hell");
  int undos = 1;
  while (d.UndoList->Count() > 0 && undos < 10) {
    d.Undo();
    ++undos;
  }
  EXPECT_EQ(undos, 5);
  EXPECT_EQ(t.F.Lmf(), t.Start);
  while (d.RedoList->Count() > 0) d.Redo();
  EXPECT_EQ(d.GetItemText(0), L"Hello");
}

TEST(Typing, AnotherStyleMakesAnItemOfItsOwn) {
  TTyping t;
  t.Type(L"ab");
  TLMEditLMData& d = t.F.Data();
  d.SetCurTextStyleNo(1);
  t.Type(L"CD");
  ASSERT_EQ(d.GetItemCount(), 2);
  EXPECT_EQ(d.GetItemText(0), L"ab");
  EXPECT_EQ(d.GetItemText(1), L"CD");
  EXPECT_EQ(d.GetItem(1)->StyleNo, 1);
  EXPECT_EQ(d.GetCurItemNo(), 1);
  EXPECT_EQ(d.GetOffsetInCurItem(), 3);
  t.F.ExpectPartialEqualsFull("typed in two styles");
  while (d.UndoList->Count() > 0) d.Undo();
  EXPECT_EQ(t.F.Lmf(), t.Start);
}

TEST(Typing, ASurrogatePairIsOneCharacterAndTheCaretGoesAfterIt) {
  TTyping t;
  TLMEditLMData& d = t.F.Data();
  d.SetCurTextStyleNo(2);  // Unicode
  t.F.Data().KeyPress(L"x");
  t.F.Data().KeyPress(L"\xD83D\xDE00");
  // The empty plain item gave its place to the Unicode one.
  ASSERT_EQ(d.GetItemCount(), 1);
  EXPECT_EQ(d.GetItemText(0), L"x\xD83D\xDE00");
  EXPECT_EQ(d.GetOffsetInCurItem(), 4);
  while (d.UndoList->Count() > 0) d.Undo();
  EXPECT_EQ(t.F.Lmf(), t.Start);
}

TEST(Typing, AnEmptyItemOfAnotherParagraphStyleGetsItBackOnUndo) {
  TTyping t(1);
  TLMEditLMData& d = t.F.Data();
  d.SetCurParaStyleNo(0);
  t.Type(L"x");
  EXPECT_EQ(d.GetItem(0)->ParaNo, 0);
  d.Undo();
  EXPECT_EQ(d.GetItem(0)->ParaNo, 1);
  EXPECT_EQ(t.F.Lmf(), t.Start);
}

// The empty item's paragraph goes on past a line break: the line after it takes the new
// paragraph style too, and is laid out in it (its spacing and alignment) at once. In the
// item's own text style the typing restyles the item; in another one a new item takes its
// place.
TEST(Typing, AnEmptyItemOfAnotherParagraphStyleRestylesTheLinesAfterItsLineBreaks) {
  for (const int32_t textStyle : {0, 1}) {
    SCOPED_TRACE(textStyle);
    TTyping t(1);
    TLMEditLMData& d = t.F.Data();
    d.AddNL(L"after a line break", 0, 1);
    d.GetItem(1)->SetBR(true);
    d.AddNL(L"next paragraph", 0, 1);
    t.F.Format();
    d.SetCaretToItemPos(0, 1);
    d.SetCurTextStyleNo(textStyle);
    d.SetCurParaStyleNo(0);
    const std::string start = t.F.Lmf();
    t.Type(L"x");
    EXPECT_EQ(ItemsText(d), "x/after a line break|next paragraph");
    EXPECT_EQ(d.GetItem(1)->ParaNo, 0);
    EXPECT_EQ(d.GetItem(2)->ParaNo, 1);
    t.F.ExpectPartialEqualsFull("typed");
    while (d.UndoList->Count() > 0) d.Undo();
    EXPECT_EQ(t.F.Lmf(), start);
    t.F.ExpectPartialEqualsFull("undone");
  }
}

TEST(Typing, ATagChangedByTheTextEditEventIsAStepOfItsOwn) {
  TTyping t;
  TLMEditLMData& d = t.F.Data();
  t.Type(L"ab");
  t.F.Editor->OnItemTextEdit = [](TCustomLumetraEdit*, const TLMRawByteString&, TCustomLMData*,
                                  int32_t, TLMTag& tag, int32_t&) { tag = L"edited"; };
  t.Type(L"c");
  EXPECT_EQ(d.GetItemText(0), L"abc");
  EXPECT_EQ(d.GetItem(0)->GetTag(), L"edited");
  EXPECT_EQ(d.UndoList->Count(), 2);
  t.F.Editor->OnItemTextEdit = nullptr;
  d.Undo();
  EXPECT_EQ(d.GetItemText(0), L"ab");
  EXPECT_TRUE(d.GetItem(0)->GetTag().empty());
}

TEST(Typing, AReadOnlyParagraphBeepsAndTakesNothing) {
  TTyping t;
  TParaInfos& paras = t.F.Style->GetParaStyles();
  TLMParaOptions ro = paras.Items(0)->GetOptions();
  ro.Include(lmpaoReadOnly);
  paras.Items(0)->SetOptions(ro);
  EXPECT_FALSE(t.F.Data().KeyPress(L"x"));
  EXPECT_EQ(t.F.Data().UndoList->Count(), 0);
}

}  // namespace
}  // namespace lectara::edittest
