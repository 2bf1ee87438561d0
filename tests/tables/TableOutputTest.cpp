// The table's own words in RTF, DocX, HTML and text. No writer is installed here, so cell
// documents write nothing and what is checked is the table's markup around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "TableViewerHelpers.h"
#include "document/LMSavingData.h"
#include "foundation/LMUni.h"
#include "platform/Imaging.h"
#include "styles/LMStyle.ParaStyles.h"

using namespace lectara;
using namespace lectara::tabletest;

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string MemText(TCustomMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

// The table's item number in the viewer's document ("before", the table, "after").
constexpr int32_t TableItemNo = 1;

std::string RTF(TViewerTable& t, int32_t Level = 0, bool HiddenParent = false) {
  TMemoryStream s;
  TLMRTFSavingData sd;
  t.Table->SaveRTF(s, &t.F.Data(), TableItemNo, Level, sd, lmrtfdtMain, HiddenParent);
  return MemText(s);
}

std::string DocX(TViewerTable& t, bool HiddenParent = false) {
  TMemoryStream s;
  TLMDocXSavingData sd;
  t.Table->SaveOOXML(s, &t.F.Data(), TableItemNo, &sd, HiddenParent);
  return MemText(s);
}

std::string HTML(TViewerTable& t, TLMSaveOptions Options, bool UseCSS,
                 const std::wstring& Path = L"C:\\out\\") {
  TMemoryStream s;
  int32_t n = 0;
  t.Table->SaveToHTML(s, &t.F.Data(), TableItemNo, {}, Path, L"img", n, clWhite, Options, UseCSS,
                      nullptr, nullptr);
  return MemText(s);
}

// ---- RTF ----

TEST(TableRTF, EachRowCarriesItsDefinitionTwiceWithCellEdgesFromTheLayout) {
  TViewerTable t(2, 2);
  t.Table->SetPrintOptions({});  // rows kept whole
  t.Layout(600);
  const std::string rtf = RTF(t);
  EXPECT_EQ(Count(rtf, "\\trowd"), 4u);
  EXPECT_EQ(Count(rtf, "\\cell}"), 4u);
  EXPECT_EQ(Count(rtf, "\\row}"), 2u);
  EXPECT_EQ(Count(rtf, "\\lastrow"), 2u);  // both copies of the last row's definition
  EXPECT_EQ(rtf.find("{\\pard\\intbl\\trowd"), 0u);
  // The second definition stands right before "\row": the first row's group ends with it.
  const std::string firstRow = rtf.substr(0, rtf.find("\\row}") + 5);
  const std::string def = firstRow.substr(12, firstRow.find("{", 1) - 12);
  EXPECT_NE(firstRow.find("\\cell}" + def + "\\row}"), std::string::npos) << rtf;
  // Each \cellx is the right edge of the laid-out column in twips.
  const TLMTableItemFormattingInfo& f = t.Fmt();
  const int32_t edge = TLMStyle::PixelsToTwips(f.ColStarts.Get(1) + f.ColWidths.Get(1) +
                                               2 * t.Table->GetCellHPadding() + 1);
  EXPECT_NE(def.find("\\cellx" + std::to_string(edge)), std::string::npos) << def;
  EXPECT_NE(def.find("\\trkeep\\trkeepfollow"), std::string::npos);
  EXPECT_NE(def.find("\\lumetratbw0"), std::string::npos);
}

// The left edge ("\trleft") and the boundaries of every row definition of the table's RTF.
std::vector<std::vector<long>> RowBoundaries(TViewerTable& t) {
  const std::string rtf = RTF(t);
  std::vector<std::vector<long>> rows;
  for (size_t at = rtf.find("\\trowd"); at != std::string::npos; at = rtf.find("\\trowd", at + 1)) {
    const size_t end = std::min(rtf.find('{', at), rtf.find("\\row", at));
    std::vector<long>& edges = rows.emplace_back();
    edges.push_back(std::strtol(rtf.c_str() + rtf.find("\\trleft", at) + 7, nullptr, 10));
    for (size_t x = rtf.find("\\cellx", at); x < end; x = rtf.find("\\cellx", x + 1))
      edges.push_back(std::strtol(rtf.c_str() + x + 6, nullptr, 10));
  }
  return rows;
}

// A column the layout gives no width (its cells have nothing to keep it open): the cell in it
// still ends 2 twips after its neighbour, never at the same boundary, which any reader takes
// for a cell more or less; the other columns keep the edges of the layout.
TEST(TableRTF, AColumnOfNoWidthNeverSharesABoundary) {
  TViewerTable t(2, 4);
  t.Layout(600);
  const auto boundaries = [&t] {
    std::vector<std::vector<long>> rows = RowBoundaries(t);
    for (std::vector<long>& edges : rows) edges.erase(edges.begin());
    return rows;
  };
  const std::vector<long> laidOut = boundaries().front();
  ASSERT_EQ(laidOut.size(), 4u);
  // Column 2 laid out with no width, starting where column 1 ends (cells that touch).
  TLMTableItemFormattingInfo& f = t.Table->GetFmt();
  f.ColStarts.Put(2, f.ColStarts.Get(1) + f.ColWidths.Get(1));
  f.ColWidths.Put(2, 0);
  for (const std::vector<long>& edges : boundaries()) {
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges[0], laidOut[0]);
    EXPECT_EQ(edges[2], edges[1] + 2);
    EXPECT_EQ(edges[3], laidOut[3]);
  }
}

