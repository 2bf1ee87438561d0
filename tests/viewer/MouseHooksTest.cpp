// What mouse handling asks of the viewer: the application's item cursors, the selection start
// a press reads, the press that may become a drag, and hyperlinks numbered over wrapped lines.
#include <gtest/gtest.h>

#include "viewer/InteractionTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

class MouseHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TLMOptions options = F.V().GetOptions();
    options.Include(lmoAllowSelection);
    F.V().SetOptions(options);
    F.Style->SetSelectionMode(lmsmChar);
  }
  // The client point of draw-item position (No, Offs), half-way down its line.
  POINT At(int32_t No, int32_t Offs) {
    int32_t x = 0, top = 0, bottom = 0;
    F.Data().GetCoordsOfDrawItem(No, Offs, x, top, bottom);
    return {x - F.Data().GetHOffs(), (top + bottom) / 2 - F.Data().GetVOffs()};
  }
  void Send(UINT msg, WPARAM keys, POINT p) {
    ::SendMessageW(F.V().GetHandle(), msg, keys, MAKELPARAM(p.x, p.y));
  }
  TViewerFixture F;
};

TEST_F(MouseHooksTest, TheApplicationGivesItemsTheirCursors) {
  F.Data().AddNL(L"abc", 0, 0);
  F.Data().AddNL(L"def", 0, 0);
  LayOutByHand(F.Data());
  F.V().SetLMCursor(crDefault);
  std::vector<int32_t> asked;
  F.V().OnGetItemCursor = [&](TObject* sender, TCustomLMData* data, int32_t itemNo,
                              TCursor& cursor) {
    EXPECT_EQ(sender, &F.V());
    EXPECT_EQ(data, &F.Data());
    EXPECT_EQ(cursor, -1);
    asked.push_back(itemNo);
    if (itemNo == 1) cursor = crHandPoint;
  };
  const struct {
    int32_t ItemNo;
    TCursor Expected;  // the item's cursor, else the viewer's normal one
  } cases[] = {{1, crHandPoint}, {0, crDefault}};
  for (const auto& c : cases) {
    Send(WM_MOUSEMOVE, 0, At(c.ItemNo, 2));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), c.ItemNo);
    EXPECT_EQ(F.V().GetCursor(), c.Expected) << c.ItemNo;
  }
}

TEST_F(MouseHooksTest, TheSelectionStartDropsAnEmptySelectionUnlessTheMouseSelects) {
  F.Data().AddNL(L"abcdef", 0, 0);
  LayOutByHand(F.Data());
  const struct {
    int32_t EndOffs;
    bool Making;
    int32_t ExpectedNo;
  } cases[] = {{5, false, 0}, {3, false, -1}, {3, true, 0}};
  for (const auto& c : cases) {
    F.Data().FSelStartNo = F.Data().FSelEndNo = 0;
    F.Data().FSelStartOffs = 3;
    F.Data().FSelEndOffs = c.EndOffs;
    if (c.Making) F.Data().State.Include(lmstMakingSelection);
    int32_t no = 7, offs = 7;
    F.Data().GetSelStart(no, offs);
    EXPECT_EQ(no, c.ExpectedNo) << c.EndOffs << c.Making;
    if (c.ExpectedNo >= 0) {
      EXPECT_EQ(offs, 3);
    }
    F.Data().State.Exclude(lmstMakingSelection);
  }
}

// Shift extends a real selection only: after an empty one the click starts anew.
TEST_F(MouseHooksTest, ShiftClickAfterAnEmptySelectionStartsAtTheClick) {
  F.Data().AddNL(L"abcdef", 0, 0);
  F.Data().AddNL(L"ghijkl", 0, 0);
  LayOutByHand(F.Data());
  const struct {
    int32_t EndOffs;
    TSelection Expected;
  } cases[] = {{5, {0, 2, 1, 3}}, {2, {1, 3, 1, 3}}};
  for (const auto& c : cases) {
    F.Data().SetSelectionBounds(0, 2, 0, c.EndOffs);
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(1, 3));
    Send(WM_LBUTTONUP, MK_SHIFT, At(1, 3));
    EXPECT_EQ(SelectionOf(F.Data()), c.Expected) << c.EndOffs;
  }
}

