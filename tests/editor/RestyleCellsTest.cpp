// Restyling table cells: a style applied to selected cells, or to a range holding a table,
// reaches every cell the application lets change, as one undo step whose undo and redo give
// the same bytes back; a conversion rule that fails leaves every cell its items.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "InplaceDoc.h"
#include "TableLayoutDump.h"
#include "tables/LMTable.Undo.h"

namespace lectara::edittest {
namespace {

// The table's cells' first items' paragraph and text styles, row by row ("para/style ...").
std::string Styles(TInplaceDoc& Doc) {
  std::string s;
  for (int32_t r = 0; r < Doc.Table->GetRowCount(); ++r)
    for (int32_t c = 0; c < Doc.Table->GetColCount(); ++c) {
      const TCustomLMItemInfo* item = Doc.Table->GetCells(r, c)->GetItem(0);
      s += std::to_string(item->ParaNo) + "/" + std::to_string(item->StyleNo) + " ";
    }
  return s;
}

TEST(RestyleCells, EightOfNineSelectedCellsTakeAParagraphStyleAsOneUndoStep) {
  TInplaceDoc doc(3, 3);
  // The application refuses the middle cell.
  doc.Table->OnCellEditing = [](TLMTableItemInfo*, int32_t Row, int32_t Col, bool, bool& Allow) {
    if (Row == 1 && Col == 1) Allow = false;
  };
  const std::string start = doc.F.Lmf();
  doc.Table->Select(0, 0, 2, 2);
  doc.F.Editor->ApplyParaStyle(1);
  EXPECT_EQ(Styles(doc), "1/0 1/0 1/0 1/0 0/0 1/0 1/0 1/0 1/0 ");
  TLMUndoList& undo = *doc.F.Data().UndoList;
  ASSERT_EQ(undo.Count(), 1);
  auto* record = dynamic_cast<TLMUndoMultiCellsModify*>(undo.GetGroup(0)->GetInfo(0));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->RowList.size(), 8u);
  const std::string end = doc.F.Lmf();
  ASSERT_NE(end, start);
  doc.F.ExpectPartialEqualsFull("restyled");
  // Undo, redo and undo again: the same bytes each time, the opposite record the same class.
  doc.F.Data().Undo();
  EXPECT_EQ(doc.F.Lmf(), start);
  ASSERT_EQ(doc.F.Data().RedoList->Count(), 1);
  auto* opposite =
      dynamic_cast<TLMUndoMultiCellsModify*>(doc.F.Data().RedoList->GetGroup(0)->GetInfo(0));
  ASSERT_NE(opposite, nullptr);
  EXPECT_TRUE(opposite->IsRedo);
  EXPECT_EQ(opposite->RowList.size(), 8u);
  doc.F.ExpectPartialEqualsFull("undone");
  doc.F.Data().Redo();
  EXPECT_EQ(doc.F.Lmf(), end);
  doc.F.Data().Undo();
  EXPECT_EQ(doc.F.Lmf(), start);
  EXPECT_FALSE(doc.F.Failed);
}

// A paragraph or text style over a selection holding the whole table restyles every cell with
// the text around it, in the editor's one step; with style templates too, where laying text
// out adapts it to its paragraph's template unless an undo is running. The cells' own undo
// runs inside the outer one: the outer records undone after it must still see the
// adaptation off, or the paragraph styles around the table come back wrong.
TEST(RestyleCells, ARangeHoldingTheTableRestylesEveryCellAndUndoesToTheSameBytes) {
  const struct {
    bool Templates, Para;
    const char* Cells;
  } cases[] = {{false, true, "1/0 1/0 1/0 1/0 1/0 1/0 1/0 1/0 1/0 "},
               {false, false, "0/1 0/1 0/1 0/1 0/1 0/1 0/1 0/1 0/1 "},
               {true, true, nullptr},
               {true, false, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Templates ? "templates, " : "") + (c.Para ? "para" : "text"));
    TInplaceDoc doc(3, 3);
    if (c.Templates) {
      doc.F.UseTemplates();
      doc.F.Format();
    }
    const std::string start = doc.F.Lmf();
    const std::string before = Styles(doc);
    TLMEditLMData& d = doc.F.Data();
    d.SetSelectionBounds(0, d.GetOffsBeforeItem(0), 2, d.GetOffsAfterItem(2));
    if (c.Para)
      doc.F.Editor->ApplyParaStyle(1);
    else
      doc.F.Editor->ApplyTextStyle(1);
    if (c.Cells) {
      EXPECT_EQ(Styles(doc), c.Cells);
    } else {
      EXPECT_NE(Styles(doc), before);
    }
    EXPECT_EQ(c.Para ? d.GetItem(0)->ParaNo : d.GetItem(0)->StyleNo, 1);
    ASSERT_EQ(d.UndoList->Count(), 1);
    doc.F.ExpectPartialEqualsFull("restyled");
    const std::string end = doc.F.Lmf();
    for (int round = 0; round < 2; ++round) {
      d.Undo();
      EXPECT_EQ(doc.F.Lmf(), start) << "undo " << round;
      doc.F.ExpectPartialEqualsFull("undone");
      d.Redo();
      EXPECT_EQ(doc.F.Lmf(), end) << "redo " << round;
      doc.F.ExpectPartialEqualsFull("redone");
    }
    EXPECT_FALSE(doc.F.Failed);
  }
}

