// An application may free the editor in a handler of its events. Every way a user scrolls
// fires the scroll events in the middle of a message of the editor (or of a cell's editor
// inside it): when the handler frees the editor, the message's handling and the message loop
// after it touch nothing of it and leave nothing allocated. Freed blocks are poisoned, so
// that a read of the freed editor finds garbage.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "DropData.h"
#include "RuleDoc.h"
#include "common/HostileInput.h"
#include "editor/LMDragDrop.h"
#include "platform/OleObjects.h"
#include "platform/StdCtrls.h"
#include "viewer/LMPopup.h"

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
  LPARAM BelowTable() { return MAKELPARAM(20, LowestTableY() + 60); }
  // The table's bottom in client pixels.
  int32_t LowestTableY() {
    const TLMTableCellData* last = Table->GetCells(1, 0);
    return Origin().Y + last->FTop + last->FHeight;
  }
  // Every line below the table a link, the editor read-only so that links answer the mouse.
  void MakeLinks() {
    F.Style->GetTextStyles().Items(0)->SetJump(true);
    Root().SetReadOnly(true);
    F.Format();
  }
  // Mouse messages to the window at the point below the table (the first message may free
  // the editor: the others go to its window all the same).
  void MouseBelowTable(const std::vector<UINT>& Messages, WPARAM Keys = 0) {
    SendMouse(Window(), 20, LowestTableY() + 60, Messages, Keys);
  }
  // Mouse messages to the open cell's editor, at a point of its own client area, the editor
  // given its owner's handlers as they are now (as when they were set before it opened).
  void MouseInCell(const std::vector<UINT>& Messages) {
    ASSERT_NE(Editor(), nullptr);
    Editor()->AssignEvents(&Root());
    SendMouse(Editor()->GetHandle(), 8, 6, Messages, 0);
  }
  // Mouse messages to the open cell's editor, whose events its owner raises from the records
  // they post to it.
  void MouseInCellRaisedByOwner(const std::vector<UINT>& Messages) {
    ASSERT_NE(Editor(), nullptr);
    Editor()->FClickTime = 0;
    SendMouse(Editor()->GetHandle(), 8, 6, Messages, 0);
  }
  // The messages sent to the window's client point (for a double click, which looks for the
  // word where the mouse is, the mouse put there meanwhile).
  static void SendMouse(HWND Window, int X, int Y, const std::vector<UINT>& Messages, WPARAM Keys) {
    POINT was{};
    const bool placed =
        std::find(Messages.begin(), Messages.end(), WM_LBUTTONDBLCLK) != Messages.end() &&
        ::GetCursorPos(&was);
    if (placed) {
      POINT screen{X, Y};
      ::ClientToScreen(Window, &screen);
      ::SetCursorPos(screen.x, screen.y);
    }
    for (UINT msg : Messages) ::SendMessageW(Window, msg, Keys, MAKELPARAM(X, Y));
    // Put back, so that no real move hovers the lines of the cases after.
    if (placed) ::SetCursorPos(was.x, was.y);
  }
  // The press may free the editor: the release goes to its window all the same.
  void ClickBelowTable() {
    const HWND window = Window();
    const LPARAM at = BelowTable();
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(window, WM_LBUTTONUP, 0, at);
  }
};

// Sets the handler of one event of the editor to call Free.
using TArm = std::function<void(TScrollDoc&, const std::function<void()>& Free)>;
template <class TClass, class TEvent>
TArm Frees(TEvent TClass::*Event) {
  return [Event](TScrollDoc& d, const std::function<void()>& Free) {
    d.Root().*Event = [Free](auto&&...) { Free(); };
  };
}
const TArm Vertically = Frees(&TLMScroller::OnVScrolled),
           Horizontally = Frees(&TLMScroller::OnHScrolled);

struct TFreeingCase {
  const char* Name;
  TArm Arm;                                  // the handler that frees the editor
  std::function<void(TScrollDoc&)> Prepare;  // before the handler is set
  std::function<void(TScrollDoc&)> Act;
};

