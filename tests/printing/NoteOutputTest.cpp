// The words notes, note references, sidenotes and text boxes write around their texts in RTF,
// DocX, HTML and plain text. No writer is installed here: note documents write nothing in
// RTF, DocX and HTML, and their text goes through the document's own text writer.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "NoteTestHelpers.h"
#include "document/LMSavingData.h"
#include "platform/SysUtils.h"
#include "printing/LMSidenote.h"
#include "viewer/ViewerTestHelpers.h"

using namespace lectara;
using namespace lectara::notetest;

namespace {

std::string MemText(TCustomMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

std::string RTF(TCustomLMItemInfo& Item, TCustomLMData& Doc, TLMRTFDocType Type,
                bool HiddenParent = false) {
  TMemoryStream s;
  TLMRTFSavingData sd;
  Item.SaveRTF(s, &Doc, 0, 0, sd, Type, HiddenParent);
  return MemText(s);
}

// The three DocX steps of an item as the body writer calls them around its run.
std::string DocX(TCustomLMItemInfo& Item, TCustomLMData& Doc, TLMDocXSavingData& SD) {
  TMemoryStream s;
  Item.SaveOOXMLBeforeRun(s, &Doc, 0, &SD, false);
  Item.SaveOOXML(s, &Doc, 0, &SD, false);
  Item.SaveOOXMLAfterRun(s, &Doc, 0, &SD, false);
  return MemText(s);
}

std::string PartText(const std::unique_ptr<TLMMemoryStream>& s) {
  return s ? std::string(static_cast<const char*>(s->Memory()), static_cast<size_t>(s->GetSize()))
           : std::string();
}

struct TNotes : TMainDoc {
  TNotes() {
    Foot = AddNote<TLMFootnoteItemInfo>(Doc, L"foot text");
    End = AddNote<TLMEndnoteItemInfo>(Doc, L"end text");
    Doc.GetSeqList(true);
  }
  TLMFootnoteItemInfo* Foot;
  TLMEndnoteItemInfo* End;
};

// ---- RTF ----

TEST(NoteRTF, TheMarkTheNoteGroupAndWhereNotesWrite) {
  TNotes n;
  EXPECT_EQ(RTF(*n.Foot, n.Doc, lmrtfdtMain), "\\chftn{\\footnote{}}");
  EXPECT_EQ(RTF(*n.End, n.Doc, lmrtfdtMain), "\\chftn{\\footnote\\ftnalt }");
  EXPECT_EQ(RTF(*n.Foot, n.Doc, lmrtfdtHeaderFooter), "");
  EXPECT_EQ(RTF(*n.Foot, n.Doc, lmrtfdtNote), "");
  EXPECT_EQ(RTF(*n.Foot, n.Doc, lmrtfdtMain, true), "{\\v\\chftn{\\footnote{}}}");
  n.Foot->FormatString = L"*";
  n.Foot->SetText(L"*");
  EXPECT_EQ(RTF(*n.Foot, n.Doc, lmrtfdtMain), "*{\\footnote{}}");
  // A format with the number keeps the numbered mark, however long.
  n.Foot->FormatString = L"(%s)";
  EXPECT_EQ(RTF(*n.Foot, n.Doc, lmrtfdtMain).substr(0, 6), "\\chftn");
}

// A note's own mark is written as the text it shows, whatever the label last showed: one
// character as it is, several raised in a group of their own (a reader takes the raised run
// before a note for its mark); hidden, after "\\v" and a space, so that a digit is no
// parameter of "\\v".
TEST(NoteRTF, AnOwnMarkIsWrittenAsItsText) {
  struct TCase {
    const wchar_t* Format;
    bool Hidden;
    const char* Expected;
  };
  const TCase cases[] = {
      {L"*", false, "*{\\footnote{}}"},
      {L"\u2020", false, "\\u8224 \\'86{\\footnote{}}"},
      {L"**", false, "{\\super **}{\\footnote{}}"},
      {L"*", true, "{\\v *{\\footnote{}}}"},
      {L"1", true, "{\\v 1{\\footnote{}}}"},
      {L"ab", true, "{\\v {\\super ab}{\\footnote{}}}"},
      {L"", true, "{\\v\\chftn{\\footnote{}}}"},
  };
  for (const TCase& c : cases) {
    TNotes n;
    n.Foot->FormatString = c.Format;
    n.Foot->Hidden = c.Hidden;
    // The label still shows the number it had before its format changed.
    EXPECT_EQ(RTF(*n.Foot, n.Doc, lmrtfdtMain), c.Expected) << WideToUtf8(c.Format);
  }
}

TEST(NoteRTF, AReferenceByTheDocumentItIsWrittenIn) {
  TMainDoc m;
  auto* side = AddNote<TLMSidenoteItemInfo>(m.Doc);
  m.Doc.GetSeqList(true);
  side->FormatString = L"{\\%s}";
  side->SetText(L"{\\1}");
  auto* ref = new TLMNoteReferenceItemInfo(side->GetDocument());
  side->GetDocument()->AddItem(L"", ref);
  EXPECT_EQ(RTF(*ref, *side->GetDocument(), lmrtfdtNote), "\\chftn ");
  ref->Hidden = true;
  EXPECT_EQ(RTF(*ref, *side->GetDocument(), lmrtfdtNote), "{\\v\\chftn}");
  ref->Hidden = false;
  EXPECT_EQ(RTF(*ref, *side->GetDocument(), lmrtfdtMain), "");
  // The note's text comes from its format, a stored value: braces and backslashes stay text.
  const std::string field = RTF(*ref, *side->GetDocument(), lmrtfdtSidenote);
  EXPECT_EQ(field.find("{\\field{\\*\\fldinst REF _sidenote0}{\\fldrslt "), 0u) << field;
  EXPECT_NE(field.find("\\{\\\\"), std::string::npos) << field;
  int depth = 0;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\') ++i;
    else if (field[i] == '{') ++depth;
    else if (field[i] == '}') --depth;
  }
  EXPECT_EQ(depth, 0) << field;
}

// ---- DocX ----

TEST(NoteDocX, ReferencesAndPartElementsTakeRunningIds) {
  TNotes n;
  TLMDocXSavingData sd;
  EXPECT_EQ(DocX(*n.Foot, n.Doc, sd), "<w:footnoteReference w:id=\"1\"/>");
  TLMFootnoteItemInfo* second = AddNote<TLMFootnoteItemInfo>(n.Doc);
  second->FormatString = L"*";
  second->SetText(L"*");
  EXPECT_EQ(DocX(*second, n.Doc, sd),
            "<w:footnoteReference w:customMarkFollows=\"1\" w:id=\"2\"/><w:t>*</w:t>");
  EXPECT_EQ(PartText(sd.FootnotesStream),
            "<w:footnote w:id=\"1\"><w:p/></w:footnote><w:footnote w:id=\"2\"><w:p/></w:footnote>");
  // An own mark of several characters is one too, written as the text it shows; a format
  // with the number is not.
  TLMFootnoteItemInfo* third = AddNote<TLMFootnoteItemInfo>(n.Doc);
  third->FormatString = L"a&b";
  EXPECT_EQ(DocX(*third, n.Doc, sd),
            "<w:footnoteReference w:customMarkFollows=\"1\" w:id=\"3\"/><w:t>a&amp;b</w:t>");
  third->FormatString = L"[%s]";
  EXPECT_EQ(DocX(*third, n.Doc, sd), "<w:footnoteReference w:id=\"4\"/>");
  EXPECT_EQ(DocX(*n.End, n.Doc, sd), "<w:endnoteReference w:id=\"1\"/>");
  EXPECT_EQ(sd.CurPart, lmdocxpMain);
}

TEST(NoteDocX, AFootnoteInABoxOrANoteIsLeftOutWhileAnEndnoteIsWritten) {
  TNotes n;
  TLMDocXSavingData sd;
  sd.CurInTextBox = true;
  EXPECT_EQ(DocX(*n.Foot, n.Doc, sd), "");
  EXPECT_EQ(DocX(*n.End, n.Doc, sd), "<w:endnoteReference w:id=\"1\"/>");
  sd.CurInTextBox = false;
  sd.CurPart = lmdocxpFootnotes;
  EXPECT_EQ(DocX(*n.Foot, n.Doc, sd), "");
  sd.CurPart = lmdocxpFooterEven;
  EXPECT_EQ(DocX(*n.Foot, n.Doc, sd), "<w:footnoteReference w:id=\"1\"/>");
}

TEST(NoteDocX, AReferenceInsideANoteNamesItsKind) {
  TNotes n;
  auto* footRef = new TLMNoteReferenceItemInfo(n.Foot->GetDocument());
  n.Foot->GetDocument()->AddItem(L"", footRef);
  auto* endRef = new TLMNoteReferenceItemInfo(n.End->GetDocument());
  n.End->GetDocument()->AddItem(L"", endRef);
  TLMDocXSavingData sd;
  EXPECT_EQ(DocX(*footRef, *n.Foot->GetDocument(), sd), "<w:footnoteRef/>");
  EXPECT_EQ(DocX(*endRef, *n.End->GetDocument(), sd), "<w:endnoteRef/>");
}

// ---- HTML and text ----

TEST(NoteHTMLAndText, ALinkToTheAnchorAndTheBracketedTexts) {
  TNotes n;
  n.Foot->SetText(L"1");
  TMemoryStream s;
  int32_t img = 0;
  n.Foot->SaveToHTML(s, &n.Doc, 0, {}, L"", L"", img, clWhite, {}, false, nullptr, nullptr);
  EXPECT_EQ(MemText(s), "<a href=\"#_footnote0\">1</a>");
  EXPECT_EQ(n.Foot->AsText(0, &n.Doc, {}, L"", false, false, 1252), " [foot text]");
  n.End->SetText(L"i");
  EXPECT_EQ(n.End->AsText(0, &n.Doc, {}, L"", false, false, 1252), "[i]");
  EXPECT_EQ(n.Foot->AsText(0, &n.Doc, {}, L"", true, false, 1252), "");
  const TLMRawByteString wide = n.End->AsText(0, &n.Doc, {}, L"", false, true, 0);
  EXPECT_EQ(wide, std::string("[\0i\0]\0", 6));
}

// A viewer's plain text ends with its endnotes after a separator line, hidden ones too, in
// note order; footnotes stay where they are.
TEST(NoteHTMLAndText, PlainTextEndsWithTheEndnotes) {
  test::TViewerFixture f;
  f.Data().AddNL(L"Text", 0, 0);
  AddNote<TLMEndnoteItemInfo>(f.Data(), L"first end");
  AddNote<TLMFootnoteItemInfo>(f.Data(), L"foot");
  AddNote<TLMEndnoteItemInfo>(f.Data(), L"second end")->Hidden = true;
  TMemoryStream s;
  ASSERT_TRUE(f.V().SaveTextToStream(L"", s, 9, false, false, 0));
  EXPECT_EQ(MemText(s), "Text\r\n[i]\r\n [foot]\r\n[ii]\r\n---\r\nfirst end\r\nsecond end");
}

// A note put before notes already in the document moves them along its sequence list: each
// names the anchor of the place it has now, not the place it had when first counted.
TEST(NoteHTMLAndText, ANoteInsertedBeforeOthersMovesTheirAnchors) {
  TMainDoc pasted;
  AddNote<TLMFootnoteItemInfo>(pasted.Doc, L"pasted");
  const std::string lmf = SaveBytes(pasted.Doc, lmfss_Full, true);
  TMainDoc m;
  auto* foot = AddNote<TLMFootnoteItemInfo>(m.Doc, L"foot text");
  auto* side = AddNote<TLMSidenoteItemInfo>(m.Doc, L"side text");
  auto* end = AddNote<TLMEndnoteItemInfo>(m.Doc, L"end text");
  EXPECT_EQ(foot->GetHTMLAnchorName(), "_footnote0");
  EXPECT_EQ(side->GetHTMLAnchorName(), "_sidenote1");
  EXPECT_EQ(end->GetHTMLAnchorName(), "_endnote2");
  TMemoryStream s;
  s.WriteBuffer(lmf.data(), static_cast<int32_t>(lmf.size()));
  s.SetPosition(0);
  TColor color = clNone;
  ASSERT_TRUE(m.Doc.InsertLMFFromStream(s, 0, color, nullptr, nullptr, false, nullptr, nullptr));
  auto* first = dynamic_cast<TLMFootnoteItemInfo*>(m.Doc.GetItem(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetHTMLAnchorName(), "_footnote0");
  EXPECT_EQ(foot->GetHTMLAnchorName(), "_footnote1");
  EXPECT_EQ(side->GetHTMLAnchorName(), "_sidenote2");
  EXPECT_EQ(end->GetHTMLAnchorName(), "_endnote3");
  TMemoryStream html;
  int32_t img = 0;
  foot->SaveToHTML(html, &m.Doc, 2, {}, L"", L"", img, clWhite, {}, false, nullptr, nullptr);
  EXPECT_EQ(MemText(html).find("<a href=\"#_footnote1\">"), 0u) << MemText(html);
}

// ---- Sidenotes and text boxes in DocX ----

struct TBoxes : TMainDoc {
  TBoxes() {
    Side = AddNote<TLMSidenoteItemInfo>(Doc, L"side");
    Box = AddNote<TLMTextBoxItemInfo>(Doc, L"box");
    Doc.GetSeqList(true);
  }
  TLMSidenoteItemInfo* Side;
  TLMTextBoxItemInfo* Box;
};

TEST(BoxDocX, ASidenoteWritesItsMarkInABookmarkThenTheBox) {
  TBoxes b;
  TLMDocXSavingData sd;
  sd.BookmarkIndex = 7;
  const std::string x = DocX(*b.Side, b.Doc, sd);
  EXPECT_EQ(x.find("<w:bookmarkStart w:id=\"7\" w:name=\"_sidenote0\"/><w:fldSimple"), 0u) << x;
  EXPECT_NE(x.find("</w:fldSimple><w:bookmarkEnd w:id=\"7\"/><w:r><mc:AlternateContent>"),
            std::string::npos);
  EXPECT_NE(x.find("<wp:docPr id=\"1\" name=\"TextBox 1\"/>"), std::string::npos);
  EXPECT_NE(x.find("<v:shape id=\"TextBox 1\""), std::string::npos);
  EXPECT_EQ(sd.BookmarkIndex, 8);
  EXPECT_EQ(sd.DrawingIndex, 1);
  EXPECT_FALSE(sd.CurInTextBox);
  // A text box has no mark: only its drawing.
  const std::string box = DocX(*b.Box, b.Doc, sd);
  EXPECT_EQ(box.find("<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">"), 0u) << box;
  EXPECT_EQ(sd.DrawingIndex, 2);
}

TEST(BoxDocX, NothingInsideABoxOrANote) {
  TBoxes b;
  TLMDocXSavingData sd;
  sd.CurInTextBox = true;
  EXPECT_EQ(DocX(*b.Side, b.Doc, sd), "");
  sd.CurInTextBox = false;
  sd.CurPart = lmdocxpEndnotes;
  EXPECT_EQ(DocX(*b.Box, b.Doc, sd), "");
}

// The box's edge cases as the DrawingML and VML values they write.
TEST(BoxDocX, PositionsAndSizesOfTheBox) {
  struct Case {
    const char* name;
    void (*setup)(TLMBoxProperties&, TLMBoxPosition&);
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"absolute 2-inch box",
       [](TLMBoxProperties& p, TLMBoxPosition&) {
         p.Width = 192;
         p.HeightType = lmbhtAbsolute;
         p.Height = 192;
       },
       {"<wp:extent cx=\"1828800\" cy=\"1828800\"/>", "width:144pt;height:144pt;"}},
      {"auto height",
       [](TLMBoxProperties&, TLMBoxPosition&) {},
       {"<a:spAutoFit/>", "style=\"mso-fit-shape-to-text:t\" ", " cy=\"952500\""}},
      {"below the text",
       [](TLMBoxProperties&, TLMBoxPosition& q) { q.PositionInText = lmpitBelowText; },
       {"behindDoc=\"1\"", "z-index:-251659264;"}},
      {"percentage on the page",
       [](TLMBoxProperties&, TLMBoxPosition& q) {
         q.HorizontalAnchor = lmhanPage;
         q.HorizontalPositionKind = lmfpkPercentPosition;
         q.HorizontalOffset = 25000;
       },
       {"<mc:AlternateContent><mc:Choice Requires=\"wp14\"><wp:positionH relativeFrom=\"page\">"
        "<wp14:pctPosHOffset>25000</wp14:pctPosHOffset></wp:positionH></mc:Choice><mc:Fallback>"
        "<wp:positionH relativeFrom=\"page\"><wp:posOffset>0</wp:posOffset></wp:positionH>",
        "mso-left-percent:250;"}},
      {"percentage on the character",
       [](TLMBoxProperties&, TLMBoxPosition& q) {
         q.HorizontalPositionKind = lmfpkPercentPosition;
         q.HorizontalOffset = 25000;
       },
       {"<wp:positionH relativeFrom=\"character\"><wp:posOffset>0</wp:posOffset></wp:positionH>",
        "mso-position-horizontal:absolute;"}},
      {"relative width",
       [](TLMBoxProperties& p, TLMBoxPosition&) {
         p.WidthType = lmbwtRelMainTextArea;
         p.Width = 50000;
       },
       {"<wp14:sizeRelH relativeFrom=\"margin\"><wp14:pctWidth>50000</wp14:pctWidth>",
        "mso-width-percent:500;", "mso-width-relative:margin;"}},
      {"negative offset",
       [](TLMBoxProperties&, TLMBoxPosition& q) { q.HorizontalOffset = -96; },
       {"<wp:posOffset>-914400</wp:posOffset>", "margin-left:-72pt;"}},
      {"extreme lengths",
       [](TLMBoxProperties& p, TLMBoxPosition& q) {
         q.HorizontalOffset = INT32_MIN;
         q.VerticalOffset = INT32_MAX;
         p.Width = INT32_MIN;
         p.HeightType = lmbhtAbsolute;
         p.Height = INT32_MAX;
       },
       {"<wp:posOffset>-2147483648</wp:posOffset>", "<wp:posOffset>2147483647</wp:posOffset>",
        "<wp:extent cx=\"0\" cy=\"2147483647\"/>"}},
  };
  for (const Case& c : cases) {
    TBoxes b;
    TLMBoxProperties props;
    props.Assign(&b.Box->GetBoxProperties());
    TLMBoxPosition pos;
    pos.Assign(&b.Box->GetBoxPosition());
    c.setup(props, pos);
    b.Box->SetBoxProperties(props);
    b.Box->SetBoxPosition(pos);
    TLMDocXSavingData sd;
    const std::string x = DocX(*b.Box, b.Doc, sd);
    for (const std::string& w : c.want) EXPECT_NE(x.find(w), std::string::npos) << c.name << ": " << w << "\n" << x;
  }
}

TEST(BoxDocX, AHiddenSidenoteVanishesItsDrawingRun) {
  TBoxes b;
  b.Side->Hidden = true;
  TLMDocXSavingData sd;
  EXPECT_NE(DocX(*b.Side, b.Doc, sd).find("<w:r><w:rPr><w:vanish/></w:rPr><mc:AlternateContent>"),
            std::string::npos);
}

}  // namespace
