// Forms that real consumers once read back wrongly, written for them: RTF, DocX and HTML of
// the documents in ConsumerDocuments.h go to the consumer folder, where LibreOffice
// (check_libreoffice.py), python-docx (check_docx.py) and Chromium (check_chromium.py) read
// them; the rich-edit control reads the RTF here. The bytes the consumers depend on are
// checked here too, so that a failure names the writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <regex>
#include <set>
#include <thread>

#include "common/RichEditReadBack.h"
#include "writers/ConsumerDocuments.h"
#include "writers/DocXViewerTest.h"
#include "writers/HTMLTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

void WriteHTMLFixture(const std::string& Name, const std::string& Html) {
  const std::wstring folder = HTMLConsumerFolder();
  std::ofstream out(std::filesystem::path(folder) / Name, std::ios::binary | std::ios::trunc);
  out << Html;
  EXPECT_TRUE(out) << Name;
}

class ConsumerReadBack : public HTMLViewerTest {
 protected:
  std::string DocX() { return SavedDocX(F.V()); }
};

// ---- Fault: a bullet's fallback that is a keyword ----

TEST_F(ConsumerReadBack, BulletsKeepTheCharacterAfterThem) {
  consumer_docs::Bullets(F);
  const std::string rtf = Save(false);
  // The fallback of U+2022 is its byte in the code page, never the "\bullet" keyword, which
  // LibreOffice and the rich-edit control show as a second bullet.
  EXPECT_EQ(Occurrences(rtf, "\\u8226 \\'95"), 2u) << rtf;
  EXPECT_EQ(Occurrences(rtf, "\\u8226 \\bullet"), 0u) << rtf;
  WriteConsumerFixture("bullets.rtf", rtf);
  WriteConsumerFixture("bullets.docx", DocX());
  if (!RichEditClass()) GTEST_SKIP() << "no rich-edit library";
  const TRichEditRead read = ReadInRichEdit(rtf, std::chrono::seconds(20));
  ASSERT_TRUE(read.Done) << "the rich-edit control did not come back";
  ASSERT_TRUE(read.Ok);
  EXPECT_EQ(read.Text, L"A\u2022B\r\u2022 other item\rC\u2022D") << rtf;
}

// ---- Page fields (RTF) ----

TEST_F(ConsumerReadBack, PageFieldsAreReadAsPageFields) {
  consumer_docs::Fields(F);
  const std::string rtf = Save(false);
  EXPECT_EQ(Occurrences(rtf, "{\\*\\fldinst {PAGE "), 2u) << rtf;
  EXPECT_EQ(Occurrences(rtf, "{\\*\\fldinst {DOCPROPERTY Pages "), 1u) << rtf;
  WriteConsumerFixture("fields.rtf", rtf);
}

// ---- Faults: internal links (RTF, DocX and HTML) ----

TEST_F(ConsumerReadBack, InternalLinksLeadToTheirBookmarks) {
  consumer_docs::InternalLinks(F);
  const std::string rtf = Save(false);
  for (const auto& [name, text] : consumer_docs::InternalLinkTargets()) {
    // Bookmark names hold letters and digits: the writer maps the rest, in both places.
    const std::wstring mapped = ReplaceNonAlphaNumeric(name);
    const std::string n(mapped.begin(), mapped.end());
    EXPECT_NE(rtf.find("HYPERLINK \\\\l \"" + n + "\""), std::string::npos) << n << rtf;
    EXPECT_NE(rtf.find("{\\*\\bkmkstart " + n + "}"), std::string::npos) << n << rtf;
  }
  WriteConsumerFixture("internal-links.rtf", rtf);
  WriteConsumerFixture("internal-links.docx", DocX());
  // The default options number the anchors; the links must follow.
  WriteHTMLFixture("internal-links.html", Plain(Opts({lmsoUTF8})));
  WriteHTMLFixture("internal-links-css.xhtml", CSS(Opts({lmsoUTF8, lmsoXHTML})));
  CPPrefix = L"part";
  WriteHTMLFixture("internal-links-prefix.html", CSS(Opts({lmsoUTF8})));
  CPPrefix.clear();
  WriteHTMLFixture("internal-links-names.html", Plain(Opts({lmsoUTF8, lmsoUseCheckpointsNames})));
  const std::string html = Plain(Opts({lmsoUTF8}));
  // The anchors are numbered in document order: "Intro" 0, "Second part" 1, "_Toc123" 2.
  EXPECT_NE(html.find("href=\"#LumetraCheckpoint0\""), std::string::npos) << html;
  EXPECT_NE(html.find("href=\"#LumetraCheckpoint1\""), std::string::npos) << html;
  EXPECT_NE(html.find("href=\"#LumetraCheckpoint2\""), std::string::npos) << html;
  EXPECT_EQ(html.find("href=\"#Intro\">to intro"), std::string::npos) << html;
}

