// The shortcuts of loading tables (cell entries of the common shape read straight from the
// bytes) load the same documents as the component reader: the same answer and the same saved
// bytes, for sound tables and for mutants of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TableTestHelpers.h"
#include "common/HostileInput.h"

namespace lectara::tabletest {
namespace {

class TPlainCellsSwitch {
 public:
  explicit TPlainCellsSwitch(bool on) : FSaved(TLMTableSW::ReadPlainCellsDirectly) {
    TLMTableSW::ReadPlainCellsDirectly = on;
  }
  ~TPlainCellsSwitch() { TLMTableSW::ReadPlainCellsDirectly = FSaved; }
  TPlainCellsSwitch(const TPlainCellsSwitch&) = delete;
  TPlainCellsSwitch& operator=(const TPlainCellsSwitch&) = delete;

 private:
  bool FSaved;
};

struct TLoaded {
  bool Ok = false;
  int32_t Items = 0;
  std::string Saved;
};

TLoaded Load(const test::TBytes& bytes, bool binary, bool shortcuts) {
  const TPlainCellsSwitch seam(shortcuts);
  TMainDoc main;
  if (binary) main.Doc.LMFOptions.Include(lmfoSaveBinary);
  TLoaded l;
  l.Ok = ReadInto(main.Doc, bytes);
  l.Items = main.Doc.GetItemCount();
  l.Saved = SaveBytes(main.Doc);
  return l;
}

void ExpectSameLoads(const test::TBytes& bytes, bool binary) {
  const TLoaded fast = Load(bytes, binary, true), general = Load(bytes, binary, false);
  EXPECT_EQ(fast.Ok, general.Ok);
  EXPECT_EQ(fast.Items, general.Items);
  EXPECT_EQ(fast.Saved, general.Saved);
}

// Tables of every shape the shortcut meets or declines: words, paragraphs, empty cells, merged
// cells, colours (a cell entry with more than its data), nested tables, row lists.
std::string Tables(bool binary) {
  TMainDoc main;
  if (binary) main.Doc.LMFOptions.Include(lmfoSaveBinary);
  main.Doc.AddNL(L"text", 0, 0);
  TLMTableItemInfo* words = AddTable(main.Doc, 4, 3);
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      TLMTableCellData* cell = words->GetCells(r, c);
      cell->Clear();
      cell->AddNL(L"w" + std::to_wstring(r * 3 + c), 0, 0);
    }
  words->GetRows().MergeCells(0, 0, 3, 1, true, false);
  TLMTableItemInfo* mixed = AddTable(main.Doc, 3, 3);
  mixed->SetColor(0x102030);
  mixed->GetCells(0, 0)->AddNL(L"first", 0, 0);
  mixed->GetCells(0, 0)->AddNL(L"second", 0, -1);
  mixed->GetCells(0, 0)->AddNL(L"third", 0, 0);
  mixed->GetCells(0, 1)->SetColor(0x445566);
  mixed->GetCells(0, 1)->AddNL(L"coloured", 0, 0);
  mixed->GetCells(1, 2)->SetBestWidth(-30);
  mixed->GetRows().GetRow(2)->FVAlign = lmcBottom;
  mixed->MergeCells(1, 0, 2, 2, true);
  TLMTableCellData* holder = mixed->GetCells(2, 2);
  auto* inner = new TLMTableItemInfo(2, 2, holder);
  holder->AddItem(L"", inner);
  inner->GetCells(0, 0)->AddNL(L"in", 0, 0);
  inner->GetCells(1, 1)->AddNL(L"nested", 0, 0);
  main.Doc.AddNL(L"after", 0, 0);
  return SaveBytes(main.Doc);
}

TEST(TableLoadPath, PlainCellEntriesLoadAsTheComponentReaderLoadsThem) {
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    const std::string bytes = Tables(binary);
    const int64_t before = TLMTableSW::PlainCellsReadDirectly;
    const TLoaded fast = Load(Bytes(bytes), binary, true);
    EXPECT_GT(TLMTableSW::PlainCellsReadDirectly, before) << "the shortcut was never taken";
    EXPECT_TRUE(fast.Ok);
    EXPECT_EQ(fast.Saved, bytes);
    ExpectSameLoads(Bytes(bytes), binary);
  }
}

TEST(TableLoadPath, MutantsLoadAsTheComponentReaderLoadsThem) {
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    const std::string bytes = Tables(binary);
    const test::TBytes valid(bytes.begin(), bytes.end());
    test::ForEachMutant(
        valid, binary ? 7002 : 7001, 300,
        [&](const std::string& how, const test::TBytes& mutant) {
          SCOPED_TRACE(how);
          ExpectSameLoads(mutant, binary);
        },
        0);
  }
}

}  // namespace
}  // namespace lectara::tabletest