// The first column laid out with no width, at the row's left edge, in a table whose cells
// have no padding and touch: its boundary still stands 2 twips right of "\trleft", or a
// reader makes a cell of the row's edge and the other rows gain one.
TEST(TableRTF, AFirstColumnOfNoWidthEndsRightOfTheRowsEdge) {
  TViewerTable t(2, 4);
  t.Table->SetCellHPadding(0);
  t.Table->SetCellHSpacing(-1);
  t.Layout(600);
  const std::vector<long> laidOut = RowBoundaries(t).front();
  TLMTableItemFormattingInfo& f = t.Table->GetFmt();
  f.ColStarts.Put(0, 0);
  f.ColWidths.Put(0, 0);
  for (const std::vector<long>& edges : RowBoundaries(t)) {
    ASSERT_EQ(edges.size(), 5u);
    EXPECT_EQ(edges[0], 0);
    EXPECT_EQ(edges[1], 2);
    for (size_t c = 2; c < 5; ++c) EXPECT_EQ(edges[c], laidOut[c]);
  }
}

TEST(TableRTF, MergedCellsWriteOneGroupAndTheirMergeWords) {
  TViewerTable t(2, 3);
  t.Table->MergeCells(0, 0, 2, 1, true);  // row 0: columns 0 and 1
  t.Table->MergeCells(0, 2, 1, 2, true);  // column 2: rows 0 and 1
  t.Layout(600);
  const std::string rtf = RTF(t);
  const std::string row0 = rtf.substr(0, rtf.find("\\row}"));
  const std::string row1 = rtf.substr(rtf.find("\\row}") + 5);
  EXPECT_EQ(Count(row0, "\\cell}"), 2u);
  EXPECT_EQ(Count(row0, "\\cellx"), 4u);  // two cells, definition written twice
  EXPECT_EQ(Count(row0, "\\clvmgf"), 2u);
  EXPECT_EQ(Count(row1, "\\clvmrg"), 2u);
  EXPECT_NE(row1.find("{\\cell}"), std::string::npos);  // the covered slot's empty group
}

