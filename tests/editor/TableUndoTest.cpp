// A table in an editor's document records its changes: every kind of record is undone, redone
// and undone again to the same bytes, leaves its opposite (same class, the direction flipped),
// and with no undo kept nothing is recorded and what a change removes is freed at once.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EditScript.h"
#include "TableDoc.h"
#include "common/HostileInput.h"
#include "platform/StdCtrls.h"
#include "printing/LMNote.h"
#include "tables/LMTable.Undo.h"

namespace lectara::edittest {
namespace {

// The first record of class T in a group, nullptr when it holds none.
template <class T>
T* Find(TLMUndoInfos* Group) {
  for (int i = 0; Group && i < Group->Count(); ++i)
    if (auto* r = dynamic_cast<T*>(Group->GetInfo(i))) return r;
  return nullptr;
}

// What an undo of a record of class T asks of the layout through its opposite record:
// (AffectSize, AffectWidth). None for the property records, whose opposites the editing
// document makes with the flags of the change.
using TSizes = std::optional<std::pair<bool, bool>>;
template <class T>
constexpr TSizes OppositeSizes = std::pair{true, true};
template <>
constexpr TSizes OppositeSizes<TLMUndoModifyItemIntProperty> = std::nullopt;
template <>
constexpr TSizes OppositeSizes<TLMUndoModifyCellIntProperty> = std::nullopt;
template <>
constexpr TSizes OppositeSizes<TLMUndoModifyCellStrProperty> = std::nullopt;
template <>
constexpr TSizes OppositeSizes<TLMUndoModifyCellIntProperties> = std::nullopt;
template <>
constexpr TSizes OppositeSizes<TLMUndoModifyVisibleBorders> = std::pair{false, false};
template <>
constexpr TSizes OppositeSizes<TLMUndoModifyBackgroundImage> = std::pair{false, false};
template <>
constexpr TSizes OppositeSizes<TLMUndoRowVAlign> = std::pair{true, false};
template <>
constexpr TSizes OppositeSizes<TLMUndoRowPageBreakBefore> = std::pair{false, false};
template <>
constexpr TSizes OppositeSizes<TLMUndoRowKeepTogether> = std::pair{false, false};
template <>
constexpr TSizes OppositeSizes<TLMUndoCellSpitHorz> = std::pair{true, false};

// A record class a change must make, and its direction where it has one.
struct TKind {
  std::string Name;
  std::function<bool(TLMUndoInfos*, bool Flag)> In;  // a record of the class with that flag
  // Every record of the class in an opposite group carries the class's opposite flags.
  std::function<bool(TLMUndoInfos*)> OppositeSized;
};
template <class T>
TKind Kind(const char* Name) {
  return {Name,
          [](TLMUndoInfos* g, bool flag) {
            for (int i = 0; g && i < g->Count(); ++i)
              if (auto* r = dynamic_cast<T*>(g->GetInfo(i))) {
                if constexpr (requires { r->Flag; }) {
                  if (r->Flag == flag) return true;
                } else {
                  return true;
                }
              }
            return false;
          },
          [](TLMUndoInfos* g) {
            constexpr TSizes sizes = OppositeSizes<T>;
            for (int i = 0; sizes && g && i < g->Count(); ++i)
              if (auto* r = dynamic_cast<T*>(g->GetInfo(i));
                  r && (r->AffectSize != sizes->first || r->AffectWidth != sizes->second))
                return false;
            return true;
          }};
}

struct TChange {
  const char* Name;
  std::function<void(TTableDoc&)> Make;
  std::vector<TKind> Kinds;
};

std::vector<TChange> Changes() {
  return {
      {"insert rows copying a row",
       [](TTableDoc& t) { t.Table->InsertRows(1, 2, 0); },
       {Kind<TLMUndoInsertTableRows>("insert rows"),
        Kind<TLMUndoChangeEmptyCellStyles>("empty cell styles"),
        Kind<TLMUndoModifyCellIntProperties>("attributes"),
        Kind<TLMUndoModifyCellIntProperty>("best height"),
        Kind<TLMUndoModifyCellStrProperty>("hint"), Kind<TLMUndoModifyVisibleBorders>("borders"),
        Kind<TLMUndoModifyBackgroundImage>("picture"), Kind<TLMUndoRowVAlign>("row alignment"),
        Kind<TLMUndoRowKeepTogether>("keep together")}},
      {"insert rows through a merged cell",
       [](TTableDoc& t) {
         t.Table->MergeCells(0, 3, 1, 2, true);
         t.D().Change();
         t.D().UndoList->Clear();
         t.Table->InsertRows(1, 1, 1);
       },
       {Kind<TLMUndoFreeEmptyCell>("free empty cells"),
        Kind<TLMUndoSpreadOverEmptyCells>("spread over empty cells")}},
      {"insert columns copying a column",
       [](TTableDoc& t) { t.Table->InsertCols(2, 2, 0); },
       {Kind<TLMUndoInsertTableCell>("insert cell"), Kind<TLMUndoInsertEmptyCell>("empty slots"),
        Kind<TLMUndoSpan>("span"), Kind<TLMUndoModifyCellIntProperty>("best width")}},
      {"delete rows cutting a merged cell",
       [](TTableDoc& t) {
         t.Table->MergeCells(0, 3, 1, 3, true);
         t.D().Change();
         t.D().UndoList->Clear();
         t.Table->DeleteRows(0, 2, true);
       },
       {Kind<TLMUndoDeleteRows>("delete rows"), Kind<TLMUndoCellSpitHorz>("cut")}},
      {"delete columns cutting a merged cell",
       [](TTableDoc& t) { t.Table->DeleteCols(1, 1, true); },
       {Kind<TLMUndoDeleteCols>("delete cols"), Kind<TLMUndoCellSpitVert>("cut")}},
      {"merge",
       [](TTableDoc& t) { t.Table->MergeCells(0, 0, 3, 2, true); },
       {Kind<TLMUndoMerge>("merge")}},
      {"unmerge",
       [](TTableDoc& t) { t.Table->UnmergeCells(1, 1, 2, 1, true, true); },
       {Kind<TLMUndoUnmerge>("unmerge")}},
      {"clear cells",
       [](TTableDoc& t) {
         t.Table->InTableUndoGroup(lmutTableCell, [&] {
           t.Table->GetRows().CellsClear({0, 1, 2}, {0, 1, 3});
         });
       },
       {Kind<TLMUndoCellsClear>("clear")}},
      {"row page break",
       [](TTableDoc& t) { t.Table->SetRowPageBreakBeforeEx(-1, true, 2); },
       {Kind<TLMUndoRowPageBreakBefore>("page break")}},
      {"cell borders",
       [](TTableDoc& t) { t.Table->SetCellVisibleBordersEx(-1, true, false, true, false, 2, 3); },
       {Kind<TLMUndoModifyVisibleBorders>("borders")}},
      {"table picture",
       [](TTableDoc& t) {
         std::unique_ptr<TBitmap> picture(SmallPicture(6, 6));
         t.Table->SetBackgroundImage(picture.get());
       },
       {Kind<TLMUndoModifyBackgroundImage>("picture")}},
      {"table property",
       [](TTableDoc& t) { t.Table->SetBorderWidth(4); },
       {Kind<TLMUndoModifyItemIntProperty>("border width")}},
      {"column resized",
       [](TTableDoc& t) { t.Table->ResizeCol(0, 60, false); },
       {Kind<TLMUndoModifyCellIntProperty>("best width")}},
      {"row resized",
       [](TTableDoc& t) { t.Table->ResizeRow(2, 40); },
       {Kind<TLMUndoModifyCellIntProperty>("best height")}},
      {"split into three columns",
       [](TTableDoc& t) {
         t.Table->Select(0, 1, 1, 0);
         t.Table->SplitSelectedCellsVertically(3);
       },
       {Kind<TLMUndoInsertTableCell>("insert cell"), Kind<TLMUndoMerge>("merge back"),
        Kind<TLMUndoUnmerge>("unmerge")}},
      {"split into three rows",
       [](TTableDoc& t) {
         t.Table->Select(2, 0, 0, 1);
         t.Table->SplitSelectedCellsHorizontally(3);
       },
       {Kind<TLMUndoInsertTableRows>("insert rows"), Kind<TLMUndoMerge>("merge back")}},
      {"selected cells cleared",
       [](TTableDoc& t) {
         t.Table->Select(0, 0, 1, 2);
         t.Table->DeletePartiallySelected();
       },
       {Kind<TLMUndoCellsClear>("clear")}},
      {"covered columns deleted",
       [](TTableDoc& t) {
         t.Table->MergeCells(0, 1, 2, 1, true);
         t.Table->MergeCells(2, 1, 2, 1, true);
         t.D().Change();
         t.D().UndoList->Clear();
         t.Table->DeleteEmptyCols();
       },
       {Kind<TLMUndoDeleteCols>("delete cols"), Kind<TLMUndoSpan>("span")}},
      {"rows inserted below the selection",
       [](TTableDoc& t) {
         t.Table->Select(0, 0, 1, 0);
         t.Table->InsertRowsBelow(1);
       },
       {Kind<TLMUndoInsertTableRows>("insert rows"),
        Kind<TLMUndoChangeEmptyCellStyles>("styles of the new cells")}},
      {"cell setters",
       [](TTableDoc& t) {
         t.Table->InTableUndoGroup(lmutTableCell, [&] {
           t.Table->SetCellColor(0x00112233, 2, 0);
           t.Table->SetCellVAlign(lmcMiddle, 2, 0);
           t.Table->SetCellRotation(lmrot90, 2, 1);
           t.Table->SetCellBorderColor(0x00445566, 1, 3);
           t.Table->SetCellBorderLightColor(0x00778899, 1, 3);
           t.Table->SetCellBackgroundStyle(lmbsTiled, 0, 0);
           t.Table->SetCellTag(L"tag", 2, 3);
           t.Table->SetCellHint(L"other hint", 0, 0);
           t.Table->SetCellBackgroundImageFileName(L"back.png", 0, 3);
         });
       },
       {Kind<TLMUndoModifyCellIntProperty>("integers"),
        Kind<TLMUndoModifyCellStrProperty>("strings")}},
      {"row and table setters",
       [](TTableDoc& t) {
         t.Table->InTableUndoGroup(lmutTableRow, [&] {
           t.Table->SetRowVAlign(lmcMiddle, 1);
           t.Table->SetRowKeepTogether(true, 2);
           t.Table->SetRowPageBreakBefore(true, 2);
           t.Table->SetTableVisibleBorders(false, true, false, true);
         });
       },
       {Kind<TLMUndoRowVAlign>("valign"), Kind<TLMUndoRowKeepTogether>("keep together"),
        Kind<TLMUndoRowPageBreakBefore>("page break"),
        Kind<TLMUndoModifyVisibleBorders>("table borders")}},
  };
}

TEST(TableUndo, EveryRecordUndoesRedoesAndUndoesAgainToTheSameBytes) {
  for (const TChange& change : Changes()) {
    SCOPED_TRACE(change.Name);
    TTableDoc t;
    change.Make(t);
    t.D().Change();
    t.F.Format();
    // Preparations made their own groups, which the change's bytes start after.
    ASSERT_GE(t.D().UndoList->Count(), 1);
    TLMUndoInfos* group = t.D().UndoList->Last();
    for (const TKind& k : change.Kinds) EXPECT_TRUE(k.In(group, false)) << k.Name;
    const std::string end = t.F.Lmf();
    t.D().Undo();
    const std::string start = t.F.Lmf();
    EXPECT_NE(start, end);
    t.F.ExpectPartialEqualsFull(std::string("undo of ") + change.Name);
    TLMUndoInfos* opposite = t.D().RedoList->Last();
    for (const TKind& k : change.Kinds) {
      EXPECT_TRUE(k.In(opposite, true)) << "opposite " << k.Name;
      EXPECT_TRUE(k.OppositeSized(opposite)) << "sizes of the opposite " << k.Name;
    }
    t.D().Redo();
    EXPECT_EQ(t.F.Lmf(), end);
    for (const TKind& k : change.Kinds)
      EXPECT_TRUE(k.In(t.D().UndoList->Last(), false)) << "redone " << k.Name;
    t.D().Undo();
    EXPECT_EQ(t.F.Lmf(), start);
    t.D().Redo();
    EXPECT_EQ(t.F.Lmf(), end);
  }
}

TEST(TableUndo, APropertyIsUndoneAtItsStoredRowAndColumn) {
  TTableDoc t;
  const std::string start = t.F.Lmf();
  t.Table->ChangeCellIntProperty(-1, "Color", 0x123456, 2, 3, false, false);
  t.D().Change();
  auto* record = Find<TLMUndoModifyCellIntProperty>(t.D().UndoList->Last());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Row, 2);
  EXPECT_EQ(record->Col, 3);
  EXPECT_EQ(record->Value, clNone);
  // A row above comes and goes: the cell moves down and back up.
  t.Table->InsertRows(0, 1, -1);
  t.D().Change();
  EXPECT_EQ(t.Table->GetCells(3, 3)->GetCellColor(), 0x123456);
  t.Table->DeleteRows(0, 1, false);
  t.D().Change();
  t.D().Undo();
  t.D().Undo();
  t.D().Undo();
  EXPECT_EQ(t.Table->GetCells(2, 3)->GetCellColor(), clNone);
  EXPECT_EQ(t.F.Lmf(), start);
  // A property of a cell of an inserted row: the row's redo makes new cells, and the
  // property's records find the one at their place.
  t.Table->InsertRows(0, 1, -1);
  t.D().Change();
  t.Table->ChangeCellIntProperty(-1, "Color", 0x654321, 0, 3, false, false);
  t.D().Change();
  const std::string end = t.F.Lmf();
  t.D().Undo();
  t.D().Undo();
  EXPECT_EQ(t.F.Lmf(), start);
  t.D().Redo();
  t.D().Redo();
  EXPECT_EQ(t.Table->GetCells(0, 3)->GetCellColor(), 0x654321);
  EXPECT_EQ(t.F.Lmf(), end);
  t.D().Undo();
  EXPECT_EQ(t.Table->GetCells(0, 3)->GetCellColor(), clNone);
  // Setting the value it has records nothing but still marks the table changed.
  t.Table->FState.Exclude(TLMTableState::lmtsModified);
  const int32_t groups = t.D().UndoList->Count();
  t.Table->ChangeCellIntProperty(-1, "Color", clNone, 0, 3, false, false);
  t.D().Change();
  EXPECT_EQ(t.D().UndoList->Count(), groups);
  EXPECT_TRUE(t.Table->FState.Contains(TLMTableState::lmtsModified));
}

// The texts of a cell's items, "|" between them.
std::wstring Texts(TLMTableCellData* Cell) {
  std::wstring s;
  for (int32_t i = 0; i < Cell->GetItemCount(); ++i) s += (i ? L"|" : L"") + Cell->GetItemText(i);
  return s;
}

TEST(TableUndo, AMergeOfThreeNonEmptyCellsGivesEachCellItsOwnItems) {
  TTableDoc t;
  TLMTableRows& g = t.Table->GetRows();
  g.GetCell(0, 2)->AddNL(L"second item", 0, 0);
  g.GetCell(0, 2)->AddNL(L"third item", 0, 0);
  g.GetCell(0, 0)->SetBestWidth(40);
  g.GetCell(0, 1)->SetBestWidth(50);
  t.F.Format();
  const std::string start = t.F.Lmf();
  const std::vector<TLMTableCellData*> cells{g.GetCell(0, 0), g.GetCell(0, 1), g.GetCell(0, 2)};
  const std::vector<std::wstring> texts{Texts(cells[0]), Texts(cells[1]), Texts(cells[2])};
  t.Table->MergeCells(0, 0, 3, 1, true);
  t.D().Change();
  EXPECT_EQ(g.GetCell(0, 0)->GetColSpan(), 3);
  EXPECT_EQ(g.GetCell(0, 0)->GetItemCount(), 5);
  EXPECT_EQ(g.GetCell(0, 0)->GetBestWidth(), 90);
  t.D().Undo();
  for (int32_t c = 0; c < 3; ++c) {
    EXPECT_EQ(g.GetCell(0, c), cells[c]);
    EXPECT_EQ(Texts(g.GetCell(0, c)), texts[c]);
    EXPECT_EQ(g.GetCell(0, c)->GetColSpan(), 1);
  }
  EXPECT_EQ(g.GetCell(0, 0)->GetBestWidth(), 40);
  EXPECT_EQ(t.F.Lmf(), start);
}

TEST(TableUndo, TwoDeletedRowsComeBackAsTheSameObjectsInOrder) {
  TTableDoc t;
  TLMTableRows& g = t.Table->GetRows();
  const std::vector<TLMTableRow*> rows{g.GetRow(1), g.GetRow(2)};
  const std::vector<TLMTableCellData*> cells{g.GetCell(1, 0), g.GetCell(1, 1), g.GetCell(2, 3)};
  const std::string start = t.F.Lmf();
  t.Table->DeleteRows(1, 2, false);
  t.D().Change();
  EXPECT_EQ(t.Table->GetRowCount(), 1);
  auto* record = Find<TLMUndoDeleteRows>(t.D().UndoList->Last());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Rows, rows);
  EXPECT_EQ(cells[0]->ContainerUndoItem, record);
  t.D().Undo();
  EXPECT_EQ(g.GetRow(1), rows[0]);
  EXPECT_EQ(g.GetRow(2), rows[1]);
  EXPECT_EQ(g.GetCell(1, 0), cells[0]);
  EXPECT_EQ(g.GetCell(1, 1), cells[1]);
  EXPECT_EQ(g.GetCell(2, 3), cells[2]);
  EXPECT_EQ(cells[0]->ContainerUndoItem, nullptr);
  EXPECT_EQ(cells[0]->GetTable(), t.Table);
  EXPECT_EQ(t.F.Lmf(), start);
}

