// The table item and its cells: defaults, heading rows, units, the background object, the
// formatting stream, cell answers (alignment, content, attributes, colours) and start-up.
#include <gtest/gtest.h>

#include <algorithm>

#include "TableTestHelpers.h"
#include "document/LMDocumentStartup.h"
#include "platform/Graphics.h"
#include "printing/LMPrintingStartup.h"
#include "tables/LMTable.Undo.h"
#include "tables/LMTablesStartup.h"

namespace lectara::tabletest {
namespace {

// AddTable gives a table already placed in the document, so its state holds lmtsInserted and no
// longer lmtsJustCreated. The second table is only constructed, which shows the state before
// placing.
TEST(TableItem, Defaults) {
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 1, 1);
  EXPECT_EQ(t->StyleNo, -60);
  // 31 is the five lowest option bits set, and 3 below is the two lowest.
  EXPECT_EQ(t->GetOptions().Bits(), 31u);
  EXPECT_EQ(t->GetPrintOptions().Bits(), 3u);
  EXPECT_EQ(t->GetColor(), clWindow);
  EXPECT_EQ(t->GetBorderColor(), clWindowText);
  EXPECT_EQ(t->GetCellBorderLightColor(), clBtnHighlight);
  EXPECT_EQ(t->GetBorderStyle(), lmtbRaised);
  EXPECT_EQ(t->GetCellBorderStyle(), lmtbLowered);
  EXPECT_EQ(t->GetCellVSpacing(), 2);
  EXPECT_EQ(t->GetCellPadding(), 1);
  EXPECT_EQ(t->GetTextRowSeparator(), L"\r\n");
  EXPECT_TRUE(t->GetVisibleBorders()->IsAllEqual(true));
  // Rows and columns count from 0, so -1 stands for no cell.
  EXPECT_EQ(t->FocusedCellRow, -1);
  EXPECT_EQ(t->ChosenCellCol, -1);
  EXPECT_EQ(t->GetBackgroundStyle(), lmbsColor);
  EXPECT_TRUE(t->GetBoolValue(lmbpFullWidth));
  EXPECT_TRUE(t->FState.Contains(TLMTableState::lmtsInserted));
  EXPECT_FALSE(t->FState.Contains(TLMTableState::lmtsJustCreated));
  // This table is never added to the document, so it stays the test's own. Declared after main, it
  // is destroyed before the document it points to.
  TLMTableItemInfo fresh(0, 0, &main.Doc);
  EXPECT_TRUE(fresh.FState.Contains(TLMTableState::lmtsJustCreated));
  EXPECT_EQ(fresh.GetRowCount(), 0);
  EXPECT_EQ(fresh.GetColCount(), 0);
  EXPECT_FALSE(fresh.CanUseHeadingRowCount());
  const TLMTableCellData* cell = t->GetCells(0, 0);
  EXPECT_EQ(cell->GetCellColor(), clNone);
  EXPECT_EQ(cell->GetVAlign(), lmcVDefault);
  EXPECT_EQ(cell->GetRowSpan(), 1);
  // A new cell is not empty of items: it holds one item from the start, and tests that count items
  // call Clear first.
  EXPECT_EQ(cell->GetItemCount(), 1);
  EXPECT_EQ(t->GetCells(0, 0)->GetTable(), t);
}

// The setter stores the number as given, even 5 for a table of 3 rows or -1. Whether the heading
// can be used is worked out separately from the grid, so a later merge can change the answer while
// the stored number stays.
TEST(TableItem, HeadingRows) {
  struct TRow {
    int32_t Heading;
    bool Merge;
    bool Expected;
  };
  // With the merge, a cell covers rows 1 and 2. Two heading rows (0 and 1) would end in the middle
  // of it, so they can't be used; one heading row ends above it and can. Without the merge, 5 is
  // usable though the table has 3 rows, while -1 and 0 are not.
  const TRow rows[] = {{5, false, true}, {2, true, false}, {-1, false, false}, {0, false, false},
                       {1, true, true}};
  for (const TRow& row : rows) {
    TMainDoc main;
    TLMTableItemInfo* t = AddTable(main.Doc, 3, 2);
    t->SetHeadingRowCount(row.Heading);
    // A cell of row 1 spanning 2 rows.
    if (row.Merge) t->MergeCells(1, 0, 1, 2, true);
    EXPECT_EQ(t->CanUseHeadingRowCount(), row.Expected) << row.Heading;
    EXPECT_EQ(t->GetHeadingRowCount(), row.Heading);
  }
}

// A negative best width is a percentage (-50 is 50%) and must come through a change of units
// untouched; a positive one is a length and is converted.
TEST(TableItem, UnitsConvertLengthsButNotPercentages) {
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 1, 1);
  t->SetBestWidth(-50);
  t->SetCellHSpacing(2);
  t->GetCells(0, 0)->SetBestWidth(-30);
  // The sheet's units are what the lengths are converted from, so they must be set before the
  // call.
  main.Sheet.Units = lmstuPixels;
  t->ConvertToDifferentUnits(lmstuTwips, &main.Sheet, true);
  EXPECT_EQ(t->GetBestWidth(), -50);
  EXPECT_EQ(t->GetCells(0, 0)->GetBestWidth(), -30);
  EXPECT_TRUE(t->FState.Contains(TLMTableState::lmtsInserted));
  TLMTableItemInfo* u = AddTable(main.Doc, 1, 1);
  u->SetBestWidth(100);
  u->ConvertToDifferentUnits(lmstuTwips, &main.Sheet, true);
  // The expected width comes from the sheet's own conversion, so the test fixes no pixel-to-twip
  // ratio.
  EXPECT_EQ(u->GetBestWidth(), main.Sheet.GetAsDifferentUnits(100, lmstuTwips));
}

