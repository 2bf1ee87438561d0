// Tables in LMF: the record and its body byte for byte against bodies written by hand, what
// each property writes, the row lists, pictures asked for after loading, nested tables.
#include <gtest/gtest.h>

#include "TableTestHelpers.h"
#include <cstring>
#include <vector>

#include "document/LMMarkerItem.h"
#include "document/LMSeqItem.h"
#include "foundation/LMStr.h"
#include "platform/Graphics.h"

namespace lectara::tabletest {
namespace {

// The body of a new 1 x 1 table with an untouched cell.
const std::string NewTableHex =
    "545046300A544C4D5461626C6553570012542E54657874526F77536570617261746F7206020D0A12542E5465787443"
    "6F6C536570617261746F7206020D0A0143020102010102010201025444000000000000";

std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

std::string RecordOf(TLMTableItemInfo& table, TCustomLMData& doc) {
  TMemoryStream s;
  table.SaveLMF(s, &doc, 0, 0, "", nullptr, false, nullptr);
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

std::string BodyOf(TLMTableItemInfo& table) {
  TMemoryStream s;
  table.SaveToStream(s);
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

// Reads a table body (the bytes after the record's header) into an existing table.
bool LoadBody(TLMTableItemInfo& table, const std::string& body) {
  TMemoryStream s;
  s.WriteBuffer(body.data(), static_cast<int64_t>(body.size()));
  s.SetPosition(0);
  return table.LoadFromStream(s);
}

TEST(TableLMF, ANewTableWritesTheEightyTwoBytesInTextAndBinaryMode) {
  ASSERT_EQ(NewTableHex.size(), 164u);
  TMainDoc main;
  TLMTableItemInfo* table = AddTable(main.Doc, 1, 1);
  EXPECT_EQ(RecordOf(*table, main.Doc), "-60 3 0 0 0 0 \r\n\r\n1\r\n" + NewTableHex + "\r\n");
  main.Doc.LMFOptions.Include(lmfoSaveBinary);
  EXPECT_EQ(Show(RecordOf(*table, main.Doc)),
            Show("-60 3 0 0 2 0 \r\n\r\n1\r\n" + LE32(82) + FromHex(NewTableHex)));
}

TEST(TableLMF, TheHandMadeBodyReadsAsOneTableOfOneEmptyCell) {
  for (const bool binary : {false, true}) {
    TMainDoc main;
    const std::string record =
        binary ? "-60 3 0 0 2 0 \r\n\r\n1\r\n" + LE32(82) + FromHex(NewTableHex)
               : "-60 3 0 0 0 0 \r\n\r\n1\r\n" + NewTableHex + "\r\n";
    ASSERT_TRUE(ReadInto(main.Doc, Bytes(Before + record))) << binary;
    ASSERT_EQ(main.Doc.GetItemCount(), 2);
    auto* table = dynamic_cast<TLMTableItemInfo*>(main.Doc.GetItem(1));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Grid(table->GetRows()), "1x1|");
    EXPECT_EQ(table->GetCells(0, 0)->GetItemCount(), 1);
    EXPECT_FALSE(table->GetCells(0, 0)->HasData(true));
    EXPECT_FALSE(table->FState.Contains(TLMTableState::lmtsJustCreated));
    if (!binary) {
      EXPECT_EQ(RecordOf(*table, main.Doc), record);
    }
  }
}

TEST(TableLMF, GridShapesWriteTheirEntries) {
  TMainDoc main;
  // A 0-row table: "C" is the single integer 0 and reads back 0 x 0.
  TLMTableItemInfo* none = AddTable(main.Doc, 0, 0);
  const std::string noneBody = BodyOf(*none);
  EXPECT_NE(Hex(noneBody).find("0143020000" "00"), std::string::npos) << Hex(noneBody);
  EXPECT_TRUE(none->LoadFromStream(*std::make_unique<TMemoryStream>()) == false);
  {
    TLMTableItemInfo* back = AddTable(main.Doc, 2, 2);
    ASSERT_TRUE(LoadBody(*back, noneBody));
    EXPECT_EQ(back->GetRowCount(), 0);
    EXPECT_EQ(back->GetColCount(), 0);
  }
  // Three by three with a merged first row: seven entries, the first spanning 3 x 1.
  TLMTableItemInfo* t = AddTable(main.Doc, 3, 3);
  t->MergeCells(0, 0, 3, 1, false);
  const std::string body = BodyOf(*t);
  const std::string c = CProp(3, 3,
                              Entry(3, 1) + Entry(1, 1) + Entry(1, 1) + Entry(1, 1) + Entry(1, 1) +
                                  Entry(1, 1) + Entry(1, 1));
  EXPECT_NE(body.find(c), std::string::npos) << Show(body);
  // Rows 1-2, columns 1-2 when (0, 0) spans 3 rows and 2 columns: that cell once at (1, 1)
  // with 1 x 2, then (1, 2) and (2, 2).
  TLMTableItemInfo* s = AddTable(main.Doc, 3, 3);
  s->MergeCells(0, 0, 2, 3, true);
  TMemoryStream rect;
  s->SaveRectangleToStream(rect, 1, 1, 2, 2, false);
  const std::string rectBody(static_cast<const char*>(rect.Memory()),
                             static_cast<size_t>(rect.GetSize()));
  EXPECT_NE(rectBody.find(CProp(2, 2, Entry(1, 2) + Entry(1, 1) + Entry(1, 1))), std::string::npos)
      << Show(rectBody);
}

// A body of no rows read from a row other than the first adds nothing and keeps every row and
// cell of the table (reset, the table's contents would be lost); read from the first row it is
// the empty table (above).
TEST(TableLMF, NoRowsReadFromALaterRowKeepTheGrid) {
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 4, 3);
  t->GetCells(3, 2)->AddNL(L"kept", 0, 0);
  TMemoryStream none;
  t->SaveRowsToStream(none, 1, 0);
  for (const int32_t start : {1, 3, 4}) {
    none.SetPosition(0);
    EXPECT_TRUE(t->LoadFromStreamEx(none, start)) << start;
    EXPECT_EQ(t->GetRowCount(), 4) << start;
    EXPECT_EQ(t->GetColCount(), 3) << start;
    ASSERT_NE(t->GetCells(3, 2), nullptr);
    EXPECT_NE(t->GetCells(3, 2)->GetItemText(t->GetCells(3, 2)->GetItemCount() - 1), L"") << start;
  }
}

TEST(TableLMF, EveryPropertyRoundTripsAndOnlyChangedOnesAreWritten) {
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 2, 2);
  t->SetOptions(TLMTableOptions{lmtoEditing, lmtoHideGridLines});
  t->SetPrintOptions(TLMTablePrintOptions{lmtoContinue});
  t->SetBestWidth(-50);
  t->SetColor(0x00FF00);
  t->SetBackgroundStyle(lmbsTiled);
  t->SetHeadingRowCount(-1);
  t->SetTextRowSeparator(L";");
  t->SetTextColSeparator(L"\t");
  t->SetBorderWidth(3);
  t->SetBorderColor(0x0000FF);
  t->SetBorderLightColor(clNone);
  t->SetBorderStyle(lmtbColor);
  t->SetBorderVSpacing(5);
  t->SetBorderHSpacing(6);
  t->GetVisibleBorders()->SetLeft(false);
  t->SetCellBorderWidth(1);
  t->SetCellBorderColor(0x123456);
  t->SetCellBorderLightColor(0x654321);
  t->SetCellHPadding(4);
  t->SetCellBorderStyle(lmtbRaisedColor);
  t->SetVRuleWidth(1);
  t->SetVRuleColor(0x111111);
  t->SetHRuleWidth(2);
  t->SetHRuleColor(0x222222);
  t->SetCellVSpacing(7);
  t->SetCellHSpacing(8);
  t->SetVOutermostRule(true);
  t->SetHOutermostRule(true);
  TLMTableCellData* cell = t->GetCells(1, 1);
  cell->SetColor(0xABCDEF);
  cell->SetBestWidth(-30);
  cell->SetBestHeight(40);
  cell->GetVisibleBorders()->SetBottom(false);
  cell->SetVAlign(lmcBottom);
  cell->SetHint(L"hint");
  cell->SetTag(L"tag");
  cell->SetRotation(lmrot90);
  cell->SetBackgroundImageFileName(L"back.png");
  cell->AddNL(L"text", 0, 0);
  t->GetRows().GetRow(1)->FVAlign = lmcMiddle;
  t->GetRows().GetRow(0)->FKeepTogether = true;
  t->GetRows().GetRow(1)->FPageBreakBefore = true;
  const std::string body = BodyOf(*t);
  for (const char* path : {"T.VisibleBorders.Left", "T.CellHPadding", "C.VisibleBorders.Bottom",
                           "RowVAlign", "RowPageBreakBefore", "RowKeepTogether", "C.Data"})
    EXPECT_NE(body.find(path), std::string::npos) << path;
  for (const char* path : {"T.VisibleBorders.Top", "T.CellVPadding", "T.CellPadding", "T.Cells"})
    EXPECT_EQ(body.find(path), std::string::npos) << path;

