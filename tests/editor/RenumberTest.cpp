// Renumbering after an edit: a list marker added early in a list widens the markers of later
// paragraphs ("10." after "9."), which are laid out again although the edit did not touch them.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "EditScript.h"
#include "common/KeyInput.h"
#include "editor/LMTInplace.h"
#include "tables/LMTable.h"
#include "document/LMSeqItem.h"
#include "editor/LMUndo.Records.h"
#include "layout/CLMFData.Width.h"
#include "platform/Collections.h"

namespace lectara::edittest {
namespace {

// Nine list paragraphs of the decimal list (of Text, in paragraph style 1 that does not wrap
// when asked), then a plain one.
struct TList {
  explicit TList(const std::wstring& Text = L"item text", bool NoWrap = false) {
    TParaInfos& paras = F.Style->GetParaStyles();
    while (paras.Count() < 2) paras.Add();
    if (NoWrap) paras.Items(1)->SetOptions(TLMParaOptions{lmpaoNoWrap});
    // The text follows the marker at once, so a wider number moves it.
    TLMListLevel* level = F.Style->GetListStyles().Items(0)->GetLevels().Items(0);
    level->SetLeftIndent(0);
    level->SetFirstIndent(0);
    level->SetMarkerIndent(0);
    level->SetFormatString(L"%0:s.");
    TLMEditLMData& d = F.Data();
    for (int i = 0; i < 9; ++i) {
      auto* marker = new TLMMarkerItemInfo(&d, 0, 0, 0, false);
      marker->ParaNo = NoWrap ? 1 : 0;
      d.AddItem(L"", marker);
      d.AddNL(Text, 0, -1);
    }
    d.AddNL(L"after the list", 0, 0);
    F.Format();
  }
  // A new list paragraph at the top, laid out alone as an insertion does.
  void InsertListParagraphAtTop() {
    TLMEditLMData& d = F.Data();
    int32_t s = 0, e = 0;
    d.Item2FirstDrawItem(0, s);
    d.Item2LastDrawItem(1, e);
    bool full = false;
    auto* marker = new TLMMarkerItemInfo(&d, 0, 0, 0, false);
    TLMRawByteString none;
    d.Do_InsertItem(0, none, marker, false, full);
    auto* text = d.CreateTextItem(TLMTag(), 0, 0, true, false);
    TLMRawByteString word = "new";
    d.Do_InsertItem(1, word, text, false, full);
    d.FormatParas(s, e, 2);
  }
  TEditFixture F;
};

TEST(Renumber, AWiderNumberLaysOutTheLaterListParagraphs) {
  TList t;
  ASSERT_TRUE(t.F.Style->GetListStyles().Items(0)->HasVariableWidth());
  TLMEditLMData& d = t.F.Data();
  d.BeginUndoSequence(lmutInsert, true);
  t.InsertListParagraphAtTop();
  d.UpdateRangeAfterMarkersOrSeq(0, 1);
  t.F.ExpectPartialEqualsFull("renumbered");
  // Every later list paragraph up to the last marker of the list is laid out again.
  TLMUndoInfos* group = d.UndoList->Last();
  ASSERT_NE(group, nullptr);
  auto* range = dynamic_cast<TLMUndoReformateRange*>(group->GetInfo(group->Count() - 1));
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->ItemNo, 2);
  EXPECT_EQ(range->LastAffectedItemNo, 19);
  EXPECT_FALSE(range->SuperReformat);
  // The range laid out again is recorded, so undo lays it out again as well.
  d.EndUndoSequence();
  d.Undo();
  t.F.ExpectPartialEqualsFull("undone");
}

// Roman numbers, whose widths change with nearly every number, in list paragraphs of texts
// of many lengths with plain paragraphs between them: a paragraph put at the top renumbers
// them all, and some now take a line more or less. Each is laid out again apart from the
// others, and what lies below each moves by what the ones above it gained or lost: the layout
// after the edit, its undo and its redo is the one a full format makes.
TEST(Renumber, ManyParagraphsApartGainingAndLosingLines) {
  TEditFixture f(200);
  TLMListLevel* level = f.Style->GetListStyles().Items(0)->GetLevels().Items(0);
  level->SetListType(lmlstUpperRoman);
  level->GetFont()->SetSize(16);  // numbers wider than the gap after them
  level->SetLeftIndent(0);
  level->SetFirstIndent(0);
  level->SetMarkerIndent(0);
  level->SetFormatString(L"%0:s.");
  TLMEditLMData& d = f.Data();
  d.AddNL(L"top", 0, 0);
  for (int k = 0; k < 40; ++k) {
    auto* marker = new TLMMarkerItemInfo(&d, 0, 0, 0, false);
    d.AddItem(L"", marker);
    std::wstring text;
    for (int w = 0; w < 4 + k % 7; ++w)
      text += std::wstring(static_cast<size_t>(1 + (k * 3 + w) % 5), L'w') + L' ';
    d.AddNL(text, 0, -1);
    d.AddNL(L"between", 0, 0);
  }
  f.Format();
  f.Editor->ClearUndo();
  const std::string start = f.Lmf();
  // The lines of each list paragraph, by its place in the list.
  const auto lines = [&] {
    std::vector<int> out;
    for (int32_t i = 0; i < d.DrawItems->Count(); ++i) {
      const TLMDrawLineInfo* di = d.DrawItems->Get(i);
      if (di->FromNewPara && d.GetItem(di->ItemNo)->StyleNo == TLMMarkerItemInfo::MarkerStyleNo)
        out.push_back(0);
      else if (di->FromNewPara)
        out.push_back(-1);
      if (di->FromNewLine && !out.empty() && out.back() >= 0) ++out.back();
    }
    std::erase(out, -1);
    return out;
  };
  const std::vector<int> before = lines();
  {
    // A list paragraph put before the first, laid out as an insertion lays it out.
    int32_t first = 0, last = 0;
    d.Item2FirstDrawItem(0, first);
    d.Item2LastDrawItem(0, last);
    d.BeginUndoSequence(lmutInsert, true);
    bool full = false;
    TLMRawByteString none, word = "new";
    d.Do_InsertItem(0, none, new TLMMarkerItemInfo(&d, 0, 0, 0, false), false, full);
    d.Do_InsertItem(1, word, d.CreateTextItem(TLMTag(), 0, 0, true, false), false, full);
    d.FormatParas(first, last, 2);
    d.UpdateRangeAfterMarkersOrSeq(0, 1);
    d.EndUndoSequence();
  }
  std::vector<int> after = lines();
  ASSERT_EQ(after.size(), before.size() + 1);
  after.erase(after.begin());
  int gained = 0, lost = 0;
  for (size_t k = 0; k < before.size(); ++k) {
    gained += after[k] > before[k];
    lost += after[k] < before[k];
  }
  EXPECT_GE(gained + lost, 2) << "the new numbers must move lines in more than one place";
  f.ExpectPartialEqualsFull("renumbered");
  f.ExpectOneGroupUndoneAndRedone(start, "renumbered");
  f.ExpectPartialEqualsFull("redone");
}

// A number one digit wider ("10." after "9.") in a list paragraph that does not wrap, which
// fitted the window and now does not: the document grows wider than its window, and the
// layout after the edit and after its undo is the one a full format makes.
TEST(Renumber, ANumberWidensAParagraphPastTheWindow) {
  int32_t window = 0;
  {
    TList t;
    window = t.F.Data().DocumentWidth;
  }
  bool crossed = false;
  for (int length = 10; length < 300 && !crossed; ++length) {
    TList t(std::wstring(static_cast<size_t>(length), L'i'), true);
    TLMEditLMData& d = t.F.Data();
    if (d.DocumentWidth != window) break;
    d.BeginUndoSequence(lmutInsert, true);
    t.InsertListParagraphAtTop();
    d.UpdateRangeAfterMarkersOrSeq(0, 1);
    d.EndUndoSequence();
    if (FullPassDocumentWidth(d) == window) continue;
    crossed = true;
    SCOPED_TRACE(length);
    t.F.ExpectPartialEqualsFull("wider than the window");
    EXPECT_GT(d.DocumentWidth, window);
    d.Undo();
    t.F.ExpectPartialEqualsFull("undone");
    EXPECT_EQ(d.DocumentWidth, window);
  }
  EXPECT_TRUE(crossed) << "no text length made the tenth number cross the window's width";
}

// A list marker right after a break, with a line break after it, shows nothing: the list
// paragraphs laid out again after a deletion before it take the whole line after it, not its
// first item alone.
TEST(Renumber, AMarkerThatShowsNothingLaysOutTheWholeLineAfterIt) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"alpha words", 0, 0);
  d.AddBreak();
  d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
  d.AddNL(L"listed", 0, -1);
  d.GetItem(3)->SetBR(true);
  d.AddNL(L" and more", 1, -1);
  d.AddNL(L"after", 0, 0);
  f.Format();
  ASSERT_EQ(d.GetItem(2)->DrawItemNo, -1);
  const std::string start = f.Lmf();
  d.SetSelectionBounds(0, 3, 1, 0);
  ASSERT_TRUE(d.DeleteSelection_());
  EXPECT_EQ(ItemsText(d), "al|<-1>|M/listed/ and more|after");
  f.ExpectPartialEqualsFull("deleted before the marker");
  f.ExpectOneGroupUndoneAndRedone(start, "deleted before the marker");
}

