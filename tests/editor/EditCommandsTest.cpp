// The editing data's commands (the word at the caret, splitting at the caret, a page break),
// its embedded controls, the caret as the selection where there is none, and the paragraph
// an editor shows in a document with nothing in view.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "EditScript.h"
#include "foundation/LMStr.h"

namespace lectara::edittest {
namespace {

struct TSelection {
  int32_t S = -9, SO = -9, E = -9, EO = -9;
  bool operator==(const TSelection&) const = default;
};

TSelection SelectionOf(TLMEditLMData& d) {
  TSelection s;
  d.GetSelectionBounds(s.S, s.SO, s.E, s.EO, true);
  return s;
}

TEST(EditCommands, SelectCurrentWord) {
  // "alpha  beta,gamma": two spaces between the first words, a comma before the last.
  const struct {
    int32_t Caret;
    TSelection Expected;
  } cases[] = {
      {1, {0, 1, 0, 6}},     // the start of the first word
      {3, {0, 1, 0, 6}},     // inside it
      {6, {0, 1, 0, 6}},     // at its end
      {7, {0, 7, 0, 7}},     // between the two spaces: empty at the caret
      {8, {0, 8, 0, 12}},    // the start of the second word
      {13, {0, 13, 0, 18}},  // after the comma: the last word to the item's end
      {18, {0, 13, 0, 18}},  // the item's end
  };
  for (const auto& c : cases) {
    TEditFixture f;
    f.Data().AddNL(L"alpha  beta,gamma", 0, 0);
    f.Format();
    f.Data().SetCaretToItemPos(0, c.Caret);
    f.Data().SelectCurrentWord();
    EXPECT_EQ(SelectionOf(f.Data()), c.Expected) << "caret " << c.Caret;
  }
  // A picture at the caret selects nothing.
  TEditFixture f;
  f.Data().AddPictureExTag("pic", SmallPicture(10, 10), 0, lmvaBaseline, L"");
  f.Format();
  f.Data().SetCaretToItemPos(0, 1);
  f.Data().SelectCurrentWord();
  EXPECT_FALSE(f.Data().SelectionExists(false, false));
}

TEST(EditCommands, SplitAtCaretInsideATextItemOnly) {
  const struct {
    int32_t Caret;
    bool Splits;
  } cases[] = {{1, false}, {2, true}, {4, true}, {6, true}, {7, false}};
  for (const auto& c : cases) {
    TEditFixture f;
    TLMEditLMData& d = f.Data();
    d.AddNL(L"before ", 0, 0);
    d.AddNLTag(L"abcdef", 1, -1, L"tagged");
    d.AddNL(L"next", 0, 0);
    f.Format();
    const std::string start = f.Lmf();
    d.SetCaretToItemPos(1, c.Caret);
    d.SplitAtCaret();
    const std::string where = "caret " + std::to_string(c.Caret);
    if (!c.Splits) {
      EXPECT_EQ(d.GetItemCount(), 3) << where;
      EXPECT_EQ(d.UndoList->Count(), 0) << where;
      continue;
    }
    ASSERT_EQ(d.GetItemCount(), 4) << where;
    const std::wstring text = L"abcdef";
    EXPECT_EQ(d.GetItemTextW(1), text.substr(0, static_cast<size_t>(c.Caret - 1))) << where;
    EXPECT_EQ(d.GetItemTextW(2), text.substr(static_cast<size_t>(c.Caret - 1))) << where;
    // The right half continues the line in the style, paragraph and tag of the item.
    EXPECT_TRUE(d.GetItem(2)->GetSameAsPrev()) << where;
    EXPECT_EQ(d.GetItem(2)->StyleNo, 1) << where;
    EXPECT_EQ(d.GetItemTag(2), L"tagged") << where;
    // The caret stands between the halves.
    EXPECT_EQ(d.GetCurItemNo(), 1) << where;
    EXPECT_EQ(d.GetOffsetInCurItem(), c.Caret) << where;
    f.ExpectPartialEqualsFull(where);
    f.ExpectOneGroupUndoneAndRedone(start, where);
  }
}

TEST(EditCommands, SplitAtCaretBeepsOnAProtectedItem) {
  TEditFixture f;
  f.ProtectStyles(TLMProtectOptions{});
  TLMEditLMData& d = f.Data();
  d.AddNL(L"abcdef", 4, 0);
  f.Format();
  d.SetCaretToItemPos(0, 3);
  d.SplitAtCaret();
  EXPECT_EQ(d.GetItemCount(), 1);
  EXPECT_EQ(d.UndoList->Count(), 0);
}

TEST(EditCommands, APageBreakBeforeTheCaretsParagraph) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"first", 0, 0);
  d.AddNL(L"second", 0, 0);
  d.AddNL(L" more", 1, -1);
  f.Format();
  const std::string start = f.Lmf();
  d.SetCaretToItemPos(1, 1);
  d.InsertPageBreak();
  EXPECT_TRUE(d.GetItem(1)->GetPageBreakBefore());
  EXPECT_FALSE(d.GetItem(2)->GetPageBreakBefore());
  EXPECT_TRUE(f.Editor->Modified);
  f.ExpectPartialEqualsFull("page break");
  f.ExpectOneGroupUndoneAndRedone(start, "page break");
  // A line break the caret stands after becomes a paragraph start, the break before it.
  TEditFixture g;
  TLMEditLMData& e = g.Data();
  e.AddNL(L"first", 0, 0);
  e.AddNL(L"broken line", 0, 0);
  e.GetItem(1)->SetBR(true);
  g.Format();
  const std::string before = g.Lmf();
  e.SetCaretToItemPos(1, 1);
  e.InsertPageBreak();
  EXPECT_FALSE(e.GetItem(1)->GetBR());
  EXPECT_TRUE(e.GetItem(1)->GetPageBreakBefore());
  g.ExpectOneGroupUndoneAndRedone(before, "page break at a line break");
}

