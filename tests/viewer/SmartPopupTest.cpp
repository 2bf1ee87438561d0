// The smart pop-up button: its settings, size and hover widening, drawing, the deferred click
// and the viewer's shortcut, and its placement beside its item.
#include <gtest/gtest.h>

#include "ViewerTestHelpers.h"
#include "platform/ImgList.h"
#include "platform/Menus.h"
#include "viewer/LMPopup.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// A viewer showing its button, bound to item ItemNo of its own document.
struct TPopupFixture : TViewerFixture {
  explicit TPopupFixture(int lines = 3) {
    AddLines(lines, L"Some words here");
    V().Format();
    V().ShowSmartPopupButton();
    Button().LMData = &Data();
  }
  TLMSmartPopupButton& Button() { return *Data().GetSmartPopupButton(); }
  void Bind(int32_t itemNo) {
    Button().ItemNo = itemNo;
    Button().Item = Data().GetItem(itemNo);
  }
};

}  // namespace

TEST(SmartPopup, SettingsDefaultsAssignAndStoredHint) {
  TLMSmartPopupProperties p;
  EXPECT_EQ(p.GetImageIndex(), 0);
  EXPECT_EQ(p.GetColor(), clWindow);
  EXPECT_EQ(p.GetHoverColor(), clInfoBk);
  EXPECT_EQ(p.GetLineColor(), clHighlight);
  EXPECT_EQ(p.GetHoverLineColor(), clInfoText);
  EXPECT_EQ(p.GetShortCut(), 0x6028);
  EXPECT_EQ(p.GetButtonType(), lmsptDropDown);
  EXPECT_EQ(p.GetPosition(), lmsppBottomRight);
  EXPECT_FALSE(p.IsHintStored());
  p.SetHint(L"Actions");
  EXPECT_TRUE(p.IsHintStored());

  TLMSmartPopupProperties q;
  q.SetColor(clRed);
  q.SetPosition(lmsppTopLeft);
  q.SetButtonType(lmsptSimple);
  q.SetImageIndex(3);
  p.Assign(&q);
  EXPECT_EQ(p.GetColor(), clRed);
  EXPECT_EQ(p.GetPosition(), lmsppTopLeft);
  EXPECT_EQ(p.GetButtonType(), lmsptSimple);
  EXPECT_EQ(p.GetImageIndex(), 3);
  EXPECT_TRUE(p.GetHint().empty());
}

TEST(SmartPopup, ShortCutSplitsIntoKeyAndShift) {
  uint16_t key = 0;
  TShiftState shift;
  ShortCutToKey(0x6028, key, shift);
  EXPECT_EQ(key, VK_DOWN);
  EXPECT_EQ(shift, (TShiftState{TShiftStateFlag::ssShift, TShiftStateFlag::ssCtrl}));
}

TEST(SmartPopup, HoverWidensByTypeAndAMenuKeepsItHot) {
  struct Row {
    TLMSmartPopupType type;
    int hotWidth;
  };
  for (const Row r : {Row{lmsptDropDown, 30}, Row{lmsptShowDialog, 30}, Row{lmsptSimple, 20}}) {
    SCOPED_TRACE(static_cast<int>(r.type));
    TLMSmartPopupProperties props;
    props.SetButtonType(r.type);
    TLMSmartPopupButton button(nullptr);
    button.SetSmartPopupProperties(&props);
    EXPECT_EQ(button.GetWidth(), 20);
    EXPECT_EQ(button.GetHeight(), 20);
    button.Perform(CM_MOUSEENTER);
    button.Perform(CM_MOUSEENTER);  // already hot: no second widening
    EXPECT_EQ(button.GetWidth(), r.hotWidth);
    EXPECT_TRUE(button.GetHot());
    // Pinned (as while its menu is open): leaving changes nothing until it is let go.
    props.SetButtonState(true);
    button.Perform(CM_MOUSELEAVE);
    EXPECT_EQ(button.GetWidth(), r.hotWidth);
    props.SetButtonState(false);
    EXPECT_EQ(button.GetWidth(), 20);
    EXPECT_FALSE(button.GetHot());
  }
}