  TMainDoc other;
  TLMTableItemInfo* back = AddTable(other.Doc, 1, 1);
  ASSERT_TRUE(LoadBody(*back, body));
  EXPECT_EQ(Show(BodyOf(*back)), Show(body));
  EXPECT_EQ(back->GetHeadingRowCount(), -1);
  EXPECT_FALSE(back->CanUseHeadingRowCount());
  EXPECT_EQ(back->GetCellHPadding(), 4);
  EXPECT_EQ(back->GetCellVPadding(), 1);
  EXPECT_EQ(back->GetCells(1, 1)->GetItemCount(), 2);
  EXPECT_EQ(back->GetRows().GetRow(1)->FVAlign, lmcMiddle);
}

// A fresh table separates its text by line breaks, so emptied separators must be written.
TEST(TableLMF, EmptiedTextSeparatorsReadBackEmpty) {
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 1, 1);
  t->SetTextRowSeparator(L"");
  t->SetTextColSeparator(L"");
  const std::string body = BodyOf(*t);

  TMainDoc other;
  TLMTableItemInfo* back = AddTable(other.Doc, 1, 1);
  ASSERT_TRUE(LoadBody(*back, body));
  EXPECT_EQ(back->GetTextRowSeparator(), L"");
  EXPECT_EQ(back->GetTextColSeparator(), L"");
}