TEST(EditCommands, TheCaretIsTheSelectionWhereThereIsNone) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"text", 0, 0);
  d.AddPictureExTag("pic", SmallPicture(10, 10), -1, lmvaBaseline, L"");
  f.Format();
  const struct {
    int32_t ItemNo, Offs;
  } cases[] = {{0, 1}, {0, 3}, {1, 1}};  // the last: after the picture
  for (const auto& c : cases) {
    d.SetCaretToItemPos(c.ItemNo, c.Offs);
    d.Deselect(nullptr, false);
    TSelection s;
    d.GetSelectionBoundsEx(s.S, s.SO, s.E, s.EO, true);
    EXPECT_EQ(s, (TSelection{c.ItemNo, c.Offs, c.ItemNo, c.Offs})) << c.ItemNo << ":" << c.Offs;
    int32_t dNo = -9, dOffs = -9;
    d.GetSelStart(dNo, dOffs);
    EXPECT_EQ(dNo, d.CharEnds[static_cast<size_t>(d.CaretOffs)].DrawItemNo);
    EXPECT_EQ(dOffs, d.CharEnds[static_cast<size_t>(d.CaretOffs)].Offset);
  }
  // A selection is answered as it is.
  d.SetSelectionBounds(0, 2, 0, 4);
  TSelection s;
  d.GetSelectionBoundsEx(s.S, s.SO, s.E, s.EO, true);
  EXPECT_EQ(s, (TSelection{0, 2, 0, 4}));
}

TEST(EditCommands, ADocumentWithNothingInViewGetsAParagraph) {
  TEditFixture f;
  TFontInfos& text = f.Style->GetTextStyles();
  text.Items(0)->SetOptions(TLMTextOptions{lmteoHidden});
  TLMEditLMData& d = f.Data();
  d.AddNL(L"hidden", 0, 0);
  f.Format();
  ASSERT_EQ(d.GetItemCount(), 2);
  EXPECT_EQ(d.GetItem(1)->StyleNo, 1);
  EXPECT_EQ(d.GetItem(1)->ParaNo, 0);
  EXPECT_EQ(d.GetItemTextW(1), L"");
  EXPECT_GT(d.DrawItems->Count(), 0);
  EXPECT_EQ(d.GetCurItemNo(), 1);
  // With every text style hidden nothing can be shown: nothing is added.
  TEditFixture g;
  TFontInfos& all = g.Style->GetTextStyles();
  for (int i = 0; i < all.Count(); ++i) all.Items(i)->SetOptions(TLMTextOptions{lmteoHidden});
  g.Data().AddNL(L"hidden", 0, 0);
  g.Format();
  EXPECT_EQ(g.Data().GetItemCount(), 1);
}