// Twelve list paragraphs (numbers of one and of two digits) between plain ones, the markers
// aligned as given: edits that move the numbers across the change of width (9 and 10) lay
// out as a full format does, and so do their undo and redo.
TEST(Renumber, NumbersCrossingAWidthLayOutAsAFullFormat) {
  struct TCase {
    const char* Name;
    TLMMarkerAlignment Alignment;
    bool Paste;  // else a deletion of three list paragraphs
  };
  const TCase cases[] = {{"left, deletion", lmmaLeft, false},
                         {"right, deletion", lmmaRight, false},
                         {"centre, deletion", lmmaCenter, false},
                         {"left, paste", lmmaLeft, true},
                         {"right, paste", lmmaRight, true}};
  for (const TCase& c : cases) {
    TEditFixture f(200);
    TLMListLevel* level = f.Style->GetListStyles().Items(0)->GetLevels().Items(0);
    level->SetFormatString(L"%0:s.");
    level->SetMarkerAlignment(c.Alignment);
    TLMEditLMData& d = f.Data();
    d.AddNL(L"before the list", 0, 0);
    for (int i = 0; i < 12; ++i) {
      d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
      d.AddNL(L"item text long enough to wrap in a narrow editor " + std::to_wstring(i), 0, -1);
    }
    d.AddNL(L"after the list", 0, 0);
    f.Format();
    const std::string start = f.Lmf();
    f.Editor->ClearUndo();
    if (c.Paste) {
      // The first three list paragraphs, pasted at the start of the first one's text.
      d.SetSelectionBounds(1, d.GetOffsBeforeItem(1), 6, d.GetOffsAfterItem(6));
      TMemoryStream slice;
      ASSERT_TRUE(f.Editor->SaveLMFToStream(slice, true));
      d.SetCaretToItemPos(2, d.GetOffsBeforeItem(2));
      slice.SetPosition(0);
      ASSERT_TRUE(f.Editor->InsertLMFFromStreamEd(slice)) << c.Name;
    } else {
      // From the second list paragraph's text into the fifth's: three markers go.
      d.SetSelectionBounds(4, d.GetOffsBeforeItem(4), 10, d.GetOffsBeforeItem(10));
      ASSERT_TRUE(d.DeleteSelection_()) << c.Name;
    }
    f.ExpectPartialEqualsFull(c.Name);
    f.ExpectOneGroupUndoneAndRedone(start, c.Name);
    f.ExpectPartialEqualsFull(std::string("redo of ") + c.Name);
  }
}