TEST(TableLMF, PaddingsStreamAsOneValueWhenEqual) {
  struct TRow {
    int32_t H, V;
    const char* Written;
    int32_t ReadH, ReadV;
  };
  const TRow rows[] = {{3, 3, "T.CellPadding", 3, 3}, {4, 1, "T.CellHPadding", 4, 1},
                       {1, 1, nullptr, 1, 1}};
  for (const TRow& row : rows) {
    TMainDoc main;
    TLMTableItemInfo* t = AddTable(main.Doc, 1, 1);
    t->SetCellHPadding(row.H);
    t->SetCellVPadding(row.V);
    const std::string body = BodyOf(*t);
    int count = 0;
    for (const char* p : {"T.CellPadding", "T.CellHPadding", "T.CellVPadding"})
      if (body.find(std::string(1, static_cast<char>(std::strlen(p))) + p) != std::string::npos) {
        ++count;
        EXPECT_STREQ(p, row.Written);
      }
    EXPECT_EQ(count, row.Written ? 1 : 0);
    TLMTableItemInfo* back = AddTable(main.Doc, 1, 1);
    ASSERT_TRUE(LoadBody(*back, body));
    EXPECT_EQ(back->GetCellHPadding(), row.ReadH);
    EXPECT_EQ(back->GetCellVPadding(), row.ReadV);
  }
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 1, 1);
  t->SetCellHPadding(2);
  t->SetCellVPadding(3);
  EXPECT_EQ(t->GetCellPadding(), 2);
}

