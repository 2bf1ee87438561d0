// The table documents of the benchmarks: a table of words with a merged heading row, and a
// mix of small tables (merged cells, colours, some nested), each optionally with its text as
// paragraphs, for comparing tables against the same text without them.
#pragma once

#include <cstdint>

#include "document/CLMData.h"

namespace lectara::bench {

// The same sequence on every run, so that figures compare between runs.
struct TTableRandom {
  uint32_t State = 20261212;
  uint32_t Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State;
  }
  int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(n)); }
};

// A table of Rows x Cols, a word a cell, the first row merged into one heading cell; Plain,
// when given, gets the words as paragraphs.
void AddWordTable(TCustomLMData& Data, int32_t Rows, int32_t Cols, TTableRandom& rnd,
                  TCustomLMData* Plain = nullptr);

// A table of Rows x Cols without merged cells, a phrase of two to six words a cell; Plain gets
// the same phrases as paragraphs, in the same order.
void AddPhraseTable(TCustomLMData& Data, int32_t Rows, int32_t Cols, TTableRandom& rnd,
                    TCustomLMData& Plain);

// Small tables with merged cells, colours and some nested tables; Plain gets the same texts
// as paragraphs. Stops past TargetBytes of estimated LMF.
void AddTableMix(TCustomLMData& Tables, TCustomLMData& Plain, int64_t TargetBytes,
                 TTableRandom& rnd);

}  // namespace lectara::bench
