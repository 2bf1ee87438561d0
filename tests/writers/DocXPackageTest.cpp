// The DocX package of a viewer's document: its entries, the body's runs, paragraphs, lists,
// links and bookmarks, the numbering ids of restarts, and failures that leave no file. The
// packages also go to the consumer folder, where tests/writers/check_docx.py reads them with
// Python's zipfile and XML parser, python-docx and LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/LMMarkerItem.h"
#include "printing/LMNote.h"
#include "styles/LMStyle.ListStyles.h"
#include "styles/LMStyle.Templates.h"
#include "tables/LMTable.h"
#include "writers/DocXTestHelpers.h"
#include "writers/DocXViewerTest.h"
#include "writers/LMOOXMLWriter.h"
#include "writers/RTFTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

class DocXPackage : public DocXViewerTest {
 protected:
  TLMListInfo* AddList(TLMListType Type, const std::wstring& Format, int Levels = 1) {
    TLMListInfo* list = F.Style->GetListStyles().Add();
    for (int k = 0; k < Levels; ++k) {
      TLMListLevel* level = list->GetLevels().Add();
      level->SetListType(Type);
      level->SetFormatString(Format);
      level->SetLeftIndent(24 * (k + 1));
    }
    return list;
  }
  void ListItem(int32_t List, int32_t Level, bool Reset, int32_t From, const std::wstring& Text) {
    F.Data().AddItem(L"", new TLMMarkerItemInfo(&F.Data(), List, Level, From, Reset));
    F.Data().AddNL(Text, 0, -1);
  }
};

TEST_F(DocXPackage, APlainDocumentHasExactlyTheBasicEntries) {
  F.Data().AddNL(L"Hello", 0, 0);
  const std::string zip = SaveDocX(false);
  const std::vector<std::string> expected = {
      "word/settings.xml", "word/document.xml",           "word/fontTable.xml", "word/styles.xml",
      "word/_rels/document.xml.rels", "_rels/.rels", "[Content_Types].xml"};
  EXPECT_EQ(EntryNames(zip), expected);
  WriteConsumerFixture("plain.docx", zip);
}

TEST_F(DocXPackage, RunsParagraphsAndTextEscaping) {
  TFontInfo* bold = F.Style->GetTextStyles().Add();
  bold->SetStyle(TFontStyles{TFontStyle::fsBold});
  bold->SetColor(clRed);
  bold->SetSizeDouble(28);
  bold->SetUnicode(true);
  TParaInfo* centred = F.Style->GetParaStyles().Add();
  centred->SetAlignment(lmaCenter);
  F.Data().AddNL(L"Plain ", 0, 0);
  F.Data().AddNL(L"bold", bold->GetIndex(), -1);
  F.Data().AddNL(std::wstring(L"A<b>&\"c\"") + wchar_t(1) + L"d", 0, -1);
  F.Data().AddNL(L"Centred \u00e9\u4e2d", 0, centred->GetIndex());
  const std::string body = Body();
  EXPECT_NE(body.find("<w:t xml:space=\"preserve\">Plain </w:t>"), std::string::npos) << body;
  EXPECT_NE(body.find("<w:t>A&lt;b&gt;&amp;\"c\"d</w:t>"), std::string::npos) << body;
  EXPECT_NE(body.find("<w:b/>"), std::string::npos);
  EXPECT_NE(body.find("<w:jc w:val=\"center\"/>"), std::string::npos);
  EXPECT_EQ(Occurrences(body, "<w:p>"), 2u);
  WriteConsumerFixture("runs.docx", SaveDocX(false));
}

