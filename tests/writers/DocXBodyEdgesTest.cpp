// The DocX writers at the edges of what they write: page breaks before a paragraph, links
// over several items, selections that end or start at an item's edge, linked paragraph and
// character styles, and the parts written only when they have content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "styles/LMStyle.Templates.h"
#include "writers/DocXTestHelpers.h"
#include "writers/DocXViewerTest.h"
#include "writers/LMOOXMLWriter.h"
#include "writers/RTFTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

// Builds small documents in the fixture's viewer, saves them as a body, a styles or numbering part
// or a whole package, and looks for exact stretches of XML in the result. Body tests go through
// Body(), or call SaveOOXMLDocumentToStream when they read the saving data afterwards. Most
// expected strings run across element borders, so an extra or misplaced element between them fails
// the test too. Tests that switch on style templates or the extra-content handler switch them off
// again at their end.
class DocXEdges : public DocXViewerTest {
 protected:
  // The collection keeps the new style. Callers go on changing it through the pointer and pass its
  // GetIndex() as the style number of the items they add.
  TFontInfo* AddUnicodeStyle() {
    TFontInfo* f = F.Style->GetTextStyles().Add();
    f->SetUnicode(true);
    return f;
  }
};

TEST_F(DocXEdges, APageBreakBeforeAParagraphIsAParagraphOfItsOwnAfterTheClosedOne) {
  F.Data().AddNL(L"first", 0, 0);
  F.Data().AddNL(L"second", 0, 0);
  F.Data().GetItem(1)->SetPageBreakBefore(true);
  const std::string body = Body();
  // The string runs unbroken from the first text to the second, so it also proves that the break's
  // paragraph holds nothing but the break.
  EXPECT_NE(body.find("<w:t>first</w:t></w:r></w:p><w:p><w:r><w:br w:type=\"page\"/></w:r>"
                      "</w:p><w:p><w:r><w:t>second</w:t>"),
            std::string::npos)
      << body;
}

TEST_F(DocXEdges, AdjacentItemsOfOneLinkShareOneElementAndADriveBecomesAFileURL) {
  TFontInfo* link = AddUnicodeStyle();
  link->SetJump(true);
  TFontInfo* bold = AddUnicodeStyle();
  bold->SetJump(true);
  bold->SetStyle(TFontStyles{TFontStyle::fsBold});
  // Every linked item gets the same target, so within a paragraph only the bold style sets the
  // middle item apart.
  F.V().OnWriteHyperlink = [](TObject*, int32_t, TCustomLMData*, int32_t, TLMSaveFormat,
                              std::wstring& Target, std::wstring&) { Target = L"C:\\docs\\a.txt"; };
  F.Data().AddNL(L"go ", link->GetIndex(), 0);
  // Paragraph number -1 continues the paragraph before, while 0 starts a new one: "go to there" is
  // one paragraph and "again" is the next.
  F.Data().AddNL(L"to ", bold->GetIndex(), -1);
  F.Data().AddNL(L"there", link->GetIndex(), -1);
  F.Data().AddNL(L"again", link->GetIndex(), 0);
  TMemoryStream s;
  TLMDocXSavingData saving;
  // The saving data is passed in because the link catalog filled during the save is read from it
  // below.
  ASSERT_TRUE(F.Data().SaveOOXMLDocumentToStream(s, L"", false, true, false, false, clNone, nullptr,
                                                 &saving));
  const std::string body = StreamText(s);
  // One element a paragraph: the second paragraph's link is listed again.
  EXPECT_EQ(Occurrences(body, "<w:hyperlink r:id=\"hrId1\">"), 1u) << body;
  // The target is the same as in the first paragraph, yet it takes a new id: equal targets are not
  // merged, which is why the catalog holds two entries.
  EXPECT_EQ(Occurrences(body, "<w:hyperlink r:id=\"hrId2\">"), 1u) << body;
  EXPECT_EQ(Occurrences(body, "</w:hyperlink>"), 2u) << body;
  const TStringList* links = saving.GetCatalogs(lmdocxpMain).Hyperlinks();
  ASSERT_NE(links, nullptr);
  ASSERT_EQ(links->Count(), 2);
  EXPECT_EQ(links->Get(0), L"file:///C:\\docs\\a.txt");
}