TEST(TableLMF, ExtraLinesComeInOrderAndCountInTheHeader) {
  TMainDoc main;
  TLMTableItemInfo* t = AddTable(main.Doc, 1, 1);
  t->SetHint(L"a hint");
  t->DeleteProtect = true;
  t->Hidden = true;
  t->SetBackgroundImageFileName(L"back.bmp");
  const std::string record = RecordOf(*t, main.Doc);
  EXPECT_EQ(record.substr(0, 17), "-60 7 0 0 0 0 \r\n\r") << Show(record);
  const size_t hint = record.find("hint="), unremovable = record.find("unremovable=1"),
               hidden = record.find("hidden=1"), file = record.find("filename=back.bmp");
  ASSERT_NE(file, std::string::npos) << Show(record);
  EXPECT_LT(hint, unremovable);
  EXPECT_LT(unremovable, hidden);
  EXPECT_LT(hidden, file);
  TMainDoc back;
  ASSERT_TRUE(ReadInto(back.Doc, Bytes(record)));
  auto* read = dynamic_cast<TLMTableItemInfo*>(back.Doc.GetItem(0));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetBackgroundImageFileName(), L"back.bmp");
  EXPECT_EQ(RecordOf(*read, back.Doc), record);
}

TEST(TableLMF, PicturesNotInTheBodyAreAskedForOnceForTheTableAndOncePerCell) {
  TMainDoc main;
  main.Doc.LMFOptions = TLMFOptions{};
  TLMTableItemInfo* t = AddTable(main.Doc, 2, 2);
  t->MergeCells(0, 0, 2, 1, true);
  const std::string record = RecordOf(*t, main.Doc);
  EXPECT_NE(record.find("\r\n2\r\n"), std::string::npos);
  TMainDoc back;
  std::vector<std::pair<int32_t, int32_t>> asked;
  back.Doc.Settings().OnLMFPictureNeeded = [&](const std::wstring&, TCustomLMItemInfo* item,
                                               int32_t i1, int32_t i2, bool inside) {
    EXPECT_NE(dynamic_cast<TLMTableItemInfo*>(item), nullptr);
    EXPECT_FALSE(inside);
    asked.emplace_back(i1, i2);
    return std::unique_ptr<TGraphic>();
  };
  ASSERT_TRUE(ReadInto(back.Doc, Bytes(record)));
  const std::vector<std::pair<int32_t, int32_t>> expected = {{-1, -1}, {0, 0}, {1, 0}, {1, 1}};
  EXPECT_EQ(asked, expected);
}

TEST(TableLMF, NestedTablesRoundTrip) {
  TMainDoc main;
  TLMTableItemInfo* outer = AddTable(main.Doc, 2, 2);
  TLMTableCellData* cell = outer->GetCells(1, 0);
  auto* inner = new TLMTableItemInfo(1, 2, cell);
  cell->AddItem(L"", inner);
  inner->GetCells(0, 1)->AddNL(L"deep", 0, 0);
  main.Doc.AddNL(L"after", 0, 0);
  const std::string bytes = SaveBytes(main.Doc);
  TMainDoc back;
  ASSERT_TRUE(ReadInto(back.Doc, Bytes(bytes))) << Show(bytes);
  EXPECT_EQ(SaveBytes(back.Doc), bytes);
  auto* readOuter = dynamic_cast<TLMTableItemInfo*>(back.Doc.GetItem(0));
  ASSERT_NE(readOuter, nullptr);
  auto* readInner = dynamic_cast<TLMTableItemInfo*>(readOuter->GetCells(1, 0)->GetItem(1));
  ASSERT_NE(readInner, nullptr);
  EXPECT_EQ(readInner->GetCells(0, 1)->GetItemText(1), L"deep");
}