// A press on the selection may start a drag: it keeps the selection until the mouse moves or
// comes up, and a release in place is a click there (which leaves no selection in a viewer). With dragging forbidden it selects at once.
TEST_F(MouseHooksTest, APressOnTheSelectionWaitsForADragUnlessDraggingIsForbidden) {
  F.Data().AddNL(L"abcdef", 0, 0);
  LayOutByHand(F.Data());
  for (const bool forbidden : {false, true}) {
    TLMOptions options = F.V().GetOptions();
    if (forbidden) {
      options.Include(lmoDisallowDrag);
    } else {
      options.Exclude(lmoDisallowDrag);
    }
    F.V().SetOptions(options);
    F.Data().SetSelectionBounds(0, 1, 0, 6);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(0, 3));
    EXPECT_EQ(F.Data().State.Contains(lmstStartingDragDrop), !forbidden);
    if (!forbidden) {
      EXPECT_EQ(SelectionOf(F.Data()), (TSelection{0, 1, 0, 6}));
    }
    Send(WM_LBUTTONUP, 0, At(0, 3));
    EXPECT_FALSE(F.Data().State.Contains(lmstStartingDragDrop));
    EXPECT_FALSE(F.Data().SelectionExists(false, false)) << forbidden;
  }
}

// Once the mouse leaves half the system's drag rectangle around the press, the viewer asks
// itself to drag, and the move does nothing else.
TEST_F(MouseHooksTest, AMoveFarEnoughFromThePressRequestsTheDrag) {
  F.Data().AddNL(L"abcdef", 0, 0);
  LayOutByHand(F.Data());
  const int half = (::GetSystemMetrics(SM_CYDRAG) + 1) / 2;
  ASSERT_GE(half, 1);
  const POINT press = At(0, 3);
  TLMStates& state = F.Data().State;
  state.Include(lmstStartingDragDrop);
  F.Data().InitDragging(press.x + F.Data().GetHOffs(), press.y + F.Data().GetVOffs());
  const struct {
    int Dy;
    bool Drags;
  } cases[] = {{half - 1, false}, {-(half - 1), false}, {half, true}};
  for (const auto& c : cases) {
    Send(WM_MOUSEMOVE, MK_LBUTTON, {press.x, press.y + c.Dy});
    // Only the drag request: the pointer of the display may be anywhere meanwhile.
    MSG msg;
    while (::PeekMessageW(&msg, F.V().GetHandle(), WM_LMSTARTDRAG, WM_LMSTARTDRAG, PM_REMOVE))
      ::DispatchMessageW(&msg);
    EXPECT_EQ(!state.Contains(lmstStartingDragDrop), c.Drags) << c.Dy;
  }
  EXPECT_TRUE(state.Contains(lmstCanDragDropDeleteSelection));
}

TEST(HyperlinkJumps, ALinkOverThreeLinesHasOneNumberAndItsClickJumps) {
  TViewerFixture f(130, 200);
  TFontInfos& styles = f.Style->GetTextStyles();
  const int32_t link = styles.Count();
  styles.Add()->SetJump(true);
  f.Data().AddNLTag(L"wwwwwwww wwwwwwww wwwwwwww", link, 0, L"first");
  f.Data().AddNLTag(L"ww", link, 0, L"second");
  f.V().Format();
  std::vector<int32_t> drawItems;
  for (int32_t i = 0; i < f.Data().DrawItems->Count(); ++i)
    if (f.Data().DrawItems->Get(i)->ItemNo == 0) drawItems.push_back(i);
  ASSERT_EQ(drawItems.size(), 3u);

  int32_t next = 5;
  f.Data().BuildJumps(next);
  EXPECT_EQ(next, 7);
  f.V().SetFirstJumpNo(10);
  std::vector<int32_t> ids;
  f.V().OnJump = [&](TObject*, int32_t id) { ids.push_back(id); };
  const TLMDrawLineInfo* last = f.Data().DrawItems->Get(drawItems.back());
  const LPARAM p = MAKELPARAM(last->Left + 3 - f.Data().GetHOffs(),
                              last->Top + last->Height / 2 - f.Data().GetVOffs());
  ::SendMessageW(f.V().GetHandle(), WM_MOUSEMOVE, 0, p);
  EXPECT_EQ(f.V().GetCursor(), styles.Items(link)->GetJumpCursor());
  ::SendMessageW(f.V().GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, p);
  ::SendMessageW(f.V().GetHandle(), WM_LBUTTONUP, 0, p);
  PumpMessages();
  ASSERT_EQ(ids, std::vector<int32_t>{15});

  const struct {
    int32_t Id, ItemNo;
    const wchar_t* Tag;
  } cases[] = {{15, 0, L"first"}, {16, 1, L"second"}};
  for (const auto& c : cases) {
    TCustomLMFormattedData* where = nullptr;
    int32_t itemNo = -1;
    f.V().GetJumpPointLocation(c.Id, where, itemNo);
    EXPECT_EQ(where, &f.Data()) << c.Id;
    ASSERT_EQ(itemNo, c.ItemNo) << c.Id;
    EXPECT_EQ(f.Data().GetItemTag(itemNo), c.Tag);
  }
}