// A table deleted takes its cells' contents out of the document with it: a footnote in a cell
// leaves the notes' numbering (those after it close up) and a button in a cell leaves the
// editor's window; undo brings both back with the table, redo takes them away again.
TEST(TableUndo, ADeletedTableTakesTheNotesAndControlsOfItsCellsAlong) {
  struct TCase {
    const char* Name;
    // How the table goes: the range deleted, in items and offsets.
    int32_t StartNo, StartOffs, EndNo, EndOffs;
  };
  // Items: "a " 0, note 1, table 2, "b " 3, note 4, "c" 5.
  const TCase cases[] = {
      {"the table alone", 2, 0, 2, 1},
      {"a range around it", 0, 1, 3, 1},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TEditFixture f;
    TLMEditLMData& d = f.Data();
    d.AddNL(L"a ", 0, 0);
    d.AddItem(L"", new TLMFootnoteItemInfo(&d));
    auto* table = new TLMTableItemInfo(1, 2, &d);
    TLMTableCellData* noted = table->GetCells(0, 0);
    noted->Clear();
    noted->AddNL(L"x", 0, 0);
    auto* inCell = new TLMFootnoteItemInfo(noted);
    noted->AddItem(L"", inCell);
    TLMTableCellData* holder = table->GetCells(0, 1);
    holder->Clear();
    auto* button = new TButton();
    button->SetBounds(0, 0, 40, 20);
    holder->AddControlEx("button", button, 0, lmvaBaseline);
    d.AddItem(L"", table);
    d.AddNL(L"b ", 0, 0);
    d.AddItem(L"", new TLMFootnoteItemInfo(&d));
    d.AddNL(L"c", 0, -1);
    f.Format();
    f.Editor->ClearUndo();
    const std::string start = f.Lmf();
    const auto numbers = [&] {
      std::wstring all;
      for (int32_t i = 0; i < d.GetItemCount(); ++i)
        if (auto* note = dynamic_cast<TLMFootnoteItemInfo*>(d.GetItem(i))) all += note->GetText();
      return all;
    };
    ASSERT_EQ(numbers(), L"13");
    ASSERT_EQ(inCell->GetText(), L"2");
    ASSERT_EQ(button->GetParent(), f.Editor.get());
    d.SetSelectionBounds(k.StartNo, k.StartOffs, k.EndNo, k.EndOffs);
    f.Editor->DeleteSelection();
    ASSERT_EQ(d.UndoList->Count(), 1);
    const std::string end = f.Lmf();
    EXPECT_EQ(numbers(), k.StartNo < 1 ? L"1" : L"12");
    EXPECT_EQ(button->GetParent(), nullptr);
    d.Undo();
    EXPECT_EQ(numbers(), L"13");
    EXPECT_EQ(inCell->GetText(), L"2");
    EXPECT_EQ(button->GetParent(), f.Editor.get());
    EXPECT_EQ(noted->GetTable(), table);
    EXPECT_EQ(f.Lmf(), start);
    f.ExpectPartialEqualsFull("undo");
    d.Redo();
    EXPECT_EQ(numbers(), k.StartNo < 1 ? L"1" : L"12");
    EXPECT_EQ(button->GetParent(), nullptr);
    EXPECT_EQ(f.Lmf(), end);
    d.Undo();
    EXPECT_EQ(f.Lmf(), start);
  }
}