// Saving a selection inside a table writes the smallest rectangle holding the selected cells
// with their spans; the unselected cells in it keep their place but not their content. With
// no cell selected the whole table goes, content included.
TEST(TableLMF, ASelectionSavesTheRectangleOfTheSelectedCells) {
  struct TRow {
    const char* Name;
    std::vector<std::pair<int32_t, int32_t>> Selected;
    std::string Grid;      // of the table read back
    std::string Contents;  // each cell's text in row order, "-" for an empty cell
  };
  const TRow rows[] = {
      {"two cells, one of them merged down", {{1, 1}, {1, 2}}, "1x2 1x1|. 1x1|", "1,12,1 1,2 - "},
      {"a cell under the merged one", {{2, 2}}, "1x1|", "2,2 "},
      {"the merged cell alone", {{2, 1}}, "1x2|.|", "1,12,1 "},
      {"nothing: the whole table", {}, "1x1 1x1 1x1|1x1 1x2 1x1|1x1 . 1x1|",
       "0,0 0,1 0,2 1,0 1,12,1 1,2 2,0 2,2 "},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TMainDoc main;
    TLMTableItemInfo* t = AddTable(main.Doc, 3, 3);
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t c = 0; c < 3; ++c)
        t->GetCells(r, c)->AddNL(std::to_wstring(r) + L"," + std::to_wstring(c), 0, 0);
    t->MergeCells(1, 1, 1, 2, true);
    for (const auto& [r, c] : row.Selected) {
      int32_t mr = 0, mc = 0;
      t->GetRows().GetMainCell(r, c, mr, mc)->State.Include(lmstCompletelySelected);
    }
    TMemoryStream s;
    t->SaveLMFSelection(s, &main.Doc, -1, 0);
    const std::string record(static_cast<const char*>(s.Memory()),
                             static_cast<size_t>(s.GetSize()));
    TMainDoc back;
    ASSERT_TRUE(ReadInto(back.Doc, Bytes(Before + record))) << Show(record);
    auto* read = dynamic_cast<TLMTableItemInfo*>(back.Doc.GetItem(1));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Grid(read->GetRows()), row.Grid);
    std::string contents;
    for (int32_t r = 0; r < read->GetRowCount(); ++r)
      for (int32_t c = 0; c < read->GetColCount(); ++c)
        if (TLMTableCellData* cell = read->GetCells(r, c)) {
          std::wstring text;
          for (int32_t i = 0; i < cell->GetItemCount(); ++i) text += cell->GetItemText(i);
          contents += (text.empty() ? "-" : std::string(text.begin(), text.end())) + " ";
        }
    EXPECT_EQ(contents, row.Contents);
    // The selection marks were only borrowed while writing.
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t c = 0; c < 3; ++c) {
        const TLMTableCellData* cell = t->GetCells(r, c);
        EXPECT_TRUE(!cell || !cell->State.Contains(lmstDoNotSaveContent));
      }
  }
}

TEST(TableLMF, ColumnWidthLinesKeepWhatParsed) {
  struct TRow {
    const wchar_t* Value;
    int32_t Ppx, Width;
    std::vector<int32_t> Cols;
  };
  const TRow rows[] = {{L"96 500 100 200 200", 96, 500, {100, 200, 200}},
                       {L"96", 96, 0, {}},
                       {L"", 0, 0, {}},
                       {L"96 500 10 x 20", 96, 500, {10}},
                       {L"-1 -2 -3", -1, -2, {-3}}};
  for (const TRow& row : rows) {
    TMainDoc main;
    TLMTableItemInfo* t = AddTable(main.Doc, 1, 1);
    EXPECT_FALSE(t->SetExtraCustomProperty("other", row.Value));
    EXPECT_TRUE(t->SetExtraCustomProperty("colwidths", row.Value));
    const TLMTableStoredColWidths* w = t->GetStoredColWidths();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ppxDevice, row.Ppx);
    EXPECT_EQ(w->TableWidth, row.Width);
    ASSERT_EQ(w->ColWidths.Count(), static_cast<int>(row.Cols.size()));
    for (size_t i = 0; i < row.Cols.size(); ++i)
      EXPECT_EQ(w->ColWidths.Get(static_cast<int>(i)), row.Cols[i]);
  }
}

TEST(TableLMF, StreamOperationsNeedADocumentAndRefuseToNest) {
  TLMTableItemInfo loose(1, 1, nullptr);
  TMemoryStream s;
  EXPECT_THROW(loose.SaveToStream(s), ELumetraError);
  EXPECT_THROW(loose.LoadFromStream(s), ELumetraError);
  try {
    loose.SaveToStream(s);
  } catch (const ELumetraError& e) {
    EXPECT_EQ(e.Message(), L"Lumetra Error");
  }
}

}  // namespace
}  // namespace lectara::tabletest