// A paragraph style the table's own paragraph has already: the document changes none of its
// items, and the table still lays its restyled cells out.
TEST(RestyleCells, TheTableLaysOutItsCellsWhenItsParagraphKeepsItsStyle) {
  TInplaceDoc doc(3, 3);
  doc.Table->Select(0, 0, 2, 2);
  doc.F.Editor->ApplyParaStyle(1);
  doc.F.Data().Deselect(nullptr, false);
  const int32_t spaced = doc.F.Data().DocumentHeight;
  doc.F.Data().SetCaretToItemPos(doc.TableNo, 1);
  doc.F.Editor->ApplyParaStyle(0);
  EXPECT_EQ(Styles(doc), "0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 ");
  EXPECT_LT(doc.F.Data().DocumentHeight, spaced);
  doc.F.ExpectPartialEqualsFull("restyled from the caret after the table");
  doc.F.Data().Undo();
  doc.F.ExpectPartialEqualsFull("undone");
  EXPECT_EQ(doc.F.Data().DocumentHeight, spaced);
  EXPECT_FALSE(doc.F.Failed);
}

// Cells of every shape a cell's selection meets: styles mixed in a paragraph, paragraphs,
// hidden text at either end, a line that wraps, an empty paragraph, 8-bit and UTF-16 text.
void FillCell(TCustomLMData& D, int32_t Kind) {
  switch (Kind) {
    case 0:
      D.AddNL(L"plain", 0, 0);
      break;
    case 1:
      D.AddNL(L"ab ", 0, 0);
      D.AddNL(L"cd", 1, -1);
      break;
    case 2:
      D.AddNL(L"one", 0, 0);
      D.AddNL(L"two", 1, 1);
      break;
    case 3:
      D.AddNL(L"hidden", 3, 0);
      D.AddNL(L"shown", 0, -1);
      break;
    case 4:
      D.AddNL(L"shown", 0, 0);
      D.AddNL(L"hidden", 3, -1);
      break;
    case 5:
      D.AddNL(L"a line of words long enough to wrap in its narrow cell", 0, 0);
      break;
    case 6:
      D.AddNL(L"", 0, 0);
      D.AddNL(L"after an empty one", 1, 0);
      break;
    case 7:
      D.AddNL(L"wide", 2, 0);
      D.AddNL(L" narrow", 0, -1);
      break;
    default:
      D.AddNL(L"x", 1, 0);
      D.AddNL(L"y", 0, -1);
      D.AddNL(L"z", 1, -1);
      break;
  }
}