TEST(ClickFocus, AClickGivesALinkTheFocusUnlessItEndsASelectionOrTabIsOff) {
  const struct {
    TLMTabNavigationType Tab;
    bool DragFromText;  // the release ends a selection instead of a click
    int32_t Focused;
  } cases[] = {
      {lmtnTab, false, 1}, {lmtnCtrlTab, false, 1}, {lmtnNone, false, -1}, {lmtnTab, true, -1}};
  for (const auto& c : cases) {
    TViewerFixture f(300, 200);
    TLMOptions options = f.V().GetOptions();
    options.Include(lmoAllowSelection);
    f.V().SetOptions(options);
    TFontInfos& styles = f.Style->GetTextStyles();
    const int32_t link = styles.Count();
    styles.Add()->SetJump(true);
    f.Data().AddNL(L"plain text", 0, 0);
    f.Data().AddNL(L"link", link, 0);
    f.V().Format();
    f.Data().TabNavigation = c.Tab;
    const auto at = [&](int32_t no) {
      const TLMDrawLineInfo* di = f.Data().DrawItems->Get(no);
      return MAKELPARAM(di->Left + 3 - f.Data().GetHOffs(),
                        di->Top + di->Height / 2 - f.Data().GetVOffs());
    };
    const LPARAM p = at(1);
    ::SendMessageW(f.V().GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, c.DragFromText ? at(0) : p);
    ::SendMessageW(f.V().GetHandle(), WM_MOUSEMOVE, MK_LBUTTON, p);
    ::SendMessageW(f.V().GetHandle(), WM_LBUTTONUP, 0, p);
    PumpMessages();
    EXPECT_EQ(f.Data().TopLevelFocusedItemNo, c.Focused) << c.Tab << c.DragFromText;
    EXPECT_EQ(f.Data().Interaction().FocusedItemNo, c.Focused) << c.Tab << c.DragFromText;
  }
}

}  // namespace

namespace {

// The text of the hint window this thread shows now; empty when none is visible.
std::wstring VisibleHint() {
  struct TFound {
    HWND Tip = nullptr;
  } found;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND w, LPARAM p) -> BOOL {
        wchar_t cls[64] = {};
        ::GetClassNameW(w, cls, 64);
        if (std::wstring(cls) != TOOLTIPS_CLASSW || !::IsWindowVisible(w)) return TRUE;
        reinterpret_cast<TFound*>(p)->Tip = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  if (!found.Tip) return {};
  wchar_t text[256] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.lpszText = text;
  ::SendMessageW(found.Tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool));
  return text;
}

}  // namespace

// With item hints on, the hint of the item under the mouse shows in the hint window; it goes
// when the mouse moves off the item, leaves the window, or the viewer goes.
TEST_F(MouseHooksTest, AnItemsHintShowsUnderTheMouseAndGoesWithIt) {
  TLMOptions options = F.V().GetOptions();
  options.Include(lmoShowItemHints);
  F.V().SetOptions(options);
  F.Data().AddNL(L"abc", 0, 0);
  F.Data().AddNL(L"def", 0, 0);
  F.Data().SetItemExtraStrProperty(1, lmespHint, L"a hint");
  LayOutByHand(F.Data());
  const struct {
    const char* Step;
    UINT Msg;
    int32_t ItemNo;
    const wchar_t* Shown;
  } steps[] = {{"over the item", WM_MOUSEMOVE, 1, L"a hint"},
               {"over an item without a hint", WM_MOUSEMOVE, 0, L""},
               {"back over the item", WM_MOUSEMOVE, 1, L"a hint"},
               {"out of the window", WM_MOUSELEAVE, 1, L""},
               {"in again over the item", WM_MOUSEMOVE, 1, L"a hint"}};
  for (const auto& s : steps) {
    Send(s.Msg, 0, At(s.ItemNo, 2));
    EXPECT_EQ(VisibleHint(), s.Shown) << s.Step;
  }
  F.Viewer.reset();
  EXPECT_EQ(VisibleHint(), L"") << "the viewer destroyed";
}