TEST_F(DocXPackage, ListsRestartsAndTheirNumberingIds) {
  AddList(lmlstDecimal, L"%0:s.");
  TLMListInfo* bullets = AddList(lmlstBullet, L"\"&", 2);
  bullets->GetLevels().Items(1)->SetListType(lmlstDecimal);
  // Alignment and indents beside numbering: the standard puts numPr before ind and jc.
  F.Style->GetParaStyles().Items(0)->SetAlignment(lmaCenter);
  F.Style->GetParaStyles().Items(0)->SetRightIndent(30);
  ListItem(0, 0, false, 1, L"one");
  ListItem(0, 0, false, 1, L"two");
  ListItem(1, 0, true, 3, L"bullet restarting (no numbering)");
  ListItem(0, 0, true, 5, L"five");
  ListItem(0, 0, false, 1, L"six");
  ListItem(0, 12, false, 1, L"deep");
  const std::string zip = SaveDocX(false);
  WriteConsumerFixture("lists.docx", zip);
  // The numbering part as written: list 0's restart is instance 2; list 1 begins at 3.
  TMemoryStream num;
  TLMDocXSavingData saving;
  F.Data().MakeRTFTables(nullptr, saving.ListOverrideOffsetsList1.get(), false);
  F.Data().FillRTFTables(nullptr, saving.ListOverrideOffsetsList1.get());
  SaveOOXMLListTable(F.Data(), num, saving, {});
  const std::string numbering = StreamText(num);
  EXPECT_NE(numbering.find("<w:lvlText w:val=\"%1.\"/>"), std::string::npos) << numbering;
  EXPECT_NE(numbering.find("<w:lvlText w:val=\"&quot;&amp;\"/>"), std::string::npos);
  EXPECT_NE(numbering.find("<w:num w:numId=\"2\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride "
                           "w:ilvl=\"0\"><w:startOverride w:val=\"5\"/>"),
            std::string::npos)
      << numbering;
  EXPECT_EQ(Occurrences(numbering, "<w:num "), 3u);
  EXPECT_EQ(saving.ListOverrideOffsetsList2->Get(1), 3);
  TMemoryStream s;
  ASSERT_TRUE(F.Data().SaveOOXMLDocumentToStream(s, L"", false, true, false, false, clNone,
                                                 nullptr, &saving));
  const std::string body = StreamText(s);
  EXPECT_EQ(Occurrences(body, "<w:numId w:val=\"1\"/>"), 4u) << body;
  EXPECT_EQ(Occurrences(body, "<w:numId w:val=\"2\"/>"), 1u);
  EXPECT_EQ(Occurrences(body, "<w:numId w:val=\"3\"/>"), 1u);
  EXPECT_NE(body.find("<w:ilvl w:val=\"8\"/>"), std::string::npos);
  EXPECT_NE(body.find("<w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>"
                      "<w:ind w:right="),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("\"/><w:jc w:val=\"center\"/></w:pPr>"), std::string::npos);
}

TEST_F(DocXPackage, InternalLinksNameTheirBookmarks) {
  TFontInfo* link = F.Style->GetTextStyles().Add();
  link->SetJump(true);
  link->SetUnicode(true);
  F.V().OnWriteHyperlink = [](TObject*, int32_t, TCustomLMData*, int32_t, TLMSaveFormat,
                              std::wstring& Target, std::wstring&) { Target = L"#my anchor"; };
  F.Data().AddNamedCheckpointExTag(L"my anchor", false, {});
  F.Data().AddNL(L"Target", 0, 0);
  F.Data().AddNL(L"go ", link->GetIndex(), 0);
  F.Data().AddNL(L"there", link->GetIndex(), -1);
  const std::string body = Body();
  EXPECT_NE(body.find("w:name=\"my_anchor\""), std::string::npos) << body;
  EXPECT_NE(body.find("<w:hyperlink w:anchor=\"my_anchor\">"), std::string::npos) << body;
  EXPECT_EQ(Occurrences(body, "<w:hyperlink"), 1u);
  WriteConsumerFixture("link.docx", SaveDocX(false));
}

// Another document's anchor is its own: written as a location of the link, not as this
// document's bookmark names are.
TEST_F(DocXPackage, ALinkIntoAnotherDocumentKeepsItsAnchor) {
  TFontInfo* link = F.Style->GetTextStyles().Add();
  link->SetJump(true);
  link->SetUnicode(true);
  struct Row {
    const wchar_t* Target;
    bool PercentEncoded;
    const char* Expected;
  };
  const Row rows[] = {
      {L"https://example.com/page#sec-1", false, "<w:hyperlink r:id=\"hrId1\" w:anchor=\"sec-1\">"},
      {L"doc.docx#my anchor", false, "<w:hyperlink r:id=\"hrId1\" w:anchor=\"my%20anchor\">"},
      {L"doc.docx#a+b", false, "<w:hyperlink r:id=\"hrId1\" w:anchor=\"a%2Bb\">"},
      {L"doc.docx#a+b", true, "<w:hyperlink r:id=\"hrId1\" w:anchor=\"a+b\">"},
  };
  for (const Row& row : rows) {
    F.Data().Clear();
    F.V().OnWriteHyperlink = [&](TObject*, int32_t, TCustomLMData*, int32_t, TLMSaveFormat,
                                 std::wstring& Target, std::wstring&) { Target = row.Target; };
    TLMOptions options = F.V().GetOptions();
    if (row.PercentEncoded)
      options.Include(lmoPercentEncodedURL);
    else
      options.Exclude(lmoPercentEncodedURL);
    F.V().SetOptions(options);
    F.Data().AddNL(L"go", link->GetIndex(), 0);
    const std::string body = Body();
    EXPECT_NE(body.find(row.Expected), std::string::npos) << body;
  }
  F.V().OnWriteHyperlink = nullptr;
}

