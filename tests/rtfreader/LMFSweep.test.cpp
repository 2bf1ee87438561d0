// The property that damaged LMF must keep through the whole path a viewer and a printer take:
// each mutant of a document written through the API (text, objects, lists, sections, tables
// with nested tables, notes and boxes, pictures of every format) is loaded (or inserted at a
// random place into a document with items), formatted at two widths, painted, scrolled,
// searched, selected and copied, paginated and printed on a stand-in printer and saved as RTF,
// DocX and HTML (some inputs are only loaded, some skip the printer or the writers); what
// loaded is saved as LMF, and the save reads back into a fresh viewer, shown alike, and saves
// to the same bytes. Nothing may escape, hang or stay allocated (C++ allocations, GDI and USER
// objects): each input is handled by viewers made for it and freed after it.
//
// A few hundred mutants run with the tests. LECTARA_LMF_SWEEP=N runs N instead, from index
// LECTARA_LMF_SWEEP_FROM (0) with seed LECTARA_LMF_SWEEP_SEED; a failure names its seed and
// index, and FROM=index with N=1 replays it alone (HOSTILE_TRACE=1 names each input before
// it runs, for a crash; LECTARA_LMF_SWEEP_KEEP=folder keeps the input and both saves of a
// difference).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/GdiObjects.h"
#include "common/HostileInput.h"
#include "common/TestGifs.h"
#include "document/LMDocParams.h"
#include "document/LMFieldItems.h"
#include "document/LMItem.Break.h"
#include "document/LMLabelItem.h"
#include "document/LMMarkerItem.h"
#include "document/LMSeqItem.h"
#include "platform/Imaging.h"
#include "platform/StdCtrls.h"
#include "printing/LMNote.h"
#include "printing/LMSidenote.h"
#include "tables/LMTable.h"
#include "tests/rtfreader/LMFSweepInputs.h"
#include "tests/rtfreader/WholePath.h"

using namespace lectara;
using namespace lectara::test;
using namespace lectara::test::lmfsweep;

namespace {

// Nothing may escape a viewer: no exception class is allowed.
struct TNothingEscapes {};

using TBytes = TPathBytes;

class TSweep {
 public:
  explicit TSweep(uint32_t seed) : FSeed(seed), FReads("LMF through the whole path") {}

  int Failures() const { return FFailures + FReads.Failures(); }
  int Loaded() const { return FLoaded; }

  // The valid bytes of a base document in the settings' mode.
  const TBytes& Valid(size_t base, const TReadSettings& s) {
    TBytes& b = FValid[base][s.Binary][s.Templates];
    if (b.empty()) b = BaseBytes(FHost.Handle(), base, s);
    return b;
  }

  void Run(uint32_t index) {
    const TInput in = InputFor(FSeed, index);
    const TBytes& valid = Valid(in.Base, in.Settings);
    TMutator mutator(in.MutatorSeed);
    std::string how;
    const TBytes bytes = mutator.Mutate(valid, how);
    const std::string name =
        "seed " + std::to_string(FSeed) + " index " + std::to_string(index) + " (" +
        Bases[in.Base].Name + (in.Settings.Binary ? ", binary" : ", text") +
        (in.Insert ? ", inserted" : ", loaded") + (in.Steps.Display ? ", shown" : "") +
        (in.Steps.Paginate ? ", printed" : "") + (in.Steps.Write ? ", written" : "") + ", " + how +
        ")";
    const auto once = [&] {
      std::string fault;
      FReads.Run(name, [&] { fault = RoundTrip(in, valid, bytes, mutator.Next()); });
      return fault;
    };
    // Only a shown document makes windows; counting them costs a walk of every window.
    const auto users = [&]() -> size_t { return in.Steps.Display ? UserObjectCount() : 0; };
    const auto gdiCount = [] { return GdiObjectCount(); };
    const int64_t live = LiveAllocations;
    const size_t gdi = gdiCount();
    const size_t user = users();
    std::string fault = once();
    int64_t leftAllocations = LiveAllocations - live;
    int64_t leftGdi = static_cast<int64_t>(gdiCount()) - gdi;
    int64_t leftUser = static_cast<int64_t>(users()) - user;
    if (fault.empty() && (leftAllocations != 0 || leftGdi != 0 || leftUser != 0)) {
      // A path met for the first time may fill a lasting cache once (a font, a class); a leak
      // leaks again on the same input.
      const int64_t live2 = LiveAllocations;
      const size_t gdi2 = gdiCount();
      const size_t user2 = users();
      fault = once();
      leftAllocations = LiveAllocations - live2;
      leftGdi = static_cast<int64_t>(gdiCount()) - gdi2;
      leftUser = static_cast<int64_t>(users()) - user2;
      if (fault.empty() && (leftAllocations != 0 || leftGdi != 0 || leftUser != 0))
        fault = "left " + std::to_string(leftAllocations) + " allocations, " +
                std::to_string(leftGdi) + " GDI and " + std::to_string(leftUser) + " USER objects";
    }
    if (!fault.empty() && ++FFailures <= 10) ADD_FAILURE() << name << ": " << fault;
  }

