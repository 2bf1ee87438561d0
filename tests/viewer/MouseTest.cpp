// Mouse handling through the viewer's window: dragging a selection, shift-click, the
// line-select margin, hyperlink clicks, double clicks on words and the right-click collapse.
#include <gtest/gtest.h>

#include "viewer/InteractionTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Fixture for tests that drive a viewer through real window messages. A test adds its items, calls
// Lay, and only then asks At for points, since At reads the draw items that the layout creates.
class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The option set is copied, extended and put back whole, so options the viewer already had
    // stay on.
    TLMOptions options = F.V().GetOptions();
    options.Include(lmoAllowSelection);
    options.Include(lmoDblClickSelectsWord);
    F.V().SetOptions(options);
    F.Style->SetSelectionMode(lmsmChar);
  }
  void Lay() { LayOutByHand(F.Data()); }
  // A client point inside draw item No, Dx pixels from its left edge.
  POINT At(int32_t No, int32_t Dx) {
    const TLMDrawLineInfo* d = F.Data().DrawItems->Get(No);
    // Draw items hold document coordinates; subtracting the scroll offsets turns them into client
    // ones, which mouse messages carry. Half the height keeps the point clear of the neighbouring
    // lines.
    return {d->Left + Dx - F.Data().GetHOffs(), d->Top + d->Height / 2 - F.Data().GetVOffs()};
  }
  // SendMessageW returns only after the window has handled the message, so a test can check the
  // state right after it. Work the viewer posts for later still needs PumpMessages.
  void Send(UINT msg, WPARAM keys, POINT p) {
    ::SendMessageW(F.V().GetHandle(), msg, keys, MAKELPARAM(p.x, p.y));
  }
  TSelection Sel() { return SelectionOf(F.Data()); }
  TViewerFixture F;
};

TEST_F(MouseTest, DraggingSelectsAcrossItemsAndReleaseEndsIt) {
  F.Data().AddNL(L"abcdef", 0, 0);
  F.Data().AddNL(L"ghijkl", 0, 0);
  Lay();
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(0, 1));
  EXPECT_TRUE(F.Data().State.Contains(lmstMakingSelection));
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(1, 59));
  Send(WM_LBUTTONUP, 0, At(1, 59));
  EXPECT_FALSE(F.Data().State.Contains(lmstMakingSelection));
  const TSelection s = Sel();
  EXPECT_EQ(s.StartItem, 0);
  EXPECT_EQ(s.StartOffs, 1);
  EXPECT_EQ(s.EndItem, 1);
  EXPECT_GT(s.EndOffs, 1);
  // Eight characters are the six letters of the first item plus the CR and LF of the line break
  // between the two items.
  EXPECT_EQ(F.V().GetSelTextW().substr(0, 8), L"abcdef\r\n");

  // Shift + click keeps the start and moves the end.
  Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(0, 58));
  Send(WM_LBUTTONUP, MK_SHIFT, At(0, 58));
  EXPECT_EQ(Sel().StartItem, 0);
  EXPECT_EQ(Sel().StartOffs, 1);
  EXPECT_EQ(Sel().EndItem, 0);
}

