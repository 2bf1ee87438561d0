// RTF tables read into a viewer: the grid, spans and cell texts a table item gets from RTF
// rows, nested tables, widths and paddings, damaged rows and tables, and sweeps of damaged
// table- and list-heavy input read with header and footer targets.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "common/HostileInput.h"
#include "document/CLMData.LMFReader.h"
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
    // A first cell of no width ends 2 twips after the row's edge, which stays the other rows'.
    {"first cell on the row's edge",
     "\\trowd\\trleft0\\cellx0\\cellx1000\\intbl a\\cell b\\cell\\row"
     "\\trowd\\trleft0\\cellx1000\\intbl c\\cell\\row",
     L"[a,b/c{2,1}]"},
    {"first cell 1 twip from the row's edge",
     "\\trowd\\trleft100\\cellx101\\cellx1000\\intbl a\\cell b\\cell\\row"
     "\\trowd\\trleft100\\cellx1000\\intbl c\\cell\\row",
     L"[a,b/c{2,1}]"},
    {"vertical merge", "\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
                       "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl \\cell c\\cell\\row",
     L"[a{1,2},b/c]"},
    {"horizontal merge", "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\intbl a\\cell\\cell\\row", L"[a{2,1}]"},
    {"a later row's merge keeps to the grid",
     "\\trowd\\cellx1000\\cellx3000\\intbl a\\cell b\\cell\\row"
     "\\trowd\\clmgf\\cellx1500\\clmrg\\cellx3000\\intbl c\\cell\\cell\\row",
     L"[a,b/c{2,1}]"},
    {"a later row's merge ending inside a column splits it where it ends",
     "\\trowd\\cellx1000\\cellx3000\\intbl a\\cell b\\cell\\row"
     "\\trowd\\clmgf\\cellx500\\clmrg\\cellx2000\\cellx3000\\intbl c\\cell\\cell d\\cell\\row",
     L"[a,b{2,1}/c{2,1},d]"},
    {"last row starts a second table",
     "\\trowd\\lastrow\\cellx1000\\intbl a\\cell\\row\\trowd\\cellx1000\\intbl b\\cell\\row", L"[a]|[b]"},
    {"text after the last row", "\\trowd\\cellx1000\\intbl a\\cell\\row after", L"[a]|after"},
    {"more cells than boundaries", "\\trowd\\cellx1000\\intbl a\\cell b\\cell\\row", L"[a,b]"},
    {"a row merged down whole", "\\trowd\\clvmgf\\cellx1000\\clvmgf\\cellx2000\\intbl a\\cell b\\cell\\row"
                                "\\trowd\\clvmrg\\cellx1000\\clvmrg\\cellx2000\\intbl \\cell \\cell\\row"
                                "\\trowd\\cellx1000\\cellx2000\\intbl c\\cell d\\cell\\row",
     L"[a,b/c,d]"},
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

// Spacing words of rows (twips only; a negative one counts as not given), around cells with
// 15-twip borders inside rows with 30-twip borders on the sides named.
struct TSpacingCase {
  const char* Name;
  std::vector<std::string> Rows;  // each row's spacing words
  const char* RowBorders;         // sides of every row with a border: "ltrb"
  // Expected, in twips; kOverlap: cells overlap by a border (no spacing).
  int32_t CellH, CellV, BorderH, BorderV;
  const char* VisibleSides;  // the table's own visible sides
};
constexpr int32_t kOverlap = INT32_MIN;

const TSpacingCase kSpacingCases[] = {
    {"none", {"", ""}, "ltrb", kOverlap, kOverlap, kOverlap, kOverlap, "ltrb"},
    {"left and right", {"\\trspdl40\\trspdfl3\\trspdr40\\trspdfr3", "\\trspdl20\\trspdfl3\\trspdr20\\trspdfr3"}, "ltrb",
     120 / 2, kOverlap, 120 / 2, kOverlap, "ltrb"},
    {"top and bottom", {"\\trspdt20\\trspdft3\\trspdb25\\trspdfb3", "\\trspdt35\\trspdft3\\trspdb40\\trspdfb3"}, "ltrb",
     kOverlap, 25 + 35, kOverlap, 20 + 40, "ltrb"},
    {"top of the first row shows only the row's own sides", {"\\trspdt30\\trspdft3", ""}, "lt",
     kOverlap, kOverlap, kOverlap, 30, "lt"},
    {"a bottom alone, one row", {"\\trspdb45\\trspdfb3"}, "b", kOverlap, kOverlap, kOverlap, 45, "ltrb"},
    {"a bottom before a row without spacing", {"\\trspdb45\\trspdfb3", ""}, "ltrb", kOverlap, 45, kOverlap, kOverlap,
     "ltrb"},
    {"not in twips", {"\\trspdl40\\trspdfl0\\trspdt40\\trspdft0", "\\trspdl40\\trspdt40"}, "ltrb",
     kOverlap, kOverlap, kOverlap, kOverlap, "ltrb"},
    {"negative", {"\\trspdl-40\\trspdfl3\\trspdt-40\\trspdft3\\trspdb-40\\trspdfb3", "\\trspdt-40\\trspdft3"}, "ltrb",
     kOverlap, kOverlap, kOverlap, kOverlap, "ltrb"},
    // The side without spacing words counts with the row gap less the side's padding.
    {"one side given, the gap beside the other",
     {"\\trgaph100\\trpaddr40\\trpaddfr3\\trspdl30\\trspdfl3", "\\trgaph100\\trpaddr40\\trpaddfr3\\trspdl30\\trspdfl3"},
     "ltrb", 30 + 60, kOverlap, 30 + 60, kOverlap, "ltrb"},
};