// A document's items: text and text style, one paragraph's items joined by '+', its paragraph
// style after its first item (which the paragraph has: items moved into a cell take it).
std::string Items(TCustomLMData& D) {
  std::string s;
  for (int32_t i = 0; i < D.GetItemCount(); ++i) {
    const TCustomLMItemInfo* item = D.GetItem(i);
    const bool continues = i > 0 && item->GetSameAsPrev();
    s += (i == 0 ? "" : continues ? "+" : " | ") + WideToUtf8(D.GetItemTextW(i)) + "/" +
         std::to_string(item->StyleNo) + (continues ? "" : "/" + std::to_string(item->ParaNo));
  }
  return s;
}

// Cells are restyled in a document nobody sees and laid out with their table afterwards: each
// cell's items end as the same command leaves them in a laid-out editor, every cell laid out
// as a layout from nothing lays it out, and undo and redo give the same bytes, laid out so too.
TEST(RestyleCells, ASelectionOfCellsOfEveryShapeEndsAsInAnEditorAndLaysOutAsFromNothing) {
  const struct {
    const char* Name;
    std::function<void(TLumetraEdit&)> Command;
  } commands[] = {
      {"text style", [](TLumetraEdit& E) { E.ApplyTextStyle(1); }},
      {"paragraph style", [](TLumetraEdit& E) { E.ApplyParaStyle(1); }},
      {"conversion to UTF-16",
       [](TLumetraEdit& E) {
         E.OnStyleConversion = [](TObject*, int32_t StyleNo, int32_t, bool, int32_t& NewStyleNo) {
           NewStyleNo = StyleNo == 0 ? 2 : StyleNo;
         };
         E.ApplyStyleConversion(0);
       }},
  };
  const auto hiddenStyle = [](TEditFixture& F) {
    TFontInfos& text = F.Style->GetTextStyles();
    while (text.Count() < 4) text.Add();
    text.Items(3)->SetOptions(TLMTextOptions{lmteoHidden});
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.Name);
    TInplaceDoc doc(3, 3, 240);
    hiddenStyle(doc.F);
    for (int32_t k = 0; k < 9; ++k) {
      TLMTableCellData* cell = doc.Table->GetCells(k / 3, k % 3);
      cell->Clear();
      FillCell(*cell, k);
    }
    doc.Table->FState.Include(TLMTableState::lmtsModified);
    doc.F.Format();
    const std::string start = doc.F.Lmf();
    doc.Table->Select(0, 0, 2, 2);
    command.Command(*doc.F.Editor);
    ASSERT_EQ(doc.F.Data().UndoList->Count(), 1);
    for (int32_t k = 0; k < 9; ++k) {
      TEditFixture plain(240, 600);
      hiddenStyle(plain);
      FillCell(plain.Data(), k);
      plain.Format();
      plain.Data().SelectAll();
      command.Command(*plain.Editor);
      EXPECT_EQ(Items(*doc.Table->GetCells(k / 3, k % 3)), Items(plain.Data())) << "cell " << k;
    }
    const std::string end = doc.F.Lmf();
    ASSERT_NE(end, start);
    const auto expectFullLayout = [&](const std::string& Where) {
      const std::string kept = TableLayout(*doc.Table, "") + DocLayout(doc.F.Data(), "");
      doc.Table->ForgetMinWidths();
      doc.Table->FState.Include(TLMTableState::lmtsModified);
      doc.F.Format();
      EXPECT_EQ(kept, TableLayout(*doc.Table, "") + DocLayout(doc.F.Data(), "")) << Where;
    };
    expectFullLayout("restyled");
    for (int round = 0; round < 2; ++round) {
      doc.F.Data().Undo();
      EXPECT_EQ(doc.F.Lmf(), start) << "undo " << round;
      expectFullLayout("undone");
      doc.F.Data().Redo();
      EXPECT_EQ(doc.F.Lmf(), end) << "redo " << round;
      expectFullLayout("redone");
    }
    EXPECT_FALSE(doc.F.Failed);
  }
}

