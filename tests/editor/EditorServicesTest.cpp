// The editor's services around its edits: a cell editor that undoes first and takes the
// editing operations, items changed in place, the handler lists, the caret's line and
// column, the viewer properties as undoable edits, and the refusal of link navigation.
#include <gtest/gtest.h>

#include "EditorTestHelpers.h"
#include "StandInCell.h"
#include "document/LMItem.Picture.h"
#include "document/LMItem.h"
#include "foundation/LMStr.h"
#include "platform/StdCtrls.h"

namespace lectara::edittest {
namespace {

// Drives an editor in a real window, by direct calls and by window messages, and checks the
// document, the caret and the undo state it leaves. The fixture puts one plain item, "text", into
// the document, lays it out and takes the focus, since adding items alone does not format them. In
// the cell tests two undo lists are in play, the outer document's and the cell's, and the tests
// watch which one answers. An undo or redo that has to close the cell is only posted, so its
// result shows after the key messages are pumped.
struct TTextFixture : TEditorFixture {
  TTextFixture() {
    Data().AddNL(L"text", Plain, 0);
    Editor->Format();
    Focus();
  }
};

TEST(EditorCell, TheCellUndoesFirstThenTheOuterDocumentAfterTheCellCloses) {
  TTextFixture f;
  // The outer group is made before the cell opens, so both documents have something to undo and
  // the order of the two can be seen.
  f.EditFirstItem("outer ");
  TCellEditing cell(f);
  cell.EditCell("inner ");
  EXPECT_EQ(f.Editor->ForwardTarget(), cell.Editor());
  EXPECT_EQ(f.Editor->GetTopLevelEditor(), cell.Editor());
  EXPECT_EQ(f.Editor->UndoAction(), lmutModifyItem);
  // First the cell's group, by the message the edit-control clients send.
  EXPECT_EQ(f.Send(EM_UNDO), 1);
  // Fatal if it fails, because the lines below depend on the cell still being open after its own
  // undo.
  ASSERT_NE(cell.Editor(), nullptr);
  EXPECT_EQ(cell.CellText(), "cell");
  EXPECT_EQ(f.FirstText(), "outer text");
  // The cell has nothing left: the outer editor posts itself the undo, which closes the cell
  // editor before the outer group goes.
  EXPECT_EQ(f.Send(EM_UNDO), 1);
  // The message has already returned 1, yet nothing has changed: the undo is still waiting in the
  // queue.
  EXPECT_NE(cell.Editor(), nullptr);
  EXPECT_EQ(f.FirstText(), "outer text");
  test::PumpKeyMessages();
  EXPECT_EQ(cell.Editor(), nullptr);
  EXPECT_EQ(f.FirstText(), "text");
  EXPECT_EQ(f.Editor->GetTopLevelEditor(), f.Editor.get());
  // Redo goes the same way, now without a cell.
  EXPECT_EQ(f.Send(LMEmRedo), 1);
  EXPECT_EQ(f.FirstText(), "outer text");
}

TEST(EditorCell, RedoOfTheCellComesBeforeTheOuterRedo) {
  TTextFixture f;
  f.EditFirstItem("outer ");
  // Leaves a redo group in the outer document. The cell's own edit is undone further down, so both
  // have a redo waiting, and the first Redo must take the cell's.
  f.Editor->Undo();
  TCellEditing cell(f);
  cell.EditCell("inner ");
  cell.Editor()->Undo();
  EXPECT_EQ(f.Editor->RedoAction(), lmutModifyItem);
  f.Editor->Redo();
  EXPECT_EQ(cell.CellText(), "inner cell");
  EXPECT_EQ(f.FirstText(), "text");
  f.Editor->Redo();  // posts
  test::PumpKeyMessages();
  EXPECT_EQ(cell.Editor(), nullptr);
  EXPECT_EQ(f.FirstText(), "outer text");
}

TEST(EditorCell, EditingOperationsGoToTheCellButTheCaretIsTheEditorsOwn) {
  TTextFixture f;
  // The two carets get different offsets, 3 outside and 2 in the cell, so each answer below shows
  // which document gave it.
  f.Data().SetSelectionBounds(0, 3, 0, 3);
  TCellEditing cell(f);
  cell.Editor()->EditData().SetSelectionBounds(0, 2, 0, 2);
  EXPECT_EQ(f.Editor->GetCurItemNo(), 0);
  EXPECT_EQ(f.Editor->GetOffsetInCurItem(), 3);
  EXPECT_EQ(f.Editor->GetCurrentItem(), cell.Editor()->EditData().GetItem(0));
  f.Editor->TypeText(L"x");
  EXPECT_EQ(cell.Editor()->Typed, std::vector<std::wstring>{L"x"});
  EXPECT_TRUE(f.Editor->Typed == std::vector<std::wstring>{L"x"});  // the entry itself ran
  // Offsets count from 1, so offset 2 lies after the "c": "c" + "x" + "ell".
  EXPECT_EQ(cell.CellText(), "cxell");
  EXPECT_EQ(f.FirstText(), "text");
  int32_t line = 0, column = 0;
  f.Editor->GetCurrentLineCol(line, column);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(column, 3);  // the cell's caret: after the typed "x"
  // Starts at -1 so that a call that never sets the width is noticed. The expected value is that
  // of item 0 in the cell, not in the outer document.
  int32_t width = -1;
  f.Editor->BeginCurrentItemModify(width);
  EXPECT_EQ(width, cell.Editor()->EditData().CalculateMinItemWidthPlusEx(0));
  // ClearUndo empties both, the cell's first.
  cell.EditCell("a");
  f.EditFirstItem("b");
  f.Editor->ClearUndo();
  EXPECT_EQ(cell.Editor()->UndoAction(), lmutNone);
  // Read from the outer document's own list, so that an empty answer from the cell cannot stand in
  // for it.
  EXPECT_EQ(f.Data().UndoList->CurrentUndoType(), lmutNone);
}

TEST(EditorItemModify, AnItemChangedInPlaceIsLaidOutAgainKeepingTheSelection) {
  TEditorFixture f(300, 200);
  f.Data().AddNL(L"before", TEditorFixture::Plain, 0);
  f.Data().AddPictureExTag("p", SmallPicture(30, 20), 0, lmvaBaseline, L"");
  f.Data().AddNL(L"after", TEditorFixture::Plain, 0);
  f.Editor->Format();
  // The selection lies in the item after the picture, so it has to survive a new layout of what
  // stands before it.
  f.Data().SetSelectionBounds(2, 2, 2, 4);
  const int32_t docWidth = f.Data().DocumentWidth;
  // Looks the draw item up afresh at each call, as a new layout may change its number; -1 means
  // the picture has none.
  const auto pictureWidth = [&] {
    int32_t d = -1;
    f.Data().Item2FirstDrawItem(1, d);
    return d < 0 ? -1 : f.Data().DrawItems->Get(d)->Width;
  };
  const int32_t before = pictureWidth();
  struct Row {
    int32_t Width;
    bool DocumentWidens;
  };
  // Both rows work on the same picture, but compare with the widths taken before the loop. A width
  // of 60 adds 30 to the original 30 and still fits the 300 pixel window; 1000 adds 970 and pushes
  // the document's width up by more than 500.
  for (const Row r : {Row{60, false}, Row{1000, true}}) {
    int32_t modify = -1;
    // Must come before the property is set: it hands out the item's minimum width from before the
    // change, which EndItemModify is given back.
    f.Editor->BeginItemModify(1, modify);
    EXPECT_EQ(modify, f.Data().CalculateMinItemWidthPlusEx(1));
    ASSERT_TRUE(f.Data().SetItemExtraIntProperty(1, lmepImageWidth, r.Width));
    f.Editor->EndItemModify(1, modify);
    EXPECT_EQ(pictureWidth() - before, r.Width - 30) << r.Width;
    EXPECT_EQ(f.Data().DocumentWidth > docWidth + 500, r.DocumentWidens) << r.Width;
    int32_t s = 0, so = 0, e = 0, eo = 0;
    f.Data().GetSelectionBounds(s, so, e, eo, true);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(so, 2);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(eo, 4);
  }
}

TEST(EditorHandlers, ListsOfTheRootEditorRunLastRegisteredFirst) {
  TTextFixture f;
  TComponent a(nullptr), b(nullptr);
  std::vector<std::string> calls;
  std::vector<TObject*> senders;
  f.Editor->RegisterCaretMoveHandler(&a, [&](TObject* s) {
    calls.push_back("a old");
    senders.push_back(s);
  });
  f.Editor->RegisterCaretMoveHandler(&b, [&](TObject*) { calls.push_back("b"); });
  // Registering again replaces the event in place.
  f.Editor->RegisterCaretMoveHandler(&a, [&](TObject* s) {
    calls.push_back("a");
    senders.push_back(s);
  });
  f.Editor->AfterCaretMove();
  // b registered after a and runs first. Had the second registration of a moved it to the end of
  // the list, a would come before b; had it added an entry, "a old" would appear too.
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(senders, std::vector<TObject*>{f.Editor.get()});
  f.Editor->UnregisterCaretMoveHandler(&b);
  f.Editor->UnregisterCaretMoveHandler(&a);
  calls.clear();
  f.Editor->AfterCaretMove();
  EXPECT_TRUE(calls.empty());

  int text = 0, para = 0;
  f.Editor->RegisterCurTextStyleChangeHandler(&a, [&](TObject*) { ++text; });
  f.Editor->RegisterCurParaStyleChangeHandler(&a, [&](TObject*) { ++para; });
  f.Editor->SetCurTextStyleNo(TEditorFixture::Unicode);
  f.Editor->SetCurTextStyleNo(TEditorFixture::Unicode);  // no change, no call
  f.Editor->SetCurParaStyleNo(1);
  EXPECT_EQ(text, 1);
  EXPECT_EQ(para, 1);
  // Calls both lists even though neither current style has changed since the last call.
  f.Editor->CallStyleChangeEvents();
  EXPECT_EQ(text, 2);
  EXPECT_EQ(para, 2);
  // The counters go out of scope before the fixture and its editor, so the lambdas that refer to
  // them are taken off first.
  f.Editor->UnregisterCurTextStyleChangeHandler(&a);
  f.Editor->UnregisterCurParaStyleChangeHandler(&a);
}

TEST(EditorHandlers, EventsOfAnotherEditorAreTakenOverButNotItsChangeEvents) {
  TEditorFixture a, b;
  int caret = 0, change = 0, changing = 0;
  a.Editor->OnCaretMove = [&](TObject*) { ++caret; };
  a.Editor->OnChange = [&](TObject*) { ++change; };
  a.Editor->OnChanging = [&](TObject*, bool&) { ++changing; };
  b.Editor->AssignEvents(a.Editor.get());
  b.Editor->AfterCaretMove();
  EXPECT_EQ(caret, 1);
  // Asks through OnChanging, which was taken over from a, so a's counter runs. The handler leaves
  // its bool alone, and the change is allowed. OnChange was not taken over, so Change below leaves
  // its counter at 0.
  EXPECT_TRUE(b.Editor->CanChange());
  EXPECT_EQ(changing, 1);
  b.Editor->Change();
  EXPECT_EQ(change, 0);
}

TEST(EditorControl, LinkNavigationByKeysIsRefused) {
  TEditorFixture f;
  EXPECT_THROW(f.Editor->SetTabNavigation(lmtnTab), ELumetraError);
  EXPECT_THROW(f.Editor->SetTabNavigation(lmtnCtrlTab), ELumetraError);
  f.Editor->SetTabNavigation(lmtnNone);
  EXPECT_EQ(f.Editor->GetTabNavigation(), lmtnNone);
}

TEST(EditorControl, CaretLineAndColumn) {
  TEditorFixture f;
  f.Data().AddNL(L"one", TEditorFixture::Plain, 0);
  f.Data().AddNL(L"two words", TEditorFixture::Plain, 0);
  f.Editor->Format();
  // Item 1 is the second line, and lines and columns both count from 1: offset 4 in "two words",
  // just after "two", is column 4.
  for (const auto& [offs, line, column] : {std::tuple{1, 2, 1}, std::tuple{4, 2, 4}}) {
    f.Data().SetSelectionBounds(1, offs, 1, offs);
    int32_t l = 0, c = 0;
    f.Editor->GetCurrentLineCol(l, c);
    EXPECT_EQ(l, line);
    EXPECT_EQ(c, column);
  }
}

TEST(EditorProperties, EditsOfViewerPropertiesAreRecordedOnlyWhenTheyChange) {
  TTextFixture f;
  int changes = 0;
  f.Editor->OnChange = [&](TObject*) { ++changes; };
  const int32_t margin = f.Editor->GetLeftMargin();
  // Setting the value it already has must leave no undo group.
  f.Editor->SetIntPropertyEd(lmipLeftMargin, margin, true);
  EXPECT_EQ(f.Editor->UndoAction(), lmutNone);
  // Recorded, but neither laid out nor notified.
  f.Editor->SetIntPropertyEd(lmipLeftMargin, margin + 20, false);
  EXPECT_EQ(f.Editor->UndoAction(), lmutLayout);
  EXPECT_EQ(f.Editor->GetLeftMargin(), margin + 20);
  EXPECT_EQ(changes, 0);
  f.Editor->SetIntPropertyEd(lmipColor, static_cast<int32_t>(0x00FF00), true);
  EXPECT_EQ(f.Editor->UndoAction(), lmutProperty);
  EXPECT_EQ(changes, 1);
  f.Editor->SetIntPropertyEd(lmipBackgroundStyle, static_cast<int32_t>(bsTiled), true);
  EXPECT_EQ(f.Editor->UndoAction(), lmutBackground);
  f.Editor->SetStrPropertyEd(lmspDPTitle, L"Title", true);
  EXPECT_EQ(f.Editor->UndoAction(), lmutProperty);
  EXPECT_EQ(f.Editor->GetStrProperty(lmspDPTitle), L"Title");
  // The count is compared instead of the undo type, because one more lmutProperty group on top
  // would look the same as the title's.
  const int32_t groups = f.Data().UndoList->Count();
  f.Editor->SetStrPropertyEd(lmspDPTitle, L"Title", true);
  f.Editor->SetFloatPropertyEd(lmfpDPLeftMargin, f.Editor->GetFloatProperty(lmfpDPLeftMargin),
                               true);
  EXPECT_EQ(f.Data().UndoList->Count(), groups);
  // Read-only: refused, nothing recorded.
  f.Editor->SetReadOnly(true);
  f.Editor->SetIntPropertyEd(lmipLeftMargin, margin + 40, true);
  EXPECT_EQ(f.Editor->GetLeftMargin(), margin + 20);
  f.Editor->SetReadOnly(false);
  // Undone in turn: the layout group puts the margin back.
  while (f.Editor->UndoAction() != lmutNone && f.Editor->UndoAction() != lmutLayout)
    f.Editor->Undo();
  // The loop has taken back the title, the background style and the colour and stopped at the
  // layout group, which is undone here. Its test for lmutNone ends it even when no layout group is
  // found.
  f.Editor->Undo();
  EXPECT_EQ(f.Editor->GetLeftMargin(), margin);
}

TEST(EditorControl, RefreshAllShowsEmbeddedControlsAgainAndLeavesHiddenOnesHidden) {
  TEditorFixture f;
  auto* shown = new TButton();
  auto* hidden = new TButton();
  f.Data().AddControlEx("shown", shown, 0, lmvaBaseline);
  f.Data().AddControlEx("hidden", hidden, 0, lmvaBaseline);
  f.Editor->Format();
  hidden->SetVisible(false);
  // Disabling and enabling the editor is what makes it go over its embedded controls. The button
  // hidden beforehand must not be shown by this.
  f.Editor->SetEnabled(false);
  f.Editor->SetEnabled(true);
  EXPECT_TRUE(shown->GetVisible());
  // Checks the window as well as the property, since the property alone could be true while the
  // window stays hidden.
  EXPECT_TRUE(::IsWindowVisible(shown->GetHandle()));
  EXPECT_FALSE(hidden->GetVisible());
}

}  // namespace
}  // namespace lectara::edittest

