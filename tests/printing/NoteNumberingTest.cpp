// How notes number themselves, find each other and show their marks.
#include <gtest/gtest.h>

#include "NoteTestHelpers.h"
#include "platform/SysUtils.h"
#include "viewer/Lumetra.h"
#include "viewer/LumetraLMData.h"

namespace lectara::notetest {
namespace {

// The endnote stands between the two footnotes, yet the second footnote is 2 and not 3: each kind
// moves only its own count.
TEST(NoteNumbering, EachKindCountsInItsOwnSequenceAndNumberStyle) {
  TMainDoc main;
  auto* f1 = AddNote<TLMFootnoteItemInfo>(main.Doc);
  auto* e1 = AddNote<TLMEndnoteItemInfo>(main.Doc);
  auto* f2 = AddNote<TLMFootnoteItemInfo>(main.Doc);
  EXPECT_EQ(f1->GetText(), L"1");
  EXPECT_EQ(f2->GetText(), L"2");
  EXPECT_EQ(e1->GetText(), L"i");
  EXPECT_EQ(f1->SeqName, L"@footnote@");
  EXPECT_EQ(e1->SeqName, L"@endnote@");
  // The number style is the style sheet's, whatever is set on the item.
  f1->SetNumberType(lmseqUpperRoman);
  // The setter call leaves no trace in what the getter answers.
  EXPECT_EQ(f1->GetNumberType(), lmseqDecimal);
}

TEST(NoteNumbering, AResetNoteRestartsTheSequence) {
  TMainDoc main;
  AddNote<TLMFootnoteItemInfo>(main.Doc);
  // Start value 5 with reset on: this note shows 5 instead of 2, and the one after it goes on with
  // 6.
  auto* restart = new TLMFootnoteItemInfo(&main.Doc, 0, 5, true);
  main.Doc.AddItem(L"", restart);
  auto* next = AddNote<TLMFootnoteItemInfo>(main.Doc);
  EXPECT_EQ(restart->GetText(), L"5");
  EXPECT_EQ(next->GetText(), L"6");
}

TEST(NoteNumbering, NotesInsideANoteCountInThatNotesOwnList) {
  TMainDoc main;
  auto* outer = AddNote<TLMFootnoteItemInfo>(main.Doc);
  auto* in1 = AddNote<TLMFootnoteItemInfo>(*outer->GetDocument());
  auto* in2 = AddNote<TLMFootnoteItemInfo>(*outer->GetDocument());
  auto* after = AddNote<TLMFootnoteItemInfo>(main.Doc);
  EXPECT_EQ(in1->GetText(), L"1");
  EXPECT_EQ(in2->GetText(), L"2");
  // The two notes inside the first one do not count here, otherwise this would be 4. The sequence
  // lists below show the same split, with two entries each.
  EXPECT_EQ(after->GetText(), L"2");
  EXPECT_EQ(main.Doc.GetSeqList(false)->Count(), 2);
  EXPECT_EQ(outer->GetDocument()->GetSeqList(false)->Count(), 2);
}

TEST(NoteNumbering, AFootnoteMarkIsMeasuredAsFourWhenNumbersRestartPerPage) {
  TMainDoc main;
  auto* note = AddNote<TLMFootnoteItemInfo>(main.Doc);
  // The rest of the test needs the restart per page to be on, which a new style sheet has by
  // default.
  ASSERT_TRUE(main.Sheet.GetFootnotePageReset());
  // The note is number 1, as the same call shows once the restart is off. While it is on, the
  // measured text is 4, the note reports a printing width, and printing uses a footnote draw item
  // of its own kind.
  EXPECT_EQ(note->GetTextForSizing(), L"4");
  EXPECT_TRUE(note->GetBoolValueEx(lmbpHasPrintingWidth, &main.Sheet));
  std::unique_ptr<TLMDrawLineInfo> drawItem =
      note->CreatePrintingDrawItem(&main.Doc, nullptr, nullptr);
  EXPECT_NE(dynamic_cast<TLMFootnoteDrawItem*>(drawItem.get()), nullptr);
  main.Sheet.SetFootnotePageReset(false);
  EXPECT_EQ(note->GetTextForSizing(), L"1");
  EXPECT_FALSE(note->GetBoolValueEx(lmbpHasPrintingWidth, &main.Sheet));
  // The temporary draw item dies at the end of this statement, which is harmless as the cast
  // pointer is only compared with null.
  EXPECT_EQ(dynamic_cast<TLMFootnoteDrawItem*>(
                note->CreatePrintingDrawItem(&main.Doc, nullptr, nullptr).get()),
            nullptr);
}

TEST(NoteNumbering, AnImposedCounterIsShownAndMeasured) {
  TMainDoc main;
  auto* note = AddNote<TLMFootnoteItemInfo>(main.Doc);
  note->MGACounter = 7;
  // The note already got its label when it was added, so the label is worked out again after the
  // counter is imposed. The counter also wins over the fixed 4 in measuring, although the restart
  // per page is still on.
  note->CalcDisplayString(main.Doc.GetSeqList(false));
  EXPECT_EQ(note->GetText(), L"7");
  EXPECT_EQ(note->GetTextForSizing(), L"7");
}

// Passed to a printf-like function, these formats would fetch arguments nobody gave, write through
// a pointer for %n, or pad to almost a billion characters. The label has to equal the format
// character for character, even for the one that contains %s.
TEST(NoteNumbering, HostileFormatsShowAsWritten) {
  for (const wchar_t* format : {L"%s%s%s%n", L"%999999999d", L"%"}) {
    TMainDoc main;
    auto* note = NewNote<TLMFootnoteItemInfo>(main.Doc);
    note->FormatString = format;
    main.Doc.AddItem(L"", note);
    EXPECT_EQ(note->GetText(), format);
  }
}

// ---- Search ----

TEST(NoteSearch, FirstAndNextFollowTheSequenceAndSkipHiddenNotes) {
  TLumetra viewer(nullptr);
  TLMStyle sheet(nullptr);
  viewer.SetStyle(&sheet);
  TCustomLMData& doc = *viewer.LMData;
  auto* f1 = AddNote<TLMFootnoteItemInfo>(doc);
  auto* e1 = AddNote<TLMEndnoteItemInfo>(doc);
  e1->Hidden = true;
  auto* f2 = AddNote<TLMFootnoteItemInfo>(doc);
  auto* e2 = AddNote<TLMEndnoteItemInfo>(doc);
  EXPECT_EQ(GetFirstFootnote(viewer, false), f1);
  EXPECT_EQ(GetNextFootnote(viewer, f1, false), f2);
  EXPECT_EQ(GetNextFootnote(viewer, f2, false), nullptr);
  // The first endnote is hidden, so the search passes over it to e2. With true as the last
  // argument, the next line gets e1 itself.
  EXPECT_EQ(GetFirstEndnote(viewer, false), e2);
  EXPECT_EQ(GetFirstEndnote(viewer, true), e1);
  // A hidden note may still be the starting point; the search goes on from its place.
  EXPECT_EQ(GetNextEndnote(viewer, e1, false), e2);
  TLMOptions options = viewer.GetOptions();
  options.Include(lmoShowHiddenText);
  viewer.SetOptions(options);
  // With hidden text shown in the viewer, the same call that gave e2 above now finds e1.
  EXPECT_EQ(GetFirstEndnote(viewer, false), e1);
  EXPECT_EQ(GetFirstFootnoteInData(&doc, false), f1);
  EXPECT_EQ(GetFirstEndnoteInData(&doc, true), e1);
  // The sheet is declared after the viewer and so is destroyed before it. The items go first,
  // while their styles still exist, and then the viewer lets go of the sheet, so it never holds a
  // dangling pointer.
  viewer.LMData->Clear();
  viewer.SetStyle(nullptr);
}

TEST(NoteSearch, ADocumentWithoutNotesAnswersNone) {
  TMainDoc main;
  main.Doc.AddNL(L"text", 0, 0);
  EXPECT_EQ(GetFirstFootnoteInData(&main.Doc, true), nullptr);
  // With neither a document nor a note to start from, the answer is null as well.
  EXPECT_EQ(GetNextNote(nullptr, nullptr, TLMFootnoteItemInfo::ItemClass(), true), nullptr);
}

}  // namespace
}  // namespace lectara::notetest