// The application hears of a press once the document has it: its OnMouseDown handler sees
// the selection the press made (or the drag it may start), before the auto-scroll begins.
TEST_F(MouseTest, TheMouseDownEventSeesWhatThePressDid) {
  F.V().SetLeftMargin(20);
  F.Data().AddNL(L"abcdef", 0, 0);
  F.Data().AddNL(L"ghijkl", 0, 0);
  Lay();
  // An x of 5 lies inside the left margin of 20 pixels, and the y is that of the first line, so
  // the press hits no text.
  const POINT margin{5, At(0, 1).y};
  const struct {
    const char* Name;
    WPARAM Keys;
    POINT Point;
    // Start item and offset, then end item and offset, in the order the selection was made. With
    // Shift the end lies before the start: {1, 1, 0, 1} runs backwards from the second item to the
    // first.
    TSelection Seen;
    bool Selecting, StartingDrag;
  } rows[] = {
      {"a press starts a selection there", MK_LBUTTON, At(0, 1), {0, 1, 0, 1}, true, false},
      {"Shift keeps the start and moves the end", MK_LBUTTON | MK_SHIFT, At(0, 1),
       {1, 1, 0, 1}, true, false},
      {"a press in the margin selects the line", MK_LBUTTON, margin, {0, 1, 0, 7}, true, false},
      {"a press on the selection may drag it", MK_LBUTTON, At(1, 12), {1, 1, 1, 7}, false,
       true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    // Each row starts with the whole second item selected: text offsets count from 1, so six
    // letters span 1 to 7. Presses on the first item thus fall outside the selection, and the last
    // row's press falls on it.
    F.Data().SetSelectionBounds(1, 1, 1, 7);
    int heard = 0;
    TSelection seen{};
    // Starts as true so that the check for false below passes only if the handler has stored the
    // timer's state.
    bool selecting = false, startingDrag = false, scrolling = true;
    // Assigned anew for each row because it captures that row's locals by reference.
    F.V().OnMouseDown = [&](TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
      ++heard;
      EXPECT_EQ(Sender, &F.V());
      EXPECT_EQ(Button, TMouseButton::mbLeft);
      EXPECT_EQ(X, row.Point.x);
      EXPECT_EQ(Y, row.Point.y);
      // Taken inside the handler, because the release further down can change the selection again.
      seen = Sel();
      selecting = F.Data().State.Contains(lmstMakingSelection);
      startingDrag = F.Data().State.Contains(lmstStartingDragDrop);
      scrolling = F.V().ScrollTimerActive;
    };
    Send(WM_LBUTTONDOWN, row.Keys, row.Point);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(seen, row.Seen);
    EXPECT_EQ(selecting, row.Selecting);
    EXPECT_EQ(startingDrag, row.StartingDrag);
    EXPECT_FALSE(scrolling);
    // The timer follows the handler.
    EXPECT_TRUE(F.V().ScrollTimerActive);
    Send(WM_LBUTTONUP, 0, row.Point);
    EXPECT_FALSE(F.V().ScrollTimerActive);
  }
}

TEST_F(MouseTest, APressInTheMarginSelectsTheLine) {
  F.V().SetLeftMargin(20);
  F.Data().AddNL(L"ab", 0, 0);
  // Paragraph -1 continues the line of "ab", while 0 starts a new one. The line therefore holds
  // items 0 and 1, and its selection ends at offset 3, behind "cd", leaving out "ef".
  F.Data().AddNL(L"cd", 0, -1);
  F.Data().AddNL(L"ef", 0, 0);
  Lay();
  const POINT margin{5, At(0, 1).y};
  Send(WM_LBUTTONDOWN, MK_LBUTTON, margin);
  Send(WM_LBUTTONUP, 0, margin);
  EXPECT_EQ(Sel(), (TSelection{0, 1, 1, 3}));
}

TEST_F(MouseTest, AClickOnAHyperlinkJumpsAfterTheRelease) {
  TFontInfo* link = F.Style->GetTextStyles().Add();
  link->SetJump(true);
  const int32_t linkStyle = F.Style->GetTextStyles().Count() - 1;
  F.Data().AddNL(L"go", linkStyle, 0);
  F.Data().AddNL(L"plain", 0, 0);
  Lay();
  // The id reported is the first jump number plus the item's own: 5 + 3 = 8.
  F.Data().GetItem(0)->SetJumpID(3);
  F.V().SetFirstJumpNo(5);
  std::vector<int32_t> ids;
  F.V().OnJump = [&](TObject*, int32_t id) { ids.push_back(id); };
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(0, 2));
  Send(WM_LBUTTONUP, 0, At(0, 2));
  // The release only posts the jump; OnJump runs once the message queue is pumped.
  EXPECT_TRUE(ids.empty());
  PumpMessages();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0], 8);
  // Pressing on the link and releasing elsewhere follows nothing.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(0, 2));
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(1, 30));
  Send(WM_LBUTTONUP, 0, At(1, 30));
  PumpMessages();
  EXPECT_EQ(ids.size(), 1u);
}

