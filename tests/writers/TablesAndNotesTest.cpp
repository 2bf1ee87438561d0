// Tables (merged cells and a nested table) and notes (footnote, endnote, text box) through the
// real writers: RTF, DocX, HTML and text, the copy to the clipboard, notes inside notes, and
// damaged LMF of such documents. The documents also go to the consumer folder, where
// LibreOffice, python-docx and Chromium read them (check_libreoffice.py, check_docx.py,
// check_chromium.py). LECTARA_TABLES_SWEEP=N runs N mutants instead of the default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "common/FailingStream.h"
#include "document/LMMarkerItem.h"
#include "printing/LMNote.h"
#include "printing/LMSidenote.h"
#include "styles/LMStyle.ListStyles.h"
#include "tables/LMTable.h"
#include "writers/DocXViewerTest.h"
#include "writers/HTMLTestHelpers.h"

using namespace lectara;
using namespace lectara::test;

namespace {

void Put(TLMTableCellData* Cell, const std::wstring& Text) {
  Cell->Clear();
  Cell->AddNL(Text, 0, 0);
}

template <class T>
T* AddNote(TCustomLMData& Doc, const std::wstring& Text) {
  auto* note = new T(&Doc);
  note->GetDocument()->AddNL(Text, 0, 0);
  Doc.AddItem(L"", note);
  return note;
}

class TablesAndNotes : public HTMLViewerTest {
 protected:
  TablesAndNotes() {
    for (int i = 0; i < F.Style->GetTextStyles().Count(); ++i)
      F.Style->GetTextStyles().Items(i)->SetUnicode(true);
  }
  // "Before", a 3 x 3 table, "After". Row 0: "A1" spanning two columns, "C1"; row 1: a cell
  // holding a nested 1 x 2 table ("N1", "N2"), "B2", "C2" spanning two rows; row 2: "A3",
  // "B3".
  TLMTableItemInfo* BuildTable() {
    F.Data().AddNL(L"Before", 0, 0);
    auto* table = new TLMTableItemInfo(3, 3, &F.Data());
    table->SetBorderWidth(1);
    table->SetBorderStyle(lmtbColor);
    table->SetCellBorderWidth(1);
    table->SetCellBorderStyle(lmtbColor);
    table->SetColor(clWhite);
    Put(table->GetCells(0, 0), L"A1");
    Put(table->GetCells(0, 2), L"C1");
    Put(table->GetCells(1, 1), L"B2");
    Put(table->GetCells(1, 2), L"C2");
    Put(table->GetCells(2, 0), L"A3");
    Put(table->GetCells(2, 1), L"B3");
    table->MergeCells(0, 0, 2, 1, true);
    table->MergeCells(1, 2, 1, 2, true);
    TLMTableCellData* holder = table->GetCells(1, 0);
    holder->Clear();
    auto* inner = new TLMTableItemInfo(1, 2, holder);
    Put(inner->GetCells(0, 0), L"N1");
    Put(inner->GetCells(0, 1), L"N2");
    holder->AddItem(L"", inner);
    F.Data().AddItem(L"", table);
    F.Data().AddNL(L"After", 0, 0);
    return table;
  }
  // "Text", a footnote, " more", an endnote, then a text box on its own line.
  void BuildNotes() {
    F.Data().AddNL(L"Text", 0, 0);
    AddNote<TLMFootnoteItemInfo>(F.Data(), L"Foot body");
    F.Data().AddNL(L" more", 0, -1);
    AddNote<TLMEndnoteItemInfo>(F.Data(), L"End body");
    F.Data().AddNL(L"Boxed", 0, 0);
    AddNote<TLMTextBoxItemInfo>(F.Data(), L"Box text");
    F.Data().GetSeqList(true);
  }
  std::string DocX(bool* Result = nullptr) { return SavedDocX(F.V(), false, Result); }
  // The body as the DocX writer writes it, with its notes parts in SD.
  std::string Body(TLMDocXSavingData& SD) { return DocXBody(F.Data(), SD); }
 public:
  void WriteDeep() {
    DeepRTF = Save(false);
    TLMDocXSavingData sd;
    DeepDocX = Body(sd);
    DeepHTML = CSS(Opts({lmsoUTF8, lmsoXHTML}));
    TMemoryStream text;
    F.Data().SaveTextToStream(L"", text, 0, false, false, false, false, 1252, true);
    DeepText = StreamText(text);
  }
  std::string DeepRTF, DeepDocX, DeepHTML, DeepText;