TEST(Renumber, TheRangeCollectedForDeletionStartsBeforeTheFirstDeletedMarker) {
  TList t;
  TLMEditLMData& d = t.F.Data();
  int32_t first = 0, lastMarker = 0, lastSeq = 0;
  std::unique_ptr<TLMIntegerList> lists;
  std::unique_ptr<TStringList> names;
  d.PrepareForUpdateRangeAfterMarkersOrSeq(3, 6, true, first, lastMarker, lastSeq, lists, names);
  ASSERT_TRUE(lists);
  EXPECT_EQ(lists->Count(), 1);
  EXPECT_EQ(lastMarker, 0);  // markers 1..3 are in the range; the one before it is 0
  EXPECT_EQ(lastSeq, -1);
  EXPECT_EQ(first, 7);
  d.PrepareForUpdateRangeAfterMarkersOrSeq(3, 6, false, first, lastMarker, lastSeq, lists, names);
  EXPECT_EQ(lastMarker, 3);
}

TEST(Renumber, ADocumentWithoutListsOrSequencesCollectsNothing) {
  TEditFixture f;
  f.Data().AddNL(L"plain", 0, 0);
  f.Format();
  int32_t first = 0, lastMarker = 0, lastSeq = 0;
  std::unique_ptr<TLMIntegerList> lists;
  std::unique_ptr<TStringList> names;
  f.Data().PrepareForUpdateRangeAfterMarkersOrSeq(0, 0, false, first, lastMarker, lastSeq, lists,
                                                  names);
  EXPECT_FALSE(lists);
  EXPECT_EQ(first, -1);
  f.Data().UpdateAfterMarkersOrSeq(first, lastMarker, lastSeq, nullptr, nullptr);
}

