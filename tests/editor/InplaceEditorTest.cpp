// Editing a table cell in place: a click opens an editor over the cell holding the cell's
// items; typing, Tab and the arrows walk the cells; everything typed in a cell is one undo
// step of the outer editor, which opens the editor again; saving while a cell is edited saves
// the cell; the owner's read-only mode stays the owner's.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EditorTestHelpers.h"
#include "InplaceDoc.h"
#include "common/HostileInput.h"
#include "document/LMLabelItem.h"
#include "platform/Beep.h"
#include "tables/LMTable.Undo.h"
#include "writers/DocXTestHelpers.h"

namespace lectara::edittest {
namespace {

TEST(InplaceEditor, AClickOpensAnEditorOverTheCellHoldingItsItems) {
  TInplaceDoc doc;
  doc.Click(1, 2);
  ASSERT_TRUE(doc.Edits(1, 2));
  TLMTableInplaceEdit* editor = doc.Editor();
  EXPECT_TRUE(editor->GetVisible());
  EXPECT_EQ(editor->GetParent(), doc.F.Editor.get());
  // Over the cell: the cell's box in the owner's client area.
  int32_t l = 0, t = 0;
  ASSERT_TRUE(doc.D().GetItemClientCoords(doc.TableNo, l, t));
  const TLMTableCellData* cell = doc.Table->GetCells(1, 2);
  EXPECT_EQ(editor->GetLeft(), l + cell->FLeft);
  EXPECT_EQ(editor->GetTop(), t + cell->FTop);
  EXPECT_EQ(editor->GetWidth(), cell->FWidth);
  // The items moved: the cell is empty, its content is the editor's document.
  EXPECT_EQ(cell->GetItemCount(), 0);
  EXPECT_EQ(doc.CellText(1, 2), L"r1c2");
  EXPECT_EQ(doc.F.Editor->GetInplaceEditor(), editor);
  EXPECT_EQ(doc.F.Editor->GetTopLevelEditor(), editor);
}

// The caret's item of a class: this editor's, or the open cell editor's when it has one of
// that class (its text rather than the table around it).
TEST(InplaceEditor, TheCurrentItemOfAClassIsTheInnermostEditorsThatHasOne) {
  TInplaceDoc doc;
  TCustomLumetraEdit* owner = doc.F.Editor.get();
  const struct {
    const char* Name;
    bool InCell;
    TCustomLMItemInfoClass Class;
    bool Found, ByCellEditor, IsTable;
  } rows[] = {
      {"text before the table", false, TLMTextItemInfo::ItemClass(), true, false, false},
      {"a table where the caret is in text", false, TLMTableItemInfo::ItemClass(), false, false,
       false},
      {"any item at all", false, TCustomLMItemInfo::ItemClass(), true, false, false},
      {"text in the edited cell", true, TLMTextItemInfo::ItemClass(), true, true, false},
      {"the table around the edited cell", true, TLMTableItemInfo::ItemClass(), true, false, true},
      {"a picture, none anywhere", true, TLMGraphicItemInfo::ItemClass(), false, false, false},
      {"no class", true, nullptr, false, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    if (r.InCell) {
      if (!doc.Edits(0, 1)) doc.Click(0, 1);
      ASSERT_TRUE(doc.Edits(0, 1));
    } else {
      owner->DestroyInplace();
      owner->SetSelectionBounds(0, 2, 0, 2);
    }
    TCustomLumetraEdit* editor = owner;
    TCustomLMItemInfo* item = doc.D().GetItem(0);
    EXPECT_EQ(owner->GetCurrentItemEx(r.Class, editor, item), r.Found);
    if (!r.Found) {
      EXPECT_EQ(editor, nullptr);
      EXPECT_EQ(item, nullptr);
      continue;
    }
    TCustomLumetraEdit* expected = r.ByCellEditor ? static_cast<TCustomLumetraEdit*>(doc.Editor())
                                                  : owner;
    EXPECT_EQ(editor, expected);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item, expected->EditData().GetItem(expected->GetCurItemNo()));
    EXPECT_EQ(item == doc.Table, r.IsTable);
  }
}

// What the cell editor's window is told of its place and frame while it opens.
struct TPlacesSeen {
  struct TPlace {
    int X = -1, Y = -1, W = -1, H = -1;  // -1: not given
  };
  std::vector<TPlace> Places;
  int FrameChanges = 0;
  static inline TPlacesSeen* Current = nullptr;
  static LRESULT CALLBACK Hook(int Code, WPARAM W, LPARAM L) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(L);
    wchar_t name[64]{};
    if (Code == HC_ACTION && Current && ::GetClassNameW(m->hwnd, name, 64) &&
        std::wstring(name) == L"Lectara.TLMTableInplaceEdit") {
      if (m->message == WM_WINDOWPOSCHANGED) {
        const auto* p = reinterpret_cast<const WINDOWPOS*>(m->lParam);
        if (p->flags & SWP_FRAMECHANGED) ++Current->FrameChanges;
        const bool move = !(p->flags & SWP_NOMOVE), size = !(p->flags & SWP_NOSIZE);
        if (move || size)
          Current->Places.push_back(
              {move ? p->x : -1, move ? p->y : -1, size ? p->cx : -1, size ? p->cy : -1});
      } else if (m->message == WM_SIZE) {
        Current->Places.push_back({-1, -1, LOWORD(m->lParam), HIWORD(m->lParam)});
      } else if (m->message == WM_MOVE) {
        Current->Places.push_back({static_cast<int16_t>(LOWORD(m->lParam)),
                                   static_cast<int16_t>(HIWORD(m->lParam)), -1, -1});
      }
    }
    return ::CallNextHookEx(nullptr, Code, W, L);
  }
};

// The editor's window is made once where it stays, without scroll bars: it is never moved,
// sized or given another frame while it opens (each a flicker, and a round trip to the window
// system that makes opening wait).
TEST(InplaceEditor, TheEditorsWindowIsMadeWhereItStays) {
  TInplaceDoc doc;
  TPlacesSeen seen;
  TPlacesSeen::Current = &seen;
  HHOOK hook =
      ::SetWindowsHookExW(WH_CALLWNDPROC, TPlacesSeen::Hook, nullptr, ::GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  doc.Click(1, 2);
  ::UnhookWindowsHookEx(hook);
  TPlacesSeen::Current = nullptr;
  ASSERT_TRUE(doc.Edits(1, 2));
  TLMTableInplaceEdit* editor = doc.Editor();
  EXPECT_FALSE(seen.Places.empty());
  for (const TPlacesSeen::TPlace& p : seen.Places) {
    if (p.X != -1) {
      EXPECT_EQ(std::make_pair(p.X, p.Y), std::make_pair(editor->GetLeft(), editor->GetTop()));
    }
    if (p.W != -1) {
      EXPECT_EQ(std::make_pair(p.W, p.H), std::make_pair(editor->GetWidth(), editor->GetHeight()));
    }
  }
  EXPECT_EQ(seen.FrameChanges, 0);
  EXPECT_EQ(::GetWindowLongW(editor->GetHandle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
}

TEST(InplaceEditor, TypingGoesIntoTheCellAndTabWalksTheCells) {
  TInplaceDoc doc;
  doc.Click(0, 0);
  ASSERT_TRUE(doc.Edits(0, 0));
  doc.Type(L"xy");
  EXPECT_NE(doc.CellText(0, 0).find(L"xy"), std::wstring::npos);
  doc.Key(VK_TAB);
  ASSERT_TRUE(doc.Edits(0, 1));
  // The first cell has its items back, with the typing.
  EXPECT_NE(doc.Table->GetCells(0, 0)->GetItemCount(), 0);
  EXPECT_NE(doc.CellText(0, 0).find(L"xy"), std::wstring::npos);
  doc.Key(VK_TAB, {.Shift = true});
  EXPECT_TRUE(doc.Edits(0, 0));
  // Shift+Tab in the first cell stays, with a beep.
  const uint64_t beeps = SystemBeepCount();
  doc.Key(VK_TAB, {.Shift = true});
  EXPECT_TRUE(doc.Edits(0, 0));
  EXPECT_EQ(SystemBeepCount() - beeps, 1u);
}

// A page break belongs to the outer document: asked for while a cell is edited, both commands
// give the system's beep and change nothing, the cell's editor staying open.
TEST(InplaceEditor, PageBreakCommandsWhileACellIsEditedBeepAndChangeNothing) {
  TInplaceDoc doc;
  const std::string start = doc.F.Lmf();
  doc.Click(0, 1);
  ASSERT_TRUE(doc.Edits(0, 1));
  const uint64_t beeps = SystemBeepCount();
  doc.F.Editor->InsertPageBreak();
  EXPECT_EQ(SystemBeepCount() - beeps, 1u);
  doc.F.Editor->RemoveCurrentPageBreak();
  EXPECT_EQ(SystemBeepCount() - beeps, 2u);
  EXPECT_TRUE(doc.Edits(0, 1));
  EXPECT_EQ(doc.F.Data().UndoList->Count(), 0);
  EXPECT_EQ(doc.Editor()->EditData().UndoList->Count(), 0);
  EXPECT_TRUE(doc.F.Lmf() == start) << "changed";
}

TEST(InplaceEditor, TabInTheLastCellAppendsARowAsOneUndoStep) {
  TInplaceDoc doc;
  const std::string start = doc.F.Lmf();
  doc.Click(1, 2);
  ASSERT_TRUE(doc.Edits(1, 2));
  doc.Key(VK_TAB);
  EXPECT_EQ(doc.Table->GetRowCount(), 3);
  EXPECT_TRUE(doc.Edits(2, 0));
  // Appending stops at the grid's limit.
  const bool saved = LMTableAutoAddRow;
  LMTableAutoAddRow = false;
  doc.Click(2, 2);
  doc.Key(VK_TAB);
  EXPECT_EQ(doc.Table->GetRowCount(), 3);
  EXPECT_TRUE(doc.Edits(2, 2));
  LMTableAutoAddRow = saved;
  doc.Table->CloseInplaceEditor(true);
  while (doc.F.Editor->UndoAction() != lmutNone) doc.F.Editor->Undo(), test::PumpKeyMessages();
  EXPECT_EQ(doc.Table->GetRowCount(), 2);
  EXPECT_EQ(doc.F.Lmf(), start);
}

TEST(InplaceEditor, AllTypingInACellIsOneUndoStepThatOpensTheEditorAgain) {
  TInplaceDoc doc;
  const std::string start = doc.F.Lmf();
  doc.Click(0, 1);
  doc.Type(L"abc");
  // Typing in one run is one group of the cell's editor.
  EXPECT_EQ(doc.Editor()->InplaceData().UndoList->Count(), 1);
  EXPECT_EQ(doc.D().UndoList->Count(), 0);
  doc.Key(VK_TAB);
  {
    auto* rec = dynamic_cast<TLMUndoCellModify*>(doc.D().UndoList->GetGroup(0)->GetInfo(0));
    EXPECT_EQ(rec->UndoList->Count(), 1);
    auto* t = dynamic_cast<TLMUndoTypingInfo*>(rec->UndoList->GetGroup(0)->GetInfo(0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Length, 3);
  }
  ASSERT_TRUE(doc.Edits(0, 2));
  const std::string typed = doc.F.Lmf();
  ASSERT_NE(typed, start);
  // One group in the outer editor, one record for the cell.
  TLMUndoList& undo = *doc.D().UndoList;
  ASSERT_EQ(undo.Count(), 1);
  ASSERT_EQ(undo.GetGroup(0)->Count(), 1);
  EXPECT_NE(dynamic_cast<TLMUndoCellModify*>(undo.GetGroup(0)->GetInfo(0)), nullptr);
  // One Ctrl+Z: the editor opens on the typed cell and takes back there what an undo of
  // typing takes (a character); the rest follows with the next ones.
  doc.Key('Z', {.Ctrl = true});
  test::PumpKeyMessages();
  EXPECT_TRUE(doc.Edits(0, 1));
  EXPECT_EQ(doc.CellText(0, 1), L"rab0c1");
  for (int i = 0; i < 10 && doc.F.Editor->UndoAction() != lmutNone; ++i) {
    doc.Key('Z', {.Ctrl = true});
    test::PumpKeyMessages();
  }
  EXPECT_EQ(doc.CellText(0, 1), L"r0c1");
  EXPECT_EQ(doc.F.Lmf(), start);
  // Redo brings it back the same way, also from outside the cell.
  doc.Table->CloseInplaceEditor(true);
  for (int i = 0; i < 10 && doc.F.Editor->RedoAction() != lmutNone; ++i) {
    doc.F.Editor->Redo();
    test::PumpKeyMessages();
  }
  EXPECT_TRUE(doc.Edits(0, 1));
  EXPECT_EQ(doc.F.Lmf(), typed);
  doc.Table->CloseInplaceEditor(true);
  EXPECT_EQ(doc.F.Lmf(), typed);
}

// A field deleted in a cell waits in the undo list for the outer editor's document: the cell's
// editor, whose document it lay in, goes when the editor closes.
TEST(InplaceEditor, AFieldDeletedInACellWaitsInUndoForTheOuterDocument) {
  TInplaceDoc doc;
  const std::string start = doc.F.Lmf();
  doc.Click(0, 1);
  ASSERT_TRUE(doc.Edits(0, 1));
  TLMTableInplaceEdit* editor = doc.Editor();
  auto* label = new TLMLabelItemInfo(&editor->InplaceData(), 0, L"F");
  ASSERT_TRUE(editor->InsertItem(L"", label));
  EXPECT_EQ(label->GetParentLMData(), &editor->InplaceData());
  doc.Key(VK_BACK);
  for (int32_t i = 0; i < editor->InplaceData().GetItemCount(); ++i)
    ASSERT_NE(editor->InplaceData().GetItem(i), label) << "not deleted";
  EXPECT_EQ(label->GetParentLMData(), &doc.D());
  doc.ExpectUndoAllAndRedoAll(start);
}

TEST(InplaceEditor, ArrowsWalkAcrossRowEndsAndLeaveTheTable) {
  TInplaceDoc doc;
  // Leaving the table is no refusal: no beep on the way.
  const uint64_t beeps = SystemBeepCount();
  doc.Click(1, 0);
  ASSERT_TRUE(doc.Edits(1, 0));
  doc.Key(VK_HOME);
  // Left at a row's start goes on at the end of the row above.
  doc.Key(VK_LEFT);
  EXPECT_TRUE(doc.Edits(0, 2));
  // Right at a row's end goes on in the next row.
  doc.Key(VK_END);
  doc.Key(VK_RIGHT);
  EXPECT_TRUE(doc.Edits(1, 0));
  // Down in the last row leaves the table: the caret after it.
  doc.Key(VK_DOWN);
  EXPECT_EQ(doc.Editor(), nullptr);
  EXPECT_EQ(doc.F.Editor->GetCurItemNo(), doc.TableNo);
  EXPECT_EQ(doc.F.Editor->GetOffsetInCurItem(), 1);
  // Left in the first cell puts the caret before the table.
  doc.Click(0, 0);
  ASSERT_TRUE(doc.Edits(0, 0));
  doc.Key(VK_HOME);
  doc.Key(VK_LEFT);
  EXPECT_EQ(doc.Editor(), nullptr);
  EXPECT_EQ(doc.F.Editor->GetCurItemNo(), doc.TableNo);
  EXPECT_EQ(doc.F.Editor->GetOffsetInCurItem(), 0);
  // Up in row 0 leaves the same way, from any column.
  doc.Click(0, 2);
  ASSERT_TRUE(doc.Edits(0, 2));
  doc.Key(VK_UP);
  EXPECT_EQ(doc.Editor(), nullptr);
  EXPECT_EQ(doc.F.Editor->GetCurItemNo(), doc.TableNo);
  EXPECT_EQ(doc.F.Editor->GetOffsetInCurItem(), 0);
  EXPECT_EQ(SystemBeepCount(), beeps);
}

// Shift and an arrow that leaves the cell turn the editing into a selection of cells from that
// cell, which Shift and the arrows in the owning editor then grow; nothing is changed.
TEST(InplaceEditor, ShiftArrowsLeavingTheCellSelectCells) {
  TInplaceDoc doc(3, 3);
  const std::string start = doc.F.Lmf();
  const auto selection = [&] {
    int32_t top = -1, left = -1, cols = 0, rows = 0;
    if (!doc.Table->GetNormalizedSelectionBounds(true, top, left, cols, rows)) return std::string();
    return std::to_string(top) + "," + std::to_string(left) + " " + std::to_string(rows) + "x" +
           std::to_string(cols);
  };
  doc.Click(1, 1);
  ASSERT_TRUE(doc.Edits(1, 1));
  // Inside the cell Shift+Right selects text.
  doc.Key(VK_HOME);
  doc.Key(VK_RIGHT, {.Shift = true});
  EXPECT_TRUE(doc.Edits(1, 1));
  EXPECT_TRUE(doc.Editor()->SelectionExists());
  // From the cell's end it selects the cell and the one to the right.
  doc.Key(VK_END);
  doc.Key(VK_RIGHT, {.Shift = true});
  EXPECT_EQ(doc.Editor(), nullptr);
  EXPECT_EQ(selection(), "1,1 1x2");
  EXPECT_TRUE(doc.Table->IsCellSelected(1, 2));
  EXPECT_FALSE(doc.Table->IsCellSelected(1, 0));
  // The owning editor's Shift+arrows go on from there.
  test::PressKey(doc.F.Editor->GetHandle(), VK_DOWN, {.Shift = true});
  test::PumpKeyMessages();
  EXPECT_EQ(selection(), "1,1 2x2");
  // Up from the first line of a cell goes the other way.
  doc.Click(1, 1);
  ASSERT_TRUE(doc.Edits(1, 1));
  doc.Key(VK_HOME);
  doc.Key(VK_UP, {.Shift = true});
  EXPECT_EQ(doc.Editor(), nullptr);
  EXPECT_EQ(selection(), "0,1 2x1");
  // Shift+Up in row 0 cannot grow the selection: the one cell stays selected, no editor back.
  doc.Click(0, 2);
  ASSERT_TRUE(doc.Edits(0, 2));
  doc.Key(VK_HOME);
  doc.Key(VK_UP, {.Shift = true});
  test::PumpKeyMessages();
  EXPECT_EQ(doc.Editor(), nullptr);
  EXPECT_EQ(selection(), "0,2 1x1");
  EXPECT_EQ(doc.F.Lmf(), start);
}

TEST(InplaceEditor, DownKeepsTheCaretsX) {
  TInplaceDoc doc(2, 1);
  doc.Table->GetCells(0, 0)->Clear();
  doc.Table->GetCells(0, 0)->AddNL(L"abcdefghij", 0, 0);
  doc.Table->GetCells(1, 0)->Clear();
  doc.Table->GetCells(1, 0)->AddNL(L"abcdefghij", 0, 0);
  doc.F.Format();
  doc.Click(0, 0);
  ASSERT_TRUE(doc.Edits(0, 0));
  doc.Key(VK_HOME);
  for (int i = 0; i < 5; ++i) doc.Key(VK_RIGHT);
  const int32_t x = doc.Editor()->InplaceData().GetCaretDocPoint().X;
  doc.Key(VK_DOWN);
  ASSERT_TRUE(doc.Edits(1, 0));
  EXPECT_EQ(doc.Editor()->GetOffsetInCurItem(), 6);
  EXPECT_EQ(doc.Editor()->InplaceData().GetCaretDocPoint().X, x);
}

TEST(InplaceEditor, ACellTallerThanAnEditorMayBeIsScrolledInsideIt) {
  TInplaceDoc doc(1, 2);
  TLMTableCellData* cell = doc.Table->GetCells(0, 0);
  cell->SetBestHeight(15000);
  doc.F.Format();
  ASSERT_GE(cell->FHeight, 15000);
  doc.Click(0, 0);
  ASSERT_TRUE(doc.Edits(0, 0));
  EXPECT_EQ(doc.Editor()->GetHeight(), 10000);
  EXPECT_TRUE(doc.Editor()->NormalScrolling);
}

TEST(InplaceEditor, SavingWhileACellIsEditedSavesTheCell) {
  TInplaceDoc doc;
  doc.Click(1, 1);
  doc.Type(L"typed");
  ASSERT_TRUE(doc.Edits(1, 1));
  ASSERT_EQ(doc.Table->GetCells(1, 1)->GetItemCount(), 0);
  TLumetraEdit& e = *doc.F.Editor;
  // Each writer, and whether its bytes show the typed text as it is (DocX is zipped, the
  // text UTF-16).
  struct TWriter {
    std::function<bool(TMemoryStream&)> Write;
    bool Plain;
  };
  const std::vector<TWriter> writers = {
      {[&](TMemoryStream& s) { return e.SaveLMFToStream(s, false); }, true},
      {[&](TMemoryStream& s) { return e.SaveRTFToStream(s, false); }, true},
      {[&](TMemoryStream& s) { return e.SaveDocXToStream(s, false); }, false},
      {[&](TMemoryStream& s) { return e.SaveHTMLToStream(s, L"", L"t", L"img", {}); }, true},
      {[&](TMemoryStream& s) { return e.SaveTextToStreamW(L"", s, 80, false, false); }, false},
  };
  std::vector<std::string> open;
  for (const TWriter& w : writers) open.push_back(doc.Save(w.Write));
  doc.Table->CloseInplaceEditor(true);
  ASSERT_EQ(doc.Editor(), nullptr);
  for (size_t i = 0; i < writers.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string closed = doc.Save(writers[i].Write);
    if (writers[i].Plain) {
      EXPECT_NE(closed.find("typed"), std::string::npos);
    }
    if (i == 2) {
      // The package's entries are stamped with the time of the save.
      EXPECT_EQ(test::EntryContents(open[i]), test::EntryContents(closed));
      EXPECT_FALSE(test::EntryContents(closed).empty());
    } else {
      EXPECT_EQ(open[i], closed);
    }
  }
}

TEST(InplaceEditor, TheOwnersReadOnlyModeStaysSetOverAPostedUndo) {
  TInplaceDoc doc;
  doc.Click(0, 0);
  doc.Type(L"q");
  doc.Table->CloseInplaceEditor(true);
  const std::string typed = doc.F.Lmf();
  // The undo reopens the editor and posts its step; read-only comes before the step runs.
  doc.F.Editor->Undo();
  ASSERT_TRUE(doc.Edits(0, 0));
  doc.F.Editor->SetReadOnly(true);
  test::PumpKeyMessages();
  EXPECT_TRUE(doc.F.Editor->GetReadOnly());
  EXPECT_TRUE(doc.Editor()->GetReadOnly());
  EXPECT_EQ(doc.F.Lmf(), typed);
  // Once editable the step waits no more, and typing goes in again.
  doc.F.Editor->SetReadOnly(false);
  doc.F.Editor->Undo();
  test::PumpKeyMessages();
  test::PumpKeyMessages();
  EXPECT_NE(doc.F.Lmf(), typed);
}

// An editable 1 x 2 table put at the end of the first cell of Doc's table.
TLMTableItemInfo* EditableTableInTheFirstCell(TInplaceDoc& Doc) {
  TLMTableCellData* outer = Doc.Table->GetCells(0, 0);
  auto* inner = new TLMTableItemInfo(1, 2, outer);
  TLMTableOptions options = inner->GetOptions();
  options.Include(lmtoEditing);
  inner->SetOptions(options);
  outer->AddItem(L"", inner);
  return inner;
}

TEST(InplaceEditor, TypingInANestedTablesCellMergesIntoTheOuterCellsOneRecord) {
  TInplaceDoc doc(1, 2, 500);
  TLMTableItemInfo* inner = EditableTableInTheFirstCell(doc);
  inner->GetCells(0, 0)->Clear();
  inner->GetCells(0, 0)->AddNL(L"in0", 0, 0);
  inner->GetCells(0, 1)->Clear();
  inner->GetCells(0, 1)->AddNL(L"in1", 0, 0);
  doc.F.Format();
  const std::string start = doc.F.Lmf();
  inner->EditCell(0, 1);
  int32_t r = -1, c = -1;
  auto* innerEditor = dynamic_cast<TLMTableInplaceEdit*>(inner->GetEditedCell(r, c));
  ASSERT_NE(innerEditor, nullptr);
  ASSERT_TRUE(doc.Edits(0, 0));
  for (wchar_t ch : std::wstring(L"zz")) ::SendMessageW(innerEditor->GetHandle(), WM_CHAR, ch, 1);
  test::PumpKeyMessages();
  doc.Table->CloseInplaceEditor(true);
  const std::string typed = doc.F.Lmf();
  EXPECT_NE(typed.find("zz"), std::string::npos);
  TLMUndoList& undo = *doc.D().UndoList;
  ASSERT_EQ(undo.Count(), 1);
  ASSERT_EQ(undo.GetGroup(0)->Count(), 1);
  auto* outer = dynamic_cast<TLMUndoCellModify*>(undo.GetGroup(0)->GetInfo(0));
  ASSERT_NE(outer, nullptr);
  ASSERT_EQ(outer->UndoList->Count(), 1);
  ASSERT_EQ(outer->UndoList->GetGroup(0)->Count(), 1);
  EXPECT_NE(dynamic_cast<TLMUndoCellModify*>(outer->UndoList->GetGroup(0)->GetInfo(0)), nullptr);
  // Undo opens the outer cell, then the inner one, and takes the typing back there.
  doc.UndoAll();
  EXPECT_EQ(doc.F.Lmf(), start);
  doc.UndoAll(true);
  EXPECT_EQ(doc.F.Lmf(), typed);
}

// The editor freed while a cell of a table in a cell is edited, a break just put in there: the
// cells' editors close while the editor is still whole, giving every item back, and nothing
// of the freed editors is read afterwards (the outer editor's half-freed state made the inner
// cell's closing fail and left the inner table naming its freed editor).
TEST(InplaceEditor, AnEditorFreedWhileANestedTablesCellIsEditedLeavesNothing) {
  // The first pass makes what the process keeps once (caches); the second counts.
  for (int pass = 0; pass < 2; ++pass) {
    const int64_t live = test::LiveAllocations;
    {
      const test::TPoisonFreedScope poison;
      TInplaceDoc doc(1, 2, 500);
      TLMTableItemInfo* inner = EditableTableInTheFirstCell(doc);
      TLMTableCellData* cell = inner->GetCells(0, 1);
      cell->Clear();
      cell->AddNL(L"in words", 0, 0);
      cell->AddNL(L"next line", 0, 0);
      cell->AddNL(L" more", 1, -1);
      doc.F.Format();
      inner->EditCell(0, 1);
      int32_t r = -1, c = -1;
      auto* innerEditor = dynamic_cast<TLMTableInplaceEdit*>(inner->GetEditedCell(r, c));
      ASSERT_NE(innerEditor, nullptr);
      TLMEditLMData& d = innerEditor->EditData();
      d.SetCaretToItemPos(2, d.GetOffsBeforeItem(2));
      test::PressKey(innerEditor->GetHandle(), VK_RIGHT, test::TKeyMods{true, false, false});
      ASSERT_TRUE(doc.F.Editor->InsertBreak(1, lmbsDotted, clNone));
      test::PumpKeyMessages();
      ASSERT_TRUE(inner->GetEditedCell(r, c));
    }
    if (pass > 0) {
      EXPECT_EQ(test::LiveAllocations, live);
    }
  }
}

// A table made in a cell's editor and undone goes into a record that outlives the editor and
// the document's items: the record is freed by a new edit or with the document, and the table
// then reaches nothing of either.
TEST(InplaceEditor, ATableUndoneInACellIsFreedAfterTheEditorHasGone) {
  const struct {
    const char* Name;
    bool EditAfter;  // a new edit frees the undone table; else the document does
  } rows[] = {{"freed with the document", false}, {"freed by an edit", true}};
  // The first pass makes what the process keeps once (caches); the second counts.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& row : rows) {
      SCOPED_TRACE(row.Name);
      const int64_t live = test::LiveAllocations;
      {
        TInplaceDoc doc(1, 2);
        const std::string start = doc.F.Lmf();
        doc.Click(0, 1);
        ASSERT_NE(doc.Editor(), nullptr);
        auto* table = new TLMTableItemInfo(1, 1, &doc.Editor()->EditData());
        ASSERT_TRUE(doc.Editor()->InsertItem(L"", table));
        test::PumpKeyMessages();
        doc.Table->CloseInplaceEditor(true);
        doc.UndoAll();
        EXPECT_EQ(doc.F.Lmf(), start);
        ASSERT_NE(doc.F.Editor->RedoAction(), lmutNone);
        if (row.EditAfter) {
          doc.D().SetSelectionBounds(0, 0, 0, 0);
          EXPECT_TRUE(doc.F.Editor->InsertText(L"q", false));
          EXPECT_EQ(doc.F.Editor->RedoAction(), lmutNone);
        }
      }
      if (pass > 0) {
        EXPECT_EQ(test::LiveAllocations, live);
      }
    }
  }
}

// A table deleted while one of its cells is edited: the editor closes with it, and undo
// brings back the table and then takes back the typing.
TEST(InplaceEditor, DeletingATableWhoseCellIsEditedKeepsTheTypingUndoable) {
  TInplaceDoc doc;
  const std::string start = doc.F.Lmf();
  doc.Click(0, 0);
  doc.Type(L"w");
  ASSERT_TRUE(doc.Edits(0, 0));
  TLMEditLMData& d = doc.D();
  // One group that deletes the table, the editor not closed before it.
  d.BeginUndoSequence(lmutDelete, false);
  bool full = false;
  d.Do_DeleteItem(doc.TableNo, full);
  d.EndUndoSequence();
  doc.F.Editor->Change();
  doc.F.Format();
  EXPECT_EQ(doc.F.Editor->GetInplaceEditor(), nullptr);
  for (int i = 0; i < 10 && doc.F.Editor->UndoAction() != lmutNone; ++i) {
    doc.F.Editor->Undo();
    test::PumpKeyMessages();
  }
  doc.F.Editor->DestroyInplace();
  EXPECT_EQ(doc.F.Lmf(), start);
}

// The editor covers the cell's grid lines when the table has no cell borders: it draws them
// itself, in the read-only pen when the owner is read-only, and not at all with a border, a
// clear pen or without the option.
TEST(InplaceEditor, TheEditorDrawsTheGridLinesItCovers) {
  struct TCase {
    const char* Name;
    int32_t BorderWidth;
    bool Option, ReadOnly;
    TPenStyle Pen;
    uint32_t Line;  // the pixel on the editor's edges (0x00RRGGBB); 0: not a grid colour
  };
  const TCase cases[] = {
      {"grid lines", 0, true, false, TPenStyle::psSolid, 0xFF0000},
      {"read-only", 0, true, true, TPenStyle::psSolid, 0x00FF00},
      {"cell borders", 1, true, false, TPenStyle::psSolid, 0},
      {"no option", 0, false, false, TPenStyle::psSolid, 0},
      {"clear pen", 0, true, false, TPenStyle::psClear, 0},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TInplaceDoc doc;
    doc.ShowGrid(k.Option, k.Pen, k.Pen);
    doc.Table->SetCellBorderWidth(k.BorderWidth);
    doc.D().UndoList->Clear();
    doc.F.Format();
    doc.Click(1, 1);
    ASSERT_TRUE(doc.Edits(1, 1));
    doc.F.Editor->SetReadOnly(k.ReadOnly);
    HWND window = doc.Editor()->GetHandle();
    const int w = doc.Editor()->GetClientWidth(), h = doc.Editor()->GetClientHeight();
    ::InvalidateRect(window, nullptr, FALSE);
    ::UpdateWindow(window);
    const std::vector<uint32_t> shown = Shown(window, w, h);
    const auto at = [&](int x, int y) { return shown[static_cast<size_t>(y) * w + x]; };
    for (const auto& [x, y] : {std::pair{0, h / 2}, {w - 1, h / 2}, {w / 2, 0}, {w / 2, h - 1}}) {
      if (k.Line) {
        EXPECT_EQ(at(x, y), k.Line) << x << "," << y;
      } else {
        EXPECT_NE(at(x, y), 0xFF0000u) << x << "," << y;
        EXPECT_NE(at(x, y), 0x00FF00u) << x << "," << y;
      }
    }
    // Inside, the cell's own background.
    EXPECT_NE(at(w / 2, h / 2), 0xFF0000u);
  }
}

// The table's paddings changed while a cell is edited: the editor's margins follow at once.
TEST(InplaceEditor, PaddingsChangedWhileACellIsEditedMoveTheEditorsMargins) {
  TInplaceDoc doc;
  doc.Click(1, 1);
  ASSERT_TRUE(doc.Edits(1, 1));
  doc.Table->SetCellHPadding(12);
  doc.Table->SetCellVPadding(7);
  doc.F.Editor->Change();
  doc.F.Format();
  ASSERT_TRUE(doc.Edits(1, 1));
  const auto margins = [&] {
    TLMTableInplaceEdit& e = *doc.Editor();
    return std::vector<int32_t>{e.GetLeftMargin(), e.GetRightMargin(), e.GetTopMargin(),
                                e.GetBottomMargin()};
  };
  const std::vector<int32_t> live = margins();
  EXPECT_GT(live[0], live[2]);
  // As an editor opened with the new paddings has them.
  doc.Table->CloseInplaceEditor(true);
  doc.F.Format();
  doc.Click(1, 1);
  ASSERT_TRUE(doc.Edits(1, 1));
  EXPECT_EQ(live, margins());
}

// Rows or columns inserted or deleted while a cell is edited: an insertion closes the editor
// (the cell it stands over moves), a deletion opens it again on the cell that moved or took
// the deleted one's place; typing there is the right cell's, and undo gives the start back.
TEST(InplaceEditor, RowsAndColumnsChangedAroundTheEditedCell) {
  struct TCase {
    const char* Name;
    std::function<void(TLMTableItemInfo&)> Change;
    int32_t Row, Col;  // where the editor is afterwards; -1: closed
  };
  const TCase cases[] = {
      {"a row inserted above", [](TLMTableItemInfo& t) { t.InsertRows(0, 1, -1); }, -1, -1},
      {"a column inserted left", [](TLMTableItemInfo& t) { t.InsertCols(0, 1, 0); }, -1, -1},
      {"a row inserted below", [](TLMTableItemInfo& t) { t.InsertRows(4, 1, -1); }, -1, -1},
      {"the row above deleted", [](TLMTableItemInfo& t) { t.DeleteRows(0, 1, true); }, 1, 1},
      {"its own row deleted", [](TLMTableItemInfo& t) { t.DeleteRows(2, 1, true); }, 2, 1},
      {"its row and the last deleted", [](TLMTableItemInfo& t) { t.DeleteRows(2, 2, true); }, 1,
       1},
      {"the column left deleted", [](TLMTableItemInfo& t) { t.DeleteCols(0, 1, true); }, 2, 0},
      {"its own column deleted", [](TLMTableItemInfo& t) { t.DeleteCols(1, 2, true); }, 2, 0},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TInplaceDoc doc(4, 3);
    const std::string start = doc.F.Lmf();
    doc.Click(2, 1);
    doc.Type(L"typed");
    ASSERT_TRUE(doc.Edits(2, 1));
    k.Change(*doc.Table);
    test::PumpKeyMessages();
    if (k.Row < 0) {
      EXPECT_EQ(doc.Editor(), nullptr);
      doc.D().Change();
      doc.F.Format();
      doc.Click(3, 1);
    } else {
      EXPECT_TRUE(doc.Edits(k.Row, k.Col));
    }
    ASSERT_NE(doc.Editor(), nullptr);
    int32_t r = -1, c = -1;
    doc.Table->GetEditedCell(r, c);
    // The editor stands over the cell it names, and typing goes there.
    const std::wstring before = doc.CellText(r, c);
    doc.Key(VK_HOME);
    doc.Type(L"zz");
    EXPECT_EQ(doc.CellText(r, c), L"zz" + before);
    doc.Table->CloseInplaceEditor(true);
    const std::string end = doc.F.Lmf();
    doc.UndoAll();
    EXPECT_EQ(doc.F.Lmf(), start);
    doc.UndoAll(true);
    EXPECT_EQ(doc.F.Lmf(), end);
  }
}

// Cells unmerged while a cell is edited: the editor is closed and opened again on the cell it
// edited (a merged one keeps its place, the top left of what it covered), over the cell as it
// now is, with the selection it had; typing replaces that selection there, and undo gives the
// start back.
TEST(InplaceEditor, UnmergingReopensTheEditorOnItsCellWithItsSelection) {
  struct TCase {
    const char* Name;
    int32_t Row, Col;  // the cell edited, before and after
    std::function<void(TLMTableItemInfo&)> Unmerge;
  };
  const TCase cases[] = {
      {"the edited cell's columns", 1, 0,
       [](TLMTableItemInfo& t) { t.UnmergeSelectedCells(true, true); }},
      {"the edited cell's rows", 0, 2,
       [](TLMTableItemInfo& t) { t.UnmergeCells(0, 2, 1, 2, true, false); }},
      {"another cell", 0, 1, [](TLMTableItemInfo& t) { t.UnmergeCells(1, 0, 2, 1, true, true); }},
      {"nothing merged there", 2, 1,
       [](TLMTableItemInfo& t) { t.UnmergeCells(2, 0, 3, 1, true, true); }},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    // (1, 0) covers two columns, (0, 2) two rows.
    TInplaceDoc doc(3, 3);
    doc.Table->MergeCells(1, 0, 2, 1, true);
    doc.Table->MergeCells(0, 2, 1, 2, true);
    doc.D().Change();
    doc.D().UndoList->Clear();
    doc.F.Format();
    const std::string start = doc.F.Lmf();
    doc.Click(k.Row, k.Col);
    ASSERT_TRUE(doc.Edits(k.Row, k.Col));
    const std::wstring text = doc.CellText(k.Row, k.Col);
    doc.Key(VK_END);
    doc.Type(L"typed");
    doc.Key(VK_LEFT, {.Shift = true});
    doc.Key(VK_LEFT, {.Shift = true});
    k.Unmerge(*doc.Table);
    test::PumpKeyMessages();
    ASSERT_TRUE(doc.Edits(k.Row, k.Col));
    doc.D().Change();
    doc.F.Format();
    test::PumpKeyMessages();
    const TLMTableCellData* cell = doc.Table->GetCells(k.Row, k.Col);
    EXPECT_EQ(doc.Editor()->GetWidth(), cell->FWidth);
    EXPECT_EQ(doc.Editor()->GetSelTextW(), L"ed");
    doc.Type(L"X");
    EXPECT_EQ(doc.CellText(k.Row, k.Col), text + L"typX");
    doc.ExpectUndoAllAndRedoAll(start);
  }
}

// A cell's turn and alignment changed while it is edited: its editor turns its margins and
// places its text as the cell now asks, at once, not when it next opens.
TEST(InplaceEditor, TheEditorFollowsItsCellsTurnAndAlignment) {
  TInplaceDoc doc(2, 2);
  doc.Table->SetCellHPadding(3);
  doc.Table->SetCellVPadding(9);
  doc.D().Change();
  doc.D().UndoList->Clear();
  doc.F.Format();
  const std::string start = doc.F.Lmf();
  doc.Click(0, 1);
  ASSERT_NE(doc.Editor(), nullptr);
  const int32_t h = doc.Editor()->GetLeftMargin(), v = doc.Editor()->GetTopMargin();
  ASSERT_NE(h, v);
  struct TStep {
    const char* Name;
    std::function<void(TLMTableItemInfo&)> Change;
    bool Turned;
    TLMVerticalAlign Place;
  };
  const TStep steps[] = {
      {"turned", [](TLMTableItemInfo& t) { t.SetCellRotation(lmrot90, 0, 1); }, true, lmveraTop},
      {"aligned at the bottom", [](TLMTableItemInfo& t) { t.SetCellVAlign(lmcBottom, 0, 1); }, true,
       lmveraBottom},
      {"its row aligned, the cell's own kept",
       [](TLMTableItemInfo& t) { t.SetRowVAlign(lmcMiddle, 0); }, true, lmveraBottom},
      {"the row's alignment taken", [](TLMTableItemInfo& t) { t.SetCellVAlign(lmcVDefault, 0, 1); },
       true, lmveraMiddle},
      {"its row aligned at the bottom", [](TLMTableItemInfo& t) { t.SetRowVAlign(lmcBottom, 0); },
       true, lmveraBottom},
      {"another cell turned", [](TLMTableItemInfo& t) { t.SetCellRotation(lmrot270, 1, 1); }, true,
       lmveraBottom},
      {"turned a quarter more", [](TLMTableItemInfo& t) { t.SetCellRotation(lmrot180, 0, 1); },
       false, lmveraBottom},
      {"turned back", [](TLMTableItemInfo& t) { t.SetCellRotation(lmrotNone, 0, 1); }, false,
       lmveraTop},
  };
  for (const TStep& k : steps) {
    SCOPED_TRACE(k.Name);
    k.Change(*doc.Table);
    test::PumpKeyMessages();
    ASSERT_TRUE(doc.Edits(0, 1));
    TLMTableInplaceEdit& e = *doc.Editor();
    EXPECT_EQ(e.GetLeftMargin(), k.Turned ? v : h);
    EXPECT_EQ(e.GetRightMargin(), k.Turned ? v : h);
    EXPECT_EQ(e.GetTopMargin(), k.Turned ? h : v);
    EXPECT_EQ(e.GetBottomMargin(), k.Turned ? h : v);
    EXPECT_EQ(e.InplaceData().VAlignment, k.Place);
  }
  doc.Key(VK_HOME);
  doc.Type(L"x");
  EXPECT_EQ(doc.CellText(0, 1), L"xr0c1");
  doc.ExpectUndoAllAndRedoAll(start);
}

// The temporal editor of a table: hidden, a child of the editor showing the table, its
// document part of that editor's tree, its lists reformatting that document.
TEST(InplaceEditor, ATemporalEditorBelongsToTheVisibleEditor) {
  TInplaceDoc doc;
  ILMTableInplaceEditors* editors = TableInplaceEditors();
  ASSERT_NE(editors, nullptr);
  std::unique_ptr<TWinControl> temporal = editors->MakeTemporalEditor(*doc.Table);
  ASSERT_NE(temporal, nullptr);
  EXPECT_FALSE(temporal->GetVisible());
  EXPECT_EQ(temporal->GetParent(), doc.F.Editor.get());
  auto* data = dynamic_cast<TLMEditLMData*>(editors->Document(temporal.get()));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetAbsoluteRootData(), &doc.D());
  EXPECT_EQ(data->UndoList->FLMData, &doc.D());
  EXPECT_EQ(data->UndoList->Limit, -1);
}

// Tables nested in cells, each one grown by the editing operations to the most slots a table
// may hold (a merged cell keeps them cheap): whatever limit the reader puts on one table, the
// editing keeps, so the document saves to a file that loads back as the same bytes (a load
// takes sixteen such tables, LMFMaxTableSlotsPerLoad).
TEST(InplaceEditor, NestedTablesEachAtTheSlotLimitSaveAndLoadBack) {
  constexpr int32_t Side = 1024;
  static_assert(int64_t{Side} * Side == LMTableMaxSlots);
  TInplaceDoc doc(2, 2, 500);
  const auto grow = [&](TLMTableItemInfo& t) {
    t.MergeCells(0, 0, 2, 2, true);
    t.InsertRows(1, Side - 2, -1);
    t.InsertCols(1, Side - 2, -1);
    ASSERT_EQ(t.GetRowCount(), Side);
    ASSERT_EQ(t.GetColCount(), Side);
  };
  grow(*doc.Table);
  TLMTableItemInfo* outer = doc.Table;
  constexpr int Depth = 5;
  for (int level = 1; level < Depth; ++level) {
    outer->EditCell(0, 0);
    int32_t r = -1, c = -1;
    auto* editor = dynamic_cast<TLMTableInplaceEdit*>(outer->GetEditedCell(r, c));
    ASSERT_NE(editor, nullptr) << level;
    auto* inner = new TLMTableItemInfo(2, 2, &editor->EditData());
    TLMTableOptions options = inner->GetOptions();
    options.Include(lmtoEditing);
    inner->SetOptions(options);
    ASSERT_TRUE(editor->InsertItem(L"", inner)) << level;
    test::PumpKeyMessages();
    grow(*inner);
    outer = inner;
  }
  doc.ExpectLoadsBack();
}

// While a cell is edited, the owner's editing commands and its deletion query go to the cell's
// editor; its caret queries stay its own (the caret on the table).
TEST(InplaceEditor, TheOwnersCommandsAndDeletionQueryAnswerForTheEditedCell) {
  TInplaceDoc doc;
  const std::string start = doc.F.Lmf();
  doc.Click(0, 1);
  TLMTableInplaceEdit* cell = doc.Editor();
  ASSERT_NE(cell, nullptr);
  cell->EditData().SetSelectionBounds(0, 1, 0, 3);  // "r0"
  const TLMDeletingEvent refuse = [](TObject*, bool& Allow) { Allow = false; };
  // The cell's editor took the owner's events when it opened: the one it asks is its own.
  const struct {
    const char* Name;
    bool CellRefuses, OwnerRefuses, Expected;
  } rows[] = {
      {"nobody refuses", false, false, true},
      {"the cell's editor refuses", true, false, false},
      {"only the owner refuses, since the cell was opened", false, true, true},
  };
  for (const auto& r : rows) {
    cell->OnDeleting = r.CellRefuses ? refuse : nullptr;
    doc.F.Editor->OnDeleting = r.OwnerRefuses ? refuse : nullptr;
    EXPECT_EQ(doc.F.Editor->CanDelete(), r.Expected) << r.Name;
  }
  cell->OnDeleting = nullptr;
  doc.F.Editor->OnDeleting = nullptr;
  EXPECT_TRUE(doc.F.Editor->InsertText(L"X", false));
  EXPECT_EQ(doc.CellText(0, 1), L"Xc1");
  EXPECT_EQ(doc.F.Editor->GetCurItemNo(), doc.TableNo);
  EXPECT_EQ(doc.D().GetItemTextW(0), L"Before");
  doc.ExpectUndoAllAndRedoAll(start);
}

}  // namespace
}  // namespace lectara::edittest
