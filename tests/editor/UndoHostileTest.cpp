// Damaged documents under editing: the mutants of the damaged-LMF sweep (its documents of
// every item kind, read with its settings, loaded or inserted) that load, and the viewer's
// oversized fixtures, each run a seeded script of edits with undo and redo. Each ends in the
// property family's invariants or in "Undo error" with both lists emptied; nothing crashes,
// hangs or stays allocated.
//
// LECTARA_UNDO_MUTANTS=N runs N mutants instead of the few that run with the tests, of the
// sweep's seed LECTARA_UNDO_MUTANTS_SEED (the sweep's own by default), from mutant
// LECTARA_UNDO_MUTANTS_FIRST (0); a run stops at the first that fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <tuple>
#include <string>

#include "EditScript.h"
#include "common/HostileInput.h"
#include "foundation/LMStr.h"
#include "platform/Classes.h"
#include "tests/rtfreader/LMFSweepInputs.h"

namespace lectara::edittest {
namespace {

struct TNothingEscapes {};

TMemoryStream& Fill(TMemoryStream& Stream, const test::TBytes& Bytes) {
  if (!Bytes.empty()) Stream.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
  Stream.SetPosition(0);
  return Stream;
}

// Loads Bytes into a fresh editor (or, with Into, loads Into and inserts Bytes at the place
// Place picks) and edits it; "Undo error" must leave both lists empty. Undo and redo go step
// by step as a user takes them: a cell's typing is handed back to the cell's editor, which
// takes it back from the message queue.
void EditLoaded(const test::TBytes& Bytes, uint32_t Seed,
                const test::TReadSettings* Settings = nullptr, const test::TBytes* Into = nullptr,
                uint32_t Place = 0) {
  TEditFixture f;
  if (Settings) test::TPathViewer::ApplyReadSettings(*f.Editor, *Settings);
  TMemoryStream stream, into;
  bool loaded = false;
  if (Into) {
    if (!f.Editor->LoadLMFFromStream(Fill(into, *Into))) return;
    const uint32_t places = static_cast<uint32_t>(f.Data().GetItemCount() + 1);
    loaded = f.Editor->InsertLMFFromStream(Fill(stream, Bytes), static_cast<int32_t>(Place % places));
  } else {
    loaded = f.Editor->LoadLMFFromStream(Fill(stream, Bytes));
  }
  if (!loaded || f.Data().GetItemCount() == 0) return;
  f.Format();
  const std::string start = f.Lmf();
  TEditScript script(f, Seed);
  try {
    script.Run(12);
    if (f.Failed) return;
    const std::string end = f.Lmf();
    while (UndoCount(*f.Editor) > 0 && !f.Failed) {
      UndoStep(f, false);
      f.ExpectPartialEqualsFull("undo down to " + std::to_string(f.Data().UndoList->Count()) +
                                " groups\n" + script.Trace());
    }
    EXPECT_EQ(f.Lmf(), start) << script.Trace();
    while (UndoCount(*f.Editor, true) > 0 && !f.Failed) {
      UndoStep(f, true);
      f.ExpectPartialEqualsFull("redo\n" + script.Trace());
    }
    EXPECT_EQ(f.Lmf(), end) << script.Trace();
  } catch (const ELumetraError&) {
    ADD_FAILURE() << "the script ended in another error\n" << script.Trace();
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

// Mutant No of the sweep's seed Seed, loaded or inserted as the sweep says, edited.
class TMutants {
 public:
  TMutants() : FReads("editing damaged LMF") {}
  void Run(uint32_t Seed, uint32_t No) {
    namespace sweep = test::lmfsweep;
    const sweep::TInput in = sweep::InputFor(Seed, No);
    test::TBytes& base = FValid[{in.Base, in.Settings.Binary, in.Settings.Templates}];
    if (base.empty()) base = sweep::BaseBytes(FHost.Handle(), in.Base, in.Settings);
    test::TMutator mutator(in.MutatorSeed);
    std::string how;
    const test::TBytes bytes = mutator.Mutate(base, how);
    const uint32_t place = mutator.Next();
    const std::string name = "mutant " + std::to_string(No) + " of " + sweep::Bases[in.Base].Name +
                             (in.Insert ? ", inserted: " : ": ") + how;
    // A failure of the script's checks names the mutant too.
    SCOPED_TRACE(name);
    test::RunWithoutLeaks(FReads, name, 64u << 20, [&] {
      EditLoaded(bytes, No + 1, &in.Settings, in.Insert ? &base : nullptr, place);
    });
  }
  int Failures() const { return FReads.Failures(); }

 private:
  THostWindow FHost{300, 200};
  test::THostileReads<TNothingEscapes> FReads;
  // The sweep's valid documents, by base and the settings they are written in.
  std::map<std::tuple<size_t, bool, bool>, test::TBytes> FValid;
};

TEST(UndoHostile, DamagedDocumentsEditUndoAndRedoWithinTheInvariants) {
  const uint32_t seed = EnvNumber("LECTARA_UNDO_MUTANTS_SEED", 3501);
  const uint32_t count = EnvNumber("LECTARA_UNDO_MUTANTS", 25);
  const uint32_t first = EnvNumber("LECTARA_UNDO_MUTANTS_FIRST", 0);
  TMutants mutants;
  for (uint32_t i = first; i < first + count && !HasFailure(); ++i) mutants.Run(seed, i);
  EXPECT_EQ(mutants.Failures(), 0);
}

// Mutants of the sweep's own seed that longer runs found, each run with the tests.
TEST(UndoHostile, MutantsLongerRunsFound) {
  TMutants mutants;
  // 21: the text document inserted with damaged bytes, whose own style sheet makes a Unicode
  // style of one of the first two: a script that swapped them as if both were 8-bit made
  // UTF-16 text of odd length, which the next edit could not measure.
  // 83: the pictures document inserted with damaged bytes: a hot picture aligned to the top
  // of its line box starts a paragraph, and a full format let the next line overlap it where
  // laying out the paragraph after it alone did not.
  // 411: the notes document inserted with damaged bytes: a text style grown and the document
  // formatted whole kept the notes' marks at their old size, until deleting a note renumbered
  // the later ones and a full format measured them anew where the partial one had not.
  // 35: the text document with a flipped byte, its first paragraph's text in the paragraph's
  // default style: a drag moved a piece of it, which came back as 8-bit text in that Unicode
  // style, and setting the caret beside it measured its odd byte count as UTF-16.
  // 3015: the notes document inserted with damaged bytes: Delete before a footnote alone in
  // its paragraph put an empty text in its place and renumbered the later notes, whose lines
  // kept the old numbers' widths.
  // 2664, 4491: the tables document with typing in a cell: the document's own undo handed the
  // typing back to the reopened cell editor and went on without the step its queue held.
  // 5597: the same with typing in two cells: each undo of the document's own closed the cell
  // editor, whose waiting step came back as a new group, and the undo never ended.
  // 6909: the text document inserted with damaged bytes: UTF-16 text in a style number past
  // the sheet's given a style and back, its encoding taken from the styles', came back 8-bit.
  // 14162: the objects document inserted with damaged bytes: two buttons deleted together and
  // brought back by undo entered their parent in the order they left it, swapping tab orders.
  // 14543: the tables document with damaged bytes: a cell split into columns widened the table
  // past the document, which the script then laid out only in the table's paragraph.
  for (uint32_t no : {21u, 35u, 83u, 411u, 2664u, 3015u, 4491u, 5597u, 6909u, 14162u, 14543u})
    mutants.Run(3501, no);
  // Of seed 7001, 4647: the pictures document inserted with damaged bytes: a table's border
  // widened past the window laid out only its paragraph, keeping the document's old width.
  mutants.Run(7001, 4647);
  EXPECT_EQ(mutants.Failures(), 0);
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


// A list put on a lone picture, then the picture deleted: the marker left alone hides itself,
// and the paragraph the editor adds so that something shows belongs to the deletion, which
// undo takes back with it. A picture wider than the window (its border) formats all anew.
TEST(UndoHostile, DeletingAllButALoneMarkerUndoesToTheStart) {
  for (TLMStyleLength border : {0, 1000000}) {
    SCOPED_TRACE("border " + std::to_string(border));
    TEditFixture f;
    TLMEditLMData& d = f.Data();
    d.AddPictureEx("pic", SmallPicture(5, 3), 0, lmvaBaseline);
    static_cast<TLMRectItemInfo*>(d.GetItem(0))->BorderWidth = border;
    f.Format();
    const std::string start = f.Lmf();
    d.SetSelectionBounds(0, d.GetOffsBeforeItem(0), 0, d.GetOffsAfterItem(0));
    d.ApplyListStyle(0, 1, 3, false, false, lmplopChange);
    ASSERT_EQ(ItemsText(d), "M/<-3>");
    d.BeginUndoSequence(lmutDelete, true);
    const int32_t lastDrawItem = d.DrawItems->Count() - 1;
    bool full = false;
    d.Do_DeleteItems(1, 1, full);
    if (full)
      f.Format();
    else
      d.FormatParas(0, lastDrawItem, -1);
    d.EndUndoSequence();
    const std::string end = f.Lmf();
    d.Undo();
    d.Undo();
    EXPECT_EQ(f.Lmf(), start);
    d.Redo();
    d.Redo();
    EXPECT_EQ(f.Lmf(), end);
  }
}

}  // namespace
}  // namespace lectara::edittest
