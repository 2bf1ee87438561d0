// Tables across pages, through the printable viewer on the A4 printer stand-in: how a table is
// cut into page parts, what each printed page shows, locating cells on parts, and damaged or
// extreme tables that must still paginate to a bounded number of pages.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <sstream>

#include "common/HostileInput.h"
#include "printing/PrintJobTestHelpers.h"
#include "document/LMFieldItems.h"
#include "document/LMItem.Picture.h"
#include "tables/LMTable.Print.h"

namespace lectara::jobtest {
namespace {

// Ends the run naming the table when one pagination hangs.
class TWatchdogRun {
 public:
  explicit TWatchdogRun(const std::string& What) { Dog().Arm(What); }
  ~TWatchdogRun() { Dog().Disarm(); }
  TWatchdogRun(const TWatchdogRun&) = delete;
  TWatchdogRun& operator=(const TWatchdogRun&) = delete;

 private:
  static test::TWatchdog& Dog() {
    static test::TWatchdog dog(std::chrono::seconds(30));
    return dog;
  }
};

class TablePrint : public ::testing::Test, public TJobFixture {
 public:
  int32_t Pages = 0;
  TLMTableItemInfo* AddTable(int32_t rows, int32_t cols,
                             TLMTablePrintOptions options = TLMTablePrintOptions{lmtoRowsSplit}) {
    auto* t = new TLMTableItemInfo(rows, cols, &Doc());
    t->SetPrintOptions(options);
    Doc().AddItem(L"", t);
    return t;
  }
  // Cell (r, c) holds lines "R<r>C<c>" or, with several, "R<r>C<c>L<k>".
  static void Fill(TLMTableItemInfo* t, int32_t r, int32_t c, int lines = 1) {
    TLMTableCellData* cell = t->GetCells(r, c);
    cell->Clear();
    const std::wstring base = L"R" + std::to_wstring(r) + L"C" + std::to_wstring(c);
    for (int k = 1; k <= lines; ++k)
      cell->AddNL(lines == 1 ? base : base + L"L" + std::to_wstring(k), 0, 0);
  }
  // The cell holds "P<page number>Q" on one line.
  static void FillWithPageNumber(TLMTableCellData* cell) {
    cell->Clear();
    cell->AddNL(L"P", 0, 0);
    auto* field = new TLMPageNumberItemInfo(cell);
    cell->AddItem(L"", field);
    field->SetSameAsPrev(true);
    cell->AddNL(L"Q", 0, -1);
  }
  static void FillAll(TLMTableItemInfo* t, int lines = 1) {
    for (int32_t r = 0; r < t->GetRowCount(); ++r)
      for (int32_t c = 0; c < t->GetColCount(); ++c)
        if (t->GetCells(r, c)) Fill(t, r, c, lines);
  }
  // Allocations one more pagination of the document leaves.
  int64_t AllocationsLeftByAJob() {
    NewJob();
    Job->PaginateJob();
    Job.reset();
    const int64_t before = test::LiveAllocations;
    NewJob();
    Job->PaginateJob();
    Job.reset();
    return test::LiveAllocations - before;
  }
  int64_t PlainTextBaseline() {
    Doc().Clear();
    AddLines(3);
    return AllocationsLeftByAJob();
  }
  TLMTablePrintInfo* Info() {
    for (int32_t i = 0; i < Data().DrawItems->Count(); ++i)
      if (auto* p = dynamic_cast<TLMTablePrintInfo*>(Data().DrawItems->Get(i))) return p;
    return nullptr;
  }
  // Paginates and prints every page; the texts of each page.
  std::vector<std::vector<std::wstring>> PrintAll() {
    Pages = Job->PaginateJob();
    Job->Print(L"Table", 1, false);
    std::vector<std::vector<std::wstring>> out;
    for (size_t i = 0; i < Device->Pages.size(); ++i) out.push_back(TextsOf(Page(i)));
    return out;
  }
  // One line per part: rows, row starts, both cut lines, finished flag, heading height, height.
  std::string Dump() {
    std::ostringstream o;
    TLMTablePrintInfo* pi = Info();
    if (!pi) return "no print info";
    const auto list = [&](const TLMIntegerList* l) {
      if (!l) return std::string("-");
      std::string s;
      for (int i = 0; i < l->Count(); ++i) s += (i ? "," : "") + std::to_string(l->Get(i));
      return s;
    };
    for (int32_t k = 0; k < pi->PartCount(); ++k) {
      const TLMTablePrintPart* p = pi->TablePart(k);
      if (!p) {
        o << "nil\n";
        continue;
      }
      o << "rows " << list(&p->FRowIndices) << " starts " << list(&p->FRowStarts) << " top "
        << list(p->FTableTopCutLine.get()) << " bottom " << list(p->FTableBottomCutLine.get())
        << " fin " << p->FRowFinished << " head " << p->FHeadingHeight << " h " << p->Height
        << "\n";
    }
    return o.str();
  }
};


// The cell tokens a page shows, in order: "R<r>C<c>" or "R<r>C<c>L<k>" (texts are drawn in
// runs, so the page's texts are joined before they are read).
struct TToken {
  int Row, Col, Line;
  bool operator==(const TToken&) const = default;
};
std::vector<TToken> Tokens(const std::vector<std::wstring>& texts) {
  std::wstring all;
  for (const auto& t : texts) all += t;
  std::vector<TToken> out;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] != L'R') continue;
    size_t k = i + 1;
    const auto num = [&](int& v) {
      const size_t start = k;
      v = 0;
      while (k < all.size() && iswdigit(all[k])) v = v * 10 + (all[k++] - L'0');
      return k > start;
    };
    TToken t{0, 0, 0};
    if (!num(t.Row) || k >= all.size() || all[k] != L'C') continue;
    ++k;
    if (!num(t.Col)) continue;
    if (k < all.size() && all[k] == L'L') {
      ++k;
      num(t.Line);
    }
    out.push_back(t);
    i = k - 1;
  }
  return out;
}

// ---- Rows, heading rows and cells over pages ----

struct THeadingCase {
  const char* Name;
  bool Continue;
};

class TablePrintHeading : public TablePrint, public ::testing::WithParamInterface<THeadingCase> {};

TEST_P(TablePrintHeading, EveryBodyRowPrintsOnceInOrderUnderItsHeadingRows) {
  TLMTablePrintOptions options{lmtoRowsSplit};
  if (GetParam().Continue) options.Include(lmtoContinue);
  TLMTableItemInfo* t = AddTable(150, 2, options);
  t->SetHeadingRowCount(2);
  FillAll(t);
  const auto pages = PrintAll();
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(static_cast<size_t>(Pages), pages.size());
  std::vector<int> body;
  for (size_t p = 0; p < pages.size(); ++p) {
    const auto tokens = Tokens(pages[p]);
    const bool heading = !(p == 0 && GetParam().Continue);
    size_t k = 0;
    if (heading) {
      ASSERT_GE(tokens.size(), 4u);
      EXPECT_EQ(tokens[0], (TToken{0, 0, 0})) << "page " << p + 1;
      EXPECT_EQ(tokens[3], (TToken{1, 1, 0})) << "page " << p + 1;
      k = 4;
    }
    for (; k < tokens.size(); ++k) {
      EXPECT_GE(tokens[k].Row, 2) << "heading rows only at the top, page " << p + 1;
      if (tokens[k].Col == 0) body.push_back(tokens[k].Row);
    }
  }
  std::vector<int> expected;
  for (int r = 2; r < 150; ++r) expected.push_back(r);
  EXPECT_EQ(body, expected);
  // The parts: the first body row starts at the table's top with lmtoContinue.
  TLMTablePrintInfo* pi = Info();
  ASSERT_EQ(pi->PartCount(), Pages);
  EXPECT_EQ(pi->TablePart(0)->FHeadingHeight > 0, !GetParam().Continue);
  EXPECT_EQ(pi->TablePart(0)->FRowStarts.Get(0),
            pi->Fmt.RowStarts.Get(GetParam().Continue ? 0 : 2) - pi->Metrics().CBW);
  for (int32_t k = 1; k < pi->PartCount(); ++k)
    EXPECT_EQ(pi->TablePart(k)->FHeadingHeight, pi->Fmt.RowStarts.Get(2) - pi->Fmt.RowStarts.Get(0));
}

