// A table entering a document: its cells' items are told, a cell a file left without items
// gets the empty item every cell holds, and a table made inside a cell of a table that is in
// no document yet waits to tell its cells' items until the outer table is placed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TableTestHelpers.h"

namespace lectara::tabletest {
namespace {

// A "C.Data" value whose block holds Inner as the cell's LMF.
std::string CellData(const std::string& Inner) {
  return Str("C.Data") + "\x0A" + LE32(static_cast<uint32_t>(Inner.size() + 4)) +
         LE32(static_cast<uint32_t>(Inner.size())) + Inner;
}

// Cells whose stored document holds no item (an empty block, a version line alone) read as
// cells with the one empty item of text style 0 and paragraph 0, where the caret can go; the
// document saves and reads back to the same bytes.
TEST(TableInsertion, ACellAFileLeftWithoutItemsGetsItsEmptyItem) {
  const struct {
    const char* Name;
    std::string Inner;
  } cases[] = {{"empty block", ""}, {"version line alone", "-8 1 3 1\r\n"}};
  for (const auto& c : cases) {
    const std::string body =
        Body(CProp(1, 2, Entry(1, 1, CellData(c.Inner)) + Entry(1, 1, CellData(c.Inner))));
    TMainDoc main;
    ASSERT_TRUE(ReadInto(main.Doc, Bytes(Before + Record(body)))) << c.Name;
    ASSERT_EQ(main.Doc.GetItemCount(), 2) << c.Name;
    auto* table = dynamic_cast<TLMTableItemInfo*>(main.Doc.GetItem(1));
    ASSERT_NE(table, nullptr) << c.Name;
    for (int32_t col = 0; col < 2; ++col) {
      TLMTableCellData* cell = table->GetCells(0, col);
      ASSERT_EQ(cell->GetItemCount(), 1) << c.Name << " " << col;
      EXPECT_EQ(cell->GetItemText(0), L"") << c.Name;
      EXPECT_EQ(cell->GetItem(0)->StyleNo, 0) << c.Name;
      EXPECT_EQ(cell->GetItem(0)->ParaNo, 0) << c.Name;
    }
    const std::string saved = SaveBytes(main.Doc);
    TMainDoc again;
    ASSERT_TRUE(ReadInto(again.Doc, Bytes(saved))) << c.Name;
    EXPECT_EQ(Show(SaveBytes(again.Doc)), Show(saved)) << c.Name;
  }
}

// What the root hears of the items of cells.
struct THeard {
  TLMItemAction Action;
  TCustomLMItemInfo* Item;
  TCustomLMData* Doc;
};

struct TListeningDoc : TMainDoc {
  TListeningDoc() {
    Doc.Settings().OnItemAction = [this](TLMItemAction a, TCustomLMItemInfo* item,
                                         TLMRawByteString&, TCustomLMData* doc) {
      Heard.push_back({a, item, doc});
    };
  }
  // The document outlives Heard (a base's member): it must not report its own end into it.
  ~TListeningDoc() { Doc.Settings().OnItemAction = nullptr; }
  int Count(TLMItemAction Action, const TCustomLMItemInfo* Item, const TCustomLMData* Doc) const {
    int n = 0;
    for (const THeard& h : Heard) n += h.Action == Action && h.Item == Item && h.Doc == Doc;
    return n;
  }
  std::vector<THeard> Heard;
};

// The table tells its cells' items that they enter the document, each in its own cell.
TEST(TableInsertion, TheCellsItemsAreToldTheyEnterTheDocument) {
  TListeningDoc main;
  auto* table = new TLMTableItemInfo(1, 2, &main.Doc);
  TLMTableCellData* cell = table->GetCells(0, 1);
  cell->Clear();
  cell->AddNL(L"text", 0, 0);
  main.Heard.clear();
  main.Doc.AddItem(L"", table);
  EXPECT_EQ(main.Count(lmiaInserting, cell->GetItem(0), cell), 1);
  EXPECT_EQ(main.Count(lmiaInserted, cell->GetItem(0), cell), 1);
  EXPECT_EQ(main.Count(lmiaInserting, table, &main.Doc), 1);
}

// A table made in a cell of a table that is in no document waits; once the outer table is
// placed, the inner one's cells' items are told, and it is no longer new.
TEST(TableInsertion, ATableInACellOfAnUnplacedTableWaitsForItsPlace) {
  TListeningDoc main;
  auto* outer = new TLMTableItemInfo(1, 1, &main.Doc);
  TLMTableCellData* holder = outer->GetCells(0, 0);
  auto* inner = new TLMTableItemInfo(1, 1, holder);
  TLMTableCellData* innerCell = inner->GetCells(0, 0);
  innerCell->Clear();
  innerCell->AddNL(L"deep", 0, 0);
  main.Heard.clear();
  holder->AddItem(L"", inner);
  EXPECT_TRUE(inner->FState.Contains(TLMTableState::lmtsJustCreated));
  EXPECT_EQ(main.Count(lmiaInserted, innerCell->GetItem(0), innerCell), 0);
  main.Doc.AddItem(L"", outer);
  EXPECT_FALSE(outer->FState.Contains(TLMTableState::lmtsJustCreated));
  EXPECT_FALSE(inner->FState.Contains(TLMTableState::lmtsJustCreated));
  EXPECT_EQ(main.Count(lmiaInserted, innerCell->GetItem(0), innerCell), 1);
}

}  // namespace
}  // namespace lectara::tabletest