TEST(SmartPopup, SizeFollowsTheImageListAndTheLinkIsClearedBothWays) {
  TCustomImageList images(16, 16);
  auto props = std::make_unique<TLMSmartPopupProperties>();
  props->SetImageList(&images);
  {
    TLMSmartPopupButton button(nullptr);
    button.SetSmartPopupProperties(props.get());
    EXPECT_EQ(button.GetWidth(), 20);
    EXPECT_EQ(props->GetButton(), &button);
    props->SetHint(L"tip");
    EXPECT_EQ(button.GetHint(), L"tip");
  }
  EXPECT_EQ(props->GetButton(), nullptr);
  TLMSmartPopupButton button(nullptr);
  button.SetSmartPopupProperties(props.get());
  props.reset();
  EXPECT_EQ(button.GetSmartPopupProperties(), nullptr);
  button.Perform(CM_MOUSEENTER);  // no settings: nothing to widen for, no crash
}

TEST(SmartPopup, HotDropDownDrawsItsTriangle) {
  TForeignWindow host;
  TLMSmartPopupProperties props;
  props.SetColor(clWhite);
  props.SetHoverColor(clWhite);
  props.SetHoverLineColor(clBlue);
  TLMSmartPopupButton button(nullptr);
  button.SetParentWindow(host.Handle());
  button.SetSmartPopupProperties(&props);
  button.Perform(CM_MOUSEENTER);
  ASSERT_EQ(button.GetWidth(), 30);
  TBitmap bmp(30, 20, TPixelFormat::pf24bit);
  button.PaintTo(bmp.GetCanvas().GetHandle(), 0, 0);
  auto pixel = [&](int x, int y) {
    return ::GetPixel(bmp.GetCanvas().GetHandle(), x, y) & 0xFFFFFF;
  };
  // Corners (20, 8), (26, 8), (23, 11); inside it the line colour, beside it the face.
  EXPECT_EQ(pixel(23, 9), 0xFF0000u);
  EXPECT_EQ(pixel(23, 5), 0xFFFFFFu);
  EXPECT_EQ(pixel(15, 9), 0xFFFFFFu);
  EXPECT_EQ(pixel(0, 0), 0xFF0000u);  // the frame
}

TEST(SmartPopup, ClickRunsTheViewerEventAfterItsMessage) {
  TPopupFixture f;
  TLMSmartPopupButton* clicked = nullptr;
  TObject* sender = nullptr;
  f.V().OnSmartPopupClick = [&](TObject* s, TLMSmartPopupButton* b) {
    sender = s;
    clicked = b;
  };
  f.Button().Click();
  EXPECT_EQ(clicked, nullptr);  // not yet: the click is posted
  PumpMessages();
  EXPECT_EQ(clicked, &f.Button());
  EXPECT_EQ(sender, f.Viewer.get());

  // The settings' shortcut clicks it from the viewer; other keys do not.
  struct Row {
    uint16_t key;
    TShiftState shift;
    bool clicks;
  };
  const Row rows[] = {
      {VK_DOWN, {TShiftStateFlag::ssShift, TShiftStateFlag::ssCtrl}, true},
      {VK_DOWN, {TShiftStateFlag::ssShift, TShiftStateFlag::ssCtrl, TShiftStateFlag::ssLeft}, true},
      {VK_DOWN, {TShiftStateFlag::ssCtrl}, false},
      {VK_UP, {TShiftStateFlag::ssShift, TShiftStateFlag::ssCtrl}, false},
  };
  for (const Row& r : rows) {
    clicked = nullptr;
    EXPECT_EQ(f.V().ClickSmartPopupByShortCut(r.key, r.shift), r.clicks);
    PumpMessages();
    EXPECT_EQ(clicked != nullptr, r.clicks);
  }
}

TEST(SmartPopup, ShownOnceHiddenAndFreedWithTheDocument) {
  TPopupFixture f;
  EXPECT_TRUE(f.V().GetSmartPopupVisible());
  TLMSmartPopupButton* first = &f.Button();
  EXPECT_EQ(first->GetParent(), f.Viewer.get());
  f.V().SetSmartPopupVisible(true);
  EXPECT_EQ(f.Data().GetSmartPopupButton(), first);
  f.V().SetSmartPopupVisible(false);
  EXPECT_FALSE(f.V().GetSmartPopupVisible());
  EXPECT_EQ(f.Viewer->ControlCount(), 0);
  f.V().ShowSmartPopupButton();
  f.V().Clear();
  EXPECT_FALSE(f.V().GetSmartPopupVisible());
}

