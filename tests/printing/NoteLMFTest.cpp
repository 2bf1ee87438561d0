// The LMF records of footnotes, endnotes and note references: their exact bytes, and their
// round trips through the document tests' table.
#include <gtest/gtest.h>

#include "NoteTestHelpers.h"
#include "document/LMFRoundTrip.h"
#include "document/LMFReadSupport.h"

namespace lectara::notetest {
namespace {

using lmftest::ReadInto;

TEST(NoteLMF, AFootnoteInTextModeWritesItsLinesAndItsTextAsUpperCaseHex) {
  TMainDoc main;
  // The option is set explicitly here and in the binary test, so neither depends on the default.
  main.Doc.LMFOptions.Exclude(lmfoSaveBinary);
  auto* note = AddNote<TLMFootnoteItemInfo>(main.Doc, L"Note.");
  // The nested document is written on its own first, and its hex is then expected inside the
  // record. The test thus fixes how the note wraps its text without spelling out the text's own
  // records.
  const std::string body = BodyBytes(*note->GetDocument());
  EXPECT_EQ(Show(BodyBytes(main.Doc)),
            Show("-8 1 3 1\r\n"
                 "-203 8 0 0 0 0 0\r\n"  // kind, lines, paragraph, options, read mode, tag, VAlign
                 "0\r\n0\r\n0\r\nno-protect\r\n"  // the label's lines
                 "0\r\n0\r\n"                     // Reset, StartFrom
                 "\r\n" +                         // the item text
                 Hex(body) + "\r\n"));
  // Looks for the literal digits, so the test does not rest on Hex alone: the letters in 4E, 6F
  // and 2E settle the upper case, and the unbroken run shows one byte per character.
  EXPECT_NE(Hex(body).find("4E6F74652E"), std::string::npos);  // "Note."
}

TEST(NoteLMF, AFootnoteInBinaryModeWritesALengthAndTheBytesWithoutLineEnd) {
  TMainDoc main;
  main.Doc.LMFOptions.Include(lmfoSaveBinary);
  auto* note = AddNote<TLMFootnoteItemInfo>(main.Doc, L"Note.");
  const std::string body = BodyBytes(*note->GetDocument());
  const auto n = static_cast<uint32_t>(body.size());
  // Lowest byte first. Built from a brace list because the length contains zero bytes, at least
  // two for a body under 65536 bytes, and a C string would stop at the first.
  const std::string length{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                           static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)};
  // The read mode is now 2 instead of 0, and the body follows its length directly, with no line
  // end after either.
  EXPECT_EQ(Show(BodyBytes(main.Doc)),
            Show("-8 1 3 1\r\n-203 8 0 0 2 0 0\r\n0\r\n0\r\n0\r\nno-protect\r\n0\r\n0\r\n\r\n" + length + body));
}

TEST(NoteLMF, EndnoteReferenceAndFormatMarkRecords) {
  TMainDoc main;
  main.Doc.LMFOptions.Exclude(lmfoSaveBinary);
  // NewNote only makes the item, so the format, Reset and StartFrom are in place before AddItem
  // puts it into the document.
  auto* endnote = NewNote<TLMEndnoteItemInfo>(main.Doc);
  endnote->FormatString = L"*";
  endnote->Reset = true;
  endnote->StartFrom = 3;
  main.Doc.AddItem(L"", endnote);
  TLMNoteData* doc = endnote->GetDocument();
  doc->AddItem(L"", new TLMNoteReferenceItemInfo(doc));
  const std::string inner = BodyBytes(*doc);
  // A reference announces 5 lines: the four of the label and the empty item text. It has no Reset,
  // no StartFrom and no document of its own.
  EXPECT_EQ(Show(inner), Show("-8 1 3 1\r\n-205 5 0 0 0 0 0\r\n0\r\n0\r\n0\r\nno-protect\r\n\r\n"));
  // The format adds a ninth line, between the item text and the hex. Reset is written as 1 and
  // StartFrom as 3.
  EXPECT_EQ(Show(BodyBytes(main.Doc)),
            Show("-8 1 3 1\r\n-204 9 0 0 0 0 0\r\n0\r\n0\r\n0\r\nno-protect\r\n1\r\n3\r\n\r\nformat=*\r\n" +
                 Hex(inner) + "\r\n"));
  // The one-character format is the mark, and the reference inside repeats it.
  EXPECT_EQ(endnote->GetText(), L"*");
  EXPECT_EQ(static_cast<TLMNoteReferenceItemInfo*>(doc->GetItem(0))->GetText(), L"*");
}

// A note's text read with styles the file brings: the nested read maps them as the read of
// the document that holds the note does.
TEST(NoteLMF, ANestedNoteReadUsesTheStyleMappingsOfTheOuterRead) {
  TMainDoc source;
  TFontInfo* special = source.Sheet.GetTextStyles().Add();
  special->SetFontName(L"Courier New");
  special->SetStyleName(L"Special");
  const int32_t specialNo = source.Sheet.GetTextStyles().Count() - 1;
  auto* note = AddNote<TLMFootnoteItemInfo>(source.Doc);
  // Only the text inside the note uses the special style, so the style can come out right only if
  // the nested read maps it.
  note->GetDocument()->AddNL(L"coded", specialNo, 0);
  source.Doc.LMFOptions.Include(lmfoSaveTextStyles);
  const std::string bytes = SaveBytes(source.Doc);

  TMainDoc target;
  // Both sheets start alike, so this style takes the number that "Special" has in the source. A
  // nested read that kept the number unmapped would end at Arial Black instead of Courier New.
  TFontInfo* other = target.Sheet.GetTextStyles().Add();
  other->SetFontName(L"Arial Black");
  ASSERT_TRUE(ReadInto(target.Doc, Bytes(bytes))) << Show(bytes);
  auto* read = dynamic_cast<TLMFootnoteItemInfo*>(target.Doc.GetItem(0));
  ASSERT_NE(read, nullptr);
  const int32_t style = read->GetDocument()->GetItemStyle(0);
  // Stops the test before an index past the end of the sheet is used in the next line.
  ASSERT_LT(style, target.Sheet.GetTextStyles().Count());
  EXPECT_EQ(target.Sheet.GetTextStyles().Items(style)->GetFontName(), L"Courier New");
}

// ---- Round trips ----

using lmftest::NoPreparation;
using lmftest::TRoundTrip;
using lmftest::TSide;

// The last member of each row fills the document to be saved. Notes are made with NewNote and get
// their properties before they are added.
const TRoundTrip NoteRoundTrips[] = {
    {"footnote and endnote",
     {},
     NoPreparation,
     [](TSide& s) {
       s.Doc.AddNL(L"See", 0, 0);
       auto* f = NewNote<TLMFootnoteItemInfo>(s.Doc, L"Foot text.");
       f->SetSameAsPrev(true);
       s.Doc.AddItem(L"", f);
       auto* e = NewNote<TLMEndnoteItemInfo>(s.Doc, L"End text.");
       e->Reset = true;
       e->StartFrom = 7;
       e->Hidden = true;
       s.Doc.AddItem(L"", e);
     }},
    {"note reference and format mark",
     {},
     NoPreparation,
     [](TSide& s) {
       auto* f = NewNote<TLMFootnoteItemInfo>(s.Doc);
       // A dagger, outside ASCII, so the format line has to carry more than plain letters through
       // the round trip.
       f->FormatString = L"\u2020";
       TLMNoteData* d = f->GetDocument();
       d->AddItem(L"", new TLMNoteReferenceItemInfo(d, 3));
       d->AddNL(L" the text", 0, -1);
       s.Doc.AddItem(L"", f);
     }},
    {"footnote inside a footnote",
     {},
     NoPreparation,
     [](TSide& s) {
       auto* outer = NewNote<TLMFootnoteItemInfo>(s.Doc, L"outer");
       s.Doc.AddItem(L"", outer);
       // The inner note is made for the outer note's document, not for s.Doc, because that is the
       // document it is added to.
       auto* inner = NewNote<TLMFootnoteItemInfo>(*outer->GetDocument(), L"inner");
       outer->GetDocument()->AddItem(L"", inner);
       s.Doc.AddNL(L"after", 0, 0);
     }},
};

class NoteRoundTrip : public ::testing::TestWithParam<TRoundTrip> {};

// Comparing bytes rather than properties also catches a value that is read but not written again,
// as long as the first save wrote it.
TEST_P(NoteRoundTrip, SavedReadAndSavedAgainGivesTheSameBytes) {
  lmftest::CheckRoundTrip(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Notes, NoteRoundTrip, ::testing::ValuesIn(NoteRoundTrips),
                         [](const ::testing::TestParamInfo<TRoundTrip>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name, while the row names contain spaces.
                           return lmftest::RoundTripTestName(info.param.Name);
                         });

}  // namespace
}  // namespace lectara::notetest