TEST_F(DocXPackage, AFailingSaveAnswersFalseAndLeavesNoFile) {
  F.Data().AddNL(L"text", 0, 0);
  F.V().OnSaveDocXExtra = [](TObject*, TLMDocXSaveArea Area, TObject*, int32_t, int32_t,
                             TLMAnsiString&) {
    if (Area == lm_docxs_SectProps) throw ELumetraError(L"refused");
  };
  bool ok = true;
  SaveDocX(false, &ok);
  EXPECT_FALSE(ok);
  wchar_t dir[MAX_PATH];
  ::GetTempPathW(MAX_PATH, dir);
  const std::wstring path = std::wstring(dir) + L"lectara-docx-failed.docx";
  EXPECT_FALSE(F.V().SaveDocX(path, false));
  EXPECT_EQ(::GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  F.V().OnSaveDocXExtra = nullptr;
  EXPECT_TRUE(F.V().SaveDocX(path, false));
  EXPECT_NE(::GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  ::DeleteFileW(path.c_str());
}

TEST_F(DocXPackage, EmptySubDocumentsHoldAParagraph) {
  TMemoryStream s;
  TLMDocXSavingData saving;
  ASSERT_TRUE(F.Data().SaveOOXMLDocumentToStream(s, L"", false, false, false, false, clNone,
                                                 nullptr, &saving));
  EXPECT_EQ(StreamText(s), "<w:p/>");
  TMemoryStream hidden;
  ASSERT_TRUE(F.Data().SaveOOXMLDocumentToStream(hidden, L"", false, false, true, true, clNone,
                                                 nullptr, &saving));
  EXPECT_EQ(StreamText(hidden), "<w:p><w:pPr><w:rPr><w:vanish/></w:rPr></w:pPr></w:p>");
}

}  // namespace

namespace {

// Progress of a long DocX save: started once and ended once, in the package and for a body
// written alone (whose saving data ends what its body started).
TEST_F(DocXPackage, ProgressOfALongSaveEndsOnceWithAndWithoutThePackage) {
  for (int i = 0; i < 1100; ++i) F.Data().AddNL(L"line", 0, 0);
  std::vector<TLMProgressStage> stages;
  F.V().OnProgress = [&](TObject*, TLMLongOperation Operation, TLMProgressStage Stage, uint8_t) {
    if (Operation == lmloDocXWrite && Stage != lmpstgRunning) stages.push_back(Stage);
  };
  {
    TLMMemoryStream package;
    ASSERT_TRUE(F.V().SaveDocXToStream(package, false));
  }
  EXPECT_EQ(stages, (std::vector<TLMProgressStage>{lmpstgStarting, lmpstgEnding}));
  stages.clear();
  Body();
  EXPECT_EQ(stages, (std::vector<TLMProgressStage>{lmpstgStarting, lmpstgEnding}));
}

}  // namespace

namespace {

// Templates "Normal" and a bold "Heading" based on it, a paragraph style Para that takes
// "Heading" only in Link (text added to it before is adapted to the template when it is
// written), and a header on the main style sheet, saved with the document once linked.
class DocXLateTemplate : public DocXPackage {
 protected:
  DocXLateTemplate() {
    TLMStyleTemplateCollection& templates = F.Style->GetStyleTemplates();
    TLMStyleTemplate* normal = templates.Add();
    normal->SetName(L"Normal");
    normal->SetKind(lmstkPara);
    Heading = templates.Add();
    Heading->SetName(L"Heading");
    Heading->SetKind(lmstkPara);
    Heading->SetParentId(normal->GetId());
    Heading->GetTextStyle()->SetStyle(TFontStyles{TFontStyle::fsBold});
    Heading->ValidTextProperties = TLMFontInfoProperties{lmfiBold};
    Para = F.Style->GetParaStyles().Add()->GetIndex();
    Header.SetStyle(F.Style);
    Header.SetParentWindow(F.Host.Handle());
  }
  ~DocXLateTemplate() override {
    F.V().GetRTFReadProperties().HeaderFooterLMData = {};
    F.V().SetUseStyleTemplates(false);
  }
  void Link() {
    F.Style->GetParaStyles().Items(Para)->SetStyleTemplateId(Heading->GetId());
    F.V().SetUseStyleTemplates(true);
    Header.SetUseStyleTemplates(true);
    AddRTFOption(lmrtfSaveHeaderFooter);
    F.V().GetRTFReadProperties().HeaderFooterLMData[0] = Header.LMData.get();
  }
  TLMStyleTemplate* Heading = nullptr;
  int32_t Para = 0;
  TLumetra Header{nullptr};
};

// The body and a footnote in the late paragraph, and the header too: each run is adapted to
// the template while the package is written, and the header's adapted style is dropped with
// the header's styles. The body's and the note's runs must keep a style the sheet still holds,
// adapted as they were written.
TEST_F(DocXLateTemplate, TheBodyKeepsTheStyleItWasAdaptedToAfterTheHeadersStylesGo) {
  F.Data().AddNL(L"main", 0, Para);
  auto* note = new TLMFootnoteItemInfo(&F.Data());
  note->GetDocument()->AddNL(L"noted", 0, Para);
  F.Data().AddItem(L"", note);
  Header.LMData->AddNL(L"head", 0, Para);
  Link();
  const std::string zip = SaveDocX();
  const std::vector<std::string> names = EntryNames(zip);
  EXPECT_NE(std::find(names.begin(), names.end(), "word/header.xml"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "word/footnotes.xml"), names.end());
  struct Row {
    const char* run;
    TCustomLMItemInfo* item;
  };
  const Row rows[] = {{"the body's", F.Data().GetItem(0)},
                      {"the footnote's", note->GetDocument()->GetItem(0)}};
  for (const Row& row : rows) {
    const int32_t no = row.item->StyleNo;
    ASSERT_LT(no, F.Style->GetTextStyles().Count()) << row.run << " run names a style that went";
    EXPECT_TRUE(F.Style->GetTextStyles().Items(no)->GetStyle().Contains(TFontStyle::fsBold))
        << row.run;
  }
}

// The header's text and a table cell in it, and the body's text, in the late paragraph: they
// are adapted while they are written, to a style that goes with the header's styles (an RTF
// save drops every style it added). No document may be left naming a style that went: the
// items get back the numbers they had, except the DocX body's, whose style stays.
TEST_F(DocXLateTemplate, AHeaderAdaptedWhileWrittenKeepsStylesItsSheetHolds) {
  F.Data().AddNL(L"main", 0, Para);
  Header.LMData->AddNL(L"head", 0, Para);
  auto* table = new TLMTableItemInfo(1, 1, Header.LMData.get());
  table->GetCells(0, 0)->Clear();
  table->GetCells(0, 0)->AddNL(L"cell", 0, Para);
  Header.LMData->AddItem(L"", table);
  Link();
  const int32_t styles = F.Style->GetTextStyles().Count();
  struct Row {
    const char* run;
    TCustomLMItemInfo* item;
  };
  const Row rows[] = {{"the body's text", F.Data().GetItem(0)},
                      {"the header's text", Header.LMData->GetItem(0)},
                      {"the header's cell", table->GetCells(0, 0)->GetItem(0)}};
  // RTF first: it leaves every document as it found it.
  TMemoryStream rtf;
  EXPECT_TRUE(F.V().SaveRTFToStream(rtf, false));
  EXPECT_NE(StreamText(rtf).find("\\b"), std::string::npos);
  EXPECT_EQ(F.Style->GetTextStyles().Count(), styles);
  for (const Row& row : rows) EXPECT_EQ(row.item->StyleNo, 0) << "RTF: " << row.run;
  const std::string zip = SaveDocX();
  const std::vector<std::string> names = EntryNames(zip);
  EXPECT_NE(std::find(names.begin(), names.end(), "word/header.xml"), names.end());
  for (const Row& row : rows)
    EXPECT_LT(row.item->StyleNo, F.Style->GetTextStyles().Count()) << "DocX: " << row.run;
  EXPECT_EQ(rows[1].item->StyleNo, 0);
  EXPECT_EQ(rows[2].item->StyleNo, 0);
}

}  // namespace
