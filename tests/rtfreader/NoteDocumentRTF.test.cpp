// A note's own document read from and written to RTF as a whole document, through the reader
// and the writer of a viewer that holds the note.
#include <gtest/gtest.h>

#include <string>

#include "platform/Classes.h"
#include "printing/LMNote.h"
#include "printing/LMSidenote.h"
#include "viewer/ViewerTestHelpers.h"

namespace lectara::test {
namespace {

// Takes RTF through a note's own document and back. Each case is read into a footnote that a
// viewer holds, compared as text, written to memory and read again into a second footnote; a
// further test goes through a file, from a text box to an endnote. DocText does the comparing: an
// item that starts a paragraph gets "|" before it, except the first, and an item without text
// shows its StyleNo, so "main|<-203>" is a paragraph followed by a footnote.
std::wstring DocText(TCustomLMData& Doc) {
  std::wstring all;
  for (int32_t i = 0; i < Doc.GetItemCount(); ++i) {
    if (i > 0 && !Doc.GetItem(i)->GetSameAsPrev()) all += L"|";
    all += Doc.GetItem(i)->StyleNo >= 0 ? Doc.GetItemTextW(i) : L"<" + std::to_wstring(Doc.GetItem(i)->StyleNo) + L">";
  }
  return all;
}

std::string Bytes(TMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

struct TNoteRTFCase {
  const char* Name;
  std::string Rtf;
  // When false, only the result of the read is checked and Text is not compared.
  bool Ok;
  std::wstring Text;  // after the read
};

class NoteDocumentRTF : public ::testing::TestWithParam<TNoteRTFCase> {};

TEST_P(NoteDocumentRTF, ReadsIntoTheNoteAndWritesItBackAsAWholeDocument) {
  const TNoteRTFCase& c = GetParam();
  TViewerFixture F;
  F.Data().AddNL(L"main", 0, 0);
  auto* note = new TLMFootnoteItemInfo(&F.Data());
  F.Data().AddItem(L"", note);
  TLMNoteData& doc = *note->GetDocument();
  TPointerStream in(c.Rtf.data(), static_cast<int64_t>(c.Rtf.size()));
  EXPECT_EQ(doc.LoadRTFFromStream(in), c.Ok);
  if (!c.Ok) return;
  EXPECT_EQ(DocText(doc), c.Text);
  // The viewer's document must still hold just its text and the footnote: nothing read may land
  // outside the note.
  EXPECT_EQ(DocText(F.Data()), L"main|<-203>");

  TMemoryStream out;
  ASSERT_TRUE(doc.SaveRTFToStream(out, L""));
  const std::string rtf = Bytes(out);
  // A search that may start only at 0, so this tests the prefix.
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;
  EXPECT_EQ(rtf.back() == '}' || rtf.back() == '\n', true) << rtf;

  // The written document reads back into another note as the same text.
  auto* other = new TLMFootnoteItemInfo(&F.Data());
  F.Data().AddItem(L"", other);
  // Writing left the position at the end, where a read would find nothing.
  out.SetPosition(0);
  ASSERT_TRUE(other->GetDocument()->LoadRTFFromStream(out));
  EXPECT_EQ(DocText(*other->GetDocument()), c.Text);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, NoteDocumentRTF,
    ::testing::Values(TNoteRTFCase{"OneParagraph", "{\\rtf1 note text\\par}", true, L"note text"},
                      TNoteRTFCase{"TwoParagraphs", "{\\rtf1 one\\par two\\par}", true, L"one|two"},
                      TNoteRTFCase{"Unclosed", "{\\rtf1 open {\\b group", false, L""}),
    [](const ::testing::TestParamInfo<TNoteRTFCase>& info) { return info.param.Name; });

// The file variants go through the same reader and writer.
TEST(NoteDocumentRTFFile, SavedToAFileAndLoadedFromIt) {
  TViewerFixture F;
  auto* box = new TLMTextBoxItemInfo(&F.Data());
  F.Data().AddItem(L"", box);
  box->GetDocument()->AddNL(L"in the box", 0, 0);
  wchar_t dir[MAX_PATH];
  ASSERT_GT(::GetTempPathW(MAX_PATH, dir), 0u);
  // GetTempPathW ends the path with a backslash, so the name is appended directly.
  const std::wstring file = std::wstring(dir) + L"lectara-note-document.rtf";
  ASSERT_TRUE(box->GetDocument()->SaveRTF(file));
  auto* note = new TLMEndnoteItemInfo(&F.Data());
  F.Data().AddItem(L"", note);
  EXPECT_TRUE(note->GetDocument()->LoadRTF(file));
  EXPECT_EQ(DocText(*note->GetDocument()), L"in the box");
  ::DeleteFileW(file.c_str());
  // With the file gone, loading must report failure.
  EXPECT_FALSE(note->GetDocument()->LoadRTF(file));
}

}  // namespace
}  // namespace lectara::test
