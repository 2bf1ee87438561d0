// Hostile table records: counts, spans, row lists, nesting, pictures, root classes, read types
// and cut records each end in the reader's False (or the sound reading), keep the items read
// before, never beep, and neither crash, hang, leak nor allocate beyond what the bytes describe.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "TableTestHelpers.h"
#include "common/HostileInput.h"
#include "document/CLMData.LMFReader.h"

namespace lectara::tabletest {
namespace {

struct TNothingEscapes {};

const std::string Seps = Str("T.TextRowSeparator") + "\x06\x02\r\n" + Str("T.TextColSeparator") +
                         "\x06\x02\r\n";

TLMTableItemInfo* ReadTable(TMainDoc& main, const std::string& record, bool& ok) {
  ok = ReadInto(main.Doc, Bytes(Before + record));
  return main.Doc.GetItemCount() > 1 ? dynamic_cast<TLMTableItemInfo*>(main.Doc.GetItem(1)) : nullptr;
}

TEST(TableHostile, DamagedRecordsFailAndKeepWhatCameBefore) {
  struct TRow {
    const char* Name;
    std::string Record;
  };
  const std::string ten = std::string(10, '\0');
  const TRow rows[] = {
      {"rows -1", Record(Body(Str("C") + Int(-1) + Int(1) + "\x01" + Entry(1, 1) + End))},
      {"2^31-1 x 2^31-1 with ten bytes", Record(Body(Str("C") + Int(0x7FFFFFFF) +
                                                     Int(0x7FFFFFFF) + "\x01" + ten))},
      {"columns -3", Record(Body(CProp(2, -3, Entry(1, 1))))},
      {"2^20 + 1 slots", Record(Body(CProp(1025, 1025, Entry(1, 1))))},
      {"entries too few", Record(Body(CProp(2, 2, Entry(1, 1) + Entry(1, 1) + Entry(1, 1))))},
      {"entries too many", Record(Body(CProp(1, 2, Entry(1, 1) + Entry(1, 1) + Entry(1, 1))))},
      {"overlapping spans",
       Record(Body(CProp(2, 2, Entry(1, 1) + Entry(1, 2) + Entry(2, 1))))},
      {"span 0 x 3", Record(Body(CProp(3, 1, Entry(0, 3) + Entry(1, 1) + Entry(1, 1))))},
      {"row list one row short",
       Record(Body(CProp(2, 1, Entry(1, 1) + Entry(1, 1)) + Str("RowVAlign") + "\x01" + Int(1) +
                   End))},
      {"row list one row long",
       Record(Body(CProp(1, 1, Entry(1, 1)) + Str("RowKeepTogether") + "\x01\x09\x09" + End))},
      {"picture length past the end",
       Record(Body(Seps + Str("T.BackgroundImg") + "\x0A" + LE32(12) + LE32(7) + "TBitmap" +
                   LE32(1000) + "\x01" + CProp(1, 1, Entry(1, 1))))},
      {"cell is a TButton", Record(Body(Str("C") + Int(1) + Int(1) + "\x01" + Int(1) + Int(1) +
                                        Str("TButton") + End + End + End + End))},
      {"root TButton", Record(Body(CProp(1, 1, Entry(1, 1)), "TButton"))},
      {"read type 7", "-60 3 0 0 7 0 \r\n\r\n1\r\n" + Hex(Body(CProp(1, 1, Entry(1, 1)))) + "\r\n"},
      {"two lines", "-60 2 0 0 0 0 \r\n1\r\n" + Hex(Body(CProp(1, 1, Entry(1, 1)))) + "\r\n"},
      {"odd hex", "-60 3 0 0 0 0 \r\n\r\n1\r\n" + Hex(Body(CProp(1, 1, Entry(1, 1)))).substr(1) +
                      "\r\n"},
      {"bad hex digit", "-60 3 0 0 0 0 \r\n\r\n1\r\nZZ" + Hex(Body(CProp(1, 1, Entry(1, 1)))) +
                            "\r\n"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TMainDoc main;
    {
      test::TAllocationCapScope cap(size_t{1} << 20);
      EXPECT_FALSE(ReadInto(main.Doc, Bytes(Before + row.Record))) << Show(row.Record);
      EXPECT_EQ(test::LargestRefusedAllocation, 0u);
    }
    ASSERT_GE(main.Doc.GetItemCount(), 1);
    EXPECT_EQ(main.Doc.GetItemText(0), L"before");
  }
}

TEST(TableHostile, SoundReadingsOfOddValues) {
  {
    // One entry of a 1 x 1 grid spanning 1000 x 1000: one cell.
    TMainDoc main;
    bool ok = false;
    TLMTableItemInfo* t = ReadTable(main, Record(Body(CProp(1, 1, Entry(1000, 1000)))), ok);
    ASSERT_TRUE(ok);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Grid(t->GetRows()), "1x1|");
  }
  {
    // Spans past a 2 x 2 grid are clamped.
    TMainDoc main;
    bool ok = false;
    TLMTableItemInfo* t = ReadTable(main, Record(Body(CProp(2, 2, Entry(5, 1) + Entry(1, 9) + Entry(1, 1)))), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Grid(t->GetRows()), "2x1 .|1x1 1x1|");
    EXPECT_EQ(CheckInvariants(t->GetRows()), "");
  }
  {
    // An alignment outside the four is the top.
    TMainDoc main;
    bool ok = false;
    TLMTableItemInfo* t = ReadTable(
        main, Record(Body(CProp(2, 1, Entry(1, 1) + Entry(1, 1)) + Str("RowVAlign") + "\x01" +
                          Int(7) + Int(2) + End)),
        ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(t->GetRows().GetRow(0)->FVAlign, lmcTop);
    EXPECT_EQ(t->GetRows().GetRow(1)->FVAlign, lmcBottom);
  }
  {
    // An empty cell picture leaves the cell as it is; an unknown picture class sets none.
    TMainDoc main;
    bool ok = false;
    TLMTableItemInfo* t = ReadTable(
        main, Record(Body(CProp(1, 1, Entry(1, 1, Str("C.BackgroundImg") + "\x0A" + LE32(0))))),
        ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(t->GetCells(0, 0)->GetBackgroundImage(), nullptr);
    TMainDoc other;
    t = ReadTable(other,
                  Record(Body(Str("T.BackgroundImg") + "\x0A" + LE32(11) + LE32(7) + "TButton" +
                              CProp(1, 1, Entry(1, 1)))),
                  ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(t->GetBackgroundImage(), nullptr);
  }
}

// Table records Levels deep, innermost first: Make gives the record of level d (0 innermost)
// from its cell's properties, which hold the record of the level inside it.
std::string NestedRecords(int Levels,
                          const std::function<std::string(int, const std::string&)>& Make) {
  std::string record;
  for (int d = 0; d < Levels; ++d) {
    std::string cell;
    if (!record.empty()) {
      const std::string inner = "-8 1 3 1\r\n" + record;
      cell = Str("C.Data") + "\x0A" + LE32(static_cast<uint32_t>(inner.size() + 4)) +
             LE32(static_cast<uint32_t>(inner.size())) + inner;
    }
    record = Make(d, cell);
  }
  return record;
}

// Tables in cells Depth deep, each a 1 x 1 table whose cell holds the next one.
std::string NestedRecord(int Depth) {
  return NestedRecords(Depth, [](int, const std::string& cell) {
    return RecordBin(Body(Seps + CProp(1, 1, Entry(1, 1, cell))));
  });
}

TEST(TableHostile, NestingStopsOneLevelPastTheReadersLimit) {
  // A table and, in its cell, tables nested LMFMaxNestedReads levels deep load; one more fails.
  TMainDoc atLimit;
  EXPECT_TRUE(ReadInto(atLimit.Doc, Bytes(Before + NestedRecord(LMFMaxNestedReads + 1))));
  TMainDoc past;
  EXPECT_FALSE(ReadInto(past.Doc, Bytes(Before + NestedRecord(LMFMaxNestedReads + 2))));
  EXPECT_EQ(past.Doc.GetItemText(0), L"before");
}

// Tables nested Levels deep, each of Rows x 1024 slots (InnermostRows for the innermost)
// covered by one merged cell, which holds the next table: the most slots for the fewest bytes.
std::string MergedTables(int Levels, int32_t InnermostRows = 1024) {
  return NestedRecords(Levels, [InnermostRows](int d, const std::string& cell) {
    const int32_t rows = d == 0 ? InnermostRows : 1024;
    return RecordBin(Body(CProp(rows, 1024, Entry(1024, rows, cell))));
  });
}

TEST(TableHostile, EveryNestedTableIsHeldToTheTablesSlotLimit) {
  // Six levels, each asking for Rows x 1024 slots of which it fills one entry: at the limit
  // every level loads (the editing makes such files); one row past it at the innermost level
  // refuses the whole record before that level's grid is made.
  for (const int32_t innerRows : {1024, 1025}) {
    SCOPED_TRACE(innerRows);
    const std::string record = MergedTables(6, innerRows);
    TMainDoc main;
    test::TAllocationCapScope cap(size_t{64} << 20);
    EXPECT_EQ(ReadInto(main.Doc, Bytes(Before + record)), innerRows == 1024);
    EXPECT_EQ(test::LargestRefusedAllocation, 0u);
    EXPECT_EQ(main.Doc.GetItemText(0), L"before");
    if (innerRows > 1024) continue;
    ASSERT_EQ(main.Doc.GetItemCount(), 2);
    auto* t = dynamic_cast<TLMTableItemInfo*>(main.Doc.GetItem(1));
    for (int d = 0; d < 6; ++d) {
      ASSERT_NE(t, nullptr) << d;
      EXPECT_EQ(int64_t{t->GetRowCount()} * t->GetColCount(), LMTableMaxSlots) << d;
      TLMTableCellData* cell = t->GetCells(0, 0);
      t = d < 5 && cell->GetItemCount() > 0 ? dynamic_cast<TLMTableItemInfo*>(cell->GetItem(cell->GetItemCount() - 1)) : nullptr;
    }
  }
}

TEST(TableHostile, ALoadMakesNoMoreTableSlotsThanItsBudget) {
  // Records of tables at the slot limit, side by side and nested, a few dozen bytes each: the
  // load that would pass its budget fails at the record that passes it, as a damaged one
  // fails, keeping the records before; freeing the document frees every slot.
  constexpr int Full = static_cast<int>(LMFMaxTableSlotsPerLoad / LMTableMaxSlots);
  struct TRow {
    const char* Name;
    std::vector<int> Levels;  // per record
    bool Loads;
  };
  const TRow rows[] = {
      {"side by side, the budget", std::vector<int>(Full, 1), true},
      {"side by side, one table past it", std::vector<int>(Full + 1, 1), false},
      {"nested, one level past it", {Full / 2, Full / 2 + 1}, false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    std::string records;
    for (const int levels : row.Levels) records += MergedTables(levels);
    ASSERT_LT(records.size(), size_t{4096});
    test::THostileReads<TNothingEscapes> reads(row.Name);
    test::RunWithoutLeaks(reads, row.Name, size_t{64} << 20, [&] {
      TMainDoc main;
      EXPECT_EQ(ReadInto(main.Doc, Bytes(Before + records)), row.Loads);
      EXPECT_EQ(main.Doc.GetItemText(0), L"before");
      EXPECT_EQ(main.Doc.GetItemCount(),
                1 + static_cast<int32_t>(row.Levels.size()) - (row.Loads ? 0 : 1));
    });
    EXPECT_EQ(test::LargestRefusedAllocation, 0u);
    EXPECT_EQ(reads.Failures(), 0);
  }
}

TEST(TableHostile, MutantsOfATableWithEveryFeature) {
  const int count = std::getenv("LECTARA_LONG_SWEEPS") ? 20000 : 300;
  for (const bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    const std::string bytes = EveryTableFeature(binary);
    const test::TBytes valid(bytes.begin(), bytes.end());
    test::THostileReads<TNothingEscapes> reads(binary ? "tables, binary" : "tables, text");
    reads.Run("the valid file", [&] {
      TMainDoc main;
      if (binary) main.Doc.LMFOptions.Include(lmfoSaveBinary);
      EXPECT_TRUE(ReadInto(main.Doc, valid));
      EXPECT_EQ(SaveBytes(main.Doc), bytes);
    });
    auto read = [binary](const test::TBytes& b) {
      TMainDoc main;
      if (binary) main.Doc.LMFOptions.Include(lmfoSaveBinary);
      if (ReadInto(main.Doc, b)) {
        // Whatever loads saves to a file that reads back the same.
        const std::string again = SaveBytes(main.Doc);
        TMainDoc back;
        if (binary) back.Doc.LMFOptions.Include(lmfoSaveBinary);
        EXPECT_TRUE(ReadInto(back.Doc, Bytes(again)));
        EXPECT_EQ(SaveBytes(back.Doc), again);
      }
    };
    test::ForEachMutant(
        valid, binary ? 6002 : 6001, count,
        [&](const std::string& how, const test::TBytes& mutant) {
          test::RunWithoutLeaks(reads, how, size_t{1} << 20, [&] { read(mutant); });
        },
        0);
    EXPECT_EQ(reads.Failures(), 0);
  }
}

}  // namespace
}  // namespace lectara::tabletest
