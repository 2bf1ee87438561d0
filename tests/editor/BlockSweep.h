// Mutation sweeps of the blocks a paste or a drop reads: a valid block, then mutants of it,
// each handed to the editor and the edit undone. Nothing escapes or leaks, undo gives the
// start's document back, and the GDI objects the reads made are gone.
// LECTARA_PASTE_SWEEP=<count> runs that many of each block instead of the few of the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "EditScript.h"
#include "common/GdiObjects.h"
#include "common/HostileInput.h"

namespace lectara::edittest {

inline int PasteSweepCount() {
  const char* env = std::getenv("LECTARA_PASTE_SWEEP");
  return env && *env ? std::atoi(env) : 12;
}

// Hands Valid (mutant 0) and Count - 1 mutants of it, of the mutator's Seed, to Deliver, which
// gives the bytes to F's editor; after each, everything is undone and the redo list cleared.
// GdiSlack: the GDI objects another party (Wine's clipboard) may make meanwhile.
inline void SweepBlocks(TEditFixture& F, const std::string& Subject, const std::string& Valid,
                        uint32_t Seed, int Count,
                        const std::function<void(const std::string& Bytes)>& Deliver,
                        size_t GdiSlack = 0) {
  struct TNothingEscapes {};
  const auto undoAll = [&] {
    while (F.Data().UndoList->Count() > 0) F.Data().Undo();
    F.Data().RedoList->Clear();
  };
  const std::string start = F.Lmf();
  // The valid block handed in and undone twice first: what a first read makes once and keeps
  // (the RTF reader's settings, fonts) is made then.
  for (int warm = 0; warm < 2; ++warm) {
    Deliver(Valid);
    EXPECT_NE(F.Lmf(), start) << Subject << ": the valid block inserts nothing";
    undoAll();
  }
  ASSERT_EQ(F.Lmf(), start) << Subject << ", the valid block";
  test::THostileReads<TNothingEscapes> reads(Subject);
  test::TMutator mutator(Seed);
  std::string how;
  const test::TBytes valid(Valid.begin(), Valid.end());
  for (int i = 0; i < Count; ++i) {
    const test::TBytes b = i == 0 ? valid : mutator.Mutate(valid, how);
    const std::string bytes(b.begin(), b.end());
    const std::string what = "mutant " + std::to_string(i) + ": " + how;
    const auto deliver = [&] {
      Deliver(bytes);
      undoAll();
    };
    const size_t gdi = test::GdiObjectCount();
    test::RunWithoutLeaks(reads, what, size_t{1} << 26, deliver);
    ASSERT_EQ(F.Lmf(), start) << Subject << ", " << what;
    // A block met first may make a lasting object once (a font for a style); a leak leaks again.
    if (test::GdiObjectCount() > gdi + GdiSlack) {
      const size_t again = test::GdiObjectCount();
      deliver();
      EXPECT_LE(test::GdiObjectCount(), again + GdiSlack)
          << Subject << ", " << what << ": GDI objects left";
    }
  }
  EXPECT_EQ(reads.Failures(), 0) << Subject;
}

}  // namespace lectara::edittest
