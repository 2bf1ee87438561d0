// What a page-layout component attached to a document hears of and supplies for its notes:
// the formatting objects of the kinds it knows, read back from a formatting stream, and the
// news that a note's text was replaced.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "NoteTestHelpers.h"
#include "common/RecordingPageLayoutHook.h"
#include "printing/LMSidenote.h"
#include "viewer/ViewerTestHelpers.h"

namespace lectara::notetest {
namespace {

// A formatting kind with one field of its own, written after the kind.
class TWidthFormatting : public TLMNoteFormattingData {
 public:
  int32_t Width = 0;
  int32_t GetKind() const override { return 5; }
  void SaveToStream(TStream& Stream) override {
    TLMNoteFormattingData::SaveToStream(Stream);
    Stream.WriteBuffer(&Width, 4);
  }
  void LoadFromStream(TStream& Stream) override { Stream.ReadBuffer(&Width, 4); }
};

// Knows kind 5 only; records the notes it is told changed.
class TNoteLayoutHook : public test::TRecordingPageLayoutHook {
 public:
  TLMNoteFormattingData* CreateNoteFormattingData(int32_t Kind) override {
    Asked.push_back(Kind);
    return Kind == 5 ? new TWidthFormatting : nullptr;
  }
  void NoteChanged(TCustomLMItemInfo* Note) override { Changed.push_back(Note); }
  std::vector<int32_t> Asked;
  std::vector<TCustomLMItemInfo*> Changed;
};

class THookedRoot : public lmftest::TTestWriteRoot {
 public:
  using TTestWriteRoot::TTestWriteRoot;
  ILMMagnaraInterface* GetMagnaraInterface() override { return &Hook; }
  TNoteLayoutHook Hook;
};

struct THookedMain {
  THookedMain() { lmftest::SetUnicodeStyles(Sheet, false); }
  TLMStyle Sheet{nullptr};
  THookedRoot Doc{&Sheet};
};

// The note's formatting as SaveFormattingToStream writes it, positioned where the loader
// hands it to the item (after the marker the loader reads itself).
void SavedFormatting(TCustomLMNoteItemInfo& Note, TMemoryStream& Out) {
  Note.SaveFormattingToStream(Out);
  Out.SetPosition(4);
}

TEST(NoteLayoutHook, AKindTheComponentKnowsIsMadeByItAndReadsItsOwnFields) {
  THookedMain main;
  auto* source = AddNote<TLMFootnoteItemInfo>(main.Doc);
  auto formatting = std::make_unique<TWidthFormatting>();
  formatting->Width = 4242;
  source->MGAFormattingData = std::move(formatting);
  TMemoryStream stream;
  SavedFormatting(*source, stream);

  auto* target = AddNote<TLMEndnoteItemInfo>(main.Doc);
  ASSERT_NO_THROW(target->LoadFormattingFromStream(stream));
  EXPECT_EQ(main.Doc.Hook.Asked, std::vector<int32_t>{5});
  auto* read = dynamic_cast<TWidthFormatting*>(target->MGAFormattingData.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Width, 4242);
  EXPECT_EQ(stream.GetPosition(), stream.GetSize());

  // Read again, the note's formatting is replaced, not added to.
  stream.SetPosition(4);
  target->LoadFormattingFromStream(stream);
  EXPECT_NE(target->MGAFormattingData.get(), read);
  // A stream without formatting leaves the note without it.
  TMemoryStream none;
  AddNote<TLMFootnoteItemInfo>(main.Doc)->SaveFormattingToStream(none);
  none.SetPosition(4);
  target->LoadFormattingFromStream(none);
  EXPECT_EQ(target->MGAFormattingData, nullptr);
}

// A kind the component does not know cannot be read on (its fields' length is unknown).
TEST(NoteLayoutHook, AKindTheComponentDoesNotKnowFailsTheRead) {
  class TKindSeven : public TLMNoteFormattingData {
   public:
    int32_t GetKind() const override { return 7; }
  };
  THookedMain main;
  auto* source = AddNote<TLMSidenoteItemInfo>(main.Doc);
  source->MGAFormattingData = std::make_unique<TKindSeven>();
  TMemoryStream stream;
  SavedFormatting(*source, stream);
  auto* target = AddNote<TLMFootnoteItemInfo>(main.Doc);
  EXPECT_THROW(target->LoadFormattingFromStream(stream), EReadError);
  EXPECT_EQ(main.Doc.Hook.Asked, std::vector<int32_t>{7});
  EXPECT_EQ(target->MGAFormattingData, nullptr);
}

// Replacing a note's text tells the component which note changed, once a replacement, also
// when the new text does not read.
TEST(NoteLayoutHook, TheComponentHearsOfEachReplacedText) {
  THookedMain main;
  auto* first = AddNote<TLMFootnoteItemInfo>(main.Doc, L"old");
  auto* second = AddNote<TLMTextBoxItemInfo>(main.Doc, L"box");
  THookedMain other;
  AddNote<TLMFootnoteItemInfo>(other.Doc, L"x");
  TMemoryStream text;
  ASSERT_TRUE(second->GetDocument()->SaveLMFToStream(text, false));

  EXPECT_TRUE(first->ReplaceDocumentEd(&text));
  EXPECT_EQ(ItemTexts(*first->GetDocument()), L"box\n");
  const char damaged[] = "-203 99 0 0 0 0 0\r\n";
  TMemoryStream bad;
  bad.WriteBuffer(damaged, static_cast<int32_t>(std::strlen(damaged)));
  EXPECT_FALSE(second->ReplaceDocumentEd(&bad));
  EXPECT_TRUE(second->ReplaceDocumentEd(nullptr));
  EXPECT_EQ(second->GetDocument()->GetItemCount(), 0);
  const std::vector<TCustomLMItemInfo*> want{first, second, second};
  EXPECT_EQ(main.Doc.Hook.Changed, want);
  EXPECT_TRUE(other.Doc.Hook.Changed.empty());
}


// Through a viewer: the component attached to the viewer makes the formatting again when the
// document's laid-out draw items are read back, each note getting its own.
TEST(NoteLayoutHook, TheViewersFormattingStreamBringsEachNotesFormattingBack) {
  test::TViewerFixture f;
  TNoteLayoutHook hook;
  f.V().OnGetMagnaraInterface = [&] { return &hook; };
  f.Data().AddNL(L"Text", 0, 0);
  std::vector<TCustomLMNoteItemInfo*> notes;
  for (int32_t width : {11, 0, 33}) {
    TCustomLMNoteItemInfo* note = AddNote<TLMFootnoteItemInfo>(f.Data(), L"note");
    if (width) {
      auto formatting = std::make_unique<TWidthFormatting>();
      formatting->Width = width;
      note->MGAFormattingData = std::move(formatting);
    }
    notes.push_back(note);
    f.Data().AddNL(L"more", 0, -1);
  }
  f.V().Format();
  TMemoryStream stream;
  f.Data().SaveFormattingToStream(stream);
  for (TCustomLMNoteItemInfo* note : notes) note->MGAFormattingData.reset();
  stream.SetPosition(0);
  f.Data().LoadFormattingFromStream(stream);
  EXPECT_EQ(stream.GetPosition(), stream.GetSize());
  EXPECT_EQ(hook.Asked, (std::vector<int32_t>{5, 5}));
  const std::vector<int32_t> want{11, 0, 33};
  for (size_t i = 0; i < notes.size(); ++i) {
    auto* read = dynamic_cast<TWidthFormatting*>(notes[i]->MGAFormattingData.get());
    EXPECT_EQ(read ? read->Width : 0, want[i]) << i;
  }
}

}  // namespace
}  // namespace lectara::notetest
