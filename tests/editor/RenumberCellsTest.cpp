// Numbers in table cells that an edit outside the table moves: a sequence counter in a cell
// after the edited text takes its new number, and the table is laid out again (the layout the
// one a full format makes); edits that move no number need no renumbering pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EditScript.h"
#include "document/LMSeqItem.h"
#include "editor/LMUndo.Records.h"
#include "tables/LMTable.h"

namespace lectara::edittest {
namespace {

// "Fig I" (a sequence in upper-case Roman numerals, whose width grows with the number), a
// plain paragraph, then a table whose cell (0, 0) holds the next counter of the same sequence
// ("II"), and a paragraph after it.
struct TSeqDoc {
  TSeqDoc() {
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
    F.Format();
    F.Editor->ClearUndo();
    Start = F.Lmf();
  }
  TLMEditLMData& D() { return F.Data(); }
  std::wstring CellNumber() {
    auto* seq = dynamic_cast<TLMSeqItemInfo*>(Table->GetCells(0, 0)->GetItem(1));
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
    t.F.ExpectPartialEqualsFull(c.Name);
    t.F.ExpectOneGroupUndoneAndRedone(t.Start, c.Name);
    EXPECT_EQ(t.CellNumber(), c.Number);
    t.D().Undo();
    EXPECT_EQ(t.CellNumber(), L"II");
    t.F.ExpectPartialEqualsFull(std::string("undone ") + c.Name);
  }
}

}  // namespace
}  // namespace lectara::edittest
