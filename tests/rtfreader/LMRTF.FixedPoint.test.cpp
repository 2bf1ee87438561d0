// Our RTF read back is what was written: every RTF fixture of the tests is read, saved as RTF,
// read, saved and read again. Each read must show the first read's tables, rows, cells, notes
// (with their marks and whether they are hidden), pictures at their shown sizes and words, and
// the two reads of our own RTF must save the same LMF. The fixtures of data/fixed-point/ are
// shapes that once broke it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/CLMData.Tree.h"
#include "document/LMItem.NonText.h"
#include "document/LMItem.Picture.h"
#include "document/LMSavingData.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "printing/LMNote.h"
#include "tests/rtfreader/RTFDescribe.h"
#include "tests/rtfreader/RTFRoundTrip.h"

namespace lectara::test {
namespace {

std::string ReadFile(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path DataFolder() { return std::filesystem::path(LECTARA_TEST_DATA); }

// The RTF fixtures of every test folder.
std::vector<std::filesystem::path> RTFFixtures() {
  std::vector<std::filesystem::path> found;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(DataFolder().parent_path().parent_path())) {
    const std::filesystem::path& p = entry.path();
    if (entry.is_regular_file() && p.extension() == ".rtf") found.push_back(p);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The marks of the document's footnotes and endnotes, its hidden tables and notes and the shown
// sizes of its pictures, in document order, cells and notes included.
void MarksAndHidden(TCustomLMData& Doc, std::wstring& Out) {
  for (int32_t i = 0; i < Doc.GetItemCount(); ++i) {
    TCustomLMItemInfo* item = Doc.GetItem(i);
    if (auto* note = dynamic_cast<TLMFootOrEndnoteItemInfo*>(item))
      Out += L" mark \"" + note->GetText() + L"\"";
    if (auto* nonText = dynamic_cast<TLMNonTextItemInfo*>(item); nonText && nonText->Hidden)
      Out += L" hidden " + std::to_wstring(item->StyleNo);
    if (auto* pic = dynamic_cast<TLMGraphicItemInfo*>(item))
      Out += L" picture " + std::to_wstring(pic->GetImageWidth(Doc.GetLMStyle())) + L"x" +
             std::to_wstring(pic->GetImageHeight(Doc.GetLMStyle()));
    ForEachHeldDocument(*item, [&](TCustomLMData& Held) {
      MarksAndHidden(Held, Out);
      return true;
    });
  }
}

// What a read must keep.
std::string Shape(TCustomLMData& Doc) {
  std::wstring marks;
  MarksAndHidden(Doc, marks);
  return WideToUtf8(Describe(Doc) + L"\n" + marks);
}

// Reads Rtf, then our RTF of it twice; every read must have the shape of the first, and the
// two reads of our RTF must save the same LMF. Answers the first read's shape.
std::string ExpectFixedPoint(const std::string& Rtf) {
  TViewerFixture first, second, third;
  ReadRTF(first, Rtf);
  const std::string shape = Shape(first.Data());
  const std::string rtf1 = SavedRTF(first);
  EXPECT_EQ(ReadRTF(second, rtf1), rtf_ec_OK) << rtf1;
  EXPECT_EQ(Shape(second.Data()), shape) << "our RTF:\n" << rtf1;
  const std::string rtf2 = SavedRTF(second);
  EXPECT_EQ(ReadRTF(third, rtf2), rtf_ec_OK) << rtf2;
  EXPECT_EQ(Shape(third.Data()), shape) << "our RTF of our RTF:\n" << rtf2;
  EXPECT_EQ(SavedLMF(third), SavedLMF(second)) << "our RTF:\n"
                                               << rtf1 << "\nour RTF of it:\n"
                                               << rtf2;
  return shape;
}

TEST(RTFFixedPoint, EveryRTFFixtureOfTheTests) {
  const std::vector<std::filesystem::path> fixtures = RTFFixtures();
  ASSERT_GE(fixtures.size(), 36u);
  for (const std::filesystem::path& path : fixtures) {
    SCOPED_TRACE(path.string());
    ExpectFixedPoint(ReadFile(path));
  }
}

// Shapes that broke the fixed point (data/fixed-point/, or a file other programs wrote), with
// what their first read must show.
struct TShapeCase {
  const char* File;
  const char* Shape;
};

const TShapeCase kShapes[] = {
    // A note's own mark, one character or a raised run of several, is written as its text; a
    // note without one keeps its number.
    {"fixed-point/note-own-marks.rtf",
     "A word^(Note.|) then^(Two.|) a pair^(Pair.|) and a number^(Plain.|) end.\n"
     " mark \"*\" mark \"ab\" mark \"\xF0\x9F\x98\x80\" mark \"1\""},
    // A hidden note's mark (its text is hidden too, and skipped): taken from the visible text
    // before it on the first read, then written hidden with the note, where the read finds it
    // without taking more of the text shown.
    {"fixed-point/hidden-note-mark.rtf",
     "Text9^() more, and ^() last.\n mark \"1\" hidden -203 mark \"**\" hidden -203"},
    // The first cell of a row has no width: its boundary moves off the row's edge, which stays
    // the other row's; our boundaries keep 2 twips from the edge.
    {"fixed-point/zero-width-first-cell.rtf", "[a,b,c,d//e{2,1},f,g]|after\n"},
    // A nested table whose row end is hidden, then a note in the outer row: the note's
    // paragraph ends the nested table, both tables stay.
    {"fixed-point/hidden-nested-row-end.rtf", "[,[]|^()]\n hidden -60 mark \"1\" hidden -203"},
    // A hidden table wider than any page, whose first row ends with a cell of no width and
    // whose second row is one cell over both columns: brought to the text width, the second
    // row's boundary goes where the first row's went, and the cell spans both columns.
    {"fixed-point/hidden-zero-width-column.rtf", "[[n],//W{2,1}]|after\n hidden -60 hidden -60"},
    // A hidden row end makes a hidden table whose cell text is not hidden.
    {"fixed-point/hidden-row-end.rtf", "[a]\n hidden -60"},
    // A paragraph holding only a note between two tables.
    {"fixed-point/note-between-tables.rtf", "[a]|^(note|)|[b]|last\n mark \"1\""},
    // A raised mark of a Unicode and an 8-bit character: one run, one mark; in a cell, whose
    // runs are items of their own until the read ends, too.
    {"fixed-point/raised-run-of-two-kinds.rtf",
     "A mark of two kinds of character^(Note.|) end.\n mark \"\xE2\x80\xA0*\""},
    {"fixed-point/raised-run-in-a-cell.rtf", "[beta^(Second note.|)]|after\n mark \".\xC3\xA3tn\""},
    // A raised run before a note is its mark only in the note's own line: a break ends it,
    // and a note that opens a line or a paragraph takes no mark from the text before it.
    {"fixed-point/note-mark-after-a-break.rtf",
     "Area in m2|^(Star note.|) and a line m3/^(Line note.|) end.|a|^(Own note.|)|Plain|"
     "^(Numbered note.|) last.\n mark \"*\" mark \"+\" mark \"b\" mark \"4\""},
    // The reference a "\chftn" made is the note's whatever stands between the two: the note is
    // numbered, in the mark's place.
    {"fixed-point/numbered-note-after-a-space.rtf",
     "Word^(^n Note text.|)  after, and a word^(^n Second.|) end.\n mark \"1\" mark \"2\""},
    // A "\chftn" that no note follows stands for nothing, as it is written.
    {"fixed-point/mark-without-note.rtf",
     "A mark with no note, then a note^(^n Its text.|) and the end.\n mark \"1\""},
    // The same alone in a paragraph (which stays, empty), in a cell before another cell's
    // note, and last in the text; a note after a table takes the mark before the table.
    {"fixed-point/stray-note-marks.rtf",
     "Start||[c,d^(in a cell|)]|after^(after a table|)|[e]| end\n mark \"1\" mark \"2\""},
    // A nested row whose text a NUL byte sends into a cell of its own, then a line break: the
    // paragraph after the nested table opens with no line break, as our RTF reads back.
    {"fixed-point/line-break-after-table.rtf", "[outer|[inner,xyz]|after]|end\n"},
    // A row end with no cell end before it, after a nested table and a line break: the text
    // before the row end is dropped, and the empty paragraph it leaves after the nested table
    // is the one a cell end would not have made.
    {"fixed-point/row-end-after-a-nested-table.rtf", "[outer|[inner]]|end\n"},
    // A line feed and a carriage return of the text, written "\'0a" and "\'0d": text, as
    // they are when written "\u10" and "\u13", not a paragraph and a line end.
    {"fixed-point/control-characters-in-text.rtf",
     "A line\nfeed and a carriage\rreturn in the text, \n\r and as Unicode.\n"},
    // LibreOffice's own marks: raised before the note, and again at the start of its text.
    {"real/note-marks.rtf",
     "A word^(**<tab>Note one.) then^(^n<tab>Note two.) and^(*<tab>Note three.) end.\n"
     " mark \"**\" mark \"2\" mark \"*\""},
    // Tabs written as Unicode characters inside a run of them: tab items, as "\tab" gives.
    {"fixed-point/tab-in-a-unicode-run.rtf", "x<tab>\xCE\xB1y and \xCE\xB1<tab>\xCE\xB2<tab>z\n"},
    // Metafiles less than half a millimetre tall, one lost (only its goal size is space),
    // one scaled up, one of its own size: each keeps its size on every round.
    {"fixed-point/thin-metafile.rtf",
     "A lost rule <pic> under a millimetre tall, then a thin one drawn large <pic> and one of its "
     "own size <pic>.\n picture 96x1 picture 1117x12 picture 96x1"},
    // The same on its side: a metafile less than half a millimetre wide.
    {"fixed-point/narrow-metafile.rtf",
     "A rule standing <pic> under a millimetre wide.\n picture 1x96"},
};

TEST(RTFFixedPoint, ShapesThatBrokeIt) {
  for (const TShapeCase& c : kShapes) {
    SCOPED_TRACE(c.File);
    EXPECT_EQ(ExpectFixedPoint(ReadFile(DataFolder() / c.File)), c.Shape);
  }
}

// The note marks of the fixtures above as our RTF and our DocX write them: an own mark in the
// note's paragraph, before the note and in DocX after its reference; a numbered note's
// reference in the mark's place.
TEST(RTFFixedPoint, NoteMarksAsOurRTFAndDocXWriteThem) {
  struct TCase {
    const char* File;
    std::vector<std::string> Rtf, DocX;
    int32_t Notes;
  };
  const TCase cases[] = {
      {"fixed-point/note-mark-after-a-break.rtf",
       {"Area in m2\r\n\\par *{\\footnote", "m3\r\n\\line +{\\footnote",
        " end.\r\n\\par a\r\n\\par b{\\footnote", "Plain\r\n\\par \\chftn{\\footnote"},
       {"<w:p><w:r><w:t>Area in m2</w:t></w:r></w:p><w:p><w:r><w:footnoteReference "
        "w:customMarkFollows=\"1\" w:id=\"1\"/><w:t>*</w:t>",
        "<w:footnoteReference w:customMarkFollows=\"1\" w:id=\"2\"/><w:t>+</w:t>",
        "<w:footnoteReference w:customMarkFollows=\"1\" w:id=\"3\"/><w:t>b</w:t>",
        "<w:p><w:r><w:footnoteReference w:id=\"4\"/>"},
       4},
      {"fixed-point/numbered-note-after-a-space.rtf",
       {"Word\\chftn{\\footnote", "a word\\chftn{\\footnote"},
       {"Word</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r>",
        "a word</w:t></w:r><w:r><w:footnoteReference w:id=\"2\"/></w:r>"},
       2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    TViewerFixture f;
    ASSERT_EQ(ReadRTF(f, ReadFile(DataFolder() / c.File)), rtf_ec_OK);
    const std::string rtf = SavedRTF(f);
    for (const std::string& part : c.Rtf)
      EXPECT_NE(rtf.find(part), std::string::npos) << part << "\n" << rtf;
    TMemoryStream body;
    TLMDocXSavingData saving;
    ASSERT_TRUE(f.Data().SaveOOXMLDocumentToStream(body, L"", false, true, false, false, clNone,
                                                   nullptr, &saving));
    const std::string docx(static_cast<const char*>(body.Memory()),
                           static_cast<size_t>(body.GetSize()));
    for (const std::string& part : c.DocX)
      EXPECT_NE(docx.find(part), std::string::npos) << part << "\n" << docx;
    // Every note is written, none with a mark of spaces.
    EXPECT_EQ(saving.FootnoteIndex, c.Notes);
    EXPECT_EQ(docx.find("<w:t> </w:t>"), std::string::npos) << docx;
  }
}

// Notes made here with marks of their own, of one character and of several, beside a numbered
// note and a hidden note with a digit for its mark: our RTF reads back with every mark as it
// was, and is a fixed point.
TEST(RTFFixedPoint, NotesMadeHereKeepTheirOwnMarks) {
  TViewerFixture f;
  const auto note = [&f](const wchar_t* Before, const wchar_t* Format, bool Hidden) {
    f.Data().AddNL(Before, 0, f.Data().GetItemCount() == 0 ? 0 : -1);
    auto* n = new TLMFootnoteItemInfo(&f.Data());
    n->GetDocument()->AddNL(L"Note", 0, 0);
    n->FormatString = Format;
    n->Hidden = Hidden;
    f.Data().AddItem(L"", n);
    n->SetSameAsPrev(true);
  };
  note(L"Star", L"*", false);
  note(L" daggers", L"\u2020\u2020", false);
  note(L" numbered", L"", false);
  note(L" hidden", L"7", true);
  f.Data().AddNL(L" end.", 0, -1);
  f.Data().GetSeqList(true);
  const std::string shape = ExpectFixedPoint(SavedRTF(f));
  EXPECT_EQ(shape,
            "Star^(Note) daggers^(Note) numbered^(Note) hidden^(Note) end.\n"
            " mark \"*\" mark \"\xE2\x80\xA0\xE2\x80\xA0\" mark \"3\" mark \"7\" hidden -203");
}

// Windows metafiles made here, shown at their own size (their sides not whole millimetres, one
// under half a millimetre) and at a size set for them: our RTF reads back with each at the size
// it was shown at, and is a fixed point.
TEST(RTFFixedPoint, MetafilesMadeHereKeepTheirShownSizes) {
  struct TSized {
    int Width, Height;              // the metafile's own size, pixels
    TLMStyleLength ShownW, ShownH;  // 0: its own
  };
  const TSized pictures[] = {{100, 50, 0, 0}, {10, 1, 0, 0}, {1, 37, 0, 0}, {100, 50, 61, 7}};
  TViewerFixture f;
  f.Data().AddNL(L"Metafiles:", 0, 0);
  std::string sizes;
  for (const TSized& p : pictures) {
    auto mf = std::make_unique<TMetafile>();
    mf->SetSize(p.Width, p.Height);
    {
      TMetafileCanvas canvas(*mf, nullptr);
      canvas.Rectangle(0, 0, p.Width, p.Height);
    }
    mf->SetEnhanced(false);
    f.Data().AddPictureEx("", mf.release(), -1, lmvaBaseline);
    auto* item = static_cast<TLMGraphicItemInfo*>(f.Data().GetItem(f.Data().GetItemCount() - 1));
    item->ImageWidth = p.ShownW;
    item->ImageHeight = p.ShownH;
    sizes += " picture " + std::to_string(p.ShownW > 0 ? p.ShownW : p.Width) + "x" +
             std::to_string(p.ShownH > 0 ? p.ShownH : p.Height);
  }
  f.Data().GetSeqList(true);
  EXPECT_EQ(ExpectFixedPoint(SavedRTF(f)), "Metafiles:<pic><pic><pic><pic>\n" + sizes);
}

}  // namespace
}  // namespace lectara::test