TEST_F(MouseTest, EnterOnAFocusedLinkPostsItsJump) {
  TFontInfo* link = F.Style->GetTextStyles().Add();
  link->SetJump(true);
  F.Data().AddNL(L"go", F.Style->GetTextStyles().Count() - 1, 0);
  Lay();
  F.Data().GetItem(0)->SetJumpID(1);
  F.V().SetFirstJumpNo(5);
  std::vector<int32_t> ids;
  F.V().OnJump = [&](TObject*, int32_t id) { ids.push_back(id); };
  // Focus is set directly, as the data object plus an item number in it, so Enter is tested
  // without any click before it.
  F.Data().TopLevelFocusedLMData = &F.Data();
  F.Data().TopLevelFocusedItemNo = 0;
  ::SendMessageW(F.V().GetHandle(), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(ids.empty());
  PumpMessages();
  EXPECT_EQ(ids, std::vector<int32_t>{6});
}

TEST_F(MouseTest, DoubleClicksSelectWordsAndPictures) {
  F.Data().AddNL(L"one two", 0, 0);
  auto* bmp = new TBitmap();
  bmp->SetSize(8, 8);
  F.Data().AddPictureEx("pic", bmp, 0, lmvaBaseline);
  Lay();
  std::vector<TLMRawByteString> words;
  F.V().OnLMDblClick = [&](TObject*, const TLMRawByteString& w, int32_t) { words.push_back(w); };
  const TLMDrawLineInfo* d = F.Data().DrawItems->Get(0);
  int32_t x = 0, top = 0, bottom = 0;
  F.Data().GetCoordsOfDrawItem(0, 6, x, top, bottom);  // between "t" and "w"
  F.Data().DblClickAt({x - F.Data().GetHOffs(), d->Top + 2 - F.Data().GetVOffs()});
  // In "one two" the letter t starts at offset 5 and the text ends at 8, so 5 to 8 is exactly
  // "two".
  EXPECT_EQ(Sel(), (TSelection{0, 5, 0, 8}));
  // After the last letter: the word that ends there.
  F.Data().GetCoordsOfDrawItem(0, 8, x, top, bottom);
  // Offset 8 is the right edge of the text; one pixel less keeps the point on the last letter.
  F.Data().DblClickAt({x - 1 - F.Data().GetHOffs(), d->Top + 2 - F.Data().GetVOffs()});
  EXPECT_EQ(Sel(), (TSelection{0, 5, 0, 8}));
  const POINT pic = At(1, 3);
  F.Data().DblClickAt({pic.x, pic.y});
  // A picture counts as a single unit: offset 0 is before it and 1 after it.
  EXPECT_EQ(Sel(), (TSelection{1, 0, 1, 1}));
  EXPECT_GE(words.size(), 2u);
}

TEST_F(MouseTest, RightClickCollapsesOnlyOutsideTheSelection) {
  TLMOptions options = F.V().GetOptions();
  options.Include(lmoRClickDeselects);
  F.V().SetOptions(options);
  F.Data().AddNL(L"abcdef", 0, 0);
  F.Data().AddNL(L"ghijkl", 0, 0);
  Lay();
  F.Data().SetSelectionBounds(0, 1, 0, 7);
  Send(WM_RBUTTONDOWN, MK_RBUTTON, At(0, 20));
  Send(WM_RBUTTONUP, 0, At(0, 20));
  // The click fell inside the selection, so it survives even with lmoRClickDeselects on.
  EXPECT_EQ(Sel(), (TSelection{0, 1, 0, 7}));
  Send(WM_RBUTTONDOWN, MK_RBUTTON, At(1, 20));
  Send(WM_RBUTTONUP, 0, At(1, 20));
  // Outside it, the selection collapses to an empty one in the clicked item: start and end agree,
  // whatever the exact offset.
  EXPECT_EQ(Sel().StartItem, 1);
  EXPECT_EQ(Sel().StartItem, Sel().EndItem);
  EXPECT_EQ(Sel().StartOffs, Sel().EndOffs);
}

}  // namespace