// Links in cells and notes, and links to checkpoints in them: every anchor of the page has a
// name of its own (cells and notes number theirs after the body's) and every link to a
// checkpoint leads to the anchor written for it.
TEST_F(ConsumerReadBack, LinksInCellsAndNotesLeadToTheirCheckpoints) {
  consumer_docs::NestedLinks(F);
  struct TPage {
    const char* Name;
    std::string Html;
  };
  std::vector<TPage> pages = {{"nested-links.html", Plain(Opts({lmsoUTF8}))},
                              {"nested-links-css.xhtml", CSS(Opts({lmsoUTF8, lmsoXHTML}))},
                              {"nested-links-names.html",
                               Plain(Opts({lmsoUTF8, lmsoUseCheckpointsNames}))}};
  CPPrefix = L"part";
  pages.push_back({"nested-links-prefix.html", CSS(Opts({lmsoUTF8}))});
  CPPrefix.clear();
  const std::regex anchor("<a name=\"([^\"]*)\""), href("href=\"#([^\"]*)\"");
  for (const TPage& page : pages) {
    std::set<std::string> names;
    for (std::sregex_iterator m(page.Html.begin(), page.Html.end(), anchor), end; m != end; ++m)
      EXPECT_TRUE(names.insert((*m)[1]).second) << page.Name << ": two anchors " << (*m)[1];
    EXPECT_EQ(names.size(), 5u) << page.Html;  // three checkpoints and two notes
    for (std::sregex_iterator m(page.Html.begin(), page.Html.end(), href), end; m != end; ++m)
      EXPECT_TRUE(names.count((*m)[1])) << page.Name << ": no anchor for " << (*m)[1];
    WriteHTMLFixture(page.Name, page.Html);
  }
}

// ---- Fault: a table that grows a cell ----

TEST_F(ConsumerReadBack, CoveredLastSlotsWriteNoEmptyCell) {
  consumer_docs::CoveredSlots(F);
  const std::string rtf = Save(false);
  // No row has two equal boundaries: a cell of no width is a cell to every reader.
  for (size_t at = rtf.find("\\trowd"); at != std::string::npos; at = rtf.find("\\trowd", at + 1)) {
    // One row definition: up to the first cell group, the next definition or the row's end.
    std::vector<long> edges;
    const size_t end = std::min({rtf.find('{', at), rtf.find("\\trowd", at + 1), rtf.find("\\row", at)});
    for (size_t x = rtf.find("\\cellx", at); x < end; x = rtf.find("\\cellx", x + 1))
      edges.push_back(std::strtol(rtf.c_str() + x + 6, nullptr, 10));
    for (size_t k = 1; k < edges.size(); ++k)
      EXPECT_LT(edges[k - 1], edges[k]) << rtf.substr(at, end - at);
  }
  WriteConsumerFixture("covered-slots.rtf", rtf);
  WriteConsumerFixture("covered-slots.docx", DocX());
  WriteHTMLFixture("covered-slots.html", Plain(Opts({lmsoUTF8})));
}

// ---- Fault: the rich-edit control and a table followed by a paragraph ----

