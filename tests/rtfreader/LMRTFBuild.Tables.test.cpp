// RTF tables read into a viewer: the grid, spans and cell texts a table item gets from RTF
// rows, nested tables, widths and paddings, damaged rows and tables, and sweeps of damaged
// table- and list-heavy input read with header and footer targets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/HostileInput.h"
#include "document/LMMarkerItem.h"
#include "rtfreader/LMRTFProps.h"
#include "tables/LMTable.h"
#include "tests/rtfreader/RTFBuildHelpers.h"

namespace lectara::test {
namespace {

std::string ReadFile(const std::string& name) {
  std::ifstream f(std::string(LECTARA_TEST_DATA) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::wstring DocText(TCustomLMData& d);

// A table as text: rows split by "/", cells by ",", a span as "{cols,rows}", a nested
// table in brackets.
std::wstring TableText(TLMTableItemInfo& t) {
  std::wstring out;
  for (int32_t r = 0; r < t.GetRowCount(); ++r) {
    if (r > 0) out += L"/";
    bool first = true;
    for (int32_t c = 0; c < t.GetColCount(); ++c) {
      TLMTableCellData* cell = t.GetCells(r, c);
      if (!cell) continue;
      if (!first) out += L",";
      first = false;
      out += DocText(*cell);
      if (cell->FColSpan > 1 || cell->FRowSpan > 1)
        out += L"{" + std::to_wstring(cell->FColSpan) + L"," + std::to_wstring(cell->FRowSpan) + L"}";
    }
  }
  return out;
}

std::wstring DocText(TCustomLMData& d) {
  std::wstring all;
  for (int i = 0; i < d.GetItemCount(); ++i) {
    TCustomLMItemInfo* it = d.GetItem(i);
    if (i > 0 && !it->GetSameAsPrev()) all += L"|";
    if (auto* t = dynamic_cast<TLMTableItemInfo*>(it))
      all += L"[" + TableText(*t) + L"]";
    else if (it->StyleNo >= 0)
      all += d.GetItemTextW(i);
  }
  return all;
}

class RTFTablesTest : public ::testing::Test {
 protected:
  TLMRTFBuilder& Props() { return static_cast<TLMRTFBuilder&>(F.V().GetRTFReadProperties()); }
  TLMRTFErrorCode Load(const std::string& rtf) {
    F.V().Clear();
    TPointerStream s(rtf.data(), static_cast<int64_t>(rtf.size()));
    return F.Data().LoadRTFFromStream(s);
  }
  TLMTableItemInfo* Table(int n = 0) {
    for (int i = 0; i < F.Data().GetItemCount(); ++i)
      if (auto* t = dynamic_cast<TLMTableItemInfo*>(F.Data().GetItem(i)))
        if (n-- == 0) return t;
    return nullptr;
  }
  int Tables() {
    int n = 0;
    while (Table(n)) ++n;
    return n;
  }
  void CheckUsable() { CheckSurvivesLMF(F, [this] { return DocText(F.Data()); }); }
  TViewerFixture F;
};

// Rows as RTF: boundaries and the cells' texts.
struct TGridCase {
  const char* Name;
  const char* Body;
  const wchar_t* Expected;
};

const TGridCase kGridCases[] = {
    {"same boundaries", "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
                        "\\trowd\\cellx1000\\cellx2000\\intbl c\\cell d\\cell\\row",
     L"[a,b/c,d]"},
    {"one boundary less", "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
                          "\\trowd\\cellx2000\\intbl c\\cell\\row",
     L"[a,b/c{2,1}]"},
    {"splitting row", "\\trowd\\cellx2000\\intbl a\\cell\\row"
                      "\\trowd\\cellx1000\\cellx2000\\intbl b\\cell c\\cell\\row",
     L"[a{2,1}/b,c]"},
    {"1 twip apart", "\\trowd\\cellx1000\\intbl a\\cell\\row\\trowd\\cellx1001\\intbl b\\cell\\row", L"[a/b]"},
    {"2 twips apart", "\\trowd\\cellx1000\\intbl a\\cell\\row\\trowd\\cellx1002\\intbl b\\cell\\row",
     L"[a,/b{2,1}]"},
    {"vertical merge", "\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
                       "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl \\cell c\\cell\\row",
     L"[a{1,2},b/c]"},
    {"horizontal merge", "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\intbl a\\cell\\cell\\row", L"[a{2,1}]"},
    {"last row starts a second table",
     "\\trowd\\lastrow\\cellx1000\\intbl a\\cell\\row\\trowd\\cellx1000\\intbl b\\cell\\row", L"[a]|[b]"},
    {"text after the last row", "\\trowd\\cellx1000\\intbl a\\cell\\row after", L"[a]|after"},
    {"more cells than boundaries", "\\trowd\\cellx1000\\intbl a\\cell b\\cell\\row", L"[a,b]"},
    {"nested table", "\\trowd\\cellx4000\\pard\\intbl outer\\par\\pard\\intbl\\itap2 in\\nestcell"
                     "{\\*\\nesttableprops\\trowd\\cellx2000\\nestrow}{\\nonesttables\\par}"
                     "\\pard\\intbl\\itap1\\cell\\row",
     L"[outer|[in]]"},
};

TEST_F(RTFTablesTest, RowsBecomeAGridWithSpans) {
  for (const TGridCase& c : kGridCases) {
    ASSERT_EQ(Load(std::string("{\\rtf1 ") + c.Body + "}"), rtf_ec_OK) << c.Name;
    EXPECT_EQ(DocText(F.Data()), c.Expected) << c.Name;
    CheckUsable();
  }
}

TEST_F(RTFTablesTest, APageBreakInTheLastCellGoesToWhatFollows) {
  ASSERT_EQ(Load("{\\rtf1 \\trowd\\cellx1000\\intbl a\\page\\cell\\row\\pard next\\par}"), rtf_ec_OK);
  ASSERT_EQ(Tables(), 1);
  EXPECT_FALSE(Table()->GetPageBreakBefore());
  const int last = F.Data().GetItemCount() - 1;
  EXPECT_EQ(F.Data().GetItemTextW(last), L"next");
  EXPECT_TRUE(F.Data().GetItem(last)->GetPageBreakBefore());
}

TEST_F(RTFTablesTest, WidthsAndPaddings) {
  const std::string rtf =
      "{\\rtf1 \\trowd\\trpaddl100\\trpaddr100\\trpaddt20\\trpaddb20\\trpaddfl3\\trpaddfr3\\trpaddft3\\trpaddfb3\\trwWidth5000\\trftsWidth3"
      "\\clbrdrl\\brdrs\\brdrw20\\clwWidth2500\\clftsWidth3\\cellx2500\\clwWidth-2500\\cellx5000"
      "\\intbl a\\cell b\\cell\\row}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  TLMTableItemInfo* t = Table();
  ASSERT_NE(t, nullptr);
  const TLMStyle& st = *F.Style;
  EXPECT_EQ(t->GetCellHPadding(), st.TwipsToUnits(100));
  EXPECT_EQ(t->GetCellVPadding(), st.TwipsToUnits(20));
  EXPECT_EQ(t->GetBestWidth(), st.TwipsToUnits(5000));
  EXPECT_EQ(t->GetCells(0, 0)->FBestWidth, st.TwipsToUnits(2500) - 2 * st.TwipsToUnits(100));
  EXPECT_EQ(t->GetCells(0, 1)->FBestWidth, -50);  // fiftieths of a percent: 50 %
  bool l = false, top = false, r = false, b = false;
  t->GetCells(0, 0)->GetVisibleBorders()->GetValues(l, top, r, b);
  EXPECT_TRUE(l);
  t->GetCells(0, 1)->GetVisibleBorders()->GetValues(l, top, r, b);
  EXPECT_FALSE(l);
  Props().UseSingleCellPadding = true;
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  EXPECT_EQ(Table()->GetCellPadding(), st.TwipsToUnits(60));
}

TEST_F(RTFTablesTest, TheEnginesOwnWidthWordsWin) {
  ASSERT_EQ(Load("{\\rtf1 \\trowd\\trpaddl100\\trpaddfl3\\trwWidth9000\\trftsWidth3\\lumetratbwtw3000"
                 "\\lumetracbwtw1000\\lumetracbhtw400\\cellx1000\\lumetracbw-50\\cellx2000\\intbl a\\cell b\\cell\\row}"),
            rtf_ec_OK);
  TLMTableItemInfo* t = Table();
  ASSERT_NE(t, nullptr);
  const TLMStyle& st = *F.Style;
  EXPECT_EQ(t->GetBestWidth(), st.TwipsToUnits(3000));
  EXPECT_EQ(t->GetCells(0, 0)->FBestWidth, st.TwipsToUnits(1000));  // no padding taken off
  EXPECT_EQ(t->GetCells(0, 0)->GetBestHeight(), st.TwipsToUnits(400));
  EXPECT_EQ(t->GetCells(0, 1)->FBestWidth, -50);
}

TEST_F(RTFTablesTest, IgnoredTablesAreParagraphs) {
  Props().IgnoreTables = true;
  ASSERT_EQ(Load("{\\rtf1 \\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row}"), rtf_ec_OK);
  EXPECT_EQ(Tables(), 0);
  EXPECT_NE(DocText(F.Data()).find(L"a"), std::wstring::npos);
  EXPECT_NE(DocText(F.Data()).find(L"b"), std::wstring::npos);
}

// ---- Damaged tables ----

TEST_F(RTFTablesTest, StrayCellAndRowEndsAreIgnored) {
  ASSERT_EQ(Load("{\\rtf1 a\\cell b\\row c\\nestcell d\\nestrow e\\par}"), rtf_ec_OK);
  EXPECT_EQ(Tables(), 0);
  const std::wstring text = DocText(F.Data());
  for (const wchar_t* s : {L"a", L"b", L"c", L"d", L"e"}) EXPECT_NE(text.find(s), std::wstring::npos) << s;
  CheckUsable();
}

TEST_F(RTFTablesTest, ATableCutInsideItsFirstRowKeepsItsText) {
  Load("{\\rtf1 \\intbl a\\cell b");  // cut: the code tells of the missing brace
  EXPECT_EQ(Tables(), 0);
  EXPECT_EQ(DocText(F.Data()), L"a|b");
  ASSERT_EQ(Load("{\\rtf1 \\intbl a\\cell b}"), rtf_ec_OK);
  EXPECT_EQ(Tables(), 0);
  EXPECT_EQ(DocText(F.Data()), L"a|b");
  // Cut inside a later row: the finished rows make the table, the rest follows it.
  ASSERT_EQ(Load("{\\rtf1 \\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\intbl c\\cell d}"), rtf_ec_OK);
  EXPECT_EQ(DocText(F.Data()), L"[a,b]|c|d");
  CheckUsable();
}

TEST_F(RTFTablesTest, DamagedBoundariesGiveAValidGrid) {
  const char* const rows[] = {
      "\\trowd\\cellx3000\\cellx2000\\cellx1000\\intbl a\\cell b\\cell c\\cell\\row",
      "\\trowd\\cellx-500\\cellx-1000\\intbl a\\cell b\\cell\\row",
      "\\trowd\\trleft500\\cellx500\\cellx500\\intbl a\\cell b\\cell\\row",
      "\\trowd\\trleft5000\\cellx1000\\intbl a\\cell\\row\\trowd\\trleft-3000\\cellx9000\\intbl b\\cell\\row",
      "\\trowd\\clvmrg\\cellx1000\\intbl a\\cell\\row",
      "\\trowd\\clmrg\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row",
      "\\trowd\\clvmgf\\cellx1000\\intbl a\\cell\\row\\trowd\\clvmgf\\cellx1000\\intbl b\\cell\\row",
      "\\trowd\\cellx2147483647\\cellx-2147483647\\trleft2147483647\\intbl a\\cell b\\cell\\row",
  };
  for (const char* r : rows) {
    ASSERT_EQ(Load(std::string("{\\rtf1 ") + r + "}"), rtf_ec_OK) << r;
    ASSERT_EQ(Tables(), 1) << r;
    EXPECT_GE(Table()->GetColCount(), 1) << r;
    const std::wstring text = DocText(F.Data());
    EXPECT_NE(text.find(L"a"), std::wstring::npos) << r;
    CheckUsable();
  }
}

TEST_F(RTFTablesTest, TheGridStopsAtItsColumnLimit) {
  const int rows = std::getenv("LECTARA_LONG_SWEEPS") ? 10000 : 1000;
  std::string rtf = "{\\rtf1 ";
  for (int i = 0; i < rows; ++i)
    rtf += "\\trowd\\cellx" + std::to_string(100 + i * 3) + "\\cellx" + std::to_string(200000 - i * 7) +
           "\\intbl x\\cell y\\cell\\row";
  rtf += "}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  ASSERT_EQ(Tables(), 1);
  EXPECT_LE(Table()->GetColCount(), 256);
  EXPECT_EQ(Table()->GetRowCount(), rows);
}

TEST_F(RTFTablesTest, CellsStayWithinTheInputsBudget) {
  const int bare = std::getenv("LECTARA_LONG_SWEEPS") ? 100000 : 20000;
  std::string rtf = "{\\rtf1 \\trowd";
  for (int i = 1; i <= 1000; ++i) rtf += "\\cellx" + std::to_string(i * 10);
  rtf += "\\intbl a\\cell\\row";
  for (int i = 0; i < bare; ++i) rtf += "\\row";
  rtf += "\\pard after\\par}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  ASSERT_EQ(Tables(), 1);
  TLMTableItemInfo* t = Table();
  EXPECT_LE(int64_t{t->GetRowCount()} * t->GetColCount(), static_cast<int64_t>(rtf.size() / 4));
  EXPECT_EQ(F.Data().GetItemTextW(F.Data().GetItemCount() - 1), L"after");
}

TEST_F(RTFTablesTest, NestingBeyondTheLimitStaysInTheDeepestCell) {
  std::string rtf = "{\\rtf1 ";
  for (int level = 1; level <= 40; ++level) rtf += "\\pard\\intbl\\itap" + std::to_string(level) + " t" + std::to_string(level) + "\\par";
  for (int level = 40; level >= 2; --level)
    rtf += "\\pard\\intbl\\itap" + std::to_string(level) + "\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}";
  rtf += "\\pard\\intbl\\itap1\\cell\\trowd\\cellx1000\\row\\pard end\\par}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  ASSERT_EQ(Tables(), 1);
  const std::wstring text = DocText(F.Data());
  EXPECT_NE(text.find(L"t40"), std::wstring::npos);
  EXPECT_NE(text.find(L"end"), std::wstring::npos);
  CheckUsable();
}

// A read that fails inside a table frees the table it was building.
TEST_F(RTFTablesTest, AFailedReadInsideATableLeavesNothingBehind) {
  struct TNothing : std::exception {};
  THostileReads<TNothing> reads("RTF table cut by an error");
  RunWithoutLeaks(reads, "unmatched brace in a cell", 64u << 20, [&] {
    TViewerFixture f;
    const std::string rtf = "{\\rtf1 x\\par\\trowd\\cellx1000\\intbl a\\cell\\row\\intbl b}}}}";
    TPointerStream s(rtf.data(), static_cast<int64_t>(rtf.size()));
    f.Data().LoadRTFFromStream(s);
    f.V().Format();
  });
  EXPECT_EQ(reads.Failures(), 0);
}

// ---- Sweeps ----

TEST(RTFTablesHostile, MutantsOfTableAndListFixturesIntoAViewerWithHeaderAndFooterTargets) {
  struct TNothing : std::exception {};
  THostileReads<TNothing> reads("RTF tables and lists into a viewer with targets");
  std::vector<std::string> fixtures = {ReadFile("table.rtf"), ReadFile("lists.rtf"), ReadFile("real/lists-table.rtf")};
  std::string ours = "{\\rtf1{\\header h\\par}{\\footer f\\par}";
  for (const TGridCase& c : kGridCases) ours += c.Body;
  ours += "}";
  fixtures.push_back(ours);
  const int mutants = std::getenv("LECTARA_LONG_SWEEPS") ? 3000 : 8;
  auto read = [&](const TBytes& bytes) {
    TViewerFixture f, header, footer;
    auto& props = static_cast<TLMRTFBuilder&>(f.V().GetRTFReadProperties());
    props.TextStyleMode = props.ParaStyleMode = lmrsAddIfNeeded;
    props.ReadDocParameters = true;
    props.SetHeader(&header.Data(), lmhftNormal);
    props.SetFooter(&footer.Data(), lmhftNormal);
    TPointerStream s(bytes.data(), static_cast<int64_t>(bytes.size()));
    f.Data().LoadRTFFromStream(s);
    f.V().Format();
    header.V().Format();
    TMemoryStream lmf;
    f.V().SaveLMFToStream(lmf, false);
    lmf.SetPosition(0);
    f.V().LoadLMFFromStream(lmf);
  };
  for (int warm = 0; warm < 2; ++warm)
    for (const std::string& fx : fixtures) read(TBytes(fx.begin(), fx.end()));
  TMutator mutator(20261213);
  std::string how;
  for (size_t k = 0; k < fixtures.size(); ++k) {
    const TBytes valid(fixtures[k].begin(), fixtures[k].end());
    RunWithoutLeaks(reads, "fixture " + std::to_string(k), 64u << 20, [&] { read(valid); });
    for (int i = 0; i < mutants; ++i) {
      const TBytes b = mutator.Mutate(valid, how);
      RunWithoutLeaks(reads, "fixture " + std::to_string(k) + " mutant " + std::to_string(i) + ": " + how,
                      64u << 20, [&] { read(b); });
    }
  }
  EXPECT_EQ(reads.Failures(), 0);
}

}  // namespace
}  // namespace lectara::test

namespace lectara::test {
namespace {

// LibreOffice's RTF of lists and tables (data/real/lists-table.html, converted by its script)
// read as it would be for showing: the grid and spans of both tables, each marker's level
// and the number it shows.
TEST_F(RTFTablesTest, LibreOfficeListsAndTablesAsTheSourceHasThem) {
  Props().TextStyleMode = Props().ParaStyleMode = lmrsAddIfNeeded;
  ASSERT_EQ(Load(ReadFile("real/lists-table.rtf")), rtf_ec_OK);
  F.V().Format();
  std::wstring markers;
  for (int i = 0; i < F.Data().GetItemCount(); ++i)
    if (auto* m = dynamic_cast<TLMMarkerItemInfo*>(F.Data().GetItem(i))) {
      const TLMListLevel* level = m->GetLevelInfo(F.Style);
      ASSERT_NE(level, nullptr);
      const bool bullet = level->GetListType() == lmlstBullet || level->GetListType() == lmlstUnicodeBullet;
      markers += std::to_wstring(m->Level) + L":" + (bullet ? std::wstring(L"*") : m->DisplayString) + L" " +
                 F.Data().GetItemTextW(i + 1) + L";";
    }
  EXPECT_EQ(markers, L"0:* Bullet one;0:* Bullet two;0:1. First;1:a. First a;1:b. First b;0:2. Second;");
  ASSERT_EQ(Tables(), 1);
  // LibreOffice writes "A2" and the inner table into one cell, followed by an empty one, and
  // reads its file back so itself.
  EXPECT_EQ(TableText(*Table()), L"Merged across{2,1},Merged down{1,2}/A2|[Inner 1,Inner 2],");
  CheckUsable();
}

}  // namespace
}  // namespace lectara::test