INSTANTIATE_TEST_SUITE_P(Options, TablePrintHeading,
                         ::testing::Values(THeadingCase{"Repeated", false},
                                           THeadingCase{"Continue", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A heading row repeats at the top of every page as long as body rows fit under it, however
// much of the page it takes; one taller than the page prints once, as the table's first row,
// instead of taking every page.
struct THeadingShareCase {
  const char* Name;
  int Percent;  // of the page's height
  bool Repeats;
};

class TablePrintHeadingShare : public TablePrint,
                               public ::testing::WithParamInterface<THeadingShareCase> {};

TEST_P(TablePrintHeadingShare, RepeatsWhileABodyRowFitsUnderIt) {
  const int32_t line = LineHeight();
  ASSERT_GT(line, 0);
  Doc().AddNL(L"Probe", 0, 0);
  Job->PaginateJob();
  const int32_t page = Data().GetSplitHeightForPage(1);
  Doc().Clear();
  NewJob();
  const int headLines = page * GetParam().Percent / 100 / line;
  const int32_t rows = 121;
  TLMTableItemInfo* t = AddTable(rows, 2);
  t->SetHeadingRowCount(1);
  FillAll(t);
  Fill(t, 0, 0, headLines);
  std::vector<std::vector<std::wstring>> pages;
  {
    const TWatchdogRun run(GetParam().Name);
    pages = PrintAll();
  }
  ASSERT_GE(pages.size(), 3u);
  ASSERT_LE(pages.size(), static_cast<size_t>(rows + headLines));
  std::vector<int> body, heading;
  for (size_t p = 0; p < pages.size(); ++p) {
    const auto tokens = Tokens(pages[p]);
    ASSERT_FALSE(tokens.empty()) << "page " << p + 1;
    size_t k = 0;
    if (GetParam().Repeats) {
      // The whole heading row first, then body rows only.
      std::vector<int> lines;
      for (; k < tokens.size() && tokens[k].Row == 0; ++k)
        if (tokens[k].Col == 0) lines.push_back(tokens[k].Line);
      ASSERT_EQ(static_cast<int>(lines.size()), headLines) << "page " << p + 1;
      EXPECT_EQ(lines.back(), headLines) << "page " << p + 1;
    }
    for (; k < tokens.size(); ++k) {
      if (tokens[k].Col != 0) continue;
      if (tokens[k].Row == 0)
        heading.push_back(tokens[k].Line);
      else
        body.push_back(tokens[k].Row);
    }
  }
  std::vector<int> expected;
  for (int r = 1; r < rows; ++r) expected.push_back(r);
  EXPECT_EQ(body, expected) << "every body row once, in order";
  TLMTablePrintInfo* pi = Info();
  ASSERT_EQ(pi->PartCount(), Pages);
  for (int32_t k = 0; k < pi->PartCount(); ++k)
    EXPECT_EQ(pi->TablePart(k)->FHeadingHeight > 0, GetParam().Repeats) << "part " << k;
  if (!GetParam().Repeats) {
    std::vector<int> once;
    for (int l = 1; l <= headLines; ++l) once.push_back(l);
    EXPECT_EQ(heading, once) << "the heading's lines print once, as the first body row";
  }
}

INSTANTIATE_TEST_SUITE_P(Shares, TablePrintHeadingShare,
                         ::testing::Values(THeadingShareCase{"ThirtyFivePercent", 35, true},
                                           THeadingShareCase{"SixtyPercent", 60, true},
                                           THeadingShareCase{"TallerThanThePage", 130, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TablePrint, ATallCellContinuesWhileTheFinishedCellsOfItsRowShowEmptyBoxes) {
  TLMTableItemInfo* t = AddTable(6, 3);
  t->SetHeadingRowCount(1);
  FillAll(t);
  Fill(t, 3, 1, 150);
  const auto pages = PrintAll();
  ASSERT_GE(pages.size(), 3u);
  std::vector<int> lines;
  std::map<std::pair<int, int>, int> seen;
  for (const auto& page : pages)
    for (const TToken& k : Tokens(page)) {
      if (k.Row == 3 && k.Col == 1)
        lines.push_back(k.Line);
      else if (k.Row > 0)
        ++seen[{k.Row, k.Col}];
    }
  std::vector<int> expected;
  for (int l = 1; l <= 150; ++l) expected.push_back(l);
  EXPECT_EQ(lines, expected) << "no line of the tall cell lost or doubled";
  for (int r = 1; r < 6; ++r)
    for (int c = 0; c < 3; ++c)
      if (r != 3 || c != 1) {
        EXPECT_EQ((seen[{r, c}]), 1) << r << "," << c;
      }
  // Continuing parts begin with row 3, showing the tall cell's next page and nothing of the
  // finished cells beside it.
  TLMTablePrintInfo* pi = Info();
  for (int32_t k = 1; k + 1 < pi->PartCount(); ++k) {
    const TLMTablePrintPart* p = pi->TablePart(k);
    EXPECT_EQ(p->FirstRow(), 3);
    ASSERT_TRUE(p->FTableTopCutLine);
    EXPECT_EQ(p->FTableTopCutLine->Get(0), 0);
    EXPECT_EQ(p->FTableTopCutLine->Get(1), k + 1);
    EXPECT_EQ(p->FTableTopCutLine->Get(2), 0);
    EXPECT_FALSE(p->FRowFinished);
  }
  EXPECT_TRUE(pi->TablePart(pi->PartCount() - 1)->FRowFinished);
  // Positions inside the tall cell map to the part that shows their page.
  TCellPtblLMData* D = pi->CellDoc(3, 1);
  ASSERT_GE(D->CurPageNo, 3);
  int32_t part = -1, local = 0, count = 0;
  TCustomLMData* shown = nullptr;
  ASSERT_TRUE(pi->GetPartNo(t->GetCells(3, 1), t->GetCells(3, 1)->GetItemCount() - 1, 1, part,
                            local, count, shown));
  EXPECT_EQ(part, pi->PartCount() - 1);
  ASSERT_TRUE(pi->GetPartNo(t->GetCells(0, 0), 0, 1, part, local, count, shown));
  EXPECT_EQ(part, 0) << "a heading cell is on the first part";
  EXPECT_EQ(count, pi->PartCount());
  TLMTableStoreSubLMData loc(3, 1);
  EXPECT_EQ(pi->GetLocalPageNoFor(&loc, 1), 2);
  EXPECT_EQ(pi->GetPrintableLMDataFor(&loc), D);
}

TEST_F(TablePrint, ARowWithPageBreakBeforeStartsAPageUnlessBreaksAreIgnored) {
  for (const bool ignore : {false, true}) {
    NewJob();
    Doc().Clear();
    TLMTableItemInfo* t = AddTable(10, 2, TLMTablePrintOptions{});
    FillAll(t);
    t->GetRows().GetRow(5)->FPageBreakBefore = true;
    Job->Job.IgnorePageBreaks = ignore;
    Device->Pages.clear();
    const auto pages = PrintAll();
    if (ignore) {
      ASSERT_EQ(pages.size(), 1u);
      EXPECT_EQ(Tokens(pages[0]).size(), 20u);
      continue;
    }
    ASSERT_EQ(pages.size(), 2u);
    const auto second = Tokens(pages[1]);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second[0], (TToken{5, 0, 0}));
    EXPECT_EQ(Tokens(pages[0]).size(), 10u);
    EXPECT_EQ(Tokens(pages[1]).size(), 10u);
  }
}

struct TWholeCase {
  const char* Name;
  int32_t Headings;
  TLMTablePrintOptions Options;
};

class TablePrintWhole : public TablePrint, public ::testing::WithParamInterface<TWholeCase> {};

TEST_P(TablePrintWhole, IsNotSplit) {
  TLMTableItemInfo* t = AddTable(4, 2, GetParam().Options);
  t->SetHeadingRowCount(GetParam().Headings);
  FillAll(t);
  ASSERT_EQ(Job->PaginateJob(), 1);
  TLMTablePrintInfo* pi = Info();
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->PartCount(), 0);
  EXPECT_FALSE(pi->InitSplit(nullptr, false));
  EXPECT_EQ(pi->Height, pi->Fmt.FHeight);
  EXPECT_EQ(pi->Width, Data().TextWidth) << "the table takes the printed text width";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TablePrintWhole,
    ::testing::Values(TWholeCase{"NoRowsSplit", 0, TLMTablePrintOptions{}},
                      TWholeCase{"HeadingsCoverAllRows", 4, TLMTablePrintOptions{lmtoRowsSplit}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A table wider than the printed text width, and how its printed layout comes out: the
// widths of its three columns' cells (style pixels, 0 none), the table's own best width, and
// a cell holding one word longer than the page.
struct TWideCase {
  const char* Name;
  std::array<int32_t, 3> CellBest;
  int32_t TableBest;
  bool LongWord;
  bool Fits;  // laid out at the text width exactly
};

class TablePrintWide : public TablePrint, public ::testing::WithParamInterface<TWideCase> {};

TEST_P(TablePrintWide, IsLaidOutAtThePrintedWidthAsFarAsItsContentAllows) {
  const TWideCase& c = GetParam();
  // Wide margins make a narrow page: 170 - 2 * 50 = 110 mm of text.
  Job->FMargins->SetAll(50);
  TLMTableItemInfo* t = AddTable(2, 3, TLMTablePrintOptions{});
  FillAll(t);
  for (int32_t col = 0; col < 3; ++col)
    t->GetCells(0, col)->SetBestWidth(c.CellBest[static_cast<size_t>(col)]);
  t->SetBestWidth(c.TableBest);
  if (c.LongWord) {
    // A picture wider than the page: nothing in the cell can be narrower.
    auto wide = std::make_unique<TBitmap>();
    wide->SetSize(600, 10);
    TLMTableCellData* cell = t->GetCells(1, 2);
    cell->Clear();
    cell->AddItem(L"", new TLMGraphicItemInfo(cell, std::move(wide), lmvaBaseline));
  }
  ASSERT_EQ(Job->PaginateJob(), 1);
  TLMTablePrintInfo* pi = Info();
  ASSERT_NE(pi, nullptr);
  const TLMTableItemFormattingInfo& F = pi->Fmt;
  std::ostringstream dump;
  dump << "text " << Data().TextWidth << " table " << F.FWidth << " columns";
  for (int32_t k = 0; k < F.ColWidths.Count(); ++k)
    dump << " " << F.ColStarts.Get(k) << "+" << F.ColWidths.Get(k);
  ASSERT_EQ(F.ColWidths.Count(), 3) << dump.str();
  EXPECT_EQ(pi->Width, F.FWidth) << dump.str();
  // The cells' laid-out copies take the columns' widths.
  for (int32_t col = 0; col < 3; ++col)
    if (TCellPtblLMData* D = pi->CellDoc(0, col)) {
      EXPECT_EQ(D->Width, F.ColWidths.Get(col)) << dump.str();
    }
  // The columns lie side by side inside the table, in order.
  for (int32_t k = 1; k < 3; ++k)
    EXPECT_GT(F.ColStarts.Get(k), F.ColStarts.Get(k - 1) + F.ColWidths.Get(k - 1) - 1) << dump.str();
  EXPECT_LE(F.ColStarts.Get(2) + F.ColWidths.Get(2), F.FWidth) << dump.str();
  if (c.Fits) {
    EXPECT_EQ(F.FWidth, Data().TextWidth) << dump.str();
    // Wider best widths stay wider: the columns give up width by what they have above their
    // minima.
    if (c.CellBest[2] > c.CellBest[0]) {
      EXPECT_GT(F.ColWidths.Get(2), F.ColWidths.Get(0)) << dump.str();
    }
  } else {
    // The word cannot break: the table is as narrow as its content, the other columns hold
    // only their short texts, and the page clips the rest.
    EXPECT_GT(F.FWidth, Data().TextWidth) << dump.str();
    EXPECT_LT(F.ColWidths.Get(0), Mm(20)) << dump.str();
    EXPECT_LT(F.ColWidths.Get(1), Mm(20)) << dump.str();
  }
  // Printing shows every cell.
  Job->Print(L"Table", 1, false);
  const auto texts = TextsOf(Page(0));
  std::wstring all;
  for (const auto& x : texts) all += x;
  for (const wchar_t* cell : {L"R0C0", L"R0C1", L"R0C2", L"R1C0", L"R1C1"})
    EXPECT_NE(all.find(cell), std::wstring::npos) << cell;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TablePrintWide,
    ::testing::Values(TWideCase{"CellBestWidths", {400, 400, 1200}, 0, false, true},
                      TWideCase{"TableBestWidth", {0, 0, 0}, 2400, false, true},
                      TWideCase{"LongWord", {400, 400, 1200}, 0, true, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TablePrint, ATableNarrowerThanThePageKeepsItsPrintedWidths) {
  TLMTableItemInfo* t = AddTable(1, 2, TLMTablePrintOptions{});
  FillAll(t);
  t->GetCells(0, 0)->SetBestWidth(100);
  t->GetCells(0, 1)->SetBestWidth(150);
  ASSERT_EQ(Job->PaginateJob(), 1);
  TLMTablePrintInfo* pi = Info();
  ASSERT_NE(pi, nullptr);
  // Columns fixed in pixels: their widths at the printer's resolution, whatever the page.
  EXPECT_EQ(pi->Fmt.ColWidths.Get(0), ::MulDiv(100, Dpi, 96));
  EXPECT_EQ(pi->Fmt.ColWidths.Get(1), ::MulDiv(150, Dpi, 96));
  EXPECT_LT(pi->Fmt.FWidth, Data().TextWidth);
}

// Every page's joined texts; Marker(n) is looked for as "<Letter><n>." on each page.
std::vector<std::wstring> Joined(const std::vector<std::vector<std::wstring>>& pages) {
  std::vector<std::wstring> out;
  for (const auto& p : pages) {
    std::wstring all;
    for (const auto& t : p) all += t;
    out.push_back(all);
  }
  return out;
}

// The room a footnote takes on its page is taken once: a table that fits whole below the
// note's reference leaves the paragraphs after it on the page while they fit.
TEST_F(TablePrint, AFootnoteAboveATableKeepsTheParagraphsAfterItOnThePage) {
  Doc().AddNL(L"Before.", 0, 0);
  auto* note = new TLMFootnoteItemInfo(&Doc());
  note->GetDocument()->AddNL(L"NoteText.", 0, 0);
  Doc().AddItem(L"", note);
  note->SetSameAsPrev(true);
  TLMTableItemInfo* t = AddTable(3, 2);
  FillAll(t, 4);
  Doc().AddNL(L"Closing.", 0, 0);
  const TWatchdogRun run("a footnote above a table");
  const auto pages = Joined(PrintAll());
  ASSERT_EQ(pages.size(), 1u) << Dump();
  for (const wchar_t* text : {L"Before.", L"NoteText.", L"R2C1L4", L"Closing."})
    EXPECT_NE(pages[0].find(text), std::wstring::npos) << std::string(text, text + std::wcslen(text));
}

// Row R's first cell: "R<R>C0." and, at its end, a footnote "F<R>.".
void TextAndFootnote(TLMTableCellData& Cell, int32_t R) {
  Cell.Clear();
  Cell.AddNL(L"R" + std::to_wstring(R) + L"C0.", 0, 0);
  auto* note = new TLMFootnoteItemInfo(&Cell);
  note->GetDocument()->AddNL(L"F" + std::to_wstring(R) + L".", 0, 0);
  Cell.AddItem(L"", note);
  note->SetSameAsPrev(true);
}

TEST_F(TablePrint, FootnotesOfCellsPrintOnThePageThatShowsTheirReference) {
  TLMTableItemInfo* t = AddTable(90, 2);
  FillAll(t);
  for (int32_t r = 0; r < 90; ++r) {
    TLMTableCellData* cell = t->GetCells(r, 0);
    TextAndFootnote(*cell, r);
  }
  const TWatchdogRun run("footnotes in every row");
  const auto pages = Joined(PrintAll());
  for (int p = 1; p <= Data().Pages->Count(); ++p)
    EXPECT_NE(Data().GetPage(p)->FootnoteLMDataList, nullptr) << "page " << p;
  for (int32_t r = 0; r < 90; ++r) {
    const std::wstring row = L"R" + std::to_wstring(r) + L"C0.";
    const std::wstring note = L"F" + std::to_wstring(r) + L".";
    int rowPage = -1, notePage = -1, rows = 0, notes = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
      if (pages[p].find(row) != std::wstring::npos) {
        rowPage = static_cast<int>(p);
        ++rows;
      }
      if (pages[p].find(note) != std::wstring::npos) {
        notePage = static_cast<int>(p);
        ++notes;
      }
    }
    EXPECT_EQ(rows, 1) << r;
    EXPECT_EQ(notes, 1) << r;
    EXPECT_EQ(notePage, rowPage) << "the footnote of row " << r;
  }
}

// Whether a table's first row may start low on a page: a footnote in one of its cells needs
// its room there too, whichever way the cell's text runs. The lowest room that lets the row
// start grows by the note's room once footnotes count.
TEST_F(TablePrint, AFirstRowStartsLowOnAPageOnlyWithRoomForItsCellsFootnotes) {
  for (const TLMDocRotation rotation : {lmrotNone, lmrot90, lmrot270}) {
    SCOPED_TRACE(static_cast<int>(rotation));
    Doc().Clear();
    TLMTableItemInfo* t = AddTable(2, 2);
    FillAll(t);
    TLMTableCellData* cell = t->GetCells(0, 0);
    auto* note = new TLMFootnoteItemInfo(cell);
    note->GetDocument()->AddNL(L"A note of a few words.", 0, 0);
    cell->AddItem(L"", note);
    note->SetSameAsPrev(true);
    cell->SetRotation(rotation);
    cell->SetBestHeight(40);
    ASSERT_GE(Job->PaginateJob(), 1);
    TLMTablePrintInfo* pi = Info();
    ASSERT_NE(pi, nullptr);
    TList* list = nullptr;
    int32_t released = 0;
    pi->ResetPages(list, released, true);
    ASSERT_TRUE(pi->InitSplit(nullptr, false));
    // The lowest room (printer pixels) that lets the row start there.
    const auto lowest = [&](bool FootnotesChangeHeight) {
      for (int32_t y = 1; y < 20000; ++y)
        if (pi->CanSplitFirst(y, nullptr, false, false, FootnotesChangeHeight, false)) return y;
      return -1;
    };
    const int32_t without = lowest(false), with = lowest(true);
    ASSERT_GT(without, 0);
    EXPECT_GT(with, without);
    delete static_cast<TLMFootnoteRefList*>(list);
  }
}

// A cell whose text runs vertically prints whole at the height it is given; its footnote goes
// on the page its row lands on, as an upright cell's does, and takes room there.
TEST_F(TablePrint, FootnotesOfTurnedCellsPrintOnThePageThatShowsTheirRow) {
  constexpr int32_t rows = 40;
  TLMTableItemInfo* t = AddTable(rows, 2);
  FillAll(t);
  for (int32_t r = 0; r < rows; ++r) {
    TLMTableCellData* cell = t->GetCells(r, 0);
    TextAndFootnote(*cell, r);
    cell->SetRotation(r % 2 ? lmrot90 : lmrot270);
    cell->SetBestHeight(70);
  }
  const TWatchdogRun run("footnotes in turned cells");
  const auto pages = Joined(PrintAll());
  ASSERT_GE(pages.size(), 2u) << Dump();
  for (int32_t r = 0; r < rows; ++r) {
    const std::wstring row = L"R" + std::to_wstring(r) + L"C1";
    const std::wstring note = L"F" + std::to_wstring(r) + L".";
    int rowPage = -1, notePage = -1, notes = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
      if (pages[p].find(row) != std::wstring::npos) rowPage = static_cast<int>(p);
      if (pages[p].find(note) != std::wstring::npos) {
        notePage = static_cast<int>(p);
        ++notes;
      }
    }
    EXPECT_EQ(notes, 1) << r;
    EXPECT_EQ(notePage, rowPage) << "the footnote of row " << r;
  }
}

// A text box in a cell prints where its anchor prints: its own line in the cell, or, relative
// to the cell, the cell's text area; on the table's first page, on a later page, on the last
// page of a cell that runs over pages, and on every page that repeats the heading row holding
// it.
TEST_F(TablePrint, ABoxInACellPrintsAtItsAnchorInTheCell) {
  struct TCase {
    const char* Name;
    int32_t Rows, BoxRow, HeadingRows;
    bool CellArea;  // anchored to the cell's text area, else to its own line
    int LinesBefore;  // lines of the cell before its "Anchor" line
  };
  const TCase cases[] = {{"line, first page", 1, 0, 0, false, 0},
                         {"line, later page", 120, 100, 0, false, 0},
                         {"line, heading row", 120, 0, 1, false, 0},
                         {"line, a cell's third page", 1, 0, 0, false, 150},
                         {"cell area, first page", 1, 0, 0, true, 0},
                         {"cell area, later page", 120, 100, 0, true, 0},
                         {"cell area, heading row", 120, 0, 1, true, 0}};
  const int32_t lineHeight = LineHeight();
  ASSERT_GT(lineHeight, 0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Doc().Clear();
    NewJob();
    AddLines(2);
    TLMTableItemInfo* t = AddTable(c.Rows, 2);
    FillAll(t);
    t->SetHeadingRowCount(c.HeadingRows);
    TLMTableCellData* cell = t->GetCells(c.BoxRow, 1);
    cell->Clear();
    for (int k = 1; k <= c.LinesBefore; ++k) cell->AddNL(L"Before" + std::to_wstring(k), 0, 0);
    cell->AddNL(L"Anchor", 0, 0);
    auto* box = new TLMTextBoxItemInfo(cell);
    box->GetDocument()->AddNL(L"Boxed", 0, 0);
    box->GetBoxProperties().GetBackground().SetColor(clNone);
    TLMBoxPosition& pos = box->GetBoxPosition();
    pos.RelativeToCell = true;
    if (c.CellArea) {
      pos.HorizontalAnchor = lmhanMainTextArea;
      pos.VerticalAnchor = lmvanMainTextArea;
    }
    cell->AddItem(L"", box);
    Device->Pages.clear();
    PrintAll();
    const TLMScreenAndDevice& sad = Data().PrnSad;
    const int32_t padLeft = box->GetBoxProperties().GetTotalLeftPaddingSaD(*Style, &sad);
    const int32_t padTop = box->GetBoxProperties().GetTotalTopPaddingSaD(*Style, &sad);
    size_t anchors = 0;
    for (size_t p = 0; p < Device->Pages.size(); ++p) {
      const std::vector<TRec> recs = RecordsOf(Page(p));
      const TRec* anchorText = FindText(recs, L"Anchor");
      if (!anchorText) continue;
      SCOPED_TRACE("page " + std::to_string(p + 1));
      ++anchors;
      const TRec* boxText = FindText(recs, L"Boxed");
      ASSERT_NE(boxText, nullptr) << "the box prints on the page of its anchor";
      EXPECT_EQ(boxText->Pt.x - padLeft, anchorText->Pt.x) << "the cell's text starts there";
      if (c.CellArea) {
        EXPECT_EQ(boxText->Pt.y - padTop, anchorText->Pt.y) << "the cell's text starts there";
      } else {
        EXPECT_GT(boxText->Pt.y - padTop, anchorText->Pt.y) << "its line is below the first";
        EXPECT_LT(boxText->Pt.y - padTop, anchorText->Pt.y + 3 * lineHeight);
      }
    }
    EXPECT_EQ(anchors, c.HeadingRows > 0 ? Device->Pages.size() : 1u);
  }
}

// Each table the anchor lies in adds its cell's place once: a box in a cell of a table inside a
// cell prints at its line there.
TEST_F(TablePrint, ABoxInACellOfANestedTablePrintsAtItsAnchorLine) {
  AddLines(2);
  TLMTableItemInfo* t = AddTable(2, 2);
  FillAll(t);
  TLMTableCellData* outer = t->GetCells(1, 1);
  outer->Clear();
  outer->AddNL(L"Outer", 0, 0);
  auto* inner = new TLMTableItemInfo(1, 2, outer);
  inner->SetPrintOptions(TLMTablePrintOptions{lmtoRowsSplit});
  outer->AddItem(L"", inner);
  Fill(inner, 0, 0);
  TLMTableCellData* cell = inner->GetCells(0, 1);
  cell->Clear();
  cell->AddNL(L"Anchor", 0, 0);
  auto* box = new TLMTextBoxItemInfo(cell);
  box->GetDocument()->AddNL(L"Boxed", 0, 0);
  box->GetBoxProperties().GetBackground().SetColor(clNone);
  cell->AddItem(L"", box);
  PrintAll();
  const TLMScreenAndDevice& sad = Data().PrnSad;
  const int32_t padLeft = box->GetBoxProperties().GetTotalLeftPaddingSaD(*Style, &sad);
  const int32_t padTop = box->GetBoxProperties().GetTotalTopPaddingSaD(*Style, &sad);
  const std::vector<TRec> recs = RecordsOf(Page(0));
  const TRec* a = FindText(recs, L"Anchor");
  const TRec* b = FindText(recs, L"Boxed");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Pt.x - padLeft, a->Pt.x) << "the inner cell's text starts there";
  EXPECT_GT(b->Pt.y - padTop, a->Pt.y) << "its line is below the first";
  EXPECT_LT(b->Pt.y - padTop, a->Pt.y + 3 * (a->Pt.y - FindText(recs, L"Outer")->Pt.y));
}

// The page of a position in a cell is the page that prints it: in rows on the table's pages and
// in the lines of a cell that runs over several pages.
TEST_F(TablePrint, APositionInACellIsOnThePageThatPrintsIt) {
  AddLines(2);
  TLMTableItemInfo* t = AddTable(120, 2);
  FillAll(t);
  TLMTableCellData* tall = t->GetCells(60, 1);
  tall->Clear();
  for (int k = 1; k <= 150; ++k) tall->AddNL(L"T" + std::to_wstring(k) + L"X", 0, 0);
  const auto pages = Joined(PrintAll());
  const auto printedOn = [&](const std::wstring& text) {
    for (size_t p = 0; p < pages.size(); ++p)
      if (pages[p].find(text) != std::wstring::npos) return static_cast<int32_t>(p + 1);
    return -1;
  };
  const auto pageOf = [&](TCustomLMData* cell, int32_t itemNo) {
    int32_t page = 0, local = 0, count = 0;
    TCustomPrintableLMData* where = nullptr;
    EXPECT_TRUE(Data().GetPageNo(cell, itemNo, 1, &Doc(), page, local, count, where));
    return page;
  };
  for (int32_t r : {0, 30, 59, 61, 100, 119})
    EXPECT_EQ(pageOf(t->GetCells(r, 0), 0), printedOn(L"R" + std::to_wstring(r) + L"C0")) << r;
  for (int k : {1, 50, 100, 150})
    EXPECT_EQ(pageOf(tall, k - 1), printedOn(L"T" + std::to_wstring(k) + L"X")) << k;
  EXPECT_GT(printedOn(L"T150X"), printedOn(L"T1X")) << "the cell runs over pages";
}

TEST_F(TablePrint, APageNumberInAHeadingRowPrintsEachPagesNumber) {
  TLMTableItemInfo* t = AddTable(150, 2);
  t->SetHeadingRowCount(1);
  FillAll(t);
  FillWithPageNumber(t->GetCells(0, 0));
  const auto pages = Joined(PrintAll());
  ASSERT_GE(pages.size(), 3u);
  for (size_t p = 0; p < pages.size(); ++p)
    EXPECT_NE(pages[p].find(L"P" + std::to_wstring(p + 1) + L"Q"), std::wstring::npos)
        << "page " << p + 1;
}

// Each page sets the widths of the fields its own part shows: a body row's page number is as
// wide as the number of the page that prints it, not that of the table's last page.
TEST_F(TablePrint, APageNumberInABodyRowTakesTheWidthOfItsOwnPagesNumber) {
  TLMTableItemInfo* t = AddTable(160, 2);
  FillAll(t, 4);
  for (int32_t r = 0; r < t->GetRowCount(); ++r) FillWithPageNumber(t->GetCells(r, 1));
  const auto pages = Joined(PrintAll());
  ASSERT_GE(pages.size(), 10u);
  TLMTablePrintInfo* pi = Info();
  ASSERT_NE(pi, nullptr);
  ASSERT_EQ(pi->PartCount(), static_cast<int32_t>(pages.size()));
  const auto fieldWidth = [&](int32_t Row) {
    TCellPtblLMData* D = pi->CellDoc(Row, 1);
    for (int32_t n = 0; D && n < D->DrawItems->Count(); ++n)
      if (dynamic_cast<TLMPageNumberItemInfo*>(D->GetItem(D->DrawItems->Get(n)->ItemNo)))
        return D->DrawItems->Get(n)->Width;
    return -1;
  };
  const TLMTablePrintPart* first = pi->TablePart(0);
  const TLMTablePrintPart* tenth = pi->TablePart(9);
  const int32_t oneDigit = fieldWidth(first->FirstRow());
  const int32_t twoDigits = fieldWidth(tenth->FirstRow() + 1);
  ASSERT_GT(oneDigit, 0);
  EXPECT_GT(twoDigits, oneDigit) << "page 10's number is wider than page 1's";
  EXPECT_EQ(fieldWidth(first->LastRow()), oneDigit);
  EXPECT_NE(pages[0].find(L"P1Q"), std::wstring::npos);
  EXPECT_NE(pages[9].find(L"P10Q"), std::wstring::npos);
}

TEST_F(TablePrint, ABottomAlignedCellsOriginLiesBelowTheTopByWhatItsContentLeaves) {
  TLMTableItemInfo* t = AddTable(3, 2);
  FillAll(t);
  Fill(t, 1, 0, 6);  // the row is six lines high
  t->GetCells(1, 1)->SetVAlign(lmcBottom);
  t->GetCells(1, 1)->SetVAlign(lmcBottom);
  ASSERT_EQ(Job->PaginateJob(), 1);
  TLMTablePrintInfo* pi = Info();
  TLMTableStoreSubLMData loc(1, 1);
  TRect inner, outer;
  TPoint origin;
  ASSERT_TRUE(pi->GetSubDocCoords(&loc, -1, inner, outer, origin));
  TCellPtblLMData* D = pi->CellDoc(1, 1);
  EXPECT_EQ(origin.Y - inner.Top, inner.Height() - D->DocumentHeight);
  EXPECT_GT(origin.Y - inner.Top, 0);
  const TLMTablePrintInfo::TMetrics m = pi->Metrics();
  EXPECT_EQ(outer.Top, inner.Top - m.CVP);
  EXPECT_EQ(outer.Left, inner.Left - m.CHP);
  // A top-aligned neighbour starts at its box's top.
  TLMTableStoreSubLMData left(1, 0);
  ASSERT_TRUE(pi->GetSubDocCoords(&left, -1, inner, outer, origin));
  EXPECT_EQ(origin.Y, inner.Top);
}

// A cell whose first paragraph continues one cut off before it (a page saved from a printed
// table) keeps that in its printed copy, with the list and level the paragraph had; so does a
// cell whose last paragraph is cut off.
TEST_F(TablePrint, PrintedCellsKeepTheirCutOffParagraphs) {
  TLMTableItemInfo* t = AddTable(1, 2);
  TLMTableCellData* cut = t->GetCells(0, 0);
  cut->State.Include(lmstFirstParaAborted);
  cut->State.Include(lmstLastParaAborted);
  cut->FFirstParaListNo = 0;
  cut->FFirstParaLevel = 1;
  std::unique_ptr<TLMDrawLineInfo> item = t->CreatePrintingDrawItem(&Data(), nullptr, nullptr);
  auto* info = dynamic_cast<TLMTablePrintInfo*>(item.get());
  ASSERT_NE(info, nullptr);
  const TCellPtblLMData* copy = info->CellDoc(0, 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->State.Contains(lmstFirstParaAborted));
  EXPECT_TRUE(copy->State.Contains(lmstLastParaAborted));
  EXPECT_EQ(copy->FFirstParaListNo, 0);
  EXPECT_EQ(copy->FFirstParaLevel, 1);
  const TCellPtblLMData* whole = info->CellDoc(0, 1);
  ASSERT_NE(whole, nullptr);
  EXPECT_FALSE(whole->State.Contains(lmstFirstParaAborted));
  EXPECT_EQ(whole->FFirstParaListNo, -1);
}

TEST_F(TablePrint, ThePrintedCellsBackgroundIsTheTablesThenTheCellsColour) {
  TLMTableItemInfo* t = AddTable(1, 1);
  TBitmap bmp;
  bmp.SetSize(8, 8);
  const auto pixel = [&] { return ::GetPixel(bmp.GetCanvas().GetHandle(), 4, 4); };
  const auto draw = [&](int32_t layer) {
    bmp.GetCanvas().GetBrush().SetColor(clWhite);
    bmp.GetCanvas().FillRect(Rect(0, 0, 8, 8));
    t->DrawBackgroundForPrinting(&bmp.GetCanvas(), Rect(0, 0, 8, 8), Rect(0, 0, 8, 8), lmcmColor,
                                 layer, &Style->GetGraphicInterface(), true);
    return pixel();
  };
  t->SetColor(clNone);
  EXPECT_EQ(draw(2), static_cast<COLORREF>(clWhite)) << "no colour paints nothing";
  t->SetColor(clBlue);
  EXPECT_EQ(draw(0), static_cast<COLORREF>(clWhite)) << "layer 0 paints nothing";
  EXPECT_EQ(draw(2), static_cast<COLORREF>(clBlue));
  t->GetCells(0, 0)->SetColor(clRed);
  t->FPrintCell = t->GetCells(0, 0);
  EXPECT_EQ(draw(2), static_cast<COLORREF>(clRed)) << "the printed cell over the table";
  EXPECT_EQ(draw(1), static_cast<COLORREF>(clBlue)) << "layer 1 is the table's only";
  t->SetPrintOptions(TLMTablePrintOptions{lmtoWhiteBackground});
  EXPECT_EQ(draw(2), static_cast<COLORREF>(clWhite));
  t->FPrintCell = nullptr;
}

// Prints the whole table (no part) at the top left of a white bitmap of its print size.
void PrintWhole(TablePrint& f, TLMTableItemInfo* t, TBitmap& bmp) {
  TLMTablePrintInfo* pi = f.Info();
  ASSERT_NE(pi, nullptr);
  bmp.SetSize(pi->Fmt.FWidth + 8, pi->Fmt.FHeight + 8);
  bmp.GetCanvas().GetBrush().SetColor(clWhite);
  bmp.GetCanvas().FillRect(Rect(0, 0, bmp.GetWidth(), bmp.GetHeight()));
  const TLMScreenAndDevice sad = f.Data().GetPrinterSaD();
  t->Print(&bmp.GetCanvas(), 0, 0, 0, false, false, &sad, nullptr, pi, -1, lmcmColor, &f.Data(),
           1, false);
}

// A cell whose background lies under its borders covers the border's place on paper too.
TEST_F(TablePrint, ACellBackgroundBelowItsBordersCoversThemOnPaper) {
  for (const bool below : {false, true}) {
    Doc().Clear();
    NewJob();
    TLMTableItemInfo* t = AddTable(1, 1, TLMTablePrintOptions{});
    TLMTableOptions options = t->GetOptions();
    if (below) options.Include(lmtoCellBelowBorders);
    t->SetOptions(options);
    t->SetColor(clWhite);
    t->SetCellBorderWidth(4);
    t->SetCellBorderStyle(lmtbColor);
    TLMTableCellData* cell = t->GetCells(0, 0);
    cell->SetColor(clRed);
    cell->GetVisibleBorders()->SetAll(false);
    Fill(t, 0, 0);
    ASSERT_EQ(Job->PaginateJob(), 1);
    TBitmap bmp;
    PrintWhole(*this, t, bmp);
    const TLMTablePrintInfo* pi = Info();
    // Inside the cell's border, halfway down the cell.
    const int32_t x = pi->Fmt.ColStarts.Get(0) - 2;
    const int32_t y = pi->Fmt.RowStarts.Get(0) + pi->Fmt.RowHeights.Get(0) / 2;
    EXPECT_EQ(::GetPixel(bmp.GetCanvas().GetHandle(), x, y),
              static_cast<COLORREF>(below ? clRed : clWhite))
        << below;
  }
}

// The raised table border takes its light sides against the colour of the document it lies
// in, on paper as on screen (button face where that document is button-highlight white).
TEST_F(TablePrint, TheRaisedTableBorderIsShadedAgainstTheDocumentsColour) {
  Source.SetColor(clBtnHighlight);
  TLMTableItemInfo* t = AddTable(1, 1, TLMTablePrintOptions{});
  t->SetColor(clYellow);
  t->SetBorderWidth(1);
  t->SetBorderStyle(lmtbRaised);
  Fill(t, 0, 0);
  ASSERT_EQ(Job->PaginateJob(), 1);
  ASSERT_NE(ColorToRGB(clBtnFace), ColorToRGB(clBtnHighlight));
  TBitmap bmp;
  PrintWhole(*this, t, bmp);
  // On the top side, away from the corners.
  EXPECT_EQ(::GetPixel(bmp.GetCanvas().GetHandle(), Info()->Fmt.FWidth / 2, 0),
            static_cast<COLORREF>(ColorToRGB(clBtnFace)));
}

// Where a page's first text record drawing Text lands: its reference point through the world
// transform set before it, and whether the transform is taken back after it.
struct TTurnedText {
  const wchar_t* Text = L"";
  XFORM X{1, 0, 0, 1, 0, 0};
  bool Turned = false, Found = false, TakenBack = false;
  POINT Pt{};
  POINT Landed() const {
    return {static_cast<LONG>(Pt.x * X.eM11 + Pt.y * X.eM21 + X.eDx),
            static_cast<LONG>(Pt.x * X.eM12 + Pt.y * X.eM22 + X.eDy)};
  }
};

int CALLBACK CollectTurnedText(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM p) {
  auto& t = *reinterpret_cast<TTurnedText*>(p);
  if (r->iType == EMR_MODIFYWORLDTRANSFORM || r->iType == EMR_SETWORLDTRANSFORM) {
    if (t.Found) {
      t.TakenBack = true;
    } else {
      t.X = r->iType == EMR_SETWORLDTRANSFORM
                ? reinterpret_cast<const EMRSETWORLDTRANSFORM*>(r)->xform
                : reinterpret_cast<const EMRMODIFYWORLDTRANSFORM*>(r)->xform;
      t.Turned = true;
    }
  } else if (r->iType == EMR_EXTTEXTOUTW && !t.Found) {
    const auto* e = reinterpret_cast<const EMREXTTEXTOUTW*>(r);
    const std::wstring text(reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(r) +
                                                             e->emrtext.offString),
                            e->emrtext.nChars);
    if (text.find(t.Text) != std::wstring::npos) {
      t.Found = true;
      t.Pt = {e->emrtext.ptlReference.x, e->emrtext.ptlReference.y};
    }
  }
  return 1;
}

// Turned cells print turned inside their box: text turned a quarter right begins at the box's
// top right, upside-down text at its bottom right, a quarter left at its bottom left; the turn
// is taken back after the cell, and printing leaves the canvas without a transform.
TEST_F(TablePrint, TurnedCellsPrintTurnedInTheirBoxes) {
  std::map<int, TTurnedText> seen;
  int32_t boxW = 0, boxH = 0;
  for (const TLMDocRotation rotation : {lmrotNone, lmrot90, lmrot180, lmrot270}) {
    NewJob();
    Doc().Clear();
    Device->Pages.clear();
    TLMTableItemInfo* t = AddTable(1, 1);
    TLMTableCellData* cell = t->GetCells(0, 0);
    cell->Clear();
    cell->AddNL(L"Turned", 0, 0);
    cell->SetBestHeight(200);
    cell->SetRotation(rotation);
    PrintAll();
    ASSERT_EQ(Device->Pages.size(), 1u);
    TTurnedText& found = seen[rotation];
    found.Text = L"Turned";
    ::EnumEnhMetaFile(nullptr, Page(0), CollectTurnedText, &found, nullptr);
    ASSERT_TRUE(found.Found) << int{rotation};
    EXPECT_EQ(found.Turned, rotation != lmrotNone) << int{rotation};
    EXPECT_EQ(found.TakenBack, rotation != lmrotNone) << int{rotation};
    TLMTablePrintInfo* pi = Info();
    boxW = pi->Fmt.FWidth;
    boxH = pi->Fmt.FHeight;
    TBitmap bmp;
    bmp.SetSize(32, 32);
    const TLMScreenAndDevice sad = Data().GetPrinterSaD();
    t->Print(&bmp.GetCanvas(), 0, 0, 0, false, false, &sad, nullptr, pi, -1, lmcmColor, &Data(),
             1, false);
    EXPECT_EQ(::GetGraphicsMode(bmp.GetCanvas().GetHandle()), GM_COMPATIBLE) << int{rotation};
  }
  ASSERT_GT(boxH, boxW / 4) << "a box tall enough to tell top from bottom";
  const POINT upright = seen[lmrotNone].Landed();
  const POINT q90 = seen[lmrot90].Landed(), q180 = seen[lmrot180].Landed(),
              q270 = seen[lmrot270].Landed();
  EXPECT_GT(q90.x, upright.x + boxW / 2) << "a quarter turn right begins at the right edge";
  EXPECT_LT(std::abs(q90.y - upright.y), boxH / 4) << "and at the top";
  EXPECT_GT(q180.x, upright.x + boxW / 2) << "upside down begins at the right";
  EXPECT_GT(q180.y, upright.y + boxH / 2) << "and at the bottom";
  EXPECT_LT(std::abs(q270.x - upright.x), boxW / 4) << "a quarter turn left begins at the left";
  EXPECT_GT(q270.y, upright.y + boxH / 2) << "and at the bottom";
}

// A turned cell merged over more rows than one page holds: pagination still places every row
// once, the cell's box is painted on each part over the rows it still spans there, and its
// turned text is printed once, on the part where the cell begins, turned and taken back.
TEST_F(TablePrint, ATurnedCellMergedOverRowsOnSeveralPagesPrintsItsTextOnceTurned) {
  TLMTableItemInfo* t = AddTable(120, 2);
  FillAll(t);
  t->MergeCells(10, 1, 1, 100, true);
  TLMTableCellData* cell = t->GetCells(10, 1);
  cell->Clear();
  cell->AddNL(L"Turned", 0, 0);
  cell->SetRotation(lmrot90);
  const auto pages = PrintAll();
  ASSERT_GE(pages.size(), 3u) << "the merged rows run over several pages";
  TLMTablePrintInfo* pi = Info();
  ASSERT_NE(pi, nullptr);
  ASSERT_EQ(pi->PartCount(), static_cast<int32_t>(pages.size()));
  std::vector<int> seen(120, 0);
  int turnedOn = -1, turnedTimes = 0;
  for (size_t p = 0; p < pages.size(); ++p) {
    for (const TToken& k : Tokens(pages[p]))
      if (k.Col == 0) ++seen[static_cast<size_t>(k.Row)];
    TTurnedText found;
    found.Text = L"Turned";
    ::EnumEnhMetaFile(nullptr, Page(p), CollectTurnedText, &found, nullptr);
    if (found.Found) {
      turnedOn = static_cast<int>(p);
      ++turnedTimes;
      EXPECT_TRUE(found.Turned);
      EXPECT_TRUE(found.TakenBack);
    }
  }
  for (int r = 0; r < 120; ++r) EXPECT_EQ(seen[static_cast<size_t>(r)], 1) << "row " << r;
  EXPECT_EQ(turnedTimes, 1);
  EXPECT_EQ(turnedOn, 0) << "printed where the cell begins";
  // Every part shows the merged cell's box: its copy lies on every part within the span.
  TLMTableStoreSubLMData loc(10, 1);
  TRect inner, outer;
  TPoint origin;
  ASSERT_TRUE(pi->GetSubDocCoords(&loc, 0, inner, outer, origin));
  EXPECT_GT(inner.Height(), 0);
  const TLMTablePrintPart* second = pi->TablePart(1);
  EXPECT_GT(second->FirstRow(), 10);
  EXPECT_LE(second->FirstRow(), 109) << "the second part begins inside the span";
  for (int32_t k = 0; k < pi->PartCount(); ++k) {
    const TLMTablePrintPart* P = pi->TablePart(k);
    EXPECT_GT(P->Height, 0) << "part " << k;
    for (int i = 1; i < P->FRowStarts.Count(); ++i)
      EXPECT_GE(P->FRowStarts.Get(i), P->FRowStarts.Get(i - 1)) << "part " << k;
  }
}

// The page events of a printed table's pages frame its parts: every text of a part lies in the
// print area they name, which is the same before and after the page's items.
TEST_F(TablePrint, ThePagePaintEventsOfATablesPagesFrameItsParts) {
  TLMTableItemInfo* t = AddTable(150, 2);
  t->SetHeadingRowCount(1);
  FillAll(t, 2);
  struct TRects {
    TRect Page, Area;
  };
  std::map<int32_t, TRects> before, after;
  Job->Job.OnPagePrepaint = [&](TObject*, int32_t page, TCanvas&, bool, const TRect& P,
                                const TRect& A) { before[page] = {P, A}; };
  Job->Job.OnPagePostpaint = [&](TObject*, int32_t page, TCanvas&, bool, const TRect& P,
                                 const TRect& A) { after[page] = {P, A}; };
  PrintAll();
  ASSERT_GE(Pages, 3);
  TLMTablePrintInfo* pi = Info();
  ASSERT_NE(pi, nullptr);
  ASSERT_EQ(pi->PartCount(), Pages);
  ASSERT_EQ(Device->Pages.size(), static_cast<size_t>(Pages));
  for (int32_t p = 1; p <= Pages; ++p) {
    ASSERT_TRUE(before.count(p) && after.count(p)) << "page " << p;
    const TRect& area = before[p].Area;
    const TRect& page = before[p].Page;
    EXPECT_EQ(after[p].Area, area) << "page " << p;
    EXPECT_EQ(after[p].Page, page) << "page " << p;
    EXPECT_EQ(area, before[1].Area) << "page " << p;
    EXPECT_TRUE(page.Left <= area.Left && area.Right <= page.Right && page.Top <= area.Top &&
                area.Bottom <= page.Bottom)
        << "page " << p;
    EXPECT_LE(pi->TablePart(p - 1)->Height, area.Height()) << "part " << p - 1;
    int texts = 0;
    for (const TRec& r : RecordsOf(Page(static_cast<size_t>(p - 1)))) {
      if (r.Type != EMR_EXTTEXTOUTW) continue;
      ++texts;
      EXPECT_TRUE(r.Pt.y >= area.Top && r.Pt.y < area.Bottom && r.Pt.x >= area.Left &&
                  r.Pt.x < area.Right)
          << "page " << p << " text at " << r.Pt.x << "," << r.Pt.y;
    }
    EXPECT_GT(texts, 0) << "page " << p;
  }
}

// The picture under a printed cell's items is seen from the page: for a cell turned by R it
// is drawn turned back by R into the cell's own orientation.
TEST_F(TablePrint, TheBackgroundPictureUnderATurnedCellIsTurnedBack) {
  TLMTableItemInfo* t = AddTable(1, 1);
  TBitmap picture;
  picture.SetSize(2, 1);
  ::SetPixel(picture.GetCanvas().GetHandle(), 0, 0, RGB(255, 0, 0));
  ::SetPixel(picture.GetCanvas().GetHandle(), 1, 0, RGB(0, 0, 255));
  t->SetBackgroundImage(&picture);
  t->SetBackgroundStyle(lmbsStretched);
  TBitmap bmp;
  bmp.SetSize(8, 8);
  const auto at = [&](int x, int y) { return ::GetPixel(bmp.GetCanvas().GetHandle(), x, y); };
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  struct TCase {
    TLMDocRotation Rotation;
    POINT RedAt, BlueAt;
  };
  const TCase cases[] = {{lmrotNone, {1, 4}, {6, 4}},
                         {lmrot90, {4, 6}, {4, 1}},
                         {lmrot180, {6, 4}, {1, 4}},
                         {lmrot270, {4, 1}, {4, 6}}};
  for (const TCase& c : cases) {
    t->GetCells(0, 0)->SetRotation(c.Rotation);
    t->FPrintCell = t->GetCells(0, 0);
    t->FPrintCellRect = Rect(0, 0, 8, 8);
    bmp.GetCanvas().GetBrush().SetColor(clWhite);
    bmp.GetCanvas().FillRect(Rect(0, 0, 8, 8));
    t->DrawBackgroundForPrinting(&bmp.GetCanvas(), Rect(0, 0, 8, 8), Rect(0, 0, 8, 8), lmcmColor, 1,
                                 &Style->GetGraphicInterface(), true);
    EXPECT_EQ(at(c.RedAt.x, c.RedAt.y), red) << int{c.Rotation};
    EXPECT_EQ(at(c.BlueAt.x, c.BlueAt.y), blue) << int{c.Rotation};
    EXPECT_EQ(::GetGraphicsMode(bmp.GetCanvas().GetHandle()), GM_COMPATIBLE) << int{c.Rotation};
  }
  t->FPrintCell = nullptr;
}

TEST_F(TablePrint, RulesRunBetweenAPartsRowsAndUnderItsHeadingButNotBelowItsLastRow) {
  TLMTableItemInfo* t = AddTable(120, 2);
  t->SetHeadingRowCount(1);
  t->SetHRuleWidth(1);
  t->SetHRuleColor(clBlack);
  FillAll(t);
  PrintAll();
  TLMTablePrintInfo* pi = Info();
  ASSERT_GE(pi->PartCount(), 2);
  ASSERT_EQ(Device->Pages.size(), static_cast<size_t>(pi->PartCount()));
  int linesPerRule = 1;
  for (int32_t k = 0; k < pi->PartCount(); ++k) {
    const TLMTablePrintPart* p = pi->TablePart(k);
    int horizontal = 0;
    for (const auto& [from, to] : LinesOf(RecordsOf(Page(static_cast<size_t>(k)))))
      if (from.y == to.y && to.x - from.x >= pi->Fmt.FWidth - 2) ++horizontal;
    const int rowsOnPart = p->LastRow() - p->FirstRow() + 1;
    // A rule of one screen pixel is drawn as as many printer lines as the first part shows.
    if (k == 0) {
      ASSERT_GT(rowsOnPart, 1);
      ASSERT_EQ(horizontal % rowsOnPart, 0);
      linesPerRule = horizontal / rowsOnPart;
    }
    EXPECT_EQ(horizontal, (rowsOnPart - 1 + 1) * linesPerRule) << "part " << k << ": between rows and one under "
                                                 "the heading row";
  }
}

// The runs of neighbouring coordinates among Values: one per rule however many printer lines
// it is drawn as.
int RunsOf(std::vector<LONG> Values) {
  std::sort(Values.begin(), Values.end());
  Values.erase(std::unique(Values.begin(), Values.end()), Values.end());
  int runs = 0;
  for (size_t i = 0; i < Values.size(); ++i) runs += i == 0 || Values[i] - Values[i - 1] > 1;
  return runs;
}

// Rules of a table that has outermost ones: every printed part shows them, the horizontal ones
// above its first row and below its last, the vertical ones at both sides; without them a part
// shows the rules between its rows and columns only.
TEST_F(TablePrint, EveryPartIsFramedByTheOutermostRules) {
  for (const bool outermost : {false, true}) {
    SCOPED_TRACE(outermost);
    Job.reset();
    Doc().Clear();
    Device->Pages.clear();
    TLMTableItemInfo* t = AddTable(120, 2);
    t->SetHRuleWidth(1);
    t->SetHRuleColor(clBlack);
    t->SetVRuleWidth(1);
    t->SetVRuleColor(clBlack);
    t->SetHOutermostRule(outermost);
    t->SetVOutermostRule(outermost);
    FillAll(t);
    NewJob();
    PrintAll();
    TLMTablePrintInfo* pi = Info();
    ASSERT_NE(pi, nullptr);
    ASSERT_GE(pi->PartCount(), 2);
    ASSERT_EQ(Device->Pages.size(), static_cast<size_t>(pi->PartCount()));
    const int frame = outermost ? 2 : 0;
    for (int32_t k = 0; k < pi->PartCount(); ++k) {
      const TLMTablePrintPart* p = pi->TablePart(k);
      std::vector<LONG> across, down;
      for (const auto& [from, to] : LinesOf(RecordsOf(Page(static_cast<size_t>(k))))) {
        if (from.y == to.y && to.x - from.x >= pi->Fmt.FWidth / 2) across.push_back(from.y);
        if (from.x == to.x && to.y - from.y >= p->Height / 2) down.push_back(from.x);
      }
      const int rowsOnPart = p->LastRow() - p->FirstRow() + 1;
      EXPECT_EQ(RunsOf(across), rowsOnPart - 1 + frame) << "part " << k;
      EXPECT_EQ(RunsOf(down), 1 + frame) << "part " << k;
    }
  }
}

// ---- Saving a printed page ----

// The texts of a document in reading order: paragraphs, and a table's cells row by row.
void CollectTexts(TCustomLMData& doc, std::wstring& out) {
  for (int32_t i = 0; i < doc.GetItemCount(); ++i) {
    TCustomLMItemInfo* item = doc.GetItem(i);
    if (auto* table = dynamic_cast<TLMTableItemInfo*>(item)) {
      for (int32_t r = 0; r < table->GetRowCount(); ++r)
        for (int32_t c = 0; c < table->GetColCount(); ++c)
          if (TLMTableCellData* cell = table->GetCells(r, c)) CollectTexts(*cell, out);
    } else if (item->StyleNo >= 0) {
      out += doc.GetItemText(i) + L" ";
    }
  }
}

// Every page, also those that start or end inside the table or inside a row whose tall cell
// runs over pages, saves as LMF that reads back as the page's part of the table: the heading
// row, then exactly the cell texts the page printed, at the printed column widths.
TEST_F(TablePrint, APrintedPageSavesItsPartOfTheTableAsATable) {
  Doc().AddNL(L"Intro", 0, 0);
  TLMTableItemInfo* t = AddTable(90, 2);
  t->SetHeadingRowCount(1);
  FillAll(t);
  Fill(t, 40, 1, 150);  // row 40 runs over more than a page
  Doc().AddNL(L"After", 0, 0);
  const auto pages = PrintAll();
  ASSERT_GE(pages.size(), 4u);
  TLMTablePrintInfo* pi = Info();
  ASSERT_NE(pi, nullptr);
  ASSERT_EQ(pi->PartCount(), static_cast<int32_t>(pages.size()));
  bool sawContinuingCell = false;
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const TLMTablePrintPart* part = pi->TablePart(static_cast<int32_t>(p));
    sawContinuingCell = sawContinuingCell || (part->FTableTopCutLine && part->TopPageOf(1) > 1);
    TMemoryStream stream;
    ASSERT_TRUE(Data().SavePageAsLMF(stream, static_cast<int32_t>(p) + 1, clNone, nullptr, nullptr));
    stream.SetPosition(0);
    TLumetra back(nullptr);
    back.SetStyle(Style);
    ASSERT_TRUE(back.LoadLMFFromStream(stream));
    TLMTableItemInfo* saved = nullptr;
    for (int32_t i = 0; i < back.LMData->GetItemCount(); ++i)
      if (auto* found = dynamic_cast<TLMTableItemInfo*>(back.LMData->GetItem(i))) saved = found;
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetRowCount(), 1 + part->LastRow() - part->FirstRow() + 1)
        << "the heading row and the part's rows";
    std::wstring texts;
    CollectTexts(*back.LMData, texts);
    std::wstring printed;
    for (const auto& s : pages[p]) printed += s + L" ";
    EXPECT_EQ(Tokens({texts}), Tokens({printed})) << "what the page printed, once and in order";
    EXPECT_EQ(texts.find(L"Intro") != std::wstring::npos, p == 0);
    EXPECT_EQ(texts.find(L"After") != std::wstring::npos, p + 1 == pages.size());
    const TLMTableStoredColWidths* widths = saved->GetStoredColWidths();
    ASSERT_NE(widths, nullptr);
    EXPECT_EQ(widths->ppxDevice, Dpi);
    EXPECT_EQ(widths->TableWidth, pi->Fmt.FWidth);
    ASSERT_EQ(widths->ColWidths.Count(), 2);
    for (int c = 0; c < 2; ++c) EXPECT_EQ(widths->ColWidths.Get(c), pi->Fmt.ColWidths.Get(c));
  }
  EXPECT_TRUE(sawContinuingCell) << "a page began inside the tall cell";
}

// A page that begins inside a tall cell saves the other cell of that row, whose content ended on
// the page before, with a "Data" block of no bytes: read back it is an empty cell, as the page
// shows it.
TEST_F(TablePrint, ACellThatEndedOnAnEarlierPageSavesAnEmptyBlock) {
  Doc().AddNL(L"Intro", 0, 0);
  TLMTableItemInfo* t = AddTable(3, 2);
  FillAll(t);
  Fill(t, 1, 1, 150);
  PrintAll();
  ASSERT_GE(Pages, 2);
  const TLMTablePrintPart* part = Info()->TablePart(1);
  ASSERT_NE(part, nullptr);
  ASSERT_EQ(part->FirstRow(), 1);
  ASSERT_TRUE(part->FTableTopCutLine);
  ASSERT_EQ(part->TopPageOf(0), 0) << "R1C0 ended on the first page";
  ASSERT_EQ(part->TopPageOf(1), 2) << "R1C1 goes on";
  // Binary, so that the table's body is its bytes.
  Source.SetLMFOptions(Source.GetLMFOptions() + TLMFOptions{lmfoSaveBinary});
  TMemoryStream stream;
  ASSERT_TRUE(Data().SavePageAsLMF(stream, 2, clNone, nullptr, nullptr));
  const std::string lmf(static_cast<const char*>(stream.Memory()),
                        static_cast<size_t>(stream.GetSize()));
  // "C.Data", a binary value of 4 bytes: the block's length, 0.
  const std::string empty("\x06" "C.Data" "\x0A\x04\0\0\0\0\0\0\0", 16);
  size_t blocks = 0;
  for (size_t at = lmf.find(empty); at != std::string::npos; at = lmf.find(empty, at + 1)) ++blocks;
  EXPECT_EQ(blocks, 1u);
  stream.SetPosition(0);
  TLumetra back(nullptr);
  back.SetStyle(Style);
  ASSERT_TRUE(back.LoadLMFFromStream(stream));
  TLMTableItemInfo* saved = nullptr;
  for (int32_t i = 0; i < back.LMData->GetItemCount() && !saved; ++i)
    saved = dynamic_cast<TLMTableItemInfo*>(back.LMData->GetItem(i));
  ASSERT_NE(saved, nullptr);
  TLMTableCellData* ended = saved->GetCells(0, 0);
  ASSERT_EQ(ended->GetItemCount(), 1);
  EXPECT_EQ(ended->GetItemText(0), L"");
  EXPECT_NE(saved->GetCells(0, 1)->GetItemText(0).find(L"R1C1L"), std::wstring::npos);
}

// ---- Mended faults ----

// A failed re-pagination keeps the old pages, which may name parts the list no longer holds.
TEST_F(TablePrint, APartNumberOutsideTheListPaintsAndLocatesNothing) {
  TLMTableItemInfo* t = AddTable(120, 2);
  t->SetColor(clRed);
  FillAll(t);
  ASSERT_GE(Job->PaginateJob(), 2);
  TLMTablePrintInfo* pi = Info();
  const int32_t parts = pi->PartCount();
  ASSERT_GE(parts, 2);
  TBitmap bmp;
  bmp.SetSize(64, 64);
  bmp.GetCanvas().GetBrush().SetColor(clWhite);
  bmp.GetCanvas().FillRect(Rect(0, 0, 64, 64));
  const TLMScreenAndDevice sad = Data().GetPrinterSaD();
  for (const int32_t bad : {parts, parts + 5, INT32_MAX}) {
    t->Print(&bmp.GetCanvas(), 0, 0, 0, false, false, &sad, nullptr, pi, bad, lmcmColor, &Data(),
             1, false);
    EXPECT_EQ(::GetPixel(bmp.GetCanvas().GetHandle(), 10, 10), static_cast<COLORREF>(clWhite)) << bad;
    TLMTableStoreSubLMData loc(1, 0);
    TRect inner, outer;
    TPoint origin;
    EXPECT_FALSE(pi->GetSubDocCoords(&loc, bad, inner, outer, origin));
    EXPECT_EQ(pi->GetLocalPageNoFor(&loc, bad), 0);
  }
  t->Print(&bmp.GetCanvas(), 0, 0, 0, false, false, &sad, nullptr, pi, 0, lmcmColor, &Data(), 1,
           false);
  EXPECT_EQ(::GetPixel(bmp.GetCanvas().GetHandle(), 10, 10), static_cast<COLORREF>(clRed)) << "a part in the list paints";
  // Parts gone: a position in the last rows answers the last part still there.
  while (pi->PartCount() > 1) pi->GetPartsList().Delete(pi->PartCount() - 1);
  int32_t part = -1, local = 0, count = 0;
  TCustomLMData* shown = nullptr;
  ASSERT_TRUE(pi->GetPartNo(t->GetCells(119, 0), 0, 1, part, local, count, shown));
  EXPECT_GE(part, 0);
  EXPECT_LT(part, pi->PartCount());
}

TEST_F(TablePrint, CursadIsClearedEvenWhenPaintingACellFails) {
  TLMTableItemInfo* t = AddTable(3, 2);
  FillAll(t);
  ASSERT_EQ(Job->PaginateJob(), 1);
  TLMTablePrintInfo* pi = Info();
  t->OnDrawBorder = [](TLMTableItemInfo*, TLMTableDrawBorderEvent& e) {
    if (e.Row == 1) throw Exception(L"border");
  };
  TBitmap bmp;
  bmp.SetSize(16, 16);
  const TLMScreenAndDevice sad = Data().GetPrinterSaD();
  EXPECT_THROW(t->Print(&bmp.GetCanvas(), 0, 0, 0, false, false, &sad, nullptr, pi, -1,
                        lmcmColor, &Data(), 1, false),
               Exception);
  EXPECT_EQ(t->cursad, nullptr);
  EXPECT_EQ(t->FPrintCell, nullptr);
  EXPECT_EQ(t->ScaleYForPrinting(10), 10) << "screen lengths stay screen lengths afterwards";
}

// Heading rows and a fixed height that leave a cell less than its overhead: no row, box or
// coordinate goes negative, and each part still moves on.
TEST_F(TablePrint, NoRowOrBoxHeightGoesBelowZero) {
  TLMTableItemInfo* t = AddTable(5, 2);
  t->SetOptions(TLMTableOptions{lmtoIgnoreContentHeight});
  t->SetHeadingRowCount(1);
  FillAll(t);
  Fill(t, 0, 0, 60);  // a heading row of most of a page
  for (int32_t r = 1; r < 5; ++r) t->GetCells(r, 1)->SetBestHeight(INT32_MAX);
  const TWatchdogRun run("negative heights");
  ASSERT_GE(Job->PaginateJob(), 1);
  TLMTablePrintInfo* pi = Info();
  for (int32_t k = 0; k < pi->PartCount(); ++k) {
    const TLMTablePrintPart* p = pi->TablePart(k);
    ASSERT_NE(p, nullptr);
    EXPECT_GT(p->Height, 0);
    for (int i = 1; i < p->FRowStarts.Count(); ++i)
      EXPECT_GE(p->FRowStarts.Get(i), p->FRowStarts.Get(i - 1)) << "part " << k;
    for (int32_t r = p->FirstRow(); r <= p->LastRow(); ++r) {
      TLMTableStoreSubLMData loc(r, 1);
      TRect inner, outer;
      TPoint origin;
      if (pi->GetSubDocCoords(&loc, k, inner, outer, origin)) {
        EXPECT_GE(inner.Height(), 0);
        EXPECT_GE(inner.Top, 0);
      }
    }
  }
}

// A cell merged over rows that needs more height than they give: on paper as on screen, the
// rows of its span in which no cell ends take the shortfall, or all of its rows when there are
// none, each by its height.
TEST_F(TablePrint, AMergedCellsShortfallIsSharedByItsRowsAsOnScreen) {
  struct TCase {
    const char* Name;
    int32_t Rows, Cols;
    void (*Merge)(TLMTableItemInfo*);
    std::vector<int32_t> Own, Shared;  // rows that keep a line's height, rows that share
  };
  const TCase cases[] = {
      {"NoRowIsFreeAllShareByHeight", 3, 2,
       [](TLMTableItemInfo* t) { t->MergeCells(0, 0, 1, 2, true); }, {2}, {0, 1}},
      {"RowsWhereNoCellEndsTakeIt", 4, 3,
       [](TLMTableItemInfo* t) {
         t->MergeCells(0, 0, 1, 3, true);
         t->MergeCells(1, 1, 2, 3, true);
       },
       {0, 3}, {1, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Doc().Clear();
    NewJob();
    TLMTableItemInfo* t = AddTable(c.Rows, c.Cols, TLMTablePrintOptions{});
    FillAll(t);
    c.Merge(t);
    Fill(t, 0, 0, 8);
    ASSERT_EQ(Job->PaginateJob(), 1);
    const TLMTablePrintInfo* pi = Info();
    ASSERT_NE(pi, nullptr);
    const TLMIntegerList& h = pi->Fmt.RowHeights;
    std::ostringstream dump;
    for (int32_t i = 0; i < h.Count(); ++i) dump << h.Get(i) << " ";
    ASSERT_EQ(h.Count(), c.Rows) << dump.str();
    const int32_t line = h.Get(c.Own.back());
    for (int32_t r : c.Own) EXPECT_EQ(h.Get(r), line) << dump.str();
    for (int32_t r : c.Shared) {
      EXPECT_GT(h.Get(r), line) << dump.str();
      EXPECT_LE(std::abs(h.Get(r) - h.Get(c.Shared.front())), 1) << dump.str();
    }
  }
}

// Rows that lay out no line on paper: a cell of hidden text keeps the height of an empty line
// of its style and paragraph (a space with the paragraph's spacing above and below), and cells
// turned a quarter with no fixed height leave their row 10 printer pixels high.
TEST_F(TablePrint, ARowThatLaysOutNoLineKeepsASpacesHeightOrTenPrinterPixels) {
  auto& paras = Style->GetParaStyles();
  TParaInfo* spaced = paras.Add();
  spaced->SetSpaceBefore(7);
  spaced->SetSpaceAfter(5);
  const int32_t para = paras.Count() - 1;
  TFontInfos& fonts = Style->GetTextStyles();
  fonts.Add()->Assign(fonts.Items(0));
  const int32_t hidden = fonts.Count() - 1;
  fonts.Items(hidden)->SetOptions(TLMTextOptions{lmteoHidden});
  // Rows: an empty line, hidden text, turned text.
  TLMTableItemInfo* t = AddTable(3, 2, TLMTablePrintOptions{});
  FillAll(t);
  for (int32_t c = 0; c < 2; ++c) {
    TLMTableCellData* empty = t->GetCells(0, c);
    empty->Clear();
    empty->AddNL(L"", 0, para);
    TLMTableCellData* concealed = t->GetCells(1, c);
    concealed->Clear();
    concealed->AddNL(L"hidden", hidden, para);
    t->GetCells(2, c)->SetRotation(lmrot90);
  }
  ASSERT_EQ(Job->PaginateJob(), 1);
  const TLMTablePrintInfo* pi = Info();
  ASSERT_NE(pi, nullptr);
  const TLMIntegerList& h = pi->Fmt.RowHeights;
  ASSERT_EQ(h.Count(), 3);
  ASSERT_EQ(pi->CellDoc(1, 0)->DocumentHeight, 0);  // nothing of the hidden text is laid out
  EXPECT_EQ(h.Get(1), h.Get(0));
  EXPECT_EQ(h.Get(2), 10);
}

// ---- Undoing pagination of a cell ----

TEST_F(TablePrint, UnformattingACellsLastPageBringsBackItsCursorAndPages) {
  TLMTableItemInfo* t = AddTable(2, 1);
  Fill(t, 0, 0, 200);
  ASSERT_GE(Job->PaginateJob(), 1);
  TCellPtblLMData* D = Info()->CellDoc(0, 0);
  TLMFootnoteRefList* list = nullptr;
  int32_t released = 0;
  D->ResetPages(list, released, false, false);
  int32_t h = 2000;
  ASSERT_TRUE(D->FormatNextPage(h, list, false));
  const TLMPageFormatSaveRec after1{D->DrawItemNo, D->StartAt, D->StartY, D->Y,
                                    D->EndAt,      D->Pages->Count(), D->Splitting};
  ASSERT_TRUE(D->FormatNextPage(h, list, false));
  EXPECT_EQ(D->CurPageNo, 2);
  EXPECT_GT(D->DrawItemNo, after1.DrawItemNo);
  D->UnformatLastPage(list, released, false);
  EXPECT_EQ(D->CurPageNo, 1);
  EXPECT_EQ(D->DrawItemNo, after1.DrawItemNo);
  EXPECT_EQ(D->StartY, after1.StartY);
  EXPECT_EQ(D->Pages->Count(), after1.PagesCount);
  D->UnformatLastPage(list, released, false);
  EXPECT_FALSE(D->HasPages());
  EXPECT_EQ(D->DrawItemNo, 0);
  EXPECT_EQ(D->CurPageNo, 0);
  EXPECT_EQ(list, nullptr);
  // Paged to the end, it is finished and formats no more.
  int32_t whole = 268435455;
  ASSERT_TRUE(D->FormatNextPage(whole, list, false));
  EXPECT_TRUE(D->Finished());
  EXPECT_FALSE(D->FormatNextPage(whole, list, false));
}

// A cell copy that answers that a first page takes it whole, without forming the page, gives
// the content end that formatting the page gives; one holding what pagination must decide
// (footnote, nested table, page break) or one taller than the height never answers so.
struct TWholeCellCase {
  const char* Name;
  bool Plain;  // answers for a height that takes it all
  std::function<void(TablePrint&, TLMTableCellData*)> Fill;
};

class TablePrintWholeCell : public TablePrint,
                            public ::testing::WithParamInterface<TWholeCellCase> {};

TEST_P(TablePrintWholeCell, AnswersAsAFormattedFirstPage) {
  TLMTableItemInfo* t = AddTable(1, 1);
  GetParam().Fill(*this, t->GetCells(0, 0));
  ASSERT_GE(Job->PaginateJob(), 1);
  TCellPtblLMData* D = Info()->CellDoc(0, 0);
  ASSERT_NE(D, nullptr);
  TLMFootnoteRefList* list = nullptr;
  int32_t released = 0;
  D->ResetPages(list, released, false, false);
  int32_t all = 268435455;
  ASSERT_TRUE(D->FormatNextPage(all, list, false));
  // Where one page of everything ends (the laid-out height when a break ends it sooner).
  const int32_t full = D->Finished() ? D->EndAt : D->DocumentHeight;
  ASSERT_GT(full, 2);
  for (const int32_t h : {1, full / 2, full - 1, full, full + 1, 268435455}) {
    D->ResetPages(list, released, false, false);
    delete list;
    list = nullptr;
    int32_t end = -1;
    const bool fits = D->FitsWholeUnpaginated(h, end);
    EXPECT_FALSE(D->HasPages()) << h;
    if (h >= full) {
      EXPECT_EQ(fits, GetParam().Plain) << h;
    }
    int32_t left = h;
    ASSERT_TRUE(D->FormatNextPage(left, list, true)) << h;
    if (!fits) continue;
    EXPECT_TRUE(D->Finished()) << h;
    EXPECT_EQ(D->CurPageNo, 1) << h;
    EXPECT_EQ(D->EndAt, end) << h;
    EXPECT_EQ(left, h) << h;
    EXPECT_EQ(list, nullptr) << h;
  }
  D->ResetPages(list, released, false, false);
  delete list;
}

const TWholeCellCase WholeCellCases[] = {
    {"Lines", true, [](TablePrint&, TLMTableCellData* c) {
       c->Clear();
       for (int k = 0; k < 4; ++k) c->AddNL(L"Line " + std::to_wstring(k), 0, 0);
     }},
    {"SpaceAfterParagraphs", true, [](TablePrint& f, TLMTableCellData* c) {
       TParaInfos& paras = f.Style->GetParaStyles();
       paras.Add()->SetSpaceAfter(30);
       c->Clear();
       for (int k = 0; k < 3; ++k) c->AddNL(L"Spaced " + std::to_wstring(k), 0, paras.Count() - 1);
     }},
    {"Footnote", false, [](TablePrint&, TLMTableCellData* c) {
       c->Clear();
       c->AddNL(L"Noted", 0, 0);
       auto* note = new TLMFootnoteItemInfo(c);
       note->GetDocument()->AddNL(L"Note.", 0, 0);
       c->AddItem(L"", note);
       note->SetSameAsPrev(true);
       c->AddNL(L"After", 0, 0);
     }},
    {"NestedTable", false, [](TablePrint&, TLMTableCellData* c) {
       c->Clear();
       c->AddNL(L"Above", 0, 0);
       auto* inner = new TLMTableItemInfo(2, 1, c);
       inner->GetCells(0, 0)->AddNL(L"N0", 0, 0);
       inner->GetCells(1, 0)->AddNL(L"N1", 0, 0);
       c->AddItem(L"", inner);
     }},
    {"PageBreakBeforeAParagraph", false, [](TablePrint&, TLMTableCellData* c) {
       c->Clear();
       c->AddNL(L"First", 0, 0);
       c->AddNL(L"Second", 0, 0);
       c->GetItem(1)->SetPageBreakBefore(true);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cells, TablePrintWholeCell, ::testing::ValuesIn(WholeCellCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Tables from files, paginated as they come ----

struct THostileTable {
  const char* Name;
  std::function<void(TablePrint&, TLMTableItemInfo*&)> Make;
};

// Builds, paginates and prints a hostile table under a watchdog; pages stay bounded by the rows
// and the lines of the cells, every body row prints once, and nothing is left allocated.
class TablePrintHostile : public TablePrint, public ::testing::WithParamInterface<THostileTable> {};

TEST_P(TablePrintHostile, PaginationEndsBoundedPrintingEveryRowOnce) {
  TLMTableItemInfo* t = nullptr;
  GetParam().Make(*this, t);
  ASSERT_NE(t, nullptr);
  int64_t lines = 0;
  for (int32_t r = 0; r < t->GetRowCount(); ++r)
    for (int32_t c = 0; c < t->GetColCount(); ++c)
      if (TLMTableCellData* cell = t->GetCells(r, c)) lines += cell->GetItemCount();
  {
    const TWatchdogRun run(GetParam().Name);
    const auto pages = PrintAll();
    ASSERT_GE(pages.size(), 1u);
    EXPECT_LE(static_cast<int64_t>(pages.size()), t->GetRowCount() + lines + 2);
    const int32_t heads = Info() ? Info()->FHeadingRowCount : 0;
    std::map<std::pair<int, int>, int> seen;
    for (const auto& page : pages)
      for (const TToken& k : Tokens(page))
        if (k.Line <= 1 && k.Row >= heads) ++seen[{k.Row, k.Col}];
    for (int32_t r = heads; r < t->GetRowCount(); ++r)
      for (int32_t c = 0; c < t->GetColCount(); ++c)
        if (t->GetCells(r, c) && t->GetCells(r, c)->GetItemCount() > 0 &&
            t->GetCells(r, c)->GetItem(0)->StyleNo >= 0) {
          EXPECT_EQ((seen[{r, c}]), 1) << GetParam().Name << " row " << r << " col " << c;
        }
    Job.reset();
  }
  // A further job over the table leaves no more behind than a job over plain text does (the
  // print job itself may keep a lasting entry).
  EXPECT_EQ(AllocationsLeftByAJob(), PlainTextBaseline()) << "the table's print job leaks";
}

TLMTableItemInfo* Make(TablePrint& f, int32_t rows, int32_t cols,
                       TLMTablePrintOptions options = TLMTablePrintOptions{lmtoRowsSplit});

const THostileTable HostileTables[] = {
    {"RowTallerThanPageInEveryCell",
     [](TablePrint& f, TLMTableItemInfo*& t) {
       t = Make(f, 3, 2);
       for (int c = 0; c < 2; ++c) TablePrint::Fill(t, 1, c, 120);
     }},
    {"BestHeightMaxWithIgnoreContentHeight",
     [](TablePrint& f, TLMTableItemInfo*& t) {
       t = Make(f, 4, 2);
       t->SetOptions(TLMTableOptions{lmtoIgnoreContentHeight});
       t->GetCells(1, 0)->SetBestHeight(INT32_MAX);
       t->GetCells(2, 1)->SetBestHeight(INT32_MAX);
     }},
    {"HeadingRowsFillThePage",
     [](TablePrint& f, TLMTableItemInfo*& t) {
       t = Make(f, 6, 2);
       t->SetHeadingRowCount(1);
       TablePrint::Fill(t, 0, 0, 75);
     }},
    {"HeadingRowCountAboveRowCount",
     [](TablePrint& f, TLMTableItemInfo*& t) {
       t = Make(f, 40, 2);
       t->SetHeadingRowCount(1000);
     }},
    {"HeadingMergedIntoTheBody",
     [](TablePrint& f, TLMTableItemInfo*& t) {
       t = Make(f, 80, 2);
       t->SetHeadingRowCount(2);
       t->MergeCells(1, 0, 1, 3, true);
     }},
    {"PageBreakBeforeEveryRow",
     [](TablePrint& f, TLMTableItemInfo*& t) {
       t = Make(f, 12, 2, TLMTablePrintOptions{});
       for (int32_t r = 0; r < 12; ++r) t->GetRows().GetRow(r)->FPageBreakBefore = true;
     }},
    {"PageBreakBeforeEveryRowIgnored",
     [](TablePrint& f, TLMTableItemInfo*& t) {
       t = Make(f, 12, 2);
       for (int32_t r = 0; r < 12; ++r) t->GetRows().GetRow(r)->FPageBreakBefore = true;
       f.Job->Job.IgnorePageBreaks = true;
     }},
    {"NoRowsSplitTallerThanPage",
     [](TablePrint& f, TLMTableItemInfo*& t) { t = Make(f, 150, 2, TLMTablePrintOptions{}); }},
    {"CellMergedOverMoreRowsThanFit",
     [](TablePrint& f, TLMTableItemInfo*& t) {
       t = Make(f, 120, 2);
       t->MergeCells(3, 1, 1, 100, true);
     }},
    {"NestedTableTallerThanThePage",
     [](TablePrint& f, TLMTableItemInfo*& t) {
       t = Make(f, 3, 2);
       TLMTableCellData* cell = t->GetCells(1, 1);
       cell->Clear();
       auto* inner = new TLMTableItemInfo(90, 1, cell);
       inner->SetPrintOptions(TLMTablePrintOptions{lmtoRowsSplit});
       for (int32_t r = 0; r < 90; ++r) {
         inner->GetCells(r, 0)->Clear();
         inner->GetCells(r, 0)->AddNL(L"N" + std::to_wstring(r), 0, 0);
       }
       cell->AddItem(L"", inner);
     }},
    {"TenThousandCells",
     [](TablePrint& f, TLMTableItemInfo*& t) { t = Make(f, 2500, 4); }},
};

INSTANTIATE_TEST_SUITE_P(Tables, TablePrintHostile, ::testing::ValuesIn(HostileTables),
                         [](const auto& info) { return std::string(info.param.Name); });

TLMTableItemInfo* Make(TablePrint& f, int32_t rows, int32_t cols, TLMTablePrintOptions options) {
  TLMTableItemInfo* t = f.AddTable(rows, cols, options);
  TablePrint::FillAll(t);
  return t;
}

}  // namespace
}  // namespace lectara::jobtest
