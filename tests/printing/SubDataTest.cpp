// The documents notes own: where their parent questions lead, their own lists, and their
// whole-document input.
#include <gtest/gtest.h>

#include "NoteTestHelpers.h"
#include "document/LMSeqItem.h"
#include "platform/Classes.h"

namespace lectara::notetest {
namespace {

TEST(SubData, ANoteInsideANoteAnswersTheMainRootForAllFourParentQueries) {
  TMainDoc main;
  auto* outer = AddNote<TLMFootnoteItemInfo>(main.Doc, L"outer");
  auto* inner = AddNote<TLMEndnoteItemInfo>(*outer->GetDocument(), L"inner");
  TLMNoteData* doc = inner->GetDocument();
  EXPECT_EQ(doc->GetParentData(), &main.Doc);
  EXPECT_EQ(doc->GetRootData(), &main.Doc);
  EXPECT_EQ(doc->GetAbsoluteParentData(), &main.Doc);
  EXPECT_EQ(doc->GetAbsoluteRootData(), &main.Doc);
  // The style sheet is the one of the document that holds the note.
  EXPECT_EQ(doc->GetLMStyle(), &main.Sheet);
  EXPECT_EQ(doc->GetFlags(), (TLMFlags{lmflTrim, lmflMouseXYAlwaysCorrect, lmflCanUseCustomPPI}));
}

TEST(SubData, ListsAreMadeOnlyWhenAskedWithCreationAndThenStayTheSame) {
  TMainDoc main;
  auto* note = AddNote<TLMFootnoteItemInfo>(main.Doc);
  TLMNoteData* doc = note->GetDocument();
  EXPECT_EQ(doc->GetSeqList(false), nullptr);
  EXPECT_EQ(doc->GetMarkers(false), nullptr);
  TLMSeqList* seq = doc->GetSeqList(true);
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(doc->GetSeqList(true), seq);
  EXPECT_NE(seq, main.Doc.GetSeqList(false));
  TLMMarkerList* markers = doc->GetMarkers(true);
  ASSERT_NE(markers, nullptr);
  EXPECT_EQ(doc->GetMarkers(true), markers);
  EXPECT_EQ(doc->GetPrintFieldList(true), nullptr);
}

TEST(SubData, LoadingFromAStreamClearsTheDocumentFirst) {
  TMainDoc main;
  auto* note = AddNote<TLMFootnoteItemInfo>(main.Doc, L"old text");
  TMainDoc other;
  other.Doc.AddNL(L"new", 0, 0);
  TMemoryStream stream;
  const std::string bytes = BodyBytes(other.Doc);
  stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SetPosition(0);
  ASSERT_TRUE(note->GetDocument()->LoadLMFFromStream(stream));
  EXPECT_EQ(ItemTexts(*note->GetDocument()), L"new\n");
}

// The file variants write the whole document and read it back in place of what was there;
// appending keeps what is there and gives the first appended paragraph the asked style.
TEST(SubData, FilesRoundTripAndAppendingAddsAfterTheText) {
  TMainDoc main;
  main.Sheet.GetParaStyles().Add();
  auto* note = AddNote<TLMFootnoteItemInfo>(main.Doc, L"first");
  TLMNoteData& doc = *note->GetDocument();
  doc.AddNL(L"second", 0, 0);
  wchar_t dir[MAX_PATH];
  ASSERT_GT(::GetTempPathW(MAX_PATH, dir), 0u);
  const std::wstring file = std::wstring(dir) + L"lectara-subdata.lmf";
  ASSERT_TRUE(doc.SaveLMF(file));
  auto* other = AddNote<TLMEndnoteItemInfo>(main.Doc, L"to be replaced");
  ASSERT_TRUE(other->GetDocument()->LoadLMF(file));
  EXPECT_EQ(ItemTexts(*other->GetDocument()), L"first\nsecond\n");
  ::DeleteFileW(file.c_str());
  EXPECT_FALSE(other->GetDocument()->LoadLMF(file));

  TMemoryStream more;
  TMainDoc source;
  source.Doc.AddNL(L"third", 0, 0);
  const std::string bytes = BodyBytes(source.Doc);
  more.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  more.SetPosition(0);
  ASSERT_TRUE(doc.AppendLMFFromStream(more, 1));
  EXPECT_EQ(ItemTexts(doc), L"first\nsecond\nthird\n");
  EXPECT_EQ(doc.GetItem(2)->ParaNo, 1);
  EXPECT_EQ(doc.GetItem(0)->ParaNo, 0);
}

TEST(SubData, TheMarkOfTheNoteIsTheNoteTextOfItsDocument) {
  TMainDoc main;
  main.Doc.AddItem(L"", new TLMFootnoteItemInfo(&main.Doc));
  auto* note = AddNote<TLMFootnoteItemInfo>(main.Doc);
  EXPECT_EQ(note->GetDocument()->GetNoteText(), L"2");
  EXPECT_EQ(note->GetDocument()->GetNoteTextForPrinting(), L"2");
}

// A note made by code before it is placed has no main document: its document answers as one
// without parent instead of following a missing pointer.
TEST(SubData, ANoteWithoutMainDocumentAnswersAsADocumentWithoutParent) {
  TLMFootnoteItemInfo note(nullptr);
  TLMNoteData* doc = note.GetDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->MainLMData, nullptr);
  EXPECT_EQ(doc->GetParentData(), nullptr);
  EXPECT_EQ(doc->GetAbsoluteParentData(), nullptr);
  EXPECT_EQ(doc->GetRootData(), doc);
  EXPECT_EQ(doc->GetAbsoluteRootData(), doc);
  EXPECT_EQ(doc->GetLMStyle(), nullptr);
  EXPECT_FALSE(doc->UseStyleTemplates());
  EXPECT_EQ(doc->GetColor(), clNone);
  EXPECT_EQ(doc->GetOptions(), TLMOptions{});
  TMemoryStream out;
  EXPECT_TRUE(doc->SaveLMFToStream(out, false));
}

TEST(SubData, RTFIsRefusedUntilTheReaderAndWriterExist) {
  TMainDoc main;
  auto* note = AddNote<TLMFootnoteItemInfo>(main.Doc, L"x");
  TMemoryStream stream;
  EXPECT_FALSE(note->GetDocument()->LoadRTFFromStream(stream));
  EXPECT_FALSE(note->GetDocument()->SaveRTFToStream(stream, L""));
  EXPECT_EQ(stream.GetSize(), 0);
}

}  // namespace
}  // namespace lectara::notetest