std::string SpacingRTF(const TSpacingCase& c) {
  std::string borders;
  for (const char* s = c.RowBorders; *s; ++s) borders += std::string("\\trbrdr") + *s + "\\brdrs\\brdrw30";
  std::string cell;
  for (const char* s : {"l", "t", "r", "b"}) cell += std::string("\\clbrdr") + s + "\\brdrs\\brdrw15";
  std::string rtf = "{\\rtf1 ";
  for (const std::string& words : c.Rows)
    rtf += "\\trowd" + borders + words + cell + "\\cellx1500" + cell + "\\cellx3000\\intbl a\\cell b\\cell\\row";
  return rtf + "}";
}

std::string VisibleSidesOf(TLMTableItemInfo& t) {
  bool l = false, top = false, r = false, b = false;
  t.GetVisibleBorders()->GetValues(l, top, r, b);
  return std::string(l ? "l" : "") + (top ? "t" : "") + (r ? "r" : "") + (b ? "b" : "");
}

TEST_F(RTFTablesTest, RowSpacingWords) {
  const TLMStyle& st = *F.Style;
  for (const TSpacingCase& c : kSpacingCases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(Load(SpacingRTF(c)), rtf_ec_OK);
    TLMTableItemInfo* t = Table();
    ASSERT_NE(t, nullptr);
    const int32_t cellBorder = t->GetCellBorderWidth(), border = t->GetTableBorderWidth();
    EXPECT_EQ(border, st.TwipsToUnits(30));
    EXPECT_EQ(cellBorder, st.TwipsToUnits(15));
    auto expected = [&](int32_t tw, int32_t overlap) { return tw == kOverlap ? overlap : st.TwipsToUnits(tw); };
    EXPECT_EQ(t->GetCellHSpacing(), expected(c.CellH, -cellBorder));
    EXPECT_EQ(t->GetCellVSpacing(), expected(c.CellV, -cellBorder));
    EXPECT_EQ(t->GetBorderHSpacing(), expected(c.BorderH, -std::min(cellBorder, border)));
    EXPECT_EQ(t->GetBorderVSpacing(), expected(c.BorderV, -std::min(cellBorder, border)));
    EXPECT_EQ(VisibleSidesOf(*t), c.VisibleSides);
    CheckUsable();
  }
}

// Our writer's spacing words read back give the spacing they were written from.
TEST_F(RTFTablesTest, RowSpacingThroughOurWriter) {
  for (const TSpacingCase& c : kSpacingCases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(Load(SpacingRTF(c)), rtf_ec_OK);
    ASSERT_NE(Table(), nullptr);
    const std::array<int32_t, 4> before = {Table()->GetCellHSpacing(), Table()->GetCellVSpacing(),
                                           Table()->GetBorderHSpacing(), Table()->GetBorderVSpacing()};
    TMemoryStream saved;
    ASSERT_TRUE(F.V().SaveRTFToStream(saved, false));
    const std::string rtf(static_cast<const char*>(saved.Memory()), static_cast<size_t>(saved.GetSize()));
    ASSERT_EQ(Load(rtf), rtf_ec_OK);
    ASSERT_NE(Table(), nullptr);
    const std::array<int32_t, 4> after = {Table()->GetCellHSpacing(), Table()->GetCellVSpacing(),
                                          Table()->GetBorderHSpacing(), Table()->GetBorderVSpacing()};
    // Spacing that was given comes back; where there was none, none is written.
    for (size_t i : {0u, 1u, 3u}) {
      if (before[i] > 0) {
        EXPECT_EQ(after[i], before[i]) << i;
      } else {
        EXPECT_LE(after[i], 0) << i;
      }
    }
  }
}

// The table border as rows declare it, in Word's words: its style and its dark (right and
// bottom) and light (left and top) colours. Colour 1 is red, 2 blue, 3 green.
struct TRowBorderCase {
  const char* Name;
  const char* Rows;
  TLMTableBorderStyle Style;
  TColor Dark, Light;
};

constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x008000;

