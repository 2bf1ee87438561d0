// What the editor's window shows after an edit: each edit repaints only the part it changed,
// and that part must be all that changed. The window's pixels after the edit (and the paint
// of whatever the edit left invalid) are compared with its pixels after a repaint of all of it.
// Lines that an edit only moves keep their pixels, moved on the screen: what a key paints is
// the lines it changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EditorTestHelpers.h"
#include "document/LMMarkerItem.h"
#include "viewer/LumetraLMData.h"

namespace lectara::edittest {
namespace {

// Paragraphs that wrap in the window, and a short one below: an edit that moves lines moves
// what lies below it. With Long, more paragraphs below (numbered ones among them) than the
// window shows; with WrappedList, the numbered ones wrap over lines of their own.
struct TRepaintDoc {
  static constexpr int Width = 240, Height = 260;
  explicit TRepaintDoc(bool Long = false, bool WrappedList = false) : F(Width, Height) {
    TLMEditLMData& d = F.Data();
    d.AddNL(L"First paragraph with words enough to wrap over two lines.", 0, 0);
    d.AddNL(L"Second one, bold, also long enough to wrap in this window.", 1, 0);
    d.AddNL(L"Third.", 0, 0);
    d.AddNL(L"Fourth and last.", 1, 0);
    if (Long) {
      for (int i = 0; i < 8; ++i) {
        d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
        d.AddNL(
            L"listed paragraph number " + std::to_wstring(i + 1) +
                (WrappedList ? L", whose words go on and on over the lines below its number, line "
                               L"after line, to the window's edge and past it again"
                             : L""),
            0, -1);
      }
      for (int i = 0; i < 10; ++i) d.AddNL(L"Closing paragraph " + std::to_wstring(i), i % 2, 0);
    }
    F.Format();
    RepaintAll();
  }
  HWND Window() { return F.Editor->GetHandle(); }
  void RepaintAll() {
    ::InvalidateRect(Window(), nullptr, FALSE);
    ::UpdateWindow(Window());
  }
  std::vector<uint32_t> Now() {
    // What the edit left invalid is painted as the message loop would paint it.
    ::UpdateWindow(Window());
    return Shown(Window(), F.Editor->GetClientWidth(), F.Editor->GetClientHeight());
  }
  void ExpectShownAsFull(const std::string& Where) {
    const std::vector<uint32_t> shown = Now();
    RepaintAll();
    const std::vector<uint32_t> full = Now();
    ASSERT_FALSE(full.empty());
    // The window shows text: not one colour.
    ASSERT_NE(std::count(full.begin(), full.end(), full.front()), static_cast<ptrdiff_t>(full.size()));
    size_t differ = 0;
    for (size_t i = 0; i < full.size(); ++i) differ += shown[i] != full[i];
    EXPECT_EQ(differ, 0u) << Where << ": pixels left stale";
  }
  void Key(UINT Vk, bool Ctrl = false) {
    test::PressKey(Window(), Vk, test::TKeyMods{Ctrl, false, false});
  }
  TEditFixture F;
};

using TEdit = std::function<void(TRepaintDoc&)>;

struct TRepaintRow {
  const char* Name;
  bool Long;
  TEdit Edit;
};

const TRepaintRow RepaintRows[] = {
    {"typing", false,
     [](TRepaintDoc& t) {
       t.F.Data().SetCaretToItemPos(0, 6);
       for (wchar_t c : std::wstring(L"inserted ")) ::SendMessageW(t.Window(), WM_CHAR, c, 0);
     }},
    {"typing at the end of a line that wraps anew", false,
     [](TRepaintDoc& t) {
       t.F.Data().SetCaretToItemPos(2, 7);
       for (wchar_t c : std::wstring(L" now long enough to wrap onto a line of its own"))
         ::SendMessageW(t.Window(), WM_CHAR, c, 0);
     }},
    {"an insertion", false,
     [](TRepaintDoc& t) {
       t.F.Data().SetCaretToItemPos(1, 1);
       t.F.Editor->InsertText(L"More words in front of the second paragraph. ", false);
     }},
    {"an item insertion", false,
     [](TRepaintDoc& t) {
       t.F.Data().SetCaretToItemPos(0, 10);
       t.F.Editor->InsertBreak(3, lmbsDotted, clNone);
     }},
    {"a split at the caret", false,
     [](TRepaintDoc& t) {
       t.F.Data().SetCaretToItemPos(1, 8);
       t.F.Data().SplitAtCaret();
     }},
    {"a deleted selection", false,
     [](TRepaintDoc& t) {
       t.F.Data().SetSelectionBounds(0, 10, 1, 20);
       t.F.Editor->DeleteSelection();
     }},
    {"a selection deleted within a line", false,
     [](TRepaintDoc& t) {
       t.F.Data().SetSelectionBounds(3, 1, 3, 8);
       t.F.Editor->DeleteSelection();
     }},
    {"undo and redo", false,
     [](TRepaintDoc& t) {
       t.F.Data().SetCaretToItemPos(1, 1);
       t.F.Editor->InsertText(L"Some more. ", false);
       t.F.Editor->Undo();
       t.ExpectShownAsFull("after undo");
       t.F.Editor->Redo();
     }},
    {"Enter inside a paragraph", false,
     [](TRepaintDoc& t) {
       t.F.Data().SetCaretToItemPos(0, 12);
       t.Key(VK_RETURN);
     }},
    {"BackSpace joining two paragraphs", false,
     [](TRepaintDoc& t) {
       t.F.Data().SetCaretToItemPos(2, 1);
       t.Key(VK_BACK);
     }},
    {"Delete joining two paragraphs", false,
     [](TRepaintDoc& t) {
       t.F.Data().SetCaretToItemPos(0, t.F.Data().GetOffsAfterItem(0));
       t.Key(VK_DELETE);
     }},
    {"a keystroke undone by its key, and redone", false,
     [](TRepaintDoc& t) {
       t.F.Data().SetCaretToItemPos(1, 12);
       t.Key('X');
       t.Key('Z', true);
       t.ExpectShownAsFull("after Ctrl+Z");
       test::PressKey(t.Window(), 'Z', test::TKeyMods{true, true, false});
     }},
    {"an undo while a selection is shown", false,
     [](TRepaintDoc& t) {
       t.F.Data().SetCaretToItemPos(1, 12);
       t.Key('X');
       t.F.Data().SetSelectionBounds(3, 1, 3, 8);
       t.F.Editor->Invalidate();
       t.Now();
       t.Key('Z', true);
     }},
    {"Enter in a numbered paragraph renumbering those below", true,
     [](TRepaintDoc& t) {
       // The first listed paragraph's text: its marker is item 4.
       t.F.Data().SetCaretToItemPos(5, 4);
       t.Key(VK_RETURN);
     }},
    {"its undo", true,
     [](TRepaintDoc& t) {
       t.F.Data().SetCaretToItemPos(5, 4);
       t.Key(VK_RETURN);
       t.ExpectShownAsFull("after Enter");
       t.Key('Z', true);
     }},
    {"BackSpace at the document's end shown at the window's bottom", true,
     [](TRepaintDoc& t) {
       // The view at the end: the shorter document scrolls it.
       TLMEditLMData& d = t.F.Data();
       const int32_t last = d.GetItemCount() - 1;
       d.SetCaretToItemPos(last, d.GetOffsAfterItem(last));
       t.Now();
       d.SetCaretToItemPos(last, 1);
       t.Key(VK_BACK);
     }},
    {"Enter beside a part still to be painted", true,
     [](TRepaintDoc& t) {
       // Rows below the caret that the window has been asked to paint again, but that show
       // something else meanwhile: moved with the lines, they are painted where they go.
       HDC dc = ::GetDC(t.Window());
       RECT stale{0, 120, TRepaintDoc::Width, 150};
       ::FillRect(dc, &stale, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
       ::ReleaseDC(t.Window(), dc);
       ::InvalidateRect(t.Window(), &stale, FALSE);
       t.F.Data().SetCaretToItemPos(0, 12);
       ::SendMessageW(t.Window(), WM_KEYDOWN, VK_RETURN, 1);
     }},
};

TEST(Repaint, EachEditLeavesTheWindowAsAFullRepaintShowsIt) {
  for (const TRepaintRow& row : RepaintRows) {
    SCOPED_TRACE(row.Name);
    TRepaintDoc t(row.Long);
    row.Edit(t);
    t.ExpectShownAsFull(row.Name);
  }
}

// The rows the window was asked to paint while it was watched, however the paint came (posted,
// or sent by UpdateWindow inside a key's handler).
struct TPaintedRows {
  explicit TPaintedRows(HWND Window) : FWindow(Window) {
    Current = this;
    FNext = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
  ~TPaintedRows() {
    ::SetWindowLongPtrW(FWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FNext));
    Current = nullptr;
  }
  TPaintedRows(const TPaintedRows&) = delete;
  TPaintedRows& operator=(const TPaintedRows&) = delete;
  int Rows() const { return static_cast<int>(std::count(FRows.begin(), FRows.end(), true)); }

 private:
  static LRESULT CALLBACK Proc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
    TPaintedRows* self = Current;
    if (Msg == WM_PAINT && self) self->Note(Wnd);
    return ::CallWindowProcW(self->FNext, Wnd, Msg, W, L);
  }
  void Note(HWND Wnd) {
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    if (::GetUpdateRgn(Wnd, rgn, FALSE) > NULLREGION) {
      RECT client{};
      ::GetClientRect(Wnd, &client);
      FRows.resize(static_cast<size_t>(client.bottom));
      for (LONG y = 0; y < client.bottom; ++y) {
        const RECT row{0, y, client.right, y + 1};
        if (::RectInRegion(rgn, &row)) FRows[static_cast<size_t>(y)] = true;
      }
    }
    ::DeleteObject(rgn);
  }
  static inline TPaintedRows* Current = nullptr;
  HWND FWindow;
  WNDPROC FNext = nullptr;
  std::vector<bool> FRows;
};

// The rows the window paints for Key, from a window painted before it.
int RowsPaintedBy(TRepaintDoc& t, const TEdit& Key) {
  t.Now();
  const TPaintedRows watch(t.Window());
  Key(t);
  t.Now();
  return watch.Rows();
}

// A key that changes a paragraph paints that paragraph's band (and the rows a move of the
// lines below uncovers), not the window: the lines below only move, an undo changes only its
// paragraph, and a paragraph style that stays paints nothing.
TEST(Repaint, AKeyPaintsTheLinesItChangedNotTheWindow) {
  const struct {
    const char* Name;
    TEdit Prepare, Key;
  } rows[] = {
      {"Enter inside the first paragraph",
       [](TRepaintDoc& t) { t.F.Data().SetCaretToItemPos(0, 12); },
       [](TRepaintDoc& t) { t.Key(VK_RETURN); }},
      {"BackSpace joining the second paragraph to the first",
       [](TRepaintDoc& t) { t.F.Data().SetCaretToItemPos(1, 1); },
       [](TRepaintDoc& t) { t.Key(VK_BACK); }},
      {"Delete joining the first two paragraphs",
       [](TRepaintDoc& t) { t.F.Data().SetCaretToItemPos(0, t.F.Data().GetOffsAfterItem(0)); },
       [](TRepaintDoc& t) { t.Key(VK_DELETE); }},
      {"Undo of a character typed in the first paragraph",
       [](TRepaintDoc& t) {
         t.F.Data().SetCaretToItemPos(0, 12);
         t.Key('X');
       },
       [](TRepaintDoc& t) { t.Key('Z', true); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TRepaintDoc t(true);
    row.Prepare(t);
    const int painted = RowsPaintedBy(t, row.Key);
    EXPECT_GT(painted, 0);
    // The paragraph's lines and 10 pixels above and below them: less than half the window.
    EXPECT_LT(painted, TRepaintDoc::Height / 2);
    t.ExpectShownAsFull(row.Name);
  }
}

// Enter in a numbered paragraph gives those below new numbers: the lines showing them are
// painted, the text's other lines only move.
TEST(Repaint, EnterInANumberedParagraphPaintsTheNumbersBelowNotTheirText) {
  TRepaintDoc t(true, true);
  // At the end of the first listed paragraph's text (its marker is item 4), shown at the
  // window's top: the window below shows the next numbered paragraphs.
  TLMEditLMData& d = t.F.Data();
  d.SetCaretToItemPos(5, d.GetOffsAfterItem(5));
  t.F.Editor->ScrollTo(d.GetLineTopAt(d.GetItem(4)->DrawItemNo));
  d.SetCaretToItemPos(5, d.GetOffsAfterItem(5));
  const int painted = RowsPaintedBy(t, [](TRepaintDoc& t) { t.Key(VK_RETURN); });
  EXPECT_GT(painted, 0);
  // The new paragraph's band and the numbers' lines (with their margins), not the window.
  EXPECT_LT(painted, TRepaintDoc::Height * 3 / 4);
  t.ExpectShownAsFull("Enter");
}

// A join that shortens a document shown to its end scrolls the view by the line it lost: the
// lines below the join come back to where they were, so only the lines above it move, once.
// Where the view scrolls by steps of more than a pixel, the lines below move too, by what is
// left over: each part once.
TEST(Repaint, AJoinAtTheShownEndMovesEachPartOfTheWindowOnce) {
  const struct {
    const char* Name;
    UINT Vk;
    bool AtTheEmptyParagraph;
    int32_t Step;  // of the view's scroll, in pixels; 0: the editor's own
    int64_t Moves;
  } rows[] = {
      {"BackSpace in an empty paragraph", VK_BACK, true, 1, 1},
      {"Delete before an empty paragraph", VK_DELETE, false, 1, 1},
      {"BackSpace scrolling by the editor's steps", VK_BACK, true, 0, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TRepaintDoc t(true);
    if (row.Step > 0) t.F.Editor->SetVSmallStep(row.Step);
    TLMEditLMData& d = t.F.Data();
    // An empty paragraph after the fourth closing one, a few lines above the window's bottom.
    const int32_t item = d.GetItemCount() - 5;
    d.SetCaretToItemPos(item, d.GetOffsAfterItem(item));
    t.Key(VK_RETURN);
    t.F.Editor->ScrollTo(d.DocumentHeight);
    t.Now();
    const int32_t vOffs = d.GetVOffs();
    ASSERT_GT(vOffs, 0);
    if (row.AtTheEmptyParagraph)
      d.SetCaretToItemPos(item + 1, d.GetOffsBeforeItem(item + 1));
    else
      d.SetCaretToItemPos(item, d.GetOffsAfterItem(item));
    const int64_t moves = LMShownLinesMoveCount();
    t.Key(row.Vk);
    EXPECT_EQ(LMShownLinesMoveCount() - moves, row.Moves);
    EXPECT_LT(d.GetVOffs(), vOffs);
    t.ExpectShownAsFull(row.Name);
  }
}

}  // namespace
}  // namespace lectara::edittest