TEST(Renumber, SequenceNamesAreCollectedInLowerCase) {
  TEditFixture f;
  TLMEditLMData& d = f.Data();
  d.AddNL(L"Figure ", 0, 0);
  d.AddItem(L"", new TLMSeqItemInfo(&d, L"Figure", lmseqDecimal, 0, 1, false));
  f.Format();
  int32_t first = 0, lastMarker = 0, lastSeq = 0;
  std::unique_ptr<TLMIntegerList> lists;
  std::unique_ptr<TStringList> names;
  d.PrepareForUpdateRangeAfterMarkersOrSeq(0, 1, false, first, lastMarker, lastSeq, lists, names);
  ASSERT_TRUE(names);
  ASSERT_EQ(names->Count(), 1);
  EXPECT_EQ(names->Get(0), L"figure");
  EXPECT_EQ(lastSeq, 0);
}

// A paragraph joined by Delete or BackSpace to the one before, with list markers that show
// nothing around it (one before hidden text, which the joined text then follows, one alone on
// its line after a break): the list after it is renumbered, and laid out as a full format
// lays it out, also when the join is undone and redone.
TEST(Renumber, AJoinBesideMarkersThatShowNothing) {
  TLMTextOptions hidden;
  hidden.Include(lmteoHidden);
  struct TCase {
    const char* Name;
    UINT Key;
    int32_t CaretItem;  // BackSpace's caret, at the item's start
    const char* After;
  };
  const TCase cases[] = {
      {"Delete before hidden text after a marker", VK_DELETE, 0, "alpha|M/hid/gamma|<-1>|M/listed/ and more"},
      {"BackSpace before it", VK_BACK, 3, "alpha|M/hid/gamma|<-1>|M/listed/ and more"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFixture f(200);
    f.Style->GetListStyles().Items(0)->GetLevels().Items(0)->SetFormatString(L"%0:s.");
    TFontInfos& text = f.Style->GetTextStyles();
    while (text.Count() < 4) text.Add();
    text.Items(3)->SetOptions(hidden);
    TLMEditLMData& d = f.Data();
    const auto marker = [&] { d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false)); };
    d.AddNL(L"alpha", 0, 0);
    marker();
    d.AddNL(L"hid", 3, -1);
    d.AddNL(L"gamma", 1, 0);
    d.AddBreak();
    marker();
    d.AddNL(L"listed", 0, -1);
    d.GetItem(d.GetItemCount() - 1)->SetBR(true);
    d.AddNL(L" and more", 1, -1);
    for (int i = 0; i < 10; ++i) {
      marker();
      d.AddNL(L"item " + std::to_wstring(i), 0, -1);
    }
    f.Format();
    const std::string start = f.Lmf();
    if (c.Key == VK_DELETE)
      d.SetCaretToItemPos(0, d.GetOffsAfterItem(0));
    else
      d.SetCaretToItemPos(c.CaretItem, d.GetOffsBeforeItem(c.CaretItem));
    test::PressKey(f.Editor->GetHandle(), c.Key, test::TKeyMods{});
    EXPECT_EQ(ItemsText(d).substr(0, std::string(c.After).size()), c.After);
    f.ExpectPartialEqualsFull(c.Name);
    f.ExpectOneGroupUndoneAndRedone(start, c.Name);
    f.ExpectPartialEqualsFull(std::string("redo of ") + c.Name);
  }
}