#define LECTARA_SIDE(side, cf) "\\trbrdr" side "\\brdrs\\brdrw45" cf
const TRowBorderCase kRowBorderCases[] = {
    {"no row border", "\\trowd\\cellx2000\\intbl a\\cell\\row", lmtbColor, clWindowText, clWindowText},
    {"four sides of one colour",
     "\\trowd" LECTARA_SIDE("t", "\\brdrcf1") LECTARA_SIDE("l", "\\brdrcf1") LECTARA_SIDE("b", "\\brdrcf1")
         LECTARA_SIDE("r", "\\brdrcf1") "\\cellx2000\\intbl a\\cell\\row",
     lmtbColor, kRed, kRed},
    {"left and top apart from right and bottom",
     "\\trowd" LECTARA_SIDE("t", "\\brdrcf1") LECTARA_SIDE("l", "\\brdrcf1") LECTARA_SIDE("b", "\\brdrcf2")
         LECTARA_SIDE("r", "\\brdrcf2") "\\cellx2000\\intbl a\\cell\\row",
     lmtbRaisedColor, kBlue, kRed},
    {"top and bottom stand in for missing left and right",
     "\\trowd" LECTARA_SIDE("t", "\\brdrcf3") LECTARA_SIDE("b", "\\brdrcf2") "\\cellx2000\\intbl a\\cell\\row",
     lmtbRaisedColor, kBlue, kGreen},
    {"a side without a border gives no colour",
     "\\trowd\\trbrdrl\\brdrnone\\brdrcf2" LECTARA_SIDE("t", "\\brdrcf1") LECTARA_SIDE("b", "\\brdrcf1")
         LECTARA_SIDE("r", "\\brdrcf1") "\\cellx2000\\intbl a\\cell\\row",
     lmtbColor, kRed, kRed},
    {"sides without a colour keep the table's",
     "\\trowd" LECTARA_SIDE("t", "") LECTARA_SIDE("l", "") LECTARA_SIDE("b", "") LECTARA_SIDE("r", "")
         "\\cellx2000\\intbl a\\cell\\row",
     lmtbColor, clWindowText, clWindowText},
    {"the last row's colours win",
     "\\trowd" LECTARA_SIDE("l", "\\brdrcf1") LECTARA_SIDE("r", "\\brdrcf1") "\\cellx2000\\intbl a\\cell\\row"
     "\\trowd" LECTARA_SIDE("l", "\\brdrcf3") LECTARA_SIDE("r", "\\brdrcf3") "\\cellx2000\\intbl b\\cell\\row",
     lmtbColor, kGreen, kGreen},
};
#undef LECTARA_SIDE

TEST_F(RTFTablesTest, RowBordersColourTheTable) {
  for (const TRowBorderCase& c : kRowBorderCases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(Load(std::string("{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;"
                               "\\red0\\green128\\blue0;}") +
                   c.Rows + "\\pard after\\par}"),
              rtf_ec_OK);
    // Read as written, and again from what our writer makes of it.
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "read" : "read back");
      ASSERT_NE(Table(), nullptr);
      EXPECT_EQ(Table()->GetBorderStyle(), c.Style);
      EXPECT_EQ(Table()->GetBorderColor(), c.Dark);
      EXPECT_EQ(Table()->GetBorderLightColor(), c.Light);
      TMemoryStream saved;
      ASSERT_TRUE(F.V().SaveRTFToStream(saved, false));
      ASSERT_EQ(Load(std::string(static_cast<const char*>(saved.Memory()), static_cast<size_t>(saved.GetSize()))),
                rtf_ec_OK);
    }
  }
}

// Best widths of the main cells, row by row: twips (positive), percent (negative), 0 for a
// cell left to the layout. Boundaries are multiples of 15 twips, whole pixels.
struct TWidthCase {
  const char* Name;
  const char* Body;
  std::vector<int32_t> Widths;  // twips > 0, percent < 0
  const wchar_t* Grid;
};

