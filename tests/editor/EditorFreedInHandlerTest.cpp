// An application may free the editor in a handler of its events. Every way a user scrolls
// fires the scroll events in the middle of a message of the editor (or of a cell's editor
// inside it): when the handler frees the editor, the message's handling and the message loop
// after it touch nothing of it and leave nothing allocated. Freed blocks are poisoned, so
// that a read of the freed editor finds garbage.
#include <gtest/gtest.h>

#include <functional>

#include "RuleDoc.h"
#include "common/HostileInput.h"

namespace lectara::edittest {
namespace {

// The rule document with enough lines after the table to scroll through.
struct TScrollDoc : TRuleDoc {
  TScrollDoc() {
    for (int i = 0; i < 200; ++i) D().AddNL(L"Line " + std::to_wstring(i), 0, 0);
    F.Format();
  }
  TLumetraEdit& Root() { return *F.Editor; }
  // A point (client pixels) on the lines below the table.
  LPARAM BelowTable() {
    const TPoint o = Origin();
    const TLMTableCellData* last = Table->GetCells(1, 0);
    return MAKELPARAM(20, o.Y + last->FTop + last->FHeight + 60);
  }
  // The press may free the editor: the release goes to its window all the same.
  void ClickBelowTable() {
    const HWND window = Window();
    const LPARAM at = BelowTable();
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(window, WM_LBUTTONUP, 0, at);
  }
};

using TEvent = TNotifyEvent TLumetraEdit::*;
constexpr TEvent Vertically = &TLMScroller::OnVScrolled, Horizontally = &TLMScroller::OnHScrolled;

TEST(EditorFreedInHandler, NothingOfTheEditorIsTouchedAfterwardsAndNothingLeaks) {
  const struct {
    const char* Name;
    TEvent Event;                              // the handler that frees the editor
    std::function<void(TScrollDoc&)> Prepare;  // before the handler is set
    std::function<void(TScrollDoc&)> Scroll;
  } cases[] = {
      {"the vertical scroll bar", Vertically, nullptr,
       [](TScrollDoc& d) { ::SendMessageW(d.Window(), WM_VSCROLL, SB_PAGEDOWN, 0); }},
      {"the horizontal scroll bar", Horizontally,
       [](TScrollDoc& d) { d.Root().UpdateScrollBars(4000, d.Root().YSize, true, true); },
       [](TScrollDoc& d) { ::SendMessageW(d.Window(), WM_HSCROLL, SB_LINERIGHT, 0); }},
      {"the mouse wheel", Vertically, nullptr,
       [](TScrollDoc& d) {
         POINT p{20, 20};
         ::ClientToScreen(d.Window(), &p);
         ::SendMessageW(d.Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA),
                        MAKELPARAM(p.x, p.y));
       }},
      {"Ctrl+Down", Vertically, nullptr,
       [](TScrollDoc& d) {
         test::PressKey(d.Window(), VK_DOWN, {true, false, false});
       }},
      {"PgDn", Vertically, nullptr, [](TScrollDoc& d) { test::PressKey(d.Window(), VK_NEXT); }},
      {"PgUp", Vertically, [](TScrollDoc& d) { d.Root().SetVScrollPos(d.Root().GetVScrollMax()); },
       [](TScrollDoc& d) { test::PressKey(d.Window(), VK_PRIOR); }},
      {"typing brings the caret back into view", Vertically,
       [](TScrollDoc& d) {
         d.ClickBelowTable();
         d.Root().SetVScrollPos(d.Root().GetVScrollMax());
       },
       [](TScrollDoc& d) { ::SendMessageW(d.Window(), WM_CHAR, 'x', 1); }},
      // The pointer goes below the window just before the tick: the loop's pumping puts it
      // back where the real mouse is.
      {"a selection dragged below the window, on the timer", Vertically,
       [](TScrollDoc& d) {
         ::SendMessageW(d.Window(), WM_LBUTTONDOWN, MK_LBUTTON, d.BelowTable());
         ASSERT_TRUE(d.Root().ScrollTimerActive);
       },
       [](TScrollDoc& d) {
         const HWND window = d.Window();
         ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON,
                        MAKELPARAM(20, d.Root().GetClientHeight() + 25));
         ::SendMessageW(window, WM_TIMER, 1, 0);
       }},
      {"a rule dragged below the window, on the timer", Vertically,
       [](TScrollDoc& d) {
         const TPoint at = d.OnRule(1, true);
         d.Mouse(WM_MOUSEMOVE, at);
         d.Mouse(WM_LBUTTONDOWN, at, {}, MK_LBUTTON);
         d.Mouse(WM_MOUSEMOVE, {at.X + 20, at.Y + 10}, {}, MK_LBUTTON);
         ASSERT_TRUE(d.D().Interaction().XorImageDrawn);
         ASSERT_TRUE(d.Root().ScrollTimerActive);
       },
       [](TScrollDoc& d) {
         const HWND window = d.Window();
         const TPoint at = d.OnRule(1, true);
         d.Mouse(WM_MOUSEMOVE, {at.X + 20, d.Root().GetClientHeight() + 40 - d.Origin().Y}, {},
                 MK_LBUTTON);
         ::SendMessageW(window, WM_TIMER, 1, 0);
       }},
      {"panning with the middle button", Vertically,
       [](TScrollDoc& d) {
         ::SendMessageW(d.Window(), WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(10, 8));
         ::SendMessageW(d.Window(), WM_MBUTTONUP, 0, MAKELPARAM(10, 8));
         ASSERT_TRUE(d.Root().IsPanning());
       },
       [](TScrollDoc& d) {
         const HWND mark = d.Root().GetPanningWindow()->GetHandle();
         const int32_t half = TPanningWindow::MarkSize / 2;
         ::SendMessageW(mark, WM_MOUSEMOVE, 0, MAKELPARAM(half, half + 200));
         ::SendMessageW(mark, WM_TIMER, TPanningWindow::StepTimerId, 0);
       }},
      {"typing in a cell's editor scrolls its owner", Vertically,
       [](TScrollDoc& d) {
         d.Click(0, 0);
         ASSERT_NE(d.Editor(), nullptr);
         d.Root().SetVScrollPos(d.Root().GetVScrollMax());
         ASSERT_NE(d.Editor(), nullptr);
       },
       [](TScrollDoc& d) { ::SendMessageW(d.Editor()->GetHandle(), WM_CHAR, 'x', 1); }},
      {"Ctrl+Down in a cell's editor", Vertically,
       [](TScrollDoc& d) {
         d.Click(0, 0);
         ASSERT_NE(d.Editor(), nullptr);
       },
       [](TScrollDoc& d) {
         test::PressKey(d.Editor()->GetHandle(), VK_DOWN, {true, false, false});
       }},
      {"typing tells of the change", &TCustomLumetraEdit::OnChange,
       [](TScrollDoc& d) { d.ClickBelowTable(); },
       [](TScrollDoc& d) { ::SendMessageW(d.Window(), WM_CHAR, 'x', 1); }},
      {"a key moves the caret", &TCustomLumetraEdit::OnCaretMove,
       [](TScrollDoc& d) { d.ClickBelowTable(); },
       [](TScrollDoc& d) { test::PressKey(d.Window(), VK_RIGHT); }},
      {"a click moves the caret", &TCustomLumetraEdit::OnCaretMove, nullptr,
       [](TScrollDoc& d) { d.ClickBelowTable(); }},
      {"Shift+Right selects", &TCustomLumetra::OnSelect, [](TScrollDoc& d) { d.ClickBelowTable(); },
       [](TScrollDoc& d) {
         test::PressKey(d.Window(), VK_RIGHT, {false, true, false});
       }},
      {"typing in a cell's editor tells of the change", &TCustomLumetraEdit::OnChange,
       [](TScrollDoc& d) {
         d.Click(0, 0);
         ASSERT_NE(d.Editor(), nullptr);
       },
       [](TScrollDoc& d) { ::SendMessageW(d.Editor()->GetHandle(), WM_CHAR, 'x', 1); }},
  };
  struct TNothingEscapes {};
  test::THostileReads<TNothingEscapes> reads("an editor freed by its event handler");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    test::RunWithoutLeaks(reads, c.Name, size_t{64} << 20, [&] {
      TScrollDoc doc;
      if (c.Prepare) c.Prepare(doc);
      test::PumpKeyMessages();
      const HWND window = doc.Window();
      int events = 0;
      const TNotifyEvent free = [&](TObject*) {
        ++events;
        doc.F.Editor.reset();
      };
      doc.Root().*c.Event = free;
      {
        const test::TPoisonFreedScope poison;
        c.Scroll(doc);
        // The loop goes on: what the freed editor left queued finds nothing of it.
        test::PumpKeyMessages();
        ::SendMessageW(window, WM_TIMER, 1, 0);
        test::PumpKeyMessages();
      }
      EXPECT_EQ(events, 1);
      EXPECT_EQ(doc.F.Editor, nullptr);
      EXPECT_FALSE(::IsWindow(window));
      ::ReleaseCapture();
    });
  }
}

}  // namespace
}  // namespace lectara::edittest
