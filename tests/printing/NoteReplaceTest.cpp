// Replacing a note's text as one undoable step, through a recording stand-in of the editor.
#include <gtest/gtest.h>

#include <vector>

#include "NoteTestHelpers.h"

namespace lectara::notetest {
namespace {

// Records what an editor would: the groups opened, the records added (into one list, taken
// out by Records()), the changes marked. Undoing runs with the recorder in its redo role.
class TRecorder : public ILMUndoRecorder {
 public:
  // BeginUndoSequence below notes the type but opens nothing in List, so this one group is opened
  // up front. Records() reads List.Last() and relies on a group being there.
  TRecorder() { List.BeginItem(lmutNone, L"", -1, -1); }
  // A null list tells the code under test that nothing is to be recorded. Clearing Recording
  // switches a test to that state.
  TLMUndoList* GetUndoList() override { return Recording ? &List : nullptr; }
  // Both stacks are the same list as the recording one, so a record made while another is being
  // restored also turns up in Records().
  TLMUndoList* GetUndoStack() override { return &List; }
  TLMUndoList* GetRedoStack() override { return &List; }
  void BeginUndoSequence(TLMUndoType UndoType, bool AllowFinalize) override {
    Groups.push_back(UndoType);
    EXPECT_TRUE(AllowFinalize);
  }
  void BeginNamedUndoSequence(TLMUndoType, const std::wstring&, bool) override {}
  void BeginRedoSequence(TLMUndoType, const std::wstring&) override {}
  void SetUndoGroupMode(bool) override {}
  void FinalizeUndoGroup() override {}
  void Change() override { ++Changes; }
  void ChangeEx(bool) override { ++Changes; }
  TLMUndoModifyItemProps* Do_ModifyItemIntProperty(int32_t, TObject*, const std::string&, int64_t,
                                                   bool, bool, TLMUndoInfoClass) override {
    return nullptr;
  }
  TLMUndoModifyItemProps* Do_ModifyItemStrProperty(int32_t, TObject*, const std::string&,
                                                   const std::wstring&, TLMUndoInfoClass) override {
    return nullptr;
  }
  TLMUndoModifyItemProps* Do_ModifyItemIntProperties(int32_t, TObject*, const TLMPropList&, bool,
                                                     bool, TLMUndoInfoClass) override {
    return nullptr;
  }
  void Do_ItemModifyTerminator(int32_t, bool) override {}
  void BeginItemModify(int32_t, int32_t&) override {}
  void EndItemModify(int32_t, int32_t) override {}
  void LaterSetBackLiveSpellingTo(int32_t, int32_t, bool) override {}
  void DoAfterFormatAndCaretPositioning(bool) override {}
  void CallStyleChangeEvents() override {}
  void EndUndoRedo(bool) override {}

  // The records added since the last call, moved to the caller.
  std::vector<std::unique_ptr<TLMUndoInfo>>& Records() {
    TLMUndoInfos* group = List.Last();
    while (group->Count() > 0) {
      // The pointer goes to Taken before its entry leaves the group, and the removal must not
      // destroy the object, which Taken now owns. Taking entry 0 each time keeps the order in
      // which they were added.
      Taken.emplace_back(group->GetInfo(0));
      group->DeleteAsPointer(0);
    }
    // Taken is not emptied here, so repeated calls answer the same records plus newer ones. A test
    // that wants just the newer ones clears the answer first.
    return Taken;
  }

  bool Recording = true;
  TLMUndoList List{nullptr};
  std::vector<TLMUndoType> Groups;
  std::vector<std::unique_ptr<TLMUndoInfo>> Taken;
  int Changes = 0;
};

class TEditedDoc : public lmftest::TTestWriteRoot {
 public:
  using TTestWriteRoot::TTestWriteRoot;
  ILMUndoRecorder* GetUndoRecorder() override { return Recorder; }
  // Null until a test sets it, so text and notes added during setup leave no records.
  ILMUndoRecorder* Recorder = nullptr;
};

// Sheet is declared before Doc because Doc is built with its address and must be destroyed first.
struct TEdited {
  TEdited() { lmftest::SetUnicodeStyles(Sheet, false); }
  TLMStyle Sheet{nullptr};
  TEditedDoc Doc{&Sheet};
  TRecorder Recorder;
};

// The LMF of a document holding Text.
std::unique_ptr<TMemoryStream> TextStream(const std::wstring& Text) {
  TMainDoc source;
  source.Doc.AddNL(Text, 0, 0);
  const std::string bytes = BodyBytes(source.Doc);
  auto stream = std::make_unique<TMemoryStream>();
  stream->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  return stream;
}

std::wstring NoteTexts(TCustomLMNoteItemInfo* note) { return ItemTexts(*note->GetDocument()); }

TEST(NoteReplace, OneGroupHoldsTheOldTextAndUndoRestoresItRecordingTheOpposite) {
  TEdited e;
  e.Doc.AddNL(L"before", 0, 0);
  // "before" is item 0, so the note is item 1, the ItemNo expected in the records below.
  auto* note = AddNote<TLMFootnoteItemInfo>(e.Doc, L"old");
  // Switched on so that two things can be seen: the record leaves the styles out, and the document
  // gets its options back afterwards.
  e.Doc.LMFOptions.Include(lmfoSaveTextStyles);
  const TLMFOptions options = e.Doc.LMFOptions;
  e.Doc.Recorder = &e.Recorder;

  ASSERT_TRUE(note->ReplaceDocumentEd(TextStream(L"new").get()));
  EXPECT_EQ(NoteTexts(note), L"new\n");
  EXPECT_EQ(e.Recorder.Groups, std::vector<TLMUndoType>{lmutModifyItem});
  EXPECT_EQ(e.Recorder.Changes, 1);
  EXPECT_EQ(e.Doc.LMFOptions, options);
  ASSERT_EQ(e.Recorder.Records().size(), 1u);
  auto* record = dynamic_cast<TLMUndoChangeItemDocInfo*>(e.Recorder.Records()[0].get());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Action, lmuModifyItem);
  EXPECT_EQ(record->ItemNo, 1);
  // The note's text takes no room in the line that holds its anchor, so the line needs no
  // formatting, but the pages may have to change.
  EXPECT_FALSE(record->RequiresFormat());
  EXPECT_TRUE(record->RequiresRepagination(nullptr));
  // The old text as a whole document, without the style sections the options asked for.
  const std::string stored(static_cast<const char*>(record->Stream->Memory()),
                           static_cast<size_t>(record->Stream->GetSize()));
  EXPECT_NE(stored.find("old"), std::string::npos);
  EXPECT_EQ(stored.find("-9 0 0 0 0 0 1\r\n"), std::string::npos) << Show(stored);
  EXPECT_EQ(stored.find("-9 0 0 0 0 0 2\r\n"), std::string::npos) << Show(stored);