 private:
  // Empty when the property holds.
  std::string RoundTrip(const TInput& in, const TBytes& valid, const TBytes& bytes,
                        uint32_t place) {
    TBytes first;
    {
      TAllocationCapScope cap(size_t{1} << 24);
      TPathViewer v(FHost.Handle(), in.Settings);
      PrepareSheet(v.Sheet());
      bool loaded;
      if (in.Insert) {
        if (!v.Load(valid)) return "the valid document did not load";
        loaded = v.Insert(bytes, static_cast<int32_t>(
                                     place % static_cast<uint32_t>(v.Data().GetItemCount() + 1)));
      } else {
        loaded = v.Load(bytes);
      }
      if (in.Steps.Display) v.RunWholePath(in.Steps);
      if (!loaded) return {};
      ++FLoaded;
      if (!v.Save(first)) return "what loaded did not save";
    }
    TBytes second;
    {
      TPathViewer v(FHost.Handle(), in.Settings);
      PrepareSheet(v.Sheet());
      if (!v.Load(first)) return "the save did not read back:\n" + ShownBytes(first, 0);
      // Shown as the first one was when it saved: a control that was never placed saves
      // itself hidden.
      if (in.Steps.Display) v.Show(in.Steps.Width * 2);
      if (!v.Save(second)) return "what read back did not save";
    }
    if (second != first && std::getenv("LECTARA_LMF_SWEEP_KEEP")) {
      // The three files of a difference, for a closer look.
      const std::string stem = std::string(std::getenv("LECTARA_LMF_SWEEP_KEEP")) + "/" +
                               std::to_string(FSeed) + "-" + std::to_string(in.Index);
      const std::pair<const char*, const TBytes*> files[] = {
          {"-input.lmf", &bytes}, {"-first.lmf", &first}, {"-second.lmf", &second}};
      for (const auto& [suffix, b] : files)
        if (FILE* f = std::fopen((stem + suffix).c_str(), "wb")) {
          std::fwrite(b->data(), 1, b->size(), f);
          std::fclose(f);
        }
    }
    return SavesDiffer(first, second);
  }

  uint32_t FSeed;
  TForeignWindow FHost;
  TStandInPrinter FPrinter;
  THostileReads<TNothingEscapes> FReads;
  TBytes FValid[BaseCount][2][2];
  int FFailures = 0;
  int FLoaded = 0;
};

uint32_t EnvNumber(const char* name, uint32_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : fallback;
}

}  // namespace

TEST(LMFSweep, MutantsTakeTheWholePathAndSaveWhatReadsBackTheSame) {
  const uint32_t seed = EnvNumber("LECTARA_LMF_SWEEP_SEED", 3501);
  const uint32_t from = EnvNumber("LECTARA_LMF_SWEEP_FROM", 0);
  const uint32_t count = EnvNumber("LECTARA_LMF_SWEEP", 500);
  TSweep sweep(seed);
  // The first use of every path (fonts, classes, caches) before anything is counted.
  for (uint32_t i = 0; i < 4 * BaseCount; ++i) sweep.Run(i);
  for (uint32_t i = from; i < from + count; ++i) sweep.Run(i);
  EXPECT_EQ(sweep.Failures(), 0);
  // The mutants are mild enough that many still load, so the round trip is exercised.
  EXPECT_GT(sweep.Loaded(), static_cast<int>(count / 8));
}