TEST(TableRTF, ANestedTableUsesTheNestingWords) {
  TViewerTable t(1, 2);
  t.Layout(600);
  const std::string rtf = RTF(t, 1);
  EXPECT_EQ(rtf.find("{\\pard\\intbl\\itap2{"), 0u) << rtf;
  EXPECT_EQ(Count(rtf, "\\nestcell}"), 2u);
  EXPECT_NE(rtf.find("{\\*\\nesttableprops\\trowd"), std::string::npos);
  EXPECT_NE(rtf.find("\\nestrow}}"), std::string::npos);
  EXPECT_EQ(rtf.find("\\lastrow"), std::string::npos);
  EXPECT_EQ(rtf.find("\\row"), std::string::npos);
}

TEST(TableRTF, WidthsHiddenRowsAndTwipUnits) {
  TViewerTable t(1, 1);
  t.Table->SetBestWidth(-50);
  t.Table->Hidden = true;
  t.Table->SetPrintOptions(TLMTablePrintOptions{lmtoRowsSplit});
  const std::string rtf = RTF(t);
  EXPECT_NE(rtf.find("\\trwWidth2500\\trftsWidth2"), std::string::npos);
  EXPECT_EQ(rtf.find("{\\v\\pard\\intbl"), 0u);
  EXPECT_EQ(rtf.find("\\trkeep"), std::string::npos);
  t.Table->Hidden = false;
  EXPECT_EQ(RTF(t, 0, true).find("{\\v\\pard\\intbl"), 0u);
  t.F.Style->ConvertToTwips();
  t.Table->SetBestWidth(1440);
  EXPECT_NE(RTF(t).find("\\lumetratbwtw1440"), std::string::npos);
}

TEST(TableRTF, AfterTheTableTheParagraphMarkIsSkipped) {
  TViewerTable t(1, 1);
  t.F.Data().State.Exclude(lmstRTFSkipPar);
  RTF(t);
  EXPECT_TRUE(t.F.Data().State.Contains(lmstRTFSkipPar));
}

// Columns inserted through the API after the layout: the writers lay the table out again
// instead of reading widths past the end of the layout.
TEST(TableRTF, ColumnsInsertedAfterTheLayoutAreLaidOutBeforeWriting) {
  TViewerTable t(2, 2);
  t.Layout(600);
  t.Table->InsertCols(2, 2, 1);
  ASSERT_EQ(t.Fmt().ColWidths.Count(), 2);
  const std::string rtf = RTF(t);
  EXPECT_EQ(Count(rtf, "\\cellx"), 16u);  // 4 cells, 2 rows, definitions twice
  EXPECT_EQ(t.Fmt().ColWidths.Count(), 4);
  t.Table->InsertCols(0, 1, 0);
  EXPECT_EQ(Count(DocX(t), "<w:gridCol "), 5u);
}

// A table whose document was never laid out (its viewer got its style sheet after its window,
// as the plug-in makes it) is laid out for saving at 600 pixels whatever its window's width;
// once the document is laid out, the table has that document's width. Tables of the full
// width, of half of it and of a fixed width; RTF and DocX alike.
TEST(TableRTF, ATableNeverLaidOutIsSavedAtSixHundredPixels) {
  struct TCase {
    TLMHTMLLength BestWidth;  // < 0: percent of the document's width
    int32_t UnshownWidth;     // the table's width when saved before any layout
  };
  test::TForeignWindow host;
  for (const bool docx : {false, true}) {
    for (const TCase& c : {TCase{-100, 600}, TCase{-50, 300}, TCase{300, 300}}) {
      SCOPED_TRACE(std::string(docx ? "DocX" : "RTF") + ", best width " +
                   std::to_string(c.BestWidth));
      TLumetra viewer(nullptr);
      viewer.SetParentWindow(host.Handle());
      viewer.SetBounds(0, 0, 800, 400);
      viewer.GetHandle();
      viewer.SetStyle(new TLMStyle(&viewer));
      TLumetraLMData& d = *viewer.LMData;
      d.AddNL(L"before", 0, 0);
      auto* table = new TLMTableItemInfo(2, 3, &d);
      table->SetBestWidth(c.BestWidth);
      d.AddItem(L"", table);
      d.AddNL(L"after", 0, 0);
      TMemoryStream out;
      if (docx) {
        TLMDocXSavingData sd;
        table->SaveOOXML(out, &d, TableItemNo, &sd, false);
      } else {
        TLMRTFSavingData sd;
        table->SaveRTF(out, &d, TableItemNo, 0, sd, lmrtfdtMain, false);
      }
      ASSERT_LT(d.DocumentWidth, 0);
      EXPECT_EQ(table->GetFmt().FWidth, c.UnshownWidth);
      viewer.Format();
      ASSERT_GT(d.DocumentWidth, 600);
      if (c.BestWidth == -100) EXPECT_EQ(table->GetFmt().FWidth, d.DocumentWidth);
    }
  }
}