// Windows made on this thread while a hook counts them.
int WindowsMade = 0;
LRESULT CALLBACK CountWindows(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HCBT_CREATEWND) ++WindowsMade;
  return ::CallNextHookEx(nullptr, Code, WParam, LParam);
}

// Cells are restyled in an editor nobody sees: restyling them, the undo and the redo make no
// window (one for each, made and destroyed, costs about as much as restyling a thousand cells).
TEST(RestyleCells, RestylingCellsAndItsUndoAndRedoMakeNoWindow) {
  for (const bool para : {false, true}) {
    SCOPED_TRACE(para ? "para" : "text");
    TInplaceDoc doc(3, 3);
    const std::string start = doc.F.Lmf();
    WindowsMade = 0;
    HHOOK hook = ::SetWindowsHookExW(WH_CBT, CountWindows, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    doc.Table->Select(0, 0, 2, 2);
    if (para)
      doc.F.Editor->ApplyParaStyle(1);
    else
      doc.F.Editor->ApplyTextStyle(1);
    const std::string end = doc.F.Lmf();
    doc.F.Data().Undo();
    const std::string undone = doc.F.Lmf();
    doc.F.Data().Redo();
    ::UnhookWindowsHookEx(hook);
    EXPECT_EQ(WindowsMade, 0);
    EXPECT_NE(end, start);
    EXPECT_EQ(undone, start);
    EXPECT_EQ(doc.F.Lmf(), end);
    EXPECT_FALSE(doc.F.Failed);
  }
}

// The application's conversion rule raising in a cell: every cell keeps its items (they sat in
// the temporal editor while it ran), nothing escapes the editor half done, and the undo list
// holds just what changed: nothing after the first cell, one step taking back the four cells
// changed before the fifth.
TEST(RestyleCells, AConversionRuleRaisingInACellLeavesEveryCellItsItems) {
  for (const int failing : {1, 5}) {
    SCOPED_TRACE("failing in cell " + std::to_string(failing));
    TInplaceDoc doc(3, 3);
    const std::string start = doc.F.Lmf();
    const int32_t groups = doc.D().UndoList->Count();
    int calls = 0;
    doc.F.Editor->OnStyleConversion = [&](TObject*, int32_t StyleNo, int32_t, bool,
                                          int32_t& NewStyleNo) {
      if (++calls == failing) throw std::runtime_error("rule failed");
      NewStyleNo = StyleNo == 0 ? 1 : StyleNo;
    };
    doc.Table->Select(0, 0, 2, 2);
    try {
      doc.F.Editor->ApplyStyleConversion(0);
    } catch (const std::exception&) {
    }
    EXPECT_EQ(calls, failing);
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t c = 0; c < 3; ++c) {
        ASSERT_EQ(doc.Table->GetCells(r, c)->GetItemCount(), 1) << r << "," << c;
        EXPECT_EQ(doc.Table->GetCells(r, c)->GetItemTextW(0),
                  L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c));
      }
    doc.D().Change();
    const std::string failed = doc.F.Lmf();
    if (failing == 1) {
      EXPECT_EQ(failed, start);
      EXPECT_EQ(doc.D().UndoList->Count(), groups);
      continue;
    }
    EXPECT_NE(failed, start);
    ASSERT_EQ(doc.D().UndoList->Count(), groups + 1);
    doc.F.Data().Undo();
    EXPECT_EQ(doc.F.Lmf(), start);
    doc.F.Data().Redo();
    EXPECT_EQ(doc.F.Lmf(), failed);
    EXPECT_FALSE(doc.F.Failed);
  }
}

}  // namespace
}  // namespace lectara::edittest