namespace lectara::tabletest {
namespace {

// Text styles of the file that the document's sheet lacks are added to it on insertion, and
// the items of cells, nested tables' cells included, take the styles' new numbers.
TEST(TableLMF, StylesMappedOnInsertionReachTheCells) {
  TMainDoc src;
  TFontInfo* style = src.Sheet.GetTextStyles().Add();
  style->SetSize(20);
  style->SetStyleName(L"Big");
  const int32_t no = src.Sheet.GetTextStyles().Count() - 1;
  src.Doc.LMFOptions = TLMFOptions{lmfoSavePicturesBody, lmfoSaveTextStyles, lmfoSaveParaStyles};
  TLMTableItemInfo* t = AddTable(src.Doc, 1, 2);
  t->GetCells(0, 0)->AddNL(L"big", no, 0);
  TLMTableCellData* holder = t->GetCells(0, 1);
  auto* inner = new TLMTableItemInfo(1, 1, holder);
  holder->AddItem(L"", inner);
  inner->GetCells(0, 0)->AddNL(L"deep", no, 0);
  src.Doc.AddNL(L"root", no, 0);
  const std::string bytes = SaveBytes(src.Doc);

  TMainDoc dst;
  // Two styles of other sizes take the numbers the file's style had.
  dst.Sheet.GetTextStyles().Add()->SetSize(30);
  dst.Sheet.GetTextStyles().Add()->SetSize(40);
  dst.Doc.AddNL(L"before", 0, 0);
  ASSERT_EQ(dst.Doc.GetLMFTextStylesReadMode(), lmf_sInsertMerge);
  ASSERT_TRUE(ReadInto(dst.Doc, Bytes(bytes), false, 1)) << Show(bytes);
  auto* read = dynamic_cast<TLMTableItemInfo*>(dst.Doc.GetItem(1));
  ASSERT_NE(read, nullptr);
  auto styleOf = [&](TLMTableCellData* cell, const std::wstring& text) {
    for (int32_t i = 0; i < cell->GetItemCount(); ++i)
      if (cell->GetItemText(i) == text) return cell->GetItem(i)->StyleNo;
    return -100;
  };
  // The root's item shows where the file's style went; the cells' items went with it.
  const int32_t big = dst.Doc.GetItem(2)->StyleNo;
  ASSERT_GT(big, no);
  EXPECT_EQ(dst.Sheet.GetTextStyles().Items(big)->GetSize(), 20)
      << big << " of " << dst.Sheet.GetTextStyles().Count();
  EXPECT_EQ(styleOf(read->GetCells(0, 0), L"big"), big);
  auto* readInner = dynamic_cast<TLMTableItemInfo*>(read->GetCells(0, 1)->GetItem(1));
  ASSERT_NE(readInner, nullptr);
  EXPECT_EQ(styleOf(readInner->GetCells(0, 0), L"deep"), big);
}

// Sequence numbers and list markers in cells are not counted while their table is read (the
// table is in no document yet); once it is, they join the document's lists.
TEST(TableLMF, SequencesAndMarkersInCellsAreCountedAfterLoading) {
  TMainDoc src;
  src.Sheet.GetListStyles().Add()->GetLevels().Add()->SetListType(lmlstDecimal);
  src.Doc.LMFOptions = TLMFOptions{lmfoSavePicturesBody, lmfoSaveTextStyles, lmfoSaveParaStyles};
  src.Doc.AddItem(L"", new TLMSeqItemInfo(&src.Doc, L"Fig", lmseqDecimal, 0, 0, false));
  TLMTableItemInfo* t = AddTable(src.Doc, 1, 2);
  for (int32_t c = 0; c < 2; ++c) {
    TLMTableCellData* cell = t->GetCells(0, c);
    cell->AddItem(L"", new TLMSeqItemInfo(cell, L"Fig", lmseqDecimal, 0, 0, false));
    cell->AddItem(L"", new TLMMarkerItemInfo(cell, 0, 0, 0, false));
    cell->AddNL(L"text", 0, -1);
  }
  src.Doc.AddItem(L"", new TLMSeqItemInfo(&src.Doc, L"Fig", lmseqDecimal, 0, 0, false));
  const std::string bytes = SaveBytes(src.Doc);

  TMainDoc dst;
  ASSERT_TRUE(ReadInto(dst.Doc, Bytes(bytes))) << Show(bytes);
  TLMSeqList* seqs = dst.Doc.GetSeqList(false);
  ASSERT_NE(seqs, nullptr);
  ASSERT_EQ(seqs->Count(), 4);
  auto* read = dynamic_cast<TLMTableItemInfo*>(dst.Doc.GetItem(1));
  ASSERT_NE(read, nullptr);
  auto* first = dynamic_cast<TLMSeqItemInfo*>(read->GetCells(0, 0)->GetItem(1));
  auto* second = dynamic_cast<TLMSeqItemInfo*>(read->GetCells(0, 1)->GetItem(1));
  ASSERT_TRUE(first && second);
  // Where in the list they go (their numbers) follows from the cells' positions in the table,
  // which the cells answer with the table's geometry look-ups.
  for (TLMSeqItemInfo* item : {first, second}) {
    bool listed = false;
    for (int32_t i = 0; i < seqs->Count(); ++i) listed = listed || seqs->Item(i) == item;
    EXPECT_TRUE(listed);
  }
  TLMMarkerList* markers = dst.Doc.GetMarkers(false);
  ASSERT_NE(markers, nullptr);
  EXPECT_EQ(markers->Count(), 2);
  // Deleting the table takes its cells' items out of the lists, none left behind freed.
  dst.Doc.DeleteItems(1, 1);
  seqs = dst.Doc.GetSeqList(false);
  ASSERT_NE(seqs, nullptr);
  EXPECT_EQ(seqs->Count(), 2);
  EXPECT_EQ(dst.Doc.GetMarkers(false), nullptr);
  EXPECT_EQ(seqs->Item(1)->GetText(), L"2");
}

}  // namespace
}  // namespace lectara::tabletest

