// Keyboard focus among hyperlinks: Tab in a viewer whose parent is a window that is not
// ours, focus arriving from the host's windows and from our own controls, Enter.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/KeyInput.h"
#include "ViewerTestHelpers.h"
#include "platform/ExtCtrls.h"
#include "platform/StdCtrls.h"
#include "styles/LMWinGrIn.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// A document of plain lines with hyperlinks at the given items, formatted; the view is
// scrolled to the end so that focusing the first hyperlink would have to scroll back.
struct TLinks : TViewerFixture {
  explicit TLinks(std::initializer_list<int> links, int lines = 60) {
    TFontInfos& styles = Style->GetTextStyles();
    const int jumpStyle = styles.Count();
    styles.Add()->SetJump(true);
    for (int i = 0; i < lines; ++i) {
      const bool link = std::find(links.begin(), links.end(), i) != links.end();
      Data().AddNL(link ? L"link" : L"text", link ? jumpStyle : 0, 0);
    }
    V().Format();
  }
  void Key(uint16_t key) { ::SendMessageW(V().GetHandle(), WM_KEYDOWN, key, 0); }
};

}  // namespace

TEST(Focus, TabWrapsAroundInAViewerWithoutFormOrParentControl) {
  TLinks f({2, 5});
  EXPECT_EQ(f.V().GetParent(), nullptr);
  EXPECT_NE(::SendMessageW(f.V().GetHandle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB, 0);
  f.Key(VK_TAB);
  EXPECT_EQ(f.Data().Interaction().FocusedItemNo, 2);
  EXPECT_EQ(f.Data().TopLevelFocusedItemNo, 2);
  EXPECT_EQ(f.Data().TopLevelFocusedLMData, &f.Data());
  f.Key(VK_TAB);
  EXPECT_EQ(f.Data().Interaction().FocusedItemNo, 5);
  f.Key(VK_TAB);  // past the last: no other control to go to, back to the first
  EXPECT_EQ(f.Data().Interaction().FocusedItemNo, 2);
  TCustomLMFormattedData* data = nullptr;
  int32_t itemNo = -1;
  f.V().GetFocusedItem(data, itemNo);
  EXPECT_EQ(itemNo, 2);
}

TEST(Focus, TabWithoutHyperlinksKeepsTheFocusOnTheViewer) {
  TLinks f({});
  f.Key(VK_TAB);
  EXPECT_EQ(f.Data().Interaction().FocusedItemNo, -1);
  EXPECT_EQ(f.Data().TopLevelFocusedLMData, nullptr);
}

TEST(Focus, CtrlTabNavigationIgnoresPlainTab) {
  TLinks f({1});
  f.V().SetTabNavigation(lmtnCtrlTab);
  f.Key(VK_TAB);
  EXPECT_EQ(f.Data().Interaction().FocusedItemNo, -1);
  f.V().SetTabNavigation(lmtnNone);
  EXPECT_EQ(::SendMessageW(f.V().GetHandle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB, 0);
}

TEST(Focus, FocusFromTheHostMovesNothing) {
  TLinks f({3});
  ::SendMessageW(f.V().GetHandle(), WM_VSCROLL, SB_BOTTOM, 0);
  const int32_t bottom = f.V().GetVScrollPos();
  ASSERT_GT(bottom, 0);
  // The host's own window lost the focus.
  ::SendMessageW(f.V().GetHandle(), WM_SETFOCUS, reinterpret_cast<WPARAM>(f.Host.Handle()), 0);
  EXPECT_EQ(f.Data().Interaction().FocusedItemNo, -1);
  EXPECT_EQ(f.V().GetVScrollPos(), bottom);
  EXPECT_FALSE(f.Data().State.Contains(lmstDoNotTab));
  // No window at all.
  ::SendMessageW(f.V().GetHandle(), WM_SETFOCUS, 0, 0);
  EXPECT_EQ(f.Data().Interaction().FocusedItemNo, -1);
  EXPECT_EQ(f.V().GetVScrollPos(), bottom);
}

TEST(Focus, FocusFromOurOwnControlFocusesTheFirstHyperlink) {
  TLinks f({3});
  ::SendMessageW(f.V().GetHandle(), WM_VSCROLL, SB_BOTTOM, 0);
  TLumetra other(nullptr);
  other.SetParentWindow(f.Host.Handle());
  ::SendMessageW(f.V().GetHandle(), WM_SETFOCUS, reinterpret_cast<WPARAM>(other.GetHandle()), 0);
  EXPECT_EQ(f.Data().Interaction().FocusedItemNo, 3);
  // Scrolled back so that the hyperlink's top is the top of the view.
  const int32_t top = f.Data().DrawItems->Get(f.Data().GetItem(3)->DrawItemNo)->Top;
  EXPECT_EQ(f.V().GetVScrollPos(), top / 10);
}

TEST(Focus, DeselectClearsTheFocus) {
  TLinks f({0});
  f.Key(VK_TAB);
  ASSERT_EQ(f.Data().Interaction().FocusedItemNo, 0);
  f.V().Deselect();
  EXPECT_EQ(f.Data().Interaction().FocusedItemNo, -1);
  EXPECT_EQ(f.Data().TopLevelFocusedItemNo, -1);
  f.Key(VK_RETURN);  // nothing focused: nothing happens
}

// Tab past the last link goes on to the next control of the viewer's parent, and Shift+Tab
// before the first link back to the previous one; what the viewer drew as focused goes.
TEST(Focus, TabPastTheLastLinkGoesToTheNextControlAndShiftTabBeforeTheFirstToThePrevious) {
  TLinks f({2, 5}, 10);
  TPanel panel;
  panel.SetParentWindow(f.Host.Handle());
  panel.SetBounds(0, 0, 380, 260);
  auto* before = new TEdit(&panel);
  auto* after = new TEdit(&panel);
  before->SetParent(&panel);
  f.V().SetParent(&panel);
  after->SetParent(&panel);
  for (TWinControl* c : {static_cast<TWinControl*>(before), static_cast<TWinControl*>(after)})
    c->SetTabStop(true);
  before->SetTabOrder(0);
  f.V().SetTabOrder(1);
  after->SetTabOrder(2);
  ::SetActiveWindow(f.Host.Handle());
  const HWND viewer = f.V().GetHandle();
  ::SetFocus(viewer);
  test::PumpKeyMessages();
  ASSERT_EQ(::GetFocus(), viewer);
  test::PressKey(viewer, VK_TAB);
  test::PressKey(viewer, VK_TAB);
  EXPECT_EQ(f.Data().Interaction().FocusedItemNo, 5);
  test::PressKey(viewer, VK_TAB);
  test::PumpKeyMessages();
  EXPECT_EQ(::GetFocus(), after->GetHandle());
  EXPECT_EQ(f.Data().Interaction().FocusedItemNo, -1);
  EXPECT_EQ(f.Data().TopLevelFocusedLMData, nullptr);
  // The focus comes back from a control of the form: the first link takes it.
  ::SetFocus(viewer);
  test::PumpKeyMessages();
  EXPECT_EQ(f.Data().Interaction().FocusedItemNo, 2);
  test::PressKey(viewer, VK_TAB, test::TKeyMods{false, true, false});
  test::PumpKeyMessages();
  EXPECT_EQ(::GetFocus(), before->GetHandle());
  EXPECT_EQ(f.Data().Interaction().FocusedItemNo, -1);
  f.V().SetParent(nullptr);
  f.V().SetParentWindow(f.Host.Handle());
}

namespace {

// The GDI interface, noting the focus rectangles it draws.
class TFocusRectsNoted : public TLMWinGraphicInterface {
 public:
  std::vector<TRect>* Rects = nullptr;
  void DrawFocusRect(TCanvas& Canvas, const TRect& Rect) override {
    if (Rects) Rects->push_back(Rect);
    TLMWinGraphicInterface::DrawFocusRect(Canvas, Rect);
  }
};

}  // namespace

// A link wrapped over two lines shows two focus rectangles, each one pixel outside its line's
// part of the link.
TEST(Focus, ALinkWrappedOverTwoLinesShowsARectangleAroundEachPart) {
  TViewerFixture f(160, 200);
  std::vector<TRect> rects;
  auto gi = std::make_unique<TFocusRectsNoted>();
  gi->Rects = &rects;
  f.Style->SetGraphicInterface(std::move(gi));
  TFontInfos& styles = f.Style->GetTextStyles();
  const int jumpStyle = styles.Count();
  styles.Add()->SetJump(true);
  f.Data().AddNL(L"text", 0, 0);
  f.Data().AddNL(L"a link of words long enough to wrap", jumpStyle, 0);
  f.V().Format();
  const int32_t first = f.Data().GetItem(1)->DrawItemNo;
  ASSERT_EQ(f.Data().DrawItems->Get(first + 1)->ItemNo, 1) << "the link wraps";
  ::SendMessageW(f.V().GetHandle(), WM_KEYDOWN, VK_TAB, 0);
  ASSERT_EQ(f.Data().Interaction().FocusedItemNo, 1);
  std::vector<TRect> expected;
  for (int32_t d = first; d < f.Data().DrawItems->Count(); ++d) {
    const TLMDrawLineInfo* di = f.Data().DrawItems->Get(d);
    if (di->ItemNo != 1) break;
    expected.push_back(TRect{di->Left - 1, di->Top - f.Data().GetVOffs() - 1, di->Left + di->Width + 1,
                             di->Top - f.Data().GetVOffs() + di->Height + 1});
  }
  ASSERT_EQ(expected.size(), 2u);
  // Drawn once on Tab (the XOR erase before it found nothing focused).
  EXPECT_EQ(rects, expected);
}