// The table keeps its own image object, not the caller's pointer. Removing the image leaves the
// style at lmbsTiled; the style changes only when it is set.
TEST(TableItem, BackgroundObjectIsMadeAndFreed) {
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 1, 1);
  TBitmap bmp;
  bmp.SetSize(2, 2);
  t->SetBackgroundImage(&bmp);
  ASSERT_NE(t->GetBackgroundImage(), nullptr);
  EXPECT_NE(t->GetBackgroundImage(), &bmp);
  t->SetBackgroundStyle(lmbsTiled);
  t->SetBackgroundImage(nullptr);
  EXPECT_EQ(t->GetBackgroundStyle(), lmbsTiled);
  t->SetBackgroundStyle(lmbsColor);
  EXPECT_EQ(t->GetBackgroundStyle(), lmbsColor);
  EXPECT_EQ(t->GetBackgroundImage(), nullptr);
}

// Loading is all or nothing: a stream that ends early or was saved from a grid of another shape
// throws, and the table keeps the formatting it had.
TEST(TableItem, FormattingStreamRoundTripsAndRefusesMisshapenStreams) {
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 2, 2);
  // The merge leaves the first row with one cell spanning two columns, so the stream is also tried
  // on a grid with a covered position.
  t->MergeCells(0, 0, 2, 1, true);
  TLMTableItemFormattingInfo& fmt = t->GetFmt();
  // Each list gets its own range of values (10, 20, 30, 40 and up), so lists read back in the
  // wrong order would show: RowStarts at 1 must be 41.
  for (int i = 0; i < 2; ++i) {
    fmt.ColWidths.Add(10 + i);
    fmt.ColStarts.Add(20 + i);
    fmt.RowHeights.Add(30 + i);
    fmt.RowStarts.Add(40 + i);
  }
  fmt.FWidth = 77;
  fmt.FHeight = 88;
  t->GetCells(1, 1)->FLeft = 5;
  TMemoryStream s;
  t->SaveFormattingToStream(s);
  const std::string saved(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
  // The saved stream opens with four bytes of 0xFF that LoadFormattingFromStream does not read
  // itself, so every load here starts at position 4.
  ASSERT_EQ(saved.substr(0, 4), LE32(0xFFFFFFFF));
  TMainDoc other;
  TLMTableItemInfo* u = AddTable(other.Doc, 2, 2);
  u->MergeCells(0, 0, 2, 1, true);
  s.SetPosition(4);
  u->LoadFormattingFromStream(s);
  EXPECT_EQ(u->GetFmt().FWidth, 77);
  EXPECT_EQ(u->GetFmt().RowStarts.Get(1), 41);
  EXPECT_EQ(u->GetCells(1, 1)->FLeft, 5);
  // Short and misshapen: nothing changes.
  for (const size_t cut : {size_t{10}, saved.size() - 3}) {
    // The cut at 10 leaves 6 bytes after the opening four, so reading fails early. The cut 3 bytes
    // before the end fails only when nearly everything has been read, and even then no width or
    // column may have been stored.
    TMainDoc third;
    TLMTableItemInfo* v = AddTable(third.Doc, 2, 2);
    v->MergeCells(0, 0, 2, 1, true);
    TMemoryStream part;
    part.WriteBuffer(saved.data() + 4, static_cast<int64_t>(cut - 4));
    part.SetPosition(0);
    EXPECT_ANY_THROW(v->LoadFormattingFromStream(part));
    EXPECT_EQ(v->GetFmt().FWidth, 0);
    EXPECT_EQ(v->GetFmt().ColWidths.Count(), 0);
  }
  TMainDoc fourth;
  // The stream is whole this time, but it describes 2 rows and this table has 3.
  TLMTableItemInfo* w = AddTable(fourth.Doc, 3, 2);
  s.SetPosition(4);
  EXPECT_ANY_THROW(w->LoadFormattingFromStream(s));
  EXPECT_EQ(w->GetFmt().FWidth, 0);
}