 protected:
  void SaveHTMLFixtures(const std::string& Stem) {
    const std::string folder = ConsumerFolder() + "/html/";
    std::filesystem::create_directories(std::filesystem::path(folder));
    std::ofstream(folder + Stem + ".html", std::ios::binary) << Plain(Opts({lmsoUTF8}));
    std::ofstream(folder + Stem + "-plain.xhtml", std::ios::binary)
        << Plain(Opts({lmsoUTF8, lmsoXHTML}));
    std::ofstream(folder + Stem + "-css.xhtml", std::ios::binary)
        << CSS(Opts({lmsoUTF8, lmsoXHTML}));
  }
};

TEST_F(TablesAndNotes, ATableWithMergesAndANestedTableInEveryWriter) {
  BuildTable();
  LayOutByHand(F.Data());
  const std::string rtf = Save(false);
  EXPECT_TRUE(BracesBalance(rtf));
  EXPECT_EQ(Occurrences(rtf, "\\row}"), 3u);
  EXPECT_EQ(Occurrences(rtf, "\\nestcell}"), 2u);
  EXPECT_EQ(Occurrences(rtf, "\\nestrow}"), 1u);
  // The nested table's paragraphs sit at depth 2, and the table's paragraph mark is skipped.
  EXPECT_NE(rtf.find("\\itap2"), std::string::npos);
  EXPECT_NE(rtf.find("N1"), std::string::npos);
  WriteConsumerFixture("tables.rtf", rtf);

  TLMDocXSavingData sd;
  const std::string body = Body(sd);
  EXPECT_EQ(Occurrences(body, "<w:tbl>"), 2u);
  // A cell ending in a nested table ends with an empty paragraph.
  EXPECT_NE(body.find("</w:tbl><w:p/></w:tc>"), std::string::npos) << body;
  WriteConsumerFixture("tables.docx", DocX());

  const std::string html = Plain(Opts({lmsoUTF8}));
  EXPECT_EQ(Occurrences(html, "<table"), 2u);
  EXPECT_NE(html.find(" colspan=2"), std::string::npos);
  EXPECT_NE(html.find(" rowspan=2"), std::string::npos);
  SaveHTMLFixtures("tables");

  TMemoryStream text;
  ASSERT_TRUE(F.Data().SaveTextToStream(L"", text, 0, false, false, false, false, 1252, true));
  EXPECT_EQ(StreamText(text),
            "Before\r\nA1\r\n\r\nC1\r\nN1\r\nN2\r\nB2\r\nC2\r\nA3\r\nB3\r\n\r\nAfter");
}

TEST_F(TablesAndNotes, NotesAndATextBoxInEveryWriter) {
  BuildNotes();
  const std::string rtf = Save(false);
  EXPECT_TRUE(BracesBalance(rtf));
  EXPECT_NE(rtf.find("{\\footnote{}"), std::string::npos);
  EXPECT_NE(rtf.find("{\\footnote\\ftnalt "), std::string::npos);
  EXPECT_NE(rtf.find("Foot body"), std::string::npos);
  WriteConsumerFixture("notes.rtf", rtf);

  TLMDocXSavingData sd;
  const std::string body = Body(sd);
  EXPECT_NE(body.find("<w:footnoteReference w:id=\"1\"/>"), std::string::npos);
  EXPECT_NE(body.find("<w:endnoteReference w:id=\"1\"/>"), std::string::npos);
  // The box's body once, the same bytes in both branches.
  EXPECT_EQ(Occurrences(body, "Box text"), 2u);
  WriteConsumerFixture("notes.docx", DocX());

  const std::string html = Plain(Opts({lmsoUTF8}));
  EXPECT_NE(html.find("<a href=\"#_footnote"), std::string::npos) << html;
  SaveHTMLFixtures("notes");
}

// A footnote pasted before one already in the text: each mark's link leads to its own note's
// text (Chromium follows them in check_chromium.py), not both to the first.
TEST_F(TablesAndNotes, ANotePastedBeforeAnotherLinksToItsOwnText) {
  F.Data().AddNL(L"Text", 0, 0);
  AddNote<TLMFootnoteItemInfo>(F.Data(), L"Second body");
  F.Data().AddNL(L" more", 0, -1);
  AddNote<TLMEndnoteItemInfo>(F.Data(), L"End body");
  TMemoryStream pasted;
  {
    TViewerFixture other;
    AddNote<TLMFootnoteItemInfo>(other.Data(), L"First body");
    ASSERT_TRUE(other.Data().SaveLMFToStream(pasted, false, clNone, nullptr, nullptr, true));
  }
  pasted.SetPosition(0);
  TColor color = clNone;
  ASSERT_TRUE(F.Data().InsertLMFFromStream(pasted, 1, color, nullptr, nullptr, false, nullptr,
                                           nullptr));
  TLMSeqList* seq = F.Data().GetSeqList(false);
  ASSERT_NE(seq, nullptr);
  seq->RecalcCounters(0, F.Style, true);
  const std::string html = Plain(Opts({lmsoUTF8}));
  for (const char* name : {"_footnote0", "_footnote1", "_endnote2"}) {
    EXPECT_EQ(Occurrences(html, "<a href=\"#" + std::string(name) + "\">"), 1u) << name << html;
    EXPECT_EQ(Occurrences(html, "<a name=\"" + std::string(name) + "\">"), 1u) << name << html;
  }
  SaveHTMLFixtures("notes-pasted");
}

// Footnotes with marks of their own, of one character and of two, beside a numbered one: the
// DocX reference says its own mark follows, and the mark is the text it shows (python-docx and
// LibreOffice read them in check_docx.py).
TEST_F(TablesAndNotes, OwnNoteMarksInDocX) {
  F.Data().AddNL(L"Star", 0, 0);
  AddNote<TLMFootnoteItemInfo>(F.Data(), L"Star note")->FormatString = L"*";
  F.Data().AddNL(L" daggers", 0, -1);
  AddNote<TLMFootnoteItemInfo>(F.Data(), L"Dagger note")->FormatString = L"\u2020\u2020";
  F.Data().AddNL(L" numbered", 0, -1);
  AddNote<TLMFootnoteItemInfo>(F.Data(), L"Numbered note");
  F.Data().GetSeqList(true);
  const std::string docx = DocX();
  WriteConsumerFixture("note-marks.docx", docx);
  TLMDocXSavingData sd;
  const std::string body = Body(sd);
  EXPECT_NE(body.find("<w:footnoteReference w:customMarkFollows=\"1\" w:id=\"1\"/><w:t>*</w:t>"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("<w:footnoteReference w:customMarkFollows=\"1\" w:id=\"2\"/>"
                      "<w:t>\xE2\x80\xA0\xE2\x80\xA0</w:t>"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("<w:footnoteReference w:id=\"3\"/>"), std::string::npos) << body;
}

// An endnote inside an endnote: two complete elements in the endnotes part, neither inside
// the other's run.
TEST_F(TablesAndNotes, AnEndnoteInsideAnEndnoteGivesTwoCompleteElements) {
  F.Data().AddNL(L"Text", 0, 0);
  auto* outer = AddNote<TLMEndnoteItemInfo>(F.Data(), L"Outer");
  TCustomLMData& inside = *outer->GetDocument();
  auto* inner = new TLMEndnoteItemInfo(&inside);
  inner->GetDocument()->AddNL(L"Inner", 0, 0);
  inside.AddItem(L"", inner);
  F.Data().GetSeqList(true);
  TLMDocXSavingData sd;
  Body(sd);
  ASSERT_TRUE(sd.EndnotesStream);
  const std::string part = StreamText(*sd.EndnotesStream);
  const std::regex element("<w:endnote w:id=\"(\\d)\">((?:(?!<w:endnote ).)*?)</w:endnote>");
  std::vector<std::string> ids, bodies;
  for (std::sregex_iterator m(part.begin(), part.end(), element), end; m != end; ++m) {
    ids.push_back((*m)[1]);
    bodies.push_back((*m)[2]);
  }
  ASSERT_EQ(ids.size(), 2u) << part;
  EXPECT_EQ(ids[0], "2");
  EXPECT_NE(bodies[0].find("Inner"), std::string::npos);
  EXPECT_NE(bodies[1].find("Outer"), std::string::npos);
  EXPECT_NE(bodies[1].find("<w:endnoteReference w:id=\"2\"/>"), std::string::npos) << part;
}

// A box's body goes into both of its branches from one write: an endnote inside the box is
// one endnote, not two.
TEST_F(TablesAndNotes, ABoxBodyIsWrittenOnce) {
  F.Data().AddNL(L"Text", 0, 0);
  auto* box = AddNote<TLMTextBoxItemInfo>(F.Data(), L"In the box");
  auto* note = new TLMEndnoteItemInfo(box->GetDocument());
  note->GetDocument()->AddNL(L"Boxed note", 0, 0);
  box->GetDocument()->AddItem(L"", note);
  F.Data().GetSeqList(true);
  TLMDocXSavingData sd;
  const std::string body = Body(sd);
  EXPECT_EQ(sd.EndnoteIndex, 1);
  EXPECT_EQ(sd.DrawingIndex, 1);
  EXPECT_EQ(Occurrences(body, "<w:endnoteReference w:id=\"1\"/>"), 2u);
  ASSERT_TRUE(sd.EndnotesStream);
  EXPECT_EQ(Occurrences(StreamText(*sd.EndnotesStream), "<w:endnote "), 1u);
}

// The body of a note fails half-way: the part the writer is in comes back.
TEST_F(TablesAndNotes, TheCurrentPartIsRestoredWhenANoteBodyFails) {
  auto* note = AddNote<TLMFootnoteItemInfo>(F.Data(), L"body");
  F.V().OnSaveItemToFile = [](TObject*, const std::wstring&, TCustomLMData*, int32_t,
                              TLMSaveFormat, bool, TLMRawByteString&, bool&) -> void {
    throw EWriteError("Stream write error");
  };
  TLMDocXSavingData sd;
  TMemoryStream s;
  EXPECT_ANY_THROW(note->SaveOOXML(s, &F.Data(), 0, &sd, false));
  EXPECT_EQ(sd.CurPart, lmdocxpMain);
  TFailingWriteStream failing(10);
  EXPECT_ANY_THROW(note->SaveOOXML(failing, &F.Data(), 0, &sd, false));
  EXPECT_EQ(sd.CurPart, lmdocxpMain);
}

// The anchors of checkpoints held in cells, in a nested table's cell and in notes' bodies are
// numbered after the document's own, in document order, each once; cells without checkpoints
// take no number.
TEST_F(TablesAndNotes, CheckpointsInCellsAndNotesAreNumberedOnceInDocumentOrder) {
  const auto withCheckpoint = [](TCustomLMData& Doc, const std::wstring& Text) {
    Doc.AddNamedCheckpointExTag(L"", false, {});
    Doc.AddNL(Text, 0, 0);
  };
  withCheckpoint(F.Data(), L"Start");
  auto* table = new TLMTableItemInfo(1, 3, &F.Data());
  Put(table->GetCells(0, 0), L"Plain");
  table->GetCells(0, 1)->Clear();
  withCheckpoint(*table->GetCells(0, 1), L"Marked");
  TLMTableCellData* holder = table->GetCells(0, 2);
  holder->Clear();
  auto* inner = new TLMTableItemInfo(1, 2, holder);
  Put(inner->GetCells(0, 0), L"Inner plain");
  inner->GetCells(0, 1)->Clear();
  withCheckpoint(*inner->GetCells(0, 1), L"Inner marked");
  holder->AddItem(L"", inner);
  F.Data().AddItem(L"", table);
  auto* note = AddNote<TLMFootnoteItemInfo>(F.Data(), L"");
  note->GetDocument()->Clear();
  withCheckpoint(*note->GetDocument(), L"Foot body");
  auto* endnote = AddNote<TLMEndnoteItemInfo>(F.Data(), L"");
  endnote->GetDocument()->Clear();
  withCheckpoint(*endnote->GetDocument(), L"End body");
  withCheckpoint(F.Data(), L"End");
  F.Data().GetSeqList(true);
  const std::string page = CSS(Opts({lmsoUTF8}));
  const std::pair<int, const char*> expected[] = {
      {0, "Start"},        {1, "End"},       {2, "Marked"},
      {3, "Inner marked"}, {4, "Foot body"}, {5, "End body"}};
  for (const auto& [number, text] : expected) {
    const std::string name = "<a name=\"LumetraCheckpoint" + std::to_string(number) + "\"></a>";
    EXPECT_EQ(Occurrences(page, name), 1u) << name << page;
    EXPECT_NE(page.find(name + text), std::string::npos) << name << page;
  }
  EXPECT_EQ(page.find("LumetraCheckpoint6"), std::string::npos) << page;
}

// Where a list restarts inside a footnote, a text box or a cell, each restart gets a numbering
// instance of its own that the package declares (RTF: an override of its own in the override
// table), as the main text's restarts do; the lists after them name declared instances too.
// LibreOffice and python-docx read the packages in check_docx.py and check_libreoffice.py.
struct TNumbered {
  std::string Instance;  // the number the paragraph names
  std::string List;      // its list (DocX: abstract numbering; RTF: list id)
  std::string StartAt;   // the instance's start, empty for the list's own
};

// For each text, what the paragraph holding it names: the last instance named before it.
std::map<std::string, TNumbered> NumberedParagraphs(
    const std::string& Body, const std::regex& Use,
    const std::map<std::string, TNumbered>& Declared, const std::vector<std::string>& Texts) {
  std::map<std::string, TNumbered> found;
  for (const std::string& text : Texts) {
    const size_t at = Body.find(text);
    if (at == std::string::npos) continue;
    std::string instance;
    const std::string before = Body.substr(0, at);
    for (std::sregex_iterator m(before.begin(), before.end(), Use), end; m != end; ++m)
      instance = (*m)[1];
    const auto d = Declared.find(instance);
    found[text] = d != Declared.end() ? d->second : TNumbered{instance + " (undeclared)", "", ""};
  }
  return found;
}

TEST_F(TablesAndNotes, ListRestartsInNotesBoxesAndCellsHaveInstancesOfTheirOwn) {
  for (int k = 0; k < 2; ++k) {
    TLMListLevel* level = F.Style->GetListStyles().Add()->GetLevels().Add();
    level->SetListType(lmlstDecimal);
    level->SetFormatString(L"%0:s.");
    level->SetLeftIndent(24);
  }
  const auto listItem = [](TCustomLMData& Doc, int32_t List, bool Reset, int32_t From,
                           const std::wstring& Text) {
    Doc.AddItem(L"", new TLMMarkerItemInfo(&Doc, List, 0, From, Reset));
    Doc.AddNL(Text, 0, -1);
  };
  listItem(F.Data(), 0, false, 1, L"first list");
  F.Data().AddNL(L"Noted", 0, 0);
  auto* foot = new TLMFootnoteItemInfo(&F.Data());
  listItem(*foot->GetDocument(), 0, true, 5, L"in the note");
  F.Data().AddItem(L"", foot);
  auto* box = new TLMTextBoxItemInfo(&F.Data());
  listItem(*box->GetDocument(), 0, true, 7, L"in the box");
  F.Data().AddItem(L"", box);
  auto* table = new TLMTableItemInfo(1, 1, &F.Data());
  table->GetCells(0, 0)->Clear();
  listItem(*table->GetCells(0, 0), 1, true, 3, L"in the cell");
  F.Data().AddItem(L"", table);
  listItem(F.Data(), 0, true, 9, L"main restart");
  listItem(F.Data(), 1, false, 1, L"second list");
  F.Data().GetSeqList(true);
  const std::vector<std::string> texts = {"first list",  "in the note",  "in the box",
                                          "in the cell", "main restart", "second list"};
  const auto expectInstances = [&](const std::map<std::string, TNumbered>& Got,
                                   const char* Format) {
    ASSERT_EQ(Got.size(), texts.size()) << Format;
    const TNumbered& first = Got.at("first list");
    const TNumbered& second = Got.at("second list");
    EXPECT_EQ(first.StartAt, "") << Format;
    EXPECT_EQ(second.StartAt, "") << Format;
    EXPECT_NE(first.List, second.List) << Format;
    const std::pair<const char*, const char*> restarts[] = {
        {"in the note", "5"}, {"in the box", "7"}, {"in the cell", "3"}, {"main restart", "9"}};
    std::set<std::string> instances = {first.Instance, second.Instance};
    for (const auto& [text, start] : restarts) {
      const TNumbered& n = Got.at(text);
      EXPECT_EQ(n.StartAt, start) << Format << ": " << text << " names " << n.Instance;
      EXPECT_EQ(n.List, std::string(text) == "in the cell" ? second.List : first.List)
          << Format << ": " << text;
      EXPECT_TRUE(instances.insert(n.Instance).second)
          << Format << ": " << text << " shares " << n.Instance;
    }
  };

  // DocX: the numbering part, the body and the footnotes part as the package writer makes them.
  TLMDocXSavingData sd;
  F.Data().MakeRTFTables(nullptr, sd.ListOverrideOffsetsList1.get(), false);
  F.Data().FillRTFTables(nullptr, sd.ListOverrideOffsetsList1.get());
  TMemoryStream num;
  SaveOOXMLListTable(F.Data(), num, sd, {});
  const std::string numbering = StreamText(num);
  std::string written = Body(sd);
  ASSERT_TRUE(sd.FootnotesStream);
  written += StreamText(*sd.FootnotesStream);
  std::map<std::string, TNumbered> declared;
  const std::regex instance(
      "<w:num w:numId=\"(\\d+)\"><w:abstractNumId w:val=\"(\\d+)\"/>(?:<w:lvlOverride "
      "w:ilvl=\"\\d+\"><w:startOverride w:val=\"(\\d+)\"/>)?");
  for (std::sregex_iterator m(numbering.begin(), numbering.end(), instance), end; m != end; ++m)
    declared[(*m)[1]] = TNumbered{(*m)[1], (*m)[2], (*m)[3]};
  expectInstances(
      NumberedParagraphs(written, std::regex("<w:numId w:val=\"(\\d+)\"/>"), declared, texts),
      "DocX");
  const std::regex use("<w:numId w:val=\"(\\d+)\"/>");
  for (std::sregex_iterator m(written.begin(), written.end(), use), end; m != end; ++m)
    EXPECT_TRUE(declared.count((*m)[1])) << "numId " << (*m)[1] << " is not declared";
  WriteConsumerFixture("list-restarts.docx", DocX());

  // RTF: the override table and the paragraphs' \ls.
  const std::string rtf = Save(false);
  const size_t table0 = rtf.find("{\\*\\listoverridetable");
  ASSERT_NE(table0, std::string::npos);
  const std::string overrides = rtf.substr(table0, rtf.find("\r\n}", table0) - table0);
  declared.clear();
  const std::regex rtfOverride(
      "\\{\\\\listoverride\\\\listid(\\d+)\\\\listoverridecount\\d+(?:\\{\\\\lfolevel\\}|"
      "\\{\\\\lfolevel\\\\listoverridestartat\\\\levelstartat(\\d+)\\})*\\\\ls(\\d+)\\}");
  for (std::sregex_iterator m(overrides.begin(), overrides.end(), rtfOverride), end; m != end; ++m)
    declared[(*m)[3]] = TNumbered{(*m)[3], (*m)[1], (*m)[2]};
  const std::string rtfBody = rtf.substr(table0 + overrides.size());
  expectInstances(NumberedParagraphs(rtfBody, std::regex("\\\\ls(\\d+)\\\\ilvl"), declared, texts),
                  "RTF");
  const std::regex rtfUse("\\\\ls(\\d+)\\\\ilvl");
  for (std::sregex_iterator m(rtfBody.begin(), rtfBody.end(), rtfUse), end; m != end; ++m)
    EXPECT_TRUE(declared.count((*m)[1])) << "\\ls" << (*m)[1] << " is not declared";
  WriteConsumerFixture("list-restarts.rtf", rtf);
}

TEST_F(TablesAndNotes, CopyPutsTheTableOnTheClipboardAsRTFAndText) {
  TLMTableItemInfo* table = BuildTable();
  LayOutByHand(F.Data());
  F.V().SelectAll();
  ASSERT_TRUE(F.V().CopyDef());
  std::vector<uint8_t> block = ReadBack(RTFClipboardFormat);
  std::string rtf(block.begin(), block.end());
  rtf.resize(::strnlen(rtf.data(), rtf.size()));
  EXPECT_NE(rtf.find("\\cell}"), std::string::npos);
  EXPECT_NE(rtf.find("C2"), std::string::npos);
  block = ReadBack(CF_UNICODETEXT);
  std::wstring text(reinterpret_cast<const wchar_t*>(block.data()), block.size() / 2);
  text.resize(::wcsnlen(text.data(), text.size()));
  EXPECT_NE(text.find(L"A1\r\n\r\nC1"), std::wstring::npos) << std::string(text.begin(), text.end());
  // Selected cells give their text.
  table->Select(2, 0, 0, 1);
  ASSERT_TRUE(F.V().CopyDef());
  block = ReadBack(CF_UNICODETEXT);
  text.assign(reinterpret_cast<const wchar_t*>(block.data()), block.size() / 2);
  text.resize(::wcsnlen(text.data(), text.size()));
  EXPECT_EQ(text, L"A3\r\nB3\r\n");
}

// A thread's entry point: the platform's calling convention, which a lambda has only on 64-bit.
DWORD WINAPI WriteDeepOnThread(LPVOID Fixture) {
  static_cast<TablesAndNotes*>(Fixture)->WriteDeep();
  return 0;
}

// Tables nested to the reader's limit, written on a thread with a 1 MB stack.
TEST_F(TablesAndNotes, TablesNestedThirtyTwoDeepWriteOnASmallStack) {
  TCustomLMData* doc = &F.Data();
  for (int depth = 0; depth < 32; ++depth) {
    auto* table = new TLMTableItemInfo(1, 1, doc);
    TLMTableCellData* cell = table->GetCells(0, 0);
    cell->Clear();
    doc->AddItem(L"", table);
    doc = cell;
  }
  doc->AddNL(L"deep", 0, 0);
  HANDLE thread = ::CreateThread(nullptr, 1 << 20, WriteDeepOnThread, this,
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  ASSERT_NE(thread, nullptr);
  ::WaitForSingleObject(thread, INFINITE);
  ::CloseHandle(thread);
  EXPECT_TRUE(BracesBalance(DeepRTF));
  EXPECT_EQ(Occurrences(DeepRTF, "\\nestrow}"), 31u);
  EXPECT_NE(DeepRTF.find("\\itap32"), std::string::npos);
  EXPECT_EQ(Occurrences(DeepDocX, "<w:tbl>"), 32u);
  EXPECT_EQ(Occurrences(DeepHTML, "</table>"), 32u);
  EXPECT_NE(DeepText.find("deep"), std::string::npos);
}

// Mutants of a document with tables and notes, read from damaged LMF, are written as RTF,
// DocX, HTML, XHTML and text; each save answers within the watchdog, and an RTF that was
// written balances its braces.
TEST_F(TablesAndNotes, MutantsOfTablesAndNotesSaveSoundlyOrFail) {
  BuildNotes();
  BuildTable();
  int count = 120;
  if (const char* env = std::getenv("LECTARA_TABLES_SWEEP")) count = std::atoi(env);
  int saved = 0;
  const int loaded = ForEachLoadedMutant(count, 20261213, [&](int i) {
    bool ok = false;
    const std::string rtf = Save(false, &ok);
    if (ok) {
      ++saved;
      EXPECT_TRUE(BracesBalance(rtf)) << "mutant " << i;
    }
    DocX(&ok);
    Plain(Opts({lmsoUTF8}), &ok);
    CSS(Opts({lmsoUTF8, lmsoXHTML}), &ok);
    TMemoryStream text;
    F.Data().SaveTextToStream(L"", text, 0, false, false, true, false, 0, true);
  });
  EXPECT_GT(loaded, 0);
  EXPECT_GT(saved, 0);
}

}  // namespace
