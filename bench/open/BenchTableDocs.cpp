/*
 * Fills tables with words from a seeded generator and adds them to a document, feeding the cell
 * texts to a second document as paragraphs where one is given. Each table is built completely,
 * merges included, before AddItem hands it over. The content depends on the order of the draws:
 * one more or one fewer call on the generator changes everything drawn after it, in later tables
 * too when they share it.
 */
#include "BenchTableDocs.h"

#include <string>

#include "tables/LMTable.h"

namespace lectara::bench {

namespace {

const wchar_t* const Words[] = {L"table", L"cell", L"row",   L"column", L"merged",
                                L"width", L"text", L"value", L"total",  L"note"};

// The bound has to match the number of entries in Words.
std::wstring Word(TTableRandom& rnd) { return Words[rnd.Below(10)]; }

}  // namespace

void AddWordTable(TCustomLMData& Data, int32_t Rows, int32_t Cols, TTableRandom& rnd,
                  TCustomLMData* Plain) {
  auto* table = new TLMTableItemInfo(Rows, Cols, &Data);
  for (int32_t r = 0; r < Rows; ++r)
    for (int32_t c = 0; c < Cols; ++c) {
      TLMTableCellData* cell = table->GetCells(r, c);
      const std::wstring word = Word(rnd);
      cell->Clear();
      cell->AddNL(word, 0, 0);
      if (Plain) Plain->AddNL(word, 0, 0);
    }
  // Merged only after the loop above, which uses each cell without a null test.
  table->GetRows().MergeCells(0, 0, Cols, 1, true, false);
  Data.AddItem(L"", table);
}

void AddPhraseTable(TCustomLMData& Data, int32_t Rows, int32_t Cols, TTableRandom& rnd,
                    TCustomLMData& Plain) {
  auto* table = new TLMTableItemInfo(Rows, Cols, &Data);
  for (int32_t r = 0; r < Rows; ++r)
    for (int32_t c = 0; c < Cols; ++c) {
      std::wstring phrase = Word(rnd);
      // One to five more words: a draw of 3 adds four, for a phrase of five.
      for (int32_t more = 1 + rnd.Below(5); more > 0; --more) phrase += L" " + Word(rnd);
      TLMTableCellData* cell = table->GetCells(r, c);
      cell->Clear();
      cell->AddNL(phrase, 0, 0);
      Plain.AddNL(phrase, 0, 0);
    }
  Data.AddItem(L"", table);
}

void AddTableMix(TCustomLMData& Tables, TCustomLMData& Plain, int64_t TargetBytes, TTableRandom& rnd) {
  int64_t bytes = 0;
  // Tested only between tables, so the last one is finished. At 120 estimated bytes a cell, the
  // largest table, 20 x 6, adds 14,400, which bounds the overshoot.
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
          // Walks the four cells row by row: (0,0), (0,1), (1,0), (1,1).
          for (int32_t i = 0; i < 4; ++i) inner->GetCells(i / 2, i % 2)->AddNL(Word(rnd), 0, 0);
          cell->AddItem(L"", inner);
        }
        Plain.AddNL(text, 0, 0);
        bytes += 120;
      }
    for (int k = 0; k < 3; ++k) {
      const int32_t r = rnd.Below(rows), c = rnd.Below(cols);
      // An earlier merge in this table may already have covered the drawn place, which then has no
      // cell to merge from.
      if (table->GetRows().GetCell(r, c))
        table->GetRows().MergeCells(r, c, 1 + rnd.Below(2), 1 + rnd.Below(2), true, false);
    }
    Tables.AddItem(L"", table);
    Tables.AddNL(L"Text between tables.", 0, 0);
    Plain.AddNL(L"Text between tables.", 0, 0);
  }
}

}  // namespace lectara::bench