TEST_F(DocXEdges, ASelectionStartingAtTheEndOfATextItemLeavesThatItemOut) {
  F.Data().AddNL(L"abc", 0, 0);
  F.Data().AddNL(L"def", 0, -1);
  F.Data().AddNL(L"ghi", 0, -1);
  LayOutByHand(F.Data());
  // Offsets count from 1 and stand before a character: 4 in "abc" is after the "c", and 1 in "ghi"
  // is before the "g". Both end items are touched but give no text, so only item 1 is left.
  F.Data().SetSelectionBounds(0, 4, 2, 1);
  const std::string body = Body(true);
  EXPECT_EQ(body.find("abc"), std::string::npos) << body;
  EXPECT_EQ(body.find("ghi"), std::string::npos) << body;
  EXPECT_NE(body.find("<w:t>def</w:t>"), std::string::npos) << body;
  // One run in all: the items at the edges must not leave empty runs behind either.
  EXPECT_EQ(Occurrences(body, "<w:r>"), 1u) << body;
}

// A list marker names no text style: its run has no properties, whatever style 0 looks like.
// A broken style number (a damaged file) is written in the fallback style the screen shows it
// in, not in style 0.
TEST_F(DocXEdges, RunsOfNoStyleAndOfABrokenStyleNumber) {
  TFontInfos& text = F.Style->GetTextStyles();
  // Bold makes style 0 recognisable: a marker run that wrongly took it would show a w:b element.
  text.Items(0)->SetStyle(TFontStyles{TFontStyle::fsBold});
  // Made after style 0 changed, as the fallback is: white on red over style 0.
  TFontInfo* marked = AddUnicodeStyle();
  marked->Assign(text.Items(0));
  // TColor keeps red in its lowest byte, so 0x0000FF is red, not blue.
  marked->SetBackColor(0x0000FF);
  marked->SetColor(0xFFFFFF);
  text.SetInvalidItem(marked);
  TLMListLevel* level = F.Style->GetListStyles().Add()->GetLevels().Add();
  level->SetListType(lmlstDecimal);
  F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), 0, 0, 1, false));
  F.Data().AddNL(L"item", 0, -1);
  F.Data().AddNL(L"marked", marked->GetIndex(), 0);
  // No style has the number 1000, so the writer has to fall back to the invalid item set above.
  F.Data().AddNL(L"broken", 1000, 0);
  const std::string body = Body();
  // The empty run is the marker's. The run after it is the item's text in style 0, bold as set
  // above.
  EXPECT_NE(body.find("<w:r></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>item"), std::string::npos)
      << body;
  const size_t at = body.find("<w:t>marked");
  // Searching backwards from the text finds the start of its own run. The piece cut out below is
  // then the run's opening and properties without the text, and the "broken" run must begin with
  // exactly the same piece.
  const size_t run = body.rfind("<w:r><w:rPr>", at);
  ASSERT_TRUE(at != std::string::npos && run != std::string::npos) << body;
  const std::string markedRun = body.substr(run, at - run);
  EXPECT_NE(markedRun.find("FFFFFF"), std::string::npos) << body;
  EXPECT_NE(body.find(markedRun + "<w:t>broken"), std::string::npos) << body;
}

TEST_F(DocXEdges, AParagraphAndTextTemplateIsALinkedPairOfStyles) {
  TLMStyleTemplateCollection& templates = F.Style->GetStyleTemplates();
  TLMStyleTemplate* normal = templates.Add();
  normal->SetName(L"Normal");
  normal->SetKind(lmstkPara);
  TLMStyleTemplate* heading = templates.Add();
  heading->SetName(L"Heading");
  heading->SetKind(lmstkParaText);
  // Ids follow the order of adding here: Normal is 0 and Heading is 1, and these numbers are the
  // style ids in the XML.
  heading->SetParentId(normal->GetId());
  F.V().SetUseStyleTemplates(true);
  F.Data().AddNL(L"text", 0, 0);
  TMemoryStream s;
  SaveOOXMLStylesToStream(F.Data(), s);
  const std::string styles = StreamText(s);
  EXPECT_NE(styles.find("<w:style w:type=\"paragraph\" w:styleId=\"1\"><w:name w:val=\"Heading\"/>"
                        "<w:basedOn w:val=\"0\"/><w:link w:val=\"c1\"/>"),
            std::string::npos)
      << styles;
  // The character half has the template's id with a "c" before it and its name with " Text" after
  // it. Its parent Normal is a paragraph style with no character half, so it is based on "def"
  // instead.
  EXPECT_NE(styles.find("<w:style w:type=\"character\" w:styleId=\"c1\"><w:name "
                        "w:val=\"Heading Text\"/><w:basedOn w:val=\"def\"/><w:link w:val=\"1\"/>"),
            std::string::npos)
      << styles;
  EXPECT_EQ(Occurrences(styles, "w:styleId=\"def\""), 1u);
  // The character style's name is made unique among the templates' names.
  TLMStyleTemplate* taken = templates.Add();
  // This is the very name the writer made up for Heading's character half, so the second save has
  // to add an underscore.
  taken->SetName(L"Heading Text");
  taken->SetKind(lmstkText);
  TMemoryStream again;
  SaveOOXMLStylesToStream(F.Data(), again);
  const std::string renamed = StreamText(again);
  EXPECT_NE(renamed.find("<w:style w:type=\"character\" w:styleId=\"c1\"><w:name "
                         "w:val=\"Heading Text_\"/>"),
            std::string::npos)
      << renamed;
  F.V().SetUseStyleTemplates(false);
}

