// RTF as other programs write it (pandoc's notes in table cells, the rich-edit control's rows
// without "\intbl", LibreOffice's frames, placeholders, outline levels without numbers and
// links to bookmarks, AbiWord's list numbers) read into a viewer, and the RTF our own writer
// saves read back with the same structure. The expected documents are written by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "common/HostileInput.h"
#include "rtfreader/LMRTFProps.h"
#include "tests/rtfreader/RTFBuildHelpers.h"
#include "tests/rtfreader/RTFDescribe.h"

namespace lectara::test {
namespace {

std::string ReadFixture(const std::string& name) {
  std::ifstream f(std::string(LECTARA_TEST_DATA) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Links keep their targets as tags, as the viewer's link handling would.
void KeepLinkTargets(TLumetra& V) {
  V.OnReadHyperlink = [](TObject*, const std::wstring& Target, const std::wstring&, TLMLoadFormat,
                         int32_t&, TLMTag& Tag, TLMRawByteString&) { Tag = Target; };
}

TLMRTFErrorCode LoadInto(TViewerFixture& F, const std::string& rtf, TLMReaderStyleMode Mode) {
  auto& props = static_cast<TLMRTFBuilder&>(F.V().GetRTFReadProperties());
  props.TextStyleMode = props.ParaStyleMode = Mode;
  props.SetBasePath(L"C:\\docs\\");
  KeepLinkTargets(F.V());
  TPointerStream s(rtf.data(), static_cast<int64_t>(rtf.size()));
  const TLMRTFErrorCode ec = F.Data().LoadRTFFromStream(s);
  props.SetBasePath(L"");
  return ec;
}

constexpr wchar_t kNbsp = 0x00A0;

struct TFormCase {
  const char* Name;
  const char* Fixture;  // a file in data/forms, or nullptr for Rtf
  const char* Rtf;
  TLMReaderStyleMode Mode;
  TLMRTFErrorCode Code;
  std::wstring Expected;
};

const TFormCase kForms[] = {
    // pandoc: a note in a cell whose paragraphs say "\intbl" stays a note of that cell, and the
    // rows after it are kept.
    {"pandoc notes in cells", "forms/pandoc-notes-in-cells.rtf", nullptr, lmrsUseClosest, rtf_ec_OK,
     std::wstring(L"Terms with notes:|[Term|,Meaning|//alpha^(^n") + kNbsp +
         L"|First note.|)|,one|//beta^(^n" + kNbsp + L"|Second note.|)|,two|]|After the table."},
    {"notes in two rows", nullptr,
     "{\\rtf1\\trowd\\cellx1000\\intbl a{\\footnote\\intbl one}\\cell\\row"
     "\\trowd\\cellx1000\\intbl b{\\footnote\\intbl two}\\cell\\row after\\par}",
     lmrsUseClosest, rtf_ec_OK, L"[^(one)//^(two)]|after"},
    {"a note with a table of its own in a cell", nullptr,
     "{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a{\\footnote\\pard\\intbl n\\cell "
     "m\\cell\\row}\\cell b\\cell\\row"
     "\\pard after\\par}",
     lmrsUseClosest, rtf_ec_OK, L"[^([n,m]|),b]|after"},
    {"a table paragraph, then a note that opens its own", nullptr,
     "{\\rtf1{\\intbl a\\par}{\\footnote\\pard\\intbl c\\par}d\\par}", lmrsUseClosest, rtf_ec_OK,
     L"a|^(c|)d"},
    // The rich-edit control: rows without "\intbl".
    {"rich edit rows", "forms/richedit-table.rtf", nullptr, lmrsUseClosest, rtf_ec_OK,
     L"Before|[Name,City//Ann,Oslo]|After"},
    {"a row definition without its cell end stays paragraphs", nullptr,
     "{\\rtf1 a\\par\\trowd\\cellx1000 b\\par c\\par}", lmrsUseClosest, rtf_ec_OK, L"a|b|c"},
    // LibreOffice: two bookmarks at one place, placeholders, outline headings on new pages,
    // list numbers as text (no markers in this mode), a frame, a picture in a frame, a link
    // to a bookmark.
    {"LibreOffice forms as text", "forms/libreoffice-forms.rtf", nullptr, lmrsUseClosest, rtf_ec_OK,
     L"@top @intro Dear Sender's name, 1 May.|<pb>Chapter one|Section "
     L"one|1.<tab>First|2.<tab>Second|"
     L"Framed<box:Frame text> and a picture<pic>.|{Back to top->#top}"},
    {"LibreOffice forms with markers", "forms/libreoffice-forms.rtf", nullptr, lmrsAddIfNeeded,
     rtf_ec_OK,
     L"@top @intro Dear Sender's name, 1 May.|<pb>#Chapter one|#Section one|#1.First|#2.Second|"
     L"Framed<box:Frame text> and a picture<pic>.|{Back to top->#top}"},
    {"AbiWord list numbers as text", "forms/abiword-lists.rtf", nullptr, lmrsUseClosest, rtf_ec_OK,
     L"Shopping:|1.<tab>Apples|2.<tab>Pears|\u00B7<tab>Salt|Done."},
    {"AbiWord list numbers as markers", "forms/abiword-lists.rtf", nullptr, lmrsAddIfNeeded,
     rtf_ec_OK, L"Shopping:|#1.Apples|#2.Pears|#\u00B7Salt|Done."},
    {"a placeholder with its result shows the result", nullptr,
     "{\\rtf1 a{\\field{\\*\\fldinst MACROBUTTON M shown}{\\fldrslt result}}b}", lmrsUseClosest,
     rtf_ec_OK, L"aresultb"},
    {"a link to a file and a bookmark", nullptr,
     "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"f.htm\" \\\\l \"s\"}{\\fldrslt x}}}",
     lmrsUseClosest, rtf_ec_OK, L"{x->C:\\docs\\f.htm#s}"},
    {"a shape that cannot become a box keeps its text", nullptr,
     "{\\rtf1 a{\\footnote n{\\shp{\\*\\shpinst{\\shptxt inner\\par}}{\\shprslt drawn}}}b\\par}",
     lmrsUseClosest, rtf_ec_OK, L"^(n|inner|)b"},
    {"a shape with only its result keeps the result", nullptr,
     "{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}}{\\shprslt drawn}}b}",
     lmrsUseClosest, rtf_ec_OK, L"adrawnb"},
    // A shape's or a note's text is a story of its own: the link whose result holds it does
    // not reach into it; a link inside it does, and the outer link goes on after it.
    {"LibreOffice's frame inside a link", "real/link-frame.rtf", nullptr, lmrsUseClosest, rtf_ec_OK,
     L"@target Target paragraph.|{Link before ->#target}<box:<tab>Box heading|Plain box text with an "
     L"{inner link->https://www.example.com/} and plain text after it.| \uF095<tab>Bullet one>"
     L"{link after->#target} and text."},
    {"LibreOffice's frame inside a link, styles added", "real/link-frame.rtf", nullptr,
     lmrsAddIfNeeded, rtf_ec_OK,
     L"@target Target paragraph.|{Link before ->#target}<box:#Box heading|#Plain box text with an "
     L"{inner link->https://www.example.com/} and plain text after it.|#Bullet one>"
     L"{link after->#target} and text."},
    {"a shape in a link, in a note, as paragraphs", nullptr,
     "{\\rtf1 {\\footnote n{\\field{\\*\\fldinst HYPERLINK \"#t\"}{\\fldrslt a{\\shp{\\*\\shpinst"
     "{\\shptxt inner\\par}}}b}}}c\\par}",
     lmrsUseClosest, rtf_ec_OK, L"^(n{a->#t}|inner|{b->#t})c"},
    // The note takes the letter before it as its mark: the mark stands in the link's text.
    {"a note in a link", nullptr,
     "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"#t\"}{\\fldrslt a{\\footnote n}b}}\\par}",
     lmrsUseClosest, rtf_ec_OK, L"{^(n)->#t}{b->#t}"},
    // Every row of a table is read into the cells the row before it was read into: nothing of
    // that row (its cells, a mark or a marker waiting there) reaches the next one.
    {"a row of three cells, then one of one", nullptr,
     "{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row"
     "\\trowd\\cellx3000\\intbl d\\cell\\row e\\par}",
     lmrsUseClosest, rtf_ec_OK, L"[a,b,c//d{3,1}]|e"},
    {"a row of three cells, then a row cut in its second cell", nullptr,
     "{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row"
     "\\intbl x\\cell y",
     lmrsUseClosest, rtf_ec_UnmatchedBrace, L"[a,b,c]|x|y"},
    {"a mark no note follows ends a row; the next row's note", nullptr,
     "{\\rtf1\\trowd\\cellx1000\\intbl a{\\super\\chftn}\\cell\\row"
     "\\trowd\\cellx1000\\intbl{\\footnote n}\\cell\\row after\\par}",
     lmrsUseClosest, rtf_ec_OK, L"[a//^(n)]|after"},
    {"a raised run ends a row; the next row's note", nullptr,
     "{\\rtf1\\trowd\\cellx1000\\intbl a{\\super *}\\cell\\row"
     "\\trowd\\cellx1000\\intbl{\\footnote n}\\cell\\row after\\par}",
     lmrsUseClosest, rtf_ec_OK, L"[a*//^(n)]|after"},
    {"a list paragraph ends a row; the next row's list paragraph", nullptr,
     "{\\rtf1\\trowd\\cellx1000\\intbl{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1}a\\cell\\row"
     "\\trowd\\cellx1000\\pard\\intbl{\\pntext 7.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart7}b\\cell\\row after\\par}",
     lmrsAddIfNeeded, rtf_ec_OK, L"[#a//#b]|#after"},
    // Cut off: a code, never a fault, and nothing leaked.
    {"cut inside a table inside a note", nullptr, "{\\rtf1 x{\\footnote\\intbl a\\cell b",
     lmrsUseClosest, rtf_ec_UnmatchedBrace, L"^(a|b)"},
    {"cut in a note after a nested table", nullptr, "{\\rtf1\\intbl\\itap2 a{\\footnote n",
     lmrsUseClosest, rtf_ec_UnmatchedBrace, L"^(n)"},
    {"cut in a page field after a nested table", nullptr,
     "{\\rtf1\\intbl\\itap2 a{\\field{\\*\\fldinst PAGE}", lmrsUseClosest, rtf_ec_UnmatchedBrace,
     L"a<page>"},
    {"cut after a bookmark in a nested table", nullptr, "{\\rtf1\\intbl\\itap2 {\\*\\bkmkstart b}a",
     lmrsUseClosest, rtf_ec_UnmatchedBrace, L"@b a"},
};

TEST(RTFForms, AsTheirProgramsWriteThem) {
  for (const TFormCase& c : kForms) {
    const std::string rtf = c.Fixture ? ReadFixture(c.Fixture) : std::string(c.Rtf);
    ASSERT_FALSE(rtf.empty()) << c.Name;
    TViewerFixture f;
    EXPECT_EQ(LoadInto(f, rtf, c.Mode), c.Code) << c.Name;
    EXPECT_EQ(Describe(f.Data()), c.Expected) << c.Name;
    CheckSurvivesLMF(f, [&] { return Describe(f.Data()); });
  }
  // No read leaves anything behind, whatever it gave.
  struct TNothing : std::exception {};
  THostileReads<TNothing> reads("RTF of other programs");
  for (const TFormCase& c : kForms) {
    const std::string rtf = c.Fixture ? ReadFixture(c.Fixture) : std::string(c.Rtf);
    RunWithoutLeaks(reads, c.Name, 64u << 20, [&] {
      TViewerFixture f;
      LoadInto(f, rtf, c.Mode);
      f.V().Format();
    });
  }
  EXPECT_EQ(reads.Failures(), 0);
}

TEST(RTFForms, PageBreakBeforeAndBookmarksSideBySide) {
  TViewerFixture f;
  ASSERT_EQ(
      LoadInto(f,
               "{\\rtf1 a\\par\\pard\\pagebb b\\par\\pard c{\\*\\bkmkstart one}{\\*\\bkmkstart two}"
               "{\\*\\bkmkstart three}d\\par}",
               lmrsUseClosest),
      rtf_ec_OK);
  EXPECT_EQ(Describe(f.Data()), L"a|<pb>b|c@one @two @three d");
  CheckSurvivesLMF(f, [&] { return Describe(f.Data()); });
}

}  // namespace
}  // namespace lectara::test

namespace lectara::test {
namespace {

void PutText(TLMTableCellData* Cell, const std::wstring& Text) {
  Cell->Clear();
  Cell->AddNL(Text, 0, 0);
}

template <class T>
void AddNoteItem(TCustomLMData& Doc, const std::wstring& Text) {
  auto* note = new T(&Doc);
  note->GetDocument()->AddNL(Text, 0, 0);
  Doc.AddItem(L"", note);
}

// What our writer saves as RTF reads back as the same document: a bookmark and a link to it,
// numbered paragraphs, a table with spans and a nested table, a footnote, an endnote, a text
// box and a sidenote.
TEST(RTFForms, OurOwnOutputReadsBackTheSame) {
  TViewerFixture src;
  TLMStyle& style = *src.Style;
  TFontInfo* link = style.GetTextStyles().Add();
  link->SetJump(true);
  TLMListLevel* level = style.GetListStyles().Add()->GetLevels().Add();
  level->SetListType(lmlstDecimal);
  level->SetFormatString(L"%0:s.");
  TCustomLMData& d = src.Data();
  d.AddNamedCheckpointExTag(L"target", false, {});
  d.AddNL(L"Top", 0, 0);
  d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 1, true));
  d.AddNL(L"one", 0, -1);
  d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 1, false));
  d.AddNL(L"two", 0, -1);
  auto* table = new TLMTableItemInfo(2, 3, &d);
  PutText(table->GetCells(0, 0), L"A1");
  PutText(table->GetCells(0, 2), L"C1");
  PutText(table->GetCells(1, 1), L"B2");
  PutText(table->GetCells(1, 2), L"C2");
  table->MergeCells(0, 0, 2, 1, true);
  TLMTableCellData* holder = table->GetCells(1, 0);
  holder->Clear();
  auto* inner = new TLMTableItemInfo(1, 2, holder);
  PutText(inner->GetCells(0, 0), L"N1");
  PutText(inner->GetCells(0, 1), L"N2");
  holder->AddItem(L"", inner);
  d.AddItem(L"", table);
  d.AddNL(L"Text", 0, 0);
  AddNoteItem<TLMFootnoteItemInfo>(d, L"Foot body");
  d.AddNL(L" more", 0, -1);
  AddNoteItem<TLMEndnoteItemInfo>(d, L"End body");
  d.AddNL(L"Boxed", 0, 0);
  AddNoteItem<TLMTextBoxItemInfo>(d, L"Box text");
  d.AddNL(L"Side", 0, 0);
  AddNoteItem<TLMSidenoteItemInfo>(d, L"Side text");
  d.AddNL(L"back", link->GetIndex(), 0);
  d.GetItem(d.GetItemCount() - 1)->SetTag(L"#target");
  d.GetSeqList(true);
  src.V().Format();
  // A note added as an item begins a paragraph of its own.
  EXPECT_EQ(Describe(d), L"@target Top|#1.one|#2.two|[A1{2,1},C1//[N1,N2],B2,C2]|Text|^(Foot body) more|"
                         L"^e(End body)|Boxed|<box:Box text>|Side|<side:Side text>|{back->#target}");

  TMemoryStream rtf;
  ASSERT_TRUE(src.V().SaveRTFToStream(rtf, false));
  const std::string bytes(static_cast<const char*>(rtf.Memory()),
                          static_cast<size_t>(rtf.GetSize()));
  TViewerFixture back;
  ASSERT_EQ(LoadInto(back, bytes, lmrsAddIfNeeded), rtf_ec_OK);
  back.V().Format();
  EXPECT_EQ(Describe(back.Data()), Describe(src.Data())) << bytes;
}

}  // namespace
}  // namespace lectara::test
