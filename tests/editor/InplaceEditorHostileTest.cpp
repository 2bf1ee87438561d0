// Cell editors under load: a long run of typing in one cell, Tab held across hundreds of cells
// with rows appended, and tables nested sixteen deep with an editor open at every level; each
// undone to the start's bytes, with nothing left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "InplaceDoc.h"
#include "common/HostileInput.h"
#include "document/CLMData.LMFReader.h"
#include "tables/LMTable.Undo.h"

namespace lectara::edittest {
namespace {

// LECTARA_KEY_FLOOD=1: 10,000 characters (about a minute under Wine, most of it the undo of
// each typed word); 1,000 run with the tests.
int32_t FloodLength() {
  const char* v = std::getenv("LECTARA_KEY_FLOOD");
  return v && *v && *v != '0' ? 10000 : 1000;
}

TEST(InplaceEditorHostile, TenThousandCharactersTypedInOneCell) {
  TInplaceDoc doc(2, 2);
  const std::string start = doc.F.Lmf();
  doc.Click(1, 0);
  ASSERT_TRUE(doc.Edits(1, 0));
  const int32_t height = doc.Table->GetCells(1, 0)->FHeight;
  HWND window = doc.Editor()->GetHandle();
  const int Count = FloodLength();
  // Words of eight letters, a paragraph of each hundred characters.
  for (int i = 0; i < Count; ++i) {
    const wchar_t ch = i % 100 == 99 ? L'\r' : i % 9 == 8 ? L' ' : L'a' + i % 26;
    ::SendMessageW(window, WM_CHAR, ch, 1);
  }
  test::PumpKeyMessages();
  ASSERT_TRUE(doc.Edits(1, 0));
  EXPECT_EQ(doc.CellText(1, 0).size(), static_cast<size_t>(Count - Count / 100 + 4));
  doc.Table->CloseInplaceEditor(true);
  doc.F.Format();
  // The cell grew with its text, and all of it is one step of the document.
  EXPECT_GT(doc.Table->GetCells(1, 0)->FHeight, 10 * height);
  ASSERT_EQ(doc.D().UndoList->Count(), 1);
  const std::string end = doc.F.Lmf();
  doc.UndoAll();
  EXPECT_EQ(doc.F.Lmf(), start);
  EXPECT_EQ(doc.Table->GetCells(1, 0)->GetItemCount(), 1);
  doc.UndoAll(true);
  EXPECT_EQ(doc.F.Lmf(), end);
}

TEST(InplaceEditorHostile, TabHeldAcrossHundredsOfCellsAppendsRows) {
  TInplaceDoc doc(1, 10);
  const std::string start = doc.F.Lmf();
  doc.Click(0, 0);
  ASSERT_TRUE(doc.Edits(0, 0));
  // Thirty rows appended, each Tab costing a cell editor closed and one opened on a growing
  // table; LECTARA_LONG_SWEEPS holds the key across a thousand cells.
  const int Cells = std::getenv("LECTARA_LONG_SWEEPS") ? 1000 : 300;
  // The key goes down Cells times (the keyboard's repeat) and up once, in whichever cell's
  // editor holds the focus then.
  for (int i = 0; i < Cells; ++i) {
    ASSERT_NE(doc.Editor(), nullptr) << i;
    tools::KeyDownOnly(doc.Editor()->GetHandle(), VK_TAB);
  }
  tools::KeyUpOnly(doc.Editor()->GetHandle(), VK_TAB);
  // Every Tab went one cell on; the last cell's Tab appended a row each time.
  EXPECT_EQ(doc.Table->GetRowCount(), Cells / 10 + 1);
  EXPECT_TRUE(doc.Edits(Cells / 10, 0));
  doc.Table->CloseInplaceEditor(true);
  doc.UndoAll();
  EXPECT_EQ(doc.Table->GetRowCount(), 1);
  EXPECT_EQ(doc.F.Lmf(), start);
}

// Tables nested Depth deep from the document's table: each table's cell (0, 0) holds the next.
std::vector<TLMTableItemInfo*> Nest(TInplaceDoc& Doc, int Depth) {
  std::vector<TLMTableItemInfo*> tables{Doc.Table};
  for (int d = 1; d < Depth; ++d) {
    TLMTableCellData* cell = tables.back()->GetCells(0, 0);
    auto* inner = new TLMTableItemInfo(1, 2, cell);
    TLMTableOptions options = inner->GetOptions();
    options.Include(lmtoEditing);
    inner->SetOptions(options);
    inner->GetCells(0, 1)->Clear();
    inner->GetCells(0, 1)->AddNL(L"level" + std::to_wstring(d), 0, 0);
    cell->AddItem(L"", inner);
    tables.push_back(inner);
  }
  Doc.F.Format();
  return tables;
}

TEST(InplaceEditorHostile, SixteenNestedEditorsCloseWithTheOutermost) {
  const int64_t live = test::LiveAllocations;
  {
    TInplaceDoc doc(1, 2, 900);
    const std::vector<TLMTableItemInfo*> tables = Nest(doc, 16);
    const std::string start = doc.F.Lmf();
    // Opening the innermost cell opens every cell around it, outermost first.
    tables.back()->EditCell(0, 1);
    test::PumpKeyMessages();
    for (size_t d = 0; d < tables.size(); ++d) {
      int32_t r = -1, c = -1;
      ASSERT_NE(tables[d]->GetEditedCell(r, c), nullptr) << "level " << d;
      EXPECT_EQ(c, d + 1 < tables.size() ? 0 : 1) << "level " << d;
    }
    int32_t r = -1, c = -1;
    auto* innermost = dynamic_cast<TLMTableInplaceEdit*>(tables.back()->GetEditedCell(r, c));
    ASSERT_NE(innermost, nullptr);
    for (wchar_t ch : std::wstring(L"deep"))
      ::SendMessageW(innermost->GetHandle(), WM_CHAR, ch, 1);
    test::PumpKeyMessages();
    // The outermost closed: every editor inside it goes, every cell has its items back.
    doc.Table->CloseInplaceEditor(true);
    for (size_t d = 0; d < tables.size(); ++d)
      EXPECT_EQ(tables[d]->GetEditedCell(r, c), nullptr) << "level " << d;
    EXPECT_EQ(doc.F.Editor->GetInplaceEditor(), nullptr);
    const std::string typed = doc.F.Lmf();
    EXPECT_NE(typed.find("deep"), std::string::npos);
    // One step of the document, nested record in record down to the typing.
    ASSERT_EQ(doc.D().UndoList->Count(), 1);
    doc.UndoAll();
    EXPECT_EQ(doc.F.Lmf(), start);
  }
  EXPECT_EQ(test::LiveAllocations, live);
}

// Levels tables, each in the cell of the one before, every cell saying "x".
TLMTableItemInfo* TableChain(TCustomLMData* Parent, int Levels) {
  auto* t = new TLMTableItemInfo(1, 1, Parent);
  TLMTableOptions options = t->GetOptions();
  options.Include(lmtoEditing);
  t->SetOptions(options);
  TLMTableCellData* cell = t->GetCells(0, 0);
  cell->Clear();
  cell->AddNL(L"x", 0, 0);
  if (Levels > 1) cell->AddItem(L"", TableChain(cell, Levels - 1));
  return t;
}

bool PasteLmfChain(TLumetraEdit& Editor, int Levels) {
  return PasteLmfOf(Editor, [&](TCustomLMData& Parent) { return TableChain(&Parent, Levels); });
}

// A table's cells are a level below its document, and a read takes documents LMFMaxNestedReads
// levels deep: an insertion into a cell that would nest deeper, of a table made by the program,
// pasted as LMF or as RTF, is refused with nothing changed; one level less is made, and the
// document saves to a file that loads back.
TEST(InplaceEditorHostile, EditingNestsTablesNoDeeperThanAReadTakesThem) {
  TInplaceDoc doc(1, 2, 900);
  // The innermost table's cells are one level short of the deepest.
  const std::vector<TLMTableItemInfo*> tables = Nest(doc, LMFMaxNestedReads - 1);
  const std::string start = doc.F.Lmf();
  tables.back()->EditCell(0, 1);
  test::PumpKeyMessages();
  int32_t r = -1, c = -1;
  auto* editor = dynamic_cast<TLMTableInplaceEdit*>(tables.back()->GetEditedCell(r, c));
  ASSERT_NE(editor, nullptr);
  TLMTableItemInfo* made = nullptr;
  const std::string twoLevels =
      "{\\rtf1 \\trowd\\cellx4000\\pard\\intbl outer\\par\\pard\\intbl\\itap2 in\\nestcell"
      "{\\*\\nesttableprops\\trowd\\cellx2000\\nestrow}{\\nonesttables\\par}"
      "\\pard\\intbl\\itap1\\cell\\row}";
  struct TRow {
    const char* Name;
    std::function<bool(TLumetraEdit&)> Insert;
    bool Made;
  };
  const TRow rows[] = {
      {"a table in a table, inserted",
       [](TLumetraEdit& e) { return e.InsertItem(L"", TableChain(&e.EditData(), 2)); }, false},
      {"LMF of a table in a table", [](TLumetraEdit& e) { return PasteLmfChain(e, 2); }, false},
      {"RTF of a nested table", [&](TLumetraEdit& e) { return PasteRtf(e, twoLevels); }, false},
      {"a table, inserted",
       [&](TLumetraEdit& e) { return e.InsertItem(L"", made = TableChain(&e.EditData(), 1)); },
       true},
      {"LMF of a table", [](TLumetraEdit& e) { return PasteLmfChain(e, 1); }, true},
      {"RTF of a table",
       [](TLumetraEdit& e) {
         return PasteRtf(e, "{\\rtf1 \\trowd\\cellx1000\\intbl x\\cell\\row}");
       },
       true},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string before = doc.F.Lmf();
    const int32_t steps = editor->EditData().UndoList->Count();
    EXPECT_EQ(row.Insert(*editor), row.Made);
    test::PumpKeyMessages();
    EXPECT_EQ(doc.F.Lmf() == before, !row.Made);
    EXPECT_EQ(editor->EditData().UndoList->Count(), steps + (row.Made ? 1 : 0));
  }
  // In a cell of the deepest level, even an empty table would nest too deep.
  ASSERT_NE(made, nullptr);
  made->EditCell(0, 0);
  test::PumpKeyMessages();
  auto* deepest = dynamic_cast<TLMTableInplaceEdit*>(made->GetEditedCell(r, c));
  ASSERT_NE(deepest, nullptr);
  const std::string before = doc.F.Lmf();
  EXPECT_FALSE(deepest->InsertItem(L"", new TLMTableItemInfo(1, 1, &deepest->EditData())));
  EXPECT_EQ(doc.F.Lmf(), before);
  EXPECT_TRUE(deepest->InsertText(L"y", false));
  doc.ExpectLoadsBack();
  doc.UndoAll();
  EXPECT_EQ(doc.F.Lmf(), start);
}

}  // namespace
}  // namespace lectara::edittest
