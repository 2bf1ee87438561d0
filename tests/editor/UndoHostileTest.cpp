// Damaged documents under editing: every mutant of an LMF document of every item kind that
// loads, and the viewer's oversized fixtures, runs a seeded script of edits with undo and
// redo. Each ends in the property family's invariants or in "Undo error" with both lists
// emptied; nothing crashes, hangs or stays allocated.
//
// LECTARA_UNDO_MUTANTS=N runs N mutants instead of the few that run with the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "EditScript.h"
#include "common/HostileInput.h"
#include "foundation/LMStr.h"
#include "platform/Classes.h"

namespace lectara::edittest {
namespace {

struct TNothingEscapes {};

// Loads Bytes into a fresh editor and edits it; "Undo error" must leave both lists empty.
void EditLoaded(const test::TBytes& Bytes, uint32_t Seed) {
  TEditFixture f;
  TMemoryStream stream;
  if (!Bytes.empty()) stream.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
  stream.SetPosition(0);
  if (!f.Editor->LoadLMFFromStream(stream) || f.Data().GetItemCount() == 0) return;
  f.Format();
  const std::string start = f.Lmf();
  TEditScript script(f, Seed);
  try {
    script.Run(12);
    if (f.Failed) return;
    const std::string end = f.Lmf();
    while (f.Data().UndoList->Count() > 0 && !f.Failed) {
      f.Data().Undo();
      f.ExpectPartialEqualsFull("undo\n" + script.Trace());
    }
    EXPECT_EQ(f.Lmf(), start) << script.Trace();
    while (f.Data().RedoList->Count() > 0 && !f.Failed) {
      f.Data().Redo();
      f.ExpectPartialEqualsFull("redo\n" + script.Trace());
    }
    EXPECT_EQ(f.Lmf(), end) << script.Trace();
  } catch (const ELumetraError&) {
    throw;
  } catch (const Exception& e) {
    if (e.Message() != L"Undo error") throw;
    EXPECT_EQ(f.Data().UndoList->Count() + f.Data().RedoList->Count(), 0) << script.Trace();
  }
}

uint32_t EnvNumber(const char* Name, uint32_t Default) {
  const char* v = std::getenv(Name);
  return v && *v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : Default;
}

TEST(UndoHostile, DamagedDocumentsEditUndoAndRedoWithinTheInvariants) {
  test::TBytes valid;
  {
    TEditFixture f;
    f.BuildMixed();
    const std::string lmf = f.Lmf();
    valid.assign(lmf.begin(), lmf.end());
  }
  test::THostileReads<TNothingEscapes> reads("editing damaged LMF");
  test::TMutator mutator(0xED17u);
  const uint32_t count = EnvNumber("LECTARA_UNDO_MUTANTS", 25);
  std::string how;
  for (uint32_t i = 0; i < count && !HasFailure(); ++i) {
    const test::TBytes bytes = mutator.Mutate(valid, how);
    test::RunWithoutLeaks(reads, "mutant " + std::to_string(i) + ": " + how, 64u << 20,
                          [&] { EditLoaded(bytes, i + 1); });
  }
  EXPECT_EQ(reads.Failures(), 0);
}

TEST(UndoHostile, OversizedFixturesEditUndoAndRedoWithinTheInvariants) {
  test::THostileReads<TNothingEscapes> reads("editing oversized fixtures");
  for (const char* name : {"break-width-2147483647.lmf", "picture-border-1000000.lmf",
                           "picture-border-1073741824.lmf"}) {
    const std::string path = std::string(LECTARA_TEST_DATA) + "/../../viewer/data/" + name;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr) << path;
    test::TBytes bytes;
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    test::RunWithoutLeaks(reads, name, 64u << 20, [&] { EditLoaded(bytes, 7); });
  }
  EXPECT_EQ(reads.Failures(), 0);
}

}  // namespace
}  // namespace lectara::edittest