  // The record is moved out before the list is cleared, or clearing would destroy it before
  // Restore can use it. After that the next record is the opposite one.
  std::unique_ptr<TLMUndoInfo> undo = std::move(e.Recorder.Records()[0]);
  e.Recorder.Records().clear();
  static_cast<TLMUndoChangeItemDocInfo*>(undo.get())->Restore(&e.Doc);
  EXPECT_EQ(NoteTexts(note), L"old\n");
  ASSERT_EQ(e.Recorder.Records().size(), 1u);
  auto* redo = dynamic_cast<TLMUndoChangeItemDocInfo*>(e.Recorder.Records()[0].get());
  ASSERT_NE(redo, nullptr);
  EXPECT_EQ(redo->ItemNo, 1);
  // The record stays owned by Taken while it restores; a further record it causes waits in List
  // until Records() is called.
  redo->Restore(&e.Doc);
  EXPECT_EQ(NoteTexts(note), L"new\n");
}

// A text that does not read leaves the note as it was and says so; the record still holds
// the old text.
TEST(NoteReplace, AFailedReadKeepsTheOldTextAndAnswersFalse) {
  TEdited e;
  auto* note = AddNote<TLMFootnoteItemInfo>(e.Doc, L"kept");
  e.Doc.Recorder = &e.Recorder;
  const TLMFOptions options = e.Doc.LMFOptions;
  TMemoryStream bad;
  // The 22 bytes are 16 characters and a line break, then "x" and a line break, then the literal's
  // closing zero: 18 + 3 + 1.
  bad.WriteBuffer("-203 2 0 0 0 0 0\r\nx\r\n", 22);
  EXPECT_FALSE(note->ReplaceDocumentEd(&bad));
  EXPECT_EQ(NoteTexts(note), L"kept\n");
  EXPECT_EQ(e.Doc.LMFOptions, options);
  ASSERT_EQ(e.Recorder.Records().size(), 1u);
}

TEST(NoteReplace, NothingIsRecordedWithoutEditorOrWhileNotRecording) {
  TEdited e;
  auto* note = AddNote<TLMFootnoteItemInfo>(e.Doc, L"a");
  ASSERT_TRUE(note->ReplaceDocumentEd(TextStream(L"b").get()));
  EXPECT_EQ(NoteTexts(note), L"b\n");
  e.Doc.Recorder = &e.Recorder;
  e.Recorder.Recording = false;
  // A null stream empties the note and still counts as success, so the item count drops to 0.
  ASSERT_TRUE(ReplaceNoteDocument(note, nullptr, -1));
  EXPECT_EQ(note->GetDocument()->GetItemCount(), 0);
  EXPECT_TRUE(e.Recorder.Records().empty());
}

TEST(NoteReplace, NotesInTheNewTextNumberInTheNotesOwnList) {
  TMainDoc source;
  AddNote<TLMFootnoteItemInfo>(source.Doc, L"x");
  AddNote<TLMFootnoteItemInfo>(source.Doc, L"y");
  const std::string bytes = BodyBytes(source.Doc);
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  TMainDoc main;
  auto* note = AddNote<TLMFootnoteItemInfo>(main.Doc);
  ASSERT_TRUE(ReplaceNoteDocument(note, &stream, -1));
  TLMSeqList* list = note->GetDocument()->GetSeqList(false);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 2);
  // Numbering starts afresh inside the note: x is 1 and y is 2, and the outer note is not counted
  // among them.
  EXPECT_EQ(list->Item(1)->GetText(), L"2");
  // The main document's list still holds the outer note alone, so the notes that were read in did
  // not leak into it.
  EXPECT_EQ(main.Doc.GetSeqList(false)->Count(), 1);
}

}  // namespace
}  // namespace lectara::notetest