TEST(TableCell, VerticalAlignment) {
  struct TRow {
    TLMCellVAlign Cell, Row, Expected;
  };
  // The cell's own alignment wins; lmcVDefault passes the question to the row, and a row at
  // lmcVDefault gives lmcMiddle.
  const TRow rows[] = {{lmcVDefault, lmcBottom, lmcBottom},
                       {lmcVDefault, lmcVDefault, lmcMiddle},
                       {lmcTop, lmcBottom, lmcTop},
                       {lmcMiddle, lmcTop, lmcMiddle}};
  for (const TRow& row : rows) {
    TMainDoc main;
    TLMTableItemInfo* t = AddTable(main.Doc, 1, 1);
    t->GetRows().GetRow(0)->FVAlign = row.Row;
    t->GetCells(0, 0)->SetVAlign(row.Cell);
    EXPECT_EQ(t->GetCells(0, 0)->GetRealVAlign(), row.Expected);
  }
}

// With true, HasData also counts a paragraph number other than the default as content; with false,
// an empty item in paragraph 3 is still no data.
TEST(TableCell, ContentTestAndAttributes) {
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 1, 3);
  TLMTableCellData* a = t->GetCells(0, 0);
  EXPECT_FALSE(a->HasData(true));
  EXPECT_FALSE(a->HasData(false));
  TLMTableCellData* b = t->GetCells(0, 1);
  b->GetItem(0)->ParaNo = 3;
  EXPECT_TRUE(b->HasData(true));
  EXPECT_FALSE(b->HasData(false));
  TLMTableCellData* c = t->GetCells(0, 2);
  c->AddNL(L"x", 0, 0);
  EXPECT_TRUE(c->HasData(false));

  struct TRow {
    int32_t Width, Div, Expected;
  };
  // The width is divided by the third argument whether it is a length or a percentage: 300 / 2
  // gives 150, and -50 / 2 gives -25, that is 25%.
  for (const TRow& row : {TRow{300, 2, 150}, TRow{-50, 2, -25}, TRow{7, 1, 7}}) {
    a->SetBestWidth(row.Width);
    a->SetColor(0x123456);
    a->SetHint(L"h");
    a->GetVisibleBorders()->SetTop(false);
    b->AssignAttributesFrom(a, true, row.Div, 1);
    EXPECT_EQ(b->GetBestWidth(), row.Expected);
    EXPECT_EQ(b->GetCellColor(), 0x123456);
    EXPECT_EQ(b->GetHint(), L"h");
    EXPECT_FALSE(b->GetVisibleBorders()->GetTop());
  }
}

TEST(TableCell, ColourChain) {
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 1, 1);
  TLMTableCellData* cell = t->GetCells(0, 0);
  cell->SetColor(0x010203);
  EXPECT_EQ(cell->GetColor(), 0x010203);
  // clNone in the cell passes the question on to the table, whose default is clWindow.
  cell->SetColor(clNone);
  EXPECT_EQ(cell->GetColor(), clWindow);
  t->SetColor(clNone);
  // The paragraph's background and the document's colour count only in a formatted document.
  EXPECT_EQ(cell->GetColor(), clNone);
  // A cell of no table repaints nothing and answers its own colour.
  TLMTableCellData loose(nullptr);
  loose.SetColor(0x00FF00);
  EXPECT_EQ(loose.GetColor(), 0x00FF00);
}