TEST(SmartPopup, PlacedAtTheChosenCornerInsideTheArea) {
  TPopupFixture f;
  f.Bind(1);
  int32_t dno = -1;
  f.Data().Item2LastDrawItem(1, dno);
  ASSERT_GE(dno, 0);
  const TLMDrawLineInfo& di = *f.Data().DrawItems->Get(dno);
  const int W = f.Button().GetWidth(), H = f.Button().GetHeight();
  struct Row {
    TLMSmartPopupPosition position;
    int32_t x, y;
  };
  const Row rows[] = {
      {lmsppBottomRight, di.Left + di.Width, di.Top + di.Height},
      {lmsppBottomLeft, std::max(di.Left - W, 0), di.Top + di.Height},
      {lmsppTopRight, di.Left + di.Width, di.Top - H},
      {lmsppTopLeft, std::max(di.Left - W, 0), di.Top - H},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.position));
    f.V().GetSmartPopupProperties().SetPosition(r.position);
    f.Data().SetSmartPopupCoords();
    EXPECT_EQ(f.Button().GetLeft(), r.x);
    EXPECT_EQ(f.Button().Tag, r.y);
    EXPECT_EQ(f.Button().GetTop(), r.y);
  }
  // At the right edge of a narrow document the button moves left to stay inside.
  f.V().SetMaxTextWidth(60);
  f.V().Format();
  f.Bind(0);
  f.V().GetSmartPopupProperties().SetPosition(lmsppBottomRight);
  f.Data().SetSmartPopupCoords();
  const int maxX = std::max(f.Data().GetAreaWidth(), f.Data().GetWidth());
  EXPECT_LE(f.Button().GetLeft() + W, maxX);
}

TEST(SmartPopup, FollowsItsItemAndGoesWithIt) {
  TPopupFixture f;
  f.Bind(2);
  // The item moved to another index: the button finds it again.
  f.Data().DeleteItems(0, 1);
  f.V().Format();
  f.Data().AdjustSpecialControlsCoords(&f.Data());
  ASSERT_NE(f.Data().GetSmartPopupButton(), nullptr);
  EXPECT_EQ(f.Button().ItemNo, 1);
  // Its item deleted: the next placement frees it.
  f.Data().DeleteItems(1, 1);
  f.V().Format();
  f.Data().AdjustSpecialControlsCoords(&f.Data());
  EXPECT_EQ(f.Data().GetSmartPopupButton(), nullptr);
  EXPECT_FALSE(f.V().GetSmartPopupVisible());
}

namespace {

// A menu that counts its openings instead of showing itself.
class TCountingMenu : public TPopupMenu {
 public:
  explicit TCountingMenu(int& Opened) : TPopupMenu(nullptr), FOpened(Opened) {}
  void Popup(int, int) override { ++FOpened; }

 private:
  int& FOpened;
};

}  // namespace

TEST(SmartPopup, AFreedMenuOrImageListIsForgotten) {
  TPopupFixture f;
  f.Bind(0);
  TLMSmartPopupButton* clicked = nullptr;
  f.V().OnSmartPopupClick = [&](TObject*, TLMSmartPopupButton* b) { clicked = b; };
  TLMSmartPopupProperties& props = f.V().GetSmartPopupProperties();
  // Neither belongs to the viewer nor shares an owner with it.
  int opened = 0;
  auto menu = std::make_unique<TCountingMenu>(opened);
  auto images = std::make_unique<TCustomImageList>(16, 16);
  TBitmap image(16, 16, TPixelFormat::pf24bit);
  ASSERT_EQ(images->Add(image, nullptr), 0);
  props.SetMenu(menu.get());
  props.SetImageList(images.get());
  f.Button().Click();
  PumpMessages();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(clicked, nullptr);
  menu.reset();
  images.reset();
  EXPECT_EQ(props.GetMenu(), nullptr);
  EXPECT_EQ(props.GetImageList(), nullptr);
  // A click raises the event now, and the button paints without a list.
  f.Button().Click();
  PumpMessages();
  EXPECT_EQ(clicked, &f.Button());
  TBitmap shot(40, 40, TPixelFormat::pf24bit);
  f.Button().PaintTo(shot.GetCanvas().GetHandle(), 0, 0);

  // The other way round: the viewer goes first, and freeing the menu and list later tells
  // nobody.
  auto later = std::make_unique<TCountingMenu>(opened);
  auto laterImages = std::make_unique<TCustomImageList>(16, 16);
  {
    TPopupFixture g;
    g.V().GetSmartPopupProperties().SetMenu(later.get());
    g.V().GetSmartPopupProperties().SetImageList(laterImages.get());
    // A copy of the settings registers for its own viewer too.
    f.V().SetSmartPopupProperties(&g.V().GetSmartPopupProperties());
  }
  later.reset();
  laterImages.reset();
  EXPECT_EQ(props.GetMenu(), nullptr);
  EXPECT_EQ(props.GetImageList(), nullptr);
}
