// Documents read from damaged LMF reach the HTML writers: each mutant of a rich document that
// loads is written as plain HTML and as XHTML with CSS, each save answers in time, and the
// XHTML of a fixed sample goes to the consumer folder, where writers_chromium parses it.
// LECTARA_HTML_SWEEP=N runs N mutants instead of the default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "common/HostileInput.h"
#include "common/StreamBytes.h"
#include "writers/HTMLTestHelpers.h"

using namespace lectara;
using namespace lectara::test;
using lectara::testing_bytes::Bytes;

namespace {

class HTMLHostile : public HTMLViewerTest {};

TEST_F(HTMLHostile, MutantsOfARichDocumentSaveSoundlyOrFail) {
  TRichDocument doc;
  doc.Build(F);
  F.Data().GetItem(2)->SetClearLeft(true);
  TMemoryStream valid;
  ASSERT_TRUE(F.V().SaveLMFToStream(valid, false));
  const TBytes bytes = Bytes(valid);
  const std::string folder = ConsumerFolder() + "/html/";
  std::filesystem::create_directories(std::filesystem::path(folder));

  int count = 200;
  if (const char* env = std::getenv("LECTARA_HTML_SWEEP")) count = std::atoi(env);
  TMutator mutator(20261213);
  TWatchdog watchdog;
  int loaded = 0, saved = 0, sampled = 0;
  std::string how;
  for (int i = 0; i < count; ++i) {
    const TBytes mutant =
        i < 20
            ? TBytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(bytes.size() * i / 20))
            : mutator.Mutate(bytes, how);
    TMemoryStream in;
    testing_bytes::Load(in, mutant);
    watchdog.Arm("mutant " + std::to_string(i));
    bool ok = false;
    try {
      ok = F.V().LoadLMFFromStream(in);
    } catch (...) {
      ADD_FAILURE() << "load raised, mutant " << i;
    }
    if (ok && F.Data().GetItemCount() > 0) {
      ++loaded;
      bool result = false;
      Plain(Opts({lmsoUTF8}), &result);
      saved += result;
      const std::string xhtml = CSS(Opts({lmsoXHTML, lmsoUTF8}), &result);
      saved += result;
      if (result && i % 10 == 0 && sampled < 12) {
        std::ofstream(folder + "mutant-" + std::to_string(sampled++) + ".xhtml", std::ios::binary)
            << xhtml;
      }
    }
    watchdog.Disarm();
  }
  EXPECT_GT(loaded, 0);
  EXPECT_GT(saved, 0);
}

}  // namespace