// Two lists of one format in fonts of different sizes alternate through 22 list paragraphs
// (entry i of list i % 2: its marker is item 1 + 2i, its text item 2 + 2i), some paragraphs run
// right to left, and the numbers cross from one digit to two, so a number one marker showed
// before measures otherwise in another list's font or direction. A paragraph before the lists
// (item 0) and one after them (item 45).
void AddTwoInterleavedLists(TEditFixture& f) {
  TLMListInfos& lists = f.Style->GetListStyles();
  lists.Add()->GetLevels().Add()->SetListType(lmlstDecimal);
  for (int l = 0; l < 2; ++l) {
    TLMListLevel* level = lists.Items(l)->GetLevels().Items(0);
    level->SetFormatString(L"%0:s.");
    level->SetLeftIndent(0);
    level->SetFirstIndent(0);
    level->SetMarkerIndent(0);
    if (l == 1) level->GetFont()->SetSize(20);
  }
  TParaInfos& paras = f.Style->GetParaStyles();
  while (paras.Count() < 4) paras.Add();
  paras.Items(3)->SetBiDiMode(lmbdRightToLeft);
  TLMEditLMData& d = f.Data();
  d.AddNL(L"before the lists", 0, 0);
  for (int i = 0; i < 22; ++i) {
    auto* marker = new TLMMarkerItemInfo(&d, i % 2, 0, 0, false);
    marker->ParaNo = i % 3 == 2 ? 3 : 0;
    d.AddItem(L"", marker);
    d.AddNL(L"entry " + std::to_wstring(i), 0, -1);
  }
  d.AddNL(L"after the lists", 0, 0);
  f.Format();
}

// Each list counts its own markers from 1, in the order of the document; answers how many
// markers each list has.
std::array<int, 2> ExpectListsCountInOrder(TLMEditLMData& d, const std::string& Where) {
  std::array<int, 2> counts{0, 0};
  for (int32_t i = 0; i < d.GetItemCount(); ++i) {
    auto* marker = dynamic_cast<TLMMarkerItemInfo*>(d.GetItem(i));
    if (!marker) continue;
    if (marker->ListNo != 0 && marker->ListNo != 1) {
      ADD_FAILURE() << Where << ": item " << i << " in list " << marker->ListNo;
      continue;
    }
    EXPECT_EQ(marker->DisplayString, std::to_wstring(++counts[marker->ListNo]) + L".")
        << Where << ": item " << i;
  }
  return counts;
}

// List paragraphs pasted into the middle of a list: every later marker takes its new number,
// and the paragraphs whose numbers now measure otherwise are laid out as a full format lays
// them out.
TEST(Renumber, PastedListParagraphsRenumberTheRestAsAFullFormatWould) {
  TEditFixture f(300);
  AddTwoInterleavedLists(f);
  TLMEditLMData& d = f.Data();
  const std::string start = f.Lmf();
  f.Editor->ClearUndo();
  // The first three list paragraphs, pasted inside the eighth's text: the first marker meets
  // text and goes, one marker of each list comes in.
  d.SetSelectionBounds(1, d.GetOffsBeforeItem(1), 6, d.GetOffsAfterItem(6));
  TMemoryStream slice;
  ASSERT_TRUE(f.Editor->SaveLMFToStream(slice, true));
  d.Deselect(nullptr, true);
  d.SetCaretToItemPos(16, 3);
  slice.SetPosition(0);
  ASSERT_TRUE(f.Editor->InsertLMFFromStreamEd(slice));
  const std::array<int, 2> counts = ExpectListsCountInOrder(d, "pasted");
  EXPECT_EQ(counts[0], 12);
  EXPECT_EQ(counts[1], 12);
  f.ExpectPartialEqualsFull("pasted");
  f.ExpectOneGroupUndoneAndRedone(start, "pasted");
  f.ExpectPartialEqualsFull("redone");
}