TEST_F(ConsumerReadBack, TheRichEditControlOpensATableFollowedByAParagraph) {
  if (!RichEditClass()) GTEST_SKIP() << "no rich-edit library";
  for (int rows : {1, 2, 3}) {
    TViewerFixture f;
    consumer_docs::TableThenParagraph(f, rows);
    TMemoryStream s;
    ASSERT_TRUE(f.V().SaveRTFToStream(s, false));
    const std::string rtf = StreamText(s);
    if (rows <= 2)
      WriteConsumerFixture(rows == 1 ? "table-one-row.rtf" : "table-two-rows.rtf", rtf);
    const TRichEditRead read = ReadInRichEdit(rtf, std::chrono::seconds(20));
    ASSERT_TRUE(read.Done) << rows << " rows: the rich-edit control did not come back\n" << rtf;
    ASSERT_TRUE(read.Ok) << rtf;
    size_t at = 0;
    for (int r = 1; r <= rows; ++r)
      for (const wchar_t* col : {L"A", L"B"}) {
        const size_t found = read.Text.find(col + std::to_wstring(r), at);
        EXPECT_NE(found, std::wstring::npos) << rows << " rows, " << rtf;
        if (found != std::wstring::npos) at = found;
      }
    EXPECT_NE(read.Text.find(L"after", at), std::wstring::npos) << rtf;
  }
}

// ---- Fault: the rich-edit control and a document that ends with a table ----

// A table of 10,000 cells as the document's last item: its last row is followed by a
// "\\pard" and no paragraph mark (the control does not come back from "\\row}\\par}"), and
// every cell reads back, in order.
TEST_F(ConsumerReadBack, TheRichEditControlReadsOurTenThousandCellTable) {
  constexpr int Rows = 1000, Cols = 10;
  auto* table = new TLMTableItemInfo(Rows, Cols, &F.Data());
  const auto text = [](int r, int c) { return L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c); };
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Cols; ++c) {
      TLMTableCellData* cell = table->GetCells(r, c);
      cell->Clear();
      cell->AddNL(text(r, c), 0, 0);
    }
  F.Data().AddNL(L"Before", 0, 0);
  F.Data().AddItem(L"", table);
  const std::string rtf = Save(false);
  EXPECT_NE(rtf.find("\\row}\\pard}"), std::string::npos) << rtf.substr(rtf.size() - 200);
  if (!RichEditClass()) GTEST_SKIP() << "no rich-edit library";
  const TRichEditRead read = ReadInRichEdit(rtf, std::chrono::seconds(60));
  ASSERT_TRUE(read.Done) << "the rich-edit control did not come back";
  ASSERT_TRUE(read.Ok);
  size_t at = read.Text.find(L"Before");
  ASSERT_NE(at, std::wstring::npos);
  int missing = 0;
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Cols; ++c) {
      const size_t found = read.Text.find(text(r, c), at);
      if (found == std::wstring::npos) {
        ++missing;
        continue;
      }
      at = found;
    }
  EXPECT_EQ(missing, 0);
}

// ---- Faults of the HTML writers ----

// A level of a list with an empty level text shows no number in RTF, DocX and text: nor may a
// browser show one.
TEST_F(ConsumerReadBack, AListLevelWithoutANumberShowsNone) {
  TLMListInfo* list = F.Style->GetListStyles().Add();
  TLMListLevel* empty = list->GetLevels().Add();
  empty->SetListType(lmlstDecimal);
  empty->SetFormatString(L"");
  TLMListLevel* numbered = list->GetLevels().Add();
  numbered->SetListType(lmlstDecimal);
  numbered->SetFormatString(L"%1:s.");
  auto item = [&](int32_t Level, const std::wstring& Text) {
    F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), list->GetIndex(), Level, 1, false));
    F.Data().AddNL(Text, 0, -1);
  };
  F.Data().AddNL(L"Before", 0, 0);
  item(0, L"unnumbered one");
  item(1, L"numbered inner");
  item(0, L"unnumbered two");
  const std::string plain = Plain(Opts({lmsoUTF8}));
  const std::string css = CSS(Opts({lmsoUTF8}));
  EXPECT_NE(plain.find("<ul type=\"none\">"), std::string::npos) << plain;
  EXPECT_NE(css.find("list-style-type: none;"), std::string::npos) << css;
  EXPECT_NE(css.find("list-style-type: decimal;"), std::string::npos) << css;
  // Without CSS the unnumbered items stand in "ul"; with CSS every level is "ol".
  EXPECT_EQ(Occurrences(plain, "<li value="), 1u) << plain;
  EXPECT_EQ(Occurrences(css, "<ul"), 0u) << css;
  WriteHTMLFixture("no-number.html", plain);
  WriteHTMLFixture("no-number-css.html", css);
  WriteHTMLFixture("no-number-css.xhtml", CSS(Opts({lmsoUTF8, lmsoXHTML})));
}