namespace lectara::notetest {
namespace {

// Formatting of the page-layout component: a kind this system cannot serve has fields of
// unknown length, so the stream cannot be read on.
class TKindFive : public TLMNoteFormattingData {
 public:
  // Adds no fields of its own, so only the stored kind can make the load fail.
  int32_t GetKind() const override { return 5; }
};

TEST(NoteFormatting, AStoredKindWithoutItsComponentFailsTheLoad) {
  TMainDoc main;
  auto* note = AddNote<TLMFootnoteItemInfo>(main.Doc);
  TMemoryStream plain;
  note->SaveFormattingToStream(plain);
  plain.SetPosition(4);  // the loader has read the marker before the item's part
  EXPECT_NO_THROW(note->LoadFormattingFromStream(plain));
  EXPECT_EQ(note->MGAFormattingData, nullptr);

  note->MGAFormattingData = std::make_unique<TKindFive>();
  TMemoryStream kinded;
  note->SaveFormattingToStream(kinded);
  // A note without formatting takes as many bytes as one with a bare kind, so the loader has to
  // tell them apart by the value, not by the length.
  EXPECT_EQ(kinded.GetSize(), plain.GetSize());
  kinded.SetPosition(4);
  // This document has no layout component attached that could make formatting of kind 5.
  EXPECT_THROW(note->LoadFormattingFromStream(kinded), EReadError);
  // The note held formatting before the load, and the failed load leaves it with none rather than
  // with the old one.
  EXPECT_EQ(note->MGAFormattingData, nullptr);
}

}  // namespace
}  // namespace lectara::notetest