// A slice holding one marker, of list 0 (the end of entry 1, then entry 2), pasted where only
// some lists go on after it; the paste may replace a selection whose markers leave.
struct TOneListPasteRow {
  const char* Name;
  int32_t SelFirst, SelFirstOffs, SelLast, SelLastOffs;  // the selection replaced (-1: none)
  int32_t Caret, CaretOffs;                              // the caret without a selection
  int Markers0, Markers1;                                // each list's markers after the paste
};

class RenumberOneList : public ::testing::TestWithParam<TOneListPasteRow> {};

TEST_P(RenumberOneList, TheListsNumberAsAFullRenumberingWould) {
  const TOneListPasteRow& row = GetParam();
  TEditFixture f(300);
  AddTwoInterleavedLists(f);
  TLMEditLMData& d = f.Data();
  const std::string start = f.Lmf();
  f.Editor->ClearUndo();
  d.SetSelectionBounds(4, 1, 6, d.GetOffsAfterItem(6));
  TMemoryStream slice;
  ASSERT_TRUE(f.Editor->SaveLMFToStream(slice, true));
  d.Deselect(nullptr, true);
  if (row.SelFirst >= 0)
    d.SetSelectionBounds(row.SelFirst, row.SelFirstOffs, row.SelLast, row.SelLastOffs);
  else
    d.SetCaretToItemPos(row.Caret, row.CaretOffs);
  slice.SetPosition(0);
  ASSERT_TRUE(f.Editor->InsertLMFFromStreamEd(slice));
  const std::array<int, 2> counts = ExpectListsCountInOrder(d, "pasted");
  EXPECT_EQ(counts[0], row.Markers0);
  EXPECT_EQ(counts[1], row.Markers1);
  f.ExpectPartialEqualsFull("pasted");
  f.ExpectOneGroupUndoneAndRedone(start, "pasted");
  ExpectListsCountInOrder(d, "redone");
  f.ExpectPartialEqualsFull("redone");
  d.Undo();
  ExpectListsCountInOrder(d, "undone");
  EXPECT_EQ(f.Lmf(), start);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RenumberOneList,
    ::testing::Values(
        // Inside entry 7 (list 1): list 0 gains a marker, list 1's later markers interleave.
        TOneListPasteRow{"IntoAnotherListsParagraph", -1, 0, 0, 0, 16, 3, 12, 11},
        // Inside entry 8 (list 0): list 0's later markers move on.
        TOneListPasteRow{"IntoItsOwnList", -1, 0, 0, 0, 18, 2, 12, 11},
        // After the lists: the marker continues list 0, nothing of either list follows.
        TOneListPasteRow{"AfterBothLists", -1, 0, 0, 0, 45, 3, 12, 11},
        // Inside entry 21 (list 1, the last): no marker of list 0 follows, one of list 1 does.
        TOneListPasteRow{"AfterItsListsLastMarker", -1, 0, 0, 0, 44, 2, 12, 11},
        // Over the end of entry 3 to the middle of entry 5: a marker of each list leaves
        // (entries 4 and 5), one of list 0 comes.
        TOneListPasteRow{"OverMarkersOfBothLists", 8, 2, 12, 2, 0, 0, 11, 10}),
    [](const ::testing::TestParamInfo<TOneListPasteRow>& info) { return info.param.Name; });


// An undo that gives a list its old numbers lays out the renumbered paragraphs with the items
// it changed, as one range: their spelling is checked again too, up to the list's last
// number and not past it.
TEST(Renumber, AnUndoThatRenumbersChecksTheSpellingOfTheRenumberedParagraphsAgain) {
  TList t;
  TLMEditLMData& d = t.F.Data();
  d.SetCaretToItemPos(1, 3);
  test::PressKey(t.F.Editor->GetHandle(), VK_RETURN, test::TKeyMods{});
  test::PumpKeyMessages();
  ASSERT_EQ(d.GetItemCount(), 21);
  for (int32_t i = 0; i < d.GetItemCount(); ++i)
    d.GetItem(i)->ItemState.Include(TLMItemState::lmisSpellChecked);
  d.Undo();
  ASSERT_EQ(d.GetItemCount(), 19);
  // Items 0-1 the edited paragraph, 2-17 the eight renumbered ones, 18 the plain one after.
  for (int32_t i = 0; i < d.GetItemCount(); ++i)
    EXPECT_EQ(d.GetItem(i)->ItemState.Contains(TLMItemState::lmisSpellChecked), i == 18)
        << "item " << i;
}