// With no undo kept, a change records nothing and what it removes is freed at once: the live
// allocations end far lower than after the same change with undo, whose record keeps it all.
TEST(TableUndo, WithUndoLimitZeroNothingIsRecordedAndRemovedPartsAreFreedAtOnce) {
  struct TRow {
    const char* Name;
    std::function<void(TTableDoc&)> Make;
  };
  const TRow rows[] = {
      {"delete rows", [](TTableDoc& t) { t.Table->DeleteRows(1, 2, false); }},
      {"delete columns", [](TTableDoc& t) { t.Table->DeleteCols(0, 3, false); }},
      {"merge", [](TTableDoc& t) { t.Table->MergeCells(0, 0, 4, 3, true); }},
      {"clear cells",
       [](TTableDoc& t) {
         t.Table->InTableUndoGroup(lmutTableCell, [&] {
           t.Table->GetRows().CellsClear({0, 1, 2, 2}, {1, 0, 2, 3});
         });
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    int64_t grown[2] = {0, 0};
    for (const int32_t limit : {-1, 0}) {
      TTableDoc t;
      t.F.Editor->SetUndoLimit(limit);
      EXPECT_EQ(t.Table->GetUndoItemNo(), limit == 0 ? -1 : t.TableNo);
      const int64_t before = test::LiveAllocations;
      row.Make(t);
      grown[limit == 0] = test::LiveAllocations - before;
      t.D().Change();
      EXPECT_EQ(t.D().UndoList->Count(), limit == 0 ? 0 : 1);
    }
    // Every removed cell held a document with an item: dozens of blocks in all.
    EXPECT_LT(grown[1], grown[0] - 20);
  }
}

// A record undone on a document where its number holds no table.
TEST(TableUndo, ARecordOnAnItemThatIsNoTableFailsWithTheInvalidCastError) {
  TTableDoc t;
  t.Table->SetRowPageBreakBeforeEx(-1, true, 1);
  t.D().Change();
  auto* record = Find<TLMUndoRowPageBreakBefore>(t.D().UndoList->Last());
  ASSERT_NE(record, nullptr);
  record->ItemNo = 0;
  EXPECT_THROW(record->Undo(&t.D()), EInvalidCast);
}

}  // namespace
}  // namespace lectara::edittest