// Every style a style names exists with the right type: a linked character style whose
// paragraph template derives from a paragraph-only one, and a template followed by a text-only
// one.
TEST_F(DocXEdges, StylesNameOnlyStylesThatExist) {
  TLMStyleTemplateCollection& templates = F.Style->GetStyleTemplates();
  TLMStyleTemplate* normal = templates.Add();
  normal->SetName(L"Normal");
  TLMStyleTemplate* body = templates.Add();
  body->SetName(L"Body");
  body->SetKind(lmstkPara);
  // The ids are Normal 0, Body 1, Quote 2, Emphasis 3 and Strong 4, and the expected rows below
  // use them.
  body->SetParentId(normal->GetId());
  TLMStyleTemplate* quote = templates.Add();
  quote->SetName(L"Quote");
  quote->SetKind(lmstkParaText);
  quote->SetParentId(body->GetId());
  TLMStyleTemplate* emphasis = templates.Add();
  emphasis->SetName(L"Emphasis");
  emphasis->SetKind(lmstkText);
  TLMStyleTemplate* strong = templates.Add();
  strong->SetName(L"Strong");
  strong->SetKind(lmstkParaText);
  strong->SetParentId(quote->GetId());
  // A paragraph style cannot be followed by a character style, so this link must be left out: in
  // the row for style 2, w:link comes straight after w:basedOn.
  quote->SetNextId(emphasis->GetId());
  body->SetNextId(quote->GetId());
  F.V().SetUseStyleTemplates(true);
  F.Data().AddNL(L"text", 0, 0);
  TMemoryStream s;
  SaveOOXMLStylesToStream(F.Data(), s);
  const std::string styles = StreamText(s);
  struct Row {
    const char* style;
    const char* children;
  };
  // Each row joins a style's id to its first children. "c2" falls back to "def" because Body,
  // being paragraph-only, has no "c1"; "c4" can name "c2" because Quote has both halves.
  const Row rows[] = {
      {"w:styleId=\"1\">", "<w:name w:val=\"Body\"/><w:basedOn w:val=\"0\"/><w:next w:val=\"2\"/>"},
      {"w:styleId=\"2\">", "<w:name w:val=\"Quote\"/><w:basedOn w:val=\"1\"/><w:link w:val=\"c2\"/>"},
      {"w:styleId=\"c2\">",
       "<w:name w:val=\"Quote Text\"/><w:basedOn w:val=\"def\"/><w:link w:val=\"2\"/>"},
      {"w:styleId=\"c4\">",
       "<w:name w:val=\"Strong Text\"/><w:basedOn w:val=\"c2\"/><w:link w:val=\"4\"/>"},
  };
  for (const Row& row : rows)
    EXPECT_NE(styles.find(std::string(row.style) + row.children), std::string::npos)
        << row.style << " in " << styles;
  // Saved while templates are still in use, so the package contains them.
  WriteConsumerFixture("templates.docx", SaveDocX());
  F.V().SetUseStyleTemplates(false);
}

