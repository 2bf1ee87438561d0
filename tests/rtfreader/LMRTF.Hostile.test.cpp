// Hostile RTF: deep nesting, huge words and numbers, binary lengths past the data, streams
// that lie about their size, and mutation sweeps over the fixtures. Every read ends in an
// error code, quickly, without large allocations and with nothing leaked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "common/HostileInput.h"
#include "tests/rtfreader/RTFTestReader.h"

namespace lectara {
namespace {

using rtftest::ErrorName;
using rtftest::TRecordingReader;
using rtftest::TTestInput;
using test::LiveAllocations;

// Reading never raises: no exception class is allowed out of a read.
struct TNothingAllowed {};

std::string Fixture(const char* name) {
  std::ifstream f(std::string(LECTARA_TEST_DATA) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Reads with every event recorded; answers the error code and the event count. Nothing the
// read allocated may outlive it.
std::pair<TLMRTFErrorCode, size_t> ReadRecorded(const std::string& rtf, bool unicode = false,
                                                 const std::string& what = {}) {
  RTFKeywordTable();  // the shared table lives for the process, built on the first read
  TTestInput input(rtf);
  const int64_t live = LiveAllocations;
  std::pair<TLMRTFErrorCode, size_t> result;
  {
    TRecordingReader r;
    if (unicode) r.EnableUnicode();
    result.first = r.Reader.ReadFromStream(input);
    result.second = r.Log.size();
  }
  EXPECT_EQ(LiveAllocations, live) << "allocations outlive the read of " << what;
  EXPECT_LE(input.MaxPosition, static_cast<int64_t>(rtf.size()));
  return result;
}

TEST(RTFHostile, DeepNestingEndsAtTheDepthLimit) {
  const std::string rtf = std::string(200000, '{') + "text";
  TRecordingReader r;
  TTestInput input(rtf);
  EXPECT_EQ(ErrorName(r.Reader.ReadFromStream(input)), std::string("StackOverflow"));
  EXPECT_EQ(r.Reader.GroupDepth(), TLMRTFReader::MaxGroupDepth);
  // At once: no more of the input than the refill that held the overflowing brace.
  EXPECT_LE(input.MaxPosition, TLMRTFReader::MaxGroupDepth + TLMRTFReader::InputBufferSize);
  EXPECT_EQ(ReadRecorded(std::string(TLMRTFReader::MaxGroupDepth, '{') + "x" +
                         std::string(TLMRTFReader::MaxGroupDepth, '}'))
                .first,
            rtf_ec_OK);
}

TEST(RTFHostile, HugeControlWordIsUnknownAndNotKept) {
  const std::string rtf = "{\\" + std::string(1000000, 'q') + " x}";
  TTestInput input(rtf);
  TRecordingReader r;
  r.Reader.OnProgress = nullptr;
  {
    test::TAllocationCapScope cap(64 * 1024);
    EXPECT_EQ(r.Reader.ReadFromStream(input), rtf_ec_OK);
    EXPECT_EQ(test::LargestRefusedAllocation, 0u);
  }
  EXPECT_EQ(r.Joined(), "end T[x]N");
}

TEST(RTFHostile, HugeDigitRunsCountAsZero) {
  TRecordingReader r;
  r.Reader.OnProgress = nullptr;
  r.Probe = [](TLMRTFReader& rd) { return std::to_string(rd.RTFState().CharProps().SizeDouble); };
  EXPECT_EQ(r.Read("{\\fs" + std::string(100000, '9') + "\\probe\\fs-" + std::string(50, '0') + "7\\probe}"),
            rtf_ec_OK);
  EXPECT_EQ(r.Joined(), "probe:0 probe:-7 end");
}

TEST(RTFHostile, BinaryLengthPastTheData) {
  TRecordingReader r;
  EXPECT_EQ(ErrorName(r.Read("{\\bin2147483647 0123456789")), std::string("UnmatchedBrace"));
  EXPECT_EQ(r.Joined(), "T[0123456789]N");
  TRecordingReader pict;
  EXPECT_EQ(ErrorName(pict.Read("{{\\pict\\bin2147483647 0123456789")), std::string("UnmatchedBrace"));
}

// Tables of a hundred thousand entries looked up as often: each lookup costs the same however
// many entries there are.
TEST(RTFHostile, HugeTablesAndManyLookups) {
  constexpr int kCount = 100000;
  std::string rtf = "{\\rtf1{\\fonttbl";
  for (int i = 0; i < kCount; ++i) rtf += "{\\f" + std::to_string(i) + " F;}";
  rtf += "}{\\stylesheet";
  for (int i = 0; i < kCount; ++i) rtf += "{\\s" + std::to_string(i) + "\\sbasedon" + std::to_string(i + 1) + " S;}";
  rtf += "}{\\*\\listoverridetable";
  for (int i = 0; i < kCount; ++i) rtf += "{\\listoverride\\ls" + std::to_string(i) + "}";
  rtf += "}";
  for (int i = 0; i < kCount; ++i) rtf += "\\f" + std::to_string(kCount - 1 - i) + "\\s" + std::to_string(i) + "\\ls" + std::to_string(i);
  rtf += "\\probe}";
  test::THostileReads<TNothingAllowed> reads("large tables");
  reads.Run("100000 fonts, styles and overrides", [&] {
    TRecordingReader r;
    r.Reader.OnStyleSheet = [](TLMRTFReader&) {};
    r.Reader.OnProgress = nullptr;
    r.Probe = [](TLMRTFReader& rd) {
      const auto& st = rd.RTFState();
      return std::to_string(st.CharProps().FontIndex) + "/" + std::to_string(st.ParaProps.StyleSheetIndex) + "/" +
             std::to_string(st.ParaProps.ListOverrideIndex);
    };
    EXPECT_EQ(r.Read(rtf), rtf_ec_OK);
    EXPECT_EQ(r.Joined(), "probe:0/99999/99999 end");
    EXPECT_EQ(r.Reader.StyleSheet()[5].BasedOnIndex, 6);
  });
  EXPECT_EQ(reads.Failures(), 0);
}

// Every nested group that changes tabs or cells copies them: their number is bounded, so the
// copies are too.
TEST(RTFHostile, ManyTabsAndCellsChangedInDeepGroups) {
  std::string rtf = "{\\rtf1\\trowd";
  for (int i = 1; i <= 10000; ++i) rtf += "\\tx" + std::to_string(i) + "\\cellx" + std::to_string(i);
  for (int i = 0; i < TLMRTFReader::MaxGroupDepth - 2; ++i) rtf += "{\\tx7\\clvmgf";
  rtf += "\\probe";
  TRecordingReader r;
  r.Reader.OnProgress = nullptr;
  r.Probe = [](TLMRTFReader& rd) {
    auto& st = rd.RTFState();
    return std::to_string(st.ParaProps.Tabs.Get()->size()) + "/" + std::to_string(st.RowProps().CellProps.size());
  };
  EXPECT_EQ(r.Read(rtf), rtf_ec_UnmatchedBrace);
  EXPECT_EQ(r.Joined(), "probe:" + std::to_string(TLMRTFReader::MaxTabsPerParagraph + 1) + "/" +
                            std::to_string(TLMRTFReader::MaxCellsPerRow + 1));
}

// The field instruction travels with every group: a huge one nested deeply stays bounded.
TEST(RTFHostile, HugeFieldInstructionInDeepGroups) {
  const std::string rtf = "{\\rtf1{\\field{\\*\\fldinst " + std::string(100000, 'A') +
                          std::string(TLMRTFReader::MaxGroupDepth - 4, '{') + "\\probe";
  TRecordingReader r;
  r.Reader.OnProgress = nullptr;
  r.Probe = [](TLMRTFReader& rd) { return std::to_string(rd.RTFState().FieldCode.size()); };
  EXPECT_EQ(r.Read(rtf), rtf_ec_UnmatchedBrace);
  EXPECT_EQ(r.Joined(), "probe:" + std::to_string(TLMRTFReader::MaxFieldCodeLength));
}

TEST(RTFHostile, HugeMarkerTextInDeepGroups) {
  const std::string rtf = "{\\rtf1{\\*\\pn{\\pntxta " + std::string(100000, 'A') + "}}" +
                          std::string(TLMRTFReader::MaxGroupDepth - 2, '{') + "\\par\\probe";
  TRecordingReader r;
  r.Reader.OnProgress = nullptr;
  r.Probe = [](TLMRTFReader& rd) {
    return std::to_string(rd.RTFState().ParaProps.MarkerProps.Get()->TextAfter.size());
  };
  EXPECT_EQ(r.Read(rtf), rtf_ec_UnmatchedBrace);
  EXPECT_EQ(r.Joined(), "T[]N probe:" + std::to_string(TLMRTFReader::MaxMarkerTextLength));
}

TEST(RTFHostile, InputEndingInsideEveryKindOfToken) {
  const std::string rtf = Fixture("destinations.rtf");
  ASSERT_FALSE(rtf.empty());
  for (size_t n = 0; n < rtf.size(); ++n) {
    const auto [ec, events] = ReadRecorded(rtf.substr(0, n));
    EXPECT_TRUE(ec == rtf_ec_UnmatchedBrace || ec == rtf_ec_EndOfFile || ec == rtf_ec_OK) << n << ErrorName(ec);
  }
}

int SweepCount() {
  const char* env = std::getenv("LECTARA_RTF_SWEEP");
  return env ? std::max(1, std::atoi(env)) : 60;
}

// Fixed seeds and bounded counts in CI; LECTARA_RTF_SWEEP=<count> for long runs.
TEST(RTFHostile, MutationSweepOverFixtures) {
  const int count = SweepCount();
  test::THostileReads<TNothingAllowed> reads("RTF fixtures");
  test::TAllocationCapScope cap(4 * 1024 * 1024);
  uint32_t seed = 1;
  for (const char* name : {"destinations.rtf", "table.rtf", "lists.rtf", "picture-hex.rtf", "picture-bin.rtf"}) {
    const std::string rtf = Fixture(name);
    ASSERT_FALSE(rtf.empty()) << name;
    const test::TBytes bytes(rtf.begin(), rtf.end());
    ASSERT_EQ(ReadRecorded(rtf).first, rtf_ec_OK) << name;
    test::ForEachMutant(
        bytes, seed++, count,
        [&](const std::string& how, const test::TBytes& b) {
          reads.Run(std::string(name) + " " + how, [&] {
            const std::string mutant(b.begin(), b.end());
            const auto [ec, events] = ReadRecorded(mutant, (seed & 1) != 0, how);
            if (ec > rtf_ec_Aborted) ADD_FAILURE() << name << " " << how << ": no error code";
          });
        },
        count > 60 ? 4096 : 1024);
  }
  EXPECT_EQ(reads.Failures(), 0);
  EXPECT_GT(reads.Reads(), 1000);
}

// The RTF that LibreOffice wrote, and the forms of pandoc, the rich-edit control, LibreOffice
// and AbiWord (notes in cells, rows without "\intbl", shapes): cut at a stride and mutated at
// random (every cut of these larger files would make the sweep slow).
TEST(RTFHostile, MutationSweepOverRealFixtures) {
  const int count = SweepCount();
  test::THostileReads<TNothingAllowed> reads("real RTF fixtures");
  test::TAllocationCapScope cap(4 * 1024 * 1024);
  uint32_t seed = 100;
  for (const char* name :
       {"real/styles.rtf", "real/lists-table.rtf", "real/formatting.rtf", "real/plain.rtf",
        "forms/pandoc-notes-in-cells.rtf", "forms/richedit-table.rtf",
        "forms/libreoffice-forms.rtf", "forms/abiword-lists.rtf"}) {
    const std::string rtf = Fixture(name);
    ASSERT_FALSE(rtf.empty()) << name;
    ASSERT_EQ(ReadRecorded(rtf).first, rtf_ec_OK) << name;
    for (size_t n = 0; n < rtf.size(); n += 61)
      reads.Run(std::string(name) + " cut to " + std::to_string(n), [&] { ReadRecorded(rtf.substr(0, n), false, "cut"); });
    test::TMutator mutator(seed++);
    const test::TBytes bytes(rtf.begin(), rtf.end());
    std::string how;
    for (int i = 0; i < count; ++i) {
      const test::TBytes b = mutator.Mutate(bytes, how);
      reads.Run(std::string(name) + " " + how, [&] { ReadRecorded(std::string(b.begin(), b.end()), (i & 1) != 0, how); });
    }
  }
  EXPECT_EQ(reads.Failures(), 0);
}

// Random bytes drawn from RTF's own syntax, where every token kind meets every other.
TEST(RTFHostile, RandomTokenSoup) {
  static constexpr char kAlphabet[] = "{}{}\\\\\\'*binpardfsuc0123456789-- \r\n;abcxtrowdcellitapv";
  const int count = SweepCount() * 4;
  test::THostileReads<TNothingAllowed> reads("RTF token soup");
  test::TAllocationCapScope cap(4 * 1024 * 1024);
  test::TMutator random(12345);
  for (int i = 0; i < count; ++i) {
    std::string rtf = "{\\rtf1 ";
    const size_t length = random.Below(3000);
    for (size_t k = 0; k < length; ++k) rtf += kAlphabet[random.Below(sizeof kAlphabet - 1)];
    reads.Run("soup " + std::to_string(i), [&] { ReadRecorded(rtf, (i & 1) != 0); });
  }
  EXPECT_EQ(reads.Failures(), 0);
}

}  // namespace
}  // namespace lectara