// Each case's handler frees the editor once, the messages go on and nothing is left of it.
void ExpectNothingTouchedAndNothingLeaks(const std::vector<TFreeingCase>& Cases) {
  struct TNothingEscapes {};
  test::THostileReads<TNothingEscapes> reads("an editor freed by its event handler");
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    test::RunWithoutLeaks(reads, c.Name, size_t{64} << 20, [&] {
      TScrollDoc doc;
      if (c.Prepare) c.Prepare(doc);
      test::PumpKeyMessages();
      const HWND window = doc.Window();
      int events = 0;
      // Handlers the editor's own teardown raises find it gone.
      c.Arm(doc, [&] {
        if (!doc.F.Editor) return;
        ++events;
        doc.F.Editor.reset();
      });
      {
        const test::TPoisonFreedScope poison;
        c.Act(doc);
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

TEST(EditorFreedInHandler, NothingOfTheEditorIsTouchedAfterwardsAndNothingLeaks) {
  ExpectNothingTouchedAndNothingLeaks({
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
      {"typing tells of the change", Frees(&TCustomLumetraEdit::OnChange),
       [](TScrollDoc& d) { d.ClickBelowTable(); },
       [](TScrollDoc& d) { ::SendMessageW(d.Window(), WM_CHAR, 'x', 1); }},
      {"a key moves the caret", Frees(&TCustomLumetraEdit::OnCaretMove),
       [](TScrollDoc& d) { d.ClickBelowTable(); },
       [](TScrollDoc& d) { test::PressKey(d.Window(), VK_RIGHT); }},
      {"a click moves the caret", Frees(&TCustomLumetraEdit::OnCaretMove), nullptr,
       [](TScrollDoc& d) { d.ClickBelowTable(); }},
      {"Shift+Right selects", Frees(&TCustomLumetra::OnSelect),
       [](TScrollDoc& d) { d.ClickBelowTable(); },
       [](TScrollDoc& d) {
         test::PressKey(d.Window(), VK_RIGHT, {false, true, false});
       }},
      {"typing in a cell's editor tells of the change", Frees(&TCustomLumetraEdit::OnChange),
       [](TScrollDoc& d) {
         d.Click(0, 0);
         ASSERT_NE(d.Editor(), nullptr);
       },
       [](TScrollDoc& d) { ::SendMessageW(d.Editor()->GetHandle(), WM_CHAR, 'x', 1); }},
  });
}

// The events of the mouse, the keys and the clipboard, in the root editor and in a cell's
// editor whose events its owner raises.
TEST(EditorFreedInHandler, MouseKeyAndClipboardEventsToo) {
  const auto click = [](TScrollDoc& d) { d.ClickBelowTable(); };
  const auto openCell = [](TScrollDoc& d) {
    d.Click(0, 0);
    ASSERT_NE(d.Editor(), nullptr);
  };
  const auto selectInLine = [](TScrollDoc& d) {
    d.ClickBelowTable();
    test::PressKey(d.Window(), VK_RIGHT, {false, true, false});
  };
  const std::vector<UINT> doubleClick = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                         WM_LBUTTONUP};
  ExpectNothingTouchedAndNothingLeaks({
      {"a press", Frees(&TCustomLumetra::OnLMMouseDown), nullptr, click},
      {"a press told to the application", Frees(&TControl::OnMouseDown), nullptr, click},
      {"a release", Frees(&TCustomLumetra::OnLMMouseUp), nullptr, click},
      {"a double click", Frees(&TCustomLumetra::OnLMDblClick), nullptr,
       [&](TScrollDoc& d) { d.MouseBelowTable(doubleClick); }},
      {"a right click", Frees(&TCustomLumetra::OnLMRightClick), nullptr,
       [](TScrollDoc& d) {
         d.MouseBelowTable({WM_RBUTTONDOWN, WM_RBUTTONUP});
       }},
      {"the mouse over a link", Frees(&TCustomLumetra::OnLMMouseMove),
       [](TScrollDoc& d) { d.MakeLinks(); },
       [](TScrollDoc& d) { d.MouseBelowTable({WM_MOUSEMOVE}); }},
      {"a click on a link", Frees(&TCustomLumetra::OnJump), [](TScrollDoc& d) { d.MakeLinks(); },
       click},
      {"Up on the first line", Frees(&TCustomLumetraEdit::OnCaretGetOut),
       [](TScrollDoc& d) { d.D().SetCaretToItemPos(0, 1); },
       [](TScrollDoc& d) { test::PressKey(d.Window(), VK_UP); }},
      {"a key into another text style", Frees(&TCustomLumetraEdit::OnCurTextStyleChanged),
       [](TScrollDoc& d) {
         for (int32_t i = 3; i < d.D().GetItemCount(); i += 2) d.D().GetItem(i)->StyleNo = 1;
         d.F.Format();
         d.ClickBelowTable();
       },
       [](TScrollDoc& d) { test::PressKey(d.Window(), VK_DOWN); }},
      {"typing asks to change", Frees(&TCustomLumetraEdit::OnChanging), click,
       [](TScrollDoc& d) { ::SendMessageW(d.Window(), WM_CHAR, 'x', 1); }},
      {"Ctrl+V asks to paste", Frees(&TCustomLumetraEdit::OnPaste), click,
       [](TScrollDoc& d) {
         test::PressKey(d.Window(), 'V', {true, false, false});
       }},
      {"Ctrl+C copies", Frees(&TCustomLumetra::OnCopy), selectInLine,
       [](TScrollDoc& d) {
         test::PressKey(d.Window(), 'C', {true, false, false});
       }},
      {"the window resized", Frees(&TLMScroller::OnResize), nullptr,
       [](TScrollDoc& d) {
         ::SetWindowPos(d.Window(), nullptr, 0, 0, 300, 500,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
       }},
      {"a rule dragged", Frees(&TCustomLumetraEdit::OnItemResize), nullptr,
       [](TScrollDoc& d) {
         const HWND window = d.Window();
         const TPoint o = d.Origin(), at = d.OnRule(1, true);
         const LPARAM from = MAKELPARAM(o.X + at.X, o.Y + at.Y),
                      to = MAKELPARAM(o.X + at.X + 20, o.Y + at.Y);
         ::SendMessageW(window, WM_MOUSEMOVE, 0, from);
         ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, from);
         ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, to);
         ::SendMessageW(window, WM_LBUTTONUP, 0, to);
       }},
      {"a press in a cell's editor", Frees(&TCustomLumetra::OnLMMouseDown), openCell,
       [](TScrollDoc& d) {
         d.MouseInCell({WM_LBUTTONDOWN, WM_LBUTTONUP});
       }},
      {"a release in a cell's editor", Frees(&TCustomLumetra::OnLMMouseUp), openCell,
       [](TScrollDoc& d) {
         d.MouseInCell({WM_LBUTTONDOWN, WM_LBUTTONUP});
       }},
      {"a double click in a cell's editor", Frees(&TCustomLumetra::OnLMDblClick), openCell,
       [&](TScrollDoc& d) { d.MouseInCell(doubleClick); }},
      {"a press in a cell's editor, raised by the owner", Frees(&TCustomLumetra::OnLMMouseDown),
       openCell,
       [](TScrollDoc& d) {
         d.MouseInCellRaisedByOwner({WM_LBUTTONDOWN, WM_LBUTTONUP});
       }},
      {"a release in a cell's editor, raised by the owner", Frees(&TCustomLumetra::OnLMMouseUp),
       openCell,
       [](TScrollDoc& d) {
         d.MouseInCellRaisedByOwner({WM_LBUTTONDOWN, WM_LBUTTONUP});
       }},
      {"a click in a cell's editor, raised by the owner", Frees(&TControl::OnClick), openCell,
       [](TScrollDoc& d) {
         d.MouseInCellRaisedByOwner({WM_LBUTTONDOWN, WM_LBUTTONUP});
       }},
      {"a double click in a cell's editor, raised by the owner",
       Frees(&TCustomLumetra::OnLMDblClick), openCell,
       [&](TScrollDoc& d) { d.MouseInCellRaisedByOwner(doubleClick); }},
  });
}

// The drag loop of the editor's own drag: the drag enters the editor at the point, moves over
// it and drops there (or leaves), the loop holding the target as the system's loop does.
void DragOwnSelectionTo(TScrollDoc& Doc, POINT Client, bool Drop) {
  IDropTarget* target = Doc.Root().GetDropTarget();
  ASSERT_NE(target, nullptr);
  POINT screen = Client;
  ::ClientToScreen(Doc.Window(), &screen);
  SetDoDragDropFunc(
      [target, screen, Drop](IDataObject* data, IDropSource*, DWORD ok, DWORD* effect) {
        target->AddRef();
        const POINTL pt{screen.x, screen.y};
        DWORD e = ok;
        target->DragEnter(data, MK_LBUTTON, pt, &e);
        e = ok;
        target->DragOver(MK_LBUTTON, pt, &e);
        e = ok;
        if (Drop)
          target->Drop(data, 0, pt, &e);
        else
          target->DragLeave();
        *effect = Drop ? e : DROPEFFECT_NONE;
        target->Release();
        return Drop ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
      });
}

// The events whose handlers answer (a cursor, a hint, a link's address, an item's text, a
// drop's effect) run at once, in the middle of what asked them: a handler that frees the
// editor there ends what asked, and nothing of the editor is touched afterwards.
TEST(EditorFreedInHandler, EventsThatAnswerToo) {
  const auto openCell = [](TScrollDoc& d) {
    d.Click(0, 0);
    ASSERT_NE(d.Editor(), nullptr);
  };
  // A word of the lines below the table selected, to be dragged a line further down.
  const auto selectWord = [](TScrollDoc& d) {
    d.ClickBelowTable();
    d.D().SetSelectionBounds(d.D().GetCurItemNo(), 1, d.D().GetCurItemNo(), 5);
  };
  const auto ownDrag = [](bool Drop) {
    return [Drop](TScrollDoc& d) {
      DragOwnSelectionTo(d, POINT{30, d.LowestTableY() + 100}, Drop);
      d.Root().BeginOleDrag();
      test::PumpKeyMessages();
      SetDoDragDropFunc({});
    };
  };
  ExpectNothingTouchedAndNothingLeaks({
      {"the mouse over a line asks its cursor", Frees(&TCustomLumetra::OnGetItemCursor), nullptr,
       [](TScrollDoc& d) { d.MouseBelowTable({WM_MOUSEMOVE}); }},
      {"the mouse over a cell's line asks its cursor", Frees(&TCustomLumetra::OnGetItemCursor),
       nullptr,
       [](TScrollDoc& d) {
         const TPoint p = d.CellPoint(1, 1);
         ::SendMessageW(d.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
       }},
      {"the mouse in a cell's editor asks its cursor", Frees(&TCustomLumetra::OnGetItemCursor),
       openCell,
       [](TScrollDoc& d) {
         ::SendMessageW(d.Editor()->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(8, 6));
       }},
      {"the mouse over a line asks its hint", Frees(&TCustomLumetra::OnItemHint),
       [](TScrollDoc& d) {
         TLMOptions options = d.Root().GetOptions();
         options.Include(lmoShowItemHints);
         d.Root().SetOptions(options);
       },
       [](TScrollDoc& d) { d.MouseBelowTable({WM_MOUSEMOVE}); }},
      {"copying a link asks its address", Frees(&TCustomLumetra::OnURLNeeded),
       [](TScrollDoc& d) {
         d.MakeLinks();
         d.D().SetSelectionBounds(d.D().GetItemCount() - 3, 1, d.D().GetItemCount() - 1, 3);
       },
       [](TScrollDoc& d) {
         test::PressKey(d.Window(), 'C', {true, false, false});
       }},
      {"copying many lines reports its progress", Frees(&TCustomLumetra::OnProgress),
       [](TScrollDoc& d) {
         for (int i = 0; i < 1000; ++i) d.D().AddNL(L"More " + std::to_wstring(i), 0, 0);
         d.F.Format();
         d.D().SetSelectionBounds(0, 0, d.D().GetItemCount() - 1, 2);
       },
       [](TScrollDoc& d) {
         test::PressKey(d.Window(), 'C', {true, false, false});
       }},
      {"typing asks the item", Frees(&TCustomLumetra::OnItemAction),
       [](TScrollDoc& d) { d.ClickBelowTable(); },
       [](TScrollDoc& d) { ::SendMessageW(d.Window(), WM_CHAR, 'x', 1); }},
      {"a control deleted with Backspace", Frees(&TCustomLumetra::OnControlAction),
       [](TScrollDoc& d) {
         auto* button = new TButton();
         button->SetBounds(0, 0, 40, 20);
         d.D().AddControlEx("button", button, 0, lmvaBaseline);
         d.F.Format();
         const int32_t last = d.D().GetItemCount() - 1;
         d.D().SetCaretToItemPos(last, 1);
       },
       [](TScrollDoc& d) { test::PressKey(d.Window(), VK_BACK); }},
      {"painting", Frees(&TCustomLumetra::OnPaint), nullptr,
       [](TScrollDoc& d) {
         ::InvalidateRect(d.Window(), nullptr, FALSE);
         ::UpdateWindow(d.Window());
       }},
      {"a click on the smart pop-up button", Frees(&TCustomLumetra::OnSmartPopupClick),
       [](TScrollDoc& d) {
         d.ClickBelowTable();
         d.Root().SetSmartPopupVisible(true);
         ASSERT_NE(d.D().GetSmartPopupButton(), nullptr);
       },
       [](TScrollDoc& d) {
         const HWND button = d.D().GetSmartPopupButton()->GetHandle();
         ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
         ::SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
         test::PumpKeyMessages();
       }},
      {"the editor's own drag enters it", Frees(&TCustomLumetraEdit::OnOleDragEnter), selectWord,
       ownDrag(true)},
      {"the editor's own drag moves over it", Frees(&TCustomLumetraEdit::OnOleDragOver), selectWord,
       ownDrag(true)},
      {"the editor's own drag drops into it", Frees(&TCustomLumetraEdit::OnOleDrop), selectWord,
       ownDrag(true)},
      {"the editor's own drag leaves it", Frees(&TCustomLumetraEdit::OnOleDragLeave), selectWord,
       ownDrag(false)},
      {"files dropped on it from another program", Frees(&TCustomLumetraEdit::OnDropFiles),
       nullptr,
       [](TScrollDoc& d) {
         TData files;
         files.P->Blocks[CF_HDROP] = WideDropFiles({L"C:\\lectara-not-there.txt"});
         const TPoint p = d.Root().ClientToScreen(TPoint{20, d.LowestTableY() + 60});
         // The system holds the target while it calls it, as its drag loop does.
         IDropTarget* target = d.Root().GetDropTarget();
         target->AddRef();
         DropThrough(target, files.P, POINTL{p.X, p.Y});
         target->Release();
       }},
  });
}

}  // namespace
}  // namespace lectara::edittest