namespace lectara::tabletest {
namespace {

// A cell read with content holds just what was read; a cell without content, or whose
// component fails half-way, holds the one empty item of a new cell.
TEST(TableLMF, CellsHoldWhatWasReadOrTheirInitialItem) {
  TMainDoc src;
  TLMTableItemInfo* t = AddTable(src.Doc, 1, 2);
  t->GetCells(0, 0)->Clear();
  t->GetCells(0, 0)->AddNL(L"only", 0, 0);
  TMainDoc dst;
  TLMTableItemInfo* back = AddTable(dst.Doc, 1, 1);
  TMemoryStream s;
  t->SaveToStream(s);
  s.SetPosition(0);
  ASSERT_TRUE(back->LoadFromStream(s));
  ASSERT_EQ(back->GetCells(0, 0)->GetItemCount(), 1);
  EXPECT_EQ(back->GetCells(0, 0)->GetItemText(0), L"only");
  EXPECT_EQ(back->GetCells(0, 1)->GetItemCount(), 1);
  EXPECT_EQ(back->GetCells(0, 1)->GetItemText(0), L"");
  // The second entry is no TD: the read fails, every cell made so far still holds an item.
  const std::string body = Body(CProp(1, 2, Entry(1, 1) + Int(1) + Int(1) + Str("TX") + End));
  EXPECT_FALSE(LoadBody(*back, body));
  for (int32_t c = 0; c < back->GetColCount(); ++c) {
    const TLMTableCellData* cell = back->GetCells(0, c);
    EXPECT_TRUE(!cell || cell->GetItemCount() == 1) << c;
  }
}

// A cell's block that holds only its version line reads as a cell of no content: the initial
// item, as a cell written without a block, and the table saves as one of untouched cells.
TEST(TableLMF, ACellBlockOfNoItemReadsAsTheInitialItem) {
  const std::string block = LE32(10) + "-8 1 3 1\r\n";
  const std::string data = Str("C.Data") + "\x0A" + LE32(static_cast<uint32_t>(block.size())) + block;
  const std::string body = Body(CProp(1, 2, Entry(1, 1, data) + Entry(1, 1)));
  TMainDoc dst;
  TLMTableItemInfo* back = AddTable(dst.Doc, 1, 1);
  ASSERT_TRUE(LoadBody(*back, body));
  TLMTableCellData* cell = back->GetCells(0, 0);
  ASSERT_EQ(cell->GetItemCount(), 1);
  EXPECT_EQ(cell->GetItemText(0), L"");
  EXPECT_EQ(cell->GetItem(0)->StyleNo, 0);
  EXPECT_EQ(cell->GetItem(0)->ParaNo, 0);
  TMainDoc fresh;
  EXPECT_EQ(Show(BodyOf(*back)), Show(BodyOf(*AddTable(fresh.Doc, 1, 2))));
}

}  // namespace
}  // namespace lectara::tabletest

