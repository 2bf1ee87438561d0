// Dragging a table's column and row rules with the mouse in an editor: real mouse messages to
// the editor's window, the inverted line the drag shows on the window's pixels, and the
// dropped rule as one undo step whose undo gives the start's bytes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "RuleDoc.h"
#include "platform/Beep.h"
#include "platform/Forms.h"

namespace lectara::edittest {
namespace {

using test::TKeyMods;

// Each drag: the sizes it leaves, one undo step of the resize kind, the editor told once;
// undo gives the start's bytes, redo the end's.
TEST(RuleDrag, ADroppedRuleResizesAsOneUndoStep) {
  const struct {
    const char* Name;
    int32_t Rule;
    bool Vertical;
    int32_t Move;
    TKeyMods Mods;
    int32_t Grows, Shrinks;  // column (row) whose size grows by Move, and one losing it (-1)
    bool TableWidthKept;
    const char* Event;
  } cases[] = {
      {"inner column rule", 1, true, 30, {}, 0, 1, true, "1 1 0"},
      {"inner column rule back", 2, true, -25, {}, 1, 2, true, "1 1 1"},
      {"with Shift the table follows", 1, true, 30, {false, true, false}, 0, -1, false, "1 1 0"},
      {"the right border resizes the last column", 3, true, -40, {}, 2, -1, false, "1 1 2"},
      {"row rule", 1, false, 20, {}, 0, -1, true, "1 0 0"},
      {"the bottom border", 2, false, 15, {}, 1, -1, true, "1 0 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRuleDoc doc;
    const int32_t n = c.Vertical ? 3 : 2;
    std::vector<int32_t> before;
    for (int32_t k = 0; k < n; ++k) before.push_back(c.Vertical ? doc.Width(k) : doc.Height(k));
    const int32_t tableWidth = doc.Table->GetCells(0, 2)->FLeft + doc.Width(2);
    const TPoint at = doc.OnRule(c.Rule, c.Vertical);
    doc.Drag(at, c.Vertical ? c.Move : 0, c.Vertical ? 0 : c.Move, c.Mods);
    for (int32_t k = 0; k < n; ++k) {
      const int32_t expected =
          before[k] + (k == c.Grows ? c.Move : 0) - (k == c.Shrinks ? c.Move : 0);
      EXPECT_NEAR(c.Vertical ? doc.Width(k) : doc.Height(k), expected, 1) << "size " << k;
    }
    const int32_t nowWidth = doc.Table->GetCells(0, 2)->FLeft + doc.Width(2);
    if (c.TableWidthKept) {
      EXPECT_EQ(nowWidth, tableWidth);
    } else {
      EXPECT_NEAR(nowWidth, tableWidth + c.Move, 1);
    }
    EXPECT_EQ(doc.Events, std::vector<std::string>{c.Event});
    ASSERT_EQ(doc.D().UndoList->Count(), 1);
    EXPECT_EQ(doc.F.Editor->UndoAction(), lmutResize);
    EXPECT_FALSE(doc.D().Interaction().XorImageDrawn);
    EXPECT_EQ(doc.D().Interaction().FCaptureMouseItem, nullptr);
    doc.F.ExpectPartialEqualsFull("dropped");
    const std::string end = doc.F.Lmf();
    doc.D().Undo();
    EXPECT_EQ(doc.F.Lmf(), doc.Start);
    doc.F.ExpectPartialEqualsFull("undone");
    doc.D().Redo();
    EXPECT_EQ(doc.F.Lmf(), end);
  }
}

// The line follows the mouse inverted on the window: where it was, the window's pixels come
// back; the release takes it away.
TEST(RuleDrag, TheDraggedLineInvertsThePixelsUnderItAndGivesThemBack) {
  TRuleDoc doc;
  const TPoint at = doc.OnRule(1, true);
  const int32_t x1 = doc.Origin().X + at.X + 20, x2 = x1 + 12;
  const std::vector<uint32_t> shown = doc.Pixels();
  doc.Mouse(WM_LBUTTONDOWN, at, {}, MK_LBUTTON);
  doc.Mouse(WM_MOUSEMOVE, {at.X + 20, at.Y}, {}, MK_LBUTTON);
  EXPECT_TRUE(doc.D().Interaction().XorImageDrawn);
  std::vector<uint32_t> now =
      Shown(doc.Window(), doc.F.Editor->GetClientWidth(), doc.F.Editor->GetClientHeight());
  // The line's dots: the top pixel of the column inverted, the column changed.
  EXPECT_EQ(doc.Column(now, x1)[0], doc.Column(shown, x1)[0] ^ 0xFFFFFFu);
  EXPECT_NE(doc.Column(now, x1), doc.Column(shown, x1));
  EXPECT_EQ(doc.Column(now, x2), doc.Column(shown, x2));
  doc.Mouse(WM_MOUSEMOVE, {at.X + 32, at.Y}, {}, MK_LBUTTON);
  now = Shown(doc.Window(), doc.F.Editor->GetClientWidth(),
                           doc.F.Editor->GetClientHeight());
  EXPECT_EQ(doc.Column(now, x1), doc.Column(shown, x1)) << "where the line was";
  EXPECT_EQ(doc.Column(now, x2)[0], doc.Column(shown, x2)[0] ^ 0xFFFFFFu);
  EXPECT_EQ(doc.F.Lmf(), doc.Start) << "nothing changes before the release";
  doc.Mouse(WM_LBUTTONUP, {at.X + 32, at.Y});
  EXPECT_FALSE(doc.D().Interaction().XorImageDrawn);
  EXPECT_NE(doc.F.Lmf(), doc.Start);
}

// A rule released where it was pressed changes nothing and records nothing; an editor that was
// open on a cell closes for the drag and opens again on its cell afterwards, with its caret
// where it was.
TEST(RuleDrag, ARuleReleasedWhereItWasPressedChangesNothingAndTheEditorComesBack) {
  for (const int32_t move : {0, 30}) {
    SCOPED_TRACE(move);
    TRuleDoc doc;
    doc.Click(1, 1);
    ASSERT_TRUE(doc.Edits(1, 1));
    doc.Key(VK_END);
    int32_t s = 0, so = 0, e = 0, eo = 0;
    doc.Editor()->EditData().GetSelectionBounds(s, so, e, eo, true);
    doc.Drag(doc.OnRule(1, true), move, 0);
    ASSERT_TRUE(doc.Edits(1, 1));
    int32_t s2 = 0, so2 = 0, e2 = 0, eo2 = 0;
    doc.Editor()->EditData().GetSelectionBounds(s2, so2, e2, eo2, true);
    EXPECT_EQ(std::vector<int32_t>({s2, so2, e2, eo2}), std::vector<int32_t>({s, so, e, eo}));
    EXPECT_EQ(doc.D().UndoList->Count(), move ? 1 : 0);
    EXPECT_EQ(doc.Events.size(), move ? 1u : 0u);
  }
}

// A read-only editor shows no resize cursor over a rule, but a press there still drags it: the
// line follows the mouse, and the drop is refused with the editor's one beep, changing and
// recording nothing; also a drop where the rule was pressed.
TEST(RuleDrag, AReadOnlyEditorRefusesTheDropOfADraggedRule) {
  for (const int32_t move : {30, 0}) {
    for (const bool vertical : {true, false}) {
      SCOPED_TRACE(vertical ? "column rule" : "row rule");
      SCOPED_TRACE(move);
      TRuleDoc doc;
      doc.F.Editor->SetReadOnly(true);
      const TPoint at = doc.OnRule(1, vertical);
      const TPoint to{at.X + (vertical ? move : 0), at.Y + (vertical ? 0 : move)};
      doc.Mouse(WM_MOUSEMOVE, at);
      doc.Mouse(WM_LBUTTONDOWN, at, {}, MK_LBUTTON);
      doc.Mouse(WM_MOUSEMOVE, {at.X + (vertical ? 12 : 0), at.Y + (vertical ? 0 : 12)}, {},
                MK_LBUTTON);
      EXPECT_TRUE(doc.D().Interaction().XorImageDrawn);
      doc.Mouse(WM_MOUSEMOVE, to, {}, MK_LBUTTON);
      const uint64_t beeps = SystemBeepCount();
      doc.Mouse(WM_LBUTTONUP, to);
      test::PumpKeyMessages();
      EXPECT_EQ(SystemBeepCount(), beeps + 1);
      EXPECT_EQ(doc.F.Lmf(), doc.Start);
      EXPECT_EQ(doc.D().UndoList->Count(), 0);
      EXPECT_TRUE(doc.Events.empty());
      EXPECT_FALSE(doc.D().Interaction().XorImageDrawn);
      EXPECT_EQ(doc.D().Interaction().FCaptureMouseItem, nullptr);
    }
  }
}

// What a drag that ended without a drop must leave: the start's bytes, no undo step, the editor
// not told, the line erased (the window's pixels as before the press), no item holding the
// mouse and no window capture; an editor that was open on a cell is back on it. A release
// arriving afterwards changes nothing either.
void ExpectNoDrop(TRuleDoc& Doc, const std::vector<uint32_t>& Before, bool Edited,
                  TPoint Release) {
  const int32_t lineX = Doc.Origin().X + Release.X;
  EXPECT_EQ(Doc.F.Lmf(), Doc.Start);
  EXPECT_EQ(Doc.D().UndoList->Count(), 0);
  EXPECT_TRUE(Doc.Events.empty());
  EXPECT_FALSE(Doc.D().Interaction().XorImageDrawn);
  EXPECT_EQ(Doc.D().Interaction().FCaptureMouseItem, nullptr);
  EXPECT_NE(::GetCapture(), Doc.Window());
  if (Edited) {
    EXPECT_TRUE(Doc.Edits(1, 1)) << "the editor comes back on its cell";
  } else {
    EXPECT_EQ(Doc.Editor(), nullptr);
    const std::vector<uint32_t> now =
        Shown(Doc.Window(), Doc.F.Editor->GetClientWidth(), Doc.F.Editor->GetClientHeight());
    EXPECT_EQ(Doc.Column(now, lineX), Doc.Column(Before, lineX))
        << "the line's pixels are given back";
  }
  Doc.Mouse(WM_LBUTTONUP, Release);
  test::PumpKeyMessages();
  EXPECT_EQ(Doc.F.Lmf(), Doc.Start) << "the late release";
  EXPECT_EQ(Doc.D().UndoList->Count(), 0) << "the late release";
}

// Escape, the system's cancel-mode message and the capture going elsewhere each end a drag
// where it is: the rule is not dropped.
TEST(RuleDrag, EscapeOrALostCaptureEndsTheDragWithoutADrop) {
  const struct {
    const char* Name;
    std::function<void(TRuleDoc&)> End;
  } ways[] = {
      {"Escape", [](TRuleDoc& d) { test::PressKey(d.Window(), VK_ESCAPE); }},
      {"WM_CANCELMODE", [](TRuleDoc& d) { ::SendMessageW(d.Window(), WM_CANCELMODE, 0, 0); }},
      {"the capture taken by another window",
       [](TRuleDoc& d) { ::SetCapture(d.F.Host.Handle()); }},
      {"the capture released", [](TRuleDoc&) { ::ReleaseCapture(); }},
  };
  for (const auto& way : ways)
    for (const bool edited : {false, true}) {
      SCOPED_TRACE(std::string(way.Name) + (edited ? ", a cell edited" : ""));
      TRuleDoc doc;
      if (edited) {
        doc.Click(1, 1);
        ASSERT_TRUE(doc.Edits(1, 1));
      }
      const std::vector<uint32_t> shown = doc.Pixels();
      const TPoint at = doc.OnRule(1, true);
      doc.Mouse(WM_MOUSEMOVE, at);
      doc.Mouse(WM_LBUTTONDOWN, at, {}, MK_LBUTTON);
      doc.Mouse(WM_MOUSEMOVE, {at.X + 30, at.Y}, {}, MK_LBUTTON);
      ASSERT_TRUE(doc.D().Interaction().XorImageDrawn);
      ASSERT_EQ(::GetCapture(), doc.Window());
      way.End(doc);
      test::PumpKeyMessages();
      ExpectNoDrop(doc, shown, edited, {at.X + 30, at.Y});
      ::ReleaseCapture();
    }
}

// A drag past the window's bottom scrolls it on the auto-scroll timer. The scroll moves the
// window's pixels, the inverted line with them: once the drag ends, the window shows exactly
// what it paints afresh, with no line left where a scroll took one. The end of the drag stops
// the timer: a tick coming afterwards scrolls nothing.
TEST(RuleDrag, AutoScrollLeavesNoLineBehindAndStopsWithTheDrag) {
  const struct {
    const char* Name;
    bool Vertical;
    std::function<void(TRuleDoc&)> End;
  } cases[] = {
      {"a row rule, Escape", false, [](TRuleDoc& d) { test::PressKey(d.Window(), VK_ESCAPE); }},
      {"a column rule, Escape", true, [](TRuleDoc& d) { test::PressKey(d.Window(), VK_ESCAPE); }},
      {"a row rule, WM_CANCELMODE", false,
       [](TRuleDoc& d) { ::SendMessageW(d.Window(), WM_CANCELMODE, 0, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRuleDoc doc;
    // A document taller than the window, so that it can scroll.
    for (int i = 0; i < 120; ++i) doc.D().AddNL(L"line " + std::to_wstring(i), 0, 0);
    doc.F.Format();
    doc.Start = doc.F.Lmf();
    TLumetraEdit& editor = *doc.F.Editor;
    ASSERT_EQ(editor.GetVScrollPos(), 0);
    const TPoint at = doc.OnRule(1, c.Vertical);
    const int32_t below = editor.GetClientHeight() + 40 - doc.Origin().Y;
    doc.Mouse(WM_MOUSEMOVE, at);
    doc.Mouse(WM_LBUTTONDOWN, at, {}, MK_LBUTTON);
    doc.Mouse(WM_MOUSEMOVE, {c.Vertical ? at.X + 20 : at.X, below}, {}, MK_LBUTTON);
    ASSERT_TRUE(doc.D().Interaction().XorImageDrawn);
    ASSERT_TRUE(editor.ScrollTimerActive);
    for (int tick = 0; tick < 2; ++tick) {
      ::SendMessageW(doc.Window(), WM_TIMER, 1, 0);
      test::PumpKeyMessages();
    }
    const int32_t scrolled = editor.GetVScrollPos();
    ASSERT_GT(scrolled, 0);
    c.End(doc);
    test::PumpKeyMessages();
    EXPECT_FALSE(doc.D().Interaction().XorImageDrawn);
    const std::vector<uint32_t> now =
        Shown(doc.Window(), editor.GetClientWidth(), editor.GetClientHeight());
    EXPECT_TRUE(now == doc.Pixels()) << "the window's pixels are those it paints";
    EXPECT_FALSE(editor.ScrollTimerActive);
    ::SendMessageW(doc.Window(), WM_TIMER, 1, 0);
    test::PumpKeyMessages();
    EXPECT_EQ(editor.GetVScrollPos(), scrolled) << "a tick after the drag";
    EXPECT_EQ(doc.F.Lmf(), doc.Start);
    EXPECT_EQ(doc.D().UndoList->Count(), 0);
    ::ReleaseCapture();
  }
}

// A drag that leaves the window, to the far ends of the mouse's coordinates, is dropped where
// the window ends: the line is shown inside the window, the sizes stay within it, and the
// resize undoes to the start's bytes.
TEST(RuleDrag, ADropOutsideTheWindowIsClampedToIt) {
  const struct {
    const char* Name;
    int32_t Rule;
    bool Vertical;
    int32_t To;  // the release's coordinate across the rule, in the window
    TKeyMods Mods;
  } cases[] = {
      {"far right", 1, true, 32767, {}},
      {"far right, the table following", 3, true, 32767, {false, true, false}},
      {"far left", 2, true, -32767, {}},
      {"just left of the window", 1, true, -1, {}},
      {"just past the right edge", 1, true, 1000, {}},
      {"far down", 1, false, 32767, {}},
      {"far up", 2, false, -32768, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRuleDoc doc;
    const TPoint at = doc.OnRule(c.Rule, c.Vertical);
    const TPoint o = doc.Origin();
    const int32_t w = doc.F.Editor->GetClientWidth(), h = doc.F.Editor->GetClientHeight();
    // The release point in table coordinates for Mouse(), which adds the origin.
    const int32_t to = c.To - (c.Vertical ? o.X : o.Y);
    const TPoint end = c.Vertical ? TPoint{to, at.Y} : TPoint{at.X, to};
    const std::vector<uint32_t> shown = doc.Pixels();
    doc.Mouse(WM_LBUTTONDOWN, at, c.Mods, MK_LBUTTON);
    doc.Mouse(WM_MOUSEMOVE, end, c.Mods, MK_LBUTTON);
    doc.Mouse(WM_MOUSEMOVE, end, c.Mods, MK_LBUTTON);
    if (c.Vertical && c.To >= w) {
      // Shown at the window's last column, where the drop will put the rule.
      const std::vector<uint32_t> now = Shown(doc.Window(), w, h);
      EXPECT_EQ(doc.Column(now, w - 1)[0], doc.Column(shown, w - 1)[0] ^ 0xFFFFFFu);
    }
    doc.Mouse(WM_LBUTTONUP, end, c.Mods);
    test::PumpKeyMessages();
    EXPECT_FALSE(doc.D().Interaction().XorImageDrawn);
    EXPECT_EQ(doc.D().Interaction().FCaptureMouseItem, nullptr);
    const int32_t n = c.Vertical ? 3 : 2;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t size = c.Vertical ? doc.Width(k) : doc.Height(k);
      EXPECT_GE(size, 1) << "size " << k;
      EXPECT_LE(size, c.Vertical ? w : h) << "size " << k;
    }
    // The moved rule stays inside the window.
    const TLMTableCellData* before = doc.Table->GetCells(c.Vertical ? 0 : c.Rule - 1,
                                                         c.Vertical ? c.Rule - 1 : 0);
    const int64_t rule = c.Vertical ? int64_t{o.X} + before->FLeft + before->FWidth
                                    : int64_t{o.Y} + before->FTop + before->FHeight;
    EXPECT_LE(rule, (c.Vertical ? w : h) + 8);
    EXPECT_GE(rule, 0);
    EXPECT_LE(doc.D().UndoList->Count(), 1);
    doc.F.ExpectPartialEqualsFull("dropped");
    while (doc.D().UndoList->Count() > 0) doc.D().Undo();
    EXPECT_EQ(doc.F.Lmf(), doc.Start);
  }
}

// The cursor the window sets over the table (WM_SETCURSOR after the mouse moved there): the
// horizontal-resize cursor over a column rule, the vertical one over a row rule, neither in a
// cell or when the editor is read-only.
TEST(RuleDrag, TheResizeCursorsOverTheRules) {
  const HCURSOR we = ::LoadCursorW(nullptr, IDC_SIZEWE), ns = ::LoadCursorW(nullptr, IDC_SIZENS);
  const struct {
    const char* Name;
    bool ReadOnly;
    int32_t Rule;  // 0: a point inside cell 0, 0
    bool Vertical;
    HCURSOR Expected;  // nullptr: neither resize cursor
  } cases[] = {
      {"inner column rule", false, 1, true, we},
      {"right border", false, 3, true, we},
      {"inner row rule", false, 1, false, ns},
      {"bottom border", false, 2, false, ns},
      {"inside a cell", false, 0, true, nullptr},
      {"read-only, column rule", true, 1, true, nullptr},
      {"read-only, row rule", true, 1, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRuleDoc doc;
    doc.F.Editor->SetReadOnly(c.ReadOnly);
    const TLMTableCellData* first = doc.Table->GetCells(0, 0);
    const TPoint at = c.Rule > 0 ? doc.OnRule(c.Rule, c.Vertical)
                                 : TPoint{first->FLeft + first->FWidth / 2,
                                          first->FTop + first->FHeight / 2};
    doc.Mouse(WM_MOUSEMOVE, at);
    ::SetCursor(nullptr);
    ::SendMessageW(doc.Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(doc.Window()),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    const HCURSOR now = ::GetCursor();
    if (c.Expected) {
      EXPECT_EQ(now, c.Expected);
    } else {
      EXPECT_NE(now, we);
      EXPECT_NE(now, ns);
    }
  }
}

// A table in a turned cell, seen through the cell's open editor: the turned document lays the
// table's columns down the editor's window and its rows across it.
struct TTurnedTableDoc : TInplaceDoc {
  explicit TTurnedTableDoc(TLMDocRotation Rotation) : TInplaceDoc(1, 2, 500) {
    Inner = new TLMTableItemInfo(2, 3, Table->GetCells(0, 0));
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 3; ++c) {
        TLMTableCellData* cell = Inner->GetCells(r, c);
        cell->Clear();
        cell->AddNL(L"i" + std::to_wstring(r) + std::to_wstring(c), 0, 0);
        cell->SetBestWidth(60);
      }
    Table->GetCells(0, 0)->AddItem(L"", Inner);
    Table->SetCellRotation(Rotation, 0, 0);
    // A turned cell is as tall as it is told to be.
    Table->GetCells(0, 0)->SetBestHeight(240);
    D().UndoList->Clear();
    F.Format();
    Start = F.Lmf();
    Table->EditCell(0, 0);
    test::PumpKeyMessages();
  }
  HWND Window() { return Editor()->GetHandle(); }
  TCustomLMFormattedData& Data() { return Editor()->EditData(); }
  // The point of the editor's window that shows the inner table's point P (table
  // coordinates), found through the document's own reading of the mouse.
  TPoint Shows(TPoint P) {
    const TLMDrawLineInfo* dli = Data().DrawItems->Get(Inner->DrawItemNo);
    const int32_t w = Editor()->GetClientWidth(), h = Editor()->GetClientHeight();
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        int32_t dx = x + Data().GetHOffs(), dy = y + Data().GetVOffs();
        Data().RotateCoordsFromScreenToDoc(dx, dy, false, false);
        if (dx - dli->Left == P.X && dy - dli->Top == P.Y) return {x, y};
      }
    ADD_FAILURE() << "the window does not show " << P.X << ", " << P.Y;
    return {0, 0};
  }
  TPoint OnRule(int32_t No, bool Vertical) { return PointOnRule(*Inner, No, Vertical); }
  void Mouse(UINT Msg, TPoint At, WPARAM Keys = 0) {
    ::SendMessageW(Window(), Msg, Keys, MAKELPARAM(At.X, At.Y));
  }
  HCURSOR CursorAt(TPoint At) {
    Mouse(WM_MOUSEMOVE, At);
    ::SetCursor(nullptr);
    ::SendMessageW(Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Window()),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return ::GetCursor();
  }
  int32_t Width(int32_t Col) { return Inner->GetCells(0, Col)->FWidth; }
  int32_t Height(int32_t Row) { return Inner->GetCells(Row, 0)->FHeight; }

  TLMTableItemInfo* Inner = nullptr;
  std::string Start;
};

// In a document turned a quarter, the window shows a column rule lying across it and a row
// rule standing: the resize cursors swap, and so do the cursors that select a whole row or
// column from the table's outer border. Half a turn keeps them.
TEST(RuleDrag, ATurnedDocumentSwapsTheRuleCursors) {
  const HCURSOR we = ::LoadCursorW(nullptr, IDC_SIZEWE), ns = ::LoadCursorW(nullptr, IDC_SIZENS);
  // The select cursors are the library's, installed with the first table.
  TLMTableItemInfo installs(1, 1, nullptr);
  const HCURSOR rowSel = Screen.GetCursors(lmcrSelectRow),
                colSel = Screen.GetCursors(lmcrSelectCol);
  ASSERT_NE(rowSel, colSel);
  const struct {
    const char* Name;
    TLMDocRotation Rotation;
    int32_t Rule;
    bool Vertical;
    HCURSOR Expected;
  } cases[] = {
      {"90, a column rule", lmrot90, 1, true, ns},
      {"90, a row rule", lmrot90, 1, false, we},
      {"90, the left border", lmrot90, 0, true, colSel},
      {"90, the top border", lmrot90, 0, false, rowSel},
      {"270, a column rule", lmrot270, 2, true, ns},
      {"270, a row rule", lmrot270, 1, false, we},
      {"180, a column rule", lmrot180, 1, true, we},
      {"180, the left border", lmrot180, 0, true, rowSel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTurnedTableDoc doc(c.Rotation);
    ASSERT_TRUE(doc.Edits(0, 0));
    EXPECT_EQ(doc.CursorAt(doc.Shows(doc.OnRule(c.Rule, c.Vertical))), c.Expected);
  }
}

// A rule of a turned document's table is dragged along the window's other axis: the line the
// drag shows lies across the window where the mouse is, and the drop resizes the column (row)
// by the way the mouse went along the rule's axis, as one undo step. The turned window is
// narrow and tall: a drop below its width's reach still lands where the mouse was.
TEST(RuleDrag, ATurnedDocumentsRuleIsDraggedAlongTheOtherAxis) {
  const struct {
    const char* Name;
    TLMDocRotation Rotation;
    int32_t Rule;
    bool Vertical;
    int32_t Dx, Dy;  // the mouse's way on the window
    int32_t Grows, Shrinks;
  } cases[] = {
      {"90, a column rule down", lmrot90, 2, true, 0, 40, 1, 2},
      {"90, a column rule up", lmrot90, 1, true, 0, -25, 1, 0},
      {"270, a column rule up", lmrot270, 2, true, 0, -40, 1, 2},
      {"90, a row rule left", lmrot90, 1, false, -20, 0, 0, -1},
      {"270, a row rule right", lmrot270, 1, false, 20, 0, 0, -1},
      {"180, a column rule left", lmrot180, 1, true, -30, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTurnedTableDoc doc(c.Rotation);
    ASSERT_TRUE(doc.Edits(0, 0));
    const int32_t n = c.Vertical ? 3 : 2;
    std::vector<int32_t> before;
    for (int32_t k = 0; k < n; ++k) before.push_back(c.Vertical ? doc.Width(k) : doc.Height(k));
    const TPoint from = doc.Shows(doc.OnRule(c.Rule, c.Vertical));
    const TPoint to{from.X + c.Dx, from.Y + c.Dy};
    const int32_t w = doc.Editor()->GetClientWidth(), h = doc.Editor()->GetClientHeight();
    // The caret's blinking stays out of the pictures.
    ::HideCaret(doc.Window());
    const std::vector<uint32_t> shown = Shown(doc.Window(), w, h);
    doc.Mouse(WM_MOUSEMOVE, from);
    doc.Mouse(WM_LBUTTONDOWN, from, MK_LBUTTON);
    doc.Mouse(WM_MOUSEMOVE, to, MK_LBUTTON);
    ASSERT_TRUE(doc.Data().Interaction().XorImageDrawn);
    // The line's dots: across the window at the mouse for a quarter turn, down it for half a
    // turn; three dots in every eight pixels inverted (counted from the document's start, so
    // where the window's edge cuts the pattern depends on the turn), the pixels between them
    // and the window's pixels beside the line as they were.
    const bool across = c.Rotation != lmrot180 ? c.Vertical : !c.Vertical;
    const std::vector<uint32_t> now = Shown(doc.Window(), w, h);
    const auto line = [&](const std::vector<uint32_t>& image, int32_t at) {
      std::vector<uint32_t> pixels;
      for (int32_t k = 0; k < (across ? w : h); ++k)
        pixels.push_back(across ? image[static_cast<size_t>(at) * w + k]
                                : image[static_cast<size_t>(k) * w + at]);
      return pixels;
    };
    const int32_t on = across ? to.Y : to.X;
    {
      const std::vector<uint32_t> a = line(now, on), b = line(shown, on);
      int32_t inverted = 0, kept = 0;
      for (size_t k = 8; k < 16; ++k) {
        inverted += a[k] == (b[k] ^ 0xFFFFFFu) ? 1 : 0;
        kept += a[k] == b[k] ? 1 : 0;
      }
      EXPECT_EQ(inverted, 3);
      EXPECT_EQ(kept, 5);
    }
    // No other line of the window changed as much.
    const auto changed = [&](int32_t at) {
      const std::vector<uint32_t> a = line(now, at), b = line(shown, at);
      int32_t n = 0;
      for (size_t k = 0; k < a.size(); ++k) n += a[k] != b[k];
      return n;
    };
    int32_t most = -1;
    for (int32_t at = 0; at < (across ? h : w); ++at)
      if (most < 0 || changed(at) > changed(most)) most = at;
    EXPECT_EQ(most, on);
    EXPECT_GT(changed(on), (across ? w : h) / 4);
    doc.Mouse(WM_LBUTTONUP, to);
    test::PumpKeyMessages();
    ::ShowCaret(doc.Window());
    EXPECT_FALSE(doc.Data().Interaction().XorImageDrawn);
    const int32_t move = std::abs(c.Dx + c.Dy);
    for (int32_t k = 0; k < n; ++k) {
      const int32_t expected = before[k] + (k == c.Grows ? move : 0) - (k == c.Shrinks ? move : 0);
      EXPECT_NEAR(c.Vertical ? doc.Width(k) : doc.Height(k), expected, 1) << "size " << k;
    }
    ASSERT_NE(doc.Editor(), nullptr);
    ASSERT_EQ(doc.Editor()->EditData().UndoList->Count(), 1);
    doc.ExpectUndoAllAndRedoAll(doc.Start);
  }
}

// XOR feedback of a turned document is drawn in the document's own upright coordinates: the
// procedure is handed the mouse turned into the document, and what it draws along the
// document's x shows along the window's axis that the document's x runs on; drawn again, it
// is gone.
class TUprightMark {
 public:
  int32_t X = 0, Y = 0;
  void Draw(TObject* Sender, TShiftState, int AX, int AY) {
    X = AX;
    Y = AY;
    auto* doc = dynamic_cast<TCustomLMFormattedData*>(Sender);
    TCanvas& canvas = dynamic_cast<TCustomControl*>(doc->GetParentControl())->GetCanvas();
    canvas.GetPen().SetMode(TPenMode::pmNot);
    canvas.GetPen().SetWidth(1);
    canvas.GetPen().SetStyle(TPenStyle::psSolid);
    doc->GetLMStyle()->GetGraphicInterface().Line(canvas, AX, AY, AX + Length, AY);
    canvas.GetPen().SetMode(TPenMode::pmCopy);
  }
  static constexpr int32_t Length = 12;
};

TEST(RuleDrag, ATurnedDocumentsXorFeedbackIsDrawnInItsUprightCoordinates) {
  for (const TLMDocRotation rotation : {lmrot90, lmrot180, lmrot270}) {
    SCOPED_TRACE(static_cast<int>(rotation));
    TTurnedTableDoc doc(rotation);
    ASSERT_TRUE(doc.Edits(0, 0));
    TCustomLMFormattedData& data = doc.Data();
    const int32_t w = doc.Editor()->GetClientWidth(), h = doc.Editor()->GetClientHeight();
    const TPoint mouse{w / 2, h / 2};
    int32_t ux = mouse.X, uy = mouse.Y;
    data.RotateCoordsFromScreenToDoc(ux, uy, false, false);
    // The window's point that shows the upright point (X, Y).
    const auto shows = [&](int32_t X, int32_t Y) {
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          int32_t dx = x, dy = y;
          data.RotateCoordsFromScreenToDoc(dx, dy, false, false);
          if (dx == X && dy == Y) return TPoint{x, y};
        }
      ADD_FAILURE() << "the window does not show " << X << ", " << Y;
      return TPoint{0, 0};
    };
    ::HideCaret(doc.Window());
    const std::vector<uint32_t> before = Shown(doc.Window(), w, h);
    TUprightMark mark;
    const TMouseMoveMethod draw(&mark, &TUprightMark::Draw);
    data.AssignXorDrawing(draw);
    data.XorDrawingEx(mouse.X, mouse.Y);
    EXPECT_EQ(mark.X, ux);
    EXPECT_EQ(mark.Y, uy);
    const std::vector<uint32_t> drawn = Shown(doc.Window(), w, h);
    const auto at = [&](const std::vector<uint32_t>& image, TPoint p) {
      return image[static_cast<size_t>(p.Y) * static_cast<size_t>(w) + static_cast<size_t>(p.X)];
    };
    // The mark's far end, where the document's x took it on the window.
    // (The turn may round a pixel either way across the mark.)
    const TPoint end = shows(ux + TUprightMark::Length - 2, uy);
    int32_t inverted = 0;
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx) {
        const TPoint p{std::clamp(end.X + dx, 0, w - 1), std::clamp(end.Y + dy, 0, h - 1)};
        inverted += at(drawn, p) == (at(before, p) ^ 0xFFFFFFu) ? 1 : 0;
      }
    EXPECT_GE(inverted, 1);
    // Not along the window's own x, unless the turn keeps the document's x there.
    if (rotation != lmrot180) {
      const TPoint across{mouse.X + TUprightMark::Length - 2, mouse.Y};
      EXPECT_EQ(at(drawn, across), at(before, across));
    }
    EXPECT_TRUE(data.ClearXorDrawing());
    EXPECT_EQ(Shown(doc.Window(), w, h), before);
    data.UnAssignXorDrawing(draw);
    ::ShowCaret(doc.Window());
  }
}

}  // namespace
}  // namespace lectara::edittest
