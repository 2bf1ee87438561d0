// Numbers in table cells that an edit outside the table moves: a sequence counter in a cell
// after the edited text takes its new number, and the table is laid out again (the layout the
// one a full format makes); edits that move no number need no renumbering pass.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "EditScript.h"
#include "common/KeyInput.h"
#include "document/LMMarkerItem.h"
#include "document/LMSeqItem.h"
#include "editor/LMUndo.Records.h"
#include "editor/LMTInplace.h"
#include "tables/LMTable.h"

namespace lectara::edittest {
namespace {

// A cell's layout as text: its draw items' places and sizes.
std::string CellLayout(TLMTableCellData& Cell) {
  std::ostringstream out;
  for (int32_t i = 0; i < Cell.DrawItems->Count(); ++i) {
    const TLMDrawLineInfo* di = Cell.DrawItems->Get(i);
    out << i << ": " << di->ItemNo << ' ' << di->Offs << ' ' << di->Length << ' ' << di->Left
        << ' ' << di->Top << ' ' << di->Width << ' ' << di->Height << '\n';
  }
  return out.str();
}

// "Fig I" (a sequence in upper-case Roman numerals, whose width grows with the number), a
// plain paragraph, then a table whose cell (0, 0) holds the next counter of the same sequence
// ("II"), and a paragraph after it (ending in the next counter, "III", when asked).
struct TSeqDoc {
  explicit TSeqDoc(bool CounterAfter = false) {
    TLMEditLMData& d = F.Data();
    d.AddNL(L"Fig ", 0, 0);
    d.AddItem(L"", new TLMSeqItemInfo(&d, L"Figure", lmseqUpperRoman, 0, 1, false));
    d.AddNL(L" text", 0, -1);
    d.AddNL(L"plain", 0, 0);
    Table = new TLMTableItemInfo(1, 2, &d);
    TLMTableCellData* cell = Table->GetCells(0, 0);
    cell->Clear();
    cell->AddNL(L"In a cell ", 0, 0);
    cell->AddItem(L"", new TLMSeqItemInfo(cell, L"figure", lmseqUpperRoman, 0, 1, false));
    cell->AddNL(L" words", 0, -1);
    Table->GetCells(0, 1)->Clear();
    Table->GetCells(0, 1)->AddNL(L"next cell", 0, 0);
    d.AddItem(L"", Table);
    d.AddNL(L"after", 0, 0);
    if (CounterAfter) {
      TLMTableOptions options = Table->GetOptions();
      options.Include(lmtoEditing);
      Table->SetOptions(options);
      d.AddItem(L"", new TLMSeqItemInfo(&d, L"Figure", lmseqUpperRoman, 0, 1, false));
    }
    F.Format();
    F.Editor->ClearUndo();
    Start = F.Lmf();
  }
  TLMEditLMData& D() { return F.Data(); }
  std::wstring CellNumber() {
    auto* seq = dynamic_cast<TLMSeqItemInfo*>(Table->GetCells(0, 0)->GetItem(1));
    return seq ? seq->GetText() : L"?";
  }
  std::wstring LastNumber() {
    auto* seq = dynamic_cast<TLMSeqItemInfo*>(D().GetItem(D().GetItemCount() - 1));
    return seq ? seq->GetText() : L"?";
  }
  // Whether the last undo group laid out paragraphs again for their new numbers.
  bool RenumberingRecorded() {
    if (D().UndoList->Count() == 0) return false;
    TLMUndoInfos* group = D().UndoList->Last();
    for (int32_t i = 0; i < group->Count(); ++i)
      if (dynamic_cast<TLMUndoReformateRange*>(group->GetInfo(i))) return true;
    return false;
  }