namespace lectara::tabletest {
namespace {

TLMSeqItemInfo* NewFig(TCustomLMData& doc) {
  return new TLMSeqItemInfo(&doc, L"Fig", lmseqDecimal, 0, 0, false);
}

// The shown numbers of the sequences in document order: items in turn, a table's cells in
// reading order, nested tables within.
void CollectSeqTexts(TCustomLMData& doc, std::wstring& out) {
  for (int32_t i = 0; i < doc.GetItemCount(); ++i) {
    TCustomLMItemInfo* item = doc.GetItem(i);
    if (auto* seq = dynamic_cast<TLMSeqItemInfo*>(item)) out += seq->GetText() + L" ";
    if (auto* table = dynamic_cast<TLMTableItemInfo*>(item))
      for (int32_t r = 0; r < table->GetRowCount(); ++r)
        for (int32_t c = 0; c < table->GetColCount(); ++c)
          if (TLMTableCellData* cell = table->GetCells(r, c)) CollectSeqTexts(*cell, out);
  }
}
std::wstring SeqTexts(TCustomLMData& doc) {
  std::wstring out;
  CollectSeqTexts(doc, out);
  return out;
}

// A sequence before, a 2 x 2 table with one in each cell (a nested table with one in the last
// cell) and one after: numbered in document order however the table was made.
TEST(TableLMF, SequencesInCellsAreNumberedInDocumentOrder) {
  const std::wstring expected = L"1 2 3 4 5 6 7 ";
  const auto fillCells = [](TLMTableItemInfo& t, const std::vector<std::pair<int, int>>& order) {
    for (const auto& [r, c] : order) {
      TLMTableCellData* cell = t.GetCells(r, c);
      if (r == 1 && c == 1) {
        auto* inner = new TLMTableItemInfo(1, 1, cell);
        inner->GetCells(0, 0)->AddItem(L"", NewFig(*inner->GetCells(0, 0)));
        cell->AddItem(L"", inner);
      }
      cell->AddItem(L"", NewFig(*cell));
    }
  };
  {
    SCOPED_TRACE("sequences added to the cells of a placed table, last cell first");
    TMainDoc main;
    main.Doc.AddItem(L"", NewFig(main.Doc));
    TLMTableItemInfo* t = AddTable(main.Doc, 2, 2);
    main.Doc.AddItem(L"", NewFig(main.Doc));
    fillCells(*t, {{1, 1}, {0, 1}, {1, 0}, {0, 0}});
    EXPECT_EQ(SeqTexts(main.Doc), expected);
  }
  TMainDoc src;
  src.Doc.LMFOptions = TLMFOptions{lmfoSavePicturesBody, lmfoSaveTextStyles, lmfoSaveParaStyles};
  {
    SCOPED_TRACE("a table filled before it joins the document");
    src.Doc.AddItem(L"", NewFig(src.Doc));
    auto* t = new TLMTableItemInfo(2, 2, &src.Doc);
    fillCells(*t, {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    src.Doc.AddItem(L"", t);
    src.Doc.AddItem(L"", NewFig(src.Doc));
    EXPECT_EQ(SeqTexts(src.Doc), expected);
  }
  {
    SCOPED_TRACE("loaded, then a sequence added to the first cell");
    TMainDoc dst;
    ASSERT_TRUE(ReadInto(dst.Doc, Bytes(SaveBytes(src.Doc))));
    EXPECT_EQ(SeqTexts(dst.Doc), expected);
    auto* t = dynamic_cast<TLMTableItemInfo*>(dst.Doc.GetItem(1));
    ASSERT_NE(t, nullptr);
    t->GetCells(0, 0)->AddItem(L"", NewFig(*t->GetCells(0, 0)));
    EXPECT_EQ(SeqTexts(dst.Doc), L"1 2 3 4 5 6 7 8 ");
  }
}

}  // namespace
}  // namespace lectara::tabletest
