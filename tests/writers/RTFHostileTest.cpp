// Documents read from damaged LMF reach the writer: each mutant of a rich document that loads
// is saved whole and as a selection; each save answers in time, and after True its braces
// balance and it ends with "}". LECTARA_RTF_SWEEP=N runs N mutants instead of the default.
#include <gtest/gtest.h>

#include <cstdlib>

#include "writers/RTFTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

class RTFHostile : public RTFViewerTest {};

TEST_F(RTFHostile, MutantsOfARichDocumentSaveSoundlyOrFail) {
  BuildSweepDocument();
  int count = 300;
  if (const char* env = std::getenv("LECTARA_RTF_SWEEP")) count = std::atoi(env);
  int saved = 0;
  const int loaded = ForEachLoadedMutant(count, 20261212, [&](int i) {
    for (bool selection : {false, true}) {
      if (selection) {
        LayOutByHand(F.Data());
        F.V().SelectAll();
      }
      bool result = false;
      const std::string rtf = Save(selection, &result);
      if (!result) continue;
      ++saved;
      if (rtf.empty()) continue;
      EXPECT_TRUE(BracesBalance(rtf)) << "mutant " << i << " selection " << selection;
      EXPECT_EQ(rtf.back(), '}') << "mutant " << i;
    }
  });
  EXPECT_GT(loaded, 0);
  EXPECT_GT(saved, 0);
}

}  // namespace