  TEditFixture F;
  TLMTableItemInfo* Table = nullptr;
  std::string Start;
};

TEST(RenumberCells, ASequenceInACellAfterTheEdit) {
  const struct {
    const char* Name;
    std::function<void(TSeqDoc&)> Edit;
    const wchar_t* Number;  // the cell's counter after the edit
    bool Renumbered;        // a pass laid out the numbered paragraphs again
  } cases[] = {
      {"the first counter deleted",
       [](TSeqDoc& t) {
         t.D().SetSelectionBounds(1, 0, 1, 1);
         t.F.Editor->DeleteSelection();
       },
       L"I", true},
      {"a counter inserted before",
       [](TSeqDoc& t) {
         t.D().SetCaretToItemPos(3, 1);
         t.F.Editor->InsertItem(
             L"", new TLMSeqItemInfo(&t.D(), L"FIGURE", lmseqUpperRoman, 0, 1, false));
       },
       L"III", true},
      {"a counter of another sequence inserted before",
       [](TSeqDoc& t) {
         t.D().SetCaretToItemPos(3, 1);
         t.F.Editor->InsertItem(L"",
                                new TLMSeqItemInfo(&t.D(), L"Table", lmseqUpperRoman, 0, 1, false));
       },
       L"II", false},
      {"text typed before",
       [](TSeqDoc& t) {
         t.D().SetCaretToItemPos(3, 1);
         t.F.Editor->InsertText(L"more ", false);
       },
       L"II", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TSeqDoc t;
    ASSERT_EQ(t.CellNumber(), L"II");
    c.Edit(t);
    EXPECT_EQ(t.CellNumber(), c.Number);
    EXPECT_EQ(t.RenumberingRecorded(), c.Renumbered);
    // The cell is laid out with its new number, as a full format lays it out.
    const std::string cell = CellLayout(*t.Table->GetCells(0, 0));
    t.F.ExpectPartialEqualsFull(c.Name);
    EXPECT_EQ(cell, CellLayout(*t.Table->GetCells(0, 0)));
    t.F.ExpectOneGroupUndoneAndRedone(t.Start, c.Name);
    EXPECT_EQ(t.CellNumber(), c.Number);
    t.D().Undo();
    EXPECT_EQ(t.CellNumber(), L"II");
    t.F.ExpectPartialEqualsFull(std::string("undone ") + c.Name);
  }
}

// A counter put into a cell's editor renumbers the counter after the table, which lies outside
// the cell's document: the whole document is laid out again, and one undo takes it back.
TEST(RenumberCells, ACounterAfterTheTableRenumberedFromACellsEditor) {
  TSeqDoc t(true);
  ASSERT_EQ(t.LastNumber(), L"III");
  t.Table->EditCell(0, 1);
  int32_t row = -1, col = -1;
  auto* cell = dynamic_cast<TCustomLumetraEdit*>(t.Table->GetEditedCell(row, col));
  ASSERT_NE(cell, nullptr);
  cell->EditData().SetCaretToItemPos(0, 1);
  cell->InsertItem(L"", new TLMSeqItemInfo(&cell->EditData(), L"figure", lmseqUpperRoman, 0, 1,
                                           false));
  EXPECT_EQ(t.LastNumber(), L"IV");
  EXPECT_EQ(t.CellNumber(), L"II");
  t.Table->CloseInplaceEditor(true);
  t.F.ExpectPartialEqualsFull("a counter in the cell");
  const std::string end = t.F.Lmf();
  // A cell's steps are taken back in its editor, reopened for them, one message at a time.
  const auto all = [&](bool Undo) {
    for (int i = 0; i < 10; ++i) {
      if ((Undo ? t.F.Editor->UndoAction() : t.F.Editor->RedoAction()) == lmutNone) break;
      if (Undo)
        t.F.Editor->Undo();
      else
        t.F.Editor->Redo();
      test::PumpKeyMessages();
    }
    t.Table->CloseInplaceEditor(true);
  };
  all(true);
  EXPECT_EQ(t.F.Lmf(), t.Start);
  EXPECT_EQ(t.LastNumber(), L"III");
  t.F.ExpectPartialEqualsFull("undone");
  all(false);
  EXPECT_EQ(t.F.Lmf(), end);
  EXPECT_EQ(t.LastNumber(), L"IV");
  t.F.ExpectPartialEqualsFull("redone");
}

// List paragraphs pasted before a table whose cell holds a later marker of the same list: the
// cell's marker takes its wider number ("10." after "9.") and the cell is laid out as a full
// format lays it out, after the paste, its undo and its redo. The paste goes into the text of
// list paragraph ParaNo of the eight before the table; ListParasAfter list paragraphs follow
// the table (when the paste is into the last before it, the first marker after the paste is
// one of those, and the cell's lies before it).
void PasteBeforeAListMarkerInACell(int32_t ParaNo, int32_t ListParasAfter) {
  SCOPED_TRACE(testing::Message() << "paragraph " << ParaNo << ", " << ListParasAfter
                                  << " list paragraphs after the table");
  TEditFixture f(300);
  TLMListLevel* level = f.Style->GetListStyles().Items(0)->GetLevels().Items(0);
  level->SetLeftIndent(0);
  level->SetFirstIndent(0);
  level->SetMarkerIndent(0);
  level->SetFormatString(L"%0:s.");
  level->GetFont()->SetSize(16);  // numbers wider than the gap after them
  TLMEditLMData& d = f.Data();
  for (int i = 0; i < 8; ++i) {
    d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
    d.AddNL(L"item text", 0, -1);
  }
  auto* table = new TLMTableItemInfo(1, 2, &d);
  TLMTableCellData* cell = table->GetCells(0, 0);
  cell->Clear();
  cell->AddItem(L"", new TLMMarkerItemInfo(cell, 0, 0, 0, false));
  cell->AddNL(L"in a cell with some words to wrap", 0, -1);
  table->GetCells(0, 1)->Clear();
  table->GetCells(0, 1)->AddNL(L"next cell", 0, 0);
  d.AddItem(L"", table);
  d.AddNL(L"after", 0, 0);
  for (int32_t i = 0; i < ListParasAfter; ++i) {
    d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
    d.AddNL(L"later", 0, -1);
  }
  f.Format();
  f.Editor->ClearUndo();
  const std::string start = f.Lmf();
  const auto cellMarker = [&] {
    auto* marker = dynamic_cast<TLMMarkerItemInfo*>(cell->GetItem(0));
    return marker ? marker->DisplayString : L"?";
  };
  ASSERT_EQ(cellMarker(), L"9.");
  // The cell's layout, and the document's, against a full format's.
  const auto expectAsFull = [&](const char* Where) {
    const std::string partial = CellLayout(*cell);
    f.ExpectPartialEqualsFull(Where);
    EXPECT_EQ(partial, CellLayout(*cell)) << Where;
  };
  // The text of the first list paragraph and the second one whole, pasted inside the fourth's
  // text: one marker comes in.
  d.SetSelectionBounds(1, d.GetOffsBeforeItem(1), 3, d.GetOffsAfterItem(3));
  TMemoryStream slice;
  ASSERT_TRUE(f.Editor->SaveLMFToStream(slice, true));
  d.Deselect(nullptr, true);
  d.SetCaretToItemPos(2 * ParaNo + 1, 4);
  slice.SetPosition(0);
  ASSERT_TRUE(f.Editor->InsertLMFFromStreamEd(slice));
  EXPECT_EQ(cellMarker(), L"10.");
  expectAsFull("pasted");
  const std::string end = f.Lmf();
  d.Undo();
  EXPECT_EQ(f.Lmf(), start);
  EXPECT_EQ(cellMarker(), L"9.");
  expectAsFull("undone");
  d.Redo();
  EXPECT_EQ(f.Lmf(), end);
  EXPECT_EQ(cellMarker(), L"10.");
  expectAsFull("redone");
}

TEST(RenumberCells, AListMarkerInACellAfterPastedListParagraphs) {
  PasteBeforeAListMarkerInACell(3, 0);
  PasteBeforeAListMarkerInACell(3, 2);
  PasteBeforeAListMarkerInACell(7, 2);
}

}  // namespace
}  // namespace lectara::edittest
