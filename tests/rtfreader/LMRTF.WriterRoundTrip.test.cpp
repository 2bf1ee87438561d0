// What the RTF writer's output reads back as: documents of the writers' consumer tests, and
// damaged LMF of them, are loaded, saved as RTF, loaded, saved and loaded again; the tables'
// grids (rows, columns, the cells each row holds with their spans) and the links' targets
// must be those of the first load every time. LECTARA_RTF_ROUNDTRIP_SWEEP=N runs N mutants of
// each document instead of the default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/HostileInput.h"
#include "common/StreamBytes.h"
#include "foundation/LMFuncs.Markup.h"
#include "platform/SysUtils.h"
#include "rtfreader/LMRTFProps.h"
#include "tests/rtfreader/RTFRoundTrip.h"
#include "writers/ConsumerDocuments.h"

using namespace lectara;
using namespace lectara::test;

namespace {

void DumpDocument(TCustomLMData& Data, std::ostringstream& Out, int Depth, bool Links);

void DumpTable(TLMTableItemInfo& Table, std::ostringstream& Out, int Depth, bool Links) {
  Out << std::string(Depth * 2, ' ') << "table " << Table.GetRowCount() << "x"
      << Table.GetColCount() << "\n";
  for (int32_t r = 0; r < Table.GetRowCount(); ++r) {
    Out << std::string(Depth * 2 + 1, ' ') << "row " << r << ":";
    for (int32_t c = 0; c < Table.GetColCount(); ++c)
      if (TLMTableCellData* cell = Table.GetCells(r, c))
        Out << " " << c << "(" << cell->GetColSpan() << "x" << cell->GetRowSpan() << ")";
    Out << "\n";
    for (int32_t c = 0; c < Table.GetColCount(); ++c)
      if (TLMTableCellData* cell = Table.GetCells(r, c)) DumpDocument(*cell, Out, Depth + 1, Links);
  }
}

// A checkpoint's name, or a link's target within the document, as RTF bookmarks name it (the
// writer maps the characters bookmark names cannot hold).
std::string BookmarkForm(std::wstring Name, bool Link) {
  if (Link && !Name.empty() && Name[0] == L'#') Name = L"#" + ReplaceNonAlphaNumeric(Name.substr(1));
  if (!Link) Name = ReplaceNonAlphaNumeric(Name);
  return WideToUtf8(Name);
}

// The tables, named checkpoints and (with Links) links (text and target) of a document, cells
// included.
void DumpDocument(TCustomLMData& Data, std::ostringstream& Out, int Depth, bool Links) {
  const std::string indent(Depth * 2, ' ');
  TLMStyle* style = Data.GetLMStyle();
  for (int32_t i = 0; i < Data.GetItemCount(); ++i) {
    TCustomLMItemInfo* item = Data.GetItem(i);
    if (item->GetCheckpoint() && !item->GetCheckpoint()->Name.empty())
      Out << indent << "checkpoint \"" << BookmarkForm(item->GetCheckpoint()->Name, false)
          << "\"\n";
    if (auto* table = dynamic_cast<TLMTableItemInfo*>(item)) {
      DumpTable(*table, Out, Depth, Links);
    } else if (Links && item->GetBoolValueEx(lmbpJump, style)) {
      Out << indent << "link \"" << WideToUtf8(Data.GetItemTextW(i)) << "\" -> \""
          << BookmarkForm(Data.GetItemTag(i), true) << "\"\n";
    }
  }
}

std::string Dump(TViewerFixture& F, bool Links = false) {
  std::ostringstream out;
  DumpDocument(F.Data(), out, 0, Links);
  return out.str();
}

std::string SaveRTF(TViewerFixture& F) { return SavedRTF(F); }

void LoadRTF(TViewerFixture& F, const std::string& Rtf) {
  EXPECT_EQ(ReadRTF(F, Rtf), rtf_ec_OK) << Rtf;
}

// Saves From as RTF twice through fresh viewers; each load must show From's structure (with
// Links, the links' targets too).
void ExpectRoundTrips(TViewerFixture& From, const std::string& What, bool Links = false) {
  const std::string first = Dump(From, Links);
  TViewerFixture once, twice;
  const std::string rtf1 = SaveRTF(From);
  LoadRTF(once, rtf1);
  EXPECT_EQ(Dump(once, Links), first) << What << "\n" << rtf1;
  const std::string rtf2 = SaveRTF(once);
  LoadRTF(twice, rtf2);
  EXPECT_EQ(Dump(twice, Links), first) << What << "\n" << rtf2;
}

TEST(RTFWriterRoundTrip, TheConsumerDocumentsKeepTheirGridsAndBookmarks) {
  for (const auto& [name, build] : consumer_docs::All()) {
    TViewerFixture f;
    build(f);
    ExpectRoundTrips(f, name);
  }
}

// Links to bookmarks ("HYPERLINK \\l") must read back as links to the same bookmarks, not as
// file paths; LibreOffice's reading of the same RTF is checked by writers_libreoffice.
TEST(RTFWriterRoundTrip, InternalLinksReadBackToTheirBookmarks) {
  for (const auto& [name, build] : consumer_docs::All()) {
    TViewerFixture f;
    build(f);
    ExpectRoundTrips(f, name, true);
  }
}

// The grid of the covered-slots table: each row's cells by column, with their spans.
const char* const CoveredSlotsGrid =
    "table 5x3\n"
    " row 0: 0(1x1) 1(1x1) 2(1x2)\n"
    " row 1: 0(1x1) 1(1x1)\n"
    " row 2: 0(1x1) 1(2x2)\n"
    " row 3: 0(1x1)\n"
    " row 4: 0(3x1)\n";

// The grid of the covered-slots table as written, so that the round trip compares with what
// the document holds and not only with itself.
TEST(RTFWriterRoundTrip, CoveredLastSlotsAddNoCell) {
  TViewerFixture f;
  consumer_docs::CoveredSlots(f);
  EXPECT_EQ(Dump(f), CoveredSlotsGrid);
}

// The same table as LibreOffice writes it (data/real/make-real-fixtures.sh): read, then saved
// and read back with the same grid.
TEST(RTFWriterRoundTrip, LibreOfficesTableWithCoveredSlots) {
  std::ifstream file(std::string(LECTARA_TEST_DATA) + "/real/covered-slots.rtf", std::ios::binary);
  const std::string rtf((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(rtf.empty());
  TViewerFixture f;
  LoadRTF(f, rtf);
  EXPECT_EQ(Dump(f), CoveredSlotsGrid);
  ExpectRoundTrips(f, "covered-slots.rtf");
}

// LibreOffice's RTF of an HTML table whose last column merges down over rows, beside rows
// whose own cells stop short of it (data/real/make-real-fixtures.sh): saved and read back, no
// row gains a cell.
TEST(RTFWriterRoundTrip, LibreOfficesTableMergedDownInItsLastColumn) {
  std::ifstream file(std::string(LECTARA_TEST_DATA) + "/real/merged-last-column.rtf", std::ios::binary);
  const std::string rtf((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(rtf.empty());
  TViewerFixture f;
  LoadRTF(f, rtf);
  EXPECT_EQ(Dump(f),
            "table 8x4\n"
            " row 0: 0(1x1) 1(1x1) 2(1x1) 3(1x1)\n"
            " row 1: 0(1x1) 1(1x1) 2(1x1) 3(1x2)\n"
            " row 2: 0(1x1) 1(1x1) 2(1x1)\n"
            " row 3: 0(1x1) 1(2x1) 3(1x1)\n"
            " row 4: 0(1x1) 1(1x1) 2(1x1) 3(1x3)\n"
            " row 5: 0(1x1) 1(1x1) 2(1x1)\n"
            " row 6: 0(1x1) 1(1x1) 2(1x1)\n"
            " row 7: 0(2x1) 2(2x1)\n");
  ExpectRoundTrips(f, "merged-last-column.rtf");
}

// A cell of no width in a file read (two equal boundaries) joins the cell before it, the same
// way on every load: the grid read back is the grid read first.
TEST(RTFWriterRoundTrip, ACellOfNoWidthJoinsItsNeighbourOnEveryLoad) {
  TViewerFixture f;
  LoadRTF(f,
          "{\\rtf1 \\trowd\\cellx2000\\cellx7350\\cellx7350\\intbl a\\cell b\\cell c\\cell\\row"
          "\\trowd\\cellx2000\\cellx7350\\intbl d\\cell e\\cell\\row\\pard after\\par}");
  EXPECT_EQ(Dump(f), "table 2x2\n row 0: 0(1x1) 1(1x1)\n row 1: 0(1x1) 1(1x1)\n");
  ExpectRoundTrips(f, "a cell of no width");
}

// Mutants of each document's LMF that load: what loaded must round-trip through RTF alike.
TEST(RTFWriterRoundTrip, DamagedLMFOfTheDocuments) {
  const char* env = std::getenv("LECTARA_RTF_ROUNDTRIP_SWEEP");
  const int count = env ? std::atoi(env) : 40;
  uint32_t seed = 0x5EED0064u;
  int loaded = 0;
  TWatchdog watchdog;
  for (const auto& [name, build] : consumer_docs::All()) {
    TViewerFixture source;
    build(source);
    TMemoryStream valid;
    ASSERT_TRUE(source.V().SaveLMFToStream(valid, false));
    const TBytes bytes = testing_bytes::Bytes(valid);
    TMutator mutator(seed++);
    std::string how;
    for (int i = 0; i < count; ++i) {
      const TBytes mutant = mutator.Mutate(bytes, how);
      TViewerFixture f;
      TMemoryStream in;
      testing_bytes::Load(in, mutant);
      watchdog.Arm(std::string(name) + " mutant " + std::to_string(i));
      if (f.V().LoadLMFFromStream(in) && f.Data().GetItemCount() > 0) {
        ++loaded;
        ExpectRoundTrips(f, std::string(name) + " mutant " + std::to_string(i) + ": " + how);
      }
      watchdog.Disarm();
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_GT(loaded, 0);
}

}  // namespace
