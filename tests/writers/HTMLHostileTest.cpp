// Documents read from damaged LMF reach the HTML writers: each mutant of a rich document that
// loads is written as plain HTML and as XHTML with CSS, each save answers in time, and the
// XHTML of a fixed sample goes to the consumer folder, where writers_chromium parses it.
// LECTARA_HTML_SWEEP=N runs N mutants instead of the default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "writers/HTMLTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

class HTMLHostile : public HTMLViewerTest {};

TEST_F(HTMLHostile, MutantsOfARichDocumentSaveSoundlyOrFail) {
  TRichDocument doc;
  doc.Build(F);
  F.Data().GetItem(2)->SetClearLeft(true);
  const std::string folder = ConsumerFolder() + "/html/";
  std::filesystem::create_directories(std::filesystem::path(folder));

  int count = 200;
  if (const char* env = std::getenv("LECTARA_HTML_SWEEP")) count = std::atoi(env);
  int saved = 0, sampled = 0;
  const int loaded = ForEachLoadedMutant(count, 20261213, [&](int i) {
    bool result = false;
    Plain(Opts({lmsoUTF8}), &result);
    saved += result;
    const std::string xhtml = CSS(Opts({lmsoXHTML, lmsoUTF8}), &result);
    saved += result;
    if (result && i % 10 == 0 && sampled < 12) {
      std::ofstream(folder + "mutant-" + std::to_string(sampled++) + ".xhtml", std::ios::binary)
          << xhtml;
    }
  });
  EXPECT_GT(loaded, 0);
  EXPECT_GT(saved, 0);
}

}  // namespace