TEST_F(DocXEdges, CorePropertiesOnlyWithContentSettingsAlways) {
  F.Data().AddNL(L"text", 0, 0);
  std::vector<std::string> names = EntryNames(SaveDocX());
  EXPECT_EQ(std::count(names.begin(), names.end(), "docProps/core.xml"), 0) << names.size();
  EXPECT_EQ(std::count(names.begin(), names.end(), "word/settings.xml"), 1);
  F.V().OnSaveDocXExtra = [](TObject*, TLMDocXSaveArea Area, TObject*, int32_t, int32_t,
                             TLMAnsiString& Code) {
    // The handler is asked about other areas too; only the core properties get content.
    if (Area == lm_docxs_CoreProperties) Code = "<dc:title>T</dc:title>";
  };
  names = EntryNames(SaveDocX());
  // front() on an empty vector is undefined, so a package without entries stops the test here.
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "docProps/core.xml");
  F.V().OnSaveDocXExtra = nullptr;
}

}  // namespace

namespace {

// Run properties as Word takes them: in the standard's order, whichever writer made them
// (a run, a hidden run, a list level's marker font, a style template's text).
TEST_F(DocXEdges, RunPropertiesTakeTheStandardsOrderInEveryPart) {
  TFontInfo* loud = AddUnicodeStyle();
  loud->SetStyle(TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline});
  loud->SetColor(clRed);
  // The size is given in half-points, as w:sz has it: 28 is 14 points. The marker font's
  // SetSize(12) below is in points and so becomes 24.
  loud->SetSizeDouble(28);
  TFontInfo* hidden = AddUnicodeStyle();
  hidden->Assign(loud);
  // The copy differs from "loud" only in being hidden, which must put w:vanish between w:b and
  // w:color.
  hidden->SetOptions(TLMTextOptions{lmteoHidden});
  TLMListLevel* level = F.Style->GetListStyles().Add()->GetLevels().Add();
  level->SetListType(lmlstDecimal);
  level->SetFormatString(L"%0:s.");
  level->GetFont()->SetStyle(TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline});
  level->GetFont()->SetColor(clRed);
  level->GetFont()->SetSize(12);
  F.Data().AddNL(L"loud", loud->GetIndex(), 0);
  F.Data().AddNL(L"quiet", hidden->GetIndex(), 0);
  // The body is saved before the template exists and templates are switched on, so its runs show
  // the text styles alone.
  const std::string body = Body();
  TMemoryStream num;
  TLMDocXSavingData saving;
  // The numbering is written from this saving data, so its override list is prepared first.
  F.Data().MakeRTFTables(nullptr, saving.ListOverrideOffsetsList1.get(), false);
  SaveOOXMLListTable(F.Data(), num, saving, {});
  const std::string numbering = StreamText(num);

  TLMStyleTemplate* t = F.Style->GetStyleTemplates().Add();
  t->SetName(L"Loud");
  t->SetKind(lmstkText);
  t->GetTextStyle()->Assign(loud);
  // Names the four properties that the template itself defines, the same four its row expects.
  t->ValidTextProperties = TLMFontInfoProperties{lmfiBold, lmfiUnderline, lmfiColor, lmfiSize};
  F.V().SetUseStyleTemplates(true);
  TMemoryStream st;
  SaveOOXMLStylesToStream(F.Data(), st);
  const std::string styles = StreamText(st);
  F.V().SetUseStyleTemplates(false);

  struct Row {
    const char* what;
    // A reference, so the strings body, numbering and styles have to outlive the rows.
    const std::string& part;
    const char* props;
  };
  // Each string ends in the run's text or the closing tag of its parent, which ties it to the
  // right place and shows that no property follows the underline.
  const Row rows[] = {
      {"run", body,
       "<w:rPr><w:b/><w:color w:val=\"FF0000\"/><w:sz w:val=\"28\"/><w:u w:val=\"single\"/>"
       "</w:rPr><w:t>loud"},
      {"hidden run", body,
       "<w:rPr><w:b/><w:vanish/><w:color w:val=\"FF0000\"/><w:sz w:val=\"28\"/>"
       "<w:u w:val=\"single\"/></w:rPr><w:t>quiet"},
      {"marker font", numbering,
       "<w:rPr><w:b/><w:color w:val=\"FF0000\"/><w:sz w:val=\"24\"/><w:u w:val=\"single\"/>"
       "</w:rPr></w:lvl>"},
      {"template", styles,
       "<w:rPr><w:b/><w:color w:val=\"FF0000\"/><w:sz w:val=\"28\"/><w:u w:val=\"single\"/>"
       "</w:rPr></w:style>"},
  };
  for (const Row& row : rows)
    EXPECT_NE(row.part.find(row.props), std::string::npos) << row.what << ": " << row.part;
}

}  // namespace