namespace lectara::edittest {
namespace {

TEST(EditorPictures, APictureBecomesAHyperlinkPictureAndBackAsOneStep) {
  TEditorFixture f;
  f.Data().AddNL(L"text", TEditorFixture::Plain, 0);
  f.Data().AddPictureExTag("p", SmallPicture(30, 20), -1, lmvaMiddle, L"tag");
  f.Editor->Format();
  // Not a picture: nothing happens and nothing is recorded.
  f.Editor->ConvertToHotPicture(0);
  // Item 1 is already a plain picture, so this conversion has nothing to do either.
  f.Editor->ConvertToPicture(1);
  EXPECT_EQ(f.Editor->UndoAction(), lmutNone);
  f.Editor->ConvertToHotPicture(1);
  // Style -10 marks the hyperlink picture and -3 the plain one. The check is fatal because the
  // cast below relies on the item's kind.
  ASSERT_EQ(f.Data().GetItem(1)->StyleNo, -10);
  EXPECT_EQ(f.Editor->UndoAction(), lmutToHypertext);
  auto* hot = static_cast<TLMGraphicItemInfo*>(f.Data().GetItem(1));
  ASSERT_NE(hot->Image, nullptr);
  EXPECT_EQ(hot->Image->GetWidth(), 30);
  EXPECT_EQ(hot->VAlign, lmvaMiddle);
  EXPECT_EQ(hot->GetTag(), L"tag");
  // The caret's item: the caret on the picture.
  f.Data().SetSelectionBounds(1, 1, 1, 1);
  // Here -1 stands for the item at the caret, which is item 1.
  f.Editor->ConvertToPicture(-1);
  EXPECT_EQ(f.Data().GetItem(1)->StyleNo, -3);
  // Each conversion is one group, so two undos walk back from -3 to -10 and then to the first -3.
  f.Editor->Undo();
  EXPECT_EQ(f.Data().GetItem(1)->StyleNo, -10);
  f.Editor->Undo();
  EXPECT_EQ(f.Data().GetItem(1)->StyleNo, -3);
  // The image has to come back with the item, not just its style number.
  ASSERT_NE(static_cast<TLMGraphicItemInfo*>(f.Data().GetItem(1))->Image, nullptr);
}

}  // namespace
}  // namespace lectara::edittest