// ---- DocX ----

TEST(TableDocX, PropertiesFollowTheStandardsOrder) {
  TViewerTable t(2, 2);
  t.Table->SetBorderWidth(1);
  t.Table->SetBorderStyle(lmtbColor);
  t.Table->SetCellBorderWidth(1);
  t.Table->SetCellBorderStyle(lmtbColor);
  t.Table->SetColor(clYellow);
  t.Table->MergeCells(0, 0, 1, 2, true);
  t.Layout(600);
  const std::string x = DocX(t);
  const std::string tblPr = x.substr(x.find("<w:tblPr>"), x.find("</w:tblPr>") - x.find("<w:tblPr>"));
  const size_t w = tblPr.find("<w:tblW"), spacing = tblPr.find("<w:tblCellSpacing"),
               borders = tblPr.find("<w:tblBorders>"), shd = tblPr.find("<w:shd"),
               layout = tblPr.find("<w:tblLayout"), mar = tblPr.find("<w:tblCellMar>");
  EXPECT_LT(w, spacing);
  EXPECT_LT(spacing, borders);
  EXPECT_LT(borders, shd);
  EXPECT_LT(shd, layout);
  EXPECT_LT(layout, mar) << tblPr;
  EXPECT_LT(tblPr.find("<w:top "), tblPr.find("<w:left "));
  EXPECT_LT(tblPr.find("<w:right "), tblPr.find("<w:insideH "));
  // The merged cell: restart with its width and borders in order, then the covered slot.
  const std::string tcPr = x.substr(x.find("<w:tcPr>"), x.find("</w:tcPr>") - x.find("<w:tcPr>"));
  EXPECT_LT(tcPr.find("<w:vMerge w:val=\"restart\"/>"), tcPr.find("<w:tcBorders>")) << tcPr;
  EXPECT_LT(tcPr.find("<w:tcBorders>"), tcPr.find("<w:shd")) << tcPr;
  EXPECT_NE(x.find("<w:tcPr><w:vMerge/>"), std::string::npos);
  EXPECT_NE(x.find("</w:tcPr><w:p/></w:tc>"), std::string::npos);
  EXPECT_EQ(x.find("<w:trPr>"), std::string::npos);
}

TEST(TableDocX, GridSpanPercentWidthsAndHiddenRows) {
  TViewerTable t(2, 3);
  t.Table->MergeCells(0, 0, 3, 1, true);
  t.Cell(1, 0)->SetBestWidth(-25);
  t.Layout(600);
  std::string x = DocX(t);
  EXPECT_NE(x.find("<w:gridSpan w:val=\"3\"/>"), std::string::npos);
  EXPECT_EQ(Count(x, "<w:tc>"), 4u);
  EXPECT_NE(x.find("<w:tcW w:w=\"1250\" w:type=\"pct\"/>"), std::string::npos);
  EXPECT_EQ(Count(x, "<w:gridCol "), 3u);
  x = DocX(t, true);
  EXPECT_EQ(Count(x, "<w:trPr><w:hidden/></w:trPr>"), 2u);
}

// ---- HTML ----

