// The standard controls: made from component streams by class name with their published
// properties, shown as system windows inside a window that is not ours, and painted copies.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ControlTestHost.h"
#include "platform/ExtCtrls.h"
#include "platform/Filer.h"
#include "platform/StdCtrls.h"

namespace lectara::test {
namespace {

class StdCtrlsTest : public ControlHostTest {
 protected:
  void SetUp() override {
    ControlHostTest::SetUp();
    // Streams name their classes as text, so the classes must be registered before a test reads
    // one.
    RegisterStandardControlClasses();
  }

  // Writes the control as a stream root and reads it back into a new control of the
  // class the stream names.
  static std::unique_ptr<TControl> RoundTrip(TControl& control) {
    TMemoryStream stream;
    WriteComponentToStream(stream, control);
    // Writing leaves the position at the end; reading has to start from the beginning.
    stream.SetPosition(0);
    TComponent* read = ReadComponentFromStream(stream, nullptr);
    auto* result = dynamic_cast<TControl*>(read);
    // A component that is not a control would leak here, since the caller gets only a null
    // pointer.
    if (!result) delete read;
    return std::unique_ptr<TControl>(result);
  }
};

TEST_F(StdCtrlsTest, TheSevenAreControlClassesOnly) {
  for (const char* name :
       {"TButton", "TEdit", "TMemo", "TCheckBox", "TListBox", "TComboBox", "TLabel"}) {
    SCOPED_TRACE(name);
    TClass cls = GetClass(name, TClassKind::ckControl);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(GetClass(name, TClassKind::ckGraphic), nullptr);
    // Made without an owner, so the unique_ptr is what frees it.
    std::unique_ptr<TComponent> made(cls->NewComponent(nullptr));
    auto* control = dynamic_cast<TControl*>(made.get());
    ASSERT_NE(control, nullptr);
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
      // Constructing a control must not create its system window. Controls that are not window
      // controls skip this check.
      EXPECT_FALSE(win->HandleAllocated());
    }
  }
  EXPECT_EQ(GetClass("TPanel"), nullptr) << "the panel is not registered";
}

TEST_F(StdCtrlsTest, EachControlRoundTripsItsKeyProperties) {
  // One control class per case. Make returns a new control that the caller must free. Check holds
  // the expected values and may run three times: on the copy, on the copy once it has a window,
  // and on a copy of that copy. It must therefore leave the control unchanged.
  struct TCase {
    const char* Name;
    std::function<TControl*()> Make;
    std::function<void(TControl&)> Check;
  };
  const TCase cases[] = {
      {"button",
       [] {
         auto* b = new TButton;
         // The character outside ASCII shows that captions are streamed as Unicode.
         b->SetCaption(L"Go \x263A");
         b->SetBounds(10, 20, 80, 30);
         b->SetTabStop(false);
         b->SetHint(L"press");
         b->SetShowHint(true);
         return b;
       },
       [](TControl& c) {
         auto& b = dynamic_cast<TButton&>(c);
         EXPECT_EQ(b.GetCaption(), L"Go \x263A");
         EXPECT_EQ(b.GetBoundsRect(), Bounds(10, 20, 80, 30));
         EXPECT_FALSE(b.GetTabStop());
         EXPECT_EQ(b.GetHint(), L"press");
         EXPECT_TRUE(b.GetShowHint());
       }},
      {"edit",
       [] {
         auto* e = new TEdit;
         e->SetText(L"typed");
         e->SetReadOnly(true);
         e->SetMaxLength(12);
         e->SetBorderStyle(TBorderStyle::bsNone);
         e->SetColor(clYellow);
         e->GetFont().SetName(L"Liberation Serif");
         e->GetFont().SetHeight(-17);
         return e;
       },
       [](TControl& c) {
         auto& e = dynamic_cast<TEdit&>(c);
         EXPECT_EQ(e.GetText(), L"typed");
         EXPECT_TRUE(e.GetReadOnly());
         EXPECT_EQ(e.GetMaxLength(), 12);
         EXPECT_EQ(e.GetBorderStyle(), TBorderStyle::bsNone);
         EXPECT_EQ(e.GetColor(), clYellow);
         // Make never touches ParentColor or ParentFont. Giving the edit its own color and font
         // must switch both off, and that has to survive the stream, or the copy would take its
         // parent's look.
         EXPECT_FALSE(e.GetParentColor());
         EXPECT_FALSE(e.GetParentFont());
         EXPECT_EQ(e.GetFont().GetName(), L"Liberation Serif");
         EXPECT_EQ(e.GetFont().GetHeight(), -17);
       }},
      {"memo",
       [] {
         auto* m = new TMemo;
         m->GetLines().Add(L"first");
         // An empty line in the middle must be kept: the count is 3 and "third" stays at index 2.
         m->GetLines().Add(L"");
         m->GetLines().Add(L"third");
         m->SetAlignment(TAlignment::taCenter);
         m->SetScrollBars(TScrollStyle::ssBoth);
         m->SetWordWrap(false);
         m->SetReadOnly(true);
         return m;
       },
       [](TControl& c) {
         auto& m = dynamic_cast<TMemo&>(c);
         // Asserted, so that Get(2) is not reached when lines are missing.
         ASSERT_EQ(m.GetLines().Count(), 3);
         EXPECT_EQ(m.GetLines().Get(2), L"third");
         EXPECT_EQ(m.GetAlignment(), TAlignment::taCenter);
         EXPECT_EQ(m.GetScrollBars(), TScrollStyle::ssBoth);
         EXPECT_FALSE(m.GetWordWrap());
         EXPECT_TRUE(m.GetReadOnly());
       }},
      {"check box",
       [] {
         auto* b = new TCheckBox;
         b->SetCaption(L"Agree");
         b->SetAllowGrayed(true);
         b->SetState(TCheckBoxState::cbGrayed);
         b->SetEnabled(false);
         return b;
       },
       [](TControl& c) {
         auto& b = dynamic_cast<TCheckBox&>(c);
         EXPECT_EQ(b.GetCaption(), L"Agree");
         EXPECT_EQ(b.GetState(), TCheckBoxState::cbGrayed);
         // Grayed is a third state and does not count as checked.
         EXPECT_FALSE(b.GetChecked());
         EXPECT_FALSE(b.GetEnabled());
       }},
      {"list box",
       [] {
         auto* l = new TListBox;
         l->SetSorted(true);
         for (const wchar_t* s : {L"pear", L"apple", L"fig", L"apple"}) l->GetItems().Add(s);
         // Indexes follow the sorted order apple, apple, fig, pear, so 2 selects "fig" and not the
         // third string added.
         l->SetItemIndex(2);
         l->SetVisible(false);
         return l;
       },
       [](TControl& c) {
         auto& l = dynamic_cast<TListBox&>(c);
         ASSERT_EQ(l.GetItems().Count(), 4) << "duplicates stay";
         EXPECT_EQ(l.GetItems().Get(0), L"apple");
         EXPECT_EQ(l.GetItems().Get(3), L"pear");
         EXPECT_TRUE(l.GetSorted());
         EXPECT_EQ(l.GetItemIndex(), 2);
         EXPECT_FALSE(l.GetVisible());
       }},
      {"combo box",
       [] {
         auto* b = new TComboBox;
         b->SetStyle(TComboBoxStyle::csDropDownList);
         for (const wchar_t* s : {L"red", L"green", L"blue"}) b->GetItems().Add(s);
         b->SetItemIndex(1);
         b->SetTabOrder(3);
         return b;
       },
       [](TControl& c) {
         auto& b = dynamic_cast<TComboBox&>(c);
         EXPECT_EQ(b.GetStyle(), TComboBoxStyle::csDropDownList);
         EXPECT_EQ(b.GetItems().Count(), 3);
         EXPECT_EQ(b.GetItemIndex(), 1);
         EXPECT_EQ(b.GetTabOrder(), 3);
       }},
      {"label",
       [] {
         auto* l = new TLabel;
         // Switched off before the caption and bounds are set; otherwise the label would fit
         // itself to its text and lose the 90 by 33 size.
         l->SetAutoSize(false);
         l->SetCaption(L"Name:");
         l->SetAlignment(TAlignment::taRightJustify);
         l->SetWordWrap(true);
         l->SetBounds(1, 2, 90, 33);
         return l;
       },
       [](TControl& c) {
         auto& l = dynamic_cast<TLabel&>(c);
         EXPECT_EQ(l.GetCaption(), L"Name:");
         EXPECT_EQ(l.GetAlignment(), TAlignment::taRightJustify);
         EXPECT_TRUE(l.GetWordWrap());
         EXPECT_FALSE(l.GetAutoSize());
         EXPECT_EQ(l.GetBoundsRect(), Bounds(1, 2, 90, 33));
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TControl> original(c.Make());
    original->SetName(L"Ctl1");
    // Too large for a single byte, so the stream has to use a wider integer.
    original->Tag = 25000;
    std::unique_ptr<TControl> copy = RoundTrip(*original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ClassName(), original->ClassName());
    EXPECT_EQ(copy->GetName(), L"Ctl1");
    EXPECT_EQ(copy->Tag, 25000);
    if (auto* win = dynamic_cast<TWinControl*>(copy.get())) {
      // Reading from a stream sets properties only; no window may appear yet.
      EXPECT_FALSE(win->HandleAllocated());
    }
    c.Check(*copy);
    // And once more with a window: the values reach the window and come back from it.
    if (auto* win = dynamic_cast<TWinControl*>(copy.get())) {
      // From here the getters are checked against a control with a live window, and the second
      // round trip writes from that state. Controls without a window of their own, which fail the
      // cast, are checked only once.
      win->SetParentWindow(FHost);
      win->HandleNeeded();
      c.Check(*copy);
      std::unique_ptr<TControl> again = RoundTrip(*copy);
      ASSERT_NE(again, nullptr);
      c.Check(*again);
    }
  }
  // Each copy is destroyed at the end of its pass, and its window must go with it.
  EXPECT_EQ(ChildWindowCount(), 0);
}

TEST_F(StdCtrlsTest, ValuesFromAStreamAreKeptWithinWhatWindowsAccept) {
  TMemoryStream stream;
  {
    // The stream is written by hand to carry values that a control would not write itself. The
    // inner block ends the writer before the stream is rewound.
    TWriter writer(stream);
    // The layout is the signature, the class name, the component name, then pairs of property name
    // and value. Of the two list ends that close the block, the first ends the properties and the
    // second the empty list of child components.
    writer.WriteSignature();
    writer.WriteStr("TListBox");
    writer.WriteStr("Hostile");
    writer.WriteStr("Left");
    writer.WriteInteger(100000);
    writer.WriteStr("Top");
    writer.WriteInteger(-100000);
    writer.WriteStr("Width");
    writer.WriteInteger(1 << 20);
    writer.WriteStr("Height");
    writer.WriteInteger(-7);
    writer.WriteStr("Items.Strings");
    writer.WriteListBegin();
    writer.WriteString(L"only");
    writer.WriteListEnd();
    writer.WriteStr("ItemIndex");
    // The list has one item, so the only valid index is 0.
    writer.WriteInteger(999);
    writer.WriteListEnd();
    writer.WriteListEnd();
  }
  stream.SetPosition(0);
  std::unique_ptr<TComponent> read(ReadComponentFromStream(stream, nullptr));
  auto& list = dynamic_cast<TListBox&>(*read);
  EXPECT_EQ(list.GetItemIndex(), -1) << "an index past the items selects nothing";
  // Left and top are limited to the signed 16-bit range: 100000 becomes 32767 and -100000 becomes
  // -32768. The width 1 << 20 is cut to 32767, which puts the right edge at 65534. The height -7
  // becomes 0, so bottom equals top.
  EXPECT_EQ(list.GetBoundsRect(), Rect(32767, -32768, 32767 + 32767, -32768));
  list.SetParentWindow(FHost);
  // Asking for the handle creates the window, so the limited values now have to pass through the
  // system.
  HWND wnd = list.GetHandle();
  RECT r{};
  ::GetWindowRect(wnd, &r);
  EXPECT_LE(r.right - r.left, 32767);
  EXPECT_EQ(::SendMessageW(wnd, LB_GETCOUNT, 0, 0), 1);
  // -1 is LB_ERR, the system's answer when nothing is selected.
  EXPECT_EQ(::SendMessageW(wnd, LB_GETCURSEL, 0, 0), -1);
}

TEST_F(StdCtrlsTest, NotificationsFromTheSystemControlsReachTheirEvents) {
  TPanel panel;
  panel.SetParentWindow(FHost);
  auto* button = new TButton;
  auto* check = new TCheckBox;
  auto* list = new TListBox;
  auto* memo = new TMemo;
  // The element type is spelled out because the four pointers have different types and a plain
  // braced list could not deduce one.
  for (TWinControl* c : std::initializer_list<TWinControl*>{button, check, list, memo})
    c->SetParent(&panel);
  panel.HandleNeeded();
  // One shared log, so the order of the events is checked along with their content.
  std::vector<std::string> events;
  button->OnClick = [&](TObject*) { events.push_back("button"); };
  check->OnClick = [&](TObject*) {
    // The state is read inside the handler, so "check 1" shows that the control had already
    // changed when the event fired.
    events.push_back("check " + std::to_string(check->GetChecked()));
  };
  list->OnClick = [&](TObject*) {
    events.push_back("list " + std::to_string(list->GetItemIndex()));
  };
  int memoChanges = 0;
  memo->OnChange = [&](TObject*) { ++memoChanges; };

  ::SendMessageW(button->GetHandle(), BM_CLICK, 0, 0);
  ::SendMessageW(panel.GetHandle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                 reinterpret_cast<LPARAM>(check->GetHandle()));
  // The check box window itself received no click, only its parent got the notification. The mark
  // in the window therefore shows that the control set it in response.
  EXPECT_EQ(::SendMessageW(check->GetHandle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  // The items are added while the window exists, so they must reach the system list at once for
  // the selection below to work. LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE
  // that a user's click would cause is sent by hand.
  list->GetItems().Add(L"a");
  list->GetItems().Add(L"b");
  ::SendMessageW(list->GetHandle(), LB_SETCURSEL, 1, 0);
  ::SendMessageW(panel.GetHandle(), WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list->GetHandle()));
  EXPECT_EQ(events, (std::vector<std::string>{"button", "check 1", "list 1"}));

  memo->GetLines().Add(L"one");
  memo->GetLines().Add(L"two");
  // Lines are joined by CR LF, with none after the last.
  EXPECT_EQ(memo->GetText(), L"one\r\ntwo");
  ::SendMessageW(memo->GetHandle(), EM_SETSEL, 0, -1);
  ::SendMessageW(memo->GetHandle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"x\r\ny\r\nz"));
  // Only a lower bound, because the two Add calls above may raise the event as well.
  EXPECT_GE(memoChanges, 1);
  // The selection from 0 to -1 covers the whole text, so the three new lines replace "one" and
  // "two" instead of joining them.
  ASSERT_EQ(memo->GetLines().Count(), 3) << "typed text reaches the lines";
  EXPECT_EQ(memo->GetLines().Get(2), L"z");

  // Re-created with another border, the memo keeps its lines and the list its selection.
  memo->SetBorderStyle(TBorderStyle::bsNone);
  EXPECT_EQ(memo->GetText(), L"x\r\ny\r\nz");
  list->SetBorderStyle(TBorderStyle::bsNone);
  // Asked of the new window, not of the control's stored index.
  EXPECT_EQ(::SendMessageW(list->GetHandle(), LB_GETCURSEL, 0, 0), 1);
}

TEST_F(StdCtrlsTest, PaintToDrawsAPanelWithItsControlsEvenIfNeverShown) {
  TPanel panel;
  panel.SetParentWindow(FHost);
  panel.SetVisible(false);
  panel.SetBounds(0, 0, 120, 60);
  panel.SetColor(clRed);
  // Without a bevel the panel is plain red up to its edge, so a sample 3 pixels inside it is
  // reliable.
  panel.SetBevelOuter(TBevelCut::bvNone);
  auto* edit = new TEdit;
  edit->SetBounds(10, 10, 60, 24);
  edit->SetColor(clLime);
  // No text, so no glyph can cover the sampled pixel.
  edit->SetText(L"");
  edit->SetParent(&panel);
  auto* label = new TLabel;
  label->SetAutoSize(false);
  // An opaque label with its own color can be told from the red panel behind it.
  label->SetTransparent(false);
  label->SetParentColor(false);
  label->SetColor(clBlue);
  label->SetBounds(80, 40, 30, 15);
  label->SetParent(&panel);
  EXPECT_FALSE(panel.HandleAllocated());

  TPixelSurface surface(140, 80);
  // Painted at an offset of (5, 5), the 120 by 60 panel covers x from 5 to 124 and y from 5 to 64.
  // The samples at (2, 2) and (130, 70) lie outside and must keep the surface's own fill.
  panel.PaintTo(surface.DC(), 5, 5);
  EXPECT_TRUE(edit->HandleAllocated()) << "windows were made to paint";
  EXPECT_EQ(surface.At(2, 2), RGB(1, 2, 3));
  EXPECT_EQ(surface.At(8, 8), RGB(255, 0, 0));
  // The edit covers x from 10 to 69 and y from 10 to 33 within the panel, so (35, 22) is well
  // inside its border. The 5s add the painting offset.
  EXPECT_EQ(surface.At(5 + 35, 5 + 22), RGB(0, 255, 0)) << "the edit's own background";
  // The label covers x from 80 to 109 and y from 40 to 54 within the panel; the sample is near its
  // center.
  EXPECT_EQ(surface.At(5 + 95, 5 + 47), RGB(0, 0, 255)) << "the label painted by the panel";
  EXPECT_EQ(surface.At(130, 70), RGB(1, 2, 3));
}

TEST_F(StdCtrlsTest, LabelsSizeThemselvesToTheirCaption) {
  TLabel label;
  label.SetCaption(L"A fairly long caption");
  const int wide = label.GetWidth();
  label.SetCaption(L"A");
  // AutoSize is never set here, so the label must size itself by default, and shrink as well as
  // grow.
  EXPECT_LT(label.GetWidth(), wide);
  EXPECT_GT(label.GetHeight(), 0);
  // Changing the font alone must resize the label. A negative height gives the character height
  // without internal leading, so a line needs at least 40 pixels.
  label.GetFont().SetHeight(-40);
  EXPECT_GE(label.GetHeight(), 40);
}

}  // namespace
}  // namespace lectara::test