// Deleting rows with a record moves them into it instead of freeing them. Their cells live on but
// belong to no table, so their table, markers and parent are null, and code that can meet such a
// cell must allow for that.
TEST(TableCell, HeldByARecord) {
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 2, 1);
  TLMUndoDeleteRows held;
  t->GetRows().DoDeleteRows(1, 1, &held);
  ASSERT_EQ(held.Rows.size(), 1u);
  TLMTableCellData* cell = held.Rows[0]->GetCell(0);
  EXPECT_EQ(cell->GetTable(), nullptr);
  EXPECT_EQ(cell->GetMarkers(false), nullptr);
  EXPECT_EQ(cell->GetParentData(), nullptr);
}

// A form feed in text given to a document starts a new page before the next line; in a cell it
// only ends the line, whichever reader the text comes through.
TEST(TableCell, FormFeedsInItsTextEndLinesWithoutPageBreaks) {
  using TAdd = void (*)(TCustomLMData&);
  // A plain function pointer is enough because the lambdas capture nothing. It takes the base
  // class, so the same route can fill the document and a cell.
  struct TRoute {
    const char* Name;
    TAdd Add;
  };
  const TRoute routes[] = {
      {"UTF-16 text", [](TCustomLMData& d) { d.AddTextNLW(L"a\fb", 0, 0, 0, false); }},
      {"8-bit text",
       [](TCustomLMData& d) {
         EXPECT_TRUE(d.AddTextNLEx("a\fb", 0, 0, 0, false, false, 0, TLMTag()));
       }},
      {"UTF-16 stream",
       [](TCustomLMData& d) {
         TMemoryStream s;
         // The text is three UTF-16 units, low byte first, without a byte order mark. The length
         // is given because the zero bytes would end a C string after the first letter.
         s.Write("a\0\f\0b\0", 6);
         s.SetPosition(0);
         EXPECT_TRUE(d.LoadTextFromStreamW(s, 0, 0, false));
       }},
  };
  for (const TRoute& route : routes) {
    SCOPED_TRACE(route.Name);
    TMainDoc main;
    route.Add(main.Doc);
    ASSERT_EQ(main.Doc.GetItemCount(), 2);
    EXPECT_TRUE(main.Doc.GetItem(1)->GetPageBreakBefore());

    TLMTableItemInfo* t = AddTable(main.Doc, 1, 1);
    TLMTableCellData* cell = t->GetCells(0, 0);
    // Without Clear the cell's initial empty item would be counted along with the two lines.
    cell->Clear();
    route.Add(*cell);
    ASSERT_EQ(cell->GetItemCount(), 2);
    EXPECT_FALSE(cell->GetItem(1)->GetPageBreakBefore());
  }
}

// The order is checked twice: by the names in the list of start-up steps, and by the style numbers
// in the registry those steps fill.
TEST(TableStartup, TheTableKindComesBetweenSidenotesAndNotes) {
  std::vector<std::string> names;
  for (const TLMStartupStep& s : TablesStartupSteps()) names.push_back(s.Name);
  const auto side = std::find(names.begin(), names.end(), LMStepSidenoteItemClasses);
  ASSERT_NE(side, names.end());
  ASSERT_LT(side + 2, names.end());
  EXPECT_EQ(*(side + 1), LMStepTableItemClass);
  EXPECT_EQ(*(side + 2), LMStepNoteItemClasses);
  std::unique_ptr<TCustomLMItemInfo> item = CreateItemByStyleNo(-60, nullptr);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetItemClass(), TLMTableItemInfo::ItemClass());
  // Registered in the overview's order: -206, -207, -60, -204, -203, -205.
  std::vector<int32_t> order;
  for (int i = 0; i < ItemClassRegistryCount(); ++i) {
    const int32_t no = ItemClassRegistryEntry(i)->StyleNo;
    // Other kinds in the registry are passed over, so only the relative order of these six counts.
    if (no == -60 || (no <= -203 && no >= -207)) order.push_back(no);
  }
  EXPECT_EQ(order, (std::vector<int32_t>{-206, -207, -60, -204, -203, -205}));
}

}  // namespace
}  // namespace lectara::tabletest