TEST(TableHTML, ThePlainWriterUsesAttributesOnly) {
  TViewerTable t(2, 2);
  t.Table->MergeCells(0, 0, 2, 1, true);
  t.Table->SetBestWidth(-50);
  const std::string html = HTML(t, {}, false);
  EXPECT_EQ(html.find("<table width=\"50%\" border=0 cellpadding=1 cellspacing=2"), 0u) << html;
  EXPECT_EQ(html.find("style="), std::string::npos);
  EXPECT_EQ(Count(html, "<td"), 3u);
  EXPECT_NE(html.find("<td colspan=2"), std::string::npos);
  // An empty cell's line break ends its line, as every line the writer makes does.
  EXPECT_NE(html.find("<br>\r\n</td>\r\n"), std::string::npos);
  const std::string xhtml = HTML(t, TLMSaveOptions{lmsoXHTML}, false);
  EXPECT_NE(xhtml.find("<td colspan=\"2\""), std::string::npos);
  EXPECT_NE(xhtml.find("<br />\r\n</td>\r\n"), std::string::npos);
}

TEST(TableHTML, CSSWithMarkersAsTextMovesSizesIntoStyles) {
  TViewerTable t(1, 2);
  t.Cell(0, 0)->SetBestWidth(40);
  const std::string html = HTML(t, TLMSaveOptions{lmsoMarkersAsText}, true);
  EXPECT_EQ(html.find("cellpadding"), std::string::npos);
  EXPECT_NE(html.find("width: 40px;"), std::string::npos) << html;
  EXPECT_NE(html.find("border-spacing: 2px;"), std::string::npos);
  // A cell coloured like its table writes no colour of its own.
  t.Cell(0, 1)->SetColor(t.Table->GetColor());
  const std::string plain = HTML(t, {}, false);
  EXPECT_EQ(Count(plain, "bgcolor"), 1u) << plain;  // the table's
}

// A picture location holds what file names may: quotes, ampersands and parentheses stay
// inside the attribute and the url().
TEST(TableHTML, BackgroundLocationsAreEscaped) {
  TViewerTable t(1, 1);
  TBitmap bmp(2, 2, TPixelFormat::pf24bit);
  t.Table->SetBackgroundImage(&bmp);
  t.Table->SetBackgroundStyle(lmbsTiled);
  t.Table->SetBackgroundImageFileName(L"C:\\out\\a\"b&c(1).png");
  const TLMSaveOptions names{lmsoUseItemImageFileNames};
  const std::string plain = HTML(t, names, false);
  EXPECT_NE(plain.find(" background=\"a&quot;b&amp;c(1).png\""), std::string::npos) << plain;
  const std::string css = HTML(t, names, true);
  EXPECT_NE(css.find("background-image: url('a%22b&amp;c%281%29.png');"), std::string::npos)
      << css;
}

// ---- Text ----

TEST(TableText, TheWholeTableAndASelectedRectangle) {
  TViewerTable t(2, 2);
  t.Put(0, 0, L"A1");
  t.Put(0, 1, L"B1");
  t.Put(1, 0, L"A2");
  t.Put(1, 1, L"B2");
  EXPECT_EQ(t.Table->AsText(0, &t.F.Data(), {}, L"", false, false, 0), "A1\r\nB1\r\nA2\r\nB2");
  t.Layout(600);
  t.Table->Select(0, 0, 1, 1);
  TMemoryStream s;
  t.Table->SaveTextSelection(s, &t.F.Data(), 0, L"", false, false, 0);
  EXPECT_EQ(MemText(s), "A1\r\nB1\r\nA2\r\nB2\r\n");
  t.Table->Select(1, 1, 0, 0);
  TMemoryStream one;
  t.Table->SaveTextSelection(one, &t.F.Data(), 0, L"", false, false, 0);
  EXPECT_EQ(MemText(one), "B2\r\n");
}