const TWidthCase kWidthCases[] = {
    {"a horizontal merge adds the grid widths", "\\trowd\\clmgf\\cellx1500\\clmrg\\cellx3000\\clmrg\\cellx4500\\intbl a\\cell\\cell\\cell\\row",
     {4500}, L"[a{3,1}]"},
    {"a horizontal merge in a later row", "\\trowd\\cellx1500\\cellx3000\\cellx4500\\intbl a\\cell b\\cell c\\cell\\row"
     "\\trowd\\clmgf\\cellx1500\\clmrg\\cellx3000\\cellx4500\\intbl d\\cell\\cell e\\cell\\row",
     {1500, 1500, 1500, 3000, 1500}, L"[a,b,c/d{2,1},e]"},
    {"declared widths add up", "\\trowd\\clmgf\\clwWidth1200\\clftsWidth3\\cellx1500\\clmrg\\clwWidth2400\\clftsWidth3\\cellx3000"
     "\\intbl a\\cell\\cell\\row",
     {3600}, L"[a{2,1}]"},
    {"declared percentages add up", "\\trowd\\clmgf\\clwWidth1000\\clftsWidth2\\cellx1500\\clmrg\\clwWidth1500\\clftsWidth2\\cellx3000"
     "\\intbl a\\cell\\cell\\row",
     {-50}, L"[a{2,1}]"},
    {"no declared width: the grid's", "\\trowd\\cellx1500\\cellx4500\\intbl a\\cell b\\cell\\row", {1500, 3000}, L"[a,b]"},
    {"after a declared width, a cell declaring none is left to the layout",
     "\\trowd\\cellx1500\\clwWidth1200\\clftsWidth3\\cellx3000\\cellx4500\\intbl a\\cell b\\cell c\\cell\\row",
     {1500, 1200, 0}, L"[a,b,c]"},
    {"a declared width reaches later rows", "\\trowd\\clwWidth1200\\clftsWidth3\\cellx1500\\cellx3000\\intbl a\\cell b\\cell\\row"
     "\\trowd\\cellx1500\\clwWidth1000\\clftsWidth2\\cellx3000\\intbl c\\cell d\\cell\\row",
     {1200, 0, 0, -20}, L"[a,b/c,d]"},
    {"a row starting inside the grid: the cell before it is as wide as its columns",
     "\\trowd\\cellx4500\\intbl a\\cell\\row\\trowd\\trleft1500\\cellx4500\\intbl b\\cell\\row",
     {4500, 1500, 3000}, L"[a{2,1}/,b]"},
    {"a row right of the whole grid: the cell before it ends a row gap before it",
     "\\trowd\\cellx1500\\intbl a\\cell\\row\\trowd\\trgaph60\\trleft3000\\cellx4500\\intbl b\\cell\\row",
     {1500, 0, 0, 2880, 1500}, L"[a,,/{2,1},b]"},
    {"a later row's merge takes the widths of the columns it covers",
     "\\trowd\\cellx1500\\cellx4500\\intbl a\\cell b\\cell\\row"
     "\\trowd\\clmgf\\cellx3000\\clmrg\\cellx4500\\intbl c\\cell\\cell\\row",
     {1500, 3000, 4500}, L"[a,b/c{2,1}]"},
};

TEST_F(RTFTablesTest, CellWidths) {
  const TLMStyle& st = *F.Style;
  for (const TWidthCase& c : kWidthCases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(Load(std::string("{\\rtf1 ") + c.Body + "}"), rtf_ec_OK);
    EXPECT_EQ(DocText(F.Data()), c.Grid);
    TLMTableItemInfo* t = Table();
    ASSERT_NE(t, nullptr);
    std::vector<int32_t> got, expected;
    for (int32_t r = 0; r < t->GetRowCount(); ++r)
      for (int32_t col = 0; col < t->GetColCount(); ++col)
        if (TLMTableCellData* cell = t->GetCells(r, col)) got.push_back(cell->FBestWidth);
    for (int32_t w : c.Widths) expected.push_back(w > 0 ? st.TwipsToUnits(w) : w);
    EXPECT_EQ(got, expected);
  }
}

TEST_F(RTFTablesTest, RowsKeptTogetherAsTheirRowsSay) {
  ASSERT_EQ(Load("{\\rtf1 \\trowd\\trkeep\\cellx1000\\intbl a\\cell\\row\\trowd\\cellx1000\\intbl b\\cell\\row"
                 "\\trkeep\\intbl c\\cell\\row}"),
            rtf_ec_OK);
  TLMTableItemInfo* t = Table();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->GetRowCount(), 3);
  std::vector<bool> kept;
  for (int32_t r = 0; r < 3; ++r) kept.push_back(t->GetRows().GetRow(r)->FKeepTogether);
  EXPECT_EQ(kept, (std::vector<bool>{true, false, true}));
  CheckUsable();
}

TEST_F(RTFTablesTest, AHeadingRowMergedAwayLeavesTheHeadingCount) {
  ASSERT_EQ(Load("{\\rtf1 \\trowd\\trhdr\\clvmgf\\cellx1000\\intbl a\\cell\\row\\trowd\\trhdr\\clvmrg\\cellx1000\\intbl\\cell\\row"
                 "\\trowd\\cellx1000\\intbl b\\cell\\row}"),
            rtf_ec_OK);
  ASSERT_NE(Table(), nullptr);
  EXPECT_EQ(TableText(*Table()), L"a/b");
  EXPECT_EQ(Table()->GetHeadingRowCount(), 1);
  CheckUsable();
}

// The table item's paragraph style: the rows' alignment when they agree, the grid's left edge
// as the indent.
struct TTableParaCase {
  const char* Name;
  const char* Body;
  TLMAlignment Alignment;
  int32_t LeftTw;
};

