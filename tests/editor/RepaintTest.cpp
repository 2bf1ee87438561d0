// What the editor's window shows after an edit: each edit repaints only the part it changed,
// and that part must be all that changed. The window's pixels after the edit (and the paint
// of whatever the edit left invalid) are compared with its pixels after a repaint of all of it.
// A paragraph laid out again is repainted from 10 pixels above it to 10 pixels below it, and
// when the lines below it move, down to the window's bottom. Enter, an undo and a paragraph
// style (also the one a join of two paragraphs applies again) repaint the whole window, Enter
// at once.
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
  const std::vector<bool>& Rows() const { return FRows; }

 private:
  static LRESULT CALLBACK Proc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
    TPaintedRows* self = Current;
    if (Msg == WM_PAINT && self) self->Note(Wnd);
    return ::CallWindowProcW(self->FNext, Wnd, Msg, W, L);
  }
  void Note(HWND Wnd) {
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    RECT client{};
    ::GetClientRect(Wnd, &client);
    FRows.resize(static_cast<size_t>(client.bottom));
    if (::GetUpdateRgn(Wnd, rgn, FALSE) > NULLREGION) {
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

// The rows the window paints for Key, from a window painted before it: one flag per row.
std::vector<bool> RowsPaintedBy(TRepaintDoc& t, const TEdit& Key) {
  t.Now();
  const TPaintedRows watch(t.Window());
  Key(t);
  t.Now();
  std::vector<bool> rows = watch.Rows();
  rows.resize(static_cast<size_t>(t.F.Editor->GetClientHeight()));
  return rows;
}

// "rows a..b" for the painted runs, to show which rows a key painted.
std::string Runs(const std::vector<bool>& Rows) {
  std::string out;
  for (size_t y = 0; y < Rows.size();) {
    if (!Rows[y]) {
      ++y;
      continue;
    }
    size_t e = y;
    while (e < Rows.size() && Rows[e]) ++e;
    out += " " + std::to_string(y) + ".." + std::to_string(e - 1);
    y = e;
  }
  return out.empty() ? " none" : out;
}

// Expects exactly the rows From (clamped to the window) up to To (exclusive) painted.
void ExpectPainted(const std::vector<bool>& Rows, int64_t From, int64_t To) {
  const auto height = static_cast<int64_t>(Rows.size());
  From = std::clamp<int64_t>(From, 0, height);
  To = std::clamp<int64_t>(To, From, height);
  std::vector<bool> expected(Rows.size(), false);
  for (int64_t y = From; y < To; ++y) expected[static_cast<size_t>(y)] = true;
  EXPECT_EQ(Rows, expected) << "painted rows:" << Runs(Rows) << "; expected " << From << ".."
                            << To - 1;
}

// The band a partial layout starting with item ItemNo's paragraph repaints from: 10 pixels
// above where the line before it ends (the top margin for the first one).
int64_t BandTop(TRepaintDoc& t, int32_t ItemNo) {
  TLMEditLMData& d = t.F.Data();
  int32_t s = 0, e = 0;
  d.GetParaBoundsEx(d.GetItem(ItemNo)->DrawItemNo, d.GetItem(ItemNo)->DrawItemNo, s, e, false);
  return int64_t{d.GetLineBottomAt(s - 1)} - d.GetVOffs() - 10;
}

// An edit whose layout moves the lines below its paragraph repaints from 10 pixels above the
// paragraph down to the window's bottom: the lines that only moved are painted again where
// they now stand. Nothing above the paragraph is painted. (Enter's key repaints the whole
// window besides: its split is made here without the key.)
TEST(Repaint, AKeyThatMovesTheLinesBelowRepaintsDownToTheWindowsBottom) {
  const struct {
    const char* Name;
    bool WrappedList;
    int32_t ParaItem;  // the first item of the paragraph the layout starts with
    TEdit Prepare, Key;
  } rows[] = {
      {"a paragraph split inside the third paragraph", false, 2,
       [](TRepaintDoc& t) { t.F.Data().SetCaretToItemPos(2, 3); },
       [](TRepaintDoc& t) { ASSERT_TRUE(t.F.Data().OnEnterPress_(false, false)); }},
      {"typing that wraps the second paragraph onto a new line", false, 1,
       [](TRepaintDoc& t) { t.F.Data().SetCaretToItemPos(1, t.F.Data().GetOffsAfterItem(1)); },
       [](TRepaintDoc& t) {
         for (wchar_t c : std::wstring(L" and on to a third line"))
           ::SendMessageW(t.Window(), WM_CHAR, c, 0);
       }},
      // Shown at the window's top: the numbers below change, and the lines move.
      {"a split in a numbered paragraph", true, 4,
       [](TRepaintDoc& t) {
         TLMEditLMData& d = t.F.Data();
         d.SetCaretToItemPos(5, d.GetOffsAfterItem(5));
         t.F.Editor->ScrollTo(d.GetLineTopAt(d.GetItem(4)->DrawItemNo) - 30);
         d.SetCaretToItemPos(5, d.GetOffsAfterItem(5));
       },
       [](TRepaintDoc& t) { ASSERT_TRUE(t.F.Data().OnEnterPress_(false, false)); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TRepaintDoc t(true, row.WrappedList);
    row.Prepare(t);
    t.Now();
    const int64_t top = BandTop(t, row.ParaItem);
    ASSERT_GT(top, 0) << "the paragraph starts below the window's top";
    const std::vector<bool> painted = RowsPaintedBy(t, row.Key);
    ExpectPainted(painted, top, TRepaintDoc::Height);
    t.ExpectShownAsFull(row.Name);
  }
}

// A character that keeps its paragraph's height repaints the paragraph's band, from 10 pixels
// above it to 10 pixels below it: also its lines before the caret's, and nothing else.
TEST(Repaint, ACharacterThatKeepsTheHeightRepaintsItsParagraphsBand) {
  TRepaintDoc t(true);
  TLMEditLMData& d = t.F.Data();
  // The end of the second paragraph, on the second of its two lines.
  d.SetCaretToItemPos(1, d.GetOffsAfterItem(1));
  t.Now();
  const int32_t nextDI = d.GetItem(2)->DrawItemNo;
  const int32_t nextTop = d.GetLineTopAt(nextDI);
  ASSERT_GT(d.GetItem(2)->DrawItemNo - d.GetItem(1)->DrawItemNo, 1) << "the paragraph wraps";
  const int64_t top = BandTop(t, 1);
  const std::vector<bool> painted = RowsPaintedBy(t, [](TRepaintDoc& t) { t.Key('X'); });
  ASSERT_EQ(d.GetLineTopAt(d.GetItem(2)->DrawItemNo), nextTop) << "the height stayed";
  ExpectPainted(painted, top, int64_t{nextTop} - d.GetVOffs() + 10);
  t.ExpectShownAsFull("typing");
}

// Enter, an undo or redo (also of one keystroke), a paragraph style (also one the paragraph
// already has) and a key joining two paragraphs (which applies the paragraph style again)
// repaint the whole window, however little of it their layout changed. Enter repaints it at
// once: nothing is left to paint when its key message returns.
TEST(Repaint, EnterUndoAndParagraphStylesRepaintTheWholeWindow) {
  const struct {
    const char* Name;
    bool AtOnce;  // painted before the key's message returns
    TEdit Prepare, Edit;
  } rows[] = {
      {"Enter inside the third paragraph", true,
       [](TRepaintDoc& t) { t.F.Data().SetCaretToItemPos(2, 3); },
       [](TRepaintDoc& t) { ::SendMessageW(t.Window(), WM_KEYDOWN, VK_RETURN, 1); }},
      {"Shift+Enter at the end of the third paragraph", true,
       [](TRepaintDoc& t) { t.F.Data().SetCaretToItemPos(2, t.F.Data().GetOffsAfterItem(2)); },
       [](TRepaintDoc& t) {
         const test::TModifierState shift(test::TKeyMods{false, true, false});
         ::SendMessageW(t.Window(), WM_KEYDOWN, VK_RETURN, 1);
       }},
      {"Enter in a numbered paragraph", true,
       [](TRepaintDoc& t) { t.F.Data().SetCaretToItemPos(5, 4); },
       [](TRepaintDoc& t) { ::SendMessageW(t.Window(), WM_KEYDOWN, VK_RETURN, 1); }},
      {"an undo of a keystroke", false,
       [](TRepaintDoc& t) {
         t.F.Data().SetCaretToItemPos(0, 12);
         t.Key('X');
       },
       [](TRepaintDoc& t) { t.Key('Z', true); }},
      {"a redo of a keystroke", false,
       [](TRepaintDoc& t) {
         t.F.Data().SetCaretToItemPos(0, 12);
         t.Key('X');
         t.Key('Z', true);
       },
       [](TRepaintDoc& t) { test::PressKey(t.Window(), 'Z', test::TKeyMods{true, true, false}); }},
      {"a paragraph style on the third paragraph", false,
       [](TRepaintDoc& t) { t.F.Data().SetCaretToItemPos(2, 3); },
       [](TRepaintDoc& t) { t.F.Editor->ApplyParaStyle(1); }},
      {"the paragraph style the third paragraph has", false,
       [](TRepaintDoc& t) { t.F.Data().SetCaretToItemPos(2, 3); },
       [](TRepaintDoc& t) { t.F.Editor->ApplyParaStyle(0); }},
      {"BackSpace joining the fourth paragraph to the third", false,
       [](TRepaintDoc& t) { t.F.Data().SetCaretToItemPos(3, 1); },
       [](TRepaintDoc& t) { t.Key(VK_BACK); }},
      {"Delete joining the third and fourth paragraphs", false,
       [](TRepaintDoc& t) { t.F.Data().SetCaretToItemPos(2, t.F.Data().GetOffsAfterItem(2)); },
       [](TRepaintDoc& t) { t.Key(VK_DELETE); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TRepaintDoc t(true);
    TParaInfos& paras = t.F.Style->GetParaStyles();
    while (paras.Count() < 2) paras.Add();
    paras.Items(1)->SetLeftIndent(6);
    row.Prepare(t);
    t.Now();
    std::vector<bool> painted;
    {
      const TPaintedRows watch(t.Window());
      row.Edit(t);
      // Enter's rows: those painted before its message returned, not by the message loop.
      if (row.AtOnce) painted = watch.Rows();
      t.Now();
      if (!row.AtOnce) painted = watch.Rows();
    }
    painted.resize(static_cast<size_t>(t.F.Editor->GetClientHeight()));
    ExpectPainted(painted, 0, TRepaintDoc::Height);
    t.ExpectShownAsFull(row.Name);
  }
}

// A renumbering lays out again every paragraph from the edited one to the last number it may
// change, not only those whose new numbers measure otherwise: the band of all of them is
// repainted, the lines of text that show no number among it.
TEST(Repaint, ARenumberingLaysOutTheRestOfTheListWhole) {
  TRepaintDoc t(true, true);
  TLMEditLMData& d = t.F.Data();
  t.Now();
  // From the first listed paragraph (its marker is item 4) on: the others up to the last
  // listed one (items 6 to 19), whose lines wrap.
  ASSERT_GT(d.GetItem(6)->DrawItemNo - d.GetItem(5)->DrawItemNo, 1) << "the paragraphs wrap";
  const int64_t top = BandTop(t, 6);
  ASSERT_GT(top, 0);
  const int64_t bottom = int64_t{d.GetLineTopAt(d.GetItem(20)->DrawItemNo)} - d.GetVOffs() + 10;
  d.BeginUndoSequence(lmutInsert, true);
  const std::vector<bool> painted =
      RowsPaintedBy(t, [&](TRepaintDoc&) { d.UpdateRangeAfterMarkersOrSeq(4, 5); });
  d.EndUndoSequence();
  ExpectPainted(painted, top, bottom);
  t.ExpectShownAsFull("renumbered");
}

// A join that shortens a document shown to its end scrolls the view: the whole window is
// repainted, whatever the view's step.
TEST(Repaint, AJoinThatScrollsTheViewRepaintsTheWholeWindow) {
  const struct {
    const char* Name;
    UINT Vk;
    bool AtTheEmptyParagraph;
    int32_t Step;  // of the view's scroll, in pixels; 0: the editor's own
  } rows[] = {
      {"BackSpace in an empty paragraph", VK_BACK, true, 1},
      {"Delete before an empty paragraph", VK_DELETE, false, 1},
      {"BackSpace scrolling by the editor's steps", VK_BACK, true, 0},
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
    const std::vector<bool> painted = RowsPaintedBy(t, [&](TRepaintDoc& t) { t.Key(row.Vk); });
    EXPECT_LT(d.GetVOffs(), vOffs);
    ExpectPainted(painted, 0, TRepaintDoc::Height);
    t.ExpectShownAsFull(row.Name);
  }
}

}  // namespace
}  // namespace lectara::edittest
