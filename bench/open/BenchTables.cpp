// Load times of documents with tables: a table of 1,000 rows x 10 columns with a merged heading
// row, about 1 MB of mostly small tables (merged cells, colours, some nested) and the same text
// without tables (each cell's text a paragraph), and the cells from 10,000 to 100,000.
#include "BenchTables.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "BenchFiles.h"
#include "BenchHeap.h"
#include "BenchProfile.h"
#include "BenchTimer.h"
#include "document/LMRootData.h"
#include "tables/LMTable.h"

namespace lectara::bench {

namespace {

struct TRandom {
  uint32_t State = 20261212;
  uint32_t Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State;
  }
  int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(n)); }
};

const wchar_t* const Words[] = {L"table", L"cell", L"row",   L"column", L"merged",
                                L"width", L"text", L"value", L"total",  L"note"};

std::wstring Word(TRandom& rnd) { return Words[rnd.Below(10)]; }

// Fills Data with Build's items, saves it, and answers the file's path.
std::wstring Save(const std::wstring& Folder, const wchar_t* Name,
                  const std::function<void(TLMRootLMData&)>& Build) {
  const std::wstring path = Folder + L"\\" + Name + L".lmf";
  TLMStyle style(nullptr);
  TLMRootLMData data;
  data.Settings().Style = &style;
  Build(data);
  data.SaveLMF(path, false, clNone, nullptr, nullptr, true);
  return path;
}

// A table of Rows x Cols, a word a cell, the first row merged into one heading cell.
void AddWordTable(TCustomLMData& Data, int32_t Rows, int32_t Cols, TRandom& rnd) {
  auto* table = new TLMTableItemInfo(Rows, Cols, &Data);
  for (int32_t r = 0; r < Rows; ++r)
    for (int32_t c = 0; c < Cols; ++c) {
      TLMTableCellData* cell = table->GetCells(r, c);
      cell->Clear();
      cell->AddNL(Word(rnd), 0, 0);
    }
  table->GetRows().MergeCells(0, 0, Cols, 1, true, false);
  Data.AddItem(L"", table);
}

// Small tables with merged cells, colours and some nested tables; Plain gets the same texts
// as paragraphs. Stops past TargetBytes of estimated LMF.
void AddTableMix(TCustomLMData& Tables, TCustomLMData& Plain, int64_t TargetBytes, TRandom& rnd) {
  int64_t bytes = 0;
  while (bytes < TargetBytes) {
    const int32_t rows = 5 + rnd.Below(16), cols = 2 + rnd.Below(5);
    auto* table = new TLMTableItemInfo(rows, cols, &Tables);
    table->SetColor(static_cast<TColor>(rnd.Next() & 0xFFFFFF));
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < cols; ++c) {
        TLMTableCellData* cell = table->GetCells(r, c);
        std::wstring text = Word(rnd) + L" " + Word(rnd) + L" " + Word(rnd);
        cell->Clear();
        cell->AddNL(text, 0, 0);
        if (rnd.Below(4) == 0) cell->SetColor(static_cast<TColor>(rnd.Next() & 0xFFFFFF));
        if (rnd.Below(40) == 0) {
          auto* inner = new TLMTableItemInfo(2, 2, cell);
          for (int32_t i = 0; i < 4; ++i) inner->GetCells(i / 2, i % 2)->AddNL(Word(rnd), 0, 0);
          cell->AddItem(L"", inner);
        }
        Plain.AddNL(text, 0, 0);
        bytes += 120;
      }
    for (int k = 0; k < 3; ++k) {
      const int32_t r = rnd.Below(rows), c = rnd.Below(cols);
      if (table->GetRows().GetCell(r, c))
        table->GetRows().MergeCells(r, c, 1 + rnd.Below(2), 1 + rnd.Below(2), true, false);
    }
    Tables.AddItem(L"", table);
    Tables.AddNL(L"Text between tables.", 0, 0);
    Plain.AddNL(L"Text between tables.", 0, 0);
  }
}

struct TLoad {
  double Seconds = 1e9;
  int64_t Allocations = 0;  // of one load
};

TLoad BestLoad(const std::wstring& Path, int Runs) {
  TLoad best;
  for (int i = 0; i < Runs; ++i) {
    TLMStyle style(nullptr);
    TLMRootLMData data;
    data.Settings().Style = &style;
    TColor color = clNone;
    const int64_t before = ReadHeapCounters().Allocations;
    const TBenchTimer timer;
    const bool ok = data.LoadLMF(Path, color, nullptr, nullptr);
    const double s = timer.Seconds();
    best.Allocations = ReadHeapCounters().Allocations - before;
    if (!ok) std::printf("  %ls did not load\n", Path.c_str());
    best.Seconds = std::min(best.Seconds, s);
  }
  return best;
}

}  // namespace

void RunTableLoads(const std::wstring& Folder, int Runs, bool Profile,
                   const std::wstring& SymbolsPath) {
  TRandom rnd;
  const std::wstring big = Save(Folder, L"tables-1000x10", [&](TLMRootLMData& d) {
    AddWordTable(d, 1000, 10, rnd);
  });
  const std::wstring huge = Save(Folder, L"tables-10000x10", [&](TLMRootLMData& d) {
    AddWordTable(d, 10000, 10, rnd);
  });
  TLMStyle plainStyle(nullptr);
  TLMRootLMData plain;
  plain.Settings().Style = &plainStyle;
  const std::wstring mix = Save(Folder, L"tables-mix-1mb", [&](TLMRootLMData& d) {
    AddTableMix(d, plain, 1'000'000, rnd);
  });
  const std::wstring text = Folder + L"\\tables-mix-as-text.lmf";
  plain.SaveLMF(text, false, clNone, nullptr, nullptr, true);

  // The small documents first: after the 100,000 cells the heap holds many free blocks that
  // would slow the allocations of what is measured after them.
  const TLoad mix1 = BestLoad(mix, Runs), text1 = BestLoad(text, Runs);
  const TLoad big1 = BestLoad(big, Runs), huge1 = BestLoad(huge, Runs);
  const double tBig = big1.Seconds, tHuge = huge1.Seconds, tMix = mix1.Seconds,
               tText = text1.Seconds;
  std::printf("Tables (load, best of %d):\n", Runs);
  std::printf("  1,000 x 10 table (10,000 cells, %lld bytes): %.3fs, %lld allocations\n",
              static_cast<long long>(FileSize(big)), tBig,
              static_cast<long long>(big1.Allocations));
  std::printf("  10,000 x 10 table (100,000 cells, %lld bytes): %.3fs (%.1f x the 10,000 cells)\n",
              static_cast<long long>(FileSize(huge)), tHuge, tBig > 0 ? tHuge / tBig : 0.0);
  std::printf("  mostly tables (%lld bytes): %.3fs, %lld allocations; the same text without "
              "tables (%lld bytes): %.3fs, %lld allocations (%.2f x the time)\n",
              static_cast<long long>(FileSize(mix)), tMix,
              static_cast<long long>(mix1.Allocations), static_cast<long long>(FileSize(text)),
              tText, static_cast<long long>(text1.Allocations), tText > 0 ? tMix / tText : 0.0);
  // Enough loads for the sampler's millisecond ticks to tell the costs apart.
  if (Profile) ProfileOpen([&] { BestLoad(mix, 100); }, SymbolsPath);
}

}  // namespace lectara::bench