TEST(TableText, AMergedCellStillCountsItsCoveredColumn) {
  TViewerTable t(1, 3);
  t.Put(0, 0, L"wide");
  t.Put(0, 2, L"end");
  t.Table->MergeCells(0, 0, 2, 1, true);
  t.Table->SetTextColSeparator(L"|");
  EXPECT_EQ(t.Table->AsText(0, &t.F.Data(), {}, L"", false, false, 0), "wide||end");
}

// The text writer writes a table's cells straight into its stream: the document's text holds
// exactly what AsText answers, in both encodings and with a table nested in a cell.
TEST(TableText, TheDocumentsTextHoldsTheTableAsAsTextAnswersIt) {
  TViewerTable t(2, 2);
  t.Put(0, 0, L"A1");
  t.Put(0, 1, L"\u0416");
  t.Put(1, 1, L"B2");
  t.Table->SetTextColSeparator(L"|");
  auto* inner = new TLMTableItemInfo(1, 2, t.Cell(1, 0));
  inner->GetCells(0, 0)->AddNL(L"in", 0, 0);
  inner->GetCells(0, 1)->AddNL(L"ner", 0, 0);
  t.Cell(1, 0)->Clear();
  t.Cell(1, 0)->AddItem(L"", inner);
  for (const bool unicode : {false, true}) {
    SCOPED_TRACE(unicode ? "Unicode" : "ANSI");
    const TLMCodePage cp = t.F.Data().GetDefaultCodePage();
    const auto line = [&](const char* s) {
      const std::string a = std::string(s) + "\r\n";
      return unicode ? AnsiToRawUnicode(cp, a) : a;
    };
    TMemoryStream s;
    ASSERT_TRUE(t.F.Data().SaveTextToStream(L"", s, 0, false, false, unicode, false, 0, true));
    const std::string table = t.Table->AsText(0, &t.F.Data(), {}, L"", false, unicode, cp);
    EXPECT_EQ(MemText(s), line("before") + table + line("") +
                              (unicode ? AnsiToRawUnicode(cp, "after") : "after"));
    const size_t in = table.find(unicode ? AnsiToRawUnicode(cp, "in") : "in");
    ASSERT_NE(in, std::string::npos) << table;
    EXPECT_NE(table.find(unicode ? AnsiToRawUnicode(cp, "ner") : "ner", in), std::string::npos);
  }
}

// ---- Stored lengths at both 32-bit ends ----

TEST(TableOutputLengths, ExtremeStoredLengthsWriteWithoutOverflow) {
  for (int32_t v : {INT32_MAX, INT32_MIN}) {
    TViewerTable t(2, 2);
    t.Table->SetBestWidth(v);
    t.Table->SetBorderWidth(v);
    t.Table->SetCellBorderWidth(v);
    t.Table->SetCellHPadding(v);
    t.Table->SetCellVPadding(v);
    t.Table->SetCellHSpacing(v);
    t.Table->SetCellVSpacing(v);
    t.Table->SetBorderHSpacing(v);
    t.Table->SetBorderVSpacing(v);
    t.Cell(0, 0)->SetBestWidth(v);
    t.Cell(0, 0)->SetBestHeight(v);
    t.Table->SetOptions(TLMTableOptions{lmtoRTFSaveCellPixelBestWidth});
    const std::string rtf = RTF(t);
    EXPECT_NE(rtf.find("\\trwWidth"), std::string::npos) << v;
    if (v < 0) {
      EXPECT_NE(rtf.find("\\trwWidth2147483647\\trftsWidth2"), std::string::npos);
    }
    EXPECT_NE(DocX(t).find("</w:tbl>"), std::string::npos) << v;
    EXPECT_NE(HTML(t, {}, false).find("</table>"), std::string::npos) << v;
    EXPECT_NE(HTML(t, TLMSaveOptions{lmsoMarkersAsText}, true).find("</table>"),
              std::string::npos)
        << v;
  }
}

}  // namespace