// A blank line made of spaces keeps its height in a browser, as an empty one does.
TEST_F(ConsumerReadBack, AParagraphOfSpacesKeepsItsHeight) {
  TFontInfo* uni = F.Style->GetTextStyles().Add();
  uni->SetUnicode(true);
  F.Data().AddNL(L"Above", 0, 0);
  F.Data().AddNL(L" ", 0, 0);
  F.Data().AddNL(L"Middle", 0, 0);
  F.Data().AddNL(L"  ", uni->GetIndex(), 0);
  F.Data().AddNL(L"Below", 0, 0);
  F.Data().AddNL(L"space after ", 0, 0);
  const std::string plain = Plain(Opts({lmsoUTF8}));
  EXPECT_NE(plain.find(">&nbsp;<"), std::string::npos) << plain;
  // Spaces inside text stay spaces.
  EXPECT_NE(plain.find("space after <"), std::string::npos) << plain;
  WriteHTMLFixture("spaces.html", plain);
  WriteHTMLFixture("spaces-css.xhtml", CSS(Opts({lmsoXHTML})));
}

// Font names come from files: in the plain writer's face attribute they are escaped like any
// attribute value.
TEST_F(ConsumerReadBack, AFontNameCannotEndItsAttribute) {
  TFontInfo* odd = F.Style->GetTextStyles().Add();
  odd->SetUnicode(false);
  odd->SetFontName(L"A&B \"C\" <D>");
  F.Data().AddNL(L"Plain ", 0, 0);
  F.Data().AddNL(L"odd face", odd->GetIndex(), -1);
  const std::string html = Plain(Opts({}));
  EXPECT_NE(html.find("face=\"A&amp;B &quot;C&quot; &lt;D&gt;\""), std::string::npos) << html;
  WriteHTMLFixture("font-name.html", html);
  WriteHTMLFixture("font-name.xhtml", Plain(Opts({lmsoXHTML})));
}

// With CSS the names stand in style elements and style attributes, in a text style's rule and
// in the span of a list marker written as text: quotes, "<" and "&" in a name from a file end
// neither the CSS string nor the attribute, and Chromium reads the name back whole
// (check_chromium.py).
TEST_F(ConsumerReadBack, AFontNameCannotEndItsStyle) {
  const std::wstring name = L"A&B \"C\" <D> O'N";
  TFontInfo* odd = F.Style->GetTextStyles().Add();
  odd->SetUnicode(true);
  odd->SetFontName(name);
  const int32_t list = AddNumberedList();
  F.Style->GetListStyles().Items(list)->GetLevels().Items(0)->GetFont()->SetName(name);
  F.Data().AddNL(L"Plain ", 0, 0);
  F.Data().AddNL(L"odd face", odd->GetIndex(), -1);
  AddListItem(list, L"listed");
  const std::string family = "font-family: 'A\\26 B \\22 C\\22  \\3c D\\3e  O\\27 N'";
  struct TRow {
    const char* Page;
    TLMSaveOptions Options;
  };
  const TRow rows[] = {
      {"font-name-css.html", Opts({lmsoMarkersAsText})},
      {"font-name-css.xhtml", Opts({lmsoMarkersAsText, lmsoXHTML})},
      {"font-name-inline.xhtml", Opts({lmsoMarkersAsText, lmsoXHTML, lmsoInlineCSS})},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Page);
    const std::string html = CSS(row.Options);
    // The text style's rule (or its span) and the marker's span.
    EXPECT_EQ(Occurrences(html, family), 2u) << html;
    EXPECT_EQ(html.find("<D>"), std::string::npos) << html;
    EXPECT_EQ(html.find("\"C\""), std::string::npos) << html;
    WriteHTMLFixture(row.Page, html);
  }
}