// A list of 60 paragraphs numbered in upper-case Roman numerals (whose widths change with
// nearly every number), each text of its own length, between plain paragraphs, in the root
// document or in a table's cell edited in its editor: Enter pressed inside the first
// paragraph's text renumbers every later one. After the key, its undo and its redo (Ctrl+Z and
// Ctrl+Shift+Z in the editor that took the key) the layout is the one a full format makes.
void AddRomanList(TCustomLMData& d) {
  d.AddNL(L"before the list", 0, 0);
  for (int k = 0; k < 60; ++k) {
    d.AddItem(L"", new TLMMarkerItemInfo(&d, 0, 0, 0, false));
    std::wstring text;
    for (int w = 0; w < 3 + k % 5; ++w)
      text += std::wstring(static_cast<size_t>(1 + (k * 3 + w) % 5), L'w') + L' ';
    d.AddNL(text, 0, -1);
  }
  d.AddNL(L"after the list", 0, 0);
}

TEST(Renumber, EnterInALongListItsUndoAndRedoLayOutAsAFullFormat) {
  for (const bool inCell : {false, true}) {
    SCOPED_TRACE(inCell ? "in a cell" : "in the root");
    TEditFixture f(300, 600);
    TLMListLevel* level = f.Style->GetListStyles().Items(0)->GetLevels().Items(0);
    level->SetListType(lmlstUpperRoman);
    level->GetFont()->SetSize(16);
    level->SetLeftIndent(0);
    level->SetFirstIndent(0);
    level->SetMarkerIndent(0);
    level->SetFormatString(L"%0:s.");
    TLMEditLMData& root = f.Data();
    TLMTableItemInfo* table = nullptr;
    if (inCell) {
      root.AddNL(L"above the table", 0, 0);
      table = new TLMTableItemInfo(1, 2, &root);
      TLMTableOptions options = table->GetOptions();
      options.Include(lmtoEditing);
      table->SetOptions(options);
      table->GetCells(0, 0)->Clear();
      AddRomanList(*table->GetCells(0, 0));
      table->GetCells(0, 1)->Clear();
      table->GetCells(0, 1)->AddNL(L"next", 0, 0);
      root.AddItem(L"", table);
      root.AddNL(L"below the table", 0, 0);
    } else {
      AddRomanList(root);
    }
    f.Format();
    f.Editor->ClearUndo();
    TLumetraEdit* editor = f.Editor.get();
    if (inCell) {
      table->EditCell(0, 0);
      test::PumpKeyMessages();
      int32_t r = -1, c = -1;
      editor = dynamic_cast<TLMTableInplaceEdit*>(table->GetEditedCell(r, c));
      ASSERT_NE(editor, nullptr);
    }
    TLMEditLMData& d = editor->EditData();
    const auto expectAsFull = [&](const char* Where) {
      EXPECT_TRUE(ExpectPartialEqualsFull(*editor, Where));
    };
    expectAsFull("opened");
    const int32_t count = d.GetItemCount();
    d.SetCaretToItemPos(2, 3);
    test::PressKey(editor->GetHandle(), VK_RETURN, test::TKeyMods{});
    test::PumpKeyMessages();
    ASSERT_EQ(d.GetItemCount(), count + 2) << "Enter made a list paragraph";
    expectAsFull("Enter");
    test::PressKey(editor->GetHandle(), 'Z', test::TKeyMods{true, false, false});
    test::PumpKeyMessages();
    EXPECT_EQ(d.GetItemCount(), count);
    expectAsFull("undone");
    test::PressKey(editor->GetHandle(), 'Z', test::TKeyMods{true, true, false});
    test::PumpKeyMessages();
    EXPECT_EQ(d.GetItemCount(), count + 2);
    expectAsFull("redone");
    test::PressKey(editor->GetHandle(), 'Z', test::TKeyMods{true, false, false});
    test::PumpKeyMessages();
    expectAsFull("undone again");
  }
}

}  // namespace
}  // namespace lectara::edittest
