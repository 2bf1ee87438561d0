// The table around an open cell editor: typing or deleting that changes what the table needs
// lays it out as a full layout would (the document too when the table outgrows it or gives
// the room back), other typing only the table; a cell whose text outgrows it is scrolled inside its editor; the editor's links are
// numbered in their place among the cells'; the editor takes the colour behind the cell.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EditorTestHelpers.h"
#include "InplaceDoc.h"
#include "TableLayoutDump.h"

namespace lectara::edittest {
namespace {

// The table, the document and the editor's place as text.
std::string Layout(TInplaceDoc& Doc) {
  std::string s = TableLayout(*Doc.Table, "") + DocLayout(Doc.D(), "");
  if (TLMTableInplaceEdit* e = Doc.Editor())
    s += "editor " + std::to_string(e->GetLeft()) + ' ' + std::to_string(e->GetTop()) + ' ' +
         std::to_string(e->GetWidth()) + ' ' + std::to_string(e->GetHeight()) + '\n';
  return s;
}

// The layout that typing left, against the one a full layout of everything makes.
void ExpectFullLayout(TInplaceDoc& Doc) {
  const std::string kept = Layout(Doc);
  Doc.Table->ForgetMinWidths();
  Doc.Table->FState.Include(TLMTableState::lmtsModified);
  Doc.F.Format();
  EXPECT_EQ(kept, Layout(Doc));
}

TEST(InplaceEditorLayout, TypingLaysTheTableAndTheDocumentOutAsAFullLayoutWould) {
  // One editing session on cell (0, 0), whose paragraph does not wrap, step by step.
  struct TStep {
    const char* Name;
    std::function<void(TInplaceDoc&)> Edit;
    bool Wider;   // the table, and the document with it, is wider than the window afterwards
    bool Taller;  // the table is taller than before
  };
  const std::wstring wide(40, L'W');
  const TStep steps[] = {
      {"a letter", [](TInplaceDoc& d) { d.Type(L"x"); }, false, false},
      {"new lines",
       [](TInplaceDoc& d) {
         for (int i = 0; i < 3; ++i) d.Key(VK_RETURN);
       },
       false, true},
      // The other columns go down to their minimum widths, their text wrapping.
      {"a word wider than the window", [&](TInplaceDoc& d) { d.Type(wide); }, true, true},
      {"a letter more while wider", [](TInplaceDoc& d) { d.Type(L"y"); }, true, false},
      // The cell's no longer needed width given back: the table and the document shrink.
      {"the word deleted again",
       [&](TInplaceDoc& d) {
         for (size_t i = 0; i <= wide.size(); ++i) d.Key(VK_BACK);
       },
       false, false},
  };
  TInplaceDoc doc;
  auto& paras = doc.F.Style->GetParaStyles();
  TParaInfo* noWrap = paras.Add();
  TLMParaOptions options = noWrap->GetOptions();
  options.Include(lmpaoNoWrap);
  noWrap->SetOptions(options);
  TLMTableCellData* cell = doc.Table->GetCells(0, 0);
  cell->Clear();
  cell->AddNL(L"r0c0", 0, paras.Count() - 1);
  doc.F.Format();
  TLMEditLMData& d = doc.D();
  const int32_t window = d.DocumentWidth;
  doc.Click(0, 0);
  ASSERT_TRUE(doc.Edits(0, 0));
  doc.Key(VK_END);
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    const int32_t height = doc.Table->GetFmt().FHeight;
    step.Edit(doc);
    ASSERT_TRUE(doc.Edits(0, 0));
    EXPECT_EQ(d.DocumentWidth > window, step.Wider) << d.DocumentWidth;
    EXPECT_EQ(doc.Table->GetFmt().FWidth > window, step.Wider) << doc.Table->GetFmt().FWidth;
    EXPECT_EQ(doc.Table->GetFmt().FHeight > height, step.Taller);
    // The editor lies over its cell, and the table is the one a full layout makes.
    EXPECT_EQ(doc.Editor()->GetWidth(), cell->FWidth);
    ExpectFullLayout(doc);
  }
  EXPECT_EQ(doc.CellText(0, 0), L"r0c0x");
}

TEST(InplaceEditorLayout, TheFirstCharacterInAnEmptyCellWidensATableAsWideAsTheDocument) {
  // A table already at its least width in a narrow window: an empty cell counts only its
  // indents, so its first character widens the table by what the cell's editor measured
  // before any typing (the editor's own least width stays the same).
  TInplaceDoc doc(1, 2, 40);
  for (int32_t c = 0; c < 2; ++c) {
    doc.Table->GetCells(0, c)->Clear();
    doc.Table->GetCells(0, c)->AddNL(L"", 0, 0);
  }
  doc.F.Format();
  doc.Table->EditCellEx(0, 0, true);
  test::PumpKeyMessages();
  ASSERT_TRUE(doc.Edits(0, 0));
  const int32_t before = doc.D().DocumentWidth;
  for (const wchar_t* typed : {L"i", L"W"}) {
    SCOPED_TRACE(testing::Message() << "typed " << typed);
    doc.Type(typed);
    ASSERT_TRUE(doc.Edits(0, 0));
    ExpectFullLayout(doc);
  }
  EXPECT_GT(doc.D().DocumentWidth, before);
}

// Entering an empty cell changes nothing of its table's width: the editor's empty line
// measures as the empty cell did, its paragraph's indents, with or without indents.
TEST(InplaceEditorLayout, AnEmptyCellMeasuresTheSameWithItsEditorOpen) {
  for (const int indent : {0, 30}) {
    SCOPED_TRACE(testing::Message() << "indents of " << indent);
    TInplaceDoc doc(1, 2, 360);
    TParaInfos& paras = doc.F.Editor->GetStyle()->GetParaStyles();
    while (paras.Count() < 2) paras.Add();
    paras.Items(1)->SetLeftIndent(indent);
    paras.Items(1)->SetFirstIndent(indent);
    TLMTableCellData* cell = doc.Table->GetCells(0, 0);
    cell->Clear();
    cell->AddNL(L"", 0, 1);
    doc.F.Format();
    const int32_t cellBefore = cell->GetMinWidth(nullptr, nullptr);
    const int32_t tableBefore = doc.D().CalculateMinItemWidthPlusEx(doc.TableNo);
    EXPECT_EQ(cellBefore, 2 * indent);
    doc.Table->EditCellEx(0, 0, true);
    test::PumpKeyMessages();
    ASSERT_TRUE(doc.Edits(0, 0));
    EXPECT_EQ(cell->GetMinWidth(nullptr, nullptr), cellBefore);
    EXPECT_EQ(doc.D().CalculateMinItemWidthPlusEx(doc.TableNo), tableBefore);
    // Typed into, the editor's document is what the cell measures.
    doc.Type(L"Wide words");
    EXPECT_GT(cell->GetMinWidth(nullptr, nullptr), cellBefore);
    ExpectFullLayout(doc);
  }
}

TEST(InplaceEditorLayout, ACellLeftEmptyInItsEditorMeasuresAsTheClosedCellDoes) {
  // The table sets the document's width. A character typed in an empty cell and taken back
  // leaves the editor one empty text, which counts only its indents, as the closed cell does:
  // closing the editor for the owner's next undo (a partial layout) keeps the table's width.
  TInplaceDoc doc(1, 2, 40);
  doc.Table->SetCellPadding(4);
  for (int32_t c = 0; c < 2; ++c) {
    doc.Table->GetCells(0, c)->Clear();
    doc.Table->GetCells(0, c)->AddNL(L"", 0, 0);
  }
  doc.F.Format();
  doc.D().SetSelectionBounds(0, 1, 0, 1);
  ::SendMessageW(doc.F.Editor->GetHandle(), WM_CHAR, L'x', 1);
  test::PumpKeyMessages();
  doc.Table->EditCellEx(0, 0, true);
  test::PumpKeyMessages();
  ASSERT_TRUE(doc.Edits(0, 0));
  doc.Type(L"W");
  doc.Key('Z', {.Ctrl = true});
  ASSERT_TRUE(doc.Edits(0, 0));
  ASSERT_EQ(doc.CellText(0, 0), L"");
  ExpectFullLayout(doc);
  // The editor has nothing left to undo: the owner's undo closes it and takes the "x" back.
  doc.Key('Z', {.Ctrl = true});
  ASSERT_EQ(doc.Editor(), nullptr);
  ASSERT_EQ(doc.D().GetItemTextW(0), L"Before");
  ExpectFullLayout(doc);
}

// A cell's editor open while the application lays the whole document out again: the caret
// it left at the document's start is not the table's, and the cell's next change of height
// (a paragraph break typed, or a redo of one) lays out the table's paragraph, not the caret's.
TEST(InplaceEditorLayout, ACellsEditorKeepsItsTableLaidOutAfterTheDocumentIsLaidOutWhole) {
  const struct {
    const char* Name;
    std::function<void(TInplaceDoc&)> Before, After;
  } cases[] = {
      {"a paragraph break typed", [](TInplaceDoc&) {}, [](TInplaceDoc& d) { d.Key(VK_RETURN); }},
      {"a paragraph break redone",
       [](TInplaceDoc& d) {
         d.Key(VK_RETURN);
         d.Key('Z', {.Ctrl = true});
       },
       [](TInplaceDoc& d) { d.Key('Z', {.Ctrl = true, .Shift = true}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TInplaceDoc doc(2, 3, 360, 3);
    doc.Click(0, 1);
    ASSERT_TRUE(doc.Edits(0, 1));
    doc.Key(VK_END);
    c.Before(doc);
    const int32_t height = doc.Table->GetFmt().FHeight;
    doc.F.Format();
    ASSERT_TRUE(doc.Edits(0, 1));
    c.After(doc);
    ASSERT_TRUE(doc.Edits(0, 1));
    EXPECT_GT(doc.Table->GetFmt().FHeight, height);
    ExpectFullLayout(doc);
  }
}

// A cell kept at its best height (its content ignored) whose text needs more room: the editor
// is as tall as the cell and scrolls its own content; the owner does not scroll.
TEST(InplaceEditorLayout, ACellWhoseTextOutgrowsItIsScrolledInsideItsEditor) {
  TInplaceDoc doc(1, 2);
  TLMTableOptions options = doc.Table->GetOptions();
  options.Include(lmtoIgnoreContentHeight);
  doc.Table->SetOptions(options);
  TLMTableCellData* cell = doc.Table->GetCells(0, 0);
  cell->SetBestHeight(200);
  for (int i = 0; i < 30; ++i) cell->AddNL(L"line " + std::to_wstring(i), 0, 0);
  doc.F.Format();
  ASSERT_LT(cell->FHeight, 260);
  ASSERT_GT(cell->DocumentHeight, 300);
  const int32_t ownerPos = doc.F.Editor->GetVScrollPos();
  doc.Click(0, 0);
  ASSERT_TRUE(doc.Edits(0, 0));
  TLMTableInplaceEdit* editor = doc.Editor();
  EXPECT_TRUE(editor->NormalScrolling);
  EXPECT_EQ(editor->GetHeight(), cell->FHeight);
  EXPECT_EQ(editor->GetVScrollPos(), 0);
  // The caret walks down past the editor's bottom edge: the editor scrolls, not its owner.
  for (int i = 0; i < 20; ++i) doc.Key(VK_DOWN);
  ASSERT_EQ(doc.Editor(), editor);
  EXPECT_GT(editor->GetVScrollPos(), 0);
  EXPECT_EQ(doc.F.Editor->GetVScrollPos(), ownerPos);
  const TPoint caret = editor->InplaceData().GetCaretDocPoint();
  EXPECT_GT(caret.Y, editor->GetClientHeight());
  EXPECT_LE(caret.Y, editor->InplaceData().GetVOffs() + editor->GetClientHeight());
  // The cell keeps its height: the table is not laid out taller by the editor.
  EXPECT_LT(cell->FHeight, 260);
}

// Hyperlinks: before the table, in cells (0, 1) and (1, 0), after it; the edited cell's link is
// numbered in its place and found by its number, in the editor's document.
TEST(InplaceEditorLayout, TheEditedCellsLinksAreNumberedInTheirPlaceAmongTheCells) {
  for (const auto& [row, col] : {std::pair{0, 1}, {1, 0}, {0, 0}, {1, 2}}) {
    SCOPED_TRACE(testing::Message() << "editing " << row << "," << col);
    TInplaceDoc doc;
    const int32_t link = doc.F.Style->GetTextStyles().Count();
    doc.F.Style->GetTextStyles().Add()->SetJump(true);
    TLMEditLMData& d = doc.D();
    d.GetItem(0)->StyleNo = link;
    d.GetItem(2)->StyleNo = link;
    doc.Table->GetCells(0, 1)->AddNL(L"second", link, 0);
    doc.Table->GetCells(1, 0)->AddNL(L"third", link, 0);
    doc.F.Format();
    doc.F.Editor->SetReadOnly(true);
    doc.Table->EditCellEx(row, col, true);
    ASSERT_TRUE(doc.Edits(row, col));
    // The links in document order: (document, item).
    const auto shown = [&](int32_t r, int32_t c) {
      return static_cast<TCustomLMFormattedData*>(doc.Table->GetCells(r, c)->GetLMData());
    };
    const std::vector<std::pair<TCustomLMFormattedData*, int32_t>> links = {
        {&d, 0}, {shown(0, 1), 1}, {shown(1, 0), 1}, {&d, 2}};
    const auto id = [](TCustomLMFormattedData* doc, int32_t item) {
      return doc->GetItem(item)->GetJumpID() + doc->FFirstJumpNo;
    };
    const int32_t first = id(links[0].first, links[0].second);
    for (size_t i = 0; i < links.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(links[i].first->GetItem(links[i].second)->GetBoolValueEx(lmbpJump, doc.F.Style));
      EXPECT_EQ(id(links[i].first, links[i].second), first + static_cast<int32_t>(i));
      // The number leads to the link (what a click or Enter on it follows).
      TCustomLMFormattedData* found = nullptr;
      int32_t foundNo = -1;
      d.GetJumpPointLocation(first + static_cast<int32_t>(i), found, foundNo);
      EXPECT_EQ(found, links[i].first);
      EXPECT_EQ(foundNo, links[i].second);
    }
  }
}

// The editor shows the colour behind its cell, and paints through when nothing of the cell's,
// the table's or the paragraph's lies under it.
TEST(InplaceEditorLayout, TheEditorTakesTheColourBehindItsCell) {
  constexpr TColor Red = 0x0000FF, Blue = 0xFF0000, Green = 0x00FF00, Grey = 0x808080;
  struct TCase {
    const char* Name;
    TColor Cell, Table, Para;
    TColor Shown;
    bool Transparent;
  };
  const TCase cases[] = {
      {"the cell's", Red, Blue, Green, Red, false},
      {"the table's", clNone, Blue, Green, Blue, false},
      {"the paragraph's", clNone, clNone, Green, Green, false},
      {"the document's", clNone, clNone, clNone, Grey, true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TInplaceDoc doc;
    doc.F.Editor->SetColor(Grey);
    auto& paras = doc.F.Style->GetParaStyles();
    paras.Add()->GetBackground().SetColor(k.Para);
    doc.Table->ParaNo = paras.Count() - 1;
    doc.Table->SetColor(k.Table);
    doc.Table->GetCells(1, 1)->SetColor(k.Cell);
    doc.D().UndoList->Clear();
    doc.F.Format();
    doc.Click(1, 1);
    ASSERT_TRUE(doc.Edits(1, 1));
    EXPECT_EQ(doc.Editor()->GetColor(), k.Shown);
    EXPECT_EQ(doc.Editor()->IsTransparent(), k.Transparent);
  }
}

}  // namespace
}  // namespace lectara::edittest