// XHTML without UTF-8 declares text style 0's charset, or no encoding at all (UTF-8): names
// of styles, link targets and anchors beyond ASCII go as references, never as bytes of a code
// page the page does not declare.
TEST_F(ConsumerReadBack, XHTMLWithoutUTF8HoldsNoBytesOfACodePage) {
  TFontInfos& text = F.Style->GetTextStyles();
  text.Items(0)->SetCharset(1);  // DEFAULT_CHARSET: no encoding is declared
  TFontInfo* named = text.Add();
  named->SetUnicode(false);
  named->SetStandard(true);
  named->SetStyleName(L"Überschrift €");
  const int32_t link = consumer_docs::AddLinkStyle(F, false);
  F.Data().AddNamedCheckpointExTag(L"Größe", false, {});
  F.Data().AddNL(L"Heading Größe", named->GetIndex(), 0);
  F.Data().AddNLTag(L"to size", link, 0, L"#Größe");
  F.Data().AddNLTag(L"away", link, 0, L"https://example.com/ä€");
  for (const TLMSaveOptions& options :
       {Opts({lmsoXHTML}), Opts({lmsoXHTML, lmsoUseCheckpointsNames})}) {
    for (const std::string& page : {Plain(options), CSS(options)}) {
      EXPECT_TRUE(std::all_of(page.begin(), page.end(),
                              [](char c) { return static_cast<uint8_t>(c) < 0x80; }))
          << page;
    }
  }
  const std::string css = CSS(Opts({lmsoXHTML, lmsoUseCheckpointsNames}));
  EXPECT_NE(css.find("/* \\0000DCberschrift \\0020AC */"), std::string::npos) << css;
  EXPECT_NE(css.find("name=\"Gr&#246;&#223;e\""), std::string::npos) << css;
  WriteHTMLFixture("eight-bit-plain.xhtml", Plain(Opts({lmsoXHTML, lmsoUseCheckpointsNames})));
  WriteHTMLFixture("eight-bit-css.xhtml", css);
  WriteHTMLFixture("eight-bit-numbered.xhtml", CSS(Opts({lmsoXHTML})));
}

// XHTML without UTF-8 whose text style 0 declares Windows-1252: what that code page holds goes
// as its bytes (8-bit text of another code page converted to it), and only what it lacks
// (here a Greek letter) as a reference or a CSS escape, in text, names, anchors and targets.
TEST_F(ConsumerReadBack, XHTMLWithoutUTF8WritesWhatItsDeclaredCodePageHoldsAsBytes) {
  TFontInfos& text = F.Style->GetTextStyles();
  text.Items(0)->SetCharset(0);  // ANSI_CHARSET: "Windows-1252" is declared
  TFontInfo* named = text.Add();
  named->SetUnicode(false);
  named->SetStandard(true);
  named->SetStyleName(L"Überschrift €");
  TFontInfo* greek = text.Add();
  greek->SetUnicode(false);
  greek->SetCharset(161);  // Windows-1253
  const int32_t link = consumer_docs::AddLinkStyle(F, false);
  F.Data().AddNamedCheckpointExTag(L"Größe", false, {});
  F.Data().AddNL(L"Heading Größe", named->GetIndex(), 0);
  F.Data().AddNL(L"Greek \u03A9 and \u00A3", greek->GetIndex(), 0);
  F.Data().AddNLTag(L"to size", link, 0, L"#Größe");
  F.Data().AddNLTag(L"away", link, 0, L"https://example.com/ä€");
  F.Data().AddNLTag(L"further", link, 0, L"https://example.com/\u03A9");
  const std::string plain = Plain(Opts({lmsoXHTML, lmsoUseCheckpointsNames}));
  const std::string css = CSS(Opts({lmsoXHTML, lmsoUseCheckpointsNames}));
  for (const std::string& page : {plain, css}) {
    EXPECT_NE(page.find("encoding=\"Windows-1252\""), std::string::npos) << page;
    EXPECT_NE(page.find("Heading Gr\xF6\xDF" "e"), std::string::npos) << page;
    EXPECT_NE(page.find("Greek &#937; and \xA3"), std::string::npos) << page;
    EXPECT_NE(page.find("href=\"https://example.com/\xE4\x80\""), std::string::npos) << page;
    EXPECT_NE(page.find("href=\"https://example.com/&#937;\""), std::string::npos) << page;
    EXPECT_EQ(page.find("&#246;"), std::string::npos) << page;
  }
  EXPECT_NE(css.find("name=\"Gr\xF6\xDF" "e\""), std::string::npos) << css;
  EXPECT_NE(css.find("/* \xDC" "berschrift \x80 */"), std::string::npos) << css;
  WriteHTMLFixture("eight-bit-declared-plain.xhtml", plain);
  WriteHTMLFixture("eight-bit-declared-css.xhtml", css);
}

}  // namespace