// A button whose bounds cannot be set while Fail is on.
class TFailingButton : public TButton {
 public:
  bool Fail = false;
  void SetBounds(int left, int top, int width, int height) override {
    if (Fail) throw std::runtime_error("no bounds");
    TButton::SetBounds(left, top, width, height);
  }
};

struct TControlDoc {
  TControlDoc() {
    TLMEditLMData& d = F.Data();
    d.AddNL(L"a control: ", 0, 0);
    Button = new TFailingButton();
    Button->SetBounds(0, 0, 60, 24);
    d.AddControlEx("button", Button, -1, lmvaBaseline);
    d.AddNL(L" after it", 0, -1);
    F.Format();
  }
  const TLMDrawLineInfo* DrawItem() { return F.Data().DrawItems->Get(F.Data().GetItem(1)->DrawItemNo); }
  TEditFixture F;
  TFailingButton* Button = nullptr;
};

TEST(EditCommands, AControlIsMovedToItsPlaceOrLaidOutAgain) {
  {
    // Moved away, it comes back to its place.
    TControlDoc t;
    const int32_t left = t.Button->GetLeft(), top = t.Button->GetTop();
    t.Button->SetBounds(left + 50, top + 30, 60, 24);
    t.F.Data().AdjustControlPlacement(1);
    EXPECT_EQ(t.Button->GetLeft(), t.DrawItem()->Left - t.F.Data().GetHOffs() + 1);
    EXPECT_EQ(t.Button->GetTop(), t.DrawItem()->Top - t.F.Data().GetVOffs() + 1);
    EXPECT_EQ(t.Button->GetLeft(), left);
    EXPECT_EQ(t.Button->GetTop(), top);
  }
  {
    // Resized, the line is laid out around its new size.
    TControlDoc t;
    t.Button->SetBounds(t.Button->GetLeft(), t.Button->GetTop(), 90, 40);
    t.F.Data().AdjustControlPlacement(1);
    EXPECT_EQ(t.DrawItem()->Width, 92);
    EXPECT_EQ(t.DrawItem()->Height, 42);
    t.F.ExpectPartialEqualsFull("control resized");
  }
  TControlDoc t;
  try {
    t.F.Data().AdjustControlPlacement(0);
    ADD_FAILURE() << "a text item has no control";
  } catch (const ELumetraError& e) {
    EXPECT_EQ(e.Message(), L"Can't get or set this kind of information for this item");
  }
}

TEST(EditCommands, ResizingAControlIsForgottenAlsoWhenItsBoundsRaise) {
  TControlDoc t;
  TLMEditLMData& d = t.F.Data();
  d.ResizeControl(1, 120, 30, true);
  EXPECT_EQ(d.ResizingControl, nullptr);
  EXPECT_EQ(t.DrawItem()->Width, 122);
  t.F.ExpectPartialEqualsFull("control resized");
  t.Button->Fail = true;
  EXPECT_THROW(d.ResizeControl(1, 10, 10, true), std::runtime_error);
  EXPECT_EQ(d.ResizingControl, nullptr);
}

TEST(EditCommands, AReadOnlyEditorAllowsNoChangeUnlessItEditsAField) {
  TEditFixture f;
  EXPECT_TRUE(f.Data().AllowChanging());
  f.Editor->SetReadOnly(true);
  EXPECT_FALSE(f.Data().AllowChanging());
  TLMFlags flags = f.Data().GetFlags();
  f.Data().SetFlags(flags.Include(lmflDBLumetraEdit));
  EXPECT_TRUE(f.Data().AllowChanging());
}

}  // namespace
}  // namespace lectara::edittest