const TTableParaCase kTableParaCases[] = {
    {"at the margin", "\\trowd\\cellx1500\\intbl a\\cell\\row", lmaLeft, 0},
    {"centred", "\\trowd\\trqc\\cellx1500\\intbl a\\cell\\row\\trowd\\trqc\\cellx1500\\intbl b\\cell\\row", lmaCenter, 0},
    {"right, indented", "\\trowd\\trqr\\trleft720\\cellx1500\\intbl a\\cell\\row", lmaRight, 720},
    {"rows that disagree", "\\trowd\\trqc\\cellx1500\\intbl a\\cell\\row\\trowd\\trqr\\cellx1500\\intbl b\\cell\\row", lmaLeft, 0},
    {"a later row without alignment", "\\trowd\\trqc\\cellx1500\\intbl a\\cell\\row\\trowd\\cellx1500\\intbl b\\cell\\row",
     lmaLeft, 0},
    {"the leftmost row's edge", "\\trowd\\trleft1440\\cellx3000\\intbl a\\cell\\row\\trowd\\trleft720\\cellx3000\\intbl b\\cell\\row",
     lmaLeft, 720},
};

TEST_F(RTFTablesTest, TheTablesParagraphStyle) {
  const TLMStyle& st = *F.Style;
  Props().ParaStyleMode = lmrsAddIfNeeded;
  for (const TTableParaCase& c : kTableParaCases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(Load(std::string("{\\rtf1 ") + c.Body + "}"), rtf_ec_OK);
    TLMTableItemInfo* t = Table();
    ASSERT_NE(t, nullptr);
    TParaInfo* p = F.Style->GetParaStyles().Items(t->ParaNo);
    EXPECT_EQ(p->GetAlignment(), c.Alignment);
    EXPECT_EQ(p->GetLeftIndent(), st.TwipsToUnits(c.LeftTw));
    EXPECT_EQ(p->GetFirstIndent(), 0);
    EXPECT_EQ(p->GetRightIndent(), 0);
    CheckUsable();
  }
  // Tables at the margin share one style, the one of their empty cells (here a row shorter
  // than the grid), made once when style 0 is not plain.
  TParaInfo& first = *F.Style->GetParaStyles().Items(0);
  first.SetAlignment(lmaCenter);
  ASSERT_EQ(Load("{\\rtf1 \\pard\\li2000\\fi-300 x\\par\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
                 "\\trowd\\cellx1000\\intbl c\\cell\\row\\pard y\\par\\trowd\\cellx1000\\intbl d\\cell\\row}"),
            rtf_ec_OK);
  const int32_t styles = F.Style->GetParaStyles().Count();
  first.SetAlignment(lmaLeft);
  ASSERT_EQ(Tables(), 2);
  EXPECT_NE(Table(0)->ParaNo, 0);
  EXPECT_EQ(Table(0)->ParaNo, Table(1)->ParaNo);
  EXPECT_EQ(Table(0)->GetCells(1, 1)->GetItem(0)->ParaNo, Table(0)->ParaNo);
  EXPECT_EQ(F.Style->GetParaStyles().Items(Table(0)->ParaNo)->GetAlignment(), lmaLeft);
  ASSERT_EQ(Load("{\\rtf1 \\trowd\\trqc\\cellx1000\\intbl a\\cell\\row\\pard y\\par\\trowd\\trqc\\cellx1000\\intbl b\\cell\\row}"),
            rtf_ec_OK);
  EXPECT_EQ(Table(0)->ParaNo, Table(1)->ParaNo);
  EXPECT_LE(F.Style->GetParaStyles().Count(), styles + 1);
  // The other modes: the style given, or style 0.
  Props().ParaStyleMode = lmrsUseClosest;
  ASSERT_EQ(Load("{\\rtf1 \\trowd\\trqc\\trleft720\\cellx2000\\intbl a\\cell\\row}"), rtf_ec_OK);
  EXPECT_EQ(Table()->ParaNo, 0);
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
  // The rows past the slots a table may have (the long sweep's) go on as paragraphs.
  EXPECT_EQ(Table()->GetRowCount(), std::min<int64_t>(rows, LMTableMaxSlots / Table()->GetColCount()));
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

// Row r of a wide table holds ";rrrr:".
std::wstring WideRowText(int r) {
  wchar_t text[16];
  std::swprintf(text, 16, L";%04d:", r);
  return text;
}

// Tables of the widest grid (256 columns, set by a first row of 256 boundaries) whose other
// rows are one cell across it: each row costs a few bytes and makes 256 slots. An ignored
// group per table buys the cells its rows cost; "end<t>" follows table t.
std::string WideTables(int Count, int Rows) {
  std::string rtf = "{\\rtf1 ";
  for (int t = 0; t < Count; ++t) {
    rtf += "{\\*\\pad " + std::string(static_cast<size_t>(Rows), 'x') + "}\\pard\\trowd";
    for (int i = 1; i <= 256; ++i) rtf += "\\cellx" + std::to_string(i * 10);
    rtf += "\\intbl;0000:\\cell\\row\\trowd\\cellx2560\\intbl";
    for (int r = 1; r < Rows; ++r) {
      const std::wstring text = WideRowText(r);
      rtf += std::string(text.begin(), text.end()) + "\\cell\\row";
    }
    rtf += "\\pard end" + std::to_string(t) + "\\par ";
  }
  return rtf + "}";
}

// Whatever the RTF reader makes of rows that pass the slot limits, the LMF it saves loads
// again with the same text, and no row's text is lost on the way.
TEST_F(RTFTablesTest, TablesStayWithinTheSlotsAnLMFLoadTakes) {
  constexpr int Full = static_cast<int>(LMTableMaxSlots / 256);
  constexpr int LoadFull = static_cast<int>(LMFMaxTableSlotsPerLoad / LMTableMaxSlots);
  struct TCase {
    const char* Name;
    int Count, Rows;
  };
  // The load's limit takes a megabyte of rows: a long sweep.
  const TCase cases[] = {
      {"one table at the limit", 1, Full},
      {"one table a row past it", 1, Full + 1},
      {"tables at the load's limit and one more", LoadFull + 1, Full},
  };
  const size_t count = std::getenv("LECTARA_LONG_SWEEPS") ? std::size(cases) : 2;
  for (const TCase& c : std::span(cases, count)) {
    const std::string rtf = WideTables(c.Count, c.Rows);
    ASSERT_EQ(Load(rtf), rtf_ec_OK) << c.Name;
    int64_t slots = 0;
    for (int n = 0; TLMTableItemInfo* t = Table(n); ++n) {
      const int64_t own = int64_t{t->GetRowCount()} * t->GetColCount();
      EXPECT_LE(own, LMTableMaxSlots) << c.Name << ", table " << n;
      slots += own;
    }
    EXPECT_LE(slots, LMFMaxTableSlotsPerLoad) << c.Name;
    if (c.Rows == Full) {
      ASSERT_NE(Table(0), nullptr) << c.Name;
      EXPECT_EQ(Table(0)->GetRowCount(), Full) << c.Name;
    }
    const std::wstring before = DocText(F.Data());
    size_t at = 0;
    for (int t = 0; t < c.Count; ++t) {
      for (int r = 0; r < c.Rows; ++r) {
        at = before.find(WideRowText(r), at);
        ASSERT_NE(at, std::wstring::npos) << c.Name << ": table " << t << " row " << r;
      }
      at = before.find(L"end" + std::to_wstring(t), at);
      ASSERT_NE(at, std::wstring::npos) << c.Name << ": end" << t;
    }
    TMemoryStream lmf;
    ASSERT_TRUE(F.V().SaveLMFToStream(lmf, false)) << c.Name;
    lmf.SetPosition(0);
    ASSERT_TRUE(F.V().LoadLMFFromStream(lmf)) << c.Name;
    EXPECT_TRUE(DocText(F.Data()) == before) << c.Name;
  }
}

// Four tables of the widest grid and the most rows it may have, a quarter of a megabyte of
// RTF: every row is read, each a cell across the grid, and each table's text follows it. The
// speed of such a load is measured by bench_open --rtf-wide.
TEST_F(RTFTablesTest, FourWideTablesOfTheMostRowsLoadWhole) {
  constexpr int Full = static_cast<int>(LMTableMaxSlots / 256);
  const std::string rtf = WideTables(4, Full);
  ASSERT_GE(rtf.size(), 250000u);
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  ASSERT_EQ(Tables(), 4);
  for (int n = 0; n < 4; ++n) {
    TLMTableItemInfo* t = Table(n);
    EXPECT_EQ(t->GetRowCount(), Full) << n;
    EXPECT_EQ(t->GetColCount(), 256) << n;
    // A row of one cell across the grid: one cell and 255 slots it covers.
    TLMTableCellData* wide = t->GetCells(Full - 1, 0);
    ASSERT_NE(wide, nullptr) << n;
    EXPECT_EQ(wide->GetColSpan(), 256) << n;
    EXPECT_EQ(wide->GetItemTextW(0), WideRowText(Full - 1)) << n;
  }
  const std::wstring text = DocText(F.Data());
  size_t at = 0;
  for (int t = 0; t < 4; ++t) {
    at = text.find(L"end" + std::to_wstring(t), at);
    EXPECT_NE(at, std::wstring::npos) << t;
  }
}

// One row of more cells than a table may have, which five megabytes buy: a long sweep.
TEST_F(RTFTablesTest, ARowOfMoreCellsThanATableHoldsStaysAsParagraphs) {
  if (!std::getenv("LECTARA_LONG_SWEEPS")) GTEST_SKIP() << "a long sweep";
  std::string rtf = "{\\rtf1 \\trowd\\cellx100\\intbl first\\cell";
  for (int64_t i = 0; i < LMTableMaxSlots; ++i) rtf += "\\cell";
  rtf += " last\\cell\\row\\pard after\\par}";
  ASSERT_EQ(Load(rtf), rtf_ec_OK);
  for (int n = 0; TLMTableItemInfo* t = Table(n); ++n)
    EXPECT_LE(int64_t{t->GetRowCount()} * t->GetColCount(), LMTableMaxSlots);
  const std::wstring text = DocText(F.Data());
  const size_t first = text.find(L"first"), last = text.find(L"last"), after = text.find(L"after");
  ASSERT_NE(first, std::wstring::npos);
  ASSERT_NE(last, std::wstring::npos);
  ASSERT_NE(after, std::wstring::npos);
  EXPECT_LT(first, last);
  EXPECT_LT(last, after);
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

// Shapes whose cost grew faster than their size, each at a size where that showed: a vertical
// merge over 40,000 rows took about a minute to read, lay out and copy (every row walked up the
// merge), many one-row tables and tables nested to the reader's limit. Each is read, laid out
// and copied as LMF (the whole document selected); the copy reads back as the same tables and
// copies again to the same bytes.
TEST_F(RTFTablesTest, ShapesOfManyRowsTablesOrLevelsCopyAsLMFAndReadBackTheSame) {
  struct TShape {
    const char* Name;
    std::string Rtf;
    std::function<void(TLMTableItemInfo&)> Check;
  };
  constexpr int32_t MergedRows = 40000;
  std::string merge =
      "{\\rtf1 \\trowd\\clvmgf\\cellx2000\\cellx4000\\intbl top\\cell r0\\cell\\row";
  for (int32_t r = 1; r < MergedRows; ++r)
    merge +=
        "\\trowd\\clvmrg\\cellx2000\\cellx4000\\intbl \\cell r" + std::to_string(r) + "\\cell\\row";
  merge += "\\pard end\\par}";
  std::string many = "{\\rtf1 ";
  for (int i = 0; i < 2000; ++i)
    many += "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\pard t" +
            std::to_string(i) + "\\par";
  many += "}";
  std::string nested = "{\\rtf1 ";
  for (int level = 1; level <= 32; ++level)
    nested +=
        "\\pard\\intbl\\itap" + std::to_string(level) + " t" + std::to_string(level) + "\\par";
  for (int level = 32; level >= 2; --level)
    nested += "\\pard\\intbl\\itap" + std::to_string(level) +
              "\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}";
  nested += "\\pard\\intbl\\itap1\\cell\\trowd\\cellx1000\\row\\pard end\\par}";
  const TShape shapes[] = {
      {"a vertical merge as tall as the table", merge,
       [&](TLMTableItemInfo& t) {
         ASSERT_EQ(t.GetRowCount(), MergedRows);
         ASSERT_EQ(t.GetColCount(), 2);
         const TLMTableCellData* merged = t.GetCells(0, 0);
         ASSERT_NE(merged, nullptr);
         EXPECT_EQ(merged->FRowSpan, MergedRows);
         int32_t r = -1, c = -1;
         EXPECT_EQ(t.GetRows().GetMainCell(MergedRows - 1, 0, r, c), merged);
         EXPECT_EQ(r, 0);
         EXPECT_EQ(DocText(*t.GetCells(MergedRows - 1, 1)), L"r" + std::to_wstring(MergedRows - 1));
       }},
      {"2,000 one-row tables", many, [](TLMTableItemInfo& t) { EXPECT_EQ(t.GetColCount(), 2); }},
      {"tables nested to the reader's limit", nested,
       [](TLMTableItemInfo& t) {
         int depth = 1;
         for (TLMTableItemInfo* in = &t; in;) {
           TCustomLMData& cell = *in->GetCells(0, 0);
           in = nullptr;
           for (int32_t i = 0; i < cell.GetItemCount() && !in; ++i)
             in = dynamic_cast<TLMTableItemInfo*>(cell.GetItem(i));
           depth += in ? 1 : 0;
         }
         EXPECT_EQ(depth, TLMRTFReader::MaxTableNesting);
       }},
  };
  for (const TShape& shape : shapes) {
    SCOPED_TRACE(shape.Name);
    ASSERT_EQ(Load(shape.Rtf), rtf_ec_OK);
    ASSERT_NE(Table(), nullptr);
    shape.Check(*Table());
    const std::wstring text = DocText(F.Data());
    const auto copy = [](TViewerFixture& f) {
      f.V().Format();
      f.V().SelectAll();
      TMemoryStream s;
      EXPECT_TRUE(f.V().SaveLMFToStream(s, true));
      return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
    };
    const std::string lmf = copy(F);
    TViewerFixture back;
    TPointerStream in(lmf.data(), static_cast<int64_t>(lmf.size()));
    ASSERT_TRUE(back.V().LoadLMFFromStream(in));
    EXPECT_EQ(DocText(back.Data()), text);
    EXPECT_TRUE(copy(back) == lmf) << "the copy of the copy differs";
    if (&shape != &shapes[2]) continue;
    // Saved as text, the nested levels cost their size too (each level used to write the one
    // inside it as hexadecimal again: tens of megabytes for this document).
    const auto asText = [&](TViewerFixture& f) {
      f.V().SetLMFOptions(f.V().GetLMFOptions() - TLMFOptions{lmfoSaveBinary});
      return copy(f);
    };
    const std::string textLmf = asText(F);
    EXPECT_LT(textLmf.size(), 64 * shape.Rtf.size());
    TViewerFixture textBack;
    TPointerStream textIn(textLmf.data(), static_cast<int64_t>(textLmf.size()));
    ASSERT_TRUE(textBack.V().LoadLMFFromStream(textIn));
    EXPECT_EQ(DocText(textBack.Data()), text);
    EXPECT_TRUE(asText(textBack) == textLmf) << "the text copy of the text copy differs";
    textBack.V().SetLMFOptions(textBack.V().GetLMFOptions() + TLMFOptions{lmfoSaveBinary});
    EXPECT_TRUE(copy(textBack) == lmf) << "read from text, the copy differs";
  }
}

// A tall table costs the heap a few blocks a row: the cells and items the row keeps, nothing
// made for the row's reading and freed again (each such block slows every later allocation of
// a fragmented heap, so that the read grew faster than the table).
TEST_F(RTFTablesTest, EachRowOfATallTableCostsTheHeapOnlyWhatItKeeps) {
  struct TShape {
    const char* Name;
    std::function<std::string(int32_t)> Row;
    int64_t Slots;  // columns of the row
  };
  const TShape shapes[] = {
      {"the first column merged over every row",
       [](int32_t r) {
         return "\\trowd\\clvmrg\\cellx2000\\cellx4000\\intbl \\cell r" + std::to_string(r) +
                "\\cell\\row";
       },
       2},
      {"rows of two cells",
       [](int32_t r) {
         return "\\trowd\\cellx2000\\cellx4000\\intbl a\\cell r" + std::to_string(r) +
                "\\cell\\row";
       },
       2},
      {"rows of four cells, the middle two merged across",
       [](int32_t r) {
         return "\\trowd\\cellx1000\\clmgf\\cellx2000\\clmrg\\cellx3000\\cellx4000\\intbl "
                "a\\cell b\\cell\\cell r" +
                std::to_string(r) + "\\cell\\row";
       },
       4},
  };
  for (const TShape& shape : shapes) {
    SCOPED_TRACE(shape.Name);
    const auto allocationsToRead = [&](int32_t Rows) {
      std::string rtf = "{\\rtf1 \\trowd\\clvmgf\\cellx2000\\cellx4000\\intbl top\\cell r\\cell\\row";
      for (int32_t r = 1; r < Rows; ++r) rtf += shape.Row(r);
      rtf += "\\pard end\\par}";
      F.V().Clear();
      const int64_t before = AllocationsMade;
      EXPECT_EQ(Load(rtf), rtf_ec_OK);
      const int64_t made = AllocationsMade - before;
      EXPECT_NE(Table(), nullptr);
      EXPECT_EQ(Table()->GetRowCount(), Rows);
      return made;
    };
    // A row keeps its own object and list, and each of its cells an object and a list of
    // items: some four blocks a slot. Reading each row into a table of its own took 12 to 16.
    const int64_t perRow = (allocationsToRead(2000) - allocationsToRead(1000)) / 1000;
    EXPECT_LE(perRow, 6 * shape.Slots);
  }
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
  std::vector<std::string> fixtures = {ReadFile("table.rtf"),
                                       ReadFile("lists.rtf"),
                                       ReadFile("real/lists-table.rtf"),
                                       ReadFile("forms/pandoc-notes-in-cells.rtf"),
                                       ReadFile("forms/richedit-table.rtf"),
                                       ReadFile("forms/libreoffice-forms.rtf"),
                                       ReadFile("real/merged-last-column.rtf"),
                                       ReadFile("real/link-frame.rtf")};
  std::string ours = "{\\rtf1{\\header h\\par}{\\footer f\\par}";
  for (const TGridCase& c : kGridCases) ours += c.Body;
  ours += "}";
  fixtures.push_back(ours);
  // Rows of one cell across the widest grid, in two tables of one load; a cell of no width.
  fixtures.push_back(WideTables(2, 40));
  fixtures.push_back("{\\rtf1 \\trowd\\cellx2000\\cellx7350\\cellx7350\\intbl a\\cell b\\cell c\\cell\\row"
                     "\\trowd\\cellx2000\\cellx7350\\intbl d\\cell e\\cell\\row\\pard after\\par}");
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
